#include "G3D/CoordinateFrame.h"
#include "Viewport/SelectionManipulator.h"
#include "Viewport/StagePickRules.h"
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <vector>

using G3D::Matrix3;
using G3D::Matrix4;
using G3D::Vector3;
using G3D::Vector4;
using namespace StagePickRules;

namespace {

::testing::AssertionResult near3(const Vector3& a, const Vector3& b, float tolerance = 1e-4f) {
    if ((a - b).length() <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a.toString() << " is not " << b.toString();
}

// A 20 x 20 read where every pixel shows `fill`, and the listed central
// pixels (row, column) another id.
std::vector<std::uint8_t> square(std::uint32_t fill, std::initializer_list<std::pair<std::uint32_t, int>> counts) {
    std::vector<std::uint8_t> px(ClickSide * ClickSide * 4);
    auto put = [&](int i, std::uint32_t id) {
        const auto c = encodeId(id);
        px[4 * i] = c[0];
        px[4 * i + 1] = c[1];
        px[4 * i + 2] = c[2];
        px[4 * i + 3] = 255;
    };
    for (int i = 0; i < ClickSide * ClickSide; ++i) put(i, fill);
    int n = 0;
    for (const auto& [id, count] : counts)
        for (int k = 0; k < count; ++k, ++n) put((7 + n / 6) * ClickSide + 7 + n % 6, id);
    return px;
}

void expectOrthonormal(const TargetFrame& t) {
    for (const Vector3& v : {t.x, t.y, t.z}) {
        ASSERT_TRUE(v.isFinite());
        EXPECT_NEAR(v.length(), 1.0f, 1e-5f);
    }
    EXPECT_NEAR(t.x.dot(t.y), 0.0f, 1e-5f);
    EXPECT_NEAR(t.y.dot(t.z), 0.0f, 1e-5f);
    EXPECT_TRUE(near3(t.x.cross(t.y), t.z)) << "right-handed";
}

} // namespace

TEST(StagePickRules, IdColoursRoundTrip) {
    for (std::uint32_t id : {0u, 1u, 255u, 256u, 65535u, 65536u, 1234567u, BackgroundId - 1}) {
        const auto c = encodeId(id);
        const std::uint8_t rgba[4] = {c[0], c[1], c[2], 255};
        EXPECT_EQ(decodeId(rgba), id);
    }
    const std::uint8_t white[4] = {255, 255, 255, 255};
    EXPECT_EQ(decodeId(white), BackgroundId);
    EXPECT_EQ(encodeId(258), (std::array<std::uint8_t, 3>{2, 1, 0}));
}

TEST(StagePickRules, ClickVotesInTheCentralSixBySix) {
    struct Case {
        std::vector<std::uint8_t> pixels;
        int idCount, expected;
        const char* why;
    } cases[] = {
        {square(BackgroundId, {}), 5, -1, "background only"},
        {square(BackgroundId, {{3, 1}}), 5, 3, "one pixel is enough"},
        {square(BackgroundId, {{4, 20}, {2, 16}}), 5, 4, "the larger share wins"},
        {square(BackgroundId, {{4, 18}, {2, 18}}), 5, 2, "a tie goes to the lower id"},
        {square(1, {{BackgroundId, 36}}), 5, -1, "pixels outside the centre do not count"},
        {square(BackgroundId, {{7, 30}, {1, 6}}), 5, 1, "ids at or above the count are ignored"},
    };
    for (const Case& c : cases) EXPECT_EQ(clickWinner(c.pixels.data(), c.idCount), c.expected) << c.why;
}

TEST(SelectionManipulator, ADragUnderTwoPixelsEitherWayIsATwentyPixelClick) {
    struct Case {
        G3D::Vector2 start, end;
        int width, height;
        bool click;
    } cases[] = {
        {{10, 10}, {10, 10}, 20, 20, true},    {{10, 10}, {11.9f, 80}, 20, 20, true}, // 1 pixel wide however tall
        {{10, 10}, {90, 8.5f}, 20, 20, true},                                         // 1 pixel tall
        {{10, 10}, {12, 12}, 2, 2, false},                                            // 2 x 2 is already a rectangle
        {{50, 40}, {10.5f, 5}, 39, 35, false},                                        // either corner first, truncated
    };
    for (const Case& c : cases) {
        int w = -1, h = -1;
        bool click = !c.click;
        SelectionManipulator::region(c.start, c.end, w, h, click);
        EXPECT_EQ(click, c.click) << c.start.toString() << c.end.toString();
        EXPECT_EQ(w, c.width) << c.start.toString() << c.end.toString();
        EXPECT_EQ(h, c.height) << c.start.toString() << c.end.toString();
    }
}

TEST(StagePickRules, RectangleListsEveryIdOnceInOrder) {
    std::vector<std::uint8_t> px = square(BackgroundId, {{6, 3}, {2, 1}, {6, 2}, {0, 1}, {9, 4}});
    EXPECT_EQ(rectangleIds(px.data(), ClickSide * ClickSide, 7), (std::vector<int>{0, 2, 6}));
    EXPECT_TRUE(rectangleIds(px.data(), 0, 7).empty());
}

TEST(StagePickRules, TargetFrameFromThePickedPointAndNormal) {
    const Matrix4 identity = Matrix4::identity();
    const Matrix4 turned(Matrix3::fromAxisAngle(Vector3(0, 1, 0), 0.5f) * Matrix3::fromDiagonal(Vector3(2, 3, 4)),
                         Vector3(5, 6, 7));
    const Vector4 up(0, 1, 0, 1);
    struct Case {
        Vector4 position, normal;
        bool rotate;
        Matrix4 world;
        bool picked;
        Vector3 y;
        const char* why;
    } cases[] = {
        {{1, 2, 3, 1}, up, true, identity, true, {0, 1, 0}, "a floor"},
        {{1, 2, 3, 1}, {0, 0, 2, 1}, true, identity, true, {0, 0, 1}, "a normal along the entry's Z axis"},
        {{1, 2, 3, 1}, {0, 0, -1, 1}, true, identity, true, {0, 0, -1}, "against the entry's Z axis"},
        {{1, 2, 3, 1},
         {1, 1, 0, 0.5f},
         true,
         turned,
         true,
         turned.column(1).xyz().direction(),
         "alpha 0.5: no normal, the entry's own axes"},
        {{1, 2, 3, 1}, {1, 1, 0, std::nanf("")}, true, identity, true, {0, 1, 0}, "a NaN alpha counts as 0.5"},
        {{1, 2, 3, 1},
         {std::nanf(""), 0, 0, 1},
         true,
         identity,
         true,
         {0, 1, 0},
         "a NaN normal keeps the entry's axes"},
        {{1, 2, 3, 1}, {0, 0, 0, 1}, true, identity, true, {0, 1, 0}, "a zero normal keeps the entry's axes"},
        {{1, 2, 3, 1}, {1, 0, 0, 1}, false, turned, true, turned.column(1).xyz().direction(), "rotate off"},
        {{1, 0, 0, 1}, up, true, Matrix4::scale(0.0f), true, {0, 1, 0}, "an entry of zero scale"},
        {{0.0005f, 0, 0, 0.0005f}, up, true, identity, false, {}, "within 0.001 of zero: no pick"},
        {{0, 0, 0, 0}, up, true, identity, false, {}, "background"},
    };
    for (const Case& c : cases) {
        TargetFrame previous;
        previous.position = Vector3(9, 9, 9);
        const TargetFrame t = targetFrame(c.position, c.normal, c.rotate, c.world, previous);
        EXPECT_EQ(t.picked, c.picked) << c.why;
        if (!c.picked) {
            EXPECT_TRUE(near3(t.position, Vector3(9, 9, 9))) << c.why << ": a miss keeps the old target";
            continue;
        }
        SCOPED_TRACE(c.why);
        expectOrthonormal(t);
        EXPECT_TRUE(near3(t.y, c.y));
        EXPECT_TRUE(near3(t.position, c.position.xyz()));
    }
}

TEST(StagePickRules, AParallelNormalTakesTheEntrysXAxis) {
    const Matrix4 world(Matrix3::fromAxisAngle(Vector3(0, 0, 1), 0.4f), Vector3());
    const TargetFrame t = targetFrame({1, 1, 1, 1}, {0, 0, 1, 1}, true, world, {});
    EXPECT_TRUE(near3(t.x, world.column(0).xyz()));
    // In the general case X is perpendicular to the normal and the entry's Z.
    const TargetFrame g = targetFrame({1, 1, 1, 1}, {0, 1, 0, 1}, true, world, {});
    EXPECT_NEAR(g.x.dot(world.column(2).xyz()), 0.0f, 1e-6f);
    EXPECT_TRUE(near3(g.x, Vector3(0, 1, 0).cross(Vector3(0, 0, 1))));
}

TEST(StagePickRules, PlacementLandsThePivotOnThePoint) {
    TargetFrame target;
    target.picked = true;
    target.x = Vector3(1, 0, 0);
    target.y = Vector3(0, 0, -1);
    target.z = Vector3(0, 1, 0);
    target.position = Vector3(4, 0, 2);
    const Vector3 pivot(0, -1, 0);
    const Matrix4 world = Matrix4::translation(1, 1, 1);
    const EntryPlacement p = placeEntry(target, true, world, nullptr, Vector3(1, 1, 1), Matrix3::identity(), pivot);
    EXPECT_TRUE(near3(p.translation, Vector3(4, 0, 2) - pivot));
    EXPECT_TRUE(p.rotation.fuzzyEq(target.rotation()));

    const EntryPlacement still =
        placeEntry(target, false, world, nullptr, Vector3(1, 1, 1), Matrix3::identity(), pivot);
    EXPECT_TRUE(near3(still.translation, Vector3(1, 1, 1))) << "translate off keeps the translation";

    // Under a parent turned a quarter about Y and scaled by 2 the move is
    // taken into the parent's axes.
    const Matrix4 parent(Matrix3::fromAxisAngle(Vector3(0, 1, 0), 1.5707964f) * Matrix3::fromDiagonal(Vector3(2, 2, 2)),
                         Vector3(10, 0, 0));
    const Matrix4 child = parent * Matrix4::translation(1, 0, 0);
    const EntryPlacement under =
        placeEntry(target, true, child, &parent, Vector3(1, 0, 0), Matrix3::identity(), Vector3());
    const Vector3 landed = (parent * Vector4(under.translation, 1)).xyz();
    EXPECT_TRUE(near3(landed, target.position, 1e-4f));
    const Matrix3 worldRotation = parent.upper3x3() * (1.0f / 2.0f) * under.rotation;
    EXPECT_TRUE(worldRotation.fuzzyEq(target.rotation(), 1e-5f));
}

TEST(StagePickRules, PreviewKeepsTheWorldScale) {
    TargetFrame target;
    target.x = Vector3(0, 1, 0);
    target.y = Vector3(-1, 0, 0);
    target.z = Vector3(0, 0, 1);
    target.position = Vector3(3, 3, 3);
    const Matrix4 world = Matrix4::translation(1, 0, 0) * Matrix4::scale(2, 3, 4);
    const Matrix4 m = previewMatrix(target, true, world, Vector3(0, 0, 1));
    const G3D::CoordinateFrame f = m.approxCoordinateFrame();
    EXPECT_TRUE(near3(f.scale, Vector3(2, 3, 4)));
    EXPECT_TRUE(near3(f.translation + target.rotation() * Vector3(0, 0, 1), Vector3(3, 3, 3)));
    const Matrix4 kept = previewMatrix(target, false, world, Vector3(0, 0, 1));
    EXPECT_TRUE(near3(kept.column(3).xyz() + target.rotation() * Vector3(0, 0, 1), Vector3(1, 0, 1)))
        << "translate off turns about the pivot in place";
}
