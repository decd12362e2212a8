// Layer property commands, their merging, and Select Layers.
#include "Canvas.h"
#include "CommandHarness.h"
#include "Layer.h"
#include "LayerPropertyCommands.h"
#include "Panel.h"
#include <gtest/gtest.h>

using namespace commandtest;

namespace {

// Each test gets its own workspace, app and scene in panel A, so queue sizes and call counts start
// afresh.
class Properties : public testing::Test {
protected:
    void SetUp() override { f.buildScene("A"); }
    std::string uuid(const char* label) { return f.layer("A", label)->uuid(); }
    Canvas& canvas() { return f.canvas("A"); }

    CommandFixture f;
};

// The palette's road: offer each change to the newest entry when it is
// of the same class, run a new command only when it is refused.
void sliderStep(CommandWorkspace& workspace, const std::string& panel, const std::vector<std::string>& layers,
                float percent) {
    // Null covers two situations, an empty queue and a newest entry of another class; both lead to
    // a new command.
    auto* newest = workspace.undoQueue().empty()
                       ? nullptr
                       : dynamic_cast<SetLayerOpacityCommand*>(workspace.undoQueue().back().get());
    // mergeWith returns false when it has taken the change and true when it refuses. It takes
    // percent, whereas the constructor takes a fraction: a step of 30 is passed here as 30 and
    // below as 0.3.
    if (newest && !newest->mergeWith(layers, percent)) return;
    workspace.runCommand(
        std::make_shared<SetLayerOpacityCommand>(panel, layers, std::vector<float>(layers.size(), percent / 100.0f)),
        "");
}

} // namespace

// The first step, 30, runs a command; 40, 45 and 50 are merged into it. The entry must keep the
// values from before the 30, not those of the step before.
TEST_F(Properties, ADraggedOpacitySliderIsOneEntryAndUndoesToTheFirstValues) {
    const std::vector<std::string> layers{uuid("Sky"), uuid("Sea")};
    // Set directly, so it adds no undo entry. The layers now start from different values, Sky at
    // 1.0 and Sea at 0.5, and undo has to restore them one by one.
    f.layer("A", "Sea")->setOpacity(0.5f);
    for (float percent : {30.0f, 40.0f, 45.0f, 50.0f}) sliderStep(f.workspace, f.uuid("A"), layers, percent);
    ASSERT_EQ(f.workspace.undoQueue().size(), 1u);
    EXPECT_EQ(f.workspace.newestUndoName(), "Change Layers Opacity");
    EXPECT_FLOAT_EQ(f.layer("A", "Sky")->opacity(), 0.5f);
    EXPECT_FLOAT_EQ(f.layer("A", "Sea")->opacity(), 0.5f);
    f.workspace.undoCommand();
    EXPECT_FLOAT_EQ(f.layer("A", "Sky")->opacity(), 1.0f);
    EXPECT_FLOAT_EQ(f.layer("A", "Sea")->opacity(), 0.5f);

    // The same layers in another order are another command.
    f.workspace.redoCommand();
    // Redo has moved the entry back to the end of the undo queue, where a merge would look for it.
    auto* newest = dynamic_cast<SetLayerOpacityCommand*>(f.workspace.undoQueue().back().get());
    ASSERT_TRUE(newest);
    // True is the refusal. It must also leave the layers alone: Sky stays at 0.5 and does not
    // become 0.1.
    EXPECT_TRUE(newest->mergeWith({uuid("Sea"), uuid("Sky")}, 10.0f));
    EXPECT_FLOAT_EQ(f.layer("A", "Sky")->opacity(), 0.5f);
}

TEST_F(Properties, BlendTypeMergesAndSkipsALayerThatIsGone) {
    auto command = std::make_shared<SetLayerBlendTypeCommand>(
        f.uuid("A"), std::vector<std::string>{uuid("Sky"), uuid("Sea")}, std::vector<int>{3, 3});
    f.workspace.runCommand(command, "");
    // A merge applies the value at once, so the layers show 9 with no further command run.
    EXPECT_FALSE(command->mergeWith({uuid("Sky"), uuid("Sea")}, 9));
    EXPECT_EQ(int(f.layer("A", "Sea")->blendType()), 9);
    f.workspace.undoCommand();
    // This pointer keeps the layer alive once the canvas has dropped it, so its blend type can
    // still be read at the end.
    std::shared_ptr<Layer> sea = f.layer("A", "Sea");
    canvas().removeLayer(sea->uuid());
    f.workspace.redoCommand();
    // Redo brings the merged value 9, not the 3 the command was built with, and the absent Sea
    // does not stop Sky from getting it. Sea keeps the 0 that undo gave it.
    EXPECT_EQ(int(f.layer("A", "Sky")->blendType()), 9);
    EXPECT_EQ(int(sea->blendType()), 0);
}

TEST_F(Properties, VisibilityFinishesThePendingToolEditFirst) {
    // The workspace's pending edit sees the layer as it was.
    struct Watching : CommandWorkspace {
        std::shared_ptr<Layer> layer;
        std::vector<bool> seen;
        // Notes the visibility at the moment the tools are finished. The layer is null until the
        // test sets it, so earlier calls leave no mark.
        void completeTools(bool stop) override {
            CommandWorkspace::completeTools(stop);
            if (layer) seen.push_back(layer->visible());
        }
    } watching;
    f.app.setWorkspace(&watching);
    watching.layer = f.layer("A", "Ink");
    watching.runCommand(std::make_shared<SetLayerVisibilityCommand>(f.uuid("A"), uuid("Ink"), false), "");
    // One entry, and it is true: the tools were finished once, before the layer was hidden.
    EXPECT_EQ(watching.seen, (std::vector<bool>{true}));
    EXPECT_FALSE(watching.layer->visible());
    // The app must not keep pointing at the local workspace, which is destroyed at the end of this
    // body while the fixture lives on.
    f.app.setWorkspace(&f.workspace);
}

