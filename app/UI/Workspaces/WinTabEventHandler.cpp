#include "WinTabEventHandler.h"
#include "QuillCoreStreams.h"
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
    if (std::abs(s) < 1e-9) s = 0;
    double deg = t == 0 ? (s > 0 ? 90.0 : s < 0 ? -90.0 : 0.0) : std::atan(s / t) * 180.0 / pi;
    return int(deg + (deg >= 0 ? 1e-6 : -1e-6));
}
} // namespace

G3D::Vector2 WinTabEventHandler::viewTilt(int azimuthTenths, int altitudeTenths) {
    const double pi = 3.1415926535898;
    double a = azimuthTenths / 10.0 * pi / 180.0;
    double l = std::abs(altitudeTenths) / 10.0 * pi / 180.0;
    double t = std::tan(l);
    int tiltX = leanDegrees(std::sin(a), t, pi);
    int tiltY = -leanDegrees(std::cos(a), t, pi);
    return G3D::Vector2(tiltX / 90.0f, tiltY / -90.0f);
}

float WinTabEventHandler::pressure(unsigned raw, int maximum) { return maximum > 0 ? float(raw) / float(maximum) : 0.0f; }
