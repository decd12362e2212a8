// The program's workspace widget under a real display: commands, undo and
// redo, saving and auto-save, new, open and close, the current panel's
// loading and the layer operations. Boxes are answered by a script.
#include "TileUtils.h"
#include "UI/Dialogs/QSaveAsProjectDialog.h"
#include <QLineEdit>
#include <cstdlib>
#include "ApplicationPreferences.h"
#include "AssetsDirectory.h"
#include "Stage.h"
#include "StageEntryModel.h"
#include "AddLayersCommands.h"
#include "Canvas.h"
#include "Clip.h"
#include "Command.h"
#include "FakeApplication.h"
#include "FakeFileAccessUtils.h"
#include "FillLayerCommands.h"
#include "G3D/Color3.h"
#include "Layer.h"
#include "Panel.h"
#include "PanelCommands.h"
#include "PanelSelectionCommands.h"
#include "PanelWasteBin.h"
#include "WastePanel.h"
#include "PixelTestSupport.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "ProjectPanelManagerUtils.h"
#include "QProjectPanelManager.h"
#include "PanelManagerBox.h"
#include "QuillAppEnums.h"
#include "ProjectSettings.h"
#include "QFileAccessUtils.h"
#include "ScriptedWorkspaceBoxes.h"
#include "SimpleImage.h"
#include "TempDir.h"
#include "WriteFailures.h"
#include "G3D/FileSystem.h"
#include "UI/Dialogs/QProjectNotesWelcomeDialog.h"
#include "UI/Workspaces/WorkspaceRules.h"
#include "UI/Workspaces/QWorkspaceCentralWidget.h"
#include "UI/Workspaces/QWorkspaceToolbarWidget.h"
#include "UI/Workspaces/QWorkspaceWidget.h"
#include "UI/Workspaces/WorkspaceGL.h"
#include "UI/Workspaces/QCanvasGLWidget.h"
#include "UI/Workspaces/QCanvasViewWidget.h"
#include "UI/Workspaces/WorkspaceMessage.h"
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QCheckBox>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QSettings>
#include "ModalWatch.h"
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QToolButton>
#include <QTimer>
#include <QTreeWidget>
#include "../../../core/LogCapture.h"
#include <gtest/gtest.h>
#include <deque>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <thread>

namespace {

// A command whose outcome the test sets.
class ScriptCommand : public Command {
public:
    explicit ScriptCommand(std::string label = "Script") : m_label(std::move(label)) {}
    // Counts the call, notes the thread, runs the hook and then reports the outcome through execOk
    // and execMessages. The hook runs before `fail` and `messages` are read, so it could still
    // change the outcome of the run it is part of.
    void exec() override {
        ++execs;
        onGuiThread = QThread::currentThread() == qApp->thread();
        if (during) during();
        execOk = !fail;
        execMessages = messages;
    }
    // Reports through undoOk with the same `fail` flag as exec, so a command scripted to fail also
    // fails its undo. The hook is not run here.
    void undo() override {
        ++undos;
        undoOk = !fail;
    }
    // Only counts; no outcome is set, so a redo of this command has nothing of its own to report.
    void redo() override { ++redos; }
    // With `progress` set, the test of progress commands expects the workspace to hand the run
    // over to its GUI-thread slot and to log that once.
    bool showProgress() override { return progress; }
    bool isUndoable() override { return undoable; }
    void name(std::string& text) override { text = m_label; }
    // The count tells an undo point, which is captured but not executed, from a command that was
    // run.
    void captureUndo(Workspace*) override { ++captures; }
    void captureRedo() override {}

    // Read by exec and undo at the moment they run, so it has to be set before the command is
    // passed to the workspace.
    bool fail = false;
    bool undoable = true;
    bool progress = false;
    std::string messages;
    // Called in the middle of exec. Tests use it to start a nested command, to change a panel or
    // to switch panels while a command is running.
    std::function<void()> during;
    int execs = 0, undos = 0, redos = 0, captures = 0;
    bool onGuiThread = false;

private:
    std::string m_label;
};

// Declared here because the fixture below calls both in openWithRedNotInMemory, while their
// definitions stand further down next to the tests that use them.
void writeShownAndRedProject(const std::string& path, const std::shared_ptr<SimpleImage>& redPreview);
std::shared_ptr<SimpleImage> bluePreview();

// Sets up a workspace inside a main window, with a fake application, scripted boxes, fake file
// dialogs and a temporary folder. Auto-saving is switched off, so a test that wants it sets the
// preference itself. No window is shown unless a test shows it.
struct WorkspaceTest : ::testing::Test {
    WorkspaceTest() {
        workspace = new QWorkspaceWidget(&window);
        window.setCentralWidget(workspace);
        auto presenter = std::make_unique<ScriptedBoxes>();
        // The raw pointer is taken before the presenter moves into the workspace, which owns it
        // from then on. `boxes` is therefore good only as long as the workspace lives.
        boxes = presenter.get();
        workspace->setMessagePresenter(std::move(presenter));
        workspace->refreshHistory = [this] { ++historyRefreshes; };
        // The library manager runs for no person: each run keeps the
        // labels its list shows.
        workspace->runLibraryManager = [this](QManageAssetDirectoriesDialog& dialog) {
            // The dialog is read and not executed, so no test waits for a person. The labels are
            // kept in the order of the tree's top level items.
            std::vector<std::string> labels;
            if (auto* tree = dialog.findChild<QTreeWidget*>("treeWidget"))
                for (int i = 0; i < tree->topLevelItemCount(); ++i)
                    labels.push_back(tree->topLevelItem(i)->text(0).toStdString());
            // One entry is added for each run, even if the tree was not found or is empty, so the
            // size of managerRuns is the number of times the manager opened.
            managerRuns.push_back(labels);
        };
        app.setWorkspace(workspace);
        setProgramFileAccess(files);
        // With 0 seconds no auto-save timer starts, so a project changed by a test stays unsaved
        // until the test saves it.
        prefs().setAutoSaveSeconds(0);
        prefs().setAutoSaveOnPanelChange(false);
    }
    // Opens a project of "Shown" and a "Red" saved with a blue preview;
    // answers "Red", its canvas not read yet (null on a failure).
    std::shared_ptr<Panel> openWithRedNotInMemory(const std::string& path) {
        // The canvas is red and the stored preview blue, so the colour of a preview tells whether
        // it was drawn from the canvas or is the one read from the file.
        writeShownAndRedProject(path, bluePreview());
        // A failed ASSERT inside writeShownAndRedProject leaves only that helper, so the failure
        // has to be asked for here before the project is opened.
        if (HasFatalFailure() || !workspace->openProject(path, true)) return nullptr;
        // The current panel's canvas is read in the background; waiting for it means that what is
        // still unread afterwards was not asked for by the opening itself.
        if (!QTest::qWaitFor([&] { return workspace->panel() && workspace->panel()->canvasLoaded(); }, 60000))
            return nullptr;
        // Position 1 is "Red": the writer puts "Shown" first and makes it the current panel.
        std::shared_ptr<Panel> red = app.project()->panel(uint64_t(1));
        // A "Red" that is already in memory would make the tests built on this helper prove
        // nothing, so that case also answers null.
        return red && !red->canvasLoaded() ? red : nullptr;
    }

    // As the program has one from the first canvas or stage mode on; this
    // one has no context.
    void useGLObject() { workspace->setWorkspaceGL(std::make_shared<WorkspaceGL>(nullptr, workspace)); }
    // The program's own: a canvas context and view, its GL set up, so the
    // previews are drawn as the view draws the canvas.
    void useGLView() {
        // The ASSERTs of this helper leave only the helper. A test that has to stop without a
        // canvas context must check for the failure itself.
        ASSERT_TRUE(workspace->buildGLWidgets()) << "no canvas context";
        QCanvasGLWidget* gl = workspace->canvasViewWidget()->canvasGLWidget();
        ASSERT_TRUE(gl);
        // The window is not shown, so no first paint sets the GL up. The widget is created and
        // then initialised by hand, in this order, because the initialisation needs the context.
        gl->create();
        gl->initializeGL();
        ASSERT_TRUE(gl->glInitialized());
    }

    ~WorkspaceTest() override {
        // Boxes that come up while the project closes are answered with -1, which the tests use
        // for Discard, so an unsaved project does not hold up the end of a test.
        boxes->defaultAnswer = -1;
        if (app.project()) workspace->closeProject(false, false);
        // The widget is a child of `window`. Deleting it here takes it out of the window's
        // children, so the window does not delete it a second time, and it is gone while `app` and
        // `files` still exist.
        delete workspace;
        app.setWorkspace(nullptr);
        setProgramFileAccess(nullptr);
    }
    ApplicationPreferences& prefs() { return *app.preferences(); }

    // A new project's current panel and the current layer of its canvas.
    void newProjectLayer(const NewProjectRequest& r, std::shared_ptr<Panel>& panel, std::shared_ptr<Layer>& layer) {
        // An ASSERT that fails here returns only from this helper, with `panel` or `layer`
        // possibly still empty. Callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop with it.
        ASSERT_TRUE(workspace->newProject(r));
        panel = app.project()->currentPanel();
        ASSERT_TRUE(panel);
        Canvas* canvas = panel->canvas(true);
        ASSERT_TRUE(canvas);
        layer = canvas->getCurrentLayer();
        ASSERT_TRUE(layer);
    }
    // A small 64 x 48 canvas below the temporary folder. The name has to be new within a test,
    // since making a project whose folder exists is refused.
    NewProjectRequest request(const std::string& name) {
        NewProjectRequest r;
        r.name = name;
        r.parentFolder = dir.path();
        r.width = 64;
        r.height = 48;
        return r;
    }
    // Takes ownership of the raw command. The returned pointer keeps it alive after the undo queue
    // drops it; a test that holds only the raw pointer relies on a queue still holding the command
    // when it reads the counters.
    std::shared_ptr<Command> run(ScriptCommand* command) {
        std::shared_ptr<Command> shared(command);
        workspace->runCommand(shared, std::string());
        return shared;
    }
    // Null when no panel is current. The pointer belongs to the panel, so it has to be fetched
    // again after the project is closed or its canvas is replaced.
    Canvas* currentCanvas() {
        std::shared_ptr<Panel> panel = workspace->panel();
        return panel ? panel->canvas(true) : nullptr;
    }

    // Members are destroyed in reverse order of declaration, so the temporary folder, declared
    // first, goes last, after the application and the window.
    quilltest::TempDir dir{"quill-workspace"};
    FakeApplication app;
    QMainWindow window;
    QWorkspaceWidget* workspace;
    ScriptedBoxes* boxes;
    std::shared_ptr<FakeFileAccessUtils> files = std::make_shared<FakeFileAccessUtils>();
    // Counts the calls of the workspace's refreshHistory hook, which the constructor points here.
    // Tests compare it before and after a step to see whether that step refreshed the history.
    int historyRefreshes = 0;
    // The labels listed by each run of the library manager, one inner list for each run, oldest
    // first.
    std::vector<std::vector<std::string>> managerRuns;
};

// ---- Running, undo and redo ---------------------------------------------------------

TEST_F(WorkspaceTest, TheUndoLimitDropsOneEntryPerRun) {
    prefs().setUndoLimit(3);
    std::vector<std::shared_ptr<Command>> runs;
    // C0 to C3 are run with a limit of 3. The fourth run pushes out C0, so the front of the queue
    // is C1, which is runs[1].
    for (int i = 0; i < 4; ++i) runs.push_back(run(new ScriptCommand("C" + std::to_string(i))));
    ASSERT_EQ(workspace->undoQueue().size(), 3u);
    EXPECT_EQ(workspace->undoQueue().front(), runs[1]);
    EXPECT_TRUE(runs[3]->executed());

    // A lowered limit is reached one entry per run, not at once.
    prefs().setUndoLimit(1);
    // The run adds a fourth entry and one is dropped, so the size stays 3 although the limit is
    // now 1. The next run does the same.
    run(new ScriptCommand);
    EXPECT_EQ(workspace->undoQueue().size(), 3u);
    run(new ScriptCommand);
    EXPECT_EQ(workspace->undoQueue().size(), 3u);
    // Four runs before the limit was lowered and two after it, with one refresh for each.
    EXPECT_EQ(historyRefreshes, 6);
    EXPECT_TRUE(boxes->shown.empty());
}

TEST_F(WorkspaceTest, UndoAndRedoMoveTheNewestEntry) {
    auto* a = new ScriptCommand("A");
    auto* b = new ScriptCommand("B");
    run(a);
    run(b);
    // B was run last and is undone first; A stays behind as the one entry on the undo queue.
    workspace->undoCommand();
    EXPECT_EQ(b->undos, 1);
    EXPECT_EQ(workspace->undoQueue().size(), 1u);
    EXPECT_EQ(workspace->redoQueue().size(), 1u);
    workspace->redoCommand();
    EXPECT_EQ(b->redos, 1);
    EXPECT_EQ(workspace->redoQueue().size(), 0u);

    // A new run clears what could be redone, even when it fails.
    workspace->undoCommand();
    auto* failing = new ScriptCommand("F");
    // The flag is set before the run, since exec reads it while it runs.
    failing->fail = true;
    run(failing);
    EXPECT_TRUE(workspace->redoQueue().empty());
    // A failed command is still recorded, so it can be undone. The test of outcomes relies on this
    // when it undoes "Broken".
    EXPECT_EQ(workspace->undoQueue().back().get(), failing);

    // On empty queues only the refreshes happen.
    workspace->undoQueue().clear();
    const int before = historyRefreshes;
    workspace->undoCommand();
    workspace->redoCommand();
    // One refresh from each of the two calls. The commands' own counters are not read here, since
    // the queues that held them were emptied.
    EXPECT_EQ(historyRefreshes, before + 2);
}

TEST_F(WorkspaceTest, OutcomesAreReportedInTheRightBox) {
    auto* quiet = new ScriptCommand("Quiet");
    run(quiet);
    EXPECT_TRUE(boxes->shown.empty());

    auto* noted = new ScriptCommand("Noted");
    // A command that succeeds but leaves messages is told in an information box: its name goes
    // into the title and the text, and the messages go into the informative text unchanged.
    noted->messages = "two layers skipped\n";
    run(noted);
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_EQ(boxes->shown[0].icon, WorkspaceMessage::Icon::Information);
    EXPECT_EQ(boxes->shown[0].title, "Quillmere Command: \"Noted\".");
    EXPECT_EQ(boxes->shown[0].text, "The following Messages occurred during \"Noted\":");
    EXPECT_EQ(boxes->shown[0].informative, "two layers skipped\n");

    auto* broken = new ScriptCommand("Broken");
    // This one fails without leaving a message, so the box falls back to the text about an unknown
    // error.
    broken->fail = true;
    run(broken);
    ASSERT_EQ(boxes->shown.size(), 2u);
    EXPECT_EQ(boxes->shown[1].icon, WorkspaceMessage::Icon::Critical);
    EXPECT_EQ(boxes->shown[1].text, "An Unknown Error occurred during \"Broken\".");

    // "Broken" is the newest entry although it failed. Its undo fails through the same flag, and
    // the third box is worded for an undo.
    workspace->undoCommand();
    ASSERT_EQ(boxes->shown.size(), 3u);
    EXPECT_EQ(boxes->shown[2].title, "Quillmere Undo Command: \"Broken\".");
    EXPECT_EQ(boxes->shown[2].text, "An Unknown Error occurred during \"Broken\" Undo.");
}

TEST_F(WorkspaceTest, ACommandThatIsNotUndoableStaysWhereItIs) {
    auto* fixed = new ScriptCommand("Fixed");
    // The workspace is expected to ask isUndoable when the undo is requested: the run itself still
    // puts the command on the queue.
    fixed->undoable = false;
    run(fixed);
    // Taken after the run, which refreshes once itself, so the comparison below covers the refused
    // undo alone.
    const int refreshes = historyRefreshes;
    workspace->undoCommand();
    EXPECT_EQ(fixed->undos, 0);
    EXPECT_EQ(workspace->undoQueue().size(), 1u);
    EXPECT_TRUE(workspace->redoQueue().empty());
    EXPECT_EQ(historyRefreshes, refreshes);
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_EQ(boxes->shown[0].text, "The \"Fixed\" Command is not Undoable.");
}

TEST_F(WorkspaceTest, EmptyCommandsAndUndoPoints) {
    // A null command is passed over: nothing is queued, and even the history refresh that follows
    // a normal run does not happen.
    workspace->runCommand(std::shared_ptr<Command>(), std::string());
    EXPECT_EQ(historyRefreshes, 0);
    EXPECT_TRUE(workspace->undoQueue().empty());

    auto* point = new ScriptCommand("Point");
    // An undo point records work that is already done. The workspace captures the state and stores
    // the merge key, but does not execute the command and does not refresh the history.
    workspace->addUndoCommand(point, "key");
    EXPECT_EQ(point->captures, 1);
    EXPECT_EQ(point->execs, 0);
    EXPECT_FALSE(point->executed());
    EXPECT_EQ(point->mergeKey(), "key");
    EXPECT_EQ(historyRefreshes, 0);
}

TEST_F(WorkspaceTest, ProgressCommandsRunOnTheGuiThreadAndNestedRunsDoNotDeadlock) {
    auto* slow = new ScriptCommand("Slow");
    slow->progress = true;
    auto* inner = new ScriptCommand("Inner");
    // The inner command is started from within the outer one's exec. A workspace that made each
    // run wait for the one before it would wait here for itself, and the test would hang.
    slow->during = [&] { workspace->runCommand(inner); };
    // The capture has to exist before the run, so that the line logged at the hand-over falls into
    // it.
    LogCapture log;
    run(slow);
    // The hand-over is logged once per run.
    const std::string text = log.text();
    const std::string line = "QWorkspaceWidget::commandMainThreadSlot ";
    // Equal first and last positions mean that the line occurs at most once. Both searches also
    // agree when it is missing, which is why the next check is needed.
    EXPECT_EQ(text.find(line), text.rfind(line)) << text;
    EXPECT_NE(text.find(line), std::string::npos);
    EXPECT_EQ(slow->execs, 1);
    EXPECT_TRUE(slow->onGuiThread);
    EXPECT_EQ(inner->execs, 1);
    // The outer and the nested command each get an entry of their own.
    EXPECT_EQ(workspace->undoQueue().size(), 2u);
    EXPECT_FALSE(workspace->commandMutex().isLocked());
    // One token is the resting state of the semaphore. A run that kept it would block the next
    // worker that asks for the GUI thread.
    EXPECT_EQ(workspace->mainThreadSemaphore().available(), 1);
}

// The box logs the length of its longest line over the text, the details and
// the informative text.
TEST_F(WorkspaceTest, AMessageBoxLogsItsLongestLine) {
    const struct {
        std::string text, detailed, informative;
        const char* line;
    } cases[] = {
        {"short\n" + std::string(101, 'x'), "", "", "maxLength 101\n"},
        {"ab", std::string(100, 'd'), "", "maxLength 100\n"},
        {"ab", "", "one\n" + std::string(7, 'i'), "maxLength 7\n"},
        {"", "", "", "maxLength 0\n"},
    };
    // The length is that of a line and not of the text: "short", a newline and 101 letters give
    // 101, not 107. The newline that ends each expected text keeps a shorter number from matching
    // the start of a longer one, such as 10 inside 101.
    for (const auto& c : cases) {
        LogCapture log;
        workspace->showMessage(0, "Title", c.text, c.detailed, c.informative);
        EXPECT_TRUE(log.contains(c.line)) << log.text();
    }
}

// ---- Projects: new, save, close, open -----------------------------------------------

TEST_F(WorkspaceTest, NewProjectNamesStayInsideTheParentFolder) {
    // The spaces of the name become underscores, and the folder and the project file share the
    // result, so "My Board 1" gives My_Board_1/My_Board_1.qmz.
    ASSERT_TRUE(workspace->newProject(request("My Board 1")));
    const QString file = QString::fromStdString(dir.path()) + "/My_Board_1/My_Board_1.qmz";
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_TRUE(QFileInfo(QString::fromStdString(dir.path()) + "/My_Board_1/Panels").isDir());
    Project* project = app.project();
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->panelCount(), 1u);
    EXPECT_EQ(project->settings()->framesPerSecond(), 24);
    // A new project is written to disk as it is made, so it starts without changes to save.
    EXPECT_FALSE(project->changedSinceSave());
    // The asset tree shows the new project's own assets folder at once.
    ASSERT_TRUE(app.assetRoot());
    std::vector<std::string> libraries;
    // Entries can be null and are passed over. The library with the id "local" is the one that
    // stands for the project's own assets.
    for (const auto& entry : app.assetRoot()->children)
        if (entry) libraries.push_back(entry->libraryId);
    EXPECT_NE(std::find(libraries.begin(), libraries.end(), "local"), libraries.end());
    // Only saves, opens and image imports add to the recent files.
    for (const auto& recent : app.recentFiles()) EXPECT_NE(recent.second, file.toStdString());
    // The title is built from the panel's name, the file name without its folder, and the
    // program's name. There is no star, since nothing has changed yet.
    EXPECT_EQ(window.windowTitle().toStdString(), workspace->panel()->name() + " | My_Board_1.qmz - Quillmere");

