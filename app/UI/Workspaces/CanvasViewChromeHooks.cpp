/*
 * Walks from the running application down to its workspace, GL view, settings and preferences,
 * testing each pointer before the next step. The lookups keep no result, so callers ask again
 * instead of holding a pointer.
 */
#include "CanvasViewChromeHooks.h"
#include "Application.h"
#include "ApplicationPreferences.h"
#include "QWorkspaceWidget.h"
#include "UI/QApplicationUIServices.h"
#include "WorkspaceGL.h"

CanvasViewChromeHooks& canvasViewChromeHooks() {
    // Built on the first call, so code that installs hooks during static initialisation still
    // finds a constructed object.
    static CanvasViewChromeHooks hooks;
    return hooks;
}

namespace canvasviewchrome {

QWorkspaceWidget* workspaceWidget() {
    Application* app = Application::current();
    // The cast also gives null when the application's workspace is some other type, and the
    // lookups below then return null too.
    return app ? dynamic_cast<QWorkspaceWidget*>(app->workspace()) : nullptr;
}

QCanvasViewWidget* canvasViewWidget() {
    QWorkspaceWidget* workspace = workspaceWidget();
    WorkspaceGL* gl = workspace ? workspace->workspaceGL() : nullptr;
    return gl ? gl->canvasViewWidget() : nullptr;
}

CanvasGLSettings* viewSettings() {
    QWorkspaceWidget* workspace = workspaceWidget();
    WorkspaceGL* gl = workspace ? workspace->workspaceGL() : nullptr;
    return gl ? gl->glWidgetCanvasGLSettings(QApplicationUIServices::workspaceName()) : nullptr;
}

CanvasPreferences* canvasPreferences() {
    Application* app = Application::current();
    ApplicationPreferences* preferences = app ? app->preferences() : nullptr;
    return preferences ? preferences->canvas().get() : nullptr;
}

void record(const char* key, const char* segment, const char* value) {
    if (QApplicationUIServices* services = QApplicationUIServices::current())
        services->recordEvent(key, segment, value);
}

} // namespace canvasviewchrome
