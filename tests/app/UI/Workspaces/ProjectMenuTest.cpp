// The Project menu and the project dialogs on a real workspace: the entry
// table, naming with its confirmation and undo, the frame rate, the
// default panel file, find and replace over a story of 50 panels, live view
// and caption settings with one undo entry per drag, and resizing panels.
#include "Canvas.h"
#include "MenuTestSupport.h"
#include "OverlayText.h"
#include "ProjectOverlaysGuidesSettings.h"
#include "ProjectPanelManager.h"
#include "ProjectSettings.h"
#include "PanelManagerBox.h"
#include "QProjectPanelManager.h"
#include "TestProject.h"
#include "QCustomApplication.h"
#include "Track.h"
#include "UI/Dialogs/QDocumentSettingsDialog.h"
#include "UI/Dialogs/QDocumentViewOverlaySettingsDialog.h"
#include "UI/Dialogs/QDocumentViewSettingsDialog.h"
#include "UI/Dialogs/QFindReplacePanelsNameDialog.h"
#include "UI/Dialogs/QProjectPanelResizeDialog.h"
#include "UI/Palettes/TimelineWorkspace.h"
#include "UI/Workspaces/QWorkspaceProjectMenu.h"
#include "WriteFailures.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <set>

namespace {

using menutest::MenuWorkspace;
using MenuId = QWorkspaceMenuBar::MenuId;

// The menu's prompts answered by the test for its scope.
struct PromptsScope {
    // The prompts are one shared set reached by reference, and tests put lambdas into it that
    // capture their own locals. Copying the set here and writing it back in the destructor keeps
    // such a lambda from being called by a later test.
    PromptsScope() : saved(QWorkspaceProjectMenu::prompts()) {}
    ~PromptsScope() { QWorkspaceProjectMenu::prompts() = saved; }
    QWorkspaceProjectMenu::Prompts saved;
};

// Reads the bytes untranslated, so two reads can be compared for an exact match. A file that
// cannot be opened gives an empty string rather than an error, so the tests take the first read
// from a file they know to exist.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The panel manager's own boxes, answered with their default button.
class DefaultManagerBoxes : public PanelManagerBoxPresenter {
public:
    // Gives back the box's own default button and the state its check box came with, so the panel
    // manager goes on without waiting for a person. The titles are kept in the order of showing.
    PanelManagerAnswer show(const PanelManagerBox& box) override {
        shown.push_back(box.title);
        return {box.defaultButton, box.checked};
    }
    std::vector<std::string> shown;
};

// Drives the Project menu of a real workspace and checks the project, the undo queue and the files
// on disk behind it. Members are destroyed in reverse order of declaration: the workspace goes
// first, then the story folder it may still write into, and the saved prompts are put back last. A
// new member that the workspace uses while closing must be declared above it.
struct ProjectMenuTest : ::testing::Test {
    QWorkspaceProjectMenu& menu() { return w.menu<QWorkspaceProjectMenu>(MenuId::Project); }
    Project& project() { return *w.app.project(); }
    size_t history() { return w.workspace->undoQueue().size(); }
    // Reads the entry at the back of the undo queue, which is where new commands land. The queue
    // must not be empty, so tests first assert that its size has grown.
    std::string newestHistoryName() {
        std::string name;
        w.workspace->undoQueue().back()->name(name);
        return name;
    }
    // A saved story of `count` panels opened in the workspace.
    void openStory(int count, const std::function<std::string(int)>& name) {
        // The story is written to disk first and then opened through the workspace, so panels have
        // real files that can be renamed, locked or reread. An ASSERT in this helper ends the
        // helper and not the calling test, which is why a caller that depends on the panel count
        // checks it again.
        story = std::make_unique<TestProject>(64, 48);
        for (int i = 0; i < count; ++i) story->addPanel(name(i));
        story->save();
        ASSERT_TRUE(w.workspace->openProject(story->path(), false));
        // The manager is fetched after the project has opened, and the cast leaves a manager of
        // another type with its own presenter.
        if (auto* manager = dynamic_cast<QProjectPanelManager*>(w.app.projectPanelManager()))
            manager->setPresenter(managerBoxes);
        w.workspace->setViewportMode(1, true);
    }
    std::vector<std::string> names() {
        std::vector<std::string> list;
        for (const auto& p : project().panels()) list.push_back(p->name());
        return list;
    }

