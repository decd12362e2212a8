// The File menu driven as a person drives it: each enabled entry runs its
// operation on a real workspace, greyed entries come back once the menu
// closes so their shortcuts work, and the recent list opens what it names.
#include "ScriptBaseInterpreter.h"
#include "MenuTestSupport.h"
#include "Panel.h"
#include "Project.h"
#include "UI/Dialogs/QExportDialog.h"
#include "UI/Workspaces/QWorkspaceFileMenu.h"
#include "WriteFailures.h"
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QFile>
#include <QImage>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <QTimer>
#include <mutex>
#include <condition_variable>
#include <functional>
#include <optional>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

using menutest::MenuWorkspace;
using MenuId = QWorkspaceMenuBar::MenuId;

// Changes the shown panel with a new layer. An opened panel's canvas loads on
// a worker, and without it no layer is made: wait for it first.
void changeShownPanel(MenuWorkspace& w) {
    // Mode 1 is the view in which the image-as-panels import is enabled. Mode 2 is the stage view.
    w.workspace->setViewportMode(1, true);
    // The wait runs the event loop, so what the worker posts back to this thread is handled
    // meanwhile. A failed ASSERT here returns from this helper and not from the test: the test
    // counts as failed, but the caller goes on with its next line.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The panel is fetched again on each poll, so a moment without a current panel, or a
            // panel that changes during the wait, is handled.
            std::shared_ptr<Panel> panel = w.workspace->panel();
            return panel && panel->canvasLoaded();
        },
        60000));
    w.workspace->newTextLayer(0);
    ASSERT_TRUE(w.workspace->panel()->changedSinceSave());
}

// GoogleTest builds a new fixture for each test, so every test starts with its own workspace, file
// answers, boxes and recorded events. Nothing a test leaves open reaches the next one.
struct FileMenuTest : ::testing::Test {
    MenuWorkspace w;
    QWorkspaceFileMenu& file() { return w.menu<QWorkspaceFileMenu>(MenuId::File); }
    // A saved project on disk that is no longer open; returns its file.
    std::string storedProject(const std::string& name) {
        // EXPECT and not ASSERT, because an ASSERT needs a function that returns void.
        EXPECT_TRUE(w.workspace->newProject(w.request(name)));
        // The path must be read before the close, since afterwards project() is null.
        const std::string path = w.app.project()->currentFilePath();
        w.workspace->closeProject(false, false);
        return path;
    }
};

