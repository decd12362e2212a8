#pragma once
#include "CanvasToolBase.h"
#include "G3D/Rect2D.h"
#include "G3D/Vector2.h"

// The crop tool's pointer handling: moves the crop rectangle, resizes it
// by its eight handles and shows the matching cursor while hovering.
// Applying the crop is the view's business.
class CanvasCropTool : public CanvasToolBase {
public:
    explicit CanvasCropTool(CanvasToolHost* host = nullptr) : m_host(host) {}
    ~CanvasCropTool() override;
    void press(const CanvasToolEvent& event) override;
    void move(const CanvasToolEvent& event) override;
    void release(const CanvasToolEvent& event) override;
    bool doubleClick(const CanvasToolEvent& event) override;
    bool key(const CanvasToolKey& key) override;
    void drawOverlay(CanvasToolOverlay& overlay) const override;
    void complete(bool ask) override;
    void cancel() override;
    virtual void mousePressEvent(const std::unique_ptr<ViewportInputBase>& input, const CanvasGLSettings& settings,
                                 const std::shared_ptr<Panel>& panel);
    virtual void mouseMoveEvent(const std::unique_ptr<ViewportInputBase>& input, const CanvasGLSettings& settings,
                                const std::shared_ptr<Panel>& panel);
    virtual void mouseReleaseEvent(const std::unique_ptr<ViewportInputBase>& input, const CanvasGLSettings& settings,
                                   const std::shared_ptr<Panel>& panel);

    // The handle (2 to 9) of a canvas-space rectangle under a viewport
    // point, or 0.
    int hitTestHandles(const G3D::Rect2D& rect, const G3D::Vector2& point, const CanvasGLSettings& settings,
                       int canvasWidth, int canvasHeight) const;

    // What the last press grabbed, and the rectangle then.
    int dragHandle = 0;
    int startOffsetX = -1;
    int startOffsetY = -1;
    int startWidth = -1;
    int startHeight = -1;

private:
    CanvasToolHost* m_host;
};
