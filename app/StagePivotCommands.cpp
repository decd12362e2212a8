#include "StagePivotCommands.h"
#include "G3D/AABox.h"
#include "G3D/Matrix3.h"
#include "G3D/Matrix4.h"
#include "G3D/Vector4.h"
#include "Stage.h"
#include "StageEntry.h"

namespace StagePivotRules {

void movePivots(StageEntry& entry, const G3D::Vector3& scaleMove, const G3D::Vector3& rotationMove,
                const G3D::Vector3& pivot) {
    const G3D::Vector3& scale = entry.scale();
    const G3D::Vector3 rotationPivot = entry.rotationPivotPoint() + rotationMove;
    G3D::Vector3 scalePivot = entry.scalePivotPoint();
    G3D::Vector3 scalePivotTranslation = entry.scalePivotTranslation();
    for (int axis = 0; axis < 3; ++axis) {
        // A flat axis keeps its scale pivot: u / 0 would write inf or NaN into the record.
        if (scale[axis] == 0.0f) continue;
        scalePivot[axis] += scaleMove[axis] / scale[axis];
        scalePivotTranslation[axis] = rotationPivot[axis] - scalePivot[axis];
    }
    entry.setScalePivotPoint(scalePivot);
    entry.setRotationPivotPoint(rotationPivot);
    entry.setScalePivotTranslation(scalePivotTranslation);
    entry.setRotationPivotTranslation(pivot - rotationPivot);
}

} // namespace StagePivotRules

namespace {

// The parent's axes taken out of a stage-space vector; the vector itself
// without a parent.
G3D::Vector3 intoParent(const StageEntry& entry, const G3D::Vector3& v) {
    std::shared_ptr<StageEntry> parent = entry.parent();
    return parent ? parent->worldMatrix().upper3x3().inverse(1e-6f) * v : v;
}

G3D::Matrix3 rotationOf(const StageEntry& entry) {
    G3D::Matrix3 r;
    entry.rotation(r);
    return r;
}

} // namespace

// ---- move pivot ------------------------------------------------------------------------

MovePivotGeometryCommand::MovePivotGeometryCommand(const std::string& panelUuid,
                                                   const std::deque<std::string>& entryUuids,
                                                   const G3D::Vector3& offset, bool ignoreLock)
    : StagePlacementCommand(panelUuid, entryUuids, ignoreLock), m_offset(offset) {}

MovePivotGeometryCommand::~MovePivotGeometryCommand() = default;

void MovePivotGeometryCommand::exec() {
    Stage* s = workspaceStage();
    if (!s) return;
    applyToTargets(*s, [this](StageEntry& entry, bool, size_t) {
        const G3D::Vector3 move = intoParent(entry, m_offset);
        const G3D::Vector3 alongAxes = intoParent(entry, m_offset * rotationOf(entry));
        const G3D::Vector3 pivot = entry.rotationPivotPoint() + entry.rotationPivotTranslation() + move;
        StagePivotRules::movePivots(entry, alongAxes, alongAxes, pivot);
    });
    stageChanged();
    updateStageSelection();
    updateStage();
}

// ---- center pivot -----------------------------------------------------------------------

CenterPivotGeometryCommand::CenterPivotGeometryCommand(const std::string& panelUuid,
                                                       const std::deque<std::string>& entryUuids)
    : StagePlacementCommand(panelUuid, entryUuids, true) {}

CenterPivotGeometryCommand::CenterPivotGeometryCommand(const std::string& panelUuid,
                                                       const std::vector<std::string>& entryUuids)
    : CenterPivotGeometryCommand(panelUuid, std::deque<std::string>(entryUuids.begin(), entryUuids.end())) {}

CenterPivotGeometryCommand::~CenterPivotGeometryCommand() = default;

void CenterPivotGeometryCommand::exec() {
    Stage* s = workspaceStage();
    if (!s) return;
    applyToTargets(*s, [](StageEntry& entry, bool, size_t) {
        G3D::AABox box;
        entry.boundingBox(box, true, false, true);
        if (box.isEmpty()) return;
        G3D::Vector3 centre = box.center();
        if (std::shared_ptr<StageEntry> parent = entry.parent())
            centre = (parent->worldMatrix().inverse() * G3D::Vector4(centre, 1.0f)).xyz();
        const G3D::Vector3& t = entry.translation();
        const G3D::Vector3& rpt = entry.rotationPivotTranslation();
        const G3D::Vector3 toScalePivot = centre - (entry.scalePivotPoint() + entry.scalePivotTranslation() + rpt + t);
        const G3D::Vector3 toRotationPivot = centre - (entry.rotationPivotPoint() + rpt + t);
        const G3D::Vector3 pivot = entry.rotationPivotPoint() + rpt + toRotationPivot;
        const G3D::Matrix3 r = rotationOf(entry);
        StagePivotRules::movePivots(entry, toScalePivot * r, toRotationPivot * r, pivot);
    });
    stageChanged();
    updateStageView();
    updateStage();
}

void CenterPivotGeometryCommand::notifyUndone() {
    stageChanged();
    updateStageView();
    updateStage();
}

// ---- reset transform -----------------------------------------------------------------------

ResetTransformGeometryCommand::ResetTransformGeometryCommand(const std::string& panelUuid, const std::string& entryUuid)
    : StagePlacementCommand(panelUuid, {entryUuid}, true) {
    setSingleEntry();
}

ResetTransformGeometryCommand::~ResetTransformGeometryCommand() = default;

void ResetTransformGeometryCommand::exec() {
    Stage* s = workspaceStage();
    if (!s || !findEntry(*s, m_entryUuids.front())) return;
    applyToTargets(*s, [](StageEntry& entry, bool, size_t) {
        const G3D::Vector3 zero(0, 0, 0);
        entry.setTranslation(zero);
        entry.setRotation(zero);
        entry.setRotationPivotPoint(zero);
        entry.setRotationPivotTranslation(zero);
        entry.setScale(G3D::Vector3(1, 1, 1));
        entry.setScalePivotPoint(zero);
        entry.setScalePivotTranslation(zero);
    });
    notifyUndone();
}

void ResetTransformGeometryCommand::notifyUndone() {
    stageChanged();
    updateStageView();
    updateStage();
}
