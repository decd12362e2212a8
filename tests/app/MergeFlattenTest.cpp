// Merging layers and flattening the canvas.
#include "Canvas.h"
#include "CommandHarness.h"
#include "Layer.h"
#include "MergeLayersCommands.h"
#include "Panel.h"
#include <gtest/gtest.h>
#include <array>

using namespace commandtest;

namespace {

using Tree = std::vector<std::string>;

// Panel A holds, top first: Upper (red, half opacity), Lower (blue), then
// Layer 1 and the stage layer.
class Merge : public testing::Test {
protected:
    // Each layer is inserted above the one whose uuid is passed, so Lower goes above Layer 1 and
    // Upper above Lower. The rectangles overlap in part, which gives the tests three points to
    // read: (5, 5) lies in Lower alone, (25, 25) in Upper alone and (15, 15) in both.
    void SetUp() override {
        Canvas& c = f.canvas("A");
        lower = std::make_shared<Layer>("Lower");
        lower->fillColorLayer(0, 0, 20, 20, 0, 0, 255, 255);
        c.addLayer(lower, c.getLayer(0)->uuid(), false, false);
        upper = std::make_shared<Layer>("Upper");
        upper->fillColorLayer(10, 10, 30, 30, 255, 0, 0, 255);
        // The opacity belongs to the layer and its pixels keep alpha 255. A merge therefore has to
        // work the opacity into the pixels it writes.
        upper->setOpacity(0.5f);
        c.addLayer(upper, lower->uuid(), false, false);
        c.setCurrentLayer(upper, true);
    }
    Canvas& canvas() { return f.canvas("A"); }
    // Commands go through the workspace and are not executed directly, so that undoCommand() has a
    // step to take back.
    void run(std::shared_ptr<Command> command) { f.workspace.runCommand(std::move(command), ""); }

    CommandFixture f;
    std::shared_ptr<Layer> upper, lower;
};

} // namespace

// Given one uuid, the command merges that layer with the one below it. The result takes the upper
// layer's label and place, and becomes the current and sole selected layer.
TEST_F(Merge, WithBelowCompositesBottomToTopIntoTheUpperLayersPlace) {
    auto command = std::make_shared<MergeLayersCommand>(f.uuid("A"), upper->uuid());
    run(command);
    EXPECT_EQ(layerTree(canvas()), (Tree{"Upper", "Layer 1", "Stage"}));
    std::shared_ptr<Layer> merged = canvas().getLayer(0);
    EXPECT_EQ(merged->uuid(), command->mergedLayerUuid());
    EXPECT_EQ(canvas().getCurrentLayerUuid(), merged->uuid());
    EXPECT_EQ(canvas().currentSelectedtLayerUuids().size(), 1u);
    EXPECT_EQ(pixelOf(*merged, 5, 5), (std::array<int, 4>{0, 0, 255, 255})); // blue alone
    // Half of 255 is 127.5, hence 128 with a tolerance of 1. Red stays at 255, because the colour
    // is stored without being multiplied by alpha.
    const auto red = pixelOf(*merged, 25, 25);                               // red at half opacity
    EXPECT_NEAR(red[0], 255, 1);
    EXPECT_NEAR(red[3], 128, 1);
    // Half of the red covers half of the opaque blue, so both channels come to about 127.5 while
    // alpha stays full. Compositing in the wrong order would leave pure blue here.
    const auto both = pixelOf(*merged, 15, 15); // red half over blue
    EXPECT_NEAR(both[0], 128, 2);
    EXPECT_NEAR(both[2], 128, 2);
    EXPECT_NEAR(both[3], 255, 1);

    f.workspace.undoCommand();
    EXPECT_EQ(layerTree(canvas()), (Tree{"Upper", "Lower", "Layer 1", "Stage"}));
    // The pointers are compared, not the labels: undo must bring back the same layer objects,
    // since other holders such as this fixture still refer to them.
    EXPECT_EQ(canvas().getLayer(0), upper);
    EXPECT_EQ(canvas().getLayer(1), lower);
    EXPECT_EQ(canvas().getCurrentLayerUuid(), upper->uuid());
}

// Sea is the last layer in its group. Title comes next in the canvas but stands outside the group,
// so it must not be taken as the layer below. The undo of this empty step must leave the picture
// alone as well.
TEST_F(Merge, WithBelowOfTheBottomLayerOfAGroupChangesNothing) {
    f.buildScene("B");
    const std::string before = canvasState(*f.panel("B"));
    run(std::make_shared<MergeLayersCommand>(f.uuid("B"), f.layer("B", "Sea")->uuid()));
    EXPECT_TRUE(sameRecord(before, canvasState(*f.panel("B"))));
    f.workspace.undoCommand();
    EXPECT_TRUE(sameRecord(before, canvasState(*f.panel("B"))));
}

