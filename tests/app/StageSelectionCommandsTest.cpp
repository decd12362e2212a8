// Selecting stage entries and materials: the three modes with and without
// the lock filter, built-in cameras, selection order, and what a selection
// marks and tells.
#include "Panel.h"
#include "Stage.h"
#include "StageCommandHarness.h"
#include "StageEntry.h"
#include "StageSelectionCommands.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <deque>

using namespace commandtest;

namespace {

using Labels = std::vector<std::string>;

} // namespace

// Every row is played on a fixture of its own. The selection it should end with comes from three
// steps: filtering the picked list, merging it with what was selected by the mode, and keeping the
// order the row spells out.
TEST(StageSelectEntryCommand, ModesLocksAndCameras) {
    // Marker and editCamera are locked, and so is Set, which holds Crate.
    struct Case {
        const char* what;
        Labels before;
        Labels picked; // "{bogus}" names nothing
        // 0 replaces the selection, 1 adds to it and 2 removes from it. The row with 3 shows that
        // a number outside these leaves the selection as it was.
        int mode;
        // With the filter on, replacing and adding drop locked entries, entries under a locked
        // parent and uuids that name nothing. In the first row Crate falls out through Set, Marker
        // and editCamera through their own locks, and panelCamera moves behind Chair and Stool.
        // With it off, replacing keeps even repeats and unknown uuids.
        bool lockFilter;
        Labels after;
    } cases[] = {
        {"replace: unlocked entries first, then cameras",
         {"Hook"},
         {"panelCamera", "Crate", "Chair", "Marker", "{bogus}", "editCamera", "Stool"},
         0,
         true,
         {"Chair", "Stool", "panelCamera"}},
        {"replace unfiltered takes the list as it is",
         {"Hook"},
         {"Crate", "{bogus}", "Marker", "Crate"},
         0,
         false,
         {"Crate", "{bogus}", "Marker", "Crate"}},
        {"replace with nothing", {"Chair", "Stool"}, {}, 0, true, {}},
        {"replace with an empty uuid", {"Chair"}, {""}, 0, true, {}},
        {"add keeps what was selected in place",
         {"Stool", "Chair"},
         {"Chair", "Marker", "Poster", "panelCamera", "Crate"},
         1,
         true,
         {"Stool", "Chair", "Poster", "panelCamera"}},
        {"add unfiltered", {"Stool", "Chair"}, {"Chair", "Marker"}, 1, false, {"Stool", "Chair", "Marker"}},
        {"add a camera selected already",
         {"panelCamera"},
         {"panelCamera", "frontCamera"},
         1,
         true,
         {"panelCamera", "frontCamera"}},
        {"remove ignores locks", {"Marker", "Crate", "Chair"}, {"Marker", "Crate"}, 2, true, {"Chair"}},
        {"another mode changes nothing", {"Stool", "Chair"}, {"Marker"}, 3, false, {"Stool", "Chair"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StageFixture f;
        for (const char* locked : {"Marker", "editCamera", "Set"}) f.entry(locked)->setLocked(true);
        std::deque<std::string> picked;
        // The expected lists are written in labels but the command takes uuids, so real labels are
        // looked up. An empty string or one starting with a brace goes through untouched, as there
        // is no entry to ask for its uuid.
        for (const std::string& label : c.picked)
            picked.push_back(label.empty() || label[0] == '{' ? label : f.entryUuid(label));
        exactStageUndoRedo(
            f,
            [&] {
                f.select(c.before);
                return std::make_shared<SelectStageEntryCommand>(f.uuid("A"), picked, c.mode, c.lockFilter);
            },
            c.before == c.after ? Expect::NoChange : Expect::Changes);
        // The round trip ends with the command undone, so one more redo is needed before the
        // result can be read.
        f.workspace.redoCommand();
        EXPECT_EQ(f.selectedLabels(), c.after);
    }
}

// Removing from the selection leaves the rest sorted by uuid, whatever
// their order before: (z, x, y) less x gives (y, z).
TEST(StageSelectEntryCommand, RemoveLeavesTheRestInAscendingUuidOrder) {
    StageFixture f;
    std::vector<std::string> uuids;
    for (const char* label : {"Stool", "Chair", "topCamera", "Hook"}) uuids.push_back(f.entryUuid(label));
    std::sort(uuids.begin(), uuids.end());
    // Sorting first fixes which uuid is smallest, whatever uuids the fixture gave out. The third
    // of the four is left out, so y and z are not neighbours in the list.
    const std::string x = uuids[0], y = uuids[1], z = uuids[3];
    std::deque<std::string>& selection = f.stage().stageEntriesSelected();
    // z stands before y here, so merely erasing x would give (z, y). The expected (y, z) can come
    // about only through sorting.
    selection.assign({z, x, y});
    f.workspace.runCommand(std::make_shared<SelectStageEntryCommand>(f.uuid("A"), std::deque<std::string>{x}, 2, true),
                           "");
    EXPECT_EQ(f.stage().stageEntriesSelected(), (std::deque<std::string>{y, z}));
    f.workspace.undoCommand();
    EXPECT_EQ(f.stage().stageEntriesSelected(), (std::deque<std::string>{z, x, y}));
}

// Run and redo mark the panel changed and its stage preview stale; undo
// leaves both marks as they are.
TEST(StageSelectEntryCommand, RunAndRedoMarkThePanelUndoDoesNot) {
    StageFixture f;
    Panel& panel = *f.panel("A");
    auto command = std::make_shared<SelectStageEntryCommand>(f.uuid("A"), f.entryUuid("Chair"), 0, true);
    // Step 0 runs, step 1 undoes and step 2 redoes. Marks and notices are cleared at the start of
    // each step, so that what is read afterwards belongs to that step alone.
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        panel.setChangedSinceSave(false);
        panel.setStagePreviewChanged(false);
        f.app.clearNotifications();
        if (step == 0)
            f.workspace.runCommand(command, "");
        else if (step == 1)
            f.workspace.undoCommand();
        else
            f.workspace.redoCommand();
        EXPECT_EQ(panel.changedSinceSave(), step != 1);
        EXPECT_EQ(panel.stagePreviewChanged(), step != 1);
        // The selection notice goes out at undo as well, although undo leaves the panel's marks
        // alone.
        EXPECT_EQ(f.app.notifications("updateStageSelection"), 1);
        EXPECT_EQ(f.app.notifications("updateStage"), 0);
    }
    // The material command marks both at its undo too.
    auto material = std::make_shared<SelectStageMaterialCommand>(f.uuid("A"), "default");
    f.workspace.runCommand(material, "");
    panel.setChangedSinceSave(false);
    panel.setStagePreviewChanged(false);
    f.workspace.undoCommand();
    EXPECT_TRUE(panel.changedSinceSave());
    EXPECT_TRUE(panel.stagePreviewChanged());
}

TEST(StageSelectEntryCommand, RedoGivesBackTheSelectionUndoFound) {
    StageFixture f;
    f.select({"Stool"});
    f.workspace.runCommand(std::make_shared<SelectStageEntryCommand>(f.uuid("A"), f.entryUuid("Chair"), 1, true), "");
    // The selection changes behind the command's back after its run. Undo returns to {Stool}, the
    // state before the run, but has to remember these three labels for the redo.
    f.select({"Marker", "Stool", "Chair"});
    f.workspace.undoCommand();
    EXPECT_EQ(f.selectedLabels(), (Labels{"Stool"}));
    // If redo carried out the add again it would give {Hook, Chair}. The expected {Marker, Stool,
    // Chair} shows that it restores the stored list instead and pays no heed to the present
    // selection.
    f.select({"Hook"});
    f.workspace.redoCommand();
    EXPECT_EQ(f.selectedLabels(), (Labels{"Marker", "Stool", "Chair"}));
}

TEST(StageSelectMaterialCommand, StoresAnyUuidAndGivesTheOldOneBack) {
    StageFixture f;
    // The second uuid has no material behind it and is still stored, so the command makes no check
    // that the material exists.
    for (const char* uuid : {"default", "{no-such-material}"}) {
        SCOPED_TRACE(uuid);
        f.stage().setStageMaterialSelected("");
        exactStageUndoRedo(f, [&] { return std::make_shared<SelectStageMaterialCommand>(f.uuid("A"), uuid); });
        EXPECT_EQ(f.stage().stageMaterialSelected(), "");
        f.workspace.redoCommand();
        EXPECT_EQ(f.stage().stageMaterialSelected(), uuid);
    }
}
