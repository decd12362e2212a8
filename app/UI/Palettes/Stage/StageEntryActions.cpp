/*
 * Turns each stage action into one command object handed to the context's runCommand. The
 * functions keep no state: they look up the panel, stage and selection at the moment of the call,
 * return silently when a needed one is null, and pass uuids rather than entries to the command. An
 * empty selection is not filtered out here, so the command receives it as it is.
 */
#include "UI/Palettes/Stage/StageEntryActions.h"
#include "Application.h"
#include "NewStageEntryCommands.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "Stage.h"
#include "StageDeleteCommands.h"
#include "StageHierarchyCommands.h"
#include "StageMaterialCommands.h"
#include "StagePasteCommands.h"
#include "UI/Palettes/Stage/StagePaletteContext.h"
#include <vector>

namespace StageEntryActions {

// Asks for the panel but not for its stage, since nothing is read from the stage here.
void newGroup(const StagePaletteContext& context) {
    if (!context.workspace() || !context.panel()) return;
    context.runCommand(new NewStageGroupCommand(context.panelUuid(), "Untitled Group", true));
}

void addToNewGroup(const StagePaletteContext& context) {
    Stage* stage = context.stage();
    if (!stage) return;
    context.runCommand(new GroupStageObjectsCommand(context.panelUuid(), stage->stageEntriesSelected(),
                                                    "Untitled Group", true, true, true));
}

// Works on the project's current panel directly instead of context.stage(), because it has the
// panel loaded before it asks for the stage. The selection can only be read after that step.
void duplicate(const StagePaletteContext& context) {
    Application* app = context.application();
    Project* project = context.project();
    if (!context.workspace() || !app || !app->projectPanelManager() || !project) return;
    const std::shared_ptr<Panel> panel = project->currentPanel();
    if (!panel) return;
    std::string error;
    // Only so that the panel is loaded; what it answers is not needed.
    app->projectPanelManager()->loadPanel(panel->uuid(), false, true, error);
    Stage* stage = panel->stage(true);
    if (!stage) return;
    // The same panel uuid is given twice, which keeps the copies in the stage they came from.
    context.runCommand(
        new DuplicateStageObjectsCommand(stage->stageEntriesSelected(), panel->uuid(), panel->uuid(), true, true));
}

void deleteSelection(const StagePaletteContext& context) {
    Stage* stage = context.stage();
    if (!stage) return;
    context.runCommand(new DeleteGeometryCommand(context.panelUuid(), stage->stageEntriesSelected()));
}

void assignMaterial(const StagePaletteContext& context, const std::string& materialUuid) {
    Stage* stage = context.stage();
    if (!stage) return;
    const auto& selected = stage->stageEntriesSelected();
    // The selection is copied into a vector, the form the command takes. It goes over unfiltered,
    // with entries of other kinds still in it.
    context.runCommand(new AssignStageMaterialCommand(context.panelUuid(), materialUuid,
                                                      std::vector<std::string>(selected.begin(), selected.end())));
}

// The kind numbers the action, not the light type: kind 1 creates a light with type 0 and kind 2
// one with type 2. An unknown kind runs nothing.
void addEntry(const StagePaletteContext& context, int kind) {
    if (!context.stage()) return;
    const std::string panel = context.panelUuid();
    switch (kind) {
        case 0: context.runCommand(new NewStageLocatorCommand(panel, "Untitled Locator", true)); break;
        case 1: context.runCommand(new NewStageLightCommand(panel, 0, "Untitled Spot Light", true)); break;
        case 2: context.runCommand(new NewStageLightCommand(panel, 2, "Untitled Directional Light", true)); break;
        case 3: context.runCommand(new NewStageDecalCommand(panel, "Untitled Decal", true)); break;
        default: break;
    }
}

} // namespace StageEntryActions