TEST_F(Merge, HiddenLayersGoWithoutPixelsLockedLayersStayHidden) {
    upper->setVisible(false);
    lower->setEditable(false);
    run(std::make_shared<MergeLayersCommand>(f.uuid("A"), upper->uuid()));
    // The labels are the same as before the merge, but the first one now belongs to the merged
    // layer. The old Upper is gone although it was hidden, and Lower stays because it is locked.
    EXPECT_EQ(layerTree(canvas()), (Tree{"Upper", "Lower", "Layer 1", "Stage"}));
    std::shared_ptr<Layer> merged = canvas().getLayer(0);
    EXPECT_EQ(pixelOf(*merged, 25, 25)[3], 0); // the hidden layer gave nothing
    EXPECT_EQ(pixelOf(*merged, 5, 5), (std::array<int, 4>{0, 0, 255, 255}));
    // The locked layer's pixels are already in the result, so it is hidden to keep them from being
    // drawn twice. Undo has to return each layer to its own former visibility: Lower shown, Upper
    // hidden.
    EXPECT_FALSE(lower->visible());
    f.workspace.undoCommand();
    EXPECT_TRUE(lower->visible());
    EXPECT_FALSE(upper->visible());
    EXPECT_EQ(layerTree(canvas()), (Tree{"Upper", "Lower", "Layer 1", "Stage"}));
}

TEST_F(Merge, UndoActsAlsoWhenEveryMergedLayerWasLocked) {
    upper->setEditable(false);
    lower->setEditable(false);
    const std::string before = canvasState(*f.panel("A"));
    run(std::make_shared<MergeLayersCommand>(f.uuid("A"), upper->uuid()));
    // No source layer could be removed, so the count is the four from before plus the merged one.
    // Undo must therefore not depend on having removed layers to put back: it still has to drop
    // the result and show both sources again.
    EXPECT_EQ(canvas().layerCount(), 5);
    f.workspace.undoCommand();
    EXPECT_TRUE(sameRecord(before, canvasState(*f.panel("A"))));
}

TEST_F(Merge, ASelectedGroupMergesItsMembersAndGoesWithThem) {
    f.buildScene("B");
    Canvas& b = f.canvas("B");
    std::shared_ptr<Layer> group = f.layer("B", "Group 1");
    // This form takes a list of layers and the current one. Naming the group alone is enough for
    // Sky and Sea to be merged, and the result is a bitmap layer with the group's label in the
    // group's place.
    run(std::make_shared<MergeLayersCommand>(f.uuid("B"), std::vector<std::string>{group->uuid()}, group->uuid()));
    EXPECT_EQ(layerTree(b), (Tree{"Ink", "Group 1", "Title", "Layer 1", "Hidden", "Locked", "Stage"}));
    std::shared_ptr<Layer> merged = b.getLayer(1);
    EXPECT_EQ(merged->type(), LayerType::Bitmap);
    EXPECT_EQ(pixelOf(*merged, 5, 5), (std::array<int, 4>{20, 60, 230, 255})); // Sky
    EXPECT_EQ(pixelOf(*merged, 5, 25), (std::array<int, 4>{0, 200, 40, 255})); // Sea
    f.workspace.undoCommand();
    // The index counts groups and their members in one flat list from the top, so 1 is the group
    // itself and its members follow at 2 and 3, indented by two blanks in layerTree().
    EXPECT_EQ(b.getLayer(1), group);
    EXPECT_EQ(layerTree(b)[2], "  Sky");
    EXPECT_EQ(layerTree(b)[3], "  Sea");
}

TEST_F(Merge, SelectedLayersLandBelowTheSiblingAboveTheCurrentLayer) {
    f.buildScene("B");
    Canvas& b = f.canvas("B");
    // Current Sea inside the group, merged with Title outside it: the
    // sibling above Sea (Sky) remains, so the result goes below Sky.
    run(std::make_shared<MergeLayersCommand>(
        f.uuid("B"), std::vector<std::string>{f.layer("B", "Sea")->uuid(), f.layer("B", "Title")->uuid()},
        f.layer("B", "Sea")->uuid()));
    EXPECT_EQ(layerTree(b), (Tree{"Ink", "Group 1", "  Sky", "  Sea", "Layer 1", "Hidden", "Locked", "Stage"}));
    // The undo comes before the second merge because that one looks up Title again, which the
    // first merge removed.
    f.workspace.undoCommand();
    // Current Sky merged with Title: no sibling above, so the top of the group.
    run(std::make_shared<MergeLayersCommand>(
        f.uuid("B"), std::vector<std::string>{f.layer("B", "Sky")->uuid(), f.layer("B", "Title")->uuid()},
        f.layer("B", "Sky")->uuid()));
    // The expected tree reads the same as after the first merge but means other layers: now "
    // Sky" is the merged one and "  Sea" the original. The check of index 2 against the current
    // uuid tells the two apart.
    EXPECT_EQ(layerTree(b), (Tree{"Ink", "Group 1", "  Sky", "  Sea", "Layer 1", "Hidden", "Locked", "Stage"}));
    EXPECT_EQ(b.getLayer(2)->uuid(), b.getCurrentLayerUuid());
}

