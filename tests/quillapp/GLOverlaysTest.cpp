// Guides, captions, grids and stored previews on the GL canvas: compared with
// the CPU panel picture, and painted or uploaded again only when they change.
#include "Canvas.h"
#include "CanvasGL.h"
#include "CanvasGLSettings.h"
#include "CanvasPaintedTexture.h"
#include "CanvasPreviewGL.h"
#include "DrawGLCanvas.h"
#include "DrawGLCanvasBrush.h"
#include "DrawGLCanvasInfoOverlays.h"
#include "DrawGLCanvasMask.h"
#include "DrawGLCanvasRulers.h"
#include "DrawGLCanvasToolsOverlay.h"
#include "DrawGLCanvasGrids.h"
#include "DrawGLCanvasGuides.h"
#include "DrawGLCanvasOverlays.h"
#include "DrawGLCanvasPreview.h"
#include "DrawGLLayer.h"
#include "GenerateGLCanvasTileTextures.h"
#include "HeadlessGL.h"
#include "Layer.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectSettings.h"
#include "SimpleImage.h"
#include "TestProject.h"
#include "Workspace.h"
#include <QPainter>
#include <glad/gl.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>
#include <numbers>

namespace {

constexpr int W = 300, H = 200;

TEST(GridLines, InnerLinesOnly) {
    using G = DrawGLCanvasGrids;
    struct Case {
        int length, n;
        bool measured;
        std::vector<float> expect;
    } cases[] = {
        {300, 4, false, {75, 150, 225}},
        {200, 3, false, {200.0f / 3, 400.0f / 3}},
        {300, 1, false, {}}, // one cell: only the border
        {0, 4, false, {}},
        {3, 10, false, {1, 2}}, // never closer than a pixel
        {300, 100, true, {100, 200}},
        {250, 50, true, {50, 100, 150, 200}},
        {300, 1, true, {}}, // would grey the whole canvas
        {300, 0, true, {}},
        {300, -5, true, {}},
    };
    for (const Case& c : cases) {
        const std::vector<float> got =
            c.measured ? G::measuredLines(c.length, c.n) : G::subdivisionLines(c.length, c.n);
        ASSERT_EQ(got.size(), c.expect.size()) << c.length << "/" << c.n;
        for (size_t i = 0; i < got.size(); ++i) EXPECT_FLOAT_EQ(got[i], c.expect[i]) << c.length << "/" << c.n;
    }
}

// A painted picture is drawn only in the blocks that hold, or lie within
// the filter's reach of, a painted pixel; runs of blocks go as one part.
TEST(CanvasPaintedTexture, PartsAreTheBlocksNearPaintedPixels) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> painted;
        std::vector<std::array<int, 4>> blocks; // x0, y0, x1, y1 in pixels
    };
    const Case cases[] = {
        {"nothing painted", {}, {}},
        {"one pixel inside a block", {{40, 40}}, {{32, 32, 64, 64}}},
        {"near a block's right edge reaches the next", {{31, 5}}, {{0, 0, 64, 32}}},
        {"near a block's bottom edge reaches the row below", {{5, 62}}, {{0, 32, 32, 64}, {0, 64, 32, 70}}},
        {"the last, narrower column and row", {{99, 69}}, {{96, 64, 100, 70}}},
        {"two runs in one row", {{2, 2}, {80, 2}}, {{0, 0, 32, 32}, {64, 0, 96, 32}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QImage image(100, 70, QImage::Format_RGBA8888);
        image.fill(Qt::transparent);
        for (const auto& [x, y] : c.painted) image.setPixelColor(x, y, QColor(200, 10, 10, 1));
        const std::vector<G3D::Rect2D> parts = CanvasPaintedTexture::paintedParts(image, 32, 2);
        ASSERT_EQ(parts.size(), c.blocks.size());
        for (size_t i = 0; i < parts.size(); ++i) {
            EXPECT_FLOAT_EQ(parts[i].x0() * 100, float(c.blocks[i][0])) << i;
            EXPECT_FLOAT_EQ(parts[i].y0() * 70, float(c.blocks[i][1])) << i;
            EXPECT_FLOAT_EQ(parts[i].x1() * 100, float(c.blocks[i][2])) << i;
            EXPECT_FLOAT_EQ(parts[i].y1() * 70, float(c.blocks[i][3])) << i;
        }
    }
}

class GLOverlays : public testing::Test {
protected:
    GLOverlays() : fixture(W, H), gl(W, H) {
        fixture.project().settings()->setCanvasBackgroundColor(G3D::Color3(1, 1, 1));
        panel = fixture.addPanel("EP001_SC010_SH010_PN010", false);
        Canvas* canvas = panel->canvas(false);
        for (const auto& layer : canvas->getLayers()) layer->clearLayer();
        canvas->getLayer(0)->fillColorLayer(40, 30, 260, 170, 60, 120, 200, 255);
        view.setWidth(W);
        view.setHeight(H);
        view.setViewSizeX(W);
        view.setViewSizeY(H);
        view.setFitView(false);
        view.setZoom(1.0f, true);
    }
    ~GLOverlays() override {
        tiles.deleteGL();
        renderer.deleteGL();
        guides.deleteGL();
        overlays.deleteGL();
        grids.deleteGL();
        preview.deleteGL();
    }

    std::vector<uint8_t> draw() {
        glViewport(0, 0, W, H);
        CanvasGL::paintGL(nullptr, &renderer, &tiles, &guides, &overlays, &grids, nullptr, nullptr, view, true, "",
                          G3D::Rect2D(), 0, G3D::Rect2D(), nullptr, nullptr, &fixture.project(), panel);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        return gl.readTopDown();
    }
    static std::array<int, 3> at(const std::vector<uint8_t>& px, int x, int y) {
        const size_t i = (size_t(y) * W + x) * 4;
        return {px[i], px[i + 1], px[i + 2]};
    }
    // Pixels further apart than `tolerance` in some channel.
    static int countDifferent(const std::vector<uint8_t>& rgba, const SimpleImage& image, int tolerance) {
        int n = 0;
        const int c = image.channels();
        for (int i = 0; i < W * H; ++i)
            for (int k = 0; k < 3; ++k)
                if (std::abs(int(rgba[size_t(i) * 4 + k]) - int(image.data[size_t(i) * c + k])) > tolerance) {
                    ++n;
                    break;
                }
        return n;
    }

    TestProject fixture;
    HeadlessGL gl;
    std::shared_ptr<Panel> panel;
    CanvasGLSettings view;
    GenerateGLCanvasTileTextures tiles{1028};
    DrawGLCanvas renderer;
    DrawGLCanvasGuides guides;
    DrawGLCanvasOverlays overlays;
    DrawGLCanvasGrids grids;
    DrawGLCanvasPreview preview;
};

// The same guides over the same picture as the CPU renderer draws them.
TEST_F(GLOverlays, GuidesMatchTheCPUPicture) {
    ASSERT_TRUE(gl.ok()) << gl.error();
    view.setShowActionSafeRegion(true);
    view.setShowTitleSafeRegion(true);
    view.setShowCanvasOrigin(true);
    fixture.project().settings()->setPanelTagColor(panel->uuid(), PanelTagColor::Red);
    view.setShowPanelTagColor(true);
    const std::vector<uint8_t> px = draw();
    const std::shared_ptr<SimpleImage> cpu = Workspace::generatePanelImage(view, &fixture.project(), panel);
    ASSERT_TRUE(cpu);
    ASSERT_EQ(cpu->width, W);
    EXPECT_EQ(countDifferent(px, *cpu, 3), 0);
    // And the guides are really there: the picture differs without them.
    view.setShowActionSafeRegion(false);
    view.setShowTitleSafeRegion(false);
    view.setShowCanvasOrigin(false);
    view.setShowPanelTagColor(false);
    EXPECT_GT(countDifferent(draw(), *cpu, 3), 100);
}

// Guides show a panel only through its tag colour: another panel alike
// draws the picture already painted, another tag paints it again.
TEST_F(GLOverlays, GuidesArePaintedAgainOnlyForAnotherTag) {
    ASSERT_TRUE(gl.ok()) << gl.error();
    view.setShowActionSafeRegion(true);
    view.setShowPanelTagColor(true);
    std::shared_ptr<Panel> first = panel, second = fixture.addPanel("EP001_SC010_SH010_PN020", false);
    draw();
    EXPECT_EQ(guides.paintCount(), 1);
    panel = second;
    draw();
    EXPECT_EQ(guides.paintCount(), 1);
    fixture.project().settings()->setPanelTagColor(second->uuid(), PanelTagColor::Red);
    draw();
    EXPECT_EQ(guides.paintCount(), 2);
    panel = first;
    draw();
    EXPECT_EQ(guides.paintCount(), 3);
}

// Drawn in its painted parts only, a picture of lines and text gives the
// frame the whole picture gives, on a turned and zoomed view too, while
// drawing a small share of it.
TEST_F(GLOverlays, APaintedPictureDrawnInPartsLooksAsDrawnWhole) {
    ASSERT_TRUE(gl.ok()) << gl.error();
    const auto paint = [](QPainter& painter, const QRectF& frame, float scale) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(QColor(250, 40, 40, 220), 1.5 * scale));
        painter.drawRect(
            frame.adjusted(frame.width() * 0.1, frame.height() * 0.1, -frame.width() * 0.1, -frame.height() * 0.1));
        painter.setPen(QColor(20, 20, 240));
        painter.drawText(QPointF(frame.width() * 0.3, frame.height() * 0.5), "Panel 1");
    };
    for (const float turn : {0.0f, 0.4f}) {
        SCOPED_TRACE(turn);
        view.rotate() = turn;
        view.setZoom(turn > 0 ? 1.3f : 1.0f, true);
        CanvasPaintedTexture picture;
        const auto frameOf = [&](bool whole) {
            glViewport(0, 0, W, H);
            glClearColor(0.5f, 0.6f, 0.7f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            picture.draw(nullptr, view, W, H, "key", paint);
            if (whole) {
                // The same picture painted again and drawn as one quad over
                // a fresh background.
                glClear(GL_COLOR_BUFFER_BIT);
                const float scale = DrawGLLayer::viewScale(view, W, H);
                const int tw = int(std::ceil(W * scale)), th = int(std::ceil(H * scale));
                QImage image(tw, th, QImage::Format_RGBA8888);
                image.fill(Qt::transparent);
                {
                    QPainter painter(&image);
                    paint(painter, QRectF(0, 0, W * scale, H * scale), scale);
                }
                unsigned texture = 0;
                DrawGLLayer::uploadRGBA(texture, image.constBits(), tw, th);
                DrawGLLayer layer;
                layer.drawTexture(nullptr, view, W, H, G3D::Rect2D::xywh(0, 0, tw / scale, th / scale), texture, 1.0f);
                layer.deleteGL();
                glDeleteTextures(1, &texture);
            }
            EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
            return gl.readTopDown();
        };
        const std::vector<uint8_t> parts = frameOf(false), whole = frameOf(true);
        int differ = 0, painted = 0;
        for (size_t i = 0; i < parts.size(); i += 4) {
            bool d = false;
            for (size_t k = 0; k < 3; ++k) d = d || std::abs(int(parts[i + k]) - int(whole[i + k])) > 1;
            differ += d;
            painted += whole[i] != 128 || whole[i + 1] != 153;
        }
        EXPECT_EQ(differ, 0);
        EXPECT_GT(painted, 100);
        float area = 0;
        for (const G3D::Rect2D& part : picture.parts()) area += part.area();
        EXPECT_LT(area, 0.75f);
        picture.deleteGL();
    }
}

