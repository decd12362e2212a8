// Reordering layers by drag and drop, and dissolving groups.
#include "Canvas.h"
#include "CommandHarness.h"
#include "Layer.h"
#include "Panel.h"
#include "ReorderLayersCommands.h"
#include <gtest/gtest.h>

using namespace commandtest;

namespace {

using Tree = std::vector<std::string>;

// GoogleTest builds a new fixture for each test, so each one starts from a fresh scene. Within a
// test, several drops can follow one another because each undoes itself and leaves the scene as it
// found it.
class Rearrange : public testing::Test {
protected:
    void SetUp() override { f.buildScene("A"); }
    std::string uuid(const char* label) { return f.layer("A", label)->uuid(); }
    Canvas& canvas() { return f.canvas("A"); }
    // Drops the layers (listed bottom up) at the target; undo must give the
    // tree back exactly.
    void drop(std::vector<const char*> labels, const char* target, bool intoGroup, bool below, const Tree& expected) {
        std::vector<std::string> uuids;
        for (const char* label : labels) uuids.push_back(uuid(label));
        // Taken before the command runs, as the state that undo has to reproduce.
        const std::string before = canvasState(*f.panel("A"));
        f.workspace.runCommand(
            std::make_shared<ReorderLayersCommand>(f.uuid("A"), uuid(target), intoGroup, below, uuids), "");
        // The tree has to be checked before the undo below takes the move back.
        EXPECT_EQ(layerTree(canvas()), expected);
        f.workspace.undoCommand();
        EXPECT_TRUE(sameRecord(before, canvasState(*f.panel("A"))));
    }

    CommandFixture f;
};

// Top layer first; two leading spaces mark a member of the group above, so Sky and Sea belong to
// Group 1.
const Tree kScene{"Ink", "Group 1", "  Sky", "  Sea", "Title", "Layer 1", "Hidden", "Locked", "Stage"};

} // namespace

TEST_F(Rearrange, DroppedLayersLandNextToTheTargetInTheirOrder) {
    // Sky is its group's first member and Title a root layer.
    drop({"Title", "Sky"}, "Layer 1", false, true,
         {"Ink", "Group 1", "  Sea", "Layer 1", "Sky", "Title", "Hidden", "Locked", "Stage"});
    // Above the target the last one handled is nearest it too.
    drop({"Layer 1", "Title"}, "Ink", false, false,
         {"Layer 1", "Title", "Ink", "Group 1", "  Sky", "  Sea", "Hidden", "Locked", "Stage"});
    // A drop into a group lands at its top: Hidden goes in above Sky, then Ink above Hidden.
    drop({"Hidden", "Ink"}, "Group 1", true, false,
         {"Group 1", "  Ink", "  Hidden", "  Sky", "  Sea", "Title", "Layer 1", "Locked", "Stage"});
}

TEST_F(Rearrange, UndoPutsNeighboursBackWhateverOrderTheyWereListedIn) {
    // Title directly above Layer 1, listed top first: undo must place Title
    // before the layer recorded below it.
    drop({"Title", "Layer 1"}, "Locked", false, true,
         {"Ink", "Group 1", "  Sky", "  Sea", "Hidden", "Locked", "Layer 1", "Title", "Stage"});
    // Both members leave, and Group 1 stays in the tree as an empty group. Undo has to refill it
    // in the old order although each member's neighbour moved as well.
    drop({"Sky", "Sea"}, "Ink", false, false,
         {"Sky", "Sea", "Ink", "Group 1", "Title", "Layer 1", "Hidden", "Locked", "Stage"});
}

TEST_F(Rearrange, AGroupMovesWithItsMembersAndNeverIntoItself) {
    // Sky is listed together with its own group. It has to travel as a member and not end up
    // beside Group 1.
    drop({"Sky", "Group 1"}, "Locked", false, true,
         {"Ink", "Title", "Layer 1", "Hidden", "Locked", "Group 1", "  Sky", "  Sea", "Stage"});
    // The target is a member of the dragged group, and in the next drop the group itself. Both
    // must leave the tree as it was, before and after the undo.
    drop({"Group 1"}, "Sea", false, true, kScene);
    drop({"Group 1"}, "Group 1", true, false, kScene);
}

