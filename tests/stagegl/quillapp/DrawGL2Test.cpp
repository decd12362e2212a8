// The application library's stage drawing helpers: where they draw, and
// that each leaves the GL state and the device as it found them.
#include "CanvasGLSettings.h"
#include "CanvasGuidesOverlaysPainter.h"
#include "DrawGL2FastLine.h"
#include "DrawGL2FastLineBox.h"
#include "DrawGL2FastRect2D.h"
#include "DrawGL2StageGrids.h"
#include "DrawGL2StageGuidesOverlays.h"
#include "DrawGL2StageViewOverlays.h"
#include "G3D/CPUPixelTransferBuffer.h"
#include "GLG3D/glheaders.h"
#include "OpenGLOffscreenRenderBuffer.h"
#include "OpenGLOffscreenTextureBuffer.h"
#include "GLG3D/Camera.h"
#include "GLG3D/Framebuffer.h"
#include "GLG3D/Texture.h"
#include "Panel.h"
#include "Project.h"
#include "StageEntryCamera.h"
#include "StageGLTestSupport.h"
#include "StageViewOverlayRules.h"
#include "TestProject.h"
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <functional>

using namespace G3D;

namespace {

// Fonts for the captions need a GUI application; no display is involved.
void ensureGuiApplication() {
    // Qt allows one application object per process, so a test that asks again reuses the one
    // already there.
    if (QGuiApplication::instance()) return;
    // The platform has to be chosen before the application object is built, since that is when Qt
    // loads its platform plugin. The last argument of 1 replaces a value already set in the
    // environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // QGuiApplication keeps a reference to argc and the argv pointer for as long as it lives, so
    // they are static and not locals that die on return.
    static int argc = 1;
    static char name[] = "StageGLTests";
    static char* argv[] = {name, nullptr};
    // Nothing deletes the object: it stays for the rest of the process and is found again through
    // instance().
    new QGuiApplication(argc, argv);
}

// A target the size a stage pane needs for its overlays, cleared to
// transparent black, with readers from the top left.
class Pane {
public:
    // The framebuffer is built from the texture, which works because m_colour is declared, and so
    // initialised, before m_framebuffer.
    Pane(int w, int h)
        : m_colour(Texture::createEmpty("pane", w, h, ImageFormat::RGBA8(), Texture::DIM_2D_NPOT,
                                        Texture::Settings::buffer())),
          m_framebuffer(Framebuffer::create(m_colour)) {}
    const std::shared_ptr<Framebuffer>& framebuffer() const { return m_framebuffer; }
    // Top-down RGBA8 rows.
    std::vector<uint8> pixels() const {
        // The read-back rows come bottom first, so the copy below turns them round: for a pane 32
        // high, output row 0 is read-back row 31.
        auto back = m_colour->readBack();
        std::vector<uint8> out(back->size());
        // Four bytes per RGBA8 pixel with no padding between rows; at() counts on the same layout.
        const size_t row = size_t(m_colour->width()) * 4;
        for (int y = 0; y < m_colour->height(); ++y)
            std::memcpy(out.data() + size_t(y) * row, back->row(m_colour->height() - 1 - y), row);
        return out;
    }
    int width() const { return m_colour->width(); }
    // Takes pixels already read, so that one read-back serves many probes. In a pane 32 wide, x 12
    // and y 4 give byte (4 * 32 + 12) * 4 = 560. There is no bounds check: p must come from a pane
    // of the same width, and x and y must lie inside it.
    std::uint32_t at(const std::vector<uint8>& p, int x, int y) const {
        const size_t i = (size_t(y) * size_t(width()) + size_t(x)) * 4;
        return rgba(p[i], p[i + 1], p[i + 2], p[i + 3]);
    }

private:
    // Keep this ahead of m_framebuffer, whose initialiser uses it.
    std::shared_ptr<Texture> m_colour;
    std::shared_ptr<Framebuffer> m_framebuffer;
};

} // namespace

