#include "StageEntryModel.h"
#include "DLLoader.h"
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include "G3D/FileSystem.h"
#include "G3D/stringutils.h"
#include "GLG3D/ArticulatedModel.h"
#include "GLG3D/VisibleEntity.h"
#include "ModelBaseParser.h"
#include "ModelDufParser.h"
#include "ModelQmeParser.h"
#include "Project.h"
#include "StageModelCache.h"
#include "QuillCoreFileSystem.h"
#include "QuillCoreStreams.h"
#include "Shellkit.h"
#include <mutex>
#include <ostream>
#include <tbb/parallel_for.h>

const uint32_t StageEntryModel::fileVersion = 3;

namespace {

std::shared_ptr<G3D::ArticulatedModel> modelOf(const std::shared_ptr<G3D::Entity>& e) {
    auto v = std::dynamic_pointer_cast<G3D::VisibleEntity>(e);
    return v ? v->articulatedModel() : nullptr;
}

// A copied entry gets its own engine entity and its own model object (sharing
// geometry, meshes and materials), so renaming the copy or giving it another
// material never changes the entry it was copied from.
std::shared_ptr<G3D::Entity> ownEntityCopy(const std::shared_ptr<G3D::Entity>& source, const std::string& name) {
    auto v = std::dynamic_pointer_cast<G3D::VisibleEntity>(source);
    if (!v) return nullptr;
    auto e = G3D::VisibleEntity::create(*v);
    if (auto m = v->articulatedModel()) {
        const auto pose = e->articulatedModelPose();
        e->setModel(G3D::ArticulatedModel::create(*m));
        e->articulatedModelPose() = pose;
    }
    e->setName(name);
    return e;
}

using ParserLoader = dlloader::DLLoader<ModelBaseParser>;

// The parser plug-ins, opened once per process and never closed.
struct ParserPlugins {
    std::unique_ptr<ParserLoader> alembic;
    std::unique_ptr<ParserLoader> usd;
    std::once_flag opened;
};

ParserPlugins& parserPlugins() {
    static ParserPlugins plugins;
    return plugins;
}

void openParserPlugins() {
    ParserPlugins& p = parserPlugins();
    std::call_once(p.opened, [&p] {
        const std::string folder = Shellkit::getExecutablePath();
        p.alembic = std::make_unique<ParserLoader>(folder + "/" + "QuillPluginAlembic" + ".so", "allocateParser",
                                                   "deleterParser");
        p.alembic->DLOpenLib();
        p.usd =
            std::make_unique<ParserLoader>(folder + "/" + "QuillPluginUSD" + ".so", "allocateParser", "deleterParser");
        p.usd->DLOpenLib();
    });
}

bool fileExists(const std::string& path) { return QuillCoreFileSystem::exists(path); }

std::shared_ptr<G3D::ArticulatedModel> parseWithPlugin(ParserLoader* loader, const std::string& path,
                                                       std::string& error) {
    if (!loader) return nullptr;
    std::shared_ptr<ModelBaseParser> parser = loader->DLGetInstance();
    if (!parser) return nullptr;
    return parser->load(path, error); // the plug-in's deleter runs as parser goes
}

std::shared_ptr<G3D::ArticulatedModel> engineLoad(const std::string& key, const std::string& name, float scale,
                                                  std::string& error) {
    G3D::ArticulatedModel::Specification spec;
    spec.filename = key;
    spec.scale = scale;
    spec.cachable = false;
    auto model = G3D::ArticulatedModel::create(spec, name);
    // An empty model says why it is empty.
    if (!model->loadError().empty()) error += "Model file \"" + key + "\" is empty: " + model->loadError() + "\n";

    G3D::ArticulatedModel::CleanGeometrySettings settings;
    settings.forceVertexMerging = true;
    settings.allowVertexMerging = true;
    settings.forceComputeNormals = false;
    settings.forceComputeTangents = true;
    settings.maxNormalWeldAngle = 0.13962634f;
    settings.maxSmoothAngle = 1.1344640f;
    // Each task touches one geometry and only the meshes drawn from it.
    const auto& geometries = model->geometryArray();
    const auto meshes = G3D::ArticulatedModel::meshesOfEachGeometry(geometries, model->meshArray());
    if (geometries.size() == 1) {
        if (geometries[0]) G3D::ArticulatedModel::cleanGeometry(*geometries[0], meshes[0], settings);
    } else if (geometries.size() > 1) {
        tbb::parallel_for(0, geometries.size(), [&](int i) {
            if (geometries[size_t(i)])
                G3D::ArticulatedModel::cleanGeometry(*geometries[size_t(i)], meshes[size_t(i)], settings);
        });
    }
    return model;
}

} // namespace

