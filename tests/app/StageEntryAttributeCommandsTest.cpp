// Labels, locks, visibility and rotation order of stage entries and
// built-in cameras.
#include "GLG3D/VisibleEntity.h"
#include "Panel.h"
#include "Stage.h"
#include "StageCommandHarness.h"
#include "StageEntry.h"
#include "StageEntryAttributeCommands.h"
#include "StageEntryModel.h"
#include "StageEntryNull.h"
#include <gtest/gtest.h>

using namespace commandtest;

// Each case renames one entry through the round trip and then reads the label the command chose.
// With "Camera 2" and "Camera 1" taken, asking for "Camera 2" drops the last word and tries
// numbers from 1: 1 and 2 are taken, so the result is "Camera 3". A last word without a digit is
// kept and the number follows it.
TEST(SetEntryLabelCommand, UniqueLabels) {
    struct Case {
        const char* what;
        const char* entry;
        const char* label;
        std::vector<std::string> others; // locators added first
        bool unique;
        const char* result;
    } cases[] = {
        {"its own label", "Chair", "Chair", {}, true, "Chair"},
        {"another entry's", "Chair", "Stool", {}, true, "Stool 1"},
        {"a trailing number is replaced", "Chair", "Camera 2", {"Camera 2"}, true, "Camera 1"},
        {"by the next free one", "Chair", "Camera 2", {"Camera 2", "Camera 1"}, true, "Camera 3"},
        {"a last word without a digit", "Chair", "Key Light", {}, true, "Key Light 1"},
        {"one word of digits stays whole", "Chair", "7", {"7"}, true, "7 1"},
        {"the word that frees the old label", "Chair", "TEMP LABEL", {}, true, "TEMP LABEL 1"},
        {"built-in cameras do not count", "Chair", "panelCamera", {}, true, "panelCamera"},
        {"a built-in camera gets one too", "editCamera", "Stool", {}, true, "Stool 1"},
        {"not asked to be unique", "Chair", "Stool", {}, false, "Stool"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StageFixture f;
        for (const std::string& label : c.others) f.stage().addEntryToRoot(std::make_shared<StageEntryNull>(label));
        // Read before the rename, since afterwards the entry can no longer be found by its old
        // label.
        const std::string uuid = f.entryUuid(c.entry);
        // Expects an unchanged record only where the result equals the entry's present label, as
        // with "Chair" to "Chair".
        exactStageUndoRedo(
            f, [&] { return std::make_shared<SetEntryLabelCommand>(f.uuid("A"), uuid, c.label, c.unique); },
            std::string(c.entry) == c.result ? Expect::NoChange : Expect::Changes);
        // The round trip ends undone, so the command is redone to make its label readable.
        f.workspace.redoCommand();
        EXPECT_EQ(f.stage().stageEntry(uuid, true)->label(), c.result);
    }
}

TEST(SetEntryLabelCommand, UndoGivesTheOldLabelBackEvenWhenAnotherBearsItNow) {
    StageFixture f;
    std::shared_ptr<StageEntry> chair = f.entry("Chair");
    f.workspace.runCommand(std::make_shared<SetEntryLabelCommand>(f.uuid("A"), chair->uuid(), "Seat", true), "");
    EXPECT_EQ(chair->label(), "Seat");
    // Set directly, not by a command, so the undo queue knows nothing of it. Undo must then
    // restore "Chair" as it was, even though two entries share it, and not make it unique.
    f.entry("Stool")->setLabel("Chair");
    f.workspace.undoCommand();
    EXPECT_EQ(chair->label(), "Chair");
}

TEST(StageEntryAttributeCommands, HidingAGroupHidesWhatItHolds) {
    StageFixture f;
    auto model = std::make_shared<StageEntryModel>("Lamp");
    model->loadReference(&f.project.project(), "", f.objPath, 1.0f, false, false);
    f.stage().addEntryToParent(f.entry("Set"), model);
    // Asks the model's scene entity, not the entry's own flag, because it is the parent that gets
    // hidden. The model has to be loaded first, as the cast result is used unchecked.
    auto shown = [&] { return std::dynamic_pointer_cast<G3D::VisibleEntity>(model->entity())->visible(); };
    ASSERT_TRUE(shown());
    f.workspace.runCommand(std::make_shared<SetEntryVisibilityCommand>(f.uuid("A"), f.entryUuid("Set"), false), "");
    EXPECT_FALSE(shown());
    f.workspace.undoCommand();
    EXPECT_TRUE(shown());
}

TEST(StageEntryAttributeCommands, AnUnloadedStageIsLoadedAndAMissingEntryChangesNothing) {
    StageFixture f;
    // Cleared first so that the check below sees only what the command does.
    f.panel("A")->setChangedSinceSave(false);
    f.workspace.runCommand(std::make_shared<SetEntryLockedCommand>(f.uuid("A"), "{no-such-entry}", true), "");
    EXPECT_FALSE(f.panel("A")->changedSinceSave());
    EXPECT_EQ(f.app.notifications("updateStage"), 0);

    // Taken while the stage is still open; the command gets only this uuid and must load the stage
    // itself to find the entry.
    const std::string chair = f.entryUuid("Chair");
    f.unload("A");
    f.panel("A")->closeStage();
    f.workspace.runCommand(std::make_shared<SetEntryLockedCommand>(f.uuid("A"), chair, true), "");
    ASSERT_TRUE(f.panel("A")->stageLoaded());
    EXPECT_TRUE(f.stage().stageEntry(chair, false)->locked());
    // The total for both commands: none for the missing entry and one for the lock, so loading the
    // stage adds no notice of its own.
    EXPECT_EQ(f.app.notifications("updateStage"), 1);
}

TEST(SetEntryRotationOrderCommand, KeepsTheOrientationAndUndoGivesTheAnglesBack) {
    StageFixture f;
    std::shared_ptr<StageEntry> stool = f.entry("Stool");
    stool->setRotation(G3D::Vector3(0.3f, 1.1f, -0.7f));
    G3D::Matrix3 before;
    stool->rotation(before);
    exactStageUndoRedo(f, [&] {
        return std::make_shared<SetEntryRotationOrderCommand>(f.uuid("A"), stool->uuid(), TransformRotationOrderYXZ);
    });
    f.workspace.redoCommand();
    EXPECT_EQ(stool->rotationOrder(), TransformRotationOrderYXZ);
    G3D::Matrix3 after;
    stool->rotation(after);
    // Compares where each axis ends up, with a tolerance, because the angles are recomputed in
    // floating point. The angles themselves are expected to differ.
    for (int c = 0; c < 3; ++c) EXPECT_LT((after.column(c) - before.column(c)).length(), 1e-5f) << c;
}