// Fixture for the drawing helpers: each test hands its drawing to drawInto() and then probes the
// returned pixels.
class StageDrawGL2 : public StageGLTest {
protected:
    // Draws into a fresh pane and checks that the drawing left the GL state
    // and the device's state as they were.
    std::vector<uint8> drawInto(Pane& pane, const std::function<void()>& draw, bool twoD = false) {
        // Pushing with the framebuffer directs the drawing into the pane, and the matching
        // popState() below gives the device back its former target and clear colour. The clear
        // lets a test use one pane for several drawings without traces of the last.
        rd()->pushState(pane.framebuffer());
        rd()->setColorClearValue(Color4(0, 0, 0, 0));
        rd()->clear();
        // With twoD the drawing gets pixel coordinates with the origin at the top left, the same
        // directions as Pane::at().
        if (twoD) rd()->push2D();
        // Taken after the clear and push2D(), so that the comparison sees only what draw() itself
        // changes. A drawing that pushes state or sets a matrix must undo it before it returns.
        const auto before = dumpGLState();
        const RenderDevice::State state = rd()->state();
        draw();
        // Both views are compared because they can part: a raw GL call changes the context without
        // the device's record knowing. The checks are EXPECT and not ASSERT, so the pops below
        // still run after a failure.
        EXPECT_EQ(stateDifference(before, dumpGLState()), "");
        EXPECT_TRUE(rd()->state() == state) << "the device's state changed";
        if (twoD) rd()->pop2D();
        rd()->popState();
        return pane.pixels();
    }
};

TEST_F(StageDrawGL2, FastLineDrawsSegmentsStripsAndLoopsUpToTheCount) {
    DrawGL2FastLine line;
    Pane pane(32, 32);
    // The half values are pixel centres, so a line one pixel wide from (4.5, 4.5) to (20.5, 4.5)
    // covers row 4. The probes below sit at the middle of each edge, away from the corners where
    // two edges meet.
    const std::vector<Vector2> square = {Vector2(4.5f, 4.5f), Vector2(20.5f, 4.5f), Vector2(20.5f, 20.5f),
                                         Vector2(4.5f, 20.5f)};
    // In type, 0 means separate segments, 1 a closed loop and 2 an open strip; these are not the
    // values of the GL primitive constants. A count of -1 takes all the points.
    struct Case {
        int type, count;
        bool top, right, bottom, left;
    };
    // Segments pair the points (top edge, bottom edge); a strip runs on
    // through them; a loop closes back; a count of 2 keeps the first edge.
    for (const Case& c : {Case{0, -1, true, false, true, false}, Case{2, -1, true, true, true, false},
                          Case{1, -1, true, true, true, true}, Case{2, 2, true, false, false, false}}) {
        const auto px = drawInto(
            pane, [&] { line.draw(rd(), square, c.type, Color4(1, 1, 0, 1), 1.0f, c.count); }, true);
        const auto on = [&](int x, int y) { return pane.at(px, x, y) == rgba(255, 255, 0); };
        EXPECT_EQ(on(12, 4), c.top) << c.type << "/" << c.count;
        EXPECT_EQ(on(20, 12), c.right) << c.type << "/" << c.count;
        EXPECT_EQ(on(12, 20), c.bottom) << c.type << "/" << c.count;
        EXPECT_EQ(on(4, 12), c.left) << c.type << "/" << c.count;
        // The middle stays empty in each case: no fill and no diagonal.
        EXPECT_FALSE(on(12, 12));
    }
    // Wider lines cover the pixels beside.
    const auto wide = drawInto(
        pane, [&] { line.draw(rd(), square, 0, Color4(1, 1, 0, 1), 3.0f); }, true);
    // A width of 3 about y 4.5 spans 3 to 6, which takes in row 5.
    EXPECT_EQ(pane.at(wide, 12, 5), rgba(255, 255, 0));
}

