// Palette windows with real widgets under X: sizing around the current
// palette, staying reachable, the position remembered per palette, the title
// bar moving and docking a floating window and undocking a docked one, and
// the whole life of a palette window with its settings in a private folder.
#include "PaletteTestSupport.h"
#include "UI/Palettes/QPaletteTabButtonBarWidget.h"
#include "UI/Palettes/QPaletteTabWidget.h"
#include "UI/Palettes/QPaletteTitleBarWidget.h"
#include "UI/Palettes/QPaletteWindow.h"
#include "PointerMove.h"
#include <QCursor>
#include <QDir>
#include <QDrag>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

// Builds a main window of 1200 by 800 with a dock 260 wide down its left side and two palettes,
// then drives palette windows with synthetic mouse, drag and close events. open() wraps a palette
// in a tab widget, has the application make the window and waits until it is on screen, so that
// positions read afterwards are real ones. The tests then compare geometry, the drags and drops
// the workspace recorded, the dock's list and the stored settings. Results that the event loop
// delivers later need a settle() between the action and the check.
class PaletteWindowTest : public PaletteTest {
protected:
    PaletteWindowTest() {
        for (const char* name : {"Alpha", "Beta"}) {
            TestPalette::Spec spec;
            spec.title = name;
            // Two things are expected to end here: a window opened with nothing stored, and a
            // window pushed off every screen.
            spec.defaultPosition = QPoint(340, 220);
            palettes.push_back(makePalette(spec));
        }
        app.mainWindow->setGeometry(0, 0, 1200, 800);
        dock = new TestDock(app.mainWindow.get());
        dock->setGeometry(0, 0, 260, 800);
        // The workspace has to know the dock before a title bar is dragged, because a release over
        // the dock is expected to end in dock->docked.
        workspace.dock = dock;
        app.mainWindow->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(app.mainWindow.get(), 60000));
    }

    // The palette becomes the first page of a fresh tab widget. The exposure check is an EXPECT
    // because an ASSERT returns without a value and so cannot be used in a function that returns
    // one; after a failed wait the window is still handed back.
    QPaletteWindow* open(TestPalette* palette) {
        auto* tabs = new QPaletteTabWidget(workspace.qWidget());
        tabs->prependPage(palette);
        QPaletteWindow* window = app.createPaletteWindow(tabs);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window, 60000));
        return window;
    }

    // Drags the title bar of `window` so the cursor goes from `from` to `to`
    // (global), in steps, releasing at the end.
    void dragTitleBar(QPaletteWindow* window, QPoint from, QPoint to) {
        QPaletteTitleBarWidget* bar = window->titleBar();
        QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, bar->mapFromGlobal(from));
        for (int step = 1; step <= 4; ++step) {
            // The four points are even: for a way of (80, 40) they lie at (20, 10), (40, 20), (60,
            // 30) and (80, 40), so the last move already stands on `to` before the release. Each
            // one is mapped into the bar again, since the bar travels with the window and a local
            // position from the press would be out of date.
            const QPoint at = from + (to - from) * step / 4;
            quilltest::mouseMove(bar, bar->mapFromGlobal(at));
        }
        QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, bar->mapFromGlobal(to));
    }

    // Filled in the order of the constructor's loop: index 0 is Alpha, index 1 is Beta.
    std::vector<TestPalette*> palettes;
    TestDock* dock = nullptr;
};

TEST_F(PaletteWindowTest, TheWindowFitsAroundItsPalette) {
    QPaletteWindow* window = open(palettes[0]);
    palettes[0]->resize(250, 200);
    window->updateUI();
    EXPECT_EQ(window->size(), QSize(252, 245)) << "floating: palette + 2 wide, + 45 high";
    // The limits add 6 to the width and 45 to the height, just as a minimum of 300 by 300 gives
    // 306 by 345 in the limits test below. So 126 by 125 comes from a palette minimum of 120 by
    // 80.
    EXPECT_EQ(window->minimumSize(), QSize(126, 125));
    EXPECT_EQ(window->maximumSize(), QSize(606, 945));
    // One pixel of frame is left on each side: 1 + 250 + 1 makes the width of 252, and 21 + 223 +
    // 1 makes the height of 245. The 223 is the palette's 200 plus 23 for the tab widget itself.
    EXPECT_EQ(window->tabWidget()->geometry(), QRect(1, 21, 250, 223));
    EXPECT_EQ(window->titleBar()->geometry(), QRect(0, 0, 252, 20));

    // At its minimum width the + 2 gives way to the minimum of palette + 6.
    palettes[0]->resize(120, 200);
    window->updateUI();
    // 120 + 2 would be 122, below the minimum of 126, so the minimum wins.
    EXPECT_EQ(window->width(), 126);

    dock->paletteAppend(window);
    palettes[0]->resize(250, 200);
    window->updateUI();
    EXPECT_EQ(window->size(), QSize(256, 223)) << "docked: palette + 6 wide, + 23 high";
    EXPECT_EQ(window->minimumSize(), QSize(0, 0)) << "a dock sets no limits";
    EXPECT_TRUE(window->titleBar()->isDocked());
    // The handle sits flush with the right edge, 240 + 16 = 256, and lies over the tab widget,
    // which fills the whole docked window. That is why docking takes 22 off the extra height, from
    // 45 to 23.
    EXPECT_EQ(window->titleBar()->geometry(), QRect(240, 1, 16, 20));
    EXPECT_EQ(window->tabWidget()->geometry(), QRect(0, 0, 256, 223));
}

