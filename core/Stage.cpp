/*
 * Keeps an editable stage of five fixed cameras, materials and a tree of entries, and mirrors it
 * into a G3D scene. Entries are held both in a flat map by uuid and in their parents' child lists,
 * so adding and removing must treat both. Loading reads flat records first, then turns the stored
 * uuids into pointers and cuts any loops. Copying gives entries fresh uuids, redirects links and
 * materials to the copies, and ends by building a scene. Until addStagetoLumenbaseScene has run
 * there is no scene, so the other methods test for one before using it.
 */
#include "Stage.h"
#include "StreamFailure.h"
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include "GLG3D/ArticulatedModel.h"
#include "GLG3D/Camera.h"
#include "GLG3D/Decal.h"
#include "GLG3D/DecalCollectionNew.h"
#include "GLG3D/Light.h"
#include "GLG3D/Scene.h"
#include "GLG3D/VisibleEntity.h"
#include "Guid.h"
#include "ProjectDefaults.h"
#include "QuillCoreStreams.h"
#include "StageEntryCamera.h"
#include "StageEntryDecal.h"
#include "StageEntryLight.h"
#include "StageEntryModel.h"
#include "StageEntryNull.h"
#include "StageMaterial.h"
#include <new>
#include <ostream>
#include <unordered_map>
#include <unordered_set>
#include <vector>
#include <numbers>

// Both ways of constructing a Stage fill the five cameras and the root, and the methods use them
// without a null check. Cameras and root are kept outside the entries map, which is why lookups
// and streaming handle them separately.
struct StageData {
    StageCamera currentStageCamera = StageCameraPanel;
    std::shared_ptr<StageEntryCamera> panelCamera;
    std::shared_ptr<StageEntryCamera> editCamera;
    std::shared_ptr<StageEntryCamera> leftCamera;
    std::shared_ptr<StageEntryCamera> topCamera;
    std::shared_ptr<StageEntryCamera> frontCamera;
    // Keyed by uuid. A slot can be empty, because bindMaterialByUuid looks up with operator[], so
    // loops over the map test each pointer.
    Stage::MaterialMap materials;
    std::string selectedMaterial;
    std::shared_ptr<StageEntry> root;
    Stage::EntryMap entries;
    // Uuids, not pointers, so a selection does not keep an entry alive and may name one that is no
    // longer in the map.
    std::deque<std::string> selection;
    std::shared_ptr<G3D::Scene> scene;
};

// Written first by streamOut and tested by streamIn: up to 2 there is an extra word, below 4 the
// current camera is reset, from 5 materials are stored, and up to 5 the secondary cameras are
// hidden. A change of the layout needs a new number and a branch there.
const uint32_t Stage::fileVersion = 6;

namespace {

// Smallest records a count can stand for: a material is at least its
// version, an entry its type and version. Counts beyond what the data can
// hold fail before anything is built for them.
constexpr uint64_t minMaterialRecord = 4;
constexpr uint64_t minEntryRecord = 8;

// Dividing the remaining bytes avoids the overflow that count * each could have: with 100 bytes
// left and 8 per record, 12 passes and 13 throws. What it throws is a string literal, so a handler
// for std::exception does not catch it.
void requireRoom(const G3D::BinaryInput& in, uint64_t count, uint64_t each) {
    if (count > uint64_t(in.remaining()) / each) throw "Read past end of data";
}

// The entry and all its descendants, breadth-first in child order. Each is
// visited once, so a damaged tree cannot loop.
std::vector<std::shared_ptr<StageEntry>> subtreeOf(const std::shared_ptr<StageEntry>& entry) {
    // The result doubles as the work queue, and the loop goes by index because push_back may move
    // the elements. The entry itself is at position 0, which removeEntry counts on. The entry must
    // not be null.
    std::vector<std::shared_ptr<StageEntry>> found{entry};
    std::unordered_set<const StageEntry*> seen{entry.get()};
    for (size_t i = 0; i < found.size(); ++i) {
        for (const auto& c : found[i]->children())
            if (c && seen.insert(c.get()).second) found.push_back(c);
    }
    return found;
}

// A read entry's engine object takes the uuid and label the record gave it.
void nameEngineObject(StageEntry& e) {
    // Handing the entry its own values back is deliberate: the setters are called for the entity,
    // so without one there is nothing to do.
    if (!e.entity()) return;
    e.setUuid(e.uuid());
    e.setLabel(e.label());
}

// Null when there is no entity, when the entity is not a VisibleEntity, or when it has no
// articulated model.
std::shared_ptr<G3D::ArticulatedModel> articulatedModelOf(const std::shared_ptr<StageEntry>& e) {
    auto v = std::dynamic_pointer_cast<G3D::VisibleEntity>(e->entity());
    return v ? v->articulatedModel() : nullptr;
}

} // namespace

// Null defaults make createCameras stop after the fixed layout.
Stage::Stage() : Stage(std::shared_ptr<ProjectDefaults>()) {}

Stage::Stage(std::shared_ptr<ProjectDefaults> defaults) : m_data(std::make_unique<StageData>()) {
    createCameras(defaults);

    // The key "default" is fixed because bindMaterialForBuild and the copy constructor fall back
    // to it by that name.
    auto material = std::make_shared<StageMaterial>("Default Material");
    material->setUuid("default");
    m_data->materials["default"] = material;

    m_data->root = std::make_shared<StageEntryNull>("root");
}

