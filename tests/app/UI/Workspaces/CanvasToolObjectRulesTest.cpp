// The canvas tool objects' arithmetic: crop handles, cursors and drags, the
// paint bucket's range, the gradient preview's tables, and cursor locations
// against the text's bytes and the text model's units.
#include "DrawSkiaCanvasLayerText.h"
#include "FakeCustomCursors.h"
#include "UI/Workspaces/CanvasToolObjectRules.h"
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace {
using namespace CanvasToolObjectRules;

// The arguments are the crop's x, y, width and height, then the canvas width and height. Width
// alone decides whether a crop exists, so leftover offsets or a leftover height must not leak into
// the result.
TEST(CanvasToolObjectRulesTest, TheCropRectangleIsTheCanvasUntilACropIsSet) {
    EXPECT_EQ(cropRectangle(0, 0, 0, 0, 96, 64), (CropRect{0, 0, 96, 64}));
    // A width of 0 means no crop whatever the other values say.
    EXPECT_EQ(cropRectangle(5, 6, 0, 30, 96, 64), (CropRect{0, 0, 96, 64}));
    // A set crop comes back unchanged, negative offset included; nothing clamps it to the canvas.
    EXPECT_EQ(cropRectangle(-4, 2, 40, 30, 96, 64), (CropRect{-4, 2, 40, 30}));
    EXPECT_FLOAT_EQ(handleRadius(1.0f), 12.0f);
    // The radius does not simply grow with the scale: 12 * 2.5 would give 30, but 24 is expected.
    EXPECT_FLOAT_EQ(handleRadius(2.5f), 24.0f);
}

TEST(CanvasToolObjectRulesTest, HandlesAreHitByDistanceInTheirFixedOrder) {
    const G3D::Vector2 a(100, 100), b(300, 100), c(100, 200), d(300, 200); // x0y0 x1y0 x0y1 x1y1
    const struct {
        G3D::Vector2 point;
        float radius;
        int handle;
    } cases[] = {
        {{101, 99}, 12, CropX0Y0},
        {{299, 101}, 12, CropX1Y0},
        {{105, 195}, 12, CropX0Y1},
        {{310, 205}, 12, CropX1Y1},
        {{200, 104}, 12, CropTop},
        {{200, 200}, 12, CropBottom},
        {{96, 150}, 12, CropLeft},
        {{306, 150}, 12, CropRight},
        {{200, 150}, 12, CropNone},
        // Exactly the radius away is a miss; a larger scale reaches further.
        {{112, 100}, 12, CropNone},
        {{112, 100}, 20, CropX0Y0},
        {{170, 100}, 20, CropNone},
    };
    // Distances are Euclidean: {310, 205} is about 11.2 from x1y1, so radius 12 reaches it. An
    // edge is caught only near its middle, so {170, 100}, which lies on the top edge but 30 from
    // the middle at {200, 100}, misses even with radius 20.
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.point.x) + "," + std::to_string(k.point.y));
        EXPECT_EQ(hitTestCropCorners(a, b, c, d, k.point, k.radius), k.handle);
    }
    // A 10 x 10 rectangle: every handle is within reach of every point, so
    // the order decides (x0y0 first, corners before middles).
    const G3D::Vector2 s0(0, 0), s1(10, 0), s2(0, 10), s3(10, 10);
    // The point sits exactly on the right edge's middle, yet x0y0, about 11.2 away, wins: the
    // first handle in reach is taken, not the nearest.
    EXPECT_EQ(hitTestCropCorners(s0, s1, s2, s3, {10, 5}, 12), CropX0Y0);
    // Here x0y0 and x1y0 are more than 14 away, so x0y1 is the first in reach, ahead of x1y1.
    EXPECT_EQ(hitTestCropCorners(s0, s1, s2, s3, {4, 14}, 12), CropX0Y1);
    EXPECT_EQ(hitTestCropCorners(s0, s1, s2, s3, {20, 14}, 12), CropX1Y1);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Comparisons with NaN are false, so the test must ask whether the distance is below the
    // radius; skipping handles at or beyond it would accept NaN as a hit.
    EXPECT_EQ(hitTestCropCorners(s0, s1, s2, s3, {nan, 5}, 12), CropNone);
}

TEST(CanvasToolObjectRulesTest, EachHandleShowsItsCursor) {
    // FakeCustomCursors numbers: pop 0, translate 5, scale V 7, RL 8, H 9,
    // LR 10, change-to-V 11, RL2 12, H2 13, LR2 14.
    const int expected[] = {0, 5, 14, 8, 12, 10, 7, 11, 13, 9};
    FakeCustomCursors cursors;
    // The table is indexed by the handle's numeric value, so renumbering the handles means
    // reordering it.
    for (int handle = 0; handle <= 9; ++handle) {
        // Resetting first keeps a handle that sets no cursor from passing on the one left by the
        // previous round.
        cursors.setDotCursor();
        setCropCursor(cursors, handle);
        EXPECT_EQ(cursors.currentCursor(), expected[handle]) << "handle " << handle;
    }
}

