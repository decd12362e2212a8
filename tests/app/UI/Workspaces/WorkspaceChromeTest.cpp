/*
 * Drives a real main window and checks what its workspace makes of sizes, preferences, viewport
 * modes, commands and dragged palettes. The base fixture makes the window's workspace the
 * application's and hands the application back afterwards. A typical test shows the window at a
 * fixed size, puts a panel up, changes one thing, lets events settle, then reads widget geometry,
 * visibility, QSettings keys or pixels. Derived fixtures add a workspace list whose switches are
 * recorded, docks collapsed for drops, or a current workspace for the mode and layout commands.
 * Where a preference or a splitter was changed, the order of change, updateUI and settle is part
 * of what is tested.
 */
#include "MainWindowFixture.h"
#include "TempDir.h"
#include "QFileAccessUtils.h"
#include "Layer.h"
#include "FakeFileAccessUtils.h"
#include "Canvas.h"
#include "Panel.h"
#include "ProjectDefaults.h"
#include "TestProject.h"
#include "UI/ApplicationWorkspaces.h"
#include "UI/LayoutAudit.h"
#include "UI/Palettes/QPaletteTabWidget.h"
#include "UI/Palettes/QPaletteWindow.h"
#include "UI/QApplicationPreferences.h"
#include "UI/QToolbarBaseWidget.h"
#include "UI/Workspaces/QCanvasViewWidget.h"
#include "UI/Workspaces/QStageViewWidget.h"
#include "UI/Workspaces/QWindowsToolbarWidget.h"
#include "UI/Workspaces/QWorkspaceCentralWidget.h"
#include "UI/Workspaces/QWorkspaceMenuBar.h"
#include "UI/Workspaces/QWorkspacePaletteDockSimpleWidget.h"
#include "UI/Workspaces/QWorkspacePaletteDockWidget.h"
#include "UI/Workspaces/QWorkspaceSplitter.h"
#include "UI/Workspaces/QWorkspaceToolbarWidget.h"
#include "UI/Workspaces/QWorkspaceWidget.h"
#include "UI/Workspaces/QWorkspaceWindow.h"
#include "UI/Workspaces/WorkspaceGL.h"
#include "UI/Workspaces/WorkspaceLayoutRules.h"
#include "WorkspaceModeCommands.h"
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QSettings>
#include <QSplitterHandle>
#include <QTest>
#include <QToolButton>
#include <QTranslator>
#include <QAbstractItemView>
#include <QLabel>
#include <memory>
#include <functional>
#include "QuillTestPaths.h"

namespace {

// The program's main window with its workspace, palettes of the fakes, and
// the program's own preferences.
class WorkspaceChromeTest : public MainWindowTest {
protected:
    // The application's workspace, as in the program: the central area lays
    // out the views of its GL object.
    WorkspaceChromeTest() { app.setWorkspace(workspace); }
    // In this class the plain name workspace finds the window's pointer, so the base fixture's own
    // object needs its qualified name. The application has to let go of the window's workspace
    // here, before the base destructors run.
    ~WorkspaceChromeTest() override { app.setWorkspace(&this->PaletteTest::workspace); }

    // A failed ASSERT leaves only this helper, not the test that called it; the calling test runs
    // on with whatever size the window then has.
    void showAt(int width, int height) {
        window->setWindowSize(QRect(40, 40, width, height));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window, 60000));
        // resize sets the client size without the frame, which is the size that the tests
        // calculate with. It comes after the window is exposed, and settle then lets the resulting
        // layout events run before anything is read.
        window->resize(width, height);
        settle();
    }

    // minimum and maximum are heights; the widths stay between 200 and 600. For example ("Layers",
    // 200, 500) gives a palette of 200 x 200 up to 600 x 500. The palette goes into the tab widget
    // before the application wraps that in a window.
    QPaletteWindow* paletteWindow(const QString& title, int minimum, int maximum) {
        TestPalette::Spec spec;
        spec.title = title;
        spec.minimum = QSize(200, minimum);
        spec.maximum = QSize(600, maximum);
        auto* tabs = new QPaletteTabWidget(PaletteTest::workspace.qWidget());
        tabs->prependPage(makePalette(spec));
        return app.createPaletteWindow(tabs);
    }

    // Where a child sits inside the main window.
    QRect inWindow(const QWidget* widget) const { return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size()); }
};

// The row takes 40 pixels and the splitter begins at 41, so one pixel line stays free between
// them. At 1200 x 700 the splitter gets 1200 x 659 from y = 41.
TEST_F(WorkspaceChromeTest, ToolbarRowAndSplitterFollowTheWorkspaceSize) {
    showAt(1600, 900);
    showPanel(1);
    for (const QSize size : {QSize(1600, 900), QSize(1200, 700)}) {
        SCOPED_TRACE(size.width());
        // No settle follows: the geometry is read straight after, so the layout must be done
        // within the resize and not in a later event.
        workspace->resize(size);
        EXPECT_EQ(workspace->toolbarWidget()->geometry(), QRect(0, 0, size.width(), 40));
        EXPECT_EQ(workspace->outerSplitter()->geometry(), QRect(0, 41, size.width(), size.height() - 41));
    }
    // The menu bar above keeps one height whatever the window.
    ASSERT_TRUE(workspace->menuBar());
    EXPECT_EQ(workspace->menuBar()->height(), 30);
    EXPECT_EQ(workspace->menuBar()->minimumHeight(), 30);
    EXPECT_EQ(workspace->menuBar()->maximumHeight(), 30);
}

// Without its GL object the workspace lays out only its welcome screen:
// the toolbar row, the splitters and their handles stay as they were.
TEST_F(WorkspaceChromeTest, WithoutItsGLObjectTheLayoutStopsAfterTheWelcomeScreen) {
    showAt(1600, 900);
    showPanel(1);
    const QRect toolbar = workspace->toolbarWidget()->geometry();
    const QRect splitter = workspace->outerSplitter()->geometry();
    // Taken away after a complete layout, so that the toolbar and splitter rectangles noted above
    // are real values and "unchanged" means something.
    workspace->setWorkspaceGL(nullptr);
    // A full layout pass would thin the handles to 1 pixel under this preference. The width of 4
    // checked below therefore shows that the pass ended before it reached the splitters.
    preferences.setPaletteDocksLockSize(true);
    workspace->resize(1200, 700);
    workspace->updateUI();
    EXPECT_EQ(workspace->toolbarWidget()->geometry(), toolbar);
    EXPECT_EQ(workspace->outerSplitter()->geometry(), splitter);
    EXPECT_EQ(workspace->horizontalSplitter()->handleWidth(), 4);
    preferences.setPaletteDocksLockSize(false);
}

