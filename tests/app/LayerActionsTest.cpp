// The layer actions every menu shares: Merge Visible and Flatten Image, the
// opacity fill of the selected layers and the selection from their opacity,
// with the checks that refuse them.
#include "Canvas.h"
#include "Command.h"
#include "CommandHarness.h"
#include "FillLayerCommands.h"
#include "Layer.h"
#include "Panel.h"
#include "Project.h"
#include "UI/Palettes/LayerActions.h"
#include "UI/Workspaces/CanvasMenuSupport.h"
#include <gtest/gtest.h>

namespace {

using commandtest::CommandFixture;
using commandtest::nameOf;

// Calls the shared layer actions on a prepared scene and judges them by the undo queue: an action
// that runs leaves a named command at its end, and a refused one leaves nothing. Tests set the
// current layer or the selection first, since the actions take their targets from there. The queue
// is cleared between steps, so an old entry can't pass for a new one.
struct LayerActionsTest : ::testing::Test {
    CommandFixture f;
    void SetUp() override { f.buildScene("A"); }
    // An empty queue gives an empty name, so a refusal can be compared like any other result.
    std::string newest() {
        return f.workspace.undoQueue().empty() ? std::string() : nameOf(*f.workspace.undoQueue().back());
    }
    void makeCurrent(const std::string& label) { f.canvas("A").setCurrentLayer(f.layer("A", label), true); }
};

TEST_F(LayerActionsTest, MergeVisibleRunsOnlyOverAVisibleCurrentLayer) {
    struct Case {
        const char* current;
        bool flatten;
        const char* history; // "" when refused
    };
    const Case cases[] = {
        {"Ink", false, "Merge Visible Layers"},
        {"Ink", true, "Flatten Image"},
        {"Hidden", false, ""},
        // A member of a group shows only while its group does.
        {"Sky", false, "Merge Visible Layers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.current) + (c.flatten ? " flatten" : " merge"));
        // Without this, the refused case would still find a command left by an earlier one.
        f.workspace.undoQueue().clear();
        makeCurrent(c.current);
        LayerActions::mergeVisible(&f.workspace, c.flatten);
        EXPECT_EQ(newest(), c.history);
        // The layers back for the next case.
        if (*c.history) f.workspace.undoCommand();
    }
    f.workspace.undoQueue().clear();
    makeCurrent("Sky");
    // Sky itself stays visible; hiding its group alone is enough for the merge to be refused.
    f.layer("A", "Group 1")->setVisible(false);
    LayerActions::mergeVisible(&f.workspace, false);
    EXPECT_EQ(newest(), "");
    // A missing workspace is accepted and ignored; the check is that the call returns.
    LayerActions::mergeVisible(nullptr, false);
}

TEST_F(LayerActionsTest, OpacityFillReachesTheMembersOfSelectedGroups) {
    Canvas& canvas = f.canvas("A");
    canvas.setCurrentLayer(f.layer("A", "Group 1"), true);
    const std::string panel = f.uuid("A");
    LayerActions::opacityFillLayers(&f.workspace, panel, menuSelectedLayers(canvas, 1), G3D::Color3(1, 0, 0));
    ASSERT_EQ(newest(), "Opacity Fill Layers");
    // The queue owns the command, so this pointer is good only until the queue is cleared further
    // down.
    auto* compound = dynamic_cast<CompoundCommand*>(f.workspace.undoQueue().back().get());
    ASSERT_TRUE(compound);
    // The group and its two members.
    EXPECT_EQ(compound->children().size(), 3u);
    EXPECT_FALSE(compound->showProgress());
    // Sky was not selected itself and is reached through its group. A red of 1 becomes 255 in the
    // pixel, fully opaque.
    EXPECT_EQ(commandtest::pixelOf(*f.layer("A", "Sky"), 5, 5), (std::array<int, 4>{255, 0, 0, 255}));

    // Nothing selected: no entry.
    f.workspace.undoQueue().clear();
    // Empties the selection alone and leaves the current layer set, so the fill must not fall back
    // on that layer.
    canvas.currentSelectedtLayerUuids().clear();
    LayerActions::opacityFillLayers(&f.workspace, panel, menuSelectedLayers(canvas, 1), G3D::Color3(1, 0, 0));
    EXPECT_TRUE(f.workspace.undoQueue().empty());
}

TEST_F(LayerActionsTest, SelectingByOpacityCompletesThePendingToolsFirst) {
    // The scene comes with layers already selected, so the action has something to work on without
    // any set-up here.
    LayerActions::selectLayersOpacity(&f.workspace, &f.project.project());
    EXPECT_EQ(f.workspace.count("completeTools(true)"), 1);
    ASSERT_EQ(newest(), "Opacity Fill");
    EXPECT_TRUE(dynamic_cast<OpacityFillLayerCommand*>(f.workspace.undoQueue().back().get()));
    // The result is a selection, not paint: the command leaves the canvas in quick mask mode.
    EXPECT_EQ(f.canvas("A").selectionMode(), CanvasSelectionMode::QuickMask);

    f.workspace.undoQueue().clear();
    // With no layer selected there is no opacity to read, and no entry is made.
    f.canvas("A").currentSelectedtLayerUuids().clear();
    LayerActions::selectLayersOpacity(&f.workspace, &f.project.project());
    EXPECT_TRUE(f.workspace.undoQueue().empty());
}

} // namespace