    // Declared first so that it is destroyed last: the prompts are restored after the workspace
    // has gone.
    PromptsScope prompts;
    // Before the workspace, so the story outlives it: closing the
    // project writes into the story's folder.
    std::unique_ptr<TestProject> story;
    MenuWorkspace w;
    std::shared_ptr<DefaultManagerBoxes> managerBoxes = std::make_shared<DefaultManagerBoxes>();
};

TEST_F(ProjectMenuTest, EntriesKeysAndTheMenuWithoutAProject) {
    struct Entry {
        QStringList path;
        const char* shortcut;
        bool checkable;
    };
    // Each row holds the path of captions from the menu down to the entry, the shortcut, and
    // whether the entry carries a tick. A renamed caption fails here with its path in the trace,
    // before the tests that click the same path.
    const Entry entries[] = {
        {{"Project Information..."}, "", false},
        {{"Project Notes..."}, "", false},
        {{"Project Settings", "Panel View..."}, "", false},
        {{"Project Settings", "Panel Overlays & Guides..."}, "", false},
        {{"Project Settings", "Panel Naming..."}, "", false},
        {{"Project Settings", "Panel Frames Per Second..."}, "", false},
        {{"Project Settings", "Panel Resolution Resize..."}, "", false},
        {{"Project Panel Defaults", "Copy 'Current Panel' to 'Default Panel'..."}, "", false},
        {{"Project Panel Defaults", "Clear 'Default Panel'..."}, "", false},
        {{"Project Panel Defaults", "Stage Units..."}, "", false},
        {{"New Panel", "Increment Panel Number"}, "Ctrl+N", false},
        {{"New Panel", "Increment Shot Number"}, "", false},
        {{"Duplicate Panels", "Increment Panel Number"}, "Ctrl+Shift+D", false},
        {{"Remove Panels"}, "", false},
        {{"Delete Panels..."}, "", false},
        {{"Rename Panel..."}, "", false},
        {{"Set Panels Name..."}, "", false},
        {{"Colour Tag Panels", "Purple"}, "", false},
        {{"New Audio Track..."}, "", false},
        {{"Show 'Panel Organiser' Palette Window"}, "Ctrl+Alt+P", true},
        {{"Show 'Panel Waste Bin' Palette Window"}, "Ctrl+Shift+Backspace", true},
    };
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.path.join("/").toStdString());
        QAction* action = menutest::entry(&menu(), e.path);
        // An ASSERT and not an EXPECT, because the next two lines dereference the action.
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->shortcut(), QKeySequence(e.shortcut));
        EXPECT_EQ(action->isCheckable(), e.checkable);
    }
    EXPECT_NE(menutest::entry(&menu(), {"Auto Panel Renaming", "Activate Auto Renaming"}), nullptr);

    // No project: the menu greys; a shortcut still reaches its slot, which
    // records its event and makes nothing.
    QMetaObject::invokeMethod(&menu(), "updateMenuShow", Qt::DirectConnection);
    EXPECT_FALSE(menu().isEnabled());
    // Takes off what has been recorded so far, so that the comparison below sees the trigger's
    // event and nothing older.
    w.takeEvents();
    menutest::entry(&menu(), {"New Panel", "Increment Panel Number"})->trigger();
    EXPECT_EQ(w.takeEvents(), (std::vector<std::string>{"MenuProject:Panels=NewPanel"}));
    EXPECT_EQ(w.app.project(), nullptr);

    ASSERT_TRUE(w.newProject());
    QMetaObject::invokeMethod(&menu(), "updateMenuShow", Qt::DirectConnection);
    EXPECT_TRUE(menu().isEnabled());
    // The count is taken from the fresh project and not written as a number, so the test holds
    // whatever number of panels a new project starts with.
    const size_t before = project().panels().size();
    ASSERT_TRUE(MenuWorkspace::click(&menu(), {"New Panel", "Increment Panel Number"}));
    EXPECT_EQ(project().panels().size(), before + 1);
    w.workspace->undoCommand();
    EXPECT_EQ(project().panels().size(), before);
}

TEST_F(ProjectMenuTest, NamingIsConfirmedAppliedToTheNextPanelAndUndoneInOneStep) {
    ASSERT_TRUE(w.newProject());
    const std::string first = project().currentPanel()->name();
    ASSERT_EQ(first, "EP010_SC010_SH010_PN010");
    // Four values that differ from what the dialog will pick, so that both a cancelled change and
    // an undone one can be told from an applied one. The open panel already has its name and keeps
    // it.
    project().setNamingScheme("Shot_%pn");
    project().setNumSchemeStart(5);
    project().setNumSchemeIncreament(1);
    project().setNumSchemePadding(6);

    bool shownStart5 = false, inbetweenGreyed = false;
    // Stands in for running the dialog: it reads what the dialog shows, then fills it in and
    // accepts. Reading comes before the first change, since the picks below would overwrite the
    // stored values. A dialog of another type is rejected.
    QWorkspaceProjectMenu::prompts().exec = [&](QDialog& dialog) {
        auto* naming = dynamic_cast<QDocumentSettingsDialog*>(&dialog);
        if (!naming) return int(QDialog::Rejected);
        // The stored odd values are shown, not replaced.
        shownStart5 = naming->startingComboBox()->currentText() == "5";
        inbetweenGreyed = !naming->inbetweenCheckBox()->isEnabled();
        // These picks are by index, and the checks after the confirmed run give their values: the
        // EP, SC, SH, PN scheme, a start of 10, an increment of 10 and a padding of 3. Reordering
        // the lists in the dialog would change what this test applies.
        naming->presetComboBox()->setCurrentIndex(0);
        naming->startingComboBox()->setCurrentIndex(2);
        naming->incrementComboBox()->setCurrentIndex(1);
        naming->inbetweenCheckBox()->setChecked(true);
        naming->paddingComboBox()->setCurrentIndex(2);
        return int(QDialog::Accepted);
    };
    // Cancel at the confirmation changes nothing and records nothing.
    const size_t start = history();
    // The scripted boxes take answers from the front of this queue, and 0 is the cancel. Once the
    // queue is empty they answer 1, which confirms, so a refusal has to be queued before the
    // click.
    w.boxes->answers = {0};
    ASSERT_TRUE(MenuWorkspace::click(&menu(), {"Project Settings", "Panel Naming..."}));
    EXPECT_EQ(project().namingScheme(), "Shot_%pn");
    EXPECT_EQ(history(), start);
    EXPECT_TRUE(shownStart5);
    EXPECT_TRUE(inbetweenGreyed);

    w.boxes->answers = {1};
    ASSERT_TRUE(MenuWorkspace::click(&menu(), {"Project Settings", "Panel Naming..."}));
    EXPECT_EQ(w.boxes->shown.back().title, "Rename Panels.");
    EXPECT_EQ(project().namingScheme(), "EP%ep_SC%sc_SH%sh_PN%pn");
    EXPECT_EQ(project().numSchemeStart(), 10);
    EXPECT_EQ(project().numSchemeIncreament(), 10);
    EXPECT_EQ(project().numSchemePadding(), 3);
    EXPECT_TRUE(project().numSchemeInbetweenIncreament());
    // The two undo calls at the end rely on this being exactly one entry.
    ASSERT_EQ(history(), start + 1);
    EXPECT_EQ(project().currentPanel()->name(), first) << "existing panels keep their names";

    ASSERT_TRUE(MenuWorkspace::click(&menu(), {"New Panel", "Increment Panel Number"}));
    // The current panel ends in PN010; an increment of 10 gives 20, and a padding of 3 writes it
    // as PN020.
    EXPECT_EQ(project().currentPanel()->name(), "EP010_SC010_SH010_PN020");
    // The first undo takes back the new panel and the second the naming, which must bring back the
    // scheme, start, increment and padding together.
    w.workspace->undoCommand();
    w.workspace->undoCommand();
    EXPECT_EQ(project().namingScheme(), "Shot_%pn");
    EXPECT_EQ(project().numSchemeStart(), 5);
    EXPECT_EQ(project().numSchemeIncreament(), 1);
    EXPECT_EQ(project().numSchemePadding(), 6);
}

