#pragma once
#include "QuillCoreExport.h"
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace G3D {
class ArticulatedModel;
class BinaryInput;
class BinaryOutput;
}
class AssetsDirectory;
class Clip;
class ClipDataBase;
class Layer;
class Panel;
class PanelWasteBin;
class ProgressIndicator;
class ProjectDefaults;
class ProjectSettings;
class Track;
struct ProjectData;

enum class ProjectPreviewUnit : int32_t { Pixels = 0, Percent = 1 };
enum class ProjectNotesType : int32_t { ShowOnOpenFirstOnly = 0, ShowOnOpenAlways = 1, DontShowOnOpen = 2 };

// The open document: panels in story order, tracks, clips and their media,
// settings, defaults, the waste bin and the project file (".qmz") that
// stores all of it but the panels' own pictures.
class QUILLCORE_API Project {
public:
    static unsigned int fileVersion;
    // Written into every saved file; a load stores the version it read.
    static unsigned int headerVersion;

    using CachedStageModels = std::map<std::string, std::pair<int, std::shared_ptr<G3D::ArticulatedModel>>>;

    Project(int width = 1920, int height = 1080);
    Project(const Project& other);
    Project& operator=(const Project&) = delete;
    virtual ~Project();

    const std::string& uuid() const;
    uint64_t memSize() const;

    // Change flag.
    bool changedSinceSave() const;
    void setChangedSinceSave(bool changed);

    // Panels in story order. Changing the deque through this reference does
    // not mark the project changed. Empty entries are skipped by every lookup.
    std::deque<std::shared_ptr<Panel>>& panels();
    const std::deque<std::shared_ptr<Panel>>& panels() const;
    uint64_t panelCount() const;
    std::shared_ptr<Panel> panel(uint64_t index) const;
    std::shared_ptr<Panel> panel(const std::string& uuid) const;
    std::shared_ptr<Panel> panelName(const std::string& name) const;
    int panelIdx(const std::string& uuid) const;
    int panelNameIdx(const std::string& name) const;
    std::vector<std::shared_ptr<Panel>> allPanels() const;
    std::vector<std::string> allPanelsUuids() const;
    void allPanelsUuids(std::vector<std::string>& uuids) const;
    void allPanelsUuids(std::map<std::string, bool>& uuids) const;
    void panelPushBack(std::shared_ptr<Panel>& panel);
    void panelPushFront(std::shared_ptr<Panel>& panel);

    // Current panel and selection.
    const std::string& currentPanelUuid() const;
    std::shared_ptr<Panel> currentPanel() const;
    void setCurrentPanelUuid(const std::string& uuid, bool movePlayback, bool clearSelection);
    void selectedPanels(std::vector<std::shared_ptr<Panel>>& panels) const;
    void selectedPanels(std::vector<std::string>& uuids) const;
    std::vector<std::shared_ptr<Panel>> selectedPanels() const;
    std::vector<std::string> selectedPanelsUuids() const;
    const std::map<std::string, bool>& selectedPanelUuids() const;

    // Paths and folders. The folder names are plain names inside the
    // project folder.
    const std::string& currentFilePath() const;
    void setCurrentFilePath(const std::string& path);
    const std::string& panelFilePath() const;
    // False (nothing changes) for a name that would leave the project folder.
    bool setPanelFilePath(const std::string& name);
    const std::string& defaultPanelFilePath() const;
    const std::string& localAssetsFilePath() const;
    bool setLocalAssetsFilePath(const std::string& name);
    const std::string& primitiveAssetsFilePath() const;
    const std::string& wasteBinFilePath() const;
    bool setWasteBinFilePath(const std::string& name);
    // The panel folder and the waste-bin folder as paths.
    std::string panelFolderPath() const;
    std::string wasteBinFolderPath() const;
    std::map<std::string, bool>& primitiveAssetsExpandedDirectories();
    std::map<std::string, bool>& localAssetsExpandedDirectories();
    std::deque<std::shared_ptr<AssetsDirectory>>& externalAssetsFilePaths();
    const std::deque<std::shared_ptr<AssetsDirectory>>& externalAssetsFilePaths() const;
    const std::deque<std::shared_ptr<AssetsDirectory>>& externalAssetsFilePathsConst() const;

    // Settings and defaults.
    std::shared_ptr<ProjectSettings> settings() const;
    std::shared_ptr<ProjectDefaults> defaults() const;

    // Notes, preview and naming.
    ProjectNotesType projectNotesType() const;
    void setProjectNotesType(ProjectNotesType type);
    const std::string& projectNotes() const;
    std::string& projectNotes();
    ProjectPreviewUnit previewUnits() const;
    void setPreviewUnits(ProjectPreviewUnit units);
    float previewSize() const;
    void setPreviewSize(const float& size);
    const std::string& namingScheme() const;
    void setNamingScheme(const std::string& scheme);
    int numSchemeStart() const;
    void setNumSchemeStart(int start);
    int numSchemeIncreament() const;
    void setNumSchemeIncreament(int step);
    bool numSchemeInbetweenIncreament() const;
    void setNumSchemeInbetweenIncreament(bool dynamic);
    int numSchemePadding() const;
    void setNumSchemePadding(int digits);
    int defaultCanvasWidth() const;
    void setDefaultCanvasWidth(int width);
    int defaultCanvasheight() const;
    void setDefaultCanvasheight(int height);
    bool panelLookupByNameFirst() const;

    // Working layers of the painting tools, per panel uuid.
    std::shared_ptr<Layer>& getDrawOverlayLayer(const std::string& panelUuid, bool create);
    const std::shared_ptr<Layer>& getDrawOverlayLayer(const std::string& panelUuid) const;
    std::map<std::string, std::shared_ptr<Layer>>& getTempReplaceLayers(const std::string& panelUuid, bool create);
    const std::map<std::string, std::shared_ptr<Layer>>& getTempReplaceLayers(const std::string& panelUuid) const;
    std::shared_ptr<Layer> getTempReplaceLayer(const std::string& panelUuid, const std::string& layerUuid,
                                               bool create);
    std::shared_ptr<Layer> getTempReplaceLayer(const std::string& panelUuid, const std::string& layerUuid) const;
    void clearAllTempReplaceLayers();

    // Stage models shared by all panels, by model file path, with their use
    // counts. Only touched under cachedStageModelsMutex().
    CachedStageModels& cachedStageModels();
    std::mutex& cachedStageModelsMutex();

private:
    ProjectData* m;
    std::mutex m_cachedStageModelsMutex;
};
