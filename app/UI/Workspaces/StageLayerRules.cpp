/*
 * Small computations around stage loading that work on their arguments alone: sorting model
 * references into load batches, choosing a unit scale from a file's extension, a load percentage
 * and a folder prefix.
 */
#include "StageLayerRules.h"
#include <algorithm>
#include <cctype>

StageModelPartition partitionStageModels(const std::vector<StageModelReference>& models,
                                         const std::set<std::string>& cachedPaths) {
    StageModelPartition out;
    out.serial.reserve(models.size());
    out.scene.reserve(models.size());
    for (size_t i = 0; i < models.size(); ++i) {
        if (models[i].loaded) continue;
        const std::string& path = models[i].filePath;
        // With nothing cached and the paths a, b, a, `parallel` gets a at 0 and b at 1, `serial`
        // gets 2, and `scene` gets 0, 1 and 2.
        if (cachedPaths.count(path) || out.parallel.count(path))
            out.serial.push_back(i);
        else
            out.parallel.emplace(path, i);
        out.scene.push_back(i);
    }
    return out;
}

double stageModelUnitScale(const std::string& filePath, double objScale, double threeDsScale) {
    const size_t dot = filePath.rfind('.');
    if (dot == std::string::npos) return 1.0;
    std::string extension = filePath.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (extension == "obj") return objScale;
    if (extension == "3ds") return threeDsScale;
    return 1.0;
}

int stageLoadProgress(int finished, int count) {
    if (count <= 0) return 0;
    const float step = 100.0f / float(count);
    // 2 of 3 gives 66.67, cut to 66.
    return int(float(finished) * step);
}

std::string projectFolder(const std::string& projectFilePath) {
    size_t end = projectFilePath.find_last_of("/\\");
    // The colon counts just when there is no slash: "C:a.x" gives "C:".
    if (end == std::string::npos) end = projectFilePath.rfind(':');
    return end == std::string::npos ? std::string() : projectFilePath.substr(0, end + 1);
}