// The table below is one session on one workspace. Each case starts from the state the one before
// it left, so the order of the cases is part of the test, and a case moved or removed changes what
// later ones find.
TEST_F(FileMenuTest, EveryEnabledEntryRunsItsOperation) {
    const std::string stored = storedProject("Stored");
    const std::string picture = w.dir.path() + "/picture.png";
    QImage(8, 6, QImage::Format_RGBA8888).save(QString::fromStdString(picture));
    const std::string script = w.dir.path() + "/hello.py";
    std::ofstream(script) << "print('hello')\n";
    std::string ranScript;
    // Takes the place of the interpreter: it keeps the text it is handed and answers true, so the
    // test needs no Python.
    file().runPythonScript = [&ranScript](const std::string& text) {
        ranScript = text;
        return true;
    };
    // These two hooks answer in place of the dialogs for New Project and Save As, which would
    // otherwise wait for a person. The answer "Copy" under the test's folder is what makes Save As
    // write Copy/Copy.qmz.
    w.workspace->askNewProject = [this] { return std::optional<NewProjectRequest>(w.request("Fresh")); };
    w.workspace->askSaveAllAs = [this] {
        return std::optional<std::pair<QString, QString>>({QString::fromStdString(w.dir.path()), "Copy"});
    };

    // One menu entry as a step: path holds the labels from the menu down, before prepares answers
    // or state, check looks at the result, and event is the one recorded event expected. An empty
    // event means that nothing may be recorded.
    struct Case {
        QStringList path;
        std::function<void()> before;
        std::function<void()> check;
        std::string event;
    };
    // Traced through: New opens Fresh, Close leaves no project, Open brings back Stored, Save
    // clears the change made to its panel, Save As writes the copy, and the import raises the
    // panel count from 1 to 2. The script and Exit come last, Exit because it hides the main
    // window.
    const std::vector<Case> cases = {
        {{"New Project..."},
         [] {},
         [this] {
             ASSERT_NE(w.app.project(), nullptr);
             EXPECT_EQ(std::filesystem::path(w.app.project()->currentFilePath()).stem(), "Fresh");
         },
         "MenuFile:File=NewProject"},
        {{"Close Project"}, [] {}, [this] { EXPECT_EQ(w.app.project(), nullptr); }, "MenuFile:File=CloseProject"},
        {{"Open Project..."},
         [&] { w.files->answers.push_back({stored}); },
         [&] {
             ASSERT_NE(w.app.project(), nullptr);
             EXPECT_EQ(w.app.project()->currentFilePath(), stored);
         },
         "MenuFile:File=OpenProject"},
        {{"Save"},
         [this] { changeShownPanel(w); },
         [this] { EXPECT_FALSE(w.workspace->panel()->changedSinceSave()); },
         "MenuFile:File=SaveAll"},
        {{"Save As..."},
         [] {},
         [this] { EXPECT_TRUE(std::filesystem::exists(w.dir.path() + "/Copy/Copy.qmz")); },
         "MenuFile:File=SaveAll"},
        {{"Import", "Image Files As Panels..."},
         [&] {
             // The image import as panels is greyed in the stage view, so the view is chosen
             // before the click.
             w.workspace->setViewportMode(1, true);
             w.files->answers.push_back({picture});
         },
         [this] { EXPECT_EQ(w.app.project()->panelCount(), 2u); },
         "MenuFile:File=ImportImagesAsPanels"},
        {{"Run Python Script..."},
         [&] { w.files->answers.push_back({script}); },
         [&] {
             // The final newline shows that the file's text arrives whole and untrimmed.
             EXPECT_EQ(ranScript, "print('hello')\n");
             ASSERT_FALSE(w.boxes->shown.empty());
             EXPECT_EQ(w.boxes->shown.back().title, "Run Python Script");
         },
         ""},
        {{"Exit"}, [this] { w.app.mainWindow->show(); }, [this] { EXPECT_FALSE(w.app.mainWindow->isVisible()); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.join("/").toStdString());
        c.before();
        // Drops the events that before() may have caused, so that the comparison after the click
        // sees the click's own events.
        w.takeEvents();
        ASSERT_TRUE(MenuWorkspace::click(&file(), c.path));
        c.check();
        // An empty event must become an empty list. A list holding one empty string would be a
        // different value and would never match a click that recorded nothing.
        EXPECT_EQ(w.takeEvents(), c.event.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.event});
    }
}

TEST_F(FileMenuTest, TheEditXmlImportsAreTheirSlotsAndRecordTheirSegments) {
    QMenu* menu = &file();
    // With no project open, showing the menu greys the imports that need one, and hiding it
    // enables them again. Hiding first puts the entries in the state in which a trigger reaches
    // their slots.
    QMetaObject::invokeMethod(menu, "updateMenuHide");
    const struct {
        const char* entry;
        const char* slot;
        const char* event;
    } cases[] = {
        {"Edit XML Panel Track...", "setFileImportFinalCutXMLSequenceAction()",
         "MenuFile:File=ImportFinalCutXMLSequence"},
        {"Edit XML Panel Timing...", "setFileImportFinalCutXMLTimingAction()", "MenuFile:File=ImportFinalCutXMLTiming"},
        {"Edit XML Audio Tracks...", "setFileImportFinalCutXMLAudioAction()", "MenuFile:File=ImportFinalCutXMLAudio"},
    };
    // No project is open: each records its event and then has nothing to do
    // (the file dialog is cancelled).
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        // indexOfSlot wants the full signature with its parentheses and gives -1 for an unknown
        // slot. A slot turned into a plain method would still compile but would fail here.
        EXPECT_GE(menu->metaObject()->indexOfSlot(c.slot), 0);
        w.takeEvents();
        QAction* action = menutest::entry(menu, {"Import", c.entry});
        ASSERT_TRUE(action);
        // Triggers the action itself, as a shortcut does, without opening the menu, which would
        // grey the entry again.
        action->trigger();
        EXPECT_EQ(w.takeEvents(), std::vector<std::string>{c.event});
    }
}

