#pragma once
#include "G3D/Color3.h"
#include "G3D/CoordinateFrame.h"
#include "G3D/Vector2.h"
#include "G3D/Vector3.h"
#include "StageEntry.h"
#include <memory>
#include <string>
#include <vector>

namespace G3D {
class Scene;
}
class AssetsDirectory;
class Stage;

// The stage engine's own scene dump: a scene file in the engine's Any text
// with, beside it, a folder named after the file holding one geometry
// cache per model (".lbg"), one material file per material (".lbu") and
// copies of the materials' textures.
namespace LumenbaseScene {

// The folder of the scene file joined with its base name: shots/set.any
// keeps its files in shots/set.
std::string dumpFolder(const std::string& scenePath);

// Where a dump's files are looked up: the archive dump folder + ".zip", else
// the "Data" folder of dump folder + ".lbp", else the dump folder itself;
// logLine is the line that says which.
std::string dataFolder(const std::string& scenePath, std::string& logLine);

// The asset library an import makes of a scene file's dump folder: a new
// uuid, the scene file's base name, created and modified now.
std::shared_ptr<AssetsDirectory> newLibrary(const std::string& scenePath);

// Writes the stage's engine scene as a dump at scenePath. Everything is
// written into a temporary folder beside the target and moved into place
// at the end, so a failure leaves no half dump (and an earlier dump as it
// was); `error` then names the file that could not be written and why.
// The scene's material list is refilled with the materials written, and the
// models' and materials' specifications name their files in the dump.
bool write(const Stage& stage, G3D::Scene& scene, const std::string& scenePath, std::string& error);

struct MaterialPlan {
    std::string name;
    G3D::Color3 diffuseColor = G3D::Color3(0.85f, 0.85f, 0.85f);
    float specularAmount = 0;
    float specularRoughness = 0.5f;
    float specularSharpness = 0.5f;
    float reflectAmount = 0;
    float normalAmount = 0;
    // Texture file names without folder; empty for none.
    std::string diffuseFile;
    std::string specularFile;
    std::string normalFile;
};

struct EntityPlan {
    StageEntryType type = StageEntryTypeNull;
    std::string name;
    std::string parent;
    std::string label;
    std::string secondaryLabel;
    G3D::CoordinateFrame frame;
    bool visible = true;
    // Models.
    std::string modelFile;
    // Material names of "meshMaterials", in file order.
    std::vector<std::string> meshMaterials;
    std::vector<std::string> meshNames;
    // Lights.
    bool enabled = false;
    int lightType = 0;
    bool spotSquare = false;
    G3D::Color3 color = G3D::Color3(1, 1, 1);
    float spotHalfAngle = 1;
    float penumbra = 1;
    G3D::Vector3 attenuation = G3D::Vector3(0.01f, 0, 0);
    bool castsShadows = false;
    double shadowMapRes = 1024;
    float nearPlaneZLimit = -0.01f;
    float farPlaneZLimit = -1000;
    // Decals.
    G3D::Vector3 scale = G3D::Vector3(1, 1, 1);
    G3D::Vector2 uvOffsetStart = G3D::Vector2(0, 0);
    G3D::Vector2 uvOffsetEnd = G3D::Vector2(1, 1);
};

// A dump read whole and checked, ready to be added to a stage.
struct Plan {
    std::string scenePath;
    std::string dumpFolder;
    // Where the dump's files are looked up: the dump folder, or an archive
    // of that name + ".zip", or the "Data" folder of one + ".lbp".
    std::string dataFolder;
    std::vector<MaterialPlan> materials;
    std::vector<EntityPlan> entities;
    // The "+ LOAD Material: " lines the import writes to the diagnostic stream.
    std::vector<std::string> log;
};

// Reads the scene file and every material file it names and checks every
// entity's keys. Model and material names are looked up beside the scene
// file and in the data folder only for this read: the engine's search list
// is left as it was. False, with `error` saying what is wrong where, when
// anything does not read; the plan is then empty.
bool read(const std::string& scenePath, Plan& plan, std::string& error);

} // namespace LumenbaseScene