TEST_F(PaletteWindowTest, AWindowOffEveryScreenComesBack) {
    QPaletteWindow* window = open(palettes[0]);
    window->move(100, 100);
    EXPECT_EQ(window->pos(), QPoint(100, 100));
    window->setGeometry(-900, -700, 300, 300);
    // The right edge would be at -600 and the bottom at -400, so no part can be seen. The window
    // does not keep the 300 by 300 it was given: position and size are both reset.
    EXPECT_EQ(window->geometry(), QRect(QPoint(340, 220), QSize(200, 150)));
    EXPECT_NE(log().find("Reset Palette's geometry: " + window->identifier().toStdString() + "  Alpha"),
              std::string::npos);
    // -250 + 300 leaves a strip 50 pixels wide on the screen at the height of the title bar, which
    // is enough for the window to be left alone.
    window->setGeometry(-250, 100, 300, 300);
    EXPECT_EQ(window->pos(), QPoint(-250, 100)) << "its top-right corner can still be grabbed";
}

TEST_F(PaletteWindowTest, OnlyTheProgramsOwnCloseRemembersThePosition) {
    // QSettings objects for the same application share their values inside one process, so this
    // one sees what a window stores without a sync().
    QSettings settings;
    const QString key = "UI/Canvas/Alpha/position";

    QPaletteWindow* window = open(palettes[0]);
    window->move(410, 260);
    closeFromWindowSystem(window);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(settings.contains(key)) << "a close from the window system stores nothing";
    // The close still has to tell the rest of the program, once for each of the two notifications,
    // although it stores nothing.
    EXPECT_EQ(app.notifications("updateProject"), 1);
    EXPECT_EQ(app.notifications("updateTools"), 1);

    window = open(palettes[1]);
    // Removing the last page takes the window away too, by a third way beside the window system
    // and the close button.
    window->tabWidget()->removePage("Beta", true, true);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(settings.contains("UI/Canvas/Beta/position")) << "no current palette, nothing to store under";

    window = open(palettes[0]);
    EXPECT_EQ(window->pos(), QPoint(340, 220)) << "nothing stored: the palette's default position";
    window->move(420, 270);
    // The program's own close: it stores the position and drops the window from the application's
    // table.
    window->titleBar()->closeButton()->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(settings.value(key).toPoint(), QPoint(420, 270));
    EXPECT_EQ(app.windows.count(window->identifier()), 0u);
}

