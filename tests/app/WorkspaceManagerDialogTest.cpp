// The workspace manager on the application's workspace names and the real
// settings store: edits reach the names at OK only, duplicates and imports
// get new identifiers and unique titles, export writes exactly the one
// workspace and import takes it back whole; damaged files are refused with
// a message and change nothing.
#include "InflatedFields.h"
#include "MenuTestSupport.h"
#include "ServicesTestSupport.h"
#include "UI/ApplicationWorkspaces.h"
#include "UI/Dialogs/QWorkspaceManagerDialog.h"
#include "UI/Dialogs/WorkspaceManagerRules.h"
#include "UI/SettingsArrayRules.h"
#include "UI/Workspaces/WorkspaceLayoutRules.h"
#include "UI/Workspaces/QWorkspaceWorkspaceMenu.h"
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>
#include <unistd.h>

namespace {

using menutest::MenuWorkspace;

// Keeps the order of the names, so comparing two results checks the order as well as the members.
std::vector<std::string> ids(const ApplicationWorkspaces& spaces) {
    return {spaces.workspaces().begin(), spaces.workspaces().end()};
}

QStringList listed(QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

// Every key below a group of a settings store, with its value as text.
std::map<QString, QString> keysBelow(QSettings& settings, const QString& group) {
    // allKeys() goes down into sub-groups and gives names relative to the group, so one workspace
    // compares equal under UI/Canvas, under a copy's identifier and in an exported file.
    std::map<QString, QString> out;
    settings.beginGroup(group);
    for (const QString& key : settings.allKeys()) out[key] = settings.value(key).toString();
    settings.endGroup();
    return out;
}

class WorkspaceManagerDialogTest : public ::testing::Test {
protected:
    // The settings store outlives a test, so what an earlier one left is removed before the names
    // are loaded. With nothing stored, load() gives the four built-in workspaces. The layouts are
    // written after that, so that duplicate and export have keys to copy.
    void SetUp() override {
        QSettings settings;
        settings.remove("UI");
        settings.remove(QWorkspaceManagerDialog::folderKey);
        spaces.load(settings);
        w.workspace->setWorkspaces(&spaces);
        // A stored layout of the drawing workspace, sub-groups included.
        settings.setValue("UI/Canvas/WorkspaceWidget/geometry", QByteArray("\x01\x02geometry", 10));
        settings.setValue("UI/Canvas/WorkspaceWidget/viewportMode", 1);
        settings.setValue("UI/Canvas/PaletteWindows/0/title", "Layers");
        settings.setValue("UI/Canvas/ToolSettings/CanvasTools/currentTool", 3);
        settings.setValue("UI/Stage/WorkspaceWidget/viewportMode", 2);
        settings.sync();
    }
    // A second call within a test replaces the dialog and so starts again from the applied names.
    // The wait for exposure matters because the helpers below send real mouse events to the
    // window.
    QWorkspaceManagerDialog& open() {
        dialog = std::make_unique<QWorkspaceManagerDialog>(nullptr, &spaces, w.workspace, &boxes);
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get(), 60000));
        return *dialog;
    }
    // A failed ASSERT in this and the other void helpers leaves the helper only, and the test goes
    // on after the call.
    void click(const char* name) {
        QToolButton* b = dialog->button(name);
        ASSERT_NE(b, nullptr) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    void select(int row) {
        QListWidget* list = dialog->listWidget();
        // visualItemRect() is in viewport coordinates, so the click goes to the viewport and not
        // to the list widget itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
        ASSERT_EQ(list->currentRow(), row);
    }
    // Goes the user's way through the item's editor: a double click opens it, the old title is
    // selected so that typing replaces it, and Return commits. It needs an editable item, which a
    // fresh copy is not.
    void rename(int row, const QString& title) {
        select(row);
        QListWidget* list = dialog->listWidget();
        const QPoint at = list->visualItemRect(list->item(row)).center();
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        auto* editor = list->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, title);
        QTest::keyClick(editor, Qt::Key_Return);
        // The delegate commits from the event loop.
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->item(row)->text() == title; }, 60000)) << title.toStdString();
    }
    void ok() { dialog->accept(); }

    // Outlives the workspace, which still reads it while it closes.
    ApplicationWorkspaces spaces{[](const std::string&, const std::string&, const std::string&) {}};
    MenuWorkspace w;
    FakePresenter boxes;
    // Declared after the names, the workspace and the message boxes it holds pointers to, so it is
    // destroyed before them.
    std::unique_ptr<QWorkspaceManagerDialog> dialog;
    quilltest::TempDir dir{"quill-workspaces"};
};

