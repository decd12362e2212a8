/*
 * Finds the workspace services by cross-casting the application's workspace, with null when there
 * is none.
 */
#include "QWorkspaceUIServices.h"
#include "Application.h"
#include "Workspace.h"

QWorkspaceUIServices::~QWorkspaceUIServices() = default;

QWorkspaceUIServices* QWorkspaceUIServices::current() {
    Application* app = Application::current();
    return app ? dynamic_cast<QWorkspaceUIServices*>(app->workspace()) : nullptr;
}
