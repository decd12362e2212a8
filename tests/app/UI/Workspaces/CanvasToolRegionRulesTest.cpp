// The region of the view a frame's tools change, which the canvas renderer
// is told with the frame.
#include "UI/Workspaces/CanvasToolRegionRules.h"
#include <gtest/gtest.h>
#include <numbers>

using namespace CanvasToolRegionRules;

namespace {

G3D::Rect2D box(float x0, float y0, float x1, float y1) { return G3D::Rect2D::xyxy(x0, y0, x1, y1); }

// EXPECT_NEAR doesn't stop the test, so a wrong region reports each edge that is off, not just the
// first.
void expectNear(const G3D::Rect2D& got, const G3D::Rect2D& want) {
    EXPECT_NEAR(got.x0(), want.x0(), 1e-4f);
    EXPECT_NEAR(got.y0(), want.y0(), 1e-4f);
    EXPECT_NEAR(got.x1(), want.x1(), 1e-4f);
    EXPECT_NEAR(got.y1(), want.y1(), 1e-4f);
}

// With this mapping canvas and view coordinates coincide, so expected boxes can be worked out
// directly from the canvas bounds.
const ToViewport same = [](const G3D::Vector2& p) { return p; };

} // namespace

// The longer texture side gets the full radius: 20x10 at radius 10 gives half sides 10 and 5. The
// shape factor then scales the height, so 10x20 at 0.5 goes from 5 by 10 to 5 by 5.
TEST(CanvasToolRegion, TheBrushBoxTakesTheTexturesShapeAndIsBoundedWhenTurned) {
    const struct {
        float r;
        int w, h;
        float shape, rotation;
        G3D::Vector2 half;
    } cases[] = {
        {10, 20, 10, 1, 0, {10, 5}},
        {10, 10, 20, 0.5f, 0, {5, 5}},
        {10, 10, 10, 1, 0, {10, 10}},
        // A quarter turn swaps the sides; an eighth bounds the turned box.
        {10, 20, 10, 1, float(std::numbers::pi / 2), {5, 10}},
        {10,
         10,
         10,
         1,
         float(std::numbers::pi / 4),
         {10 * std::numbers::sqrt2_v<float>, 10 * std::numbers::sqrt2_v<float>}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " shape " << c.shape << " turned " << c.rotation);
        // The order matters: the box is sized unturned, then bounded. At an eighth turn each half
        // side is 10 cos 45° + 10 sin 45°, about 14.14.
        const G3D::Vector2 half = turnedHalf(brushBoxHalf(c.r, c.w, c.h, c.shape), c.rotation);
        EXPECT_NEAR(half.x, c.half.x, 1e-4f);
        EXPECT_NEAR(half.y, c.half.y, 1e-4f);
    }
}

TEST(CanvasToolRegion, EachToolsRegionCoversWhereItsOverlayWasAndIs) {
    // Half sides, unequal so that swapped axes would show. Passing this box replaces the radius
    // square: 10 ± 3 and 10 ± 2, grown by 1, give 6 to 14 and 7 to 13.
    const G3D::Vector2 tipBox(3, 2);
    const G3D::Rect2D bounds = box(0, 0, 10, 10);
    const ToViewport shifted = [](const G3D::Vector2& p) { return p + G3D::Vector2(0.5f, 0.5f); };
    // The regions are computed while this table is built; the loop only compares them. In the
    // previous-identity row the halved box ends at 5, plus margin 2 makes 7; counting the
    // identity's corners would give 12. In the floored row 0.5 to 10.5 becomes 0 to 10, then -7 to
    // 17. The move row expects the bounds at their offset place alone, -3 to 7 grown by 1, without
    // the unmoved bounds.
    const struct {
        const char* what;
        G3D::Rect2D got, want;
    } cases[] = {
        // Squares of half side r + 1 at both positions, then grown by 1.
        {"brush", brushRegion(4, nullptr, {10, 10}, {20, 10}), box(4, 4, 26, 16)},
        {"brush tip", brushRegion(4, &tipBox, {10, 10}, {10, 10}), box(6, 7, 14, 13)},
        {"gradient", gradientRegion({50, 50}, {0, 0}), box(-20, -20, 70, 70)},
        {"transform", transformRegion(bounds, G3D::Matrix2D::identity(), G3D::Matrix2D::zero(), {0, 0}, 7, same),
         box(-7, -7, 17, 17)},
        // An identity previous matrix adds nothing; another adds its corners.
        {"transform, previous identity",
         transformRegion(bounds, G3D::Matrix2D::scale(0.5f), G3D::Matrix2D::identity(), {0, 0}, 2, same),
         box(-2, -2, 7, 7)},
        {"transform, previous scaled",
         transformRegion(bounds, G3D::Matrix2D::identity(), G3D::Matrix2D::scale(2.0f), {0, 0}, 7, same),
         box(-7, -7, 27, 27)},
        {"transform, moved", transformRegion(bounds, G3D::Matrix2D::identity(), G3D::Matrix2D::zero(), {5, 0}, 7, same),
         box(-7, -7, 22, 17)},
        // The bounding box is floored before it is grown.
        {"transform, floored",
         transformRegion(bounds, G3D::Matrix2D::identity(), G3D::Matrix2D::zero(), {0, 0}, 7, shifted),
         box(-7, -7, 17, 17)},
        {"move", moveRegion(bounds, {-3, 2}, same), box(-4, 1, 8, 13)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expectNear(c.got, c.want);
    }
    // Tested by emptiness, outside the table, because an unmoved layer has no expected edges to
    // compare.
    EXPECT_TRUE(moveRegion(bounds, {0, 0}, same).isEmpty()) << "the move tool with no offset changes nothing";
}

TEST(CanvasToolRegion, TheTransformMarginFollowsThePixelRatioAndHandleScale) {
    const struct {
        float ratio, scale;
        int margin;
    } cases[] = {{1, 1, 7}, {2, 1.5f, 17}, {1, 0, 2}, {1.25f, 1, 8}};
    for (const auto& c : cases) EXPECT_EQ(transformMargin(c.ratio, c.scale), c.margin) << c.ratio << " " << c.scale;
}
