#pragma once
#include "CanvasPendingEditTool.h"
#include "Matrix2D.h"

class CanvasToolHost;

// The distort tool: moves the selected layers of the current panel or maps
// their bounds onto a convex quadrilateral by dragging corners and edges.
// Like the free transform it changes only the host's pending edit.
class CanvasDistortTool : public CanvasPendingEditTool {
public:
    explicit CanvasDistortTool(CanvasToolHost& host) : CanvasPendingEditTool(host) {}

    void drawOverlay(CanvasToolOverlay& overlay) const override;
    void mousePress() override;
    void mouseMove(bool buttonHeld) override;
    void mouseRelease() override;

    // The handle of the transformed bounds under a view point, as the
    // handle codes of the distort rules.
    bool handleHit(const G3D::Rect2D& bounds, const G3D::Matrix2D& transform, const G3D::Vector2& pointer,
                   const CanvasBaseSettings& settings, int canvasWidth, int canvasHeight, int& handle) const;
};