    // A hostile name still lands one level below the parent.
    ASSERT_TRUE(workspace->closeProject(false, false));
    // The two steps up in the name must not take effect. The check compares the parent of the
    // project's folder with the temporary folder, so it holds whatever legal name was made from
    // the text.
    ASSERT_TRUE(workspace->newProject(request("../../escape")));
    const std::filesystem::path made = std::filesystem::path(app.project()->currentFilePath()).parent_path();
    EXPECT_EQ(made.parent_path(), std::filesystem::path(dir.path()));

    // An existing folder is never written into.
    ASSERT_TRUE(workspace->closeProject(false, false));
    boxes->shown.clear();
    // The first part of this test left My_Board_1 behind. The same request now fails with one
    // critical box, and no project is open afterwards.
    EXPECT_FALSE(workspace->newProject(request("My Board 1")));
    EXPECT_EQ(app.project(), nullptr);
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_EQ(boxes->shown[0].icon, WorkspaceMessage::Icon::Critical);
}

// The welcome screen starts alone; each way in to a document brings the
// central area back, and closing leaves it as the next way in finds it.
TEST_F(WorkspaceTest, TheCentralAreaStartsHiddenAndEachDocumentShowsIt) {
    auto* central = workspace->findChild<QWorkspaceCentralWidget*>();
    ASSERT_NE(central, nullptr);
    // isHidden reads the widget's own state. isVisible would be no use here, because it stays
    // false for as long as the window is not shown.
    EXPECT_TRUE(central->isHidden());
    ASSERT_TRUE(workspace->newProject(request("Shown")));
    EXPECT_FALSE(central->isHidden());
    EXPECT_EQ(workspace->viewportMode(), 1);
    const std::string path = app.project()->currentFilePath();
    ASSERT_TRUE(workspace->closeProject(false, false));
    // Hidden by hand, so that the opening has to show the area itself and the check cannot pass on
    // what newProject did before.
    central->hide();
    ASSERT_TRUE(workspace->openProject(path, true));
    EXPECT_FALSE(central->isHidden());
    EXPECT_EQ(workspace->viewportMode(), 1);
}

// Create, add panels, edit layers, undo and redo, save, close, reopen.
TEST_F(WorkspaceTest, AProjectComesBackAsItWasSaved) {
    ASSERT_TRUE(workspace->newProject(request("Round Trip")));
    const std::string path = app.project()->currentFilePath();
    Project& project = *app.project();
    std::shared_ptr<Panel> first = workspace->panel();
    ASSERT_TRUE(first);
    auto last = std::make_shared<Panel>("Panel Last", 64, 48, project.defaults());
    auto middle = std::make_shared<Panel>("Panel Middle", 64, 48, project.defaults());
    // Both panels are inserted directly after `first`. "Panel Middle" goes in second and so pushes
    // "Panel Last" back, which gives the order first, Middle, Last that is checked after
    // reopening.
    ASSERT_TRUE(workspace->addPanel(last, first, false, true, false, true));
    ASSERT_TRUE(workspace->addPanel(middle, first, false, true, true, true));
    EXPECT_EQ(workspace->panel(), middle);
    EXPECT_EQ(project.selectedPanelUuids().size(), 1u);

    workspace->setPanel(first, false, false, false, false);
    Canvas* canvas = currentCanvas();
    ASSERT_NE(canvas, nullptr);
    // The panel was made in this session, so its canvas is in memory and no loading has to be
    // waited for.
    ASSERT_TRUE(first->canvasLoaded());
    const int layers = canvas->layerCount();
    workspace->newLayer(LayerType::Bitmap);
    ASSERT_EQ(canvas->layerCount(), layers + 1);
    // A new layer becomes the current one, so this is the layer that was just added.
    std::shared_ptr<Layer> ink = canvas->getCurrentLayer();
    ASSERT_TRUE(ink);
    // The label is what finds the layer again after the project is reopened, when the objects of
    // this session are no longer in use.
    ASSERT_TRUE(workspace->renameLayer(ink, "Ink", true));
    workspace->runCommand(new FillLayerCommand(first->uuid(), ink->uuid(), G3D::Color3(1, 0, 0), false, false));
    EXPECT_EQ(pixeltest::pixel(*ink, 10, 10), (pixeltest::RGBA{255, 0, 0, 255}));

    workspace->undoCommand();
    // The fourth component is the alpha. After the undo the layer is transparent at this point
    // again, so the colour left there does not matter.
    EXPECT_EQ(pixeltest::pixel(*ink, 10, 10)[3], 0);
    workspace->redoCommand();
    EXPECT_EQ(pixeltest::pixel(*ink, 10, 10), (pixeltest::RGBA{255, 0, 0, 255}));

    ASSERT_TRUE(workspace->saveAll(false, true));
    EXPECT_FALSE(first->changedSinceSave());
    // From here on `project`, `canvas` and `ink` stand for a closed project. The checks below use
    // the copied path, the layer count and the shared pointer to the first panel for its name.
    ASSERT_TRUE(workspace->closeProject(false, false));
    EXPECT_EQ(app.project(), nullptr);
    EXPECT_TRUE(workspace->undoQueue().empty());
    EXPECT_EQ(workspace->viewportMode(), 0);

    ASSERT_TRUE(workspace->openProject(path, true));
    Project* reopened = app.project();
    ASSERT_NE(reopened, nullptr);
    // Opening alone changes nothing that closing would ask to save.
    EXPECT_FALSE(reopened->changedSinceSave());
    std::vector<std::string> names;
    for (const auto& panel : reopened->panels()) names.push_back(panel->name());
    // The order is compared as well as the names, so the file must have kept the positions that
    // the insertions gave.
    EXPECT_EQ(names, (std::vector<std::string>{first->name(), "Panel Middle", "Panel Last"}));
    std::shared_ptr<Panel> back = reopened->panel(uint64_t(0));
    Canvas* again = back->canvas(true);
    ASSERT_NE(again, nullptr);
    // The count covers the layers of the new project and the one that was added; the label and the
    // pixel then show that it is the painted one.
    EXPECT_EQ(again->layerCount(), layers + 1);
    std::shared_ptr<Layer> inkAgain = again->getLayerViaLabel("Ink");
    ASSERT_TRUE(inkAgain);
    EXPECT_EQ(pixeltest::pixel(*inkAgain, 10, 10), (pixeltest::RGBA{255, 0, 0, 255}));
    EXPECT_EQ(workspace->viewportMode(), 1);
}

TEST_F(WorkspaceTest, SettingTheSceneRenamesTheSelectedPanelsUndoably) {
    ASSERT_TRUE(workspace->newProject(request("Names")));
    Project& project = *app.project();
    ProjectPanelManager& manager = *app.projectPanelManager();
    std::shared_ptr<Panel> first = workspace->panel();
    // Asks for two names that follow the first panel's own, so the panels added below have
    // numbered names that can be taken apart again.
    const std::vector<std::string> names = manager.utils()->namesAfterPanel(first->uuid(), PanelIncrement::Panel, 2);
    ASSERT_EQ(names.size(), 2u);
    std::shared_ptr<Panel> after = first;
    for (const std::string& name : names) {
        auto panel = std::make_shared<Panel>(name, 64, 48, project.defaults());
        // Each panel goes in after the one before it, so positions 0, 1 and 2 hold the first panel
        // and the two new ones in the order of their names.
        ASSERT_TRUE(workspace->addPanel(panel, after, false, false, false, true));
        after = panel;
    }
    const std::vector<std::string> before = {project.panel(uint64_t(0))->name(), project.panel(uint64_t(1))->name(),
                                             project.panel(uint64_t(2))->name()};
    // The current panel and one selected panel; the third stays as it is.
    std::map<std::string, bool> selected = {{project.panel(uint64_t(1))->uuid(), true},
                                            {project.panel(uint64_t(2))->uuid(), false}};
    // The value in the map decides, not the presence of the key. Position 2 is listed with false
    // and keeps its name, while the current panel at position 0 is renamed without being listed.
    workspace->setPanelsName(selected, PanelNumberingType::Scene, 7);
    for (int i = 0; i < 3; ++i) {
        int episode = -1, scene = -1, shot = -1, number = -1;
        // The numbers start at -1, so a part that the name does not yield stands out from scene 7.
        manager.utils()->getNameNumbering(project.panel(uint64_t(i))->name(), episode, scene, shot, number);
        if (i < 2)
            EXPECT_EQ(scene, 7) << project.panel(uint64_t(i))->name();
        else
            EXPECT_EQ(project.panel(uint64_t(i))->name(), before[2]);
    }
    // Both renames make up one history entry, so the single undo below brings back both names.
    ASSERT_FALSE(workspace->undoQueue().empty());
    std::string entry;
    workspace->undoQueue().back()->name(entry);
    EXPECT_EQ(entry, "Rename Panels");
    workspace->undoCommand();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(project.panel(uint64_t(i))->name(), before[i]);
}

// The folder is listed through the program's file system, whose pattern
// matches names exactly: neither a differently cased suffix nor a folder
// with the suffix counts as a project file.
TEST_F(WorkspaceTest, AProjectFolderWithoutAProjectFileIsRefusedAndAskedAgain) {
    const std::string folder = dir.path() + "/Loose";
    // Makes the folder itself and, inside it, a folder whose name ends like a project file.
    std::filesystem::create_directories(folder + "/Old.qmz");
    std::ofstream(folder + "/Story.QMZ") << "not a project";
    std::ofstream(folder + "/notes.qmz.txt") << "notes";
    // The first folder question is answered with this folder. There is no second answer in the
    // list, and the fake takes that as a cancel, which ends the asking.
    files->answers = {{folder}};
    EXPECT_FALSE(workspace->openProjectFolder(false));
    EXPECT_EQ(app.project(), nullptr);
    int asked = 0;
    // Other file dialogs may be recorded too, so the calls are counted by their operation; each
    // true adds 1.
    for (const auto& call : files->calls) asked += call.operation == "openFolder";
    EXPECT_EQ(asked, 2); // once more after the refusal, then cancelled
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_EQ(boxes->shown[0].icon, WorkspaceMessage::Icon::Critical);
    EXPECT_EQ(boxes->shown[0].title, "Quillmere: Project Folder Open");
    EXPECT_EQ(boxes->shown[0].text, "Selected Folder does not contain a 'Quillmere Project File'.");
}

TEST_F(WorkspaceTest, OpeningRefusesBrokenProjects) {
    // A project whose panel list is empty.
    const std::string empty = dir.file("Empty/Empty.qmz");
    {
        // The project lives in its own block, so it is destroyed before the workspace opens the
        // file it has written.
        Project project(64, 48);
        project.setCurrentFilePath(empty);
        std::string error;
        ASSERT_TRUE(project.save(error, false, true)) << error;
    }
    EXPECT_FALSE(workspace->openProject(empty, true));
    EXPECT_EQ(app.project(), nullptr);
    ASSERT_FALSE(boxes->shown.empty());
    // The last box is the one that explains the refusal; how many came before it is left open.
    EXPECT_EQ(boxes->shown.back().text.toStdString(),
              "Quillmere Error:\n\nThis Project can not be loaded. \nIt contains no Panels.\n");

    const std::string garbage = dir.file("Garbage/Garbage.qmz");
    std::ofstream(garbage) << "not a project";
    boxes->shown.clear();
    EXPECT_FALSE(workspace->openProject(garbage, true));
    EXPECT_EQ(app.project(), nullptr);
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_EQ(boxes->shown[0].title, "Quillmere: Open Project");
    EXPECT_EQ(boxes->shown[0].icon, WorkspaceMessage::Icon::Critical);
    // A refused opening has to leave the semaphore's token in place, or later hand-overs to the
    // GUI thread would wait for good.
    EXPECT_EQ(workspace->mainThreadSemaphore().available(), 1);
}

