/*
 * Checks how the workspace nests, resizes, collapses, stores and restores its four docks, using a
 * shown main window and real splitters. The fixture docks one palette window per dock; the tests
 * then change splitter sizes, prominence or viewport mode and read the result back from the
 * widgets, the log and QSettings. Changing prominence takes two calls, the setter and then
 * updatePaletteDocksHorizontalProminent, which can replace the splitters, so pointers to them have
 * to be fetched again afterwards. Layouts are stored in a settings group per workspace name, which
 * lets a test save one, alter the window and load another.
 */
#include "MainWindowFixture.h"
#include "UI/Palettes/QPaletteTabWidget.h"
#include "UI/Palettes/QPaletteWindow.h"
#include "UI/Workspaces/QWorkspacePaletteDockSimpleWidget.h"
#include "UI/Workspaces/QWorkspacePaletteDockWidget.h"
#include "UI/Workspaces/QWorkspaceSplitter.h"
#include "PointerMove.h"
#include <QSettings>
#include <QSplitterHandle>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The main window at 1600 x 900 showing a panel, a palette window docked in
// each of the four docks (an empty dock gives its share to the view).
struct WorkspaceDocksTest : MainWindowTest {
    WorkspaceDocksTest() {
        window->resize(1600, 900);
        workspace->panel() = std::make_shared<Panel>("Panel", 64, 48, std::make_shared<ProjectDefaults>());
        workspace->setViewportMode(1, false);
        docked[0] = dockedWindow("Top", workspace->topDock());
        docked[1] = dockedWindow("Bottom", workspace->bottomDock());
        docked[2] = dockedWindow("Left", workspace->leftDock());
        docked[3] = dockedWindow("Right", workspace->rightDock());
        window->show();
        // Splitter sizes settle only once the window is laid out, so the tests start from an
        // exposed window, with up to 60 seconds allowed for it. A fatal ASSERT cannot be used in a
        // constructor: a timeout is recorded as a failure and the test body still runs.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window, 60000));
    }

    // A registered window around a palette of every group, in the dock.
    QPaletteWindow* dockedWindow(const char* title, QWorkspacePaletteDockBaseWidget* dock) {
        TestPalette::Spec spec;
        spec.title = title;
        spec.group = 2;
        spec.minimum = QSize(120, 40);
        auto* tabs = new QPaletteTabWidget(workspace);
        tabs->prependPage(makePalette(spec));
        QPaletteWindow* w = app.createPaletteWindow(tabs);
        dock->paletteAppend(w);
        return w;
    }

    // The widgets of a splitter, in order.
    static std::vector<QWidget*> children(QSplitter* splitter) {
        std::vector<QWidget*> out;
        for (int i = 0; i < splitter->count(); ++i) out.push_back(splitter->widget(i));
        return out;
    }

    // Filled by the constructor in the order top, bottom, left, right, so docked[1] is the window
    // in the bottom dock and docked[2] the one in the left.
    QPaletteWindow* docked[4] = {};
};

TEST_F(WorkspaceDocksTest, OuterSplitterSitsUnderTheToolbarRow) {
    for (int height : {900, 740}) {
        SCOPED_TRACE(height);
        workspace->resize(1600, height);
        EXPECT_EQ(workspace->outerSplitter()->geometry(), QRect(0, 41, 1600, height - 41));
        EXPECT_TRUE(workspace->outerSplitter()->isVisible());
    }
    // The welcome screen hides the docks.
    workspace->setViewportMode(0, false);
    EXPECT_FALSE(workspace->outerSplitter()->isVisible());
}