TEST_F(WorkspaceChromeTest, LockedDockSizeThinsAndFreezesTheHandles) {
    showAt(1600, 900);
    showPanel(1);
    // Locked comes first so that the second round starts from thin, disabled handles and proves
    // that unlocking brings back both the 4 pixels and the dragging.
    for (const bool locked : {true, false}) {
        SCOPED_TRACE(locked);
        preferences.setPaletteDocksLockSize(locked);
        workspace->updateUI();
        for (QSplitter* splitter : {static_cast<QSplitter*>(workspace->horizontalSplitter()),
                                    static_cast<QSplitter*>(workspace->verticalSplitter())}) {
            EXPECT_EQ(splitter->handleWidth(), locked ? 1 : 4);
            // QSplitter counts a handle for each widget, and handle 0 before the first widget is
            // never shown. Handle 1, between the first two widgets, is the first one a user can
            // grab.
            EXPECT_EQ(splitter->handle(1)->isEnabled(), !locked);
        }
    }
}

TEST_F(WorkspaceChromeTest, HidingTheDocksStoresTheLayoutFirst) {
    showAt(1600, 900);
    showPanel(1);
    workspace->horizontalSplitter()->setSizes({310, 900, 280});
    settle();
    // The preference takes effect in the updateUI that follows. The 310 set above must be read
    // from the splitter while the left dock still has its width, so storing has to come before
    // hiding within that one pass.
    preferences.setPaletteDocksVisible(false);
    workspace->updateUI();
    EXPECT_FALSE(workspace->leftDock()->isVisible());
    EXPECT_EQ(QSettings().value("UI/Canvas/workspace/horizontalSplitterSize0").toInt(), 310);

    // Showing them again stores nothing.
    QSettings().remove("UI/Canvas/workspace/horizontalSplitterSize0");
    // The key was removed just before, so its absence after this pass proves that nothing was
    // written. A store at this point would put the layout of docks not yet back in place over the
    // good one.
    preferences.setPaletteDocksVisible(true);
    workspace->updateUI();
    EXPECT_TRUE(workspace->leftDock()->isVisible());
    EXPECT_FALSE(QSettings().contains("UI/Canvas/workspace/horizontalSplitterSize0"));
}

// What each viewport mode shows, with and without a panel.
TEST_F(WorkspaceChromeTest, ViewportModesShowTheirParts) {
    showAt(1600, 900);
    // Stands in for the end of an open, which brings the central area back.
    workspace->showCanvasView(false);
    // One viewport mode, with or without a panel, and the parts that have to be visible in it.
    struct Row {
        int mode;
        bool panel;
        bool welcome, toolbar, canvasToolbar, stageToolbar, windowsToolbar, splitters, canvasView, stageView;
    };
    // The rows run in this order on one window, each from the state the last one left. Mode 1
    // without a panel keeps the toolbar row but shows none of its three inner toolbars; mode 0
    // shows the welcome screen even though a panel is there. The last row has to be mode 0,
    // because the window width checked after the loop is that of the welcome screen.
    const Row rows[] = {
        {1, false, false, true, false, false, false, false, false, false},
        {1, true, false, true, true, false, true, true, true, false},
        {2, true, false, true, false, true, true, true, false, true},
        {0, true, true, false, false, false, false, false, false, false},
    };
    QWorkspaceToolbarWidget* toolbar = workspace->toolbarWidget();
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "mode " << row.mode << " panel " << row.panel);
        if (row.panel)
            workspace->panel() = std::make_shared<Panel>("Panel", 64, 48, std::make_shared<ProjectDefaults>());
        else
            workspace->panel().reset();
        workspace->setViewportMode(row.mode, true);
        settle();
        EXPECT_EQ(workspace->welcomeWidget()->isVisible(), row.welcome);
        EXPECT_EQ(toolbar->isVisible(), row.toolbar);
        // isVisibleTo asks whether the strip would show if the row did. In the mode 0 row, where
        // the whole toolbar is hidden, isVisible would be false in any case and would say nothing
        // about the strip itself.
        EXPECT_EQ(toolbar->canvasToolbar()->isVisibleTo(toolbar), row.canvasToolbar);
        EXPECT_EQ(toolbar->stageToolbar()->isVisibleTo(toolbar), row.stageToolbar);
        EXPECT_EQ(toolbar->windowsToolbar()->isVisibleTo(toolbar), row.windowsToolbar);
        EXPECT_EQ(workspace->outerSplitter()->isVisible(), row.splitters);
        // Without the GL object the central area has nothing of its own to show.
        WorkspaceGL* gl = workspace->workspaceGL();
        // The view exists only once the GL widgets are built, so its visibility is compared just
        // when there is one; with neither view, the central area must hold no child widgets at
        // all.
        if (QWidget* canvas = gl ? gl->canvasViewWidget() : nullptr) EXPECT_EQ(canvas->isVisible(), row.canvasView);
        if (QWidget* stage = gl ? gl->stageViewWidget() : nullptr) EXPECT_EQ(stage->isVisible(), row.stageView);
        if (!gl || (!gl->canvasViewWidget() && !gl->stageViewWidget()))
            EXPECT_TRUE(workspace->centralWidget()->findChildren<QWidget*>().isEmpty());
    }
    // Back on the welcome screen the window shrinks to its default size.
    EXPECT_EQ(window->frameGeometry().width(), 900);
}

// A command changes the queues after its exec: the toolbar's undo and
// redo buttons follow at once, in the canvas and in the stage layout.
TEST_F(WorkspaceChromeTest, TheToolbarsUndoAndRedoFollowARunCommandAtOnce) {
    // A command without any effect: what the buttons show can then come only from its place in the
    // undo and redo queues.
    class Step : public Command {
    public:
        void exec() override {}
        void undo() override {}
        void redo() override {}
        void name(std::string& text) override { text = "Step"; }
        void captureUndo(Workspace*) override {}
        void captureRedo() override {}
    };
    // The toolbars read the queues of the application's workspace.
    app.setWorkspace(workspace);
    // The destructor runs on every way out of the test, an early return from an ASSERT included,
    // and gives the application its fake workspace back while the fixture still lives.
    struct Restore {
        UIApplication& app;
        Workspace* fake;
        ~Restore() { app.setWorkspace(fake); }
    } restore{app, &(PaletteTest::workspace)};
    showAt(1600, 900);
    workspace->showCanvasView(false);
    workspace->panel() = std::make_shared<Panel>("Panel", 64, 48, std::make_shared<ProjectDefaults>());
    QWorkspaceToolbarWidget* toolbar = workspace->toolbarWidget();
    for (int mode : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        workspace->setViewportMode(mode, true);
        settle();
        QWidget* strip = mode == 1 ? toolbar->canvasToolbar() : toolbar->stageToolbar();
        ASSERT_TRUE(strip->isVisible());
        auto* undo = strip->findChild<QToolButton*>("undoToolButton");
        auto* redo = strip->findChild<QToolButton*>("redoToolButton");
        ASSERT_TRUE(undo && redo);
        // The first round ends with one command in the undo queue, so the second would start with
        // undo enabled. Clearing the queues directly runs no command, which is why the toolbar
        // needs its own updateUI here.
        workspace->undoQueue().clear();
        workspace->redoQueue().clear();
        toolbar->updateUI();
        EXPECT_FALSE(undo->isEnabled());
        // No updateUI and no settle from here on: the buttons must follow from the command calls
        // alone. The undo and redo queues hold 1 and 0 entries after this run, 0 and 1 after the
        // undo, and 1 and 0 again after the second run, which drops the undone command.
        workspace->runCommand(std::make_shared<Step>(), std::string());
        EXPECT_TRUE(undo->isEnabled()) << "the first command can be undone";
        workspace->undoCommand();
        EXPECT_TRUE(redo->isEnabled());
        workspace->runCommand(std::make_shared<Step>(), std::string());
        EXPECT_FALSE(redo->isEnabled()) << "a new command empties the redo queue";
        EXPECT_TRUE(undo->isEnabled());
    }
}