// A project file cut short is refused with the loader's own lines in one
// Ok box; the file stays as it was.
TEST_F(WorkspaceTest, ADamagedProjectFileIsRefusedWithTheLoadersIssues) {
    ASSERT_TRUE(workspace->newProject(request("Cut")));
    workspace->runCommand(
        std::make_shared<NewPanelCommand>(app.project()->panels().back()->uuid(), PanelIncrement::Panel, false, false),
        std::string());
    // Writes the second panel into the project file, so that the cut below takes away real
    // content.
    ASSERT_TRUE(workspace->saveAll(false, false));
    const std::string path = app.project()->currentFilePath();
    ASSERT_TRUE(workspace->closeProject(false, false));
    // The header whole, half of the body.
    std::filesystem::resize_file(path, 1024 + (std::filesystem::file_size(path) - 1024) / 2);
    // Reads a whole file in binary mode, so that two states of it can be compared byte for byte.
    auto bytes = [](const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string damaged = bytes(path);

    boxes->shown.clear();
    EXPECT_FALSE(workspace->openProject(path, true));
    EXPECT_EQ(app.project(), nullptr);
    ASSERT_EQ(boxes->shown.size(), 1u);
    const WorkspaceMessage box = boxes->shown[0];
    EXPECT_EQ(box.icon, WorkspaceMessage::Icon::Critical);
    EXPECT_EQ(box.title, "Quillmere: Open Project");
    EXPECT_EQ(box.text, "The Following issues occurred during loading:");
    // The loader's own lines stand in the informative text, and the detailed text stays empty, so
    // the person sees them without opening a details area.
    EXPECT_TRUE(box.informative.contains("Project File")) << box.informative.toStdString();
    EXPECT_TRUE(box.detailed.isEmpty());
    ASSERT_EQ(box.buttons.size(), 1u);
    EXPECT_EQ(box.buttons[0].standard, WorkspaceMessage::Standard::Ok);
    EXPECT_EQ(box.minimumWidth, 1000);
    EXPECT_EQ(bytes(path), damaged);
    // The refusal leaves no renamed copy beside the project file either; the damaged file is the
    // same and is alone.
    EXPECT_FALSE(std::filesystem::exists(path + ".damaged"));
    EXPECT_EQ(workspace->mainThreadSemaphore().available(), 1);
}

// Writes a project of two panel files, "Shown" and "Red" (painted red,
// saved with `redPreview`, or none).
void writeShownAndRedProject(const std::string& path, const std::shared_ptr<SimpleImage>& redPreview) {
    // Works on the project and panel classes directly, without the workspace, so no GL is needed
    // and no preview is made unless the caller passes one.
    Project project(64, 48);
    project.setCurrentFilePath(path);
    for (const char* name : {"Shown", "Red"}) {
        auto panel = std::make_shared<Panel>(name, 64, 48, project.defaults());
        std::shared_ptr<Layer> layer;
        // The loop does not stop at a match, so the last editable bitmap layer of the canvas is
        // the one that gets painted.
        for (const std::shared_ptr<Layer>& l : panel->canvas(false)->getLayers())
            if (l && l->type() == LayerType::Bitmap && l->editable()) layer = l;
        ASSERT_TRUE(layer);
        if (std::string(name) == "Red") {
            layer->fillColorLayer(0, 0, 64, 48, 255, 0, 0, 255);
            layer->generateBoundingBox();
            if (redPreview) panel->setPreviewImageCompressed(redPreview);
        }
        // The path has to be set before the save. It puts the panel into the project's panel
        // folder under its plain name, and a later test builds the same path to read the files
        // back.
        panel->setCurrentFilePath(project.panelFolderPath() + "/" + name + ".qmn");
        std::string error;
        // Each panel is written before it joins the project, and the project file is written last,
        // when both panels have files it can name.
        ASSERT_TRUE(panel->save(error, false, false)) << error;
        project.panelPushBack(panel);
    }
    // "Shown" is current, so opening the project reads its canvas and leaves that of "Red" on
    // disk.
    project.setCurrentPanelUuid(project.panel(uint64_t(0))->uuid(), true, true);
    std::string error;
    ASSERT_TRUE(project.save(error, false, true)) << error;
}

// A 64 x 48 preview in blue, JPEG compressed.
std::shared_ptr<SimpleImage> bluePreview() {
    SimpleImage blue(64, 48, 3);
    // The size counts bytes: 64 x 48 pixels of 3 channels are 9216, so the loop makes 3072 passes
    // of one pixel each.
    for (G3D::uint64 i = 0; i < blue.size; i += 3) {
        blue.data[i] = 0;
        blue.data[i + 1] = 0;
        blue.data[i + 2] = 255;
    }
    // The compressed picture is returned as an object of its own, so the local one can go out of
    // scope.
    return blue.compressJPEG(90);
}

// The red, green and blue of the middle pixel of a panel's preview; -1
// each without one.
std::array<int, 3> previewMiddle(const Panel& panel) {
    std::shared_ptr<SimpleImage> preview = panel.previewImageCompressed();
    // The -1 in each place cannot be a channel value, so a missing or unreadable preview fails the
    // colour checks for red and for blue, which both ask for a channel above 200.
    if (!preview || !preview->data) return {-1, -1, -1};
    // The decompression works on a copy, so the panel's stored preview stays compressed as it was.
    SimpleImage pixels(*preview);
    if (!pixels.decompressJPEG()) return {-1, -1, -1};
    // The number of channels follows from the size: 12288 bytes for 64 x 48 pixels make 4, and
    // 9216 bytes make 3.
    const int channels = int(pixels.size / G3D::uint64(pixels.width * pixels.height));
    // For a 64 x 48 preview this is row 24, column 32: pixel 24 * 64 + 32 = 1568, multiplied by
    // the number of channels to get the byte.
    const unsigned char* middle =
        pixels.data + (size_t(pixels.height / 2) * pixels.width + pixels.width / 2) * size_t(channels);
    return {middle[0], middle[1], middle[2]};
}

// A panel whose canvas is not in memory has it read for its preview: the
// picture shows the canvas, not the preview it was saved with.
TEST_F(WorkspaceTest, APreviewOfAPanelNotInMemoryShowsItsCanvas) {
    useGLView();
    const std::string path = dir.file("Stale/Stale.qmz");
    // A stale preview in blue.
    std::shared_ptr<Panel> red = openWithRedNotInMemory(path);
    ASSERT_TRUE(red);
    // The helper made sure that the canvas is unread, so the call itself has to bring it into
    // memory before it can draw.
    ASSERT_TRUE(workspace->generatePanelPreview(red, false));
    EXPECT_TRUE(red->canvasLoaded());
    const std::array<int, 3> middle = previewMiddle(*red);
    // JPEG does not give back exact colours, so each channel is held against a wide limit instead
    // of 255 or 0.
    EXPECT_TRUE(middle[0] > 200 && middle[1] < 60 && middle[2] < 60)
        << middle[0] << " " << middle[1] << " " << middle[2];
}

// A panel whose canvas can no longer be read keeps the preview it has: a
// blank picture in its place would be written over the only picture left.
TEST_F(WorkspaceTest, APanelWhoseCanvasCannotBeReadKeepsItsPreview) {
    useGLView();
    const std::string path = dir.file("Lost/Lost.qmz");
    std::shared_ptr<Panel> red = openWithRedNotInMemory(path);
    ASSERT_TRUE(red);
    // The preview came with the opening, although the canvas was not read. Without one there would
    // be nothing for the test to see kept.
    ASSERT_TRUE(red->previewImageCompressed());
    // The file goes after the project is open, so the panel is known and has its preview, but its
    // canvas has no source any more.
    std::filesystem::remove(red->currentFilePath());
    workspace->generatePanelPreview(red, false);
    EXPECT_FALSE(red->canvasLoaded());
    const std::array<int, 3> middle = previewMiddle(*red);
    // Blue is the stored preview. Red would mean that the canvas was read after all, and other
    // values would mean that an empty picture took its place.
    EXPECT_TRUE(middle[0] < 60 && middle[1] < 60 && middle[2] > 200)
        << middle[0] << " " << middle[1] << " " << middle[2];
}

// A panel preview is made only on the GUI thread and with the workspace's
// GL object; elsewhere nothing is made and the answer is false.
TEST_F(WorkspaceTest, APanelPreviewIsMadeOnlyOnTheGuiThreadWithTheGLObject) {
    ASSERT_TRUE(workspace->newProject(request("Previews")));
    std::shared_ptr<Panel> panel = app.project()->currentPanel();
    ASSERT_TRUE(panel);
    // Clears the preview that may have come with the new project, so whether one was made can be
    // seen from the pointer.
    panel->setPreviewImageCompressed(nullptr);
    EXPECT_FALSE(workspace->generatePanelPreview(panel, false)) << "no GL object";
    EXPECT_FALSE(panel->previewImageCompressed());
    useGLView();
    // Starts as true, so a false afterwards can only be the answer of the call on the other
    // thread.
    bool offThread = true;
    std::thread worker([&] { offThread = workspace->generatePanelPreview(panel, false); });
    // The GUI thread waits here and handles no events. A call that passed its work to the GUI
    // thread and waited for it would therefore hang instead of answering false.
    worker.join();
    EXPECT_FALSE(offThread) << "off the GUI thread";
    EXPECT_FALSE(panel->previewImageCompressed());
    // The same call on the same panel succeeds now, so the refusals above were due to the missing
    // GL object and to the thread.
    EXPECT_TRUE(workspace->generatePanelPreview(panel, false));
    EXPECT_TRUE(panel->previewImageCompressed());
}

// The preview is drawn by the canvas view's renderer: a GL object without
// a canvas view makes none and leaves the stored one.
TEST_F(WorkspaceTest, APanelPreviewNeedsTheCanvasView) {
    ASSERT_TRUE(workspace->newProject(request("NoView")));
    std::shared_ptr<Panel> panel = app.project()->currentPanel();
    ASSERT_TRUE(panel);
    const std::shared_ptr<SimpleImage> stored = bluePreview();
    panel->setPreviewImageCompressed(stored);
    useGLObject();
    EXPECT_FALSE(workspace->generatePanelPreview(panel, false));
    // The pointers are compared, so even a new picture with the same content would count as a
    // replacement.
    EXPECT_EQ(panel->previewImageCompressed(), stored);
}

// The preview shows the canvas the right way up, at the preview size.
TEST_F(WorkspaceTest, APanelPreviewShowsTheCanvasUpright) {
    std::shared_ptr<Panel> panel;
    std::shared_ptr<Layer> layer;
    ASSERT_NO_FATAL_FAILURE(newProjectLayer(request("Upright"), panel, layer));
    // Red above, blue below.
    layer->fillColorLayer(0, 0, 64, 24, 255, 0, 0, 255);
    // Blue goes over the rows from 24 down, so the boundary lies in the middle of the 48 rows.
    layer->fillColorLayer(0, 24, 64, 48, 0, 0, 255, 255);
    useGLView();
    ASSERT_TRUE(workspace->generatePanelPreview(panel, true));
    SimpleImage pixels(*panel->previewImageCompressed());
    ASSERT_TRUE(pixels.decompressJPEG());
    // A canvas of 64 x 48 is previewed at its own size, so canvas coordinates can be used for the
    // samples below.
    EXPECT_EQ(pixels.width, 64);
    EXPECT_EQ(pixels.height, 48);
    const int channels = int(pixels.size / G3D::uint64(pixels.width * pixels.height));
    auto at = [&](int x, int y) {
        // The offset is rows times width plus column, then times the channels: (32, 40) is pixel
        // 40 * 64 + 32 = 2592.
        const unsigned char* p = pixels.data + (size_t(y) * pixels.width + x) * size_t(channels);
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    // Rows 8 and 40 lie 16 rows from the boundary on either side, clear of the colours that JPEG
    // mixes along it. A picture drawn upside down would swap the two samples.
    const std::array<int, 3> top = at(32, 8), bottom = at(32, 40);
    EXPECT_TRUE(top[0] > 200 && top[2] < 60) << top[0] << " " << top[1] << " " << top[2];
    EXPECT_TRUE(bottom[0] < 60 && bottom[2] > 200) << bottom[0] << " " << bottom[1] << " " << bottom[2];
}

// A canvas of more tiles than the renderer uploads in one go is previewed
// whole: its last tile, bottom right, shows too.
TEST_F(WorkspaceTest, APanelPreviewOfALargeCanvasShowsItWhole) {
    NewProjectRequest r = request("Large");
    // 34 tiles each way make 34 * 34 = 1156 tiles that the painted layer has to show.
    r.width = 34 * TileUtils::tileSize;
    r.height = 34 * TileUtils::tileSize;
    std::shared_ptr<Panel> panel;
    std::shared_ptr<Layer> layer;
    ASSERT_NO_FATAL_FAILURE(newProjectLayer(r, panel, layer));
    useGLView();
    // Painted after the view has shown it: no texture holds the red yet.
    layer->fillColorLayer(0, 0, r.width, r.height, 255, 0, 0, 255);
    ASSERT_TRUE(workspace->generatePanelPreview(panel, true));
    SimpleImage pixels(*panel->previewImageCompressed());
    ASSERT_TRUE(pixels.decompressJPEG());
    // The sample below lies two pixels in from the right and bottom edges, so a preview that is
    // too small must stop the test first.
    ASSERT_GT(pixels.width, 4);
    const int channels = int(pixels.size / G3D::uint64(pixels.width * pixels.height));
    // A pixel close to the bottom right corner belongs to the last tile. It stays without red if
    // the drawing ends before every tile has its texture.
    const unsigned char* p =
        pixels.data + (size_t(pixels.height - 2) * pixels.width + size_t(pixels.width - 2)) * size_t(channels);
    EXPECT_TRUE(p[0] > 200 && p[2] < 60) << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
}

TEST_F(WorkspaceTest, PanelsWithoutPreviewOpenWithoutANoticeAndTheNextSaveWritesTheirPreviews) {
    useGLView();
    // As a save cut short or another tool leaves them: two panel files
    // without a preview, the second painted red.
    const std::string path = dir.file("Bare/Bare.qmz");
    // With a null preview the writer sets none, so both panel files are saved without a picture.
    writeShownAndRedProject(path, nullptr);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(workspace->openProject(path, true));
    // The text after the check is evaluated only when the check fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(boxes->shown.empty()) << boxes->shown.front().text.toStdString() << "\n"
                                      << boxes->shown.front().detailed.toStdString();
    ASSERT_NE(app.project(), nullptr);
    EXPECT_FALSE(app.project()->changedSinceSave());
    ASSERT_TRUE(QTest::qWaitFor([&] { return workspace->panel() && workspace->panel()->canvasLoaded(); }, 60000));
    EXPECT_EQ(workspace->panel()->name(), "Shown");
    std::shared_ptr<Panel> red = app.project()->panel(uint64_t(1));
    // The panel without a preview is marked as changed although the project is not. This mark is
    // what makes the next save write the panel again.
    EXPECT_TRUE(red->changedSinceSave());
    EXPECT_FALSE(red->canvasLoaded()) << "the preview must come from a canvas not yet read";

    // Starts before the save, since the line that names "Red" is logged while its preview is made.
    LogCapture log;
    ASSERT_TRUE(workspace->saveAll(false, false));
    EXPECT_TRUE(boxes->shown.empty());
    EXPECT_FALSE(red->changedSinceSave());
    // Shows that the preview was made during the save and not when the project was opened.
    EXPECT_TRUE(log.has("QWorkspaceWidget::generatePanelPreview Red\n")) << log.text();
    for (const char* name : {"Shown", "Red"}) {
        SCOPED_TRACE(name);
        // A fresh panel object reads the file from disk, so the check does not see the preview
        // that the open project holds in memory. The header alone is enough to get it.
        Panel saved;
        saved.setCurrentFilePath(app.project()->panelFolderPath() + "/" + name + ".qmn");
        std::string error;
        ASSERT_TRUE(saved.loadHeader(error));
        EXPECT_EQ(error, "");
        std::shared_ptr<SimpleImage> preview = saved.previewImageCompressed();
        ASSERT_TRUE(preview && preview->data);
        SimpleImage pixels(*preview);
        ASSERT_TRUE(pixels.decompressJPEG());
        // The decompressed preview is stepped through at four bytes for each pixel here, to the
        // same middle pixel that previewMiddle takes.
        const unsigned char* middle = pixels.data + (size_t(pixels.height / 2) * pixels.width + pixels.width / 2) * 4;
        if (std::string(name) == "Red")
            EXPECT_TRUE(middle[0] > 200 && middle[1] < 60 && middle[2] < 60)
                << middle[0] << " " << middle[1] << " " << middle[2];
        else
            EXPECT_FALSE(middle[0] > 200 && middle[1] < 60) << "only the red panel is red";
    }
}

// Notes come in their own read-only dialog, after the panel shows; type 0
// until ticked for this text, type 1 always, type 2 never.
TEST_F(WorkspaceTest, ProjectNotesShowInTheirDialogAsTheirTypeSays) {
    ASSERT_TRUE(workspace->newProject(request("Notes")));
    const std::string path = app.project()->currentFilePath();
    // Opens the project, changes notes and type, and closes it again. Closing without a question
    // writes the change, which is how the notes get into the file that the next opening reads.
    auto store = [&](const std::string& notes, ProjectNotesType type) {
        ASSERT_TRUE(workspace->openProject(path, true));
        app.project()->projectNotes() = notes;
        app.project()->setProjectNotesType(type);
        app.project()->setChangedSinceSave(true);
        ASSERT_TRUE(workspace->closeProject(false, false));
    };
    // `store` and `shownOnOpen` both open the project themselves, so the one just made has to be
    // closed first.
    ASSERT_TRUE(workspace->closeProject(false, false));

    bool tick = false;
    struct Seen {
        QString title, notes;
        // Whether a panel is current is noted while the dialog is up. Asked after the opening, the
        // answer would be yes in either order.
        bool readOnly = false, closeButton = false, panelShown = false;
    };
    std::vector<Seen> seen;
    // Stands in for the person: it reads the dialog without showing it and leaves the check box as
    // `tick` says.
    workspace->runProjectNotes = [&](QProjectNotesWelcomeDialog& dialog) {
        seen.push_back({dialog.windowTitle(), dialog.notesTextEdit()->toPlainText(),
                        dialog.notesTextEdit()->isReadOnly(), dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint),
                        workspace->panel() != nullptr});
        dialog.dontShowAgainCheckBox()->setChecked(tick);
    };
    auto shownOnOpen = [&](bool tickIt) {
        // The list is emptied for each opening, so the returned size is the number of dialogs of
        // this opening alone.
        seen.clear();
        tick = tickIt;
        EXPECT_TRUE(workspace->openProject(path, true));
        for (const auto& m : boxes->shown) EXPECT_NE(m.text, "Read me") << "notes belong in their own dialog";
        EXPECT_TRUE(workspace->closeProject(false, false));
        return seen.size();
    };

    store("Read me", ProjectNotesType::ShowOnOpenFirstOnly);
    ASSERT_EQ(shownOnOpen(false), 1u);
    // The box was left unticked the first time, so the same notes have to come up again.
    shownOnOpen(false);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, "Quillmere: Project Notes");
    EXPECT_EQ(seen[0].notes, "Read me");
    EXPECT_TRUE(seen[0].readOnly);
    EXPECT_TRUE(seen[0].closeButton);
    EXPECT_TRUE(seen[0].panelShown);
    // This opening still shows the dialog and ticks the box; the tick takes effect from the next
    // opening on.
    EXPECT_EQ(shownOnOpen(true), 1u);
    EXPECT_EQ(shownOnOpen(false), 0u);

    // The box was ticked for "Read me". The tick belongs to that text, so other notes are shown
    // although the type is the same.
    store("Read me again", ProjectNotesType::ShowOnOpenFirstOnly);
    EXPECT_EQ(shownOnOpen(true), 1u) << "changed notes show again";
    store("Read me again", ProjectNotesType::ShowOnOpenAlways);
    // The text is unchanged and was ticked just before, but with this type the tick is not heeded,
    // here and in the next opening.
    EXPECT_EQ(shownOnOpen(true), 1u);
    EXPECT_EQ(shownOnOpen(false), 1u);
    store("Read me again", ProjectNotesType::DontShowOnOpen);
    EXPECT_EQ(shownOnOpen(false), 0u);
}

