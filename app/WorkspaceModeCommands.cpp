#include "WorkspaceModeCommands.h"
#include "Application.h"
#include "Project.h"
#include "UI/ApplicationWorkspaces.h"
#include "UI/Workspaces/QWorkspaceWidget.h"
#include <QCoreApplication>

namespace {

QWorkspaceWidget* workspaceWidget() {
    Application* app = Application::current();
    return app ? dynamic_cast<QWorkspaceWidget*>(app->workspace()) : nullptr;
}

void switchWorkspace(const std::string& workspace) {
    if (QWorkspaceWidget* widget = workspaceWidget()) widget->switchWorkspaceUI(workspace);
}

std::string currentWorkspace() {
    QWorkspaceWidget* widget = workspaceWidget();
    ApplicationWorkspaces* spaces = widget ? widget->workspaces() : nullptr;
    return spaces ? spaces->currentWorkspace() : std::string();
}

} // namespace

int switchViewportMode(int mode) {
    QWorkspaceWidget* widget = workspaceWidget();
    if (!widget) return -1;
    const int left = widget->viewportMode();
    widget->setViewportMode(mode, false);
    Application* app = Application::current();
    if (mode == 1 || mode == 2) {
        app->updateTools();
        app->updateProject();
        widget->updateViewport(false);
        if (mode == 1) {
            widget->updateUI();
            // Let the views settle without holding the command lock.
            widget->suspendCommandLock();
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            widget->resumeCommandLock();
        }
    }
    // Show the panel again in the new mode; without a project there is none.
    std::shared_ptr<Panel> panel = widget->panel();
    if (panel && app->project()) widget->setPanel(panel, true, false, false, false);
    return left;
}

void SwitchViewportModeCommand::exec() {
    const int left = switchViewportMode(m_mode);
    if (left >= 0) previousMode = left;
}

void SwitchViewportModeCommand::undo() { switchViewportMode(previousMode); }

void SetPlaybackTypeCommand::exec() {
    Application* app = Application::current();
    Project* project = app ? app->project() : nullptr;
    if (!project) return;
    oldType = project->settings()->playbackType();
    project->settings()->setPlaybackType(newType);
    project->settings()->updateTimingPanelDurationsList();
    app->updateProject();
}

void SetPlaybackTypeCommand::undo() {
    Application* app = Application::current();
    Project* project = app ? app->project() : nullptr;
    if (!project) return;
    project->settings()->setPlaybackType(oldType);
    project->settings()->updateTimingPanelDurationsList();
    app->updateProject();
}

void SetWorkspaceUICommand::exec() {
    previousWorkspaceName = currentWorkspace();
    switchWorkspace(workspaceName);
}

void SetWorkspaceUICommand::undo() { switchWorkspace(previousWorkspaceName); }
