#include "GLG3D/Projection.h"
#include "G3D/AnyTableReader.h"
#include <cmath>

namespace G3D {

Projection::Projection(const Any& a) {
    a.verifyName("Projection");
    AnyTableReader r(a);
    r.getIfPresent("nearPlaneZ", m_nearPlaneZ);
    r.getIfPresent("farPlaneZ", m_farPlaneZ);
    double degrees = 0.0;
    if (r.getIfPresent("fovDegrees", degrees)) m_fieldOfViewAngle = float(degrees * M_PI / 180.0);
    std::string dir;
    if (r.getIfPresent("fovDirection", dir)) {
        a.verify(dir == "HORIZONTAL" || dir == "VERTICAL", "fovDirection must be HORIZONTAL or VERTICAL");
        m_fieldOfViewDirection = dir == "HORIZONTAL" ? FOVDirection::HORIZONTAL : FOVDirection::VERTICAL;
    }
    r.verifyDone();
}

Any Projection::toAny() const {
    Any a(Any::TABLE, "Projection");
    a["nearPlaneZ"] = m_nearPlaneZ;
    a["farPlaneZ"] = m_farPlaneZ;
    a["fovDegrees"] = double(m_fieldOfViewAngle) * 180.0 / M_PI;
    a["fovDirection"] = m_fieldOfViewDirection == FOVDirection::HORIZONTAL ? "HORIZONTAL" : "VERTICAL";
    return a;
}

} // namespace G3D
