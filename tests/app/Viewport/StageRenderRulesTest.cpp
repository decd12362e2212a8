#include "G3D/Matrix3.h"
#include "Viewport/StageRenderRules.h"
#include <gtest/gtest.h>
#include <cmath>
#include <numbers>
#include <set>

using G3D::CoordinateFrame;
using G3D::Matrix3;
using G3D::Vector2;
using G3D::Vector3;
using namespace StageRenderRules;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

::testing::AssertionResult near3(const Vector3& a, const Vector3& b, float tolerance = 1e-4f) {
    if ((a - b).length() <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a.toString() << " is not " << b.toString();
}

bool containsSegment(const std::vector<Vector3>& segments, const Vector3& a, const Vector3& b) {
    for (size_t i = 0; i + 1 < segments.size(); i += 2)
        if ((segments[i] - a).length() < 1e-3f && (segments[i + 1] - b).length() < 1e-3f) return true;
    return false;
}

} // namespace

TEST(StageRenderRules, RemapRangeClampsAndScales) {
    struct Case {
        float value, outLow, outHigh, inLow, inHigh, expected;
    } cases[] = {
        {0, -70, 70, -150, 150, 0},
        {150, -70, 70, -150, 150, 70},
        {-150, -70, 70, -150, 150, -70},
        {400, -70, 70, -150, 150, 70},
        {-400, -70, 70, -150, 150, -70},
        {0, -20, 40, -50, 100, 0},
        {-10, -20, 40, -50, 100, -4},
        {25, 0, 1, 0, 100, 0.25f},
        // An empty input range gives the low end rather than a division by zero.
        {3, 5, 9, 2, 2, 5},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(remapRange(c.value, c.outLow, c.outHigh, c.inLow, c.inHigh), c.expected, 1e-5f)
            << c.value << " in " << c.inLow << ".." << c.inHigh;
}

TEST(StageRenderRules, ToneCurveControlPointsStayInTimeOrder) {
    struct Case {
        float brightness, contrast;
        std::array<float, 4> time, value;
    } cases[] = {
        // Contrast 0 gives K = 0.01: an almost straight curve.
        {0, 0, {0, 127.99f / 256, 128.01f / 256, 1}, {0, 128.01f / 256, 127.99f / 256, 1}},
        // Brightness 150 raises both middle values by B = 70.
        {150, 0, {0, 127.99f / 256, 128.01f / 256, 1}, {0, 198.01f / 256, 197.99f / 256, 1}},
        // Contrast -50 gives K = 20.
        {0, -50, {0, 108.0f / 256, 148.0f / 256, 1}, {0, 148.0f / 256, 108.0f / 256, 1}},
        // A positive contrast makes K negative (-4 for 10): the middle
        // times would decrease; they come sorted, each with its value.
        {0, 10, {0, 124.0f / 256, 132.0f / 256, 1}, {0, 132.0f / 256, 124.0f / 256, 1}},
        {-150, 100, {0, 108.0f / 256, 148.0f / 256, 1}, {0, 78.0f / 256, 38.0f / 256, 1}},
    };
    for (const Case& c : cases) {
        const ToneCurvePoints p = stageLayerToneCurve(c.brightness, c.contrast);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(p.time[i], c.time[i], 1e-5f) << c.brightness << " " << c.contrast << " time " << i;
            EXPECT_NEAR(p.value[i], c.value[i], 1e-5f) << c.brightness << " " << c.contrast << " value " << i;
        }
        for (int i = 0; i < 3; ++i) EXPECT_LT(p.time[i], p.time[i + 1]) << c.brightness << " " << c.contrast;
    }
}