// Works in two stages: a fixed layout for all five cameras, then positions, lens and clip values
// from the project, if there is one.
void Stage::createCameras(const std::shared_ptr<ProjectDefaults>& defaults) {
    StageData& d = *m_data;
    const float halfPi = std::numbers::pi_v<float> / 2;
    // camera points at the StageData field to fill, so once the loop has run the code below can
    // use the fields directly.
    struct Slot {
        std::shared_ptr<StageEntryCamera>* camera;
        const char* label;
        StageEntryCameraType type;
        StageEntryCameraRenderMode mode;
        bool visible;
    };
    const Slot slots[5] = {
        {&d.panelCamera, "panelCamera", StageEntryCameraTypePerspective, StageEntryCameraRenderModeHighQuality, true},
        {&d.editCamera, "editCamera", StageEntryCameraTypePerspective, StageEntryCameraRenderModeFastQuality, false},
        {&d.leftCamera, "leftCamera", StageEntryCameraTypeOrthographic, StageEntryCameraRenderModeWireframe, false},
        {&d.topCamera, "topCamera", StageEntryCameraTypeOrthographic, StageEntryCameraRenderModeWireframe, false},
        {&d.frontCamera, "frontCamera", StageEntryCameraTypeOrthographic, StageEntryCameraRenderModeWireframe, false},
    };
    for (const Slot& s : slots) {
        auto c = std::make_shared<StageEntryCamera>(s.label);
        c->setCameraType(s.type);
        c->setCameraRenderMode(s.mode);
        c->setVisibility(s.visible);
        *s.camera = c;
    }
    // The orthographic views keep their look-at point where it is.
    d.leftCamera->setTranslation(G3D::Vector3(-1, 0, 0), false);
    // The angles are in radians, a quarter turn where one is needed. Being one unit from the
    // origin is enough, since distance does not change the size of things in an orthographic view;
    // the width set further down does that.
    d.leftCamera->setRotation(G3D::Vector3(0, -halfPi, 0), false);
    d.topCamera->setTranslation(G3D::Vector3(0, 1, 0), false);
    d.topCamera->setRotation(G3D::Vector3(-halfPi, 0, 0), false);
    d.frontCamera->setTranslation(G3D::Vector3(0, 0, 1), false);
    d.frontCamera->setRotation(G3D::Vector3(0, 0, 0), false);
    // A separate pass, so that the update follows the fixed transforms and does not run before
    // them.
    for (const Slot& s : slots) (*s.camera)->updateEntryDetails();

    if (!defaults) return;
    // One offset sets both kinds of view: with 5 the perspective cameras stand at (5, 5, 5), and
    // the orthographic ones are 10 wide and so show -5 to 5 around the origin.
    const float o = defaults->cameraPositionOffset();
    for (auto* c : {&d.panelCamera, &d.editCamera}) {
        StageEntryCamera& cam = **c;
        cam.setTranslation(G3D::Vector3(o, o, o), false);
        // Comes after the move, because the direction to the origin depends on where the camera
        // stands.
        cam.setCameraLookAtPos(G3D::Vector3::zero(), true, true, G3D::Vector3::unitY());
        cam.setCameraDisplayScale(defaults->cameraDisplayScale());
        cam.setCameraFocalLength(defaults->cameraFocalLength());
        cam.setCameraAperture(defaults->cameraAperture());
        cam.setCameraNearClip(defaults->cameraNearClip());
        cam.setCameraFarClip(defaults->cameraFarClip());
    }
    for (auto* c : {&d.leftCamera, &d.topCamera, &d.frontCamera}) {
        StageEntryCamera& cam = **c;
        cam.setCameraOrthographicWidth(2.0f * o);
        cam.setCameraDisplayScale(defaults->cameraDisplayScale());
        // The negative near clip keeps what lies behind the camera visible. These cameras stand
        // only one unit from the origin, so much of a stage can be behind them.
        cam.setCameraNearClip(-100000.0f);
        cam.setCameraFarClip(100000.0f);
    }
}

// Defined here because destroying m_data needs the full StageData type, which this source file
// defines.
Stage::~Stage() = default;

// ---------------------------------------------------------------- cameras

StageCamera Stage::currentStageCamera() const { return m_data->currentStageCamera; }
void Stage::setCurrentStageCamera(StageCamera camera) { m_data->currentStageCamera = camera; }

// Null for a value outside the five. streamIn converts the stored number without a range check, so
// callers have to expect null.
std::shared_ptr<StageEntryCamera> Stage::activeCamera() const {
    switch (m_data->currentStageCamera) {
        case StageCameraPanel: return m_data->panelCamera;
        case StageCameraEdit: return m_data->editCamera;
        case StageCameraLeft: return m_data->leftCamera;
        case StageCameraTop: return m_data->topCamera;
        case StageCameraFront: return m_data->frontCamera;
    }
    return nullptr;
}

std::shared_ptr<StageEntryCamera> Stage::panelCamera() const { return m_data->panelCamera; }
std::shared_ptr<StageEntryCamera> Stage::editCamera() const { return m_data->editCamera; }
std::shared_ptr<StageEntryCamera> Stage::leftCamera() const { return m_data->leftCamera; }
std::shared_ptr<StageEntryCamera> Stage::topCamera() const { return m_data->topCamera; }
std::shared_ptr<StageEntryCamera> Stage::frontCamera() const { return m_data->frontCamera; }

