/*
 * Writes a stage and its engine scene to disk as a scene file with a data folder beside it, and
 * reads such a dump back into a `Plan`. `write` builds the whole dump in a temporary folder
 * through `writeAll` and then renames it into place. `read` only fills the plan and touches no
 * stage: it finds the data folder, then reads materials and entities, resolving the material and
 * model files they name. Inside, problems travel as `WriteFailure` or `Refusal` exceptions, which
 * `write` and `read` turn into a false result and a message. Engine file system calls run under
 * one shared mutex, mostly held in short scopes.
 */
#include "LumenbaseScene.h"
#include "AssetsDirectory.h"
#include "G3D/Any.h"
#include "G3D/FileNotFound.h"
#include "G3D/FileSystem.h"
#include "G3D/Matrix3.h"
#include "G3D/ParseError.h"
#include "G3D/System.h"
#include "GLG3D/ArticulatedModel.h"
#include "GLG3D/Entity.h"
#include "GLG3D/FileSystemLock.h"
#include "GLG3D/Scene.h"
#include "GLG3D/UniversalMaterial.h"
#include "GLG3D/VisibleEntity.h"
#include "Guid.h"
#include "Shellkit.h"
#include "Stage.h"
#include "StageEntry.h"
#include "StageEntryLight.h"
#include "StageMaterial.h"
#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace LumenbaseScene {

namespace {

// Accepts both slash kinds on every platform. Only the last extension goes, so "out/room.v2.scn"
// gives "room.v2", and a leading dot does not count as one: ".scn" stays ".scn".
std::string baseName(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string fileName(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// An empty folder returns the bare name; adding a slash there would turn a relative name into one
// at the root.
std::string join(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    const char last = folder.back();
    return last == '/' || last == '\\' ? folder + name : folder + "/" + name;
}

// The lambda takes unsigned char because `std::tolower` is undefined for negative values, which
// plain char can give for bytes above 127.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// A failed write: the file and the reason.
struct WriteFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void failWrite(const std::string& file, const std::string& why) {
    throw WriteFailure("\"" + file + "\" could not be written: " + why);
}

// A file name that does not collide, ignoring case, with one already used.
std::string freeName(const std::string& stem, const std::string& extension, std::set<std::string>& used) {
    // With "Wood.png" taken, "wood.png" becomes "wood_2.png", then "wood_3.png". The set holds
    // lower-case names, while the returned name keeps its case.
    std::string name = stem + extension;
    for (int n = 2; used.count(lower(name)); ++n) {
        name = stem;
        name += "_" + std::to_string(n);
        name += extension;
    }
    used.insert(lower(name));
    return name;
}

// The dump's own files go through the engine's file system, under its lock.
bool engineIsFile(const std::string& path) {
    // The false arguments make the engine look at the disk instead of its cached listing, which
    // may not know a file written a moment ago.
    G3D::GMutexLock lock(&G3D::engineFileSystemMutex());
    return G3D::FileSystem::exists(path, false) && !G3D::FileSystem::isDirectory(path, false);
}

bool engineCopy(const std::string& from, const std::string& to) {
    G3D::GMutexLock lock(&G3D::engineFileSystemMutex());
    return G3D::FileSystem::copyFile(from, to);
}

// Holds rotation and translation only; an entry without a transform gets the identity rotation.
// Scale does not fit in this frame, so `writeAll` stores a decal's scale under its own key.
G3D::CoordinateFrame localFrame(const StageEntry& entry) {
    G3D::Matrix3 rotation = G3D::Matrix3::identity();
    if (entry.entryTransform()) entry.entryTransform()->rotation(rotation);
    return G3D::CoordinateFrame(rotation, entry.translation());
}

// The name an entry's entity has in the scene (its uuid for one without).
std::string entityName(const StageEntry& entry) { return entry.entity() ? entry.entity()->name() : entry.uuid(); }

// Expects the folder `work` to exist and throws `WriteFailure` when a file cannot be written. It
// also changes live objects: model and material specifications get their dump file names, and the
// scene's material array is rebuilt.
void writeAll(const Stage& stage, G3D::Scene& scene, const std::string& work, const std::string& workScene) {
    // Which entry each engine object stands for.
    std::map<const G3D::Entity*, std::shared_ptr<StageEntry>> entries;
    for (const auto& [uuid, entry] : stage.stageEntries())
        if (entry && entry->entity()) entries[entry->entity().get()] = entry;
    const std::shared_ptr<StageEntry> root = stage.root();

    // Starts from the engine's own table so that its other settings survive; "entities" and
    // "materials" are replaced further down.
    G3D::Any top = scene.toAny();
    G3D::Any entities(G3D::Any::TABLE);
    // One set serves geometry caches, material files and textures, because they all land in the
    // same folder.
    std::set<std::string> used;
    std::map<const G3D::ArticulatedModel*, std::string> caches;
    auto list = scene.entityArray(); // a copy: writing must not see the scene change
    for (const std::shared_ptr<G3D::Entity>& entity : list) {
        if (!entity || (root && entity == root->entity())) continue; // every stage has its own root
        const auto found = entries.find(entity.get());
        // The stage's nulls are engine entities the engine would not save.
        if (found == entries.end() && !entity->shouldBeSaved()) continue;
        G3D::Any any = entity->toAny();
        if (found != entries.end()) {
            const StageEntry& entry = *found->second;
            // From here the stage's values replace what the engine wrote for the same keys.
            any["sceneLabel"] = entry.label();
            any["frame"] = localFrame(entry).toAny();
            const std::shared_ptr<StageEntry> parent = entry.parent();
            // The root is not saved, so its children get an empty parent name instead of one that
            // would name nothing in the dump.
            any["sceneParent"] = parent && parent != root ? entityName(*parent) : std::string();
            if (entry.type() == StageEntryTypeDecal) any["scale"] = entry.scale().toAny();
            // The light's own settings, as they reach the engine light when
            // it is next refreshed (the engine light may lag behind).
            if (auto light = dynamic_cast<const StageEntryLight*>(&entry)) {
                // Indexed by the light type, in the order `readEntity` maps back: OMNI to 1,
                // DIRECTIONAL to 2 and anything else to 0.
                static const char* const kinds[] = {"SPOT", "OMNI", "DIRECTIONAL"};
                const int kind = int(light->lightType());
                any["enabled"] = light->lightActive();
                any["type"] = kind >= 0 && kind <= 2 ? kinds[kind] : "SPOT";
                any["spotSquare"] = light->lightSquare();
                // Intensity has no key of its own and is multiplied in: colour (1, 0.5, 0) at
                // intensity 2 is written as (2, 1, 0).
                any["color"] = (light->lightColor() * light->lightIntensity()).toAny();
                // The stage keeps the full cone angle and the dump half of it, so 90 is written as
                // 45.
                any["spotHalfAngle"] = 0.5f * light->lightAngle();
                any["penumbra"] = light->lightPenumbra();
                any["attenuation0"] = light->lightAttenuation().x;
                any["attenuation1"] = light->lightAttenuation().y;
                any["attenuation2"] = light->lightAttenuation().z;
                any["castsShadows"] = light->lightShadow();
                any["shadowMapRes"] = int(light->lightShadowResolution());
                // Clip distances change sign on the way out: a near clip of 0.01 is written as
                // -0.01, the same sign as the defaults in `readEntity`.
                any["nearPlaneZLimit"] = -light->lightShadowNearClip();
                any["farPlaneZLimit"] = -light->lightShadowFarClip();
            }
        }
        auto visible = std::dynamic_pointer_cast<G3D::VisibleEntity>(entity);
        const std::shared_ptr<G3D::ArticulatedModel> model = visible ? visible->articulatedModel() : nullptr;
        if (model) {
            // Keyed by model object, so entities that share a model also share one cache file.
            auto cache = caches.find(model.get());
            if (cache == caches.end()) {
                // Two models of one name get two files, not one over the other.
                const std::string name = freeName(model->name(), ".lbg", used);
                const std::string path = join(work, name);
                {
                    // This scope must end before `engineIsFile`, which takes the same lock itself.
                    G3D::GMutexLock lock(&G3D::engineFileSystemMutex());
                    model->saveGeometryCache(path);
                }
                // The file's presence is the test of success, as the save call's outcome is not
                // otherwise looked at.
                if (!engineIsFile(path)) failWrite(path, "the geometry cache was not written");
                cache = caches.emplace(model.get(), name).first;
            }
            // A bare name, not a path: the folder is still the temporary one and will be renamed,
            // and `resolve` looks names up in the data folder.
            model->specification().filename = cache->second;
            any["modelSpec"] = model->specification().toAny();
        }
        entities[entity->name()] = any;
    }
    // Entries the engine does not draw (the nulls) have no engine entity;
    // they are written as the engine writes a plain entity.
    for (const auto& [uuid, entry] : stage.stageEntries()) {
        // Skips the root and entries the loop above already wrote, so a null that has an engine
        // entity is not replaced by this plainer table.
        if (!entry || entry == root || (entry->entity() && entities.containsKey(entityName(*entry)))) continue;
        if (entry->type() != StageEntryTypeNull) continue;
        G3D::Any any(G3D::Any::TABLE, "Entity");
        const std::shared_ptr<StageEntry> parent = entry->parent();
        any["sceneParent"] = parent && parent != root ? entityName(*parent) : std::string();
        any["sceneLabel"] = entry->label();
        any["sceneLabelSecondary"] = std::string();
        any["frame"] = localFrame(*entry).toAny();
        entities[entityName(*entry)] = any;
    }
    top["entities"] = entities;

    G3D::Any materials(G3D::Any::TABLE);
    // Each texture file is copied once, under its own name; another file of
    // that name (from another folder) gets a numbered name, and its material
    // names that copy.
    std::map<std::string, std::string> copies;
    // Emptied first so that the array ends up with exactly the engine materials of the stage,
    // without repeats after a second export.
    scene.materialArray().clear();
    for (const auto& [uuid, material] : stage.stageMaterials()) {
        const std::shared_ptr<G3D::UniversalMaterial> engine = material ? material->universalMaterial() : nullptr;
        if (!engine) continue;
        scene.materialArray().push_back(engine);
        // Set on the live specification, and before the copy below is taken, so both carry the new
        // file name.
        engine->specification().filename = freeName(engine->name(), ".lbu", used);
        // The dump's copy may name renamed texture copies; the live one keeps its files.
        G3D::UniversalMaterial::Specification spec = engine->specification();
        for (G3D::Texture::Specification* texture : {&spec.lambertian, &spec.glossy, &spec.normals}) {
            const std::string from = texture->filename;
            // An unset or absent texture is no failure: the material keeps the name it had and
            // nothing is copied.
            if (from.empty() || !engineIsFile(from)) continue;
            std::error_code ec;
            // Two spellings of one file, such as "tex/a.png" and "tex/../tex/a.png", reduce to one
            // key and so to one copy. If the path cannot be resolved, its spelling serves as the
            // key.
            std::string source = fs::weakly_canonical(from, ec).string();
            if (ec) source = from;
            auto copy = copies.find(source);
            if (copy == copies.end()) {
                const std::string own = fileName(from);
                const size_t dot = own.find_last_of('.');
                // "wood.png" splits into "wood" and ".png" so that a number goes before the
                // extension. Names like "README" or ".wood" have none and are used whole.
                const bool stemOnly = dot == std::string::npos || dot == 0;
                const std::string name =
                    freeName(stemOnly ? own : own.substr(0, dot), stemOnly ? std::string() : own.substr(dot), used);
                const std::string to = join(work, name);
                if (!engineCopy(from, to) || !engineIsFile(to)) failWrite(to, "the copy failed");
                copy = copies.emplace(source, name).first;
            }
            // The import reads only the file name: a renamed copy is named bare.
            if (copy->second != fileName(from)) texture->filename = copy->second;
        }
        // The file is saved under the name chosen by `freeName`, which the "materials" table then
        // maps from the material's name; `readMaterial` follows that entry back.
        const std::string path = join(work, spec.filename);
        try {
            spec.toAny().save(path);
        } catch (const G3D::ParseError& e) {
            failWrite(path, e.message);
        }
        materials[engine->name()] = spec.filename;
    }
    top["materials"] = materials;
    // Saved last, when the files it names have been written.
    try {
        top.save(workScene);
    } catch (const G3D::ParseError& e) {
        failWrite(workScene, e.message);
    }
}

} // namespace

// The scene path without its extension: "out/room.scn" has its data in "out/room".
std::string dumpFolder(const std::string& scenePath) { return join(folderOf(scenePath), baseName(scenePath)); }

// Picks the first that exists of "room.zip", "room.lbp/Data" and "room". The last is returned
// without a check, so a missing folder only shows when a file in it is looked up. `logLine`
// reports the choice.
std::string dataFolder(const std::string& scenePath, std::string& logLine) {
    std::string dump = dumpFolder(scenePath);
    std::string zip = dump + ".zip";
    std::string lbp = dump + ".lbp/Data";
    G3D::GMutexLock lock(&G3D::engineFileSystemMutex());
    if (G3D::FileSystem::exists(zip, false, false)) {
        logLine = "+ Zipped DataDirectory: " + zip;
        return zip;
    }
    if (G3D::FileSystem::exists(lbp, false, false)) {
        logLine = "+ LBP DataDirectory: " + lbp;
        return lbp;
    }
    logLine = "+ DataDirectory: " + dump;
    return dump;
}

// Only describes the dump folder as a library; nothing is created on disk here.
std::shared_ptr<AssetsDirectory> newLibrary(const std::string& scenePath) {
    auto library = std::make_shared<AssetsDirectory>();
    library->uuid = Guid::create(true);
    library->label = baseName(scenePath);
    library->path = dumpFolder(scenePath);
    library->createdTime = int64_t(std::time(nullptr));
    library->modifiedTime = library->createdTime;
    return library;
}

// On false, `error` holds a complete message for the user; on true it is left as it was. An
// existing dump of the same name is replaced.
bool write(const Stage& stage, G3D::Scene& scene, const std::string& scenePath, std::string& error) {
    // A bare file name has no folder part, and "." then stands for the current folder.
    const std::string parent = folderOf(scenePath).empty() ? std::string(".") : folderOf(scenePath);
    const std::string target = dumpFolder(scenePath);
    // Placed beside the target rather than in a system temporary folder, because a rename cannot
    // move a folder across file systems.
    const std::string temporary = join(parent, "." + baseName(scenePath) + ".writing-" + Guid::create(false));
    std::error_code ec;
    // `create_directory` also returns false, with no error code, when the folder already exists;
    // hence the two reasons in the message.
    if (!fs::create_directory(temporary, ec)) {
        error = "The scene dump could not be written into \"" + parent +
                "\": " + (ec ? ec.message() : std::string("the folder could not be made")) +
                ". Choose a folder you may write to.";
        return false;
    }
    const std::string work = join(temporary, baseName(scenePath));
    const std::string workScene = join(temporary, fileName(scenePath));
    const std::string old = join(temporary, "previous");
    bool movedOld = false;
    try {
        bool made = false;
        {
            // Held only for making the folder; `writeAll` takes the lock anew around its own
            // engine calls.
            G3D::GMutexLock lock(&G3D::engineFileSystemMutex());
            made = G3D::FileSystem::createDirectory(work) && G3D::FileSystem::isDirectory(work, false);
        }
        if (!made) failWrite(work, "the folder could not be made");
        writeAll(stage, scene, work, workScene);
        // Into place: the folder first, then the scene file that names it.
        if (fs::exists(target, ec)) {
            // The earlier dump is moved aside, not deleted, so the handler below can bring it back
            // if a later step fails.
            fs::rename(target, old, ec);
            if (ec) failWrite(target, ec.message());
            movedOld = true;
        }
        fs::rename(work, target, ec);
        if (ec) failWrite(target, ec.message());
        // Renaming onto an existing file replaces it, so the old scene file stays in place until
        // this last step.
        fs::rename(workScene, scenePath, ec);
        if (ec) {
            // The new folder must go first: the handler moves the old one back only when nothing
            // stands at `target`.
            fs::remove_all(target);
            failWrite(scenePath, ec.message());
        }
    } catch (const WriteFailure& failure) {
        std::error_code ignored;
        // Has to run before the temporary folder is removed, since the earlier dump lies inside
        // it.
        if (movedOld && !fs::exists(target, ignored)) fs::rename(old, target, ignored);
        fs::remove_all(temporary, ignored);
        error = std::string("The scene dump was not written: ") + failure.what() +
                ". Nothing was left behind; free some space or choose another folder and export again.";
        return false;
    }
    // Takes the earlier dump, if there was one, along with the temporary folder.
    fs::remove_all(temporary, ec);
    G3D::GMutexLock lock(&G3D::engineFileSystemMutex());
    // The renames went through `std::filesystem`, so the engine's cached listings of both folders
    // are out of date.
    G3D::FileSystem::clearCache(parent);
    G3D::FileSystem::clearCache(target);
    return true;
}

// ---- reading

namespace {

// Its text is a clause without a full stop, as `read` sets it in the middle of a sentence.
struct Refusal : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A name that leaves the folders it is looked up in.
bool climbsOut(const std::string& name) {
    // Empty names, absolute paths and anything with a colon, such as a drive letter, are refused
    // outright.
    if (name.empty() || name[0] == '/' || name[0] == '\\' || name.find(':') != std::string::npos) return true;
    size_t start = 0;
    while (start <= name.size()) {
        const size_t end = name.find_first_of("/\\", start);
        const std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Compares whole path parts: "a/../b" is refused, while "a..b" passes.
        if (part == "..") return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

// Beside the scene file, then in the data folder, then on the engine's own
// search list; "" when none has it.
std::string resolve(const Plan& plan, const std::string& name, const std::string& what) {
    // Checked before any lookup, so a refused name never reaches the disk.
    if (climbsOut(name)) throw Refusal(what + " \"" + name + "\" names a file outside the dump's folders");
    G3D::GMutexLock lock(&G3D::engineFileSystemMutex());
    // The data folder may be a .zip, which the engine's file system can look into like a folder;
    // `std::filesystem` could not.
    for (const std::string& folder : {folderOf(plan.scenePath), plan.dataFolder}) {
        std::string path = join(folder, name);
        if (G3D::FileSystem::exists(path, false, false) && !G3D::FileSystem::isDirectory(path, false)) return path;
    }
    std::string found = G3D::System::findDataFile(name, false, false);
    // A miss ends in a `Refusal`, so callers never receive an empty path.
    if (found.empty())
        throw Refusal(what + " \"" + name + "\" was found neither beside the scene nor in \"" + plan.dataFolder + "\"");
    return found;
}

// Typed reads of one entity table: an absent key keeps its default, a
// present one must have its type.
struct Keys {
    // A reference, so the table must outlive this object and the pointers `find` returns.
    const G3D::Any& table;
    std::string where;

    const G3D::Any* find(const char* key) const { return table.containsKey(key) ? &table[key] : nullptr; }
    [[noreturn]] void wrong(const char* key, const char* type) const {
        throw Refusal("the key \"" + std::string(key) + "\" of " + where + " is not " + type);
    }
    [[noreturn]] void missing(const char* key) const { throw Refusal(where + " has no \"" + std::string(key) + "\""); }
    std::string text(const char* key, const std::string& fallback = "") const {
        const G3D::Any* a = find(key);
        if (!a) return fallback;
        if (a->type() != G3D::Any::STRING) wrong(key, "a string");
        return a->string();
    }
    // With `required`, an absent key is refused and `fallback` is not used.
    bool flag(const char* key, bool fallback, bool required = false) const {
        const G3D::Any* a = find(key);
        if (!a) {
            if (required) missing(key);
            return fallback;
        }
        if (a->type() != G3D::Any::BOOLEAN) wrong(key, "a boolean");
        return a->boolean();
    }
    double number(const char* key, double fallback) const {
        const G3D::Any* a = find(key);
        if (!a) return fallback;
        if (a->type() != G3D::Any::NUMBER) wrong(key, "a number");
        return a->number();
    }
    template <class T>
    T value(const char* key, const T& fallback, const char* type) const {
        const G3D::Any* a = find(key);
        if (!a) return fallback;
        try {
            // The engine types read themselves from an `Any` and throw `ParseError` on a mismatch,
            // which becomes a `Refusal` naming the key.
            return T(*a);
        } catch (const G3D::ParseError&) {
            wrong(key, type);
        }
    }
};

// The kind comes from the name in front of the table, as in Light { ... }. The entity joins the
// plan only at the end, once all its keys have been read.
void readEntity(Plan& plan, const std::string& name, const G3D::Any& any) {
    if (any.type() != G3D::Any::TABLE) throw Refusal("the entity \"" + name + "\" is not a table");
    const std::string& type = any.name();
    EntityPlan e;
    if (type == "VisibleEntity")
        e.type = StageEntryTypeModel;
    else if (type == "Light")
        e.type = StageEntryTypeLight;
    else if (type == "Decal")
        e.type = StageEntryTypeDecal;
    else if (type == "Entity")
        e.type = StageEntryTypeNull;
    else
        return; // cameras and the rest belong to the engine
    const Keys k{any, "the " + type + " \"" + name + "\""};
    e.name = name;
    e.parent = k.text("sceneParent");
    e.label = k.text("sceneLabel");
    e.secondaryLabel = k.text("sceneLabelSecondary");
    e.frame = k.value<G3D::CoordinateFrame>("frame", G3D::CoordinateFrame(), "a coordinate frame");
    if (e.type == StageEntryTypeModel) {
        // Required, unlike most keys: a model without "visible" is refused.
        e.visible = k.flag("visible", true, true);
        const G3D::Any* spec = k.find("modelSpec");
        if (!spec) k.missing("modelSpec");
        std::string file;
        try {
            file = G3D::ArticulatedModel::Specification(*spec).filename;
        } catch (const G3D::ParseError&) {
            k.wrong("modelSpec", "a model specification");
        }
        // Resolved while reading, so a missing model file stops the import before the stage is
        // touched.
        e.modelFile = resolve(plan, file, "The model of " + k.where);
        if (const G3D::Any* meshes = k.find("meshMaterials")) {
            if (meshes->type() != G3D::Any::TABLE) k.wrong("meshMaterials", "a table");
            for (const auto& [mesh, material] : meshes->table()) {
                if (material.type() != G3D::Any::STRING) k.wrong("meshMaterials", "a table of strings");
                // The two lists grow together: index i of one belongs to index i of the other.
                e.meshNames.push_back(mesh);
                e.meshMaterials.push_back(material.string());
            }
        }
    } else if (e.type == StageEntryTypeLight) {
        e.enabled = k.flag("enabled", false);
        const std::string kind = k.text("type");
        // An absent or unknown type counts as a spot light, 0.
        e.lightType = kind == "OMNI" ? 1 : kind == "DIRECTIONAL" ? 2 : 0;
        e.spotSquare = k.flag("spotSquare", false);
        e.color = k.value<G3D::Color3>("color", G3D::Color3(1, 1, 1), "a colour");
        e.spotHalfAngle = float(k.number("spotHalfAngle", 1));
        e.penumbra = float(k.number("penumbra", 1));
        e.attenuation = G3D::Vector3(float(k.number("attenuation0", 0.01)), float(k.number("attenuation1", 0)),
                                     float(k.number("attenuation2", 0)));
        e.castsShadows = k.flag("castsShadows", false);
        // The light takes 1 to its bound; a larger number would not even fit
        // the integer the import makes of it.
        const double resolution = k.number("shadowMapRes", 1024);
        // Finiteness is tested first because `std::clamp` would pass a NaN through. So 0 becomes
        // 1, while NaN and infinity become 1024.
        e.shadowMapRes = std::isfinite(resolution)
                             ? std::clamp(resolution, 1.0, double(StageEntryLight::maxShadowResolution))
                             : 1024.0;
        e.nearPlaneZLimit = float(k.number("nearPlaneZLimit", -0.01));
        e.farPlaneZLimit = float(k.number("farPlaneZLimit", -1000));
    } else if (e.type == StageEntryTypeDecal) {
        e.scale = k.value<G3D::Vector3>("scale", G3D::Vector3(0, 0, 0), "a Vector3");
        // A decal's visibility comes from "enabled", where a model's comes from "visible".
        e.visible = k.flag("enabled", false);
        e.uvOffsetStart = k.value<G3D::Vector2>("uvOffsetStart", G3D::Vector2(0, 0), "a Vector2");
        e.uvOffsetEnd = k.value<G3D::Vector2>("uvOffsetEnd", G3D::Vector2(1, 1), "a Vector2");
    }
    plan.entities.push_back(std::move(e));
}

void readMaterial(Plan& plan, const std::string& name, const G3D::Any& value) {
    if (value.type() != G3D::Any::STRING)
        throw Refusal("the material \"" + name + "\" does not name its material file");
    const std::string path = resolve(plan, value.string(), "The material file of \"" + name + "\"");
    // Log lines live in the plan, so they reach the caller only if the whole read succeeds.
    plan.log.push_back("+ LOAD Material: " + name + "   " + path);
    G3D::UniversalMaterial::Specification spec;
    try {
        spec = G3D::UniversalMaterial::Specification(G3D::Any::fromFile(path));
    } catch (const G3D::ParseError& e) {
        throw Refusal("the material file \"" + path + "\" does not read (line " + std::to_string(e.line) +
                      "): " + e.message);
    }
    MaterialPlan m;
    m.name = name;
    m.diffuseColor = spec.lambertianConstant.rgb();
    m.specularAmount = spec.specularAmount;
    m.specularRoughness = spec.specularRoughness;
    m.specularSharpness = spec.specularSharpness;
    m.reflectAmount = spec.reflectAmount;
    m.normalAmount = spec.normalAmount;
    // Folders are dropped, so "textures/wood.png" becomes "wood.png". Texture files are not looked
    // up here, and a missing one does not fail the read.
    m.diffuseFile = fileName(spec.lambertian.filename);
    m.specularFile = fileName(spec.glossy.filename);
    m.normalFile = fileName(spec.normals.filename);
    plan.materials.push_back(std::move(m));
}

} // namespace

// `result` is reset at once and filled only on success, so a failed read leaves an empty plan and
// never part of one.
bool read(const std::string& scenePath, Plan& result, std::string& error) {
    result = Plan();
    Plan plan;
    plan.scenePath = scenePath;
    plan.dumpFolder = dumpFolder(scenePath);
    {
        // The scope releases the lock before `dataFolder` takes it.
        G3D::GMutexLock lock(&G3D::engineFileSystemMutex());
        if (!G3D::FileSystem::exists(scenePath, false, false)) {
            error = "The scene file \"" + scenePath + "\" does not exist. Choose an existing scene dump.";
            return false;
        }
    }
    std::string ignored;
    // Must be set before any material or entity is read, because `resolve` searches this folder.
    plan.dataFolder = dataFolder(scenePath, ignored);
    try {
        G3D::Any top;
        try {
            top = G3D::Any::fromFile(scenePath);
        } catch (const G3D::ParseError& e) {
            throw Refusal("it does not read (line " + std::to_string(e.line) + "): " + e.message);
        }
        if (top.type() != G3D::Any::TABLE) throw Refusal("it is not a table");
        // Both tables may be absent; a scene without them reads as an empty plan.
        if (top.containsKey("materials")) {
            const G3D::Any& materials = top["materials"];
            if (materials.type() != G3D::Any::TABLE) throw Refusal("its \"materials\" is not a table");
            for (const auto& [name, value] : materials.table()) readMaterial(plan, name, value);
        }
        if (top.containsKey("entities")) {
            const G3D::Any& entities = top["entities"];
            if (entities.type() != G3D::Any::TABLE) throw Refusal("its \"entities\" is not a table");
            for (const auto& [name, value] : entities.table()) readEntity(plan, name, value);
        }
    } catch (const Refusal& r) {
        error = "The scene dump \"" + scenePath + "\" was not imported: " + r.what() +
                ". Nothing was added to the stage; mend the dump or export it again.";
        return false;
    } catch (const G3D::FileNotFound& f) {
        // Raised apart from parse errors when a file cannot be found on opening, so it needs its
        // own message.
        error = "The scene dump \"" + scenePath + "\" was not imported: \"" + f.filename +
                "\" was not found. Nothing was added to the stage.";
        return false;
    }
    result = std::move(plan);
    return true;
}

} // namespace LumenbaseScene
