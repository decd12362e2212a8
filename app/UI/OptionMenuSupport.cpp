/*
 * Reaches the preferences and the workspace through the current application, looked up again on
 * each call and never kept, so a missing link gives null or does nothing.
 */
#include "OptionMenuSupport.h"
#include "Application.h"
#include "ApplicationPreferences.h"
#include "Panel.h"
#include "Workspace.h"
#include "WorkspaceWidget.h"

namespace optionmenu {

ApplicationPreferences* preferences() {
    Application* app = Application::current();
    return app ? app->preferences() : nullptr;
}

CanvasPreferences* canvasPreferences() {
    ApplicationPreferences* p = preferences();
    // The raw pointer does not keep the record alive; use it at once rather than store it.
    return p ? p->canvas().get() : nullptr;
}

namespace {

Workspace* workspace() {
    Application* app = Application::current();
    return app ? app->workspace() : nullptr;
}

} // namespace

void refresh(bool ui) {
    Workspace* w = workspace();
    if (!w) return;
    w->updateViewport(false);
    if (ui) w->updateUI();
}

void reload() {
    Workspace* w = workspace();
    if (!w) return;
    WorkspaceWidget* widget = WorkspaceWidget::current();
    // A copy: setting the panel replaces the workspace's own pointer.
    std::shared_ptr<Panel> panel = w->panel();
    // Without a widget or a current panel this step is skipped, but the refresh below still runs.
    if (widget && panel) widget->setPanel(panel, true, false, false, false);
    refresh(true);
}

} // namespace optionmenu