TEST_F(FileMenuTest, ProjectEntriesGreyWhileOpenButTheirShortcutsStillReachTheSlots) {
    QMenu* menu = &file();
    const QStringList needProject[] = {{"Close Project"},
                                       {"Save"},
                                       {"Save As..."},
                                       {"Export..."},
                                       {"Import", "Edit XML Panel Timing..."},
                                       {"Import", "Panel Files..."},
                                       {"Import", "Project Panels (Merge Projects)..."},
                                       {"Import", "Image Files As Layers..."}};
    // The menu's own show and hide handlers are called by name, so the test sees their effect
    // without a popup on the screen.
    QMetaObject::invokeMethod(menu, "updateMenuShow");
    for (const QStringList& path : needProject)
        EXPECT_FALSE(menutest::entry(menu, path)->isEnabled()) << path.join("").toStdString();
    EXPECT_TRUE(menutest::entry(menu, {"Open Project..."})->isEnabled());
    // Qt does not fire the shortcut of a disabled action. If the entries stayed grey after the
    // menu closed, a project opened later could not be closed with Ctrl+W until the menu had been
    // shown once more.
    QMetaObject::invokeMethod(menu, "updateMenuHide");
    for (const QStringList& path : needProject) EXPECT_TRUE(menutest::entry(menu, path)->isEnabled());

    // Ctrl+W from the keyboard reaches Close Project after the menu closed.
    ASSERT_TRUE(w.newProject());
    // Qt matches a window's shortcuts while that window is active, so the key must not be sent
    // before the activation has come through.
    w.window.show();
    w.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window, 60000));
    w.takeEvents();
    QTest::keyClick(&w.window, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(w.app.project(), nullptr);
    EXPECT_EQ(w.takeEvents(), std::vector<std::string>{"MenuFile:File=CloseProject"});
}

// Export needs an open project only: the export dialog picks its panels.
TEST_F(FileMenuTest, ExportNeedsAProjectNotACurrentPanel) {
    ASSERT_TRUE(w.newProject());
    // Takes away the current panel but leaves the project open, which separates the two conditions
    // the entry could depend on.
    w.workspace->setPanel(nullptr, false, false, false, false);
    ASSERT_FALSE(w.workspace->panel());
    QMenu* menu = &file();
    QMetaObject::invokeMethod(menu, "updateMenuShow");
    EXPECT_TRUE(menutest::entry(menu, {"Export..."})->isEnabled());
}

