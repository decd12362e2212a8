// Undo points: recorded before a direct edit, merged by key, undone and
// redone exactly.
#include "Canvas.h"
#include "CommandHarness.h"
#include "Layer.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectSettings.h"
#include "UndoPoints.h"
#include "G3D/BinaryOutput.h"
#include <gtest/gtest.h>

using namespace commandtest;

namespace {

// Joins all four texts so that a change to any of them shows up in a comparison. The bars keep
// fields apart: "ab" with an empty dialogue gives "ab|||", while "a" and "b" give "a|b||".
std::string panelTexts(Panel& p) {
    return p.actionText() + "|" + p.dialogueText() + "|" + p.cameraText() + "|" + p.notesText();
}

// Uses the project's own save code as a snapshot, so two states are equal only if every saved byte
// is. The length is passed explicitly because binary data may contain zero bytes, which would
// otherwise end the string early.
std::string settingsRecord(Project& project) {
    G3D::BinaryOutput out;
    std::string error;
    project.saveSettings(out, error);
    return std::string(reinterpret_cast<const char*>(out.getCArray()), size_t(out.size()));
}

std::vector<std::string> panelNames(Project& project) {
    std::vector<std::string> names;
    for (const auto& p : project.panels()) names.push_back(p->name());
    return names;
}

} // namespace

TEST(UndoPointsTest, EachUndoPointUndoesAndRedoesExactly) {
    CommandFixture f;
    Workspace& w = f.workspace;
    Project& project = f.project.project();
    std::shared_ptr<Panel> a = f.panel("A");
    std::shared_ptr<Layer> layer = f.layer("A", "Layer 1");
    auto settings = [&] { return settingsRecord(project); };

    // `record` takes the undo point, `edit` changes the data directly, and `state` returns a
    // string that is compared to tell whether undo and redo hit the exact state.
    struct Case {
        const char* name;
        std::function<void()> record, edit;
        std::function<std::string()> state;
    } cases[] = {
        {"Rename Layer", [&] { UndoPoints::addRenameLayerUndoPoint(w, layer, ""); }, [&] { layer->setLabel("Sky"); },
         f.canvasState("A")},
        {"Panel Info Text Edit", [&] { UndoPoints::addPanelInfoTextEditUndoPoint(w, a, "ActionText"); },
         [&] {
             // The key names only the action text, but the notes change too. Since the state
             // covers both, the entry has to restore all the panel's texts, not just the keyed
             // one.
             a->setActionText("runs");
             a->setNotesText("late");
         },
         [&] { return panelTexts(*a); }},
        {"Canvas View Settings", [&] { UndoPoints::addProjectCanvasViewSettingsUndoPoint(w, ""); },
         [&] {
             // Flipping the current value guarantees a real change whatever the defaults are.
             project.settings()->setShowPanelName(!project.settings()->showPanelName());
             project.settings()->setShowPanelTagColor(!project.settings()->showPanelTagColor());
         },
         settings},
        {"Panel Dialogue Overlay Settings", [&] { UndoPoints::addProjectPanelNamingSettingsUndoPoint(w, ""); },
         [&] {
             project.setNamingScheme("SC%sc_PN%pn");
             project.setNumSchemePadding(5);
         },
         settings},
        {"Panel View Settings",
         [&] { UndoPoints::addProjectPanelViewSettingsUndoPoint(w, "setStageAmbientOcclusionBias"); },
         [&] {
             project.settings()->setStageAmbientOcclusionBias(0.75f);
             project.settings()->setCanvasBackgroundColor(G3D::Color3(0.1f, 0.2f, 0.3f));
             project.settings()->setStageLayerPreview(!project.settings()->stageLayerPreview());
         },
         settings},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoundTrip trip = exactUndoRedoOfEdit(f.workspace, c.record, c.edit, c.state);
        // The checks below dereference the command, so a null one must end the test here.
        ASSERT_TRUE(trip.command);
        EXPECT_EQ(nameOf(*trip.command), c.name);
        EXPECT_FALSE(trip.command->executed());
    }
}