// A clip's missing media is named with the opened panel already on screen.
TEST_F(WorkspaceTest, ClipMediaIsLinkedAfterTheCurrentPanelShows) {
    ASSERT_TRUE(workspace->newProject(request("Clips")));
    const std::string path = app.project()->currentFilePath();
    // The library id belongs to no known library, so the sound file cannot be found when the
    // project is opened again.
    auto clip = std::make_shared<Clip>("no such library", "voice.wav");
    app.project()->addClip(clip);
    app.project()->setChangedSinceSave(true);
    ASSERT_TRUE(workspace->saveAll(false, false));
    ASSERT_TRUE(workspace->closeProject(false, false));

    boxes->shown.clear();
    std::vector<bool> panelBehind;
    boxes->onShow = [&](const WorkspaceMessage& m) {
        // The current panel is looked at while the box is being shown. After openProject has
        // returned there is a current panel whatever the order was.
        if (m.text.contains("audio file(s)")) panelBehind.push_back(workspace->panel() != nullptr);
    };
    ASSERT_TRUE(workspace->openProject(path, true));
    // The hook refers to a local of this test, and the fixture's destructor may still show boxes
    // after that local is gone.
    boxes->onShow = nullptr;
    ASSERT_EQ(panelBehind.size(), 1u);
    EXPECT_TRUE(panelBehind[0]);
}

// Closing keeps the layout of the workspace shown and lets the views'
// OpenGL objects go; the start screen has no layout of its own to keep.
TEST_F(WorkspaceTest, ClosingAProjectKeepsTheLayoutAndReleasesTheViews) {
    ASSERT_TRUE(workspace->newProject(request("Layout")));
    // The layout that is kept is that of a document view. In mode 0, the start screen, there would
    // be nothing to save and the log lines below would be missing.
    ASSERT_NE(workspace->viewportMode(), 0);
    LogCapture log;
    ASSERT_TRUE(workspace->closeProject(false, false));
    const std::string text = log.text();
    const size_t close = text.find("closeProject\n");
    const size_t save = text.find(" UI Save: ");
    ASSERT_NE(close, std::string::npos);
    ASSERT_NE(save, std::string::npos) << text;
    // The order in the log shows that the layout is saved as part of the closing and not by some
    // step before it. The last search starts at the save line for the same reason.
    EXPECT_LT(close, save);
    EXPECT_NE(text.find("QWorkspaceWidget::saveUISettings ", save), std::string::npos);
}

// The queues empty on close without a history refresh of their own: the
// palettes follow the project notice.
TEST_F(WorkspaceTest, ClosingAProjectEmptiesTheQueuesWithoutAHistoryRefresh) {
    ASSERT_TRUE(workspace->newProject(request("Queues")));
    run(new ScriptCommand("A"));
    run(new ScriptCommand("B"));
    // Leaves A on the undo queue and B on the redo queue, so the closing has something to empty in
    // each of them.
    workspace->undoCommand();
    const int refreshes = historyRefreshes;
    ASSERT_TRUE(workspace->closeProject(false, false));
    EXPECT_TRUE(workspace->undoQueue().empty());
    EXPECT_TRUE(workspace->redoQueue().empty());
    EXPECT_EQ(historyRefreshes, refreshes);
}

TEST_F(WorkspaceTest, SaveAllAsksAsTheCallerSays) {
    ASSERT_TRUE(workspace->newProject(request("Ask")));
    // Nothing changed: no box, still true.
    boxes->shown.clear();
    EXPECT_TRUE(workspace->saveAll(true, true));
    EXPECT_TRUE(boxes->shown.empty());

    Project& project = *app.project();
    project.setChangedSinceSave(true);
    // The scripted answers stand for buttons: 0 refuses and makes the save answer false, -1
    // discards and 1 saves.
    boxes->answers = {0};
    EXPECT_FALSE(workspace->saveAll(true, false)); // "Continue"
    EXPECT_TRUE(project.changedSinceSave());
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_EQ(boxes->shown[0].title, "Quillmere: Save changes");
    EXPECT_EQ(boxes->shown[0].text, "The Current Project has been modified.\n\n");

    boxes->answers = {-1};
    // Discarding lets the caller go on, so the answer is true, but nothing is written and the
    // project stays marked as changed.
    EXPECT_TRUE(workspace->saveAll(true, true)); // Discard
    EXPECT_TRUE(project.changedSinceSave());

    // A cancelled prompt keeps the project open.
    boxes->answers = {0};
    // The refusal of the save prompt is passed on by closeProject, which then leaves the same
    // project object open.
    EXPECT_FALSE(workspace->closeProject(true, false));
    EXPECT_EQ(app.project(), &project);

    boxes->answers = {1};
    EXPECT_TRUE(workspace->saveAll(true, true));
    EXPECT_FALSE(project.changedSinceSave());
}

// The project file's own prompt warns: Save, Discard, Cancel, Save default.
TEST_F(WorkspaceTest, SavingTheProjectFileAsksInAWarningBox) {
    ASSERT_TRUE(workspace->newProject(request("AskFile")));
    Project& project = *app.project();
    project.setChangedSinceSave(true);
    boxes->shown.clear();
    // The answers are used up in order, one for each of the three calls below.
    boxes->answers = {0, -1, 1};
    EXPECT_FALSE(workspace->saveProject(true)); // Cancel
    EXPECT_TRUE(workspace->saveProject(true));  // Discard
    // Checked between the second and the third call: the first two must not have cleared the mark,
    // or the third would have had no reason to ask.
    EXPECT_TRUE(project.changedSinceSave());
    EXPECT_TRUE(workspace->saveProject(true)); // Save
    EXPECT_FALSE(project.changedSinceSave());
    ASSERT_EQ(boxes->shown.size(), 3u);
    const WorkspaceMessage& box = boxes->shown[0];
    EXPECT_EQ(box.icon, WorkspaceMessage::Icon::Warning);
    EXPECT_EQ(box.title, "Quillmere: Save changes");
    EXPECT_EQ(box.text, "The Current Project has been modified.");
    EXPECT_EQ(box.informative, "Do you want to save changes?");
    ASSERT_EQ(box.buttons.size(), 3u);
    EXPECT_EQ(box.buttons[0].standard, WorkspaceMessage::Standard::Save);
    EXPECT_EQ(box.buttons[1].standard, WorkspaceMessage::Standard::Discard);
    EXPECT_EQ(box.buttons[2].standard, WorkspaceMessage::Standard::Cancel);
    // The default is a position in the list of buttons, so 0 is Save.
    EXPECT_EQ(box.defaultButton, 0);
}

// ---- Auto-save ----------------------------------------------------------------------

TEST_F(WorkspaceTest, AutoSaveCountsTicks) {
    struct Case {
        int seconds;
        int ticks;
        bool saved;
    };
    // The count starts at -1 and each tick adds one. With 3 seconds the ticks give 0, 1, 2, 3, so
    // the save comes on the fourth; with 60 seconds the count is 59 after 60 ticks and the save
    // comes on the 61st.
    const Case cases[] = {{60, 60, false}, {60, 61, true}, {3, 4, true}, {3, 3, false}};
    ASSERT_TRUE(workspace->newProject(request("Ticks")));
    prefs().setAutoSaveConfirm(false);
    for (const Case& c : cases) {
        // The case is told apart in a failure by one number: 60 seconds and 61 ticks give 6061.
        SCOPED_TRACE(c.seconds * 100 + c.ticks);
        prefs().setAutoSaveSeconds(c.seconds);
        app.project()->setChangedSinceSave(true);
        // Starting again sets the count back to -1, so the ticks left over from the case before do
        // not count towards this one.
        workspace->startAutoSaveTimer();
        ASSERT_NE(workspace->autoSaveTimer(), nullptr);
        EXPECT_EQ(workspace->autoSaveTimer()->interval(), 1000);
        // The slot is called directly, so a minute of ticks takes no real time. The interval
        // checked above is what ties a tick to a second.
        for (int i = 0; i < c.ticks; ++i) workspace->setAutoSaveTimer();
        EXPECT_EQ(!app.project()->changedSinceSave(), c.saved);
        // Saving starts the countdown again.
        EXPECT_NE(workspace->autoSaveTimer(), nullptr);
    }
    EXPECT_TRUE(boxes->shown.empty());
}

TEST_F(WorkspaceTest, AutoSavePausesAndSwitchesOff) {
    prefs().setAutoSaveSeconds(60);
    workspace->startAutoSaveTimer();
    EXPECT_EQ(workspace->autoSaveCount(), -1);
    for (int i = 0; i < 10; ++i) workspace->setAutoSaveTimer();
    // Ten ticks from -1 reach 9, well below the 60 that would save.
    EXPECT_EQ(workspace->autoSaveCount(), 9);
    workspace->pauseAutoSaveTimer();
    EXPECT_EQ(workspace->autoSaveTimer(), nullptr);
    EXPECT_EQ(workspace->autoSaveCount(), 9);
    workspace->continueAutoSaveTimer();
    // Pausing keeps the count, and continuing steps it back by one, from 9 to 8, before the timer
    // runs again.
    EXPECT_EQ(workspace->autoSaveCount(), 8);
    EXPECT_NE(workspace->autoSaveTimer(), nullptr);
    workspace->stopAutoSaveTimer();
    // A stop leaves 0, which is not the -1 that a start sets.
    EXPECT_EQ(workspace->autoSaveCount(), 0);

    prefs().setAutoSaveSeconds(0);
    workspace->startAutoSaveTimer();
    EXPECT_EQ(workspace->autoSaveTimer(), nullptr);
    // Continuing respects the preference as well: with 0 seconds it does not bring a timer back.
    workspace->continueAutoSaveTimer();
    EXPECT_EQ(workspace->autoSaveTimer(), nullptr);
}

TEST_F(WorkspaceTest, AFailingAutoSaveKeepsTheLastSaveAndSaysSoEachTime) {
    ASSERT_TRUE(workspace->newProject(request("Fails")));
    Project& project = *app.project();
    const std::string good = project.currentFilePath();
    std::string saved;
    {
        // The bytes of the good file are read before the saves are blocked, for the comparison
        // after the failures.
        std::ifstream in(good, std::ios::binary);
        saved.assign(std::istreambuf_iterator<char>(in), {});
    }
    // A folder stands where the file is written before it moves into
    // place: every save fails half way.
    std::filesystem::create_directories(good + ".temp/in-the-way");
    // With 2 seconds the three ticks of a round give 0, 1 and 2, so each round ends in exactly one
    // attempt to save.
    prefs().setAutoSaveSeconds(2);
    prefs().setAutoSaveConfirm(false);
    boxes->shown.clear();
    for (int round = 0; round < 3; ++round) {
        // Set in each round, so that a round does not depend on what the failure before it did to
        // the mark.
        project.setChangedSinceSave(true);
        workspace->startAutoSaveTimer();
        for (int i = 0; i < 3; ++i) workspace->setAutoSaveTimer();
    }
    int errors = 0;
    // Only critical boxes are counted, one for each failing round.
    for (const auto& m : boxes->shown) errors += m.icon == WorkspaceMessage::Icon::Critical;
    EXPECT_EQ(errors, 3) << "a later failing round is not silent";
    EXPECT_TRUE(project.changedSinceSave());
    std::ifstream in(good, std::ios::binary);
    // The project file has the same bytes as before, so the failed saves did not get as far as
    // replacing it.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), saved);

    // A save by hand still reports its failure.
    EXPECT_FALSE(workspace->saveAll(false, true));
    EXPECT_EQ(boxes->shown.back().icon, WorkspaceMessage::Icon::Critical);
}

// An auto-save never starts inside a box or a progress dialog: a save run
// in their event loop would wait for the job they belong to (an open asking
// about missing sound files), and the program would hang.
TEST_F(WorkspaceTest, AnAutoSaveWaitsUntilNoBoxIsOpen) {
    ASSERT_TRUE(workspace->newProject(request("Waits")));
    Project& project = *app.project();
    // With 1 second the second tick is already due, so the three ticks given while the dialog is
    // open would save at least once if nothing held them back.
    prefs().setAutoSaveSeconds(1);
    prefs().setAutoSaveConfirm(false);
    project.setChangedSinceSave(true);
    workspace->startAutoSaveTimer();
    // An empty dialog stands in for a box. The workspace did not open it, so it has to be noticed
    // through the application's active modal widget.
    QDialog box;
    box.setModal(true);
    box.show();
    // The ticks must wait until the dialog counts as active; sent earlier they would save as
    // usual.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeModalWidget() == &box; }, 60000));
    for (int i = 0; i < 3; ++i) workspace->setAutoSaveTimer();
    EXPECT_TRUE(project.changedSinceSave()) << "saved from inside the box";
    box.hide();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeModalWidget() == nullptr; }, 60000));
    // One tick is enough after the dialog has gone. The countdown had already run out, and the
    // held back save does not start a new one first.
    workspace->setAutoSaveTimer();
    EXPECT_FALSE(project.changedSinceSave()) << "the save did not come once the box was gone";
}

// Maps the path of each regular file below the folder to its content. Comparing two such maps
// finds added, removed and changed files in one step; folders alone do not show in it.
std::map<std::string, std::string> filesUnder(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().string()].assign(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

// Save As asks in its own dialog for the copy's name and the folder its
// folder goes in, starting from the project's name beside its folder.
TEST_F(WorkspaceTest, SaveAsAsksForTheNameAndTheParentFolderInItsOwnDialog) {
    ASSERT_TRUE(workspace->newProject(request("Original")));
    Project& project = *app.project();
    const QFileInfo file(QString::fromStdString(project.currentFilePath()));
    const std::string elsewhere = dir.file("Elsewhere");
    std::filesystem::create_directories(elsewhere);
    QString title, name, parent;
    bool asked = false;
    // saveAllAsAsked does not return while its dialog is open. The timer fires inside the dialog's
    // event loop and is the only thing that can answer it.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* dialog = dynamic_cast<QSaveAsProjectDialog*>(QApplication::activeModalWidget());
        // No modal widget yet, or a different one: leave the timer running and look again at the
        // next tick.
        if (!dialog) return;
        // Stopped before the fields are filled, so a later tick does not answer the dialog a
        // second time.
        answer.stop();
        asked = true;
        // The dialog's own proposals are copied before they are overwritten, and are compared
        // after the dialog has closed.
        title = dialog->windowTitle();
        name = dialog->projectNameLineEdit->text();
        parent = dialog->parentDirectoryLineEdit->text();
        dialog->projectNameLineEdit->setText("Copy");
        dialog->parentDirectoryLineEdit->setText(QString::fromStdString(elsewhere));
        dialog->accept();
    });
    answer.start(20);
    EXPECT_TRUE(workspace->saveAllAsAsked());
    ASSERT_TRUE(asked) << "no dialog came up";
    EXPECT_EQ(title, "Quillmere: Save As All");
    EXPECT_EQ(name, file.completeBaseName());
    // The project file lies in a folder of its own, so the proposed parent is one level above that
    // folder. cleanPath resolves the ".." in the same way for the comparison.
    EXPECT_EQ(parent, QDir::cleanPath(file.dir().absolutePath() + "/.."));
    // The project moves on to the copy, which gets a folder of its own below the chosen one, named
    // like the file.
    EXPECT_EQ(project.currentFilePath(), elsewhere + "/Copy/Copy.qmz");
    EXPECT_TRUE(std::filesystem::exists(elsewhere + "/Copy/Copy.qmz"));
}

