#include "WorkspaceWidget.h"
#include "Application.h"
#include "Workspace.h"

SplitCanvasView::~SplitCanvasView() = default;

WorkspaceWidget::~WorkspaceWidget() = default;

WorkspaceWidget* WorkspaceWidget::current() {
    Application* app = Application::current();
    return app ? dynamic_cast<WorkspaceWidget*>(app->workspace()) : nullptr;
}

void WorkspaceWidget::updateStageView(bool) {}