// ---------------------------------------------------------------- entries

std::shared_ptr<StageEntry> Stage::newEntry(StageEntryType type) {
    switch (type) {
        case StageEntryTypeModel: return std::make_shared<StageEntryModel>("Untitled Model");
        case StageEntryTypeNull: return std::make_shared<StageEntryNull>("Untitled Null");
        case StageEntryTypeCamera: return std::make_shared<StageEntryCamera>("Untitled Camera");
        case StageEntryTypeLight: return std::make_shared<StageEntryLight>("Untitled Light");
        case StageEntryTypeDecal: return std::make_shared<StageEntryDecal>("Untitled Decal");
    }
    return nullptr;
}

std::shared_ptr<StageEntry> Stage::root() const { return m_data->root; }

// The 5 matches the index range of stageEntry: with 3 entries the count is 8, and indices 3 to 7
// are the cameras.
int Stage::entryCount(bool withCameras) const { return int(m_data->entries.size()) + (withCameras ? 5 : 0); }

Stage::EntryMap& Stage::stageEntries() { return m_data->entries; }
const Stage::EntryMap& Stage::stageEntries() const { return m_data->entries; }

// An index is a position in the map's order, so it holds only until an entry is added or removed.
// Negative indices match neither the loop nor a camera case and give null.
std::shared_ptr<StageEntry> Stage::stageEntry(int index, bool withCameras) {
    const int size = int(m_data->entries.size());
    *out << "Stage::stageEntry " << index << " " << size << std::endl;
    if (index >= 0 && index < size) {
        int position = 0;
        for (const auto& [uuid, entry] : m_data->entries) {
            *out << position << " " << index << std::endl;
            if (position == index) return entry;
            ++position;
        }
    }
    if (!withCameras) return nullptr;
    switch (index - size) {
        case 0: return m_data->panelCamera;
        case 1: return m_data->editCamera;
        case 2: return m_data->leftCamera;
        case 3: return m_data->topCamera;
        case 4: return m_data->frontCamera;
    }
    return nullptr;
}

// Uses find, so asking for an unknown uuid does not leave an empty slot behind. Entries are tried
// before cameras.
std::shared_ptr<StageEntry> Stage::stageEntry(const std::string& uuid, bool withCameras) {
    const auto it = m_data->entries.find(uuid);
    if (it != m_data->entries.end()) return it->second;
    if (!withCameras) return nullptr;
    for (const auto& c :
         {m_data->panelCamera, m_data->editCamera, m_data->leftCamera, m_data->topCamera, m_data->frontCamera})
        if (c->uuid() == uuid) return c;
    return nullptr;
}

// Labels need not be unique: the first match in map order wins, and a camera is found only if no
// entry has the label.
std::shared_ptr<StageEntry> Stage::stageEntryFromlabel(const std::string& label, bool withCameras) {
    for (const auto& [uuid, entry] : m_data->entries)
        if (entry && entry->label() == label) return entry;
    if (!withCameras) return nullptr;
    for (const auto& c :
         {m_data->panelCamera, m_data->editCamera, m_data->topCamera, m_data->frontCamera, m_data->leftCamera})
        if (c->label() == label) return c;
    return nullptr;
}

// Walks from the intended parent up to the top and refuses if it meets the entry. With A over B
// over C, moving A under C visits C, B and then A, and fails. The seen set ends the walk if the
// parent links themselves form a loop. Nothing is changed here.
bool Stage::addEntryToParentPossible(const std::shared_ptr<StageEntry>& parent,
                                     const std::shared_ptr<StageEntry>& entry) const {
    if (entry == parent) {
        *out << "Can not parent an entry, parent is entry" << std::endl;
        return false;
    }
    std::unordered_set<const StageEntry*> seen;
    for (auto p = parent; p && seen.insert(p.get()).second; p = p->parent()) {
        if (p == entry) {
            *out << "Can not parent an entry to a child" << std::endl;
            return false;
        }
    }
    return true;
}

// Hangs the entry under the parent, registers its whole branch and puts the entities into the
// scene. It does not remove the entry from an earlier parent's child list, so a caller that moves
// an entry has to do that itself. The unnamed flag has no effect.
bool Stage::addEntryToParent(const std::shared_ptr<StageEntry>& parent, const std::shared_ptr<StageEntry>& entry,
                             bool) {
    // Nothing to hang, or nowhere to hang it.
    if (!parent || !entry) return false;
    if (!addEntryToParentPossible(parent, entry)) return false;
    parent->children().push_back(entry);
    entry->setParent(parent);

    bool decalBound = false;
    // The descendants are registered too, because removeEntry with dropDescendants takes their map
    // slots away and a branch put back needs them again. An entry already stored under the same
    // uuid is replaced.
    for (const auto& e : subtreeOf(entry)) {
        m_data->entries[e->uuid()] = e;
        const auto entity = e->entity();
        if (!entity) continue;
        if (m_data->scene) m_data->scene->insert(entity);
        if (bindMaterialByUuid(e, "   StageEntryDecal!")) decalBound = true;
    }
    // Done once after the loop, since a rebuild goes through every entry however many decals were
    // added.
    if (decalBound) rebuildDecalCollection();
    return true;
}

void Stage::addEntryToRoot(const std::shared_ptr<StageEntry>& entry, bool flag) {
    addEntryToParent(m_data->root, entry, flag);
}