// A name typed with a separator names one folder, made legal as New
// Project makes its name, and the copy opens with every panel.
TEST_F(WorkspaceTest, SaveAsMakesATypedNameLegalAndTheCopyOpensWhole) {
    ASSERT_TRUE(workspace->newProject(request("Two Panels")));
    Project& project = *app.project();
    auto second = std::make_shared<Panel>("Shot B", 64, 48, project.defaults());
    ASSERT_TRUE(workspace->addPanel(second, workspace->panel(), false, true, false, true));
    ASSERT_EQ(project.panelCount(), 2u);
    const std::string elsewhere = dir.file("Elsewhere");
    std::filesystem::create_directories(elsewhere);
    // Registered before the call that opens the dialog, because that call does not return until
    // the dialog is closed.
    quilltest::whenModal<QSaveAsProjectDialog>([&](QSaveAsProjectDialog& dialog) {
        dialog.projectNameLineEdit->selectAll();
        // The keys go through the line edit one by one, as a person types them, so whatever the
        // field does with input takes part, which setText could bypass.
        QTest::keyClicks(dialog.projectNameLineEdit, "Ep 1/2");
        dialog.parentDirectoryLineEdit->selectAll();
        QTest::keyClicks(dialog.parentDirectoryLineEdit, QString::fromStdString(elsewhere));
        dialog.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    });
    boxes->shown.clear();
    EXPECT_TRUE(workspace->saveAllAsAsked());
    // Each box that came up is reported with its text, which says more than a count that is not 0.
    for (const auto& m : boxes->shown) ADD_FAILURE() << "box: " << m.text.toStdString();
    // The space and the slash both become underscores, so "Ep 1/2" is one folder and one file
    // named Ep_1_2.
    const std::string copy = elsewhere + "/Ep_1_2/Ep_1_2.qmz";
    EXPECT_EQ(project.currentFilePath(), copy);
    EXPECT_FALSE(std::filesystem::exists(elsewhere + "/Ep 1")) << "the separator made a folder";
    // A second project object reads the copy from disk, so the count comes from the file and not
    // from the project that is still open.
    Project back;
    back.setCurrentFilePath(copy);
    std::string error;
    ASSERT_TRUE(back.load(error, nullptr)) << error;
    EXPECT_EQ(back.panelCount(), 2u) << error;
}

// However the copy's name reaches the save, a project file that names
// fewer panels than the project holds is a failed save, and says so.
TEST_F(WorkspaceTest, ASaveAsWhoseFileLacksPanelsSaysItFailed) {
    ASSERT_TRUE(workspace->newProject(request("Two Panels")));
    Project& project = *app.project();
    auto second = std::make_shared<Panel>("Shot B", 64, 48, project.defaults());
    ASSERT_TRUE(workspace->addPanel(second, workspace->panel(), false, true, false, true));
    const std::string elsewhere = dir.file("Elsewhere");
    std::filesystem::create_directories(elsewhere);
    boxes->shown.clear();
    // Calls the save itself with the raw name, past the dialog that makes typed names legal. The
    // slash is still in it, and the save has to notice that the panels did not make it into the
    // file.
    EXPECT_FALSE(workspace->saveAllAs(QString::fromStdString(elsewhere), "Ep 1/2"));
    ASSERT_FALSE(boxes->shown.empty()) << "no box";
    const WorkspaceMessage& box = boxes->shown.back();
    EXPECT_EQ(box.icon, WorkspaceMessage::Icon::Critical);
    // The three texts of the box are joined, so the check does not depend on which of them carries
    // which part.
    const std::string said = (box.text + "\n" + box.informative + "\n" + box.detailed).toStdString();
    EXPECT_NE(said.find("2 of 2 panels"), std::string::npos) << said;
    EXPECT_NE(said.find("\"Shot B\""), std::string::npos) << said;
    EXPECT_NE(said.find("Save As..."), std::string::npos) << "says what to do: " << said;
    EXPECT_TRUE(project.changedSinceSave());
}

// A save that fails shows the savers' texts (the file and the system's
// reason) in a critical "Error" box with OK, and changes nothing on disk.
TEST_F(WorkspaceTest, AFailedSaveShowsTheSaversTextsInAnErrorBox) {
    enum class Blocker { ReadOnlyFolder, FullDisk };
    struct Case {
        const char* what;
        Blocker blocker;
        bool projectFileOnly;
        WriteFailureKind kind;
    };
    const Case cases[] = {
        {"read-only panel folder", Blocker::ReadOnlyFolder, false, WriteFailureKind::NotWritable},
        {"full disk", Blocker::FullDisk, false, WriteFailureKind::NoSpace},
        {"project file alone, full disk", Blocker::FullDisk, true, WriteFailureKind::NoSpace},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The position in the table gives a letter, so the cases use BlockedA, BlockedB and
        // BlockedC. A name used twice would be refused, since its folder exists.
        ASSERT_TRUE(workspace->newProject(request(std::string("Blocked") + char('A' + (&c - cases)))));
        Project& project = *app.project();
        const std::string projectFolder = G3D::FilePath::parent(project.currentFilePath());
        std::shared_ptr<Panel> panel = project.panel(uint64_t(0));
        ASSERT_TRUE(panel);
        // In the case of the project file alone the panel stays unmarked, and its name is not
        // expected in the message.
        if (!c.projectFileOnly) panel->setChangedSinceSave(true);
        project.setChangedSinceSave(true);
        // Taken after the marks are set and before the blocker goes up, so any difference later
        // comes from the failed save.
        const auto before = filesUnder(projectFolder);
        boxes->shown.clear();
        bool saved;
        {
            // One of the two blockers is created in each case. Both end with this block, so the
            // folder can be read, and the project closed, under normal conditions afterwards.
            std::optional<ReadOnlyPanelFolder> readOnly;
            std::optional<FullDisk> full;
            if (c.blocker == Blocker::ReadOnlyFolder) {
                readOnly.emplace(project);
                // Some systems and users can write into a read-only folder; the case would then
                // test nothing, so the whole test is skipped.
                if (!readOnly->active()) GTEST_SKIP() << "no way to make a folder read-only here";
            } else {
                full.emplace();
            }
            saved = c.projectFileOnly ? workspace->saveProject(false) : workspace->saveAll(false, true);
        }
        EXPECT_FALSE(saved);
        ASSERT_EQ(boxes->shown.size(), 1u);
        const WorkspaceMessage& box = boxes->shown.front();
        EXPECT_EQ(box.icon, WorkspaceMessage::Icon::Critical);
        EXPECT_EQ(box.title, "Error");
        const std::string said = box.text.toStdString();
        if (!c.projectFileOnly) EXPECT_NE(said.find(panel->name()), std::string::npos) << said;
        EXPECT_NE(said.find(projectFolder), std::string::npos) << "names the file: " << said;
        // The text is sorted into a kind of failure, so the check does not depend on the system's
        // exact wording.
        EXPECT_EQ(writeFailureKind(said), c.kind) << said;
        ASSERT_EQ(box.buttons.size(), 1u);
        EXPECT_EQ(box.buttons[0].standard, WorkspaceMessage::Standard::Ok);
        // The last good files stay as they were, and the work stays marked.
        EXPECT_EQ(filesUnder(projectFolder), before);
        EXPECT_TRUE(project.changedSinceSave());
        if (!c.projectFileOnly) EXPECT_TRUE(panel->changedSinceSave());
        ASSERT_TRUE(workspace->closeProject(false, false));
    }
}

// The project folder removed from outside while the project is open, then a
// save: it says so, writes nothing by itself, and Save As... or re-creating
// writes the whole project, or says which panels could not come back.
TEST_F(WorkspaceTest, ASaveAfterTheProjectFolderWentSaysSoAndWritesTheWholeFolderOrNothing) {
    // The values are the scripted answers that stand for the buttons and are passed on as numbers
    // below.
    enum class Answer { Cancel = 1, SaveAs = 2, Recreate = 3 };
    struct Case {
        const char* what;
        Answer answer;
        // With this set, one panel is dropped from memory before the folder goes, so that its file
        // was the last place that held it.
        bool unloadOne;
        // What saveAll is expected to answer. It is true even where one panel could not be
        // written, as that loss is told in a box of its own.
        bool saved;
    };
    const Case cases[] = {
        {"cancelled", Answer::Cancel, false, false},
        {"re-created whole", Answer::Recreate, false, true},
        {"re-created, one panel only on disk", Answer::Recreate, true, true},
        {"saved elsewhere", Answer::SaveAs, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = std::string("Gone") + char('A' + (&c - cases));
        ASSERT_TRUE(workspace->newProject(request(name)));
        workspace->runCommand(std::make_shared<NewPanelCommand>(app.project()->panels().back()->uuid(),
                                                                PanelIncrement::Panel, false, false),
                              std::string());
        ASSERT_TRUE(workspace->saveAll(false, false));
        Project& project = *app.project();
        ASSERT_EQ(project.panelCount(), 2u);
        const std::string file = project.currentFilePath();
        const std::string folder = G3D::FilePath::parent(file);
        std::shared_ptr<Panel> current = workspace->panel();
        ASSERT_TRUE(current);
        // The panel that is not current. It is the one whose content can be dropped from memory.
        std::shared_ptr<Panel> other =
            project.panel(uint64_t(0)) == current ? project.panel(uint64_t(1)) : project.panel(uint64_t(0));
        if (c.unloadOne) {
            ASSERT_TRUE(app.projectPanelManager()->unloadPanel(other->uuid()));
            ASSERT_FALSE(other->canvasLoaded());
        } else {
            // Canvas and stage are both brought into memory, since a panel can be written whole
            // only when both parts are held.
            ASSERT_TRUE(other->canvas(true) && other->stage(true));
        }
        ASSERT_TRUE(current->canvas(true) && current->stage(true));
        std::filesystem::remove_all(folder);
        // Without a change the save would have nothing to do and might not notice that the folder
        // is gone.
        current->setChangedSinceSave(true);
        const std::string copyFolder = dir.file(name + "Copy");
        std::filesystem::create_directories(copyFolder);
        // Takes the place of the Save As dialog and answers with a folder and a name. It matters
        // only in the case that chooses Save As.
        workspace->askSaveAllAs = [&] {
            return std::optional<std::pair<QString, QString>>({QString::fromStdString(copyFolder), "Copy"});
        };

        boxes->shown.clear();
        boxes->answers = {int(c.answer)};
        EXPECT_EQ(workspace->saveAll(false, false), c.saved);
        ASSERT_FALSE(boxes->shown.empty());
        const WorkspaceMessage& box = boxes->shown.front();
        EXPECT_EQ(box.icon, WorkspaceMessage::Icon::Critical);
        EXPECT_TRUE(box.text.contains(QString::fromStdString(folder))) << box.text.toStdString();
        EXPECT_TRUE(box.text.contains("no longer exists")) << box.text.toStdString();
        ASSERT_GE(box.buttons.size(), 3u);
        EXPECT_EQ(box.buttons[0].label, "Save As...");
        EXPECT_EQ(box.buttons[1].label, "Re-create Folder");
        // The details name the other panel in the case where it was unloaded, and must not name it
        // in the others: a warning about a loss that does not happen would be wrong too.
        EXPECT_EQ(box.detailed.contains(QString::fromStdString(other->name())), c.unloadOne)
            << "names the panel that only the folder held";

        if (c.answer == Answer::Cancel) {
            EXPECT_FALSE(std::filesystem::exists(folder)) << "nothing is written by itself";
            EXPECT_TRUE(current->changedSinceSave());
            EXPECT_TRUE(workspace->window()->windowTitle().contains("*"));
            // A second save asks again instead of doing nothing.
            boxes->answers = {1};
            EXPECT_FALSE(workspace->saveAll(false, false));
            // Two boxes in total, one for each attempt, since the list has not been cleared in
            // between.
            EXPECT_EQ(boxes->shown.size(), 2u);
        } else if (c.answer == Answer::Recreate) {
            const std::string panels = folder + "/" + project.panelFilePath();
            EXPECT_TRUE(std::filesystem::exists(file));
            // The folders for assets and for the waste bin have to come back as well, not only the
            // files that the save writes.
            EXPECT_TRUE(std::filesystem::is_directory(folder + "/" + project.localAssetsFilePath()));
            EXPECT_TRUE(std::filesystem::is_directory(panels + "/" + project.wasteBinFilePath()));
            EXPECT_TRUE(std::filesystem::exists(current->currentFilePath()));
            EXPECT_EQ(project.currentFilePath(), file);
            if (c.unloadOne) {
                // The first box asked what to do; the last one reports the panel that could not be
                // written.
                ASSERT_GE(boxes->shown.size(), 2u) << "the partial write is reported";
                EXPECT_EQ(boxes->shown.back().icon, WorkspaceMessage::Icon::Critical);
                EXPECT_TRUE(boxes->shown.back().detailed.contains(QString::fromStdString(other->name())));
            } else {
                EXPECT_TRUE(std::filesystem::exists(other->currentFilePath()));
                EXPECT_FALSE(current->changedSinceSave());
                // The folder opens again with both panels.
                ASSERT_TRUE(workspace->closeProject(false, false));
                ASSERT_TRUE(workspace->openProject(file, false));
                ASSERT_NE(app.project(), nullptr);
                // Read back from the re-created folder, so both panel files have to be complete
                // and named in the project file.
                EXPECT_EQ(app.project()->panelCount(), 2u);
            }
        } else {
            const std::string copy = copyFolder + "/Copy/Copy.qmz";
            EXPECT_EQ(project.currentFilePath(), copy);
            EXPECT_TRUE(std::filesystem::exists(copy));
            // The mark is cleared although the file went to another place: the copy is now the
            // project's own file.
            EXPECT_FALSE(current->changedSinceSave());
        }
        // Closing a project whose folder is gone offers to drop the changes.
        boxes->answers = {4};
        ASSERT_TRUE(workspace->closeProject(false, false));
    }
}

// The folder deleted from outside while four panels are open, two of them
// shown and drawn on: the shown panels were read whole (canvas and stage),
// so Re-create Folder and Save As write both; the two never shown are named
// as lost, the written project file names only the panels that have files,
// and the next save names the lost ones again instead of saying nothing.
TEST_F(WorkspaceTest, AfterTheFolderWentEveryPanelHeldInMemoryIsWrittenAndTheRestNamed) {
    enum class Answer { SaveAs = 2, Recreate = 3 };
    for (const Answer answer : {Answer::Recreate, Answer::SaveAs}) {
        const bool recreate = answer == Answer::Recreate;
        SCOPED_TRACE(recreate ? "re-created" : "saved elsewhere");
        // A name for each pass, since the first pass leaves its folder behind when it re-creates
        // it.
        const std::string name = recreate ? "HeldWhole" : "HeldWholeAs";
        ASSERT_TRUE(workspace->newProject(request(name)));
        // Three panels on top of the one that a new project has make the four that are checked
        // below.
        for (int i = 0; i < 3; ++i)
            workspace->runCommand(std::make_shared<NewPanelCommand>(app.project()->panels().back()->uuid(),
                                                                    PanelIncrement::Panel, false, false),
                                  std::string());
        ASSERT_TRUE(workspace->saveAll(false, false));
        Project& project = *app.project();
        ASSERT_EQ(project.panelCount(), 4u);
        workspace->setViewportMode(1, false);
        ProjectPanelManager& manager = *app.projectPanelManager();
        // A copy of the list, so positions 0 to 3 keep their meaning while panels are unloaded,
        // shown and saved.
        std::vector<std::shared_ptr<Panel>> panels(project.panels().begin(), project.panels().end());
        // No panel is current and none is marked as in use, so that each of them can be unloaded.
        workspace->setPanel(nullptr, false, false, false, false);
        manager.setPanelsInUse({});
        for (const auto& panel : panels) {
            ASSERT_TRUE(manager.unloadPanel(panel->uuid()));
            // Nothing is in memory at this point. What can be written later was therefore brought
            // in by showing the panels below.
            ASSERT_FALSE(panel->canvasLoaded() || panel->stageLoaded());
        }
        // Shown as a person shows them, then drawn on.
        for (int shown : {1, 2}) {
            workspace->setPanel(panels[size_t(shown)], false, false, false, false);
            // The loading runs in the background and the files are deleted soon after, so it has
            // to be finished here.
            manager.waitForLoads();
            ASSERT_TRUE(panels[size_t(shown)]->canvasLoaded());
            EXPECT_TRUE(panels[size_t(shown)]->stageLoaded()) << "a shown panel is held whole";
            panels[size_t(shown)]->setChangedSinceSave(true);
        }
        const std::string file = project.currentFilePath();
        const std::string folder = G3D::FilePath::parent(file);
        std::filesystem::remove_all(folder);
        const std::string elsewhere = dir.file(name + "Copy");
        std::filesystem::create_directories(elsewhere);
        workspace->askSaveAllAs = [&] {
            return std::optional<std::pair<QString, QString>>({QString::fromStdString(elsewhere), "Copy"});
        };
        const std::string written = recreate ? file : elsewhere + "/Copy/Copy.qmz";
        // Positions 0 and 3 are the panels that are not shown again, so their content went with
        // the folder.
        const QString lost0 = QString::fromStdString(panels[0]->name()),
                      lost3 = QString::fromStdString(panels[3]->name());

        boxes->shown.clear();
        boxes->answers = {int(answer)};
        // The save counts as done although two panels are missing; the second box carries that
        // news.
        EXPECT_TRUE(workspace->saveAll(false, false));
        ASSERT_EQ(boxes->shown.size(), 2u);
        const WorkspaceMessage& gone = boxes->shown[0];
        EXPECT_TRUE(gone.informative.contains("2 of 4 panels")) << gone.informative.toStdString();
        EXPECT_TRUE(gone.detailed.contains(lost0) && gone.detailed.contains(lost3)) << gone.detailed.toStdString();
        for (int shown : {1, 2})
            EXPECT_FALSE(gone.detailed.contains(QString::fromStdString(panels[size_t(shown)]->name())));
        const WorkspaceMessage& report = boxes->shown[1];
        EXPECT_EQ(report.icon, WorkspaceMessage::Icon::Critical);
        EXPECT_TRUE(report.text.contains("2 of 4 panels were not saved")) << report.text.toStdString();
        EXPECT_TRUE(report.detailed.contains(lost0) && report.detailed.contains(lost3));
        // The loader's wording about a missing file must not reach the person in place of the
        // message made for this case.
        EXPECT_FALSE(report.text.contains("does not Exist") || report.detailed.contains("does not Exist"));

        // The drawn panels' files, canvas and stage, at the written folder.
        for (int shown : {1, 2}) {
            const std::string path = panels[size_t(shown)]->currentFilePath();
            // With an error code the comparison answers false for a missing path instead of
            // throwing. It compares the folders themselves, so two spellings of one path are
            // equal. The panel file lies two levels below the project folder, hence the two steps
            // up.
            std::error_code ec;
            EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::path(path).parent_path().parent_path(),
                                                    std::filesystem::path(written).parent_path(), ec))
                << path;
            // Header, canvas and stage are read by a new object from disk, in this order, so the
            // file is shown to be complete without help from memory.
            Panel back;
            back.setCurrentFilePath(path);
            std::string error;
            EXPECT_TRUE(back.loadHeader(error) && back.loadCanvas(error) && back.loadStage(error)) << error;
            EXPECT_FALSE(panels[size_t(shown)]->changedSinceSave());
        }
        EXPECT_EQ(project.currentFilePath(), written);
        // The mark stays on purpose: it is what makes the next save run and name the lost panels
        // again.
        EXPECT_TRUE(project.changedSinceSave()) << "the file leaves panels out that the project still holds";

        // A later save says it again.
        boxes->shown.clear();
        EXPECT_TRUE(workspace->saveAll(false, false));
        // One box this time. The folder exists again, so there is no question, just the report.
        ASSERT_EQ(boxes->shown.size(), 1u) << "the next save says nothing";
        EXPECT_TRUE(boxes->shown[0].detailed.contains(lost0) && boxes->shown[0].detailed.contains(lost3));

        // The file names the two written panels and no other.
        boxes->answers = {4};
        ASSERT_TRUE(workspace->closeProject(false, false));
        Project reread(64, 48);
        reread.setCurrentFilePath(written);
        std::string error;
        ASSERT_TRUE(reread.load(error, nullptr)) << error;
        EXPECT_EQ(error.find("not Found"), std::string::npos) << error;
        ASSERT_EQ(reread.panelCount(), 2u);
        // The two written panels move up: positions 1 and 2 of the open project are 0 and 1 in the
        // file.
        EXPECT_EQ(reread.panel(uint64_t(0))->uuid(), panels[1]->uuid());
        EXPECT_EQ(reread.panel(uint64_t(1))->uuid(), panels[2]->uuid());
    }
}

