#pragma once
#include "CanvasToolBase.h"
#include <memory>
#include <vector>

class CanvasToolHost;

// The rectangle, lasso and magic selection tools (one object: the tool mode
// says which): a press starts an outline, or a drag of the selection when it
// lands inside it; moves grow the outline; the release or the completion of
// a polygon turns it into one command.
class CanvasSelectionTool : public CanvasToolBase {
public:
    explicit CanvasSelectionTool(CanvasToolHost& host) : m_host(host) {}
    void press(const CanvasToolEvent& event) override;
    void move(const CanvasToolEvent& event) override;
    void release(const CanvasToolEvent& event) override;
    bool doubleClick(const CanvasToolEvent& event) override;
    bool key(const CanvasToolKey& key) override;
    void drawOverlay(CanvasToolOverlay& overlay) const override;
    void cancel() override { cancelPending(); }
    void cursor(CustomCursors& cursors) override;

    void begin();
    void update();
    // The double click that closes a polygonal outline.
    void completeLasso();
    // Return or Enter on a polygonal outline.
    void returnLasso();
    void completeSelection();
    // Drops an unfinished outline and gives back the selection its press set aside.
    void cancelPending();

    // The outline's corners in view pixels.
    const std::vector<G3D::Vector2>& lassoPoints() const { return m_lassoPoints; }
    bool moving() const { return m_moveActive; }
    const G3D::Vector2& moveOffset() const { return m_moveOffset; }

private:
    bool selectionHit(Canvas* canvas, const G3D::Vector2& viewPoint) const;
    void restoreSavedSelection(Canvas* canvas);

    CanvasToolHost& m_host;
    std::vector<G3D::Vector2> m_lassoPoints;
    bool m_moveActive = false;
    G3D::Vector2 m_moveOffset{0, 0};
    float m_maskDragLength = 0;
    int m_savedSelectionMode = 0;
    std::shared_ptr<Layer> m_savedQuickMaskLayer;
    // A gesture cancelled while its button is held: its release does nothing.
    bool m_gestureCancelled = false;
};
