// The asset library manager on a real workspace's project: rows and their
// folder states, every operation with its questions answered from a script,
// the changed mark set only by a real change, a merge that re-points models
// (of loaded and unloaded panels) and clips and survives a save and reopen,
// a removal that counts its users and asks first.
#include "AssetsDirectory.h"
#include "Clip.h"
#include "MenuTestSupport.h"
#include "ProjectPanelManager.h"
#include "Stage.h"
#include "StageEntryModel.h"
#include "UI/Dialogs/QManageAssetDirectoriesDialog.h"
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>

namespace {

using menutest::MenuWorkspace;
namespace fs = std::filesystem;

// Foreground colours expected in column 1: red for a folder that does not exist, orange for a path
// that exists but is refused or is a file.
const QColor red(253, 106, 99), orange(255, 177, 51);

// File dialogs whose access answer depends on the folder.
class RefusingFiles : public FakeFileAccessUtils {
public:
    // Compared as an exact string. It starts empty, so the real folders stay accessible until a
    // test names one here.
    std::string refused;
    bool hasAccess(const std::string& path, bool) override { return path != refused; }
};

// Gives each test a fresh project and a dialog whose questions are answered from members. A test
// fills texts, choice, boxAnswer and files->answers before it calls an operation, then reads
// asked, offered, shown and files->calls to see what was asked. The prompts capture this fixture,
// so a dialog must not outlive it; the tests hold theirs in locals.
struct ManageAssetDirectoriesTest : ::testing::Test {
    ManageAssetDirectoriesTest() {
        // The workspace and the program-wide setting share one object, so a later change to
        // files->refused or files->answers reaches both. The member initialisers have all run by
        // now, although files is declared after w.
        w.files = files;
        setProgramFileAccess(files);
        // The remembered folder lives in QSettings and would outlast the test, so it is removed
        // here and again in the destructor.
        QSettings().remove(QManageAssetDirectoriesDialog::addFolderKey);
        EXPECT_TRUE(w.newProject("Libraries"));
        for (const char* name : {"A", "B", "C.final"}) fs::create_directories(folder(name));
        // An empty queue answers nullopt, which means cancelled; a queued QString() means
        // confirmed with no text. The two are different cases for the dialog. The question is
        // recorded either way, as title and proposed text joined by a bar.
        prompts.askText = [this](const QString& title, const QString&, const QString& text) -> std::optional<QString> {
            asked << title + "|" + text;
            if (texts.empty()) return std::nullopt;
            std::optional<QString> answer = texts.front();
            texts.pop_front();
            return answer;
        };
        // Unlike the texts, choice is not used up: it answers each question until a test changes
        // it.
        prompts.chooseItem = [this](QWidget*, const QString&, const QString&,
                                    const QStringList& items) -> std::optional<QString> {
            offered = items;
            return choice;
        };
        prompts.showBox = [this](const WorkspaceMessage& m) {
            shown.push_back(m);
            return boxAnswer;
        };
    }
    ~ManageAssetDirectoriesTest() override { QSettings().remove(QManageAssetDirectoriesDialog::addFolderKey); }

    // Looked up on each call, so the helpers also work on the project that is opened again in the
    // merge test.
    Project& project() { return *w.app.project(); }
    std::string folder(const std::string& name) const { return w.dir.path() + "/" + name; }
    // Puts a library straight into the project, past the dialog, with an identifier the test
    // picks. The changing accessor marks the project changed, so the mark is cleared afterwards. A
    // dialog that is already open shows the new library only after updateDirectoriesTree().
    std::shared_ptr<AssetsDirectory> add(const std::string& uuid, const std::string& label, const std::string& path) {
        auto l = std::make_shared<AssetsDirectory>();
        l->uuid = uuid;
        l->label = label;
        l->path = path;
        project().externalAssetsFilePaths().push_back(l);
        project().setChangedSinceSave(false);
        return l;
    }
    std::unique_ptr<QManageAssetDirectoriesDialog> dialog() {
        return std::make_unique<QManageAssetDirectoriesDialog>(nullptr, &project(), w.app.projectPanelManager(),
                                                               prompts);
    }
    // A fatal assertion needs a function returning void and leaves only this helper, not the test
    // that called it.
    static void select(QManageAssetDirectoriesDialog& d, const std::string& uuid) {
        ASSERT_NE(d.row(uuid), nullptr) << uuid;
        d.treeWidget()->setCurrentItem(d.row(uuid));
    }
    // Adds a model that names the library by its identifier. The check on the stage is an EXPECT
    // because a function with a return value cannot use ASSERT. The panel is marked changed by
    // hand, since the entry is added without going through an editing command.
    std::shared_ptr<StageEntryModel> model(const std::shared_ptr<Panel>& panel, const std::string& library) {
        Stage* stage = panel->stage(true);
        EXPECT_NE(stage, nullptr);
        auto m = std::make_shared<StageEntryModel>("Model");
        m->setReferenceLibrary(library);
        m->setReferenceFilename("chair.obj");
        stage->addEntryToRoot(m);
        panel->setChangedSinceSave(true);
        return m;
    }
    std::shared_ptr<Clip> clip(const std::string& library) {
        auto c = std::make_shared<Clip>(library, "voice.wav");
        project().addClip(c);
        return c;
    }