TEST_F(FileMenuTest, ImportsOfImagesFollowTheViewShown) {
    ASSERT_TRUE(w.newProject());
    QMenu* menu = &file();
    struct Case {
        int mode;
        bool imagesAsPanels;
    };
    // Both views are tried on the same menu, and the show handler runs again after each switch
    // because the enabled state is worked out when the menu is shown.
    for (const Case c : {Case{1, true}, Case{2, false}}) {
        w.workspace->setViewportMode(c.mode, true);
        QMetaObject::invokeMethod(menu, "updateMenuShow");
        EXPECT_EQ(menutest::entry(menu, {"Import", "Image Files As Panels..."})->isEnabled(), c.imagesAsPanels)
            << c.mode;
        // A null pointer means the entry was never made, which differs from an entry that is there
        // but grey.
        EXPECT_EQ(menutest::entry(menu, {"Import", "Model Geometry File..."}), nullptr)
            << "a development feature, in every view";
    }

    // With development features on when the menu is made, the stage view
    // alone enables the model import; a closed menu lets it through.
    w.app.preferences()->setShowDevelopmentFeatures(true);
    // A second menu on the same workspace, since the fixture's menu was made with the preference
    // off and lacks these entries. It has no parent and is destroyed at the end of the test,
    // before the workspace.
    QWorkspaceFileMenu withModels(nullptr, w.workspace);
    // Switched off again at once: the entries made above must stay, which shows that the
    // preference counts when the menu is made and not when it is shown.
    w.app.preferences()->setShowDevelopmentFeatures(false);
    QAction* geometry = menutest::entry(&withModels, {"Import", "Model Geometry File..."});
    ASSERT_NE(geometry, nullptr);
    // The scene dumps: the import in the stage view, the export with any
    // current panel.
    QAction* dumpIn = menutest::entry(&withModels, {"Import", "Lumenbase Scene Dump..."});
    QAction* dumpOut = menutest::entry(&withModels, {"Current Panel Stage As Lumenbase Scene Dump..."});
    ASSERT_NE(dumpIn, nullptr);
    ASSERT_NE(dumpOut, nullptr);
    // In mode 1 both imports are grey and the export is enabled; in mode 2 all three are enabled.
    // The hide at the end of each round must enable the imports in both modes.
    for (const int mode : {1, 2}) {
        w.workspace->setViewportMode(mode, true);
        QMetaObject::invokeMethod(&withModels, "updateMenuShow");
        EXPECT_TRUE(geometry->isVisible()) << mode;
        EXPECT_EQ(geometry->isEnabled(), mode == 2) << mode;
        EXPECT_EQ(dumpIn->isEnabled(), mode == 2) << mode;
        EXPECT_TRUE(dumpOut->isEnabled()) << mode;
        QMetaObject::invokeMethod(&withModels, "updateMenuHide");
        EXPECT_TRUE(geometry->isEnabled()) << mode;
        EXPECT_TRUE(dumpIn->isEnabled()) << mode;
    }
    // The loop left the workspace in mode 2, where the import was enabled a moment ago. That it is
    // grey now comes from the missing panel and not from the view.
    w.workspace->setPanel(nullptr, false, false, false, false);
    QMetaObject::invokeMethod(&withModels, "updateMenuShow");
    EXPECT_FALSE(dumpIn->isEnabled());
    EXPECT_FALSE(dumpOut->isEnabled()) << "no current panel";
    QMetaObject::invokeMethod(&withModels, "updateMenuHide");
    EXPECT_TRUE(dumpOut->isEnabled());
}

TEST_F(FileMenuTest, OpenRecentListsTheRecentFilesAndOpensTheFrontMostOfAName) {
    QMenu* menu = &file();
    QMetaObject::invokeMethod(menu, "updateMenuShow");
    QStringList texts;
    // Separators have no text of their own, so a dash stands for them and their place in the list
    // is checked too.
    for (QAction* action : file().openRecentMenu()->actions()) texts << (action->isSeparator() ? "-" : action->text());
    EXPECT_EQ(texts, (QStringList{"Empty", "-", "Clear Menu"}));
    // "Empty" is a placeholder and must not be clickable.
    EXPECT_FALSE(file().openRecentMenu()->actions().front()->isEnabled());
    w.takeEvents();
    // Clearing a list that is already empty still records its event.
    ASSERT_TRUE(MenuWorkspace::click(menu, {"Open Recent", "Clear Menu"}));
    EXPECT_EQ(w.takeEvents(), std::vector<std::string>{"MenuFile:File=ClearRecentProject"});

    const std::string first = storedProject("First");
    const std::string second = storedProject("Second");
    // Replaces whatever the two projects above put in the list. Two records share the label
    // "Same", with the file of Second in front, so the click must open Second. The record of the
    // missing file must not disturb that.
    w.app.recentFiles() = {{"Same", second}, {"Same", first}, {"Gone", w.dir.path() + "/missing.qmz"}};
    ASSERT_TRUE(MenuWorkspace::click(menu, {"Open Recent", "Same"}));
    ASSERT_NE(w.app.project(), nullptr);
    EXPECT_EQ(w.app.project()->currentFilePath(), second);
    // The list holds this one event although two projects were made and closed since the last
    // look: those went through the workspace directly, and the events come from the menu's
    // entries.
    EXPECT_EQ(w.takeEvents(), std::vector<std::string>{"MenuFile:File=OpenRecentProject"});

    // A changed project whose save question is cancelled stays open.
    changeShownPanel(w);
    // Answers the save question with cancel. The project that was open, Second, must still be the
    // current one after the click.
    w.boxes->answers = {0};
    w.app.recentFiles() = {{"First", first}};
    ASSERT_TRUE(MenuWorkspace::click(menu, {"Open Recent", "First"}));
    EXPECT_EQ(w.app.project()->currentFilePath(), second);

    // An entry whose record went away since the menu was built does nothing.
    QMetaObject::invokeMethod(menu, "updateMenuShow");
    // The action is taken while its record exists, and the list is cleared afterwards without
    // showing the menu again. The action is then older than the list, and triggering it must
    // neither open a file nor record an event.
    QAction* stale = menutest::entry(menu, {"Open Recent", "First"});
    w.app.recentFiles().clear();
    w.takeEvents();
    stale->trigger();
    EXPECT_TRUE(w.takeEvents().empty());
    EXPECT_EQ(w.app.project()->currentFilePath(), second);
}

