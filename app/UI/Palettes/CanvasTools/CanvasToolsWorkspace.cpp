/*
 * Finds the workspace's own tool switch and uses it when there is one, else carries out the switch
 * step by step.
 */
#include "UI/Palettes/CanvasTools/CanvasToolsWorkspace.h"
#include "Application.h"
#include "CanvasToolsSettings.h"
#include "Workspace.h"

CanvasToolsWorkspace::~CanvasToolsWorkspace() = default;

CanvasToolsWorkspace* CanvasToolsWorkspace::current() {
    Application* app = Application::current();
    return app ? dynamic_cast<CanvasToolsWorkspace*>(app->workspace()) : nullptr;
}

void switchCanvasTool(CanvasToolMode tool) {
    if (CanvasToolsWorkspace* workspace = CanvasToolsWorkspace::current()) {
        workspace->setCanvasTool(tool);
        return;
    }
    Application* app = Application::current();
    if (!app) return;
    Workspace* workspace = app->workspace();
    // Pending edits are completed while the old tool is still current, so this stays ahead of
    // setCurrentTool.
    if (workspace) workspace->completeTools(true);
    app->canvasToolsSettings()->setCurrentTool(tool);
    if (workspace) workspace->updateViewport(false);
    app->updateTools();
}