TEST_F(ProjectMenuTest, FramesPerSecondCancelChangesNothing) {
    ASSERT_TRUE(w.newProject());
    ProjectSettings& s = *project().settings();
    // The interval 7 and the duration 9 do not follow from a rate of 25. If a cancelled prompt
    // still recalculated them, they would change and the checks below would fail.
    s.setFramesPerSecond(25);
    s.setFixedPlaybackFrameInterval(7);
    s.setCustomTimingDefaultDuration(9);
    // An empty optional is how the prompt reports a cancel, as distinct from any number a person
    // could enter.
    QWorkspaceProjectMenu::prompts().getInt = [](const QString&, const QString&, int, int, int) {
        return std::optional<int>();
    };
    ASSERT_TRUE(MenuWorkspace::click(&menu(), {"Project Settings", "Panel Frames Per Second..."}));
    EXPECT_EQ(s.framesPerSecond(), 25);
    EXPECT_EQ(s.fixedPlaybackFrameInterval(), 7);
    EXPECT_EQ(s.customTimingDefaultDuration(), 9);
    // The second run also checks what the prompt is offered: the current rate of 25 and the range
    // 1 to 500. Accepting 24 sets the interval and the default duration to 48, twice the new rate,
    // in place of the 7 and 9 stored before.
    QWorkspaceProjectMenu::prompts().getInt = [](const QString&, const QString&, int value, int min, int max) {
        EXPECT_EQ(value, 25);
        EXPECT_EQ(min, 1);
        EXPECT_EQ(max, 500);
        return std::optional<int>(24);
    };
    ASSERT_TRUE(MenuWorkspace::click(&menu(), {"Project Settings", "Panel Frames Per Second..."}));
    EXPECT_EQ(s.framesPerSecond(), 24);
    EXPECT_EQ(s.fixedPlaybackFrameInterval(), 48);
    EXPECT_EQ(s.customTimingDefaultDuration(), 48);
}

