#pragma once
#include "CanvasToolBase.h"

class CanvasToolHost;

// The paint brush and the eraser: a press starts a stroke on an editable
// bitmap layer, moves lay its dabs (or, for a line or shape, follow the
// pointer), the release makes it one history entry. The dabs themselves
// are drawn by the host's stroke engine.
class CanvasBrushTool : public CanvasToolBase {
public:
    CanvasBrushTool(CanvasToolHost& host, bool paint) : m_host(host), m_paint(paint) {}
    void press(const CanvasToolEvent& event) override;
    void move(const CanvasToolEvent& event) override;
    void release(const CanvasToolEvent& event) override;
    void cursor(CustomCursors& cursors) override;
    int stabilisation() const override;

private:
    bool freeform() const;
    CanvasToolHost& m_host;
    bool m_paint;
};
