/*
 * Supplies the plain defaults a workspace widget inherits, with no stage view and models loaded
 * from the calling thread, and finds the current one.
 */
#include "WorkspaceWidget.h"
#include "Application.h"
#include "UI/Workspaces/StageElementsUpdate.h"
#include "Workspace.h"

SplitCanvasView::~SplitCanvasView() = default;

WorkspaceWidget::~WorkspaceWidget() = default;

WorkspaceWidget* WorkspaceWidget::current() {
    Application* app = Application::current();
    // A cross-cast: Workspace and WorkspaceWidget are separate bases, so only the runtime type can
    // link them.
    return app ? dynamic_cast<WorkspaceWidget*>(app->workspace()) : nullptr;
}

int WorkspaceWidget::viewportMode() const { return 0; }

void WorkspaceWidget::updateStageView(bool) {}

void WorkspaceWidget::loadStageModels(std::vector<std::shared_ptr<StageEntryModel>>& models) {
    Application* app = Application::current();
    if (app && app->workspace()) StageElementsUpdate::loadInParallel(*app->workspace(), *app, models);
}
