#pragma once
#include "CanvasToolBase.h"

class CanvasToolHost;

// The zoom tool: a horizontal drag from the press zooms in or out.
class CanvasZoomTool : public CanvasToolBase {
public:
    explicit CanvasZoomTool(CanvasToolHost& host) : m_host(host) {}
    void press(const CanvasToolEvent& event) override;
    void move(const CanvasToolEvent& event) override;
    void cursor(CustomCursors& cursors) override;

private:
    CanvasToolHost& m_host;
    float m_zoomAtPress = 1.0f;
};

// The hand tool: a drag pans the view, or turns it about the view's centre
// in the rotate mode.
class CanvasHandTool : public CanvasToolBase {
public:
    explicit CanvasHandTool(CanvasToolHost& host) : m_host(host) {}
    void press(const CanvasToolEvent& event) override;
    void move(const CanvasToolEvent& event) override;
    void cursor(CustomCursors& cursors) override;

private:
    CanvasToolHost& m_host;
    G3D::Vector2 m_panAtPress{0, 0};
};

// The eyedropper: a press takes the current tool colour from the current
// layer or from all visible layers.
class CanvasEyedropperTool : public CanvasToolBase {
public:
    explicit CanvasEyedropperTool(CanvasToolHost& host) : m_host(host) {}
    void press(const CanvasToolEvent& event) override;
    void cursor(CustomCursors& cursors) override;

private:
    CanvasToolHost& m_host;
};