TEST_F(WorkspaceManagerDialogTest, EditsReachTheNamesAtOkAndTheMenuListsThemInOrderAfterARestart) {
    // Gives the workspace that is removed below a layout of its own; without it the check that the
    // layout stays would have nothing to find.
    QSettings().setValue("UI/Thumbnailing/workspace/viewportMode", "Canvas");
    open();
    EXPECT_EQ(listed(dialog->listWidget()),
              QStringList({"Canvas Thumbnailing", "Canvas Drawing", "Stage 3D Layout", "Editing Timeline"}));
    // On Qt's weight scale 500 is medium and 700 is bold.
    EXPECT_GT(dialog->listWidget()->item(1)->font().weight(), 500) << "primary is bold";
    select(1);
    // Row 1 is the source for both clicks, and the copies are appended as rows 4 and 5.
    click("duplicateToolButton");
    click("duplicateToolButton");
    EXPECT_EQ(dialog->listWidget()->item(4)->text(), "Canvas Drawing Copy");
    EXPECT_EQ(dialog->listWidget()->item(5)->text(), "Canvas Drawing Copy") << "titles need not be unique";
    EXPECT_NE(dialog->listWidget()->item(5)->data(QWorkspaceManagerDialog::identifierRole),
              dialog->listWidget()->item(4)->data(QWorkspaceManagerDialog::identifierRole));
    const QString copy = dialog->listWidget()->item(4)->data(QWorkspaceManagerDialog::identifierRole).toString();
    // 32 hexadecimal digits and 4 hyphens; braces would make it 38.
    EXPECT_EQ(copy.size(), 36) << "a uuid without braces";
    // A copy is renamed once the list is built again; the others at once.
    EXPECT_FALSE(dialog->listWidget()->item(4)->flags() & Qt::ItemIsEditable);
    rename(2, "Layout");
    // Reordered as a drop does: the copy goes to the top.
    dialog->listWidget()->model()->moveRow({}, 4, {}, 0);
    // The rows are now the copy, Thumbnailing, Canvas, Stage, Edit and the second copy, so row 0
    // is the copy that becomes primary.
    select(0);
    click("setPrimaryToolButton");
    // The thumbnailing workspace (now row 1) goes.
    select(1);
    click("removeToolButton");
    EXPECT_EQ(spaces.workspaces().size(), 4u) << "nothing applied before OK";
    ok();
    // The second copy's identifier is generated and was not noted above, so it is taken from the
    // result; the comparison still fixes the count of five and the first four places.
    const std::vector<std::string> expected = {copy.toStdString(), "Canvas", "Stage", "Edit", ids(spaces).back()};
    EXPECT_EQ(ids(spaces), expected);
    EXPECT_EQ(spaces.primaryWorkspace(), copy.toStdString());
    EXPECT_EQ(spaces.workspaceTitles().at(copy.toStdString()), "Canvas Drawing Copy");
    EXPECT_EQ(spaces.workspaceTitles().at("Stage"), "Layout");
    QSettings settings;
    EXPECT_EQ(keysBelow(settings, "UI/" + copy), keysBelow(settings, "UI/Canvas"));
    // Two empty maps would also compare equal, so this makes sure that keys were really copied.
    EXPECT_FALSE(keysBelow(settings, "UI/" + copy).empty());
    EXPECT_TRUE(settings.childGroups().contains("UI"));
    settings.beginGroup("UI");
    EXPECT_TRUE(settings.childGroups().contains("Thumbnailing")) << "a removed workspace's layout stays";
    settings.endGroup();

    // The next start reads the names back; the menu lists them in order.
    spaces.save(settings);
    settings.sync();
    // A second object loaded from the store plays the next start, so what it knows can only have
    // come through the settings.
    ApplicationWorkspaces restarted{[](const std::string&, const std::string&, const std::string&) {}};
    restarted.load(settings);
    EXPECT_EQ(ids(restarted), expected);
    EXPECT_EQ(restarted.currentWorkspace(), copy.toStdString()) << "the primary opens";
    w.workspace->setWorkspaces(&restarted);
    auto* menu = qobject_cast<QWorkspaceWorkspaceMenu*>(w.bar().workspaceMenu());
    ASSERT_NE(menu, nullptr);
    // Brings the menu's actions up to date with the names, as opening it would; the actions are
    // read after that.
    menu->updateMenuShow();
    QStringList texts;
    for (QAction* a : menu->workspaceActions()) texts << a->text();
    EXPECT_EQ(texts, QStringList({"Canvas Drawing Copy", "Canvas Drawing", "Layout", "Editing Timeline",
                                  "Canvas Drawing Copy"}));
}