// The entities of the whole branch leave the scene, but descendants lose their map slots only with
// dropDescendants. The entry keeps its own child list, so the branch can be hung back as a unit.
// Deselecting concerns the entry's own uuid, not those of its descendants.
void Stage::removeEntry(const std::shared_ptr<StageEntry>& given, bool deselect, bool dropDescendants) {
    // Held here: a caller may pass the entries map's own element, which the
    // erase below frees.
    const std::shared_ptr<StageEntry> entry = given; // NOLINT(performance-unnecessary-copy-initialization)
    if (!entry) return;
    const auto subtree = subtreeOf(entry);
    if (const auto& scene = m_data->scene) {
        for (const auto& e : subtree) {
            const auto entity = e->entity();
            if (!entity) continue;
            // A light is also listed in the lighting environment, so it is taken out there as well
            // as from the scene. findIndex gives a negative number when the light is not listed.
            if (e->type() == StageEntryTypeLight) {
                auto& lights = scene->localLightingEnvironment().lightArray;
                const int i = lights.findIndex(std::dynamic_pointer_cast<G3D::Light>(entity));
                if (i >= 0) lights.remove(i);
                *out << "Remove Light " << e->label() << std::endl;
            }
            scene->remove(entity);
        }
    }
    m_data->entries.erase(entry->uuid());
    if (dropDescendants) {
        // Starts at 1 because position 0 is the entry itself, already erased above.
        for (size_t i = 1; i < subtree.size(); ++i) m_data->entries.erase(subtree[i]->uuid());
    }
    if (const auto parent = entry->parent()) {
        auto& siblings = parent->children();
        for (auto it = siblings.begin(); it != siblings.end(); ++it) {
            if (*it && (*it)->uuid() == entry->uuid()) {
                // Erasing invalidates the iterator, so the loop has to stop right here.
                siblings.erase(it);
                break;
            }
        }
    }
    if (deselect) {
        auto& selection = m_data->selection;
        for (auto it = selection.begin(); it != selection.end(); ++it) {
            if (*it == entry->uuid()) {
                selection.erase(it);
                break;
            }
        }
    }
}

// Models stay in the map and the tree; only their entity leaves the scene and their reference is
// unloaded. The scene removal comes first, while the entry still has the entity to name.
void Stage::unloadReferences(Project* project, bool flag) {
    for (const auto& [uuid, entry] : m_data->entries) {
        if (!entry || entry->type() != StageEntryTypeModel) continue;
        if (m_data->scene && entry->entity()) m_data->scene->remove(entry->entity());
        static_cast<StageEntryModel&>(*entry).unloadReference(project, flag);
    }
}

// ---------------------------------------------------------------- selection

std::deque<std::string>& Stage::stageEntriesSelected() { return m_data->selection; }
const std::deque<std::string>& Stage::stageEntriesSelected() const { return m_data->selection; }

bool Stage::stageEntrySelected(const std::string& uuid) const {
    for (const auto& s : m_data->selection)
        if (s == uuid) return true;
    return false;
}

// Stored as given, without checking that such a material exists.
void Stage::setStageMaterialSelected(const std::string& uuid) { m_data->selectedMaterial = uuid; }
const std::string& Stage::stageMaterialSelected() const { return m_data->selectedMaterial; }

// ---------------------------------------------------------------- materials

void Stage::addStageMaterial(std::shared_ptr<StageMaterial>& material) {
    if (!material) return;
    m_data->materials[material->uuid()] = material;
}

// Entries that use the material keep its uuid; when a scene is built, bindMaterialForBuild gives
// such models the default one.
bool Stage::removeStageMaterial(const std::string& uuid) { return m_data->materials.erase(uuid) != 0; }

// Counts empty slots too, so stageMaterial(index) may return null for an index in range, and
// streamOut may write a smaller count.
int Stage::materialCount() const { return int(m_data->materials.size()); }

std::shared_ptr<StageMaterial> Stage::stageMaterial(int index) const {
    if (index < 0 || index >= int(m_data->materials.size())) return nullptr;
    return std::next(m_data->materials.begin(), index)->second;
}

std::shared_ptr<StageMaterial> Stage::stageMaterial(const std::string& uuid) const {
    const auto it = m_data->materials.find(uuid);
    return it == m_data->materials.end() ? nullptr : it->second;
}

std::shared_ptr<StageMaterial> Stage::stageMaterialFromlabel(const std::string& label) const {
    for (const auto& [uuid, m] : m_data->materials)
        if (m && m->label() == label) return m;
    return nullptr;
}

const Stage::MaterialMap& Stage::stageMaterials() const { return m_data->materials; }

// ---------------------------------------------------------------- stream

