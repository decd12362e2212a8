// Moving, turning and sizing stage entries: the results against matrices
// worked out here, built-in cameras carrying their look-at points, lists
// that do not pair up, locks, and undo that acts on the entries the
// command recorded whatever happened since.
#include "G3D/CoordinateFrame.h"
#include "G3D/Matrix3.h"
#include "G3D/Matrix4.h"
#include "Panel.h"
#include "Project.h"
#include "Stage.h"
#include "StageCommandHarness.h"
#include "StageEntry.h"
#include "StageEntryCamera.h"
#include "StageEntryNull.h"
#include "StageMagicTransformCommands.h"
#include "StageSelectionCommands.h"
#include "StageTransformCommands.h"
#include <gtest/gtest.h>
#include <cmath>
#include <functional>

using namespace commandtest;

namespace {

// Column 3 of the world matrix holds the translation, with the parents' transforms already worked
// in. For a child of Set this differs from translation(), which is relative to the parent.
G3D::Vector3 worldPosition(const StageEntry& e) { return e.worldMatrix().column(3).xyz(); }

// Gives the entry's own rotation, relative to its parent. Use worldAxes when the parents' turns
// have to count.
G3D::Matrix3 rotationOf(const StageEntry& e) {
    G3D::Matrix3 r;
    e.rotation(r);
    return r;
}

// The world matrix's axes with their lengths taken out.
G3D::Matrix3 worldAxes(const StageEntry& e) {
    // The extraction below changes the matrix it is called on, so it works on a copy. Without it
    // the axes of Crate would carry Set's scale of 2 and could not be compared with a pure
    // rotation.
    G3D::Matrix4 m = e.worldMatrix();
    G3D::Vector3 scale, shear;
    m.extractAndRemoveScalingAndShear(scale, shear);
    return m.upper3x3();
}

::testing::AssertionResult near(const G3D::Vector3& expected, const G3D::Vector3& actual, float tolerance = 1e-4f) {
    // Written as "within tolerance is success", so a NaN in either vector makes the comparison
    // false and the check fails.
    if ((expected - actual).length() <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected (" << expected.x << ", " << expected.y << ", " << expected.z
                                         << ") but got (" << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

::testing::AssertionResult near(const G3D::Matrix3& expected, const G3D::Matrix3& actual, float tolerance = 1e-4f) {
    // Compares column by column, that is axis by axis, and stops at the first one that is off. The
    // tolerance thus bounds the error of each axis, not their sum.
    for (int c = 0; c < 3; ++c) {
        ::testing::AssertionResult column = near(expected.column(c), actual.column(c), tolerance);
        if (!column) return column << " in column " << c;
    }
    return ::testing::AssertionSuccess();
}

const G3D::Matrix3 identity = G3D::Matrix3::identity();

// Unlike worldAxes this keeps the parent's scale, because an offset given in a child's space is
// stretched by it on its way to the stage. An entry without a parent gets the identity.
G3D::Matrix3 parentAxes(const StageEntry& e) {
    std::shared_ptr<StageEntry> parent = e.parent();
    return parent ? parent->worldMatrix().upper3x3() : identity;
}

} // namespace

TEST(StageTranslateCommand, MovesEachEntryByTheOffsetInTheAxesAsked) {
    // Set, the parent of Crate, Shelf and Hook, is turned a quarter about Y
    // and scaled by 2; Stool is turned a quarter about Y.
    struct Case {
        const char* label;
        bool worldSpace;
    } cases[] = {{"Chair", true}, {"Chair", false}, {"Stool", true}, {"Stool", false},
                 {"Crate", true}, {"Crate", false}, {"Set", false}};
    // Three different lengths, one of them negative, so that swapped axes or a lost sign cannot
    // give the right answer by chance.
    const G3D::Vector3 offset(1, 0.5f, -2);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.label) + (c.worldSpace ? " world" : " object"));
        StageFixture f;
        std::shared_ptr<StageEntry> e = f.entry(c.label);
        const G3D::Vector3 before = worldPosition(*e);
        // In object space the offset runs along the entry's own turned axes,
        // which its parents' world matrix carries into the stage.
        const G3D::Vector3 expected = before + (c.worldSpace ? offset : parentAxes(*e) * (rotationOf(*e) * offset));
        f.select({c.label});
        f.workspace.runCommand(std::make_shared<TranslateGeometryCommand>(f.uuid("A"), offset, c.worldSpace, true), "");
        EXPECT_TRUE(near(expected, worldPosition(*e)));
    }
}

