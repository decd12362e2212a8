/*
 * Reads and clears the edit that is still pending: a panel with no stored matrix reads as the
 * identity, and a reset also empties the matrices from the last release.
 */
#include "PendingLayerEdit.h"
#include "CanvasToolHost.h"
#include "CanvasTransformRules.h"

CanvasToolHost::~CanvasToolHost() = default;

G3D::Matrix2D PendingLayerEdit::matrix(const std::string& panelUuid) const {
    auto it = matrices.find(panelUuid);
    return it == matrices.end() ? G3D::Matrix2D::identity() : CanvasTransformRules::orIdentity(it->second);
}

void PendingLayerEdit::resetTransform() {
    handle = 0;
    state = 0;
    offset = G3D::Vector2(0, 0);
    baseOffset = G3D::Vector2(0, 0);
    startMatrices.clear();
    matrices.clear();
    command.reset();
    commandPanels.clear();
}