    MenuWorkspace w;
    std::shared_ptr<RefusingFiles> files = std::make_shared<RefusingFiles>();
    AssetLibraryManagerPrompts prompts;
    std::deque<QString> texts;
    QStringList asked, offered;
    std::optional<QString> choice;
    std::vector<WorkspaceMessage> shown;
    int boxAnswer = 1;
};

TEST_F(ManageAssetDirectoriesTest, RowsShowEachFolderStateAndButtonsFollowTheSelection) {
    auto d = dialog();
    QTreeWidget& tree = *d->treeWidget();
    EXPECT_EQ(tree.topLevelItemCount(), 0);
    for (QToolButton* b : {d->editLabelButton(), d->editPathButton(), d->mergeButton(), d->removeButton()})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(d->addButton()->isEnabled());
    EXPECT_EQ(d->findChild<QLabel*>("undoNoticeLabel"), nullptr) << "the dialog carries no notice line";

    add("A", "Alpha", folder("A"));
    d->updateDirectoriesTree();
    select(*d, "A");
    EXPECT_TRUE(d->editLabelButton()->isEnabled());
    EXPECT_FALSE(d->mergeButton()->isEnabled()) << "one library has nothing to merge into";

    // Three ways to be unusable: a real folder whose access is refused, a folder that was never
    // created, and a path that is a plain file.
    add("R", "Refused", folder("B"));
    files->refused = folder("B");
    add("M", "Missing", folder("gone"));
    std::ofstream(folder("file.txt")) << "x";
    add("F", "File", folder("file.txt"));
    d->updateDirectoriesTree();
    // Sorted by label.
    QStringList labels;
    // The libraries were added as Alpha, Refused, Missing, File, so this order can only come from
    // sorting.
    for (int i = 0; i < tree.topLevelItemCount(); ++i) labels << tree.topLevelItem(i)->text(0);
    EXPECT_EQ(labels, (QStringList{"Alpha", "File", "Missing", "Refused"}));
    EXPECT_NE(d->row("A")->foreground(1).color(), red);
    EXPECT_EQ(d->row("M")->foreground(1).color(), red);
    EXPECT_EQ(d->row("R")->foreground(1).color(), orange);
    EXPECT_EQ(d->row("F")->foreground(1).color(), orange);
    EXPECT_TRUE(d->row("F")->toolTip(1).contains("is a file, not a folder"));
    select(*d, "A");
    EXPECT_TRUE(d->mergeButton()->isEnabled());
    // The last add() cleared the mark, so this covers the rebuild of the tree and the selection
    // after it.
    EXPECT_FALSE(project().changedSinceSave()) << "looking is no change";
}

TEST_F(ManageAssetDirectoriesTest, AddProposesTheFolderNameAndStoresItsFolderEvenWhenCancelled) {
    auto d = dialog();
    // Cancelled folder dialog: the empty start folder is stored.
    files->answers = {{}};
    d->setAddToolButton();
    EXPECT_EQ(QSettings().value(QManageAssetDirectoriesDialog::addFolderKey).toString(), "");
    EXPECT_TRUE(project().externalAssetsFilePathsConst().empty());

    // An empty label adds nothing; the folder was remembered all the same.
    files->answers = {{folder("C.final")}};
    texts = {QString()};
    d->setAddToolButton();
    EXPECT_EQ(files->calls.back().start, "");
    EXPECT_EQ(files->calls.back().title, "Select Asset Library Directory");
    // The proposed label is the folder name C.final without what follows the dot.
    EXPECT_EQ(asked.back(), "New Asset Library:|C");
    EXPECT_TRUE(project().externalAssetsFilePathsConst().empty());
    EXPECT_FALSE(project().changedSinceSave());

    // The same folder twice makes two libraries.
    files->answers = {{folder("C.final")}, {folder("C.final")}};
    texts = {"Sets", "Sets again"};
    d->setAddToolButton();
    d->setAddToolButton();
    // The start folder is the one remembered by the add just before, while the first add after the
    // cancelled one started from the empty string.
    EXPECT_EQ(files->calls.back().start, folder("C.final"));
    const auto& list = project().externalAssetsFilePathsConst();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->label, "Sets");
    EXPECT_EQ(list[1]->label, "Sets again");
    EXPECT_EQ(list[0]->path, folder("C.final"));
    // Libraries are told apart by identifier, so neither a shared folder nor a similar label makes
    // them one.
    EXPECT_NE(list[0]->uuid, list[1]->uuid);
    EXPECT_EQ(list[0]->uuid.front(), '{');
    EXPECT_GT(list[0]->createdTime, 0);
    EXPECT_EQ(list[0]->createdTime, list[0]->modifiedTime);
    EXPECT_TRUE(project().changedSinceSave());
    EXPECT_EQ(d->treeWidget()->topLevelItemCount(), 2);
    EXPECT_TRUE(shown.empty()) << "a usable folder is not reported";
}

