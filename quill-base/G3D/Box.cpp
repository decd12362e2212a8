#include "G3D/Box.h"
#include "G3D/CoordinateFrame.h"
#include <cmath>

namespace G3D {

Box::Box(const Vector3& low, const Vector3& high) : Box(AABox(low, high)) {}

Box::Box(const AABox& b) {
    if (b.isEmpty()) return;
    m_center = b.center();
    m_axes = Matrix3::identity();
    m_halfExtent = b.extent() * 0.5f;
}

Box::Box(const AABox& b, const CoordinateFrame& f) {
    if (b.isEmpty()) return;
    m_center = f.pointToWorldSpace(b.center());
    // A negative scale mirrors the axis; the extent stays positive.
    const Vector3 half = b.extent() * 0.5f;
    for (int i = 0; i < 3; ++i) {
        const float s = f.scale[i];
        Vector3 a = f.rotation.column(i);
        if (s < 0.0f) a = -a;
        m_axes.setColumn(i, a);
        m_halfExtent[i] = half[i] * std::fabs(s);
    }
}

Vector3 Box::corner(int i) const {
    Vector3 p = m_center;
    for (int a = 0; a < 3; ++a) p += axis(a) * ((i >> a) & 1 ? m_halfExtent[a] : -m_halfExtent[a]);
    return p;
}

bool Box::contains(const Vector3& p) const {
    if (isEmpty()) return false;
    const Vector3 d = p - m_center;
    for (int a = 0; a < 3; ++a)
        if (std::fabs(d.dot(axis(a))) > m_halfExtent[a]) return false;
    return true;
}

void Box::getBounds(AABox& out) const {
    out = AABox();
    if (isEmpty()) return;
    for (int i = 0; i < 8; ++i) out.merge(corner(i));
}

void Box::getLocalFrame(CoordinateFrame& frame) const { frame = CoordinateFrame(m_axes, m_center); }

} // namespace G3D