bool Stage::streamOut(G3D::BinaryOutput& o, std::string& error) const {
    // The order of the writes is the file format, and streamIn has to read the same fields in the
    // same order. The return value is true in every case; whatever the nested calls put into error
    // is left to the caller.
    const StageData& d = *m_data;
    o.writeUInt32(fileVersion);
    o.writeUInt32(uint32_t(d.currentStageCamera));
    for (const auto& c : {d.panelCamera, d.editCamera, d.leftCamera, d.topCamera, d.frontCamera})
        c->streamOut(o, error);

    // Counts only what the loop below writes. With three slots, one of them empty, the map's size
    // would promise three records where two follow, and the reader would take the next field for a
    // material.
    uint32_t materialCount = 0;
    for (const auto& [uuid, m] : d.materials)
        if (m) ++materialCount;
    *out << "stageMaterials Count Out " << materialCount << std::endl;
    o.writeUInt32(materialCount);
    for (const auto& [uuid, m] : d.materials)
        if (m) m->streamOut(o, error);
    o.writeString(d.selectedMaterial);

    // The root is not in the entries map, so it gets its own record, with its type in front as for
    // the entries.
    const uint32_t rootType = uint32_t(d.root->type());
    o.writeUInt32(rootType);
    *out << "StageEntryType Out " << rootType << std::endl;
    d.root->streamOut(o, error);

    // Empty slots are left out of the count for the same reason as with the materials.
    uint32_t entryCount = 0;
    for (const auto& [uuid, e] : d.entries)
        if (e) ++entryCount;
    o.writeUInt32(entryCount);
    *out << "stageEntriesCount Out " << entryCount << " " << d.entries.size() << std::endl;
    for (const auto& [uuid, e] : d.entries) {
        if (!e) continue;
        o.writeUInt32(uint32_t(e->type()));
        e->streamOut(o, error);
    }

    o.writeUInt32(uint32_t(d.selection.size()));
    for (const auto& s : d.selection) o.writeString(s);
    return true;
}

// Reads straight into this stage, so a failed load leaves the parts already replaced as they are.
// Tree links wait until all records are in, because a record may name an entry that comes later.
bool Stage::streamIn(G3D::BinaryInput& in, std::string& error) {
    StageData& d = *m_data;
    const bool read = readStream(error, "Stage could not load", ".\n", [&] {
        const int32_t v = int32_t(in.readUInt32());
        *out << "Stage::streamIn " << v << std::endl;
        // Versions up to 2 have one more word before the camera number; it is read only to reach
        // the next field.
        if (v <= 2) in.readUInt32();
        d.currentStageCamera = StageCamera(in.readUInt32());
        *out << int32_t(d.currentStageCamera) << std::endl;
        // The number still had to be read from older files, but it is not used.
        if (v < 4) d.currentStageCamera = StageCameraPanel;

        for (const auto& c : {d.panelCamera, d.editCamera}) {
            c->streamIn(in, error);
            nameEngineObject(*c);
            c->updateEntryFrame();
            c->updateEntryDetails();
        }
        if (v >= 2) {
            for (const auto& c : {d.leftCamera, d.topCamera, d.frontCamera}) {
                c->streamIn(in, error);
                nameEngineObject(*c);
            }
        } else {
            // These files kept three more cameras that nothing uses now.
            StageEntryCamera discarded("dc");
            // The values are thrown away, but the records must be read to bring the position to
            // the root's type.
            for (int i = 0; i < 3; ++i) discarded.streamIn(in, error);
        }
        // Overrides the visibility that the records may just have set, leaving only the panel
        // camera's alone. From version 6 on the stored flags count.
        if (v <= 5) {
            for (const auto& c : {d.editCamera, d.leftCamera, d.topCamera, d.frontCamera}) {
                c->setVisibility(false);
                c->updateEntryDetails();
            }
        }

        // Older files have no materials, so the ones already in the stage stay, the constructor's
        // default included. Newer files replace them all, and then "default" exists only if the
        // file contains it.
        if (v >= 5) {
            d.materials.clear();
            const uint32_t count = in.readUInt32();
            *out << "stageMaterialsCount In " << count << std::endl;
            requireRoom(in, count, minMaterialRecord);
            for (uint32_t i = 0; i < count; ++i) {
                auto m = std::make_shared<StageMaterial>("Unnamed Material");
                m->streamIn(in, error);
                d.materials[m->uuid()] = m;
            }
            d.selectedMaterial = in.readString();
        }

        const uint32_t rootType = in.readUInt32();
        *out << "StageEntryType In " << rootType << std::endl;
        // The root is always a null entry and is created as one, so a record of another type could
        // not be read into it.
        if (rootType != uint32_t(StageEntryTypeNull)) {
            error += "Stage does not have Root Entry";
            return false;
        }
        auto root = std::make_shared<StageEntryNull>("Untitled Null");
        d.root = root;
        root->streamIn(in, error);

        d.entries.clear();
        const uint32_t count = in.readUInt32();
        *out << "stageEntriesCount In " << count << std::endl;
        requireRoom(in, count, minEntryRecord);
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t type = in.readUInt32();
            auto entry = newEntry(StageEntryType(type));
            // An entry's record does not tell its length here, so one of unknown type cannot be
            // skipped and the load ends.
            if (!entry) {
                error += "Unkown Stage entry type found.";
                return false;
            }
            entry->streamIn(in, error);
            nameEngineObject(*entry);
            // Stored only after streamIn, which reads the uuid used as key. If two records share a
            // uuid, the later one replaces the earlier.
            d.entries[entry->uuid()] = entry;
        }

        d.selection.clear();
        const uint32_t selected = in.readUInt32();
        requireRoom(in, selected, 1);
        for (uint32_t i = 0; i < selected; ++i) d.selection.push_back(in.readString());
        return true;
    });
    if (!read) return false;
    rebuildTreeLinks();
    return true;
}

