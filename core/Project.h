#pragma once
#include "QuillCoreExport.h"
#include "StageModelCache.h"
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
} // namespace G3D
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
    static const unsigned int fileVersion;
    // Written into every saved file; a load stores the version it read.
    static unsigned int headerVersion;

    using CachedStageModels = StageModelCache::Models;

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
    // The selection map for changing; does not mark the project changed.
    std::map<std::string, bool>& currentSelectedPanelsUuids();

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

    // Settings, defaults and the waste bin.
    std::shared_ptr<ProjectSettings> settings() const;
    std::shared_ptr<ProjectDefaults> defaults() const;
    std::shared_ptr<PanelWasteBin> panelWasteBin();
    const std::shared_ptr<PanelWasteBin>& panelWasteBin() const;

    // Tracks in display order.
    const std::deque<std::shared_ptr<Track>>& tracks() const;
    std::shared_ptr<Track> track(const std::string& uuid) const;
    // Before position index when it names a track, else at the end.
    void addTrack(std::shared_ptr<Track>& track, int index);
    bool removeTrack(const std::string& uuid);

    // Clips by clip uuid; the tracks list the uuids.
    const std::map<std::string, std::shared_ptr<Clip>>& clips() const;
    std::shared_ptr<Clip> clip(const std::string& uuid) const;
    void addClip(std::shared_ptr<Clip>& clip);
    void removeClip(const std::string& uuid);
    void allClipsUuids(std::set<std::string>& uuids) const;
    void allClipsUuids(std::vector<std::string>& uuids) const;
    std::vector<std::string> allClipsUuids() const;
    void selectedClipsUuids(std::set<std::string>& uuids) const;
    void selectedClipsUuids(std::vector<std::string>& uuids) const;
    std::vector<std::string> selectedClipsUuids() const;
    // One entry per listed uuid; empty where the clip map has none.
    std::vector<std::shared_ptr<Clip>> allClips() const;
    std::vector<std::shared_ptr<Clip>> selectedClips() const;

    // Clip media by media file path.
    const std::map<std::string, std::shared_ptr<ClipDataBase>>& clipDatas() const;
    std::shared_ptr<ClipDataBase> clipData(const std::string& path) const;
    void addClipData(std::shared_ptr<ClipDataBase>& data);
    void removeClipData(const std::string& path);
    // Lets go of media no clip plays; the entries stay, empty.
    void cleanupUnusedClipData();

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
    std::shared_ptr<Layer> getTempReplaceLayer(const std::string& panelUuid, const std::string& layerUuid, bool create);
    std::shared_ptr<Layer> getTempReplaceLayer(const std::string& panelUuid, const std::string& layerUuid) const;
    void clearAllTempReplaceLayers();

    // The project file. Saving writes beside the file and moves it into
    // place only when complete; the panels are saved by their own files.
    bool save(std::string& error, bool validate, bool writeWasteBinInfo);
    // The same with the panels of `leaveOut` (uuids) left out of the stored
    // order, so the file names no panel that has no file of its own; the
    // project in memory keeps them and stays marked changed.
    bool save(std::string& error, bool validate, bool writeWasteBinInfo, const std::set<std::string>& leaveOut);
    std::string save(bool validate, bool writeWasteBinInfo);
    bool saveSettings(G3D::BinaryOutput& out, std::string& error);
    void saveWasteBinInfoFile();
    // Reads the file at currentFilePath into a freshly made project and
    // matches its panel order against the panel files; only panel headers
    // are read.
    bool load(std::string& error, ProgressIndicator* progress);
    std::string load();
    // Rebuilds a project whose file cannot be read from the panel files of
    // its panel folder: every panel whose header loads, ordered by file name
    // (numbers in names compared as numbers), the waste bin the folder holds
    // and the defaults of a new project. The project file itself is not
    // read; the result is marked changed, so the next save writes it whole.
    // False, with the reason, when no panel file loads.
    bool loadFromPanelFiles(std::string& error, ProgressIndicator* progress);
    bool loadSettings(G3D::BinaryInput& in, int fileVersion, std::string& error);

    // Stage models shared by all panels, by model file path, with their use
    // counts. The model entries use the cache through its own operations;
    // the map and its lock are open for callers that hold the lock by hand.
    std::shared_ptr<StageModelCache> stageModelCache() const;
    CachedStageModels& cachedStageModels();
    std::mutex& cachedStageModelsMutex();

protected:
    using UuidTable = std::map<std::string, std::pair<std::shared_ptr<Panel>, int>>;
    bool addPanelViaUuidLookup(std::string& uuid, std::string& name, UuidTable& uuidTable, std::string& error);
    bool addPanelViaNameLookup(std::string& uuid, std::string& name, std::map<std::string, std::string>& nameTable,
                               UuidTable& uuidTable, std::string& error);

private:
    bool writeWasteBinInfoFile();
    bool placePanel(UuidTable::iterator entry, const std::string& name, const char* via, std::string& error);
    // Steps of load(), in file order.
    struct LoadProgress;
    struct StoredPanel {
        bool present = false;
        std::string name;
        std::string uuid;
    };
    bool readProjectFields(G3D::BinaryInput& in, int version, const std::string& path, std::string& error);
    bool readStoredOrder(G3D::BinaryInput& in, std::vector<StoredPanel>& order, const std::string& path,
                         std::string& error);
    void readPanelFolder(const std::string& folder, const std::vector<StoredPanel>& order, UuidTable& uuidTable,
                         std::map<std::string, std::string>& nameTable, bool& repairedUuids, int wasteCount,
                         LoadProgress& progress, std::string& error);
    void placePanels(std::vector<StoredPanel>& order, UuidTable& uuidTable,
                     std::map<std::string, std::string>& nameTable, std::string& error);
    void loadWastePanelHeaders(const std::string& panelFolder, LoadProgress& progress, std::string& error);
    void readClipsAndTracks(G3D::BinaryInput& in, int version, std::string& error);

    std::unique_ptr<ProjectData> d;
};