TEST(StageRenderRules, GroundGridSpacingAndClampedSubdivisions) {
    // Size 10 in 5 subdivisions: 11 lines each way, 2 apart, from -10 to 10.
    const std::vector<Vector3> lines = groundGridLines(10.0f, 5);
    ASSERT_EQ(lines.size(), size_t(44));
    for (int i = 0; i <= 10; ++i) {
        const float at = -10.0f + 2.0f * float(i);
        EXPECT_TRUE(near3(lines[size_t(2 * i)], Vector3(at, 0, -10)));
        EXPECT_TRUE(near3(lines[size_t(2 * i + 1)], Vector3(at, 0, 10)));
        EXPECT_TRUE(near3(lines[size_t(22 + 2 * i)], Vector3(-10, 0, at)));
        EXPECT_TRUE(near3(lines[size_t(22 + 2 * i + 1)], Vector3(10, 0, at)));
    }
    const std::vector<Vector3> axes = groundGridAxes(10.0f);
    EXPECT_TRUE(containsSegment(axes, Vector3(0, 0, -10), Vector3(0, 0, 10)));
    EXPECT_TRUE(containsSegment(axes, Vector3(-10, 0, 0), Vector3(10, 0, 0)));

    struct Case {
        int subdivisions;
        size_t linesEachWay;
    } cases[] = {{0, 3}, {-7, 3}, {1, 3}, {1000, 2001}, {1001, 2001}, {1 << 30, 2001}, {0x7fffffff, 2001}};
    for (const Case& c : cases)
        EXPECT_EQ(groundGridLines(4.0f, c.subdivisions).size(), 4 * c.linesEachWay) << c.subdivisions;
    for (float size : {0.0f, -1.0f, std::nanf(""), INFINITY}) EXPECT_TRUE(groundGridLines(size, 5).empty()) << size;
}

TEST(StageRenderRules, CameraGizmoBodyCrossAndFrustum) {
    CameraGizmoShape camera;
    camera.frame = CoordinateFrame(Matrix3::identity(), Vector3(0, 0, 10));
    camera.lookAt = Vector3(0, 0, 0);
    camera.displayScale = 4.0f;
    camera.angleOfView = kPi / 2; // t = 1
    camera.aspectRatio = 2.0f;
    camera.nearClip = 1.0f;
    camera.farClip = 100.0f;

    const GizmoLines perspective = cameraGizmo(camera);
    // 12 body edges, 2 cross arms, 4 rays, 3 rectangles of 4 edges and the axis.
    ASSERT_EQ(perspective.segments.size(), size_t(2 * 31));
    EXPECT_TRUE(perspective.strips.empty());
    // The body lies behind the camera: x, y within S/4, z from 0 to S.
    EXPECT_TRUE(containsSegment(perspective.segments, Vector3(-1, -1, 10), Vector3(1, -1, 10)));
    EXPECT_TRUE(containsSegment(perspective.segments, Vector3(1, 1, 10), Vector3(1, 1, 14)));
    // The look-at cross: D = +z, A = D x Y = (-1, 0, 0), B = D x A = (0, -1, 0), each S/2 long.
    EXPECT_TRUE(containsSegment(perspective.segments, Vector3(2, 0, 0), Vector3(-2, 0, 0)));
    EXPECT_TRUE(containsSegment(perspective.segments, Vector3(0, 2, 0), Vector3(0, -2, 0)));
    // A ray to the far corner (t f, t f / a, -f), the far top edge, the
    // look-at rectangle at the look-at distance 10.
    EXPECT_TRUE(containsSegment(perspective.segments, Vector3(0, 0, 10), Vector3(100, 50, -90)));
    EXPECT_TRUE(containsSegment(perspective.segments, Vector3(100, 50, -90), Vector3(-100, 50, -90)));
    EXPECT_TRUE(containsSegment(perspective.segments, Vector3(1, 0.5f, 9), Vector3(1, -0.5f, 9)));
    EXPECT_TRUE(containsSegment(perspective.segments, Vector3(10, 5, 0), Vector3(-10, 5, 0)));
    EXPECT_TRUE(containsSegment(perspective.segments, Vector3(0, 0, 10), Vector3(0, 0, -90)));

    camera.perspective = false;
    EXPECT_EQ(cameraGizmo(camera).segments.size(), size_t(2 * 14)) << "an orthographic camera has no frustum";
}

