#pragma once
#include "QuillCoreExport.h"
#include "StageEntryType.h"
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace G3D {
class BinaryInput;
class BinaryOutput;
class Scene;
} // namespace G3D
class Project;
class ProjectDefaults;
class StageEntry;
class StageEntryCamera;
class StageEntryDecal;
class StageMaterial;
struct StageData;

enum StageCamera : int32_t {
    StageCameraPanel = 0,
    StageCameraEdit = 1,
    StageCameraLeft = 2,
    StageCameraTop = 3,
    StageCameraFront = 4,
};

// The 3-D scene of a panel: a tree of entries under a root null, the five
// fixed cameras (kept apart from the tree), the stage's materials, the
// selection, and the engine scene that mirrors it all for drawing.
//
// One thread at a time; the panel's stage lock and the workspace's command
// queue keep it so.
class QUILLCORE_API Stage {
public:
    using EntryMap = std::map<std::string, std::shared_ptr<StageEntry>>;
    using MaterialMap = std::map<std::string, std::shared_ptr<StageMaterial>>;

    static const uint32_t fileVersion;

    Stage();
    // An empty pointer gives the built-in camera placement.
    explicit Stage(std::shared_ptr<ProjectDefaults> defaults);
    // Deep copy: entries and materials under new uuids (the "default"
    // material, the cameras and the root keep theirs), links and material
    // bindings remade, nothing selected, a fresh engine scene.
    Stage(const Stage& other);
    Stage& operator=(const Stage&) = delete;
    virtual ~Stage();

    bool streamOut(G3D::BinaryOutput& output, std::string& error) const;
    // Reads into a stage fresh from the constructor. False, with a line
    // appended to `error`, on a damaged record.
    bool streamIn(G3D::BinaryInput& input, std::string& error);

    // Cameras.
    StageCamera currentStageCamera() const;
    void setCurrentStageCamera(StageCamera camera);
    // Empty for a current camera outside the five.
    std::shared_ptr<StageEntryCamera> activeCamera() const;
    std::shared_ptr<StageEntryCamera> panelCamera() const;
    std::shared_ptr<StageEntryCamera> editCamera() const;
    std::shared_ptr<StageEntryCamera> leftCamera() const;
    std::shared_ptr<StageEntryCamera> topCamera() const;
    std::shared_ptr<StageEntryCamera> frontCamera() const;

    // Entries. A new entry of that type with its default label, in no
    // stage; empty for a value that names no entry type.
    static std::shared_ptr<StageEntry> newEntry(StageEntryType type);
    std::shared_ptr<StageEntry> root() const;
    int entryCount(bool withCameras) const;
    EntryMap& stageEntries();
    const EntryMap& stageEntries() const;
    // By position in uuid order; with cameras, the five follow the entries.
    std::shared_ptr<StageEntry> stageEntry(int index, bool withCameras);
    std::shared_ptr<StageEntry> stageEntry(const std::string& uuid, bool withCameras);
    std::shared_ptr<StageEntry> stageEntryFromlabel(const std::string& label, bool withCameras);
    bool addEntryToParentPossible(const std::shared_ptr<StageEntry>& parent,
                                  const std::shared_ptr<StageEntry>& entry) const;
    // Appends the entry (and registers its subtree) under the parent, puts
    // their engine objects in the scene and binds their materials. The old
    // parent is not touched: remove the entry first to move it.
    bool addEntryToParent(const std::shared_ptr<StageEntry>& parent, const std::shared_ptr<StageEntry>& entry,
                          bool flag = true);
    void addEntryToRoot(const std::shared_ptr<StageEntry>& entry, bool flag = true);
    // Takes the entry out of the tree and the scene. The entry keeps its
    // parent link and its subtree so that an undo can hang it back.
    void removeEntry(const std::shared_ptr<StageEntry>& entry, bool deselect, bool dropDescendants);
    // Takes every loaded model out of the scene and gives its use of the
    // project's model cache back.
    void unloadReferences(Project* project, bool flag);

    // Selection: uuids in selection order; callers edit the queue directly.
    std::deque<std::string>& stageEntriesSelected();
    const std::deque<std::string>& stageEntriesSelected() const;
    bool stageEntrySelected(const std::string& uuid) const;
    void setStageMaterialSelected(const std::string& uuid);
    const std::string& stageMaterialSelected() const;

    // Materials, keyed by uuid. Slots may be empty (see bindings).
    void addStageMaterial(std::shared_ptr<StageMaterial>& material);
    bool removeStageMaterial(const std::string& uuid);
    int materialCount() const;
    std::shared_ptr<StageMaterial> stageMaterial(int index) const;
    std::shared_ptr<StageMaterial> stageMaterial(const std::string& uuid) const;
    std::shared_ptr<StageMaterial> stageMaterialFromlabel(const std::string& label) const;
    const MaterialMap& stageMaterials() const;

    // Engine scene. Empty until addStagetoLumenbaseScene, which builds a
    // new one from the whole stage.
    std::shared_ptr<G3D::Scene> scene() const;
    void addStagetoLumenbaseScene();
    void addStageEntrytoLumenbaseScene(const std::shared_ptr<StageEntry>& entry);
    // Refreshes one engine decal and files it with its material's decals.
    void updateDecal(const std::shared_ptr<StageEntryDecal>& decal);
    // Regroups every engine decal into one collection per material.
    void rebuildDecalCollection();

protected:
    // Resolves the parent and child uuids the entries kept from their records.
    void rebuildTreeLinks();

private:
    void createCameras(const std::shared_ptr<ProjectDefaults>& defaults);
    // Binds a model's or decal's stage material to its engine object; true
    // when a decal got a material, which logs decalMarker unless it is null.
    bool bindMaterialByUuid(const std::shared_ptr<StageEntry>& entry, const char* decalMarker);
    bool bindMaterialForBuild(const std::shared_ptr<StageEntry>& entry);
    // Drops child links that would make an entry own one of its ancestors.
    void breakOwnershipCycles();

    std::unique_ptr<StageData> m_data;
};