TEST_F(ProjectMenuTest, DefaultPanelIsACopyOfItsOwnAndAFailedWriteKeepsTheOldOne) {
    ASSERT_TRUE(w.newProject());
    const std::string folder = std::filesystem::path(project().currentFilePath()).parent_path().string();
    const std::string path = folder + "/DefaultPanel.qmn";
    const QStringList copyEntry{"Project Panel Defaults", "Copy 'Current Panel' to 'Default Panel'..."};
    const QStringList clearEntry{"Project Panel Defaults", "Clear 'Default Panel'..."};

    ASSERT_TRUE(MenuWorkspace::click(&menu(), clearEntry));
    EXPECT_EQ(w.boxes->shown.back().text, "No 'Default Panel' is currently set.\n");

    ASSERT_TRUE(MenuWorkspace::click(&menu(), copyEntry));
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(w.boxes->shown.back().text, "New 'Default Panel' has been set.\n");
    // The default panel has its own name and a uuid different from the current panel's. Sharing
    // the uuid would leave two panels that cannot be told apart by it.
    std::shared_ptr<Panel> stored = w.app.projectPanelManager()->defaultPanel();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->name(), "DefaultPanel");
    EXPECT_NE(stored->uuid(), project().currentPanel()->uuid());
    // These bytes are the reference for each refused or failed overwrite below: after a cancel, a
    // locked file and a full disk, the file must still read exactly like this.
    const std::string written = readFile(path);

    // Overwriting asks; Cancel leaves the file as it was.
    w.boxes->answers = {0};
    ASSERT_TRUE(MenuWorkspace::click(&menu(), copyEntry));
    EXPECT_EQ(readFile(path), written);

    {
        ReadOnlyFile locked(path);
        // Where the lock does not take hold, the write would succeed and the failure checks would
        // be wrong, so they are passed over. The enclosing block ends the lock's lifetime before
        // the full disk is tried.
        if (locked.active()) {
            w.boxes->answers = {1};
            ASSERT_TRUE(MenuWorkspace::click(&menu(), copyEntry));
            EXPECT_EQ(w.boxes->shown.back().icon, WorkspaceMessage::Icon::Critical);
            EXPECT_TRUE(w.boxes->shown.back().text.contains("Failed to set new 'Default Panel'."));
            EXPECT_EQ(readFile(path), written);
        }
    }
    // A disk that fills during the write: the box names the failure and its
    // reason, and the old default is still there, whole.
    {
        w.boxes->answers = {1};
        const size_t boxes = w.boxes->shown.size();
        {
            // The full disk covers the click alone, so the checks and the reading back of the file
            // run after it has ended.
            FullDisk full;
            ASSERT_TRUE(MenuWorkspace::click(&menu(), copyEntry));
        }
        ASSERT_EQ(w.boxes->shown.size(), boxes + 2) << "the overwrite question, then the failure";
        const QString text = w.boxes->shown.back().text;
        EXPECT_EQ(w.boxes->shown.back().icon, WorkspaceMessage::Icon::Critical);
        EXPECT_TRUE(text.startsWith("Failed to set new 'Default Panel'.\n\n'")) << text.toStdString();
        EXPECT_TRUE(text.endsWith("'\n")) << text.toStdString();
        // The same message with nothing between the quotes is the shortest it could be, so a
        // longer text means that a reason stands there. The wording of the reason is left open.
        EXPECT_GT(text.size(), QString("Failed to set new 'Default Panel'.\n\n''\n").size()) << "the reason is named";
        EXPECT_EQ(readFile(path), written);
    }

    w.boxes->answers = {0};
    ASSERT_TRUE(MenuWorkspace::click(&menu(), clearEntry));
    EXPECT_TRUE(std::filesystem::exists(path));
    // A file the folder does not let go is named, not passed over in silence.
    {
        ReadOnlyFolder locked(folder);
        if (locked.active()) {
            // Cleared so that the count below is exact: the question whether to remove the file,
            // then the box naming the failure.
            w.boxes->shown.clear();
            w.boxes->answers = {1};
            ASSERT_TRUE(MenuWorkspace::click(&menu(), clearEntry));
            EXPECT_TRUE(std::filesystem::exists(path));
            ASSERT_EQ(w.boxes->shown.size(), 2u);
            EXPECT_TRUE(w.boxes->shown.back().text.startsWith("Failed to remove the 'Default Panel' file:\n\n'" +
                                                              QString::fromStdString(path) + "'"))
                << w.boxes->shown.back().text.toStdString();
        }
    }
    // With the folder writable again, the same entry and the same answer remove the file, so the
    // failure above came from the lock and not from the menu.
    w.boxes->answers = {1};
    ASSERT_TRUE(MenuWorkspace::click(&menu(), clearEntry));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(ProjectMenuTest, FindAndReplaceOverFiftyPanels) {
    // Numbers run in tens padded to three digits: index 0 gives SH010, index 4 gives XSH050 and
    // index 49 gives XSH500. That makes 10 prefixed names and 40 plain ones, the counts the
    // searches below rest on.
    openStory(50, [](int i) {
        // Every fifth panel carries a prefix, so "SH*" must not find it.
        const QString shot = QStringLiteral("SH%1").arg((i + 1) * 10, 3, 10, QLatin1Char('0'));
        return (i % 5 == 4 ? "X" + shot : shot).toStdString();
    });
    ASSERT_EQ(project().panels().size(), 50u);
    QFindReplacePanelsNameDialog dialog(nullptr, w.workspace);

    struct FindCase {
        const char* find;
        bool wildcards;
        bool caseSensitive;
        size_t selected;
    };
    // With wildcards the pattern must fit the whole name, so SH* finds the 40 plain names and ?
    // finds none. Without them the text may stand anywhere, so SH finds 50. SH0?0 fits SH010 to
    // SH090, nine numbers, but the fifth panel is XSH050, which leaves 8.
    const FindCase finds[] = {
        {"SH*", true, false, 40}, {"SH", false, false, 50},  {"sh*", true, true, 0},
        {"?", true, false, 0},    {"XSH*", true, false, 10}, {"SH0?0", true, false, 8},
    };
    for (const FindCase& c : finds) {
        SCOPED_TRACE(c.find);
        // Each case starts from the first panel, so it does not depend on where the search before
        // it left the current panel.
        w.workspace->setCurrentPanel(project().panels().front()->uuid(), false, false, false, false);
        dialog.findLineEdit()->setText(c.find);
        dialog.wildcardsCheckBox()->setChecked(c.wildcards);
        dialog.caseSensitiveCheckBox()->setChecked(c.caseSensitive);
        const size_t shownBefore = w.boxes->shown.size();
        QTest::mouseClick(dialog.findChild<QPushButton*>("findAllPushButton"), Qt::LeftButton);
        // A search without a match is known by its one message box, and a search with matches by
        // the number of selected panels.
        if (c.selected == 0) {
            ASSERT_EQ(w.boxes->shown.size(), shownBefore + 1);
            EXPECT_EQ(w.boxes->shown.back().text, "No Panel found.");
        } else {
            EXPECT_EQ(project().selectedPanelsUuids().size(), c.selected);
        }
    }
    // Find Next skips "XSH050" (the fifth panel).
    w.workspace->setCurrentPanel(project().panels()[2]->uuid(), false, false, false, false);
    dialog.findLineEdit()->setText("SH*");
    dialog.wildcardsCheckBox()->setChecked(true);
    // The search starts after the current panel, index 2 or SH030, and finds SH040 at index 3. The
    // second click passes index 4, which has the prefix, and stops at SH060.
    QTest::mouseClick(dialog.findChild<QPushButton*>("findNextPushButton"), Qt::LeftButton);
    EXPECT_EQ(project().currentPanel()->name(), "SH040");
    QTest::mouseClick(dialog.findChild<QPushButton*>("findNextPushButton"), Qt::LeftButton);
    EXPECT_EQ(project().currentPanel()->name(), "SH060");

    // Replace ignores wildcards: "SH*" as written is in no name.
    dialog.replaceLineEdit()->setText("Shot");
    // The wildcard box is still ticked from the search above, so this shows that replacing takes
    // the text literally even then.
    QTest::mouseClick(dialog.findChild<QPushButton*>("replaceAllPushButton"), Qt::LeftButton);
    EXPECT_EQ(w.boxes->shown.back().text, "Text not found in any Panel.");

    // A replacement onto a name that another panel keeps is refused whole.
    dialog.findLineEdit()->setText("XSH050");
    dialog.replaceLineEdit()->setText("SH040");
    // Index 4 would become SH040, a name index 3 already has and keeps, as the search text does
    // not occur in it.
    QTest::mouseClick(dialog.findChild<QPushButton*>("replaceAllPushButton"), Qt::LeftButton);
    EXPECT_TRUE(w.boxes->shown.back().text.contains("would be given to two Panels"));

    // Names and file paths are noted before the rename because undo has to bring back both, the
    // files on disk included.
    const std::vector<std::string> oldNames = names();
    std::vector<std::string> oldFiles;
    for (const auto& p : project().panels()) oldFiles.push_back(p->currentFilePath());
    const size_t start = history();
    dialog.findLineEdit()->setText("SH");
    dialog.replaceLineEdit()->setText("Shot");
    w.boxes->answers = {1};
    QTest::mouseClick(dialog.findChild<QPushButton*>("replaceAllPushButton"), Qt::LeftButton);
    // The confirmation, then the panel manager's own question about saving.
    const auto confirmed = std::find_if(w.boxes->shown.begin(), w.boxes->shown.end(), [](const WorkspaceMessage& m) {
        return m.title.endsWith(": Panel Renaming:");
    });
    ASSERT_NE(confirmed, w.boxes->shown.end());
    const WorkspaceMessage confirm = *confirmed;
    EXPECT_EQ(confirm.informative, "50 panels will be renamed. Are you sure you wish to make these changes?");
    // One line for each rename, so 50 panels give 50 line ends.
    EXPECT_EQ(confirm.detailed.count('\n'), 50);
    EXPECT_TRUE(confirm.detailed.contains("\"XSH050\" to \"XShot050\".\n"));
    ASSERT_EQ(history(), start + 1) << "one command for every rename";
    EXPECT_EQ(newestHistoryName(), "Rename Panels");
    EXPECT_EQ(project().panels()[4]->name(), "XShot050");
    EXPECT_EQ(project().selectedPanelsUuids().size(), 50u);
    for (const auto& p : project().panels()) {
        // Searching backwards from position 0 can match at the very start of the name alone, so
        // this is a test for a prefix.
        EXPECT_EQ(p->name().rfind("Shot", 0) == 0 || p->name().rfind("XShot", 0) == 0, true) << p->name();
        EXPECT_TRUE(std::filesystem::exists(p->currentFilePath())) << p->currentFilePath();
    }

    w.workspace->undoCommand();
    EXPECT_EQ(names(), oldNames);
    for (size_t i = 0; i < oldFiles.size(); ++i) {
        EXPECT_EQ(project().panels()[i]->currentFilePath(), oldFiles[i]);
        EXPECT_TRUE(std::filesystem::exists(oldFiles[i])) << oldFiles[i];
    }
}