// Both forms hide the locked layer and the stage layer and keep them in the tree. They differ in
// the layer "Hidden", which flattening removes and merging the visible layers keeps.
TEST(Flatten, FlattenTakesHiddenLayersMergeVisibleLeavesThem) {
    struct Case {
        bool flattenAll;
        Tree tree;
    } cases[] = {
        {true, {"Flattened Layer", "Locked", "Stage"}},
        {false, {"Merged Layers", "Hidden", "Locked", "Stage"}},
    };
    for (const Case& c : cases) {
        CommandFixture f;
        f.buildScene("A");
        Canvas& canvas = f.canvas("A");
        const std::string before = canvasState(*f.panel("A"));
        auto command = std::make_shared<FlattenImageCommand>(f.uuid("A"), c.flattenAll);
        f.workspace.runCommand(command, "");
        EXPECT_EQ(layerTree(canvas), c.tree);
        EXPECT_EQ(canvas.getLayer(0)->uuid(), command->resultLayerUuid());
        EXPECT_EQ(canvas.getCurrentLayerUuid(), command->resultLayerUuid());
        EXPECT_EQ(canvas.currentSelectedtLayerUuids().size(), 1u);
        // The locked layer and the stage layer were composited and hidden.
        EXPECT_FALSE(f.layer("A", "Locked")->visible());
        EXPECT_FALSE(canvas.getStageLayer()->visible());
        EXPECT_EQ(pixelOf(*canvas.getLayer(0), 50, 40), (std::array<int, 4>{250, 220, 0, 255}));
        // This is expected with flattenAll too: taking a hidden layer means removing it, not
        // drawing it.
        EXPECT_EQ(pixelOf(*canvas.getLayer(0), 50, 10)[3], 0); // the hidden layer gave nothing
        f.workspace.undoCommand();
        EXPECT_TRUE(sameRecord(before, canvasState(*f.panel("A"))));
        EXPECT_TRUE(canvas.getStageLayer()->visible());
    }
}

TEST(Flatten, NestedEmptyGroupsGoInPassesAndComeBackInPlace) {
    CommandFixture f;
    f.buildScene("A");
    Canvas& canvas = f.canvas("A");
    // An empty group inside an empty group, under Title, and an empty group
    // that was empty before.
    auto outer = std::make_shared<Layer>("Outer", LayerType::Group);
    canvas.addLayer(outer, f.layer("A", "Title")->uuid(), true, false);
    auto inner = std::make_shared<Layer>("Inner", LayerType::Group);
    canvas.addLayer(inner, outer->uuid(), false, true);
    auto inside = std::make_shared<Layer>("Inside");
    inside->fillColorLayer(0, 0, 5, 5, 1, 2, 3, 255);
    // Inner becomes empty once this layer is merged, and Outer becomes empty once Inner is gone. A
    // single pass that looks for groups already empty would leave Outer behind, and undo has all
    // three levels to rebuild.
    canvas.addLayer(inside, inner->uuid(), false, true);
    const std::string before = canvasState(*f.panel("A"));
    f.workspace.runCommand(std::make_shared<FlattenImageCommand>(f.uuid("A"), true), "");
    EXPECT_EQ(layerTree(canvas), (Tree{"Flattened Layer", "Locked", "Stage"}));
    f.workspace.undoCommand();
    EXPECT_TRUE(sameRecord(before, canvasState(*f.panel("A"))));
}

// Locked survives the flattening, so its label is still in use when the result is named, and the
// result gets the number 1.
TEST(Flatten, TheResultNameIsMadeUniqueAgainstWhatStays) {
    CommandFixture f;
    f.buildScene("A");
    f.layer("A", "Locked")->setLabel("Flattened Layer");
    f.workspace.runCommand(std::make_shared<FlattenImageCommand>(f.uuid("A"), true), "");
    EXPECT_EQ(layerTree(f.canvas("A")), (Tree{"Flattened Layer 1", "Flattened Layer", "Stage"}));
}
