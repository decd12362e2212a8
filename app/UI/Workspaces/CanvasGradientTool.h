#pragma once
#include "CanvasToolBase.h"
#include <memory>

class Layer;

// The gradient tool: while the left button drags, a live preview of the
// two-colour gradient in the panel's draw overlay; on release the undoable
// gradient fill.
class CanvasGradientTool : public CanvasToolBase {
public:
    explicit CanvasGradientTool(CanvasToolHost* host = nullptr) : m_host(host) {}
    ~CanvasGradientTool() override;
    void move(const CanvasToolEvent& event) override;
    void release(const CanvasToolEvent& event) override;
    virtual void mouseMoveEvent(const std::unique_ptr<ViewportInputBase>& input, const CanvasGLSettings& settings,
                                const std::shared_ptr<Panel>& panel);
    virtual void mouseReleaseEvent(const std::unique_ptr<ViewportInputBase>& input, const CanvasGLSettings& settings,
                                   const std::shared_ptr<Panel>& panel);

    // The preview's pixels from canvas point `start` (colour B) to `end`
    // (colour A) into the overlay's tiles: those of the mask when there is
    // one (alpha scaled by the mask's), else those over the canvas.
    static void renderPreview(Layer& overlay, const Layer* mask, int canvasWidth, int canvasHeight,
                              const G3D::Vector2& start, const G3D::Vector2& end, const CanvasToolsSettings& tools);

private:
    CanvasToolHost* m_host;
};