// A project change that did not come through the dialog reaches it.
TEST_F(ProjectMenuTest, AnOpenViewSettingsDialogFollowsAProjectChange) {
    ASSERT_TRUE(w.newProject());
    QDocumentViewSettingsDialog dialog(nullptr, w.workspace);
    dialog.updateUI();
    // Written straight into the settings, past the dialog's controls, so the dialog can learn of
    // it through the refresh alone.
    project().settings()->setStageAmbientOcclusionBias(0.2f);
    QCustomApplication::refreshProjectDialogs(&dialog, nullptr);
    EXPECT_DOUBLE_EQ(dialog.spinBox(ProjectDialogRules::ViewSetting::AmbientOcclusionBias)->value(), 0.2);
    QCustomApplication::refreshProjectDialogs(nullptr, nullptr); // none open: nothing to do
}

TEST_F(ProjectMenuTest, ViewSettingsDragIsOneUndoEntryAndBackgroundAndPreviewRecordNone) {
    ASSERT_TRUE(w.newProject());
    QDocumentViewSettingsDialog dialog(nullptr, w.workspace);
    dialog.updateUI();
    ProjectSettings& s = *project().settings();
    const float bias = s.stageAmbientOcclusionBias();
    const G3D::Color3 background = s.canvasBackgroundColor();
    const size_t start = history();
    QSlider* slider = dialog.slider(ProjectDialogRules::ViewSetting::AmbientOcclusionBias);
    // Four moves of one slider stand for one drag. Positions are five hundredths of the value, so
    // 40 gives 40 / 500 = 0.08, and the undo queue grows by one entry and not by four.
    for (int position : {10, 20, 30, 40}) slider->setValue(position);
    EXPECT_FLOAT_EQ(s.stageAmbientOcclusionBias(), 40 / 500.0f);
    EXPECT_DOUBLE_EQ(dialog.spinBox(ProjectDialogRules::ViewSetting::AmbientOcclusionBias)->value(), 0.08);
    ASSERT_EQ(history(), start + 1);
    EXPECT_EQ(newestHistoryName(), "Panel View Settings");
    // Another control, then back: new entries.
    dialog.spinBox(ProjectDialogRules::ViewSetting::CameraLight)->setValue(120);
    // The spin box counts in percent: 120 is stored as 1.2.
    EXPECT_FLOAT_EQ(s.stageCameraLightIntensity(), 1.2f);
    slider->setValue(50);
    // Three entries: the first drag, the camera light, and the slider again. The last did not join
    // the first drag, although it is the same control, because another control was changed in
    // between.
    EXPECT_EQ(history(), start + 3);

    // The background colours, the preview resolution and its unit are
    // written without an entry of their own.
    dialog.setColorChooser([](QWidget*, const QColor&) { return std::optional<QColor>(QColor(255, 0, 0)); });
    // The chooser set above answers red at once, so the click opens no colour dialog that would
    // wait for a person.
    QTest::mouseClick(dialog.canvasBackgroundButton(), Qt::LeftButton);
    EXPECT_EQ(s.canvasBackgroundColor(), G3D::Color3(1, 0, 0));
    // A preview resolution of 0 is refused: the box holds 1 at least.
    dialog.previewResolutionSpinBox()->setValue(0);
    EXPECT_FLOAT_EQ(project().previewSize(), 1.0f);
    EXPECT_EQ(history(), start + 3);

    // Undoing the newest entry gives back the colour it captured; the
    // preview resolution is no part of any entry.
    w.workspace->undoCommand();
    // The newest entry is the slider's move to 50, made before the colour became red. It holds the
    // settings as they were then, so undoing it brings back the old background too, although the
    // colour change made no entry.
    EXPECT_EQ(s.canvasBackgroundColor(), background);
    // Two more undos take back the camera light and the first drag, which brings the bias to its
    // value before the test.
    for (int i = 0; i < 2; ++i) w.workspace->undoCommand();
    EXPECT_FLOAT_EQ(s.stageAmbientOcclusionBias(), bias);
    EXPECT_FLOAT_EQ(project().previewSize(), 1.0f);
}

