#include "G3D/Ray.h"
#include "G3D/Box.h"
#include "G3D/CoordinateFrame.h"
#include <cmath>
#include <limits>

namespace G3D {

namespace {
constexpr float kInf = std::numeric_limits<float>::infinity();
}

Vector3 Ray::closestPoint(const Vector3& p) const {
    const float t = std::max(0.0f, (p - m_origin).dot(m_direction));
    return m_origin + m_direction * t;
}

float Ray::intersectionTime(const Plane& p) const {
    const float denom = p.normal().dot(m_direction);
    if (denom == 0.0f) return kInf;
    const float t = -p.distance(m_origin) / denom;
    return t >= 0.0f ? t : kInf;
}

float Ray::intersectionTime(const AABox& b) const {
    if (b.isEmpty()) return kInf;
    // Slab test.
    float t0 = 0.0f, t1 = kInf;
    for (int i = 0; i < 3; ++i) {
        const float o = m_origin[i], d = m_direction[i];
        const float lo = b.low()[i], hi = b.high()[i];
        if (d == 0.0f) {
            if (o < lo || o > hi) return kInf;
            continue;
        }
        float a = (lo - o) / d, c = (hi - o) / d;
        if (a > c) std::swap(a, c);
        t0 = std::max(t0, a);
        t1 = std::min(t1, c);
        if (t0 > t1) return kInf;
    }
    return t0;
}

float Ray::intersectionTime(const Sphere& s) const {
    const Vector3 oc = m_origin - s.center;
    const float b = oc.dot(m_direction);
    const float c = oc.squaredLength() - s.radius * s.radius;
    if (c <= 0.0f) return 0.0f;
    const float disc = b * b - c;
    if (disc < 0.0f) return kInf;
    const float t = -b - std::sqrt(disc);
    return t >= 0.0f ? t : kInf;
}

float Ray::intersectionTime(const Box& b) const {
    if (b.isEmpty()) return kInf;
    CoordinateFrame f;
    b.getLocalFrame(f);
    // The box frame has no scale, so the local ray keeps unit length.
    const Ray local(f.pointToObjectSpace(m_origin), f.vectorToObjectSpace(m_direction));
    return local.intersectionTime(b.localBox());
}

float Ray::intersectionTime(const Vector3& v0, const Vector3& v1, const Vector3& v2) const {
    // Moller-Trumbore.
    const Vector3 e1 = v1 - v0, e2 = v2 - v0;
    const Vector3 p = m_direction.cross(e2);
    const float det = e1.dot(p);
    if (std::fabs(det) < 1e-12f) return kInf;
    const float inv = 1.0f / det;
    const Vector3 s = m_origin - v0;
    const float u = s.dot(p) * inv;
    if (u < 0.0f || u > 1.0f) return kInf;
    const Vector3 q = s.cross(e1);
    const float v = m_direction.dot(q) * inv;
    if (v < 0.0f || u + v > 1.0f) return kInf;
    const float t = e2.dot(q) * inv;
    return t >= 0.0f ? t : kInf;
}

} // namespace G3D
