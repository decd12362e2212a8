// The Playback menu: its entries and shortcuts, what each entry does
// (toggles, undoable duration mode, panel stepping that skips zero-length
// panels and never wraps), the marks and texts it shows when opened, the
// entries enabled again after it closes, and Ctrl+Space through a real
// window.
#include "PaletteTestSupport.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "ProjectSettings.h"
#include "TestProject.h"
#include "TimelineTestSupport.h"
#include "UI/Workspaces/QWorkspacePlaybackMenu.h"
#include <QAction>
#include <QMainWindow>
#include <QMenuBar>
#include <QTest>

// Sets up a project with panels A to D, a recording timeline and the menu in a real window. The
// app is not told of the project manager until a test calls open(), so the state without a project
// can be tested as well.
class PlaybackMenuTest : public PaletteTest {
protected:
    PlaybackMenuTest() {
        for (const char* name : {"A", "B", "C", "D"}) project.addPanel(name, false);
        manager = std::make_unique<ProjectPanelManager>(&workspace, &project.project());
        menu = new QWorkspacePlaybackMenu(window.menuBar(), nullptr);
        menu->setTimelineWorkspace(&timeline);
        window.menuBar()->addMenu(menu);
    }
    // The app's pointer is cleared in the destructor body, which runs before the members are
    // destroyed, so it never outlives the manager.
    ~PlaybackMenuTest() override { app.setProjectPanelManager(nullptr, true); }
    void open() { app.setProjectPanelManager(manager.get(), false); }
    Project& p() { return project.project(); }
    ProjectSettings& settings() { return *project.project().settings(); }
    std::vector<QAction*> all() const {
        return {menu->playAction,   menu->muteAction,     menu->loopAction, menu->skipZeroAction, menu->fixedAction,
                menu->customAction, menu->previousAction, menu->nextAction, menu->firstAction,    menu->lastAction};
    }
    // Position in the project's panel list, 0 for A up to 3 for D. The index is not checked.
    std::string uuid(int i) { return p().panels()[size_t(i)]->uuid(); }

    // The project comes before the manager, which is given a pointer to it, so the manager is
    // destroyed first.
    TestProject project;
    std::unique_ptr<ProjectPanelManager> manager;
    RecordingTimeline timeline{workspace};
    QMainWindow window;
    QWorkspacePlaybackMenu* menu = nullptr;
};

TEST_F(PlaybackMenuTest, EntriesAndShortcuts) {
    EXPECT_EQ(menu->title(), "P&layback");
    struct Entry {
        QAction* action;
        const char* text;
        const char* keys;
        bool checkable;
    } entries[] = {
        {menu->playAction, "&Play Preview", "Ctrl+Space", true},
        {menu->muteAction, "Mute Audio", "Ctrl+M", true},
        {menu->loopAction, "Loop Panels", "Ctrl+L", true},
        {menu->skipZeroAction, "Skip Zero duration Panels", "", true},
        {menu->fixedAction, "Fixed", "", true},
        {menu->customAction, "Custom", "", true},
        {menu->previousAction, "&Previous Panel", "Ctrl+Left", false},
        {menu->nextAction, "&Next Panel", "Ctrl+Right", false},
        {menu->firstAction, "&First Panel", "Ctrl+Shift+Left", false},
        {menu->lastAction, "&Last Panel", "Ctrl+Shift+Right", false},
    };
    for (const Entry& e : entries) {
        EXPECT_EQ(e.action->text(), e.text);
        // Comparing key sequences rather than text leaves the spelling of the shortcut to Qt.
        EXPECT_EQ(e.action->shortcut(), QKeySequence(e.keys)) << e.text;
        EXPECT_EQ(e.action->isCheckable(), e.checkable) << e.text;
    }
    // Fixed and Custom sit in their own sub-menu, not as an exclusive group.
    QMenu* mode = menu->fixedAction->associatedObjects().isEmpty()
                      ? nullptr
                      : qobject_cast<QMenu*>(menu->fixedAction->associatedObjects().first());
    // The sub-menu is reached through the objects the action was added to. The test stops here if
    // there is none, because the title is read next.
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->title(), "Panel Duration Mode");
    // Without an action group Qt does not uncheck one entry when the other is chosen, so the menu
    // has to set both marks itself.
    EXPECT_EQ(menu->fixedAction->actionGroup(), nullptr);
}