StageEntryModel::StageEntryModel() : StageEntryModel("Untitled Model") {}

StageEntryModel::StageEntryModel(const std::string& label) : StageEntry(label) { openParserPlugins(); }

StageEntryModel::StageEntryModel(const StageEntryModel& other)
    : StageEntry(other), m_material(other.m_material), m_reference(other.m_reference),
      m_referenceLoaded(other.m_referenceLoaded), m_referenceLibrary(other.m_referenceLibrary),
      m_referenceFilename(other.m_referenceFilename), m_exportObjectLabel(other.m_exportObjectLabel),
      m_exportFilePath(other.m_exportFilePath) {
    m_entity = ownEntityCopy(other.m_entity, uuid());
}

StageEntryModel& StageEntryModel::operator=(const StageEntryModel& other) {
    if (this == &other) return *this;
    StageEntry::operator=(other);
    m_entity = ownEntityCopy(other.m_entity, uuid());
    m_material = other.m_material;
    m_reference = other.m_reference;
    m_referenceLoaded = other.m_referenceLoaded;
    m_referenceLibrary = other.m_referenceLibrary;
    m_referenceFilename = other.m_referenceFilename;
    // The cache use this entry holds (if any) stays its own to give back: taking
    // the source's key would give one use back twice and leak this one.
    m_exportObjectLabel = other.m_exportObjectLabel;
    m_exportFilePath = other.m_exportFilePath;
    return *this;
}

StageEntryModel::~StageEntryModel() {
    if (m_referenceLoaded) {
        *out << "StageEntryModel: deleted with existing reference: " << label() << " " << m_loadedReferencePath
             << std::endl;
        // The use goes back with the entry, or the model would stay cached
        // for the life of the project.
        if (auto cache = m_cache.lock()) cache->release(m_loadedReferencePath);
    } else {
        *out << "StageEntryModel: deleted clean: " << label() << std::endl;
    }
}

std::shared_ptr<StageEntry> StageEntryModel::copy() const { return std::make_shared<StageEntryModel>(*this); }

void StageEntryModel::setArticulatedModel(const std::shared_ptr<G3D::ArticulatedModel>& model) {
    auto e = G3D::VisibleEntity::create(uuid(), nullptr, model, G3D::CoordinateFrame(), nullptr, true, true);
    m_entity = e;
    e->sceneLabel = label();
    e->sceneLabelSecondary = model ? model->name() : std::string();
}

void StageEntryModel::updateArticulatedModelUuid() {
    *out << "StageEntryModel::updateArticulatedModelUuid " << uuid() << std::endl;
    if (!m_entity) return;
    m_entity->setName(uuid());
    if (auto model = modelOf(m_entity)) model->setName(uuid());
}

void StageEntryModel::installReference(const std::string& key, const std::shared_ptr<G3D::ArticulatedModel>& cached) {
    if (m_referenceLoaded || !cached) return;
    setArticulatedModel(G3D::ArticulatedModel::create(*cached, ""));
    m_reference = true;
    m_referenceLoaded = true;
    m_loadedReferencePath = key;
}

bool StageEntryModel::releaseReference(std::string& key) {
    if (!m_referenceLoaded) return false;
    m_entity.reset();
    m_referenceLoaded = false;
    key = m_loadedReferencePath;
    return true;
}

