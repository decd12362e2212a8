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

void Projection::halfExtents(const Rect2D& viewport, float& hx, float& hy) const {
    const float vw = viewport.width() > 0.0f ? viewport.width() : 1.0f;
    const float vh = viewport.height() > 0.0f ? viewport.height() : 1.0f;
    const float aspect = vw / vh;
    const float t = std::tan(0.5f * m_fieldOfViewAngle);
    hx = m_fieldOfViewDirection == FOVDirection::HORIZONTAL ? t : t * aspect;
    hy = m_fieldOfViewDirection == FOVDirection::HORIZONTAL ? t / aspect : t;
}

void Projection::getClipPlanes(const Rect2D& viewport, const Rect2D& region, Array<Plane>& clip) const {
    clip.fastClear();
    const float vw = viewport.width() > 0.0f ? viewport.width() : 1.0f;
    const float vh = viewport.height() > 0.0f ? viewport.height() : 1.0f;
    float hx, hy;
    halfExtents(viewport, hx, hy);
    const float left = (2.0f * (region.x0() - viewport.x0()) / vw - 1.0f) * hx;
    const float right = (2.0f * (region.x1() - viewport.x0()) / vw - 1.0f) * hx;
    const float top = (1.0f - 2.0f * (region.y0() - viewport.y0()) / vh) * hy;
    const float bottom = (1.0f - 2.0f * (region.y1() - viewport.y0()) / vh) * hy;

    clip.append(Plane(Vector3(0, 0, -1), Vector3(0, 0, m_nearPlaneZ)));
    if (std::isfinite(m_farPlaneZ)) clip.append(Plane(Vector3(0, 0, 1), Vector3(0, 0, m_farPlaneZ)));
    // The side planes pass through the eye.
    clip.append(Plane(Vector3(1, 0, left), Vector3::zero()));
    clip.append(Plane(Vector3(-1, 0, -right), Vector3::zero()));
    clip.append(Plane(Vector3(0, -1, -top), Vector3::zero()));
    clip.append(Plane(Vector3(0, 1, bottom), Vector3::zero()));
}

void Projection::getProjectUnitMatrix(const Rect2D& viewport, Matrix4& P) const {
    float hx, hy;
    halfExtents(viewport, hx, hy);
    const float n = -m_nearPlaneZ;
    P = Matrix4::perspectiveProjection(-hx * n, hx * n, -hy * n, hy * n, n, -m_farPlaneZ, 1.0f);
}

} // namespace G3D