TEST_F(StageDrawGL2, FastLineBoxOutlinesABoxInTheCameraView) {
    DrawGL2FastLineBox box;
    Pane pane(64, 64);
    const auto px = drawInto(pane, [&] {
        // Four units across 64 pixels make 16 pixels per unit, so -1 and 1 land on the pixel
        // boundaries 16 and 48.
        rd()->setProjectionMatrix(Matrix4::orthogonalProjection(-2, 2, -2, 2, 1, 20, 1));
        // From a height of 10 the box's top is 9 away and its bottom 11, both between the near
        // plane at 1 and the far plane at 20. Without perspective the two squares fall on each
        // other.
        rd()->setCameraToWorldMatrix(lookingDown(Vector3(0, 10, 0)));
        box.draw(rd(), AABox(Vector3(-1, -1, -1), Vector3(1, 1, 1)), Color4(0, 1, 1, 1), 1.0f);
        // What the helper set is undone; the camera above is the caller's.
        rd()->setCameraToWorldMatrix(CoordinateFrame());
        rd()->setProjectionMatrix(Matrix4());
    });
    // Seen from above the box's outline is the square x, z in -1..1: the
    // pixels beside 16 and 48.
    const auto edge = [&](int x0, int y0, int x1, int y1) {
        // A line that runs exactly along a pixel boundary may be rasterised to either side, so one
        // hit out of the two pixels is enough.
        return pane.at(px, x0, y0) == rgba(0, 255, 255) || pane.at(px, x1, y1) == rgba(0, 255, 255);
    };
    EXPECT_TRUE(edge(32, 15, 32, 16));
    EXPECT_TRUE(edge(15, 32, 16, 32));
    EXPECT_TRUE(edge(47, 32, 48, 32));
    // The middle shows that only edges are drawn, neither faces nor diagonals.
    EXPECT_EQ(pane.at(px, 32, 32), rgba(0, 0, 0, 0));
}

TEST_F(StageDrawGL2, FastRect2DFillsTexturesAndDashesOutlines) {
    DrawGL2FastRect2D unlit("unlit2.*"), stipple("selectionStipple.*");
    Pane pane(32, 32);
    // Blending by alpha over black halves; replacing keeps the alpha.
    auto px = drawInto(
        pane,
        [&] {
            // The third argument picks how the colour lands: 0 blends by alpha, 1 replaces what is
            // there.
            unlit.drawFill(rd(), Rect2D::xywh(2, 2, 8, 8), 0, Color4(1, 0, 0, 0.5f));
            unlit.drawFill(rd(), Rect2D::xywh(12, 2, 8, 8), 1, Color4(1, 0, 0, 0.5f));
        },
        true);
    // Half of red gives 128, and alpha is weighted by itself as well: 0.5 * 0.5 = 0.25, or 64.
    EXPECT_TRUE(pixelNear(pane.at(px, 5, 5), rgba(128, 0, 0, 64)));
    EXPECT_TRUE(pixelNear(pane.at(px, 15, 5), rgba(255, 0, 0, 128)));
    // Column 10 lies in the gap: the first square ends before it and the second starts at 12.
    EXPECT_EQ(pane.at(px, 10, 5), rgba(0, 0, 0, 0));

    // A texture uploaded top row first shows upright when flipped, with gamma.
    auto pixels = CPUPixelTransferBuffer::create(1, 2, ImageFormat::RGBA8());
    // One red texel, then one blue texel at 128, in the order they are uploaded.
    const uint8 rows[8] = {255, 0, 0, 255, 0, 0, 128, 255};
    std::memcpy(pixels->buffer(), rows, 8);
    auto texture =
        Texture::createEmpty("two", 1, 2, ImageFormat::RGBA8(), Texture::DIM_2D_NPOT, Texture::Settings::buffer());
    // The upload has to come before the drawing below, since the texture is created empty.
    texture->update(pixels);
    px = drawInto(
        pane, [&] { unlit.drawFill(rd(), Rect2D::xywh(0, 0, 8, 16), 1, Color4(1, 1, 1, 1), texture, true, 2.0f); },
        true);
    // The two texels are stretched over 16 rows, with their centres at 4 and 12. Rows 2 and 13 lie
    // outside that span, so with clamped edges they show one texel unmixed even under linear
    // filtering. Full red is the same under any gamma.
    EXPECT_EQ(pane.at(px, 4, 2), rgba(255, 0, 0));
    // With gamma 2 the blue becomes (128 / 255) squared, about 0.252, which is 64.
    EXPECT_TRUE(pixelNear(pane.at(px, 4, 13), rgba(0, 0, 64)));

    // The stippled outline leaves gaps; the plain one does not.
    px = drawInto(
        pane,
        [&] {
            stipple.drawPoly(rd(), Rect2D::xywh(0, 16, 32, 16), 0, Color4(1, 1, 1, 1), 1.0f);
            unlit.drawPoly(rd(), Rect2D::xywh(0, 0, 32, 16), 0, Color4(0, 1, 0, 1), 1.0f);
        },
        true);
    // Counted along the top edge of each outline: row 16 for the stippled one, row 0 for the plain
    // one.
    int lit = 0, green = 0;
    for (int x = 0; x < 32; ++x) {
        lit += pane.at(px, x, 16) == rgba(255, 255, 255);
        green += pane.at(px, x, 0) == rgba(0, 255, 0);
    }
    // The bounds ask for both dashes and gaps among the 32 pixels without fixing the pattern's
    // length or phase.
    EXPECT_GT(lit, 8);
    EXPECT_LT(lit, 24);
    // One pixel may be missing, as a line's end pixel can fall away in rasterising.
    EXPECT_GE(green, 31);
    EXPECT_EQ(pane.at(px, 16, 8), rgba(0, 0, 0, 0));
}

