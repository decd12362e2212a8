/*
 * Checks what entities share, using NullEntity as the plainest one to create: change stamps,
 * movement over time, and the table form. Movement comes from onSimulation, which takes a frame
 * from the list of animated frames while the time falls inside it and otherwise follows the spline
 * track. The table tests build an Any, read it through fromTable and compare fields or the table
 * written back. Several tests sleep for two milliseconds between steps so that two change stamps
 * can be told apart.
 */
#include "G3D/AnyTableReader.h"
#include "G3D/Matrix3.h"
#include "G3D/PhysicsFrameSpline.h"
#include "G3D/Quat.h"
#include "GLG3D/NullEntity.h"
#include "TestSupport.h"
#include <cmath>
#include <gtest/gtest.h>
#include <thread>

using namespace G3D;

namespace {

// No verifyDone is called here, so a test that expects an unread key to be refused relies on that
// happening within this helper.
std::shared_ptr<NullEntity> fromTable(const Any& table, const std::string& name = "e") {
    AnyTableReader r(table);
    return NullEntity::create(name, nullptr, r);
}

// Entities with frames at x = 10, 11, 12 (frame i at translation x = 10 + i).
Array<PhysicsFrame> threeFrames() {
    // Starting at 10 keeps each of these frames distinct from an entity still at the origin and
    // from the marker value 99 used below.
    Array<PhysicsFrame> f;
    for (int i = 0; i < 3; ++i) f.push_back(PhysicsFrame(Quat(), Vector3(10.0f + float(i), 0, 0)));
    return f;
}

} // namespace

TEST(EntityFrames, SettersStampOnlyOnRealChange) {
    auto e = NullEntity::create("e", nullptr);
    const double created = e->lastChangeTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));

    e->setFrame(CoordinateFrame()); // equal to the current frame
    EXPECT_EQ(e->lastChangeTime(), created);
    // The look-at point starts at the origin, so this too sets what is already there and must not
    // stamp.
    e->setLookAtPoint(Vector3::zero());
    EXPECT_EQ(e->lastChangeTime(), created);

    const CoordinateFrame moved(Vector3(1, 2, 3));
    e->setFrame(moved);
    const double first = e->lastChangeTime();
    EXPECT_GT(first, created);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    e->setFrame(moved);
    EXPECT_EQ(e->lastChangeTime(), first);

    // A scale change alone is a change of the frame.
    e->setFrame(CoordinateFrame(Matrix3::identity(), Vector3(1, 2, 3), Vector3(2, 2, 2)));
    // Translation and rotation are the same as before, so a comparison that left out the scale
    // would miss this change.
    EXPECT_GT(e->lastChangeTime(), first);
    EXPECT_EQ(e->frame().scale, Vector3(2, 2, 2));

    const double beforeLook = e->lastChangeTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    e->setLookAtPoint(Vector3(0, 0, -5));
    EXPECT_GT(e->lastChangeTime(), beforeLook);
    EXPECT_EQ(e->lookAtPoint(), Vector3(0, 0, -5));
}

TEST(EntityFrames, AnimatedFrameIndexRoundsUpAt60PerSecond) {
    struct Case {
        // The index is the time times 60, rounded up: 0.5 / 60 gives 1 and so x = 11, while -0.5 /
        // 60 gives 0 and so x = 10.
        double time;
        float expectedX; // 99 = frame left alone
    };
    // With three frames the valid indices are 0 to 2. The times 1e30 and NaN have no matching int,
    // and converting them unchecked would be undefined behaviour, so they too must end as "no
    // frame".
    const Case cases[] = {
        {0.0, 10},         {1.0 / 60.0, 11},  {0.5 / 60.0, 11},
        {2.0 / 60.0, 12},  {1.5 / 60.0, 12},  {3.0 / 60.0, 99}, // N/60 with N frames: no frame
        {10.0, 99},        {-0.5 / 60.0, 10},                   // rounds up to 0
        {-2.0 / 60.0, 99}, {1e30, 99},        {std::nan(""), 99},
    };
    for (const Case& c : cases) {
        auto e = NullEntity::create("e", nullptr);
        e->setSimpleAnimatedFrames(threeFrames());
        // Set after the list is given, so 99 survives only if the simulation step leaves the frame
        // alone.
        e->setFrame(CoordinateFrame(Vector3(99, 0, 0)));
        e->onSimulation(c.time, 0.0);
        EXPECT_EQ(e->frame().translation.x, c.expectedX) << "t = " << c.time;
    }
}

