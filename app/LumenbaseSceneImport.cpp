/*
 * Builds live stage entries from a checked Plan in two passes: materials and entries are made
 * first, each entry directly under the root, and only then are parent links applied by name.
 * Entity and material names serve as lookup keys during the import, while the finished objects
 * refer to each other by uuid. The stage is changed as the work goes on and nothing is rolled
 * back, so an entry whose link cannot be made stays under the root. The decal collection is
 * rebuilt once at the end, when the hierarchy is final.
 */
#include "LumenbaseSceneImport.h"
#include "G3D/System.h"
#include "GLG3D/ArticulatedModel.h"
#include "GLG3D/VisibleEntity.h"
#include "Project.h"
#include "QuillCoreStreams.h"
#include "Shellkit.h"
#include "Stage.h"
#include "StageEntryDecal.h"
#include "StageEntryLight.h"
#include "StageEntryModel.h"
#include "StageEntryNull.h"
#include "StageMaterial.h"
#include <cmath>
#include <map>
#include <ostream>

namespace {

// Ties the default material to the decals made below: both use this fixed uuid, so a decal needs
// no lookup by name. Changing it in one place only would leave decals without their material.
constexpr const char* defaultDecalUuid = "defaultDecal";

// Splits at either kind of slash, so "set\a.lbg" and "set/a.lbg" both give "a.lbg". A path without
// a slash comes back whole, one that ends in a slash gives empty text.
std::string fileName(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Carries over translation and rotation only; a coordinate frame holds no scale, which is why
// decals set theirs separately.
void place(StageEntry& entry, const G3D::CoordinateFrame& frame) {
    entry.setTranslation(frame.translation);
    entry.setRotation(frame.rotation);
}

} // namespace

namespace LumenbaseScene {

std::vector<std::pair<std::string, std::string>> addToStage(const Plan& plan, Stage& stage, Project* project,
                                                            const std::string& libraryUuid, bool mergeGeometry,
                                                            bool preferAlembic) {
    for (const std::string& line : plan.log)
        if (Shellkit::err) *Shellkit::err << line << std::endl;

    auto decalMaterial = std::make_shared<StageMaterial>("Default Decal Material");
    decalMaterial->setUuid(defaultDecalUuid);
    stage.addStageMaterial(decalMaterial);

    // Keyed by name because entities refer to materials that way. If two materials share a name,
    // both are added to the stage but the later one is found by the lookup.
    std::map<std::string, std::shared_ptr<StageMaterial>> materials;
    for (const MaterialPlan& p : plan.materials) {
        auto m = std::make_shared<StageMaterial>(p.name);
        m->setDiffuseColor(p.diffuseColor);
        m->setSpecularAmount(p.specularAmount);
        m->setSpecularRoughness(p.specularRoughness);
        m->setSpecularSharpness(p.specularSharpness);
        m->setReflectAmount(p.reflectAmount);
        m->setNormalAmount(p.normalAmount);
        // Library and file name are set as a pair and only when there is a file, so an unused
        // texture slot keeps the material's own defaults.
        if (!p.diffuseFile.empty()) {
            m->setDiffuseLibrary(libraryUuid);
            m->setDiffuseFilename(p.diffuseFile);
        }
        if (!p.specularFile.empty()) {
            m->setSpecularLibrary(libraryUuid);
            m->setSpecularFilename(p.specularFile);
        }
        if (!p.normalFile.empty()) {
            m->setNormalLibrary(libraryUuid);
            m->setNormalFilename(p.normalFile);
        }
        stage.addStageMaterial(m);
        materials[p.name] = m;
    }

    // As with materials, a repeated entity name leaves both entries in the stage and in the
    // result, but a parent link finds the later one.
    std::map<std::string, std::shared_ptr<StageEntry>> byName;
    std::map<std::string, std::string> parents;
    std::vector<std::pair<std::string, std::string>> created;
    for (const EntityPlan& p : plan.entities) {
        std::shared_ptr<StageEntry> entry;
        if (p.type == StageEntryTypeModel) {
            auto model = std::make_shared<StageEntryModel>("Untitled Model");
            // The load takes the path from the plan. The library and the bare file name are set
            // after it, so that they are the values that stand for the reference.
            model->loadReference(project, "", p.modelFile, 1.0f, mergeGeometry, preferAlembic);
            model->setLabel(p.label);
            model->setVisibility(p.visible);
            model->setReferenceLibrary(libraryUuid);
            model->setReferenceFilename(fileName(p.modelFile));
            place(*model, p.frame);
            *out << "+ ADD MODEL: " << p.label << " | " << p.name << " | " << p.secondaryLabel << " | " << p.modelFile
                 << std::endl;
            // A model takes one material here: the first mesh material that the dump defines. With
            // "a" unknown and "b" known, the model gets "b" and the loop stops. The link is stored
            // on both sides, the material's uuid in the model and the model's in the material.
            // meshNames runs parallel to meshMaterials and must be at least as long.
            for (size_t n = 0; n < p.meshMaterials.size(); ++n) {
                const auto found = materials.find(p.meshMaterials[n]);
                if (found == materials.end()) continue;
                model->setMaterial(found->second->uuid());
                found->second->addMappedObject(model->uuid());
                if (Shellkit::err)
                    *Shellkit::err << "  + Add Material: " << p.meshNames[n] << " <- " << p.meshMaterials[n]
                                   << std::endl;
                break;
            }
            entry = model;
        } else if (p.type == StageEntryTypeLight) {
            auto light = std::make_shared<StageEntryLight>("Untitled Light");
            light->setLabel(p.label);
            light->setVisibility(true);
            place(*light, p.frame);
            light->setLightActive(p.enabled);
            // The number is cast as it stands, so the plan has to hold a value of this enum.
            light->setLightType(StageEntryLight::StageEntryLightType(p.lightType));
            light->setLightSquare(p.spotSquare);
            light->setLightColor(p.color);
            // The plan gives the angle from the axis to the edge of the cone, the light wants the
            // full opening: 30 becomes 60.
            light->setLightAngle(2.0f * p.spotHalfAngle);
            light->setLightPenumbra(p.penumbra);
            light->setLightAttenuation(p.attenuation);
            light->setLightShadow(p.castsShadows);
            // A light that casts no shadows keeps its own default shadow settings. The resolution
            // is rounded to the nearest whole number, so 1023.6 gives 1024.
            if (p.castsShadows) {
                light->setLightShadowResolution(int32_t(std::floor(p.shadowMapRes + 0.5)));
                // The engine keeps the clip planes as negative z; the light as distances.
                light->setLightShadowNearClip(-p.nearPlaneZLimit);
                light->setLightShadowFarClip(-p.farPlaneZLimit);
            }
            entry = light;
        } else if (p.type == StageEntryTypeDecal) {
            auto decal = std::make_shared<StageEntryDecal>("Untitled Decal");
            decal->setLabel(p.label);
            decal->setVisibility(p.visible);
            decal->setUvOffsetStart(p.uvOffsetStart);
            decal->setUvOffsetEnd(p.uvOffsetEnd);
            place(*decal, p.frame);
            decal->setScale(p.scale);
            decal->setMaterial(defaultDecalUuid);
            entry = decal;
        } else {
            // Every type other than model, light and decal ends up here, so an entity that merely
            // groups others still exists as a parent for the links below.
            auto null = std::make_shared<StageEntryNull>("Untitled Null");
            null->setLabel(p.label);
            null->setVisibility(true);
            place(*null, p.frame);
            entry = null;
        }
        // Goes under the root even when it has a parent, since the parent may come later in the
        // file than its child.
        stage.addEntryToRoot(entry);
        byName[p.name] = entry;
        created.emplace_back(p.name, entry->uuid());
        if (!p.parent.empty()) parents[p.name] = p.parent;
    }
    // Runs in order of child name, not file order, which works because all entries exist by now. A
    // parent name that no entity carries leaves the child under the root.
    for (const auto& [child, parent] : parents) {
        const auto up = byName.find(parent);
        if (up == byName.end()) continue;
        // Both ends are looked up in the stage again: an entry the stage
        // did not take is no link.
        const std::string childUuid = byName[child] ? byName[child]->uuid() : std::string();
        const std::shared_ptr<StageEntry> c = stage.stageEntry(childUuid, true);
        if (!c) {
            *out << "Parent entry: NO ENTRY " << childUuid << std::endl;
            continue;
        }
        const std::shared_ptr<StageEntry> parentEntry = stage.stageEntry(up->second->uuid(), true);
        if (!parentEntry) {
            *out << "Parent entry: NO PARENT " << up->second->uuid() << std::endl;
            continue;
        }
        // Asked before the child is taken out, so a refused link leaves it where it is.
        if (!stage.addEntryToParentPossible(parentEntry, c)) {
            *out << "Parent entry: ISSUE " << parentEntry->uuid() << std::endl;
            continue;
        }
        // The child leaves its old place before it enters the new one; c keeps it alive in
        // between.
        stage.removeEntry(c, false, false);
        stage.addEntryToParent(parentEntry, c);
        *out << "Parent entry: " << c->label() << " -> " << parentEntry->label() << std::endl;
    }
    stage.rebuildDecalCollection();
    return created;
}

} // namespace LumenbaseScene