TEST_F(StageDrawGL2, NavigationItemsLightUpInsideTheirPressBands) {
    DrawGL2StageViewOverlays overlays;
    Pane pane(120, 480);
    // R is the pane's width, from which the layout rules place the column near the right edge; it
    // has to agree with the Pane above.
    const float s = 1.0f, R = 120.0f;
    // With no item lit this drawing is the baseline for the comparisons below.
    overlays.setCameraNavOverlayRollover(StageNavigationOverlayMode::None);
    const auto plain = drawInto(
        pane, [&] { overlays.renderNavigationOverlay(rd(), s); }, true);
    // Nothing is drawn outside the column.
    const Rect2D column = StageViewOverlayRules::navigationColumn(R, s);
    // Each third pixel is enough here, tested at its centre. ASSERT stops at the first stray pixel
    // instead of reporting hundreds.
    for (int y = 0; y < 480; y += 3)
        for (int x = 0; x < 120; x += 3)
            if (!column.contains(Vector2(float(x) + 0.5f, float(y) + 0.5f))) {
                ASSERT_EQ(pane.at(plain, x, y), rgba(0, 0, 0, 0)) << x << ", " << y;
            }

    using M = StageNavigationOverlayMode;
    for (M item : {M::Move, M::Pan, M::Dolly, M::Roll, M::Turn, M::Tilt, M::MoveHorizontal, M::MoveVertical}) {
        // The rollover is stored in the helper and read at the next rendering, so it is set before
        // each drawing.
        overlays.setCameraNavOverlayRollover(item);
        const auto lit = drawInto(
            pane, [&] { overlays.renderNavigationOverlay(rd(), s); }, true);
        const Rect2D band = StageViewOverlayRules::navigationItem(item, R, s);
        // Pixels that differ from the baseline are sorted by whether their centre lies in the
        // item's press band. This ties the picture to the hit-testing rules: a highlight shifted
        // into a neighbouring band would count as outside.
        int inside = 0, outside = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 120; ++x)
                if (pane.at(lit, x, y) != pane.at(plain, x, y))
                    ++(band.contains(Vector2(float(x) + 0.5f, float(y) + 0.5f)) ? inside : outside);
        // A minimum is needed because a highlight that was never drawn would also leave nothing
        // outside.
        EXPECT_GT(inside, 50) << int(item);
        EXPECT_EQ(outside, 0) << int(item);
    }
    // Rendering leaves the rollover alone, so the last item of the loop is still set.
    EXPECT_EQ(overlays.cameraNavOverlayRollover(), M::MoveVertical);
}

