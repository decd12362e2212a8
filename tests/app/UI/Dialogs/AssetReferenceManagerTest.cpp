// The asset reference manager on a real workspace: a saved three-panel
// project whose models and clips point into two outside libraries, one
// holding the files and one that does not; edits made in the dialog's
// widgets, applied, and read back from the panel files and the project.
#include "AssetsDirectory.h"
#include "Clip.h"
#include "Command.h"
#include "MenuTestSupport.h"
#include "Panel.h"
#include "Project.h"
#include "QProjectPanelManager.h"
#include "Stage.h"
#include "StageEntryModel.h"
#include "Track.h"
#include "UI/Dialogs/QAssetReferenceManagerDialog.h"
#include "UI/Workspaces/AssetReferenceActions.h"
#include "WriteFailures.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using menutest::MenuWorkspace;
using Dialog = QAssetReferenceManagerDialog;

// Binary mode keeps line endings as they are, so two results can be compared byte for byte. A file
// that cannot be opened gives an empty string.
std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// "library:file" of every model in the panel file, sorted.
std::vector<std::string> modelsInFile(const std::string& path) {
    // A fresh Panel is loaded from disk, so the result shows what was saved and not what the
    // project's own panel holds in memory. Duplicates stay: two chairs give two equal strings. A
    // model without a library gives ":" followed by its path.
    Panel panel;
    panel.setCurrentFilePath(path);
    std::string error;
    EXPECT_TRUE(panel.loadHeader(error) && panel.loadStage(error)) << error;
    std::vector<std::string> refs;
    if (Stage* stage = panel.stage(true))
        for (const auto& [uuid, entry] : stage->stageEntries())
            if (auto model = std::dynamic_pointer_cast<StageEntryModel>(entry))
                refs.push_back(model->referenceLibrary() + ":" + model->referenceFilename());
    std::sort(refs.begin(), refs.end());
    return refs;
}

// Each test starts from the saved project that SetUp builds. A test either opens the dialog
// directly with open() and looks at its rows, or sets runAssetReferenceManager to play the user
// and calls manageAssetReferences for the whole run. Results are read from the message boxes
// recorded in w.boxes, the undo queue and the files on disk.
struct AssetReferenceTest : ::testing::Test {
    // Before the workspace, so they outlive it and what it writes on closing.
    quilltest::TempDir kept{"quill-lib-kept"};
    quilltest::TempDir empty{"quill-lib-empty"};
    MenuWorkspace w;
    // Shared with the project's own library list. The fixture's pointers keep the uuids at hand
    // after a test has closed and reopened the project.
    std::shared_ptr<AssetsDirectory> keptLibrary = std::make_shared<AssetsDirectory>();
    std::shared_ptr<AssetsDirectory> emptyLibrary = std::make_shared<AssetsDirectory>();
    std::vector<std::shared_ptr<Panel>> panels;
    // Uuids and not pointers, so a test looks each clip up in the project again after a change or
    // an undo.
    std::vector<std::string> clips;

    // Asked of the application on each call, so after a reopen it gives the project that is open
    // now.
    Project& project() { return *w.app.project(); }
    QProjectPanelManager& manager() { return *dynamic_cast<QProjectPanelManager*>(w.app.projectPanelManager()); }

    // The panel's stage must be loaded already, as SetUp does. The panel is marked changed so that
    // the save at the end of SetUp has it to write.
    void model(const std::shared_ptr<Panel>& panel, const std::string& label, const std::string& library,
               const std::string& file) {
        auto entry = std::make_shared<StageEntryModel>(label);
        entry->setReferenceLibrary(library);
        entry->setReferenceFilename(file);
        panel->stage(true)->addEntryToRoot(entry);
        panel->setChangedSinceSave(true);
    }
    // Needs a project with at least one track, since the clip goes on the first one. The same
    // library and file may be given twice; each call makes a clip with its own uuid.
    std::string clip(const std::string& library, const std::string& file) {
        auto made = std::make_shared<Clip>(library, file);
        project().addClip(made);
        project().tracks().front()->addClip(made->uuid());
        return made->uuid();
    }