TEST(EntityFrames, AnimatedFramesUseTheQuaternionAsRead) {
    auto e = NullEntity::create("e", nullptr);
    const Quat quarterTurn = Quat::fromAxisAngleRotation(Vector3::unitY(), float(M_PI / 2));
    e->setSimpleAnimatedFrames({PhysicsFrame(quarterTurn, Vector3(1, 2, 3))});
    e->onSimulation(0.0, 0.0);
    EXPECT_EQ(e->frame().translation, Vector3(1, 2, 3));
    const Vector3 x = e->frame().rotation * Vector3::unitX();
    // A quarter turn about Y carries +X to -Z; the inverse rotation would give +1 here, so the
    // sign shows that the quaternion is not conjugated on the way.
    EXPECT_NEAR(x.z, -1.0f, 1e-6f);
}

TEST(EntityFrames, FramesBeatTheTrackWhileTheyLast) {
    auto e = NullEntity::create("e", nullptr);
    PhysicsFrameSpline s;
    s.append(0.0f, PhysicsFrame(Quat(), Vector3(0, 5, 0)));
    e->setFrameSpline(s);
    e->setSimpleAnimatedFrames(threeFrames());

    // The time gives index 1, so the frame at x = 11 wins over the track's (0, 5, 0).
    e->onSimulation(1.0 / 60.0, 1.0 / 60.0);
    EXPECT_EQ(e->frame().translation, Vector3(11, 0, 0));
    // The time gives index 60, far beyond the three frames, and a track with one control yields
    // that control at any time.
    e->onSimulation(1.0, 1.0); // past the frames: the track holds
    EXPECT_EQ(e->frame().translation, Vector3(0, 5, 0));
    // The frame list does not touch the previous frame.
    EXPECT_EQ(e->previousFrame().translation, Vector3(11, 0, 0));
}

TEST(EntityFrames, ZeroStepKeepsPreviousFrameAndNanStepMovesIt) {
    auto e = NullEntity::create("e", nullptr);
    PhysicsFrameSpline s;
    s.append(0.0f, PhysicsFrame(Quat(), Vector3(0, 0, 0)));
    s.append(1.0f, PhysicsFrame(Quat(), Vector3(1, 0, 0)));
    s.interpolationMode = SplineInterpolationMode::LINEAR;
    e->setFrameSpline(s);

    // The time is 1 but the step is 0, so the frame follows the track to x = 1 while the previous
    // frame stays at the origin.
    e->onSimulation(1.0, 0.0);
    EXPECT_EQ(e->previousFrame().translation, Vector3(0, 0, 0));
    EXPECT_NEAR(e->frame().translation.x, 1.0f, 1e-6f);
    // NaN compares unequal to 0 and so counts as a step: the previous frame takes over x = 1, and
    // the track, asked for the same time, gives x = 1 again.
    e->onSimulation(1.0, std::nan(""));
    EXPECT_EQ(e->previousFrame().translation, e->frame().translation);
}

TEST(EntityAny, PlainEntityWritesItsKeysInOrder) {
    auto e = fromTable(Any(Any::TABLE, "Entity"));
    const Any a = e->toAny();
    EXPECT_EQ(a.name(), "Entity");
    std::vector<std::string> keys;
    for (const auto& kv : a.table()) keys.push_back(kv.first);
    // Empty labels are written as well, whereas the track and the frames file appear only once
    // they have been set.
    EXPECT_EQ(keys,
              (std::vector<std::string>{"sceneParent", "sceneLabel", "sceneLabelSecondary", "frame", "lookAtPoint"}));
    EXPECT_EQ(a["sceneParent"].string(), "");
    EXPECT_EQ(a["sceneLabel"].string(), "");
    EXPECT_EQ(a["sceneLabelSecondary"].string(), "");
    EXPECT_EQ(Vector3(a["lookAtPoint"]), Vector3::zero());
}

TEST(EntityAny, FramesFileIsNamedAfterTheEntity) {
    auto e = NullEntity::create("walker", nullptr);
    EXPECT_FALSE(e->toAny().containsKey("simpleAnimatedFramesFilename"));
    e->setSimpleAnimatedFrames(threeFrames());
    // The name in the table is built from the entity's name plus ".lba", as these frames were set
    // in code and came from no file.
    EXPECT_EQ(e->toAny()["simpleAnimatedFramesFilename"].string(), "walker.lba");
}

