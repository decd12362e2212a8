/*
 * Checks G3D's geometry and spline types against results that can be worked out by hand: boxes and
 * culling, ray hit times, closest points, splines inside and outside their time range, and two
 * small value types. Each test builds its own objects and shares no state with the others, so they
 * can run in any order. Exact comparison is used where the arithmetic is exact or a value is
 * passed through, and a tolerance where roots, rotations or interpolation bring rounding.
 */
#include "G3D/AABox.h"
#include "G3D/Any.h"
#include "G3D/Box.h"
#include "G3D/CoordinateFrame.h"
#include "G3D/LineSegment.h"
#include "G3D/PhysicsFrameSpline.h"
#include "G3D/Point2unorm16.h"
#include "G3D/Ray.h"
#include "G3D/Spline.h"
#include "G3D/superFastHash.h"
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <vector>
#include <string>

using namespace G3D;

// An empty box must add nothing when merged. If it counted as a point at the origin, the low z
// below would be 0 and not 3.
TEST(AABox, EmptyMergesAsNothing) {
    AABox b = AABox::empty();
    EXPECT_TRUE(b.isEmpty());
    EXPECT_EQ(b.volume(), 0.0f);
    EXPECT_FALSE(b.contains(Vector3()));
    b.merge(AABox::empty());
    EXPECT_TRUE(b.isEmpty());
    b.merge(Vector3(1, 2, 3));
    // The corners are given with z running from 5 down to 4, so the high z of 5 expected below
    // also shows that the constructor sorts each axis.
    b.merge(AABox(Vector3(-1, 0, 5), Vector3(0, 4, 4)));
    EXPECT_EQ(b.low(), Vector3(-1, 0, 3));
    EXPECT_EQ(b.high(), Vector3(1, 4, 5));
    EXPECT_EQ(b.center(), Vector3(0, 2, 4));
    // The sides are 2, 4 and 2.
    EXPECT_EQ(b.volume(), 16.0f);
    // Corner 5 takes the high x, the low y and the high z.
    EXPECT_EQ(b.corner(5), Vector3(1, 0, 5));
    EXPECT_TRUE(b.contains(Vector3(1, 4, 5))) << "edges belong to the box";
    EXPECT_TRUE(b.intersect(AABox(Vector3(10, 10, 10), Vector3(11, 11, 11))).isEmpty());
}

TEST(AABox, CulledByPlanes) {
    const AABox b(Vector3(0, 0, 0), Vector3(1, 1, 1));
    const Plane aboveTwo(Vector3::unitY(), Vector3(0, 2, 0)); // inside: y >= 2
    const Plane aboveHalf(Vector3::unitY(), Vector3(0, 0.5f, 0));
    // A box is culled once it lies wholly outside one plane. A plane that cuts through it does not
    // cull, the order of the planes does not matter, and an empty list culls nothing.
    EXPECT_TRUE(b.culledBy(Array<Plane>{aboveTwo}));
    EXPECT_FALSE(b.culledBy(Array<Plane>{aboveHalf}));
    EXPECT_TRUE(b.culledBy(Array<Plane>{aboveHalf, aboveTwo}));
    EXPECT_FALSE(b.culledBy(Array<Plane>{}));
}