TEST_F(WorkspaceManagerDialogTest, CancelAndResetDropEditsAndTheLastWorkspaceCannotBeRemoved) {
    open();
    rename(0, "Thumbs");
    select(2);
    click("removeToolButton");
    // Reset has to bring back both the removed row and the old title, without closing the dialog.
    click("resetToolButton");
    EXPECT_EQ(dialog->listWidget()->count(), 4);
    EXPECT_EQ(dialog->listWidget()->item(0)->text(), "Canvas Thumbnailing");
    rename(0, "Thumbs");
    dialog->reject();
    EXPECT_EQ(spaces.workspaceTitles().at("Thumbnailing"), "Canvas Thumbnailing");
    open();
    // Three removals bring the four rows down to one; the two further clicks must leave that row
    // alone.
    for (int i = 0; i < 5; ++i) {
        select(0);
        click("removeToolButton");
    }
    EXPECT_EQ(dialog->listWidget()->count(), 1);
}

TEST_F(WorkspaceManagerDialogTest, RemovingTheBoldWorkspaceKeepsThePrimaryAndTheFirstIdentifierBecomesCurrent) {
    spaces.setCurrentWorkspace("Canvas");
    open();
    ASSERT_GT(dialog->listWidget()->item(1)->font().weight(), 500);
    select(1);
    click("removeToolButton");
    ok();
    // The primary still names a workspace that is no longer listed, so it cannot serve as the
    // current one either. Of the remaining Thumbnailing, Stage and Edit the smallest identifier is
    // taken.
    EXPECT_EQ(spaces.primaryWorkspace(), "Canvas");
    EXPECT_EQ(spaces.currentWorkspace(), "Edit") << "the identifier that sorts first";
}

TEST_F(WorkspaceManagerDialogTest, ExportWritesTheWorkspaceBesideTheFilesOtherGroupsAndImportTakesEveryKeyBack) {
    const std::string file = dir.file("Drawing Workspace Settings.qmw");
    {
        // An older file with another workspace in it: that group stays.
        QSettings old(QString::fromStdString(file), QSettings::IniFormat);
        // Zzzz sorts behind Canvas, so the import further down, which takes the file's first
        // group, still gets the exported workspace.
        old.setValue("Zzzz/stale", 1);
    }
    open();
    select(1);
    // The answer for the file chooser is queued before the click, because the click runs the whole
    // export, chooser included.
    w.files->answers.push_back({file});
    click("exportToolButton");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].acceptText, "Continue");
    ASSERT_FALSE(w.files->calls.empty());
    // The proposed name is the workspace's title, Canvas Drawing, followed by a fixed ending, and
    // not its identifier Canvas.
    EXPECT_NE(w.files->calls.back().start.find("/Canvas Drawing Workspace Settings.qmw"), std::string::npos);
    QSettings exported(QString::fromStdString(file), QSettings::IniFormat);
    EXPECT_EQ(exported.childGroups(), QStringList({"Canvas", "Zzzz"}));
    EXPECT_EQ(exported.value("Zzzz/stale").toInt(), 1);
    QSettings store;
    // The file holds the workspace as a top-level group: the UI part of the stored path is left
    // out.
    EXPECT_EQ(keysBelow(exported, "Canvas"), keysBelow(store, "UI/Canvas"));
    EXPECT_EQ(store.value(QWorkspaceManagerDialog::folderKey).toString(), QString::fromStdString(dir.path()) + "/");

    // Python's INI reader sees one section holding every key.
    if (!QStandardPaths::findExecutable("python3").isEmpty()) {
        QProcess python;
        // Interpolation is off because the INI text may hold percent signs, and optionxform keeps
        // the case of the keys, which would otherwise be lowered and could merge.
        python.start("python3", {"-c",
                                 "import configparser,sys\n"
                                 "c=configparser.ConfigParser(interpolation=None)\n"
                                 "c.optionxform=str\n"
                                 "c.read(sys.argv[1])\n"
                                 "print(','.join(sorted(c.sections())), len(c['Canvas']))",
                                 QString::fromStdString(file)});
        ASSERT_TRUE(python.waitForFinished(20000));
        EXPECT_EQ(python.readAllStandardOutput().trimmed().toStdString(),
                  "Canvas,Zzzz " + std::to_string(keysBelow(store, "UI/Canvas").size()));
    }

    // The same title twice: the second import is neither refused nor renamed, and the two
    // workspaces differ by identifier.
    for (const char* expectedTitle : {"Imported Workspace", "Imported Workspace"}) {
        w.files->answers.push_back({file});
        dialog->askImportName = [] { return std::optional<QString>("Imported Workspace"); };
        const size_t before = spaces.workspaces().size();
        click("importToolButton");
        ASSERT_EQ(spaces.workspaces().size(), before + 1) << "import applies at once";
        const std::string id = spaces.workspaces().back();
        EXPECT_EQ(spaces.workspaceTitles().at(id), expectedTitle);
        EXPECT_NE(id, "Canvas");
        QSettings settings;
        EXPECT_EQ(keysBelow(settings, "UI/" + QString::fromStdString(id)), keysBelow(settings, "UI/Canvas"));
    }
}

