// The GL canvas: tile textures composited and uploaded, drawn through the
// view transform, compared with the CPU panel picture.
#include "BrushPreset.h"
#include "BrushRendering.h"
#include "Canvas.h"
#include "CanvasGL.h"
#include "CanvasGLLayersSettings.h"
#include "CanvasGLSettings.h"
#include "CanvasPreferences.h"
#include "DrawGLCanvas.h"
#include "FakeApplication.h"
#include "ApplicationPreferences.h"
#include "GenerateGLCanvasTileTextures.h"
#include "HeadlessGL.h"
#include "Layer.h"
#include "OpenGLOffscreenTextureBuffer.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectSettings.h"
#include "SimpleImage.h"
#include "TestProject.h"
#include "TileUtils.h"
#include "Workspace.h"
#include <glad/gl.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <numbers>
#include <thread>

namespace {

// With tiles of 128 pixels a side the canvas takes three columns and two rows: 300 = 128 + 128 +
// 44 and 200 = 128 + 72. Tile counts and borders expected further down follow from these two
// numbers, so changing them means working those out again.
constexpr int W = 300, H = 200; // edge tiles cut by the canvas border both ways

// A panel of every blend mode over a patterned base, at several opacities,
// with a hidden layer and a half-opaque group, drawn on a headless context.
class GLCanvas : public testing::Test {
protected:
    GLCanvas() : fixture(W, H), gl(W, H) {
        fixture.project().settings()->setCanvasBackgroundColor(G3D::Color3(0.9f, 0.85f, 0.7f));
        panel = fixture.addPanel("EP001_SC010_SH010_PN010", false);
        // A raw pointer got from the panel, which the shared pointer beside it keeps alive for the
        // whole test.
        canvas = panel->canvas(false);
        base = canvas->getLayer(0);
        base->clearLayer();
        // The stripes are 40 wide at a step of 50, so 10 pixel gaps between them stay clear and
        // the canvas background takes part in the comparison. The last stripe ends at x = 290.
        for (int i = 0; i < 6; ++i)
            base->fillColorLayer(i * 50, 0, i * 50 + 40, H, uint8_t(40 * i), uint8_t(250 - 40 * i), 90, 255);
        base->fillColorLayer(0, 80, W, 120, 200, 40, 160, 128);
        // The variable carries the uuid of the layer added last, so each new layer is placed
        // relative to the one before it and the modes stack in the order of their numbers.
        std::string below = base->uuid();
        // The numbers 0 to 17 are cast straight to the enumeration, so a blend mode added to it is
        // covered here only once this bound grows too.
        for (int m = 0; m < 18; ++m) {
            auto layer = std::make_shared<Layer>("Mode " + std::to_string(m));
            canvas->addLayer(layer, below, false, false);
            layer->setBlendType(LayerBlendType(m));
            layer->setOpacity(m % 3 == 0 ? 1.0f : 0.75f);
            // The patches form a grid of six columns and three rows. Each is 55 wide at a step of
            // 50, so neighbours in a row overlap by 5 pixels and two modes meet there: mode 0 ends
            // at x = 60, mode 1 starts at 55. Mode 5 runs from 255 to 310 and is cut by the canvas
            // edge.
            const int x = (m % 6) * 50, y = (m / 6) * 66;
            // The colours stay inside a byte up to the last mode: 17 gives 234, 47 and 179. Even
            // modes are translucent at alpha 170, so layer alpha and layer opacity are mixed in
            // different combinations.
            layer->fillColorLayer(x + 5, y + 5, x + 60, y + 60, uint8_t(30 + 12 * m), uint8_t(200 - 9 * m),
                                  uint8_t(60 + 7 * m), uint8_t(m % 2 ? 255 : 170));
            below = layer->uuid();
        }
        auto hidden = std::make_shared<Layer>("Hidden");
        canvas->addLayer(hidden, below, false, false);
        // Opaque red over the whole canvas, so a renderer that drew this layer in spite of its
        // visibility would differ almost everywhere.
        hidden->fillColorLayer(0, 0, W, H, 255, 0, 0, 255);
        hidden->setVisible(false);
        auto group = std::make_shared<Layer>("Group", LayerType::Group);
        canvas->addLayer(group, hidden->uuid(), false, false);
        group->setOpacity(0.5f);
        auto inGroup = std::make_shared<Layer>("In group");
        // The last argument is true here and false for the layers before, which puts this layer
        // inside the group rather than beside it. Its fill is opaque, so what shows through comes
        // from the group's opacity of 0.5 alone. From x = 120 to 280 it crosses both vertical tile
        // borders, 128 and 256.
        canvas->addLayer(inGroup, group->uuid(), false, true);
        inGroup->fillColorLayer(120, 20, 280, 70, 10, 30, 240, 255);
        target = base;

        // View and canvas have the same size at zoom 1 without rotation or pan, so a canvas pixel
        // lands on the viewport pixel of the same coordinates and the two pictures can be compared
        // by index.
        view.setWidth(W);
        view.setHeight(H);
        view.setViewSizeX(W);
        view.setViewSizeY(H);
        view.setFitView(false);
        view.setZoom(1.0f, true);
    }

    // The GL objects are released in the destructor body, while the headless context still exists.
    // The members go only afterwards, in reverse order of their declaration.
    ~GLCanvas() override {
        tiles.deleteGL();
        renderer.deleteGL();
    }