TEST(Ray, IntersectionTimes) {
    const AABox box(Vector3(-1, -1, -1), Vector3(1, 1, 1));
    const float inf = std::numeric_limits<float>::infinity();
    // Times are distances along a direction brought to unit length: the diagonal ray goes from (3,
    // 3, 0) to the edge at (1, 1, 0), which is 2 * sqrt(2), although its direction was given as
    // (-1, -1, 0). A miss is infinity, and a start inside the box gives 0.
    const struct {
        const char* name;
        Ray ray;
        float expected;
    } cases[] = {
        {"hit from outside", Ray(Vector3(0, 0, 5), Vector3(0, 0, -1)), 4.0f},
        {"starts inside", Ray(Vector3(0, 0, 0), Vector3(1, 0, 0)), 0.0f},
        {"points away", Ray(Vector3(0, 0, 5), Vector3(0, 0, 1)), inf},
        {"passes beside", Ray(Vector3(2, 0, 5), Vector3(0, 0, -1)), inf},
        {"axis-parallel on the face", Ray(Vector3(1, 0, 5), Vector3(0, 0, -1)), 4.0f},
        {"diagonal", Ray(Vector3(3, 3, 0), Vector3(-1, -1, 0)), 2.0f * std::sqrt(2.0f)},
    };
    for (const auto& c : cases) {
        const float t = c.ray.intersectionTime(box);
        // Infinity needs an exact comparison, since the difference of two infinities is NaN and
        // would fail any tolerance.
        if (std::isinf(c.expected))
            EXPECT_EQ(t, c.expected) << c.name;
        else
            EXPECT_NEAR(t, c.expected, 1e-5f) << c.name;
    }
    EXPECT_EQ(Ray(Vector3(), Vector3(1, 0, 0)).intersectionTime(AABox::empty()), inf);

    const Ray down(Vector3(0.2f, 5, 0.2f), Vector3(0, -1, 0));
    EXPECT_NEAR(down.intersectionTime(Plane(Vector3::unitY(), Vector3(0, 1, 0))), 4.0f, 1e-6f);
    // The ray passes the centre at a squared distance of 0.04 + 0.04 = 0.08, so it meets the
    // sphere at height sqrt(4 - 0.08).
    EXPECT_NEAR(down.intersectionTime(Sphere(Vector3(), 2)), 5.0f - std::sqrt(4.0f - 0.08f), 1e-5f);
    EXPECT_NEAR(down.intersectionTime(Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 0, 1)), 5.0f, 1e-6f);
    // This triangle starts at x = 1 and z = 1, so the ray at 0.2, 0.2 passes it by.
    EXPECT_EQ(down.intersectionTime(Vector3(1, 0, 1), Vector3(2, 0, 1), Vector3(1, 0, 2)), inf);

    // An oriented box turned 45 degrees about Y and scaled by 2 in x.
    const CFrame f(Matrix3::fromAxisAngle(Vector3::unitY(), 0.78539816f), Vector3(0, 0, -10), Vector3(2, 1, 1));
    const Box turned = f.toWorldSpace(box);
    // The box of side 2 has volume 8, doubled by the scale in x.
    EXPECT_NEAR(turned.volume(), 16.0f, 1e-4f);
    // Both points lie about 1.84 from the centre: within the half length of 2 along the stretched
    // axis, but beyond the half length of 1 across it.
    EXPECT_TRUE(turned.contains(Vector3(1.3f, 0, -11.3f))) << "along the stretched x axis";
    EXPECT_FALSE(turned.contains(Vector3(1.3f, 0, -8.7f))) << "across the short z axis";
    const Ray r(Vector3(0, 0, 0), Vector3(0, 0, -1));
    const float t = r.intersectionTime(turned);
    EXPECT_TRUE(std::isfinite(t));
    // Brackets the hit: just after the returned time the ray is inside the box, and just before it
    // still outside.
    EXPECT_TRUE(turned.contains(r * (t + 1e-3f)));
    EXPECT_FALSE(turned.contains(r * (t - 1e-2f)));
}

TEST(LineSegment, ClosestPointClampsToEnds) {
    const LineSegment s = LineSegment::fromTwoPoints(Vector3(0, 0, 0), Vector3(2, 0, 0));
    EXPECT_EQ(s.closestPoint(Vector3(1, 5, 0)), Vector3(1, 0, 0));
    EXPECT_EQ(s.closestPoint(Vector3(-3, 1, 0)), Vector3(0, 0, 0));
    EXPECT_EQ(s.closestPoint(Vector3(9, 1, 0)), Vector3(2, 0, 0));
    // The closest point is (1, 0, 0), leaving an offset of (0, 3, 4).
    EXPECT_EQ(s.distance(Vector3(1, 3, 4)), 5.0f);
}

