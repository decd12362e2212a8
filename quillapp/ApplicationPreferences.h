#pragma once
#include "QuillAppExport.h"
#include <cstdint>
#include <memory>
#include <string>

class CanvasPreferences;
class StagePreferences;

// Where pen input comes from. Any of these may be stored; the preferences
// dialog offers None and PointerEvents.
enum class TabletDriverSupport : int32_t { None = 0, QtTabletEvents = 1, WinTabEvents = 3, PointerEvents = 5 };
// How the Wintab back-end maps the tablet to the screen.
enum class TabletDriverMode : int32_t { Standard = 0, Alternative = 1 };

// The application's preferences. The values live here; the program's
// subclass persists them. canvas() and stage() are one live object each for
// the life of the preferences, so callers may keep references into them.
class QUILLAPP_API ApplicationPreferences {
public:
    // Plain in-memory canvas and stage preferences.
    ApplicationPreferences();
    ApplicationPreferences(const ApplicationPreferences&) = delete;
    ApplicationPreferences& operator=(const ApplicationPreferences&) = delete;
    virtual ~ApplicationPreferences();

    // Defaults for everything, the canvas and stage preferences included.
    // Subclasses call this one first.
    virtual void reset() = 0;
    virtual void load() = 0;
    virtual void save() = 0;

    const std::shared_ptr<CanvasPreferences>& canvas() const { return m_canvas; }
    const std::shared_ptr<StagePreferences>& stage() const { return m_stage; }

    // Usage analytics allowed; read at start-up, so a change counts from
    // the next start.
    bool privacyShareUsage() const { return m.privacyShareUsage; }
    void setPrivacyShareUsage(bool v) { m.privacyShareUsage = v; }
    // Most undo entries kept.
    int undoLimit() const { return m.undoLimit; }
    void setUndoLimit(int v) { m.undoLimit = v; }
    // 0 switches auto-save off.
    int autoSaveSeconds() const { return m.autoSaveSeconds; }
    void setAutoSaveSeconds(int v) { m.autoSaveSeconds = v; }
    bool autoSaveConfirm() const { return m.autoSaveConfirm; }
    void setAutoSaveConfirm(bool v) { m.autoSaveConfirm = v; }
    bool autoSaveOnPanelChange() const { return m.autoSaveOnPanelChange; }
    void setAutoSaveOnPanelChange(bool v) { m.autoSaveOnPanelChange = v; }
    // Written project and panel files are read back.
    bool validateSavedFiles() const { return m.validateSavedFiles; }
    void setValidateSavedFiles(bool v) { m.validateSavedFiles = v; }
    // Panels kept loaded.
    int maximumOpenPanels() const { return m.maximumOpenPanels; }
    void setMaximumOpenPanels(int v) { m.maximumOpenPanels = v; }
    bool tooltipsDisplay() const { return m.tooltipsDisplay; }
    void setTooltipsDisplay(bool v) { m.tooltipsDisplay = v; }
    // Pinch zoom and rotation in the canvas.
    bool touchGestures() const { return m.touchGestures; }
    void setTouchGestures(bool v) { m.touchGestures = v; }

    TabletDriverSupport tabletDriverSupport() const { return m.tabletDriverSupport; }
    void setTabletDriverSupport(TabletDriverSupport v) { m.tabletDriverSupport = v; }
    TabletDriverMode tabletDriverMode() const { return m.tabletDriverMode; }
    void setTabletDriverMode(TabletDriverMode v) { m.tabletDriverMode = v; }
    // 1 uses the pen-sample history, 0 not.
    int tabletDriverSampleBuffing() const { return m.tabletDriverSampleBuffing; }
    void setTabletDriverSampleBuffing(int v) { m.tabletDriverSampleBuffing = v; }

    // glFinish before reading pixels back.
    bool strictGLFinish() const { return m.strictGLFinish; }
    void setStrictGLFinish(bool v) { m.strictGLFinish = v; }

    bool showDevelopmentFeatures() const { return m.showDevelopmentFeatures; }
    void setShowDevelopmentFeatures(bool v) { m.showDevelopmentFeatures = v; }
    // A log file is written only when this is on and the folder is set;
    // both are read at start-up.
    bool debugTextOutputActive() const { return m.debugTextOutputActive; }
    void setDebugTextOutputActive(bool v) { m.debugTextOutputActive = v; }
    const std::string& debugTextOutputDirectory() const { return m.debugTextOutputDirectory; }
    void setDebugTextOutputDirectory(const std::string& v) { m.debugTextOutputDirectory = v; }

    // Run the start-up script.
    bool pythonLoadQuenkit() const { return m.pythonLoadQuenkit; }
    void setPythonLoadQuenkit(bool v) { m.pythonLoadQuenkit = v; }
    const std::string& pythonCustomPythonPath() const { return m.pythonCustomPythonPath; }
    void setPythonCustomPythonPath(const std::string& v) { m.pythonCustomPythonPath = v; }
    const std::string& pythonInitScript() const { return m.pythonInitScript; }
    void setPythonInitScript(const std::string& v) { m.pythonInitScript = v; }

