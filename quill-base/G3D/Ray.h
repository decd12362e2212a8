#pragma once
#include "G3D/AABox.h"
#include "G3D/Plane.h"
#include "G3D/Sphere.h"
#include "G3D/Vector3.h"
#include "G3D/platform.h"

namespace G3D {

class Box;

// A half line; the direction is kept unit length.
class G3D_API Ray {
    Vector3 m_origin;
    Vector3 m_direction = -Vector3::unitZ();

public:
    Ray() = default;
    Ray(const Vector3& origin, const Vector3& direction) : m_origin(origin), m_direction(direction.direction()) {}
    static Ray fromOriginAndDirection(const Vector3& origin, const Vector3& direction) {
        return Ray(origin, direction);
    }

    const Vector3& origin() const { return m_origin; }
    const Vector3& direction() const { return m_direction; }
    void set(const Vector3& origin, const Vector3& direction) { *this = Ray(origin, direction); }
    Vector3 operator*(float t) const { return m_origin + m_direction * t; }
    Vector3 closestPoint(const Vector3& p) const;
    float distance(const Vector3& p) const { return (closestPoint(p) - p).length(); }

    // Distance along the ray to the first hit; +inf on a miss. A ray that
    // starts inside a solid hits it at 0.
    float intersectionTime(const Plane& p) const;
    float intersectionTime(const AABox& b) const;
    float intersectionTime(const Sphere& s) const;
    float intersectionTime(const Box& b) const;
    // Triangle with counter-clockwise vertices; both faces hit.
    float intersectionTime(const Vector3& v0, const Vector3& v1, const Vector3& v2) const;
};

} // namespace G3D