// The preview size and its unit belong to the project, not to its view
// settings: the view settings' entry leaves them as they are.
TEST(UndoPointsTest, ThePanelViewSettingsEntryLeavesThePreviewSizeAlone) {
    CommandFixture f;
    Project& project = f.project.project();
    // Recorded before all three changes, so an entry that also held the preview size or unit would
    // put the old values back on undo.
    UndoPoints::addProjectPanelViewSettingsUndoPoint(f.workspace, "");
    project.settings()->setStageBloom(0.5f);
    project.setPreviewSize(300.0f);
    project.setPreviewUnits(ProjectPreviewUnit::Percent);
    f.workspace.undoCommand();
    EXPECT_FLOAT_EQ(project.previewSize(), 300.0f);
    EXPECT_EQ(project.previewUnits(), ProjectPreviewUnit::Percent);
    EXPECT_NE(project.settings()->stageBloom(), 0.5f);
    // Changed between undo and redo on purpose: a redo that had captured the size would bring back
    // 300 instead of leaving 200.
    project.setPreviewSize(200.0f);
    f.workspace.redoCommand();
    EXPECT_FLOAT_EQ(project.previewSize(), 200.0f);
    EXPECT_FLOAT_EQ(project.settings()->stageBloom(), 0.5f);
}

TEST(UndoPointsTest, MergeKeysDecideHowManyEntriesARunMakes) {
    struct Case {
        std::vector<std::string> keys;
        size_t entries;
    } cases[] = {
        {{"ActionText", "ActionText", "ActionText"}, 1},
        {{"ActionText", "DialogueText"}, 2},
        {{"", "", ""}, 3},                              // an empty key always adds
        {{"ActionText", "NotesText", "ActionText"}, 3}, // only the newest entry is compared
    };
    for (const Case& c : cases) {
        // A fresh fixture per case starts with an empty queue, so the last key of one case cannot
        // merge with the first key of the next.
        CommandFixture f;
        std::shared_ptr<Panel> a = f.panel("A");
        // No text is edited between the calls, so the entry count depends on the keys alone.
        for (const std::string& key : c.keys) UndoPoints::addPanelInfoTextEditUndoPoint(f.workspace, a, key);
        EXPECT_EQ(f.workspace.undoQueue().size(), c.entries) << testing::PrintToString(c.keys);
    }
}

TEST(UndoPointsTest, AMergedRunUndoesToBeforeTheFirstEditAndRedoesToAfterTheLast) {
    CommandFixture f;
    std::shared_ptr<Panel> b = f.panel("B"); // not the shown panel
    // Set before anything is recorded, so undo has a known, non-empty text to return to.
    b->setActionText("walks");
    const std::string before = panelTexts(*b);
    // The first pass adds an entry holding "walks", and the next two merge into it without
    // replacing that text. The last edit follows the last recording call, so the text for redo has
    // to be picked up later than that call.
    for (const char* text : {"walks in", "walks in the", "walks in the rain"}) {
        UndoPoints::addPanelInfoTextEditUndoPoint(f.workspace, b, "ActionText");
        b->setActionText(text);
    }
    const std::string after = panelTexts(*b);
    // With more than one entry, the single undo below would step back over only part of the run.
    ASSERT_EQ(f.workspace.undoQueue().size(), 1u);
    EXPECT_EQ(f.workspace.newestUndoName(), "Panel Info Text Edit");
    EXPECT_TRUE(f.log.has("addPanelInfoTextEditUndoPoint ActionText"));
    f.workspace.undoCommand();
    EXPECT_EQ(panelTexts(*b), before);
    f.workspace.redoCommand();
    EXPECT_EQ(panelTexts(*b), after);
    EXPECT_EQ(b->actionText(), "walks in the rain");
}

