// The interpolation of pen samples into dabs: spacing
// along lines and curves, pressure and tilt mapping, shapes with and
// without the shift constraint.
#include "Canvas.h"
#include "CanvasBrushInterpolation.h"
#include "CanvasGLSettings.h"
#include "ViewportBase.h"
#include <gtest/gtest.h>
#include <cmath>
#include <numbers>

namespace {

constexpr float pi = std::numbers::pi_v<float>;

float dist(const G3D::Vector2& a, const G3D::Vector2& b) { return std::hypot(b.x - a.x, b.y - a.y); }

// A 200 x 200 canvas seen 1:1, so view and canvas pixels agree unless a
// test turns or zooms the view.
struct Stroke {
    Canvas canvas{200, 200};
    CanvasGLSettings settings;
    ViewportBase view;
    CanvasBrushInterpolation interp;
    std::vector<G3D::Vector2> pos, tilts;
    std::vector<float> pressures;

    Stroke() {
        settings.setWidth(200);
        settings.setHeight(200);
        settings.setViewSizeX(200);
        settings.setViewSizeY(200);
        settings.setFitView(false);
        settings.setZoom(1.0f, true);
    }
    void sample(float x, float y, float spacing, bool smoothing = false, float pressure = 1.0f,
                bool radiusByPressure = false, G3D::Vector2 tilt = G3D::Vector2(0, 0)) {
        interp.brushFreeformInterpolation(&canvas, settings, *view.input(), pos, pressures, tilts, true,
                                          radiusByPressure, smoothing, spacing, G3D::Vector2(x, y), pressure, tilt);
    }
    void drag(float x0, float y0, float x1, float y1) {
        view.setMouseLeft(true);
        view.setPressMousePos(x0, y0);
        view.setCurentMousePos(x1, y1, false);
    }
};

void expectEvenGaps(const std::vector<G3D::Vector2>& p, float gap, float tolerance, size_t skipLast = 0) {
    ASSERT_GE(p.size(), 2u);
    for (size_t i = 1; i + skipLast < p.size(); ++i)
        EXPECT_NEAR(dist(p[i - 1], p[i]), gap, tolerance) << "between dabs " << i - 1 << " and " << i;
}

// However a straight path is cut into samples, the dabs fall at the same
// places: the distance left over from one sample carries into the next.
TEST(BrushFreeform, SpacingAlongALineIgnoresHowTheSamplesCutIt) {
    struct Case {
        const char* name;
        std::vector<float> xs;
        float spacing;
        size_t dabs;
    } cases[] = {
        {"one segment", {10, 60}, 5, 11},
        {"uneven samples", {10, 12, 13.5f, 30, 31, 60}, 5, 11},
        {"samples shorter than a step", {10, 11, 12, 13, 14, 15, 16}, 5, 2},
        {"spacing below a pixel is a pixel", {10, 20}, 0.25f, 11},
        {"spacing not a number", {10, 20}, NAN, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stroke s;
        for (float x : c.xs) s.sample(x, 50, c.spacing);
        ASSERT_EQ(s.pos.size(), c.dabs);
        EXPECT_EQ(s.pressures.size(), c.dabs);
        EXPECT_EQ(s.tilts.size(), c.dabs);
        const float gap = std::isfinite(c.spacing) ? std::max(c.spacing, 1.0f) : 1.0f;
        for (size_t i = 0; i < s.pos.size(); ++i) EXPECT_NEAR(s.pos[i].x, 10 + gap * float(i), 1e-3f);
    }
}

TEST(BrushFreeform, SpacingAlongASmoothedCurveIsMeasuredAlongTheCurve) {
    Stroke s;
    // Samples on a circle of radius 60, 20 degrees apart.
    for (int deg = 0; deg <= 180; deg += 20)
        s.sample(100 + 60 * std::cos(deg * pi / 180), 100 + 60 * std::sin(deg * pi / 180), 4, true);
    ASSERT_GT(s.pos.size(), 20u);
    expectEvenGaps(s.pos, 4.0f, 0.05f);
    // The curve through the midpoints stays within a pixel of the circle.
    for (size_t i = 1; i < s.pos.size(); ++i) EXPECT_NEAR(dist(s.pos[i], G3D::Vector2(100, 100)), 60.0f, 1.1f) << i;
}

TEST(BrushFreeform, SmoothingRoundsACorner) {
    Stroke sharp, smooth;
    for (auto [x, y] : {std::pair{20.f, 20.f}, {100.f, 20.f}, {100.f, 100.f}}) {
        sharp.sample(x, y, 2, false);
        smooth.sample(x, y, 2, true);
    }
    auto closestToCorner = [](const Stroke& st) {
        float best = 1e9f;
        for (auto p : st.pos) best = std::min(best, dist(p, G3D::Vector2(100, 20)));
        return best;
    };
    EXPECT_LT(closestToCorner(sharp), 1.5f);
    EXPECT_GT(closestToCorner(smooth), 10.0f);
}

// A smoothed stroke's curve stops at the midpoint of its last two samples;
// when the pen lifts, the end reaches the last sample, however few samples
// a fast stroke gave.
TEST(BrushFreeform, TheEndOfASmoothedStrokeReachesTheLastSample) {
    const struct {
        const char* what;
        std::vector<float> xs;
    } cases[] = {{"two samples", {10, 110}}, {"a slow start, one long last step", {10, 12, 14, 110}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Stroke s;
        for (float x : c.xs) s.sample(x, 50, 4, true);
        ASSERT_FALSE(s.pos.empty());
        EXPECT_LT(s.pos.back().x, 70.0f) << "the curve holds back the last half step";
        s.interp.brushFreeformEnd(s.pos, s.pressures, s.tilts, false, 4);
        EXPECT_GT(s.pos.back().x, 110.0f - 4.0f);
        EXPECT_EQ(s.pressures.size(), s.pos.size());
        expectEvenGaps(s.pos, 4.0f, 0.05f);
        // A second end adds nothing; a stroke without smoothing has no end to add.
        const size_t dabs = s.pos.size();
        s.interp.brushFreeformEnd(s.pos, s.pressures, s.tilts, false, 4);
        EXPECT_EQ(s.pos.size(), dabs);
    }
    Stroke plain;
    for (float x : {10.0f, 110.0f}) plain.sample(x, 50, 4, false);
    const size_t dabs = plain.pos.size();
    plain.interp.brushFreeformEnd(plain.pos, plain.pressures, plain.tilts, false, 4);
    EXPECT_EQ(plain.pos.size(), dabs);
}

TEST(BrushFreeform, PressureAndTiltAreInterpolatedBetweenSamples) {
    Stroke s;
    s.sample(0, 50, 10, false, 0.2f, false, G3D::Vector2(-1, 0));
    s.sample(100, 50, 10, false, 0.7f, false, G3D::Vector2(1, 0.5f));
    ASSERT_EQ(s.pos.size(), 11u);
    for (size_t i = 0; i < s.pos.size(); ++i) {
        const float f = float(i) / 10.0f;
        EXPECT_NEAR(s.pressures[i], 0.2f + 0.5f * f, 1e-5f);
        EXPECT_NEAR(s.tilts[i].x, -1.0f + 2.0f * f, 1e-5f);
        EXPECT_NEAR(s.tilts[i].y, 0.5f * f, 1e-5f);
    }
}

TEST(BrushFreeform, PressureMapping) {
    struct Case {
        float in;
        bool flow, radius;
        float out;
    } cases[] = {
        {0.3f, false, false, 1.0f}, {0.3f, true, false, 0.3f}, {0.3f, false, true, 0.3f}, {1.5f, true, true, 1.0f},
        {-1.0f, true, false, 0.0f}, {NAN, true, false, 0.0f},  {NAN, false, false, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(CanvasBrushInterpolation::mapPressure(c.in, c.flow, c.radius), c.out)
            << c.in << " flow " << c.flow << " radius " << c.radius;
}

// Dabs shrink with the pressure when the radius follows it, so they must
// come closer to stay a line.
TEST(BrushFreeform, RadiusByPressureShrinksTheSpacing) {
    struct Case {
        float pressure;
        bool radiusByPressure;
        float gap;
    } cases[] = {{0.5f, true, 5.0f}, {0.5f, false, 10.0f}, {0.25f, true, 2.5f}, {0.01f, true, 1.0f}};
    for (const Case& c : cases) {
        Stroke s;
        s.sample(10, 50, 10, false, c.pressure, c.radiusByPressure);
        s.sample(110, 50, 10, false, c.pressure, c.radiusByPressure);
        SCOPED_TRACE(c.pressure);
        expectEvenGaps(s.pos, c.gap, 1e-3f);
    }
}

TEST(BrushFreeform, SamplesAreMappedThroughTheView) {
    Stroke s;
    s.settings.setZoom(2.0f, true);
    s.settings.rotate() = pi / 2;
    // The view's centre is the canvas centre; 40 view pixels are 20 canvas pixels.
    s.sample(100, 100, 5, false, 1, false, G3D::Vector2(1, 0));
    s.sample(140, 100, 5);
    ASSERT_EQ(s.pos.size(), 5u);
    EXPECT_NEAR(dist(s.pos.front(), G3D::Vector2(100, 100)), 0.0f, 1e-3f);
    EXPECT_NEAR(dist(s.pos.front(), s.pos.back()), 20.0f, 1e-3f);
    // The tilt turns with the view, the same way as the positions.
    G3D::Vector2 right(101, 100);
    s.settings.viewportSpaceToCanvasSpace(200, 200, right);
    const G3D::Vector2 expected = (right - G3D::Vector2(100, 100)) * 2.0f;
    EXPECT_NEAR(s.tilts.front().x, expected.x, 1e-5f);
    EXPECT_NEAR(s.tilts.front().y, expected.y, 1e-5f);
}

TEST(BrushFreeform, ResetStartsANewStroke) {
    Stroke s;
    s.sample(10, 10, 5);
    s.sample(14, 10, 5); // 4 pixels carried
    s.interp.reset();
    s.sample(100, 100, 5);
    s.sample(102, 100, 5);
    // No dab between the strokes and the carried distance is gone.
    ASSERT_EQ(s.pos.size(), 2u);
    EXPECT_EQ(s.pos[1], G3D::Vector2(100, 100));
}

TEST(BrushFreeform, NoCanvasOrNoPositionGivesNoDabs) {
    Stroke s;
    s.interp.brushFreeformInterpolation(nullptr, s.settings, *s.view.input(), s.pos, s.pressures, s.tilts, false, false,
                                        false, 5, G3D::Vector2(1, 1), 1, G3D::Vector2(0, 0));
    s.sample(NAN, 5, 5);
    EXPECT_TRUE(s.pos.empty());
}

TEST(BrushShapes, ShiftConstrainsTheLineToEighthTurns) {
    struct Case {
        G3D::Vector2 to, expect;
    } cases[] = {
        {{100, 8}, {100, 0}},   {{8, 100}, {0, 100}},    {{50, 56}, {53, 53}},
        {{-50, 40}, {-45, 45}}, {{-100, -3}, {-100, 0}}, {{0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        const G3D::Vector2 got = CanvasBrushInterpolation::constrainLine(G3D::Vector2(0, 0), c.to);
        EXPECT_NEAR(got.x, c.expect.x, 1e-4f) << c.to.x << "," << c.to.y;
        EXPECT_NEAR(got.y, c.expect.y, 1e-4f) << c.to.x << "," << c.to.y;
    }
}

TEST(BrushShapes, LineRunsFromPressToPointerWithBothEnds) {
    struct Case {
        G3D::Vector2 from, to;
        bool shift;
        G3D::Vector2 end;
        size_t dabs;
    } cases[] = {
        {{10, 10}, {110, 10}, false, {110, 10}, 11},
        {{10, 10}, {113, 10}, false, {113, 10}, 12}, // a short last step keeps the end
        {{10, 10}, {110, 18}, true, {110, 10}, 11},
        {{10, 10}, {10, 10}, false, {10, 10}, 1},
    };
    for (const Case& c : cases) {
        Stroke s;
        s.drag(c.from.x, c.from.y, c.to.x, c.to.y);
        s.interp.brushLineInterpolation(&s.canvas, s.settings, *s.view.input(), s.pos, 10, c.shift);
        ASSERT_EQ(s.pos.size(), c.dabs) << c.to.x;
        EXPECT_EQ(s.pos.front(), c.from);
        EXPECT_NEAR(dist(s.pos.back(), c.end), 0.0f, 1e-3f);
        EXPECT_TRUE(s.pressures.empty());
    }
}

TEST(BrushShapes, RectangleOutlineIsClosedWithoutDoubledCorners) {
    struct Case {
        G3D::Vector2 to;
        bool shift;
        float w, h;
    } cases[] = {{{60, 40}, false, 50, 30}, {{60, 40}, true, 50, 50}, {{-30, 0}, true, -40, -40}};
    for (const Case& c : cases) {
        Stroke s;
        s.drag(10, 10, c.to.x, c.to.y);
        s.interp.brushRectangleInterpolation(&s.canvas, s.settings, *s.view.input(), s.pos, 5, c.shift);
        const float perimeter = 2 * (std::abs(c.w) + std::abs(c.h));
        ASSERT_EQ(s.pos.size(), size_t(perimeter / 5)) << c.to.x;
        expectEvenGaps(s.pos, 5.0f, 1e-3f);
        EXPECT_NEAR(dist(s.pos.back(), s.pos.front()), 5.0f, 1e-3f);
        for (auto p : s.pos) {
            const bool onX = std::abs(p.x - 10) < 1e-3f || std::abs(p.x - (10 + c.w)) < 1e-3f;
            const bool onY = std::abs(p.y - 10) < 1e-3f || std::abs(p.y - (10 + c.h)) < 1e-3f;
            EXPECT_TRUE(onX || onY) << p.x << "," << p.y;
        }
    }
}

TEST(BrushShapes, CircleFillsTheBoxAndShiftMakesItRound) {
    struct Case {
        G3D::Vector2 to;
        bool shift;
        float rx, ry;
    } cases[] = {{{90, 50}, false, 40, 20}, {{90, 50}, true, 40, 40}, {{50, 50}, false, 20, 20}};
    for (const Case& c : cases) {
        Stroke s;
        s.drag(10, 10, c.to.x, c.to.y);
        s.interp.brushCircleInterpolation(&s.canvas, s.settings, *s.view.input(), s.pos, 3, c.shift);
        ASSERT_GT(s.pos.size(), 10u);
        const G3D::Vector2 centre(10 + c.rx, 10 + c.ry);
        for (auto p : s.pos) {
            const float e = std::pow((p.x - centre.x) / c.rx, 2.0f) + std::pow((p.y - centre.y) / c.ry, 2.0f);
            EXPECT_NEAR(e, 1.0f, 0.01f);
        }
        // Even steps all round; the closing gap is at most a step and a half.
        expectEvenGaps(s.pos, 3.0f, 0.03f); // chords of 3-pixel arcs
        EXPECT_LE(dist(s.pos.back(), s.pos.front()), 4.5f);
    }
}

} // namespace