TEST(StageRenderRules, LightGizmoByType) {
    // A light at (1, 2, 3) shining down -z, display size 2.
    const CoordinateFrame frame(Matrix3::identity(), Vector3(1, 2, 3));
    const GizmoLines spot = lightGizmo(frame, 0, 2.0f, kPi / 2); // e = tan(45) * 2 = 2
    ASSERT_EQ(spot.segments.size(), size_t(10));
    EXPECT_TRUE(containsSegment(spot.segments, Vector3(1, 2, 3), Vector3(1, 2, 1)));
    EXPECT_TRUE(containsSegment(spot.segments, Vector3(1, 2, 3), Vector3(1, 4, 1)));
    EXPECT_TRUE(containsSegment(spot.segments, Vector3(1, 2, 3), Vector3(-1, 2, 1)));
    ASSERT_EQ(spot.strips.size(), size_t(2));
    for (size_t s = 0; s < 2; ++s) {
        const float radius = s == 0 ? 2.0f : 1.0f, z = s == 0 ? 1.0f : 2.0f;
        ASSERT_EQ(spot.strips[s].size(), size_t(42)) << "m from -1 while m <= 1.05";
        for (const Vector3& p : spot.strips[s]) {
            EXPECT_NEAR((p - Vector3(1, 2, z)).length(), radius, 1e-4f);
            EXPECT_NEAR(p.z, z, 1e-5f);
        }
        EXPECT_TRUE(near3(spot.strips[s].front(), Vector3(1, 2 - radius, z))) << "starts at sin(-pi), cos(-pi)";
    }
    for (int type : {1, 2}) {
        const GizmoLines rays = lightGizmo(frame, type, 2.0f, kPi / 2);
        ASSERT_EQ(rays.segments.size(), size_t(10)) << type;
        EXPECT_TRUE(rays.strips.empty());
        EXPECT_TRUE(containsSegment(rays.segments, Vector3(1, 2, 4), Vector3(1, 2, 2)));
        EXPECT_TRUE(containsSegment(rays.segments, Vector3(1.5f, 2, 4), Vector3(1.5f, 2, 2)));
        EXPECT_TRUE(containsSegment(rays.segments, Vector3(1, 1.5f, 4), Vector3(1, 1.5f, 2)));
    }
    EXPECT_TRUE(lightGizmo(frame, 7, 2.0f, 1.0f).segments.empty());
}

TEST(StageRenderRules, DecalAndNullGizmosFollowTheFrameScale) {
    CoordinateFrame decal(Matrix3::identity(), Vector3(0, 0, 0));
    decal.scale = Vector3(2, 4, 1);
    const GizmoLines box = decalGizmo(decal);
    ASSERT_EQ(box.segments.size(), size_t(2 * 15));
    // The point v goes to F(v * 0.5 * scale); F scales by its own scale again.
    EXPECT_TRUE(containsSegment(box.segments, Vector3(-2, -8, -0.5f), Vector3(2, -8, -0.5f)));
    EXPECT_TRUE(containsSegment(box.segments, Vector3(-2, 8, 0.5f), Vector3(2, -8, 0.5f)));
    EXPECT_TRUE(containsSegment(box.segments, Vector3(0, 0, -0.5f), Vector3(0, 0, 0.5f)));

    CoordinateFrame null(Matrix3::identity(), Vector3(5, 0, 0));
    EXPECT_TRUE(nullGizmo(0, null, 2.0f).segments.empty()) << "a group has no gizmo";
    const GizmoLines locator = nullGizmo(1, null, 2.0f);
    ASSERT_EQ(locator.segments.size(), size_t(6));
    EXPECT_TRUE(containsSegment(locator.segments, Vector3(4, 0, 0), Vector3(6, 0, 0)));
    EXPECT_TRUE(containsSegment(locator.segments, Vector3(5, -1, 0), Vector3(5, 1, 0)));
}

TEST(StageRenderRules, HorizonLineAcrossTheView) {
    const float aperture = 36.0f, focal = 18.0f; // horizontal t = 1
    // Level: the horizon halves the view.
    auto level = horizonLine(Matrix3::identity(), focal, aperture, 2.0f, 200.0f, 100.0f);
    ASSERT_TRUE(level);
    EXPECT_TRUE(near3(Vector3((*level)[0].x, (*level)[0].y, 0), Vector3(0, 50, 0)));
    EXPECT_TRUE(near3(Vector3((*level)[1].x, (*level)[1].y, 0), Vector3(200, 50, 0)));

    // Looking down by 20 degrees the horizon rises by tan(20) / h of half the height.
    const float down = 20.0f * kPi / 180.0f;
    const Matrix3 pitch = Matrix3::fromAxisAngle(Vector3(1, 0, 0), -down);
    auto pitched = horizonLine(pitch, focal, aperture, 2.0f, 200.0f, 100.0f);
    ASSERT_TRUE(pitched);
    const double h = 0.5; // the view's height shows t / aspect = 0.5
    EXPECT_NEAR((*pitched)[0].y, (1.0 - std::tan(double(down)) / h) * 50.0, 1e-3);
    EXPECT_NEAR((*pitched)[1].y, (*pitched)[0].y, 1e-3);

    // Rolled by 10 degrees the line tilts by the roll.
    const float roll = 10.0f * kPi / 180.0f;
    auto rolled = horizonLine(Matrix3::fromAxisAngle(Vector3(0, 0, 1), roll), focal, aperture, 2.0f, 200.0f, 100.0f);
    ASSERT_TRUE(rolled);
    const double slope = ((*rolled)[1].y - (*rolled)[0].y) / 200.0;
    EXPECT_NEAR(std::atan(slope), double(roll), 1e-3) << "y grows downwards: the line falls to the right";

    // Straight up or down: no horizon.
    for (float angle : {kPi / 2, -kPi / 2})
        EXPECT_FALSE(horizonLine(Matrix3::fromAxisAngle(Vector3(1, 0, 0), angle), focal, aperture, 2.0f, 200, 100));
}

