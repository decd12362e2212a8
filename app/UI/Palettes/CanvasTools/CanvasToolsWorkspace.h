#pragma once
#include "CanvasToolsSettingsData.h"

// What the canvas tools palette asks of the program's workspace widget:
// switching the tool and which view shows. The workspace widget implements
// it beside Workspace; without it (tests, a program part on its own) the
// switch runs through the library's Workspace alone.
class CanvasToolsWorkspace {
public:
    virtual ~CanvasToolsWorkspace();

    // The application's workspace as this interface, or null.
    static CanvasToolsWorkspace* current();

    // Finishes pending tool edits, makes the tool current, refreshes the
    // viewport and notifies the application; the menu bar follows the text
    // tool.
    virtual void setCanvasTool(CanvasToolMode tool) = 0;
    // 0 welcome screen, 1 canvas, 2 stage.
    virtual int viewportMode() = 0;
    // The canvas view's mode (3 playback), or -1 without a canvas view.
    virtual int canvasViewMode() = 0;
};

// Switches the canvas tool through the workspace widget when there is one,
// else completes tools, sets the tool, refreshes the viewport and sends the
// application's tool notification.
void switchCanvasTool(CanvasToolMode tool);