TEST(CanvasToolObjectRulesTest, DragsResizeFromTheStartRectangleAndNeverBelowOnePixel) {
    // The right edge is at 110 and the bottom at 70. Dragging the left or top edge keeps the
    // opposite one fixed, hence the limits x = 109 and y = 69 at size 1.
    const CropRect start{10, 20, 100, 50};
    const struct {
        const char* what;
        int handle;
        G3D::Vector2 delta;
        bool free;
        CropRect expected;
    } cases[] = {
        {"move truncates towards zero", CropMove, {5.7f, -3.2f}, false, {15, 17, 100, 50}},
        {"move may leave the canvas", CropMove, {-200, -300}, false, {-190, -280, 100, 50}},
        {"left edge far right", CropLeft, {500, 7}, false, {109, 20, 1, 50}},
        {"right edge far left", CropRight, {-500, 0}, false, {10, 20, 1, 50}},
        {"top edge down", CropTop, {3, 10}, false, {10, 30, 100, 40}},
        {"top edge far down", CropTop, {0, 80}, false, {10, 69, 100, 1}},
        {"bottom edge far up", CropBottom, {0, -60}, false, {10, 20, 100, 1}},
        {"free corner follows the pointer", CropX1Y1, {10, 3}, true, {10, 20, 110, 53}},
        {"corner along the diagonal", CropX0Y0, {-20, -10}, false, {-10, 10, 120, 60}},
        {"corner off the diagonal is projected", CropX1Y1, {30, 0}, false, {10, 20, 124, 62}},
        {"x1y0 corner", CropX1Y0, {20, -10}, false, {10, 10, 120, 60}},
        {"x0y1 corner", CropX0Y1, {-20, 10}, false, {-10, 20, 120, 60}},
        {"x0y0 corner far inside", CropX0Y0, {400, 200}, false, {109, 69, 1, 1}},
    };
    // In the move case the delta is truncated before it is added: 5.7 gives 5 and -3.2 gives -3,
    // so 10, 20 becomes 15, 17. A corner without the free flag keeps the 2:1 proportions: {30, 0}
    // projected on the diagonal (100, 50) is {24, 12}, giving 124 x 62.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        CropRect out;
        ASSERT_TRUE(dragCrop(k.handle, start, k.delta, k.free, out));
        EXPECT_EQ(out, k.expected) << out.x << " " << out.y << " " << out.width << " " << out.height;
    }
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Recognisable values show that a refused drag returns false without writing to the output.
    CropRect untouched{1, 2, 3, 4};
    EXPECT_FALSE(dragCrop(CropMove, start, {nan, 0}, false, untouched));
    EXPECT_FALSE(dragCrop(CropRight, start, {inf, 0}, false, untouched));
    EXPECT_FALSE(dragCrop(CropNone, start, {1, 1}, false, untouched));
    EXPECT_FALSE(dragCrop(CropMove, {0, 0, 0, 0}, {1, 1}, false, untouched));
    EXPECT_EQ(untouched, (CropRect{1, 2, 3, 4}));
    // Enormous deltas saturate instead of overflowing.
    CropRect far;
    // Converting a float beyond int's range is undefined in C++, so the limit must come first.
    // Only the signs are checked, which leaves the exact bound open.
    ASSERT_TRUE(dragCrop(CropMove, start, {3e30f, -3e30f}, false, far));
    EXPECT_GT(far.x, 0);
    EXPECT_LT(far.y, 0);
}

TEST(CanvasToolObjectRulesTest, TheBucketSpreadsOverTheCanvasOrARangeAroundTheClick) {
    // Mode 0 ignores the click and the range, even for a click outside the canvas.
    EXPECT_EQ(bucketFillBounds(0, 96, 64, {500, 3}, 10, 10), G3D::Rect2D::xyxy(0, 0, 96, 64));
    // Mode 1 keeps the full size around the click: 11 wide gives 15 to 26, 6 high gives 4 to 10.
    EXPECT_EQ(bucketFillBounds(1, 96, 64, {20.5f, 7}, 11, 6), G3D::Rect2D::xyxy(15, 4, 26, 10));
    // The range is not clipped to the canvas, so a click at x = 500 still lies inside it.
    EXPECT_TRUE(bucketFillBounds(1, 96, 64, {500, 3}, 10, 10).contains(G3D::Vector2(500, 3)));
    EXPECT_TRUE(bucketFillBounds(2, 96, 64, {5, 5}, 10, 10).isEmpty());
}

