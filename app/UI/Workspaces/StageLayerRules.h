#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

// How a stage's unloaded model references are split for loading: each
// distinct file loads once in parallel; models that share a file with one
// of those, or whose file the project already caches, load afterwards in
// order (they reuse what is loaded); every unloaded model then joins the
// scene. Indices are into the models as the stage lists them.
struct StageModelPartition {
    // File path -> the first model that references it, ordered by path.
    std::map<std::string, size_t> parallel;
    std::vector<size_t> serial;
    std::vector<size_t> scene;
};
struct StageModelReference {
    std::string filePath;
    bool loaded = false;
};
StageModelPartition partitionStageModels(const std::vector<StageModelReference>& models,
                                         const std::set<std::string>& cachedPaths);

// The unit scale a model file loads with: the preference for ".obj" or
// ".3ds" files (any letter case), 1 otherwise.
double stageModelUnitScale(const std::string& filePath, double objScale, double threeDsScale);

// The percentage a parallel load reports after `finished` of `count`
// models: finished x (100 / count), the step in float, truncated.
int stageLoadProgress(int finished, int count);

// The folder part of a project file path: up to and including its last "/"
// or "\\", or else its last ":"; empty without any.
std::string projectFolder(const std::string& projectFilePath);