    // Panel 1: two chairs and a missing lamp; panel 2: a chair and a table;
    // panel 3: a chair. The chairs and the music point at the library
    // without files; the table and the voice exist.
    void SetUp() override {
        ASSERT_TRUE(w.newProject("Refs"));
        // Each round adds a panel after the current last one. If newPanel fails, the assert leaves
        // SetUp, so the loop cannot run on without end.
        while (project().panelCount() < 3)
            ASSERT_TRUE(manager().newPanel(project().panel(project().panelCount() - 1), PanelIncrement::Panel, false,
                                           false, true));
        keptLibrary->uuid = "{kept-0000}";
        keptLibrary->label = "Kept";
        keptLibrary->path = kept.path();
        emptyLibrary->uuid = "{empty-0000}";
        emptyLibrary->label = "Empty";
        emptyLibrary->path = empty.path();
        // The order of these two pushes fixes the box positions used in all the tests: Kept has
        // place 0 and so item 5, Empty has place 1 and so item 6.
        project().externalAssetsFilePaths().push_back(keptLibrary);
        project().externalAssetsFilePaths().push_back(emptyLibrary);
        // Chair and music are created in Kept although their references point at Empty. Choosing
        // Kept for such a row is therefore enough to turn it from missing to existing. No lamp.obj
        // is made, so the lamp stays missing until a test creates it.
        for (const char* name : {"chair.obj", "table.obj", "music.wav"}) std::ofstream(kept.file(name)) << "x";
        for (uint64_t i = 0; i < 3; ++i) {
            panels.push_back(project().panel(i));
            std::string error;
            // The stage has to be in memory before models can be added to it. The check is made on
            // the stage itself, with the load error as the message.
            manager().loadPanel(panels.back()->uuid(), true, true, error);
            ASSERT_NE(panels.back()->stage(true), nullptr) << error;
        }
        model(panels[0], "Chair", emptyLibrary->uuid, "chair.obj");
        model(panels[0], "Chair 2", emptyLibrary->uuid, "chair.obj");
        // An empty library id with a full path stands for a reference outside any library.
        model(panels[0], "Lamp", "", kept.path() + "/lamp.obj");
        model(panels[1], "Chair", emptyLibrary->uuid, "chair.obj");
        model(panels[1], "Table", keptLibrary->uuid, "table.obj");
        model(panels[2], "Chair", emptyLibrary->uuid, "chair.obj");
        // Two clips on one file, to show that they share a single row and later a single undo
        // step.
        clips.push_back(clip(emptyLibrary->uuid, "music.wav"));
        clips.push_back(clip(emptyLibrary->uuid, "music.wav"));
        // From here on the disk holds the starting state and no panel is marked changed, so a
        // later mark or a difference in a file comes from the test.
        ASSERT_TRUE(w.workspace->saveAll(false, false)) << "saving the fixture";
        for (const auto& panel : panels) ASSERT_FALSE(panel->changedSinceSave());
    }

    // The hook outlives the test, while the lambdas stored in it capture the test's locals by
    // reference. Clearing it keeps the next test from calling into a frame that is gone.
    void TearDown() override { runAssetReferenceManager = nullptr; }

    // Builds the dialog without showing it or running its event loop. With all set to false no
    // clip uuids are passed, which leaves the audio side without rows.
    std::unique_ptr<Dialog> open(bool all = true) {
        std::map<std::string, bool> uuids;
        std::set<std::string> clipUuids;
        project().allPanelsUuids(uuids);
        if (all) project().allClipsUuids(clipUuids);
        return std::make_unique<Dialog>(nullptr, uuids, clipUuids, w.workspace);
    }
    // Widgets are named after the key their row was opened with. Editing a row does not rename
    // them, so the same key still finds the row after its library or file was changed. An unknown
    // key gives null.
    static QComboBox* box(Dialog& d, const std::string& key) {
        return d.findChild<QComboBox*>(QString::fromStdString("qcb" + key));
    }
    static QLineEdit* edit(Dialog& d, const std::string& key) {
        return d.findChild<QLineEdit*>(QString::fromStdString("qle" + key));
    }
    // A missing entry or row gives a null string, so a comparison with an expected style fails
    // with a message instead of crashing the test.
    static QString style(const Dialog::References& refs, const std::string& key) {
        auto found = refs.find(key);
        return found == refs.end() || !found->second->rowWidget ? QString() : found->second->rowWidget->styleSheet();
    }
    // Sends real key events, which make the line edit emit textEdited; setText would not. The old
    // text is selected and deleted first, so the new text replaces it.
    static void type(QLineEdit* line, const QString& text) {
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Delete);
        QTest::keyClicks(line, text);
    }
    // A key is the library id directly followed by the file name, with no separator, unlike the
    // "library:file" form of modelsInFile. Without a library the key is just the path, as for the
    // lamp.
    std::string chairKey() const { return emptyLibrary->uuid + "chair.obj"; }
    std::string lampKey() const { return kept.path() + "/lamp.obj"; }
    std::string tableKey() const { return keptLibrary->uuid + "table.obj"; }
    std::string musicKey() const { return emptyLibrary->uuid + "music.wav"; }
};

