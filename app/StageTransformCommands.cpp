#include "StageTransformCommands.h"
#include "G3D/Matrix4.h"
#include "Stage.h"
#include "StageEntry.h"
#include "StageEntryCamera.h"

namespace {

const G3D::Vector3 up(0, 1, 0);

} // namespace

// ---- transform ---------------------------------------------------------------------

TransformObjectCommand::TransformObjectCommand(const std::string& panelUuid, const std::deque<std::string>& entryUuids,
                                               const std::deque<G3D::CoordinateFrame>& targetFrames, bool ignoreLock,
                                               bool moveLookAtPoint)
    : StagePlacementCommand(panelUuid, entryUuids, ignoreLock), m_targetFrames(targetFrames),
      m_moveLookAtPoint(moveLookAtPoint) {}

TransformObjectCommand::TransformObjectCommand(const std::string& panelUuid, const std::deque<std::string>& entryUuids,
                                               const G3D::CoordinateFrame& targetFrame, bool ignoreLock,
                                               bool moveLookAtPoint)
    : TransformObjectCommand(panelUuid, entryUuids, std::deque<G3D::CoordinateFrame>(entryUuids.size(), targetFrame),
                             ignoreLock, moveLookAtPoint) {}

TransformObjectCommand::~TransformObjectCommand() = default;

void TransformObjectCommand::exec() {
    if (m_targetFrames.size() != m_entryUuids.size()) {
        refuseMismatch("TransformObjectCommand", m_entryUuids.size(), m_targetFrames.size());
        return;
    }
    Stage* s = workspaceStage();
    if (!s) return;
    applyToTargets(*s, [this](StageEntry& entry, bool builtInCamera, size_t position) {
        const G3D::CoordinateFrame& target = m_targetFrames[position];
        if (m_moveLookAtPoint && builtInCamera) {
            // The point keeps its place in the camera's frame: it turns
            // about the old position by the change of rotation, then moves
            // with the camera. The aim is overwritten by the rotation below.
            auto& camera = static_cast<StageEntryCamera&>(entry);
            G3D::Matrix3 before;
            entry.rotation(before);
            const G3D::Vector3 from = entry.translation();
            const G3D::Matrix3 turn = target.rotation * before.inverse(1e-6f);
            const G3D::Vector3 turned = turn * (camera.cameraLookAtPos() - from) + from;
            camera.setCameraLookAtPos(turned + (target.translation - from), true, true, up);
        }
        entry.setRotation(target.rotation);
        entry.setTranslation(target.translation);
        entry.setScale(target.scale);
    });
    stageChanged();
    updateStage();
}

void TransformObjectCommand::notifyUndone() {
    stageChanged();
    updateStage();
}

// ---- translate ----------------------------------------------------------------------

TranslateGeometryCommand::TranslateGeometryCommand(const std::string& panelUuid, const G3D::Vector3& offset,
                                                   bool worldSpace, bool ignoreLock)
    : TranslateGeometryCommand(panelUuid, {}, offset, worldSpace, ignoreLock) {
    takeSelectionWhenRun();
}

TranslateGeometryCommand::TranslateGeometryCommand(const std::string& panelUuid,
                                                   const std::deque<std::string>& entryUuids,
                                                   const G3D::Vector3& offset, bool worldSpace, bool ignoreLock)
    : StagePlacementCommand(panelUuid, entryUuids, ignoreLock), m_offset(offset), m_worldSpace(worldSpace) {}

TranslateGeometryCommand::~TranslateGeometryCommand() = default;

G3D::Vector3 TranslateGeometryCommand::localOffset(const StageEntry& entry, const G3D::Vector3& offset,
                                                   bool worldSpace) {
    if (worldSpace) {
        std::shared_ptr<StageEntry> parent = entry.parent();
        return parent ? parent->worldMatrix().upper3x3().inverse(1e-6f) * offset : offset;
    }
    G3D::Matrix3 rotation;
    entry.rotation(rotation);
    return offset * rotation.inverse(1e-6f);
}

void TranslateGeometryCommand::exec() {
    Stage* s = workspaceStage();
    if (!s) return;
    applyToTargets(*s, [this](StageEntry& entry, bool builtInCamera, size_t) {
        const G3D::Vector3 move = localOffset(entry, m_offset, m_worldSpace);
        entry.setTranslation(entry.translation() + move);
        if (builtInCamera) {
            auto& camera = static_cast<StageEntryCamera&>(entry);
            camera.setCameraLookAtPos(camera.cameraLookAtPos() + move, false, true, up);
            camera.updateEntryFrame();
        }
    });
    stageChanged();
    updateStageSelection();
    updateStage();
}