TEST_F(WorkspaceChromeTest, LeavingAProjectStoresTheWorkspaceAndWelcomeFillsTheWindow) {
    showAt(1600, 900);
    showPanel(1);
    workspace->horizontalSplitter()->setSizes({250, 900, 330});
    settle();
    // The three sizes set above add up to 1480, less than the window's 1600, so the splitter may
    // share out the rest. The stored number is therefore compared with the width the right dock
    // really got, not with 330.
    const int right = workspace->horizontalSplitter()->sizes().value(2);
    workspace->setViewportMode(0, false);
    settle();
    EXPECT_EQ(QSettings().value("UI/Canvas/workspace/horizontalSplitterSize2").toInt(), right);
    // Compared with the workspace's rectangle at this moment, so the check holds whatever size the
    // window takes for the welcome screen.
    EXPECT_EQ(workspace->welcomeWidget()->geometry(), workspace->rect());
    EXPECT_EQ(window->windowTitle(), "Welcome - Quillmere");
}

// The windows toolbar's sizes at each compact level, as the toolbar row
// decides them from the workspace's width in Auto mode.
TEST_F(WorkspaceChromeTest, ToolbarCompactsWithTheWorkspaceWidth) {
    showAt(1700, 900);
    showPanel(1);
    // A workspace width with the label state, compact level and maximum sizes that the toolbar has
    // to choose for it.
    struct Row {
        int width;
        bool labels;
        int level;
        int buttonWidth, buttonHeight, comboWidth, switchWidth;
        bool paletteButtons;
    };
    // The steps come one after another as the width shrinks. From 1700 to 1500 only the labels go;
    // at 1300 the buttons, combo box and switch button get smaller; at 1100 the palette buttons
    // disappear. The hide button's width does not simply fall: it is 34, then 30, then 38 at level
    // 2.
    const Row rows[] = {
        {1700, true, 0, 34, 30, 200, 60, true},
        {1500, false, 0, 34, 30, 200, 60, true},
        {1300, false, 1, 30, 26, 180, 40, true},
        {1100, false, 2, 38, 26, 180, 40, false},
    };
    QWindowsToolbarWidget* windows = workspace->toolbarWidget()->windowsToolbar();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.width);
        // The workspace itself is resized, not the window, because its own width decides the
        // compact level.
        workspace->resize(row.width, 860);
        settle(5);
        EXPECT_EQ(windows->showLabels(), row.labels);
        EXPECT_EQ(windows->compactLevel(), row.level);
        auto* hide = windows->findChild<QToolButton*>("hidePalettesToolButton");
        EXPECT_EQ(hide->maximumSize(), QSize(row.buttonWidth, row.buttonHeight));
        EXPECT_EQ(windows->workspaceComboBox()->maximumWidth(), row.comboWidth);
        EXPECT_EQ(windows->findChild<QToolButton*>("switchWorkspaceToolButton")->maximumWidth(), row.switchWidth);
        // findChild compares object names exactly, upper and lower case included, so the spelling
        // "PalettetoolButton" has to match the form and can't be tidied in one place alone.
        EXPECT_EQ(windows->findChild<QToolButton*>("showAssetPalettetoolButton")->isVisible(), row.paletteButtons);
        EXPECT_EQ(windows->findChild<QWidget*>("workspaceLabel")->isVisible(), row.labels);
    }
    // The palette buttons' texts, for a style that shows them; the icons stay
    // alone here.
    const std::pair<const char*, const char*> texts[] = {{"showThumbnailPalettetoolButton", "PTP"},
                                                         {"showPanelWasteBinPalettetoolButton", "PTP"},
                                                         {"showAssetPalettetoolButton", "ASP"},
                                                         {"showScriptEditorPalettetoolButton", "S-ED"}};
    for (const auto& [name, text] : texts) {
        auto* button = windows->findChild<QToolButton*>(name);
        ASSERT_TRUE(button) << name;
        EXPECT_EQ(button->text(), text) << name;
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly) << name;
    }
}

// The toolbar row as a viewport switch or a label mode from the Window menu
// leaves it, looked at at once and after each single pass of posted events:
// a busy machine runs the program's timers (the development probe's audit
// among them) between any two passes, so the row must be whole at each, not
// only once every layout request came round.
TEST_F(WorkspaceChromeTest, TheToolbarRowStaysWholeBetweenAnyTwoPassesOfEvents) {
    showAt(1700, 700);
    showPanel(1);
    QWorkspaceToolbarWidget* row = workspace->toolbarWidget();
    std::vector<std::string> found;
    // Audits the whole window but keeps only findings on widgets inside the toolbar row. Each one
    // is stored with the width, step and pass at which it was seen, since the same finding can
    // come and go between passes.
    auto look = [&](const std::string& when) {
        for (const auto& f : LayoutAudit::audit({window}, {QRect(-5000, -5000, 10000, 10000)}))
            if (f.widget && row->isAncestorOf(f.widget))
                found.push_back(when + ": " + LayoutAudit::describe(f).toStdString());
    };
    struct Step {
        const char* name;
        std::function<void()> run;
    };
    // Builds a step that sets a label mode and lays the row out. The inner function copies row and
    // mode, as it runs long after this call has returned.
    auto labels = [row](ShowLabelsMode mode) {
        return [row, mode] {
            row->setShowLabelsMode(int(mode));
            row->updateUI();
        };
    };
    // The order makes each kind of switch happen with labels both automatic and hidden. The last
    // two steps bring back automatic labels and the canvas view, so each later width starts from
    // the same state as the one before it.
    const Step steps[] = {
        {"stage view", [this] { workspace->setViewportMode(2, false); }},
        {"canvas view", [this] { workspace->setViewportMode(1, false); }},
        {"labels hidden", labels(ShowLabelsMode::Hide)},
        {"stage view, labels hidden", [this] { workspace->setViewportMode(2, false); }},
        {"labels auto", labels(ShowLabelsMode::Auto)},
        {"canvas view again", [this] { workspace->setViewportMode(1, false); }},
    };
    // Across the widths at which the labels go and the toolbars compact; 1266
    // is the workspace of a 1366 x 768 screen's default layout.
    for (int width : {1700, 1500, 1366, 1266, 1200, 1100}) {
        window->resize(width, 700);
        // The new window size may reach the workspace only after some rounds of events. The wait
        // is bounded at 500 rounds, and the ASSERT after it keeps the looks from being filed under
        // a width that was never reached.
        for (int i = 0; i < 500 && workspace->width() != width; ++i) settle(10);
        ASSERT_EQ(workspace->width(), width);
        settle(100);
        look(std::to_string(width) + " settled");
        for (const Step& step : steps) {
            const std::string at = std::to_string(width) + " " + step.name;
            // Looked at before any event is delivered: this is the state that a timer firing right
            // after the switch would meet.
            step.run();
            look(at + " at once");
            for (int pass = 0; pass < 4; ++pass) {
                // Delivers posted events such as layout requests, but runs no timers and reads no
                // window system events. That keeps the state between passes open to inspection,
                // where a full event loop would run past it.
                QCoreApplication::sendPostedEvents();
                look(at + " after pass " + std::to_string(pass));
            }
            settle(50);
            look(at + " settled");
        }
    }
    // There are 222 looks in all: six widths, each with one settled look and six steps of six
    // looks. One lasting finding could fill the report many times over, so the first eight are
    // kept. Comparing with an empty list makes the test framework print them.
    if (found.size() > 8) found.resize(8);
    EXPECT_EQ(found, std::vector<std::string>());
}

