#pragma once
#include "PenPointerSample.h"
#include "StabilisationClock.h"
#include <cstdint>

class QWidget;
class QWindow;
class QTabletEvent;
class BaseTabletWidget;

// Pen input as pointer reports, and the plain mouse of the same view: turns
// them into the view input state and the pen history, then calls the view's
// pen-level handlers. Fed from Qt's tablet and mouse events.
//
// Pen samples that arrive between two delivered moves (faster than the view
// draws, or held back by the stabilisation interval) stay in the history
// queues until a move, press or release has been delivered with them: none
// is dropped.
class WinPointerEventHandler {
public:
    WinPointerEventHandler(QWidget* widget, QWindow* window, BaseTabletWidget* viewport, int mode);
    ~WinPointerEventHandler();
    WinPointerEventHandler(const WinPointerEventHandler&) = delete;
    WinPointerEventHandler& operator=(const WinPointerEventHandler&) = delete;

    // Whether the platform gives pen input as pointer reports.
    static bool pointerInputAvailable();

    void setUseHistory(bool b) { m_useHistory = b; }
    bool useHistory() const { return m_useHistory; }
    void setStabilisation(int ms) { m_clock.setInterval(ms); }
    int stabilisation() const { return m_clock.interval(); }
    StabilisationClock& stabilisationClock() { return m_clock; }
    // Whether touch contacts stay touch input (the stage's preference)
    // rather than being taken as the mouse.
    void setTouchInput(bool b) { m_touchInput = b; }
    bool touchInput() const { return m_touchInput; }
    bool pointerInside() const { return m_pointerInside; }
    bool mouseButtonDown() const { return m_mouseButtonDown; }

    // One pen report; true when it was used.
    bool handlePenSample(const PenPointerSample& sample);
    bool handleTabletEvent(const QTabletEvent& event);

    enum class MouseMessage { Move, Leave, Enter, ButtonDown, ButtonUp };
    // One mouse report at (x, y) in device pixels; `button` 0 left, 1 right,
    // 2 middle. `fromPenOrTouch`: the system made it from pen or touch
    // input, which the pen path already handled. True when it was used.
    bool handleMouseMessage(MouseMessage message, int x, int y, int button, bool fromPenOrTouch);

    // The device pixel ratio of the view (the window wins over the widget).
    double devicePixelRatio() const;

private:
    void throttledMove();
    void takeHistory(const PenPointerSample& sample);

    QWidget* m_widget;
    QWindow* m_window;
    BaseTabletWidget* m_viewport;
    bool m_useHistory = true;
    bool m_touchInput = false;
    StabilisationClock m_clock;
    bool m_pointerInside = false;
    bool m_mouseButtonDown = false;
    std::int64_t m_lastPenDownTime = 0;
    bool m_penDownSeen = false;
    int m_lastMouseX = 0, m_lastMouseY = 0;
    bool m_lastSampleHadPressure = false;
    float m_lastPenX = 0, m_lastPenY = 0;
    // The history was handed to the view and goes at the next sample.
    bool m_historyDelivered = true;
};