// A group whose name reads back empty stands for the group around it; the
// keys under it have no name settings can hold.
TEST(WorkspaceSettingsCopy, AGroupNamedEmptyIsNotEnteredAgain) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("nested.qmw"), store = dir.filePath("store.ini");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Layou201/]\npositino=ayout%201]80)\nsize=@Size(1400 90')\nsCollapsed=false\n%402]de=Stgge\n=\xe6S");
    // Closed before QSettings opens the path, so that the whole text is on disk when it is read.
    f.close();
    QSettings from(path, QSettings::IniFormat), to(store, QSettings::IniFormat);
    from.beginGroup("Layou201");
    // The copy ends (it recursed until the stack ran out), holding no key
    // without a name.
    QWorkspaceManagerDialog::copySettingsTree(from, to);
    for (const QString& key : to.allKeys()) EXPECT_FALSE(key.contains("//")) << key.toStdString();
}

// Every number of an imported workspace in turn made huge or negative,
// its arrays' sizes among them: Import takes the file or refuses it, and
// the layout read back from the copy (the window's place and size, the
// palette windows' pages and the docks' windows) costs what the file holds.
TEST(WorkspaceSettingsCopy, HugeNumbersCostWhatTheImportedFileHolds) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string valid = "[Canvas]\n"
                              "WorkspaceWidget\\position=@Point(100 80)\n"
                              "WorkspaceWidget\\size=@Size(1400 900)\n"
                              "WorkspaceWidget\\leftSplitter0=240\n"
                              "WorkspaceWidget\\viewportMode=1\n"
                              "PaletteWindows\\w1\\Pages\\1\\page=Canvas Tools\n"
                              "PaletteWindows\\w1\\Pages\\2\\page=Canvas Layers\n"
                              "PaletteWindows\\w1\\Pages\\size=2\n"
                              "PaletteWindows\\w1\\position=@Point(20 30)\n"
                              "PaletteWindows\\w1\\size=@Size(237 354)\n"
                              "PaletteDocks\\left\\Windows\\1\\uuid=w1\n"
                              "PaletteDocks\\left\\Windows\\1\\size=@Size(237 354)\n"
                              "PaletteDocks\\left\\Windows\\size=1\n";
    int n = 0;
    // One full HD screen, of which 40 rows are not available to windows; the restored rectangle is
    // worked out against these.
    const std::vector<QRect> screens = {QRect(0, 0, 1920, 1080)};
    const QRect available(0, 0, 1920, 1040);
    // The return value counts the variants tried, so a sweep that found no number to change fails
    // instead of passing unnoticed.
    EXPECT_GT(inflateEveryNumber(
                  "workspace file", valid,
                  [&](const std::string& b) {
                      // QSettings keeps what it read of a path: fresh paths each time.
                      const QString path = dir.filePath(QString("w%1.qmw").arg(n)),
                                    store = dir.filePath(QString("s%1.ini").arg(n++));
                      QFile f(path);
                      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                      f.write(b.data(), qint64(b.size()));
                      f.close();
                      QString group, problem;
                      // Leaves either a group to import, or a problem, or neither when the file
                      // has no workspace. The check below holds it to an empty group whenever
                      // nothing is to be imported.
                      QWorkspaceManagerDialog::readImportFile(path, group, problem);
                      if (!problem.isEmpty() || group.isEmpty()) {
                          EXPECT_TRUE(group.isEmpty());
                          return;
                      }
                      {
                          // The inner block ends both objects before the copy is read, so its keys
                          // are written out and the layout is read from a new object.
                          QSettings file(path, QSettings::IniFormat), copy(store, QSettings::IniFormat);
                          file.beginGroup(group);
                          copy.beginGroup("UI/imported");
                          QWorkspaceManagerDialog::copySettingsTree(file, copy);
                      }
                      QSettings copy(store, QSettings::IniFormat);
                      copy.beginGroup("UI/imported");
                      const RestoredWindowRect r =
                          restoredWindowRect(copy.value("WorkspaceWidget/position").toPoint(),
                                             copy.value("WorkspaceWidget/size").toSize(), screens, available, false);
                      // The stored size may be any inflated number, so the width has to be limited
                      // before it reaches a window.
                      EXPECT_LE(r.rect.width(), largestStoredWindowSide);
                      size_t entries = 0;
                      for (const char* array : {"PaletteWindows/w1/Pages", "PaletteDocks/left/Windows"}) {
                          // The count has to come from the entries present and not from the
                          // array's size key, which a variant may set to a huge number.
                          const int count = beginReadPresentArray(copy, array);
                          for (int i = 0; i < count; ++i, ++entries) {
                              copy.setArrayIndex(i);
                              // The values are read and dropped. Pages hold page and Windows hold
                              // uuid, so one loop asks for both, and what counts is that the
                              // reading comes to an end.
                              copy.value("page");
                              copy.value("uuid");
                          }
                          copy.endArray();
                      }
                      // An entry takes at least one byte of text, so there can be no more entries
                      // than bytes. A size key taken at its word would break this bound at once.
                      EXPECT_LE(entries, b.size());
                      QFile::remove(path);
                      QFile::remove(store);
                  },
                  true),
              0);
}