    // Draws one frame at the view's current settings and returns it as RGBA bytes, top row first.
    // The target names the layer a stroke overlay or a pending transform applies to; the empty
    // default names none. The rectangle paintGL reports is kept in region until the next call.
    std::vector<uint8_t> drawGL(const std::string& targetLayer = "") {
        glViewport(0, 0, W, H);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        region = CanvasGL::paintGL(nullptr, &renderer, &tiles, nullptr, nullptr, nullptr, nullptr, nullptr, view, true,
                                   targetLayer, G3D::Rect2D(), 0, G3D::Rect2D(), nullptr, nullptr, &fixture.project(),
                                   panel);
        // GL keeps an error until it is asked for, so a mistake in an earlier GL call of the test
        // also shows up here.
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        return gl.readTopDown();
    }

    // Uses the same view, project and panel as drawGL but reads the layers as they stand at the
    // call, so a test must finish or undo its changes before asking for the picture.
    std::shared_ptr<SimpleImage> drawCPU() { return Workspace::generatePanelImage(view, &fixture.project(), panel); }

    // Largest channel difference between the GL read-back and the CPU picture.
    static int maxDifference(const std::vector<uint8_t>& rgba, const SimpleImage& image, int* where = nullptr) {
        int worst = 0;
        // The CPU picture has its own channel count and row width, while the read-back has four
        // channels and rows of W pixels. Each buffer is therefore indexed with its own stride. The
        // image must not be larger than W by H, or the read-back is indexed past its end.
        const int c = image.channels();
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                for (int k = 0; k < 3; ++k) {
                    const int d = std::abs(int(rgba[(size_t(y) * W + x) * 4 + k]) -
                                           int(image.data[(size_t(y) * image.width + x) * c + k]));
                    // Only a strictly larger difference replaces the worst one, so the position
                    // reported is the first pixel, row by row, that reaches the maximum.
                    if (d > worst) {
                        worst = d;
                        // Both coordinates are packed into one number: (205, 45) becomes 45 * 300
                        // + 205 = 13705, and 13705 % 300 and 13705 / 300 give them back. Nothing
                        // is written when the pictures are equal, so callers set a start value.
                        if (where) *where = y * W + x;
                    }
                }
        return worst;
    }

