#pragma once
#include "LumenbaseScene.h"
#include <string>
#include <utility>
#include <vector>

class Project;
class Stage;

namespace LumenbaseScene {

// Adds a dump that read() accepted to the stage itself (no history entry):
// the "Default Decal Material", the dump's materials and its models,
// lights, decals and nulls under the root, their parent links, then the
// decal collection rebuilt. Files are named in the library libraryUuid.
// Gives the entity name and uuid of each entry made, in file order.
std::vector<std::pair<std::string, std::string>> addToStage(const Plan& plan, Stage& stage, Project* project,
                                                            const std::string& libraryUuid, bool mergeGeometry,
                                                            bool preferAlembic);

} // namespace LumenbaseScene