TEST_F(AssetReferenceTest, RowsGroupEveryUseOfAReferenceAndShowWhetherItsFileExists) {
    auto d = open();
    const auto& geometry = d->geometryReferences();
    // Six models fall into three rows, because models with the same library and file share one.
    ASSERT_EQ(geometry.size(), 3u);
    // Keys in text order: the absolute path ("/tmp..."), then the libraries.
    std::vector<std::string> keys;
    // The order follows from the first differing character: "/" sorts before "{", and "{empty"
    // before "{kept".
    for (const auto& [key, entry] : geometry) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{lampKey(), emptyLibrary->uuid + "chair.obj", tableKey()}));
    const AssetReferenceEntry& chair = *geometry.at(chairKey());
    EXPECT_EQ(chair.modelUuids.size(), 4u);
    // One entry for each model and not for each panel, so panel 1 with its two chairs stands here
    // twice: 2 + 1 + 1 makes the 4 uses.
    EXPECT_EQ(chair.panels, (std::deque<std::shared_ptr<Panel>>{panels[0], panels[0], panels[1], panels[2]}));
    bool countShown = false;
    // The count label is searched for by its text among all labels of the row.
    for (QLabel* label : chair.rowWidget->findChildren<QLabel*>()) countShown |= label->text() == " x 4";
    EXPECT_TRUE(countShown);
    EXPECT_EQ(style(geometry, chairKey()), Dialog::missingStyle());
    EXPECT_EQ(style(geometry, lampKey()), Dialog::missingStyle());
    EXPECT_EQ(style(geometry, tableKey()), Dialog::existsStyle());
    // Source boxes: the library's item (5 + its place), "Absolute Path" for none.
    EXPECT_EQ(box(*d, chairKey())->currentIndex(), 6);
    EXPECT_EQ(box(*d, tableKey())->currentIndex(), 5);
    EXPECT_EQ(box(*d, lampKey())->currentIndex(), 0);
    ASSERT_EQ(d->audioReferences().size(), 1u);
    EXPECT_EQ(d->audioReferences().at(musicKey())->clips.size(), 2u);
    EXPECT_EQ(style(d->audioReferences(), musicKey()), Dialog::missingStyle());

    // Typing the name of a file that exists turns the row green at once.
    type(edit(*d, lampKey()), QString::fromStdString(kept.path() + "/table.obj"));
    EXPECT_EQ(style(geometry, lampKey()), Dialog::existsStyle());
    // The entry now holds the new name but is still stored under the key it was opened with.
    EXPECT_EQ(geometry.at(lampKey())->filename, kept.path() + "/table.obj");
    // Choosing another library in the box stores its id.
    box(*d, chairKey())->setCurrentIndex(5);
    // Item 5 is Kept, which does hold a chair.obj, so the row turns green as well.
    EXPECT_EQ(geometry.at(chairKey())->libraryId, keptLibrary->uuid);
    EXPECT_EQ(style(geometry, chairKey()), Dialog::existsStyle());
    // Nothing in the document changed.
    EXPECT_EQ(modelsInFile(panels[0]->currentFilePath()),
              (std::vector<std::string>{":" + lampKey(), emptyLibrary->uuid + ":chair.obj",
                                        emptyLibrary->uuid + ":chair.obj"}));
}

