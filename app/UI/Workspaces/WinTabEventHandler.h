#pragma once
#include "StabilisationClock.h"
#include "G3D/Vector2.h"
#include <vector>

#include "WinPointerEventHandler.h"
#include <QPointF>
#include <QSize>

class QWidget;
class QWindow;
class BaseTabletWidget;

// One packet of the layout the handler asks the driver for.
struct WintabPacket {
    unsigned cursor = 1;  // 1 the pen tip, 2 the eraser
    unsigned buttons = 0; // high word: 0 no change, 1 up, 2 down
    int x = 0, y = 0;
    unsigned pressure = 0;
    int azimuth = 0, altitude = 900, twist = 0; // tenths of a degree
};

// How raw tablet positions land on the screen. Mode 0 maps through a
// scale and an origin onto the virtual desktop; other modes keep the
// driver's system mapping from the input extent.
struct WintabMapping {
    int mode = 0;
    double scaleX = 1, scaleY = 1, originX = 0, originY = 0;
    double inExtX = 1, inExtY = 1, sysExtX = 1, sysExtY = 1, sysOrgX = 0, sysOrgY = 0;
    int maxPressure = 1023;
    QPointF screenPosition(int rawX, int rawY) const;
};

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

    // One batch of packets, oldest first, for a view whose window's top left
    // is at `windowTopLeft` on the screen and which is `viewPixels` device
    // pixels large. Presses, the batch's one move and releases go to the
    // view after the batch; with the history on, every moving sample goes
    // into its queues. False for an empty batch.
    bool handlePackets(const std::vector<WintabPacket>& packets, const WintabMapping& mapping, QPointF windowTopLeft,
                       QSize viewPixels);
    // The pen entering or leaving the tablet's proximity; leaving while down
    // releases.
    void handleProximity(bool entering);
    // Mouse input, used while no pen is near. Never counts as handled.
    void handleMouseMessage(WinPointerEventHandler::MouseMessage message, int x, int y, int button);

    void setTiltSupported(bool b) { m_tiltSupported = b; }
    bool penDown() const { return m_penDown; }
    bool penInProximity() const { return m_penInProximity; }
    StabilisationClock& stabilisationClock() { return m_clock; }

private:
    [[maybe_unused]] QWidget* m_widget; // the Windows build's
    QWindow* m_window;
    BaseTabletWidget* m_viewport;
    int m_mode;
    bool m_available = false;
    bool m_useHistory = false;
    StabilisationClock m_clock;
    bool m_mouseInside = false;
    bool m_mouseButtonDown = false;
    bool m_penDown = false;
    bool m_penInProximity = false;
    bool m_cursorChanged = false;
    float m_lastPressure = 0;
    bool m_tiltSupported = true;
    int m_lastX = 0, m_lastY = 0;
    WintabPacket m_previous, m_current;
};
