// View settings: the view-to-canvas conversions, fit-to-view, zoom steps
// and the value semantics of the settings records.
#include "CanvasBaseSettings.h"
#include "CanvasGLSettings.h"
#include <gtest/gtest.h>
#include <cmath>
#include <numbers>

namespace {

constexpr float pi = std::numbers::pi_v<float>;

// The cell of the window a view is drawn in: its offset and its size.
struct Frame {
    int x, y, w, h;
};

CanvasBaseSettings makeSettings(const Frame& f, float zoom, float rotation, G3D::Vector2 pan, bool fit) {
    CanvasBaseSettings s;
    s.setViewOffsetX(f.x);
    s.setViewOffsetY(f.y);
    s.setWidth(f.w);
    s.setHeight(f.h);
    // The view size is the far edge of the cell measured from the window's origin, not the cell's
    // own width. The frame {400, 300, 400, 300} is thus the lower right quarter of an 800 by 600
    // view.
    s.setViewSizeX(f.x + f.w);
    s.setViewSizeY(f.y + f.h);
    s.setZoom(zoom, true);
    s.rotate() = rotation;
    s.pan() = pan;
    // Set last, so that none of the setters above can change the flag the caller asked for.
    s.setFitView(fit);
    return s;
}

TEST(CanvasBaseSettings, ConversionsAreExactInversesAtManyViews) {
    const int cw = 1920, ch = 1080;
    const float zooms[] = {0.05f, 0.5f, 1.0f, 2.37f, 16.0f};
    const float rotations[] = {0.0f, 0.3f, pi / 2.0f, -2.5f, pi};
    const G3D::Vector2 pans[] = {{0.0f, 0.0f}, {120.0f, -45.5f}, {-900.0f, 600.0f}};
    // A whole window, a cell with an offset, and the smallest frame, where fit-to-view gives a
    // very small zoom.
    const Frame frames[] = {{0, 0, 800, 600}, {400, 300, 400, 300}, {0, 0, 1, 1}};
    const G3D::Vector2 points[] = {{0, 0}, {float(cw), float(ch)}, {960, 540}, {-300.25f, 17.5f}, {1234.5f, 999.0f}};
    for (const Frame& frame : frames)
        for (float zoom : zooms)
            for (float rotation : rotations)
                for (const G3D::Vector2& pan : pans)
                    for (bool fit : {false, true}) {
                        const CanvasBaseSettings s = makeSettings(frame, zoom, rotation, pan, fit);
                        for (const G3D::Vector2& p : points) {
                            SCOPED_TRACE(testing::Message()
                                         << "frame " << frame.x << "," << frame.y << " " << frame.w << "x" << frame.h
                                         << " zoom " << zoom << " rotation " << rotation << " pan " << pan.x << ","
                                         << pan.y << " fit " << fit << " point " << p.x << "," << p.y);
                            // Both conversions overwrite the point they are given, so each
                            // direction starts from a fresh copy of p.
                            G3D::Vector2 q = p;
                            s.canvasSpaceToViewportSpace(cw, ch, q);
                            s.viewportSpaceToCanvasSpace(cw, ch, q);
                            // Single-precision results: a thousandth of a
                            // pixel at these magnitudes.
                            EXPECT_NEAR(q.x, p.x, 2e-3f);
                            EXPECT_NEAR(q.y, p.y, 2e-3f);
                            // And from the view side.
                            G3D::Vector2 v = p;
                            s.viewportSpaceToCanvasSpace(cw, ch, v);
                            s.canvasSpaceToViewportSpace(cw, ch, v);
                            // An error made in canvas pixels is multiplied by the zoom on the way
                            // back to the view, so the tolerance grows with it: 0.032 at zoom 16.
                            // Below zoom 1 it stays at 0.002.
                            EXPECT_NEAR(v.x, p.x, 2e-3f * std::max(1.0f, zoom));
                            EXPECT_NEAR(v.y, p.y, 2e-3f * std::max(1.0f, zoom));
                        }
                    }
}

TEST(CanvasBaseSettings, CanvasPointsLandWhereTheViewShowsThem) {
    // The cases use a canvas of 200 by 100 with its centre at (100, 50). For the quarter turn,
    // (200, 50) is 100 to the right of it, 200 at zoom 2, and turns to 200 downwards, giving (400,
    // 500). In the split cell the centre is (600, 450), and the offset (100, 50) halved leads to
    // (650, 475).
    struct Case {
        Frame frame;
        float zoom, rotation;
        G3D::Vector2 pan;
        G3D::Vector2 canvas;
        G3D::Vector2 view;
    } cases[] = {
        // The canvas centre sits in the frame centre.
        {{0, 0, 800, 600}, 1.0f, 0.0f, {0, 0}, {100, 50}, {400, 300}},
        {{0, 0, 800, 600}, 1.0f, 0.0f, {0, 0}, {0, 0}, {300, 250}},
        {{0, 0, 800, 600}, 2.0f, 0.0f, {0, 0}, {0, 0}, {200, 200}},
        // The pan moves the view centre to canvas centre + pan.
        {{0, 0, 800, 600}, 1.0f, 0.0f, {10, -5}, {110, 45}, {400, 300}},
        // A quarter turn is clockwise on screen (y down).
        {{0, 0, 800, 600}, 2.0f, pi / 2, {0, 0}, {200, 50}, {400, 500}},
        // A split cell: its own centre.
        {{400, 300, 400, 300}, 0.5f, 0.0f, {0, 0}, {200, 100}, {650, 475}},
        // With rotation the pan runs along the view's axes.
        {{0, 0, 800, 600}, 1.0f, pi / 2, {0, 20}, {120, 50}, {400, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "canvas " << c.canvas.x << "," << c.canvas.y);
        const CanvasBaseSettings s = makeSettings(c.frame, c.zoom, c.rotation, c.pan, false);
        G3D::Vector2 p = c.canvas;
        s.canvasSpaceToViewportSpace(200, 100, p);
        EXPECT_NEAR(p.x, c.view.x, 1e-3f);
        EXPECT_NEAR(p.y, c.view.y, 1e-3f);
    }
}

TEST(CanvasBaseSettings, FitToViewFitsTheRotatedCanvasAndCentresIt) {
    CanvasBaseSettings s = makeSettings({0, 0, 800, 600}, 3.0f, 0.0f, {50, 50}, true);
    // The smaller ratio decides: 800 / 1600 = 0.5 against 600 / 900 = 0.67. Fitting also drops the
    // pan of (50, 50).
    s.updateFitView(1600, 900);
    EXPECT_FLOAT_EQ(s.zoom(), 0.5f);
    EXPECT_EQ(s.pan(), G3D::Vector2(0, 0));
    // A quarter turn fits the canvas's height into the frame's width.
    s.rotate() = pi / 2;
    s.updateFitView(1600, 900);
    // The turned canvas measures 900 by 1600, so its upright side is the tighter one: 600 / 1600 =
    // 0.375 against 800 / 900 = 0.89.
    EXPECT_NEAR(s.zoom(), 600.0f / 1600.0f, 1e-4f);
    // Without fit-to-view nothing moves.
    s.setFitView(false);
    s.setZoom(2.0f, false);
    s.updateFitView(1600, 900);
    EXPECT_FLOAT_EQ(s.zoom(), 2.0f);
    // Fit-to-view takes effect in the conversions even before updateFitView.
    CanvasBaseSettings fresh = makeSettings({0, 0, 800, 600}, 7.0f, 0.0f, {300, 0}, true);
    G3D::Vector2 corner(1600, 900);
    fresh.canvasSpaceToViewportSpace(1600, 900, corner);
    // The stored zoom of 7 and pan of 300 are ignored. At the fitted zoom of 0.5 the corner lies
    // at 400 + 800 * 0.5 = 800 and 300 + 450 * 0.5 = 525.
    EXPECT_NEAR(corner.x, 800.0f, 1e-3f);
    EXPECT_NEAR(corner.y, 525.0f, 1e-3f);
}

TEST(CanvasBaseSettings, AxisAlignedSizeOfTheRotatedCanvas) {
    // The box is |cos| * w + |sin| * h wide and has the two swapped for its height, so the sign of
    // the angle does not matter. At 45 degrees both sides are (1920 + 1080) * 0.7071 = 2121.32.
    struct Case {
        float rotation;
        float w, h;
    } cases[] = {
        {0.0f, 1920, 1080},
        {pi / 2, 1080, 1920},
        {pi, 1920, 1080},
        {-pi / 2, 1080, 1920},
        {pi / 4, 2121.3203f, 2121.3203f},
    };
    for (const Case& c : cases) {
        CanvasBaseSettings s;
        s.rotate() = c.rotation;
        const G3D::Vector2 size = s.canvasAxisAlignedSize(1920, 1080);
        EXPECT_NEAR(size.x, c.w, 0.02f) << c.rotation;
        EXPECT_NEAR(size.y, c.h, 0.02f) << c.rotation;
    }
}

TEST(CanvasBaseSettings, TurningThePanWithTheRotationKeepsTheViewCentreOnItsCanvasPoint) {
    // The rotation spin box turns the pan by the change of rotation.
    CanvasBaseSettings s = makeSettings({0, 0, 1000, 700}, 1.7f, 0.4f, {130, -60}, false);
    // Half of the 1000 by 700 frame, the point that must keep showing the same canvas position.
    G3D::Vector2 before(500, 350);
    s.viewportSpaceToCanvasSpace(1920, 1080, before);
    const float delta = 1.1f;
    // A copy of the old pan, since both new components are worked out from both old ones.
    const G3D::Vector2 p = s.pan();
    s.pan() =
        G3D::Vector2(p.x * std::cos(delta) - p.y * std::sin(delta), p.x * std::sin(delta) + p.y * std::cos(delta));
    // The pan runs along the view's axes, so it has to turn by the same angle as the rotation;
    // changing one alone would shift the view centre.
    s.rotate() += delta;
    G3D::Vector2 after(500, 350);
    s.viewportSpaceToCanvasSpace(1920, 1080, after);
    EXPECT_NEAR(after.x, before.x, 1e-2f);
    EXPECT_NEAR(after.y, before.y, 1e-2f);
}

TEST(CanvasBaseSettings, ZoomStepsAndLimits) {
    CanvasBaseSettings s;
    s.setFitView(true);
    // Steps go to the next stop on a fixed ladder and do not multiply the zoom: 1 goes up to 1.25
    // and down to 0.75, and 0.9, which lies between stops, goes to 1 or 0.75.
    s.zoomIn();
    EXPECT_FLOAT_EQ(s.zoom(), 1.25f);
    // Zooming by hand ends fit-to-view, which would otherwise override the zoom just chosen.
    EXPECT_FALSE(s.fitView());
    s.setZoom(1.0f, true);
    s.zoomOut();
    EXPECT_FLOAT_EQ(s.zoom(), 0.75f);
    s.setZoom(0.9f, true);
    s.zoomIn();
    EXPECT_FLOAT_EQ(s.zoom(), 1.0f);
    s.setZoom(0.9f, true);
    s.zoomOut();
    EXPECT_FLOAT_EQ(s.zoom(), 0.75f);
    s.setZoom(1000.0f, true);
    EXPECT_FLOAT_EQ(s.zoom(), CanvasBaseSettings::maxZoom);
    // At a limit a further step stays where it is.
    s.zoomIn();
    EXPECT_FLOAT_EQ(s.zoom(), CanvasBaseSettings::maxZoom);
    s.setZoom(0.0f, true);
    EXPECT_FLOAT_EQ(s.zoom(), CanvasBaseSettings::minZoom);
    s.zoomOut();
    EXPECT_FLOAT_EQ(s.zoom(), CanvasBaseSettings::minZoom);
    // NaN fails every ordered comparison, so a limit written with less-than and greater-than alone
    // could let it through into the conversions.
    s.setZoom(std::nanf(""), true);
    EXPECT_FLOAT_EQ(s.zoom(), CanvasBaseSettings::minZoom);
    s.setFitView(true);
    s.setZoom(2.0f, false);
    // With false as its second argument setZoom leaves fit-to-view switched on.
    EXPECT_TRUE(s.fitView());
}

TEST(CanvasGLSettings, ResetAndComparisonCoverEveryPart) {
    CanvasGLSettings a;
    const CanvasGLSettings defaults;
    EXPECT_EQ(a, defaults);
    // Changes from several parts are mixed, so that copying and resetting have more than the plain
    // view fields to carry.
    a.setWidth(640);
    a.setShowPanelName(true);
    a.setShowOnionPrev(true);
    a.setCurrentLayerTransform(true, G3D::Matrix2D::rotate(0.5f));
    a.drawStageLayer = false;
    CanvasGLSettings copy = a;
    EXPECT_EQ(copy, a);
    copy.setMaskLayerTranslation(true, G3D::Vector2(3, 4));
    EXPECT_NE(copy, a);
    // The copy is made equal again before each change, so an inequality can come only from the one
    // field set after it, be it a flag with its value or a nested record.
    copy = a;
    copy.setDrawLayerMode(CanvasGLSettings::DrawLayerErase);
    EXPECT_NE(copy, a);
    copy = a;
    copy.onionNextSettings().level = 3;
    EXPECT_NE(copy, a);
    copy = a;
    copy.lightBoxSettings().opacity = 0.9f;
    EXPECT_NE(copy, a);
    copy = a;
    copy.gridsSettings().subdivisions = 9;
    EXPECT_NE(copy, a);
    // The two onion sides start with their own colours.
    EXPECT_NE(defaults.onionPrevSettings().colorisation, defaults.onionNextSettings().colorisation);
    a.onionPrevSettings().filter = 2;
    a.resetSettings();
    EXPECT_EQ(a, defaults);
    // These read single values directly, so the reset is checked without relying on the comparison
    // operator alone.
    EXPECT_TRUE(a.drawStageLayer);
    EXPECT_FALSE(a.showOnionPrev());
    EXPECT_EQ(a.onionPrevSettings().filter, 0);
}

} // namespace
