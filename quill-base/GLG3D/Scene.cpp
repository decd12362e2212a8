/*
 * Holds a set of named entities with their models, materials and lighting, reads them from a table
 * file, steps them through time and writes them back as a table. Loading runs from load through
 * loadFromFile and createEntity to insert, which files an entity under its name and label, in the
 * ordered array and in the lists for its kind. remove empties an entity's slot in that array
 * instead of closing the gap, so loops over it test for null until a dependency sort rebuilds it.
 * Each step goes through onSimulation, after which onPose collects surfaces in the same order.
 * Along the way the scene stamps separate times for structural, visible, light and editing
 * changes.
 */
#include "GLG3D/Scene.h"
#include "G3D/AnyTableReader.h"
#include "G3D/FileSystem.h"
#include "G3D/System.h"
#include "G3D/stringutils.h"
#include "GLG3D/ArticulatedModel.h"
#include "GLG3D/Camera.h"
#include "GLG3D/Entity.h"
#include "GLG3D/HeightfieldModel.h"
#include "GLG3D/Light.h"
#include "GLG3D/MarkerEntity.h"
#include "GLG3D/NullEntity.h"
#include "GLG3D/Skybox.h"
#include "GLG3D/Surface.h"
#include "GLG3D/UniversalMaterial.h"
#include "GLG3D/VisibleEntity.h"
#include <cmath>
#include <functional>
#include <iostream>
#include <set>

