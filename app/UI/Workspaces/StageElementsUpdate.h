#pragma once
#include <functional>
#include <memory>
#include <vector>

class Application;
class Project;
class Stage;
class StageEntryModel;
class Workspace;

// Brings a stage into a drawable state while its GL context is current:
// material textures, model references, engine scene and lights.
namespace StageElementsUpdate {

using Models = std::vector<std::shared_ptr<StageEntryModel>>;

// Loads one model's reference file with the unit scale and flags of the
// preferences.
void loadModel(const Workspace& workspace, Application& app, const std::shared_ptr<StageEntryModel>& model);

// Runs the load of every model in `models` (one per distinct file); the
// workspace's is a progress thread or a parallel loop.
using ParallelLoad = std::function<void(Models& models)>;

struct Result {
    int materialTextures = 0;
    Models parallel;
    Models serial;
    Models scene;
    int lights = 0;
};

// The stage's scene is built, missing material textures load, models of
// distinct files go to `parallelLoad` (not called when there are none), the
// ones that share a file or whose file the project caches load after them in
// order, and every model not loaded before joins the scene; lights update.
Result update(Stage& stage, const Workspace& workspace, Application& app, const ParallelLoad& parallelLoad);

// The parallel load without progress: a parallel loop on the calling thread.
void loadInParallel(const Workspace& workspace, Application& app, Models& models);

} // namespace StageElementsUpdate
