#pragma once
#include "G3D/Vector3.h"
#include "StageCommand.h"
#include <deque>
#include <string>
#include <vector>

class StageEntry;

// Moves and centres the rotation and scale pivots of stage entries, and
// puts an entry's transform back to rest. The entries do not move on
// screen: the pivot translations make up for the pivots' move.

// Moves the pivots by an offset in the stage's axes.
class MovePivotGeometryCommand : public StagePlacementCommand {
public:
    MovePivotGeometryCommand(const std::string& panelUuid, const std::deque<std::string>& entryUuids,
                             const G3D::Vector3& offset, bool ignoreLock);
    ~MovePivotGeometryCommand() override;

    void exec() override;
    void name(std::string& text) override { text = "Move Pivot of Stage Entry"; }

private:
    G3D::Vector3 m_offset;
};

// Moves each entry's pivots to the centre of its world bounding box (its
// descendants included); an entry without a box keeps them.
class CenterPivotGeometryCommand : public StagePlacementCommand {
public:
    CenterPivotGeometryCommand(const std::string& panelUuid, const std::deque<std::string>& entryUuids);
    CenterPivotGeometryCommand(const std::string& panelUuid, const std::vector<std::string>& entryUuids);
    ~CenterPivotGeometryCommand() override;

    void exec() override;
    void name(std::string& text) override { text = "Center Object Pivot"; }

protected:
    void notifyUndone() override;
};

// Sets one entry's translation, rotation and pivots to zero and its scale
// to one, locked or not.
class ResetTransformGeometryCommand : public StagePlacementCommand {
public:
    ResetTransformGeometryCommand(const std::string& panelUuid, const std::string& entryUuid);
    ~ResetTransformGeometryCommand() override;

    void exec() override;
    void name(std::string& text) override { text = "Reset Transform"; }

protected:
    void notifyUndone() override;
};

namespace StagePivotRules {

// Puts the pivots so the entry stays where it is: the rotation pivot moves
// by `rotationMove`, the scale pivot by `scaleMove` taken through the
// scale, and the rotation pivot (with its translation) lands on `pivot`.
// Along an axis of zero scale the scale pivot and its translation stay:
// that axis collapses onto the point they make together, which must not
// move, and dividing by the scale would make the pivot infinite.
void movePivots(StageEntry& entry, const G3D::Vector3& scaleMove, const G3D::Vector3& rotationMove,
                const G3D::Vector3& pivot);

} // namespace StagePivotRules
