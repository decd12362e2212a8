#pragma once
#include "StageEntry.h"

class Project;
class StageModelCache;

namespace G3D {
class ArticulatedModel;
}

// A stage entry showing a 3D model. It stores a reference to the model file
// (library and file name), not the geometry. While loaded it owns a visible
// engine entity showing its own copy of a model shared through the
// project's model cache.
//
// Models are shared through the project's model cache, counted per file:
// loadReference parses a file only when no entry of the project holds it,
// unloadReference (or the entry's destructor) gives the entry's use back to
// the cache it came from, and the last use frees the cached model. Copies
// show the same model without holding a use (loadedReferencePath empty). The first entry made in the process opens
// the Alembic and USD parser plug-ins beside the executable.
class QUILLCORE_API StageEntryModel : public StageEntry {
public:
    static const uint32_t fileVersion;

    StageEntryModel();
    explicit StageEntryModel(const std::string& label);
    StageEntryModel(const StageEntryModel& other);
    // Shares the other's engine entity and takes over its cache key.
    StageEntryModel& operator=(const StageEntryModel& other);
    ~StageEntryModel() override;

    std::shared_ptr<StageEntry> copy() const override;
    StageEntryType type() const override { return StageEntryTypeModel; }
    void typeString(std::string& out) const override { out = "Model"; }
    using StageEntry::typeString;
    bool streamOut(G3D::BinaryOutput& output, std::string& error) const override;
    // A read entry starts unloaded.
    bool streamIn(G3D::BinaryInput& input, std::string& error) override;
    void boundingBox(G3D::AABox& box, bool includeChildren, bool keepBox, bool world) const override;

    const std::string& material() const { return m_material; }
    void setMaterial(const std::string& uuid) { m_material = uuid; }
    bool reference() const { return m_reference; }
    void setReference(bool r) { m_reference = r; }
    bool referenceLoaded() const { return m_referenceLoaded; }
    const std::string& referenceLibrary() const { return m_referenceLibrary; }
    void setReferenceLibrary(const std::string& s) { m_referenceLibrary = s; }
    const std::string& referenceFilename() const { return m_referenceFilename; }
    void setReferenceFilename(const std::string& s) { m_referenceFilename = s; }
    const std::string& exportObjectLabel() const { return m_exportObjectLabel; }
    void setExportObjectLabel(const std::string& s) { m_exportObjectLabel = s; }
    const std::string& exportFilePath() const { return m_exportFilePath; }
    void setExportFilePath(const std::string& s) { m_exportFilePath = s; }

    // Names the engine entity and its model after the entry's uuid.
    void updateArticulatedModelUuid();

    // Loads the model at filePath (by extension: "obj", "3ds", "lbg", "qme",
    // "duf", "dsf", "abc", "usd", "usda", "usdc", "usdz") or takes it from the
    // project's cache. scale applies to engine formats; mergeGeometry merges
    // all meshes into one; preferAlembic swaps a primitive's file for the
    // ".abc" beside it. Never holds the cache lock while parsing. A file
    // that is missing or yields no model leaves the entry unloaded.
    void loadReference(Project* project, const std::string& libraryPath, const std::string& filePath,
                       const float& scale, bool mergeGeometry, bool preferAlembic);
    // Uses of the entry's model in the cache; 0 when the entry holds none.
    int referenceCount(Project* project) const;
    // Gives the entry's use back to the cache it was taken from (whatever
    // `project` is); the last use frees the cached model.
    void unloadReference(Project* project, bool unused = false);

    // The cache key under which the entry holds its model; empty when it
    // holds none.
    const std::string& loadedReferencePath() const { return m_loadedReferencePath; }
    // Shows an engine copy of the cached model (parts copied, geometry
    // shared) and records the key. Does nothing when already loaded.
    void installReference(const std::string& key, const std::shared_ptr<G3D::ArticulatedModel>& cached);
    // Drops the engine entity. True with the cache key to release when the
    // entry was loaded; the key is empty for a copy that holds no use.
    bool releaseReference(std::string& key);

protected:
    // Builds the visible engine entity around a model.
    void setArticulatedModel(const std::shared_ptr<G3D::ArticulatedModel>& model);

private:
    std::string m_material = "default";
    bool m_reference = false;
    bool m_referenceLoaded = false;
    std::string m_referenceLibrary;
    std::string m_referenceFilename;
    std::string m_loadedReferencePath;
    // The cache the entry holds a use of, while it holds one.
    std::weak_ptr<StageModelCache> m_cache;
    std::string m_exportObjectLabel;
    std::string m_exportFilePath;
};
