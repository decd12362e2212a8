#pragma once
#include "G3D/CoordinateFrame.h"
#include "G3D/Vector3.h"
#include "StageCommand.h"
#include <deque>
#include <string>

// Puts entries onto picked surfaces and aims cameras.

// Places each entry on its target frame's rotation and translation (the
// entry keeps its scale) and empties the selection; undo gives back the
// placements and the selection in its order. A target list that does not
// pair up with the entries is refused.
class MagicTransformObjectCommand : public StagePlacementCommand {
public:
    MagicTransformObjectCommand(const std::string& panelUuid, const std::deque<std::string>& entryUuids,
                                const std::deque<G3D::CoordinateFrame>& targetFrames, bool ignoreLock);
    MagicTransformObjectCommand(const std::string& panelUuid, const std::deque<std::string>& entryUuids,
                                const G3D::CoordinateFrame& targetFrame, bool ignoreLock);
    ~MagicTransformObjectCommand() override;

    void exec() override;
    void undo() override;
    void name(std::string& text) override { text = "Magic Transform Stage Entrys"; }

private:
    std::deque<G3D::CoordinateFrame> m_targetFrames;
    std::deque<std::string> m_previousSelection;
};

// Moves the look-at point of each camera among the entries by an offset
// and turns the camera towards it (keeping its roll with snapUpVector).
// Entries that are no cameras are left alone. Undo gives back each camera's
// point and rotation as they were.
class MoveLookAtPointObjectCommand : public StagePlacementCommand {
public:
    MoveLookAtPointObjectCommand(const std::string& panelUuid, const std::deque<std::string>& entryUuids,
                                 const G3D::Vector3& offset, bool ignoreLock, bool snapUpVector);
    ~MoveLookAtPointObjectCommand() override;

    void exec() override;
    void name(std::string& text) override { text = "Move Look At Point"; }

protected:
    bool accepts(const StageEntry& entry) const override;

private:
    G3D::Vector3 m_offset;
    bool m_snapUpVector;
};

// Sets one camera's look-at point without turning the camera.
class SetEntryCameraLookAtPointCommand : public StageCommand {
public:
    SetEntryCameraLookAtPointCommand(const std::string& panelUuid, const std::string& entryUuid,
                                     const G3D::Vector3& lookAtPoint);
    ~SetEntryCameraLookAtPointCommand() override;

    void exec() override;
    void undo() override;
    void redo() override { redoByExec(); }
    void name(std::string& text) override { text = "Set Stage Camera Look At Point"; }

private:
    // Exec (forward) keeps the point it replaces; undo puts that back.
    void set(bool forward);

    std::string m_entryUuid;
    G3D::Vector3 m_lookAtPoint;
    G3D::Vector3 m_previousLookAtPoint;
};
