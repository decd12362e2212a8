#pragma once
#include <memory>
#include <vector>

class ProjectSettings;
class QStageGLWidget;
class QStageViewWidget;
class QWorkspaceWidget;
class StageEntryCamera;
class StagePreferences;

// What the Stage View menu and the stage toolbars both do to the stage
// views: one function per user action, whichever entry or button asks.
// Each returns false when what it needs is missing and then changes
// nothing; usage events are the caller's.
namespace StageViewActions {

// The project's stage display flags.
enum class DisplayFlag {
    PanelName,
    PanelTimeCode,
    PanelFocalLength,
    PanelDialogue,
    PanelAction,
    PanelCamera,
    PanelTagColor,
    CanvasForeground,
    CanvasBackground,
    CanvasOrigin,
    ActionSafe,
    TitleSafe,
    Cameras,
    Lights,
    Locators,
    Decals,
    InfoOverlay,
    AxisOverlay,
    Grid,
};
bool displayFlag(const ProjectSettings& settings, DisplayFlag flag);
void setDisplayFlag(ProjectSettings& settings, DisplayFlag flag, bool value);

// The user's stage preferences the views show.
enum class PreferenceFlag { NavigationOverlay, TransformOverlay, HorizonLine };
bool preferenceFlag(const StagePreferences& preferences, PreferenceFlag flag);

// The open project's settings and the stage preferences, or null.
ProjectSettings* projectSettings();
StagePreferences* stagePreferences();
QStageViewWidget* stageView(QWorkspaceWidget* workspace);

// Flips one project flag, then redraws and refreshes the UI. Switching a
// canvas overlay on renders the overlay textures when that one has none
// yet; `rendered` says whether it did.
bool toggleDisplayFlag(QWorkspaceWidget* workspace, DisplayFlag flag, bool* rendered = nullptr);
// Sets several flags to one value; the overlay textures are rendered when a
// canvas overlay among them is now on without its texture. Redraws, and refreshes the
// UI when asked.
bool setDisplayFlags(QWorkspaceWidget* workspace, const std::vector<DisplayFlag>& flags, bool value, bool refreshUI);
bool togglePreference(QWorkspaceWidget* workspace, PreferenceFlag flag);
// The 2D grids over the stage views.
bool toggleGrids(QWorkspaceWidget* workspace);
bool gridsShown(QWorkspaceWidget* workspace);

// The stage view's layout (0 Single .. 3 Quad) and active pane.
bool setLayout(QWorkspaceWidget* workspace, int mode);
bool setActiveView(QWorkspaceWidget* workspace, int index);

// Makes the pane look through a camera (0 panel .. 4 front), then refreshes
// the workspace and redraws.
bool setPaneCamera(QWorkspaceWidget* workspace, QStageGLWidget* pane, int camera);
// Sets the render quality of the camera the pane looks through. The camera
// keeps it in the stage record, so the panel is marked changed; high
// quality is refused for an orthographic camera.
bool setPaneQuality(QWorkspaceWidget* workspace, QStageGLWidget* pane, int quality);

} // namespace StageViewActions