TEST_F(PaletteWindowTest, DraggingTheTitleBarMovesTheWindowAndDocksIt) {
    QPaletteWindow* window = open(palettes[0]);
    window->move(600, 300);
    // The move has to be carried out before the grab point is turned into a global position, or
    // the drag would start from the old place.
    settle();
    const QPoint grab = window->titleBar()->mapToGlobal(QPoint(60, 10));

    // Two pixels of jitter after the press do not move the window.
    QPaletteTitleBarWidget* bar = window->titleBar();
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, bar->mapFromGlobal(grab));
    quilltest::mouseMove(bar, bar->mapFromGlobal(grab + QPoint(2, -2)));
    EXPECT_EQ(window->pos(), QPoint(600, 300));
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, bar->mapFromGlobal(grab + QPoint(2, -2)));
    EXPECT_TRUE(workspace.drops.empty()) << "no move, no drop";

    dragTitleBar(window, grab, grab + QPoint(80, 40));
    EXPECT_EQ(window->pos(), QPoint(680, 340)) << "the press point stays under the cursor";
    // One recorded move for each of the four steps in dragTitleBar(). The jitter before it must
    // have added none.
    EXPECT_EQ(workspace.dragMoves.size(), 4u);
    ASSERT_EQ(workspace.drops.size(), 1u);
    EXPECT_EQ(workspace.drops[0], grab + QPoint(80, 40));
    EXPECT_TRUE(dock->docked.empty()) << "released outside the dock: still floating";
    EXPECT_FALSE(window->titleBar()->isDocked());

    // Taken again because the first drag moved the bar; the old grab point no longer lies on it.
    const QPoint start = window->titleBar()->mapToGlobal(QPoint(60, 10));
    const QPoint inDock = dock->mapToGlobal(QPoint(100, 300));
    dragTitleBar(window, start, inDock);
    ASSERT_EQ(dock->docked.size(), 1u);
    EXPECT_EQ(window->parentWidget(), dock);
    EXPECT_TRUE(QPaletteWindow::isInPaletteDock(window));
    EXPECT_TRUE(window->titleBar()->isDocked()) << "the bar became the move handle";
    // A docked bar has no close button, so callers must expect a null pointer from closeButton()
    // here.
    EXPECT_EQ(window->titleBar()->closeButton(), nullptr);
    ASSERT_NE(window->titleBar()->moveLabel(), nullptr);
    EXPECT_EQ(window->titleBar()->moveLabel()->size(), QSize(16, 18));
}

TEST_F(PaletteWindowTest, DraggingTheMoveHandleUndocksAndFollowsTheCursor) {
    QPaletteWindow* window = open(palettes[0]);
    dock->paletteAppend(window);
    settle();
    ASSERT_TRUE(window->titleBar()->isDocked());
    QPaletteTitleBarWidget* handle = window->titleBar();
    const QPoint press = handle->mapToGlobal(QPoint(8, 10));
    // Where the press lies inside the window. Subtracting it from a cursor position gives the top
    // left corner the window must have for the press point to stay under the cursor.
    const QPoint offset = window->mapFromGlobal(press);

    // Sent to the native window and not to the widget, so Qt finds the widget under the point
    // itself and notes the button as held for the whole application, as with a real press.
    QTest::mousePress(handle->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      handle->window()->mapFromGlobal(press));
    quilltest::mouseMove(handle, handle->mapFromGlobal(press + QPoint(30, 20)));
    EXPECT_FALSE(QPaletteWindow::isInPaletteDock(window));
    EXPECT_TRUE(dock->docked.empty());
    EXPECT_TRUE(window->isWindow()) << "a floating window again";
    EXPECT_FALSE(window->titleBar()->isDocked());
    EXPECT_EQ(window->pos(), press + QPoint(30, 20) - offset);

    // The window follows the cursor by itself while the button is held.
    QCursor::setPos(700, 450);
    settle(80);
    EXPECT_EQ(window->pos(), QPoint(700, 450) - offset);
    // The main window stands at (0, 0), so the local position given here is the global one as
    // well.
    QTest::mouseRelease(app.mainWindow->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(700, 450));
    settle(80);
    ASSERT_FALSE(workspace.drops.empty());
    EXPECT_EQ(workspace.drops.back(), QPoint(700, 450) - offset) << "offered to the docks at its top left";
}