TEST_F(WorkspaceChromeTest, ToolbarLabelModeIsKeptPerWorkspace) {
    QWorkspaceToolbarWidget* toolbar = workspace->toolbarWidget();
    // The modes are written with a capital, as "Show" and "Auto" further down. The lower-case word
    // is not taken for a mode, so loading leaves the current one in place; Hide is set beforehand
    // because it differs from Auto and would show a wrong match.
    QSettings().setValue("UI/Stage/Toolbar/showLabels", "auto");
    toolbar->setShowLabelsMode(int(ShowLabelsMode::Hide));
    toolbar->loadUISettings("Stage");
    EXPECT_EQ(toolbar->showLabelsMode(), int(ShowLabelsMode::Hide));
    toolbar->setShowLabelsMode(int(ShowLabelsMode::Show));
    toolbar->saveUISettings("Edit");
    EXPECT_EQ(QSettings().value("UI/Edit/Toolbar/showLabels").toString(), "Show");
    // A reset acts on both sides: the mode in use goes to Auto, and the stored "Show" is
    // overwritten with "Auto".
    toolbar->resetUISettings("Edit");
    EXPECT_EQ(toolbar->showLabelsMode(), int(ShowLabelsMode::Auto));
    EXPECT_EQ(QSettings().value("UI/Edit/Toolbar/showLabels").toString(), "Auto");
}

// Gives the windows toolbar four workspaces whose titles differ from their ids, so that a mix-up
// of the two shows. The switch callback only records the id and changes nothing, so a test that
// needs another current workspace has to set it itself.
class WindowsToolbarTest : public WorkspaceChromeTest {
protected:
    WindowsToolbarTest() {
        spaces.setWorkspaces({"Thumbnailing", "Canvas", "Stage", "Edit"});
        spaces.setWorkspaceTitles(
            {{"Thumbnailing", "Thumbnails"}, {"Canvas", "Drawing"}, {"Stage", "Staging"}, {"Edit", "Editing"}});
        toolbar()->setWorkspaces(&spaces);
        toolbar()->switchWorkspace = [this](const std::string& id) { switched.push_back(id); };
    }
    QWindowsToolbarWidget* toolbar() const { return workspace->toolbarWidget()->windowsToolbar(); }

    ApplicationWorkspaces spaces{[](const std::string&, const std::string&, const std::string&) {}};
    std::vector<std::string> switched;
};

// The six entries are the four workspaces at 0 to 3, a separator at 4 and the edit entry at 5.
// "Canvas" selects index 1 and "Edit" index 3; "Gone" is not in the list and falls back to index
// 0.
TEST_F(WindowsToolbarTest, ComboBoxListsTheWorkspacesAndSelectsTheCurrent) {
    showAt(1600, 900);
    showPanel(1);
    struct Row {
        std::string current;
        int index;
    };
    for (const Row& row : {Row{"Canvas", 1}, Row{"Edit", 3}, Row{"Gone", 0}}) {
        SCOPED_TRACE(row.current);
        spaces.setCurrentWorkspace(row.current);
        toolbar()->updateUI();
        QComboBox* combo = toolbar()->workspaceComboBox();
        ASSERT_EQ(combo->count(), 6);
        EXPECT_EQ(combo->itemText(1), "Drawing");
        EXPECT_EQ(combo->itemData(1).toString(), "Canvas");
        EXPECT_EQ(combo->itemText(5), "Edit Workspaces...");
        EXPECT_EQ(combo->currentIndex(), row.index);
    }
    // Rebuilding never switches.
    EXPECT_TRUE(switched.empty());
}

TEST_F(WindowsToolbarTest, ChoosingAWorkspaceShowsTheDocksAndSwitches) {
    showAt(1600, 900);
    showPanel(1);
    spaces.setCurrentWorkspace("Canvas");
    // Fills the combo box and selects "Canvas" at index 1. Without it, choosing index 2 below
    // would have no entry to go to.
    toolbar()->updateUI();
    preferences.setPaletteDocksVisible(false);
    toolbar()->workspaceComboBox()->setCurrentIndex(2);
    EXPECT_TRUE(preferences.paletteDocksVisible());
    EXPECT_EQ(switched, std::vector<std::string>{"Stage"});
    // The separator does nothing.
    toolbar()->setWorkspaceComboBox(4);
    EXPECT_EQ(switched.size(), 1u);

    // The switch button goes back to the previous workspace.
    spaces.setCurrentWorkspace("Stage");
    // The recording callback did not change the current workspace, so the line before sets "Stage"
    // by hand. That makes "Canvas" the previous one, which is what the button has to ask for.
    toolbar()->findChild<QToolButton*>("switchWorkspaceToolButton")->click();
    EXPECT_EQ(switched.back(), "Canvas");
    EXPECT_NE(std::find(app.events.begin(), app.events.end(), "Toolbar:Windows=SwitchWorkspace"), app.events.end())
        << testing::PrintToString(app.events);
}

