#pragma once
#include "StabilisationClock.h"
#include "ViewportBase.h"
#include "G3D/Vector2.h"
#include <deque>
#include <memory>

class QWidget;
class QWindow;
class WinTabEventHandler;
class WinPointerEventHandler;
class WinGestureEventHandler;

// The pen input base of every view that takes pen input: the pen-level
// handlers the input back-ends call once they have written the view input
// state, the batch of pen samples that arrived together, the back-ends
// themselves and the stabilisation interval that throttles moves.
class BaseTabletWidget : public ViewportBase {
public:
    BaseTabletWidget();
    ~BaseTabletWidget() override;

    // Pen-level handlers: the state is already in input() and the history.
    virtual void mousePressEvent() = 0;
    virtual void mouseMoveEvent() = 0;
    virtual void mouseReleaseEvent() = 0;
    virtual void mouseDoubleClickEvent() = 0;
    virtual void enterEvent() = 0;
    virtual void leaveEvent() = 0;
    // 0 the tip, 1 the eraser end.
    virtual void setStylusType(int type) = 0;

    // Starts the back-ends the preferences choose for the native window of
    // `widget` or `window` (one of them is given).
    void startTabletEventHandler(QWidget* widget, QWindow* window);
    void stopTabletEventHandler();

    void setStabilisation(int milliseconds);
    int stabilisation() const { return m_clock.interval(); }
    void setTabletInProximity(bool b) { tabletInProximity = b; }
    bool tabletEnabled() const { return m_tabletEnabled; }

    std::deque<G3D::Vector2>& historyPositions() { return m_historyPositions; }
    std::deque<float>& historyPressures() { return m_historyPressures; }
    std::deque<float>& historyRotations() { return m_historyRotations; }
    std::deque<G3D::Vector2>& historyTilts() { return m_historyTilts; }
    void clearHistory();
    void appendHistory(const G3D::Vector2& position, float pressure, float rotation, const G3D::Vector2& tilt);

    // The input state of a mouse button going down (`button` 0 left, 1
    // right, 2 middle: exactly that one held, full pressure, press and
    // current position) and of all going up (no pressure).
    void setMouseButtonPressed(int button, float x, float y);
    void setMouseButtonsReleased(float x, float y);

    WinTabEventHandler* wintabHandler() const { return m_wintabHandler.get(); }
    WinPointerEventHandler* pointerHandler() const { return m_pointerHandler.get(); }
    WinGestureEventHandler* gestureHandler() const { return m_gestureHandler.get(); }

    // The Wintab mapping mode handed to the handler for the preference's
    // mode: "Standard" (0) and "Alternative" (1) swap, others pass.
    static int wintabModeFor(int preferenceMode);

    // The stabilisation timer of Qt-mouse input (the back-ends keep their own).
    StabilisationClock& stabilisationClock() { return m_clock; }

private:
    std::deque<G3D::Vector2> m_historyPositions;
    std::deque<float> m_historyPressures;
    std::deque<float> m_historyRotations;
    std::deque<G3D::Vector2> m_historyTilts;
    bool m_tabletEnabled = true;
    std::unique_ptr<WinTabEventHandler> m_wintabHandler;
    std::unique_ptr<WinPointerEventHandler> m_pointerHandler;
    std::unique_ptr<WinGestureEventHandler> m_gestureHandler;
    StabilisationClock m_clock;
};
