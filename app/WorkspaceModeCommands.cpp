#include "WorkspaceModeCommands.h"
#include "Application.h"
#include "Project.h"
#include "UI/ApplicationWorkspaces.h"
#include "UI/Workspaces/QWorkspaceWidget.h"
#include "Panel.h"
#include "QuillCoreStreams.h"
#include "Stage.h"
#include "StageEntryCamera.h"
#include "UI/Workspaces/QCanvasGLWidget.h"
#include "UI/Workspaces/QCanvasViewWidget.h"
#include <QCoreApplication>
#include <ostream>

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

namespace {

// The stage camera's focal length goes to the panel, so the canvas
// overlays that depend on it match the stage just left.
void takeStageCameraFocalLength(QWorkspaceWidget& widget, const std::shared_ptr<Panel>& panel, ViewportSwitchBy by) {
    Stage* stage = widget.stage();
    std::shared_ptr<StageEntryCamera> camera = stage ? stage->panelCamera() : nullptr;
    if (!panel || !camera) return;
    *out << (by == ViewportSwitchBy::Canvas ? "D" : "C") << " cameraFocalLength " << camera->cameraFocalLength()
         << std::endl;
    panel->setStageCameraFocalLength(camera->cameraFocalLength());
    widget.setDrawOverlaysDirty();
}

} // namespace

int switchViewportMode(int mode, ViewportSwitchBy by) {
    QWorkspaceWidget* widget = workspaceWidget();
    if (!widget) return -1;
    const int left = widget->viewportMode();
    widget->setViewportMode(mode, false);
    Application* app = Application::current();
    std::shared_ptr<Panel> panel = widget->panel();
    if (mode == 2) {
        app->updateTools();
        app->updateProject();
        if (by == ViewportSwitchBy::Stage) widget->updateViewport(false);
    } else if (mode == 1) {
        // From the stage view the edited stage reached its layer in
        // setViewportMode, while that view still had its window; from any
        // other mode a stage layer out of date is drawn now.
        if (left != 2 && panel && panel->stageLoaded() && panel->stagePreviewChanged())
            widget->generatePanelStageLayer(panel);
        takeStageCameraFocalLength(*widget, panel, by);
        app->updateTools();
        app->updateProject();
        widget->updateViewport(false);
        widget->updateUI();
        // Let the views settle without holding the command lock.
        widget->suspendCommandLock();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        widget->resumeCommandLock();
        widget->refreshProjectViewSettingsDialog();
        QCanvasViewWidget* view = widget->shownCanvasView();
        if (by == ViewportSwitchBy::Canvas && view) view->updateUI(true);
    }
    // Show the panel again in the new mode; without a project there is none.
    if (panel && app->project()) widget->setPanel(panel, true, false, false, false);
    return left;
}

void SwitchViewportModeCommand::exec() {
    const int left = switchViewportMode(m_mode, m_by);
    if (left >= 0) previousMode = left;
}

void SwitchViewportModeCommand::undo() {
    // Every switch records the mode it leaves; redo runs exec, which
    // records afresh.
    const int left = switchViewportMode(previousMode, m_by);
    if (left >= 0) previousMode = left;
}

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