TEST_F(Properties, LockingRestoresEachLayersOwnFlagAndTouchesNoPixels) {
    // Sky is locked beforehand, so undo must return Ink to editable but leave Sky and Locked as
    // they were. Making all three editable would fail.
    f.layer("A", "Sky")->setEditable(false);
    const std::vector<std::string> layers{uuid("Ink"), uuid("Sky"), uuid("Locked")};
    // Drops what building the scene sent, so the counts below belong to the command.
    f.app.clearNotifications();
    f.workspace.runCommand(
        std::make_shared<SetLayerLockedCommand>(f.uuid("A"), layers, std::vector<bool>{false, false, false}), "");
    for (const auto& uuid : layers) EXPECT_FALSE(canvas().getLayer(uuid)->editable());
    EXPECT_EQ(f.workspace.count("updateCanvasLayer"), 0);
    EXPECT_EQ(f.workspace.count("generatePanelPreview"), 0);
    EXPECT_EQ(f.app.notifications("updateCurrentLayer"), 1);
    EXPECT_EQ(f.app.notifications("updateCanvas"), 0);
    f.workspace.undoCommand();
    EXPECT_TRUE(f.layer("A", "Ink")->editable());
    EXPECT_FALSE(f.layer("A", "Sky")->editable());
    EXPECT_FALSE(f.layer("A", "Locked")->editable());
}

TEST_F(Properties, ExpandingAGroupMarksThePanelAndRefreshesItsPreview) {
    // Cleared first, so that a true afterwards comes from the command and not from building the
    // scene.
    f.panel("A")->setChangedSinceSave(false);
    const bool expanded = f.layer("A", "Group 1")->groupExpand();
    f.workspace.runCommand(std::make_shared<SetLayerGroupExpandCommand>(f.uuid("A"), uuid("Group 1"), !expanded), "");
    EXPECT_TRUE(f.panel("A")->changedSinceSave());
    EXPECT_EQ(f.workspace.count("generatePanelPreview"), 1);
    EXPECT_EQ(f.layer("A", "Group 1")->groupExpand(), !expanded);
}

TEST_F(Properties, ListsThatDoNotMatchChangeNothing) {
    const std::string before = canvasState(*f.panel("A"));
    // One value for two layers; old values of the wrong length are read
    // afresh rather than trusted.
    f.workspace.runCommand(std::make_shared<SetLayerOpacityCommand>(f.uuid("A"),
                                                                    std::vector<std::string>{uuid("Ink"), uuid("Sky")},
                                                                    std::vector<float>{0.1f}),
                           "");
    f.workspace.undoCommand();
    EXPECT_TRUE(sameRecord(before, canvasState(*f.panel("A"))));
    exactUndoRedo(
        f.workspace,
        [&] {
            return std::make_shared<SetLayerVisibilityCommand>(
                f.uuid("A"), std::vector<std::string>{uuid("Ink"), uuid("Sky")}, std::vector<bool>{false, false},
                std::vector<bool>{true});
        },
        f.canvasState("A"));
}

TEST_F(Properties, SelectLayersReplacesTheWholeSelection) {
    struct Case {
        std::deque<const char*> selected;
        const char* current;
    } cases[] = {{{"Ink", "Sky"}, "Sea"}, {{"Title"}, ""}};
    for (const Case& c : cases) {
        CommandFixture g;
        g.buildScene("A");
        Canvas& cv = g.canvas("A");
        // Locked is selected beforehand and appears in neither expected map, so a command that
        // merely added to the selection would fail.
        cv.currentSelectedtLayerUuids()[g.layer("A", "Locked")->uuid()] = true;
        // A copy, not a reference, so it still holds the old selection after the command has
        // changed the canvas.
        const auto previous = cv.currentSelectedtLayerUuids();
        const std::string previousCurrent = cv.getCurrentLayerUuid();
        std::deque<std::string> selected;
        std::map<std::string, bool> expected;
        for (const char* label : c.selected) {
            selected.push_back(g.layer("A", label)->uuid());
            expected[selected.back()] = true;
        }
        // Tests the first character, so the empty label of the second case gives an empty uuid
        // instead of a layer lookup.
        const std::string current = *c.current ? g.layer("A", c.current)->uuid() : std::string();
        // The current layer counts as selected too: the first case expects Ink, Sky and Sea, the
        // second just Title.
        if (!current.empty()) expected[current] = true;
        g.workspace.runCommand(std::make_shared<SetCurrentLayerCommand>(g.uuid("A"), selected, current), "");
        EXPECT_EQ(cv.getCurrentLayerUuid(), current);
        EXPECT_EQ(cv.currentSelectedtLayerUuids(), expected);
        EXPECT_EQ(g.workspace.count("updateViewport"), 1);
        g.workspace.undoCommand();
        EXPECT_EQ(cv.getCurrentLayerUuid(), previousCurrent);
        EXPECT_EQ(cv.currentSelectedtLayerUuids(), previous);
    }
}