// No operation shows an error box: the list's colour tells the folder's state.
TEST_F(ManageAssetDirectoriesTest, AnUnusableFolderIsAddedWithoutABoxAndShownOrange) {
    auto d = dialog();
    std::ofstream(folder("notes.txt")) << "x";
    files->answers = {{folder("notes.txt")}};
    texts = {"Notes"};
    d->setAddToolButton();
    ASSERT_EQ(project().externalAssetsFilePathsConst().size(), 1u);
    EXPECT_TRUE(shown.empty());
    // The dialog made the identifier itself, so it is read back from the project to find the row.
    EXPECT_EQ(d->row(project().externalAssetsFilePathsConst()[0]->uuid)->foreground(1).color(), orange);
}

// Edit Label and Update Location find the library through the project's
// changing accessor before they ask: the project is marked changed whatever
// the answer.
TEST_F(ManageAssetDirectoriesTest, LabelAndLocationEditsMarkTheProjectChangedWhateverTheAnswer) {
    auto a = add("A", "Alpha", folder("A"));
    auto d = dialog();
    select(*d, "A");
    // The rows run in order on the same library, so the three that must leave Alpha alone come
    // before the one that replaces it. The spaces around " Props 2 " are kept: the label is stored
    // untrimmed.
    const struct {
        const char* what;
        std::optional<QString> answer;
        std::string label;
        bool changed;
    } labels[] = {{"cancelled", std::nullopt, "Alpha", true},
                  {"empty", QString(), "Alpha", true},
                  {"the same", QString("Alpha"), "Alpha", true},
                  {"new", QString(" Props 2 "), " Props 2 ", true}};
    for (const auto& c : labels) {
        // Cleared for each row, so the mark seen below comes from this edit and not from an
        // earlier one.
        project().setChangedSinceSave(false);
        texts.clear();
        if (c.answer) texts.push_back(*c.answer);
        d->setEditLabelToolButton();
        EXPECT_EQ(a->label, c.label) << c.what;
        EXPECT_EQ(project().changedSinceSave(), c.changed) << c.what;
    }
    EXPECT_EQ(a->uuid, "A");
    EXPECT_EQ(a->path, folder("A"));

    // Moved on disk: red; Update Location to where it is now: normal again.
    // The open list notices by itself, keeping its rows.
    QTreeWidgetItem* before = d->row("A");
    fs::rename(folder("A"), folder("A moved"));
    d->refreshStates();
    EXPECT_EQ(d->row("A"), before);
    EXPECT_EQ(d->row("A")->foreground(1).color(), red);
    // After the rename folder("A") is gone from disk but is still the stored path, so the second
    // row chooses the same location again. The move comes last, since it changes the path the
    // other rows start from.
    const struct {
        const char* what;
        std::vector<std::string> answer;
        bool changed;
    } moves[] = {{"cancelled", {}, true}, {"the same", {folder("A")}, true}, {"moved", {folder("A moved")}, true}};
    for (const auto& c : moves) {
        project().setChangedSinceSave(false);
        files->answers = {c.answer};
        select(*d, "A");
        d->setEditPathToolButton();
        EXPECT_EQ(project().changedSinceSave(), c.changed) << c.what;
    }
    // The last dialog opened at the old path, because the library still held it when the question
    // was asked.
    EXPECT_EQ(files->calls.back().start, folder("A"));
    EXPECT_EQ(a->path, folder("A moved"));
    EXPECT_NE(d->row("A")->foreground(1).color(), red);
    EXPECT_EQ(a->label, " Props 2 ");
}

