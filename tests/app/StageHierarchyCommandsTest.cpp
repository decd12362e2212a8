// Grouping, ungrouping and new parents: where entries end up in the tree and
// in the world, the exact way back, and the refusals.
#include "G3D/Matrix4.h"
#include "Panel.h"
#include "Stage.h"
#include "StageCommandHarness.h"
#include "StageEntry.h"
#include "StageHierarchyCommands.h"
#include <gtest/gtest.h>
#include <set>

using namespace commandtest;

namespace {

using Labels = std::vector<std::string>;

} // namespace

// Five rows share three history names, so the returned set has three. The rows themselves are
// checked inside exactStageRows.
TEST(StageHierarchyCommands, EveryCommandUndoesAndRedoesByteForByte) {
    EXPECT_EQ(exactStageRows({
                  {"reparent into a turned, scaled group keeping the world",
                   [](StageFixture& f) {
                       return std::make_shared<ChangeStageObjectParentingCommad>(
                           f.uuid("A"), f.entryUuids({"Chair", "Marker"}), f.entryUuid("Set"), true);
                   }},
                  {"reparent the middle child to the root",
                   [](StageFixture& f) {
                       // Shelf lies between Crate and Hook, so undo has to restore its place among
                       // the children and not just its parent.
                       return std::make_shared<ChangeStageObjectParentingCommad>(f.uuid("A"), f.entryUuids({"Shelf"}),
                                                                                 "", true);
                   }},
                  {"reparent without keeping the world",
                   [](StageFixture& f) {
                       // The list names Poster before Stool, the reverse of their order under the
                       // root, and the new parent lies two levels down. Undo must return each to
                       // its own place.
                       return std::make_shared<ChangeStageObjectParentingCommad>(
                           f.uuid("A"), f.entryUuids({"Poster", "Stool"}), f.entryUuid("Hook"), false);
                   }},
                  {"group with the pivot centred",
                   [](StageFixture& f) {
                       // Selected beforehand so that undo has a former selection to restore. The
                       // entries grouped next come from two parents, the root and Set.
                       f.select({"Key Light"});
                       return std::make_shared<GroupStageObjectsCommand>(
                           f.uuid("A"), f.entryUuids({"Stool", "Crate", "Poster"}), "Untitled Group", true, true, true);
                   }},
                  {"ungroup the first child and its group together",
                   [](StageFixture& f) {
                       return std::make_shared<UngroupStageObjectsCommand>(f.uuid("A"),
                                                                           f.entryUuids({"Crate", "Shelf"}), true);
                   }},
              }),
              (std::set<std::string>{"Reparent Stage objects", "Group Stage objects", "Ungroup Stage objects"}));
}

TEST(ChangeStageObjectParentingCommad, KeepsTheWorldPlacementOrTheLocalValues) {
    for (const bool keepWorld : {true, false}) {
        SCOPED_TRACE(keepWorld ? "keep world" : "keep local values");
        StageFixture f;
        // Both values are read before the command, as it may rewrite the local one to keep the
        // world one. Set is at (0, 1, 0), turned by 90 degrees and scaled by 2, so Chair at (3, 0,
        // 0) needs about (0, -0.5, 1.5) inside it to stay in place.
        const G3D::Matrix4 world = f.entry("Chair")->worldMatrix();
        const G3D::Vector3 local = f.entry("Chair")->translation();
        f.workspace.runCommand(std::make_shared<ChangeStageObjectParentingCommad>(f.uuid("A"), f.entryUuids({"Chair"}),
                                                                                  f.entryUuid("Set"), keepWorld),
                               "");
        EXPECT_EQ(f.entry("Chair")->parent(), f.entry("Set"));
        // A new child goes to the end of the parent's list.
        EXPECT_EQ(childLabels(*f.entry("Set")), (Labels{"Crate", "Shelf", "Hook", "Chair"}));
        if (keepWorld) {
            EXPECT_TRUE(sameWorld(world, f.entry("Chair")->worldMatrix()));
        } else {
            EXPECT_EQ(f.entry("Chair")->translation(), local);
            // The same local values under a moved, turned and scaled parent must give another
            // place in the world; equality here would mean the flag was ignored.
            EXPECT_FALSE(sameWorld(world, f.entry("Chair")->worldMatrix()));
        }
        f.workspace.undoCommand();
        EXPECT_EQ(childLabels(*f.stage().root()), (Labels{"Chair", "Stool", "Key Light", "Marker", "Poster", "Set"}));
        EXPECT_TRUE(sameWorld(world, f.entry("Chair")->worldMatrix()));
    }
}

TEST(ChangeStageObjectParentingCommad, RefusesLoopsMovesListedChildrenWithTheirParentAndIgnoresUnknownParents) {
    StageFixture f;
    const std::string before = stageRecord(f.stage());
    // Onto its own child: nothing moves, yet the panel counts as changed.
    f.workspace.runCommand(std::make_shared<ChangeStageObjectParentingCommad>(f.uuid("A"), f.entryUuids({"Set"}),
                                                                              f.entryUuid("Crate"), true),
                           "");
    EXPECT_EQ(stageRecord(f.stage()), before);
    EXPECT_TRUE(f.panel("A")->changedSinceSave());
    EXPECT_TRUE(f.log.contains("Can not parent an entry to a child"));

    // A parent listed with its child: the child stays inside.
    f.workspace.runCommand(std::make_shared<ChangeStageObjectParentingCommad>(
                               f.uuid("A"), f.entryUuids({"Hook", "Set"}), f.entryUuid("Marker"), true),
                           "");
    EXPECT_EQ(childLabels(*f.entry("Marker")), (Labels{"Set"}));
    EXPECT_EQ(childLabels(*f.entry("Set")), (Labels{"Crate", "Shelf", "Hook"}));

    // A parent uuid that names nothing: nothing changes.
    const std::string moved = stageRecord(f.stage());
    f.workspace.runCommand(std::make_shared<ChangeStageObjectParentingCommad>(f.uuid("A"), f.entryUuids({"Chair"}),
                                                                              "{no-such-entry}", true),
                           "");
    EXPECT_EQ(stageRecord(f.stage()), moved);
}