// Turns the uuids read by streamIn into pointers and clears them afterwards. If A names the root
// as parent and B as child, and B names A as parent, the root ends up with child A, and A with
// child B. A uuid with no entry is passed over.
void Stage::rebuildTreeLinks() {
    StageData& d = *m_data;
    // The root's children are the entries that name it, in uuid order; its
    // own stored list is not read.
    d.root->children().clear();
    d.root->streamChildUuids().clear();
    d.root->setStreamParentUuid(std::string());
    for (const auto& [uuid, entry] : d.entries) {
        if (!entry) continue;
        *out << entry->label() << "  " << entry->uuid() << std::endl;
        const std::string parentUuid = entry->streamParentUuid();
        if (!parentUuid.empty()) {
            if (parentUuid == d.root->uuid()) {
                entry->setParent(d.root);
                d.root->children().push_back(entry);
            } else {
                const auto p = d.entries.find(parentUuid);
                if (p != d.entries.end() && p->second) entry->setParent(p->second);
            }
        }
        entry->setStreamParentUuid(std::string());
        auto& children = entry->children();
        children.clear();
        // The children come from the entry's own list, in stored order, unlike the root's, which
        // follow the order of the map.
        for (const auto& c : entry->streamChildUuids()) {
            const auto child = d.entries.find(c);
            if (child != d.entries.end() && child->second) children.push_back(child->second);
        }
        entry->streamChildUuids().clear();
    }
    // Has to come last, since a loop shows only when all child lists are filled in.
    breakOwnershipCycles();
}

void Stage::breakOwnershipCycles() {
    // Children are owned, so a child list that leads back to an ancestor
    // (only a damaged record can say so) would keep the entries alive for
    // ever and send tree walks in circles. Depth-first over the child
    // lists, dropping every link back into the path being walked.
    enum class Mark { none, onPath, done };
    // An entry not seen yet gets Mark::none on first lookup, as that is the enum's zero value.
    std::unordered_map<const StageEntry*, Mark> marks;
    // One level of the walk, next being the child to look at when the walk returns to it. Keeping
    // the levels in a vector instead of recursing means a very deep chain cannot exhaust the call
    // stack.
    struct Frame {
        StageEntry* entry;
        size_t next;
    };
    auto walk = [&](StageEntry* start) {
        if (marks[start] != Mark::none) return;
        std::vector<Frame> path{{start, 0}};
        marks[start] = Mark::onPath;
        while (!path.empty()) {
            Frame& f = path.back();
            auto& children = f.entry->children();
            if (f.next >= children.size()) {
                marks[f.entry] = Mark::done;
                path.pop_back();
                continue;
            }
            StageEntry* child = children[f.next].get();
            if (!child) {
                ++f.next;
                continue;
            }
            Mark& m = marks[child];
            if (m == Mark::onPath) {
                *out << "Stage: child link back to an ancestor dropped: " << f.entry->label() << " > " << child->label()
                     << std::endl;
                // next is not advanced, because erasing moves the following child into this
                // position. For A > B > A the link from B back to A goes, and A > B stays.
                children.erase(children.begin() + long(f.next));
                continue;
            }
            // Advanced before the push_back below, which may move the frames and leave f dangling.
            // A child already marked done is kept: it has two parents but forms no loop.
            ++f.next;
            if (m == Mark::none) {
                m = Mark::onPath;
                path.push_back({child, 0});
            }
        }
    };
    // Starting at the root decides which link of a loop is cut: the one leading back towards the
    // root's side. The second loop reaches entries that the root does not lead to.
    walk(m_data->root.get());
    for (const auto& [uuid, entry] : m_data->entries)
        if (entry) walk(entry.get());
}

// ---------------------------------------------------------------- copy

