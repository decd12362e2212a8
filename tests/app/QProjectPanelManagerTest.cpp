// The program's panel manager on a saved project: refusals, confirmations,
// the selection after removals, automatic renaming around inserts, renames,
// moves and removals, and saving changed panels on request.
#include "ApplicationPreferences.h"
#include "Canvas.h"
#include "Command.h"
#include "Layer.h"
#include "Panel.h"
#include "PanelCommandFixture.h"
#include "PanelCommands.h"
#include "PanelManagerBox.h"
#include "ProgressTestSupport.h"
#include "Project.h"
#include "ProjectPanelManagerUtils.h"
#include "QFileAccessUtils.h"
#include "QProjectPanelManager.h"
#include "TestProject.h"
#include "UI/QPanelManagerBoxPresenter.h"
#include "WriteFailures.h"
#include "ModalWatch.h"
#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>
#include <algorithm>
#include <deque>
#include <filesystem>

using namespace paneltest;
namespace fs = std::filesystem;

namespace {

// Answers boxes from a script; without one it presses the default button
// and leaves the check box as it is.
class ScriptedBoxes : public PanelManagerBoxPresenter {
public:
    // Records the box before looking for an answer, so `shown` also counts boxes that are
    // cancelled. Scripted answers are used up from the front; once they run out, the default
    // answer applies again. Many tests rely on this by scripting one cancel and then repeating the
    // call to have it confirmed.
    PanelManagerAnswer show(const PanelManagerBox& box) override {
        shown.push_back(box);
        if (answers.empty()) return {box.defaultButton, box.checked};
        PanelManagerAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::vector<PanelManagerBox> shown;
    // An answer is the index of a button in the box's own list, then the state of the check box.
    std::deque<PanelManagerAnswer> answers;
};

// A project of panels named "01-01", "01-02", ... in a scheme counting by
// one, so every insert needs room made.
class ManagerTest : public testing::Test {
public:
    // With `tens`, "SH%sh_PN%pn" counting by ten with in-between numbers:
    // "SH010_PN010", "SH010_PN020", ...
    explicit ManagerTest(int panels = 5, bool tens = false) : p(panels) {
        // The application lets go of its manager before the assignment to `p.manager` below
        // replaces the one held there, so it is not left pointing at a manager that is gone.
        p.app.setProjectPanelManager(nullptr, true);
        auto manager = std::make_unique<QProjectPanelManager>(&p.workspace, &p.project());
        // The plain pointer is taken before the move, which leaves `manager` empty. `p.manager`
        // holds the object from then on.
        qm = manager.get();
        p.manager = std::move(manager);
        p.workspace.manager = qm;
        p.app.setProjectPanelManager(qm, false);
        qm->setPresenter(boxes);
        Project& project = p.project();
        project.setNamingScheme(tens ? "SH%sh_PN%pn" : "%sc-%pn");
        project.setNumSchemeStart(tens ? 10 : 1);
        project.setNumSchemeIncreament(tens ? 10 : 1);
        project.setNumSchemeInbetweenIncreament(tens);
        project.setNumSchemePadding(tens ? 3 : 2);
        std::string error;
        for (int i = 0; i < panels; ++i) {
            std::string panelName = name(1, i + 1);
            // For i = 2 this asks for numbers 10 and 30, which the scheme writes as "SH010_PN030".
            if (tens) qm->utils()->generateName(-1, -1, 10, 10 * (i + 1), panelName);
            // The qualified call goes to the base class's rename, which reports through `error`,
            // and not to the one the tests call with a bool. The names are laid down without
            // leaving a history entry, so tests can compare the whole history with what they did
            // themselves.
            EXPECT_TRUE(qm->ProjectPanelManager::renamePanel(p.uuid(i), panelName, error)) << error;
        }
        p.files.save();
        // Settings outlast a single fixture, so a notice ticked away in one test would otherwise
        // stay hidden in the next and its box would never be counted.
        QSettings().remove(QProjectPanelManager::wasteBinNoticeKey);
        // A box appears once a plan renames at least as many panels as the threshold. At 1000 the
        // small plans of these tests run without asking; a test about the warning lowers it.
        prefs().setAutoRenamingWarningThreshold(1000);
    }

    // Two digits at least for both numbers: name(1, 3) gives "01-03", matching the padding of 2
    // set in the constructor.
    static std::string name(int scene, int panel) {
        char text[16];
        std::snprintf(text, sizeof text, "%02d-%02d", scene, panel);
        return text;
    }
    ApplicationPreferences& prefs() { return p.app.memoryPreferences(); }
    void autoRename(bool on) { prefs().setAutoRenamingActive(on); }
    std::vector<std::string> names() { return p.files.panelNames(); }
    // The panel found is used without a check, so the name must exist in the project at the time
    // of the call.
    std::string uuidOf(const std::string& panelName) { return p.project().panelName(panelName)->uuid(); }
    // Gives the names in the undo queue from oldest to newest, so `back()` is the latest command.
    // Tests use it to check both how many commands an action left and their order.
    std::vector<std::string> history() {
        std::vector<std::string> out;
        for (const auto& command : p.workspace.undoQueue()) {
            std::string text;
            command->name(text);
            out.push_back(text);
        }
        return out;
    }
    std::vector<std::string> titles() {
        std::vector<std::string> out;
        for (const PanelManagerBox& box : boxes->shown) out.push_back(box.title);
        return out;
    }