TEST(GroupStageObjectsCommand, CentresThePivotSelectsTheGroupAndUndoesToTheFormerSelection) {
    StageFixture f;
    f.select({"Marker", "Hook"});
    const G3D::Matrix4 chair = f.entry("Chair")->worldMatrix();
    // Kept in a variable because the test later asks the command for the uuid of the group it
    // made.
    auto command = std::make_shared<GroupStageObjectsCommand>(f.uuid("A"), f.entryUuids({"Chair", "Marker"}),
                                                              "Untitled Group", true, true, true);
    // Drops the notices caused by the select call above, so the count below covers only exec, undo
    // and redo.
    f.app.clearNotifications();
    f.workspace.runCommand(command, "");
    f.workspace.undoCommand();
    f.workspace.redoCommand();
    // The stage notice carries the new selection: no selection notice of its own.
    EXPECT_EQ(f.app.notifications("updateStageSelection"), 0);
    // Looked up after the redo, so the group must be found under the uuid the command reports,
    // although undo took it out in between.
    std::shared_ptr<StageEntry> group = f.stage().stageEntry(command->groupUuid(), false);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->label(), "Untitled Group");
    EXPECT_EQ(f.selectedLabels(), (Labels{"Untitled Group"}));
    EXPECT_EQ(childLabels(*group), (Labels{"Chair", "Marker"}));
    // The pivots of Chair (3, 0, 0) and Marker (0, 0, 5) span a box centred
    // on (1.5, 0, 2.5).
    EXPECT_EQ(group->rotationPivotPoint(), G3D::Vector3(1.5f, 0, 2.5f));
    EXPECT_EQ(group->scalePivotPoint(), G3D::Vector3(1.5f, 0, 2.5f));
    // The new group has no rotation or scale yet, so moving its pivot needs no offset to keep its
    // contents in place.
    EXPECT_EQ(group->rotationPivotTranslation(), G3D::Vector3(0, 0, 0));
    EXPECT_TRUE(sameWorld(chair, f.entry("Chair")->worldMatrix()));

    // A second group of the same label gets a number.
    auto second = std::make_shared<GroupStageObjectsCommand>(f.uuid("A"), f.entryUuids({"Stool"}), "Untitled Group",
                                                             true, false, true);
    f.workspace.runCommand(second, "");
    EXPECT_EQ(f.stage().stageEntry(second->groupUuid(), false)->label(), "Untitled Group 1");

    // The first undo removes the second group and the next one removes the first, which brings
    // back the selection from before both commands.
    f.workspace.undoCommand();
    f.workspace.undoCommand();
    EXPECT_FALSE(f.stage().stageEntry(command->groupUuid(), false));
    EXPECT_EQ(f.selectedLabels(), (Labels{"Marker", "Hook"}));
    f.workspace.redoCommand();
    // Redo must bring the group back under the same uuid, because later commands refer to entries
    // by uuid and would otherwise miss it.
    EXPECT_EQ(f.stage().stageEntry(command->groupUuid(), false), f.entry("Chair")->parent());
}

TEST(GroupStageObjectsCommand, GroupingNothingMakesNoGroupAndSaysSo) {
    StageFixture f;
    const std::string before = stageRecord(f.stage());
    auto command = std::make_shared<GroupStageObjectsCommand>(f.uuid("A"), std::deque<std::string>{"{gone}"},
                                                              "Untitled Group", true, true, true);
    f.workspace.runCommand(command, "");
    EXPECT_EQ(stageRecord(f.stage()), before);
    EXPECT_TRUE(f.log.contains("no group made"));
    // The command made nothing, yet undoing it must also work and leave the record alone.
    f.workspace.undoCommand();
    EXPECT_EQ(stageRecord(f.stage()), before);
}

TEST(UngroupStageObjectsCommand, MovesOneLevelUpAndLeavesTopEntriesAndTheFormerGroup) {
    StageFixture f;
    // Shelf is at (0, 1, 0) inside a group at (0, 1, 0) scaled by 2, so it stands at height 1 + 2
    // * 1 = 3 in the world. Moving it to the root has to write that into its local values.
    const G3D::Matrix4 shelf = f.entry("Shelf")->worldMatrix();
    f.workspace.runCommand(
        std::make_shared<UngroupStageObjectsCommand>(f.uuid("A"), f.entryUuids({"Shelf", "Chair"}), true), "");
    // Shelf is added at the end of the root's children, while Chair, which has no group to leave,
    // keeps its place at the front.
    EXPECT_EQ(childLabels(*f.stage().root()),
              (Labels{"Chair", "Stool", "Key Light", "Marker", "Poster", "Set", "Shelf"}));
    EXPECT_EQ(childLabels(*f.entry("Set")), (Labels{"Crate", "Hook"}));
    EXPECT_TRUE(sameWorld(shelf, f.entry("Shelf")->worldMatrix()));
    EXPECT_TRUE(f.panel("A")->changedSinceSave());
    // Undo has to put Shelf back between its two siblings, not after them.
    f.workspace.undoCommand();
    EXPECT_EQ(childLabels(*f.entry("Set")), (Labels{"Crate", "Shelf", "Hook"}));
}