// Over the translate overlay the navigation is drawn down to its clip only:
// its backing, its lit cell and its glyphs all end there, and the glyphs of
// the cut band still show above it.
TEST_F(StageDrawGL2, TheNavigationDrawsNothingUnderItsClip) {
    DrawGL2StageViewOverlays overlays;
    Pane pane(120, 480);
    const float s = 1.0f, R = 120.0f;
    const StageViewOverlayRules::Column column{s, true, true, true};
    // The pane row at which the navigation has to stop; the same value goes to the renderer and to
    // the checks.
    const float clip = StageViewOverlayRules::navigationClip(column);
    using M = StageNavigationOverlayMode;
    // Besides the unlit state, the lit cells are tried near the clip, where a highlight could
    // spill over it.
    for (M lit : {M::None, M::MoveHorizontal, M::MoveVertical}) {
        SCOPED_TRACE(int(lit));
        overlays.setCameraNavOverlayRollover(lit);
        const auto px = drawInto(
            pane, [&] { overlays.renderNavigationOverlay(rd(), s, clip); }, true);
        int under = 0, glyph = 0;
        // What remains of the last band after the cut; bright pixels in it are taken as glyph.
        const G3D::Rect2D band =
            StageViewOverlayRules::clipped(StageViewOverlayRules::navigationItem(M::MoveVertical, R, s), clip);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 120; ++x) {
                const std::uint32_t c = pane.at(px, x, y);
                // The cast drops any fraction, so a row that the clip cuts through counts as under
                // it and must be empty too.
                if (y >= int(clip) && c != rgba(0, 0, 0, 0)) ++under;
                if (band.contains(Vector2(float(x) + 0.5f, float(y) + 0.5f)) && channel(c, 0) > 150) ++glyph;
            }
        EXPECT_EQ(under, 0);
        // Guards against a clip that drops the whole last item, which would also leave nothing
        // underneath.
        EXPECT_GT(glyph, 4);
    }
    // Without the clip the last band reaches into the first translate row.
    overlays.setCameraNavOverlayRollover(M::None);
    // The counterpart without a clip: if nothing reached below the line here, the zero counts
    // above would prove nothing.
    const auto whole = drawInto(
        pane, [&] { overlays.renderNavigationOverlay(rd(), s); }, true);
    int under = 0;
    for (int y = int(clip); y < 480; ++y)
        for (int x = 0; x < 120; ++x) under += pane.at(whole, x, y) != rgba(0, 0, 0, 0);
    EXPECT_GT(under, 0);
}

TEST_F(StageDrawGL2, TransformRowsSplitAlongTheirDiagonalsAndLightUp) {
    DrawGL2StageViewOverlays overlays;
    Pane pane(120, 480);
    const float s = 1.0f, R = 120.0f;
    // Overlay 0 is translate and 1 is rotate, the same numbers the layout rules take.
    for (int overlay = 0; overlay < 2; ++overlay) {
        // Captures by reference, so the one lambda draws dim or lit according to the flags at the
        // time it is called.
        const auto render = [&] {
            overlay == 0 ? overlays.renderTranslateOverlay(rd(), s) : overlays.renderRotateOverlay(rd(), s);
        };
        // Both flags are cleared, as the previous pass left its own one set.
        overlays.translateOverlayHighlight = overlays.rotateOverlayHighlight = false;
        const auto dim = drawInto(pane, render, true);
        (overlay == 0 ? overlays.translateOverlayHighlight : overlays.rotateOverlayHighlight) = true;
        const auto lit = drawInto(pane, render, true);
        for (int row = 0; row < 3; ++row) {
            const Rect2D r = StageViewOverlayRules::transformRow(overlay, row, R, s);
            // Deep in the lower left: the axis part; upper right: the screen part.
            const Vector2 axis(r.x0() + 4, r.y1() - 4), screen(r.x1() - 3, r.y0() + 3);
            // Confirms first that the two sample points fall on different sides of the diagonal in
            // the hit-testing rule, so the colour comparison below really compares the two parts.
            ASSERT_TRUE(StageViewOverlayRules::transformAxisPart(overlay, row, axis.x, axis.y, R, s));
            ASSERT_FALSE(StageViewOverlayRules::transformAxisPart(overlay, row, screen.x, screen.y, R, s));
            EXPECT_NE(pane.at(dim, int(axis.x), int(axis.y)), pane.at(dim, int(screen.x), int(screen.y)))
                << overlay << "/" << row;
            EXPECT_NE(pane.at(dim, int(axis.x), int(axis.y)), rgba(0, 0, 0, 0));
            // Channel 3 is alpha: lighting up makes the part more opaque.
            EXPECT_GT(channel(pane.at(lit, int(axis.x), int(axis.y)), 3),
                      channel(pane.at(dim, int(axis.x), int(axis.y)), 3));
        }
        // Nothing outside the overlay's rows.
        const Rect2D all = Rect2D::xyxy(R - 51, StageViewOverlayRules::transformTop(overlay, s), R - 15,
                                        StageViewOverlayRules::transformTop(overlay, s) + 114);
        // The lit drawing is the one searched, so a highlight that strays from the rows is caught
        // as well.
        for (int y = 0; y < 480; y += 2)
            for (int x = 0; x < 120; x += 2)
                if (!all.contains(Vector2(float(x) + 0.5f, float(y) + 0.5f))) {
                    ASSERT_EQ(pane.at(lit, x, y), rgba(0, 0, 0, 0)) << overlay << ": " << x << ", " << y;
                }
    }
}

