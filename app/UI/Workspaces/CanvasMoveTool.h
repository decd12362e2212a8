#pragma once
#include "CanvasToolBase.h"

class CanvasToolHost;

// Select & Move: a press that may pick the layer under the pointer and
// keeps one unrun history entry open, drags and arrow keys that add to the
// pending offset shown through the working copies, and the completion that
// runs the entry (or a clone to new layers) and drops the copies.
class CanvasMoveTool : public CanvasToolBase {
public:
    explicit CanvasMoveTool(CanvasToolHost& host) : m_host(host) {}
    void press(const CanvasToolEvent& event) override;
    void move(const CanvasToolEvent& event) override;
    void release(const CanvasToolEvent& event) override;
    bool doubleClick(const CanvasToolEvent& event) override;
    bool key(const CanvasToolKey& key) override;
    void drawOverlay(CanvasToolOverlay& overlay) const override;
    void complete(bool ask) override;
    // Cancelling commits: an undo cancels the tools first, and must then
    // take back the move itself rather than the edit before it.
    void cancel() override;
    void cursor(CustomCursors& cursors) override;

    void begin();
    void updateDrag(bool buttonHeld);
    void endDrag();
    void completeMove();
    // The move leaves its pixels in place too (Clone mode or Alt).
    bool cloning() const;

private:
    CanvasToolHost& m_host;
};
