// The maths of tweening and tracking one stage object across panels: the
// two rotation blends, the shortest turn between two directions, the blend
// parameter, roll removal, the three track modes, objects under a moved
// parent, the refusals, and the object lists.
#include "G3D/Matrix3.h"
#include "G3D/Matrix4.h"
#include "Stage.h"
#include "StageEntryCamera.h"
#include "StageEntryNull.h"
#include "StageTweenTrackRules.h"
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

using namespace StageTweenTrackRules;
using G3D::Matrix3;
using G3D::Vector3;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kQuarter = kPi / 2;

testing::AssertionResult near(const Vector3& expected, const Vector3& actual, float eps = 1e-4f) {
    if ((expected - actual).length() <= eps) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "expected " << expected.toString() << ", got " << actual.toString();
}

testing::AssertionResult near(const Matrix3& expected, const Matrix3& actual, float eps = 1e-4f) {
    if (expected.fuzzyEq(actual, eps)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "expected " << expected.toString() << ", got " << actual.toString();
}

Matrix3 rotationOf(const Pose& pose) {
    Matrix3 m = Matrix3::identity();
    pose.transform.rotation(m);
    return m;
}

Pose at(const Vector3& translation, const Vector3& angles = Vector3(), const Vector3& scale = Vector3(1, 1, 1)) {
    Pose p;
    p.transform.setTranslation(translation);
    p.transform.setRotation(angles);
    p.transform.setScale(scale);
    return p;
}

Pose cameraAt(const Vector3& position, const Vector3& lookAt) {
    Pose p;
    p.camera = true;
    G3D::CoordinateFrame frame(Matrix3::identity(), position);
    frame.lookAt(lookAt, Vector3(0, 1, 0), false);
    p.transform.setTranslation(position);
    p.transform.setRotation(frame.rotation);
    p.lookAt = lookAt;
    p.focalLength = 35;
    p.aperture = G3D::Vector2(36, 24);
    return p;
}

G3D::CoordinateFrame frameOf(const Pose& pose) { return pose.world().approxCoordinateFrame(); }

} // namespace

// Slerp takes the shorter arc and keeps a steady turn; the Euler blend
// moves each angle on its own, so the two part ways once the keys turn
// about more than one axis or more than half a turn.
TEST(StageTweenTrackRules, SlerpAndEulerBlendsOfTheRotation) {
    struct Row {
        const char* what;
        Vector3 a0, a1;
        float t;
        Matrix3 slerp; // expected by the quaternion blend
        Vector3 euler; // expected angles of the Euler blend
    };
    const Vector3 both(kQuarter, kQuarter, 0);
    Matrix3 r1;
    Transform::rotationMatrix(TransformRotationOrderXYZ, both, r1);
    Vector3 axis;
    float angle = 0;
    r1.toAxisAngle(axis, angle);
    const Row rows[] = {
        {"quarter turn about Y, a quarter of the way", Vector3(), Vector3(0, kQuarter, 0), 0.25f,
         Matrix3::fromAxisAngle(Vector3(0, 1, 0), kQuarter / 4), Vector3(0, kQuarter / 4, 0)},
        {"quarter turn about Y, half way", Vector3(), Vector3(0, kQuarter, 0), 0.5f,
         Matrix3::fromAxisAngle(Vector3(0, 1, 0), kQuarter / 2), Vector3(0, kQuarter / 2, 0)},
        {"three quarter turn: slerp goes the short way back", Vector3(), Vector3(0, 3 * kQuarter, 0), 0.5f,
         Matrix3::fromAxisAngle(Vector3(0, 1, 0), -kQuarter / 2), Vector3(0, 1.5f * kQuarter, 0)},
        {"two axes: slerp about the keys' one axis", Vector3(), both, 0.5f, Matrix3::fromAxisAngle(axis, angle / 2),
         both * 0.5f},
        {"the last panel", Vector3(), both, 1.0f, r1, both},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const TweenKeys keys = tweenKeys(at(Vector3(), row.a0), at(Vector3(), row.a1));
        TweenOptions slerp;
        slerp.rotationMode = 1;
        Pose p = at(Vector3(9, 9, 9), Vector3(1, 2, 3));
        ASSERT_EQ(tweenPose(p, keys, slerp, row.t), Refusal::None);
        EXPECT_TRUE(near(row.slerp, rotationOf(p)));

        TweenOptions euler;
        euler.rotationMode = 2;
        Pose q = at(Vector3(9, 9, 9), Vector3(1, 2, 3));
        ASSERT_EQ(tweenPose(q, keys, euler, row.t), Refusal::None);
        EXPECT_TRUE(near(row.euler, q.transform.rotation()));

        TweenOptions none;
        none.rotationMode = 0;
        Pose r = at(Vector3(), Vector3(1, 2, 3));
        tweenPose(r, keys, none, row.t);
        EXPECT_TRUE(near(Vector3(1, 2, 3), r.transform.rotation())) << "no rotation blend keeps the panel's own";
    }
}