TEST_F(FileMenuTest, RunPythonScriptRemembersTheFolderEvenOfAnUnreadableFile) {
    int runs = 0;
    // The comma expression counts the call and then returns true. The count must stay 0, because a
    // file that cannot be read has no text to run.
    file().runPythonScript = [&runs](const std::string&) { return ++runs, true; };
    // Neither the folder "scripts" nor the file exists. The folder is still remembered, with a
    // slash at its end, so it is taken from the chosen path and not from a successful read.
    const std::string missing = w.dir.path() + "/scripts/gone.py";
    w.files->answers.push_back({missing});
    ASSERT_TRUE(MenuWorkspace::click(&file(), {"Run Python Script..."}));
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(w.boxes->shown.empty());
    EXPECT_EQ(QSettings().value("UI/FileDialogPaths/runPythonScript").toString().toStdString(),
              w.dir.path() + "/scripts/");
    ASSERT_FALSE(w.files->calls.empty());
    EXPECT_EQ(w.files->calls.back().title, "Open Python Script:");

    // Without an interpreter the run ends quietly.
    const std::string script = w.dir.path() + "/ok.py";
    std::ofstream(script) << "pass\n";
    // With the hook empty the run goes to the interpreter, and this test supplies none.
    file().runPythonScript = nullptr;
    w.files->answers.push_back({script});
    ASSERT_TRUE(MenuWorkspace::click(&file(), {"Run Python Script..."}));
    EXPECT_TRUE(w.boxes->shown.empty());
}

namespace {

// Runs nothing; answers as a script that ran or failed.
class AnsweringInterpreter : public ScriptBaseInterpreter {
public:
    bool initialize(const std::string&, const std::string&) override { return true; }
    // Called on the script's thread; read after the box came.
    bool runScript(const std::string& source) override {
        // Kept apart from the lines given to execute, so the test can tell which of the two
        // operations the menu used.
        wholeRuns.push_back(source);
        // An empty error text stands for success: the test chooses the outcome by setting one
        // string.
        return error.empty();
    }
    bool execute(const std::string& line) override {
        ran.push_back(line);
        return error.empty();
    }
    // Leaves the caller's text empty, so the script appears to have printed nothing.
    void output(std::string& text) override { text.clear(); }
    std::string lastError() const override { return error; }
    // Set by the test between runs. It is read on the script's thread, so it must not be changed
    // until the box of the run before has come.
    std::string error;
    std::vector<std::string> ran;
    std::vector<std::string> wholeRuns;
};

} // namespace

// A failed script ends with the same box as one that ran through: its
// errors are in the Script Editor palette.
TEST_F(FileMenuTest, RunPythonScriptEndsWithTheCompletionBoxWhetherOrNotTheScriptFailed) {
    const std::string script = w.dir.path() + "/fails.py";
    std::ofstream(script) << "1 / 0\n";
    auto interpreter = std::make_shared<AnsweringInterpreter>();
    file().runPythonScript = nullptr;
    // The lambda holds a shared pointer, so the menu and the test use the same interpreter, and
    // the test can read what was run after the script's thread is done.
    file().scriptInterpreter = [interpreter] { return interpreter; };
    struct Case {
        std::string error;
        WorkspaceMessage::Icon icon;
        const char* text;
    };
    const Case cases[] = {
        {"", WorkspaceMessage::Icon::Information, "Python Script Execution Complete."},
        {"ZeroDivisionError: division by zero", WorkspaceMessage::Icon::Information,
         "Python Script Execution Complete.\n\nCheck the 'Script Editor' Palette for error and output messages.\n"},
    };
    for (const Case& c : cases) {
        // The run before has ended by now, because the loop waits for its box before it comes
        // round again.
        interpreter->error = c.error;
        // The wait below looks for exactly one box, so the box of the first case must be gone
        // before the second starts.
        w.boxes->shown.clear();
        w.files->answers.push_back({script});
        ASSERT_TRUE(MenuWorkspace::click(&file(), {"Run Python Script..."}));
        // The script runs beside the window; the box comes when it ends.
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.boxes->shown.size() == 1; }, 60000)) << c.error;
        EXPECT_EQ(w.boxes->shown.front().icon, c.icon) << c.error;
        EXPECT_TRUE(w.boxes->shown.front().text.startsWith(c.text)) << w.boxes->shown.front().text.toStdString();
    }
    // The file's whole text goes to the interpreter's execute operation.
    EXPECT_EQ(interpreter->ran, (std::vector<std::string>{"1 / 0\n", "1 / 0\n"}));
    EXPECT_TRUE(interpreter->wholeRuns.empty());
}

