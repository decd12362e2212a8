/*
 * Checks the workspace splitter and the workspace window by driving real Qt widgets and reading
 * back pixels, sizes, frame geometry and log text. The splitter tests stand alone, while the
 * window tests share a fixture that installs a fake workspace in a fake application before the
 * body runs. Tests that read the log point the global stream `out` at a local buffer and restore
 * it before that buffer is destroyed.
 */
#include "FakeApplication.h"
#include "FakeWorkspace.h"
#include "QuillCoreStreams.h"
#include "UI/Workspaces/QWorkspaceSplitter.h"
#include "UI/Workspaces/QWorkspaceWindow.h"
#include "UI/Workspaces/WorkspaceLayoutRules.h"
#include "PointerMove.h"
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QWindowStateChangeEvent>
#include <gtest/gtest.h>
#include <sstream>

namespace {

TEST(WorkspaceSplitter, HandlesArePaintedBlackBetweenThePanes) {
    QWorkspaceSplitter splitter(Qt::Horizontal);
    splitter.setStyleSheet("QLabel { background-color: #808080; }");
    for (int i = 0; i < 3; ++i) splitter.addWidget(new QLabel("pane"));
    splitter.setHandleWidth(4);
    splitter.resize(300, 100);
    // Panes and handles fill the width exactly: 100 + 96 + 96 + 2 * 4 = 300, so the splitter has
    // nothing left to redistribute.
    splitter.setSizes({100, 96, 96});
    const QImage shot = splitter.grab().toImage();

    // QSplitter keeps handle 0 hidden, so three panes have just handles 1 and 2 between them.
    for (int index : {1, 2}) {
        SCOPED_TRACE(index);
        const QRect h = splitter.handle(index)->geometry();
        ASSERT_EQ(h.width(), 4);
        EXPECT_EQ(QColor(shot.pixel(h.center())), QColor(0, 0, 0));
        // The panes beside the handle keep their own colour.
        EXPECT_EQ(QColor(shot.pixel(h.left() - 2, h.center().y())), QColor(0x80, 0x80, 0x80));
    }
}

TEST(WorkspaceSplitter, DraggingAHandleMovesTheSplit) {
    QWorkspaceSplitter splitter(Qt::Vertical);
    for (int i = 0; i < 3; ++i) splitter.addWidget(new QLabel("pane"));
    splitter.resize(100, 300);
    // Size 0 collapses the first pane, which leaves handle 2 between the 200 pane and the 92 pane.
    splitter.setSizes({0, 200, 92});
    splitter.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&splitter, 60000));
    // Stays negative if splitterMoved never fires, which the check after the drag relies on.
    int moved = -1;
    QObject::connect(&splitter, &QSplitter::splitterMoved, [&](int pos, int) { moved = pos; });
    QSplitterHandle* handle = splitter.handle(2);
    const QPoint grab = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, grab);
    // Positions are in the handle's own coordinates. Moving up by 50 takes height from pane 1 and
    // gives it to pane 2.
    quilltest::mouseMove(handle, grab - QPoint(0, 50));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grab - QPoint(0, 50));
    EXPECT_GE(moved, 0);
    EXPECT_LT(splitter.sizes()[1], 200);
}

class WorkspaceWindowTest : public ::testing::Test {
protected:
    FakeApplication app;
    FakeWorkspace workspace;
    void SetUp() override { app.setWorkspace(&workspace); }
};

TEST_F(WorkspaceWindowTest, OpensAtTheDefaultPlaceWithTheDarkBackground) {
    QWorkspaceWindow window;
    EXPECT_EQ(window.windowTitle(), "Quillmere");
    EXPECT_EQ(window.minimumSize(), QSize(900, 500));
    // Computed from the screen the test runs on, so it holds for any resolution. It is compared
    // with the outer frame, not the client area.
    const QRect expected = defaultMainWindowRect(QGuiApplication::primaryScreen()->availableGeometry(), false);
    EXPECT_EQ(QRect(window.nativeFramePosition(), window.nativeFrameSize()), expected);
    EXPECT_TRUE(window.acceptDrops());
    EXPECT_FALSE(window.isAnimated());

    // A plain QWidget paints no background of its own, so the pixel read below shows the window's
    // colour through it.
    window.setCentralWidget(new QWidget);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 60000));
    const QImage shot = window.grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(10, 10)), QColor(0x32, 0x32, 0x32));
}

TEST_F(WorkspaceWindowTest, StoredFrameGeometryComesBackUnchanged) {
    QWorkspaceWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 60000));
    const QRect stored(120, 90, 1100, 760);
    std::ostringstream log;
    std::ostream* saved = out;
    out = &log;
    window.setWindowSize(stored);
    out = saved;
    EXPECT_EQ(log.str(), "QWorkspaceWindow::setWindowSize 120:90 1100x760\n");
    // Frame changes can arrive through the event loop, so pending events get time to run before
    // the frame is read.
    QTest::qWait(20);
    EXPECT_EQ(window.nativeFramePosition(), stored.topLeft());
    EXPECT_EQ(window.nativeFrameSize(), stored.size());
    // Placing what was read places it again where it was.
    window.setWindowSize(QRect(window.nativeFramePosition(), window.nativeFrameSize()));
    EXPECT_EQ(QRect(window.nativeFramePosition(), window.nativeFrameSize()), stored);
}

TEST_F(WorkspaceWindowTest, OnlyARestoreFromMinimizedRefreshesTheViewport) {
    QWorkspaceWindow window;
    struct Case {
        Qt::WindowStates oldState;
        Qt::WindowStates newState;
        int refreshes;
    };
    const Case cases[] = {
        {Qt::WindowMinimized, Qt::WindowNoState, 1},
        {Qt::WindowMinimized, Qt::WindowMaximized, 1},
        {Qt::WindowNoState, Qt::WindowMaximized, 0},
        {Qt::WindowMaximized, Qt::WindowNoState, 0},
        {Qt::WindowNoState, Qt::WindowMinimized, 0},
        // Minimized over maximized is not exactly minimized.
        {Qt::WindowMinimized | Qt::WindowMaximized, Qt::WindowNoState, 0},
    };
    std::ostringstream log;
    std::ostream* saved = out;
    out = &log;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.oldState) << " -> " << int(c.newState));
        window.setWindowState(c.newState);
        // Taken after setWindowState, which can itself send a state change event. Count and log
        // then cover just the event sent by hand.
        const int before = workspace.count("updateViewport");
        log.str("");
        // The event carries only the old state. The new one has to be read from the window, so it
        // must be set beforehand.
        QWindowStateChangeEvent event(c.oldState);
        QApplication::sendEvent(&window, &event);
        EXPECT_EQ(workspace.count("updateViewport") - before, c.refreshes);
        EXPECT_EQ(log.str().find("Window Un-Minimize\n") != std::string::npos, c.refreshes == 1);
    }
    out = saved;
}

} // namespace