TEST_F(ProjectMenuTest, CaptionEditsMarkTheProjectAndUndoOneDragAtATime) {
    ASSERT_TRUE(w.newProject());
    std::shared_ptr<OverlayText> caption = project().settings()->overlaysGuidesSettings()->panelActionSettings();
    ASSERT_NE(caption, nullptr);
    // A copy by value: the caption is the live object the dialog writes into, so a second pointer
    // to it would change along with it.
    const OverlayText before = *caption;
    QDocumentViewOverlaySettingsDialog dialog(nullptr, w.workspace);
    dialog.setOverlayTextSettings(3, caption);
    dialog.updateUI();
    EXPECT_DOUBLE_EQ(dialog.backgroundTransparencySpinBox()->value(), 40.0);
    EXPECT_EQ(dialog.horizontalOffsetUnitsComboBox()->currentText(), "Percent");
    EXPECT_EQ(dialog.verticalOffsetUnitsComboBox()->currentText(), "Percent");

    // A new project may already be marked as changed, so the flag is cleared to show that the
    // slider sets it.
    project().setChangedSinceSave(false);
    const size_t start = history();
    for (int size : {5, 9, 37}) dialog.textSizeSlider()->setValue(size);
    EXPECT_FLOAT_EQ(caption->textSize, 37.0f);
    EXPECT_TRUE(project().changedSinceSave());
    ASSERT_EQ(history(), start + 1);
    dialog.textTransparencySpinBox()->setValue(90);
    EXPECT_FLOAT_EQ(caption->textColor.a, 0.9f);
    // The chooser is offered plain opaque white although the text is at 90 percent by now, since
    // QColor compares alpha as well. The transparency has its own control, so the blue that is
    // chosen takes over red, green and blue while the alpha stays at 0.9.
    dialog.setColorChooser([](QWidget*, const QColor& start) {
        EXPECT_EQ(start, QColor(255, 255, 255));
        return std::optional<QColor>(QColor(0, 0, 255));
    });
    QTest::mouseClick(dialog.textColourButton(), Qt::LeftButton);
    EXPECT_EQ(caption->textColor, G3D::Color4(0, 0, 1, 0.9f));
    EXPECT_EQ(history(), start + 3);

    // Undo runs from the newest entry back: the colour first, which leaves the alpha at 0.9, then
    // the transparency, then the size drag. The single redo afterwards brings back the oldest of
    // the three, the size 37.
    w.workspace->undoCommand();
    EXPECT_EQ(caption->textColor, G3D::Color4(1, 1, 1, 0.9f));
    w.workspace->undoCommand();
    w.workspace->undoCommand();
    EXPECT_FLOAT_EQ(caption->textSize, before.textSize);
    EXPECT_EQ(caption->textColor, before.textColor);
    w.workspace->redoCommand();
    EXPECT_FLOAT_EQ(caption->textSize, 37.0f);
}