// The whole life of a palette window: made, a second palette docked into its
// tab widget, that palette torn out into a window of its own, the window
// closed and opened again where it was, sizes and positions kept in the
// settings file of a private folder.
TEST_F(PaletteWindowTest, PaletteWindowLifeWithItsSettings) {
    QPaletteWindow* first = open(palettes[0]);
    first->move(500, 150);
    palettes[0]->resize(260, 240);
    first->updateUI();
    EXPECT_EQ(first->size(), QSize(262, 285));

    // Beta arrives as a dropped tab: first page, current.
    QMimeData data;
    // A dragged tab is described by the palette's title alone, so the receiving tab widget has to
    // find the palette through it.
    data.setData(QPaletteWidget::mimeType, QPaletteWidget::encodeDragTitle("Beta"));
    QPaletteTabWidget* tabs = first->tabWidget();
    QDragEnterEvent enter(QPoint(50, 10), Qt::MoveAction | Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tabs, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(50, 10), Qt::MoveAction | Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tabs, &drop);
    ASSERT_EQ(tabs->count(), 2u);
    EXPECT_EQ(tabs->currentPage(), palettes[1]);
    EXPECT_EQ(first->windowTitle(), "Beta");
    // A palette of 200 by 150 plus the floating 2 and 45, although Alpha had been made larger.
    EXPECT_EQ(first->size(), QSize(202, 195)) << "the window follows its new current palette";

    // Tear Beta out: a drag of its tab that no tab widget takes opens it in
    // a new window at the cursor, as large as the window it left.
    QPaletteTabButtonBarWidget* bar = tabs->tabButtonBar();
    bar->repaint();
    // Index 0 is Beta's tab, since the dropped page went to the front. The bar is painted just
    // before so that the rectangles belong to the two tabs now shown.
    const QPoint tab = bar->tabRects()[0].center();
    QCursor::setPos(900, 500);
    // Has to be set up before the mouse moves: a running drag has an event loop of its own, so the
    // move below does not return until this timer cancels the drag.
    QTimer::singleShot(100, [] { QDrag::cancel(); });
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, tab);
    quilltest::mouseMove(bar, tab + QPoint(0, 12));
    settle();
    EXPECT_EQ(tabs->count(), 1u);
    EXPECT_EQ(tabs->currentPage(), palettes[0]);
    QPaletteTabWidget* torn = palettes[1]->tabWidget();
    ASSERT_NE(torn, nullptr);
    ASSERT_NE(torn->paletteWindow(), nullptr);
    QPaletteWindow* second = torn->paletteWindow();
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(second->pos(), QPoint(900, 500));
    EXPECT_EQ(second->size(), QSize(202, 195));
    EXPECT_GE(workspace.suspends, 2);
    // Every suspend needs its resume, or the workspace would stay suspended after the drag.
    EXPECT_EQ(workspace.suspends, workspace.resumes);

    // Closed with its close button: its size and position are stored...
    second->move(880, 420);
    palettes[1]->resize(230, 200);
    second->titleBar()->closeButton()->click();
    QSettings settings;
    // Writes pending values to disk, because the file is opened by its path next.
    settings.sync();
    const QString file = QString::fromStdString(settingsDir.path()) + "/QuillmereTests/Quillmere.conf";
    ASSERT_TRUE(QFile::exists(file)) << "settings live in the private folder";
    QSettings stored(file, QSettings::IniFormat);
    EXPECT_EQ(stored.value("UI/Canvas/Beta/position").toPoint(), QPoint(880, 420));

    // The size stored is the palette's 230 by 200, without the window's extra 2 and 45.
    EXPECT_EQ(stored.value("UI/Canvas/Beta/size").toSize(), QSize(230, 200));

    // ...and the palette opens again where it was, at its size, as the
    // workspace opens a palette in a new window from its settings group.
    second->tabWidget()->removeAllPages();
    auto* tabsAgain = new QPaletteTabWidget(workspace.qWidget());
    tabsAgain->prependPage(palettes[1]);
    QPaletteWindow* again = app.createPaletteWindow(tabsAgain);
    QSettings reader;
    reader.beginGroup(QPaletteWidget::settingsGroup("Canvas", "Beta"));
    again->setGeometry(QRect(reader.value("position", palettes[1]->defaultPalettePosition()).toPoint(),
                             reader.value("size", palettes[1]->defaultPaletteSize()).toSize()));
    // Comes after the geometry is set, since a stored position may lie off the screens. This one
    // is visible and stays as it is.
    again->ensureOnScreen();
    again->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(again, 60000));
    EXPECT_EQ(again->geometry(), QRect(880, 420, 230, 200));
    EXPECT_EQ(again->currentPalette(), palettes[1]);
    EXPECT_TRUE(palettes[1]->isVisible());
}

TEST_F(PaletteWindowTest, DraggingTheOnlyTabOutClosesItsWindowAtOnce) {
    QPaletteWindow* window = open(palettes[0]);
    window->move(400, 200);
    palettes[0]->resize(300, 260);
    window->updateUI();
    const QSize size = window->size();
    QPaletteTabButtonBarWidget* bar = window->tabWidget()->tabButtonBar();
    bar->repaint();
    const QPoint tab = bar->tabRects()[0].center();
    bool closedDuringDrag = false;
    QCursor::setPos(700, 300);
    // Runs while the mouse move below is still inside the drag, which is the moment at which the
    // window must already be gone. The captured locals are alive then because the test function
    // has not returned.
    QTimer::singleShot(80, [&] {
        closedDuringDrag = !window->isVisible();
        QDrag::cancel();
    });
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, tab);
    quilltest::mouseMove(bar, tab + QPoint(9, 0));
    settle();
    EXPECT_TRUE(closedDuringDrag) << "the window went when its last page left";
    EXPECT_EQ(app.windows.count(window->identifier()), 0u);
    QPaletteTabWidget* holder = palettes[0]->tabWidget();
    ASSERT_NE(holder, nullptr);
    // The palette must not come back in the window that closed but in one made for it.
    ASSERT_NE(holder->paletteWindow(), window);
    EXPECT_EQ(holder->paletteWindow()->geometry(), QRect(QPoint(700, 300), size)) << "at the cursor, as large";
}