void StageEntryModel::loadReference(Project* project, const std::string& libraryPath, const std::string& filePath,
                                    const float& scale, bool mergeGeometry, bool preferAlembic) {
    *out << "StageEntryModel::loadReference: " << filePath << std::endl;
    if (m_referenceLoaded) {
        *out << "  Already Loaded." << std::endl;
        return;
    }
    if (!project) return;
    std::string key = filePath;
    if (preferAlembic && m_referenceLibrary == "primitive") {
        const size_t dot = key.rfind('.');
        const std::string candidate = key.substr(0, dot) + ".abc";
        if (fileExists(candidate)) {
            *out << "  REPLACE WITH ABC FILE!" << std::endl;
            key = candidate;
        }
    }

    const std::shared_ptr<StageModelCache> cache = project->stageModelCache();
    if (std::shared_ptr<G3D::ArticulatedModel> cached = cache->acquire(key)) {
        *out << "  Ref Increase: " << key << std::endl;
        installReference(key, cached);
        m_cache = cache;
        return;
    }

    if (!fileExists(key)) {
        *out << "  DOES NOT EXIST! " << key << std::endl;
        return;
    }
    *out << "  Load Ref: " << key << std::endl;
    const size_t dot = key.rfind('.');
    const std::string ext = dot == std::string::npos ? std::string() : G3D::toLower(key.substr(dot + 1));
    std::string name = key;
    size_t slash = name.find_last_of("/\\");
    if (slash == std::string::npos) slash = name.rfind(':');
    if (slash != std::string::npos) name = name.substr(slash + 1);
    name = name.substr(0, name.rfind('.'));
    std::string error;

    std::shared_ptr<G3D::ArticulatedModel> model;
    if (ext == "obj" || ext == "3ds" || ext == "lbg") {
        model = engineLoad(key, name, scale, error);
    } else if (ext == "qme") {
        model = ModelQmeParser().load(key, error);
    } else if (ext == "abc") {
        model = parseWithPlugin(parserPlugins().alembic.get(), key, error);
    } else if (ext == "usd" || ext == "usda" || ext == "usdc" || ext == "usdz") {
        model = parseWithPlugin(parserPlugins().usd.get(), key, error);
    } else if (ext == "duf" || ext == "dsf") {
        ModelDufParser parser;
        parser.setModel(G3D::ArticulatedModel::createEmpty(key));
        parser.setBasePath(libraryPath);
        parser.file(key, error);
        model = parser.model();
    }

    if (!error.empty()) {
        *out << "-- Geo Import Error: -------------------------------" << std::endl;
        *out << error << std::endl;
        *out << "----------------------------------------------------" << std::endl;
    }
    if (!model) return;
    if (mergeGeometry) {
        model = ModelBaseParser::mergeGeometry(model);
        if (!model) return;
    }

    // Another entry may have parsed the same file meanwhile: then this joins
    // its element instead of resetting the count it already holds.
    installReference(key, cache->insert(key, model));
    m_cache = cache;
}

int StageEntryModel::referenceCount(Project* project) const {
    if (!m_referenceLoaded || !project) return 0;
    return project->stageModelCache()->useCount(m_loadedReferencePath);
}

void StageEntryModel::unloadReference(Project*, bool) {
    std::string key;
    if (!releaseReference(key)) return;
    if (auto cache = m_cache.lock()) cache->release(key);
    m_cache.reset();
}

void StageEntryModel::boundingBox(G3D::AABox& box, bool includeChildren, bool keepBox, bool world) const {
    StageEntry::boundingBox(box, includeChildren, keepBox, world);
    const auto model = modelOf(m_entity);
    if (!model) return;
    const G3D::Matrix4 m = worldMatrix();
    // Each geometry's bounds: every vertex it holds, used by a mesh or not.
    for (const auto& geometry : model->geometryArray()) {
        if (!geometry || geometry->boxBounds.isEmpty()) continue;
        if (!world) {
            box.merge(geometry->boxBounds);
            continue;
        }
        G3D::AABox moved = G3D::AABox::empty();
        for (int i = 0; i < 8; ++i) {
            const G3D::Vector4 c = m * G3D::Vector4(geometry->boxBounds.corner(i), 1.0f);
            moved.merge(G3D::Vector3(c.x, c.y, c.z));
        }
        box.merge(moved);
    }
}

bool StageEntryModel::streamOut(G3D::BinaryOutput& o, std::string& error) const {
    if (!StageEntry::streamOut(o, error)) return false;
    o.writeUInt32(fileVersion);
    o.writeString(m_material);
    o.writeBool8(m_reference);
    o.writeString(m_referenceLibrary);
    o.writeString(m_referenceFilename);
    o.writeString(m_exportObjectLabel);
    o.writeString(m_exportFilePath);
    return true;
}

bool StageEntryModel::streamIn(G3D::BinaryInput& in, std::string& error) {
    if (!StageEntry::streamIn(in, error)) return false;
    const uint32_t v = in.readUInt32();
    if (v > 2) m_material = in.readString();
    m_reference = in.readBool8();
    if (v > 1) m_referenceLibrary = in.readString();
    m_referenceFilename = in.readString();
    if (v > 1) {
        m_exportObjectLabel = in.readString();
        m_exportFilePath = in.readString();
    }
    return true;
}
