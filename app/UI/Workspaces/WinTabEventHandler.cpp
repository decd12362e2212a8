/*
 * Turns batches of tablet packets, proximity changes and mouse reports into position, pressure,
 * tilt and button state on the viewport, then calls its press, move and release handlers.
 * handlePackets converts each packet through the mapping, compares it with the one before and
 * picks press, release or move; the handlers run after the loop. The mouse path shares the last
 * position, the button flags and the stabilisation clock with the pen path, and gives way while
 * the pen is in proximity.
 */
#include "WinTabEventHandler.h"
#include "BaseTabletWidget.h"
#include "QuillCoreStreams.h"
#include <QWindow>
#include <cmath>
#include <ostream>

WinTabEventHandler::WinTabEventHandler(QWidget* widget, QWindow* window, BaseTabletWidget* viewport, int mode)
    : m_widget(widget), m_window(window), m_viewport(viewport), m_mode(mode) {
    *out << "WinTabEventHandler::WinTabEventHandler" << std::endl;
    m_available = isWintabAvailable();
    *out << "WinTabEventHandler::makeActiveContextActive " << m_available << " 0" << std::endl;
}

WinTabEventHandler::~WinTabEventHandler() { *out << "WinTabEventHandler::~WinTabEventHandler" << std::endl; }

bool WinTabEventHandler::isWintabAvailable() {
    // Wintab32 exists on Windows only; Qt's tablet events carry the pen here.
    return false;
}

namespace {
// atan(s / t) in whole degrees, truncated. A pen lying flat (t = 0) leans
// fully to the side of s instead of dividing by zero; the slack keeps 45
// degrees from truncating to 44 through rounding.
int leanDegrees(double s, double t, double pi) {
    // Sines and cosines that should be zero come out as tiny rounding residues. With azimuth 1800
    // and altitude 0 the sine is about -7e-15, and as t is 0 that sign alone would give a lean of
    // -90 degrees instead of 0.
    if (std::abs(s) < 1e-9) s = 0;
    double deg = t == 0 ? (s > 0 ? 90.0 : s < 0 ? -90.0 : 0.0) : std::atan(s / t) * 180.0 / pi;
    return int(deg + (deg >= 0 ? 1e-6 : -1e-6));
}
} // namespace

// Azimuth 900 with altitude 450 has sine 1 and tangent 1, so it leans 45 degrees in x and gives
// (0.5, 0). For y the minus here and the division by -90 cancel: azimuth 0 with altitude 450 gives
// y 0.5. An upright pen (altitude 900) has a huge tangent and ends at 0.
G3D::Vector2 WinTabEventHandler::viewTilt(int azimuthTenths, int altitudeTenths) {
    const double pi = 3.1415926535898;
    double a = azimuthTenths / 10.0 * pi / 180.0;
    double l = std::abs(altitudeTenths) / 10.0 * pi / 180.0;
    double t = std::tan(l);
    int tiltX = leanDegrees(std::sin(a), t, pi);
    int tiltY = -leanDegrees(std::cos(a), t, pi);
    return G3D::Vector2(tiltX / 90.0f, tiltY / -90.0f);
}

float WinTabEventHandler::pressure(unsigned raw, int maximum) {
    return maximum > 0 ? float(raw) / float(maximum) : 0.0f;
}

QPointF WintabMapping::screenPosition(int rawX, int rawY) const {
    if (mode == 0) return QPointF(rawX * scaleX + originX, rawY * scaleY + originY);
    // An empty input extent would divide by zero: such a context maps nowhere.
    if (inExtX == 0 || inExtY == 0) return QPointF(sysOrgX, sysOrgY);
    // The extents are doubles, so the division keeps its fraction: raw 5000 of an input extent of
    // 10000 on a system extent of 1920 lands at 960, where integer division would give 0.
    return QPointF(rawX / inExtX * sysExtX + sysOrgX, rawY / inExtY * sysExtY + sysOrgY);
}

