#pragma once
#include "G3D/Vector2.h"
#include <algorithm>
#include <cstring>

namespace G3D {

class Any;

class Vector3 {
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vector3(const Vector2& v, float z_) : x(v.x), y(v.y), z(z_) {}

    // Vector3(...) and the other value forms the engine's files use.
    G3D_API explicit Vector3(const Any& any);
    G3D_API Any toAny(const std::string& name = "Vector3") const;

    static const Vector3& zero() {
        static const Vector3 v(0, 0, 0);
        return v;
    }
    static const Vector3& one() {
        static const Vector3 v(1, 1, 1);
        return v;
    }
    static const Vector3& unitX() {
        static const Vector3 v(1, 0, 0);
        return v;
    }
    static const Vector3& unitY() {
        static const Vector3 v(0, 1, 0);
        return v;
    }
    static const Vector3& unitZ() {
        static const Vector3 v(0, 0, 1);
        return v;
    }
    static const Vector3& inf() {
        static const Vector3 v(INFINITY, INFINITY, INFINITY);
        return v;
    }

    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vector3 operator*(const Vector3& o) const { return {x * o.x, y * o.y, z * o.z}; }
    Vector3 operator/(const Vector3& o) const { return {x / o.x, y / o.y, z / o.z}; }
    Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3 operator-() const { return {-x, -y, -z}; }
    Vector3& operator+=(const Vector3& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vector3& operator-=(const Vector3& o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vector3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    Vector3& operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }
    bool operator==(const Vector3& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const Vector3& o) const { return !(*this == o); }

    float dot(const Vector3& o) const { return x * o.x + y * o.y + z * o.z; }
    Vector3 cross(const Vector3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    float squaredLength() const { return dot(*this); }
    float length() const { return std::sqrt(squaredLength()); }
    Vector3 direction() const {
        const float l = length();
        return l > 0.0f ? *this / l : Vector3();
    }
    Vector3 unit() const { return direction(); }
    // Angle between the two directions, in radians.
    float angle(const Vector3& v) const {
        const float d = direction().dot(v.direction());
        return std::acos(std::clamp(d, -1.0f, 1.0f));
    }
    Vector3 clamp(float lo, float hi) const {
        return {std::clamp(x, lo, hi), std::clamp(y, lo, hi), std::clamp(z, lo, hi)};
    }
    Vector3 min(const Vector3& v) const { return {std::fmin(x, v.x), std::fmin(y, v.y), std::fmin(z, v.z)}; }
    Vector3 max(const Vector3& v) const { return {std::fmax(x, v.x), std::fmax(y, v.y), std::fmax(z, v.z)}; }
    Vector3 lerp(const Vector3& v, float a) const { return *this + (v - *this) * a; }
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
    Vector2 xy() const { return {x, y}; }

    // Deterministic over the float bit patterns.
    size_t hashCode() const {
        uint32 b[3];
        std::memcpy(b, &x, sizeof(b));
        return size_t(b[0]) * 73856093u ^ size_t(b[1]) * 19349663u ^ size_t(b[2]) * 83492791u;
    }

    std::string toString() const {
        char buf[96];
        std::snprintf(buf, sizeof(buf), "(%g, %g, %g)", x, y, z);
        return buf;
    }
};

inline Vector3 operator*(float s, const Vector3& v) { return v * s; }

static_assert(sizeof(Vector3) == 12);

using Point3 = Vector3;

} // namespace G3D
