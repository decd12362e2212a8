/*
 * Builds a whole scene from a prepared plan: an asset library, stage materials and one stage entry
 * per planned entity, then hangs the entries under their parents. Exec works in that order because
 * materials refer to the library, models to the materials, and parent links need all entries to
 * exist. The uuids are made at the first run and kept, so running exec again yields the same ids.
 * Undo works from those uuids and the entry list exec left behind, and puts back the default decal
 * material that was replaced.
 */
#include "ImportLumenbaseSceneCommand.h"
#include "Application.h"
#include "AssetsDirectory.h"
#include "G3D/System.h"
#include "GLG3D/ArticulatedModel.h"
#include "GLG3D/VisibleEntity.h"
#include "Guid.h"
#include "Project.h"
#include "QuillCoreStreams.h"
#include "Shellkit.h"
#include "Stage.h"
#include "StageEntryDecal.h"
#include "StageEntryLight.h"
#include "StageEntryModel.h"
#include "StageEntryNull.h"
#include "StageMaterial.h"
#include <algorithm>
#include <cmath>
#include <ctime>
#include <map>
#include <ostream>

namespace {

// A fixed id rather than a generated one: the decals made here refer to it, and the stage may
// already hold a material under it.
constexpr const char* defaultDecalUuid = "defaultDecal";

// Null when there is no application or no open project; exec and undo then return without touching
// anything.
Project* openProject() {
    Application* app = Application::current();
    return app ? app->project() : nullptr;
}

std::string fileName(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Copies translation and rotation only; a decal's scale is set separately.
void place(StageEntry& entry, const G3D::CoordinateFrame& frame) {
    entry.setTranslation(frame.translation);
    entry.setRotation(frame.rotation);
}

} // namespace

ImportLumenbaseSceneCommand::ImportLumenbaseSceneCommand(const std::string& panelUuid, LumenbaseScene::Plan plan,
                                                         bool mergeGeometry, bool preferAlembic)
    : StageCommand(panelUuid), m_plan(std::move(plan)), m_mergeGeometry(mergeGeometry), m_preferAlembic(preferAlembic) {
}

ImportLumenbaseSceneCommand::~ImportLumenbaseSceneCommand() = default;

void ImportLumenbaseSceneCommand::exec() {
    Stage* s = workspaceStage();
    Project* project = openProject();
    if (!s || !project) return;
    // The empty library uuid marks the first run. The two uuid lists run parallel to the plan's
    // materials and entities, so they must be filled exactly once, and the plan must keep its
    // order.
    if (m_libraryUuid.empty()) {
        m_libraryUuid = Guid::create(true);
        m_libraryTime = int64_t(std::time(nullptr));
        for (size_t i = 0; i < m_plan.materials.size(); ++i) m_materialUuids.push_back(Guid::create(true));
        for (size_t i = 0; i < m_plan.entities.size(); ++i) m_entryUuids.push_back(Guid::create(true));
    }
    // Set only once a stage and project were found, so undo does nothing after an exec that
    // returned early.
    m_ran = true;
    for (const std::string& line : m_plan.log)
        if (Shellkit::err) *Shellkit::err << line << std::endl;

    auto library = std::make_shared<AssetsDirectory>();
    library->uuid = m_libraryUuid;
    const std::string& scene = m_plan.scenePath;
    const size_t slash = scene.find_last_of("/\\");
    std::string label = slash == std::string::npos ? scene : scene.substr(slash + 1);
    // Only the last extension goes: "hall.v2.scn" becomes "hall.v2". A dot in first place is kept,
    // so ".scn" does not end as an empty label.
    if (const size_t dot = label.find_last_of('.'); dot != std::string::npos && dot > 0) label.resize(dot);
    library->label = label;
    // Materials and models name their files by this library's uuid plus a file name, with this
    // folder as the library's path.
    library->path = m_plan.dumpFolder;
    library->createdTime = m_libraryTime;
    library->modifiedTime = m_libraryTime;
    project->externalAssetsFilePaths().push_back(library);

    // Fetched before the new material goes in under the same uuid, so that undo can put it back.
    // It is null when the stage had none.
    m_replacedDecalMaterial = s->stageMaterial(std::string(defaultDecalUuid));
    auto decalMaterial = std::make_shared<StageMaterial>("Default Decal Material");
    decalMaterial->setUuid(defaultDecalUuid);
    s->addStageMaterial(decalMaterial);

    // Keyed by name for the mesh lookup below. If two planned materials share a name, both reach
    // the stage but the later one is found here.
    std::map<std::string, std::shared_ptr<StageMaterial>> materials;
    for (size_t i = 0; i < m_plan.materials.size(); ++i) {
        const LumenbaseScene::MaterialPlan& p = m_plan.materials[i];
        auto m = std::make_shared<StageMaterial>(p.name);
        m->setUuid(m_materialUuids[i]);
        m->setDiffuseColor(p.diffuseColor);
        m->setSpecularAmount(p.specularAmount);
        m->setSpecularRoughness(p.specularRoughness);
        m->setSpecularSharpness(p.specularSharpness);
        m->setReflectAmount(p.reflectAmount);
        m->setNormalAmount(p.normalAmount);
        // Library and file name are set as a pair; without a texture file both stay untouched.
        if (!p.diffuseFile.empty()) {
            m->setDiffuseLibrary(m_libraryUuid);
            m->setDiffuseFilename(p.diffuseFile);
        }
        if (!p.specularFile.empty()) {
            m->setSpecularLibrary(m_libraryUuid);
            m->setSpecularFilename(p.specularFile);
        }
        if (!p.normalFile.empty()) {
            m->setNormalLibrary(m_libraryUuid);
            m->setNormalFilename(p.normalFile);
        }
        s->addStageMaterial(m);
        materials[p.name] = m;
    }

    std::map<std::string, std::shared_ptr<StageEntry>> byName;
    // Links are only noted during the loop, because an entity may come before its parent in the
    // plan.
    std::map<std::string, std::string> parents;
    m_entries.clear();
    for (size_t i = 0; i < m_plan.entities.size(); ++i) {
        const LumenbaseScene::EntityPlan& p = m_plan.entities[i];
        std::shared_ptr<StageEntry> entry;
        if (p.type == StageEntryTypeModel) {
            auto model = std::make_shared<StageEntryModel>("Untitled Model");
            model->setUuid(m_entryUuids[i]);
            // The load uses the plan's own path and no library. Only afterwards is the reference
            // rewritten as the new library plus the bare file name.
            model->loadReference(project, "", p.modelFile, 1.0f, m_mergeGeometry, m_preferAlembic);
            model->setLabel(p.label);
            model->setVisibility(p.visible);
            model->setReferenceLibrary(m_libraryUuid);
            model->setReferenceFilename(fileName(p.modelFile));
            place(*model, p.frame);
            *out << "+ ADD MODEL: " << p.label << " | " << p.name << " | " << p.secondaryLabel << " | " << p.modelFile
                 << std::endl;
            // A model takes one material: that of the first mesh whose name is known. With
            // "missing", "brick", "wood", and only the last two planned, it gets "brick".
            for (size_t n = 0; n < p.meshMaterials.size(); ++n) {
                const auto found = materials.find(p.meshMaterials[n]);
                if (found == materials.end()) continue;
                model->setMaterial(found->second->uuid());
                // The link is held on both sides: the model has the material's uuid and the
                // material lists the model.
                found->second->addMappedObject(model->uuid());
                if (Shellkit::err)
                    *Shellkit::err << "  + Add Material: " << p.meshNames[n] << " <- " << p.meshMaterials[n]
                                   << std::endl;
                break;
            }
            entry = model;
        } else if (p.type == StageEntryTypeLight) {
            auto light = std::make_shared<StageEntryLight>("Untitled Light");
            light->setUuid(m_entryUuids[i]);
            light->setLabel(p.label);
            light->setVisibility(true);
            place(*light, p.frame);
            light->setLightActive(p.enabled);
            light->setLightType(StageEntryLight::StageEntryLightType(p.lightType));
            light->setLightSquare(p.spotSquare);
            light->setLightColor(p.color);
            // The plan holds the half angle and the light takes the full cone: 30 becomes 60.
            light->setLightAngle(2.0f * p.spotHalfAngle);
            light->setLightPenumbra(p.penumbra);
            light->setLightAttenuation(p.attenuation);
            light->setLightShadow(p.castsShadows);
            if (p.castsShadows) {
                // Rounds to the nearest whole number: 511.6 becomes 512, where a plain cast would
                // give 511.
                light->setLightShadowResolution(int32_t(std::floor(p.shadowMapRes + 0.5)));
                // The engine keeps the clip planes as negative z; the light as distances.
                light->setLightShadowNearClip(-p.nearPlaneZLimit);
                light->setLightShadowFarClip(-p.farPlaneZLimit);
            }
            light->updateLight();
            entry = light;
        } else if (p.type == StageEntryTypeDecal) {
            auto decal = std::make_shared<StageEntryDecal>("Untitled Decal");
            decal->setUuid(m_entryUuids[i]);
            decal->setLabel(p.label);
            decal->setVisibility(p.visible);
            decal->setUvOffsetStart(p.uvOffsetStart);
            decal->setUvOffsetEnd(p.uvOffsetEnd);
            place(*decal, p.frame);
            decal->setScale(p.scale);
            // Decals share the one default material made above.
            decal->setMaterial(defaultDecalUuid);
            entry = decal;
        } else {
            // Any other type becomes a null entry, which still carries its frame and can be the
            // parent of others.
            auto null = std::make_shared<StageEntryNull>("Untitled Null");
            null->setUuid(m_entryUuids[i]);
            null->setLabel(p.label);
            null->setVisibility(true);
            place(*null, p.frame);
            entry = null;
        }
        s->addEntryToRoot(entry);
        // With a repeated name the later entry is the one parents are found by, but m_entries
        // lists both, so undo reaches each.
        byName[p.name] = entry;
        m_entries.emplace_back(p.name, entry->uuid());
        if (!p.parent.empty()) parents[p.name] = p.parent;
    }
    // The map runs in order of child name, not in plan order.
    for (const auto& [child, parent] : parents) {
        const auto up = byName.find(parent);
        // A parent name that no entity has leaves the child at the root.
        if (up == byName.end()) continue;
        // Both ends are looked up in the stage again: an entry the stage
        // did not take is no link.
        const std::string childUuid = byName[child] ? byName[child]->uuid() : std::string();
        const std::shared_ptr<StageEntry> c = s->stageEntry(childUuid, true);
        if (!c) {
            *out << "Parent entry: NO ENTRY " << childUuid << std::endl;
            continue;
        }
        const std::shared_ptr<StageEntry> parentEntry = s->stageEntry(up->second->uuid(), true);
        if (!parentEntry) {
            *out << "Parent entry: NO PARENT " << up->second->uuid() << std::endl;
            continue;
        }
        // Asked before the child is taken out, so a refused link leaves it where it was.
        if (!s->addEntryToParentPossible(parentEntry, c)) {
            *out << "Parent entry: ISSUE " << parentEntry->uuid() << std::endl;
            continue;
        }
        // The entry is already at the root, so it has to leave its old place before it joins the
        // parent.
        s->removeEntry(c, false, false);
        s->addEntryToParent(parentEntry, c);
        *out << "Parent entry: " << c->label() << " -> " << parentEntry->label() << std::endl;
    }
    // Done once at the end, when the decals have their final places in the tree.
    s->rebuildDecalCollection();
    stageChanged();
    updateStageView();
    updateStage();
    if (Application* app = Application::current()) {
        app->updateProject();
        app->updateAssets();
    }
}

void ImportLumenbaseSceneCommand::undo() {
    Stage* s = m_ran ? workspaceStage() : nullptr;
    Project* project = openProject();
    if (!s || !project) return;
    // Removing a parent takes its children along.
    for (const auto& [name, uuid] : m_entries)
        if (auto model = std::dynamic_pointer_cast<StageEntryModel>(s->stageEntry(uuid, false)))
            model->unloadReference(project);
    // Entries go in reverse order of adding. Each is looked up again, since it may have left with
    // its parent. The models are unloaded before this loop because they too are found through the
    // stage.
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
        if (std::shared_ptr<StageEntry> e = s->stageEntry(it->second, false)) s->removeEntry(e, true, true);
    // The generated uuids are kept; only the list of what is now in the stage is emptied.
    m_entries.clear();
    for (const std::string& uuid : m_materialUuids) s->removeStageMaterial(uuid);
    // Must come before the old material returns: both have the same uuid, and the other order
    // would remove the one just restored.
    s->removeStageMaterial(defaultDecalUuid);
    if (m_replacedDecalMaterial) s->addStageMaterial(m_replacedDecalMaterial);
    m_replacedDecalMaterial.reset();
    // The library is found by uuid, not by position, as others may have been added since. Null
    // items in the list are left in place.
    auto& libraries = project->externalAssetsFilePaths();
    libraries.erase(
        std::remove_if(libraries.begin(), libraries.end(),
                       [&](const std::shared_ptr<AssetsDirectory>& d) { return d && d->uuid == m_libraryUuid; }),
        libraries.end());
    s->rebuildDecalCollection();
    stageChanged();
    updateStageView();
    updateStage();
    if (Application* app = Application::current()) {
        app->updateProject();
        app->updateAssets();
    }
}
