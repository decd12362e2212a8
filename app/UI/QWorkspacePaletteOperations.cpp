/*
 * Finds the palette operations by cross-casting the application's workspace, giving null without
 * an application or when the cast fails.
 */
#include "QWorkspacePaletteOperations.h"
#include "Application.h"
#include "Workspace.h"

QWorkspacePaletteOperations::~QWorkspacePaletteOperations() = default;

QWorkspacePaletteOperations* QWorkspacePaletteOperations::current() {
    Application* app = Application::current();
    return app ? dynamic_cast<QWorkspacePaletteOperations*>(app->workspace()) : nullptr;
}