// Every step of a dock handle lays the workspace out again, the workspace
// switcher with it, whether or not a dock opens or closes.
TEST_F(WindowsToolbarTest, EverySplitterStepLaysTheWorkspaceOutAgain) {
    showAt(1600, 900);
    showPanel(1);
    // The right dock needs a palette, and with it a real width, so that the small steps below move
    // its handle without closing it.
    workspace->rightDock()->paletteAppend(paletteWindow("Right", 100, 600));
    workspace->updateUI();
    settle();
    spaces.setCurrentWorkspace("Canvas");
    toolbar()->updateUI();
    int inserted = 0;
    // Each layout of the workspace refills the combo box, so the number of inserted rows counts
    // the layouts. One updateUI gives the number for a single layout, and 20 steps must give
    // exactly 20 times as many: none skipped, none doubled.
    QObject::connect(toolbar()->workspaceComboBox()->model(), &QAbstractItemModel::rowsInserted,
                     [&inserted] { ++inserted; });
    workspace->updateUI();
    const int perLayout = inserted;
    ASSERT_GT(perLayout, 0);
    QSplitter* splitter = workspace->horizontalSplitter();
    // Twenty steps take 20 pixels from the right dock. Starting above 50 leaves it more than 30
    // wide, so no step of the loop closes it and the layouts can't be put down to a collapse.
    ASSERT_GT(splitter->sizes().value(2), 50);
    inserted = 0;
    for (int step = 1; step <= 20; ++step) {
        QList<int> sizes = splitter->sizes();
        sizes[1] += 1;
        sizes[2] -= 1;
        splitter->setSizes(sizes);
        // setSizes does not emit splitterMoved; only a dragged handle does. The test sends the
        // signal itself, with the end of the middle widget as position and 2 as the index of the
        // handle before the right dock.
        emit splitter->splitterMoved(sizes[0] + sizes[1], 2);
    }
    EXPECT_EQ(inserted, 20 * perLayout);
    EXPECT_FALSE(workspace->rightWidgetIsCollapsed());
    QList<int> sizes = splitter->sizes();
    // Gives the whole width of the right dock to the middle. With size 0 the same signal must now
    // mark the side as collapsed.
    sizes[1] += sizes[2];
    sizes[2] = 0;
    splitter->setSizes(sizes);
    emit splitter->splitterMoved(sizes[0] + sizes[1], 2);
    EXPECT_TRUE(workspace->rightWidgetIsCollapsed());
}

// There is no showPanel here, so the window is still on the welcome screen. updateUI must leave
// the box at 0 entries although the fixture has given the toolbar four workspaces.
TEST_F(WindowsToolbarTest, OnTheWelcomeScreenTheComboBoxIsLeftAlone) {
    showAt(1600, 900);
    toolbar()->updateUI();
    EXPECT_EQ(toolbar()->workspaceComboBox()->count(), 0);
}

// The form's texts come from the form's translations; its combo box has
// only its own style sheet.
TEST_F(WindowsToolbarTest, TheFormIsTranslatedUnderItsOwnName) {
    // Puts a tilde before every text of the one context and answers with a null string for others,
    // for which Qt shows the source text. A form translated under another name would come out
    // without the tilde.
    class FormTranslator : public QTranslator {
    public:
        // A QTranslator with no file loaded reports itself as empty. This one makes its texts in
        // code and has to say that it has some.
        bool isEmpty() const override { return false; }
        QString translate(const char* context, const char* source, const char*, int) const override {
            if (QByteArray(context) != "WindowsToolbarWidget") return {};
            return QStringLiteral("~") + QString::fromLatin1(source);
        }
    } translator;
    // Installed just around the constructor, so the texts checked below were looked up while the
    // form was built. The form gets no parent, which is why the test owns it through the
    // unique_ptr.
    QCoreApplication::installTranslator(&translator);
    auto* made = new QWindowsToolbarWidget(nullptr);
    QCoreApplication::removeTranslator(&translator);
    const std::unique_ptr<QWindowsToolbarWidget> own(made);
    EXPECT_EQ(made->findChild<QLabel*>("palettesLabel")->text(), "~Palettes:");
    EXPECT_EQ(made->findChild<QLabel*>("workspaceLabel")->text(), "~Workspace:");
    EXPECT_EQ(made->findChild<QToolButton*>("moreToolButton_2")->text(), "~More");
    EXPECT_EQ(made->findChild<QToolButton*>("showAssetPalettetoolButton")->text(), "~ASP");
    auto* combo = made->findChild<QComboBox*>("workspaceComboBox");
    ASSERT_TRUE(combo);
    EXPECT_TRUE(combo->view()->styleSheet().isEmpty());
}

// The whole main window as a person sees it: toolbar row, the canvas area
// and two dock columns holding palettes. Saved for a look, and checked by
// region.
TEST_F(WorkspaceChromeTest, MainWindowScreenshotShowsTheCanvasBetweenTwoDockColumns) {
    showAt(1600, 900);
    showPanel(1);
    workspace->setLeftWidgetIsCollapsed(false);
    workspace->setRightWidgetIsCollapsed(false);
    workspace->leftDock()->paletteAppend(paletteWindow("Layers", 200, 500));
    workspace->leftDock()->paletteAppend(paletteWindow("Brushes", 150, 400));
    workspace->rightDock()->paletteAppend(paletteWindow("Colours", 250, 600));
    // 280 + 1032 + 280 is 1592, and two handles of 4 pixels make up the 1600 of the window, so the
    // splitter has nothing left to share out.
    workspace->horizontalSplitter()->setSizes({280, 1032, 280});
    // The zeros keep the top and bottom docks closed, so the middle row takes all the height there
    // is.
    workspace->verticalSplitter()->setSizes({0, 859, 0});
    settle(100);
    workspace->leftDock()->updateUI();
    workspace->rightDock()->updateUI();
    settle(100);

    const QImage shot = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shot.size(), QSize(1600, 900) * window->devicePixelRatioF());
    const QString dir = QStringLiteral(QUILL_TEST_ARTEFACTS_DIR);
    QDir().mkpath(dir);
    EXPECT_TRUE(shot.save(dir + "/workspace-main-window-1600x900.png"));

    const QRect canvas = inWindow(workspace->centralWidget());
    const QRect left = inWindow(workspace->leftDock());
    const QRect right = inWindow(workspace->rightDock());
    const QRect toolbar = inWindow(workspace->toolbarWidget());
    // The workspace sits under the main window's menu bar.
    const int menuBar = workspace->y();
    EXPECT_GT(menuBar, 0);
    EXPECT_EQ(toolbar, QRect(0, menuBar, 1600, 40));
    EXPECT_EQ(left.left(), 0);
    // QRect::right() is the last column inside the rectangle, left + width - 1, so a dock that
    // ends at the edge of a 1600 pixel window gives 1599.
    EXPECT_EQ(right.right(), 1599);
    EXPECT_GT(left.width(), 200);
    EXPECT_GT(right.width(), 200);
    // Under the toolbar row and the handle of the empty top dock.
    EXPECT_EQ(canvas.top(), menuBar + 41 + workspace->verticalSplitter()->handleWidth());
    // The last pixel row of the window is 899. With the closed bottom dock's 4 pixel handle below
    // it, the canvas ends at 895.
    EXPECT_EQ(canvas.bottom(), 899 - workspace->verticalSplitter()->handleWidth());
    EXPECT_GT(canvas.left(), left.right());
    EXPECT_LT(canvas.right(), right.left());

    auto colourAt = [&](QPoint p) { return QColor(shot.pixel(p)); };
    // The toolbar row is dark grey.
    const QColor row = colourAt(QPoint(800, 38));
    EXPECT_TRUE(row.red() == row.green() && row.green() == row.blue() && row.red() >= 0x30 && row.red() <= 0x36)
        << row.name().toStdString();
    // A black handle separates each column from the canvas.
    EXPECT_EQ(colourAt(QPoint(left.right() + 2, 400)), QColor(0, 0, 0));
    EXPECT_EQ(colourAt(QPoint(right.left() - 2, 400)), QColor(0, 0, 0));
    // The docked palettes fill their columns from the top.
    for (const QRect& column : {left, right}) {
        // Samples the middle of the column at every fourth pixel over 200 rows, which makes 50
        // samples. More than 40 must differ from the bare background, so a palette that is missing
        // or starts far down fails, while a few background pixels within it are allowed.
        int differing = 0;
        for (int y = column.top(); y < column.top() + 200; y += 4)
            if (colourAt(QPoint(column.center().x(), y)) != QColor(0x1e, 0x1e, 0x1e)) ++differing;
        EXPECT_GT(differing, 40);
    }
}

