/*
 * Lets undoable commands put stage entries onto given frames and move the point that cameras look
 * at. The two placement commands hand applyToTargets a small lambda that changes one entry, and
 * leave the walk over the entries to their base class. The look-at setter handles one camera
 * itself and runs the same routine for exec and undo. After a change, the stage is marked as
 * changed before the views are refreshed.
 */
#include "StageMagicTransformCommands.h"
#include "Stage.h"
#include "StageEntry.h"
#include "StageEntryCamera.h"

namespace {

// World Y, handed to setCameraLookAtPos by both camera commands, so they share one idea of
// upright.
const G3D::Vector3 up(0, 1, 0);

} // namespace

// ---- magic transform ----------------------------------------------------------------

MagicTransformObjectCommand::MagicTransformObjectCommand(const std::string& panelUuid,
                                                         const std::deque<std::string>& entryUuids,
                                                         const std::deque<G3D::CoordinateFrame>& targetFrames,
                                                         bool ignoreLock)
    : StagePlacementCommand(panelUuid, entryUuids, ignoreLock), m_targetFrames(targetFrames) {}

// Repeats the one frame for each entry: three uuids give three equal frames, so the size check in
// exec holds.
MagicTransformObjectCommand::MagicTransformObjectCommand(const std::string& panelUuid,
                                                         const std::deque<std::string>& entryUuids,
                                                         const G3D::CoordinateFrame& targetFrame, bool ignoreLock)
    : MagicTransformObjectCommand(panelUuid, entryUuids,
                                  std::deque<G3D::CoordinateFrame>(entryUuids.size(), targetFrame), ignoreLock) {}

MagicTransformObjectCommand::~MagicTransformObjectCommand() = default;

void MagicTransformObjectCommand::exec() {
    // Checked before anything is touched, because the lambda below indexes m_targetFrames by
    // position without a bounds check.
    if (m_targetFrames.size() != m_entryUuids.size()) {
        refuseMismatch("MagicTransformObjectCommand", m_entryUuids.size(), m_targetFrames.size());
        return;
    }
    Stage* s = workspaceStage();
    if (!s) return;
    // The copy has to come before the clear, or undo would give back an empty selection.
    m_previousSelection = s->stageEntriesSelected();
    s->stageEntriesSelected().clear();
    applyToTargets(*s, [this](StageEntry& entry, bool, size_t position) {
        const G3D::CoordinateFrame& target = m_targetFrames[position];
        entry.setRotation(target.rotation);
        entry.setTranslation(target.translation);
    });
    stageChanged();
    updateStageSelection();
    updateStage();
}

// When ran() is false, the stage is not even looked up, and neither selection nor placements are
// touched.
void MagicTransformObjectCommand::undo() {
    Stage* s = ran() ? workspaceStage() : nullptr;
    if (!s) return;
    s->stageEntriesSelected() = m_previousSelection;
    m_placements.restore(*s);
    notifyUndone();
}

// ---- move look-at point -----------------------------------------------------------------

MoveLookAtPointObjectCommand::MoveLookAtPointObjectCommand(const std::string& panelUuid,
                                                           const std::deque<std::string>& entryUuids,
                                                           const G3D::Vector3& offset, bool ignoreLock,
                                                           bool snapUpVector)
    : StagePlacementCommand(panelUuid, entryUuids, ignoreLock), m_offset(offset), m_snapUpVector(snapUpVector) {}

MoveLookAtPointObjectCommand::~MoveLookAtPointObjectCommand() = default;

// The unchecked cast to StageEntryCamera in exec relies on this filter; widening it to other types
// would make that cast invalid.
bool MoveLookAtPointObjectCommand::accepts(const StageEntry& entry) const {
    return entry.type() == StageEntryTypeCamera;
}

void MoveLookAtPointObjectCommand::exec() {
    Stage* s = workspaceStage();
    if (!s) return;
    applyToTargets(*s, [this](StageEntry& entry, bool, size_t) {
        auto& camera = static_cast<StageEntryCamera&>(entry);
        // The offset adds to each camera's own point, so cameras with different targets keep their
        // differences: (1, 0, 0) and (4, 0, 0) moved by (0, 2, 0) become (1, 2, 0) and (4, 2, 0).
        camera.setCameraLookAtPos(camera.cameraLookAtPos() + m_offset, true, m_snapUpVector, up);
    });
    stageChanged();
    updateStageSelection();
    updateStage();
}

// ---- set look-at point ------------------------------------------------------------------

SetEntryCameraLookAtPointCommand::SetEntryCameraLookAtPointCommand(const std::string& panelUuid,
                                                                   const std::string& entryUuid,
                                                                   const G3D::Vector3& lookAtPoint)
    : StageCommand(panelUuid), m_entryUuid(entryUuid), m_lookAtPoint(lookAtPoint) {}

SetEntryCameraLookAtPointCommand::~SetEntryCameraLookAtPointCommand() = default;

void SetEntryCameraLookAtPointCommand::set(bool forward) {
    Stage* s = workspaceStage();
    if (!s) return;
    // The cast gives null both for a uuid without an entry and for an entry that is no camera;
    // either way nothing changes.
    auto camera = std::dynamic_pointer_cast<StageEntryCamera>(s->stageEntry(m_entryUuid, true));
    if (!camera) return;
    // Read before the setter overwrites it, and only when going forward: saving during undo would
    // replace the old point with the one being undone.
    if (forward) m_previousLookAtPoint = camera->cameraLookAtPos();
    camera->setCameraLookAtPos(forward ? m_lookAtPoint : m_previousLookAtPoint, false, true, up);
    camera->updateEntryFrame();
    stageChanged();
    updateStage();
}

void SetEntryCameraLookAtPointCommand::exec() { set(true); }

void SetEntryCameraLookAtPointCommand::undo() { set(false); }
