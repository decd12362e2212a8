/*
 * Drives a manipulator of move, turn and scale handles with pointer positions in pixels and
 * compares the hovered handle, the resulting frame and the colours with values worked out by hand.
 * The pointer tests go through placed(), which sets the frame and then the screen state for a
 * view, and through dragged(), which adds a press and a series of moves. The same hitTest() call
 * picks the hovered handle while no drag runs and carries the drag on after a press, so the order
 * of press, refresh and move matters. Expected values rest on 100 pixels a world unit and 120
 * pixels a handle unit.
 */
#include "Viewport/TransformManipulator.h"
#include "Viewport/TransformManipulatorRules.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <numbers>

using G3D::CoordinateFrame;
using G3D::Matrix3;
using G3D::Vector2;
using G3D::Vector3;
using namespace TransformManipulatorRules;

namespace {

// Looking down -Z from z = 10 at 8 world units across 800 x 600 pixels:
// 100 pixels a unit, the world origin at (400, 300), y up on screen.
View frontView() { return orthographicView(CoordinateFrame(Vector3(0, 0, 10)), 8.0f, 0.1f, 100.0f, 800, 600); }

// The eye stands where frontView has it, so the world origin is again in the middle at (400, 300),
// but the pixels a unit shrink with the distance from the eye.
View perspective() {
    return perspectiveView(CoordinateFrame(Vector3(0, 0, 10)), std::numbers::pi_v<float> / 3.0f, true, 0.1f, 100.0f,
                           800, 600);
}

::testing::AssertionResult near3(const Vector3& a, const Vector3& b, float tolerance = 1e-3f) {
    // The tolerance bounds the length of the difference, not each component, so it is a distance
    // in the unit of the vectors compared.
    if ((a - b).length() <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a.toString() << " is not " << b.toString();
}

// The handle groups to switch on. They overlap around the origin, so a test of one handle's rule
// turns on its group alone.
struct Modes {
    bool translate, rotate, scale;
};

// Gives a manipulator ready for pointer events but with no hover and no drag yet. The screen state
// comes last because the unit size depends on where the frame's origin lies in the view.
Manipulator placed(const View& view, Modes m, float handleSize = 1.0f, Vector3 origin = Vector3()) {
    Manipulator manip;
    manip.translateOn = m.translate;
    manip.rotateOn = m.rotate;
    manip.scaleOn = m.scale;
    manip.handleSize = handleSize;
    const CoordinateFrame f(origin);
    manip.updateFrame(f);
    manip.setFrame(f);
    manip.updateScreenState(view, 1.0f);
    return manip;
}

// A press at a, then moves through the path, the screen state refreshed
// before every step as the views do.
Manipulator dragged(const View& view, Modes m, Vector2 a, std::initializer_list<Vector2> path, Vector3 origin = {}) {
    Manipulator manip = placed(view, m, 1.0f, origin);
    // The casts cut positions to whole pixels, so a test with fractional points has to reckon with
    // the truncated ones.
    EXPECT_TRUE(manip.mousePressEvent(view, int(a.x), int(a.y), 1.0f));
    for (const Vector2& p : path) {
        manip.updateScreenState(view, 1.0f);
        // With a drag running, hitTest() moves the frame by the step from the last pointer
        // position and asks for a repaint, even when the step turns out to change nothing.
        EXPECT_TRUE(manip.hitTest(view, int(p.x), int(p.y), 1.0f));
    }
    return manip;
}

} // namespace

TEST(TransformManipulatorRules, HandleGeometryMatchesTheHandleTable) {
    const auto h = makeHandles();
    for (int k = 0; k < 3; ++k) {
        // The constants of a group follow each other in axis order, so adding k to the X handle
        // gives the handle of axis k, and k also picks the component to compare.
        for (int i : {MoveX + k, ScaleX + k}) {
            ASSERT_EQ(h[i].lines.size(), 1u);
            ASSERT_EQ(h[i].lines[0].size(), 1u);
            EXPECT_FALSE(h[i].drawLines);
            EXPECT_NEAR(h[i].lines[0][0].point[k], 0.2f, 1e-6f);
            // The direction carries the length and is not a unit vector: the line starts at 0.2
            // and ends at 0.2 + 0.9 = 1.1 handle units, which gives the 24 and 132 pixels used in
            // the hit tests.
            EXPECT_NEAR(h[i].lines[0][0].direction[k], 0.9f, 1e-6f);
        }
        ASSERT_EQ(h[TurnX + k].lines.size(), 1u);
        // Forty segments are 9 degrees each, so a chord lies 4.5 degrees off the circle's tangent
        // at its ends.
        ASSERT_EQ(h[TurnX + k].lines[0].size(), 40u);
        EXPECT_TRUE(h[TurnX + k].drawLines);
        for (const Segment3& s : h[TurnX + k].lines[0]) {
            EXPECT_NEAR(s.point[k], 0.0f, 1e-6f) << "ring " << k << " leaves its plane";
            EXPECT_NEAR(s.point.length(), 0.65f, 1e-5f);
        }
    }
    // The second ring's first point is the first ring's (0, 0.65, 0) permuted to (0, 0, 0.65).
    EXPECT_TRUE(near3(h[TurnY].lines[0][0].point, Vector3(0, 0, 0.65f), 1e-6f));
    // MoveFree, ScaleUniform and TurnView are still hit in the cases below, by pixel distances
    // from the screen origin: a centre square and a band around it.
    for (int i : {PlaneXY, PlaneYZ, PlaneXZ, MoveFree, TurnView, ScaleUniform}) EXPECT_TRUE(h[i].lines.empty()) << i;
}

TEST(TransformManipulatorRules, OneHandleUnitIsAbout120PixelsInBothCameras) {
    const View ortho = frontView();
    EXPECT_NEAR(unitSize(ortho, Vector3(), 1.0f), 1.2f, 1e-5f);
    EXPECT_NEAR(unitSize(ortho, Vector3(), 2.0f), 2.4f, 1e-5f);
    const View persp = perspective();
    // These origins lie 10, 15 and 5 units in front of the eye, so the world size has to grow and
    // shrink with the depth for the pixel size to stay at 120.
    for (const Vector3& origin : {Vector3(), Vector3(2, 1, -5), Vector3(-1, 0, 5)}) {
        const float u = unitSize(persp, origin, 1.0f);
        // The step runs along X, parallel to the image, so both points have the same depth and
        // their pixel distance is not foreshortened.
        const Vector3 a = persp.project(origin), b = persp.project(origin + Vector3(u, 0, 0));
        EXPECT_NEAR(b.x - a.x, 120.0f, 1.0f) << origin.toString();
    }
    const Vector3 o = screenOrigin(ortho, Vector3(1, 1, 0));
    // One unit right and one up are 100 pixels each way: 400 + 100 and 300 - 100, as pixel rows
    // count downwards.
    EXPECT_NEAR(o.x, 500.0f, 1e-3f);
    EXPECT_NEAR(o.y, 200.0f, 1e-3f);
    EXPECT_NEAR(o.z, -10.0f, 1e-4f) << "the orthographic origin keeps its camera-space depth";
}

TEST(TransformManipulatorRules, ProjectAndUnprojectAreInverse) {
    for (const View& v : {frontView(), perspective()})
        for (const Vector3& p : {Vector3(), Vector3(1, -2, 3), Vector3(-3, 1, -20)}) {
            // The z from project() must go back in with the pixel, since a pixel alone stands for
            // a whole line of points.
            const Vector3 s = v.project(p);
            EXPECT_TRUE(near3(v.unproject(s), p, 1e-3f)) << s.toString();
        }
}

TEST(TransformManipulatorRules, HitTestPicksTheHandleUnderThePointer) {
    // Through frontView with the manipulator at the origin the X arrow runs
    // from (424, 300) to (532, 300), the Y arrow from (400, 276) up to
    // (400, 168), the Z arrow is a point at the origin nearer the eye, the
    // rings have a radius of 78 pixels and the view ring 96 to 104.
    struct Case {
        Modes modes;
        // With 1.28 the ring about Z has a radius of 78 x 1.28 = 99.8 pixels and lies under x =
        // 500, while the view ring keeps its 96 to 104 pixels.
        float handleSize;
        int x, y;
        int expected;
        const char* why;
    } cases[] = {
        {{true, false, false}, 1, 450, 300, MoveX, "on the X arrow"},
        {{true, false, false}, 1, 450, 315, MoveX, "15 pixels off the arrow still hits"},
        {{true, false, false}, 1, 450, 316, -1, "16 pixels off misses"},
        {{true, false, false}, 1, 400, 230, MoveY, "on the Y arrow"},
        {{true, false, false}, 1, 410, 300, MoveFree, "the centre square wins over the X arrow under it"},
        {{true, false, false}, 1, 412, 312, MoveFree, "the square's corner is inside"},
        {{true, false, false}, 1, 413, 300, MoveZ, "outside the square the nearer Z arrow wins over X"},
        {{true, false, false}, 1, 600, 300, -1, "past the arrow's end"},
        {{false, true, false}, 1, 455, 245, TurnZ, "on the ring about Z"},
        {{false, true, false}, 1, 400, 250, TurnX, "the ring about X seen edge on"},
        {{false, true, false}, 1, 500, 300, TurnView, "on the view ring"},
        {{false, true, false}, 1, 420, 320, -1, "between the rings, no centre square while turning"},
        {{false, true, false}, 1.28f, 500, 300, TurnView, "the view ring wins over a ring under it"},
        {{false, true, false}, 1, 447, 253, -1, "11 pixels inside the ring misses (10 pixel tolerance)"},
        {{false, false, true}, 1, 450, 300, ScaleX, "on the X scale line"},
        {{false, false, true}, 1, 450, 311, -1, "the scale lines have 10 pixels"},
        {{false, false, true}, 1, 405, 305, ScaleUniform, "the centre box"},
        {{true, true, true}, 1, 500, 300, TurnView, "all on: the view ring is tested after the arrows"},
    };
    const View view = frontView();
    for (const Case& c : cases) {
        // A new manipulator for each case, so that no hover carries over from the case before.
        Manipulator m = placed(view, c.modes, c.handleSize);
        m.hitTest(view, c.x, c.y, 1.0f);
        EXPECT_EQ(m.hoverHandle, c.expected) << c.why << " at " << c.x << ", " << c.y;
    }
}

TEST(TransformManipulatorRules, ToleranceStaysInPixelsWhileSquaresScaleWithThePixelScale) {
    const View view = frontView();
    Manipulator m = placed(view, {true, false, false});
    // Replaces the state placed() made for a scale of 1. The arrow now runs from x = 448 to 664,
    // so x = 600, past its end before, lies on it.
    m.updateScreenState(view, 2.0f);
    // The arrow is twice as long on screen; its tolerance is still 15 pixels.
    m.hitTest(view, 600, 315, 2.0f);
    EXPECT_EQ(m.hoverHandle, MoveX);
    m.hitTest(view, 600, 316, 2.0f);
    EXPECT_EQ(m.hoverHandle, -1);
    m.hitTest(view, 424, 324, 2.0f);
    EXPECT_EQ(m.hoverHandle, MoveFree) << "the square's half side is 12 times the pixel scale";
}

TEST(TransformManipulatorRules, LeavingAllHandlesRepaintsOnce) {
    const View view = frontView();
    Manipulator m = placed(view, {true, false, false});
    // The result tells the view whether to repaint: entering a handle and leaving the last one do,
    // moving on over empty space does not.
    EXPECT_TRUE(m.hitTest(view, 450, 300, 1.0f));
    EXPECT_TRUE(m.hitTest(view, 700, 500, 1.0f));
    EXPECT_FALSE(m.hitTest(view, 710, 500, 1.0f));
    // An inactive manipulator ignores move, press and release alike, even at a point that hit the
    // X arrow just before.
    m.setActive(false);
    EXPECT_FALSE(m.hitTest(view, 450, 300, 1.0f));
    EXPECT_FALSE(m.mousePressEvent(view, 450, 300, 1.0f));
    EXPECT_FALSE(m.mouseReleaseEvent(view, 450, 300));
}

// The centre squares and the view ring set the hover without asking a
// repaint of their own; the next move over them asks one.
TEST(TransformManipulatorRules, EnteringACentreSquareOrTheViewRingAloneAsksNoRepaint) {
    struct Case {
        Modes modes;
        Vector2 at, next;
        int handle;
    } cases[] = {
        {{true, false, false}, {412, 312}, {411, 311}, MoveFree},
        {{false, true, false}, {500, 300}, {501, 300}, TurnView},
        {{false, false, true}, {412, 312}, {411, 311}, ScaleUniform},
    };
    const View view = frontView();
    for (const Case& c : cases) {
        Manipulator m = placed(view, c.modes);
        // The points are chosen so that no line is within reach. The corner (412, 312) is 17
        // pixels from both the X arrow's start and the Z arrow's point, past the 15 allowed, and
        // (500, 300) is 22 pixels outside the rings of radius 78.
        EXPECT_FALSE(m.hitTest(view, int(c.at.x), int(c.at.y), 1.0f)) << c.handle;
        EXPECT_EQ(m.hoverHandle, c.handle);
        EXPECT_TRUE(m.hitTest(view, int(c.next.x), int(c.next.y), 1.0f)) << c.handle;
        EXPECT_EQ(m.hoverHandle, c.handle);
    }
}

TEST(TransformManipulatorRules, PressHighlightsAndReleaseEndsTheDrag) {
    const View view = frontView();
    Manipulator m = placed(view, {true, false, false});
    EXPECT_FALSE(m.mousePressEvent(view, 700, 500, 1.0f));
    EXPECT_FALSE(m.dragging);
    // The press finds its handle by itself: no hitTest() ran before it, so it cannot rely on a
    // hover.
    ASSERT_TRUE(m.mousePressEvent(view, 450, 300, 1.0f));
    EXPECT_EQ(m.dragHandle, MoveX);
    EXPECT_TRUE(m.highlighted[MoveX]);
    EXPECT_TRUE(m.mouseReleaseEvent(view, 450, 300));
    EXPECT_FALSE(m.highlighted[MoveX]);
    EXPECT_FALSE(m.mouseReleaseEvent(view, 450, 300)) << "no drag, nothing ended";
}

TEST(TransformManipulatorRules, DragsChangeTheFrameByTheHandlesRule) {
    const View view = frontView();
    const float s = 1.2f; // the unit size through frontView
    {
        // 100 pixels along the 108-pixel X arrow move by 100/108 units of
        // 1.2: the box runs ahead of the pointer.
        const Manipulator m = dragged(view, {true, false, false}, {450, 300}, {{500, 300}, {550, 300}});
        // The fraction of the arrow's length is applied to the whole unit, not to the 0.9 of it
        // the arrow covers: 100 pixels of pointer give 1.11 world units, which are 111 pixels.
        EXPECT_TRUE(near3(m.manipulatorFrame().translation, Vector3(100.0f / 108.0f * s, 0, 0)));
        EXPECT_TRUE(near3(m.initialFrame().translation, Vector3()));
    }
    {
        // Off the arrow's line only the pointer's part along the arrow counts:
        // 30 pixels out, 60 back.
        const Manipulator m = dragged(view, {true, false, false}, {450, 300}, {{480, 340}, {420, 280}});
        EXPECT_TRUE(near3(m.manipulatorFrame().translation, Vector3(-30.0f / 108.0f * s, 0, 0)));
    }
    {
        // Across the arrow the pointer moves nothing.
        const Manipulator m = dragged(view, {true, false, false}, {450, 300}, {{450, 250}});
        EXPECT_TRUE(near3(m.manipulatorFrame().translation, Vector3()));
    }
    {
        // The press at the origin takes the centre square. 50 pixels right and 20 down are 0.5 and
        // -0.2 units, with no factor for the arrow's length.
        const Manipulator m = dragged(view, {true, false, false}, {400, 300}, {{450, 320}});
        EXPECT_TRUE(near3(m.manipulatorFrame().translation, Vector3(0.5f, -0.2f, 0)))
            << "an orthographic free move follows the pointer";
    }
    {
        // A quarter turn of the pointer about the origin on the view ring,
        // counter-clockwise on screen, turns about the view axis by +90 degrees.
        const Manipulator m = dragged(view, {false, true, false}, {500, 300}, {{400, 200}});
        const Matrix3 expected = Matrix3::fromAxisAngle(Vector3(0, 0, 1), std::numbers::pi_v<float> / 2);
        EXPECT_TRUE(near3(m.manipulatorFrame().rotation.column(0), expected.column(0)));
        EXPECT_TRUE(near3(m.manipulatorFrame().rotation.column(1), expected.column(1)));
    }
    {
        // A purely radial move changes nothing.
        const Manipulator m = dragged(view, {false, true, false}, {500, 300}, {{502, 300}});
        EXPECT_TRUE(m.manipulatorFrame().rotation.fuzzyEq(Matrix3::identity()));
    }
    {
        // 50 pixels along the ring's tangent at 45 degrees: 50 x 120 pixels a
        // unit x 0.0001 = 0.6 radians about Z (the chord is 4.5 degrees off).
        const Vector2 tangent = Vector2(-1, -1).direction();
        const Vector2 a(455, 245);
        // The end point (419.6, 209.6) is cut to (419, 209), so the step is 36 pixels each way,
        // 50.9 in length. With the chord's slant that gives about 0.609 radians, which the
        // tolerance of 0.01 just takes in.
        const Manipulator m = dragged(view, {false, true, false}, a, {a + tangent * 50.0f});
        const Vector3 x = m.manipulatorFrame().rotation.column(0);
        EXPECT_NEAR(std::atan2(x.y, x.x), 0.6f, 0.01f);
        EXPECT_NEAR(x.z, 0.0f, 1e-5f);
    }
    {
        // 54 pixels back on a 108-pixel line are a fraction of -0.5, and the scale is multiplied
        // by 1 - 0.5.
        const Manipulator m = dragged(view, {false, false, true}, {450, 300}, {{396, 300}});
        EXPECT_TRUE(near3(m.manipulatorFrame().scale, Vector3(0.5f, 1, 1))) << "half the line back halves X";
    }
    {
        // 120 pixels back are a fraction of -1.11, so the factor would be -0.11 and mirror the
        // axis.
        const Manipulator m = dragged(view, {false, false, true}, {450, 300}, {{330, 300}});
        EXPECT_TRUE(near3(m.manipulatorFrame().scale, Vector3(1, 1, 1))) << "a step that flips the axis is refused";
    }
    {
        // The refused step still moves the remembered pointer to 330, so the next one counts 396 -
        // 330 = 66 pixels. Counted from 450 it would halve the scale instead.
        const Manipulator m = dragged(view, {false, false, true}, {450, 300}, {{330, 300}, {396, 300}});
        EXPECT_TRUE(near3(m.manipulatorFrame().scale, Vector3(1.0f + 66.0f / 108.0f, 1, 1)))
            << "the step after a refused one scales from the last pointer";
    }
    {
        // 60 pixels right is 0.6 world units, half a handle unit: 1.5 times.
        const Manipulator m = dragged(view, {false, false, true}, {405, 300}, {{465, 300}});
        EXPECT_TRUE(near3(m.manipulatorFrame().scale, Vector3(1.5f, 1.5f, 1.5f)));
    }
}

TEST(TransformManipulatorRules, PerspectiveFreeMoveKeepsTheGrabbedPointUnderThePointerAtTheOriginsDepth) {
    const View view = perspective();
    const Vector3 origin(1, 0.5f, 0);
    const Vector3 o = view.project(origin);
    // Five pixels right and three up from the projected origin is inside the centre square's half
    // side of 12, so the press starts a free move.
    const Vector2 press(o.x + 5, o.y - 3);
    for (const Vector2& to : {Vector2(press.x + 37, press.y - 23), Vector2(press.x - 120, press.y + 80)}) {
        // The moves are whole pixels from the press, so truncation cuts the same fraction off both
        // ends and the step stays exact even though the press itself is fractional.
        const Manipulator m = dragged(view, {true, false, false}, press, {to}, origin);
        const Vector3 grabbed = view.unproject(Vector3(press.x, press.y, o.z));
        const Vector3 now = grabbed + (m.manipulatorFrame().translation - origin);
        const Vector3 seen = view.project(now);
        EXPECT_NEAR(seen.x, to.x, 0.05f);
        EXPECT_NEAR(seen.y, to.y, 0.05f);
        EXPECT_NEAR(m.manipulatorFrame().translation.z, 0.0f, 1e-3f) << "the depth of the origin stays";
    }
}

TEST(TransformManipulatorRules, PerspectiveAxisDragFollowsTheArrowsScreenLength) {
    const View view = perspective();
    // Off centre, so each arrow is foreshortened on screen.
    const Vector3 origin(-4, 3, 2);
    // The handle constant doubles as the component index into axis, which needs MoveX, MoveY and
    // MoveZ to be 0, 1 and 2.
    for (int k : {MoveX, MoveY, MoveZ}) {
        const Manipulator m = placed(view, {true, false, false}, 1.0f, origin);
        const float s = m.unitSize;
        Vector3 axis;
        axis[k] = 1.0f;
        // Computed from the camera: the arrow's ends projected by the test.
        const Vector3 a3 = view.project(origin + axis * (0.2f * s)), b3 = view.project(origin + axis * (1.1f * s));
        const Vector2 v(b3.x - a3.x, b3.y - a3.y);
        // Press point and step are rounded down here, so the truncation in dragged() changes
        // neither and the expected fraction can use the same numbers.
        const Vector2 grab(std::floor((a3.x + b3.x) * 0.5f), std::floor((a3.y + b3.y) * 0.5f));
        const Vector2 delta(std::floor(v.direction().x * 40.0f), std::floor(v.direction().y * 40.0f));
        const Manipulator d = dragged(view, {true, false, false}, grab, {grab + delta}, origin);
        ASSERT_EQ(d.dragHandle, k) << "the press takes the arrow";
        // The pointer's part along the arrow as a fraction of its screen length. The lower limit
        // of 0.5 keeps the division finite for an arrow seen end on.
        const float t = v.dot(delta) / std::max(v.dot(v), 0.5f);
        EXPECT_TRUE(near3(d.manipulatorFrame().translation, origin + axis * (t * s), 1e-3f * s)) << k;
    }
}

// The normals the ring drawing sends, one per vertex.
TEST(TransformManipulatorRules, LineNormalsFaceTheEyeAndJoinAtTheVertices) {
    auto line = [](std::initializer_list<Segment3> segments) {
        Polyline p;
        for (const Segment3& s : segments) p.append(s);
        return p;
    };
    const Vector3 m1 = Vector3(0.1f, -1, 0).direction();
    const struct {
        const char* what;
        Polyline line;
        float scale;
        Vector3 eye;
        std::vector<Vector3> normals;
    } cases[] = {
        {"one segment: both ends across it towards the eye",
         line({{Vector3(0, 0, 0), Vector3(1, 0, 0)}}),
         2.0f,
         Vector3(1, 3, 0),
         {Vector3(0, 1, 0), Vector3(0, 1, 0)}},
        {"a corner: the first vertex its segment's, the others the mean with the first segment's",
         line({{Vector3(0, 0, 0), Vector3(1, 0, 0)}, {Vector3(1, 0, 0), Vector3(0, 1, 0)}}),
         1.0f,
         Vector3(0, 0, 5),
         {Vector3(0, 0, 1), Vector3(-0.0985376f, 0, 0.9951333f), Vector3(-0.0985376f, 0, 0.9951333f)}},
        {"nearly opposite segment normals: the later segment's own",
         line({{Vector3(-1, 0, 0), Vector3(1, 0, 0)}, {Vector3(0, 0, 0), Vector3(1, 0.1f, 0)}}),
         1.0f,
         Vector3(5, 0.2f, 0),
         {Vector3(0, 1, 0), m1, m1}},
        {"scaled geometry moves the line, not the eye",
         line({{Vector3(0, 1, 0), Vector3(1, 0, 0)}}),
         3.0f,
         Vector3(0, 2, 0),
         {Vector3(0, -1, 0), Vector3(0, -1, 0)}},
    };
    for (const auto& c : cases) {
        // In the corner case the second segment's own normal is (-1, 0, 5) made unit length,
        // (-0.196, 0, 0.981). Its mean with the first segment's (0, 0, 1), made unit length again,
        // is the expected (-0.0985, 0, 0.9951).
        const G3D::Array<Vector3> n = lineNormals(c.line, c.scale, c.eye);
        // One normal more than there are segments, as joined segments share a vertex.
        ASSERT_EQ(n.size(), c.normals.size()) << c.what;
        for (size_t i = 0; i < c.normals.size(); ++i)
            EXPECT_TRUE(near3(n[i], c.normals[i], 1e-4f)) << c.what << ", vertex " << i;
    }
}

TEST(TransformManipulatorRules, SetFrameKeepsTheCurrentFrameAndStartsANewReference) {
    Manipulator m;
    const CoordinateFrame f(Matrix3::fromAxisAngle(Vector3(0, 1, 0), 0.3f), Vector3(1, 2, 3));
    m.updateFrame(f);
    m.setFrame(f);
    EXPECT_TRUE(m.currentFrame().fuzzyEq(f));
    EXPECT_TRUE(m.initialFrame().fuzzyEq(f));
    // The offset is what a drag has added to the reference frame, so right after setFrame() it has
    // to be the identity.
    EXPECT_TRUE(m.offset.fuzzyEq(CoordinateFrame()));
}

TEST(TransformManipulatorColours, GammaHoverAndDrag) {
    Manipulator m;
    const auto plain = TransformManipulator::colors(m, 1.0f);
    EXPECT_EQ(plain[MoveX], G3D::Color3(0.9f, 0, 0));
    EXPECT_EQ(plain[TurnY], G3D::Color3(0, 0.9f, 0.1f));
    EXPECT_EQ(plain[ScaleZ], G3D::Color3(0, 0.4f, 1));
    EXPECT_EQ(plain[TurnView], G3D::Color3(0, 0.9f, 0.9f));
    const auto raised = TransformManipulator::colors(m, 2.2f);
    // Gamma is a plain power on each channel of the colour that was chosen, hover colour included.
    for (int i = 0; i < HandleCount; ++i) EXPECT_EQ(raised[i], plain[i].pow(2.2f)) << i;
    m.hoverHandle = MoveY;
    EXPECT_EQ(TransformManipulator::colors(m, 1.0f)[MoveY], G3D::Color3(0.6f, 1, 0.7f));
    EXPECT_EQ(TransformManipulator::colors(m, 2.2f)[MoveY], G3D::Color3(0.6f, 1, 0.7f).pow(2.2f));
    m.highlighted[MoveY] = true;
    // Yellow has channels of 0 and 1 only, which no power changes, so the same value is expected
    // at any gamma.
    EXPECT_EQ(TransformManipulator::colors(m, 2.2f)[MoveY], G3D::Color3::yellow()) << "dragged wins over hovered";
}
