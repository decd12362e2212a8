/*
 * Checks a dock column that stacks palette windows: how it shares out height, scrolls, resizes by
 * handles, takes drops and stores its layout. Each test opens palette windows through the fixture,
 * appends them to one column on the right of the main window, and then reads back geometry,
 * handles and log lines. The column keeps a list of windows and a matching list of handles, where
 * a handle names the window below its own or null for the last. Heights given to the palettes are
 * content heights; the window adds 23 to each. Layout tests depend on the main window being shown
 * first and on pending resizes being settled before heights are set or read.
 */
#include "PaletteTestSupport.h"
#include "UI/Palettes/QPaletteTabWidget.h"
#include "UI/Palettes/QPaletteWindow.h"
#include "UI/Workspaces/QWorkspacePaletteDockOverlay.h"
#include "UI/Workspaces/QWorkspacePaletteDockWidget.h"
#include "UI/Workspaces/QWorkspacePaletteDockWidgetResizeWidget.h"
#include "PointerMove.h"
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <algorithm>
#include <sstream>

namespace {

class PaletteDockColumnTest : public PaletteTest {
protected:
    PaletteDockColumnTest() {
        app.mainWindow->setGeometry(0, 0, 1200, 800);
        // The main window is the parent, so Qt deletes the column with it and the fixture holds
        // only a plain pointer.
        column = new QWorkspacePaletteDockWidget(app.mainWindow.get(), "right", false);
        column->setGeometry(900, 0, 239, 600);
        app.mainWindow->show();
        // isVisible() is true only when the ancestors are shown too, so the visibility checks need
        // an exposed main window. A constructor cannot use the ASSERT macros, which return a
        // value-less result from the function, hence EXPECT.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(app.mainWindow.get(), 60000));
    }

    // The three heights describe the palette's content. The window is 23 taller, so a current
    // height of 150 gives a window of 173 and a minimum of 100 gives 123. Passing false for
    // standard makes a palette that the column refuses when it is dragged or dropped.
    QPaletteWindow* open(const QString& title, int minimum, int maximum, int current, bool standard = true) {
        TestPalette::Spec spec;
        spec.title = title;
        spec.minimum = QSize(200, minimum);
        spec.maximum = QSize(600, maximum);
        spec.standard = standard;
        auto* tabs = new QPaletteTabWidget(workspace.qWidget());
        tabs->prependPage(makePalette(spec));
        QPaletteWindow* window = app.createPaletteWindow(tabs);
        window->resize(239, current + 23);
        return window;
    }

    // The two resizable palettes, a collapsed one and a fixed one that the
    // layout rules' table uses.
    void dockFour() {
        upper = open("Upper", 100, 400, 150);
        lower = open("Lower", 100, 300, 150);
        collapsed = open("Collapsed", 100, 300, 150);
        fixed = open("Fixed", 60, 60, 60);
        column->paletteAppend(upper);
        column->paletteAppend(lower);
        column->paletteAppend(collapsed);
        // Collapsing happens once the window is already in the column, so its 25 pixel height
        // comes from a change to a docked window.
        collapsed->tabWidget()->setCollapsed(true);
        column->paletteAppend(fixed);
        // Shown windows fit themselves to their palettes first; give the two
        // resizable ones the heights the layout rules' table measures.
        settle();
        upper->resize(239, 173);
        lower->resize(239, 173);
        column->updateUI();
    }