// Dragging floating palette windows over the workspace with every side
// collapsed: the strips along the edges take them.
class WorkspaceDropTest : public WorkspaceChromeTest {
protected:
    // The docks take part in the layout only with a panel shown, so showPanel has to come before
    // the sizes that close all four sides.
    void SetUp() override {
        showAt(1600, 900);
        showPanel(1);
        workspace->horizontalSplitter()->setSizes({0, 1600, 0});
        workspace->verticalSplitter()->setSizes({0, 859, 0});
        settle();
    }
    // Makes a floating window whose palette belongs to the given group, which decides the sides
    // that accept it. The limits of 100 to 800 leave room for the sizes used here, so 260 x 300 is
    // not clamped. Inside this helper and the tests below, the local name window hides the main
    // window.
    QPaletteWindow* floating(int group, QSize size) {
        TestPalette::Spec spec;
        spec.title = QString("Group %1").arg(group);
        spec.group = group;
        spec.minimum = QSize(100, 100);
        spec.maximum = QSize(800, 800);
        auto* tabs = new QPaletteTabWidget(PaletteTest::workspace.qWidget());
        tabs->prependPage(makePalette(spec));
        QPaletteWindow* window = app.createPaletteWindow(tabs);
        window->resize(size);
        return window;
    }
    // Drag and drop positions are screen coordinates, while the tests give them relative to the
    // workspace.
    QPoint global(int x, int y) const { return workspace->mapToGlobal(QPoint(x, y)); }
    bool overlayShownAt(const QRect& rect) const {
        return workspace->dropOverlay() && workspace->dropOverlay()->isVisibleTo(workspace) &&
               workspace->dropOverlay()->geometry() == rect;
    }
};

TEST_F(WorkspaceDropTest, DragShowsTheStripOfACollapsedSideThePaletteMayEnter) {
    const int sideHeight = workspace->rightDock()->height();
    // Strips across the splitter that holds the dock, from a pixel before it.
    const int innerLeft = workspace->verticalSplitter()->mapTo(workspace, QPoint(0, 0)).x() - 1;
    struct Row {
        int group;
        QPoint at;
        QRect strip; // empty: no overlay
    };
    // Group 0 may enter the left and right sides, group 1 the top and bottom. x = 1580 lies in the
    // right strip, which runs from 1550 to 1599, so group 0 gets an overlay there and group 1 at
    // the same point gets none. The last row is in the middle, away from every strip.
    const Row rows[] = {
        {0, {1580, 400}, QRect(1550, 40, 50, sideHeight)},
        {0, {20, 400}, QRect(0, 40, 50, sideHeight)},
        {1, {1580, 400}, QRect()},
        {1, {800, 60}, QRect(innerLeft, 38, workspace->topDock()->width(), 50)},
        {1,
         {800, workspace->height() - 20},
         QRect(innerLeft, workspace->height() - 50, workspace->bottomDock()->width(), 50)},
        {2, {800, 400}, QRect()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "group " << row.group << " at " << row.at.x() << "," << row.at.y());
        QPaletteWindow* window = floating(row.group, QSize(260, 300));
        workspace->paletteWindowDragMove(global(row.at.x(), row.at.y()), window);
        if (row.strip.isEmpty())
            EXPECT_FALSE(workspace->dropOverlay()->isVisibleTo(workspace));
        else
            EXPECT_EQ(workspace->dropOverlay()->geometry(), row.strip);
        if (!row.strip.isEmpty()) {
            EXPECT_TRUE(workspace->dropOverlay()->isVisibleTo(workspace));
        }
        window->close();
    }
}

TEST_F(WorkspaceDropTest, DropOnACollapsedSideOpensItAtTheWindowsSize) {
    QPaletteWindow* window = floating(0, QSize(260, 300));
    const QList<int> before = workspace->horizontalSplitter()->sizes();
    // The 260 of the window's width becomes the width of the right dock and comes entirely out of
    // the middle. The left side stays closed, and the window itself ends up as a child inside the
    // dock.
    workspace->paletteWindowDrop(global(1580, 400), window);
    settle();
    const QList<int> after = workspace->horizontalSplitter()->sizes();
    EXPECT_EQ(after.value(2), 260);
    EXPECT_EQ(after.value(1), before.value(1) - 260);
    EXPECT_FALSE(workspace->rightWidgetIsCollapsed());
    EXPECT_TRUE(workspace->rightDock()->isAncestorOf(window));
    EXPECT_FALSE(workspace->dropOverlay()->isVisibleTo(workspace));

    // Outside every strip the window stays floating.
    QPaletteWindow* other = floating(1, QSize(200, 200));
    // Group 1 could enter the top or bottom, so it is the position in the middle, not the group,
    // that keeps this window floating.
    workspace->paletteWindowDrop(global(800, 400), other);
    EXPECT_TRUE(other->isWindow());
    EXPECT_TRUE(workspace->topWidgetIsCollapsed());
    EXPECT_TRUE(workspace->bottomWidgetIsCollapsed());
}