TEST_F(AssetReferenceTest, NoReferencesAndTheCheckBoxes) {
    auto d = open(false);
    EXPECT_EQ(d->size(), QSize(843, 699)) << "as first made";
    EXPECT_TRUE(d->audioReferences().empty());
    // Searched inside the audio area alone, so that a label of the same name elsewhere in the
    // dialog cannot satisfy the check.
    auto* none = d->findChild<QWidget*>("audioScrollAreaWidgetContents")->findChild<QLabel*>("noReferencesLabel");
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->text(), "No Asset References Found.");
    EXPECT_TRUE(d->regenStageLayersCheckBox()->isChecked());
    EXPECT_TRUE(d->savePanelsCheckBox()->isChecked());
    EXPECT_FALSE(d->savePanelsCheckBox()->isEnabled());
    // Regenerating the layers requires saving, so the save box is locked while the first box is
    // checked. Unchecking the first only unlocks it; its check mark stays.
    d->regenStageLayersCheckBox()->setChecked(false);
    EXPECT_TRUE(d->savePanelsCheckBox()->isEnabled());
    EXPECT_TRUE(d->savePanelsCheckBox()->isChecked());
    // With the save box cleared by hand, checking the first box again must both set it and lock
    // it.
    d->savePanelsCheckBox()->setChecked(false);
    d->regenStageLayersCheckBox()->setChecked(true);
    EXPECT_TRUE(d->savePanelsCheckBox()->isChecked());
    EXPECT_FALSE(d->savePanelsCheckBox()->isEnabled());
}

TEST_F(AssetReferenceTest, AHeaderMenuMovesEveryReferenceThatCameFromItsLibrary) {
    auto d = open();
    // Header actions are named "from:to" by library id, with an empty "to" for an absolute path.
    // The assert inside returns from the lambda only, so after a missing action the test carries
    // on with its own checks.
    auto trigger = [&](const std::string& from, const std::string& to) {
        QAction* action = nullptr;
        for (QAction* a : d->findChildren<QAction*>())
            if (a->objectName().toStdString() == from + ":" + to) action = a;
        ASSERT_NE(action, nullptr) << from << ":" << to;
        action->trigger();
    };
    // A row moved by hand first still goes with its header's library.
    box(*d, chairKey())->setCurrentIndex(3);
    // The rows to move are picked by the library they had when the dialog opened, here Empty, and
    // not by what their box shows now.
    trigger(emptyLibrary->uuid, keptLibrary->uuid);
    EXPECT_EQ(d->geometryReferences().at(chairKey())->libraryId, keptLibrary->uuid);
    EXPECT_EQ(box(*d, chairKey())->currentIndex(), 5);
    EXPECT_EQ(style(d->geometryReferences(), chairKey()), Dialog::existsStyle());
    // The table came from another library and stays.
    EXPECT_EQ(d->geometryReferences().at(tableKey())->libraryId, keptLibrary->uuid);
    // Only the table is moved. The chair also points at Kept by now, but it came from Empty and
    // therefore keeps its library.
    trigger(keptLibrary->uuid, "");
    EXPECT_EQ(d->geometryReferences().at(tableKey())->libraryId, "");
    EXPECT_EQ(box(*d, tableKey())->currentIndex(), 0);
    // Without a library the bare name "table.obj" no longer leads to the file in Kept.
    EXPECT_EQ(style(d->geometryReferences(), tableKey()), Dialog::missingStyle());
    EXPECT_EQ(d->geometryReferences().at(chairKey())->libraryId, keptLibrary->uuid);
}