    PanelProject p;
    // Does not own the manager; it is valid as long as `p.manager` holds it.
    QProjectPanelManager* qm = nullptr;
    // Made by its initializer before the constructor body runs, so setPresenter receives a ready
    // presenter. It is shared so that tests can script answers and read the boxes afterwards.
    std::shared_ptr<ScriptedBoxes> boxes = std::make_shared<ScriptedBoxes>();
};

// The fixture made inside a test, for tables whose cases need projects of
// their own.
struct OwnProject : ManagerTest {
    using ManagerTest::ManagerTest;
    // testing::Test leaves TestBody pure virtual; the empty body lets a test create the fixture as
    // an ordinary local object.
    void TestBody() override {}
};

// ---- Refusals, confirmations and the selection -----------------------------

TEST_F(ManagerTest, RemovingEveryPanelIsRefusedAndTheSurvivorsAreSelected) {
    // All five panels are listed, so the call would leave none. The refusal arrives as a workspace
    // message, not as a box from the presenter, and leaves no history entry.
    qm->removePanels(p.uuids(), true, true);
    ASSERT_EQ(p.workspace.messages().size(), 1u);
    EXPECT_EQ(p.workspace.messages()[0].kind, 2);
    EXPECT_EQ(p.workspace.messages()[0].text, "At least 'One' Panel is required in a Quillmere Project.");
    EXPECT_EQ(names().size(), 5u);
    EXPECT_TRUE(history().empty());

    // The numbers are positions counted from zero, so 2 means "01-03". In the first case "01-03"
    // and "01-04" go and the selection falls back to "01-02". In the second, "01-03" goes while
    // the current "01-05" stays, and "01-02" joins the selection. In the third, "01-02" stays
    // selected and takes over as current from the removed "01-04".
    struct Case {
        const char* what;
        std::vector<int> selected;
        int current;
        std::vector<int> removed;
        std::vector<std::string> selectedAfter;
        std::string currentAfter;
    } cases[] = {
        {"every selected panel goes: the one before the first", {2, 3}, 2, {2, 3}, {"01-02"}, "01-02"},
        // The current panel is always among the selected ones.
        {"a current panel that stays stays current", {2}, 4, {2}, {"01-02", "01-05"}, "01-05"},
        {"selected panels that stay stay selected", {1, 3}, 3, {3}, {"01-02"}, "01-02"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PanelProject& f = p;
        // Restore every panel to its place for the next case.
        f.project().setCurrentPanelUuid(uuidOf(name(1, c.current + 1)), false, true);
        // Emptied so that nothing selected by the previous case carries over, then filled with
        // this case's panels.
        f.project().currentSelectedPanelsUuids().clear();
        for (int i : c.selected) f.project().currentSelectedPanelsUuids()[uuidOf(name(1, i + 1))] = true;
        std::vector<std::string> gone;
        for (int i : c.removed) gone.push_back(uuidOf(name(1, i + 1)));
        qm->removePanels(gone, true, true);
        std::vector<std::string> selected;
        for (const auto& [uuid, on] : f.project().currentSelectedPanelsUuids())
            selected.push_back(f.project().panel(uuid)->name());
        // The selection is keyed by uuid, so its order says nothing about names. Sorting makes the
        // comparison independent of the uuids a run happens to produce.
        std::sort(selected.begin(), selected.end());
        EXPECT_EQ(selected, c.selectedAfter);
        EXPECT_EQ(f.project().currentPanel()->name(), c.currentAfter);
        // Undo brings the removed panels back under their names, which the next case needs for its
        // lookups. The check after it is an ASSERT because later cases would mean nothing on a
        // project that was not restored.
        f.workspace.undoCommand();
        ASSERT_EQ(names(), (std::vector<std::string>{"01-01", "01-02", "01-03", "01-04", "01-05"}));
    }
    EXPECT_TRUE(p.folderMatches());
}

// Three removals give two boxes. The scripted answer unticks the first, so the second removal asks
// again; by then the script is empty and the box keeps its tick, which is stored in the settings
// and silences the third removal. The panels go from the last backwards, so the positions still to
// be used do not shift.
TEST_F(ManagerTest, TheWasteBinNoticeShowsUntilItsBoxStaysTicked) {
    // Cleared by the user: shown again next time.
    boxes->answers = {{0, false}};
    qm->removePanel(p.uuid(4), true, true);
    qm->removePanel(p.uuid(3), true, true);
    qm->removePanel(p.uuid(2), true, true);
    ASSERT_EQ(boxes->shown.size(), 2u);
    EXPECT_EQ(boxes->shown[0].title, "Quillmere: Remove Panels.");
    EXPECT_EQ(boxes->shown[0].checkBoxText, "Do not show again.");
    EXPECT_TRUE(boxes->shown[0].checked);
    EXPECT_TRUE(QSettings().value(QProjectPanelManager::wasteBinNoticeKey).toBool());
    EXPECT_EQ(names(), (std::vector<std::string>{"01-01", "01-02"}));
    EXPECT_EQ(history(), (std::vector<std::string>{"Remove Panels", "Remove Panels", "Remove Panels"}));
}

TEST(ManagerDeleteTest, TheConfirmationListsNamesOrCountsThem) {
    // Twenty is where the wording changes: 19 names still fit in the text, while 20 are counted
    // there and listed in the details.
    struct Case {
        int count;
        bool countInText;
    } cases[] = {{19, false}, {20, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // One panel more than the longest list, because a project has to keep at least one.
        OwnProject t(21);
        std::vector<std::string> listed = t.p.uuids();
        listed.resize(size_t(c.count));
        // Covers the first call alone. The second deletePanels finds the script empty and so
        // presses the default button, index 1, which is "Delete".
        t.boxes->answers = {{0, false}};
        t.qm->deletePanels(listed, false);
        ASSERT_EQ(t.boxes->shown.size(), 1u);
        const PanelManagerBox& box = t.boxes->shown[0];
        EXPECT_EQ(box.title, "Quillmere: Delete Panels");
        EXPECT_TRUE(box.widen);
        ASSERT_EQ(box.buttons.size(), 2u);
        EXPECT_EQ(box.buttons[1].text, "Delete");
        EXPECT_EQ(box.defaultButton, 1);
        // Picks the part of the box that should hold the list, so the same two checks on the first
        // and last names serve both cases.
        const std::string& names = c.countInText ? box.detailed : box.text;
        EXPECT_NE(names.find("  \"01-01\".\n"), std::string::npos) << names;
        EXPECT_NE(names.find("  \"01-" + std::to_string(c.count) + "\".\n"), std::string::npos) << names;
        if (c.countInText) {
            EXPECT_EQ(box.text, "Permanently Delete the following 20 Panels from the Current Project:\n");
            EXPECT_TRUE(box.informative.empty());
        } else {
            // rfind with position 0 looks for a match at the very start, which makes this a test
            // of how the text begins.
            EXPECT_EQ(box.text.rfind("Permanently Delete the following Panels from the Current Project:\n\n", 0), 0u);
            EXPECT_EQ(box.informative, "These actions are not undoable.\n");
        }
        // Cancelled: nothing goes.
        EXPECT_EQ(t.names().size(), 21u);
        // Confirmed: they go.
        t.qm->deletePanels(listed, false);
        EXPECT_EQ(t.names().size(), size_t(21 - c.count));
        // Just one entry after two calls: the cancelled one left nothing in the history.
        EXPECT_EQ(t.history(), (std::vector<std::string>{"Delete Panels"}));
        EXPECT_TRUE(t.p.folderMatches());
    }
}

TEST_F(ManagerTest, DuplicatingNeedsOneUnbrokenRunFrontToBack) {
    // Positions again. An empty list is allowed and copies nothing, {2, 4} skips a panel, and {4,
    // 3} holds neighbours but runs backwards, so both of these are refused.
    struct Case {
        std::vector<int> listed;
        bool allowed;
    } cases[] = {{{}, true}, {{2, 3, 4}, true}, {{2, 4}, false}, {{4, 3}, false}, {{0}, true}};
    // The cases are not undone, so the copies add up: 5 panels at first, still 5 after the empty
    // list, 8 after three copies, unchanged by the two refusals, and 9 at the end.
    size_t made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.listed));
        std::vector<std::string> listed, copies;
        // Found by name and not by position, so that the places taken by copies from earlier cases
        // do not matter.
        for (int i : c.listed) listed.push_back(uuidOf(name(1, i + 1)));
        boxes->shown.clear();
        EXPECT_EQ(qm->duplicatePanels(copies, listed, PanelIncrement::Panel, true, true), c.allowed);
        if (c.allowed) {
            made += listed.size();
            EXPECT_EQ(copies.size(), listed.size());
            // An empty request leaves `copies` empty, and calling front() on it would be
            // undefined. Otherwise the first copy must have become the current panel.
            if (!copies.empty()) {
                EXPECT_EQ(p.project().currentPanelUuid(), copies.front());
            }
            EXPECT_TRUE(boxes->shown.empty());
        } else {
            ASSERT_EQ(boxes->shown.size(), 1u);
            EXPECT_EQ(boxes->shown[0].title, "Duplicate Panels Error");
            EXPECT_EQ(boxes->shown[0].text, "Multiple 'nonconsecutive' Panels can not be duplicated.");
        }
        EXPECT_EQ(names().size(), 5 + made);
    }
    EXPECT_TRUE(p.folderMatches());
    // In the stage view the shown panel's stale stage picture is made again
    // before copying; in the canvas view it was made on leaving the stage.
    EXPECT_EQ(p.workspace.count("generatePanelStageLayer"), 0);
    p.workspace.panel() = p.at(0);
    // Set once for both calls below. The first, in the canvas view, leaves the picture alone and
    // the count at 0; the second, with mode 2, makes it and raises the count to 1.
    p.at(0)->setStagePreviewChanged(true);
    EXPECT_TRUE(qm->duplicatePanels({p.uuid(0)}, PanelIncrement::Panel, false, true));
    EXPECT_EQ(p.workspace.count("generatePanelStageLayer"), 0);
    p.workspace.mode = 2;
    EXPECT_TRUE(qm->duplicatePanels({p.uuid(0)}, PanelIncrement::Panel, false, true));
    EXPECT_EQ(p.workspace.count("generatePanelStageLayer"), 1);
}

// Goes through the outcomes in turn on one panel: its own name does nothing, a taken name is
// refused, and an unsaved panel is first asked about. The history stays empty until the last call,
// so its single entry shows that none of the earlier attempts left a trace.
TEST_F(ManagerTest, RenamingRefusesTakenNamesAndSavesChangedPanelsFirst) {
    const std::string second = p.uuid(1);
    qm->renamePanel(second, "01-02", false);
    EXPECT_TRUE(history().empty());

    qm->renamePanel(second, "01-03", false);
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_EQ(boxes->shown[0].text, "Panel Rename Failed.\n\nA Panel already exists named \"01-03\". ");
    EXPECT_TRUE(boxes->shown[0].title.empty());

    // A changed panel: Cancel keeps name and file.
    p.at(1)->setChangedSinceSave(true);
    const std::string path = p.at(1)->currentFilePath();
    // Button 0 is Cancel here. The repeated call further down has no script left and takes the
    // default, which saves and renames.
    boxes->answers = {{0, false}};
    qm->renamePanel(second, "Storm", false);
    // `shown` still holds the refusal from the taken name, so the new box is the last one and not
    // the first.
    EXPECT_EQ(boxes->shown.back().text,
              "Panel has unsaved changes.\n\n Save and rename panel \"01-02\" to \"Storm\"?\n");
    EXPECT_EQ(p.at(1)->name(), "01-02");
    EXPECT_EQ(p.at(1)->currentFilePath(), path);
    EXPECT_TRUE(p.at(1)->changedSinceSave());

    // Save and Rename: saved, renamed as its own history entry.
    qm->renamePanel(second, "Storm", false);
    EXPECT_EQ(p.at(1)->name(), "Storm");
    EXPECT_FALSE(p.at(1)->changedSinceSave());
    EXPECT_EQ(history(), (std::vector<std::string>{"Rename Panel"}));
    EXPECT_TRUE(p.folderMatches());
}

TEST_F(ManagerTest, RestoringSelectsTheFirstRestoredPanel) {
    // Marks the waste bin notice as already dismissed, so the removal goes through without a box.
    QSettings().setValue(QProjectPanelManager::wasteBinNoticeKey, true);
    const std::string third = p.uuid(2), fourth = p.uuid(3);
    qm->removePanels({third, fourth}, true, true);
    ASSERT_EQ(p.wasteUuids().size(), 2u);
    // "01-02" is still at position 1 after the removal and marks the place: the two panels return
    // in front of it, in their former order. They keep their names and uuids, which is why `third`
    // can be compared with the current panel afterwards.
    qm->restorePanels(p.wasteUuids(), p.uuid(1), true, true);
    EXPECT_EQ(names(), (std::vector<std::string>{"01-01", "01-03", "01-04", "01-02", "01-05"}));
    EXPECT_EQ(p.project().currentPanelUuid(), third);
    EXPECT_EQ(history().back(), "Restore Panels");
    EXPECT_TRUE(p.folderMatches());
}

// ---- Automatic renaming ----------------------------------------------------------

TEST_F(ManagerTest, InsertsMakeRoomFirst) {
    autoRename(true);
    const std::string first = p.uuid(0);
    // The panel after "01-01" needs "01-02", which is taken. The four panels from "01-02" to
    // "01-05" therefore move up to "01-03" through "01-06" first, and the new one gets the freed
    // name at index 1. The renaming is an entry of its own, placed before the insert.
    std::shared_ptr<Panel> made = qm->newPanel(p.at(0), PanelIncrement::Panel, false, true, true);
    ASSERT_TRUE(made);
    EXPECT_EQ(names(), (std::vector<std::string>{"01-01", "01-02", "01-03", "01-04", "01-05", "01-06"}));
    EXPECT_EQ(p.project().panelIdx(made->uuid()), 1);
    EXPECT_EQ(history(), (std::vector<std::string>{"Auto-Rename Panels", "New Panel"}));
    EXPECT_TRUE(boxes->shown.empty());

    // Room already there (after the last panel): no plan, no box.
    qm->newPanel(p.at(5), PanelIncrement::Panel, false, true, true);
    EXPECT_EQ(history().size(), 3u);

    // Switched off: the new panel takes whatever name is free.
    autoRename(false);
    qm->newPanel(p.at(0), PanelIncrement::Panel, false, true, true);
    EXPECT_EQ(history().back(), "New Panel");
    // The panel that held "01-02" has merely moved from index 1 to index 2; with renaming off it
    // keeps its name.
    EXPECT_EQ(p.at(2)->name(), "01-02");
    EXPECT_TRUE(p.folderMatches());
}

// An insert after the first of five panels renames the other four, so a threshold of 4 is just
// reached and asks, while 5 is not. Cancelling must return no panel and leave neither a new name
// nor a history entry.
TEST_F(ManagerTest, ALargePlanAsksAndCancellingStopsTheInsert) {
    autoRename(true);
    prefs().setAutoRenamingWarningThreshold(4);
    boxes->answers = {{0, false}};
    EXPECT_FALSE(qm->newPanel(p.at(0), PanelIncrement::Panel, false, true, true));
    ASSERT_EQ(boxes->shown.size(), 1u);
    const PanelManagerBox& box = boxes->shown[0];
    EXPECT_EQ(box.title, "Quillmere: 'Auto Rename' Panels Warning");
    EXPECT_EQ(box.text, "Permanently Rename '4' Panels from the Current Project:\n");
    // The details pair old and new names in panel order, although "01-03" is still in use when the
    // first line is planned. The plan is judged as a whole.
    EXPECT_EQ(box.detailed, "  \"01-02\" to \"01-03\".\n  \"01-03\" to \"01-04\".\n  \"01-04\" to \"01-05\".\n"
                            "  \"01-05\" to \"01-06\".\n\n");
    EXPECT_EQ(box.buttons[1].text, "Continue");
    EXPECT_EQ(names().size(), 5u);
    EXPECT_TRUE(history().empty());

    // Below the threshold: no box.
    prefs().setAutoRenamingWarningThreshold(5);
    EXPECT_TRUE(qm->newPanel(p.at(0), PanelIncrement::Panel, false, true, true));
    EXPECT_EQ(boxes->shown.size(), 1u);
}

// The plan would rename "01-03", which has unsaved changes, so the workspace asks to save it
// first. Refusing gives up the renaming alone: the panel is still inserted at index 1, the later
// ones shift by one place under their old names, and the unsaved change stays unsaved.
TEST_F(ManagerTest, DecliningToSaveLetsTheInsertGoAheadUnrenamed) {
    autoRename(true);
    p.at(2)->setChangedSinceSave(true);
    // This is the workspace's own script of answers, separate from the one in `boxes`; the
    // question about unsaved panels goes through the workspace.
    p.workspace.answers = {0};
    ASSERT_TRUE(qm->newPanel(p.at(0), PanelIncrement::Panel, false, true, true));
    ASSERT_FALSE(p.workspace.messages().empty());
    EXPECT_EQ(p.workspace.messages()[0].kind, 21);
    EXPECT_EQ(p.workspace.messages()[0].informative, "\"01-03\".\n");
    EXPECT_EQ(history(), (std::vector<std::string>{"New Panel"}));
    EXPECT_EQ(p.at(2)->name(), "01-02");
    EXPECT_EQ(p.at(3)->name(), "01-03");
    EXPECT_TRUE(p.at(3)->changedSinceSave());
}

TEST_F(ManagerTest, DuplicatesAskRoomAtThePanelLevel) {
    autoRename(true);
    std::string error;
    // 01-01, 01-02, 01-03, 01-05, 01-06: one free number after 01-03.
    ASSERT_TRUE(qm->ProjectPanelManager::renamePanel(p.uuid(4), "01-06", error));
    // Has to follow the rename of the last panel, since "01-05" is free only after that one has
    // become "01-06".
    ASSERT_TRUE(qm->ProjectPanelManager::renamePanel(p.uuid(3), "01-05", error));
    p.files.save();
    // Uuids are kept because the copies will push both panels to other positions.
    const std::string moved = p.uuid(3), last = p.uuid(4);
    // The copies are requested with Shot, yet both later panels move up by one panel number,
    // "01-05" to "01-06" and "01-06" to "01-07". Their scene number stays 01.
    EXPECT_TRUE(qm->duplicatePanels({p.uuid(0), p.uuid(1), p.uuid(2)}, PanelIncrement::Shot, true, true));
    EXPECT_EQ(p.project().panel(moved)->name(), "01-06");
    EXPECT_EQ(p.project().panel(last)->name(), "01-07");
    EXPECT_EQ(history(), (std::vector<std::string>{"Auto-Rename Panels", "Duplicate Panels"}));
}

// Here the renaming comes after the command, the reverse of an insert, because the gap exists only
// once the panel is gone. Removing "01-02" moves the three behind it down to "01-02" through
// "01-04"; deleting the first then moves the remaining three down again.
TEST_F(ManagerTest, RemovalsAndDeletionsCloseTheirGaps) {
    autoRename(true);
    QSettings().setValue(QProjectPanelManager::wasteBinNoticeKey, true);
    qm->removePanels({p.uuid(1)}, true, true);
    EXPECT_EQ(names(), (std::vector<std::string>{"01-01", "01-02", "01-03", "01-04"}));
    qm->deletePanels({p.uuid(0)}, true);
    EXPECT_EQ(names(), (std::vector<std::string>{"01-01", "01-02", "01-03"}));
    EXPECT_EQ(history(),
              (std::vector<std::string>{"Remove Panels", "Auto-Rename Panels", "Delete Panels", "Auto-Rename Panels"}));
    EXPECT_TRUE(p.folderMatches());
}

// Giving "01-02" the name "01-03" pushes the panels behind it up by one, to "01-04", "01-05" and
// "01-06", and leaves "01-02" unused. The whole plan is one history entry, so a single undo covers
// the panel and its followers.
TEST_F(ManagerTest, RenamingCarriesTheFollowers) {
    autoRename(true);
    const std::vector<std::string> before = p.uuids();
    qm->renamePanel(p.uuid(1), "01-03", false);
    std::vector<std::string> after;
    // Read by uuid in the earlier order, so each name is compared for the same panel as before,
    // wherever it now stands.
    for (const std::string& uuid : before) after.push_back(p.project().panel(uuid)->name());
    EXPECT_EQ(after, (std::vector<std::string>{"01-01", "01-03", "01-04", "01-05", "01-06"}));
    EXPECT_EQ(history(), (std::vector<std::string>{"Rename Panels"}));

    // Onto an earlier panel: no plan is possible.
    qm->renamePanel(p.uuid(4), "01-01", false);
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_EQ(boxes->shown[0].title, "Auto Panel Renaming Error");
    EXPECT_NE(boxes->shown[0].text.find("(Type: Rename.)"), std::string::npos);
    // The refused rename added nothing to the single entry from before.
    EXPECT_EQ(history().size(), 1u);
    EXPECT_TRUE(p.folderMatches());
}

TEST(ManagerReorderTest, MovedPanelsAreRenumberedAndTheirGapsClosed) {
    // `target` is the position the moved panels go behind, and `namesByOldPosition` gives the new
    // name of the panel that stood at that position before. Moving position 3 behind position 0
    // makes "01-04" into "01-02", while "01-02" and "01-03" become "01-03" and "01-04"; "01-05" is
    // not touched.
    struct Case {
        const char* what;
        int target; // -1: to the front
        std::vector<int> moved;
        bool renames;
        std::vector<std::string> namesByOldPosition;
    };
    // The same moves are tried in both schemes because they take names differently. With tens, the
    // fourth panel lands on "PN015" between "PN010" and "PN020", so those two stay as they are,
    // and only the last closes the gap, from "PN050" to "PN040".
    struct SchemeCases {
        bool tens;
        std::vector<Case> cases;
    } schemes[] = {
        {false,
         {
             {"the fourth after the first", 0, {3}, true, {"01-01", "01-03", "01-04", "01-02", "01-05"}},
             {"the second after the last", 4, {1}, true, {"01-01", "01-05", "01-02", "01-03", "01-04"}},
             {"two after the first", 0, {3, 4}, true, {"01-01", "01-04", "01-05", "01-02", "01-03"}},
             {"the second to the front", -1, {1}, true, {"01-02", "01-01", "01-03", "01-04", "01-05"}},
             // The gap the moved panel leaves closes nothing: no renaming.
             {"the last to the front", -1, {4}, false, {"01-01", "01-02", "01-03", "01-04", "01-05"}},
         }},
        {true,
         {
             // A full step after the first lands on the second: in between.
             {"the fourth after the first",
              0,
              {3},
              true,
              {"SH010_PN010", "SH010_PN020", "SH010_PN030", "SH010_PN015", "SH010_PN040"}},
             {"the second after the last",
              4,
              {1},
              true,
              {"SH010_PN010", "SH010_PN050", "SH010_PN020", "SH010_PN030", "SH010_PN040"}},
             {"the second to the front",
              -1,
              {1},
              true,
              {"SH010_PN020", "SH010_PN010", "SH010_PN030", "SH010_PN040", "SH010_PN050"}},
         }},
    };
    for (const SchemeCases& scheme : schemes) {
        // One project serves all cases of a scheme, so a case that renames has to be undone before
        // the next begins.
        OwnProject t(5, scheme.tens);
        t.autoRename(true);
        for (const Case& c : scheme.cases) {
            SCOPED_TRACE(std::string(scheme.tens ? "tens: " : "ones: ") + c.what);
            const std::vector<std::string> uuids = t.p.uuids();
            std::vector<std::string> moved;
            for (int i : c.moved) moved.push_back(uuids[size_t(i)]);
            // Counted anew for each case, so the check looks at growth alone and does not depend
            // on what an undo leaves in the queue.
            const size_t entries = t.history().size();
            EXPECT_TRUE(t.qm->autoRenamePanelsAfterReorder(c.target < 0 ? "" : uuids[size_t(c.target)], moved, true));
            // The text after << is evaluated only when the check fails, and then `shown` has a
            // first element. In the passing case front() is never reached.
            EXPECT_TRUE(t.boxes->shown.empty()) << t.boxes->shown.front().text;
            std::vector<std::string> after;
            for (const std::string& uuid : uuids) after.push_back(t.p.project().panel(uuid)->name());
            EXPECT_EQ(after, c.namesByOldPosition);
            EXPECT_EQ(t.history().size(), entries + (c.renames ? 1 : 0));
            // Back to the start for the next case.
            if (c.renames) t.p.workspace.undoCommand();
        }
    }
}

// The second after the fourth: the fifth is planned onto its own name and is
// taken and logged with the others.
TEST(ManagerReorderTest, APanelPlannedOntoItsOwnNameIsTaken) {
    OwnProject t(5, false);
    t.autoRename(true);
    const std::vector<std::string> uuids = t.p.uuids();
    EXPECT_TRUE(t.qm->autoRenamePanelsAfterReorder(uuids[3], {uuids[1]}, true));
    EXPECT_TRUE(t.p.log.has("o01-05 -> 01-05\n")) << t.p.log.text();
    EXPECT_TRUE(t.boxes->shown.empty());
    std::vector<std::string> after;
    for (const std::string& uuid : uuids) after.push_back(t.p.project().panel(uuid)->name());
    // The moved "01-02" ends as "01-04", the two panels it passed drop to "01-02" and "01-03", and
    // the last keeps "01-05".
    EXPECT_EQ(after, (std::vector<std::string>{"01-01", "01-04", "01-02", "01-03", "01-05"}));
}

// ---- Saving on request ----------------------------------------------------------

TEST_F(ManagerTest, SavingOnePanelAsksAndCanDiscard) {
    std::shared_ptr<Panel> panel = p.at(1);
    EXPECT_TRUE(qm->maybeSavePanel(panel->uuid(), true)); // nothing to save
    EXPECT_TRUE(boxes->shown.empty());
    panel->setChangedSinceSave(true);
    // Button 2 cancels and answers false, 1 discards and answers true, and 0 saves. Discarding
    // leaves the changed mark in place. Saving has to come last, since it clears the mark without
    // which no box would appear for a later case.
    struct Case {
        int button;
        bool result, saved;
    } cases[] = {{2, false, false}, {1, true, false}, {0, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        boxes->answers = {{c.button, false}};
        EXPECT_EQ(qm->maybeSavePanel(panel->uuid(), true), c.result);
        EXPECT_EQ(boxes->shown.back().title, "Quillmere: Save changes");
        EXPECT_EQ(panel->changedSinceSave(), !c.saved);
    }
    // A preview that fails only warns.
    panel->setChangedSinceSave(true);
    // With false as its second argument the call saves without a question, so the one box that
    // follows is the warning. The panel is saved and the result is true even though its preview
    // failed.
    p.workspace.panelPreviewResult = false;
    const size_t before = boxes->shown.size();
    EXPECT_TRUE(qm->maybeSavePanel(panel->uuid(), false));
    ASSERT_EQ(boxes->shown.size(), before + 1);
    EXPECT_EQ(boxes->shown.back().informative, "The Panel Preview failed to be created.");
    EXPECT_FALSE(panel->changedSinceSave());
}

// Saving on request with the real save thread and its dialog.
struct SaveOnRequestTest : progresstest::ProgressProjectTest {
    // Builds three panels on disk before the manager exists, then swaps in the manager in the same
    // order as the other fixture: detach, replace, attach. The presenter comes last, before any
    // test can cause a box.
    void SetUp() override {
        for (const char* name : {"A", "B", "C"}) disk.addPanel(name, true, 1);
        disk.save();
        progress.app.setProjectPanelManager(nullptr, true);
        auto made = std::make_unique<QProjectPanelManager>(&workspace, &project);
        manager = made.get();
        progress.manager = std::move(made);
        progress.app.setProjectPanelManager(manager, false);
        manager->setPresenter(boxes);
    }
    // Paints the panel so its file changes, and marks it changed.
    void touch(Panel& panel, uint8_t seed) {
        // The seed fills the three colour values alike, so reading one channel at a painted pixel
        // is enough to tell which edit a file or canvas holds.
        TestProject::fill(*panel.canvas(true), 0, 0, 0, 4, 4, seed, seed, seed);
        panel.setChangedSinceSave(true);
    }
    // Loads the file into a fresh Panel, so the result is what was written and not what the
    // project has in memory. A file that cannot be loaded gives -1, which no seed can equal.
    static int storedPixel(const std::string& path) {
        Panel back;
        back.setCurrentFilePath(path);
        std::string error;
        if (!back.loadHeader(error) || !back.loadCanvas(error)) return -1;
        return back.canvas(false)->getLayer(0)->getPixel(1, 1, false, false)[0];
    }

    QProjectPanelManager* manager = nullptr;
    std::shared_ptr<ScriptedBoxes> boxes = std::make_shared<ScriptedBoxes>();
};

TEST_F(SaveOnRequestTest, APanelThatCannotBeWrittenIsNamedAndTheOthersAreSaved) {
    // The panels get seeds 50, 51 and 52, so a file that received the wrong panel's picture would
    // show.
    for (int i = 0; i < 3; ++i) touch(*project.panel(uint64_t(i)), uint8_t(50 + i));
    std::shared_ptr<Panel> stuck = project.panel(uint64_t(1));
    // Taken before the file is made read-only and before saving, to compare with what is stored
    // after the failed write.
    const int before = storedPixel(stuck->currentFilePath());
    // Holds the file read-only for the rest of the test, so the later reads also happen in that
    // state.
    ReadOnlyFile readOnly(stuck->currentFilePath());
    if (!readOnly.active()) GTEST_SKIP() << "no way to make a panel file read-only here";

    // The result is true although one panel fails: it tells that the user did not cancel, not that
    // every file was written. Callers learn of the failure from the panel's changed mark, and the
    // user from the second message.
    EXPECT_TRUE(manager->saveUnsavedPanels(disk.panelUuids(), true));
    const auto messages = workspace.messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].kind, 21);
    EXPECT_EQ(messages[0].text, "The following unsaved panels will be saved:\n\n3 panels will be saved.");
    EXPECT_EQ(messages[0].informative, "\"A\".\n\"B\".\n\"C\".\n");
    EXPECT_EQ(messages[1].kind, 2);
    EXPECT_EQ(messages[1].title, "Save Error:");
    EXPECT_NE(messages[1].text.find("Panel \"B\" could not be saved"), std::string::npos) << messages[1].text;
    EXPECT_EQ(messages[1].text.find("\"A\""), std::string::npos) << messages[1].text;
    EXPECT_EQ(workspace.previewsOffGuiThread, 0);
    // "A" and "C" lie on either side of the failing panel, so finding 50 and 52 in their files
    // shows that the failure neither stopped the run nor undid what came before it.
    for (int i : {0, 2}) {
        std::shared_ptr<Panel> panel = project.panel(uint64_t(i));
        EXPECT_FALSE(panel->changedSinceSave());
        EXPECT_EQ(storedPixel(panel->currentFilePath()), 50 + i);
    }
    // Nothing lost: the old file is whole and the edit still in memory.
    EXPECT_TRUE(stuck->changedSinceSave());
    EXPECT_EQ(storedPixel(stuck->currentFilePath()), before);
    EXPECT_EQ(stuck->canvas(false)->getLayer(0)->getPixel(1, 1, false, false)[0], 51);
}

