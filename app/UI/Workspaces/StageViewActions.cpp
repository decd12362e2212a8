/*
 * Carries out the user's actions on the stage views: an action looks up the object that owns a
 * setting, changes it there, then has the workspace redraw and refresh its UI. Project flags go
 * through one table of getter and setter pointers, so a single flip and a batch share the same
 * path. Canvas overlays have an extra step between the change and the redraw, which renders their
 * textures if needed. Nothing is cached here: owners are found anew at each call, and a missing
 * owner ends the action with false before anything changes.
 */
#include "StageViewActions.h"
#include "Application.h"
#include "ApplicationPreferences.h"
#include "CanvasGLSettings.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectSettings.h"
#include "StageEntryCamera.h"
#include "StageMenuRules.h"
#include "StagePreferences.h"
#include "UI/Workspaces/QStageGLWidget.h"
#include "UI/Workspaces/QStageViewWidget.h"
#include "UI/Workspaces/QWorkspaceWidget.h"
#include "UI/Workspaces/WorkspaceGL.h"

namespace StageViewActions {

namespace {

// Pointers to member functions, bound to a ProjectSettings only when called. Keeping reader and
// writer in one pair lets a toggle read and write the same setting.
struct FlagAccess {
    bool (ProjectSettings::*get)() const;
    void (ProjectSettings::*set)(bool);
};

// Ties a flag to its setting for both displayFlag and setDisplayFlag, so a new flag needs just one
// more row here. The switch has no default, which lets a compiler warn about an enumerator without
// a case; such a flag would otherwise act on the grid through the last return.
FlagAccess access(DisplayFlag flag) {
    using S = ProjectSettings;
    switch (flag) {
        case DisplayFlag::PanelName: return {&S::showStagePanelName, &S::setShowStagePanelName};
        case DisplayFlag::PanelTimeCode: return {&S::showStagePanelTimeCode, &S::setShowStagePanelTimeCode};
        case DisplayFlag::PanelFocalLength: return {&S::showStagePanelFocalLength, &S::setShowStagePanelFocalLength};
        case DisplayFlag::PanelDialogue: return {&S::showStagePanelDialogue, &S::setShowStagePanelDialogue};
        case DisplayFlag::PanelAction: return {&S::showStagePanelAction, &S::setShowStagePanelAction};
        case DisplayFlag::PanelCamera: return {&S::showStagePanelCamera, &S::setShowStagePanelCamera};
        case DisplayFlag::PanelTagColor: return {&S::showStagePanelTagColor, &S::setShowStagePanelTagColor};
        case DisplayFlag::CanvasForeground:
            return {&S::showStageCanvasForgroundOverlay, &S::setShowStageCanvasForgroundOverlay};
        case DisplayFlag::CanvasBackground:
            return {&S::showStageCanvasBackgroundOverlay, &S::setShowStageCanvasBackgroundOverlay};
        case DisplayFlag::CanvasOrigin: return {&S::showStageCanvasOrigin, &S::setShowStageCanvasOrigin};
        case DisplayFlag::ActionSafe: return {&S::showStageActionSafeRegion, &S::setShowStageActionSafeRegion};
        case DisplayFlag::TitleSafe: return {&S::showStageTitleSafeRegion, &S::setShowStageTitleSafeRegion};
        case DisplayFlag::Cameras: return {&S::showStageCameras, &S::setShowStageCameras};
        case DisplayFlag::Lights: return {&S::showStageLights, &S::setShowStageLights};
        case DisplayFlag::Locators: return {&S::showStageLocators, &S::setShowStageLocators};
        case DisplayFlag::Decals: return {&S::showStageDecals, &S::setShowStageDecals};
        case DisplayFlag::InfoOverlay: return {&S::showStageInfoOverlay, &S::setShowStageInfoOverlay};
        case DisplayFlag::AxisOverlay: return {&S::showStageAxisOverlay, &S::setShowStageAxisOverlay};
        case DisplayFlag::Grid: break;
    }
    return {&S::showStageGrid, &S::setShowStageGrid};
}

Project* project() { return Application::current() ? Application::current()->project() : nullptr; }

// A null workspace is accepted: the setting has been changed by then, and there is simply no view
// to redraw.
void redrawAndRefresh(QWorkspaceWidget* workspace, bool refreshUI) {
    if (!workspace) return;
    workspace->updateViewport(false);
    if (refreshUI) workspace->updateUI();
}

// The canvas layers in front of and behind the stage, drawn from two
// textures that are rendered once for the current panel: only when one of
// the overlays `asked` for is shown without its texture.
bool renderMissingOverlays(QWorkspaceWidget* workspace, const ProjectSettings& s,
                           const std::vector<DisplayFlag>& asked) {
    WorkspaceGL* gl = workspace ? workspace->workspaceGL() : nullptr;
    if (!gl) return false;
    // An overlay counts as missing when it is switched on and its texture name is still 0. With
    // {Grid, CanvasForeground} asked, the grid is passed over and the foreground alone decides;
    // with {Grid} nothing can be missing and no render is made.
    bool missing = false;
    for (DisplayFlag flag : asked) {
        if (flag == DisplayFlag::CanvasForeground)
            missing |= s.showStageCanvasForgroundOverlay() && gl->canvasForegroundOverlayTexture() == 0;
        else if (flag == DisplayFlag::CanvasBackground)
            missing |= s.showStageCanvasBackgroundOverlay() && gl->canvasBackgroundOverlayTexture() == 0;
    }
    Project* p = project();
    std::shared_ptr<Panel> panel = p ? p->currentPanel() : nullptr;
    // Without a current panel there is no canvas to render from or to take the size from, so the
    // result is false even if a texture is missing.
    if (!missing || !panel) return false;
    gl->generateCanvasStageOverlays(panel, int(panel->canvasWidth()), int(panel->canvasHeight()));
    return true;
}

} // namespace

// Both pairs of outer parentheses matter: access(flag).get is taken first, `.*` binds it to the
// settings, and the call comes last. Without them the call would bind before `.*`.
bool displayFlag(const ProjectSettings& settings, DisplayFlag flag) { return (settings.*access(flag).get)(); }

void setDisplayFlag(ProjectSettings& settings, DisplayFlag flag, bool value) { (settings.*access(flag).set)(value); }

bool preferenceFlag(const StagePreferences& p, PreferenceFlag flag) {
    switch (flag) {
        case PreferenceFlag::NavigationOverlay: return p.showNavigationOverlay();
        case PreferenceFlag::TransformOverlay: return p.showTransformOverlay();
        case PreferenceFlag::HorizonLine: break;
    }
    return p.showHorizonLineOverlay();
}

// The plain pointer does not keep the settings alive, so use it within the action and look it up
// again next time.
ProjectSettings* projectSettings() {
    Project* p = project();
    return p ? p->settings().get() : nullptr;
}

StagePreferences* stagePreferences() {
    Application* app = Application::current();
    return app && app->preferences() ? app->preferences()->stage().get() : nullptr;
}

QStageViewWidget* stageView(QWorkspaceWidget* workspace) {
    WorkspaceGL* gl = workspace ? workspace->workspaceGL() : nullptr;
    return gl ? gl->stageViewWidget() : nullptr;
}

bool toggleDisplayFlag(QWorkspaceWidget* workspace, DisplayFlag flag, bool* rendered) {
    ProjectSettings* s = projectSettings();
    // Set before the first return, so a caller reads false here even when no project is open.
    if (rendered) *rendered = false;
    if (!s) return false;
    setDisplayFlag(*s, flag, !displayFlag(*s, flag));
    if (flag == DisplayFlag::CanvasForeground || flag == DisplayFlag::CanvasBackground) {
        // The flag has already been flipped, so displayFlag gives the new value: switching an
        // overlay off stops at the && and renders nothing. The render comes before the redraw
        // below, which can then use the new textures.
        const bool did = displayFlag(*s, flag) && renderMissingOverlays(workspace, *s, {flag});
        if (rendered) *rendered = did;
    }
    redrawAndRefresh(workspace, true);
    return true;
}

bool setDisplayFlags(QWorkspaceWidget* workspace, const std::vector<DisplayFlag>& flags, bool value, bool refreshUI) {
    ProjectSettings* s = projectSettings();
    if (!s) return false;
    for (DisplayFlag flag : flags) setDisplayFlag(*s, flag, value);
    // Runs after the loop because the check reads the shown state from the settings. Before it, a
    // flag about to be switched on would still read as off and its texture would not be rendered.
    if (value) renderMissingOverlays(workspace, *s, flags);
    redrawAndRefresh(workspace, refreshUI);
    return true;
}

// Unlike toggleDisplayFlag, this refuses a null workspace and leaves the preference as it was.
bool togglePreference(QWorkspaceWidget* workspace, PreferenceFlag flag) {
    StagePreferences* p = stagePreferences();
    if (!workspace || !p) return false;
    switch (flag) {
        case PreferenceFlag::NavigationOverlay: p->setShowNavigationOverlay(!p->showNavigationOverlay()); break;
        case PreferenceFlag::TransformOverlay: p->setShowTransformOverlay(!p->showTransformOverlay()); break;
        case PreferenceFlag::HorizonLine: p->setShowHorizonLineOverlay(!p->showHorizonLineOverlay()); break;
    }
    redrawAndRefresh(workspace, true);
    return true;
}

bool toggleGrids(QWorkspaceWidget* workspace) {
    WorkspaceGL* gl = workspace ? workspace->workspaceGL() : nullptr;
    if (!gl) return false;
    // Must stay a reference: the change has to land in the settings the workspace GL holds, where
    // gridsShown reads it back.
    CanvasGLSettings& s = gl->stageCanvasSettings();
    s.setShowGrids(!s.showGrids());
    redrawAndRefresh(workspace, true);
    return true;
}

bool gridsShown(QWorkspaceWidget* workspace) {
    WorkspaceGL* gl = workspace ? workspace->workspaceGL() : nullptr;
    return gl && gl->stageCanvasSettings().showGrids();
}

bool setLayout(QWorkspaceWidget* workspace, int mode) {
    QStageViewWidget* view = stageView(workspace);
    if (!view) return false;
    view->setLayoutMode(mode);
    workspace->updateUI();
    workspace->updateViewport(false);
    return true;
}

bool setActiveView(QWorkspaceWidget* workspace, int index) {
    QStageViewWidget* view = stageView(workspace);
    if (!view) return false;
    view->setActiveView(index);
    workspace->updateUI();
    workspace->updateViewport(false);
    return true;
}

// Only the pane is required; without a workspace the camera is still switched, just with no
// refresh. The camera number is handed on unchecked.
bool setPaneCamera(QWorkspaceWidget* workspace, QStageGLWidget* pane, int camera) {
    if (!pane) return false;
    pane->setViewCamera(camera);
    if (workspace) {
        workspace->updateUI();
        workspace->updateViewport(false);
    }
    return true;
}

bool setPaneQuality(QWorkspaceWidget* workspace, QStageGLWidget* pane, int quality) {
    const std::shared_ptr<StageEntryCamera> camera = pane ? pane->viewCamera() : nullptr;
    // A null pane ends here too, since it yields a null camera. Qualities 0 to 3 pass; -1 or 4
    // returns false with nothing touched.
    if (!camera || quality < 0 || quality > 3) return false;
    // Choosing the quality the camera already has must not mark the panel as changed, or it would
    // count as unsaved without an edit.
    if (int(camera->cameraRenderMode()) != quality) {
        camera->setCameraRenderMode(static_cast<StageEntryCameraRenderMode>(quality));
        if (workspace && workspace->panel()) workspace->panel()->setChangedSinceSave(true);
    }
    // Done even when the quality stayed the same: acting on a pane also makes it the active one.
    if (QStageViewWidget* view = stageView(workspace)) view->setActiveGLWidget(pane);
    if (workspace) {
        workspace->updateUI();
        workspace->updateViewport(false);
    }
    return true;
}

} // namespace StageViewActions
