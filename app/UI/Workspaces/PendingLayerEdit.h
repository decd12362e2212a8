#pragma once
#include "Matrix2D.h"
#include "G3D/Vector2.h"
#include <map>
#include <memory>
#include <string>
#include <vector>

class Command;

// The edit the move, free transform and distort tools keep pending until it
// is completed or cancelled: a whole-pixel offset, or a matrix per target
// panel, and the unrun history entry that will apply it. The view draws the
// selected layers through it.
struct PendingLayerEdit {
    // 0 nothing pending, 1 an offset, 2 a free transform, 3 a distort.
    int state = 0;
    // The handle the last press of the transform tools grabbed.
    int handle = 0;
    // The move tool has an offset pending.
    bool translating = false;
    G3D::Vector2 offset{0, 0};
    // The offset at the last release: the next drag adds to it.
    G3D::Vector2 baseOffset{0, 0};
    G3D::Vector2 previousOffset{0, 0};
    std::map<std::string, G3D::Matrix2D> matrices;
    // The matrices at the last release: the next drag starts from them.
    std::map<std::string, G3D::Matrix2D> startMatrices;
    std::map<std::string, G3D::Matrix2D> previousMatrices;
    // The unrun command the edit completes, and its panels in order.
    std::weak_ptr<Command> command;
    std::vector<std::string> commandPanels;

    // The panel's pending matrix; the identity when none is pending.
    G3D::Matrix2D matrix(const std::string& panelUuid) const;
    // Drops the pending transform and its entry (not the move's flag).
    void resetTransform();
};