    QWorkspacePaletteDockWidget* column;
    QPaletteWindow* upper = nullptr;
    QPaletteWindow* lower = nullptr;
    QPaletteWindow* collapsed = nullptr;
    QPaletteWindow* fixed = nullptr;
};

TEST_F(PaletteDockColumnTest, PalettesFillTheColumnTheLowerOneGivingFirst) {
    // The column has 600 pixels and 162 are fixed, which leaves 438 for two contents of 150. The
    // spare 138 goes to the lower one: 150 + 138 + 23 = 311, while the upper one stays at 173.
    dockFour();
    EXPECT_FALSE(column->isOverflowing());
    EXPECT_FALSE(column->scrollBar()->isVisible());
    EXPECT_EQ(upper->geometry(), QRect(0, 0, 239, 173));
    EXPECT_EQ(lower->geometry(), QRect(0, 177, 239, 311));
    // Tops add up from above: 173 + 4 is 177, 177 + 311 + 4 is 492, 492 + 25 is 517, and 517 + 83
    // ends exactly at 600. Only the two resizable windows have a gap of 4 after them.
    EXPECT_EQ(collapsed->geometry(), QRect(0, 492, 239, 25));
    EXPECT_EQ(fixed->geometry(), QRect(0, 517, 239, 83));
    const auto& handles = column->resizeWidgets();
    ASSERT_EQ(handles.size(), 4u);
    EXPECT_TRUE(handles[0]->isVisible());
    // The handle is 20 high although the gap is only 4. It starts 4 above the upper window's
    // bottom edge and reaches 12 into the lower window, which makes it easier to grab.
    EXPECT_EQ(handles[0]->geometry(), QRect(0, 169, 239, 20));
    EXPECT_EQ(handles[0]->belowPaletteWindow(), lower);
    EXPECT_TRUE(handles[1]->isVisible());
    EXPECT_FALSE(handles[2]->isVisible());
    EXPECT_FALSE(handles[3]->isVisible());
    // The last window has a handle as well, so both lists keep equal length; with nothing below,
    // it names null.
    EXPECT_EQ(handles[3]->belowPaletteWindow(), nullptr);
    // Fixed parts 27 + 27 + 25 + 83 beside 150 + 150 of resizable content.
    const std::string lines = log();
    EXPECT_NE(lines.find("iii Upper 150 "), std::string::npos);
    EXPECT_NE(lines.find("unresizablePaletteHeight 162\ntotalCurrent 300\navalibleHeightTotal 438\n"),
              std::string::npos);
}

TEST_F(PaletteDockColumnTest, ColumnThatCannotHoldTheMinimumsScrolls) {
    dockFour();
    column->resize(239, 300);
    EXPECT_TRUE(column->isOverflowing());
    EXPECT_TRUE(column->scrollBar()->isVisible());
    // The bar takes 11 of the 239 pixels, so the windows narrow to 228 while it shows.
    EXPECT_EQ(column->scrollBar()->geometry(), QRect(228, 0, 11, 300));
    // Minimum heights, no handles: 123 + 123 + 25 + 83 = 354, plus 7.
    EXPECT_EQ(column->scrollBar()->maximum(), 354 + 7 - 300);
    EXPECT_EQ(upper->geometry(), QRect(0, 0, 228, 123));
    EXPECT_FALSE(column->resizeWidgets()[0]->isVisible());

    // 61 is the end of the range. The content is 354 high, so its lower edge lands at 354 - 61 =
    // 293, and bottom(), which names the last pixel inside, gives 292. The extra 7 stay empty
    // below the last window.
    column->scrollBar()->setValue(61);
    EXPECT_EQ(upper->y(), -61);
    EXPECT_EQ(fixed->geometry().bottom(), 299 - 7);

    // Overflow is worked out again at each resize, so growing the column must also take the scroll
    // bar away.
    column->resize(239, 600);
    EXPECT_FALSE(column->isOverflowing());
    EXPECT_FALSE(column->scrollBar()->isVisible());
}

TEST_F(PaletteDockColumnTest, DraggingAHandleMovesHeightBetweenItsWindowsWithinTheirLimits) {
    dockFour();
    QWidget* handle = column->resizeWidgets()[0];
    const QPoint grab(100, 5);
    QTest::mousePress(handle, Qt::LeftButton, {}, grab);
    quilltest::mouseMove(handle, grab + QPoint(0, 40));
    EXPECT_NE(log().find("QWorkspacePaletteDockWidgetResizeWidget::mouseMoveEvent 40\n"), std::string::npos);
    // The 40 pixels pass from one window to the other: 173 + 40 = 213 and 311 - 40 = 271, with the
    // sum still 484.
    EXPECT_EQ(upper->height(), 213);
    EXPECT_EQ(lower->height(), 271);
    // The lower one stops at its minimum, the upper one at its maximum.
    quilltest::mouseMove(handle, grab + QPoint(0, 400));
    // Limits apply to content, so the window limits are 100 + 23 = 123 and 400 + 23 = 423.
    EXPECT_EQ(lower->height(), 123);
    EXPECT_LE(upper->height(), 423);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grab + QPoint(0, 400));
}

TEST_F(PaletteDockColumnTest, DropsInsertAboveTheWindowUnderTheBandOrAppend) {
    QPaletteWindow* a = open("A", 100, 400, 150);
    QPaletteWindow* b = open("B", 100, 400, 150);
    QPaletteWindow* organiser = open("Organiser", 100, 400, 150, false);
    column->paletteAppend(a);

    column->paletteDragMove(column->mapToGlobal(QPoint(100, 10)), organiser);
    EXPECT_FALSE(column->overlay()->isVisible());
    // The drop is tried although the drag showed no band, because the column must refuse the
    // window at the drop as well.
    column->paletteDrop(column->mapToGlobal(QPoint(100, 10)), organiser);
    EXPECT_EQ(column->paletteWindows().size(), 1u);

    // The band over the top edge of A: B goes above A.
    column->paletteDragMove(column->mapToGlobal(QPoint(100, 10)), b);
    EXPECT_TRUE(column->overlay()->isVisible());
    // The band is 30 high and starts at the window's top edge, so the pointer at y 10 lies inside
    // it.
    EXPECT_EQ(column->overlay()->geometry(), QRect(0, 0, 239, 30));
    column->paletteDrop(column->mapToGlobal(QPoint(100, 10)), b);
    ASSERT_EQ(column->paletteWindows().size(), 2u);
    EXPECT_EQ(column->paletteWindows()[0], b);
    EXPECT_EQ(column->resizeWidgets()[0]->belowPaletteWindow(), a);
    EXPECT_FALSE(column->overlay()->isVisible());

    // Removing takes the window and its handle out of the column and hides the window, but does
    // not destroy it: b is dropped again below.
    column->paletteRemove(b);
    EXPECT_EQ(column->paletteWindows().size(), 1u);
    EXPECT_EQ(column->resizeWidgets().size(), 1u);
    EXPECT_FALSE(b->isVisible());
    // Below every window: appended.
    column->paletteDrop(column->mapToGlobal(QPoint(100, 590)), b);
    ASSERT_EQ(column->paletteWindows().size(), 2u);
    EXPECT_EQ(column->paletteWindows()[1], b);
    EXPECT_EQ(column->resizeWidgets()[0]->belowPaletteWindow(), b);
}

