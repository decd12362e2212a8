/*
 * Stores a segment as its start and the vector to its end, so the nearest point is one projection,
 * on which both distance queries rest.
 */
#pragma once
#include "G3D/Vector3.h"
#include "G3D/platform.h"
#include <algorithm>

namespace G3D {

class G3D_API LineSegment {
    Vector3 m_point;
    Vector3 m_direction; // end minus start, not normalised

public:
    LineSegment() = default;
    static LineSegment fromTwoPoints(const Vector3& a, const Vector3& b) {
        LineSegment s;
        s.m_point = a;
        s.m_direction = b - a;
        return s;
    }
    // 0: start, 1: end.
    Vector3 point(int i) const { return i == 0 ? m_point : m_point + m_direction; }
    float length() const { return m_direction.length(); }
    Vector3 closestPoint(const Vector3& p) const {
        const float len2 = m_direction.squaredLength();
        // Coinciding ends would divide by zero below.
        if (len2 == 0.0f) return m_point;
        // From (0,0,0) to (4,0,0), p = (6,1,0) gives t = 24 / 16 = 1.5, clamped to 1: the end.
        const float t = std::clamp((p - m_point).dot(m_direction) / len2, 0.0f, 1.0f);
        return m_point + m_direction * t;
    }
    float distance(const Vector3& p) const { return (closestPoint(p) - p).length(); }
    float distanceSquared(const Vector3& p) const { return (closestPoint(p) - p).squaredLength(); }
};

} // namespace G3D