TEST(EntityAny, TrackIsWrittenOnlyWhenASplineWasSet) {
    // Read from a file: not written back.
    Any t(Any::TABLE, "Entity");
    t["track"] = Vector3(1, 2, 3).toAny();
    // The track still moves this entity when read; only its writing back is left out.
    auto e = fromTable(t);
    EXPECT_FALSE(e->toAny().containsKey("track"));

    // One identity-rotation control: its translation.
    PhysicsFrameSpline one;
    one.append(0.0f, PhysicsFrame(Quat(), Vector3(4, 5, 6)));
    e->setFrameSpline(one);
    EXPECT_EQ(Vector3(e->toAny()["track"]), Vector3(4, 5, 6));

    // One rotated control: a coordinate frame.
    PhysicsFrameSpline turned;
    turned.append(0.0f, PhysicsFrame(Quat::fromAxisAngleRotation(Vector3::unitY(), 1.0f), Vector3(4, 5, 6)));
    e->setFrameSpline(turned);
    const CoordinateFrame back(e->toAny()["track"]);
    // Compared loosely because the rotation passes from a quaternion to a frame and through the
    // table, which costs some rounding.
    EXPECT_TRUE(back.fuzzyEq(turned.control[0].toCoordinateFrame(), 1e-5f));

    // More controls: the whole spline.
    PhysicsFrameSpline two = one;
    // A second control cannot be expressed as a single point or frame, so the form changes with
    // the number of controls.
    two.append(1.0f, PhysicsFrame(Quat(), Vector3(7, 8, 9)));
    e->setFrameSpline(two);
    EXPECT_EQ(e->toAny()["track"].name(), "PFrameSpline");
}

TEST(EntityAny, ReadsLabelsFrameFlagsAndLookAtPoint) {
    Any t(Any::TABLE, "Entity");
    t["sceneParent"] = "parent";
    t["sceneLabel"] = "Label";
    t["sceneLabelSecondary"] = "Second";
    t["frame"] = CoordinateFrame(Vector3(1, 2, 3)).toAny();
    t["lookAtPoint"] = Vector3(0, 0, -4).toAny();
    t["canChange"] = false;
    t["shouldBeSaved"] = false;
    auto e = fromTable(t, "n");
    EXPECT_EQ(e->name(), "n");
    EXPECT_EQ(e->sceneParent, "parent");
    EXPECT_EQ(e->sceneLabel, "Label");
    EXPECT_EQ(e->sceneLabelSecondary, "Second");
    EXPECT_EQ(e->frame().translation, Vector3(1, 2, 3));
    // The frame read from the table goes into the previous frame as well, so a newly read entity
    // does not seem to have just moved there from the origin.
    EXPECT_EQ(e->previousFrame().translation, Vector3(1, 2, 3));
    EXPECT_EQ(e->lookAtPoint(), Vector3(0, 0, -4));
    EXPECT_FALSE(e->canChange());
    EXPECT_FALSE(e->shouldBeSaved());

    // What it writes reads back to the same table.
    const Any written = e->toAny();
    // Tables are compared rather than entities, so a key that is written but not read, or read
    // differently, would show up here.
    EXPECT_EQ(fromTable(written, "n")->toAny(), written);
}

TEST(EntityAny, TrackGivesTheStartFrame) {
    Any t(Any::TABLE, "Entity");
    t["frame"] = CoordinateFrame(Vector3(9, 9, 9)).toAny();
    // Given both keys, the track wins: the entity starts at the track's position and not at (9, 9,
    // 9).
    t["track"] = Vector3(1, 2, 3).toAny();
    auto e = fromTable(t);
    EXPECT_EQ(e->frame().translation, Vector3(1, 2, 3));
}

TEST(EntityAny, WrongTypesAndUnknownKeysAreRefused) {
    const char* stringKeys[] = {"sceneParent", "sceneLabel", "sceneLabelSecondary", "simpleAnimatedFramesFilename"};
    for (const char* key : stringKeys) {
        Any t(Any::TABLE, "Entity");
        // A number is not turned into text for any of these keys; each is tried in a table of its
        // own so that one refusal cannot hide another.
        t[key] = 3.0;
        EXPECT_THROW(fromTable(t), ParseError) << key;
    }
    Any t(Any::TABLE, "Entity");
    t["colour"] = "red";
    // Caught by hand because EXPECT_THROW checks only the type, while the message has to name the
    // offending key.
    try {
        fromTable(t);
        FAIL() << "unread key accepted";
    } catch (const ParseError& e) {
        EXPECT_EQ(e.message, "Unread Any table key \"colour\"");
    }
}

TEST(EntityAny, CopyKeepsEveryField) {
    auto e = NullEntity::create("n", nullptr);
    e->sceneLabel = "L";
    e->setFrame(CoordinateFrame(Vector3(1, 0, 0)));
    e->setSimpleAnimatedFrames(threeFrames());
    // The copy is made from the object itself, without a table, so it keeps the name and also the
    // frames, which a table mentions only by file name.
    auto c = NullEntity::create(*e);
    EXPECT_EQ(c->name(), "n");
    EXPECT_EQ(c->sceneLabel, "L");
    EXPECT_EQ(c->frame().translation, Vector3(1, 0, 0));
    EXPECT_EQ(c->simpleAnimatedFrames().size(), 3);
}
