// Adding layer objects and duplicating layers within and across panels.
#include "AddLayersCommands.h"
#include "Canvas.h"
#include "CommandHarness.h"
#include "Layer.h"
#include "Panel.h"
#include <gtest/gtest.h>
#include <fstream>

using namespace commandtest;

namespace {

using Tree = std::vector<std::string>;

std::shared_ptr<Layer> painted(const std::string& label) {
    auto layer = std::make_shared<Layer>(label);
    layer->fillColorLayer(0, 0, 10, 10, 9, 9, 9, 255);
    return layer;
}

} // namespace

TEST(AddLayers, SelectsTheAddedLayersAndUndoesToTheSameObjects) {
    CommandFixture f;
    f.buildScene("A");
    Canvas& canvas = f.canvas("A");
    const std::string sky = f.layer("A", "Sky")->uuid();
    canvas.currentSelectedtLayerUuids()[f.layer("A", "Title")->uuid()] = true;
    const auto selectionBefore = canvas.currentSelectedtLayerUuids();
    auto a = painted("A1"), b = painted("B1");
    f.workspace.runCommand(std::make_shared<AddLayersCommand>(f.uuid("A"), std::vector<std::shared_ptr<Layer>>{a, b},
                                                              std::vector<std::string>{sky, sky},
                                                              std::vector<bool>{false, false}),
                           "");
    // Each goes directly below the place layer: the later one lands above.
    EXPECT_EQ(layerTree(canvas), (Tree{"Ink", "Group 1", "  Sky", "  B1", "  A1", "  Sea", "Title", "Layer 1", "Hidden",
                                       "Locked", "Stage"}));
    EXPECT_EQ(canvas.currentSelectedtLayerUuids(), (std::map<std::string, bool>{{a->uuid(), true}, {b->uuid(), true}}));
    EXPECT_EQ(canvas.getCurrentLayerUuid(), std::min(a->uuid(), b->uuid()));
    EXPECT_GE(f.workspace.count("generateLayerPreview"), 2);

    f.workspace.undoCommand();
    EXPECT_FALSE(canvas.hasLayer(a->uuid()) || canvas.hasLayer(b->uuid()));
    EXPECT_EQ(canvas.getCurrentLayerUuid(), f.layer("A", "Ink")->uuid());
    EXPECT_EQ(canvas.currentSelectedtLayerUuids(), selectionBefore);
    f.workspace.redoCommand();
    EXPECT_EQ(canvas.getLayer(a->uuid()), a);
    EXPECT_EQ(canvas.getLayer(b->uuid()), b);
}

TEST(AddLayers, AGroupPlaceTakesTheLayerIntoItOnlyWhenAsked) {
    for (bool into : {true, false}) {
        CommandFixture f;
        f.buildScene("A");
        auto layer = painted("New");
        f.workspace.runCommand(std::make_shared<AddLayersCommand>(
                                   f.uuid("A"), std::vector<std::shared_ptr<Layer>>{layer},
                                   std::vector<std::string>{f.layer("A", "Group 1")->uuid()}, std::vector<bool>{into}),
                               "");
        const Tree expected = into ? Tree{"Ink", "Group 1", "  New", "  Sky", "  Sea", "Title"}
                                   : Tree{"Ink", "Group 1", "  Sky", "  Sea", "New", "Title"};
        const Tree tree = layerTree(f.canvas("A"));
        EXPECT_EQ(Tree(tree.begin(), tree.begin() + 6), expected) << into;
    }
}

TEST(DuplicateLayers, ACopyLandsAboveItsSourceWithTheNextNumber) {
    CommandFixture f;
    Canvas& canvas = f.canvas("A");
    const std::string source = f.layer("A", "Layer 1")->uuid();
    auto command = std::make_shared<DuplicateLayerCommand>(std::vector<std::string>{source}, f.uuid("A"), f.uuid("A"));
    const std::string copy = command->newLayerUuids().front();
    f.workspace.runCommand(command, "");
    EXPECT_EQ(layerTree(canvas), (Tree{"Layer 2", "Layer 1", "Stage"}));
    EXPECT_EQ(canvas.getLayer(0)->uuid(), copy);
    EXPECT_EQ(canvas.getCurrentLayerUuid(), copy);
    EXPECT_EQ(canvas.currentSelectedtLayerUuids(), (std::map<std::string, bool>{{copy, true}}));
    EXPECT_TRUE(f.log.has("DUP LAYER: 0 Layer 2 " + copy + "\n"));
    EXPECT_EQ(canvas.getLayer(0)->tileCount(), canvas.getLayer(1)->tileCount());
}

