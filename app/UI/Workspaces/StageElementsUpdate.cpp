/*
 * update brings a stage up to date in a fixed order: scene first, then material textures, then one
 * pass over the entries that refreshes lights and gathers the models whose reference is not
 * loaded. The gathered models are split by file path into three lists, which the result also hands
 * back to the caller. The parallel list goes to the callback, the serial list then loads one by
 * one on the calling thread, and the scene list, which covers the models of both, is added last.
 * loadInParallel is a ready body for that callback.
 */
#include "StageElementsUpdate.h"
#include "Application.h"
#include "ApplicationPreferences.h"
#include "Project.h"
#include "QuillCoreStreams.h"
#include "Stage.h"
#include "StageEntryLight.h"
#include "StageEntryModel.h"
#include "StageLayerRules.h"
#include "StageMaterial.h"
#include "Workspace.h"
#include <map>
#include <mutex>
#include <ostream>
#include <set>
#pragma push_macro("emit")
#undef emit
#include <tbb/parallel_for.h>
#pragma pop_macro("emit")

namespace StageElementsUpdate {

void loadModel(const Workspace& workspace, Application& app, const std::shared_ptr<StageEntryModel>& model) {
    if (!model) return;
    std::string library, filePath;
    workspace.getStageEntryModelReferenceFilePath(model, library, filePath);
    const ApplicationPreferences* prefs = app.preferences();
    // Without preferences both unit scales fall back to 1 and both flags passed below to false.
    const float scale = float(stageModelUnitScale(filePath, prefs ? prefs->assetsObjUnitScale() : 1.0,
                                                  prefs ? prefs->assets3dsUnitScale() : 1.0));
    model->loadReference(app.project(), library, filePath, scale, prefs && prefs->assetsMergeGeometry(),
                         prefs && prefs->assetsUseAlembic());
}

// Blocks until the whole batch is done. loadModel runs on several threads at once with the same
// workspace and application, so what it uses of them has to tolerate concurrent calls.
void loadInParallel(const Workspace& workspace, Application& app, Models& models) {
    tbb::parallel_for(size_t(0), models.size(), [&](size_t i) { loadModel(workspace, app, models[i]); });
}

namespace {

// One texture of a material: loads when the material does not hold the file.
template <class Loaded, class Load>
void materialTexture(Application& app, StageMaterial& material, const std::string& library, const std::string& file,
                     const char* logName, Loaded loaded, Load load, int& count) {
    std::string libraryPath, filePath;
    app.getAssetFilePath(library, file, libraryPath, filePath);
    // `loaded` and `load` are member function pointers, which lets one body serve diffuse,
    // specular and normal. The test uses the resolved path, so a material that already holds this
    // file is skipped and not counted.
    if ((material.*loaded)(filePath)) return;
    if (out) *out << "   " << material.label() << logName << std::endl;
    (material.*load)(filePath);
    ++count;
}

} // namespace

Result update(Stage& stage, const Workspace& workspace, Application& app, const ParallelLoad& parallelLoad) {
    Result result;
    stage.addStagetoLumenbaseScene();

    for (const auto& [key, material] : stage.stageMaterials()) {
        if (!material) continue;
        materialTexture(app, *material, material->diffuseLibrary(), material->diffuseFilename(), " loadDiffuse",
                        &StageMaterial::loadedDiffuse, &StageMaterial::loadDiffuse, result.materialTextures);
        materialTexture(app, *material, material->specularLibrary(), material->specularFilename(), " loadedSpecular",
                        &StageMaterial::loadedSpecular, &StageMaterial::loadSpecular, result.materialTextures);
        materialTexture(app, *material, material->normalLibrary(), material->normalFilename(), " loadedNormal",
                        &StageMaterial::loadedNormal, &StageMaterial::loadNormal, result.materialTextures);
    }
    if (out) *out << "materialTextureToLoadCount " << result.materialTextures << std::endl;

    // The paths of the models to load, in stage-entry order, then split so
    // each file is read once.
    Models unloaded;
    std::vector<StageModelReference> references;
    const size_t entries = stage.stageEntries().size();
    unloaded.reserve(entries);
    references.reserve(entries);
    std::set<std::string> cached;
    if (Project* project = app.project()) {
        // The lock covers just the copying of the paths; the split and the loads below work from
        // this snapshot without holding it.
        std::lock_guard lock(project->cachedStageModelsMutex());
        for (const auto& [path, use] : project->cachedStageModels()) cached.insert(path);
    }
    for (const auto& [uuid, entry] : stage.stageEntries()) {
        if (auto model = std::dynamic_pointer_cast<StageEntryModel>(entry)) {
            if (model->referenceLoaded()) continue;
            std::string library, filePath;
            workspace.getStageEntryModelReferenceFilePath(model, library, filePath);
            unloaded.push_back(model);
            // Pushed in step with `unloaded`, so an index into one list fits the other. The flag
            // is false because loaded models were skipped above.
            references.push_back({filePath, false});
        } else if (auto light = std::dynamic_pointer_cast<StageEntryLight>(entry)) {
            light->updateLight();
            light->updateShadowMap();
            ++result.lights;
        }
    }
    const StageModelPartition partition = partitionStageModels(references, cached);
    result.parallel.reserve(partition.parallel.size());
    for (const auto& [path, index] : partition.parallel) result.parallel.push_back(unloaded[index]);
    result.serial.reserve(entries);
    for (size_t index : partition.serial) result.serial.push_back(unloaded[index]);
    result.scene.reserve(entries);
    for (size_t index : partition.scene) result.scene.push_back(unloaded[index]);

    // Calling an empty std::function throws, hence the second test. Without a callback the
    // parallel models are not loaded here but still join the scene.
    if (!result.parallel.empty() && parallelLoad) parallelLoad(result.parallel);
    // These share a file with a model of the parallel batch or with the project's cache, so the
    // callback has to finish its loads before it returns.
    for (const auto& model : result.serial) loadModel(workspace, app, model);
    for (const auto& model : result.scene) stage.addStageEntrytoLumenbaseScene(model);
    return result;
}

} // namespace StageElementsUpdate