TEST(StageRenderRules, PerspectiveFitKeepsThePanelInTheView) {
    const float aperture = 36.0f, focal = 35.0f;
    const float horizontal = 2.0f * std::atan(aperture / 2.0f / focal);
    struct Case {
        int panelW, panelH, viewW, viewH;
        bool vertical;
    } cases[] = {
        {1920, 1080, 800, 600, false}, // 16:9 in 4:3: the panel's width fills the view
        {1920, 1080, 2100, 900, true}, // 16:9 in 21:9: the panel's height fills it
        {1600, 900, 1600, 900, false}, // equal aspects: the horizontal branch
        {0, 0, 2100, 900, false},      // a panel without a size fills the width
    };
    for (const Case& c : cases) {
        const PerspectiveFit fit = perspectiveFit(c.panelW, c.panelH, c.viewW, c.viewH, aperture, focal, horizontal);
        EXPECT_EQ(fit.vertical, c.vertical) << c.viewW << "x" << c.viewH;
        if (!c.vertical) {
            EXPECT_FLOAT_EQ(fit.fieldOfView, horizontal);
        } else {
            // The panel's height shows the film width over the panel's aspect.
            const double a = double(c.panelW) / c.panelH;
            EXPECT_NEAR(fit.fieldOfView, 2.0 * std::atan(aperture / a / 2.0 / focal), 1e-6);
        }
    }
    // Width 10 in 800 x 600: x from -5 to 5, y from -3.75 to 3.75.
    const Vector2 half = orthographicHalfExtents(10.0f, 800, 600);
    EXPECT_FLOAT_EQ(half.x, 5.0f);
    EXPECT_FLOAT_EQ(half.y, 3.75f);
}

TEST(StageRenderRules, TargetSizeOverscanAndFits) {
    struct Size {
        int w, h;
        bool half;
        int expectW, expectH;
    } sizes[] = {{15, 15, true, 8, 8}, {3, 3, false, 8, 8}, {801, 600, false, 801, 600}, {801, 600, true, 400, 300}};
    for (const Size& s : sizes) {
        const TargetSize t = stageTargetSize(s.w, s.h, s.half);
        EXPECT_EQ(t.width, s.expectW) << s.w;
        EXPECT_EQ(t.height, s.expectH) << s.h;
    }

    EXPECT_FALSE(overscanAlpha(1.0f));
    EXPECT_FALSE(overscanAlpha(1.5f));
    EXPECT_FLOAT_EQ(*overscanAlpha(0.25f), 0.75f);
    EXPECT_FLOAT_EQ(*overscanAlpha(0.0f), 1.0f);

    // A 16:9 canvas of 160 x 90 in a 200 x 200 view: scaled by 1.25, centred vertically.
    const CoordinateFrame wide = canvasInView(200, 200, 160, 90);
    EXPECT_TRUE(near3(wide.pointToWorldSpace(Vector3(0, 0, 0)), Vector3(0, 43.75f, 0)));
    EXPECT_TRUE(near3(wide.pointToWorldSpace(Vector3(160, 90, 0)), Vector3(200, 156.25f, 0)));
    // The same canvas in a 400 x 90 view: full height, centred across.
    const CoordinateFrame tall = canvasInView(400, 90, 160, 90);
    EXPECT_TRUE(near3(tall.pointToWorldSpace(Vector3(0, 0, 0)), Vector3(120, 0, 0)));

    const G3D::Rect2D inset = dropHighlightRect(false, 0, 0, 0, 0, 300, 200);
    EXPECT_EQ(inset, G3D::Rect2D::xyxy(10, 10, 290, 190));
    EXPECT_EQ(dropHighlightRect(true, 5, 6, 20, 30, 300, 200), G3D::Rect2D::xyxy(5, 6, 25, 36));

    EXPECT_TRUE(near3(Vector3(gammaAdjusted(G3D::Color3(0.5f, 1, 0), 2.2f).r, 0, 0), Vector3(0.2176f, 0, 0)));
}

