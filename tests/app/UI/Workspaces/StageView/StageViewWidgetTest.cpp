// The stage view under Xvfb with Mesa: the four layouts and their panes,
// each of the five cameras seeing the chair where the camera's own numbers
// put it, pixel doubling, the settings of the layout, and the empty pane
// of a panel whose stage is not in memory.
#include "ApplicationPreferences.h"
#include "Panel.h"
#include "StageEntryCamera.h"
#include "StagePreferences.h"
#include "StageRenderHarness.h"
#include "StageViewFixture.h"
#include "../../ServicesTestSupport.h"
#include "QuillCoreStreams.h"
#include "StageViewOverlayRules.h"
#include "UI/LayoutAudit.h"
#include "UI/Workspaces/AssetsDragPayload.h"
#include "UI/Workspaces/StageDropRules.h"
#include "UI/Workspaces/QStageGLWidget.h"
#include "UI/Workspaces/QStageViewToolbarWidget.h"
#include "UI/Workspaces/QStageViewWidget.h"
#include "UI/Workspaces/StageViewRules.h"
#include <QMimeData>
#include <QPointer>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <sstream>

using stageview::StageViewFixture;

namespace {

// Every projected corner of the chair has a chair pixel within two pixels,
// and four pixels beyond the outermost corners there is none.
::testing::AssertionResult cornersFound(StageViewFixture& f, int pane, int panelWidth, int panelHeight) {
    const std::vector<std::vector<bool>> chair = f.chairPixels(pane);
    if (chair.empty()) return ::testing::AssertionFailure() << "no frame";
    const int h = int(chair.size()), w = int(chair[0].size());
    const std::shared_ptr<StageEntryCamera> camera = f.pane(pane)->viewCamera();
    const stagerender::PinholeCamera pinhole = stagerender::PinholeCamera::of(*camera, panelWidth, panelHeight, w, h);
    auto at = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && chair[size_t(y)][size_t(x)]; };
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (const G3D::Vector3& corner : f.chairCorners()) {
        double x = 0, y = 0;
        pinhole.project(corner, x, y);
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
        bool found = false;
        for (int dy = -2; dy <= 2 && !found; ++dy)
            for (int dx = -2; dx <= 2 && !found; ++dx) found = at(int(x) + dx, int(y) + dy);
        if (!found)
            return ::testing::AssertionFailure() << "no chair pixel near the corner at (" << x << ", " << y << ")";
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (chair[size_t(y)][size_t(x)] && (x < minX - 4 || x > maxX + 4 || y < minY - 4 || y > maxY + 4))
                return ::testing::AssertionFailure() << "a chair pixel at (" << x << ", " << y << ") outside (" << minX
                                                     << ".." << maxX << ", " << minY << ".." << maxY << ")";
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(StageViewWidget, FourLayoutsPlaceTheirPanes) {
    StageViewFixture f;
    ASSERT_TRUE(f.ok()) << f.error;
    const char* names[] = {"single", "vertical", "horizontal", "quad"};
    for (int mode = 0; mode < 4; ++mode) {
        SCOPED_TRACE(names[mode]);
        f.view->setLayoutMode(mode);
        const StageViewRules::Layout l = StageViewRules::layout(mode, f.view->width(), f.view->height());
        EXPECT_TRUE(f.panesPlaced());
        for (int i = 0; i < 4; ++i) {
            ASSERT_EQ(f.view->container(i)->isVisible(), l.visible[size_t(i)]) << i;
            if (!l.visible[size_t(i)]) continue;
            EXPECT_EQ(f.view->container(i)->geometry(), l.panes[size_t(i)]) << i;
            EXPECT_EQ(f.view->toolbar(i)->geometry(), l.toolbars[size_t(i)]) << i;
            // The pane's window covers its container.
            EXPECT_EQ(f.pane(i)->size(), l.panes[size_t(i)].size()) << i;
            EXPECT_TRUE(cornersFound(f, i, 64, 48)) << "pane " << i;
        }
        EXPECT_EQ(f.view->activeViewIndicator()->isVisible(), mode != 0);
        stageview::saveArtefact(f.grabLayout(), std::string("stage-view-layout-") + names[mode]);
    }
}

TEST(StageViewWidget, EachCameraSeesTheChairWhereItsNumbersPutIt) {
    StageViewFixture f;
    ASSERT_TRUE(f.ok()) << f.error;
    f.view->setLayoutMode(0);
    const QSize single = StageViewRules::layout(0, f.view->width(), f.view->height()).panes[0].size();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.pane(0)->size() == single; }, 60000));
    const char* names[] = {"panel", "edit", "left", "top", "front"};
    // The left camera looks along +x: the chair, beside the origin, shows
    // only from its side.
    for (int type = 0; type < 5; ++type) {
        SCOPED_TRACE(names[type]);
        f.pane(0)->setViewCamera(type);
        f.view->toolbar(0)->updateUI();
        EXPECT_EQ(f.pane(0)->viewCamera(), f.camera(type));
        EXPECT_TRUE(cornersFound(f, 0, 64, 48));
        stageview::saveArtefact(f.grab(0), std::string("stage-view-camera-") + names[type]);
    }
    // Any other value gives the pane no camera: it paints empty.
    f.pane(0)->setViewCamera(7);
    EXPECT_EQ(f.pane(0)->viewCamera(), nullptr);
    const std::vector<std::vector<bool>> none = f.chairPixels(0);
    for (const auto& row : none) EXPECT_EQ(std::count(row.begin(), row.end(), true), 0);
}

