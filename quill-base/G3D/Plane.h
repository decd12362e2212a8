#pragma once
#include "G3D/Vector3.h"
#include "G3D/Vector4.h"
#include "G3D/platform.h"

namespace G3D {

// The points p with normal . p = distance. The half space the normal
// points into is "inside".
class G3D_API Plane {
    Vector3 m_normal = Vector3::unitY();
    float m_distance = 0.0f;

public:
    Plane() = default;
    // The normal is normalised.
    Plane(const Vector3& normal, const Vector3& point)
        : m_normal(normal.direction()), m_distance(m_normal.dot(point)) {}
    // Counter-clockwise points seen from the inside.
    Plane(const Vector3& a, const Vector3& b, const Vector3& c) : Plane((b - a).cross(c - a), a) {}
    // ax + by + cz + d = 0.
    static Plane fromEquation(float a, float b, float c, float d) {
        const Vector3 n(a, b, c);
        const float len = n.length();
        Plane p;
        p.m_normal = n / len;
        p.m_distance = -d / len;
        return p;
    }

    const Vector3& normal() const { return m_normal; }
    float distance() const { return m_distance; }
    Vector3 center() const { return m_normal * m_distance; }
    // Signed distance, positive inside.
    float distance(const Vector3& p) const { return m_normal.dot(p) - m_distance; }
    Vector3 closestPoint(const Vector3& p) const { return p - m_normal * distance(p); }
    bool halfSpaceContains(const Vector3& p) const { return distance(p) >= 0.0f; }
    void getEquation(Vector3& n, float& d) const {
        n = m_normal;
        d = -m_distance;
    }
    void flip() {
        m_normal = -m_normal;
        m_distance = -m_distance;
    }
};

} // namespace G3D
