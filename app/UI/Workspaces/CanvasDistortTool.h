#pragma once
#include "CanvasToolBase.h"
#include "Matrix2D.h"

class CanvasToolHost;

// The distort tool: moves the selected layers of the current panel or maps
// their bounds onto a convex quadrilateral by dragging corners and edges.
// Like the free transform it changes only the host's pending edit.
class CanvasDistortTool : public CanvasToolBase {
public:
    explicit CanvasDistortTool(CanvasToolHost& host) : m_host(host) {}

    void press(const CanvasToolEvent& event) override;
    void move(const CanvasToolEvent& event) override;
    void release(const CanvasToolEvent& event) override;
    bool doubleClick(const CanvasToolEvent& event) override;
    bool key(const CanvasToolKey& key) override;
    void drawOverlay(CanvasToolOverlay& overlay) const override;
    void complete(bool ask) override;
    void cancel() override;

    void mousePress();
    void mouseMove(bool buttonHeld);
    void mouseRelease();

    // The handle of the transformed bounds under a view point, as the
    // handle codes of the distort rules.
    bool handleHit(const G3D::Rect2D& bounds, const G3D::Matrix2D& transform, const G3D::Vector2& pointer,
                   const CanvasBaseSettings& settings, int canvasWidth, int canvasHeight, int& handle) const;

private:
    CanvasToolHost& m_host;
};
