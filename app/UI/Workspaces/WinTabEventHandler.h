#pragma once
#include "StabilisationClock.h"
#include "G3D/Vector2.h"

class QWidget;
class QWindow;
class BaseTabletWidget;

// Pen input from a tablet vendor's Wintab driver, and the mouse of the same
// view while no pen is near. Where no Wintab driver exists the handler is
// unavailable and serves the mouse only.
class WinTabEventHandler {
public:
    WinTabEventHandler(QWidget* widget, QWindow* window, BaseTabletWidget* viewport, int mode);
    ~WinTabEventHandler();
    WinTabEventHandler(const WinTabEventHandler&) = delete;
    WinTabEventHandler& operator=(const WinTabEventHandler&) = delete;

    // Whether a Wintab driver answers.
    static bool isWintabAvailable();

    bool available() const { return m_available; }
    int mode() const { return m_mode; }
    void setUseHistory(bool b) { m_useHistory = b; }
    bool useHistory() const { return m_useHistory; }
    void setStabilisation(int ms) { m_clock.setInterval(ms); }
    int stabilisation() const { return m_clock.interval(); }

    // The view's tilt for a pen orientation in tenths of a degree (a
    // negative altitude is the eraser end): the tilt angles are truncated
    // to whole degrees, then divided by 90 (y by -90).
    static G3D::Vector2 viewTilt(int azimuthTenths, int altitudeTenths);
    // Pressure 0..1 of a raw value on an axis whose maximum is `maximum`;
    // 0 for an axis without range.
    static float pressure(unsigned raw, int maximum);

private:
    QWidget* m_widget;
    QWindow* m_window;
    BaseTabletWidget* m_viewport;
    int m_mode;
    bool m_available = false;
    bool m_useHistory = false;
    StabilisationClock m_clock;
};
