// Panel selection and timing commands: the current panel and the selection
// map with their undo, the split view's scrolling, the guard against
// runaway nested selections, and a panel's own duration.
#include "Panel.h"
#include "PanelCommandFixture.h"
#include "PanelSelectionCommands.h"
#include "Project.h"
#include "ProjectSettings.h"
#include <gtest/gtest.h>

using namespace paneltest;
using commandtest::nameOf;

TEST(PanelSelectionCommands, SelectingSetsCurrentPanelAndSelectionAndUndoRestoresThem) {
    PanelProject f(5);
    Project& project = f.project();
    // The state before: panel 1 shown, {1, 3} selected (3 as false).
    project.setCurrentPanelUuid(f.uuid(1), false, true);
    project.currentSelectedPanelsUuids()[f.uuid(3)] = false;
    f.workspace.panel() = f.at(1);
    const auto selectionBefore = project.selectedPanelUuids();

    auto command = std::make_shared<SetCurrentPanelCommand>(std::vector<std::string>{f.uuid(0), "{elsewhere}"},
                                                            f.uuid(4), false, false, true, true);
    EXPECT_EQ(nameOf(*command), "Select Panels");
    f.workspace.runCommand(command, "");
    EXPECT_EQ(project.currentPanelUuid(), f.uuid(4));
    const std::map<std::string, bool> expected = {{f.uuid(0), true}, {f.uuid(4), true}, {"{elsewhere}", true}};
    EXPECT_EQ(project.selectedPanelUuids(), expected) << "unknown uuids are kept all the same";
    ASSERT_FALSE(f.workspace.shown.empty());
    EXPECT_EQ(f.workspace.shown.back(), std::make_pair(f.uuid(4), true)) << "skipToolsUpdate as delayedFullView";
    EXPECT_EQ(f.workspace.count("completeTools(true)"), 1);

    f.workspace.undoCommand();
    EXPECT_EQ(project.currentPanelUuid(), f.uuid(1));
    EXPECT_EQ(project.selectedPanelUuids(), selectionBefore);
    EXPECT_EQ(f.workspace.panel(), f.at(1));
    EXPECT_TRUE(project.changedSinceSave());

    f.workspace.redoCommand();
    EXPECT_EQ(project.currentPanelUuid(), f.uuid(4));
    EXPECT_EQ(project.selectedPanelUuids(), expected);
}

TEST(PanelSelectionCommands, UndoAfterAnEmptySelectionKeepsWhatSettingTheCurrentPanelMade) {
    PanelProject f(3);
    Project& project = f.project();
    project.currentSelectedPanelsUuids().clear();
    f.workspace.runCommand(std::make_shared<SetCurrentPanelCommand>(f.uuid(2), false, false, false, false), "");
    f.workspace.undoCommand();
    EXPECT_EQ(project.currentPanelUuid(), f.uuid(0));
    EXPECT_EQ(project.selectedPanelUuids(), (std::map<std::string, bool>{{f.uuid(0), true}}));
}

TEST(PanelSelectionCommands, SetFoldsFurtherSelectionsIntoOneHistoryEntry) {
    PanelProject f(6);
    Project& project = f.project();
    auto command = std::make_shared<SetCurrentPanelCommand>(f.uuid(1), false, false, false, false);
    f.workspace.runCommand(command, "");
    command->set(std::deque<std::string>{f.uuid(2), f.uuid(3)}, f.uuid(3), false, false, false, false);
    command->set(f.uuid(5), f.uuid(5), false, false, false, false);
    EXPECT_EQ(project.currentPanelUuid(), f.uuid(5));
    EXPECT_EQ(project.selectedPanelUuids(), (std::map<std::string, bool>{{f.uuid(5), true}}));
    EXPECT_EQ(f.workspace.undoQueue().size(), 1u);
    f.workspace.undoCommand();
    EXPECT_EQ(project.currentPanelUuid(), f.uuid(0)) << "back to before the first selection";
}

TEST(PanelSelectionCommands, SplitViewOffsetShowsTheSelectedPanel) {
    struct Case {
        int offset, side, position, panelCount, expected;
    } cases[] = {
        {4, 2, 7, 8, 5},                        // the last panel in the last slot: one on
        {4, 2, 6, 7, -1},                       // the last panel shown, not in the last slot: stays
        {0, 3, 9, 20, 1},                       // row and column 2 of a 3 x 3 grid
        {0, 3, 5, 20, 0},                       // never below 0
        {10, 2, 12, 20, 9},                     // the last slot of a 2 x 2 grid
        {0, 4, 19, 30, 9},                      // the third row and column of 4 x 4
        {3, 1, 7, 20, 5},                       // a single view: two before
        {0, 1, 1, 20, 0},   {0, 3, -1, 20, -1}, // not in the project: stays
        {2, 2, 9, 10, 6},                       // the last panel, not shown
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            SetCurrentPanelCommand::splitOffsetShowing(c.offset, c.side * c.side, c.side, c.position, c.panelCount),
            c.expected)
            << "offset " << c.offset << " side " << c.side << " position " << c.position << " of " << c.panelCount;
}