TEST_F(WorkspaceManagerDialogTest, DamagedFilesAreRefusedWithAMessageAndNothingChanges) {
    struct Case {
        const char* name;
        // A QByteArray with its length, since binary.qmw starts with a zero byte, where a plain C
        // string would end.
        QByteArray bytes;
        // A part of the message the box must show; it follows the wording of the refusal, so a
        // change there has to be made here too.
        const char* why;
    };
    const std::vector<Case> cases = {
        {"binary.qmw", QByteArray("\x00\xff\xfe[\x01\x02", 7), "no"},
        // A section name that reads back empty.
        {"nameless-section.qmw", "[\\ayout%201]\nsize=@Size(1400 90)\n", "holds no workspace"},
        // A list of two billion values in a few bytes, which Qt's reader
        // would reserve for.
        {"overstated-list.qmw", "[Canvas]\nsizes=@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)\n",
         "its value \"Canvas/sizes\" declares more items than it holds"},
        // A picture inside a value, which Qt would decode as it read it.
        {"picture.qmw", "[Canvas]\nsize=@Size(1400 90)\nicon=@Variant(\\0\\0\\0\\t\\0\\0\\0\\x1\\0\\0\\0\\x41\\0)\n",
         "its value \"Canvas/icon\" holds a picture (QPixmap), which no workspace stores"},
        {"unchecked.qmw",
         "[Canvas]\nsize=@Size(1400 "
         "90)\nfont=@Variant(\\0\\0\\0\\t\\0\\0\\0\\x2\\0\\0\\0@\\0\\0\\0\\0\\0\\0\\0\\x41)\n",
         "its value \"Canvas/font\" holds a QFont among other data, which no workspace stores"},
        // Groups nested past what a workspace holds, which the copy would
        // walk until the stack ran out.
        {"deep.qmw", "[Canvas/" + QByteArray("g/").repeated(5000) + "x]\nsize=1\n", "its groups nest deeper than 64"},
    };
    open();
    const auto namesBefore = ids(spaces);
    // The groups under UI are compared along with the names, so a refused import that left a half
    // copied layout behind would show.
    QSettings store;
    store.beginGroup("UI");
    const QStringList groupsBefore = store.childGroups();
    store.endGroup();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        QFile f(QString::fromStdString(path));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        // Cleared for each file, so the count of one box below belongs to this import alone.
        boxes.shown.clear();
        bool asked = false;
        dialog->askImportName = [&] {
            asked = true;
            return std::optional<QString>("Broken");
        };
        w.files->answers.push_back({path});
        click("importToolButton");
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_TRUE(boxes.shown[0].text.contains(QString::fromLatin1(c.name))) << boxes.shown[0].text.toStdString();
        EXPECT_TRUE(boxes.shown[0].text.contains(QString::fromLatin1(c.why))) << boxes.shown[0].text.toStdString();
        // The name is asked for before the file's content is judged, so the question comes up even
        // for a file that is then refused.
        EXPECT_TRUE(asked) << "the name comes first";
        EXPECT_EQ(ids(spaces), namesBefore);
        EXPECT_EQ(dialog->listWidget()->count(), 4);
        store.beginGroup("UI");
        EXPECT_EQ(store.childGroups(), groupsBefore);
        store.endGroup();
    }
    // Root may read a file whatever its permissions say, so the unreadable file can only be tested
    // as another user.
    if (geteuid() != 0) {
        const std::string path = dir.file("locked.qmw");
        QFile f(QString::fromStdString(path));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Canvas]\na=1\n");
        f.close();
        f.setPermissions({});
        boxes.shown.clear();
        dialog->askImportName = [] { return std::optional<QString>("Locked"); };
        w.files->answers.push_back({path});
        click("importToolButton");
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_TRUE(boxes.shown[0].text.contains("cannot be read"));
        EXPECT_EQ(ids(spaces), namesBefore);
    }
}

