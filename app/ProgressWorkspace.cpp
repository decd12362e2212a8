/*
 * Finds the application's workspace by a runtime cast to its progress interface, giving null when
 * either is absent.
 */
#include "ProgressWorkspace.h"
#include "Application.h"
#include "Workspace.h"

ProgressWorkspace::~ProgressWorkspace() = default;

ProgressWorkspace* ProgressWorkspace::current() {
    Application* app = Application::current();
    return app ? dynamic_cast<ProgressWorkspace*>(app->workspace()) : nullptr;
}