TEST(DuplicateLayers, AGroupCopyNumbersEveryMemberAndRedoMakesTheSameLayers) {
    CommandFixture f;
    f.buildScene("A");
    Canvas& canvas = f.canvas("A");
    auto command = std::make_shared<DuplicateLayerCommand>(std::vector<std::string>{f.layer("A", "Group 1")->uuid()},
                                                           f.uuid("A"), f.uuid("A"));
    f.workspace.runCommand(command, "");
    EXPECT_EQ(layerTree(canvas), (Tree{"Ink", "Group 2", "  Sky 1", "  Sea 1", "Group 1", "  Sky", "  Sea", "Title",
                                       "Layer 1", "Hidden", "Locked", "Stage"}));
    std::vector<std::string> uuids;
    for (const auto& layer : canvas.getLayers()) uuids.push_back(layer->uuid());
    f.workspace.undoCommand();
    EXPECT_EQ(canvas.layerCount(), 9);
    f.workspace.redoCommand();
    std::vector<std::string> again;
    for (const auto& layer : canvas.getLayers()) again.push_back(layer->uuid());
    EXPECT_EQ(again, uuids);
}

TEST(DuplicateLayers, CopiesIntoAnotherPanelGoOnTopInReverseOrder) {
    CommandFixture f;
    f.buildScene("A");
    auto command = std::make_shared<DuplicateLayerCommand>(
        std::vector<std::string>{f.layer("A", "Ink")->uuid(), f.layer("A", "Title")->uuid()}, f.uuid("A"), f.uuid("B"));
    f.workspace.runCommand(command, "");
    Canvas& b = f.canvas("B");
    EXPECT_EQ(layerTree(b), (Tree{"Title", "Ink", "Layer 1", "Stage"}));
    EXPECT_EQ(b.currentSelectedtLayerUuids().size(), 2u);
    EXPECT_EQ(b.getLayer(1)->blendType(), LayerBlendType::Multiply);
    EXPECT_TRUE(f.panel("B")->changedSinceSave());
}

TEST(DuplicateLayers, WithoutRefreshExecLeavesThePreviewToTheCaller) {
    CommandFixture f;
    auto command = std::make_shared<DuplicateLayerCommand>(std::vector<std::string>{f.layer("A", "Layer 1")->uuid()},
                                                           f.uuid("A"), f.uuid("A"));
    command->setRefreshView(false);
    f.workspace.runCommand(command, "");
    EXPECT_EQ(f.workspace.count("generatePanelPreview"), 0);
    EXPECT_EQ(f.app.notifications("updateCanvas"), 0);
    f.workspace.undoCommand();
    EXPECT_EQ(f.workspace.count("generatePanelPreview"), 1);
    EXPECT_EQ(f.app.notifications("updateCanvas"), 1);
}

TEST(DuplicateLayers, ASourcePanelThatCannotLoadIsReported) {
    CommandFixture f;
    f.unload("B");
    {
        std::ofstream damage(f.panel("B")->currentFilePath(), std::ios::binary | std::ios::trunc);
        damage << "garbage";
    }
    const std::string before = canvasState(*f.panel("A"));
    auto command = std::make_shared<DuplicateLayerCommand>(std::vector<std::string>{"{x}"}, f.uuid("B"), f.uuid("A"));
    f.workspace.runCommand(command, "");
    EXPECT_FALSE(command->execSucceeded());
    EXPECT_TRUE(sameRecord(before, canvasState(*f.panel("A"))));
    ASSERT_EQ(f.workspace.messages().size(), 1u);
    EXPECT_EQ(f.workspace.messages()[0].kind, 2);
    EXPECT_NE(f.workspace.messages()[0].informative.find("panel \"B\" could not be loaded"), std::string::npos);
}
