#pragma once
#include "G3D/CoordinateFrame.h"
#include "G3D/Matrix3.h"
#include "G3D/Matrix4.h"
#include "G3D/Vector3.h"

class StageEntry;

// What a manipulator drag does to one stage entry: the entry's new local
// translation, rotation and scale from the manipulator's starting frame S
// and its current frame C, and the matrix that shows them. Pure arithmetic
// over the entry's stored transform; nothing is written to the entry.
namespace StageManipRules {

enum Mode : int { Translate = 2, Rotate = 3, Scale = 4 };

struct Result {
    G3D::Vector3 translation, scale;
    G3D::Matrix3 rotation;
    bool translated = false, rotated = false, scaled = false;
    bool changed() const { return translated || rotated || scaled; }
};

// `worldSpace`: the mode's axis mode is world space; `asGroup`: the
// selection moves as one body about the manipulator.
Result apply(const StageEntry& entry, int mode, const G3D::CoordinateFrame& S, const G3D::CoordinateFrame& C,
             bool worldSpace, bool asGroup);

// The world matrix the entry would have with these local values.
G3D::Matrix4 displayMatrix(const StageEntry& entry, const G3D::Vector3& translation, const G3D::Matrix3& rotation,
                           const G3D::Vector3& scale);

// The entry's world rotation: its parent's world matrix times its local
// one with the scale removed, or its own rotation without a parent.
G3D::Matrix3 worldRotation(const StageEntry& entry);

// The world position the manipulator stands on for this entry: the scale
// pivot with the scale tool, the rotation pivot otherwise.
G3D::Vector3 worldPivot(const StageEntry& entry, bool scaleTool);

} // namespace StageManipRules
