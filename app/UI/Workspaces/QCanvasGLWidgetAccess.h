/*
 * Looks up the running application's preferences, project and tool settings afresh on each call,
 * giving null when there is no application, so callers must test the result.
 */
#pragma once
#include "Application.h"
#include "ApplicationPreferences.h"
#include "CanvasPreferences.h"
#include "G3D/Color3.h"
#include <memory>

class CanvasToolsSettings;
class Project;

// What the canvas view's source files read of the application, in one place.
namespace canvasview {

inline const ApplicationPreferences* preferences() {
    const Application* app = Application::current();
    return app ? app->preferences() : nullptr;
}

inline Project* currentProject() {
    const Application* app = Application::current();
    return app ? app->project() : nullptr;
}

inline std::shared_ptr<CanvasToolsSettings> toolSettings() {
    Application* app = Application::current();
    return app ? app->canvasToolsSettings() : nullptr;
}

// Needs no test by the caller: without an application, preferences or canvas preferences it gives
// mid grey.
inline G3D::Color3 exteriorColour() {
    const ApplicationPreferences* p = preferences();
    return p && p->canvas() ? p->canvas()->exteriorColor() : G3D::Color3(0.5f, 0.5f, 0.5f);
}

} // namespace canvasview