TEST(StageViewWidget, PixelDoublingDrawsEveryRenderPixelTwiceEachWay) {
    StageViewFixture f(803, 601);
    ASSERT_TRUE(f.ok()) << f.error;
    f.view->setLayoutMode(0);
    f.app.memoryPreferences().stage()->setPixelDoubling(2);
    f.pane(0)->setViewCamera(1);
    f.pane(0)->refreshSize();
    EXPECT_EQ(f.pane(0)->viewportWidth(), 401);
    const QImage frame = f.grab(0);
    ASSERT_FALSE(frame.isNull());
    stageview::saveArtefact(frame, "stage-view-pixel-doubling");
    // The picture comes in 2 x 2 blocks of one colour, and the chair shows.
    int blocksWrong = 0, chair = 0;
    const QRgb background = frame.pixel(1, frame.height() - 2);
    // The doubled picture starts at the window's bottom row, as GL counts.
    const int top = frame.height() - 2 * f.pane(0)->viewportHeight();
    for (int y = top; y + 1 < frame.height(); y += 2)
        for (int x = 0; x + 1 < 2 * f.pane(0)->viewportWidth(); x += 2) {
            const QRgb c = frame.pixel(x, y);
            if (frame.pixel(x + 1, y) != c || frame.pixel(x, y + 1) != c || frame.pixel(x + 1, y + 1) != c)
                ++blocksWrong;
            if (c != background) ++chair;
        }
    EXPECT_EQ(blocksWrong, 0);
    EXPECT_GT(chair, 20);
    f.app.memoryPreferences().stage()->setPixelDoubling(1);
}

TEST(StageViewWidget, LayoutSettingsLoadSaveAndReset) {
    StageViewFixture f;
    ASSERT_TRUE(f.ok()) << f.error;
    QSettings().remove("UI/Test Layout");
    // An empty group: Single, and the panes look through Panel, Edit, Front, Top.
    f.view->loadUISettings("Test Layout");
    EXPECT_EQ(f.view->layoutMode(), 0);
    const int defaults[4] = {0, 1, 4, 3};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(f.pane(i)->viewCameraType(), defaults[i]) << i;

    f.view->setLayoutMode(2);
    f.pane(0)->setViewCamera(3);
    f.pane(1)->setViewCamera(2);
    f.view->saveUISettings("Test Layout");
    f.view->resetUISettings("Test Layout");
    EXPECT_EQ(f.view->layoutMode(), 0);
    // Without a workspace showing a stage the panes keep their cameras.
    EXPECT_EQ(f.pane(0)->viewCameraType(), 3);
    f.view->loadUISettings("Test Layout");
    EXPECT_EQ(f.view->layoutMode(), 2);
    EXPECT_EQ(f.pane(0)->viewCameraType(), 3);
    EXPECT_EQ(f.pane(1)->viewCameraType(), 2);
    QSettings().remove("UI/Test Layout");
}