TEST_F(PaletteDockColumnTest, TheDropLandsWhereTheDragShowedItsBand) {
    QPaletteWindow* a = open("A", 100, 400, 150);
    QPaletteWindow* b = open("B", 100, 400, 150);
    QPaletteWindow* c = open("C", 100, 400, 150);
    column->paletteAppend(a);
    column->paletteAppend(c);
    // The heights must be final before a->height() is read, since both the pointer position and
    // the expected band are computed from it.
    settle();
    // Inside the band across C's top edge, in its lower half.
    const QPoint at = column->mapToGlobal(QPoint(100, a->height() + 20));
    column->paletteDragMove(at, b);
    ASSERT_TRUE(column->overlay()->isVisible());
    EXPECT_EQ(column->overlay()->geometry(), QRect(0, a->height(), 239, 30));
    column->paletteDrop(at, b);
    ASSERT_EQ(column->paletteWindows().size(), 3u);
    EXPECT_EQ(column->paletteWindows()[1], b);
}

TEST_F(PaletteDockColumnTest, ADroppedDuplicateLeavesTheHandleAboveOnTheNextWindow) {
    QPaletteWindow* a = open("A", 100, 400, 150);
    QPaletteWindow* c = open("C", 100, 400, 150);
    column->paletteAppend(a);
    column->paletteAppend(c);
    // A second entry of A at the end: the layout drops it with its handle.
    column->paletteAdd(2, a);
    ASSERT_EQ(column->paletteWindows().size(), 2u);
    ASSERT_EQ(column->resizeWidgets().size(), 2u);
    EXPECT_EQ(column->resizeWidgets()[0]->belowPaletteWindow(), c);
    EXPECT_EQ(column->resizeWidgets()[1]->belowPaletteWindow(), nullptr) << "C's handle still names the dropped entry";
}

// An insert names the window it goes above in the log, none at the end.
TEST_F(PaletteDockColumnTest, AnInsertLogsTheWindowItGoesAbove) {
    QPaletteWindow* a = open("A", 100, 400, 150);
    QPaletteWindow* c = open("C", 100, 400, 150);
    column->paletteAppend(a);
    // Earlier inserts are logged too, so the search starts at the length the log had before this
    // one.
    const size_t before = log().size();
    column->paletteAdd(0, c);
    std::ostringstream above;
    above << "QWorkspacePaletteDockWidget::paletteAdd nextPaletteWindow " << static_cast<const void*>(a) << "\n";
    EXPECT_NE(log().find(above.str(), before), std::string::npos) << log().substr(before);
}