// The whole run: rows re-pointed, OK, the warning, the progress, panels
// saved; the project reopened finds every file; the clip half is one
// undoable step that gives the project file back byte for byte.
TEST_F(AssetReferenceTest, OkRewritesModelsSavesTheirPanelsAndChangesClipsAsOneStep) {
    // Remembered now because the project is closed further down and has to be opened again by its
    // path.
    const std::string projectFile = project().currentFilePath();
    const std::string untouched = bytesOf(panels[2]->currentFilePath());
    // Created before the dialog opens, so that the lamp has a file to be found once it is
    // re-pointed into Kept.
    std::ofstream(kept.file("lamp.obj")) << "x";
    // Stands in for the user: it edits the widgets and returns true for OK.
    runAssetReferenceManager = [&](Dialog& d) {
        box(d, chairKey())->setCurrentIndex(5);
        // The lamp needs both edits, the full path cut down to a name within the library and then
        // the library itself. Its widgets are still found under the original key.
        type(edit(d, lampKey()), "lamp.obj");
        box(d, lampKey())->setCurrentIndex(5);
        box(d, musicKey())->setCurrentIndex(5);
        return true;
    };
    // Boxes may have been shown before, so the first new one is at this index.
    const size_t boxes = w.boxes->shown.size();
    manageAssetReferences(*w.workspace, false);
    ASSERT_GT(w.boxes->shown.size(), boxes);
    const WorkspaceMessage& warning = w.boxes->shown[boxes];
    EXPECT_EQ(warning.title, "Do you wish to continue?");
    EXPECT_EQ(warning.icon, WorkspaceMessage::Icon::Warning);
    // Four chairs and the lamp make 5. The table is unchanged and the clips are not counted,
    // though panel 2 still counts for its chair.
    EXPECT_EQ(warning.informative, "5 Objects in 3 Panels.");
    EXPECT_EQ(warning.detailed.toStdString(),
              "Changed Panels:\n\n" + panels[0]->name() + "\n" + panels[1]->name() + "\n" + panels[2]->name() + "\n");
    // No further box: nothing failed.
    EXPECT_EQ(w.boxes->shown.size(), boxes + 1);
    const std::string chair = keptLibrary->uuid + ":chair.obj";
    const std::string lamp = keptLibrary->uuid + ":lamp.obj";
    const std::string table = keptLibrary->uuid + ":table.obj";
    for (const auto& panel : panels) EXPECT_FALSE(panel->changedSinceSave()) << panel->name();
    EXPECT_EQ(modelsInFile(panels[0]->currentFilePath()), (std::vector<std::string>{chair, chair, lamp}));
    EXPECT_EQ(modelsInFile(panels[1]->currentFilePath()), (std::vector<std::string>{chair, table}));
    EXPECT_EQ(modelsInFile(panels[2]->currentFilePath()), (std::vector<std::string>{chair}));
    // Panel 3 holds nothing but a chair, so a changed file shows that re-pointing that one model
    // was written to disk.
    EXPECT_NE(bytesOf(panels[2]->currentFilePath()), untouched);

    ASSERT_FALSE(w.workspace->undoQueue().empty());
    std::string name;
    // The latest step must be the one for the clips.
    w.workspace->undoQueue().back()->name(name);
    EXPECT_EQ(name, "Clip Assets Reference Update");
    for (const auto& uuid : clips) EXPECT_EQ(project().clip(uuid)->referenceLibraryUuid(), keptLibrary->uuid);

    // Reopened, every row is green.
    ASSERT_TRUE(w.workspace->saveAll(false, false));
    // After this the fixture's panels belong to the closed project, so the checks below go through
    // open(), which asks for the current one.
    ASSERT_TRUE(w.workspace->closeProject(false, false));
    ASSERT_TRUE(w.workspace->openProject(projectFile, false));
    {
        // The inner scope destroys the dialog while the workspace it was given still exists.
        auto d = open();
        EXPECT_EQ(d->geometryReferences().size(), 3u);
        for (const auto& [key, entry] : d->geometryReferences())
            EXPECT_EQ(entry->rowWidget->styleSheet(), Dialog::existsStyle()) << key;
        for (const auto& [key, entry] : d->audioReferences())
            EXPECT_EQ(entry->rowWidget->styleSheet(), Dialog::existsStyle()) << key;
    }
}

TEST_F(AssetReferenceTest, TheClipHalfUndoesByteForByte) {
    const std::string projectFile = project().currentFilePath();
    std::string error;
    // Saved once more with the same call as used below, so that the byte comparison sets output of
    // one kind of save against another of the same kind.
    ASSERT_TRUE(project().save(error, false, false)) << error;
    const std::string before = bytesOf(projectFile);
    runAssetReferenceManager = [&](Dialog& d) {
        box(d, musicKey())->setCurrentIndex(5);
        return true;
    };
    const size_t steps = w.workspace->undoQueue().size();
    manageAssetReferences(*w.workspace, false);
    // Two clips changed, but the queue grows by one.
    ASSERT_EQ(w.workspace->undoQueue().size(), steps + 1);
    ASSERT_TRUE(project().save(error, false, false)) << error;
    // Proves that the edit reached the file; otherwise the equality after the undo would say
    // nothing.
    EXPECT_NE(bytesOf(projectFile), before);
    w.workspace->undoCommand();
    for (const auto& uuid : clips) EXPECT_EQ(project().clip(uuid)->referenceLibraryUuid(), emptyLibrary->uuid);
    ASSERT_TRUE(project().save(error, false, false)) << error;
    EXPECT_EQ(bytesOf(projectFile), before);
}