// The toolbars follow a stage only: a view with no workspace to show one
// leaves them as they are.
TEST(StageViewWidget, WithoutAWorkspaceTheToolbarsAreLeftAlone) {
    StageViewFixture f;
    ASSERT_TRUE(f.ok()) << f.error;
    std::ostringstream log;
    std::ostream* const saved = out;
    out = &log;
    f.view->updateUI();
    out = saved;
    EXPECT_NE(log.str().find("QStageViewWidget::updateUI"), std::string::npos);
    EXPECT_EQ(log.str().find("QStageViewToolbarWidget::updateUI()"), std::string::npos) << log.str();
}

TEST(StageViewWidget, APressMakesItsPaneActiveAndOnlyTheActivePaneTakesMoves) {
    StageViewFixture f;
    ASSERT_TRUE(f.ok()) << f.error;
    f.view->setLayoutMode(3);
    f.view->setActiveView(3);
    f.view->setLayoutMode(1);
    EXPECT_EQ(f.view->activeView(), 0);
    f.view->setLayoutMode(3);
    QTest::mousePress(f.pane(2), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_EQ(f.view->activeView(), 2);
    EXPECT_TRUE(f.view->isActiveGLWidget(f.pane(2)));
    QTest::mouseRelease(f.pane(2), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_EQ(f.view->activeViewIndicator()->geometry(),
              StageViewRules::activeIndicator(3, 2, f.view->width(), f.view->height()));
}

// The view's own pointer events are in its coordinates: a press on the
// separators, where no pane is, must neither activate a pane nor start a
// selection or navigation in any of them.
TEST(StageViewWidget, APressOnTheSeparatorsReachesNoPane) {
    StageViewFixture f;
    ASSERT_TRUE(f.ok()) << f.error;
    f.view->setLayoutMode(3);
    f.view->setActiveView(0);
    std::vector<int> manip;
    for (int i = 0; i < 4; ++i) manip.push_back(f.pane(i)->manipMode());
    const QPointF middle(f.view->width() / 2, f.view->height() / 2);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, middle, QPointF(f.view->mapToGlobal(middle.toPoint())), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(f.view, &e);
    }
    EXPECT_EQ(f.view->activeView(), 0);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(f.pane(i)->manipMode(), manip[size_t(i)]);
        EXPECT_EQ(f.pane(i)->navigationMode(), 0);
    }
}

TEST(StageViewWidget, DeletingTheViewFreesItsPanesShownOrNever) {
    StageViewFixture f;
    ASSERT_TRUE(f.ok()) << f.error;
    std::vector<QPointer<QStageGLWidget>> shown;
    for (int i = 0; i < 4; ++i) shown.emplace_back(f.pane(i));
    f.view->deleteGL();
    delete f.view;
    f.view = nullptr;
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(shown[size_t(i)].isNull()) << "shown pane " << i;

    QWidget window;
    auto* hidden = new QStageViewWidget(nullptr, f.stageContext(), nullptr, &window);
    std::vector<QPointer<QStageGLWidget>> never;
    for (int i = 0; i < 4; ++i) never.emplace_back(hidden->glWidget(i));
    delete hidden;
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(never[size_t(i)].isNull()) << "pane " << i << " never shown";
}

// A drop that brings nothing the stage can import is told and leaves the
// panel and the history as they were.
TEST(StageViewWidget, ARefusedDropChangesNothingAndRecordsNothing) {
    StageViewFixture f;
    ASSERT_TRUE(f.ok()) << f.error;
    FakePresenter notices;
    QStageGLWidget* pane = f.pane(0);
    pane->setPresenter(&notices);
    const std::shared_ptr<Panel> panel = f.panel("A");
    const struct {
        const char* what;
        const char* mime;
        QByteArray bytes;
        size_t told;
    } cases[] = {
        {"an unreadable asset list", AssetsDragPayload::listMimeType, QByteArray("not a list"), 1},
        {"a model asset no library holds", StageDropRules::geometryMimeType,
         QByteArray("{00000000-0000-4000-8000-00000000dead}"), 0},
    };
    for (const auto& c : cases) {
        panel->setChangedSinceSave(false);
        const size_t queued = f.workspace.undoQueue().size();
        notices.shown.clear();
        QMimeData data;
        data.setData(c.mime, c.bytes);
        pane->dropGeometry(&data);
        EXPECT_EQ(f.workspace.undoQueue().size(), queued) << c.what;
        EXPECT_FALSE(panel->changedSinceSave()) << c.what;
        EXPECT_EQ(notices.shown.size(), c.told) << c.what;
    }
    pane->setPresenter(nullptr);
}

