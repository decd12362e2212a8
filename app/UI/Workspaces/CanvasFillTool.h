#pragma once
#include "CanvasToolBase.h"

// The fill tool: on release over the canvas, a paint bucket, opacity fill
// or quick matte at the release point, by the fill mode of the tool
// settings. Presses and drags do nothing.
class CanvasFillTool : public CanvasToolBase {
public:
    explicit CanvasFillTool(CanvasToolHost* host = nullptr) : m_host(host) {}
    ~CanvasFillTool() override;
    void release(const CanvasToolEvent& event) override;
    void cursor(CustomCursors& cursors) override;
    virtual void mouseReleaseEvent(const std::unique_ptr<ViewportInputBase>& input, const CanvasGLSettings& settings,
                                   const std::shared_ptr<Panel>& panel);

private:
    CanvasToolHost* m_host;
};
