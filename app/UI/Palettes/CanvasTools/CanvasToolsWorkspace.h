#pragma once
#include "CanvasToolsSettingsData.h"

// How a workspace that has more to do than the library's Workspace switches
// the canvas tool; without it (the program's workspace widget today, tests)
// the switch runs through the library's Workspace alone. Which view shows
// comes from QWorkspacePaletteOperations.
class CanvasToolsWorkspace {
public:
    virtual ~CanvasToolsWorkspace();

    // The application's workspace as this interface, or null.
    static CanvasToolsWorkspace* current();

    // Finishes pending tool edits, makes the tool current, refreshes the
    // viewport and notifies the application; the menu bar follows the text
    // tool.
    virtual void setCanvasTool(CanvasToolMode tool) = 0;
};

// Switches the canvas tool through the workspace widget when there is one,
// else completes tools, sets the tool, refreshes the viewport and sends the
// application's tool notification.
void switchCanvasTool(CanvasToolMode tool);