TEST(Spline, CubicThroughControlsLinearOutside) {
    Spline<float> s;
    s.interpolationMode = SplineInterpolationMode::CUBIC;
    s.append(0.0f, 0.0f);
    s.append(1.0f, 1.0f);
    s.append(3.0f, 2.0f);
    for (int i = 0; i < s.size(); ++i) EXPECT_NEAR(s.evaluate(s.time[i]), s.control[i], 1e-6f) << i;
    // Beyond the ends it goes on along the end segments.
    EXPECT_NEAR(s.evaluate(-1.0f), -1.0f, 1e-5f);
    // The last segment rises 1 over 2 units of time, so two units past its end the value is 2 + 2
    // * 0.5 = 3.
    EXPECT_NEAR(s.evaluate(5.0f), 3.0f, 1e-5f);
    EXPECT_NEAR(s.evaluate(4.0f), 2.5f, 1e-5f);

    Spline<float> straight;
    for (int i = 0; i < 4; ++i) straight.append(float(i), 2.0f * float(i));
    EXPECT_NEAR(straight.evaluate(1.5f), 3.0f, 1e-5f) << "a line stays a line";

    // Clamping holds the first and last control values instead of going on along the segments.
    s.extrapolationMode = SplineExtrapolationMode::CLAMP;
    EXPECT_EQ(s.evaluate(-5.0f), 0.0f);
    EXPECT_EQ(s.evaluate(9.0f), 2.0f);
}

TEST(Spline, CyclicWraps) {
    Spline<float> s;
    s.setCyclic(true);
    // The time from the last control back to the first, which makes the period 2 + 1 = 3. The
    // shifts of 3 and -6 below are therefore whole periods.
    s.finalInterval = 1.0f;
    s.append(0.0f, 0.0f);
    s.append(1.0f, 1.0f);
    s.append(2.0f, 0.0f);
    EXPECT_FLOAT_EQ(s.duration(), 3.0f);
    for (float t : {0.0f, 0.4f, 1.0f, 2.5f}) {
        EXPECT_NEAR(s.evaluate(t + 3.0f), s.evaluate(t), 1e-5f) << t;
        EXPECT_NEAR(s.evaluate(t - 6.0f), s.evaluate(t), 1e-5f) << t;
    }
    EXPECT_NEAR(s.evaluate(4.0f), 1.0f, 1e-5f);
}

// Times read from a scene file need not increase: equal times, a cyclic
// spline of no length and absurd times must give finite values, not a
// division by zero or an index that overflows.
TEST(Spline, DegenerateTimesGiveFiniteValues) {
    // One spline to build: its control times, how it goes on outside them, and the interval that
    // closes a cycle.
    struct Case {
        const char* what;
        std::vector<float> times;
        SplineExtrapolationMode mode;
        float finalInterval;
    };
    const Case cases[] = {
        {"two controls at one time", {0.0f, 0.0f}, SplineExtrapolationMode::LINEAR, -1.0f},
        {"three controls at one time", {2.0f, 2.0f, 2.0f}, SplineExtrapolationMode::LINEAR, -1.0f},
        {"cyclic of no length", {0.0f, 0.0f}, SplineExtrapolationMode::CYCLIC, -1.0f},
        {"cyclic, zero final interval", {1.0f, 1.0f, 1.0f}, SplineExtrapolationMode::CYCLIC, 0.0f},
        {"times running back", {3.0f, 1.0f, 0.0f}, SplineExtrapolationMode::LINEAR, -1.0f},
        {"ordinary cyclic", {0.0f, 1.0f, 2.0f}, SplineExtrapolationMode::CYCLIC, 1.0f},
    };
    const float inf = std::numeric_limits<float>::infinity();
    for (const Case& c : cases) {
        for (SplineInterpolationMode interp : {SplineInterpolationMode::LINEAR, SplineInterpolationMode::CUBIC}) {
            Spline<float> s;
            s.extrapolationMode = c.mode;
            s.interpolationMode = interp;
            s.finalInterval = c.finalInterval;
            // Control values are the indices 0, 1, 2, so controls that share a time still differ
            // in value and a division by their time difference would show.
            for (size_t k = 0; k < c.times.size(); ++k) s.append(c.times[k], float(k));
            for (float at : {-inf, -1e30f, -1.0f, 0.0f, 0.5f, 1.0f, 2.0f, 7.0f, 1e30f, inf}) {
                const float v = s.evaluate(at);
                if (!std::isfinite(at) || std::fabs(at) > 1e20f) continue; // only that it returns
                EXPECT_TRUE(std::isfinite(v)) << c.what << " at " << at << " gave " << v;
            }
        }
    }
}