TEST_F(StageDrawGL2, TextureAndOverscanFitThePanelIntoTheView) {
    DrawGL2StageViewOverlays overlays;
    CanvasGLSettings settings;
    Pane pane(64, 32);
    // A 2:1 view fits a 1:1 panel in its middle 32 x 32.
    EXPECT_EQ(DrawGL2StageViewOverlays::fittedCanvas(Vector2(64, 32), Vector2(100, 100)), Rect2D::xywh(16, 0, 32, 32));
    auto picture = CPUPixelTransferBuffer::create(2, 2, ImageFormat::RGBA8());
    // Two red texels, then two blue: the upper row and the lower row of the picture.
    const uint8 texels[16] = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    std::memcpy(picture->buffer(), texels, 16);
    auto texture =
        Texture::createEmpty("canvas", 2, 2, ImageFormat::RGBA8(), Texture::DIM_2D_NPOT, Texture::Settings::buffer());
    texture->update(picture);
    // The overlay takes the bare GL name, so the texture object has to stay alive until the last
    // drawing below.
    const unsigned id = texture->openGLID();
    // No 2D mode is set here: these helpers place themselves in the view on their own, and still
    // have to leave the state unchanged.
    auto px = drawInto(pane, [&] {
        overlays.renderTextureOverlay(rd(), settings, id, Vector2(100, 100), 1.0f, false);
        overlays.renderOverscanOverlay(rd(), settings, Color4(0, 1, 0, 0.75f), Vector2(100, 100));
    });
    // Column 30 is inside the fitted panel, from 16 to 48. Pure red also shows that the overscan
    // drawn afterwards stays off the picture.
    EXPECT_EQ(pane.at(px, 30, 4), rgba(255, 0, 0)); // the picture's top row on top
    EXPECT_EQ(pane.at(px, 30, 28), rgba(0, 0, 255));
    // The bars beside the panel are blended over transparent black: green is 0.75 * 255 = 191, and
    // alpha is 0.75 * 0.75 = 0.5625, or 143.
    EXPECT_TRUE(pixelNear(pane.at(px, 4, 16), rgba(0, 191, 0, 143)));
    EXPECT_TRUE(pixelNear(pane.at(px, 60, 16), rgba(0, 191, 0, 143)));
    // Upside down for a flipped view.
    px = drawInto(pane, [&] { overlays.renderTextureOverlay(rd(), settings, id, Vector2(100, 100), 1.0f, true); });
    EXPECT_EQ(pane.at(px, 30, 4), rgba(0, 0, 255));
}

TEST_F(StageDrawGL2, AxisOverlayPointsAlongTheWorldAxesAsTheCameraSees) {
    DrawGL2StageViewOverlays overlays;
    auto camera = std::make_shared<StageEntryCamera>("view");
    // The identity frame looks along negative z, which puts world x to the right and world y
    // upwards on the screen.
    camera->camera()->setFrame(CoordinateFrame());
    Pane pane(100, 100);
    const auto px = drawInto(pane, [&] { overlays.renderAxisOverlay(rd(), camera, 1.0f); });
    // From (35, 65): x to the right, y up, z towards the viewer (a point).
    EXPECT_GT(channel(pane.at(px, 55, 65), 0), 200);
    EXPECT_GT(channel(pane.at(px, 35, 45), 1), 180);
    // The opposite sides stay empty: the axes are drawn in their positive direction only.
    EXPECT_EQ(pane.at(px, 15, 65), rgba(0, 0, 0, 0));
    EXPECT_EQ(pane.at(px, 35, 85), rgba(0, 0, 0, 0));
}

TEST_F(StageDrawGL2, AlphaBetaOverlayBacksWhatIsTransparent) {
    DrawGL2StageViewOverlays overlays;
    DrawGL2FastRect2D rect;
    Pane pane(16, 16);
    const auto px = drawInto(pane, [&] {
        rd()->push2D();
        // Mode 1 writes the alpha as given, which makes three strips: opaque in columns 0 to 7,
        // half in 8 to 11, and untouched, so fully transparent, in 12 to 15.
        rect.drawFill(rd(), Rect2D::xywh(0, 0, 8, 16), 1, Color4(1, 0, 0, 1));
        rect.drawFill(rd(), Rect2D::xywh(8, 0, 4, 16), 1, Color4(0, 0, 1, 0.5f));
        rd()->pop2D();
        // Called after pop2D() because the overlay covers the whole pane by itself. It weights the
        // backing by what the alpha already in the target leaves open.
        overlays.renderAlphaBetaOverlay(rd(), Color4(0, 1, 0, 1), false);
    });
    EXPECT_EQ(pane.at(px, 2, 8), rgba(255, 0, 0));                // opaque: untouched
    // Blue keeps its full 255 and is not scaled by its alpha; green is added at 1 - 0.5, which is
    // 128.
    EXPECT_TRUE(pixelNear(pane.at(px, 9, 8), rgba(0, 128, 255))); // half: half the backing
    EXPECT_EQ(pane.at(px, 14, 8), rgba(0, 255, 0));               // clear: the backing
}

