#pragma once
#include "G3D/CoordinateFrame.h"
#include "G3D/Matrix3.h"
#include "G3D/Vector3.h"
#include "StageCommand.h"
#include <deque>
#include <string>

// Moves, turns and sizes stage entries of one panel. Undo puts back where
// each entry its last run reached stood, so it never drifts and never
// depends on what is selected by then.

// Sets each entry to its own target frame (rotation, translation, scale).
// With moveLookAtPoint a built-in camera carries its look-at point along
// rigidly. A target list that does not pair up with the entries is refused.
class TransformObjectCommand : public StagePlacementCommand {
public:
    TransformObjectCommand(const std::string& panelUuid, const std::deque<std::string>& entryUuids,
                           const std::deque<G3D::CoordinateFrame>& targetFrames, bool ignoreLock, bool moveLookAtPoint);
    TransformObjectCommand(const std::string& panelUuid, const std::deque<std::string>& entryUuids,
                           const G3D::CoordinateFrame& targetFrame, bool ignoreLock, bool moveLookAtPoint);
    ~TransformObjectCommand() override;

    void exec() override;
    void name(std::string& text) override { text = "Transform Stage Entrys"; }

protected:
    // The selection stays as it was, so no selection notice either way.
    void notifyUndone() override;

private:
    std::deque<G3D::CoordinateFrame> m_targetFrames;
    bool m_moveLookAtPoint;
};

// The selection-based commands below take the stage's selection each time
// they run (a redo too); the list form names the entries itself. World space gives the
// value in the stage's axes, object space in each entry's own.

// Moves the entries by an offset; a built-in camera's look-at point moves
// with it.
class TranslateGeometryCommand : public StagePlacementCommand {
public:
    TranslateGeometryCommand(const std::string& panelUuid, const G3D::Vector3& offset, bool worldSpace,
                             bool ignoreLock);
    TranslateGeometryCommand(const std::string& panelUuid, const std::deque<std::string>& entryUuids,
                             const G3D::Vector3& offset, bool worldSpace, bool ignoreLock);
    ~TranslateGeometryCommand() override;

    void exec() override;
    void name(std::string& text) override { text = "Translate Stage Entrys"; }

    // The entry's own move for `offset`: in world space through its
    // parent's axes (the offset itself without a parent), in object space
    // along the entry's rotated axes.
    static G3D::Vector3 localOffset(const StageEntry& entry, const G3D::Vector3& offset, bool worldSpace);

private:
    G3D::Vector3 m_offset;
    bool m_worldSpace;
};

// Turns the entries by a rotation; a built-in camera's look-at point turns
// with it about the camera.
class RotateGeometryCommand : public StagePlacementCommand {
public:
    RotateGeometryCommand(const std::string& panelUuid, const G3D::Matrix3& rotation, bool worldSpace, bool ignoreLock);
    RotateGeometryCommand(const std::string& panelUuid, const std::deque<std::string>& entryUuids,
                          const G3D::Matrix3& rotation, bool worldSpace, bool ignoreLock);
    ~RotateGeometryCommand() override;

    void exec() override;
    void name(std::string& text) override { text = "Rotate Stage Entrys"; }

    // The entry's new rotation matrix after turning by `rotation`.
    static G3D::Matrix3 turned(const StageEntry& entry, const G3D::Matrix3& rotation, bool worldSpace);

private:
    G3D::Matrix3 m_rotation;
    bool m_worldSpace;
};

// Multiplies the entries' scale by a factor; in world space the scale is
// taken from the entry's world matrix scaled about its scale pivot.
class ScaleGeometryCommand : public StagePlacementCommand {
public:
    ScaleGeometryCommand(const std::string& panelUuid, const G3D::Vector3& factor, bool worldSpace, bool ignoreLock);
    ScaleGeometryCommand(const std::string& panelUuid, const std::deque<std::string>& entryUuids,
                         const G3D::Vector3& factor, bool worldSpace, bool ignoreLock);
    ~ScaleGeometryCommand() override;

    void exec() override;
    void name(std::string& text) override { text = "Scale Stage Entrys"; }

private:
    G3D::Vector3 m_factor;
    bool m_worldSpace;
};