// Restore Defaults acts at the click, with no question, and keeps the
// remembered export folder.
TEST_F(WorkspaceManagerDialogTest, RestoreDefaultsActsAtOnceAndShowsTheBuiltInWorkspaces) {
    QSettings().setValue(QWorkspaceManagerDialog::folderKey, QString::fromStdString(dir.path()) + "/");
    open();
    int restores = 0;
    // Takes the place of the application's own restore: it clears the UI group and loads the names
    // again, and the counter shows that the button calls it once.
    dialog->restoreDefaultWorkspaces = [&] {
        ++restores;
        QSettings settings;
        settings.remove("UI");
        spaces.load(settings);
    };
    select(1);
    click("duplicateToolButton");
    // Any question would now be answered with no, so a restore that asked first would not run and
    // the count below would stay at 0.
    boxes.answer.accepted = false;
    click("restoreDefaultsToolButton");
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(restores, 1);
    // The copy made before the click is gone as well: the list is built from the reloaded names
    // and pending edits are dropped.
    EXPECT_EQ(listed(dialog->listWidget()),
              QStringList({"Canvas Thumbnailing", "Canvas Drawing", "Stage 3D Layout", "Editing Timeline"}));
    EXPECT_EQ(QSettings().value(QWorkspaceManagerDialog::folderKey).toString(),
              QString::fromStdString(dir.path()) + "/");
}