// A panel file cut short: shown, its canvas cannot be read, and the box
// says which part failed instead of nothing; saving leaves the damaged
// file as it is.
TEST_F(WorkspaceTest, APanelFileCutShortSaysWhichPartFailedAndIsNotWrittenOver) {
    ASSERT_TRUE(workspace->newProject(request("CutShort")));
    workspace->runCommand(
        std::make_shared<NewPanelCommand>(app.project()->panels().back()->uuid(), PanelIncrement::Panel, false, false),
        std::string());
    Project& project = *app.project();
    std::shared_ptr<Panel> damaged = project.panel(uint64_t(0));
    ASSERT_TRUE(workspace->saveAll(false, false));
    workspace->setViewportMode(1, false);
    // The other panel is shown, so that the one to be damaged is not current and can be dropped
    // from memory.
    workspace->setPanel(project.panel(uint64_t(1)), false, false, false, false);
    ProjectPanelManager& manager = *app.projectPanelManager();
    manager.waitForLoads();
    manager.setPanelsInUse({});
    // The content must be out of memory, or showing the panel would not read the shortened file at
    // all.
    ASSERT_TRUE(manager.unloadPanel(damaged->uuid()));
    const std::string path = damaged->currentFilePath();
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // A file shorter than this would be made longer by the resize, filled up with zeros, and not
    // cut.
    ASSERT_GT(bytes.size(), 1100u);
    // Cut short past the header: the sections are not all there.
    bytes.resize(1100);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;

    boxes->shown.clear();
    workspace->setPanel(damaged, false, false, false, false);
    manager.waitForLoads();
    // The slot of the polling timer is called by hand. It is the step that finds the failed load
    // and tells it.
    workspace->setCanvasLoadingTimer();
    ASSERT_TRUE(damaged->canvasLoadFailed());
    ASSERT_FALSE(boxes->shown.empty()) << "a canvas that could not be read says nothing";
    const WorkspaceMessage& box = boxes->shown.back();
    EXPECT_EQ(box.icon, WorkspaceMessage::Icon::Critical);
    EXPECT_TRUE(box.text.contains(QString::fromStdString(damaged->name()))) << box.text.toStdString();
    EXPECT_TRUE(box.informative.contains("Canvas")) << box.informative.toStdString();

    // Gives the save real work on the other panel and the project file, so it runs in full and has
    // the chance to touch the damaged file.
    project.panel(uint64_t(1))->setChangedSinceSave(true);
    project.setChangedSinceSave(true);
    EXPECT_TRUE(workspace->saveAll(false, false));
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes) << "the damaged file was written over";
}

// Restored from the waste bin as the organiser does it, the selection
// first: the restored panel is shown and the title names it.
TEST_F(WorkspaceTest, APanelRestoredFromTheWasteBinIsShownWithItsNameInTheTitle) {
    ASSERT_TRUE(workspace->newProject(request("Restored")));
    workspace->runCommand(
        std::make_shared<NewPanelCommand>(app.project()->panels().back()->uuid(), PanelIncrement::Panel, false, false),
        std::string());
    ASSERT_TRUE(workspace->saveAll(false, false));
    Project& project = *app.project();
    std::shared_ptr<Panel> binned = project.panel(uint64_t(1));
    const std::string kept = project.panel(uint64_t(0))->name();
    // Removes the panel into the waste bin. The workspace then shows the panel that is left.
    workspace->runCommand(std::make_shared<RemovePanelsCommand>(binned->uuid(), true), std::string());
    ASSERT_EQ(project.panelCount(), 1u);
    ASSERT_EQ(workspace->panel(), project.panel(uint64_t(0)));
    ASSERT_FALSE(project.panelWasteBin()->wastePanels().empty());
    // The entry in the waste bin has an id of its own, and the restore command asks for that one,
    // while the selection uses the panel's id.
    const std::string waste = project.panelWasteBin()->wastePanels().back()->uuid;
    // The commands run in this order, so the selection names a panel that is not yet back in the
    // project. The checks below make sure that it is shown all the same once the restore has run.
    std::deque<std::shared_ptr<Command>> restore{
        std::make_shared<SetCurrentPanelCommand>(std::vector<std::string>{binned->uuid()}, binned->uuid(), true, true,
                                                 true, false),
        std::make_shared<RestorePanelsCommand>(std::vector<std::string>{waste}, true)};
    workspace->runCommand(std::make_shared<CompoundCommand>(restore, "Restore Panels", false), std::string());
    ASSERT_EQ(project.panelCount(), 2u);
    ASSERT_TRUE(workspace->panel());
    EXPECT_EQ(workspace->panel()->uuid(), binned->uuid());
    const std::string title = window.windowTitle().toStdString();
    // Searching backwards from position 0 finds a match only at the very start, so this asks
    // whether the title begins with the name.
    EXPECT_EQ(title.rfind(binned->name(), 0), 0u) << title;
    EXPECT_EQ(title.find(kept), std::string::npos) << title;
}

// The window title follows every edit: a change recorded by a tool or run as
// a command, a rename and another current panel show at once.
TEST_F(WorkspaceTest, TheWindowTitleFollowsEditsRenamesAndTheCurrentPanel) {
    ASSERT_TRUE(workspace->newProject(request("Titled")));
    workspace->runCommand(
        std::make_shared<NewPanelCommand>(app.project()->panels().back()->uuid(), PanelIncrement::Panel, false, false),
        std::string());
    ASSERT_TRUE(workspace->saveAll(false, false));
    Project& project = *app.project();
    auto title = [&] { return window.windowTitle().toStdString(); };
    std::shared_ptr<Panel> current = workspace->panel();
    ASSERT_TRUE(current);
    EXPECT_EQ(title().find('*'), std::string::npos) << title();

    // A stroke: the tool changed the panel, then records its undo step.
    current->setChangedSinceSave(true);
    workspace->addUndoCommand(std::make_shared<ScriptCommand>("Stroke"), std::string());
    EXPECT_EQ(title().rfind(current->name() + "*", 0), 0u) << title();

    // A rename by a command.
    auto* script = new ScriptCommand("Rename");
    // The rename happens inside exec, so the title has to be rebuilt after the command has run and
    // not before.
    script->during = [&] { current->setName("Renamed"); };
    run(script);
    EXPECT_EQ(title().rfind("Renamed*", 0), 0u) << title();

    // Another panel made current by a command.
    std::shared_ptr<Panel> other =
        project.panel(uint64_t(0)) == current ? project.panel(uint64_t(1)) : project.panel(uint64_t(0));
    auto* choose = new ScriptCommand("Choose");
    // The command switches panels while it runs, as one that selects a panel would.
    choose->during = [&] { workspace->setPanel(other, true, false, false, false); };
    run(choose);
    // The name is followed directly by the separator, without a star: this panel has no changes,
    // although the one before it has.
    EXPECT_EQ(title().rfind(other->name() + " |", 0), 0u) << title();
    boxes->defaultAnswer = -1;
}

// The panel manager's own boxes, kept and answered with their default button.
class RecordedManagerBoxes : public PanelManagerBoxPresenter {
public:
    // Keeps a copy of the box and answers at once with its default button and with the check box
    // as it was proposed, so nothing waits for a person.
    PanelManagerAnswer show(const PanelManagerBox& box) override {
        shown.push_back(box);
        return {box.defaultButton, box.checked};
    }
    std::vector<PanelManagerBox> shown;
};

