// The bars over the stage panes on a real window: the camera box and the
// step buttons, the quality buttons per camera, the folding of a narrow
// bar, and the display menus that all four bars mirror.
#include "Panel.h"
#include "Project.h"
#include "ProjectSettings.h"
#include "Stage.h"
#include "StageEntryCamera.h"
#include "StageViewFixture.h"
#include "UI/LayoutAudit.h"
#include "UI/Workspaces/QStageGLWidget.h"
#include "UI/Workspaces/QStageViewToolbarWidget.h"
#include "UI/Workspaces/QStageViewWidget.h"
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using stageview::StageViewFixture;

namespace {

// Panes 0 to 3 look through the panel, edit, front and top cameras.
QStageViewToolbarWidget* bar(StageViewFixture& f, int pane) { return f.view->toolbar(pane); }

void refreshAll(StageViewFixture& f) {
    for (int i = 0; i < 4; ++i) bar(f, i)->updateUI();
}

// How many columns hold a pixel other than the background.
int paintedColumns(const QImage& image, int upTo, QRgb background) {
    int painted = 0;
    for (int x = 0; x < upTo; ++x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixel(x, y) != background) {
                ++painted;
                break;
            }
    return painted;
}

} // namespace

TEST(StageViewToolbar, CameraBoxAndStepButtonsFollowThePane) {
    StageViewFixture f;
    ASSERT_TRUE(f.ok()) << f.error;
    refreshAll(f);
    QStageViewToolbarWidget* top = bar(f, 3);
    EXPECT_EQ(top->cameraBox()->currentText(), "Top Camera");
    EXPECT_TRUE(top->previousCameraButton()->isEnabled());
    EXPECT_TRUE(top->nextCameraButton()->isEnabled());
    QTest::mouseClick(top->previousCameraButton(), Qt::LeftButton);
    EXPECT_EQ(f.pane(3)->viewCameraType(), 4) << "previous of top is front";
    EXPECT_EQ(f.view->activeView(), 3);
    top->updateUI();
    EXPECT_EQ(top->cameraBox()->currentText(), "Front Camera");

    // Choosing in the box sets the pane's camera; from left, next wraps.
    top->cameraBox()->setCurrentIndex(5);
    EXPECT_EQ(f.pane(3)->viewCameraType(), 2);
    top->updateUI();
    EXPECT_FALSE(top->nextCameraButton()->isEnabled());
    top->setNextCameraToolButton();
    EXPECT_EQ(f.pane(3)->viewCameraType(), 0);

    QStageViewToolbarWidget* panel = bar(f, 0);
    panel->updateUI();
    EXPECT_FALSE(panel->previousCameraButton()->isEnabled());
    EXPECT_TRUE(panel->overlaysWidget()->isVisibleTo(panel));
    EXPECT_FALSE(bar(f, 1)->overlaysWidget()->isVisibleTo(bar(f, 1)));
    // The grids and overlay buttons are drawn at the left of the panel
    // camera's bar; looking through another camera the bar starts with the
    // quality controls instead.
    const QImage withOverlays = panel->grab().toImage();
    stageview::saveArtefact(withOverlays, "stage-view-toolbar-panel");
    const QRect grids(panel->gridsButton()->mapTo(panel, QPoint(0, 0)), panel->gridsButton()->size());
    EXPECT_GT(paintedColumns(withOverlays.copy(grids), grids.width(), withOverlays.pixel(0, 0)), 4);
    f.pane(0)->setViewCamera(1);
    panel->updateUI();
    EXPECT_FALSE(panel->overlaysWidget()->isVisibleTo(panel));
    const QImage without = panel->grab().toImage();
    stageview::saveArtefact(without, "stage-view-toolbar-edit");
    EXPECT_NE(withOverlays.copy(0, 0, 120, withOverlays.height()), without.copy(0, 0, 120, without.height()));
}