Stage::Stage(const Stage& other) : m_data(std::make_unique<StageData>()) {
    // The order matters: entries get their copies first, then the links between them, then
    // materials, and the scene last. The selection and the selected material are not taken over
    // and start empty.
    StageData& d = *m_data;
    const StageData& o = *other.m_data;
    d.currentStageCamera = o.currentStageCamera;
    d.panelCamera = std::make_shared<StageEntryCamera>(*o.panelCamera);
    d.editCamera = std::make_shared<StageEntryCamera>(*o.editCamera);
    d.leftCamera = std::make_shared<StageEntryCamera>(*o.leftCamera);
    d.topCamera = std::make_shared<StageEntryCamera>(*o.topCamera);
    d.frontCamera = std::make_shared<StageEntryCamera>(*o.frontCamera);

    std::map<std::string, std::string> newUuids;
    for (const auto& [uuid, source] : o.entries) {
        if (!source) continue;
        *out << source->label() << "  " << source->uuid() << std::endl;
        *out << "StageEntryType " << int32_t(source->type()) << std::endl;
        std::shared_ptr<StageEntry> copy;
        // Each case casts to the concrete class, so that its own copy constructor runs and the
        // derived part comes along.
        switch (source->type()) {
            case StageEntryTypeModel:
                copy = std::make_shared<StageEntryModel>(static_cast<StageEntryModel&>(*source));
                break;
            case StageEntryTypeNull:
                copy = std::make_shared<StageEntryNull>(static_cast<StageEntryNull&>(*source));
                break;
            case StageEntryTypeCamera:
                copy = std::make_shared<StageEntryCamera>(static_cast<StageEntryCamera&>(*source));
                break;
            case StageEntryTypeLight:
                copy = std::make_shared<StageEntryLight>(static_cast<StageEntryLight&>(*source));
                break;
            case StageEntryTypeDecal:
                copy = std::make_shared<StageEntryDecal>(static_cast<StageEntryDecal&>(*source));
                break;
        }
        if (!copy) {
            *out << "  FAIL: Copy Stage Entries" << std::endl;
            continue;
        }
        // A new uuid keeps copy and source apart, and newUuids remembers the pair so that links
        // can be translated later.
        const std::string fresh = Guid::create(true);
        copy->setUuid(fresh);
        if (copy->type() == StageEntryTypeModel) static_cast<StageEntryModel&>(*copy).updateArticulatedModelUuid();
        newUuids[source->uuid()] = fresh;
        d.entries[fresh] = copy;
    }
    // Finds the copy that belongs to a source entry. Null if the source is null or was not copied;
    // that includes the root, which is not in the map and is dealt with separately.
    auto copyOf = [&](const std::shared_ptr<StageEntry>& source) -> std::shared_ptr<StageEntry> {
        if (!source) return nullptr;
        const auto n = newUuids.find(source->uuid());
        if (n == newUuids.end()) return nullptr;
        const auto e = d.entries.find(n->second);
        return e == d.entries.end() ? nullptr : e->second;
    };

    auto root = std::make_shared<StageEntryNull>(static_cast<const StageEntryNull&>(*o.root));
    d.root = root;
    // The copied root may still carry the source's links, so they are dropped before the copies
    // are attached.
    root->setParent(nullptr);
    root->children().clear();
    for (const auto& c : o.root->children())
        if (auto copy = copyOf(c)) root->children().push_back(copy);

    const std::string& sourceRootUuid = o.root->uuid();
    for (const auto& [uuid, entry] : d.entries) {
        if (!entry) continue;
        // At this point the copy still points at the source's parent and children, and those old
        // links are what gets translated. An entry whose parent was the root, is missing or has no
        // copy goes under the new root.
        const auto sourceParent = entry->parent();
        std::shared_ptr<StageEntry> parent;
        if (sourceParent && sourceParent->uuid() != sourceRootUuid) parent = copyOf(sourceParent);
        entry->setParent(parent ? parent : d.root);
        // Taken by value, because the same list is cleared two lines on and refilled from this
        // one.
        const auto sourceChildren = entry->children();
        auto& children = entry->children();
        children.clear();
        for (const auto& c : sourceChildren) {
            if (auto copy = copyOf(c))
                children.push_back(copy);
            else
                *out << "  FAIL: Rebuild link tree" << std::endl;
        }
    }

    std::map<std::string, std::string> newMaterialUuids;
    for (const auto& [uuid, source] : o.materials) {
        if (!source) continue;
        *out << "Copy Material: " << source->label() << "  " << source->uuid() << std::endl;
        auto copy = std::make_shared<StageMaterial>(*source, false);
        // "default" keeps its uuid, as the fallbacks look it up by that name. Every other material
        // gets a fresh one.
        if (copy->uuid() != "default") {
            copy->setUuid(Guid::create(true));
        }
        newMaterialUuids[source->uuid()] = copy->uuid();
        d.materials[copy->uuid()] = copy;
        copy->createUniversalMaterial();
    }

    // An unknown uuid is not passed through, so a copy does not go on naming a material of the
    // source stage.
    auto remap = [&](const std::string& old) {
        const auto it = newMaterialUuids.find(old);
        return it == newMaterialUuids.end() ? std::string() : it->second;
    };
    // Models and decals point at the copy of their material; models also log
    // the mapping.
    auto pointAtCopy = [&](auto& e, const char* kind, bool isModel) {
        if (e.material().empty()) {
            *out << "BLANK " << kind << " MATERIAL: " << e.label() << std::endl;
            e.setMaterial("default");
            return;
        }
        const std::string old = e.material();
        const std::string fresh = remap(old);
        e.setMaterial(fresh);
        if (isModel) *out << "prevMatUuid " << old << " matUuid " << fresh << std::endl;
        const auto m = d.materials.find(fresh);
        if (m != d.materials.end() && m->second) {
            if (isModel) *out << "set Mapping" << std::endl;
            m->second->addMappedObject(e.uuid());
        } else {
            *out << "MISSING " << kind << " MATERIAL: " << e.label() << " - " << old << " > " << fresh << std::endl;
            e.setMaterial("default");
        }
    };
    for (const auto& [uuid, entry] : d.entries) {
        if (!entry) continue;
        if (entry->type() == StageEntryTypeModel)
            pointAtCopy(static_cast<StageEntryModel&>(*entry), "MODEL", true);
        else if (entry->type() == StageEntryTypeDecal)
            pointAtCopy(static_cast<StageEntryDecal&>(*entry), "DECAL", false);
    }

    // Comes last because binding reads the material uuids set just above.
    addStagetoLumenbaseScene();
}

// ---------------------------------------------------------------- engine scene

std::shared_ptr<G3D::Scene> Stage::scene() const { return m_data->scene; }

// Connects a model or decal to the material it names. True only when a decal was bound, which
// tells the caller that the decal collections need a rebuild. An unknown uuid leaves an empty slot
// in the map and binds nothing. A null decalMarker means no log line.
bool Stage::bindMaterialByUuid(const std::shared_ptr<StageEntry>& entry, const char* decalMarker) {
    if (entry->type() == StageEntryTypeModel) {
        const auto& material = m_data->materials[static_cast<StageEntryModel&>(*entry).material()];
        if (!material) return false;
        material->addMappedObject(entry->uuid());
        // The mapping above is recorded even if there is no articulated model to override yet.
        if (auto model = articulatedModelOf(entry)) {
            *out << "   StageEntryTypeModel!" << std::endl;
            model->setMaterialOverride(material->universalMaterial());
        }
        return false;
    }
    if (entry->type() == StageEntryTypeDecal) {
        auto& decalEntry = static_cast<StageEntryDecal&>(*entry);
        const auto& material = m_data->materials[decalEntry.material()];
        if (!material) return false;
        material->addMappedObject(entry->uuid());
        const auto decal = decalEntry.decal();
        if (!decal) return false;
        if (decalMarker) *out << decalMarker << std::endl;
        decal->material = material->universalMaterial();
        return true;
    }
    return false;
}

