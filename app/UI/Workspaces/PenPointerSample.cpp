/*
 * Turns Qt tablet events and touch points into one sample form, and maps raw digitizer coordinates
 * to window positions. Both conversions scale Qt's position by the device pixel ratio and its
 * pressure to 0 to 1024, so later code can treat pen and touch alike. The tablet path also records
 * the sample as a history entry; the touch path adds none.
 */
#include "PenPointerSample.h"
#include <QPointingDevice>
#include <QTabletEvent>
#include <QTouchEvent>
#include <algorithm>
#include <cmath>

G3D::Vector2 PenPointerSample::windowPosition(double hx, double hy, const Rect& device, const Rect& display,
                                              double pixelX, double pixelY, double windowLeft, double windowTop) {
    double dw = device.right - device.left, dh = device.bottom - device.top;
    // Maps the device rectangle linearly onto the display, keeping fractions of a pixel. With a
    // device width of 20000, a display width of 2000, both starting at 0, and the window at 100,
    // hx 5000 gives 400. A device rectangle without area falls back to the pixel position.
    if (dw > 0 && dh > 0) {
        double x = (hx - device.left) / dw * (display.right - display.left) + display.left - windowLeft;
        double y = (hy - device.top) / dh * (display.bottom - display.top) + display.top - windowTop;
        return G3D::Vector2(float(x), float(y));
    }
    return G3D::Vector2(float(pixelX - windowLeft), float(pixelY - windowTop));
}

PenPointerSample PenPointerSample::fromTabletEvent(const QTabletEvent& event, double devicePixelRatio) {
    PenPointerSample s;
    switch (event.type()) {
        case QEvent::TabletPress: s.phase = Phase::Down; break;
        case QEvent::TabletMove: s.phase = Phase::Update; break;
        case QEvent::TabletRelease: s.phase = Phase::Up; break;
        default: s.phase = Phase::None; break;
    }
    QPointF p = event.position() * devicePixelRatio;
    s.x = p.x();
    s.y = p.y();
    const QPointingDevice* device = event.pointingDevice();
    // Without a device the capabilities are empty, so hasPressure and hasTilt are false even
    // though the values below are still filled in.
    auto caps = device ? device->capabilities() : QInputDevice::Capabilities();
    s.hasPressure = caps.testFlag(QInputDevice::Capability::Pressure);
    s.rawPressure = std::uint32_t(std::lround(std::clamp(event.pressure(), 0.0, 1.0) * 1024.0));
    s.hasTilt = caps.testFlag(QInputDevice::Capability::XTilt);
    s.tiltX = int(std::lround(event.xTilt()));
    s.tiltY = int(std::lround(event.yTilt()));
    // Qt's rotation runs -180..180; the pen reports 0..359.
    int r = int(std::lround(event.rotation()));
    // The remainder keeps the sign in C++, so 360 is added before the second one: -90 becomes 270.
    s.rotation = ((r % 360) + 360) % 360;
    s.inverted = event.pointerType() == QPointingDevice::PointerType::Eraser;
    s.time = std::int64_t(event.timestamp());
    // Copies the fields set above, so it has to stay after them.
    s.history.push_back({s.x, s.y, s.rawPressure, s.rotation, s.tiltX, s.tiltY});
    return s;
}

PenPointerSample PenPointerSample::fromTouchPoint(const QEventPoint& point, int type, double devicePixelRatio) {
    PenPointerSample s;
    s.pointerType = typeTouch;
    switch (point.state()) {
        case QEventPoint::Pressed: s.phase = Phase::Down; break;
        // A finger that rests while another moves is reported as Stationary and still counts as an
        // update of its contact.
        case QEventPoint::Updated:
        case QEventPoint::Stationary: s.phase = Phase::Update; break;
        case QEventPoint::Released: s.phase = Phase::Up; break;
        default: s.phase = Phase::None; break;
    }
    // Cancellation comes from the event's type, while the phase comes from the point's state, so a
    // reader needs to check both.
    s.canceled = type == QEvent::TouchCancel;
    QPointF p = point.position() * devicePixelRatio;
    s.x = p.x();
    s.y = p.y();
    s.rawPressure = std::uint32_t(std::lround(std::clamp(point.pressure(), 0.0, 1.0) * 1024.0));
    s.time = std::int64_t(point.timestamp());
    return s;
}