TEST(StageViewToolbar, QualityBelongsToThePanesCameraAndTheHighButtonNeedsPerspective) {
    StageViewFixture f;
    ASSERT_TRUE(f.ok()) << f.error;
    refreshAll(f);
    Stage& s = f.stage("A");
    const StageEntryCameraRenderMode panelMode = s.panelCamera()->cameraRenderMode();
    bar(f, 1)->qualityButton(0)->click();
    EXPECT_EQ(s.editCamera()->cameraRenderMode(), StageEntryCameraRenderModeWireframe);
    EXPECT_EQ(s.panelCamera()->cameraRenderMode(), panelMode) << "another pane's camera keeps its quality";
    bar(f, 1)->updateUI();
    EXPECT_TRUE(bar(f, 1)->qualityButton(0)->isChecked());
    EXPECT_TRUE(bar(f, 1)->qualityAction(0)->isChecked());

    // The top camera is orthographic: its bar greys the high-quality button,
    // while the quality menu's "High Quality" still sets it.
    QStageViewToolbarWidget* top = bar(f, 3);
    top->updateUI();
    EXPECT_FALSE(top->qualityButton(2)->isEnabled());
    EXPECT_TRUE(top->qualityAction(2)->isEnabled());
    top->setQualityBoundBoxToolButton();
    EXPECT_EQ(s.topCamera()->cameraRenderMode(), StageEntryCameraRenderModeBoundingBox);
    top->qualityAction(2)->trigger();
    EXPECT_EQ(s.topCamera()->cameraRenderMode(), StageEntryCameraRenderModeHighQuality);
}

TEST(StageViewToolbar, NarrowBarsFoldTheirButtons) {
    StageViewFixture f(1100, 500);
    ASSERT_TRUE(f.ok()) << f.error;
    f.view->setLayoutMode(1);
    for (int pane : {0, 1}) {
        QStageViewToolbarWidget* b = bar(f, pane);
        b->resize(520, 32);
        b->updateUI();
        // The panel camera's overlay part takes 260 of the 520 pixels.
        EXPECT_EQ(b->previousCameraButton()->isVisibleTo(b), pane == 1) << pane;
        EXPECT_EQ(b->qualityMenuButton()->isVisibleTo(b), pane == 0) << pane;
        EXPECT_EQ(b->qualityWidget()->isVisibleTo(b), pane == 1) << pane;
    }
}

// Four panes give each bar 508 pixels at 1366 x 768 and 625 at 1600 x 900:
// past
// the folds the bar leaves out its group labels until its row fits, so the
// layout audit finds no control cut or over another; a wide bar keeps them.
TEST(StageViewToolbar, ABarNarrowerThanItsFoldsLeavesOutItsLabels) {
    StageViewFixture f(1017, 386);
    ASSERT_TRUE(f.ok()) << f.error;
    // One pane: its bar alone, set to each width.
    f.view->setLayoutMode(0);
    const auto labels = [](QStageViewToolbarWidget* b) {
        int shown = 0;
        for (const char* name : {"label_25", "label_23", "label_22"})
            if (auto* l = b->findChild<QWidget*>(name)) shown += l->isVisibleTo(b);
        return shown;
    };
    for (const int width : {508, 625}) {
        SCOPED_TRACE(width);
        QStageViewToolbarWidget* b = bar(f, 0);
        b->resize(width, 32);
        b->updateUI();
        QTest::qWait(50);
        if (width == 508) EXPECT_LT(labels(b), 3);
        for (const LayoutAudit::Finding& finding : LayoutAudit::audit({&f.window}, {QRect(0, 0, 4000, 4000)}))
            if (b->isAncestorOf(finding.widget)) ADD_FAILURE() << LayoutAudit::describe(finding).toStdString();
    }
    QStageViewToolbarWidget* wide = bar(f, 0);
    wide->resize(1017, 32);
    wide->updateUI();
    EXPECT_EQ(labels(wide), 3);
}

TEST(StageViewToolbar, DisplayMenusChangeTheProjectAndAllBarsShowIt) {
    StageViewFixture f;
    ASSERT_TRUE(f.ok()) << f.error;
    ProjectSettings& s = *f.project.project().settings();
    s.setShowStagePanelName(false);
    s.setShowStagePanelTagColor(false);
    QAction* name = nullptr;
    for (QAction* a : bar(f, 2)->overlaysMenu()->actions())
        if (a->text() == "Panel Name") name = a;
    ASSERT_NE(name, nullptr);
    name->trigger();
    EXPECT_TRUE(s.showStagePanelName());
    refreshAll(f);
    for (int i = 0; i < 4; ++i) {
        for (QAction* a : bar(f, i)->overlaysMenu()->actions())
            if (a->text() == "Panel Name") {
                EXPECT_TRUE(a->isChecked()) << i;
            }
    }
    // The bar's all-overlays pair includes the tag colour; guides stay.
    s.setShowStageCanvasOrigin(true);
    bar(f, 0)->setShowAllOverlaysAction();
    EXPECT_TRUE(s.showStagePanelTagColor());
    bar(f, 0)->setHideAllOverlaysAction();
    EXPECT_FALSE(s.showStagePanelTagColor() || s.showStagePanelName() || s.showStageCanvasForgroundOverlay());
    EXPECT_TRUE(s.showStageCanvasOrigin());
}