// ---- rotate ---------------------------------------------------------------------------

RotateGeometryCommand::RotateGeometryCommand(const std::string& panelUuid, const G3D::Matrix3& rotation,
                                             bool worldSpace, bool ignoreLock)
    : RotateGeometryCommand(panelUuid, {}, rotation, worldSpace, ignoreLock) {
    takeSelectionWhenRun();
}

RotateGeometryCommand::RotateGeometryCommand(const std::string& panelUuid, const std::deque<std::string>& entryUuids,
                                             const G3D::Matrix3& rotation, bool worldSpace, bool ignoreLock)
    : StagePlacementCommand(panelUuid, entryUuids, ignoreLock), m_rotation(rotation), m_worldSpace(worldSpace) {}

RotateGeometryCommand::~RotateGeometryCommand() = default;

G3D::Matrix3 RotateGeometryCommand::turned(const StageEntry& entry, const G3D::Matrix3& rotation, bool worldSpace) {
    G3D::Matrix3 current;
    entry.rotation(current);
    if (!worldSpace) return current * rotation;
    std::shared_ptr<StageEntry> parent = entry.parent();
    if (!parent) return rotation * current;
    // The turn is given in the stage's axes: taken into the parent's,
    // whose scale and shear are no part of a rotation.
    G3D::Matrix4 parentWorld = parent->worldMatrix();
    G3D::Vector3 scale, shear;
    parentWorld.extractAndRemoveScalingAndShear(scale, shear);
    const G3D::Matrix3 axes = parentWorld.upper3x3();
    return ((axes.inverse(1e-6f) * rotation) * axes) * current;
}

void RotateGeometryCommand::exec() {
    Stage* s = workspaceStage();
    if (!s) return;
    applyToTargets(*s, [this](StageEntry& entry, bool builtInCamera, size_t) {
        G3D::Matrix3 before;
        entry.rotation(before);
        entry.setRotation(turned(entry, m_rotation, m_worldSpace));
        if (builtInCamera) {
            auto& camera = static_cast<StageEntryCamera&>(entry);
            G3D::Matrix3 after;
            entry.rotation(after);
            const G3D::Vector3& from = entry.translation();
            const G3D::Matrix3 turn = after * before.inverse(1e-6f);
            camera.setCameraLookAtPos(from + turn * (camera.cameraLookAtPos() - from), false, true, up);
            camera.updateEntryFrame();
        }
    });
    stageChanged();
    updateStageSelection();
    updateStage();
}

// ---- scale -----------------------------------------------------------------------------

ScaleGeometryCommand::ScaleGeometryCommand(const std::string& panelUuid, const G3D::Vector3& factor, bool worldSpace,
                                           bool ignoreLock)
    : ScaleGeometryCommand(panelUuid, {}, factor, worldSpace, ignoreLock) {
    takeSelectionWhenRun();
}

ScaleGeometryCommand::ScaleGeometryCommand(const std::string& panelUuid, const std::deque<std::string>& entryUuids,
                                           const G3D::Vector3& factor, bool worldSpace, bool ignoreLock)
    : StagePlacementCommand(panelUuid, entryUuids, ignoreLock), m_factor(factor), m_worldSpace(worldSpace) {}

ScaleGeometryCommand::~ScaleGeometryCommand() = default;

void ScaleGeometryCommand::exec() {
    Stage* s = workspaceStage();
    if (!s) return;
    applyToTargets(*s, [this](StageEntry& entry, bool, size_t) {
        if (!m_worldSpace) {
            entry.setScale(entry.scale() * m_factor);
            return;
        }
        const G3D::Vector3& t = entry.translation();
        const G3D::Vector3& pivot = entry.scalePivotPoint();
        const G3D::Matrix4 about = G3D::Matrix4::translation(t) *
                                   G3D::Matrix4::translation(entry.scalePivotTranslation()) *
                                   G3D::Matrix4::translation(pivot) * G3D::Matrix4::scale(m_factor) *
                                   G3D::Matrix4::translation(-pivot) * G3D::Matrix4::translation(-t);
        // Scaled about the pivot where the entry's own matrix puts it; the
        // parents' scale is theirs, so it stays out of the entry's.
        G3D::Matrix4 scaled = about * entry.matrix();
        G3D::Vector3 scale, shear;
        // A factor that collapses an axis leaves no scale to read.
        if (scaled.extractAndRemoveScalingAndShear(scale, shear)) entry.setScale(scale);
    });
    stageChanged();
    updateStageSelection();
    updateStage();
}