TEST_F(PaletteDockColumnTest, SettingsKeepOrderAndEmptyPlacesAndResetToTheBuiltInWindows) {
    dockFour();
    column->saveUISettings("Canvas");
    QSettings settings;
    settings.beginGroup("UI/Canvas/PaletteDocks/right/");
    EXPECT_EQ(settings.beginReadArray("Windows"), 4);
    // QSettings counts array entries from 0 here but stores them from 1, so index 1 is the second
    // window.
    settings.setArrayIndex(1);
    EXPECT_EQ(settings.value("uuid").toString(), lower->identifier());
    settings.endArray();
    settings.endGroup();

    // The collapsed window no longer exists: its place stays, empty.
    app.removePaletteWindow(collapsed->identifier());
    column->loadUISettings("Canvas");
    const auto& windows = column->paletteWindows();
    ASSERT_EQ(windows.size(), 4u);
    EXPECT_EQ(windows[0], upper);
    EXPECT_EQ(windows[1], lower);
    EXPECT_EQ(windows[2], nullptr);
    EXPECT_EQ(windows[3], fixed);
    EXPECT_EQ(column->resizeWidgets().size(), 4u);
    // The layout has to step over the null entry and still fill the column to its last pixel, 599.
    EXPECT_EQ(fixed->geometry().bottom(), 599);
    const std::string lines = log();
    for (const std::string& line :
         {std::string("QWorkspacePaletteDockWidget::saveUISettings UI/Canvas/PaletteDocks/right/\n"),
          " Save Docked Palette Window Geometry: 1 " + lower->identifier().toStdString() + " ",
          std::string("QWorkspacePaletteDockWidget::loadUISettings UI/Canvas/PaletteDocks/right/\n"),
          "Palette Window SetGeometry: 0 " + upper->identifier().toStdString() + " ",
          "Palette Window SetGeometry: 3 " + fixed->identifier().toStdString() + " "})
        EXPECT_NE(lines.find(line), std::string::npos) << line;
    EXPECT_EQ(lines.find("Palette Window SetGeometry: 2 "), std::string::npos) << "no window, no geometry";

    // Reset writes the built-in list for this workspace name into the settings, and the two
    // entries are read back from there.
    column->resetUISettings("Edit");
    EXPECT_NE(log().find("QWorkspacePaletteDockWidget::resetUISettings UI/Edit/PaletteDocks/right/\n"),
              std::string::npos);
    settings.beginGroup("UI/Edit/PaletteDocks/right/");
    ASSERT_EQ(settings.beginReadArray("Windows"), 2);
    settings.setArrayIndex(0);
    EXPECT_EQ(settings.value("uuid").toString(), "{b99d7fe6-0ba1-4315-99ac-97dddb7c0291}");
    settings.setArrayIndex(1);
    EXPECT_EQ(settings.value("uuid").toString(), "{57ed0d33-0f6a-49b8-a2e0-597034a8b342}");
    settings.endArray();
    settings.endGroup();
    // A key is planted first, so the empty group afterwards shows that reset clears old values for
    // a name without a built-in list.
    settings.setValue("UI/Mine/PaletteDocks/right/scrollValue", 5);
    column->resetUISettings("Mine");
    settings.beginGroup("UI/Mine/PaletteDocks/right");
    EXPECT_TRUE(settings.allKeys().isEmpty());
    settings.endGroup();
}

// A load closes the handles of the layout it replaces; they stay with the
// column, hidden, and only the new ones resize.
TEST_F(PaletteDockColumnTest, ALoadClosesTheOldHandlesAndMakesOneForEachEntry) {
    dockFour();
    column->saveUISettings("Canvas");
    // This is a copy, because the load replaces the column's own list.
    const std::deque<QWorkspacePaletteDockWidgetResizeWidget*> old = column->resizeWidgets();
    column->loadUISettings("Canvas");
    const auto children = column->findChildren<QWorkspacePaletteDockWidgetResizeWidget*>();
    // Four handles from before the load and four new ones are all still children of the column.
    EXPECT_EQ(children.size(), 8);
    ASSERT_EQ(column->resizeWidgets().size(), 4u);
    for (QWorkspacePaletteDockWidgetResizeWidget* handle : old) {
        // Membership is checked before the pointer is used, so a deleted handle fails the test
        // here instead of being dereferenced.
        ASSERT_TRUE(children.contains(handle));
        EXPECT_FALSE(handle->isVisible());
        EXPECT_EQ(std::count(column->resizeWidgets().begin(), column->resizeWidgets().end(), handle), 0);
    }
    EXPECT_TRUE(column->resizeWidgets()[0]->isVisible());
}

// A layout from an imported file may declare any number of windows: the
// column takes the windows the file holds and the empty places between
// them, and ends.
TEST_F(PaletteDockColumnTest, AWindowListDeclaringBillionsOfWindowsTakesTheWindowsPresent) {
    QPaletteWindow* a = open("A", 100, 400, 150);
    QPaletteWindow* b = open("B", 100, 400, 150);
    QSettings settings;
    settings.beginGroup("UI/Canvas/PaletteDocks/right/");
    settings.setValue("Windows/1/uuid", a->identifier());
    settings.setValue("Windows/3/uuid", b->identifier());
    settings.setValue("Windows/2000000000/uuid", "far away");
    // Stored entries count from 1: entry 1 gives A, the missing 2 gives an empty place, and 3
    // gives B. The distant entry names no window, so it adds neither itself nor the gap before it.
    // A loop over the declared size would run for two billion rounds.
    settings.setValue("Windows/size", 2147483647);
    settings.endGroup();
    settings.sync();
    column->loadUISettings("Canvas");
    const auto& windows = column->paletteWindows();
    EXPECT_EQ(std::vector<QPaletteWindow*>(windows.begin(), windows.end()),
              (std::vector<QPaletteWindow*>{a, nullptr, b}));
    EXPECT_EQ(column->resizeWidgets().size(), 3u);
}

} // namespace