TEST_F(Rearrange, UngroupingPutsTheMembersInTheGroupsPlaceNotIntoAGroupAbove) {
    // Title made a group directly below Group 1.
    std::shared_ptr<Layer> title = f.layer("A", "Title");
    title->setType(LayerType::Group);
    // Together with the type change this turns Title into an empty group in its old place.
    title->setLayerText(nullptr);
    // Title was changed directly and not by a command, so no undo reverts it; the snapshot has to
    // come after that change.
    const std::string before = canvasState(*f.panel("A"));
    // Group 1's sibling above is Ink; move it below the Title group first.
    f.workspace.runCommand(std::make_shared<ReorderLayersCommand>(f.uuid("A"), title->uuid(), false, true,
                                                                  std::vector<std::string>{uuid("Group 1")}),
                           "");
    f.workspace.runCommand(std::make_shared<UngroupLayers>(f.uuid("A"), uuid("Group 1")), "");
    // Sky and Sea must appear without indentation. Had they joined the group above them, they
    // would be listed as members of Title.
    EXPECT_EQ(layerTree(canvas()), (Tree{"Ink", "Title", "Sky", "Sea", "Layer 1", "Hidden", "Locked", "Stage"}));
    // Two commands ran, so two undos are needed: the first restores the group, the second its
    // place.
    f.workspace.undoCommand();
    f.workspace.undoCommand();
    EXPECT_TRUE(sameRecord(before, canvasState(*f.panel("A"))));
}

TEST_F(Rearrange, UngroupingTheFirstLayerSelectsAllMembersWithTheBottomOneCurrent) {
    const std::string before = canvasState(*f.panel("A"));
    // Moving Group 1 above Ink makes it the first layer, so the ungrouping finds no sibling above
    // to place the members after.
    f.workspace.runCommand(std::make_shared<ReorderLayersCommand>(f.uuid("A"), uuid("Ink"), false, false,
                                                                  std::vector<std::string>{uuid("Group 1")}),
                           "");
    f.workspace.runCommand(std::make_shared<UngroupLayers>(f.uuid("A"), uuid("Group 1")), "");
    EXPECT_EQ(layerTree(canvas()), (Tree{"Sky", "Sea", "Ink", "Title", "Layer 1", "Hidden", "Locked", "Stage"}));
    EXPECT_EQ(canvas().getCurrentLayerUuid(), uuid("Sea"));
    // The maps must match entry for entry, so a leftover entry for the dissolved group would fail
    // even if its value were false.
    EXPECT_EQ(canvas().currentSelectedtLayerUuids(),
              (std::map<std::string, bool>{{uuid("Sky"), true}, {uuid("Sea"), true}}));
    f.workspace.undoCommand();
    f.workspace.undoCommand();
    EXPECT_TRUE(sameRecord(before, canvasState(*f.panel("A"))));
}

TEST_F(Rearrange, UngroupingAnEmptyGroupRemovesItAndUndoBringsItBack) {
    auto empty = std::make_shared<Layer>("Empty", LayerType::Group);
    // Empty lands between Group 1 and Title, which is why Group 1 is the layer expected to be
    // current at the end.
    canvas().addLayer(empty, uuid("Title"), false, false);
    exactUndoRedo(
        f.workspace, [&] { return std::make_shared<UngroupLayers>(f.uuid("A"), empty->uuid()); }, f.canvasState("A"));
    // The checks below need the group dissolved, so the command is applied once more. The tree
    // then equals the starting scene, which never held Empty.
    f.workspace.redoCommand();
    EXPECT_EQ(layerTree(canvas()), kScene);
    EXPECT_EQ(canvas().getCurrentLayerUuid(), uuid("Group 1")); // the layer above it
}

TEST_F(Rearrange, UngroupLeavesLayersThatAreNotGroupsAlone) {
    // Ink is an ordinary root layer, so the command must change nothing when run.
    exactUndoRedo(
        f.workspace, [&] { return std::make_shared<UngroupLayers>(f.uuid("A"), uuid("Ink")); }, f.canvasState("A"),
        Expect::NoChange);
    EXPECT_EQ(layerTree(canvas()), kScene);
}