namespace G3D {

Scene::Scene() = default;
Scene::~Scene() = default;

std::shared_ptr<Scene> Scene::create() { return std::shared_ptr<Scene>(new Scene()); }

// An empty path gives null, but a path that does not exist still gives a scene, an empty one,
// because the result of load is not looked at here.
std::shared_ptr<Scene> Scene::create(const std::string& path) {
    if (path.empty()) return nullptr;
    std::shared_ptr<Scene> s = create();
    s->load(path);
    return s;
}

std::shared_ptr<Model> Scene::createModel(const Any& modelAny, const std::string& name) {
    modelAny.verify(!m_modelTable.containsKey(name), "A model named '" + name + "' already exists in this scene.");
    std::shared_ptr<Model> m;
    // The type is tested first, so a plain string goes straight to the articulated model without
    // its name being asked for. This name test ignores letter case, while the HeightfieldModel one
    // below does not. Both match prefixes, so a name with a suffix is accepted too.
    if (modelAny.type() == Any::STRING || beginsWith(toLower(modelAny.name()), "articulatedmodel")) {
        m = ArticulatedModel::create(ArticulatedModel::Specification(modelAny), name);
    } else if (beginsWith(modelAny.name(), "HeightfieldModel")) {
        m = HeightfieldModel::create(modelAny, name);
    } else {
        modelAny.verify(false, "Unrecognized model type: " + modelAny.name());
    }
    m_modelTable.set(name, m);
    return m;
}

// Returns null and leaves the scene untouched when the entity is null or its name is taken.
// Callers must check the result, since the entity they passed in may not have become part of the
// scene.
std::shared_ptr<Entity> Scene::insert(const std::shared_ptr<Entity>& entity) {
    if (!entity || m_entityTable.containsKey(entity->name())) return nullptr;

    m_entityTable.set(entity->name(), entity);
    m_labelTable.set(entity->sceneLabel, entity);
    m_entityArray.push_back(entity);
    m_lastStructuralChangeTime = System::time();

    // These casts are independent tests, not an else chain, so an entity that is of several kinds
    // is entered in each list that fits.
    if (std::dynamic_pointer_cast<VisibleEntity>(entity)) m_lastVisibleChangeTime = System::time();
    if (auto c = std::dynamic_pointer_cast<Camera>(entity)) m_cameraArray.push_back(c);
    if (auto l = std::dynamic_pointer_cast<Light>(entity)) {
        m_localLightingEnvironment.lightArray.push_back(l);
        m_lastLightChangeTime = System::time();
    }
    if (auto s = std::dynamic_pointer_cast<Skybox>(entity)) m_skybox = s;

    // Give the entity a frame and bounds at once.
    entity->onSimulation(m_time, 0.0);
    // Surfaces gathered here are thrown away; the call is made only for its effect on the entity.
    Array<std::shared_ptr<Surface>> ignore;
    entity->onPose(ignore, false);
    return entity;
}

void Scene::remove(const std::shared_ptr<Entity>& entity) {
    if (!entity) return;
    const int index = m_entityArray.findIndex(entity);
    std::cerr << "REMOVE " << entity->name() << " " << index << std::endl;

    // Only this object's name entry: another entity may hold the name.
    auto it = m_entityTable.find(entity->name());
    if (it != m_entityTable.end() && it->second == entity) m_entityTable.erase(it);
    // The slot is emptied, not erased, so the other entities keep their indices: removing b from
    // [a, b, c] leaves [a, null, c].
    if (index >= 0) m_entityArray[size_t(index)].reset();
    m_labelTable.remove(entity->sceneLabel);

    if (std::dynamic_pointer_cast<VisibleEntity>(entity)) m_lastVisibleChangeTime = System::time();
    if (auto c = std::dynamic_pointer_cast<Camera>(entity)) {
        const int i = m_cameraArray.findIndex(c);
        // Cameras are really erased, so the fallback in defaultCamera moves on: with [A, B],
        // removing A makes B the first camera.
        if (i >= 0) m_cameraArray.remove(i);
    }
    if (auto l = std::dynamic_pointer_cast<Light>(entity)) {
        auto& lights = m_localLightingEnvironment.lightArray;
        const int i = lights.findIndex(l);
        if (i >= 0) {
            lights.remove(i);
            // Stamped only if the light was in the list, so removing a light the scene does not
            // hold does not count as a lighting change.
            m_lastLightChangeTime = System::time();
        }
    }
}

// The null test matters: remove leaves null slots in the array, and a null argument could
// otherwise match one of them.
bool Scene::contains(const std::shared_ptr<Entity>& entity) const { return entity && m_entityArray.contains(entity); }

// The type must match exactly, including case. Null comes back both for an unknown type and when
// insert refuses the entity because its name is taken.
std::shared_ptr<Entity> Scene::createEntity(const std::string& entityType, const std::string& name, const Any& any) {
    AnyTableReader propertyTable(any);
    std::shared_ptr<Entity> e;
    if (entityType == "VisibleEntity") {
        e = VisibleEntity::create(name, this, propertyTable, m_modelTable);
    } else if (entityType == "Entity") {
        e = NullEntity::create(name, this, propertyTable);
    } else if (entityType == "Light") {
        e = Light::create(name, this, propertyTable);
    } else if (entityType == "Camera") {
        e = Camera::create(name, this, propertyTable);
    } else if (entityType == "MarkerEntity") {
        e = MarkerEntity::create(name, this, propertyTable);
    } else if (entityType == "Skybox") {
        e = Skybox::create(name, this, propertyTable);
    }
    m_lastStructuralChangeTime = System::time();
    return e ? insert(e) : nullptr;
}

// The model table, scene name, default camera name and editing flag survive this call; load
// empties the model table itself.
void Scene::clear() {
    m_dependencyTable.clear();
    m_entityTable.clear();
    m_labelTable.clear();
    m_entityArray.clear();
    m_cameraArray.clear();
    m_materialArray.clear();
    m_needEntitySort = false;
    m_localLightingEnvironment = LocalLightingEnvironment();
    m_skybox.reset();
    m_time = 0.0;
    m_sourceAny = Any();
    // One reading is shared, so all three change times start out equal.
    const double now = System::time();
    m_lastStructuralChangeTime = m_lastVisibleChangeTime = m_lastLightChangeTime = now;
}

Any Scene::load(const std::string& path) {
    // Checked before anything is cleared, so a wrong path leaves the current scene as it was.
    if (!FileSystem::exists(path, false, false)) {
        std::cerr << "File Don't exist " << path << std::endl;
        return Any();
    }
    clear();
    m_modelTable.clear();
    m_name = path;
    return loadFromFile(path);
}

// Adds to the scene without clearing it. Materials are appended, entities whose names are already
// taken are skipped, and the lighting is replaced only if the file has an entry for it.
Any Scene::loadFromFile(const std::string& path) {
    if (!FileSystem::exists(path, false, false)) {
        std::cerr << "File Don't exist " << path << std::endl;
        return Any();
    }

    // The folder or pack beside the file holds its models and textures.
    const std::string folder = FilePath::parent(path) + "/" + FilePath::base(path);
    // For a parent "scenes" and base "room" this tries scenes/room.zip, then scenes/room.lbp, and
    // otherwise adds scenes/room without testing that it exists. It has to come before the
    // materials below, whose files are looked up through System::findDataFile.
    if (FileSystem::exists(folder + ".zip", false, false)) {
        System::addDataDirectory(folder + ".zip");
        std::cerr << "+ Zipped DataDirectory: " << folder + ".zip" << std::endl;
    } else if (FileSystem::exists(folder + ".lbp", false, false)) {
        System::addDataDirectory(folder + ".lbp");
        std::cerr << "+ LBP DataDirectory: " << folder + ".lbp" << std::endl;
    } else {
        System::addDataDirectory(folder);
        std::cerr << "+ DataDirectory: " << folder << std::endl;
    }

    Any any;
    any.load(path);
    any.verifyType(Any::TABLE);
    m_sourceAny = any;

    // Must run before the entities are read: insert appends each light to this environment's
    // lightArray, and assigning the environment afterwards would discard them.
    if (any.containsKey("localLightingEnvironment")) {
        m_localLightingEnvironment = LocalLightingEnvironment(any["localLightingEnvironment"]);
    }

    if (any.containsKey("materials")) {
        const Any& materials = any["materials"];
        materials.verifyType(Any::TABLE);
        for (const auto& [materialName, fileAny] : materials.table()) {
            const std::string& file = fileAny.string();
            const std::string resolved = System::findDataFile(file, true);
            std::cerr << "+ LOAD Matherial: " << materialName << "   " << resolved << std::endl;
            Any specAny;
            specAny.load(resolved);
            UniversalMaterial::Specification spec(specAny);
            // Kept so the scene writes the same "materials" entry back.
            spec.filename = file;
            m_materialArray.push_back(UniversalMaterial::create(materialName, spec));
        }
    }

    if (any.containsKey("entities")) {
        const Any& entities = any["entities"];
        entities.verifyType(Any::TABLE);
        for (const auto& [entityName, entityAny] : entities.table()) {
            entityAny.verifyType(Any::TABLE);
            // The table key is the entity's name, while the name of the value itself gives its
            // type.
            std::shared_ptr<Entity> e = createEntity(entityAny.name(), entityName, entityAny);
            if (!e) continue;
            std::cerr << "+ Add entry " << e->name() << " " << e->sceneLabel << std::endl;
            if (auto v = std::dynamic_pointer_cast<VisibleEntity>(e)) {
                // Registers the model the entity uses, so that visible entities created later,
                // which are handed this table, can find it under its name.
                if (auto m = v->articulatedModel()) m_modelTable.set(m->name(), m);
            }
        }
    }
    return any;
}

// Only records the names; they are looked up when the sort runs at the next onSimulation, and a
// dependency that names no entity is then ignored. Several calls for one entity add up.
void Scene::setOrder(const std::string& entityName, const std::string& dependsOn) {
    m_dependencyTable[entityName].push_back(dependsOn);
    m_needEntitySort = true;
}

void Scene::sortEntitiesByDependency() {
    // Depth-first: every entity after the ones it depends on; empty slots go.
    Array<std::shared_ptr<Entity>> sorted;
    std::set<std::string> done, visiting;
    // A std::function, because the lambda has to call itself. With [A, B, C] and A depending on C,
    // visiting A places C first, giving [C, A, B]. If A and B depend on each other, the visit to B
    // finds A still in visiting and returns, giving [B, A].
    std::function<void(const std::shared_ptr<Entity>&)> visit = [&](const std::shared_ptr<Entity>& e) {
        if (done.count(e->name()) || visiting.count(e->name())) return; // cycles are broken, not fatal
        visiting.insert(e->name());
        Array<std::string> deps;
        if (m_dependencyTable.get(e->name(), deps)) {
            for (const auto& d : deps) {
                auto dep = entity(d);
                if (dep) visit(dep);
            }
        }
        visiting.erase(e->name());
        done.insert(e->name());
        sorted.push_back(e);
    };
    for (const auto& e : m_entityArray)
        if (e) visit(e);
    m_entityArray = sorted;
    m_needEntitySort = false;
}

void Scene::onSimulation(double deltaTime) {
    // Sorting comes before the loop, so an entity is stepped after those it depends on and can use
    // their state from this same step.
    if (m_needEntitySort && !m_dependencyTable.empty()) sortEntitiesByDependency();
    // A NaN step means the clock stands still; adding it would turn m_time into NaN for good.
    // Entities still receive the NaN below.
    if (!std::isnan(deltaTime)) m_time += deltaTime;

    for (const auto& e : m_entityArray) {
        if (!e) continue;
        e->onSimulation(m_time, deltaTime);
        if (std::dynamic_pointer_cast<Light>(e)) {
            // Taking the maximum keeps the scene's time from moving back when an entity that
            // changed earlier follows a newer one.
            m_lastLightChangeTime = std::max(m_lastLightChangeTime, e->lastChangeTime());
        } else if (std::dynamic_pointer_cast<VisibleEntity>(e)) {
            m_lastVisibleChangeTime = std::max(m_lastVisibleChangeTime, e->lastChangeTime());
        }
    }
    if (m_editing) m_lastEditingTime = System::time();
}

void Scene::setTime(double t) {
    m_time = t;
    // Twice, so every previous frame equals its frame at the new time.
    onSimulation(std::nan(""));
    onSimulation(std::nan(""));
}

// The array is not emptied here, so a caller that reuses one across frames must clear it first.
void Scene::onPose(Array<std::shared_ptr<Surface>>& surfaceArray) {
    for (const auto& e : m_entityArray)
        if (e) e->onPose(surfaceArray, true);
}

std::shared_ptr<Entity> Scene::intersect(const Ray& ray, float& distance, bool intersectMarkers,
                                         const Array<std::shared_ptr<Entity>>& exclude) {
    std::shared_ptr<Entity> hit;
    for (const auto& e : m_entityArray) {
        if (!e || exclude.contains(e)) continue;
        if (!intersectMarkers && std::dynamic_pointer_cast<MarkerEntity>(e)) continue;
        // The last entity to report a hit wins, so finding the nearest relies on each entity
        // returning true only for a hit closer than distance and then lowering it. Starting at
        // 100, a hit at 40 sets distance to 40, and a later entity at 60 must return false.
        if (e->intersect(ray, distance)) hit = e;
    }
    return hit;
}

// Follows the same rule for distance as intersect; info is passed on to each tested entity and not
// read here.
std::shared_ptr<Entity> Scene::intersectBounds(const Ray& ray, float& distance, bool intersectMarkers,
                                               const Array<std::shared_ptr<Entity>>& exclude, void* info) {
    std::shared_ptr<Entity> hit;
    for (const auto& e : m_entityArray) {
        if (!e || exclude.contains(e)) continue;
        if (!intersectMarkers && std::dynamic_pointer_cast<MarkerEntity>(e)) continue;
        if (e->intersectBounds(ray, distance, info)) hit = e;
    }
    return hit;
}

// An unknown name gives null, which sortEntitiesByDependency and defaultCamera rely on.
std::shared_ptr<Entity> Scene::entity(const std::string& name) const {
    std::shared_ptr<Entity> e;
    m_entityTable.get(name, e);
    return e;
}

std::shared_ptr<Entity> Scene::entityBySceneLabel(const std::string& label) const {
    std::shared_ptr<Entity> e;
    m_labelTable.get(label, e);
    return e;
}

void Scene::getEntityNames(Array<std::string>& names) const {
    for (const auto& e : m_entityArray)
        if (e) names.push_back(e->name());
}

void Scene::getCameraNames(Array<std::string>& names) const {
    for (const auto& c : m_cameraArray) names.push_back(c->name());
}

std::shared_ptr<Camera> Scene::defaultCamera() const {
    // The cast also fails when the default name belongs to an entity that is not a camera, so that
    // case falls back to the first camera in the list, or null if there is none.
    if (auto c = std::dynamic_pointer_cast<Camera>(entity(m_defaultCameraName))) return c;
    return m_cameraArray.empty() ? nullptr : m_cameraArray[0];
}

void Scene::setEditing(bool e) {
    m_editing = e;
    // Stamped when editing is switched off as well as on; while it is on, onSimulation renews the
    // time at every step.
    m_lastEditingTime = System::time();
}

// Built from the live objects and not from m_sourceAny, under the same three keys loadFromFile
// reads. Entities that decline to be saved are left out.
Any Scene::toAny() const {
    Any a(Any::TABLE);
    Any entities(Any::TABLE);
    for (const auto& e : m_entityArray)
        if (e && e->shouldBeSaved()) entities[e->name()] = e->toAny();
    a["entities"] = entities;

    Any materials(Any::TABLE);
    // Writes just the file name of each material, so changes made to a material in memory are not
    // part of the result.
    for (const auto& m : m_materialArray)
        if (m) materials[m->name()] = m->specification().filename;
    a["materials"] = materials;

    a["localLightingEnvironment"] = m_localLightingEnvironment.toAny();
    return a;
}

} // namespace G3D
