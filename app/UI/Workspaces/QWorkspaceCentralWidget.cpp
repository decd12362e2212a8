/*
 * Fits the view of the current viewport mode into the centre of the workspace whenever this widget
 * is shown or resized, and leaves the other mode's view as it was.
 */
#include "QWorkspaceCentralWidget.h"
#include "Application.h"
#include "UI/Workspaces/CanvasViewChromeHooks.h"
#include "UI/Workspaces/QCanvasViewWidget.h"
#include "UI/Workspaces/QStageViewWidget.h"
#include "UI/Workspaces/QWorkspaceWidget.h"
#include "UI/Workspaces/WorkspaceGL.h"

QWorkspaceCentralWidget::QWorkspaceCentralWidget(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {
    setObjectName("centralWidget");
}

void QWorkspaceCentralWidget::layoutViews(int width, int height) {
    // The application's workspace, not the parent: the views belong to its
    // GL object.
    QWorkspaceWidget* workspace = canvasviewchrome::workspaceWidget();
    WorkspaceGL* gl = workspace ? workspace->workspaceGL() : nullptr;
    // Without a workspace or its GL object there is no view to place; the next show or resize asks
    // again.
    if (!gl) return;
    const int mode = workspace->viewportMode();
    QCanvasViewWidget* canvas = gl->canvasViewWidget();
    QStageViewWidget* stage = gl->stageViewWidget();
    // The canvas view fills the whole area. The stage view keeps a margin: at 800 by 600 it gets
    // columns 1 to 798 and rows 0 to 597.
    if (mode == 1 && canvas) {
        canvas->setGeometry(0, 0, width, height);
        canvas->resizeUI(width, height);
    } else if (mode == 2 && stage && !Application::currentIsImageProduct())
        stage->setGeometry(1, 0, width - 2, height - 2);
}

void QWorkspaceCentralWidget::resizeEvent(QResizeEvent* event) {
    layoutViews(width(), height());
    QWidget::resizeEvent(event);
}

void QWorkspaceCentralWidget::showEvent(QShowEvent* event) {
    layoutViews(width(), height());
    QWidget::showEvent(event);
}
