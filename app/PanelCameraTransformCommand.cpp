/*
 * Gives one camera a new position, rotation and look-at point as a single step on its panel's
 * stage. The base class is given the camera's uuid, and exec changes nothing when that uuid does
 * not lead to a camera. exec ends with notifyUndone, so doing and undoing refresh the stage in the
 * same way.
 */
#include "PanelCameraTransformCommand.h"
#include "Stage.h"
#include "StageEntryCamera.h"

PanelCameraTransformCommand::PanelCameraTransformCommand(const std::string& panelUuid, const std::string& cameraUuid,
                                                         const G3D::Vector3& lookAtPoint,
                                                         const G3D::Vector3& translation, const G3D::Matrix3& rotation,
                                                         bool aim, bool keepRoll, const G3D::Vector3& up)
    : StagePlacementCommand(panelUuid, {cameraUuid}, true), m_lookAtPoint(lookAtPoint), m_translation(translation),
      m_rotation(rotation), m_aim(aim), m_keepRoll(keepRoll), m_up(up) {
    setSingleEntry();
}

PanelCameraTransformCommand::~PanelCameraTransformCommand() = default;

bool PanelCameraTransformCommand::accepts(const StageEntry& entry) const {
    return entry.type() == StageEntryTypeCamera;
}

void PanelCameraTransformCommand::exec() {
    Stage* s = workspaceStage();
    if (!s) return;
    auto camera = std::dynamic_pointer_cast<StageEntryCamera>(s->stageEntry(m_entryUuids.front(), true));
    if (!camera) return;
    applyToTargets(*s, [this](StageEntry& entry, bool, size_t) {
        auto& camera = static_cast<StageEntryCamera&>(entry);
        camera.setTranslation(m_translation, false);
        camera.setRotation(m_rotation, false);
        // Has to follow setRotation: with m_aim the camera turns towards the point from its new
        // position, and a rotation set afterwards would overwrite that turn.
        camera.setCameraLookAtPos(m_lookAtPoint, m_aim, m_keepRoll, m_up);
        camera.updateEntryFrame();
    });
    notifyUndone();
}

void PanelCameraTransformCommand::notifyUndone() {
    stageChanged();
    updateStage();
}
