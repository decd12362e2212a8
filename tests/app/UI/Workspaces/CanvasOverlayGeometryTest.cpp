// The pixel geometry of the canvas view's tool outlines, ants and badge.
#include "UI/Workspaces/CanvasOverlayGeometry.h"
#include <gtest/gtest.h>

namespace {
using G3D::Vector2;
namespace geo = CanvasOverlayGeometry;

// The outline carries two parallel results, the drawn points rounded down to whole pixels and the
// running distance along the path at each point, which shrinks as the screen ratio grows.
TEST(CanvasOverlayGeometry, OutlineLengthsAreMeasuredBeforeFlooringAndScaledBackOnScaledScreens) {
    const std::vector<Vector2> square = {
        {10.6f, 10.6f}, {10.6f, 30.6f}, {40.6f, 30.6f}, {40.6f, 10.6f}, {10.6f, 10.6f}};
    struct Case {
        float ratio;
        std::vector<float> lengths;
    };
    // The sides are 20, 30, 20 and 30 long, so the running totals are 0, 20, 50, 70, 100. Each row
    // divides them by its ratio: at 1.25, 50 becomes 40.
    const Case cases[] = {
        {1.0f, {0, 20, 50, 70, 100}},
        {1.25f, {0, 16, 40, 56, 80}},
        {2.0f, {0, 10, 25, 35, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ratio);
        const geo::Outline o = geo::stripedOutline(square, c.ratio);
        // Stops the test here on a wrong count, since the loop below indexes five entries.
        ASSERT_EQ(o.lengths.size(), 5u);
        // A tolerance is needed because differences of values like 30.6f and 10.6f are not exact
        // in float.
        for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(o.lengths[i], c.lengths[i], 1e-4f);
        // Points do not depend on the ratio: 10.6 floors to 10 in every case.
        EXPECT_EQ(o.points[0], Vector2(10, 10));
        EXPECT_EQ(o.points[2], Vector2(40, 30));
    }
    // 1.5 still counts as ordinary density, so the switch lies above 1.5 and no higher than 2.
    EXPECT_FALSE(geo::highDensity(1.25f));
    EXPECT_FALSE(geo::highDensity(1.5f));
    EXPECT_TRUE(geo::highDensity(2.0f));
}

// The second pass lies one pixel inside: the outline's ends use the vertex
// before the repeated end and the second vertex; the loop wraps.
TEST(CanvasOverlayGeometry, TheSecondPassLiesOnePixelInside) {
    const std::vector<Vector2> strip = {{10, 10}, {10, 30}, {40, 30}, {40, 10}, {10, 10}};
    const std::vector<Vector2> inStrip = geo::insetStrip(strip);
    const std::vector<Vector2> expected = {{11, 11}, {11, 29}, {39, 29}, {39, 11}, {11, 11}};
    EXPECT_EQ(inStrip, expected);

    // Unlike the strip, the loop does not repeat its first point, and it runs the other way round;
    // both must still move inward.
    const std::vector<Vector2> loop = {{10, 10}, {40, 10}, {40, 30}, {10, 30}};
    const std::vector<Vector2> inLoop = geo::insetLoop(loop);
    const std::vector<Vector2> expectedLoop = {{11, 11}, {39, 11}, {39, 29}, {11, 29}};
    EXPECT_EQ(inLoop, expectedLoop);
    EXPECT_EQ(geo::insetLoop({{5, 5}}).size(), 1u) << "a single point is left as it is";
}

TEST(CanvasOverlayGeometry, RectangleAntsHandlesAndTheBadge) {
    // The drag runs leftwards, and the corners keep its order, starting at the floored press point
    // instead of being sorted.
    const std::vector<Vector2> ants = geo::rectangleAnts({20.7f, 10.2f}, {5.5f, 40.9f});
    const std::vector<Vector2> expected = {{20, 10}, {5, 10}, {5, 40}, {20, 40}};
    EXPECT_EQ(ants, expected);

    // The centre floors to (10, 20) before the half-size of 5 is applied on each side.
    EXPECT_EQ(geo::handleRect({10.5f, 20.5f}, 5), G3D::Rect2D::xyxy(5, 15, 15, 25));

    struct Case {
        float scale, ratio;
        G3D::Rect2D rect;
    };
    // The badge stays anchored at its bottom left, (0, 200), and grows upwards. Scale and ratio
    // both multiply its 105 by 30 size; at half scale the width 52.5 drops to 52.
    const Case cases[] = {
        {1, 1, G3D::Rect2D::xyxy(0, 170, 105, 200)},
        {1, 2, G3D::Rect2D::xyxy(0, 140, 210, 200)},
        {0.5f, 1, G3D::Rect2D::xyxy(0, 185, 52, 200)},
    };
    for (const Case& c : cases) EXPECT_EQ(geo::loadingBadgeRect(0, 200, c.scale, c.ratio), c.rect);
}

// A handle is floored once, around the middle of the exact corners: the
// middle of floored corners lands a pixel off on an odd-width box.
TEST(CanvasOverlayGeometry, EdgeHandlesSitAtTheMiddleOfTheExactCorners) {
    // The exact middle in x is (10.6 + 41.6) / 2 = 26.1, giving 26, while floored corners 10 and
    // 41 would give 25.5 and so 25.
    const Vector2 x0y0(10.6f, 10.6f), x1y0(41.6f, 10.6f), x1y1(41.6f, 31.6f), x0y1(10.6f, 31.6f);
    const std::vector<Vector2> all = geo::handleCentres(x0y0, x1y0, x1y1, x0y1, true);
    ASSERT_EQ(all.size(), 8u);
    // Corners come first and unfloored; rounding is left to handleRect.
    const std::vector<Vector2> corners(all.begin(), all.begin() + 4);
    EXPECT_EQ(corners, (std::vector<Vector2>{x0y0, x1y0, x1y1, x0y1}));
    const std::vector<Vector2> edges = geo::handleCentres(x0y0, x1y0, x1y1, x0y1, false);
    EXPECT_EQ(edges, std::vector<Vector2>(all.begin() + 4, all.end())) << "corners left out, edges the same";
    struct Case {
        const char* edge;
        G3D::Rect2D rect;
    };
    // Rows follow the order in which the edge centres are returned, so the index pairs them.
    const Case cases[] = {
        {"top", G3D::Rect2D::xyxy(21, 5, 31, 15)},
        {"bottom", G3D::Rect2D::xyxy(21, 26, 31, 36)},
        {"left", G3D::Rect2D::xyxy(5, 16, 15, 26)},
        {"right", G3D::Rect2D::xyxy(36, 16, 46, 26)},
    };
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(cases[i].edge);
        EXPECT_EQ(geo::handleRect(edges[i], 5), cases[i].rect);
    }
}

} // namespace