TEST_F(PlaybackMenuTest, TogglesAndTheUndoableDurationMode) {
    open();
    // The starting values are read, not assumed, so the test holds whatever the defaults are.
    const bool mute = settings().audioMute(), loop = settings().playbackLoop(),
               skip = settings().skipZeroDurationPanels();
    // Opening the project may have sent notifications of its own; clearing them makes the count
    // below belong to the two triggers.
    app.clearNotifications();
    menu->muteAction->trigger();
    menu->loopAction->trigger();
    EXPECT_EQ(settings().audioMute(), !mute);
    EXPECT_EQ(settings().playbackLoop(), !loop);
    EXPECT_EQ(app.notifications("updateProject"), 2);
    menu->skipZeroAction->trigger();
    EXPECT_EQ(settings().skipZeroDurationPanels(), !skip);
    EXPECT_EQ(app.notifications("updateProject"), 2) << "skipping notifies nobody";

    // Starting from Fixed makes Custom a real change, so undo has a different value to go back to.
    settings().setPlaybackType(ProjectPlaybackType::Fixed);
    menu->customAction->trigger();
    EXPECT_EQ(settings().playbackType(), ProjectPlaybackType::Custom);
    workspace.undoCommand();
    EXPECT_EQ(settings().playbackType(), ProjectPlaybackType::Fixed);
    // Fixed while fixed still runs a command.
    menu->fixedAction->trigger();
    // One command came from Custom and one from Fixed, although the mode was already Fixed by
    // then. The undo in between adds none.
    EXPECT_EQ(timeline.commands, 2);
    EXPECT_EQ(settings().playbackType(), ProjectPlaybackType::Fixed);

    menu->playAction->trigger();
    menu->playAction->trigger();
    // Each trigger asks for the opposite of the present state, so two in a row start and then
    // stop.
    EXPECT_EQ(timeline.calls, (std::vector<std::string>{"setPlayback 1", "setPlayback 0"}));
}

TEST_F(PlaybackMenuTest, SteppingSkipsZeroDurationsAndNeverWraps) {
    open();
    // B lasts 0 frames, the others 12.
    for (int i = 0; i < 4; ++i) settings().setCustomTimingPanelDuration(uuid(i), i == 1 ? 0 : 12);
    // The action is a pointer to a member, resolved on the fixture's menu in the loop. From A,
    // next goes to C when skipping and to B when not; from D, next has nowhere to go and does
    // nothing.
    struct Case {
        int current;
        bool skip;
        QAction* QWorkspacePlaybackMenu::*action;
        int expected; // -1: nothing happens
    } cases[] = {
        {0, true, &QWorkspacePlaybackMenu::nextAction, 2},       {0, false, &QWorkspacePlaybackMenu::nextAction, 1},
        {2, true, &QWorkspacePlaybackMenu::previousAction, 0},   {3, true, &QWorkspacePlaybackMenu::nextAction, -1},
        {0, false, &QWorkspacePlaybackMenu::previousAction, -1},
    };
    for (const Case& c : cases) {
        // The current panel is set on the project directly, and the calls are cleared afterwards,
        // so what is recorded comes from the menu entry alone.
        p().setCurrentPanelUuid(uuid(c.current), false, true);
        settings().setSkipZeroDurationPanels(c.skip);
        timeline.calls.clear();
        (menu->*c.action)->trigger();
        if (c.expected < 0)
            EXPECT_TRUE(timeline.calls.empty()) << c.current;
        else
            EXPECT_EQ(timeline.calls, (std::vector<std::string>{"current " + uuid(c.expected)})) << c.current;
    }
    // First sets the frame even when the first panel is current; last sets none.
    p().setCurrentPanelUuid(uuid(0), false, true);
    // A frame other than 0 is needed to see the reset. Panel A is already current, so the timeline
    // gets no call, yet the frame change still sends one notification.
    settings().setCurrentFrame(30);
    timeline.calls.clear();
    app.clearNotifications();
    menu->firstAction->trigger();
    EXPECT_EQ(settings().currentFrame(), 0);
    EXPECT_TRUE(timeline.calls.empty());
    EXPECT_EQ(app.notifications("updateProject"), 1);
    settings().setCurrentFrame(7);
    menu->lastAction->trigger();
    EXPECT_EQ(timeline.calls, (std::vector<std::string>{"current " + uuid(3)}));
    // Last only changes the panel: frame 7 is kept, where First would have set 0.
    EXPECT_EQ(settings().currentFrame(), 7);
}