// A script that does not end leaves the program at work: the window's
// events go on, so the person can save what they did, and the box comes
// once the script has ended.
TEST_F(FileMenuTest, RunPythonScriptThatDoesNotEndLeavesTheWindowAtWork) {
    // Plays a script that runs until it is interrupted. The script's thread sets started and then
    // sleeps on the condition; the test's thread reads started and calls interrupt(). Both flags
    // are shared between the threads and are touched under the mutex once the script runs.
    struct EndlessInterpreter : ScriptBaseInterpreter {
        bool initialize(const std::string&, const std::string&) override { return true; }
        bool runScript(const std::string&) override {
            std::unique_lock lock(mutex);
            started = true;
            // The wait gives the mutex up while it sleeps, which is what lets the test read
            // started and interrupt() set stopped. The predicate covers spurious wakeups, and also
            // an interrupt that came before the wait: stopped is then true already and the wait
            // returns at once.
            ended.wait(lock, [this] { return stopped; });
            return false;
        }
        // The menu runs a script through execute(), so this is the way into the endless run.
        bool execute(const std::string& line) override { return runScript(line); }
        void output(std::string& text) override { text.clear(); }
        bool interrupt() override {
            // With the lock held, stopped cannot change between the sleeper's test of the
            // predicate and its going to sleep, so the wakeup cannot be missed.
            std::lock_guard lock(mutex);
            stopped = true;
            ended.notify_all();
            return true;
        }
        std::mutex mutex;
        std::condition_variable ended;
        bool started = false, stopped = false;
    };
    const std::string script = w.dir.path() + "/endless.py";
    std::ofstream(script) << "while True: pass\n";
    auto interpreter = std::make_shared<EndlessInterpreter>();
    file().runPythonScript = nullptr;
    file().scriptInterpreter = [interpreter] { return interpreter; };
    w.boxes->shown.clear();
    w.files->answers.push_back({script});
    bool timerRan = false;
    // A timer of 0 ms fires once control is back in the event loop. It is queued before the click,
    // so it shows whether the loop still turns while the script runs.
    QTimer::singleShot(0, [&] { timerRan = true; });
    // Run on the window's own thread, the click would not come back.
    ASSERT_TRUE(MenuWorkspace::click(&file(), {"Run Python Script..."}));
    // Waits until the script is really inside its run. Without this the checks below could pass
    // before the script had begun.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            std::lock_guard lock(interpreter->mutex);
            return interpreter->started;
        },
        60000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return timerRan; }, 60000)) << "the window's events go on";
    EXPECT_TRUE(w.boxes->shown.empty()) << "no box while the script runs";
    // Ends the script. The box depends on it: without the interrupt the wait below would use up
    // its 60 seconds and fail.
    interpreter->interrupt();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.boxes->shown.size() == 1; }, 60000));
    // Compares the beginning, since the text may go on with the hint about the Script Editor
    // palette.
    EXPECT_TRUE(w.boxes->shown.front().text.startsWith("Python Script Execution Complete."));
}

struct DaubmereFileMenuTest : ::testing::Test {
    // The same workspace set up for another product, whose File menu has different entries,
    // shortcuts and events.
    MenuWorkspace w{ApplicationProduct::Daubmere};
};