TEST(PanelSelectionCommands, SelectionScrollsTheSplitViewAndUndoScrollsBack) {
    PanelProject f(20);
    f.workspace.split.emplace(0, 3);
    f.workspace.runCommand(std::make_shared<SetCurrentPanelCommand>(f.uuid(9), false, true, false, false), "");
    EXPECT_EQ(f.workspace.split->offset, 1);
    f.workspace.undoCommand();
    EXPECT_EQ(f.workspace.split->offset, 0) << "the previous panel's position";
    // Without scrolling asked, the view stays.
    f.workspace.runCommand(std::make_shared<SetCurrentPanelCommand>(f.uuid(15), false, false, false, false), "");
    EXPECT_EQ(f.workspace.split->offset, 0);
}

TEST(PanelSelectionCommands, NestedSelectionsStopAtTheOverflowGuard) {
    PanelProject f(3);
    Project& project = f.project();
    std::vector<std::shared_ptr<SetCurrentPanelCommand>> nested;
    std::vector<int> depths;
    // Every panel shown starts another selection from inside the previous
    // one's view update, as a palette reacting to the change might.
    f.workspace.onSetPanel = [&] {
        depths.push_back(SetCurrentPanelCommand::applyDepth());
        if (nested.size() > 20) return;
        auto command =
            std::make_shared<SetCurrentPanelCommand>(f.uuid(int(nested.size() % 2) + 1), false, false, false, false);
        nested.push_back(command);
        command->exec();
    };
    auto outer = std::make_shared<SetCurrentPanelCommand>(f.uuid(1), false, false, false, false);
    f.workspace.runCommand(outer, "");
    f.workspace.onSetPanel = nullptr;

    // The outer apply and fourteen nested ones ran; the next was refused.
    ASSERT_EQ(nested.size(), 15u);
    EXPECT_EQ(depths.size(), 15u);
    EXPECT_EQ(depths.back(), 15);
    EXPECT_TRUE(nested.back()->currentPanelUuid().empty());
    EXPECT_TRUE(f.log.contains("SetCurrentPanelCommand: OVERFLOW! 15  --------------------------\n"));
    EXPECT_EQ(project.currentPanelUuid(), nested[13]->currentPanelUuid()) << "the refused one changed nothing";
    EXPECT_EQ(SetCurrentPanelCommand::applyDepth(), 0);
    // Once refused, its redo does nothing.
    nested.back()->redo();
    EXPECT_EQ(project.currentPanelUuid(), nested[13]->currentPanelUuid());
}

TEST(PanelSelectionCommands, PanelDurationUndoLeavesACustomDurationEqualToTheDefault) {
    PanelProject f(3);
    ProjectSettings& settings = *f.project().settings();
    settings.setPlaybackType(ProjectPlaybackType::Custom);
    settings.updateTimingPanelDurationsList();
    const int defaultDuration = settings.customTimingDefaultDuration();
    auto command = std::make_shared<SetVarnelTimingPanelDurationCommand>(f.uuid(1), 60);
    EXPECT_EQ(nameOf(*command), "Set Panel Timing Duration");
    f.workspace.runCommand(command, "");
    EXPECT_EQ(settings.customTimingPanelDuration(f.uuid(1)), 60);
    EXPECT_EQ(settings.timingPanelDurationsList().back(), 2 * defaultDuration + 60);
    EXPECT_EQ(f.workspace.widgetProjectUpdates, 1);
    EXPECT_EQ(f.app.notifications("updateProject"), 0) << "exec refreshes the workspace only";
    f.workspace.undoCommand();
    EXPECT_EQ(settings.customTimingPanelDurations().count(f.uuid(1)), 1u);
    EXPECT_EQ(settings.customTimingPanelDuration(f.uuid(1)), defaultDuration);
    EXPECT_EQ(settings.timingPanelDurationsList().back(), 3 * defaultDuration);
    f.workspace.redoCommand();
    EXPECT_EQ(settings.customTimingPanelDuration(f.uuid(1)), 60);
    EXPECT_EQ(f.app.notifications("updateProject"), 2);
}