TEST(StageTranslateCommand, ABuiltInCameraTakesItsLookAtPointAlongButACameraEntryDoesNot) {
    StageFixture f;
    // This camera is an ordinary entry added to the root. It has a look-at point like the built-in
    // one, so what decides whether the point moves along is being built in, not being a camera.
    auto own = std::make_shared<StageEntryCamera>("Own Camera");
    f.stage().addEntryToRoot(own);
    auto panelCamera = f.stage().panelCamera();
    const G3D::Vector3 panelLook = panelCamera->cameraLookAtPos(), ownLook = own->cameraLookAtPos();
    const G3D::Vector3 offset(0, 3, 1);
    f.select({"panelCamera", "Own Camera"});
    f.workspace.runCommand(std::make_shared<TranslateGeometryCommand>(f.uuid("A"), offset, true, true), "");
    EXPECT_TRUE(near(panelLook + offset, panelCamera->cameraLookAtPos()));
    EXPECT_EQ(own->cameraLookAtPos(), ownLook);
    f.workspace.undoCommand();
    // Compared exactly, while the run allowed a tolerance: undo has to bring back the very floats,
    // and adding then subtracting an offset may not.
    EXPECT_EQ(panelCamera->cameraLookAtPos(), panelLook);
}

TEST(StageRotateCommand, TurnsInTheStagesAxesOrTheEntrysOwn) {
    // The slanted axis makes q commute with hardly any other turn, so multiplying on the wrong
    // side shows up. fromAxisAngle normalises the axis, which need not have unit length.
    const G3D::Matrix3 q = G3D::Matrix3::fromAxisAngle(G3D::Vector3(1, 2, 0.5f), 0.8f);
    for (const char* label : {"Chair", "Stool", "Crate", "Hook", "panelCamera"}) {
        for (bool worldSpace : {true, false}) {
            SCOPED_TRACE(std::string(label) + (worldSpace ? " world" : " object"));
            StageFixture f;
            std::shared_ptr<StageEntry> e = f.entry(label);
            const G3D::Matrix3 beforeWorld = worldAxes(*e), beforeLocal = rotationOf(*e);
            const G3D::Vector3 position = worldPosition(*e);
            f.select({label});
            f.workspace.runCommand(std::make_shared<RotateGeometryCommand>(f.uuid("A"), q, worldSpace, true), "");
            // A turn in the stage's axes multiplies from the left and is checked on world axes,
            // parents included. A turn in the entry's own axes multiplies from the right and is
            // checked on its local rotation, where the parent plays no part.
            if (worldSpace)
                EXPECT_TRUE(near(q * beforeWorld, worldAxes(*e)));
            else
                EXPECT_TRUE(near(beforeLocal * q, rotationOf(*e)));
            // Turned about its own pivot, which sits at its origin here.
            EXPECT_TRUE(near(position, worldPosition(*e)));
        }
    }
}

TEST(StageRotateCommand, ABuiltInCameraTurnsItsLookAtPointAboutItself) {
    StageFixture f;
    auto camera = f.stage().editCamera();
    // Both values are read before the command runs. The camera turns in place, so its old position
    // remains the centre about which the arm to the look-at point swings.
    const G3D::Vector3 from = camera->translation(), toLook = camera->cameraLookAtPos() - from;
    const G3D::Matrix3 q = G3D::Matrix3::fromAxisAngle(G3D::Vector3(0, 1, 0), 0.5f);
    f.select({"editCamera"});
    f.workspace.runCommand(std::make_shared<RotateGeometryCommand>(f.uuid("A"), q, true, true), "");
    EXPECT_TRUE(near(from + q * toLook, camera->cameraLookAtPos()));
}