TEST_F(DaubmereFileMenuTest, ImageProductEntriesAndTheirRules) {
    auto& file = w.menu<QWorkspaceFileMenu>(MenuId::File);
    // The labels are compared in menu order, so an entry that is moved fails the test as well as
    // one that is missing. Separators are left out.
    QStringList top;
    for (QAction* action : file.actions())
        if (!action->isSeparator()) top << action->text();
    EXPECT_EQ(top, (QStringList{"New...", "Open...", "Open Recent", "Close", "Close All", "Save", "Save As...",
                                "Revert", "Import", "Export", "Run Python Script...", "Exit"}));
    EXPECT_EQ(menutest::entry(&file, {"Import", "Image Files As Panels..."}), nullptr);
    EXPECT_EQ(menutest::entry(&file, {"Close All"})->shortcut(), QKeySequence("Ctrl+Alt+W"));
    EXPECT_EQ(menutest::entry(&file, {"Revert"})->shortcut(), QKeySequence("F12"));
    // No image is open yet, so the entries that act on one are grey, while New needs nothing and
    // stays enabled.
    QMetaObject::invokeMethod(&file, "updateMenuShow");
    for (const char* path : {"Close", "Save", "Revert"}) EXPECT_FALSE(menutest::entry(&file, {path})->isEnabled());
    EXPECT_FALSE(menutest::entry(&file, {"Export", "PNG Image..."})->isEnabled()) << "no canvas shown";
    EXPECT_TRUE(menutest::entry(&file, {"New..."})->isEnabled());
}

TEST_F(DaubmereFileMenuTest, EveryEnabledImageEntryRunsItsOperation) {
    auto& file = w.menu<QWorkspaceFileMenu>(MenuId::File);
    const std::string png = w.dir.path() + "/blue.png";
    QImage picture(40, 30, QImage::Format_RGBA8888);
    picture.fill(QColor(0, 0, 255));
    ASSERT_TRUE(picture.save(QString::fromStdString(png)));
    // Answers the size question of New with 40 by 30, the size of the picture above.
    w.workspace->askNewImage = [] { return std::optional<std::pair<int, int>>({40, 30}); };
    // No project counts as 0 panels, so the checks can ask for the count after everything has been
    // closed.
    auto count = [this] { return w.app.project() ? int(w.app.project()->panelCount()) : 0; };
    auto paintOver = [this] { changeShownPanel(w); };
    struct Case {
        QStringList path;
        std::function<void()> before;
        std::function<void()> check;
        std::string event;
    };
    // One session again, in which each image is a panel: New gives 1, Open adds blue for 2, Revert
    // drops the change painted on blue, Close takes blue away for 1, and Close All ends the
    // project. Open Recent then starts from nothing and gives 1 again.
    const std::vector<Case> cases = {
        {{"New..."}, [] {}, [&] { EXPECT_EQ(count(), 1); }, "MenuFile:File=NewImage"},
        {{"Open..."},
         [&] { w.files->answers.push_back({png}); },
         [&] {
             EXPECT_EQ(count(), 2);
             // The panel takes the file's name without its extension, while the recent list shows
             // "blue.png", the label the last case clicks.
             EXPECT_EQ(w.workspace->panel()->name(), "blue");
             ASSERT_FALSE(w.app.recentFiles().empty());
             EXPECT_EQ(w.app.recentFiles().front().second, png);
         },
         "MenuFile:File=OpenImage"},
        {{"Revert"},
         [&] {
             // The panel must have a change first, or the check for an unchanged panel would hold
             // without any revert. The answer 1 then accepts the question Revert asks.
             paintOver();
             w.boxes->answers = {1};
         },
         [&] { EXPECT_FALSE(w.workspace->panel()->changedSinceSave()); },
         "MenuFile:File=RevertImage"},
        {{"Close"}, [] {}, [&] { EXPECT_EQ(count(), 1); }, "MenuFile:File=CloseImage"},
        // The new image was never saved: its question is answered Discard.
        {{"Close All"},
         [&] { w.boxes->answers = {-1}; },
         [&] { EXPECT_EQ(w.app.project(), nullptr); },
         "MenuFile:File=CloseImageAll"},
        {{"Open Recent", "blue.png"},
         [] {},
         [&] {
             EXPECT_EQ(count(), 1);
             EXPECT_EQ(w.workspace->panel()->name(), "blue");
         },
         "MenuFile:File=OpenRecentFiles"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.join("/").toStdString());
        c.before();
        w.takeEvents();
        ASSERT_TRUE(MenuWorkspace::click(&file, c.path));
        c.check();
        // Every entry in this table records an event, so there is no empty case to allow for.
        EXPECT_EQ(w.takeEvents(), std::vector<std::string>{c.event});
    }
}

} // namespace