TEST_F(WorkspaceDocksTest, ProminenceNestsTheSplittersAndKeepsTheirSizes) {
    QWorkspaceSplitter* h = workspace->horizontalSplitter();
    QWorkspaceSplitter* v = workspace->verticalSplitter();
    // Without horizontal prominence the left and right docks run the full height, and the vertical
    // splitter sits between them as the middle child.
    EXPECT_EQ(children(h), (std::vector<QWidget*>{workspace->leftDock(), v, workspace->rightDock()}));
    EXPECT_EQ(children(v),
              (std::vector<QWidget*>{workspace->topDock(), workspace->centralParentWidget(), workspace->bottomDock()}));
    h->setSizes({300, 1000, 300});
    v->setSizes({0, 600, 200});
    // setSizes only states a wish: QSplitter scales the three numbers to the room left by its
    // handles. The short wait lets pending layout events run, and the sizes are then read back as
    // copies, since the splitters may be replaced below.
    QTest::qWait(10);
    const QList<int> hSizes = h->sizes();
    const QList<int> vSizes = v->sizes();

    // The log keeps growing, so its length is noted first and only the text added after it is
    // looked at. rfind with position 0 can match at the start alone, which makes it a starts-with
    // check.
    const size_t logStart = log().size();
    workspace->setPaletteDocksHorizontalProminent(true);
    workspace->updatePaletteDocksHorizontalProminent();
    QTest::qWait(10);
    EXPECT_EQ(
        log().substr(logStart).rfind("QWorkspaceWidget::updatePaletteDocksHorizontalProminent 1\n  REBUILD! \n", 0),
        0u);
    QWorkspaceSplitter* h2 = workspace->horizontalSplitter();
    QWorkspaceSplitter* v2 = workspace->verticalSplitter();
    EXPECT_NE(h2, h);
    EXPECT_EQ(workspace->outerSplitter(), v2);
    EXPECT_EQ(children(v2), (std::vector<QWidget*>{workspace->topDock(), h2, workspace->bottomDock()}));
    EXPECT_EQ(children(h2),
              (std::vector<QWidget*>{workspace->leftDock(), workspace->centralParentWidget(), workspace->rightDock()}));
    // The nesting changes but the shares move along: slot 0 stays left or top, slot 2 right or
    // bottom, and only the middle slot holds a different widget.
    EXPECT_EQ(h2->sizes(), hSizes);
    EXPECT_EQ(v2->sizes(), vSizes);
    EXPECT_EQ(v2->geometry(), QRect(0, 41, workspace->width(), workspace->height() - 41));

    // Already nested so: nothing is rebuilt.
    const size_t again = log().size();
    workspace->updatePaletteDocksHorizontalProminent();
    EXPECT_EQ(log().substr(again).find("REBUILD"), std::string::npos);
    EXPECT_EQ(workspace->horizontalSplitter(), h2);
    EXPECT_EQ(workspace->verticalSplitter(), v2);
}

// A dock whose palettes were all taken out keeps its share of the
// splitter, and the layout stores the sizes as they are.
TEST_F(WorkspaceDocksTest, AnEmptiedDockKeepsItsShareOfTheSplitter) {
    QWorkspaceSplitter* h = workspace->horizontalSplitter();
    QWorkspaceSplitter* v = workspace->verticalSplitter();
    h->setSizes({300, 1000, 300});
    v->setSizes({0, 600, 200});
    QTest::qWait(10);
    const QList<int> across = h->sizes();
    const QList<int> down = v->sizes();
    // Both docks have to be open here, since a size of 0 before and after would pass the
    // comparisons without showing that a share was kept.
    ASSERT_GT(across.value(0), 0);
    ASSERT_GT(down.value(2), 0);

    const bool bottomCollapsed = workspace->bottomWidgetIsCollapsed();
    const bool leftCollapsed = workspace->leftWidgetIsCollapsed();

    workspace->bottomDock()->paletteRemove(docked[1]);
    workspace->leftDock()->paletteRemove(docked[2]);
    workspace->updateUI();
    QTest::qWait(10);
    EXPECT_EQ(h->sizes(), across);
    EXPECT_EQ(v->sizes(), down);
    EXPECT_EQ(workspace->bottomWidgetIsCollapsed(), bottomCollapsed);
    EXPECT_EQ(workspace->leftWidgetIsCollapsed(), leftCollapsed);
    workspace->saveUISettings("Canvas");
    QSettings settings;
    // The number at the end of the key is the splitter slot: vertical slot 2 is the bottom dock,
    // horizontal slot 0 the left one.
    EXPECT_EQ(settings.value("UI/Canvas/workspace/verticalSplitterSize2").toInt(), down.value(2));
    EXPECT_EQ(settings.value("UI/Canvas/workspace/horizontalSplitterSize0").toInt(), across.value(0));

    // Loading that layout with the dock still empty opens it at its share.
    workspace->loadUISettings("Canvas");
    QTest::qWait(10);
    EXPECT_EQ(workspace->verticalSplitter()->sizes().value(2), down.value(2));
}

TEST_F(WorkspaceDocksTest, DraggingADockHandleToTheEdgeCollapsesItsSide) {
    QWorkspaceSplitter* h = workspace->horizontalSplitter();
    h->setSizes({300, 1000, 300});
    QTest::qWait(10);
    // Handle 1 lies between widgets 0 and 1, here the left dock and the view; QSplitter keeps
    // handle 0 hidden.
    QSplitterHandle* handle = h->handle(1);
    const QPoint grab = handle->rect().center();
    // Mouse positions are given in the handle's own coordinates, so splitter x 0 has to be mapped
    // into them and comes out negative.
    const QPoint toEdge = handle->mapFrom(h, QPoint(0, grab.y()));
    QTest::mousePress(handle, Qt::LeftButton, {}, grab);
    quilltest::mouseMove(handle, toEdge);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, toEdge);
    EXPECT_TRUE(workspace->leftWidgetIsCollapsed());
    EXPECT_EQ(h->sizes().value(0), 0);

    handle = h->handle(1);
    // The handle now sits at the edge, so the target is mapped again from its new place: a local
    // position taken before the first drag would be off by the distance travelled.
    const QPoint back = handle->mapFrom(h, QPoint(280, grab.y()));
    QTest::mousePress(handle, Qt::LeftButton, {}, handle->rect().center());
    quilltest::mouseMove(handle, back);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, back);
    EXPECT_FALSE(workspace->leftWidgetIsCollapsed());
}