TEST_F(ProjectMenuTest, ResizeAsksFirstAndAPanelThatCannotBeWrittenKeepsItsFile) {
    openStory(10, [](int i) { return "Panel" + std::to_string(i); });
    // The stories' panels start at 64 x 48; the target is smaller.
    const std::string lockedPath = project().panels()[3]->currentFilePath();
    const std::string lockedBytes = readFile(lockedPath);
    QProjectPanelResizeDialog dialog(nullptr, &project(), w.workspace);
    dialog.widthSpinBox()->setValue(32);
    dialog.heightSpinBox()->setValue(24);

    w.boxes->answers = {0};
    // A cancelled resize returns -1, which cannot be mistaken for a count of resized panels, and
    // leaves the file's bytes as they were.
    EXPECT_EQ(dialog.resizePanels(), -1);
    EXPECT_EQ(readFile(lockedPath), lockedBytes);

    ReadOnlyFile locked(lockedPath);
    w.boxes->answers = {1};
    const int resized = dialog.resizePanels();
    // Each panel is loaded afresh from its file, because the open project's panels would show a
    // new size in memory even if the write had failed. The locked panel, index 3, must still be 64
    // x 48 on disk while the others are 32 x 24.
    for (size_t i = 0; i < project().panels().size(); ++i) {
        SCOPED_TRACE(i);
        auto reread = std::make_shared<Panel>();
        reread->setCurrentFilePath(project().panels()[i]->currentFilePath());
        std::string error;
        ASSERT_TRUE(reread->loadHeader(error) && reread->loadCanvas(error)) << error;
        const bool keeps = locked.active() && i == 3;
        EXPECT_EQ(reread->canvas()->width(), keeps ? 64 : 32);
        EXPECT_EQ(reread->canvas()->height(), keeps ? 48 : 24);
    }
    if (locked.active()) {
        // The result counts the panels that were written: 9 of 10 with one locked. One failure
        // does not stop the panels after it.
        EXPECT_EQ(resized, 9);
        EXPECT_EQ(readFile(lockedPath), lockedBytes);
        EXPECT_TRUE(w.boxes->shown.back().informative.contains("\"Panel3\""))
            << w.boxes->shown.back().informative.toStdString();
    } else {
        EXPECT_EQ(resized, 10);
    }
}

} // namespace

namespace {

// The name a new shot takes between two shots and whether the shot after
// keeps its number do not depend on whether shots are a renaming target.
TEST_F(ProjectMenuTest, ANewShotLeavesTheFollowingShotsWhetherOrNotShotsAreARenamingTarget) {
    // Shots 010 and 011 are neighbours with no whole number between them, so the new shot cannot
    // simply take a free one. The second panel shows whether the shot after it was moved to make
    // room.
    openStory(2, [](int i) { return i == 0 ? "EP010_SC010_SH010_PN010" : "EP010_SC010_SH011_PN010"; });
    ApplicationPreferences& p = *w.app.preferences();
    p.setAutoRenamingActive(true);
    p.setAutoRenamingActionsNew(true);
    p.setAutoRenamingWarningThreshold(100);
    std::vector<std::string> names[2];
    // The flag doubles as the index into names: the first pass fills names[0] with shots off, the
    // second names[1] with shots on.
    for (bool shots : {false, true}) {
        SCOPED_TRACE(shots ? "shots a target" : "shots no target");
        p.setAutoRenamingShots(shots);
        // Both passes insert after the same first panel, and the undo at the end of each returns
        // to two panels, so the two lists can be compared.
        w.workspace->setCurrentPanel(project().panels().front()->uuid(), false, false, false, false);
        ASSERT_TRUE(MenuWorkspace::click(&menu(), {"New Panel", "Increment Shot Number"}));
        ASSERT_EQ(project().panels().size(), 3u);
        for (const auto& panel : project().panels()) names[shots].push_back(panel->name());
        EXPECT_EQ(project().panels().back()->name(), "EP010_SC010_SH011_PN010");
        w.workspace->undoCommand();
        ASSERT_EQ(project().panels().size(), 2u);
    }
    EXPECT_EQ(names[0], names[1]);
}

} // namespace