    TestProject fixture;
    // Declared ahead of the tiles and the renderer, so the context is made before them and
    // destroyed after them.
    HeadlessGL gl;
    std::shared_ptr<Panel> panel;
    Canvas* canvas = nullptr;
    std::shared_ptr<Layer> base, target;
    CanvasGLSettings view;
    GenerateGLCanvasTileTextures tiles{1028};
    DrawGLCanvas renderer;
    G3D::Rect2D region;
};

TEST_F(GLCanvas, ShowsTheSamePictureAsTheCPURenderer) {
    // A googletest fatal assertion cannot be used in a constructor, so the fixture leaves this
    // check to the tests. Without a context the GL calls that follow would have nothing to act on.
    ASSERT_TRUE(gl.ok()) << gl.error();
    const std::vector<uint8_t> glPixels = drawGL();
    const std::shared_ptr<SimpleImage> cpu = drawCPU();
    ASSERT_TRUE(cpu);
    // Guards the comparison below, which assumes both pictures have rows of the same length.
    ASSERT_EQ(cpu->width, W);
    int at = 0;
    // One level per channel is allowed for rounding, which may differ between the two renderers.
    // The message is built only after the comparison has run, so it reads the position
    // maxDifference has just stored.
    EXPECT_LE(maxDifference(glPixels, *cpu, &at), 1) << "at " << at % W << "," << at / W;
    EXPECT_EQ(region, G3D::Rect2D::xywh(0, 0, W, H));
    // Every tile of the canvas was made once.
    EXPECT_EQ(tiles.glTiles().size(), 3u * 2u);
    // The count runs on over the life of the object, so 6 after the first frame means that no tile
    // was uploaded twice while it was built.
    EXPECT_EQ(tiles.uploadCount(), 6u);
}

// A layer's fill opacity (Linear Light takes it inside the mode) shows in
// the tiles as the CPU picture shows it, also while a stroke meets a copy of
// the layer's tiles.
TEST_F(GLCanvas, AFillOpacityShowsAsInTheCPUPicture) {
    ASSERT_TRUE(gl.ok()) << gl.error();
    std::shared_ptr<Layer> light;
    // Mode 12 has a layer opacity of 1, as 12 % 3 is 0, so the fill opacity set below is the only
    // one at work on this layer. Its patch covers (5, 137) to (60, 192).
    for (const auto& l : canvas->getLayers())
        if (l && l->label() == "Mode 12") light = l;
    ASSERT_TRUE(light);
    light->setFillOpacity(0.5f);
    const std::shared_ptr<SimpleImage> cpu = drawCPU();
    ASSERT_TRUE(cpu);
    EXPECT_LE(maxDifference(drawGL(), *cpu), 1);

    canvas->setCurrentLayer(light, true);
    // The reference is to the project's own slot for this panel. Assigning to it is what makes the
    // overlay visible to paintGL, and resetting it takes the overlay away again.
    auto& overlay = fixture.project().getDrawOverlayLayer(panel->uuid(), true);
    overlay = std::make_shared<Layer>("Draw Overlay");
    // The stroke lies wholly inside the patch of mode 12, so it meets pixels of the layer at every
    // point.
    overlay->fillColorLayer(10, 150, 40, 170, 250, 250, 20, 200);
    overlay->setOpacity(0.8f);
    view.setDrawLayerMode(1);
    const std::vector<uint8_t> glPixels = drawGL(light->uuid());
    EXPECT_TRUE(tiles.lastUploadShowedStroke());
    // The same stroke is now merged into the layer itself, over unbounded bounds and at the
    // overlay's opacity. The overlay must go before the CPU picture is made, so that the stroke
    // can count only once.
    light->compositeLayer(overlay, G3D::Rect2D::inf(), false, overlay->opacity(), LayerBlendType::Normal);
    overlay.reset();
    const std::shared_ptr<SimpleImage> merged = drawCPU();
    ASSERT_TRUE(merged);
    int at = 0;
    EXPECT_LE(maxDifference(glPixels, *merged, &at), 1) << "at " << at % W << "," << at / W;

    // A pending transform shows a resampled copy, which draws as the layer
    // away from the edges the resampling softens.
    view.setCurrentLayerTransform(true, G3D::Matrix2D::identity());
    // The identity matrix moves nothing, yet a transform counts as pending, so the layer takes the
    // resampled path. The stroke is part of the layer by now, which makes the merged picture the
    // right one to compare with.
    const std::vector<uint8_t> resampled = drawGL(light->uuid());
    // The first point lies inside the stroke, the second on the patch outside it. Both keep 10
    // pixels or more from the nearest edge.
    for (const auto& [x, y] : {std::pair{25, 160}, std::pair{50, 180}})
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(resampled[(size_t(y) * W + x) * 4 + k],
                        merged->data[(size_t(y) * W + x) * merged->channels() + k], 1)
                << x << "," << y;
}

// The overlay shows what the finished stroke will make of its target:
// painted over, painted behind, or erased. Without a target named it meets
// the current layer, where a stroke of the current panel merges.
TEST_F(GLCanvas, StrokeOverlayMatchesTheMergedStroke) {
    ASSERT_TRUE(gl.ok()) << gl.error();
    // The two cases that name no target fall back on the current layer, so it has to be the base,
    // the layer the merge below writes to.
    canvas->setCurrentLayer(base, true);
    struct Case {
        int mode;
        bool named;
        const char* name;
    } cases[] = {{1, true, "over"},
                 {2, true, "behind"},
                 {3, true, "erase"},
                 {1, false, "over, current layer"},
                 {3, false, "erase, current layer"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& overlay = fixture.project().getDrawOverlayLayer(panel->uuid(), true);
        overlay = std::make_shared<Layer>("Draw Overlay");
        // The fill reaches across x = 128, x = 256 and y = 128, so it touches each of the six
        // tiles. Alpha 200 at opacity 0.8 comes to an effective 160, which leaves the target
        // partly visible under or over the stroke.
        overlay->fillColorLayer(20, 30, 260, 150, 250, 250, 20, 200);
        overlay->setOpacity(0.8f);
        view.setDrawLayerMode(c.mode);
        const std::vector<uint8_t> glPixels = drawGL(c.named ? base->uuid() : std::string());
        EXPECT_TRUE(tiles.lastUploadShowedStroke());

        // The merge the end of the stroke performs, then the CPU picture.
        auto saved = std::make_shared<Layer>(*base, true);
        // Erasing has a call of its own; painting over and painting behind share one and differ
        // only in the flag that is true for mode 2.
        if (c.mode == 3)
            base->eraseLayer(overlay, overlay->opacity());
        else
            base->compositeLayer(overlay, G3D::Rect2D::inf(), c.mode == 2, overlay->opacity(), LayerBlendType::Normal);
        // The stroke now lives in the base, so the overlay is emptied before the CPU renderer
        // looks at the project.
        overlay.reset();
        const std::shared_ptr<SimpleImage> cpu = drawCPU();
        // Puts the copy made before the merge back on the canvas, so the next case starts from an
        // unpainted base. The uuid passed is that of the merged layer, so base may be pointed at
        // the copy only after this call; left as it was, later cases would merge into a layer the
        // canvas no longer holds.
        canvas->replaceLayer(base->uuid(), saved);
        base = saved;
        ASSERT_TRUE(cpu);
        EXPECT_LE(maxDifference(glPixels, *cpu), 1);
    }
}

// A target of "SKIP" (no layer of this panel takes the stroke) shows no
// overlay at all.
TEST_F(GLCanvas, StrokeOverlayWithoutATargetLayerIsNotShown) {
    ASSERT_TRUE(gl.ok()) << gl.error();
    auto& overlay = fixture.project().getDrawOverlayLayer(panel->uuid(), true);
    overlay = std::make_shared<Layer>("Draw Overlay");
    overlay->fillColorLayer(20, 30, 260, 150, 250, 250, 20, 200);
    view.setDrawLayerMode(1);
    // The overlay is in place and the draw mode is set, so the target name is the only thing that
    // keeps the stroke from showing.
    const std::vector<uint8_t> glPixels = drawGL("SKIP");
    EXPECT_FALSE(tiles.lastUploadShowedStroke());
    // The layers themselves were not painted, so with the overlay gone the CPU picture is the
    // panel without any stroke.
    overlay.reset();
    const std::shared_ptr<SimpleImage> cpu = drawCPU();
    ASSERT_TRUE(cpu);
    EXPECT_LE(maxDifference(glPixels, *cpu), 1);
}

TEST_F(GLCanvas, ReplacementLayersAreDrawnInPlaceOfTheirLayer) {
    ASSERT_TRUE(gl.ok()) << gl.error();
    auto preview = std::make_shared<Layer>("Preview");
    preview->fillColorLayer(0, 0, W, H, 0, 0, 0, 255);
    // The replacements are a map from the uuid of a layer to the layer drawn in its stead. The
    // base itself is untouched by this.
    fixture.project().getTempReplaceLayers(panel->uuid(), true)[base->uuid()] = preview;
    const std::vector<uint8_t> withPreview = drawGL();
    // The map is emptied first, so that the CPU picture below comes from the real base. Painting
    // that base black makes it equal to the preview, and the blend modes above must then give the
    // same result in both pictures.
    fixture.project().getTempReplaceLayers(panel->uuid(), true).clear();
    base->clearLayer();
    base->fillColorLayer(0, 0, W, H, 0, 0, 0, 255);
    EXPECT_LE(maxDifference(withPreview, *drawCPU()), 1);
}

TEST_F(GLCanvas, PaintingADabReuploadsOnlyTheTilesItTouched) {
    ASSERT_TRUE(gl.ok()) << gl.error();
    // The first frame builds and uploads the six tiles. Without it they would still be due in the
    // frame measured below.
    drawGL();
    const uint64_t before = tiles.uploadCount();
    auto brush = std::make_shared<BrushPreset>();
    brush->setRadius(6.0f);
    std::unordered_set<int> touched;
    // On the corner of four tiles, then on the inside of one.
    BrushRendering::brushRender(base, touched, {G3D::Vector2(128, 128), G3D::Vector2(260, 40)}, {}, {},
                                G3D::Vector2(128, 128), G3D::Vector2(1, 0), nullptr, false, G3D::Color3(0, 0, 0),
                                G3D::Color3(0, 0, 0), brush, 0);
    // Four tiles meet at (128, 128) and the second dab adds the one in the third column. The keys
    // are a set, so a tile reached by both dabs counts once.
    ASSERT_EQ(touched.size(), 5u);
    tiles.addToQueue(touched);
    const std::vector<uint8_t> glPixels = drawGL();
    std::vector<int> uploaded = tiles.lastUploadedKeys();
    std::vector<int> expected(touched.begin(), touched.end());
    // An unordered set has no fixed order, so the keys are sorted for the comparison. The uploaded
    // list is compared as it comes, which requires lastUploadedKeys to give its keys in ascending
    // order.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(uploaded, expected);
    // The counter goes from 6 to 11, so no tile was uploaded beyond those in the list.
    EXPECT_EQ(tiles.uploadCount(), before + 5);
    EXPECT_LE(maxDifference(glPixels, *drawCPU()), 1);
    // Nothing queued: nothing uploaded.
    drawGL();
    // The list describes the latest frame alone; the five keys of the frame before must not linger
    // in it.
    EXPECT_TRUE(tiles.lastUploadedKeys().empty());
}

// A frame after a dab, told the tools' region and the region drawn before,
// covers the whole view again, whatever the target held: through plain,
// zoomed-out and turned views it ends with the picture a frame of freshly
// built tiles draws.
TEST_F(GLCanvas, AFrameAfterADabDrawsTheWholeViewOverWhatTheTargetHeld) {
    ASSERT_TRUE(gl.ok()) << gl.error();
    // At zoom 1 the canvas fills the viewport. At 0.7 it covers 210 by 140 pixels and leaves a
    // border of exterior, and the last case adds slanted edges.
    struct Case {
        float zoom, rotation;
    } cases[] = {{1, 0}, {0.7f, 0}, {0.9f, 0.3f}};
    auto brush = std::make_shared<BrushPreset>();
    brush->setRadius(5.0f);
    // Does the work of drawGL with a tool region and a previous region passed on, and with a clear
    // colour that can be recognised afterwards.
    auto frame = [&](const G3D::Rect2D& toolRegion, const G3D::Rect2D& previous) {
        glViewport(0, 0, W, H);
        // What the target held: nothing a frame shows.
        glClearColor(1, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        region = CanvasGL::paintGL(nullptr, &renderer, &tiles, nullptr, nullptr, nullptr, nullptr, nullptr, view, true,
                                   "", toolRegion, 7, previous, nullptr, nullptr, &fixture.project(), panel);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        return gl.readTopDown();
    };
    // Shifts each dab by a pixel and gives it another red, 0.1, 0.4 and 0.7, so that a dab changes
    // pixels even where an earlier one was painted.
    int step = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " rotation " << c.rotation);
        view.setZoom(c.zoom, true);
        view.rotate() = c.rotation;
        tiles.setNeedsRebuild();
        frame(G3D::Rect2D(), G3D::Rect2D());
        // Copied, because each call of frame overwrites region.
        const G3D::Rect2D drawnBefore = region;

        std::unordered_set<int> touched;
        const G3D::Vector2 at(280.0f + float(step), 40.0f - float(step));
        BrushRendering::brushRender(base, touched, {at}, {}, {}, at, G3D::Vector2(1, 0), nullptr, false,
                                    G3D::Color3(0.1f + 0.3f * float(step), 0.9f, 0.2f), G3D::Color3(0, 0, 0), brush, 0);
        ++step;
        tiles.addToQueue(touched);
        // The conversion works in place, so it gets a copy; the tool region is wanted in viewport
        // pixels, while the brush was given canvas pixels.
        G3D::Vector2 dab = at;
        view.canvasSpaceToViewportSpace(W, H, dab);
        // The rectangle reaches 7 pixels each way from the dab's centre. The radius is 5 canvas
        // pixels and no zoom here exceeds 1, so the dab fits inside with room to spare.
        const std::vector<uint8_t> afterDab =
            frame(G3D::Rect2D::xyxy(dab.x - 7, dab.y - 7, dab.x + 7, dab.y + 7), drawnBefore);

        // Throws the tiles away, so the reference frame is built from the layers and owes nothing
        // to the partial update.
        tiles.setNeedsRebuild();
        const std::vector<uint8_t> whole = frame(G3D::Rect2D(), G3D::Rect2D());
        size_t differing = 0, magenta = 0;
        for (size_t i = 0; i < whole.size(); ++i) differing += whole[i] != afterDab[i];
        // Counts pixels that still have the clear colour. A hole left by both frames would compare
        // as equal, so the comparison of the two could not reveal it.
        for (size_t i = 0; i + 3 < afterDab.size(); i += 4)
            magenta += afterDab[i] == 255 && afterDab[i + 1] == 0 && afterDab[i + 2] == 255;
        // No tolerance is given, unlike in the comparisons with the CPU, since both frames come
        // from the same GL path.
        EXPECT_EQ(differing, 0u);
        EXPECT_EQ(magenta, 0u);
    }
}

TEST_F(GLCanvas, TilesFollowTheViewTransform) {
    ASSERT_TRUE(gl.ok()) << gl.error();
    // A lone marker on a plain canvas, so every drawn pixel can be placed.
    for (const auto& layer : canvas->getLayers()) layer->clearLayer();
    // The marker is 10 pixels square with its centre at (205, 45), the point followed through the
    // views below.
    base->fillColorLayer(200, 40, 210, 50, 255, 0, 0, 255);
    struct Case {
        float zoom, rotation;
        G3D::Vector2 pan;
    } cases[] = {{1, 0, {0, 0}}, {2, 0, {20, -10}}, {1, std::numbers::pi_v<float> / 2, {0, 0}}, {0.5f, 0, {0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " rotation " << c.rotation);
        view.setZoom(c.zoom, true);
        view.rotate() = c.rotation;
        view.pan() = c.pan;
        const std::vector<uint8_t> px = drawGL();
        G3D::Vector2 centre(205, 45);
        view.canvasSpaceToViewportSpace(W, H, centre);
        // The conversion to an unsigned index needs the point to lie inside the viewport. A
        // quarter turn brings it to (205, 155), and zoom 0.5 to (177.5, 72.5), which truncates to
        // pixel (177, 72).
        const size_t i = (size_t(centre.y) * W + size_t(centre.x)) * 4;
        EXPECT_GT(px[i], 200);
        EXPECT_LT(px[i + 1], 50);
        // The exterior around the canvas, the background on it.
        const G3D::Rect2D bounds = CanvasGL::canvasViewportBounds(view, W, H);
        // Only views that leave room to the left of the canvas have exterior to look at. At zoom
        // 0.5 the canvas starts at x = 75, and after the quarter turn at x = 50; at zoom 1
        // unturned it starts at 0 and the check is skipped.
        if (bounds.x0() > 1) {
            // The first pixel of the middle row, which is the exterior as soon as the canvas
            // starts further right.
            const size_t e = (size_t(H / 2) * W) * 4;
            EXPECT_NEAR(px[e], 128, 1);
        }
    }
}

TEST_F(GLCanvas, LeavesTheGLStateAsFoundAndWorksAgainAfterDeleteGL) {
    ASSERT_TRUE(gl.ok()) << gl.error();
    GLuint texture = 0;
    glGenTextures(1, &texture);
    // A bound texture and an enabled depth test differ from GL's initial state, so putting
    // defaults back would not be enough to pass; the values found have to be restored.
    glBindTexture(GL_TEXTURE_2D, texture);
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    glEnable(GL_DEPTH_TEST);
    const std::vector<uint8_t> first = drawGL();
    // The start values differ from the expected ones, so a query that wrote nothing could not pass
    // for a restored state.
    GLint bound = 0, src = 0, program = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glGetIntegerv(GL_BLEND_SRC_RGB, &src);
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(GLuint(bound), texture);
    EXPECT_EQ(src, GL_ONE);
    EXPECT_EQ(program, 0);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    // The test's own state is cleaned up before the second frame. Deleting a bound texture also
    // sets the binding back to 0.
    glDisable(GL_DEPTH_TEST);
    glDeleteTextures(1, &texture);

    tiles.deleteGL();
    renderer.deleteGL();
    EXPECT_TRUE(tiles.glTiles().empty());
    // The tiles and the renderer have to create their GL objects anew for this frame. It must
    // match the first to the byte, although that one was drawn with the depth test enabled.
    EXPECT_EQ(drawGL(), first);
}

TEST_F(GLCanvas, OffscreenBufferTakesTheCanvasAndPutsBackTheTarget) {
    ASSERT_TRUE(gl.ok()) << gl.error();
    // An unusual size that neither the canvas nor the buffer has, so the values found after unbind
    // can only be the ones set here.
    glViewport(0, 0, 17, 19);
    OpenGLOffscreenTextureBuffer buffer;
    ASSERT_TRUE(buffer.create(W, H, 0, 0, true));
    EXPECT_NE(buffer.colorTexture(), 0u);
    buffer.bind();
    // Called directly, since drawGL would set the viewport itself and read from the headless
    // target instead of the buffer. The test sets no viewport after bind, so the 17 by 19 one must
    // not be what the canvas is drawn with.
    CanvasGL::paintGL(nullptr, &renderer, &tiles, nullptr, nullptr, nullptr, nullptr, nullptr, view, true, "",
                      G3D::Rect2D(), 0, G3D::Rect2D(), nullptr, nullptr, &fixture.project(), panel);
    std::vector<uint8_t> rows(size_t(W) * H * 4);
    // Reads from the framebuffer bound at this moment, so it has to come before unbind. Rows of
    // 300 * 4 bytes are a multiple of four and get no padding under GL's default pack alignment.
    glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    buffer.unbind();
    GLint fbo = 0, viewport[4];
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The headless context draws into a framebuffer of its own, so unbind has to restore that one
    // and may not simply bind 0.
    EXPECT_EQ(GLuint(fbo), gl.framebuffer());
    EXPECT_EQ(viewport[2], 17);
    EXPECT_EQ(viewport[3], 19);
    // GL rows run bottom up.
    std::vector<uint8_t> topDown(rows.size());
    // Row 0 of the result is taken from row 199 of the read-back, at byte 199 * 300 * 4 = 238800.
    for (int y = 0; y < H; ++y)
        std::copy_n(rows.begin() + ptrdiff_t(size_t(H - 1 - y) * W * 4), W * 4,
                    topDown.begin() + ptrdiff_t(size_t(y) * W * 4));
    EXPECT_LE(maxDifference(topDown, *drawCPU()), 1);

    // Wrapped textures outlive a remove that leaves them to their owner.
    const GLuint colour = buffer.colorTexture();
    OpenGLOffscreenTextureBuffer wrapper;
    // The wrapper gets the buffer's colour texture, so two objects now refer to it. Only the one
    // that made it may delete it, which the false passed to remove stands for.
    ASSERT_TRUE(wrapper.createExistingTextures(W, H, colour, 0));
    wrapper.remove(false);
    EXPECT_TRUE(glIsTexture(colour));
    // Called without an argument, remove does delete the texture, since this buffer created it.
    buffer.remove();
    EXPECT_FALSE(glIsTexture(colour));
    // A width of zero is refused with false and must not leave a GL error behind.
    EXPECT_FALSE(buffer.create(0, 10));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(TileQueue, WorkersQueueTilesWhileTheViewTakesThem) {
    // No GL context exists in this test, so making the object and queueing keys must work without
    // one.
    GenerateGLCanvasTileTextures tiles(4);
    std::vector<std::thread> workers;
    // The thread's number is captured by value, because the loop variable changes while the
    // threads run. The queue is captured by reference and has to outlive the threads, which the
    // joins ensure.
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([&tiles, t] {
            // Each thread queues 50 different keys ten times over, and its own number keeps them
            // apart from those of the others. Repeats collapse, so 2000 calls leave 4 * 50 = 200
            // keys.
            for (int i = 0; i < 500; ++i) tiles.addToQueue(TileUtils::makeKey(i % 50, t));
        });
    for (auto& w : workers) w.join();
    EXPECT_EQ(tiles.queuedCount(), 200u);
    auto layer = std::make_shared<Layer>("L");
    layer->fillColorLayer(0, 0, 300, 10, 1, 2, 3, 255);
    GenerateGLCanvasTileTextures fromLayer(4);
    // Given a layer, the queue takes the tiles its pixels occupy: a strip 300 wide and 10 high
    // reaches columns 0, 1 and 2 of a single row.
    fromLayer.addToQueue(layer);
    EXPECT_EQ(fromLayer.queuedCount(), 3u);
}

} // namespace

namespace {

// Four panels in a row on white; the third is the one in view. Each of the
// others holds one black square of its own, so the onion skin of each can
// be found by place.
class ViewState : public testing::Test {
protected:
    ViewState() : fixture(W, H), gl(W, H) {
        fixture.project().settings()->setCanvasBackgroundColor(G3D::Color3(1, 1, 1));
        // The left edges of the squares, one per panel; -1 leaves the panel in view empty. Each
        // square is 40 wide and spans rows 20 to 60, so their centres are at x = 30, 90 and 220, y
        // = 40, where the tests probe.
        const int squares[4] = {10, 70, -1, 200};
        for (int i = 0; i < 4; ++i) {
            panels.push_back(fixture.addPanel("EP001_SC010_SH010_PN0" + std::to_string(10 + 10 * i), false));
            Canvas& c = *panels.back()->canvas(false);
            for (const auto& layer : c.getLayers()) layer->clearLayer();
            if (squares[i] >= 0) c.getLayer(0)->fillColorLayer(squares[i], 20, squares[i] + 40, 60, 0, 0, 0, 255);
        }
        view.setWidth(W);
        view.setHeight(H);
        view.setViewSizeX(W);
        view.setViewSizeY(H);
        view.setFitView(false);
        view.setZoom(1.0f, true);
    }
    ~ViewState() override {
        tiles.deleteGL();
        renderer.deleteGL();
    }

    // Draws the third panel as drawGL does in the other fixture, but hands over the application's
    // preferences, from which the quick mask takes its colour and opacity.
    std::vector<uint8_t> draw(const std::string& target = "") {
        glViewport(0, 0, W, H);
        CanvasGL::paintGL(nullptr, &renderer, &tiles, nullptr, nullptr, nullptr, nullptr, nullptr, view, true, target,
                          G3D::Rect2D(), 0, G3D::Rect2D(), nullptr, &app.memoryPreferences(), &fixture.project(),
                          panels[2]);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        return gl.readTopDown();
    }
    // Two levels of tolerance per channel absorb the rounding of blended values such as 127.5.
    static void expectPixel(const std::vector<uint8_t>& px, int x, int y, int r, int g, int b) {
        const size_t i = (size_t(y) * W + x) * 4;
        EXPECT_NEAR(px[i], r, 2) << x << "," << y;
        EXPECT_NEAR(px[i + 1], g, 2) << x << "," << y;
        EXPECT_NEAR(px[i + 2], b, 2) << x << "," << y;
    }
    Canvas& current() { return *panels[2]->canvas(false); }

    FakeApplication app;
    TestProject fixture;
    HeadlessGL gl;
    std::vector<std::shared_ptr<Panel>> panels;
    CanvasGLSettings view;
    GenerateGLCanvasTileTextures tiles{1028};
    DrawGLCanvas renderer;
};

TEST_F(ViewState, OnionSkinsShowTheNeighboursColouredAndFading) {
    ASSERT_TRUE(gl.ok()) << gl.error();
    view.setShowOnionPrev(true);
    view.setShowOnionNext(true);
    // The level is the number of neighbouring panels shown on that side.
    view.onionPrevSettings().level = 2;
    view.onionNextSettings().level = 2; // only one panel follows
    const std::vector<uint8_t> px = draw();
    // Black ink takes the red of the previous side and is laid over white, so green and blue fall
    // with its strength: 255 * (1 - 0.25) = 191 here and 255 * (1 - 0.5) = 127.5, about 128, one
    // panel back.
    expectPixel(px, 30, 40, 255, 191, 191);  // two panels back: red at 0.5 - 0.25
    expectPixel(px, 90, 40, 255, 128, 128);  // one back: red at 0.5
    expectPixel(px, 220, 40, 128, 128, 255); // one on: blue at 0.5
    expectPixel(px, 150, 40, 255, 255, 255);

    // Uncoloured mode keeps the ink's own colour; switched off, nothing shows.
    view.onionPrevSettings().mode = 1;
    view.setShowOnionNext(false);
    const std::vector<uint8_t> plain = draw();
    // Black at half strength over white gives an even grey, while the place of the next panel's
    // square is white again.
    expectPixel(plain, 90, 40, 128, 128, 128);
    expectPixel(plain, 220, 40, 255, 255, 255);
}

// The shot filter stops at the first panel of another shot; the layers
// setting shows only the other panel's current or selected layers.
TEST_F(ViewState, OnionSkinFiltersByShotAndByLayer) {
    ASSERT_TRUE(gl.ok()) << gl.error();
    // Gives the panel two back another shot while its scene stays SC010, which separates the
    // filter by shot from the one by scene.
    panels[0]->setName("EP001_SC010_SH020_PN010");
    view.setShowOnionPrev(true);
    view.onionPrevSettings().level = 2;
    // As the cases bear out, filter 0 takes any panel, 1 the same shot and 2 the same scene; type
    // 10 takes the current layer, 11 the selected ones and 12 every layer.
    struct Case {
        int filter, type;
        bool twoBack, oneBack;
    } cases[] = {
        {0, 12, true, true},  {1, 12, false, true}, // two back is another shot
        {2, 12, true, true},                        // but the same scene
        {0, 10, true, false},                       // one back: its current layer holds no ink
        {0, 11, true, true},                        // its ink layer is among the selected
    };
    Canvas& oneBack = *panels[1]->canvas(false);
    auto ink = oneBack.getLayer(0);
    auto empty = std::make_shared<Layer>("Empty");
    oneBack.addLayer(empty, ink->uuid(), false, false);
    // The empty layer becomes current while the ink layer is marked as selected, so types 10 and
    // 11 give different results for this panel.
    oneBack.setCurrentLayer(empty, true);
    oneBack.currentSelectedtLayerUuids()[ink->uuid()] = true;
    Canvas& twoBack = *panels[0]->canvas(false);
    // Here the ink layer is both current and selected, so the type never hides it and only the
    // filter can.
    twoBack.setCurrentLayer(twoBack.getLayer(0), true);
    twoBack.currentSelectedtLayerUuids()[twoBack.getLayer(0)->uuid()] = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "filter " << c.filter << " type " << c.type);
        view.onionPrevSettings().filter = c.filter;
        view.onionPrevSettings().type = c.type;
        const std::vector<uint8_t> px = draw();
        // A hidden skin leaves plain white, 255. A shown one has the strengths of the test above,
        // 0.25 two back and 0.5 one back.
        expectPixel(px, 30, 40, 255, c.twoBack ? 191 : 255, c.twoBack ? 191 : 255);
        expectPixel(px, 90, 40, 255, c.oneBack ? 128 : 255, c.oneBack ? 128 : 255);
    }
}

TEST_F(ViewState, LightBoxFadesAllButTheLayersItLeavesOut) {
    ASSERT_TRUE(gl.ok()) << gl.error();
    Canvas& c = current();
    auto kept = c.getLayer(0);
    kept->fillColorLayer(20, 100, 60, 140, 200, 0, 0, 255);
    auto other = std::make_shared<Layer>("Reference");
    c.addLayer(other, kept->uuid(), true, false);
    other->fillColorLayer(100, 100, 140, 140, 0, 200, 0, 255);
    c.setCurrentLayer(kept, true);
    view.setShowLightBox(true);
    // Type 10 leaves out the current layer, which keeps its red of 200 in each case. Green at 0.5
    // over white gives 0.5 * 200 + 127.5, about 228, and 128 in the other channels. Fully
    // desaturated, the green counts as a grey of about 0.587 * 200 = 117, and halfway to white
    // that is 186.
    struct Case {
        int type;
        float desaturate;
        int keptRed, otherR, otherG, otherB;
    } cases[] = {
        {10, 0.0f, 200, 128, 228, 128}, // green at half strength
        {10, 1.0f, 200, 186, 186, 186}, // ... and grey
        {12, 1.0f, 200, 0, 200, 0},     // every layer left out: nothing fades
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.type);
        view.lightBoxSettings().type = k.type;
        view.lightBoxSettings().opacity = 0.5f;
        view.lightBoxSettings().desaturate = k.desaturate;
        const std::vector<uint8_t> px = draw();
        expectPixel(px, 40, 120, k.keptRed, 0, 0);
        expectPixel(px, 120, 120, k.otherR, k.otherG, k.otherB);
    }
}

