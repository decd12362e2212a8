#include "SetStagePanelCameraScrollValuCommand.h"
#include "Panel.h"
#include "QuillCoreStreams.h"
#include "Stage.h"
#include "StageEntryCamera.h"
#include "Workspace.h"
#include <ostream>

SetStagePanelCameraScrollValuCommand::SetStagePanelCameraScrollValuCommand(const std::string& panelUuid,
                                                                           const std::string& cameraUuid)
    : StageCommand(panelUuid), m_cameraUuid(cameraUuid) {}

SetStagePanelCameraScrollValuCommand::~SetStagePanelCameraScrollValuCommand() = default;

std::shared_ptr<StageEntryCamera> SetStagePanelCameraScrollValuCommand::camera() {
    Stage* s = stage(true);
    if (!s) return nullptr;
    auto camera = std::dynamic_pointer_cast<StageEntryCamera>(findEntry(*s, m_cameraUuid));
    return camera && camera->camera() ? camera : nullptr;
}

bool SetStagePanelCameraScrollValuCommand::capture(Values& values) {
    const std::shared_ptr<StageEntryCamera> c = camera();
    if (!c) return false;
    values.width = c->cameraOrthographicWidth();
    values.translation = c->translation();
    values.rotation = c->rotation();
    return true;
}

void SetStagePanelCameraScrollValuCommand::restore(const Values& values) {
    setChangedSinceSave();
    const std::shared_ptr<StageEntryCamera> c = camera();
    if (!c) return;
    c->setCameraOrthographicWidth(values.width);
    c->setTranslation(values.translation, false);
    c->setRotation(values.rotation, false);
    // The stage layer and preview show the camera as it is now.
    setStagePreviewChanged();
    updateStage();
}

void SetStagePanelCameraScrollValuCommand::captureUndo(Workspace*) { capture(m_undo); }
void SetStagePanelCameraScrollValuCommand::captureRedo() { capture(m_redo); }

void SetStagePanelCameraScrollValuCommand::undo() {
    captureRedo();
    restore(m_undo);
}

void SetStagePanelCameraScrollValuCommand::redo() { restore(m_redo); }

void addSetStagePanelCameraScrollValueUndoPoint(Workspace& workspace, const std::shared_ptr<StageEntryCamera>& camera,
                                                const std::string& mergeKey) {
    const auto& queue = workspace.undoQueue();
    if (!queue.empty() && !mergeKey.empty() && queue.back() && queue.back()->mergeKey() == mergeKey) return;
    const std::shared_ptr<Panel>& panel = workspace.panel();
    if (!panel || !camera) return;
    *out << "addSetStagePanelCameraScrollValueUndoPoint " << mergeKey << std::endl;
    panel->setChangedSinceSave(true);
    workspace.addUndoCommand(std::make_shared<SetStagePanelCameraScrollValuCommand>(panel->uuid(), camera->uuid()),
                             mergeKey);
}
