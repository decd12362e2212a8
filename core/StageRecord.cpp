#include "StageRecord.h"
#include "G3D/BinaryOutput.h"
#include "Stage.h"
#include "StageEntry.h"
#include "StageEntryCamera.h"
#include "StageEntryDecal.h"
#include "StageEntryModel.h"
#include "StageMaterial.h"
#include <iomanip>
#include <sstream>

namespace StageRecord {

std::string bytes(const Stage& stage) {
    G3D::BinaryOutput output;
    std::string error;
    if (!stage.streamOut(output, error)) return std::string();
    return std::string(reinterpret_cast<const char*>(output.getCArray()), size_t(output.length()));
}

namespace {

void vector3(std::ostream& o, const char* name, const G3D::Vector3& v) {
    o << '\t' << name << '=' << v.x << ',' << v.y << ',' << v.z;
}

} // namespace

std::string dump(const Stage& stage) {
    std::ostringstream o;
    // Six significant digits: a float's noise stays out, a moved entry shows.
    o << std::setprecision(6);
    for (const auto& [uuid, entry] : stage.stageEntries()) {
        if (!entry) continue;
        const std::shared_ptr<StageEntry> parent = entry->parent();
        o << "entry=" << uuid << "\ttype=" << int(entry->type()) << "\tlabel=" << entry->label()
          << "\tparent=" << (parent ? parent->uuid() : std::string());
        vector3(o, "t", entry->translation());
        vector3(o, "r", entry->rotation());
        vector3(o, "s", entry->scale());
        if (auto model = std::dynamic_pointer_cast<StageEntryModel>(entry))
            o << "\tmaterial=" << model->material() << "\treference=" << model->referenceFilename();
        else if (auto decal = std::dynamic_pointer_cast<StageEntryDecal>(entry))
            o << "\tmaterial=" << decal->material();
        o << '\n';
    }
    // The five cameras are no entries, yet a panel camera moved is a change
    // the record keeps: their places are part of what is compared.
    const std::pair<const char*, std::shared_ptr<StageEntryCamera>> cameras[] = {{"panel", stage.panelCamera()},
                                                                                 {"edit", stage.editCamera()},
                                                                                 {"left", stage.leftCamera()},
                                                                                 {"top", stage.topCamera()},
                                                                                 {"front", stage.frontCamera()}};
    for (const auto& [name, camera] : cameras) {
        if (!camera) continue;
        o << "camera=" << name;
        vector3(o, "t", camera->translation());
        vector3(o, "r", camera->rotation());
        vector3(o, "lookAt", camera->cameraLookAtPos());
        o << '\n';
    }
    for (const auto& [uuid, material] : stage.stageMaterials())
        if (material) o << "material=" << uuid << "\tlabel=" << material->label() << '\n';
    for (const std::string& uuid : stage.stageEntriesSelected()) o << "selected=" << uuid << '\n';
    o << "selectedMaterial=" << stage.stageMaterialSelected() << '\n';
    return o.str();
}

} // namespace StageRecord