TEST(UndoPointsTest, RenameIsUndoneOnlyInTheShownPanel) {
    CommandFixture f;
    std::shared_ptr<Layer> layer = f.layer("A", "Layer 1");
    UndoPoints::addRenameLayerUndoPoint(f.workspace, layer, "");
    layer->setLabel("Ink");
    EXPECT_TRUE(f.panel("A")->changedSinceSave());

    f.workspace.panel() = f.panel("B");
    // With B shown, the undo leaves the label alone, yet the entry still moves to the redo queue.
    f.workspace.undoCommand();
    EXPECT_EQ(layer->label(), "Ink");
    EXPECT_EQ(f.workspace.redoQueue().size(), 1u);

    // Back on its panel the entry works again.
    f.workspace.panel() = f.panel("A");
    // The entry now sits in the redo queue, so it has to be redone before it can be undone again.
    f.workspace.redoCommand();
    f.workspace.undoCommand();
    EXPECT_EQ(layer->label(), "Layer 1");
    EXPECT_TRUE(f.log.has("RenameLayerUndoAction::undo " + layer->uuid() + " Layer 1"));
}

TEST(UndoPointsTest, ReorderComesBackToItsPlace) {
    CommandFixture f(4);
    Project& project = f.project.project();
    std::shared_ptr<Panel> a = f.panel("A");
    UndoPoints::addProjectReorderPanelUndoUndoPoint(f.workspace, a, "");
    // A reference to the project's own list, so the pop and push below reorder the project itself.
    // The local `a` keeps the panel alive while it is out of the list.
    auto& panels = project.panels();
    panels.pop_front();
    panels.push_back(a);
    ASSERT_EQ(panelNames(project), (std::vector<std::string>{"B", "C", "D", "A"}));
    f.workspace.undoCommand();
    EXPECT_EQ(panelNames(project), (std::vector<std::string>{"A", "B", "C", "D"}));
    f.workspace.redoCommand();
    EXPECT_EQ(panelNames(project), (std::vector<std::string>{"B", "C", "D", "A"}));
    // One notification for the undo and one for the redo; further ones are allowed.
    EXPECT_GE(f.app.notifications("updateProject"), 2);
}

TEST(UndoPointsTest, ReorderedPanelWhosePredecessorLeftGoesLast) {
    CommandFixture f(4);
    Project& project = f.project.project();
    std::shared_ptr<Panel> c = f.panel("C");
    UndoPoints::addProjectReorderPanelUndoUndoPoint(f.workspace, c, ""); // after B
    auto& panels = project.panels();
    std::shared_ptr<Panel> b = f.panel("B");
    // Leaves A, C, D. The undo looks for B to put C behind it, does not find it, and appends C,
    // which gives A, D, C.
    panels.erase(std::find(panels.begin(), panels.end(), b));
    f.workspace.undoCommand();
    EXPECT_EQ(panelNames(project), (std::vector<std::string>{"A", "D", "C"}));
}

TEST(UndoPointsTest, SettingsUndoPointsWithoutAProjectDoNothing) {
    CommandFixture f;
    UndoPoints::addProjectCanvasViewSettingsUndoPoint(f.workspace, "");
    UndoPoints::addProjectPanelViewSettingsUndoPoint(f.workspace, "");
    // Both entries were recorded while the project was there; only their undo runs without it.
    f.app.setProjectPanelManager(nullptr, true);
    // Cleared after the manager is detached, so whatever that step sends does not count against
    // the undos.
    f.app.clearNotifications();
    f.workspace.undoCommand();
    f.workspace.undoCommand();
    // Both entries still change queues although their undo had no project to act on.
    EXPECT_EQ(f.workspace.redoQueue().size(), 2u);
    EXPECT_EQ(f.app.notifications("updateCanvas"), 0);
    // Puts the fixture's own manager back before the fixture is destroyed.
    f.app.setProjectPanelManager(f.manager.get(), false);
}