TEST(StageScaleCommand, MultipliesTheEntrysOwnScale) {
    struct Case {
        const char* label;
        G3D::Vector3 factor;
        bool worldSpace;
        // The entry's own scale afterwards, not its size in the stage. Set starts at 2, so the
        // factor (2, 1, 0.5) gives (4, 2, 1).
        G3D::Vector3 scale;
    } cases[] = {
        {"Chair", {2, 1, 1}, false, {2, 1, 1}},
        {"Set", {2, 1, 0.5f}, false, {4, 2, 1}},
        {"Chair", {3, 3, 3}, true, {3, 3, 3}},
        // The parent's scale of 2 stays the parent's.
        {"Shelf", {3, 3, 3}, true, {3, 3, 3}},
        // A factor that collapses an axis leaves the scale alone in world space.
        {"Chair", {0, 1, 1}, true, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        StageFixture f;
        f.select({c.label});
        f.workspace.runCommand(std::make_shared<ScaleGeometryCommand>(f.uuid("A"), c.factor, c.worldSpace, true), "");
        // Reads the local scale, which is why Shelf is expected at 3 although its parent's 2 makes
        // it 6 in the stage.
        EXPECT_TRUE(near(c.scale, f.entry(c.label)->scale()));
    }
}

TEST(StageTransformObjectCommand, SetsTheTargetFramesAndCarriesTheLookAtPointRigidly) {
    StageFixture f;
    auto camera = f.stage().panelCamera();
    auto own = std::make_shared<StageEntryCamera>("Own Camera");
    f.stage().addEntryToRoot(own);
    const G3D::Vector3 ownLook = own->cameraLookAtPos();
    const G3D::Matrix3 r0 = rotationOf(*camera);
    // The look-at point in the camera's own frame: the transpose of a rotation is its inverse, so
    // this takes out first the position and then the turn. It has to be worked out before the
    // command replaces both.
    const G3D::Vector3 seen = r0.transpose() * (camera->cameraLookAtPos() - camera->translation());
    const G3D::CoordinateFrame chair(G3D::Matrix3::fromAxisAngle(G3D::Vector3(0, 0, 1), 0.3f), G3D::Vector3(1, 2, 3),
                                     G3D::Vector3(2, 2, 1));
    const G3D::CoordinateFrame cam(G3D::Matrix3::fromAxisAngle(G3D::Vector3(0, 1, 0), 1.2f), G3D::Vector3(-9, 4, 6));
    // Targets are paired with uuids by position and nothing needs to be selected. Both cameras get
    // the same frame, so a difference in their look-at points can only come from one being built
    // in.
    f.workspace.runCommand(
        std::make_shared<TransformObjectCommand>(f.uuid("A"), f.entryUuids({"Chair", "panelCamera", "Own Camera"}),
                                                 std::deque<G3D::CoordinateFrame>{chair, cam, cam}, true, true),
        "");
    std::shared_ptr<StageEntry> e = f.entry("Chair");
    EXPECT_TRUE(near(chair.rotation, rotationOf(*e)));
    EXPECT_EQ(e->translation(), chair.translation);
    EXPECT_EQ(e->scale(), chair.scale);
    EXPECT_TRUE(near(cam.rotation, rotationOf(*camera)));
    EXPECT_EQ(camera->translation(), cam.translation);
    // The point sits where it sat in the camera's own frame.
    EXPECT_TRUE(near(seen, cam.rotation.transpose() * (camera->cameraLookAtPos() - cam.translation), 1e-3f));
    EXPECT_EQ(own->cameraLookAtPos(), ownLook);
}

TEST(StageTransformObjectCommand, AnEntryListedTwiceUndoesToWhereItStoodBefore) {
    StageFixture f;
    // The frames are applied in list order, so Chair passes through x = 1 and ends at x = 2. The
    // state recorded for the second listing is already a moved one, and undo must still finish at
    // the place before the first.
    const std::deque<G3D::CoordinateFrame> frames{G3D::CoordinateFrame(G3D::Vector3(1, 0, 0)),
                                                  G3D::CoordinateFrame(G3D::Vector3(2, 0, 0))};
    const RoundTrip trip = exactStageUndoRedo(f, [&] {
        return std::make_shared<TransformObjectCommand>(f.uuid("A"), f.entryUuids({"Chair", "Chair"}), frames, true,
                                                        false);
    });
    f.workspace.redoCommand();
    EXPECT_EQ(f.entry("Chair")->translation(), G3D::Vector3(2, 0, 0));
}

// Moving entries leaves the selection as it was: run, undo and redo each
// mark the panel and refresh the stage, and none sends a selection notice.
TEST(StageTransformObjectCommand, RunUndoAndRedoSendNoSelectionNotice) {
    StageFixture f;
    // Building the fixture may send notices of its own. The counts at the end of this test cover
    // the run, the undo and the redo together, so they are cleared just this once.
    f.app.clearNotifications();
    f.workspace.runCommand(std::make_shared<TransformObjectCommand>(f.uuid("A"), f.entryUuids({"Chair"}),
                                                                    G3D::CoordinateFrame(G3D::Vector3(1, 0, 0)), true,
                                                                    false),
                           "");
    for (int step = 0; step < 2; ++step) {
        f.panel("A")->setChangedSinceSave(false);
        if (step == 0)
            f.workspace.undoCommand();
        else
            f.workspace.redoCommand();
        EXPECT_TRUE(f.panel("A")->changedSinceSave()) << step;
    }
    EXPECT_EQ(f.app.notifications("updateStageSelection"), 0);
    // One stage refresh for each of the run, the undo and the redo.
    EXPECT_EQ(f.app.notifications("updateStage"), 3);
}

TEST(StagePlacementCommands, TargetListsThatDoNotPairUpAreRefused) {
    struct Case {
        const char* line;
        // Commands need uuids from the fixture they run on, and each row makes a new one, so the
        // row holds a function instead of a finished command.
        std::function<std::shared_ptr<Command>(StageFixture&)> make;
    } cases[] = {
        {"TransformObjectCommand: Not correct amount of transforms.",
         [](StageFixture& f) {
             // Three frames for two entries: too many is refused just like too few, and the
             // surplus is not quietly dropped.
             return std::make_shared<TransformObjectCommand>(
                 f.uuid("A"), f.entryUuids({"Chair", "Stool"}),
                 std::deque<G3D::CoordinateFrame>(3, G3D::CoordinateFrame(G3D::Vector3(1, 1, 1))), true, false);
         }},
        {"MagicTransformObjectCommand: Not correct amount of transforms.",
         [](StageFixture& f) {
             // One frame for two entries. A single frame in a list is not spread over all entries.
             return std::make_shared<MagicTransformObjectCommand>(
                 f.uuid("A"), f.entryUuids({"Chair", "Stool"}),
                 std::deque<G3D::CoordinateFrame>(1, G3D::CoordinateFrame(G3D::Vector3(1, 1, 1))), false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        StageFixture f;
        f.select({"Marker"});
        f.panel("A")->setChangedSinceSave(false);
        const std::string before = stageRecord(f.stage());
        std::shared_ptr<Command> command = c.make(f);
        f.workspace.runCommand(command, "");
        EXPECT_TRUE(f.log.has(c.line + std::string("\n")));
        EXPECT_FALSE(command->execSucceeded());
        EXPECT_TRUE(sameRecord(before, stageRecord(f.stage())));
        EXPECT_FALSE(f.panel("A")->changedSinceSave());
        EXPECT_EQ(f.app.notifications("updateStage"), 0);
        // The person sees that nothing was moved.
        ASSERT_EQ(f.workspace.messages().size(), 1u);
        EXPECT_NE(f.workspace.messages()[0].informative.find("so nothing was moved"), std::string::npos);
        // A refused command may still be asked to undo. It has moved nothing, so the stage record
        // must come through unchanged.
        f.workspace.undoCommand();
        EXPECT_TRUE(sameRecord(before, stageRecord(f.stage())));
    }
}

TEST(StagePlacementCommands, ALockedEntryIsLeftAloneUnlessTheLockIsIgnored) {
    for (bool ignoreLock : {false, true}) {
        SCOPED_TRACE(ignoreLock ? "lock ignored" : "lock kept");
        StageFixture f;
        // The lock sits on the parent, not on Crate itself. Crate is passed over because a lock
        // reaches down to the children.
        f.entry("Set")->setLocked(true);
        const G3D::Vector3 crate = f.entry("Crate")->translation();
        f.select({"Crate", "Chair"});
        f.workspace.runCommand(
            std::make_shared<TranslateGeometryCommand>(f.uuid("A"), G3D::Vector3(0, 0, 1), false, ignoreLock), "");
        // The comparison is true when Crate stayed put, which must be so exactly when the lock is
        // respected. Chair is not locked and moves from (3, 0, 0) to (3, 0, 1) either way.
        EXPECT_EQ(f.entry("Crate")->translation() == crate, !ignoreLock);
        EXPECT_EQ(f.entry("Chair")->translation(), G3D::Vector3(3, 0, 1));
    }
}

// Undo acts on the entries the command recorded, in the panel it recorded,
// whatever is selected, shown or locked by then: the record bytes come back
// but for what the test itself changed meanwhile, which it puts back first.
TEST(StagePlacementCommands, UndoMovesTheRecordedEntriesOfTheRecordedPanel) {
    enum class Then { SelectOthers, ShowPanelB, LockTheEntries };
    for (Then then : {Then::SelectOthers, Then::ShowPanelB, Then::LockTheEntries}) {
        SCOPED_TRACE(int(then));
        StageFixture f;
        f.select({"Chair", "Crate"});
        // Taken after the selection is made, since putBack makes the same selection again before
        // the records are compared. The record of B is there to show that undo touches the
        // recorded panel and no other.
        const std::string before = stageRecord(f.stage()), otherBefore = stageRecord(f.stage("B"));
        // Two commands are run, so undo has to take them back in reverse: first the move, then the
        // turn. Neither ignores locks, which matters for the redo further down.
        f.workspace.runCommand(std::make_shared<RotateGeometryCommand>(
                                   f.uuid("A"), G3D::Matrix3::fromAxisAngle(G3D::Vector3(1, 0, 0), 1), true, false),
                               "");
        f.workspace.runCommand(
            std::make_shared<TranslateGeometryCommand>(f.uuid("A"), G3D::Vector3(2, 0, 0), true, false), "");
        const std::string moved = stageRecord(f.stage());
        const auto meanwhile = [&] {
            switch (then) {
                case Then::SelectOthers: f.select({"Stool", "Marker"}); break;
                case Then::ShowPanelB:
                    f.project.project().setCurrentPanelUuid(f.uuid("B"), false, true);
                    f.workspace.panel() = f.panel("B");
                    f.stage("B").stageEntriesSelected() = {f.stage("B").panelCamera()->uuid()};
                    break;
                case Then::LockTheEntries:
                    f.entry("Chair")->setLocked(true);
                    // Crate is locked through its parent. A run would now skip both entries, but
                    // undo has to move them all the same.
                    f.entry("Set")->setLocked(true);
                    break;
            }
        };
        // Resets all three kinds of change whichever one was made, except for the panel on show.
        // In the panel B case the redo therefore runs with B still current and must work on A.
        const auto putBack = [&] {
            f.select({"Chair", "Crate"});
            f.entry("Chair")->setLocked(false);
            f.entry("Set")->setLocked(false);
            f.stage("B").stageEntriesSelected().clear();
        };
        meanwhile();
        f.workspace.undoCommand();
        f.workspace.undoCommand();
        // This has to come before the redo as well as before the comparison: redo looks up the
        // selection and tests the locks again, so with Stool and Marker selected it would move
        // those instead.
        putBack();
        EXPECT_TRUE(sameRecord(before, stageRecord(f.stage())));
        EXPECT_TRUE(sameRecord(otherBefore, stageRecord(f.stage("B"))));
        // Redo runs again on the stage as it is then: the history gives it
        // back its selection and locks.
        f.workspace.redoCommand();
        f.workspace.redoCommand();
        EXPECT_TRUE(sameRecord(moved, stageRecord(f.stage())));
        EXPECT_TRUE(f.workspace.messages().empty());
    }
}

// A redo takes its targets as the stage has them when it runs: the
// selection of the moment, and the lock test again.
TEST(StagePlacementCommands, RedoFindsItsTargetsAgain) {
    StageFixture f;
    f.select({"Chair"});
    const G3D::Vector3 chair = f.entry("Chair")->translation(), marker = f.entry("Marker")->translation();
    f.workspace.runCommand(std::make_shared<TranslateGeometryCommand>(f.uuid("A"), G3D::Vector3(0, 2, 0), true, false),
                           "");
    f.workspace.undoCommand();
    f.select({"Marker"});
    // The redo moves Marker by 2 along Y, not Chair, which was the target of the first run.
    f.workspace.redoCommand();
    EXPECT_EQ(f.entry("Chair")->translation(), chair);
    EXPECT_EQ(f.entry("Marker")->translation(), marker + G3D::Vector3(0, 2, 0));
    // The redo has replaced what the command recorded, so this undo puts Marker back and leaves
    // Chair alone.
    f.workspace.undoCommand();
    EXPECT_EQ(f.entry("Marker")->translation(), marker);

    // A list command skips an entry locked since its first run.
    f.workspace.runCommand(std::make_shared<TransformObjectCommand>(f.uuid("A"), f.entryUuids({"Chair"}),
                                                                    G3D::CoordinateFrame(G3D::Vector3(5, 0, 0)), false,
                                                                    false),
                           "");
    EXPECT_EQ(f.entry("Chair")->translation(), G3D::Vector3(5, 0, 0));
    f.workspace.undoCommand();
    // The command was made without ignoring locks, and the list of uuids fixed at its making does
    // not spare it the test. The redo passes over Chair, which stays where the undo put it.
    f.entry("Chair")->setLocked(true);
    f.workspace.redoCommand();
    EXPECT_EQ(f.entry("Chair")->translation(), chair);
}

// The selection-based commands take the selection as it is when they run,
// not when they were made.
TEST(StagePlacementCommands, TheSelectionIsTakenWhenTheCommandRuns) {
    struct Case {
        const char* what;
        std::function<std::shared_ptr<Command>(StageFixture&)> make;
    } cases[] = {
        {"translate",
         [](StageFixture& f) {
             return std::make_shared<TranslateGeometryCommand>(f.uuid("A"), G3D::Vector3(0, 2, 0), true, true);
         }},
        {"rotate",
         [](StageFixture& f) {
             return std::make_shared<RotateGeometryCommand>(
                 f.uuid("A"), G3D::Matrix3::fromAxisAngle(G3D::Vector3(1, 0, 0), 0.5f), true, true);
         }},
        {"scale",
         [](StageFixture& f) {
             return std::make_shared<ScaleGeometryCommand>(f.uuid("A"), G3D::Vector3(2, 1, 1), false, true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StageFixture f;
        f.select({"Chair"});
        // The order matters: the command is made while Chair is selected and run while Marker is.
        // A command that kept the selection from its making would move Chair.
        const std::shared_ptr<Command> command = c.make(f);
        const G3D::Matrix4 chair = f.entry("Chair")->worldMatrix();
        f.select({"Marker"});
        const G3D::Matrix4 marker = f.entry("Marker")->worldMatrix();
        f.workspace.runCommand(command, "");
        // Exact comparison, as an entry that was not a target must not be written to with even
        // slightly different values.
        EXPECT_TRUE(f.entry("Chair")->worldMatrix() == chair) << "selected only when the command was made";
        EXPECT_FALSE(f.entry("Marker")->worldMatrix() == marker) << "selected when it ran";
        f.workspace.undoCommand();
        EXPECT_TRUE(f.entry("Marker")->worldMatrix() == marker);
    }
}
