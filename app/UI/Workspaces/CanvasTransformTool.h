#pragma once
#include "CanvasPendingEditTool.h"
#include <string>

class CanvasToolHost;

// The free transform tool: moves, scales and rotates the selected layers of
// the target panels with the pointer, and applies numeric offsets, scales,
// rotations and flips. It changes only the host's pending edit; the host's
// completion applies it as one history entry.
class CanvasTransformTool : public CanvasPendingEditTool {
public:
    explicit CanvasTransformTool(CanvasToolHost& host) : CanvasPendingEditTool(host) {}

    void drawOverlay(CanvasToolOverlay& overlay) const override;
    void mousePress() override;
    void mouseMove(bool buttonHeld) override;
    void mouseRelease() override;

    // Offset in canvas pixels, angle in radians.
    void addCustomTransform(const G3D::Vector2& offset, const G3D::Vector2& scale, float angle);
    void flipHorizontal();
    void flipVertical();
    void rotate(float angle);

private:
    enum class Strip { Custom, FlipH, FlipV, Rotate };
    void openEntry();
    void applyStrip(Strip kind, const G3D::Vector2& offset, const G3D::Vector2& scale, float angle);
    void updatePanelTransform(const std::string& panelUuid, CanvasBaseSettings& settings);
    void setHandleCursor(bool scale, bool rotate, const G3D::Vector2& direction);
};
