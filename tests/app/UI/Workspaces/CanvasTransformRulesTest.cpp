// The free transform and distort arithmetic: scale handles and their
// factors, cursor sectors, handle hits, distort drags and the refusal of
// quads that would fold, cross or flatten.
#include "UI/Workspaces/CanvasTransformRules.h"
#include <gtest/gtest.h>
#include <cmath>

namespace {
using namespace CanvasTransformRules;
using G3D::Matrix2D;
using G3D::Rect2D;
using G3D::Vector2;

const ToViewport same = [](const Vector2& p) { return p; };

::testing::AssertionResult nearVec(const Vector2& a, const Vector2& b, float eps = 1e-3f) {
    if ((a - b).length() <= eps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a.toString() << " vs " << b.toString();
}

TEST(CanvasTransformRules, ScaleFactorsFollowTheGrabbedHandle) {
    const Rect2D box = Rect2D::xywh(0, 0, 200, 100);
    struct Case {
        int handle;
        Vector2 delta;
        bool free;
        Vector2 factors, pivot;
    };
    const Case cases[] = {
        // A corner keeps the proportions: the delta is projected on the diagonal.
        {4, {20, 20}, false, {1.12f, 1.12f}, {0, 0}},
        {4, {20, 20}, true, {1.1f, 1.2f}, {0, 0}},
        // The opposite corner grows when dragged outwards (up and left).
        {5, {-20, -10}, true, {1.1f, 1.1f}, {200, 100}},
        {3, {-20, 10}, true, {1.1f, 1.1f}, {200, 0}},
        {6, {20, -10}, true, {1.1f, 1.1f}, {0, 100}},
        // Edges change one axis, the pivot on the opposite edge.
        {7, {30, 30}, false, {1.0f, 0.7f}, {100, 100}},
        {8, {30, 30}, false, {1.0f, 1.3f}, {100, 0}},
        {9, {30, 30}, false, {0.85f, 1.0f}, {200, 50}},
        {10, {30, 30}, false, {1.15f, 1.0f}, {0, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handle);
        const HandleScale s = scaleForHandle(c.handle, box, c.delta, c.free);
        EXPECT_TRUE(nearVec(s.factors, c.factors));
        EXPECT_TRUE(nearVec(s.pivot, c.pivot));
    }
    // A box without width scales nothing rather than dividing by zero.
    const HandleScale flat = scaleForHandle(10, Rect2D::xywh(5, 0, 0, 10), {10, 0}, false);
    EXPECT_EQ(flat.factors, Vector2(1, 1));
}

TEST(CanvasTransformRules, CursorSectorsAroundTheBox) {
    struct Case {
        Vector2 direction;
        int scale, rotate;
    };
    const float s = std::sqrt(0.5f);
    const Case cases[] = {
        {Vector2(0.05f, -0.9987f), 7, 15}, // slightly right of straight up
        {Vector2(0, 1), 11, 19},           // straight down
        {Vector2(s, -s), 8, 16},           // up right
        {Vector2(1, 0), 9, 17},            // right
        {Vector2(s, s), 10, 18},           // down right
        {Vector2(-s, s), 12, 20},          // down left
        {Vector2(-1, 0), 13, 21},          // left
        {Vector2(-s, -s), 14, 22},         // up left
        {Vector2(0, -1), 0, 0},            // exactly up: no sector
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction.toString());
        EXPECT_EQ(handleCursorId(false, c.direction), c.scale);
        EXPECT_EQ(handleCursorId(true, c.direction), c.rotate);
    }
}

TEST(CanvasTransformRules, HandleHitsTakeTheFirstInOrderWithinTheRadius) {
    const Rect2D box = Rect2D::xywh(0, 0, 100, 50);
    EXPECT_EQ(handleRadius(1), 12);
    // Scale handles: corner 4 at (100, 50), edge 10 at (100, 25).
    EXPECT_EQ(hitScaleHandle(box, Matrix2D::identity(), {103, 48}, same, 12), 4);
    EXPECT_EQ(hitScaleHandle(box, Matrix2D::identity(), {100, 25}, same, 12), 10);
    EXPECT_EQ(hitScaleHandle(box, Matrix2D::identity(), {50, 25}, same, 12), 0);
    // Through the pending matrix: the handles moved by (+200, 0).
    EXPECT_EQ(hitScaleHandle(box, Matrix2D::translation(200, 0), {300, 50}, same, 12), 4);
    EXPECT_EQ(hitScaleHandle(box, Matrix2D::zero(), {100, 50}, same, 12), 4);

    // Distort: corners before edge middles; 12 pixels away hits nothing.
    const Rect2D small = Rect2D::xywh(0, 0, 20, 20);
    EXPECT_EQ(hitDistortHandle(small, Matrix2D::identity(), {1, 1}, same, 12), 13);
    EXPECT_EQ(hitDistortHandle(small, Matrix2D::identity(), {10, -1}, same, 12), 13);
    const Rect2D big = Rect2D::xywh(0, 0, 100, 100);
    struct Case {
        Vector2 at;
        int handle;
    };
    const Case cases[] = {{{0, 100}, 11},  {{100, 100}, 12}, {{0, 0}, 13},    {{100, 0}, 14}, {{50, 0}, 15},
                          {{50, 100}, 16}, {{0, 50}, 17},    {{100, 50}, 18}, {{50, 12}, 0},  {{112, 0}, 0}};
    for (const Case& c : cases) EXPECT_EQ(hitDistortHandle(big, Matrix2D::identity(), c.at, same, 12), c.handle);
}

TEST(CanvasTransformRules, CornerDragMakesAPerspectiveMapOfTheBounds) {
    const Rect2D box = Rect2D::xywh(0, 0, 100, 100);
    const Quad q = distortDrag(12, boundsQuad(box), {100, 100}, {110, 110}, false);
    EXPECT_TRUE(nearVec(q.u, {110, 110}));
    EXPECT_TRUE(nearVec(q.m, {0, 0}));
    EXPECT_TRUE(nearVec(q.o, {100, 0}));
    EXPECT_TRUE(nearVec(q.t, {0, 100}));
    Matrix2D m;
    ASSERT_TRUE(quadMatrix(box, q, m));
    EXPECT_TRUE(nearVec(m * Vector2(100, 100), {110, 110}, 1e-2f));
    EXPECT_TRUE(nearVec(m * Vector2(0, 100), {0, 100}, 1e-2f));
    EXPECT_TRUE(nearVec(m * Vector2(100, 0), {100, 0}, 1e-2f));
    // A perspective: the last row is not (0, 0, 1).
    EXPECT_FALSE(m[2][0] == 0 && m[2][1] == 0);
}

TEST(CanvasTransformRules, ConstrainedDragsStayOnTheirLines) {
    const Quad start = boundsQuad(Rect2D::xywh(0, 0, 100, 100));
    // Corner 11 (0, 100) dragged mostly downwards slides along the left edge.
    const Quad down = distortDrag(11, start, {0, 100}, {4, 130}, true);
    EXPECT_TRUE(nearVec(down.t, {0, 130}));
    // ... and mostly sideways along the bottom edge.
    const Quad side = distortDrag(11, start, {0, 100}, {-30, 104}, true);
    EXPECT_TRUE(nearVec(side.t, {-30, 100}));
    // Edge 15 (the top) slides along itself: a shear.
    const Quad shear = distortDrag(15, start, {50, 0}, {70, 15}, true);
    EXPECT_TRUE(nearVec(shear.m, {20, 0}));
    EXPECT_TRUE(nearVec(shear.o, {120, 0}));
    EXPECT_TRUE(nearVec(shear.u, {100, 100}));
    // Unconstrained, an edge moves with the pointer.
    const Quad free = distortDrag(18, start, {100, 50}, {120, 60}, false);
    EXPECT_TRUE(nearVec(free.o, {120, 10}));
    EXPECT_TRUE(nearVec(free.u, {120, 110}));
}

TEST(CanvasTransformRules, FoldedCrossedConcaveAndFlatQuadsAreRefused) {
    const Rect2D box = Rect2D::xywh(0, 0, 100, 100);
    const Quad start = boundsQuad(box);
    struct Case {
        const char* what;
        Quad quad;
        bool accepted;
    };
    const Case cases[] = {
        {"the bounds", start, true},
        {"convex corner pull", distortDrag(13, start, {0, 0}, {40, 40}, false), true},
        {"concave: corner past the other diagonal's line", distortDrag(13, start, {0, 0}, {60, 60}, false), false},
        {"folded past the opposite corner", distortDrag(13, start, {0, 0}, {150, 150}, false), false},
        {"crossed: two corners swapped", Quad{{100, 0}, {0, 0}, {100, 100}, {0, 100}}, false},
        {"mirrored orientation", Quad{{0, 100}, {100, 100}, {100, 0}, {0, 0}}, false},
        {"flat: corner on the diagonal", distortDrag(13, start, {0, 0}, {50, 50}, false), false},
        {"all corners in one point", Quad{{5, 5}, {5, 5}, {5, 5}, {5, 5}}, false},
        {"not a number", Quad{{NAN, 0}, {100, 0}, {100, 100}, {0, 100}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(acceptableQuad(c.quad), c.accepted);
        Matrix2D m = Matrix2D::identity();
        EXPECT_EQ(quadMatrix(box, c.quad, m), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(m, Matrix2D::identity()) << "a refused quad leaves the matrix";
        }
    }
    Matrix2D unused;
    EXPECT_FALSE(quadMatrix(Rect2D(), start, unused));
}

TEST(CanvasTransformRules, ZeroMatricesCountAsNone) {
    EXPECT_EQ(orIdentity(Matrix2D()), Matrix2D::identity());
    EXPECT_TRUE(isIdentity(Matrix2D::zero()));
    EXPECT_FALSE(isIdentity(Matrix2D::translation(1, 0)));
    const Quad q = transformed(boundsQuad(Rect2D::xywh(0, 0, 10, 10)), Matrix2D());
    EXPECT_EQ(q.u, Vector2(10, 10));
}

} // namespace
