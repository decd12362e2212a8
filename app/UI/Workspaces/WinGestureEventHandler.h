#pragma once

class QWidget;
class QWindow;
class QNativeGestureEvent;
class BaseTabletWidget;

// Claims the touch gestures zoom, pan and rotate of a view, so the system
// does not act on them; it changes no view state.
class WinGestureEventHandler {
public:
    WinGestureEventHandler(QWidget* widget, QWindow* window, BaseTabletWidget* viewport);

    // Gesture identifiers as the system numbers them.
    static constexpr int gestureZoom = 3, gesturePan = 4, gestureRotate = 5;
    // Whether a gesture of this identifier is claimed.
    static bool claimsGesture(int gestureId);
    // The identifier a Qt native gesture stands for; 0 for others.
    static int gestureIdOf(const QNativeGestureEvent& event);

    bool handleGestureEvent(const QNativeGestureEvent& event);

private:
    // Only the Windows build reads them.
    [[maybe_unused]] QWidget* m_widget;
    [[maybe_unused]] QWindow* m_window;
    [[maybe_unused]] BaseTabletWidget* m_viewport;
};