TEST_F(ViewState, QuickMaskVeilsTheSelectionOrTheRest) {
    ASSERT_TRUE(gl.ok()) << gl.error();
    Canvas& c = current();
    auto mask = std::make_shared<Layer>("Quick Mask");
    mask->fillColorLayer(100, 50, 200, 150, 255, 255, 255, 255);
    c.setQuickMaskLayer(mask);
    // The mask is handed to the canvas apart from its layers, and the selection mode is set to
    // match it.
    c.setSelectionMode(CanvasSelectionMode::QuickMask);
    CanvasPreferences& prefs = *app.memoryPreferences().canvas();
    prefs.setQuickMaskColor(G3D::Color3(1, 0, 0));
    prefs.setQuickMaskOpacity(0.5f);
    // Red at half strength over white leaves 128 in green and blue. With showAsMask off the veil
    // lies on the painted part of the mask, with it on over the rest.
    struct Case {
        bool showAsMask;
        int insideG, outsideG;
    } cases[] = {{false, 128, 255}, {true, 255, 128}};
    for (const Case& k : cases) {
        prefs.setQuickMaskShowAsMask(k.showAsMask);
        view.setShowQuickMask(true);
        const std::vector<uint8_t> px = draw();
        expectPixel(px, 150, 100, 255, k.insideG, k.insideG);
        expectPixel(px, 20, 180, 255, k.outsideG, k.outsideG);
        // The mask and the preferences stay as they are, so the view's switch alone must take the
        // veil away.
        view.setShowQuickMask(false);
        expectPixel(draw(), 150, 100, 255, 255, 255);
    }
}