TEST_F(SaveOnRequestTest, AskingListsNamesOrCountsThemAndCancelSavesNothing) {
    // Adds 17 panels to the three from SetUp, which makes the 20 needed to reach the longer form
    // of the question.
    for (int i = 3; i < 20; ++i) disk.addPanel("P" + std::to_string(i), true, 1);
    struct Case {
        int changed;
        bool countInInformative;
    } cases[] = {{19, false}, {20, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.changed);
        // Sets the mark on all twenty panels, on or off, so the second case does not depend on
        // what the first left behind.
        for (int i = 0; i < 20; ++i) project.panel(uint64_t(i))->setChangedSinceSave(i < c.changed);
        workspace.answers = {0};
        EXPECT_FALSE(manager->saveUnsavedPanels(disk.panelUuids(), true));
        const auto box = workspace.messages().back();
        EXPECT_EQ(box.title, "Quillmere: Save changes");
        const std::string count = std::to_string(c.changed) + " panels will be saved.";
        // Up to 19 panels the count follows the text. From 20 on it takes the informative part,
        // and the names move to the details, which the shorter form leaves empty.
        if (c.countInInformative) {
            EXPECT_EQ(box.text, "The following unsaved panels will be saved:");
            EXPECT_EQ(box.informative, count);
            EXPECT_EQ(box.detailed.rfind("\"A\".\n\"B\".\n", 0), 0u);
        } else {
            EXPECT_EQ(box.text, "The following unsaved panels will be saved:\n\n" + count);
            EXPECT_TRUE(box.detailed.empty());
        }
        EXPECT_TRUE(project.panel(uint64_t(0))->changedSinceSave());
    }
    // Nothing changed: no box, nothing to do.
    for (auto& panel : project.panels()) panel->setChangedSinceSave(false);
    // The earlier questions remain in the list, so the last check compares its size and does not
    // expect it to be empty.
    const size_t asked = workspace.messages().size();
    EXPECT_TRUE(manager->saveUnsavedPanels(disk.panelUuids(), true));
    EXPECT_EQ(workspace.messages().size(), asked);
}