// Differs from bindMaterialByUuid only for models: one whose material is missing gets the default
// material's look, while the uuid stored in the entry stays as it is. Decals have no such
// fallback.
bool Stage::bindMaterialForBuild(const std::shared_ptr<StageEntry>& entry) {
    if (entry->type() == StageEntryTypeModel) {
        auto& materials = m_data->materials;
        // An empty slot (left by a lookup of an unknown uuid) is as missing.
        const auto found = materials.find(static_cast<StageEntryModel&>(*entry).material());
        const auto material = found != materials.end() && found->second ? found->second : materials["default"];
        if (!material) return false;
        material->addMappedObject(entry->uuid());
        if (auto model = articulatedModelOf(entry)) model->setMaterialOverride(material->universalMaterial());
        return false;
    }
    // Decals bind the same way in both, without the log line.
    return bindMaterialByUuid(entry, nullptr);
}

// Starts a new scene each time, so cameras and entities are all inserted again and nothing from an
// earlier scene carries over.
void Stage::addStagetoLumenbaseScene() {
    StageData& d = *m_data;
    *out << "Stage::addStagetoLumenbaseScene " << std::endl;
    d.scene = G3D::Scene::create();
    for (const auto& c : {d.panelCamera, d.editCamera, d.leftCamera, d.topCamera, d.frontCamera})
        d.scene->insert(c->camera());

    bool decalBound = false;
    for (const auto& [uuid, entry] : d.entries) {
        if (!entry) continue;
        const auto entity = entry->entity();
        if (!entity) continue;
        // Keeps an entity that is already in the scene from being inserted twice.
        if (!d.scene->contains(entity)) d.scene->insert(entity);
        entry->updateEntryFrame();
        entry->updateEntryDetails();
        if (bindMaterialForBuild(entry)) decalBound = true;
    }
    if (decalBound) rebuildDecalCollection();
}

// For a single entry. It touches neither the map nor the tree, and a model with a missing material
// is not given the default. Without a scene the entry is still updated and bound.
void Stage::addStageEntrytoLumenbaseScene(const std::shared_ptr<StageEntry>& entry) {
    *out << "Stage::addStageEntrytoLumenbaseScene" << std::endl;
    if (!entry || !entry->entity()) return;
    const auto entity = entry->entity();
    if (m_data->scene && !m_data->scene->contains(entity)) m_data->scene->insert(entity);
    entry->updateEntryFrame();
    entry->updateEntryDetails();
    if (bindMaterialByUuid(entry, "   YES")) rebuildDecalCollection();
}

namespace {

// Files the decal with the other decals of its material, making the
// collection on first use. A decal without a material has no texture to
// project and no collection it could go to, so it is left out.
void fileDecal(G3D::LocalLightingEnvironment& lighting, const std::shared_ptr<G3D::Decal>& decal) {
    if (!decal->material) {
        *out << "Decal without material left out: " << decal->name() << std::endl;
        return;
    }
    // A reference into the map, so the collection created on the next line is stored there. Decals
    // with the same material share one collection.
    auto& collection = lighting.decalCollections[decal->material];
    if (!collection) collection = std::make_shared<G3D::DecalCollectionNew>(decal->material);
    collection->update(decal);
}

} // namespace

// Brings one decal up to date without looking at the others. It takes nothing out of any
// collection; rebuildDecalCollection is the one that starts from empty.
void Stage::updateDecal(const std::shared_ptr<StageEntryDecal>& entry) {
    *out << "Stage::updateDecal" << std::endl;
    if (!entry) return;
    const auto decal = entry->decal();
    if (!decal) return;
    decal->setScale(entry->scale());
    if (m_data->scene) fileDecal(m_data->scene->localLightingEnvironment(), decal);
}

// Scales are passed to the decals even without a scene; only the filing needs one. Two decals with
// one material and a third with another give two collections.
void Stage::rebuildDecalCollection() {
    *out << "Stage::rebuildDecalCollection" << std::endl;
    std::vector<std::shared_ptr<G3D::Decal>> decals;
    for (const auto& [uuid, entry] : m_data->entries) {
        if (!entry || entry->type() != StageEntryTypeDecal) continue;
        const auto decal = std::dynamic_pointer_cast<G3D::Decal>(entry->entity());
        if (!decal) continue;
        decal->setScale(entry->scale());
        decals.push_back(decal);
    }
    size_t collections = 0;
    if (const auto& scene = m_data->scene) {
        auto& lighting = scene->localLightingEnvironment();
        // Cleared first so that decals removed from the stage, or moved to another material, do
        // not linger in their old collection.
        lighting.decalCollections.clear();
        for (const auto& decal : decals) fileDecal(lighting, decal);
        collections = lighting.decalCollections.size();
    }
    *out << "Decal Collections: " << collections << std::endl;
}