TEST_F(ManageAssetDirectoriesTest, ADoubleClickedLabelIsStoredAsEditLabelStoresIt) {
    auto a = add("A", "Alpha", folder("A"));
    auto d = dialog();
    // The list must really be on screen for its editor to open and take key presses.
    d->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get(), 60000));
    QTreeWidget& tree = *d->treeWidget();
    // What the list does on a double click: the signal, then its editor.
    auto doubleClick = [&] {
        QTreeWidgetItem* item = d->row("A");
        emit tree.itemDoubleClicked(item, 0);
        tree.editItem(item, 0);
    };
    doubleClick();
    // Item views make their editors children of the viewport, so the line edit is looked for
    // there.
    auto* editor = tree.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr) << "the label column opens an editor";
    EXPECT_FALSE(project().changedSinceSave()) << "opening the editor changes nothing";
    editor->selectAll();
    QTest::keyClicks(editor, "Props");
    QTest::keyClick(editor, Qt::Key_Return);
    // The item delegate commits on Return through a queued call, so the label is not stored until
    // events have been processed.
    QCoreApplication::processEvents();
    EXPECT_EQ(a->label, "Props");
    EXPECT_TRUE(project().changedSinceSave());
    ASSERT_NE(d->row("A"), nullptr);
    EXPECT_EQ(d->row("A")->text(0), "Props");

    // Cleared in the editor: the stored label stays and shows again.
    project().setChangedSinceSave(false);
    doubleClick();
    editor = tree.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->clear();
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    // Rebuilds the rows from the project, so the text checked below is the stored label and not
    // what the editor left in the item.
    d->updateDirectoriesTree();
    EXPECT_EQ(a->label, "Props");
    EXPECT_EQ(d->row("A")->text(0), "Props");
    EXPECT_FALSE(project().changedSinceSave());
}