    // Unit scales of "obj" and "3ds" models.
    float assetsObjUnitScale() const { return m.assetsObjUnitScale; }
    void setAssetsObjUnitScale(float v) { m.assetsObjUnitScale = v; }
    float assets3dsUnitScale() const { return m.assets3dsUnitScale; }
    void setAssets3dsUnitScale(float v) { m.assets3dsUnitScale = v; }
    bool assetsMergeGeometry() const { return m.assetsMergeGeometry; }
    void setAssetsMergeGeometry(bool v) { m.assetsMergeGeometry = v; }
    // Prefer an ".abc" file beside a model.
    bool assetsUseAlembic() const { return m.assetsUseAlembic; }
    void setAssetsUseAlembic(bool v) { m.assetsUseAlembic = v; }
    // ".png" and ".tip.png" previews are hidden and attached to their asset.
    bool assetsImagePreviews() const { return m.assetsImagePreviews; }
    void setAssetsImagePreviews(bool v) { m.assetsImagePreviews = v; }
    // The asset tree is grouped by library.
    bool viewAssetLibrariesGroupedSettings() const { return m.viewAssetLibrariesGroupedSettings; }
    void setViewAssetLibrariesGroupedSettings(bool v) { m.viewAssetLibrariesGroupedSettings = v; }

    // Automatic panel renumbering: the master switch, which number parts,
    // after which edits, whether a panel's own prefix and suffix survive,
    // and from how many changed panels the user is asked first.
    bool autoRenamingActive() const { return m.autoRenamingActive; }
    void setAutoRenamingActive(bool v) { m.autoRenamingActive = v; }
    bool autoRenamingPanels() const { return m.autoRenamingPanels; }
    void setAutoRenamingPanels(bool v) { m.autoRenamingPanels = v; }
    bool autoRenamingShots() const { return m.autoRenamingShots; }
    void setAutoRenamingShots(bool v) { m.autoRenamingShots = v; }
    bool autoRenamingScenes() const { return m.autoRenamingScenes; }
    void setAutoRenamingScenes(bool v) { m.autoRenamingScenes = v; }
    bool autoRenamingEpisodes() const { return m.autoRenamingEpisodes; }
    void setAutoRenamingEpisodes(bool v) { m.autoRenamingEpisodes = v; }
    bool autoRenamingActionsNew() const { return m.autoRenamingActionsNew; }
    void setAutoRenamingActionsNew(bool v) { m.autoRenamingActionsNew = v; }
    bool autoRenamingActionsDuplication() const { return m.autoRenamingActionsDuplication; }
    void setAutoRenamingActionsDuplication(bool v) { m.autoRenamingActionsDuplication = v; }
    bool autoRenamingActionsAdd() const { return m.autoRenamingActionsAdd; }
    void setAutoRenamingActionsAdd(bool v) { m.autoRenamingActionsAdd = v; }
    bool autoRenamingActionsReorder() const { return m.autoRenamingActionsReorder; }
    void setAutoRenamingActionsReorder(bool v) { m.autoRenamingActionsReorder = v; }
    bool autoRenamingActionsRename() const { return m.autoRenamingActionsRename; }
    void setAutoRenamingActionsRename(bool v) { m.autoRenamingActionsRename = v; }
    bool autoRenamingActionsDelete() const { return m.autoRenamingActionsDelete; }
    void setAutoRenamingActionsDelete(bool v) { m.autoRenamingActionsDelete = v; }
    bool autoRenamingSettingsPrefixSuffix() const { return m.autoRenamingSettingsPrefixSuffix; }
    void setAutoRenamingSettingsPrefixSuffix(bool v) { m.autoRenamingSettingsPrefixSuffix = v; }
    // 1000 is what "Off" stores.
    int autoRenamingWarningThreshold() const { return m.autoRenamingWarningThreshold; }
    void setAutoRenamingWarningThreshold(int v) { m.autoRenamingWarningThreshold = v; }

protected:
    // For subclasses that persist: they bring their own canvas and stage
    // preferences. An empty pointer gets a plain in-memory one.
    ApplicationPreferences(std::shared_ptr<CanvasPreferences> canvas, std::shared_ptr<StagePreferences> stage);

    struct Values {
        bool privacyShareUsage = false;
        int undoLimit = 50;
        int autoSaveSeconds = 300;
        bool autoSaveConfirm = false;
        bool autoSaveOnPanelChange = false;
        bool validateSavedFiles = true;
        int maximumOpenPanels = 12;
        bool tooltipsDisplay = true;
        bool touchGestures = true;
        TabletDriverSupport tabletDriverSupport = TabletDriverSupport::PointerEvents;
        TabletDriverMode tabletDriverMode = TabletDriverMode::Standard;
        int tabletDriverSampleBuffing = 1;
        bool strictGLFinish = false;
        bool showDevelopmentFeatures = false;
        bool debugTextOutputActive = false;
        std::string debugTextOutputDirectory;
        bool pythonLoadQuenkit = false;
        std::string pythonCustomPythonPath;
        std::string pythonInitScript;
        float assetsObjUnitScale = 1.0f;
        float assets3dsUnitScale = 1.0f;
        bool assetsMergeGeometry = false;
        bool assetsUseAlembic = false;
        bool assetsImagePreviews = true;
        bool viewAssetLibrariesGroupedSettings = true;
        bool autoRenamingActive = false;
        bool autoRenamingPanels = true;
        bool autoRenamingShots = false;
        bool autoRenamingScenes = false;
        bool autoRenamingEpisodes = false;
        bool autoRenamingActionsNew = true;
        bool autoRenamingActionsDuplication = true;
        bool autoRenamingActionsAdd = true;
        bool autoRenamingActionsReorder = true;
        bool autoRenamingActionsRename = true;
        bool autoRenamingActionsDelete = true;
        bool autoRenamingSettingsPrefixSuffix = true;
        int autoRenamingWarningThreshold = 10;
    };
    Values m;

private:
    const std::shared_ptr<CanvasPreferences> m_canvas;
    const std::shared_ptr<StagePreferences> m_stage;
};