// The overlay column at the right edge of each pane, in the panes of the
// stage view at 1366 x 768 (a quad pane is 176 pixels high there): the
// layout audit finds none of its parts cut or over each other, and the
// grabbed pixels agree. Nothing of the column reaches the pane's bottom or
// right edge, and the navigation draws nothing on the translate overlay's
// rows: left of a row's own glyph, the rows look the same whether the
// navigation shows or not.
TEST(StageViewWidget, TheOverlayColumnFitsEachPaneAndTheNavigationStaysOffTheSquares) {
    StageViewFixture f(1017, 386);
    ASSERT_TRUE(f.ok()) << f.error;
    StagePreferences& prefs = *f.app.memoryPreferences().stage();
    const char* names[] = {"single", "vertical", "horizontal", "quad"};
    for (int mode : {0, 2, 3}) {
        SCOPED_TRACE(names[mode]);
        f.view->setLayoutMode(mode);
        const StageViewRules::Layout l = StageViewRules::layout(mode, f.view->width(), f.view->height());
        ASSERT_TRUE(f.panesPlaced());
        prefs.setShowNavigationOverlay(true);
        prefs.setShowTransformOverlay(true);
        for (const LayoutAudit::Finding& finding : LayoutAudit::auditDrawnParts(f.view, f.view->drawnParts()))
            ADD_FAILURE() << LayoutAudit::describe(finding).toStdString();
        for (int i = 0; i < 4; ++i) {
            if (!l.visible[size_t(i)]) continue;
            SCOPED_TRACE(i);
            QStageGLWidget* pane = f.pane(i);
            prefs.setShowNavigationOverlay(true);
            prefs.setShowTransformOverlay(true);
            const StageViewOverlayRules::Column column = pane->overlayColumn();
            ASSERT_TRUE(column.navigation);
            // Each layout of this size keeps the translate overlay.
            ASSERT_TRUE(column.translate);
            const QImage both = f.grab(i);
            prefs.setShowNavigationOverlay(false);
            const QImage squares = f.grab(i);
            prefs.setShowTransformOverlay(false);
            const QImage none = f.grab(i);
            ASSERT_FALSE(both.isNull());
            ASSERT_EQ(both.size(), none.size());
            stageview::saveArtefact(both,
                                    std::string("stage-view-overlay-column-") + names[mode] + "-" + std::to_string(i));
            const int W = both.width(), H = both.height();
            // The edges: the last four rows and columns show no overlay.
            int edge = 0;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    if ((y >= H - 4 || x >= W - 4) && both.pixel(x, y) != none.pixel(x, y)) ++edge;
            EXPECT_EQ(edge, 0) << "overlay pixels at the pane's edge";
            // The overlays do show.
            const float s = column.scale, R = pane->overlayWidth();
            const G3D::Rect2D x0 = StageViewOverlayRules::transformRow(0, 0, R, s);
            const int cx = int(x0.x0() + 3), cy = int((x0.y0() + x0.y1()) * 0.5f);
            EXPECT_NE(both.pixel(cx, cy), none.pixel(cx, cy)) << "no translate X row";
            // The rows' left halves, above their diagonal or below it, hold
            // nothing of the navigation.
            int over = 0;
            for (int row = 0; row < 3; ++row) {
                const G3D::Rect2D r = StageViewOverlayRules::transformRow(0, row, R, s);
                for (int y = int(r.y0()) + 1; y < int(r.y1()) - 1; ++y)
                    for (int x = int(r.x0()) + 1; x < int((r.x0() + r.x1()) * 0.5f); ++x)
                        if (both.pixel(x, y) != squares.pixel(x, y)) ++over;
            }
            EXPECT_EQ(over, 0) << "navigation pixels over the translate overlay";
        }
    }
    prefs.setShowNavigationOverlay(true);
    prefs.setShowTransformOverlay(true);
}
