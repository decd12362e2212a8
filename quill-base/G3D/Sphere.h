#pragma once
#include "G3D/Vector3.h"
#include "G3D/platform.h"
#include <algorithm>

namespace G3D {

class G3D_API Sphere {
public:
    Vector3 center;
    float radius = 0.0f;

    Sphere() = default;
    Sphere(const Vector3& c, float r) : center(c), radius(r) {}

    bool contains(const Vector3& p) const { return (p - center).squaredLength() <= radius * radius; }
    bool intersects(const Sphere& o) const {
        const float r = radius + o.radius;
        return (o.center - center).squaredLength() <= r * r;
    }
    float volume() const { return 4.18879020478639098f * radius * radius * radius; }
    float area() const { return 12.5663706143591729f * radius * radius; }
    // Smallest sphere around both.
    void merge(const Sphere& o) {
        const Vector3 d = o.center - center;
        const float dist = d.length();
        if (dist + o.radius <= radius) return;
        if (dist + radius <= o.radius) {
            *this = o;
            return;
        }
        const float r = (dist + radius + o.radius) * 0.5f;
        center += d * ((r - radius) / dist);
        radius = r;
    }
};

} // namespace G3D