namespace {

TEST_F(ProjectMenuTest, PanelAndTrackEntriesActAndUndo) {
    ASSERT_TRUE(w.newProject());
    QSettings().setValue(QProjectPanelManager::wasteBinNoticeKey, true);
    // Accepts the suggested name unchanged, which is why the track's label can be checked against
    // the default one below.
    QWorkspaceProjectMenu::prompts().getText = [](const QString& title, const QString&, const QString& text) {
        EXPECT_EQ(title, "New Audio Track:");
        return std::optional<QString>(text);
    };
    // Starts from None, so a panel without a tag reads as None as long as the lookup leaves the
    // value alone. It asks for the current panel anew at each call.
    auto tag = [this] {
        PanelTagColor color = PanelTagColor::None;
        project().settings()->panelTagColor(project().currentPanelUuid(), color);
        return color;
    };
    struct Entry {
        QStringList path;
        std::function<bool()> done;
        std::function<bool()> undone;
    };
    const size_t panels = project().panels().size();
    const size_t tracks = project().tracks().size();
    // Each row pairs the state after the click with the state after its undo. The lambdas run
    // later and compare with the counts taken above, so each row has to leave the project as it
    // found it for the next one.
    const std::vector<Entry> entries = {
        {{"New Panel", "Increment Scene Number"},
         [&] { return project().panels().size() == panels + 1; },
         [&] { return project().panels().size() == panels; }},
        {{"Duplicate Panels", "Increment Panel Number"},
         [&] { return project().panels().size() == panels + 1; },
         [&] { return project().panels().size() == panels; }},
        {{"Colour Tag Panels", "Green"},
         [&] { return tag() == PanelTagColor::Green; },
         [&] { return tag() == PanelTagColor::None; }},
        {{"New Audio Track..."},
         [&] {
             return project().tracks().size() == tracks + 1 &&
                    project().tracks().back()->label() == "Audio Track " + std::to_string(tracks + 1);
         },
         [&] { return project().tracks().size() == tracks; }},
    };
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.path.join("/").toStdString());
        ASSERT_TRUE(MenuWorkspace::click(&menu(), e.path));
        EXPECT_TRUE(e.done());
        w.workspace->undoCommand();
        EXPECT_TRUE(e.undone());
    }

    // The track sub-menus are rebuilt on every opening, in track order.
    ASSERT_TRUE(MenuWorkspace::click(&menu(), {"New Audio Track..."}));
    w.takeEvents();
    // Sends the signal a real opening would send, which rebuilds the track sub-menus. Without it
    // they would not list the track just added.
    QMetaObject::invokeMethod(&menu(), "aboutToShow");
    const QList<QAction*> removes = menu().removeTrackMenu()->actions();
    ASSERT_EQ(size_t(removes.size()), tracks + 1);
    const QString label = QString::fromStdString(project().tracks().back()->label());
    EXPECT_EQ(removes.back()->text(), "Remove \"" + label + "\"");
    EXPECT_EQ(menu().editTrackMenu()->actions().back()->text(), "Edit \"" + label + "\"...");
    const std::vector<std::string> events = w.takeEvents();
    // Opening the menu records this event once by itself. Taking the events here keeps it apart
    // from the one the trigger records, which is checked on its own below.
    EXPECT_EQ(std::count(events.begin(), events.end(), "MenuProject:Edit=RemoveAudioTrack"), 1);
    removes.back()->trigger();
    EXPECT_EQ(project().tracks().size(), tracks);
    EXPECT_EQ(w.takeEvents(), std::vector<std::string>{"MenuProject:Edit=RemoveAudioTrack"});
    w.workspace->undoCommand();
    EXPECT_EQ(project().tracks().size(), tracks + 1);
    // Looks the slots up by their signature at run time, where a missing one gives -1. Renaming
    // either would still compile, so this check is what notices it.
    for (const char* slot : {"setEditInfoAudioTrackAction()", "setRemoveAudioTrackAction()"})
        EXPECT_GE(menu().metaObject()->indexOfSlot(slot), 0) << slot;
}

// The timeline's track header and the Project menu's track entry are one
// action: both reach the same hook with the same workspace and track.
TEST_F(ProjectMenuTest, TheTimelineAndTheMenuEditATrackThroughOneAction) {
    ASSERT_TRUE(w.newProject());
    QWorkspaceProjectMenu::prompts().getText = [](const QString&, const QString&, const QString& text) {
        return std::optional<QString>(text);
    };
    ASSERT_TRUE(MenuWorkspace::click(&menu(), {"New Audio Track..."}));
    const std::string uuid = project().tracks().back()->uuid();
    // The hook is shared and is not part of the prompts the fixture restores, so it is saved and
    // put back by hand. The replacement captures the local list of edits and must be gone before
    // that list is.
    auto saved = QWorkspaceProjectMenu::editTrackHook();
    std::vector<std::pair<QWorkspaceWidget*, std::string>> edits;
    QWorkspaceProjectMenu::editTrackHook() = [&](QWorkspaceWidget* workspace, const std::string& track) {
        edits.emplace_back(workspace, track);
    };
    // The sub-menu has to be rebuilt first, so that its last action belongs to the new track.
    QMetaObject::invokeMethod(&menu(), "aboutToShow");
    menu().editTrackMenu()->actions().back()->trigger();
    workspaceTimeline(w.workspace)->editTrackInformation(uuid);
    QWorkspaceProjectMenu::editTrackHook() = saved;
    const std::pair<QWorkspaceWidget*, std::string> expected(w.workspace, uuid);
    EXPECT_EQ(edits, (std::vector<std::pair<QWorkspaceWidget*, std::string>>{expected, expected}));
}

} // namespace
