#pragma once
#include "CanvasToolBase.h"

class CanvasToolHost;

// What the free transform and distort tools share: a press on an editable
// layer opens the host's pending edit, a release ends its drag, a double
// click inside the transformed bounds applies it, arrows move it by a pixel
// (opening it when nothing is pending), Return applies it and Escape drops
// it with its unrun history entry.
class CanvasPendingEditTool : public CanvasToolBase {
public:
    explicit CanvasPendingEditTool(CanvasToolHost& host) : m_host(host) {}

    void press(const CanvasToolEvent& event) override;
    void move(const CanvasToolEvent& event) override;
    void release(const CanvasToolEvent& event) override;
    bool doubleClick(const CanvasToolEvent& event) override;
    bool key(const CanvasToolKey& key) override;
    void complete(bool ask) override;
    void cancel() override;

    virtual void mousePress() = 0;
    virtual void mouseMove(bool buttonHeld) = 0;
    virtual void mouseRelease() = 0;

protected:
    CanvasToolHost& m_host;
};