// The real box: its buttons in order, the default, the widening and a click.
TEST(PanelManagerBoxPresenterTest, TheRealBoxHasTheButtonsAndTheWidth) {
    PanelManagerBox box;
    box.icon = PanelManagerBox::Icon::Question;
    box.title = "Quillmere: Delete Panels";
    box.text = "Permanently Delete the following Panels from the Current Project:\n\n  \"A\".\n\n";
    box.informative = "These actions are not undoable.\n";
    box.buttons = {{PanelManagerBox::Button::Cancel, {}}, {PanelManagerBox::Button::Custom, "Delete"}};
    // An index into `buttons`, so 1 is the custom "Delete" button and not Cancel.
    box.defaultButton = 1;
    box.widen = true;
    std::unique_ptr<QMessageBox> built(QPanelManagerBoxPresenter::build(box, nullptr));
    ASSERT_EQ(built->buttons().size(), 2);
    EXPECT_EQ(built->defaultButton()->text(), "Delete");
    EXPECT_EQ(built->buttonRole(built->defaultButton()), QMessageBox::YesRole);
    EXPECT_EQ(built->informativeText(), "These actions are not undoable.\n");
    built->show();
    // Lets Qt handle the pending show and layout events; until then the width is not the one a
    // user would see.
    QApplication::processEvents();
    // Qt keeps a message box 480 pixels narrower than the screen.
    const int screen = QGuiApplication::primaryScreen()->availableGeometry().width();
    // On a screen 1280 pixels wide this asks for at least 800; from 1480 upwards the full 1000 is
    // expected.
    EXPECT_GE(built->width(), std::min(1000, screen - 480));
    built->hide();
    // The same box without widening must come out narrower, which shows that the width above comes
    // from the flag and not from the length of the text.
    box.widen = false;
    std::unique_ptr<QMessageBox> narrow(QPanelManagerBoxPresenter::build(box, nullptr));
    narrow->show();
    QApplication::processEvents();
    EXPECT_LT(narrow->width(), built->width());
    narrow->hide();
    box.widen = true;

    // Shown for real: a click on "Delete" answers its index.
    QPanelManagerBoxPresenter presenter;
    // Set up before show(), which does not return until the box is answered. The click has to be
    // waiting by then, or the test would hang.
    quilltest::whenModal<QMessageBox>(
        [](QMessageBox& shown) { QTest::mouseClick(static_cast<QWidget*>(shown.defaultButton()), Qt::LeftButton); });
    box.checkBoxText = "Do not show again.";
    // The box opens ticked and the click does not touch the tick, so the answer must report it as
    // still set.
    box.checked = true;
    const PanelManagerAnswer answer = presenter.show(box);
    EXPECT_EQ(answer.button, 1);
    EXPECT_TRUE(answer.checked);
}

} // namespace