// A palette tab let go over a view that takes drops as copies (the canvas
// view does) still ends in a window of its own: it must not vanish.
TEST_F(PaletteWindowTest, ATabDroppedOnAViewThatCopiesOpensInAWindow) {
    class CopyingView : public QWidget {
    public:
        CopyingView() { setAcceptDrops(true); }
        int drops = 0;

    protected:
        // The action is changed after the proposed one was accepted, so the drag ends reporting a
        // copy and not a move. The source therefore cannot read from a move that somebody took the
        // palette.
        void dropEvent(QDropEvent* event) override {
            event->acceptProposedAction();
            event->setDropAction(Qt::CopyAction);
            ++drops;
        }
    };
    CopyingView view;
    view.setGeometry(700, 300, 240, 180);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, 60000));
    QPaletteWindow* window = open(palettes[0]);
    window->move(300, 200);
    const QSize size = window->size();
    QPaletteTabButtonBarWidget* bar = window->tabWidget()->tabButtonBar();
    bar->repaint();
    const QPoint tab = bar->tabRects()[0].center();
    const QPoint over = view.mapToGlobal(view.rect().center());
    QCursor::setPos(over);
    settle();
    // Once the drag runs (its page has left the tab widget), move over the
    // view and let go; a drag still running after that is cancelled.
    QTimer letGo;
    int waited = 0;
    QObject::connect(&letGo, &QTimer::timeout, [&] {
        // While the page is still in its tab widget the timer tries again, for at most 500 ticks
        // of 20 ms, about 10 seconds. After that it lets go anyway, so the test fails on the drop
        // count and does not hang.
        if (palettes[0]->tabWidget() && ++waited < 500) return;
        letGo.stop();
        QWindow* target = view.windowHandle();
        const QPoint local = target->mapFromGlobal(over);
        QTest::mouseMove(target, local);
        QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, local);
        // With the view as context the cancel is dropped if the view is destroyed first. Otherwise
        // it ends a drag that ignored the release, so that the blocked mouse move can return.
        QTimer::singleShot(2000, &view, [] { QDrag::cancel(); });
    });
    letGo.start(20);
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, tab);
    quilltest::mouseMove(bar, tab + QPoint(0, 12));
    settle();
    ASSERT_EQ(view.drops, 1) << "the drag was not let go over the view";
    QPaletteTabWidget* holder = palettes[0]->tabWidget();
    ASSERT_NE(holder, nullptr) << "the palette is in no tab widget";
    ASSERT_NE(holder->paletteWindow(), nullptr);
    EXPECT_TRUE(holder->paletteWindow()->isVisible());
    EXPECT_EQ(holder->paletteWindow()->geometry(), QRect(QCursor::pos(), size)) << "at the cursor, as large";
}

TEST_F(PaletteWindowTest, ChangedLimitsReachTheWindowOrItsDock) {
    QPaletteWindow* window = open(palettes[0]);
    palettes[0]->spec.minimum = QSize(300, 300);
    palettes[0]->updateWindowLayout();
    EXPECT_EQ(window->minimumSize(), QSize(306, 345)) << "a floating window applies the new limits";

    QPaletteTabWidget* tabs = window->tabWidget();
    tabs->addPage(palettes[1]);
    // Were this limit applied, the window's minimum would become 406 by 445. Alpha is still the
    // current palette, because addPage() put Beta behind it.
    palettes[1]->spec.minimum = QSize(400, 400);
    palettes[1]->updateWindowLayout();
    EXPECT_EQ(window->minimumSize(), QSize(306, 345)) << "not the window's current palette: nothing";

    dock->paletteAppend(window);
    // Docking may itself have caused updates, so the count is taken afterwards and just the
    // difference is checked.
    const int updates = dock->updates;
    palettes[0]->updateWindowLayout();
    EXPECT_EQ(dock->updates, updates + 1) << "a docked window's dock lays itself out again";
}