TEST(PhysicsFrameSpline, ShortArcAndAnyRoundTrip) {
    PhysicsFrameSpline s;
    const Quat a = Quat::fromAxisAngleRotation(Vector3::unitY(), 0.0f);
    const Quat b = Quat::fromAxisAngleRotation(Vector3::unitY(), 1.0f);
    s.append(0.0f, PhysicsFrame(a, Vector3(0, 0, 0)));
    // A quaternion and its negative are the same rotation, but blending straight towards -b would
    // take the long way round. The halfway angle of 0.5 shows that the short arc is taken.
    s.append(1.0f, PhysicsFrame(-b, Vector3(2, 0, 0))); // same rotation as b
    s.interpolationMode = SplineInterpolationMode::LINEAR;
    const PhysicsFrame mid = s.evaluate(0.5f);
    EXPECT_TRUE(mid.rotation.isUnit());
    Vector3 axis;
    float angle;
    mid.rotation.toAxisAngleRotation(axis, angle);
    EXPECT_NEAR(angle, 0.5f, 1e-3f);
    EXPECT_NEAR(mid.translation.x, 1.0f, 1e-6f);

    const Any any = s.toAny();
    EXPECT_EQ(any.name(), "PFrameSpline");
    const PhysicsFrameSpline back(any);
    // Fatal, because control[1] is read below.
    ASSERT_EQ(back.size(), 2);
    EXPECT_EQ(back.time, s.time);
    EXPECT_EQ(back.interpolationMode, SplineInterpolationMode::LINEAR);
    // Compared as coordinate frames, so the sign of the quaternion does not matter, and with a
    // tolerance for rounding on the way through Any.
    EXPECT_TRUE(back.control[1].toCoordinateFrame().fuzzyEq(s.control[1].toCoordinateFrame(), 1e-5f));
}

TEST(SmallTypes, Point2unorm16AndHash) {
    EXPECT_EQ(Point2unorm16(Vector2(0, 1)), Point2unorm16::fromBits(0, 65535));
    // Values outside 0 to 1 are clamped to the ends of the range.
    EXPECT_EQ(Point2unorm16(Vector2(-3, 7)), Point2unorm16::fromBits(0, 65535));
    // 0.5 * 65535 is 32767.5, which rounds up; a NaN component becomes 0.
    EXPECT_EQ(Point2unorm16(Vector2(0.5f, NAN)).x, 32768);
    EXPECT_EQ(Point2unorm16(Vector2(0.5f, NAN)).y, 0);

    // Length 0 hashes to 0 even though the pointer is valid.
    EXPECT_EQ(superFastHash("abc", 0), 0u);
    const std::string s = "The quick brown fox";
    // The copy has another address, so equal hashes show that the bytes alone count.
    EXPECT_EQ(superFastHash(s.data(), s.size()), superFastHash(std::string(s).data(), s.size()));
    // Every tail length mixes its bytes in, high bytes included.
    for (size_t n = 1; n <= 7; ++n) {
        // The strings differ in their last byte alone, so a tail byte left out of the hash would
        // make the two equal. 0xC3 is negative where char is signed.
        std::string a(n, 'x'), b(n, 'x');
        b[n - 1] = char(0xC3);
        EXPECT_NE(superFastHash(a.data(), n), superFastHash(b.data(), n)) << n;
    }
}