// With "auto save on panel change" on, leaving a changed panel writes it
// without a question; showing the same panel again, or leaving with the
// preference off, writes nothing.
TEST_F(WorkspaceTest, LeavingAChangedPanelSavesItWhenThePreferenceSaysSo) {
    useGLView();
    ASSERT_TRUE(workspace->newProject(request("Kept")));
    auto* manager = dynamic_cast<QProjectPanelManager*>(app.projectPanelManager());
    ASSERT_TRUE(manager);
    // Shared with the manager, so the recorded boxes can be read here while the manager goes on
    // using the presenter.
    auto managerBoxes = std::make_shared<RecordedManagerBoxes>();
    manager->setPresenter(managerBoxes);
    workspace->runCommand(
        std::make_shared<NewPanelCommand>(app.project()->panels().back()->uuid(), PanelIncrement::Panel, false, false),
        std::string());
    ASSERT_TRUE(workspace->saveAll(false, false));
    Project& project = *app.project();
    ASSERT_EQ(project.panelCount(), 2u);
    const std::shared_ptr<Panel> first = project.panel(uint64_t(0)), second = project.panel(uint64_t(1));
    workspace->setPanel(first, false, false, false, false);
    boxes->shown.clear();
    const struct {
        const char* what;
        bool preference;
        std::shared_ptr<Panel> next;
        bool saved;
    } cases[] = {
        {"preference off", false, second, false},
        {"the same panel again", true, first, false},
        {"another panel", true, second, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with the first panel current. This comes before the panel is marked as
        // changed, so the return to it does not save anything itself.
        workspace->setPanel(first, false, false, false, false);
        prefs().setAutoSaveOnPanelChange(c.preference);
        first->setChangedSinceSave(true);
        // Starts after the set-up, so the log holds just the switch that the case is about.
        LogCapture log;
        workspace->setPanel(c.next, false, false, false, false);
        // The mark on the panel that was left shows whether it was written: a save clears it.
        EXPECT_EQ(first->changedSinceSave(), !c.saved);
        EXPECT_EQ(log.contains("Auto Save On Panel Change: " + first->name() + "\n"), c.saved);
        EXPECT_TRUE(boxes->shown.empty() && managerBoxes->shown.empty()) << "no question";
    }

    // A save that fails is told, and the panel keeps its changes.
    workspace->setPanel(first, false, false, false, false);
    // The preference is still on from the last case, so leaving this panel tries to save it.
    first->setChangedSinceSave(true);
    {
        // The folder is locked for the switch alone and is writable again at the end of the block.
        ReadOnlyPanelFolder locked(project);
        if (!locked.active()) GTEST_SKIP() << "the panel folder cannot be made read-only here";
        workspace->setPanel(second, false, false, false, false);
    }
    EXPECT_TRUE(first->changedSinceSave());
    // The failure is told by the panel manager's boxes and not by the workspace's.
    ASSERT_EQ(managerBoxes->shown.size(), 1u);
    EXPECT_EQ(managerBoxes->shown[0].icon, PanelManagerBox::Icon::Critical);
    EXPECT_FALSE(managerBoxes->shown[0].text.empty()) << "the reason";
    prefs().setAutoSaveOnPanelChange(false);
}

// A failing sound device is told once a run, with its reason; the log is
// not the only place that knows.
TEST_F(WorkspaceTest, ASoundDeviceFailureIsToldOnce) {
    boxes->shown.clear();
    workspace->noteSoundOff("no sound device could be opened for playback");
    // The same failure a second time, as a device that stays missing would give; one box has to
    // stand for both.
    workspace->noteSoundOff("no sound device could be opened for playback");
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_EQ(boxes->shown[0].icon, WorkspaceMessage::Icon::Warning);
    EXPECT_TRUE(boxes->shown[0].text.contains("Sound is off: no sound device")) << boxes->shown[0].text.toStdString();
    EXPECT_TRUE(boxes->shown[0].informative.contains("without sound"));
}

TEST_F(WorkspaceTest, OpeningAReadOnlyProjectSaysSoOnce) {
    ASSERT_TRUE(workspace->newProject(request("Locked")));
    const std::string path = app.project()->currentFilePath();
    const std::string folder = G3D::FilePath::parent(path);
    ASSERT_TRUE(workspace->closeProject(false, false));

    // Counts the boxes that speak of a read-only project, so other boxes of the opening do not
    // disturb the numbers.
    auto readOnlyNotices = [this] {
        int count = 0;
        for (const auto& m : boxes->shown) count += m.text.contains("read-only");
        return count;
    };
    boxes->shown.clear();
    ASSERT_TRUE(workspace->openProject(path, false));
    // The same project in a writable folder gives no notice, which shows that the lock is what
    // causes the one below.
    EXPECT_EQ(readOnlyNotices(), 0);
    ASSERT_TRUE(workspace->closeProject(false, false));

    boxes->shown.clear();
    {
        ReadOnlyFolder locked(folder);
        if (!locked.active()) GTEST_SKIP() << "no way to make a folder read-only here";
        ASSERT_TRUE(workspace->openProject(path, false));
        ASSERT_EQ(readOnlyNotices(), 1);
        const WorkspaceMessage& notice = boxes->shown.back();
        EXPECT_EQ(notice.icon, WorkspaceMessage::Icon::Warning);
        EXPECT_TRUE(notice.informative.contains(QString::fromStdString(folder))) << notice.informative.toStdString();
        EXPECT_TRUE(notice.informative.contains("Save As...")) << notice.informative.toStdString();
        // The test for write access must not leave its probe file behind.
        EXPECT_FALSE(std::filesystem::exists(folder + "/.quillmere-write-check"));
        // Closed while the folder is still locked, which has to work for a project without
        // changes.
        ASSERT_TRUE(workspace->closeProject(false, false));
    }
}

// ---- Current panel loading with a loader the test controls ---------------------------

class FakeLoader : public WorkspacePanelLoader {
public:
    // The state of one panel as the workspace sees it. The three canvas flags are separate, so a
    // panel that is neither loaded, failed nor loading is one that was not asked for yet.
    struct Flags {
        bool loaded = false, failed = false, loading = false, stage = false;
    };
    bool ready() override { return true; }
    // Records the request and marks the canvas as loading, but does not finish it; that happens
    // when a test calls finish. The error text is left untouched.
    void loadPanel(const std::string& uuid, bool canvas, bool stage, bool, std::string&) override {
        // Calls that want neither the canvas nor the stage are not recorded, so `requests` lists
        // the panels that really were asked for, in order.
        if (canvas || stage) requests.push_back(name(uuid));
        if (canvas && !flags[uuid].loaded && !flags[uuid].failed) flags[uuid].loading = true;
    }
    // Replaces the whole set, as each call tells which panels are in use from now on.
    void setPanelsInUse(const std::set<std::string>& uuids) override {
        inUse.clear();
        for (const auto& uuid : uuids) inUse.insert(name(uuid));
    }
    int maximumLoadedPanels() override { return maximum; }
    std::vector<std::shared_ptr<Panel>> openPanels() override { return open; }
    // Looking up an unknown panel adds an entry with every flag false, so a panel needs no set-up
    // to count as not loaded.
    bool canvasLoaded(const Panel& panel) override { return flags[panel.uuid()].loaded; }
    bool canvasLoadFailed(const Panel& panel) override { return flags[panel.uuid()].failed; }
    bool canvasLoading(const Panel& panel) override { return flags[panel.uuid()].loading; }
    bool stageLoaded(const Panel& panel) override { return flags[panel.uuid()].stage; }

    // Plays the end of a load: it is no longer loading and is either loaded or failed. The
    // workspace is not told and has to find out by polling.
    void finish(const std::shared_ptr<Panel>& panel, bool ok) {
        Flags& f = flags[panel->uuid()];
        f.loading = false;
        (ok ? f.loaded : f.failed) = true;
    }
    // Turns ids into the short names P0 to P4 for readable comparisons, and falls back to the id
    // for a panel that has no name here.
    std::string name(const std::string& uuid) const { return names.count(uuid) ? names.at(uuid) : uuid; }

    std::map<std::string, Flags> flags;
    std::map<std::string, std::string> names;
    std::vector<std::string> requests;
    std::set<std::string> inUse;
    // Above the five panels of the fixture, so the limit plays no part until a test lowers it.
    int maximum = 10;
    std::vector<std::shared_ptr<Panel>> open;
};

// Adds a project of five panels that exist only in memory and a loader that loads nothing by
// itself, so each test decides when a canvas arrives.
struct LoadingTest : WorkspaceTest {
    LoadingTest() {
        for (int i = 0; i < 5; ++i) {
            auto panel = std::make_shared<Panel>("P" + std::to_string(i), 32, 32, project.defaults());
            project.panelPushBack(panel);
            panels.push_back(panel);
        }
        auto fake = std::make_unique<FakeLoader>();
        // The workspace owns the loader after the move; the raw pointer stays for the tests to set
        // flags and read requests.
        loader = fake.get();
        for (const auto& panel : panels) loader->names[panel->uuid()] = panel->name();
        workspace->setPanelLoader(std::move(fake));
        app.setProjectPanelManager(&manager, true);
        workspace->setViewportMode(1, false);
    }
    // Runs before the base fixture's destructor and before the members go. The workspace lets go
    // of the panel and the application of the manager while both still exist.
    ~LoadingTest() override {
        workspace->setPanel(nullptr, false, false, false, false);
        app.setProjectPanelManager(nullptr, true);
    }
    // Declared before the manager, which is built with its address and therefore has to be
    // destroyed first.
    Project project{32, 32};
    ProjectPanelManager manager{workspace, &project};
    std::vector<std::shared_ptr<Panel>> panels;
    FakeLoader* loader;
};

TEST_F(LoadingTest, ThePollingTimerShowsThePanelOnceItsCanvasArrives) {
    workspace->setPanel(panels[2], false, false, false, false);
    // The canvas is not loaded, so choosing the panel asks the loader for it and starts the
    // polling timer.
    EXPECT_EQ(loader->requests, std::vector<std::string>{"P2"});
    EXPECT_EQ(loader->inUse, std::set<std::string>{"P2"});
    ASSERT_NE(workspace->canvasLoadingTimer(), nullptr);
    EXPECT_EQ(workspace->canvasLoadingTimer()->interval(), 100);
    EXPECT_TRUE(workspace->canvasView().loading);

    // Still loading: the timer goes on.
    workspace->setCanvasLoadingTimer();
    ASSERT_NE(workspace->canvasLoadingTimer(), nullptr);

    loader->finish(panels[2], true);
    workspace->setCanvasLoadingTimer();
    // The pass that finds the canvas loaded also ends the polling and clears the loading state of
    // the view.
    EXPECT_EQ(workspace->canvasLoadingTimer(), nullptr);
    EXPECT_FALSE(workspace->canvasView().loading);
    EXPECT_TRUE(boxes->shown.empty());
}

// The canvas toolbar catches up with the workspace once the canvas is
// there: its Undo button, greyed while the history it stands for was not
// shown yet, comes on in the pass that finds the canvas loaded.
TEST_F(LoadingTest, TheCanvasToolbarShowsTheHistoryOnceTheCanvasArrives) {
    // The window has to be shown here, because the test depends on the toolbar button being
    // visible.
    window.resize(1200, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The first panel counts as loaded from the start, so the stroke below is made without a
    // loading phase.
    loader->flags[panels[0]->uuid()].loaded = true;
    workspace->setPanel(panels[0], false, false, false, false);
    // With a panel the canvas view shows its toolbar.
    workspace->setViewportMode(1, true);
    QToolButton* undo = workspace->toolbarWidget()->findChild<QToolButton*>("undoToolButton");
    ASSERT_TRUE(undo);
    ASSERT_TRUE(undo->isVisible());
    run(new ScriptCommand("Stroke"));
    ASSERT_FALSE(workspace->undoQueue().empty());
    // Greyed by hand while the history has an entry. The button can come on again only if the
    // toolbar is brought up to date later.
    undo->setEnabled(false);

    workspace->setPanel(panels[2], false, false, false, false);
    ASSERT_NE(workspace->canvasLoadingTimer(), nullptr);
    loader->finish(panels[2], true);
    workspace->setCanvasLoadingTimer();
    EXPECT_TRUE(undo->isEnabled());
}

TEST_F(LoadingTest, AFailedLoadEndsThePolling) {
    workspace->setPanel(panels[0], false, false, false, false);
    // The load ends with a failure instead of a canvas. The polling must stop for this as well, or
    // it would go on for good.
    loader->finish(panels[0], false);
    workspace->setCanvasLoadingTimer();
    EXPECT_EQ(workspace->canvasLoadingTimer(), nullptr);
    // The panel stays the current one although its canvas is missing.
    EXPECT_EQ(workspace->panel(), panels[0]);
}

TEST_F(LoadingTest, SplitViewsLoadTheirWholeGrid) {
    workspace->canvasView().splitMode = 3;
    workspace->canvasView().splitOffset = 4;
    workspace->setPanel(panels[1], false, false, false, false);
    // With this mode and offset the view around P1 takes in the five panels, and they are asked
    // for in the project's order, not with the current one first.
    EXPECT_EQ(loader->requests, (std::vector<std::string>{"P0", "P1", "P2", "P3", "P4"}));
    EXPECT_EQ(loader->inUse.size(), 5u);

    loader->requests.clear();
    workspace->canvasView().splitMode = 0;
    workspace->setPanel(panels[3], false, false, false, false);
    // P3 is still loading from the request before, so it is not asked for again. The set in use
    // shrinks from five panels to the one now shown.
    EXPECT_TRUE(loader->requests.empty());
    EXPECT_EQ(loader->inUse, std::set<std::string>{"P3"});
}

TEST_F(LoadingTest, OnionSkinNeighboursLoadOnceTheCanvasIsThere) {
    for (const auto& panel : panels) loader->flags[panel->uuid()].loaded = true;
    loader->flags[panels[0]->uuid()].loaded = false;
    // P1 has a load under way and is neither loaded nor failed.
    loader->flags[panels[1]->uuid()] = FakeLoader::Flags{false, false, true, false};
    // Two panels back and one forward from P2 are P1, P0 and P3.
    workspace->canvasView().previous = {true, 2, 0};
    workspace->canvasView().next = {true, 1, 0};
    workspace->setPanel(panels[2], false, false, false, false);
    // P0 is requested; P1 already loads and is not asked again; P3 is there.
    EXPECT_EQ(loader->requests, (std::vector<std::string>{"P2", "P0"}));
    ASSERT_NE(workspace->canvasOnionskinLoadingTimer(), nullptr);
    // The neighbours have a timer of their own, with a longer interval than the 100 for the canvas
    // itself.
    EXPECT_EQ(workspace->canvasOnionskinLoadingTimer()->interval(), 200);
    EXPECT_TRUE(workspace->canvasView().loading);

    // At the first panel the previous positions are passed over.
    loader->requests.clear();
    workspace->setPanel(panels[0], false, false, false, false);
    // P0 has nothing before it, and its one neighbour forward, P1, is already loading, so the
    // panel itself is the only request.
    EXPECT_EQ(loader->requests, (std::vector<std::string>{"P0"}));
}

TEST_F(LoadingTest, DelayedFullViewsDebounce) {
    workspace->setPanel(panels[1], false, false, true, false);
    QTimer* first = workspace->canvasDelayedFullViewTimer();
    ASSERT_NE(first, nullptr);
    // Comes before the first delay has run out and takes its place. P1 is passed over quickly and
    // must not be loaded at all.
    workspace->setPanel(panels[2], false, false, true, false);
    ASSERT_NE(workspace->canvasDelayedFullViewTimer(), nullptr);
    EXPECT_EQ(workspace->canvasDelayedFullViewTimer()->interval(), 250);
    // During the delay nothing is asked of the loader and the view is in its preview state.
    EXPECT_TRUE(loader->requests.empty());
    EXPECT_TRUE(workspace->canvasView().preview);

    workspace->setCanvasDelayedFullViewTimer();
    EXPECT_EQ(workspace->canvasDelayedFullViewTimer(), nullptr);
    // Only the last panel chosen is loaded when the delay ends.
    EXPECT_EQ(loader->requests, std::vector<std::string>{"P2"});

    workspace->canvasView().splitMode = 2;
    workspace->setPanel(panels[1], false, false, true, false);
    ASSERT_NE(workspace->canvasDelayedFullViewTimer(), nullptr);
    // A split view needs more panels at once, and its delay is twice the 250 of the single view.
    EXPECT_EQ(workspace->canvasDelayedFullViewTimer()->interval(), 500);
}

TEST_F(LoadingTest, TooManyUnsavedPanelsOfferASave) {
    loader->maximum = 2;
    // The marks are cleared first, so P0 is the one panel that counts as changed.
    for (const auto& panel : panels) panel->setChangedSinceSave(false);
    panels[0]->setChangedSinceSave(true);
    // Two open panels reach the maximum of 2, so choosing P3 has to make room.
    loader->open = {panels[0], panels[1]};
    boxes->answers = {0};
    workspace->setPanel(panels[3], false, false, false, false);
    ASSERT_FALSE(boxes->shown.empty());
    EXPECT_EQ(boxes->shown[0].title, "Maximum Open Panels Reached:");
    // P1 is open too but has no changes, so the list names P0 alone.
    EXPECT_EQ(boxes->shown[0].detailed.toStdString(), "The Following modified Panels will be saved:\n  \"P0\".\n\n");

    // The current panel's own changes raise the limit by one.
    boxes->shown.clear();
    panels[3]->setChangedSinceSave(true);
    // The limit is now 2 + 1 = 3, and the two open panels stay below it, so no question comes up.
    workspace->setPanel(panels[3], false, false, false, false);
    EXPECT_TRUE(boxes->shown.empty());
}

TEST_F(WorkspaceTest, WithoutAProjectThePanelGoesAndTheWelcomeShows) {
    window.show();
    workspace->setViewportMode(1, false);
    workspace->setPanel(nullptr, false, false, false, false);
    EXPECT_EQ(workspace->viewportMode(), 0);
    EXPECT_TRUE(window.isVisible());
    // The last argument is what differs from the call above: with it the window is hidden, without
    // it the welcome screen shows in the visible window.
    workspace->setPanel(nullptr, false, false, false, true);
    EXPECT_FALSE(window.isVisible());
}

// ---- Layer operations ---------------------------------------------------------------

struct LayerOpsTest : WorkspaceTest {
    LayerOpsTest() {
        // ASSERT macros return from the function and cannot be used in a constructor. The tests
        // therefore check `canvas` themselves before they use it.
        EXPECT_TRUE(workspace->newProject(request("Layers")));
        canvas = currentCanvas();
        while (canvas && canvas->layerCount() < 3) workspace->newLayer(LayerType::Bitmap);
        // The layers made here left entries in the history; with an empty queue a test can count
        // the entries of its own steps.
        workspace->undoQueue().clear();
    }
    // The ids of the first `count` layers by position. The caller must not ask for more layers
    // than the canvas has.
    std::vector<std::string> uuids(int count) {
        std::vector<std::string> out;
        for (int i = 0; i < count; ++i) out.push_back(canvas->getLayer(i)->uuid());
        return out;
    }
    Canvas* canvas = nullptr;
};

TEST_F(LayerOpsTest, TheLastLayerIsNeverDeleted) {
    ASSERT_NE(canvas, nullptr);
    ASSERT_EQ(canvas->layerCount(), 3);
    workspace->deleteLayers(uuids(3));
    // The request for all three layers is refused as a whole, not carried out until one is left.
    EXPECT_EQ(canvas->layerCount(), 3);
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_EQ(boxes->shown[0].text, "Quillmere 'Delete Canvas Layers':\nCanvas must have at least one layer.");
    EXPECT_TRUE(workspace->undoQueue().empty());

    workspace->deleteLayers(uuids(2));
    EXPECT_EQ(canvas->layerCount(), 1);
    // Two layers went, but in one entry, so a single undo brings the count back to 3.
    ASSERT_EQ(workspace->undoQueue().size(), 1u);
    workspace->undoCommand();
    EXPECT_EQ(canvas->layerCount(), 3);
}

TEST_F(LayerOpsTest, NewLayersByType) {
    ASSERT_NE(canvas, nullptr);
    workspace->newLayer(LayerType::Group);
    // Asking for a group leaves a bitmap layer as the current one, while a text layer does become
    // current.
    EXPECT_EQ(canvas->getCurrentLayer()->type(), LayerType::Bitmap);
    workspace->newLayer(LayerType::Text);
    EXPECT_EQ(canvas->getCurrentLayer()->type(), LayerType::Text);
    std::string name;
    workspace->undoQueue().back()->name(name);
    EXPECT_EQ(name, "New Layer Text");

    // Copy and cut need a selection.
    const size_t entries = workspace->undoQueue().size();
    workspace->newLayerViaCopy(canvas->getLayer(0));
    workspace->newLayerViaCut(canvas->getLayer(0));
    // There is no selection, so neither call adds a layer command to the history.
    EXPECT_EQ(workspace->undoQueue().size(), entries);
}

TEST_F(LayerOpsTest, DuplicatingTheStageLayerAsksFirst) {
    ASSERT_NE(canvas, nullptr);
    std::shared_ptr<Layer> stage = canvas->getStageLayer();
    if (!stage) {
        // Not every canvas has a stage layer to begin with; the test then makes the first layer
        // one.
        canvas->setStageLayer(canvas->getLayer(0));
        stage = canvas->getStageLayer();
    }
    ASSERT_TRUE(stage);
    std::vector<std::string> both = {stage->uuid(), canvas->getLayer(1)->uuid()};
    // The stage layer may itself be at position 1, and the list must name two different layers for
    // the count below to be right.
    if (both[1] == both[0]) both[1] = canvas->getLayer(2)->uuid();
    const int count = canvas->layerCount();
    boxes->answers = {0};
    workspace->duplicateLayers(both, nullptr);
    // Refusing the question stops the whole request. The ordinary layer in the list is not
    // duplicated either.
    EXPECT_EQ(canvas->layerCount(), count);
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_EQ(boxes->shown[0].text, "Are you sure you wish to duplicate the Stage Layer?");

    boxes->answers = {1};
    workspace->duplicateLayers(both, nullptr);
    EXPECT_EQ(canvas->layerCount(), count + 2);
    EXPECT_EQ(boxes->shown.size(), 2u);
}

TEST_F(LayerOpsTest, LabelsMustBeNewAndFree) {
    ASSERT_NE(canvas, nullptr);
    std::shared_ptr<Layer> a = canvas->getLayer(0);
    std::shared_ptr<Layer> b = canvas->getLayer(1);
    // Three reasons for a refusal in turn: a label that another layer has, the layer's own present
    // label, and an empty one. None of them leaves a history entry.
    EXPECT_FALSE(workspace->renameLayer(a, QString::fromStdString(b->label()), true));
    EXPECT_FALSE(workspace->renameLayer(a, QString::fromStdString(a->label()), true));
    EXPECT_FALSE(workspace->renameLayer(a, "", true));
    EXPECT_TRUE(workspace->undoQueue().empty());
    const std::string old = a->label();
    // Emptied so that the count below belongs to this rename and not to the set-up.
    app.clearNotifications();
    EXPECT_TRUE(workspace->renameLayer(a, "Sketch", false));
    // With false as the last argument the rename is done, and can be undone, without a notice to
    // redraw the canvas.
    EXPECT_EQ(app.notifications("updateCanvas"), 0);
    EXPECT_EQ(a->label(), "Sketch");
    ASSERT_EQ(workspace->undoQueue().size(), 1u);
    workspace->undoCommand();
    EXPECT_EQ(a->label(), old);
}

// ---- Image product ------------------------------------------------------------------

struct ImageProductTest : ::testing::Test {
    // Like the other fixtures, but for the product that works on single images. It uses no fake
    // file access and opens no project; the first new or opened image does that.
    ImageProductTest() {
        workspace = new QWorkspaceWidget(&window);
        auto presenter = std::make_unique<ScriptedBoxes>();
        boxes = presenter.get();
        workspace->setMessagePresenter(std::move(presenter));
        app.setWorkspace(workspace);
        app.preferences()->setAutoSaveSeconds(0);
    }
    ~ImageProductTest() override {
        // Deleted before the window that is its parent, and before the application is told that
        // there is no workspace any more.
        delete workspace;
        app.setWorkspace(nullptr);
    }
    FakeApplication app{ApplicationProduct::Daubmere};
    QMainWindow window;
    QWorkspaceWidget* workspace;
    ScriptedBoxes* boxes;
};

TEST_F(ImageProductTest, NewImagesAreNumberedAndClosingTheLastClosesTheProject) {
    ASSERT_TRUE(workspace->newImage(40, 30));
    // The second image joins the project that the first one made, as another panel, and becomes
    // the current one.
    ASSERT_TRUE(workspace->newImage(40, 30));
    ASSERT_NE(app.project(), nullptr);
    ASSERT_EQ(app.project()->panelCount(), 2u);
    EXPECT_EQ(app.project()->panel(uint64_t(0))->name(), "Untitled Image 1");
    EXPECT_EQ(app.project()->panel(uint64_t(1))->name(), "Untitled Image 2");
    EXPECT_EQ(workspace->panel()->name(), "Untitled Image 2");
    EXPECT_TRUE(window.windowTitle().startsWith("Untitled Image 2")) << window.windowTitle().toStdString();
    EXPECT_TRUE(window.windowTitle().endsWith(" - Daubmere"));

    // Unsaved documents: Discard.
    boxes->defaultAnswer = -1;
    // Puts an entry on the undo queue, so that its being empty at the end means something.
    workspace->runCommand(new ScriptCommand);
    ASSERT_TRUE(workspace->closePanel(true, false));
    ASSERT_FALSE(boxes->shown.empty());
    const WorkspaceMessage& prompt = boxes->shown.back();
    EXPECT_EQ(prompt.icon, WorkspaceMessage::Icon::Warning);
    EXPECT_EQ(prompt.text, "'Untitled Image 2'\nHas been modified.\n");
    ASSERT_EQ(prompt.buttons.size(), 3u);
    EXPECT_EQ(prompt.buttons[1].standard, WorkspaceMessage::Standard::Discard);
    // The document that is left becomes current after the other one is closed.
    EXPECT_EQ(workspace->panel()->name(), "Untitled Image 1");
    EXPECT_TRUE(workspace->closeAllPanels(true, false));
    EXPECT_EQ(app.project(), nullptr);
    // With the last document the project goes, and its panel manager with it.
    EXPECT_EQ(app.projectPanelManager(), nullptr);
    EXPECT_TRUE(workspace->undoQueue().empty());
}

// Closing the last image lets the views' GL resources go as closing a
// project does: the view settings start again, fitted.
TEST_F(ImageProductTest, ClosingTheLastImageReleasesTheViewsGLResources) {
    workspace->setWorkspaceGL(std::make_shared<WorkspaceGL>(nullptr, workspace));
    // The settings belong to the workspace's GL object and not to a document, so the pointer can
    // still be read after the images are closed.
    CanvasGLSettings* view = workspace->workspaceGL()->glWidgetCanvasGLSettings("Canvas");
    ASSERT_TRUE(workspace->newImage(40, 30));
    ASSERT_TRUE(workspace->newImage(40, 30));
    // Switched off by hand, since a fitted view at the end would otherwise be no sign of a reset.
    view->setFitView(false);
    boxes->defaultAnswer = -1; // Discard
    ASSERT_TRUE(workspace->closePanel(true, false));
    EXPECT_FALSE(view->fitView()) << "another image is still open";
    ASSERT_TRUE(workspace->closePanel(true, false));
    ASSERT_EQ(app.project(), nullptr);
    EXPECT_TRUE(view->fitView());
}

TEST_F(ImageProductTest, OpeningImagesAndRevertingThem) {
    quilltest::TempDir dir{"quill-images"};
    // An unreadable image leaves no document behind.
    const std::string broken = dir.file("broken.png");
    // The file exists but holds text, so the failure comes from decoding it; the missing file
    // below fails earlier.
    std::ofstream(broken) << "not a picture";
    EXPECT_FALSE(workspace->openImageAsPanel(broken, false));
    EXPECT_EQ(app.project(), nullptr);
    EXPECT_FALSE(workspace->openImageAsPanel(dir.file("missing.png"), false));
    EXPECT_EQ(app.project(), nullptr);

    QImage picture(40, 30, QImage::Format_RGBA8888);
    picture.fill(QColor(0, 0, 255));
    const std::string png = dir.file("blue.png");
    ASSERT_TRUE(picture.save(QString::fromStdString(png)));
    ASSERT_TRUE(workspace->openImageAsPanel(png, false));
    std::shared_ptr<Panel> panel = workspace->panel();
    ASSERT_TRUE(panel);
    // The panel takes the file's name without the suffix.
    EXPECT_EQ(panel->name(), "blue");
    Canvas* canvas = panel->canvas(true);
    ASSERT_NE(canvas, nullptr);

    // Painted over, then reverted to the file.
    panel->setChangedSinceSave(true);
    std::shared_ptr<Layer> layer = canvas->getLayer(0);
    ASSERT_TRUE(layer);
    // Yellow over the whole picture, so that blue found afterwards can only have come from the
    // file.
    pixeltest::paint(*layer, 0, 0, 40, 30, {255, 255, 0, 255});
    boxes->answers = {1};
    ASSERT_TRUE(workspace->revertPanel(true));
    // The canvas is asked for again, because the revert may have replaced the one that the old
    // pointer refers to.
    canvas = workspace->panel()->canvas(true);
    ASSERT_NE(canvas, nullptr);
    // The picture may be in any of the layers after the revert, so each one is looked at, at a
    // point in the middle of the 40 x 30 pixels.
    bool blue = false;
    for (int i = 0; i < canvas->layerCount(); ++i)
        blue = blue || pixeltest::pixel(*canvas->getLayer(i), 20, 15) == pixeltest::RGBA{0, 0, 255, 255};
    EXPECT_TRUE(blue);
    // Just read back from its file, the document holds no changes to save.
    EXPECT_FALSE(workspace->panel()->changedSinceSave());
    // An unchanged document reverts without asking.
    boxes->shown.clear();
    EXPECT_TRUE(workspace->revertPanel(true));
    EXPECT_TRUE(boxes->shown.empty());
}

TEST_F(ImageProductTest, RevertingToAFileThatNoLongerDecodesKeepsThePicture) {
    quilltest::TempDir dir{"quill-images"};
    QImage picture(40, 30, QImage::Format_RGBA8888);
    picture.fill(QColor(0, 0, 255));
    const std::string png = dir.file("blue.png");
    ASSERT_TRUE(picture.save(QString::fromStdString(png)));
    ASSERT_TRUE(workspace->openImageAsPanel(png, false));
    Canvas* canvas = workspace->panel()->canvas(true);
    ASSERT_NE(canvas, nullptr);
    std::shared_ptr<Layer> layer = canvas->getLayer(0);
    ASSERT_TRUE(layer);
    pixeltest::paint(*layer, 0, 0, 40, 30, {255, 255, 0, 255});
    const std::string uuid = workspace->panel()->uuid();
    const int before = canvas->layerCount();
    // A duplicate within the same panel adds a layer that the file does not have. A revert that
    // dropped layers before it noticed the failure would show in the count.
    workspace->runCommand(new DuplicateLayerCommand({layer->uuid()}, uuid, uuid));
    const int layers = canvas->layerCount();
    ASSERT_EQ(layers, before + 1);
    workspace->panel()->setChangedSinceSave(true);

    // The file is still there but is now text.
    std::ofstream(png, std::ios::trunc) << "this is no longer a picture";
    boxes->answers = {1};
    boxes->shown.clear();
    EXPECT_FALSE(workspace->revertPanel(true));
    canvas = workspace->panel()->canvas(true);
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->layerCount(), layers);
    // The layer is looked up by its id, so it has to be the same layer as before, still with its
    // yellow paint.
    EXPECT_EQ(pixeltest::pixel(*canvas->getLayer(layer->uuid()), 20, 15), (pixeltest::RGBA{255, 255, 0, 255}));
    EXPECT_TRUE(workspace->panel()->changedSinceSave());
    // The failure is shown, after the question.
    ASSERT_EQ(boxes->shown.size(), 2U);
}

// A layered file cut short gives its layers and its size before it fails;
// a revert to it that fails leaves the picture as it was, its size too.
TEST_F(ImageProductTest, RevertingToADamagedLayeredFileKeepsTheCanvasSize) {
    quilltest::TempDir dir{"quill-images"};
    const std::string psd = dir.file("picture.psd"), small = dir.file("small.psd");
    const std::string make =
        "cd '" + dir.path() +
        "' && convert -size 64x48 xc:none -fill red -draw 'rectangle 2,2 10,10' "
        "red.png && convert red.png \\( red.png -set label Red \\) picture.psd && convert -size 40x30 "
        "xc:none -fill blue -draw 'rectangle 2,2 10,10' blue.png && convert blue.png \\( blue.png "
        "-set label Blue \\) small.psd";
    // Needs a shell and ImageMagick's convert command. It makes a 64 x 48 file with a layer
    // labelled "Red" and a 40 x 30 file with one labelled "Blue".
    ASSERT_EQ(std::system(make.c_str()), 0);
    ASSERT_TRUE(workspace->openImageAsPanel(psd, false));
    Canvas* canvas = workspace->panel()->canvas(true);
    ASSERT_NE(canvas, nullptr);
    ASSERT_EQ(canvas->width(), 64);
    workspace->panel()->setChangedSinceSave(true);

    // The file is now a smaller picture whose merged image is cut short.
    std::ifstream in(small, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // One byte less is enough: the merged image comes last in the file, so the layers and the size
    // before it can still be read.
    bytes.pop_back();
    // Written over the file that the open document came from, since a revert reads that path
    // again.
    std::ofstream(psd, std::ios::binary | std::ios::trunc) << bytes;
    boxes->answers = {1};
    boxes->shown.clear();
    EXPECT_FALSE(workspace->revertPanel(true));
    canvas = workspace->panel()->canvas(true);
    ASSERT_NE(canvas, nullptr);
    // 64 x 48 is the size of the open picture. 40 x 30 would mean that the size of the damaged
    // file was taken over before the reading failed.
    EXPECT_EQ(canvas->width(), 64);
    EXPECT_EQ(canvas->height(), 48);
    // The panel keeps a size of its own beside that of the canvas, and the two must still agree.
    EXPECT_EQ(workspace->panel()->canvasWidth(), 64u);
    EXPECT_EQ(workspace->panel()->canvasHeight(), 48u);
    // No layer of the damaged file may stay behind either.
    EXPECT_FALSE(canvas->getLayerViaLabel("Blue"));
    ASSERT_EQ(boxes->shown.size(), 2U);
}

TEST_F(WorkspaceTest, TheStoryboardProductMakesNoImageWithoutAProject) {
    // Images without a project belong to the other product; here the request is refused and does
    // not open a project on the side.
    EXPECT_FALSE(workspace->newImage(40, 30));
    EXPECT_EQ(app.project(), nullptr);
}

} // namespace

namespace {

// Fills the three fields that the merging compares and copies: the id, the label and the path.
std::shared_ptr<AssetsDirectory> library(const std::string& uuid, const std::string& label, const std::string& path) {
    auto l = std::make_shared<AssetsDirectory>();
    l->uuid = uuid;
    l->label = label;
    l->path = path;
    return l;
}

TEST_F(WorkspaceTest, IncomingAssetLibrariesMergeOrJoin) {
    ASSERT_TRUE(workspace->newProject(request("Assets")));
    Project& project = *app.project();
    // The one library that the project knows before the merge. The second and third incoming
    // entries are held against it by id and label.
    project.externalAssetsFilePaths().push_back(library("L1", "Props", "/libs/props"));
    std::deque<std::shared_ptr<AssetsDirectory>> incoming = {
        library("local", "Local", "/x"),        // built in: nothing
        library("L1", "Props", "/elsewhere"),   // same id and label: merged quietly
        library("L1", "Renamed", "/new/place"), // same id, other label: asked
        library("N", "New", "/n"),
        library("N", "New", "/n"), // unknown twice: joins once, then is known
    };
    std::deque<std::shared_ptr<Panel>> panels;
    boxes->answers = {0, 1, 1}; // id question closed, then the two "Add" notices
    workspace->mergeProjectAssetLibraries(&incoming, &panels);
    std::vector<std::string> titles;
    for (const auto& m : boxes->shown) titles.push_back(m.title.toStdString());
    // One question and two notices for five entries. The question's title ends in a colon, and it
    // comes first because "Renamed" stands before "New" in the list.
    EXPECT_EQ(titles, (std::vector<std::string>{"Quillmere: Merge Projects:", "Quillmere: Merge Projects",
                                                "Quillmere: Merge Projects"}));
    std::vector<std::string> paths;
    std::set<std::string> ids;
    for (const auto& l : project.externalAssetsFilePaths()) {
        paths.push_back(l->path);
        ids.insert(l->uuid);
    }
    // The known library keeps its path, so "/elsewhere" is dropped. "/new/place" joins because the
    // question was closed and the notice accepted, and "/n" joins once although it came twice.
    EXPECT_EQ(paths, (std::vector<std::string>{"/libs/props", "/new/place", "/n"}));
    // A set drops repeated ids, so it is as long as the list of paths only when the three ids
    // differ.
    EXPECT_EQ(ids.size(), paths.size()) << "one id names one library";
    EXPECT_TRUE(project.changedSinceSave());
    // The manager opens once, after the last library, and lists the new
    // ones (its list sorts by label).
    EXPECT_EQ(managerRuns, (std::vector<std::vector<std::string>>{{"New", "Props", "Renamed"}}));
}

// A library whose id the project knows under another label: Merge keeps
// the known entry and its label; Add New (or every question closed) adds
// it under an id of its own, and the incoming panel's model follows it.
// The project never holds two libraries of one id.
TEST_F(WorkspaceTest, ALibraryOfAKnownIdWithAnotherLabelMergesOrJoinsUnderItsOwnId) {
    const struct {
        const char* name;
        std::deque<int> answers; // 1 Merge, 2 Add New, 0 closed; then the "Add" notice
        std::vector<std::string> labels;
        bool modelOnKnown;
        size_t managerOpens; // the manager opens when a library was added
    } cases[] = {
        {"merge", {1}, {"Props"}, true, 0},
        {"add new", {2}, {"Props", "Renamed"}, false, 1},
        {"closed, then added", {0, 1}, {"Props", "Renamed"}, false, 1},
    };
    ASSERT_TRUE(workspace->newProject(request("Assets")));
    Project& project = *app.project();
    std::shared_ptr<Panel> panel = project.panel(uint64_t(0));
    // The stage has to be there, since the model that refers to the library is placed on it.
    ASSERT_TRUE(panel && panel->stage(true));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with the known library alone, whatever the case before has added.
        project.externalAssetsFilePaths() = {library("L1", "Props", "/libs/props")};
        auto model = std::make_shared<StageEntryModel>("Chair");
        // The model refers to the library by its id. When the incoming library gets a new id, this
        // reference has to change with it.
        model->setReferenceLibrary("L1");
        panel->stage(true)->addEntryToRoot(model);
        std::deque<std::shared_ptr<AssetsDirectory>> incoming = {library("L1", "Renamed", "/new/place")};
        std::deque<std::shared_ptr<Panel>> panels = {panel};
        boxes->shown.clear();
        boxes->answers = c.answers;
        managerRuns.clear();
        workspace->mergeProjectAssetLibraries(&incoming, &panels);
        EXPECT_EQ(managerRuns.size(), c.managerOpens);
        std::vector<std::string> labels;
        std::set<std::string> ids;
        for (const auto& l : project.externalAssetsFilePaths()) {
            labels.push_back(l->label);
            ids.insert(l->uuid);
        }
        EXPECT_EQ(labels, c.labels);
        EXPECT_EQ(ids.size(), labels.size()) << "one id names one library";
        EXPECT_EQ(project.externalAssetsFilePaths().front()->uuid, "L1") << "the known library keeps its id";
        // The library at the end of the list: the added one in the second and third case, and
        // after a merge the known one, which is then the only entry.
        const std::string& points = project.externalAssetsFilePaths().back()->uuid;
        // After a merge the model still refers to L1. Otherwise it has to refer to the new id of
        // the library it came with and not to the known one of the same old id.
        EXPECT_EQ(model->referenceLibrary(), c.modelOnKnown ? std::string("L1") : points);
        EXPECT_EQ(incoming.front()->uuid, "L1") << "the other project's record stays as it was";
        // Takes the model off the stage again, so the next case deals with its own model alone.
        panel->stage(true)->removeEntry(model, true, true);
    }
}

} // namespace