TEST_F(ViewState, PendingMoveOfTheCurrentLayerIsShownBeforeItIsApplied) {
    ASSERT_TRUE(gl.ok()) << gl.error();
    auto layer = current().getLayer(0);
    layer->fillColorLayer(10, 10, 30, 30, 0, 0, 255, 255);
    // The square, at 10 to 30 in the layer, shows at about 140 to 160 across and 30 to 50 down.
    // The probes keep off its edges, so they hold whichever way the fraction of 0.4 is rounded.
    view.setCurrentLayerTranslation(true, G3D::Vector2(130.4f, 20.0f)); // across a tile border
    const std::vector<uint8_t> moved = draw(layer->uuid());
    // The place the layer still occupies must look empty while the move is pending.
    expectPixel(moved, 20, 20, 255, 255, 255);
    expectPixel(moved, 150, 40, 0, 0, 255);
    expectPixel(moved, 141, 31, 0, 0, 255);
    expectPixel(moved, 158, 48, 0, 0, 255);
    expectPixel(moved, 137, 27, 255, 255, 255);
    expectPixel(moved, 162, 52, 255, 255, 255);
    // Other layers stay; ending the move shows the layer where it is.
    view.setCurrentLayerTranslation(false, G3D::Vector2(0, 0));
    // The layer's pixels were never changed, so without the pending move the square is back at
    // once.
    expectPixel(draw(layer->uuid()), 20, 20, 0, 0, 255);
}