// Points in clip space by two matrices: the identity (orthographic, w 1)
// and one whose w is -z (a camera looking down -z), in a 200 x 100 view.
TEST(StageRenderRules, ScreenRegionBoundsWhatWasDrawn) {
    const G3D::Matrix4 identity = G3D::Matrix4::identity();
    const G3D::Matrix4 perspective(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -1, 0);
    struct Case {
        const char* name;
        G3D::Matrix4 toClip;
        std::vector<Vector3> points;
        float margin;
        bool whole;
        G3D::Rect2D rect;
    } cases[] = {
        {"centre",
         identity,
         {Vector3(-0.5f, -0.5f, 0), Vector3(0.5f, 0.5f, 0)},
         0,
         false,
         G3D::Rect2D::xyxy(50, 25, 150, 75)},
        {"margin",
         identity,
         {Vector3(-0.5f, -0.5f, 0), Vector3(0.5f, 0.5f, 0)},
         3,
         false,
         G3D::Rect2D::xyxy(47, 22, 153, 78)},
        {"y runs down",
         identity,
         {Vector3(-1, 1, 0), Vector3(-0.5f, 0.5f, 0)},
         0,
         false,
         G3D::Rect2D::xyxy(0, 0, 50, 25)},
        {"clamped at the edges",
         identity,
         {Vector3(0.5f, 0, 0), Vector3(2, 1.5f, 0)},
         0,
         false,
         G3D::Rect2D::xyxy(150, 0, 200, 50)},
        {"wholly outside",
         identity,
         {Vector3(3, 0, 0), Vector3(4, 0.25f, 0)},
         1,
         false,
         G3D::Rect2D::xyxy(200, 36, 200, 51)},
        {"out to whole pixels", identity, {Vector3(0.001f, 0, 0)}, 0.5f, false, G3D::Rect2D::xyxy(99, 49, 101, 51)},
        {"in front of the eye",
         perspective,
         {Vector3(0.5f, 0, -2), Vector3(-1, -0.5f, -1)},
         0,
         false,
         G3D::Rect2D::xyxy(0, 50, 125, 75)},
        {"behind the eye",
         perspective,
         {Vector3(0, 0, -2), Vector3(0, 0, 1)},
         0,
         true,
         G3D::Rect2D::xyxy(0, 0, 200, 100)},
        {"on the eye's plane", perspective, {Vector3(1, 1, 0)}, 0, true, G3D::Rect2D::xyxy(0, 0, 200, 100)},
        {"nothing", identity, {}, 4, false, G3D::Rect2D::xywh(0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        ScreenRegion region;
        region.addPoints(c.toClip, c.points.data(), c.points.size(), c.margin, 200, 100);
        EXPECT_EQ(region.whole(), c.whole) << c.name;
        EXPECT_EQ(region.empty(), c.points.empty()) << c.name;
        EXPECT_EQ(region.rect(200, 100), c.rect)
            << c.name << ": " << region.rect(200, 100).x0() << "," << region.rect(200, 100).y0() << " "
            << region.rect(200, 100).x1() << "," << region.rect(200, 100).y1();
    }

    // A box counts by its eight corners; regions merge into their union.
    ScreenRegion box;
    box.addBox(identity, Vector3(-0.5f, -0.5f, -1), Vector3(0, 0, 1), 0, 200, 100);
    EXPECT_EQ(box.rect(200, 100), G3D::Rect2D::xyxy(50, 50, 100, 75));
    ScreenRegion merged;
    merged.add(ScreenRegion());
    EXPECT_TRUE(merged.empty());
    merged.add(box);
    const Vector3 corner(0.75f, 0.75f, 0);
    ScreenRegion other;
    other.addPoints(identity, &corner, 1, 0, 200, 100);
    merged.add(other);
    EXPECT_EQ(merged.rect(200, 100), G3D::Rect2D::xyxy(50, 12, 175, 75));
    ScreenRegion whole;
    whole.addWhole();
    merged.add(whole);
    EXPECT_TRUE(merged.whole());
}