TEST_F(ManageAssetDirectoriesTest, MergeRepointsModelsOfEveryPanelAndClipsAndSurvivesSaving) {
    // A and A2 share the label Props on purpose: the merge question offers labels, so the choice
    // between them has to be settled by the dialog.
    add("A", "Props", folder("A"));
    add("B", "Sets", folder("B"));
    add("A2", "Props", folder("C.final"));
    std::shared_ptr<Panel> first = project().currentPanel();
    ASSERT_TRUE(MenuWorkspace::click(&w.menu<QWorkspaceMenu>(QWorkspaceMenuBar::MenuId::Project),
                                     {"New Panel", "Increment Panel Number"}));
    std::shared_ptr<Panel> second = project().panels().back();
    ASSERT_NE(first, second);
    // B is named by one model in each panel and by one clip. The model and the clip that name A
    // are there to show that the merge leaves other libraries' users alone.
    model(first, "B");
    model(first, "A");
    model(second, "B");
    auto named = clip("B"), other = clip("A");
    // Saving first puts the new models on disk, so unloading the first panel below does not lose
    // them, and it gives the merge a saved state to change.
    ASSERT_TRUE(w.workspace->saveAll(false, false));
    // The first panel (not the current one) has its stage on disk only.
    ASSERT_EQ(w.workspace->panel(), second);
    ASSERT_TRUE(w.app.projectPanelManager()->unloadPanel(first->uuid()));
    ASSERT_FALSE(first->stageLoaded());

    auto d = dialog();
    select(*d, "B");
    // Cancelled: nothing changes; the lookup before the question marks the
    // project.
    choice = std::nullopt;
    d->setMergeToolButton();
    // B itself is not offered as a target, which leaves the two libraries labelled Props.
    EXPECT_EQ(offered, (QStringList{"Props", "Props"}));
    EXPECT_EQ(project().externalAssetsFilePathsConst().size(), 3u);
    EXPECT_TRUE(project().changedSinceSave());
    project().setChangedSinceSave(false);

    // Either "Props" means the later library of that label.
    choice = "Props";
    // The list order is A, B, A2, so Props resolves to A2. B then leaves the list, and its users
    // are pointed to A2, including the model in the panel that was unloaded.
    d->setMergeToolButton();
    std::vector<std::string> uuids;
    for (const auto& l : project().externalAssetsFilePathsConst()) uuids.push_back(l->uuid);
    EXPECT_EQ(uuids, (std::vector<std::string>{"A", "A2"}));
    EXPECT_EQ(named->referenceLibraryUuid(), "A2");
    EXPECT_EQ(other->referenceLibraryUuid(), "A");
    // The unloaded panel has to be marked as well, or the save below would have no sign that its
    // model changed.
    EXPECT_TRUE(first->changedSinceSave());
    EXPECT_TRUE(second->changedSinceSave());
    EXPECT_TRUE(project().changedSinceSave());
    EXPECT_EQ(d->treeWidget()->topLevelItemCount(), 2);

    // Saved and opened again: every model and clip that named B names A2.
    ASSERT_TRUE(w.workspace->saveAll(false, false));
    // The path is read while the project is still open. The dialog goes before the project is
    // closed, because it was given a plain pointer to it.
    const std::string file = project().currentFilePath();
    d.reset();
    ASSERT_TRUE(w.workspace->closeProject(false, false));
    ASSERT_TRUE(w.workspace->openProject(file, false));
    // A multiset keeps duplicates, so it shows how many models name each library: one A, and two
    // A2 that were B in the first and second panel.
    std::multiset<std::string> libraries;
    for (const auto& panel : project().panels()) {
        std::string error;
        // Panels may still be unloaded after opening, so each is loaded before its stage entries
        // are read.
        w.app.projectPanelManager()->loadPanel(panel->uuid(), false, true, error);
        for (const auto& [uuid, entry] : panel->stage(true)->stageEntries())
            if (auto m = std::dynamic_pointer_cast<StageEntryModel>(entry)) libraries.insert(m->referenceLibrary());
    }
    EXPECT_EQ(libraries, (std::multiset<std::string>{"A", "A2", "A2"}));
    std::multiset<std::string> clipLibraries;
    for (const auto& [uuid, c] : project().clips()) clipLibraries.insert(c->referenceLibraryUuid());
    EXPECT_EQ(clipLibraries, (std::multiset<std::string>{"A", "A2"}));
}

// The question says the removal cannot be undone and asks to go on; what
// still uses the library keeps naming it.
TEST_F(ManageAssetDirectoriesTest, RemoveAsksFirstAndUsersKeepNamingTheLibrary) {
    add("A", "Props", folder("A"));
    add("B", "Sets", folder("B"));
    // B has three users, two models and a clip, but the question checked below has a fixed text
    // that does not mention them.
    model(project().currentPanel(), "B");
    model(project().currentPanel(), "B");
    model(project().currentPanel(), "A");
    auto c = clip("B");
    project().setChangedSinceSave(false);
    auto d = dialog();
    select(*d, "B");
    // In this question 0 declines and 1 goes on. Declining must leave both the list and the
    // changed mark as they were, unlike a cancelled label edit or merge, which marks the project.
    boxAnswer = 0;
    d->setRemoveToolButton();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Quillmere: Remove Asset Library");
    EXPECT_EQ(shown[0].text, "Removing Asset Libraries is not undoable.");
    EXPECT_EQ(shown[0].informative, "Do you wish to continue?");
    EXPECT_EQ(project().externalAssetsFilePathsConst().size(), 2u);
    EXPECT_FALSE(project().changedSinceSave());

    boxAnswer = 1;
    // B is not selected again: the refusal left the selection in place.
    d->setRemoveToolButton();
    ASSERT_EQ(project().externalAssetsFilePathsConst().size(), 1u);
    EXPECT_EQ(project().externalAssetsFilePathsConst()[0]->uuid, "A");
    EXPECT_TRUE(project().changedSinceSave());
    // Users keep naming it.
    EXPECT_EQ(c->referenceLibraryUuid(), "B");
    EXPECT_EQ(d->row("B"), nullptr);
}

} // namespace