// A file without a workspace ends the import after the name, silently and
// with nothing applied; a first group without settings is imported as an
// empty workspace; the name is taken as entered, and only an empty one ends.
TEST_F(WorkspaceManagerDialogTest, ImportAsksTheNameFirstAndAFileWithoutAWorkspaceImportsNothing) {
    open();
    select(1);
    // An edit not yet applied, used as a probe: a successful import applies at once, so as long as
    // the stored title stays Canvas Drawing, nothing was applied.
    rename(1, "Renamed");
    const auto import = [&](const char* name, const QByteArray& bytes, const QString& title) {
        const std::string path = dir.file(name);
        QFile f(QString::fromStdString(path));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        boxes.shown.clear();
        bool asked = false;
        dialog->askImportName = [&] {
            asked = true;
            return std::optional<QString>(title);
        };
        w.files->answers.push_back({path});
        click("importToolButton");
        EXPECT_TRUE(asked);
        // The text after the check is evaluated only when the check fails, so front() is not
        // called on an empty list.
        EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().text.toStdString();
    };
    const auto namesBefore = ids(spaces);
    // No group, keys outside a group, and a group header with nothing under it. QSettings knows a
    // group by its keys, so the last file has no workspace either.
    for (const auto& [name, bytes] : std::vector<std::pair<const char*, QByteArray>>{
             {"empty.qmw", ""}, {"keys-only.qmw", "a=1\nb=2\n"}, {"group-without-keys.qmw", "[Canvas]\n"}}) {
        SCOPED_TRACE(name);
        import(name, bytes, "Nothing");
        EXPECT_EQ(ids(spaces), namesBefore);
        EXPECT_EQ(dialog->listWidget()->count(), 4);
        // The list still shows the pending title while the stored one is unchanged, so the import
        // neither applied the edits nor dropped them.
        EXPECT_EQ(dialog->listWidget()->item(1)->text(), "Renamed") << "nothing applied";
        EXPECT_EQ(spaces.workspaceTitles().at("Canvas"), "Canvas Drawing");
    }
    import("empty-name.qmw", "[Canvas]\na=1\n", "");
    EXPECT_EQ(ids(spaces), namesBefore);

    // A key without a name is no setting: the workspace comes in empty.
    import("nameless-key.qmw", "[Canvas]\n=1\n", "  Spaced  ");
    // One more than at the start, which also shows that the import with the empty name added
    // nothing.
    ASSERT_EQ(spaces.workspaces().size(), namesBefore.size() + 1);
    const std::string id = spaces.workspaces().back();
    // The blanks around the name stay, as the title is not trimmed.
    EXPECT_EQ(spaces.workspaceTitles().at(id), "  Spaced  ");
    QSettings settings;
    EXPECT_TRUE(keysBelow(settings, "UI/" + QString::fromStdString(id)).empty());
    import("blank-name.qmw", "[Canvas]\na=1\n", "   ");
    ASSERT_EQ(spaces.workspaces().size(), namesBefore.size() + 2);
    // Three blanks are a name; only a title of length zero ends the import.
    EXPECT_EQ(spaces.workspaceTitles().at(spaces.workspaces().back()), "   ");
}

TEST_F(WorkspaceManagerDialogTest, EveryButtonHasItsIconAndTheDialogFitsTheSmallestScreen) {
    open();
    const auto buttons = dialog->findChildren<QToolButton*>();
    // Duplicate, remove, set primary, reset, restore defaults, import and export. A new button
    // changes this count and needs an icon too.
    EXPECT_EQ(buttons.size(), 7);
    for (QToolButton* b : buttons) EXPECT_FALSE(b->icon().isNull()) << b->objectName().toStdString();
    // The frame geometry includes the title bar and borders, so the whole window has to fit 1366 x
    // 768.
    EXPECT_LE(dialog->frameGeometry().width(), 1366);
    EXPECT_LE(dialog->frameGeometry().height(), 768);
    EXPECT_TRUE(dialog->windowTitle().endsWith(": Workspace Manager"));
}

TEST(WorkspaceManagerRulesTest, TitlesFoldersAndTheCurrentWorkspace) {
    using namespace WorkspaceManagerRules;
    EXPECT_EQ(rememberedFolder("/home/a/b.qmw"), "/home/a/");
    EXPECT_EQ(rememberedFolder("C:\\x\\b.qmw"), "C:\\x\\");
    // The folder is everything up to and including the last slash, backslash or colon, so a bare
    // file name gives an empty one.
    EXPECT_EQ(rememberedFolder("C:b.qmw"), "C:");
    EXPECT_EQ(rememberedFolder("b.qmw"), "");
    // The current workspace stays if it is still listed, otherwise the primary is taken if listed,
    // otherwise the smallest identifier.
    EXPECT_EQ(currentAfterApply("B", "", {"A", "B"}), "B");
    EXPECT_EQ(currentAfterApply("X", "B", {"A", "B"}), "B");
    // The comparison goes by character code, where capitals come before small letters, so A is
    // chosen over a and b although b stands first.
    EXPECT_EQ(currentAfterApply("X", "", {"b", "A", "a"}), "A");
    EXPECT_EQ(currentAfterApply("X", "", {}), "");
}

} // namespace