TEST_F(FileMenuTest, TheExportDialogOpensOverTheMainWindowInThePlainLook) {
    ASSERT_TRUE(w.newProject());
    // Copies of what the dialog looked like, taken while the hook has it, so that the checks after
    // the export do not touch the dialog itself. The parent is kept as a pointer for comparison.
    struct Seen {
        QString title, styleSheet;
        QWidget* parent = nullptr;
        bool ownStyle = false;
    } seen;
    w.workspace->runExportDialog = [&](QExportDialog& dialog) {
        // Qt sets WA_SetStyle on a widget that was given a style of its own, so the attribute
        // tells such a dialog from one that takes its style from elsewhere.
        seen = {dialog.windowTitle(), dialog.styleSheet(), dialog.parentWidget(),
                dialog.testAttribute(Qt::WA_SetStyle)};
        // Rejected stands for Cancel, so the look is checked without exporting anything.
        return int(QDialog::Rejected);
    };
    w.workspace->exportPanels();
    EXPECT_EQ(seen.title, "Quillmere: Export Panels");
    EXPECT_EQ(seen.parent, &w.window);
    EXPECT_TRUE(seen.styleSheet.isEmpty());
    EXPECT_TRUE(seen.ownStyle) << "the application's style, not the workspace's";
}

// An export that cannot write its files shows the export's own error text
// in its error box, whatever the system's reason.
TEST_F(FileMenuTest, AnExportThatCannotWriteShowsItsErrorTextInTheErrorBox) {
    ASSERT_TRUE(w.newProject());
    const std::string parent = w.dir.path() + "/out";
    std::filesystem::create_directories(parent);
    // Fills in the dialog as a person would and accepts it: images of all panels, into the folder
    // Export under the parent made above.
    w.workspace->runExportDialog = [&](QExportDialog& dialog) {
        dialog.exportParentDirectoryLineEdit->setText(QString::fromStdString(parent));
        dialog.exportDirectoryLineEdit->setText("Export");
        dialog.imageGroupBox->setChecked(true);
        dialog.allPanelsRadioButton->setChecked(true);
        dialog.fileTypeComboBox->setCurrentIndex(2);
        return int(QDialog::Accepted);
    };
    w.boxes->shown.clear();
    {
        // Holds for this block, so the writes of the export fail but the checks after it run under
        // normal conditions.
        FullDisk full(4096);
        w.workspace->exportPanels();
    }
    // The box is looked up by its title, so other messages shown during the export do not matter.
    const auto box = std::find_if(w.boxes->shown.begin(), w.boxes->shown.end(),
                                  [](const WorkspaceMessage& m) { return m.title == "Export Error:"; });
    // The iterator is read below, so the test must stop here if no such box was shown.
    ASSERT_NE(box, w.boxes->shown.end());
    EXPECT_EQ(box->icon, WorkspaceMessage::Icon::Critical);
    // strerror gives its text in the local encoding. EFBIG is the system's error for a file grown
    // past its allowed size, the reason the box is expected to repeat.
    const QString reason = QString::fromLocal8Bit(std::strerror(EFBIG));
    // With the parent ending in "/out", the text must contain: Could not write ".../out/Export/.
    // The file name after it is left open.
    EXPECT_NE(box->text.indexOf("Could not write \"" + QString::fromStdString(parent) + "/Export/"), -1)
        << box->text.toStdString();
    EXPECT_NE(box->text.indexOf(reason), -1) << box->text.toStdString();
    // The whole message belongs in the main text, so both secondary fields must be empty.
    EXPECT_TRUE(box->informative.isEmpty()) << box->informative.toStdString();
    EXPECT_TRUE(box->detailed.isEmpty()) << box->detailed.toStdString();
}