// A pending free transform shows the layer resampled where the transform
// puts it, and is worked out once per matrix, not once per frame.
TEST_F(ViewState, PendingTransformOfTheCurrentLayerIsShownResampled) {
    ASSERT_TRUE(gl.ok()) << gl.error();
    auto layer = current().getLayer(0);
    layer->fillColorLayer(10, 10, 30, 30, 0, 0, 255, 255);
    // Twice the size about the origin, then across a tile border.
    view.setCurrentLayerTransform(true, G3D::Matrix2D::translation(100, 0) * G3D::Matrix2D::scale(2.0f));
    // The matrix scales first and then translates: (10, 10) goes to (120, 20) and (30, 30) to
    // (160, 60), so the square lies across the tile border at x = 128.
    std::vector<uint8_t> px = draw(layer->uuid());
    expectPixel(px, 20, 20, 255, 255, 255);
    expectPixel(px, 125, 25, 0, 0, 255);
    expectPixel(px, 155, 55, 0, 0, 255);
    expectPixel(px, 165, 65, 255, 255, 255);
    const uint64_t uploads = tiles.uploadCount();
    draw(layer->uuid());
    // The second frame used the same matrix and target, so the resampled tiles were still good and
    // nothing was uploaded again.
    EXPECT_EQ(tiles.uploadCount(), uploads);
    // Without a target nothing moves; ending the transform puts it back.
    expectPixel(draw(), 20, 20, 0, 0, 255);
    view.setCurrentLayerTransform(false, G3D::Matrix2D::identity());
    px = draw(layer->uuid());
    expectPixel(px, 20, 20, 0, 0, 255);
    // The tiles the resampled copy had filled must be clear of it as well.
    expectPixel(px, 125, 25, 255, 255, 255);
}

} // namespace