TEST_F(PlaybackMenuTest, OpeningShowsMarksAndClosingEnablesEverything) {
    // No project: all greyed but the play entry in the canvas view.
    menu->updateMenuShow();
    EXPECT_FALSE(menu->isEnabled());
    for (QAction* action : all())
        if (action != menu->playAction) EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
    EXPECT_TRUE(menu->playAction->isEnabled());
    EXPECT_TRUE(menu->fixedAction->isChecked());
    menu->updateMenuHide();
    // Entries are greyed only while the menu is open. Qt ignores the shortcut of a disabled
    // action, so one left greyed after closing would stop answering its keys.
    for (QAction* action : all()) EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();

    open();
    settings().setAudioMute(true);
    settings().setPlaybackLoop(false);
    settings().setPlaybackType(ProjectPlaybackType::Custom);
    // The play mark and the "Pause" text follow the timeline's state, while the other marks come
    // from the project settings set above.
    timeline.playing = true;
    menu->updateMenuShow();
    EXPECT_TRUE(menu->isEnabled());
    EXPECT_TRUE(menu->muteAction->isChecked());
    EXPECT_FALSE(menu->loopAction->isChecked());
    EXPECT_FALSE(menu->fixedAction->isChecked());
    EXPECT_TRUE(menu->customAction->isChecked());
    EXPECT_TRUE(menu->playAction->isChecked());
    EXPECT_EQ(menu->playAction->text(), "&Pause Preview");
    // In Qt, setting a check mark in code does not emit triggered, the signal that a click or a
    // shortcut sends.
    EXPECT_TRUE(timeline.calls.empty()) << "marks are set without running the entries";
    // In the stage view play is greyed while open, back after closing.
    timeline.viewport = 2;
    timeline.playing = false;
    menu->updateMenuShow();
    EXPECT_FALSE(menu->playAction->isEnabled());
    EXPECT_EQ(menu->playAction->text(), "&Play Preview");
    menu->updateMenuHide();
    EXPECT_TRUE(menu->playAction->isEnabled());
    // The text tool greys the whole menu, project or not.
    menu->setMenuEnabled(false);
    menu->updateMenuShow();
    // The project is still open here, so the grey state comes from setMenuEnabled alone, and
    // opening the menu must not undo it.
    EXPECT_FALSE(menu->isEnabled());
}

TEST_F(PlaybackMenuTest, ControlSpaceInTheWindowTogglesPlayback) {
    open();
    window.resize(400, 200);
    window.show();
    // Window shortcuts only work in an active window, so the test waits for it to be shown and
    // then active. The 60000 ms are an upper limit; each wait ends as soon as its condition holds.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 60000));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 60000));
    // The key goes to the window while the menu stays closed, so the action can be reached only
    // through its shortcut.
    QTest::keyClick(&window, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_TRUE(timeline.playing);
    QTest::keyClick(&window, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_FALSE(timeline.playing);
    p().setCurrentPanelUuid(uuid(0), false, true);
    QTest::keyClick(&window, Qt::Key_Right, Qt::ControlModifier);
    // Only the last call is compared, because the two playback calls are already in the list.
    EXPECT_EQ(timeline.calls.back(), "current " + uuid(1));
}
