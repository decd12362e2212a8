#pragma once
#include "QuillAppEnums.h"
#include "QuillAppExport.h"
#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

class ApplicationPreferences;
struct AssetEntry;
class BrushPresets;
class BrushTextures;
class CanvasToolsSettings;
class ColorSwatch;
class ColorSwatches;
class CustomCursors;
class PanelResolutionDefaults;
class Project;
class ProjectPanelManager;
class QObject;
class StageToolsSettings;
class ThreadPool;
class Workspace;

// The one application object: the program derives its Qt application from
// it. The base owns the long-lived shared state (brush libraries, swatches,
// tool settings, recent files, asset entries, a general thread pool); the
// program supplies the notifications, the modifier state, the cursors and
// the preferences it stores here.
class QUILLAPP_API Application {
public:
    explicit Application(ApplicationProduct product = ApplicationProduct::Quillmere, bool appStoreBuild = false);
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    virtual ~Application();

    // The object made last and not yet destroyed; null when there is none.
    // Safe to read from any thread.
    static Application* current();

    virtual Workspace* workspace() = 0;
    // Fan-out of document changes to the workspace and the palettes.
    virtual void updateProject() = 0;
    virtual void updateAssets() = 0;
    virtual void updateCanvas() = 0;
    virtual void updateCurrentLayer() = 0;
    virtual void updateStage() = 0;
    virtual void updateStageSelection() = 0;
    virtual void updateColor() = 0;
    virtual void updateTools() = 0;
    // Live keyboard state.
    virtual bool shiftModifier() = 0;
    virtual bool altModifier() = 0;
    virtual bool controlModifier() = 0;
    virtual bool metaModifier() = 0;
    virtual std::shared_ptr<CustomCursors> customCursors() = 0;
    // The object the program stored with setPreferences; the base never
    // deletes it.
    virtual const ApplicationPreferences* preferences() const { return m_preferences; }
    virtual ApplicationPreferences* preferences() { return m_preferences; }
    virtual QObject* qObject() = 0;

    ApplicationProduct product() const { return m_product; }
    // Whether the running program is the image product; false without an
    // application.
    static bool currentIsImageProduct();
    bool appStoreBuild() const { return m_appStoreBuild; }

    // The open project is the installed manager's; null without one.
    Project* project() const;
    ProjectPanelManager* projectPanelManager() const { return m_panelManager.load(); }
    // Installing opens the manager's project, null closes it. The manager is
    // never deleted here. With waitForLoads the previous manager's worker
    // loads finish first, so none runs on into the next project.
    void setProjectPanelManager(ProjectPanelManager* manager, bool waitForLoads);

    // The one shared object each; never empty. The base holds settings that
    // only live in memory until the program puts its own in their place.
    std::shared_ptr<CanvasToolsSettings>& canvasToolsSettings();
    std::shared_ptr<StageToolsSettings>& stageToolsSettings();

    // Brush libraries: the main one and the favourites, sharing one texture
    // store. The loaded flags are cleared while a background load runs.
    std::shared_ptr<BrushPresets> brushPresets() const;
    std::shared_ptr<BrushPresets> quickBrushPresets() const;
    std::shared_ptr<BrushTextures> brushTextures() const;
    std::atomic<bool>& brushPresetsLoaded();
    std::atomic<bool>& quickBrushPresetsLoaded();
    // A new library: the installation's default library (one plain brush
    // when it cannot be read), or one plain favourite brush.
    void resetBrushPresets();
    void resetQuickBrushPresets();

    std::shared_ptr<ColorSwatches> colorSwatches() const;
    std::shared_ptr<ColorSwatches> quickColorSwatches() const;
    // Fill the lists in place with the default colours.
    void resetColorSwatches();
    void resetQuickColorSwatches();
    void setCurrentColorSwatch(std::shared_ptr<ColorSwatch> swatch);
    std::shared_ptr<ColorSwatch> currentColorSwatch() const;

    // (label, path) of recent documents, newest first, edited in place.
    std::deque<std::pair<std::string, std::string>>& recentFiles();

    // Resolves a file of an asset library: "" (the file name is the path),
    // "primitive", "local" (the project's assets folder), "daz", or the uuid
    // of one of the project's asset folders. `folder` is the library's
    // folder; `fullPath` is empty when the library is unknown.
    void getAssetFilePath(const std::string& library, const std::string& file, std::string& folder,
                          std::string& fullPath) const;
    // Every visible asset entry by full path; GUI thread.
    std::map<std::string, std::shared_ptr<AssetEntry>>& assets();
    std::shared_ptr<AssetEntry> assetRoot() const;
    void setAssetRoot(std::shared_ptr<AssetEntry> root);
    // The primitives library: an empty text becomes the installation's one.
    void primitiveAssetsFilePath(std::string& path) const;
    // The DAZ content folder, or empty when there is none.
    void dazAssetsFilePath(std::string& path) const;

    // Around every use of the movie plug-in.
    std::mutex& libAVMutex();
    // Around clip buffering.
    std::shared_ptr<std::mutex> clipMutex() const;
    // General background jobs (brush library loads).
    std::shared_ptr<ThreadPool> threadPool() const;
    const PanelResolutionDefaults& panelResolutionDefaults() const;

protected:
    void setPreferences(ApplicationPreferences* preferences) { m_preferences = preferences; }

private:
    struct Data;
    std::unique_ptr<Data> d;
    ApplicationProduct m_product;
    bool m_appStoreBuild;
    ApplicationPreferences* m_preferences = nullptr;
    std::atomic<ProjectPanelManager*> m_panelManager{nullptr};
};

// The same object as Application::current().
QUILLAPP_API Application* CurrentApp();