TEST_F(WorkspaceDocksTest, EachWorkspaceKeepsItsOwnLayout) {
    workspace->setPaletteDocksHorizontalProminent(true);
    workspace->updatePaletteDocksHorizontalProminent();
    workspace->setLeftWidgetIsCollapsed(false);
    workspace->setBottomWidgetIsCollapsed(false);
    workspace->verticalSplitter()->setSizes({0, 600, 200});
    QTest::qWait(10);
    const QList<int> editSizes = workspace->verticalSplitter()->sizes();
    workspace->saveUISettings("Edit");
    EXPECT_NE(log().find("QWorkspaceWidget::saveUISettings UI/Edit/workspace/\n"), std::string::npos);

    // Stage is made to differ from Edit in prominence, left dock and viewport mode, so that
    // loading either one has to change all three.
    workspace->setPaletteDocksHorizontalProminent(false);
    workspace->updatePaletteDocksHorizontalProminent();
    workspace->setLeftWidgetIsCollapsed(true);
    workspace->setViewportMode(2, false);
    workspace->saveUISettings("Stage");
    // The welcome screen stores no mode: the last one stays.
    workspace->setViewportMode(0, false);
    workspace->saveUISettings("Stage");
    EXPECT_EQ(QSettings().value("UI/Stage/workspace/viewportMode").toString(), "Stage");

    workspace->loadUISettings("Edit");
    EXPECT_NE(log().find("QWorkspaceWidget::loadUISettings Edit\n"), std::string::npos);
    QTest::qWait(10);
    EXPECT_TRUE(workspace->paletteDocksHorizontalProminent());
    EXPECT_EQ(workspace->outerSplitter(), workspace->verticalSplitter());
    EXPECT_FALSE(workspace->leftWidgetIsCollapsed());
    EXPECT_FALSE(workspace->bottomWidgetIsCollapsed());
    EXPECT_EQ(workspace->verticalSplitter()->sizes(), editSizes);
    EXPECT_EQ(workspace->viewportMode(), 1);

    workspace->loadUISettings("Stage");
    EXPECT_FALSE(workspace->paletteDocksHorizontalProminent());
    EXPECT_TRUE(workspace->leftWidgetIsCollapsed());
    EXPECT_EQ(workspace->viewportMode(), 2);

    // An unknown stored mode keeps the current one.
    QSettings().setValue("UI/Odd/workspace/viewportMode", "stage");
    workspace->loadUISettings("Odd");
    EXPECT_EQ(workspace->viewportMode(), 2);
}

TEST_F(WorkspaceDocksTest, ResetWritesTheBuiltInLayoutAndEmptiesOthers) {
    workspace->resetUISettings("Edit");
    EXPECT_NE(log().find("QWorkspaceWidget::resetUISettings\n"), std::string::npos);
    QSettings settings;
    EXPECT_TRUE(settings.value("UI/Edit/workspace/paletteDocksHorizontalProminent").toBool());
    // The asset column of a 1500-pixel window: 625 less what the view needs.
    const int assetColumn = 1500 - 926;
    EXPECT_EQ(settings.value("UI/Edit/workspace/horizontalSplitterSize0").toInt(), assetColumn);
    EXPECT_EQ(settings.value("UI/Edit/workspace/verticalSplitterSize2").toInt(), 450);
    EXPECT_TRUE(settings.contains("UI/common/workspace/size"));
    EXPECT_EQ(settings.value("UI/Edit/PaletteDocks/left/Windows/size").toInt(), 1);

    // A value is stored first so that the reset has something to remove; Mine is no built-in
    // workspace and gets no defaults in its place.
    settings.setValue("UI/Mine/workspace/leftWidgetIsCollapsed", false);
    workspace->resetUISettings("Mine");
    settings.beginGroup("UI/Mine/workspace");
    EXPECT_TRUE(settings.allKeys().isEmpty());
    // Until the group is closed this object puts its prefix before the keys it is given, and the
    // full UI/Edit keys read below would not be found.
    settings.endGroup();

    // Loading the reset workspace shows its layout. Its left column names
    // the asset libraries, which this program does not have: the column
    // stays open at its share, empty.
    workspace->loadUISettings("Edit");
    EXPECT_TRUE(workspace->paletteDocksHorizontalProminent());
    EXPECT_FALSE(workspace->leftWidgetIsCollapsed());
    workspace->saveUISettings("Edit");
    settings.sync();
    EXPECT_EQ(settings.value("UI/Edit/workspace/horizontalSplitterSize0").toInt(), assetColumn);
    EXPECT_FALSE(settings.value("UI/Edit/workspace/leftWidgetIsCollapsed").toBool());
}

} // namespace