TEST_F(WorkspaceDropTest, ShowingAndClosingAPaletteWindow) {
    TestPalette::Spec spec;
    spec.title = "Panel Waste Bin";
    spec.defaultPosition = QPoint(120, 140);
    spec.defaultSize = QSize(300, 250);
    TestPalette* palette = makePalette(spec);
    workspace->showPaletteWindow(palette);
    ASSERT_NE(palette->tabWidget(), nullptr);
    QWidget* window = palette->tabWidget()->window();
    EXPECT_TRUE(window->isVisible());
    // The default size of 300 x 250 is that of the palette; windowSizeFor gives the size the
    // window needs around it.
    EXPECT_EQ(window->geometry(), QRect(QPoint(120, 140), QPaletteWindow::windowSizeFor(QSize(300, 250), false)));
    // Already shown: nothing new.
    const size_t windows = app.windows.size();
    workspace->showPaletteWindow(palette);
    EXPECT_EQ(app.windows.size(), windows);

    // Closing the only tab closes the window.
    workspace->closePaletteTab(palette);
    settle();
    EXPECT_EQ(palette->tabWidget(), nullptr);
    // The pointer taken before the close is still read here, so the test relies on the window
    // being hidden and not yet deleted after the settle.
    EXPECT_FALSE(window->isVisible());

    // A stored place off every screen comes back onto one.
    QSettings().setValue("UI/Canvas/Panel Waste Bin/position", QPoint(-20000, -20000));
    // The stored position wins over the palette's default of 120, 140; otherwise the window would
    // open on screen without being moved. The check uses the frame geometry, so the title bar must
    // be reachable as well.
    workspace->showPaletteWindow(palette);
    ASSERT_NE(palette->tabWidget(), nullptr);
    const QRect placed = palette->tabWidget()->window()->frameGeometry();
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(placed))
        << placed.x() << "," << placed.y();
}

// Palettes opened one after another with the same home place open cascaded,
// not on top of each other; showing a palette a window holds brings its tab
// forward and unfolds it.
TEST_F(WorkspaceDropTest, PalettesOpenCascadedAndShowingOneBringsItsTabForward) {
    // Both palettes ask for 120, 140. The first gets it, and the second is moved 30 pixels right
    // and down to 150, 170.
    TestPalette* opened[2];
    for (int i = 0; i < 2; ++i) {
        TestPalette::Spec spec;
        spec.title = i == 0 ? "Alpha" : "Beta";
        spec.defaultPosition = QPoint(120, 140);
        opened[i] = makePalette(spec);
        workspace->showPaletteWindow(opened[i]);
    }
    QWidget* first = opened[0]->tabWidget()->window();
    QWidget* second = opened[1]->tabWidget()->window();
    EXPECT_EQ(first->pos(), QPoint(120, 140));
    EXPECT_EQ(second->pos(), QPoint(150, 170));

    QPaletteTabWidget* tabs = opened[0]->tabWidget();
    TestPalette::Spec spec;
    spec.title = "Gamma";
    TestPalette* gamma = makePalette(spec);
    tabs->addPage(gamma);
    // Puts the other tab in front and folds the window, so that showing the first palette has two
    // things to undo: the current page and the collapsed state.
    tabs->setCurrentIndex(1);
    tabs->setCollapsed(true);
    workspace->showPalette(opened[0]);
    EXPECT_EQ(tabs->currentPage(), opened[0]);
    EXPECT_FALSE(tabs->isCollapsed());
    EXPECT_EQ(app.windows.size(), 2u) << "no new window for a palette already shown";
}

// The mode and layout switches as history entries.
class WorkspaceModeCommandTest : public WorkspaceChromeTest {
protected:
    // The list and its current entry are set before any command runs, because the layout command
    // notes the current name as the one that undo returns to.
    void SetUp() override {
        app.setWorkspace(workspace);
        spaces.setWorkspaces({"Canvas", "Stage", "Edit"});
        spaces.setCurrentWorkspace("Canvas");
        workspace->setWorkspaces(&spaces);
        showAt(1600, 900);
    }
    void TearDown() override { app.setWorkspace(&this->PaletteTest::workspace); }
    ApplicationWorkspaces spaces{[](const std::string&, const std::string&, const std::string&) {}};
};

// The commands are run directly, not through the workspace's queues, so each call shows its own
// effect. From mode 2, exec goes to 1 and notes 2, undo returns to 2 and redo goes to 1 again.
TEST_F(WorkspaceModeCommandTest, ViewportCommandsRecordTheModeTheyLeave) {
    showPanel(2);
    SwitchToCanvasModeCommand canvas;
    canvas.exec();
    EXPECT_EQ(workspace->viewportMode(), 1);
    EXPECT_EQ(canvas.previousMode, 2);
    canvas.undo();
    EXPECT_EQ(workspace->viewportMode(), 2);
    canvas.redo();
    EXPECT_EQ(workspace->viewportMode(), 1);

    // Already in canvas mode: the switch runs again and undo stays there.
    SwitchToCanvasModeCommand again;
    again.exec();
    EXPECT_EQ(again.previousMode, 1);
    again.undo();
    EXPECT_EQ(workspace->viewportMode(), 1);

    SwitchToStageModeCommand stage;
    stage.exec();
    EXPECT_EQ(workspace->viewportMode(), 2);
    if (QWidget* view = workspace->workspaceGL() ? workspace->workspaceGL()->stageViewWidget() : nullptr) {
        EXPECT_TRUE(view->isVisible());
    }
    stage.undo();
    EXPECT_EQ(workspace->viewportMode(), 1);
    std::string text;
    stage.name(text);
    EXPECT_EQ(text, "Stage Workspace Mode");
}

TEST_F(WorkspaceModeCommandTest, LayoutCommandSwitchesAndUndoGoesBack) {
    showPanel(1);
    // The "Edit" layout nests the docks the other way.
    workspace->setPaletteDocksHorizontalProminent(true);
    // Saved while the flag is set, and before "Canvas" is saved with it cleared. The two stored
    // layouts then differ in this flag, and a switch between them can be seen.
    workspace->saveUISettings("Edit");
    workspace->setPaletteDocksHorizontalProminent(false);
    workspace->updatePaletteDocksHorizontalProminent();
    workspace->saveUISettings("Canvas");

    SetWorkspaceUICommand command("Edit");
    command.exec();
    EXPECT_EQ(spaces.currentWorkspace(), "Edit");
    EXPECT_EQ(command.previousWorkspaceName, "Canvas");
    EXPECT_TRUE(workspace->paletteDocksHorizontalProminent());
    // With the flag set the vertical splitter is the outer one, so the switch has rebuilt the
    // nesting of the splitters and not just changed a value.
    EXPECT_EQ(workspace->outerSplitter(), workspace->verticalSplitter());
    command.undo();
    EXPECT_EQ(spaces.currentWorkspace(), "Canvas");
    EXPECT_FALSE(workspace->paletteDocksHorizontalProminent());

    // The current layout: nothing happens, and undo neither.
    SetWorkspaceUICommand same("Canvas");
    same.exec();
    same.undo();
    EXPECT_EQ(spaces.currentWorkspace(), "Canvas");
    // Any real switch to "Canvas" would have made "Canvas" the previous workspace. That it is
    // still "Edit" shows that neither exec nor undo touched the list.
    EXPECT_EQ(spaces.previousWorkspace(), "Edit");
}