// The shortest turn between two directions, at its edges.
TEST(StageTweenTrackRules, FromFromToParallelAntiparallelAndZero) {
    struct Row {
        const char* what;
        Vector3 a, b;
    };
    const Row rows[] = {
        {"a right angle", Vector3(1, 0, 0), Vector3(0, 1, 0)},
        {"parallel, lengths differ", Vector3(0, 1, 0), Vector3(0, 2, 0)},
        {"antiparallel along X", Vector3(1, 0, 0), Vector3(-3, 0, 0)},
        {"antiparallel along Z", Vector3(0, 0, 1), Vector3(0, 0, -1)},
        {"nearly antiparallel", Vector3(1, 0, 0), Vector3(-1, 1e-4f, 0)},
        {"general", Vector3(1, 2, 3), Vector3(-2, 0.5f, 1)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const Matrix3 r = fromFromTo(row.a, row.b);
        EXPECT_TRUE(near(row.b.direction(), r * row.a.direction(), 1e-3f));
        EXPECT_NEAR(r.determinant(), 1.0f, 1e-4f) << "a turn, never a mirror";
        EXPECT_TRUE(r.isOrthonormal(1e-4f));
    }
    EXPECT_EQ(fromFromTo(Vector3(0, 1, 0), Vector3(0, 5, 0)), Matrix3::identity());
    // A zero direction gives no turn rather than a matrix of NaNs.
    for (const auto& [a, b] : {std::pair{Vector3(), Vector3(1, 0, 0)}, std::pair{Vector3(1, 0, 0), Vector3()}})
        EXPECT_EQ(fromFromTo(a, b), Matrix3::identity());
}

TEST(StageTweenTrackRules, BlendParameterIsASumOfFloatSteps) {
    EXPECT_FLOAT_EQ(tweenParameter(1, 3), 0.5f);
    EXPECT_EQ(tweenParameter(2, 3), 1.0f);
    EXPECT_FLOAT_EQ(tweenParameter(1, 5), 0.25f);
    EXPECT_FLOAT_EQ(tweenParameter(3, 5), 0.75f);
    // Ten steps of a tenth overshoot 1 by one unit in the last place.
    const float last = tweenParameter(10, 11);
    EXPECT_NE(last, 1.0f);
    EXPECT_EQ(last, std::nextafter(1.0f, 2.0f));
}

// Translation, scale, a camera's look-at point, its distance to it and its
// optics, each blended from the keys; Legacy turns the camera towards the
// blended point.
TEST(StageTweenTrackRules, CameraTweenBlendsLookAtDistanceAndOptics) {
    Pose first = cameraAt(Vector3(0, 0, 10), Vector3(0, 0, 0));
    Pose last = cameraAt(Vector3(20, 0, 30), Vector3(20, 0, 0));
    last.focalLength = 85;
    last.aperture = G3D::Vector2(24, 12);
    const TweenKeys keys = tweenKeys(first, last);
    EXPECT_FLOAT_EQ(keys.d0, 10.0f);
    EXPECT_FLOAT_EQ(keys.d1, 30.0f);

    TweenOptions legacy;
    legacy.rotationMode = 2;
    Pose mid = cameraAt(Vector3(-50, 7, 3), Vector3(1, 1, 1));
    ASSERT_EQ(tweenPose(mid, keys, legacy, 0.5f), Refusal::None);
    EXPECT_TRUE(near(Vector3(10, 0, 0), mid.lookAt));
    // Aimed at the blended point, then put on its view axis at the blended
    // distance: 10 in front of the look-at point along +Z.
    EXPECT_TRUE(near(Vector3(10, 0, 20), mid.transform.translation()));
    EXPECT_TRUE(near(Vector3(0, 0, -1), -frameOf(mid).rotation.column(2)));
    EXPECT_FLOAT_EQ(mid.focalLength, 60.0f);
    EXPECT_FLOAT_EQ(mid.aperture.x, 30.0f);
    EXPECT_FLOAT_EQ(mid.aperture.y, 18.0f);

    TweenOptions plain;
    plain.translate = false;
    plain.cameraAttributes = false;
    Pose kept = cameraAt(Vector3(-50, 7, 3), Vector3(1, 1, 1));
    ASSERT_EQ(tweenPose(kept, keys, plain, 0.5f), Refusal::None);
    EXPECT_FLOAT_EQ(kept.focalLength, 35.0f) << "attributes off: the panel's own";
    // Translate off, retain offset on: still placed on its view axis.
    const Vector3 z = rotationOf(kept).column(2).direction();
    EXPECT_TRUE(near(kept.lookAt + z * 20.0f, kept.transform.translation()));

    // Translation and look-at point blend to one place: a Legacy camera
    // there has no direction to aim in.
    Pose onPoint = cameraAt(Vector3(0, 0, 5), Vector3());
    TweenOptions aim = legacy;
    aim.retainLookAtOffset = false;
    const TweenKeys same =
        tweenKeys(cameraAt(Vector3(0, 0, 5), Vector3(3, 0, 0)), cameraAt(Vector3(6, 0, -5), Vector3(3, 0, 0)));
    EXPECT_EQ(tweenPose(onPoint, same, aim, 0.5f), Refusal::AimAtItself);
}

// Roll removal turns the object about its own position: it stays where it
// stood, its z axis stays, its x axis comes level, and a camera's look-at
// point stays on its view axis at the same distance.
TEST(StageTweenTrackRules, RollRemovalKeepsPositionViewAxisAndLookAt) {
    Pose cam = cameraAt(Vector3(5, 2, 7), Vector3(1, 0, -2));
    const Matrix3 roll = Matrix3::fromAxisAngle(rotationOf(cam).column(2), 0.5f);
    cam.transform.setRotation(roll * rotationOf(cam));
    const G3D::CoordinateFrame before = frameOf(cam);
    ASSERT_GT(std::fabs(before.rotation.column(0).y), 0.1f) << "the fixture has a roll";

    ASSERT_EQ(removeRoll(cam), Refusal::None);
    carryLookAt(cam, before);
    const G3D::CoordinateFrame after = frameOf(cam);
    EXPECT_TRUE(near(before.translation, after.translation)) << "roll removal moved the object";
    EXPECT_TRUE(near(before.rotation.column(2), after.rotation.column(2)));
    EXPECT_NEAR(after.rotation.column(0).y, 0.0f, 1e-5f);
    EXPECT_GT(after.rotation.column(1).y, 0.0f) << "up stays up";
    EXPECT_TRUE(near(Vector3(1, 0, -2), cam.lookAt)) << "the look-at point left the view axis";

    // Looking straight down there is no level x axis to turn to.
    Pose down = cameraAt(Vector3(0, 10, 0), Vector3(0, 0, 0.0f));
    down.transform.setRotation(Matrix3::fromAxisAngle(Vector3(1, 0, 0), -kQuarter));
    EXPECT_EQ(removeRoll(down), Refusal::ViewAlongUp);
}

// The three modes on an object at the root; each row's result in world
// space.
TEST(StageTweenTrackRules, TrackModesInWorldSpace) {
    const G3D::Matrix4 reference = G3D::Matrix4::translation(0, 0, -5);
    const G3D::Matrix4 turned = G3D::Matrix4::translation(5, 0, 0) *
                                G3D::Matrix4(Matrix3::fromAxisAngle(Vector3(0, 1, 0), kQuarter), Vector3());

    // Rotate: an object at the origin looking down -Z at the reference
    // target looks at the target's new place afterwards, and stays put.
    Pose rotate = at(Vector3());
    const TrackReference ref = trackReference(rotate, reference);
    ASSERT_EQ(trackPose(rotate, turned, ref, TrackMode::Rotate, false), Refusal::None);
    EXPECT_TRUE(near(Vector3(), rotate.worldPosition()));
    EXPECT_TRUE(near(Vector3(1, 0, 0), -frameOf(rotate).rotation.column(2)));

    // Rotate without roll keeps +Y up.
    Pose level = at(Vector3(0, 3, 0));
    const TrackReference refLevel = trackReference(level, G3D::Matrix4::translation(0, 3, -5));
    ASSERT_EQ(trackPose(level, G3D::Matrix4::translation(4, 7, 3), refLevel, TrackMode::Rotate, true), Refusal::None);
    EXPECT_NEAR(frameOf(level).rotation.column(0).y, 0.0f, 1e-5f);

    // Translate: moved by the target's displacement from its own place.
    Pose translate = at(Vector3(1, 1, 1));
    const TrackReference refT = trackReference(at(Vector3(9, 9, 9)), reference);
    ASSERT_EQ(trackPose(translate, turned, refT, TrackMode::Translate, true), Refusal::None);
    EXPECT_TRUE(near(Vector3(6, 1, 6), translate.worldPosition()));

    // Rotate and Translate: the reference offset (0, 0, 5) turned with the
    // target's quarter turn about Y, from the target's new place.
    Pose carried = at(Vector3(7, 7, 7));
    const TrackReference refRT = trackReference(at(Vector3(0, 0, 0)), reference);
    ASSERT_EQ(trackPose(carried, turned, refRT, TrackMode::RotateTranslate, false), Refusal::None);
    EXPECT_TRUE(near(Vector3(5, 0, 0) + Matrix3::fromAxisAngle(Vector3(0, 1, 0), kQuarter) * Vector3(0, 0, 5),
                     carried.worldPosition()));
    EXPECT_TRUE(near(Matrix3::fromAxisAngle(Vector3(0, 1, 0), kQuarter), frameOf(carried).rotation));

    // A camera's look-at point moves with it, in every mode.
    Pose cam = cameraAt(Vector3(0, 0, 10), Vector3(0, 0, 0));
    const TrackReference refCam = trackReference(cam, reference);
    ASSERT_EQ(trackPose(cam, G3D::Matrix4::translation(2, 0, -5), refCam, TrackMode::Translate, false), Refusal::None);
    EXPECT_TRUE(near(Vector3(2, 0, 0), cam.lookAt));
}

// Under a group that is moved, turned and scaled the object gets the same
// world result as at the root.
TEST(StageTweenTrackRules, ObjectUnderAMovedParentGetsTheWorldResult) {
    const G3D::Matrix4 parent = G3D::Matrix4::translation(3, -1, 2) *
                                G3D::Matrix4(Matrix3::fromAxisAngle(Vector3(0, 1, 0), kQuarter), Vector3()) *
                                G3D::Matrix4::scale(2);
    const G3D::Matrix4 target =
        G3D::Matrix4::translation(4, 0, -6) * G3D::Matrix4(Matrix3::fromAxisAngle(Vector3(1, 0, 0), 0.3f), Vector3());
    for (TrackMode mode : {TrackMode::Rotate, TrackMode::Translate, TrackMode::RotateTranslate}) {
        SCOPED_TRACE(int(mode));
        Pose child = at(Vector3(1, 0, 0));
        child.parentWorld = parent;
        Pose root;
        root.transform = Transform();
        root.transform.setTranslation(child.worldPosition());
        root.transform.setRotation(frameOf(child).rotation);
        const TrackReference ref = trackReference(root, G3D::Matrix4::translation(0, 0, -5));
        ASSERT_EQ(trackPose(child, target, ref, mode, false), Refusal::None);
        ASSERT_EQ(trackPose(root, target, ref, mode, false), Refusal::None);
        EXPECT_TRUE(near(root.worldPosition(), child.worldPosition()));
        EXPECT_TRUE(near(frameOf(root).rotation, frameOf(child).rotation));
    }
}

TEST(StageTweenTrackRules, TrackRefusesWhereThereIsNoDirection) {
    struct Row {
        const char* what;
        Vector3 object, referenceTarget, target;
    };
    const Row rows[] = {
        {"the object stands on the target", Vector3(4, 0, 0), Vector3(0, 0, -5), Vector3(4, 0, 0)},
        {"the object stands where the target stood", Vector3(0, 0, -5), Vector3(0, 0, -5), Vector3(4, 0, 0)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Pose object = at(row.object);
        const Pose before = object;
        const TrackReference ref = trackReference(at(Vector3()), G3D::Matrix4::translation(row.referenceTarget));
        EXPECT_EQ(trackPose(object, G3D::Matrix4::translation(row.target), ref, TrackMode::Rotate, false),
                  Refusal::NoDirection);
        EXPECT_TRUE(near(before.worldPosition(), object.worldPosition()));
    }
    // Carried so that it looks straight down, its roll cannot come out.
    Pose object = at(Vector3(0, 5, 0), Vector3(-kQuarter, 0, 0));
    const TrackReference ref = trackReference(object, G3D::Matrix4::identity());
    EXPECT_EQ(trackPose(object, G3D::Matrix4::translation(1, 0, 0), ref, TrackMode::RotateTranslate, true),
              Refusal::ViewAlongUp);
}

// Object lists hold the label paths every stage has; cameras count.
TEST(StageTweenTrackRules, CommonObjectLists) {
    Stage a, b, c;
    auto chair = [](Stage& s) { s.addEntryToRoot(std::make_shared<StageEntryNull>("Chair")); };
    chair(a);
    chair(b);
    b.addEntryToRoot(std::make_shared<StageEntryNull>("Lamp"));
    auto labels = [](const std::vector<std::string>& paths) {
        std::vector<std::string> out;
        for (const auto& p : paths) out.push_back(labelOfPath(p));
        return out;
    };
    const std::vector<std::string> ab = labels(commonLabelPaths({&a, &b}));
    EXPECT_NE(std::find(ab.begin(), ab.end(), "Chair"), ab.end());
    EXPECT_EQ(std::find(ab.begin(), ab.end(), "Lamp"), ab.end());
    for (const char* camera : {"panelCamera", "editCamera", "topCamera", "frontCamera", "leftCamera"})
        EXPECT_NE(std::find(ab.begin(), ab.end(), camera), ab.end()) << camera;
    EXPECT_EQ(ab[size_t(preferredObjectIndex(ab))], "panelCamera");

    // Chair under a group in one stage, at the root in the other.
    auto group = std::make_shared<StageEntryNull>("Set");
    c.addEntryToRoot(group);
    c.addEntryToParent(group, std::make_shared<StageEntryNull>("Chair"));
    const std::vector<std::string> ac = labels(commonLabelPaths({&a, &c}));
    EXPECT_EQ(std::find(ac.begin(), ac.end(), "Chair"), ac.end());

    // One label under two parents in every stage: two equal items.
    chair(c);
    const std::vector<std::string> cc = labels(commonLabelPaths({&c, &c}));
    EXPECT_EQ(std::count(cc.begin(), cc.end(), "Chair"), 2);

    // A panel without a stage does not narrow the list, unless it is first.
    EXPECT_EQ(commonLabelPaths({&a, nullptr, &b}), commonLabelPaths({&a, &b}));
    EXPECT_TRUE(commonLabelPaths({nullptr, &a, &b}).empty());
    EXPECT_EQ(preferredObjectIndex({"a", "panelCamera", "b", "panelCamera", "c"}), 3);
    EXPECT_EQ(preferredObjectIndex({"a", "b"}), 0);
}