// A picture painted again for another panel (captions elsewhere, fewer or
// none) draws exactly as the same picture painted into a fresh texture:
// nothing of the one before stays.
TEST_F(GLOverlays, APicturePaintedAgainDrawsAsOnePaintedAfresh) {
    ASSERT_TRUE(gl.ok()) << gl.error();
    const auto painter = [](int which) {
        return [which](QPainter& painter, const QRectF& frame, float scale) {
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.setPen(QColor(20, 20, 240));
            if (which == 0) {
                painter.drawText(QPointF(frame.width() * 0.1, frame.height() * 0.2), "Scene 1, a long caption");
                painter.fillRect(QRectF(frame.width() * 0.7, frame.height() * 0.8, 30 * scale, 9 * scale),
                                 QColor(200, 30, 30, 160));
            } else if (which == 1) {
                // Over the start of the long caption, whose rest lies in
                // the blocks this one is drawn through.
                painter.drawText(QPointF(frame.width() * 0.1, frame.height() * 0.2), "Shot 2");
            }
        };
    };
    const auto frameOf = [&](CanvasPaintedTexture& picture, int which) {
        glViewport(0, 0, W, H);
        glClearColor(0.5f, 0.6f, 0.7f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        picture.draw(nullptr, view, W, H, QString::number(which), painter(which));
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        return gl.readTopDown();
    };
    CanvasPaintedTexture kept;
    // Each picture in turn after the others, against one painted afresh.
    for (const int which : {0, 1, 2, 0, 2, 1, 0}) {
        SCOPED_TRACE(which);
        const std::vector<uint8_t> again = frameOf(kept, which);
        CanvasPaintedTexture fresh;
        const std::vector<uint8_t> afresh = frameOf(fresh, which);
        fresh.deleteGL();
        EXPECT_EQ(again, afresh);
    }
    EXPECT_EQ(kept.paintCount(), 7);
    kept.deleteGL();

    QImage image(40, 30, QImage::Format_RGBA8888);
    image.fill(Qt::transparent);
    EXPECT_TRUE(CanvasPaintedTexture::usedBox(image).isEmpty());
    // A pixel of colour with alpha 0 counts: the texture must hold it too.
    image.setPixelColor(3, 7, QColor(0, 0, 9, 0));
    reinterpret_cast<uint8_t*>(image.scanLine(7))[3 * 4 + 2] = 9;
    image.setPixelColor(36, 21, QColor(1, 2, 3, 255));
    EXPECT_EQ(CanvasPaintedTexture::usedBox(image), QRect(3, 7, 34, 15));
}

// Captions are laid out again only when told the texts changed or when a
// different set is shown; drawn they match the CPU picture but for the
// antialiased edges of the letters.
TEST_F(GLOverlays, CaptionsArePaintedOnlyWhenTheyChange) {
    ASSERT_TRUE(gl.ok()) << gl.error();
    view.setShowPanelName(true);
    const std::vector<uint8_t> first = draw();
    draw();
    EXPECT_EQ(overlays.paintCount(), 1);
    const std::shared_ptr<SimpleImage> cpu = Workspace::generatePanelImage(view, &fixture.project(), panel);
    ASSERT_TRUE(cpu);
    EXPECT_LT(countDifferent(first, *cpu, 8), 40);
    CanvasGLSettings plain = view;
    plain.setShowPanelName(false);
    const std::shared_ptr<SimpleImage> without = Workspace::generatePanelImage(plain, &fixture.project(), panel);
    ASSERT_TRUE(without);
    EXPECT_GT(countDifferent(first, *without, 8), 40);

    overlays.setDrawOverlaysDirty(false);
    draw();
    EXPECT_EQ(overlays.paintCount(), 1);
    overlays.setDrawOverlaysDirty(true);
    draw();
    EXPECT_EQ(overlays.paintCount(), 2);
    view.setShowPanelTimeCode(true);
    draw();
    EXPECT_EQ(overlays.paintCount(), 3);
    // A new zoom paints at the new size, so text stays sharp.
    view.setZoom(0.5f, true);
    draw();
    EXPECT_EQ(overlays.paintCount(), 4);
    EXPECT_EQ(guides.paintCount(), 0); // no guides asked for
}

// Grid lines sit on the canvas, one view pixel wide, and turn with it.
TEST_F(GLOverlays, GridsFollowTheView) {
    ASSERT_TRUE(gl.ok()) << gl.error();
    view.setShowGrids(true);
    ViewGridsPreferences g;
    g.enableSubdivisions = true;
    g.subdivisions = 4;
    g.subdivisionColor = G3D::Color4(1, 0, 0, 1);
    g.enableMeasured = false;
    view.setGridsSettings(g);
    std::vector<uint8_t> px = draw();
    EXPECT_EQ(at(px, 75, 10), (std::array<int, 3>{255, 0, 0}));  // x = 300 / 4
    EXPECT_EQ(at(px, 100, 50), (std::array<int, 3>{255, 0, 0})); // y = 200 / 4
    EXPECT_EQ(at(px, 73, 10), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(at(px, 60, 40), (std::array<int, 3>{60, 120, 200}));

    // Half size about the view centre: the canvas spans 75..225 x 50..150.
    view.setZoom(0.5f, true);
    px = draw();
    // Canvas x 75 lands on view x 112.5: one of the two pixels there.
    EXPECT_TRUE(at(px, 112, 100) == (std::array<int, 3>{255, 0, 0}) ||
                at(px, 113, 100) == (std::array<int, 3>{255, 0, 0}));
    EXPECT_NE(at(px, 75, 10), (std::array<int, 3>{255, 0, 0})); // outside the canvas now

    view.setShowGrids(false);
    px = draw();
    EXPECT_NE(at(px, 112, 100), (std::array<int, 3>{255, 0, 0}));
    EXPECT_NE(at(px, 113, 100), (std::array<int, 3>{255, 0, 0}));
}

// A panel whose canvas is not in memory shows its stored preview, decoded
// and uploaded once per preview version.
TEST_F(GLOverlays, PreviewStandsInForAnUnloadedCanvas) {
    ASSERT_TRUE(gl.ok()) << gl.error();
    auto setPreview = [&](uint8_t g) {
        SimpleImage rgba(W, H, 4);
        for (int i = 0; i < W * H; ++i) {
            rgba.data[i * 4] = 10;
            rgba.data[i * 4 + 1] = g;
            rgba.data[i * 4 + 2] = 10;
            rgba.data[i * 4 + 3] = 255;
        }
        panel->setPreviewImageCompressed(rgba.compressJPEG(95));
    };
    auto drawPreview = [&] {
        glViewport(0, 0, W, H);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        view.setZoom(0.5f, true);
        const G3D::Rect2D r =
            CanvasPreviewGL::paintGL(nullptr, &preview, &guides, &overlays, &grids, view, &fixture.project(), panel);
        EXPECT_EQ(r, G3D::Rect2D::xywh(75, 50, 150, 100));
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        return gl.readTopDown();
    };
    setPreview(200);
    std::vector<uint8_t> px = drawPreview();
    EXPECT_NEAR(at(px, 150, 100)[1], 200, 4);
    EXPECT_NEAR(at(px, 150, 100)[0], 10, 4);
    EXPECT_EQ(at(px, 40, 100), (std::array<int, 3>{0, 0, 0})); // the caller's clear outside
    drawPreview();
    EXPECT_EQ(preview.uploadCount(), 1);
    setPreview(90);
    px = drawPreview();
    EXPECT_NEAR(at(px, 150, 100)[1], 90, 4);
    EXPECT_EQ(preview.uploadCount(), 2);

    std::shared_ptr<Panel> none;
    EXPECT_TRUE(CanvasPreviewGL::paintGL(nullptr, &preview, nullptr, nullptr, nullptr, view, &fixture.project(), none)
                    .isEmpty());
}

// A layer drawn through the view lands where the tiles of the canvas do,
// turned a quarter with the view.
TEST_F(GLOverlays, LayerDrawerTurnsWithTheView) {
    ASSERT_TRUE(gl.ok()) << gl.error();
    Layer layer("Mark");
    layer.fillColorLayer(140, 95, 160, 105, 255, 0, 0, 255);
    view.rotate() = std::numbers::pi_v<float> / 2;
    DrawGLLayer drawer;
    auto drawn = [&](const Layer& l) {
        glViewport(0, 0, W, H);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        drawer.drawLayer(nullptr, view, W, H, l, 1.0f);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        return gl.readTopDown();
    };
    const std::vector<uint8_t> px = drawn(layer);
    // Where a canvas point inside the mark lands on the view, and one below it.
    G3D::Vector2 p(150, 100);
    view.canvasSpaceToViewportSpace(W, H, p);
    EXPECT_EQ(at(px, int(p.x), int(p.y)), (std::array<int, 3>{255, 0, 0}));
    G3D::Vector2 q(150, 120);
    view.canvasSpaceToViewportSpace(W, H, q);
    EXPECT_EQ(at(px, int(q.x), int(q.y)), (std::array<int, 3>{0, 0, 0}));
    drawer.deleteGL();
    // Usable again after its GL objects are freed.
    EXPECT_EQ(at(drawn(layer), int(p.x), int(p.y)), (std::array<int, 3>{255, 0, 0}));
    drawer.deleteGL();
}

} // namespace

namespace {

using Edge = DrawGLCanvasMask::Edge;

std::vector<Edge> sorted(std::vector<Edge> e) {
    auto key = [](const Edge& a) { return std::tuple(a.first.y, a.first.x, a.second.y, a.second.x); };
    std::sort(e.begin(), e.end(), [&](const Edge& a, const Edge& b) { return key(a) < key(b); });
    return e;
}

TEST(MaskOutline, TracesTheBorderOfWhatIsSelected) {
    struct Rect {
        int x0, y0, x1, y1;
        uint8_t alpha;
    };
    struct Case {
        const char* name;
        std::vector<Rect> fills;
        int w, h;
        size_t edges;
        float length; // of all edges together
    } cases[] = {
        {"rectangle", {{2, 1, 5, 3, 255}}, 64, 64, 4, 10},
        {"two apart", {{0, 0, 2, 2, 255}, {10, 10, 13, 11, 255}}, 64, 64, 8, 16},
        {"ring", {{0, 0, 5, 5, 255}, {1, 1, 4, 4, 0}}, 64, 64, 8, 32},
        {"cut by the canvas", {{50, 50, 80, 80, 255}}, 60, 60, 4, 40},
        {"faint", {{2, 2, 6, 6, 127}}, 64, 64, 0, 0},
        {"half", {{2, 2, 6, 6, 128}}, 64, 64, 4, 16},
        // Across a tile border, still one run per side.
        {"across tiles", {{120, 10, 140, 20, 255}}, 256, 64, 4, 60},
    };
    for (const Case& c : cases) {
        Layer mask("Mask");
        for (const Rect& r : c.fills) mask.fillColorLayer(r.x0, r.y0, r.x1, r.y1, 0, 0, 0, r.alpha);
        const std::vector<Edge> e = DrawGLCanvasMask::traceEdges(mask, c.w, c.h);
        EXPECT_EQ(e.size(), c.edges) << c.name;
        float total = 0;
        for (const Edge& x : e) total += (x.second - x.first).length();
        EXPECT_FLOAT_EQ(total, c.length) << c.name;
    }
    Layer one("Mask");
    one.fillColorLayer(2, 1, 5, 3, 0, 0, 0, 255);
    const std::vector<Edge> expect = sorted({{{2, 1}, {5, 1}}, {{2, 3}, {5, 3}}, {{2, 1}, {2, 3}}, {{5, 1}, {5, 3}}});
    EXPECT_EQ(sorted(DrawGLCanvasMask::traceEdges(one, 64, 64)), expect);
}

TEST(BrushOutline, OvalHasItsAxesAndTurn) {
    struct Case {
        float r, shape, rotation;
        float halfW, halfH; // extents of the outline
    } cases[] = {
        {10, 1, 0, 10, 10},       {10, 0.5f, 0, 10, 5},     {10, 0.5f, std::numbers::pi_v<float> / 2, 5, 10},
        {200, 0.25f, 0, 200, 50}, {0.5f, 1, 0, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        const auto pts = DrawGLCanvasBrush::ovalOutline({100, 50}, c.r, c.shape, c.rotation);
        ASSERT_GE(pts.size(), 8u);
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (const auto& p : pts) {
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
        const float tol = 0.3f + c.r * 0.01f;
        EXPECT_NEAR((maxX - minX) / 2, c.halfW, tol) << c.r << " " << c.shape;
        EXPECT_NEAR((maxY - minY) / 2, c.halfH, tol) << c.r << " " << c.shape;
        EXPECT_NEAR((maxX + minX) / 2, 100, tol);
        EXPECT_NEAR((maxY + minY) / 2, 50, tol);
    }
    EXPECT_TRUE(DrawGLCanvasBrush::ovalOutline({0, 0}, 0, 1, 0).empty());
    EXPECT_TRUE(DrawGLCanvasBrush::ovalOutline({0, 0}, NAN, 1, 0).empty());
}

TEST(ToolPreview, ShapesFollowTheDragAndShift) {
    using O = DrawGLCanvasToolsOverlay;
    const G3D::Vector2 a(10, 10), b(40, 22);
    EXPECT_TRUE(O::brushShape(0, a, b, false).empty());
    EXPECT_TRUE(O::brushShape(1, a, a, false).empty());
    EXPECT_EQ(O::brushShape(1, a, b, false), (std::vector<G3D::Vector2>{a, b}));
    // Shift: the nearest eighth turn, here the horizontal.
    const auto line = O::brushShape(1, a, b, true);
    ASSERT_EQ(line.size(), 2u);
    EXPECT_FLOAT_EQ(line[1].y, 10);
    EXPECT_EQ(O::brushShape(2, a, b, false), (std::vector<G3D::Vector2>{a, {40, 10}, b, {10, 22}}));
    const auto square = O::brushShape(2, a, b, true);
    ASSERT_EQ(square.size(), 4u);
    EXPECT_FLOAT_EQ(std::fabs(square[2].x - a.x), std::fabs(square[2].y - a.y));
    // The ellipse fills the box from press to pointer.
    for (bool shift : {false, true}) {
        const auto oval = O::brushShape(3, a, b, shift);
        ASSERT_GE(oval.size(), 8u);
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (const auto& p : oval) {
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
        EXPECT_NEAR(minX, 10, 0.3f);
        EXPECT_NEAR(minY, 10, 0.3f);
        EXPECT_NEAR(maxX, shift ? 10 + (maxY - minY) : 40, 0.3f);
        EXPECT_NEAR(maxY, shift ? maxY : 22, 0.3f);
    }
}

TEST(Rulers, TickStepsStayReadable) {
    struct Case {
        float scale, step;
    } cases[] = {{1, 10}, {8, 1}, {4, 2}, {2, 5}, {0.5f, 20}, {0.1f, 100}, {0.01f, 1000}, {64, 1}, {0, 0}, {NAN, 0}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(DrawGLCanvasRulers::tickStep(c.scale), c.step) << c.scale;
}

// Ants sit on the selection's border, alternate with the offset, follow a
// pending selection move, and are traced again only when told.
TEST_F(GLOverlays, MarchingAntsRunAlongTheSelection) {
    ASSERT_TRUE(gl.ok()) << gl.error();
    auto mask = std::make_shared<Layer>("Mask");
    mask->fillColorLayer(100, 60, 200, 140, 0, 0, 0, 255);
    DrawGLCanvasMask ants;
    Canvas* canvas = panel->canvas(false);
    ants.rebuild(nullptr, view, canvas, mask, false);
    auto drawn = [&](float offset) {
        glViewport(0, 0, W, H);
        glClearColor(0.2f, 0.2f, 0.2f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ants.drawMarchingAnts(nullptr, view, offset, false);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        return gl.readTopDown();
    };
    auto isAnt = [](std::array<int, 3> p) { return p[0] == p[1] && p[1] == p[2] && (p[0] == 0 || p[0] == 255); };
    std::vector<uint8_t> px = drawn(0);
    int black = 0;
    for (int x = 100; x < 200; ++x) {
        EXPECT_TRUE(isAnt(at(px, x, 60))) << x;
        black += at(px, x, 60)[0] == 0;
    }
    EXPECT_GT(black, 30);
    EXPECT_LT(black, 70);
    EXPECT_EQ(at(px, 150, 100), (std::array<int, 3>{51, 51, 51}));
    EXPECT_EQ(at(px, 150, 30), (std::array<int, 3>{51, 51, 51}));
    // Marching: another offset turns some black dashes white.
    const std::vector<uint8_t> later = drawn(4);
    int changed = 0;
    for (int x = 100; x < 200; ++x) changed += at(px, x, 60) != at(later, x, 60);
    EXPECT_GT(changed, 50);

    view.setMaskLayerTranslation(true, G3D::Vector2(0, 20));
    EXPECT_TRUE(isAnt(at(drawn(0), 150, 80)));
    view.setMaskLayerTranslation(false, G3D::Vector2(0, 0));

    mask->clearLayer();
    mask->fillColorLayer(10, 10, 20, 20, 0, 0, 0, 255);
    ants.rebuild(nullptr, view, canvas, mask, false);
    EXPECT_EQ(ants.edges().size(), 4u);
    EXPECT_TRUE(isAnt(at(drawn(0), 150, 60))); // still the old outline
    ants.setNeedsRebuild();
    ants.rebuild(nullptr, view, canvas, mask, false);
    px = drawn(0);
    EXPECT_FALSE(isAnt(at(px, 150, 60)));
    EXPECT_TRUE(isAnt(at(px, 15, 10)));
    ants.rebuild(nullptr, view, canvas, nullptr, false);
    EXPECT_TRUE(ants.edges().empty());
    ants.deleteGL();
}

TEST_F(GLOverlays, BrushOutlineAndRulersAreDrawnWhereAsked) {
    ASSERT_TRUE(gl.ok()) << gl.error();
    glViewport(0, 0, W, H);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    DrawGLCanvasBrush brush;
    brush.drawOval(nullptr, {150, 100}, 30, 0.5f, 1.0f, 0.0f);
    std::vector<uint8_t> px = gl.readTopDown();
    // Darkest red channel within two pixels of (x, y): lines may fall on
    // either side of a pixel border.
    auto darkest = [&](int x, int y) {
        int d = 255;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) d = std::min(d, at(px, x + dx, y + dy)[0]);
        return d;
    };
    EXPECT_LT(darkest(180, 100), 120); // on the ring
    EXPECT_LT(darkest(150, 70), 120);
    EXPECT_EQ(darkest(150, 100), 255); // the middle stays clear
    EXPECT_LT(darkest(165, 100), 255); // the soft edge's inner ring
    EXPECT_GT(darkest(165, 100), 120);
    EXPECT_EQ(darkest(190, 100), 255);
    brush.deleteGL();

    glClear(GL_COLOR_BUFFER_BIT);
    DrawGLCanvasRulers rulers;
    rulers.draw(nullptr, view, 1.0f, W, H, 120.3f, 90.0f);
    px = gl.readTopDown();
    auto marker = [](std::array<int, 3> p) { return p[0] > 220 && p[1] < 40 && p[2] < 40; };
    EXPECT_TRUE(marker(at(px, 120, 4))); // the pointer's place
    EXPECT_TRUE(marker(at(px, 4, 90)));
    EXPECT_FALSE(marker(at(px, 125, 4)));
    // A long tick every 100 canvas pixels at zoom 1, from the canvas's left.
    EXPECT_EQ(at(px, 100, 2)[0], 51);
    EXPECT_GT(at(px, 105, 2)[0], 200);
    EXPECT_EQ(at(px, 150, 100)[0], 255); // the view itself is left alone
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    rulers.deleteGL();
}

TEST_F(GLOverlays, PanelLabelIsWhereItsSizeSays) {
    ASSERT_TRUE(gl.ok()) << gl.error();
    DrawGLCanvasInfoOverlays label;
    G3D::Rect2D box;
    EXPECT_FALSE(label.getOverlaySize(box));
    glViewport(0, 0, W, H);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    label.drawOverlays(nullptr, view, panel, G3D::Color4(0.2f, 0.4f, 0.6f, 1), G3D::Color4(0, 0, 0, 1), 13,
                       G3D::Vector2(15, 2));
    ASSERT_TRUE(label.getOverlaySize(box));
    EXPECT_EQ(box, DrawGLCanvasInfoOverlays::labelRect(QString::fromStdString(panel->name()), 13, {15, 2}));
    EXPECT_GT(box.width(), 30);
    const std::vector<uint8_t> px = gl.readTopDown();
    const int x1 = int(box.x1()), y1 = int(box.y1());
    EXPECT_EQ(at(px, 0, 0), (std::array<int, 3>{51, 102, 153}));
    EXPECT_EQ(at(px, x1 - 1, y1 - 1), (std::array<int, 3>{51, 102, 153}));
    EXPECT_EQ(at(px, x1, y1 - 1), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(at(px, x1 - 1, y1), (std::array<int, 3>{255, 255, 255}));
    int dark = 0;
    for (int y = 0; y < y1; ++y)
        for (int x = 0; x < x1; ++x) dark += at(px, x, y)[0] < 30;
    EXPECT_GT(dark, 20); // the name's letters

    label.drawOverlays(nullptr, view, panel, G3D::Color4(0.2f, 0.4f, 0.6f, 1), G3D::Color4(0, 0, 0, 1), 13,
                       G3D::Vector2(15, 2));
    EXPECT_EQ(label.paintCount(), 1);
    label.setDrawOverlaysDirty(true);
    label.drawOverlays(nullptr, view, panel, G3D::Color4(0.2f, 0.4f, 0.6f, 1), G3D::Color4(0, 0, 0, 1), 13,
                       G3D::Vector2(15, 2));
    EXPECT_EQ(label.paintCount(), 2);
    std::shared_ptr<Panel> none;
    label.drawOverlays(nullptr, view, none, G3D::Color4(), G3D::Color4(), 13, G3D::Vector2(15, 2));
    EXPECT_FALSE(label.getOverlaySize(box));
    label.deleteGL();
}

} // namespace