bool WinTabEventHandler::handlePackets(const std::vector<WintabPacket>& packets, const WintabMapping& mapping,
                                       QPointF windowTopLeft, QSize viewPixels) {
    const int n = int(packets.size());
    if (n == 0) return false;
    bool pressed = false, moved = false, released = false, firstPacket = true;
    int taken = 0, delivered = 0;
    double msPerPacket = 1;
    for (int i = 0; i < n; ++i) {
        const WintabPacket& packet = packets[size_t(i)];
        // Set by handleProximity and cleared after the batch, so the stylus type is read from the
        // first batch after the pen came or went.
        if (m_cursorChanged) {
            *out << "pkCursor " << packet.cursor << std::endl;
            m_viewport->setStylusType(packet.cursor == 2 ? 1 : 0);
        }
        if (m_clock.running() && firstPacket && n > 1 && m_useHistory) {
            // Spreads the time since the last delivery over the batch: 20 ms and 5 packets make 4
            // ms per packet.
            msPerPacket = double(m_clock.elapsed() - m_clock.lastDelivered()) / n;
            m_clock.setLastDelivered(m_clock.elapsed());
            firstPacket = false;
        }
        m_previous = m_current;
        m_current = packet;
        if (m_current.x == m_previous.x && m_current.y == m_previous.y && m_current.pressure == m_previous.pressure)
            continue;
        m_penInProximity = true;
        float p = pressure(packet.pressure, mapping.maxPressure);
        G3D::Vector2 tilt = m_tiltSupported ? viewTilt(packet.azimuth, packet.altitude) : G3D::Vector2(0, 0);
        QPointF s = mapping.screenPosition(packet.x, packet.y) - windowTopLeft;
        float x = float(s.x()), y = float(s.y());
        int ix = int(std::floor(x)), iy = int(std::floor(y));
        unsigned change = packet.buttons >> 16;
        auto setState = [&] {
            m_viewport->setCurentMousePos(x, y, false);
            m_viewport->setTabletPressure(p);
            m_viewport->setTabletTilt(tilt.x, tilt.y);
        };
        // Either signal starts a press: the button word (0x20000 shifted down is 2) or pressure
        // rising from zero. A press outside the view is ignored, and since its pressure is still
        // remembered below, dragging in afterwards with the same contact counts as movement.
        if (change == 2 || (m_lastPressure == 0 && p != 0)) {
            bool inside = x >= 0 && y >= 0 && ix < viewPixels.width() && iy < viewPixels.height();
            if (!m_penDown && !m_mouseButtonDown && inside) {
                m_clock.restart();
                if (m_clock.running()) firstPacket = true;
                if (m_window) m_window->requestActivate();
                setState();
                m_viewport->setMouseLeft(true);
                m_viewport->setPressMousePos(x, y);
                pressed = true;
                m_penDown = true;
                m_mouseButtonDown = false;
                ++taken;
            }
        } else if (change == 1 || (p == 0 && m_lastPressure != 0)) {
            if (m_penDown || m_mouseButtonDown) {
                m_viewport->setCurentMousePos(x, y, false);
                m_viewport->setTabletPressure(p);
                m_viewport->setMouseLeft(false);
                released = true;
                m_clock.stop();
                m_penDown = m_mouseButtonDown = false;
            }
        } else {
            // A press also counts as taken, so packets after it in the same batch go to the
            // history without asking for a move of their own.
            if (taken == 0 && (packet.x != m_previous.x || packet.y != m_previous.y)) {
                if (!m_clock.running()) {
                    setState();
                    moved = true;
                } else if (n > 1 && m_useHistory) {
                    if (m_clock.interval() > 0 && i * msPerPacket / m_clock.interval() > delivered) {
                        setState();
                        ++delivered;
                        moved = true;
                    }
                } else if (m_clock.moveDue()) {
                    setState();
                    moved = true;
                }
                taken = 1;
            }
            if (m_useHistory) m_viewport->appendHistory(G3D::Vector2(x, y), p, 0.0f, tilt);
        }
        m_lastPressure = p;
        m_lastX = ix;
        m_lastY = iy;
    }
    // The order is fixed, so a tap that starts and ends within one batch reaches the view as a
    // press and then a release.
    if (pressed) m_viewport->mousePressEvent();
    if (moved) m_viewport->mouseMoveEvent();
    if (released) m_viewport->mouseReleaseEvent();
    m_cursorChanged = false;
    return true;
}

// Flags the cursor so that the next batch reads the stylus type again, and on leaving ends an open
// press, since no further packet may come to do it.
void WinTabEventHandler::handleProximity(bool entering) {
    m_penInProximity = entering;
    m_cursorChanged = true;
    if (!entering && (m_penDown || m_mouseButtonDown)) {
        m_viewport->setMouseLeft(false);
        m_viewport->mouseReleaseEvent();
        m_penDown = m_mouseButtonDown = false;
    }
}

void WinTabEventHandler::handleMouseMessage(WinPointerEventHandler::MouseMessage message, int x, int y, int button) {
    using M = WinPointerEventHandler::MouseMessage;
    if (message == M::Move) m_mouseInside = true;
    if (message == M::Leave) m_mouseInside = false;
    if (m_penInProximity) return;
    switch (message) {
        case M::Move:
            // The pen path writes the same last position, so a mouse report for the pixel the pen
            // was last on is dropped.
            if (x == m_lastX && y == m_lastY) return;
            m_lastX = x;
            m_lastY = y;
            m_viewport->setTabletPressure(m_mouseButtonDown ? 1.0f : 0.0f);
            m_viewport->setCurentMousePos(float(x), float(y), false);
            if (m_clock.moveDue()) m_viewport->mouseMoveEvent();
            break;
        case M::ButtonDown:
            m_lastX = x;
            m_lastY = y;
            m_clock.restart();
            m_viewport->setMouseButtonPressed(button, float(x), float(y));
            m_viewport->mousePressEvent();
            m_mouseButtonDown = true;
            break;
        case M::ButtonUp:
            m_lastX = x;
            m_lastY = y;
            if (m_mouseButtonDown && m_penDown) break;
            m_viewport->setMouseButtonsReleased(float(x), float(y));
            m_viewport->mouseReleaseEvent();
            m_mouseButtonDown = m_penDown = false;
            m_clock.stop();
            break;
        default: break;
    }
}
