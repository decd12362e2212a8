/*
 * Carries out the material actions by checking the stage and its selection, then running one
 * command through the context. Two selections are involved: the single selected material, kept as
 * a uuid on the stage, and the selected entries. One action goes from entry to material selection
 * and another from material to entries, and both treat models and decals as the only kinds that
 * carry a material.
 */
#include "UI/Palettes/Stage/StageMaterialActions.h"
#include "Stage.h"
#include "StageEntry.h"
#include "StageEntryDecal.h"
#include "StageEntryModel.h"
#include "StageMaterial.h"
#include "StageMaterialCommands.h"
#include "StageSelectionCommands.h"
#include "UI/Palettes/Stage/StagePaletteContext.h"
#include <QCoreApplication>
#include <vector>

namespace StageMaterialActions {

void newMaterial(const StagePaletteContext& context) {
    if (!context.stage()) return;
    const std::string label =
        QCoreApplication::translate("QStageMaterialsPaletteWidget", "Untitled Material").toStdString();
    context.runCommand(new NewStageMaterialCommand(context.panelUuid(), label, true));
}

void duplicateSelected(const StagePaletteContext& context) {
    Stage* stage = context.stage();
    if (!stage || stage->stageMaterialSelected().empty()) return;
    context.runCommand(new DuplicateStageMaterialCommand(context.panelUuid(), stage->stageMaterialSelected(), true));
}

// The material with the uuid "default" is never deleted, and an empty uuid means that nothing is
// selected.
void deleteSelected(const StagePaletteContext& context) {
    Stage* stage = context.stage();
    if (!stage) return;
    const std::string selected = stage->stageMaterialSelected();
    if (selected.empty() || selected == "default") return;
    context.runCommand(new DeleteStageMaterialCommand(context.panelUuid(), selected));
}

// A cast of a null pointer gives null, so having no selected entry ends in the same return as an
// entry of another kind.
void getFromSelectedEntry(const StagePaletteContext& context) {
    if (!context.stage()) return;
    const std::shared_ptr<StageEntry> entry = context.selectedEntry();
    std::string material;
    if (const auto model = std::dynamic_pointer_cast<StageEntryModel>(entry))
        material = model->material();
    else if (const auto decal = std::dynamic_pointer_cast<StageEntryDecal>(entry))
        material = decal->material();
    else
        return;
    context.runCommand(new SelectStageMaterialCommand(context.panelUuid(), material));
}

// Needs a material that can be found, not just a selected uuid. Uuids missing from the stage's
// entries are skipped, and a selection of a model, a light and a decal passes on two uuids.
void assignToSelectedEntries(const StagePaletteContext& context) {
    Stage* stage = context.stage();
    const std::shared_ptr<StageMaterial> material = context.selectedMaterial();
    if (!stage || !material) return;
    std::vector<std::string> uuids;
    for (const std::string& uuid : stage->stageEntriesSelected()) {
        auto it = stage->stageEntries().find(uuid);
        if (it == stage->stageEntries().end()) continue;
        const StageEntryType type = it->second->type();
        if (type == StageEntryTypeModel || type == StageEntryTypeDecal) uuids.push_back(uuid);
    }
    // Runs even if the filter left no uuids, so the command can receive an empty list.
    context.runCommand(new AssignStageMaterialCommand(context.panelUuid(), material->uuid(), uuids));
}

} // namespace StageMaterialActions