TEST_F(StageDrawGL2, GuidesAndCaptionsMatchTheCanvasPainterAndAreCached) {
    // Has to come before any caption is painted, as Qt's fonts need the application object.
    ensureGuiApplication();
    TestProject fixture(64, 48);
    auto panel = fixture.addPanel("EP001_SC010_SH010_PN010", false);
    CanvasGLSettings settings;
    settings.setShowActionSafeRegion(true);
    settings.setShowCanvasOrigin(true);
    settings.setShowPanelName(true);
    DrawGL2StageGuidesOverlays guides;
    guides.setContext(&settings, &fixture.project());
    Pane pane(64, 48);
    DrawGL2FastRect2D backing;
    const auto px = drawInto(pane, [&] {
        rd()->push2D();
        // An opaque black base, the same as the image painted for comparison, so the two can be
        // compared by colour.
        backing.drawFill(rd(), Rect2D::xywh(0, 0, 64, 48), 1, Color4(0, 0, 0, 1));
        guides.drawGuides(rd(), settings, &fixture.project(), *panel);
        guides.drawOverlays(rd(), settings, &fixture.project(), *panel);
        rd()->pop2D();
    });
    // Over an opaque view, as the stage shows them.
    QImage expected(64, 48, QImage::Format_RGBA8888_Premultiplied);
    expected.fill(Qt::black);
    {
        // The inner block ends the painter before the image's pixels are read.
        QPainter painter(&expected);
        // Guides first and captions second, as in the GL drawing; where they overlap the order
        // shows.
        CanvasGuidesOverlaysPainter::drawGuides(painter, QRectF(0, 0, 64, 48), 1.0f, settings, &fixture.project(),
                                                *panel);
        CanvasGuidesOverlaysPainter::drawOverlays(painter, QRectF(0, 0, 64, 48), 1.0f, settings, &fixture.project(),
                                                  *panel);
    }
    // Counting the painted pixels keeps two blank pictures from passing as a match.
    int painted = 0, wrong = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            const QColor want = QColor::fromRgba(expected.pixel(x, y));
            const std::uint32_t got = pane.at(px, x, y);
            painted += want != QColor(Qt::black);
            // Colour only: the frame's alpha is made opaque at its end.
            const int want3[3] = {want.red(), want.green(), want.blue()};
            for (int c = 0; c < 3; ++c) {
                // Three steps of tolerance absorb rounding in the blending. The break counts a
                // pixel once however many of its channels differ.
                if (std::abs(int(channel(got, c)) - want3[c]) > 3) {
                    ++wrong;
                    break;
                }
            }
        }
    EXPECT_GT(painted, 100);
    EXPECT_EQ(wrong, 0);
    // One painting for the guides and one for the captions.
    EXPECT_EQ(guides.paintCount(), 2);

    // The same again paints nothing; dirty captions paint once more.
    drawInto(pane, [&] {
        rd()->push2D();
        // With neither device nor panel the call has to return without painting; it must not raise
        // the count either.
        guides.drawGuides(nullptr, std::shared_ptr<Panel>());
        guides.drawGuides(rd(), settings, &fixture.project(), *panel);
        // Only the captions are marked, so the guides come from the cache and the count goes from
        // 2 to 3.
        guides.setDrawOverlaysDirty(true);
        guides.drawOverlays(rd(), settings, &fixture.project(), *panel);
        rd()->pop2D();
    });
    EXPECT_EQ(guides.paintCount(), 3);
    // Gives up the GL objects while the test's context still exists.
    guides.deleteGL();
}