TEST_F(WorkspaceModeCommandTest, ResettingTheWorkspacesForgetsEveryUISetting) {
    showPanel(1);
    // A key that belongs to no workspace: the reset must clear everything under "UI/", not just
    // the layouts it writes anew.
    QSettings().setValue("UI/Shortcuts/junk", 1);
    QSettings().setValue("UI/Canvas/workspace/paletteDocksHorizontalProminent", true);
    workspace->loadUISettings("Canvas");
    // Makes sure the changed flag is really in use first, so that the comparison with the built-in
    // layout at the end can't pass on an untouched workspace.
    ASSERT_TRUE(workspace->paletteDocksHorizontalProminent());

    workspace->resetDefaultWorkspaceUI();
    EXPECT_FALSE(QSettings().contains("UI/Shortcuts/junk"));
    // Every built-in workspace has its layout written, and the current one shows.
    for (const std::string& id : ApplicationWorkspaces::builtInWorkspaces()) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(QSettings().contains(QString::fromStdString("UI/" + id + "/workspace/viewportMode")));
    }
    const auto defaults = builtInWorkspaceLayout(spaces.currentWorkspace(), QSize(1600, 900), false);
    ASSERT_TRUE(defaults.has_value());
    EXPECT_EQ(workspace->paletteDocksHorizontalProminent(), defaults->paletteDocksHorizontalProminent);
}

} // namespace

// The same main window with the real canvas view: the GL canvas is on screen
// between the two dock columns, under the toolbar row, in the canvas
// view's exterior colour around the white panel.
TEST_F(WorkspaceChromeTest, MainWindowScreenshotWithTheGLCanvasView) {
    // At the screen's origin, so the whole window is on the X server's screen.
    window->setWindowSize(QRect(0, 0, 1600, 900));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, 60000));
    window->resize(1600, 900);
    settle();
    // Building the views needs the window on screen, so it follows the wait for exposure. There is
    // no canvas view without them, and the test stops here if no context can be made.
    ASSERT_TRUE(workspace->buildGLWidgets()) << "no canvas context";
    quilltest::TempDir dir{"quill-chrome-gl"};
    auto files = std::make_shared<FakeFileAccessUtils>();
    // Set before the project is created, so its file work goes through the fake; the test sets it
    // back to null at the end.
    setProgramFileAccess(files);
    NewProjectRequest request;
    request.name = "Board";
    request.parentFolder = dir.path();
    request.width = 640;
    request.height = 360;
    ASSERT_TRUE(workspace->newProject(request));
    Canvas* board = workspace->panel() ? workspace->panel()->canvas(true) : nullptr;
    ASSERT_TRUE(board);
    // Covers the full 640 x 360 of the canvas with one opaque colour, so the pixel in the middle
    // of the view has a known value however the panel is scaled.
    board->getLayer(0)->fillColorLayer(0, 0, 640, 360, 40, 120, 200, 255);
    workspace->updateCanvasAll(board);
    workspace->setViewportMode(1, true);
    workspace->setLeftWidgetIsCollapsed(false);
    workspace->setRightWidgetIsCollapsed(false);
    workspace->leftDock()->paletteAppend(paletteWindow("Layers", 200, 500));
    workspace->rightDock()->paletteAppend(paletteWindow("Colours", 250, 600));
    workspace->horizontalSplitter()->setSizes({280, 1032, 280});
    workspace->verticalSplitter()->setSizes({0, 859, 0});
    settle(100);
    QWidget* view = workspace->canvasViewWidget();
    ASSERT_TRUE(view);
    const QRect canvas = inWindow(view);
    // Under the menu bar, the toolbar row and the handle of the empty top dock.
    EXPECT_EQ(canvas.top(), workspace->y() + 41 + workspace->verticalSplitter()->handleWidth());
    EXPECT_GT(canvas.left(), inWindow(workspace->leftDock()).right());
    EXPECT_LT(canvas.right(), inWindow(workspace->rightDock()).left());

    // GL content reaches the screen only once frames were presented.
    QImage shot;
    const QPoint at = window->mapToGlobal(QPoint(0, 0));
    // Each try asks for a new frame, lets it appear and photographs the screen into shot, which
    // keeps the last picture for the checks below. A try succeeds once the centre is neither the
    // dark background nor black, the colours seen while no canvas frame is up. Window id 0 means
    // the screen itself, so the window must lie wholly on it.
    const bool presented = waitFor(
        [&] {
            workspace->updateViewport(false);
            QCoreApplication::processEvents();
            QTest::qWait(50);
            shot = window->screen()
                       ->grabWindow(0, at.x(), at.y(), 1600, 900)
                       .toImage()
                       .convertToFormat(QImage::Format_RGB32);
            return !shot.isNull() && QColor(shot.pixel(canvas.center())) != QColor(0x1e, 0x1e, 0x1e) &&
                   QColor(shot.pixel(canvas.center())) != QColor(0, 0, 0);
        },
        20000);
    const QString artefacts = QStringLiteral(QUILL_TEST_ARTEFACTS_DIR);
    QDir().mkpath(artefacts);
    // Saved before the ASSERT on presented, so a run that never got a frame still leaves its last
    // picture to look at.
    EXPECT_TRUE(shot.save(artefacts + "/workspace-main-window-gl-1600x900.png"));
    ASSERT_TRUE(presented) << QColor(shot.pixel(canvas.center())).name().toStdString();
    // The panel's blue in the middle; the exterior frames it near the edges.
    EXPECT_EQ(QColor(shot.pixel(canvas.center())), QColor(40, 120, 200));
    // Four pixels in from the corner of the view lies outside the panel. Any neutral grey from 41
    // to 89 is accepted, which tells the exterior from the 0x1e background and from the panel's
    // blue.
    const QColor exterior(shot.pixel(canvas.topLeft() + QPoint(4, 4)));
    EXPECT_TRUE(exterior.red() == exterior.green() && exterior.green() == exterior.blue() && exterior.red() > 40 &&
                exterior.red() < 90)
        << exterior.name().toStdString();
    const QColor row(shot.pixel(QPoint(800, 38)));
    EXPECT_TRUE(row.red() >= 0x30 && row.red() <= 0x36) << row.name().toStdString();
    // The project is closed while the fake file access is still in place; the other order would
    // let closing run with none set by the test.
    workspace->closeProject(false, false);
    setProgramFileAccess(nullptr);
}
