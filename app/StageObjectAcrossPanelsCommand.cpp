#include "StageObjectAcrossPanelsCommand.h"
#include "Application.h"
#include "ApplicationPreferences.h"
#include "Panel.h"
#include "PanelCommand.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "Stage.h"
#include "StageCommand.h"
#include "StageEntry.h"
#include "StageEntryCamera.h"
#include "Workspace.h"
#include <utility>

void applyStagePose(Stage& stage, StageEntry& entry, const StageTweenTrackRules::Pose& pose) {
    *entry.entryTransform() = pose.transform;
    if (auto* camera = dynamic_cast<StageEntryCamera*>(&entry); camera && pose.camera) {
        camera->setCameraLookAtPos(pose.lookAt, false, true, G3D::Vector3(0, 1, 0));
        camera->setCameraFocalLength(pose.focalLength);
        camera->setCameraAperture(pose.aperture);
    }
    entry.updateEntryFrame();
    entry.updateChildrenDisplayTransforms();
    std::shared_ptr<StageEntry> found = StageCommand::findEntry(stage, entry.uuid());
    if (found.get() == &entry) StageCommand::refreshDecal(stage, found);
}

StageObjectAcrossPanelsCommand::StageObjectAcrossPanelsCommand(std::string historyName, std::vector<Change> changes)
    : m_name(std::move(historyName)), m_changes(std::move(changes)) {}

StageObjectAcrossPanelsCommand::~StageObjectAcrossPanelsCommand() = default;

void StageObjectAcrossPanelsCommand::undo() { put(true, undoOk, undoMessages); }

void StageObjectAcrossPanelsCommand::redo() { put(false, redoOk, redoMessages); }

void StageObjectAcrossPanelsCommand::put(bool before, bool& ok, std::string& messages) {
    Application* app = Application::current();
    Project* project = app ? app->project() : nullptr;
    ProjectPanelManager* manager = app ? app->projectPanelManager() : nullptr;
    if (!project || !manager) return;
    Workspace* workspace = app->workspace();
    const ApplicationPreferences* prefs = app->preferences();
    const bool validate = prefs && prefs->validateSavedFiles();
    for (const Change& change : m_changes) {
        std::shared_ptr<Panel> panel = project->panel(change.panelUuid);
        // A panel deleted since has nothing to give back.
        if (!panel) continue;
        std::string error;
        manager->loadPanel(change.panelUuid, true, true, error);
        Stage* stage = panel->stage(true);
        std::shared_ptr<StageEntry> entry = stage ? StageCommand::findEntry(*stage, change.entryUuid) : nullptr;
        if (!entry) {
            ok = false;
            messages += "Panel \"" + panel->name() + "\": its stage object is gone, so its place could not be " +
                        (before ? "given back" : "set again") + ".\n";
            continue;
        }
        applyStagePose(*stage, *entry, before ? change.before : change.after);
        // As the run did: the stage layer rendered again, the file written.
        panel->setChangedSinceSave(true);
        if (workspace && PanelCommand::onGuiThread()) workspace->generatePanelStageLayer(panel);
        std::string saveError;
        if (!manager->savePanel(panel, validate, true, saveError)) {
            ok = false;
            messages += "Panel \"" + panel->name() + "\" could not be saved:\n" + saveError;
        }
    }
    StageCommand::updateStage();
    StageCommand::updateStageView();
    if (workspace && PanelCommand::onGuiThread()) workspace->updateUI();
}