TEST_F(StageDrawGL2, GridsDrawTheCanvasGridLinesInCanvasPixels) {
    TestProject fixture(64, 48);
    auto panel = fixture.addPanel("EP001_SC010_SH010_PN010", false);
    CanvasGLSettings settings;
    settings.setShowGrids(true);
    ViewGridsPreferences grids;
    grids.enableSubdivisions = true;
    // Four parts put the lines at x 16, 32 and 48 of 64, and at y 12, 24 and 36 of 48.
    grids.subdivisions = 4;
    grids.subdivisionColor = Color4(1, 0, 1, 1);
    // Leaves the subdivision lines as the one grid, so each magenta pixel belongs to them.
    grids.enableMeasured = false;
    settings.setGridsSettings(grids);
    DrawGL2StageGrids drawer;
    Pane pane(64, 48);
    const auto px = drawInto(
        pane, [&] { drawer.drawGrids(rd(), settings, *panel); }, true);
    // Lines at a quarter, half and three quarters of each side, on one of
    // the two pixels beside the boundary they run along.
    const auto line = [&](int x0, int y0, int x1, int y1) {
        return pane.at(px, x0, y0) == rgba(255, 0, 255) || pane.at(px, x1, y1) == rgba(255, 0, 255);
    };
    EXPECT_TRUE(line(15, 5, 16, 5));
    EXPECT_TRUE(line(31, 5, 32, 5));
    EXPECT_TRUE(line(47, 5, 48, 5));
    EXPECT_TRUE(line(5, 23, 5, 24));
    // The pixel (8, 8) lies inside the first cell, which is 16 x 12.
    EXPECT_EQ(pane.at(px, 8, 8), rgba(0, 0, 0, 0));
    // The switch is read at each drawing, so the same drawer has to stop once it is off.
    settings.setShowGrids(false);
    const auto none = drawInto(
        pane, [&] { drawer.drawGrids(rd(), settings, *panel); }, true);
    EXPECT_EQ(pane.at(none, 16, 5), rgba(0, 0, 0, 0));
}

TEST_F(StageDrawGL2, OffscreenTargetsWorkOnTheStageContext) {
    // The 8-bit target: drawing between bind and unbind lands in it, and
    // unbind puts the framebuffer and viewport back.
    OpenGLOffscreenTextureBuffer buffer;
    ASSERT_TRUE(buffer.create(8, 8, 0, 0, true));
    // Taken after create() and before bind(), so that the comparison covers the pair of bind and
    // unbind.
    const auto before = dumpGLState();
    buffer.bind(0);
    glClearColor(0.5f, 0.25f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    float p[4];
    // Read while the target is still bound.
    buffer.readPixel(3, 3, p);
    buffer.unbind();
    // The clear colour was changed by the test and not by the buffer, so it is put back before the
    // states are compared.
    glClearColor(0, 0, 0, 1);
    EXPECT_EQ(stateDifference(before, dumpGLState()), "");
    EXPECT_NEAR(p[0], 0.5f, 0.01f);
    EXPECT_NEAR(p[2], 1.0f, 0.01f);
    auto colour = Texture::fromGLTexture("wrapped", buffer.colorTexture(), 8, 8);
    // Byte 1 is the green of the first pixel: 0.25 * 255 = 63.75, stored as 64.
    EXPECT_EQ(static_cast<const uint8*>(colour->readBack()->buffer())[1], 64);
    // Comes after the read-back above, which still needs the buffer's texture.
    buffer.remove(true);
    EXPECT_FALSE(buffer.valid());

    // The pick target keeps values outside 0..1.
    OpenGLOffscreenRenderBuffer pick;
    ASSERT_TRUE(pick.create(1, 1, OpenGLOffscreenBuffer::COLOR_RGBA32F));
    pick.bind(0);
    // A float target is cleared without clamping, and all four values are exact in 32-bit floats,
    // so they should come back unrounded.
    glClearColor(2.5f, -3.0f, 1000.0f, 0.5f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The clear colour is context state and not part of the target, so resetting it before the
    // read does not touch the pixel.
    glClearColor(0, 0, 0, 1);
    pick.readPixel(0, 0, p);
    pick.unbind();
    EXPECT_FLOAT_EQ(p[0], 2.5f);
    EXPECT_FLOAT_EQ(p[1], -3.0f);
    EXPECT_FLOAT_EQ(p[2], 1000.0f);
    EXPECT_FLOAT_EQ(p[3], 0.5f);
    pick.deleteGL();
}