TEST_F(AssetReferenceTest, EditsThatChangeNothingOrANoLeaveTheModelsAlone) {
    // Here answer is the reply given to the warning, while boxes and steps are how many message
    // boxes and undo steps the run should add.
    struct Case {
        const char* name;
        bool changeModels;
        int answer;
        bool changeClip;
        size_t boxes;
        size_t steps;
    };
    // Both cases run on one workspace, so their order matters. The second moves the clips to Kept,
    // after which a new dialog has no row under musicKey(). The first must leave everything as it
    // was: the chair name is typed back and item 6 is the library the music already has, so not
    // even the warning appears.
    const Case cases[] = {
        {"edits undone by hand", false, 1, false, 0, 0},
        {"No to the warning, clips still change", true, 0, true, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runAssetReferenceManager = [&](Dialog& d) {
            type(edit(d, chairKey()), "other.obj");
            if (!c.changeModels) type(edit(d, chairKey()), "chair.obj");
            box(d, musicKey())->setCurrentIndex(c.changeClip ? 5 : 6);
            return true;
        };
        w.boxes->answers = {c.answer};
        const size_t boxes = w.boxes->shown.size();
        const size_t steps = w.workspace->undoQueue().size();
        manageAssetReferences(*w.workspace, false);
        // The first case never asks, so its answer is left over and must not reach a later box.
        w.boxes->answers.clear();
        EXPECT_EQ(w.boxes->shown.size(), boxes + c.boxes);
        EXPECT_EQ(w.workspace->undoQueue().size(), steps + c.steps);
        for (const auto& panel : panels) EXPECT_FALSE(panel->changedSinceSave());
        EXPECT_EQ(modelsInFile(panels[2]->currentFilePath()),
                  (std::vector<std::string>{emptyLibrary->uuid + ":chair.obj"}));
    }
}

TEST_F(AssetReferenceTest, ARefusedFolderStopsAndNamesThePanelsLeftUnsaved) {
    const std::string file = bytesOf(panels[0]->currentFilePath());
    // Makes the workspace's file access refuse the folder, so the run gets past the warning but
    // cannot save.
    w.files->grantAccess = false;
    runAssetReferenceManager = [&](Dialog& d) {
        box(d, chairKey())->setCurrentIndex(5);
        return true;
    };
    const size_t boxes = w.boxes->shown.size();
    manageAssetReferences(*w.workspace, false);
    // The warning comes first and the report of the problems second.
    ASSERT_EQ(w.boxes->shown.size(), boxes + 2);
    const WorkspaceMessage& report = w.boxes->shown.back();
    EXPECT_EQ(report.text, "The following issues occurred during Updating References:");
    for (const auto& panel : panels) {
        // The leading spaces and the line end pin a whole line, so a name that merely begins like
        // another one does not count.
        EXPECT_TRUE(report.informative.contains(QString::fromStdString("  " + panel->name() + "\n")))
            << report.informative.toStdString();
        // The models were changed in memory and not saved, so the panels must stay marked or the
        // edit could be lost unnoticed.
        EXPECT_TRUE(panel->changedSinceSave());
    }
    EXPECT_EQ(bytesOf(panels[0]->currentFilePath()), file);
}

TEST_F(AssetReferenceTest, AFailingSaveIsNamedAndItsPanelKeepsItsFile) {
    ReadOnlyPanelFolder readOnly(project());
    // If the folder stays writable the saves succeed and every check below would fail for the
    // wrong reason.
    if (!readOnly.active()) GTEST_SKIP() << "no way to make the panel folder read-only here";
    std::vector<std::string> before;
    for (const auto& panel : panels) before.push_back(bytesOf(panel->currentFilePath()));
    runAssetReferenceManager = [&](Dialog& d) {
        box(d, chairKey())->setCurrentIndex(5);
        return true;
    };
    manageAssetReferences(*w.workspace, false);
    const WorkspaceMessage& report = w.boxes->shown.back();
    EXPECT_EQ(report.text, "The following issues occurred during Updating References:");
    // Every panel must be named, so a failed save does not keep the remaining ones from being
    // tried and reported. Each old file stays whole and its panel stays marked changed.
    for (size_t i = 0; i < panels.size(); ++i) {
        EXPECT_TRUE(report.informative.contains(QString::fromStdString("Panel \"" + panels[i]->name() + "\"")))
            << report.informative.toStdString();
        EXPECT_EQ(bytesOf(panels[i]->currentFilePath()), before[i]);
        EXPECT_TRUE(panels[i]->changedSinceSave());
    }
}

} // namespace