TEST(CanvasToolObjectRulesTest, GradientTablesRunFromBToAAndTruncate) {
    GradientTables t;
    gradientTables(G3D::Color3(1, 0, 0.5f), G3D::Color3(0, 1, 0.25f), 1.0f, 0.5f, t);
    EXPECT_EQ(t.red[0], 0);
    EXPECT_EQ(t.green[0], 255);
    // 0.25 * 255 is 63.75 and is cut to 63; rounding would give 64.
    EXPECT_EQ(t.blue[0], 63);
    EXPECT_EQ(t.alpha[0], 127);
    EXPECT_EQ(t.red[255], 255);
    EXPECT_EQ(t.green[255], 0);
    EXPECT_EQ(t.blue[255], 127);
    EXPECT_EQ(t.alpha[255], 255);
    // Entry i stands for i / 255, so that entry 255 is exactly A. Dividing by 256 would give 50
    // here.
    EXPECT_EQ(t.red[51], 51);
    for (int i = 1; i < 256; ++i) EXPECT_GE(t.alpha[size_t(i)], t.alpha[size_t(i - 1)]);

    const G3D::Vector2 s(10, 0), dir(1, 0);
    const float inv = 1.0f / 100.0f;
    const struct {
        int px;
        int index;
    } cases[] = {{-50, 0}, {10, 0}, {60, 127}, {109, 252}, {110, 255}, {400, 255}};
    // The index is the distance along the drag, as a fraction of its length, times 255, truncated
    // and held to 0..255. Pixel 109 is 99 along a drag of 100: 252.45 gives 252.
    for (const auto& k : cases) EXPECT_EQ(gradientIndex(k.px, 0, s, dir, inv), k.index) << k.px;
    // A drag of no length: every pixel takes entry 0.
    const G3D::Vector2 zero(0, 0);
    // Zero divided by a zero length makes the direction NaN, which must be caught before the
    // conversion to an integer index.
    const G3D::Vector2 nanDir = zero / zero.length();
    EXPECT_EQ(gradientIndex(10, 0, s, nanDir, 1.0f / 0.0f), 0);
    EXPECT_EQ(gradientIndex(500, 7, s, nanDir, 1.0f / 0.0f), 0);
}

// The literal is split because a hex escape takes every hex digit that follows, and the final b
// would be read as one.
TEST(CanvasToolObjectRulesTest, CursorLocationsMapToWholeGraphemesBytesAndUnits) {
    // a | e + combining acute | grinning face (two UTF-16 units) | b
    const std::string text = "a"
                             "e\xCC\x81"
                             "\xF0\x9F\x98\x80"
                             "b";
    DrawSkiaCanvasLayerText renderer;
    std::vector<int> positions;
    renderer.generateGraphemePositions(text, positions);
    // Each entry is the byte where a grapheme starts, followed by the text's end and a closing -1.
    // Four graphemes therefore give six entries.
    ASSERT_EQ(positions, (std::vector<int>{0, 1, 4, 8, 9, -1}));
    EXPECT_EQ(graphemeCount(positions, text), 4);
    // Without an end offset in the table, the count has to come from the text itself.
    EXPECT_EQ(graphemeCount({0, -1}, "xyz"), 3);
    const struct {
        int location, byte, unit;
    } cases[] = {{0, 0, 0}, {1, 1, 1}, {2, 4, 3}, {3, 8, 5}, {4, 9, 6}, {5, -1, -1}, {-1, -1, -1}, {9, -1, -1}};
    // Location 3 is byte 8 and unit 5: one unit for a, two for the accented e, two for the face.
    // Location 5 meets the closing -1, while -1 and 9 lie outside the table; all three stay -1
    // through both functions.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.location);
        EXPECT_EQ(byteOfLocation(positions, k.location), k.byte);
        EXPECT_EQ(unitOfByte(text, byteOfLocation(positions, k.location)), k.unit);
    }
    // An insertion ending inside a grapheme (a combining mark typed after a
    // letter) puts the cursor after the whole grapheme.
    EXPECT_EQ(locationAtOrAfterByte(positions, 2), 2);
    EXPECT_EQ(locationAtOrAfterByte(positions, 4), 2);
    // Byte 5 is inside the face, which spans bytes 4 to 8, so the cursor goes to location 3.
    EXPECT_EQ(locationAtOrAfterByte(positions, 5), 3);
    // A byte past the end gives the last location, not -1.
    EXPECT_EQ(locationAtOrAfterByte(positions, 900), 4);
}

TEST(CanvasToolObjectRulesTest, TypedControlCharactersTypeNothing) {
    const struct {
        std::string typed, kept;
    } cases[] = {
        {"x", "x"},
        {"\x1b", ""},
        {"\x01", ""},
        {"\r", ""},
        {"\x7f", ""},
        {"a\tb", "a\tb"},
        {"\x03q", "q"},
        {"\xC3\xA9", "\xC3\xA9"},
        {"\xFF", "\xEF\xBF\xBD"},
    };
    // Control characters are dropped one by one, so the q after \x03 survives, while tab is kept.
    // Valid multi-byte text passes unchanged, and an invalid byte becomes U+FFFD, so the result is
    // valid UTF-8.
    for (const auto& k : cases) EXPECT_EQ(typeableText(k.typed), k.kept) << k.typed;
}

} // namespace
