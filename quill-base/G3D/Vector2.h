#pragma once
#include "G3D/platform.h"
#include <cmath>
#include <cstdio>
#include <string>

namespace G3D {

class Any;

class Vector2 {
public:
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    // Vector2(...) and the other value forms the engine's files use.
    G3D_API explicit Vector2(const Any& any);
    G3D_API Any toAny(const std::string& name = "Vector2") const;

    static const Vector2& zero() {
        static const Vector2 v(0, 0);
        return v;
    }
    static const Vector2& one() {
        static const Vector2 v(1, 1);
        return v;
    }
    static const Vector2& unitX() {
        static const Vector2 v(1, 0);
        return v;
    }
    static const Vector2& unitY() {
        static const Vector2 v(0, 1);
        return v;
    }

    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
    Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
    Vector2 operator*(const Vector2& o) const { return {x * o.x, y * o.y}; }
    Vector2 operator/(const Vector2& o) const { return {x / o.x, y / o.y}; }
    Vector2 operator*(float s) const { return {x * s, y * s}; }
    Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2 operator-() const { return {-x, -y}; }
    Vector2& operator+=(const Vector2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vector2& operator-=(const Vector2& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vector2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    Vector2& operator/=(float s) {
        x /= s;
        y /= s;
        return *this;
    }
    bool operator==(const Vector2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Vector2& o) const { return !(*this == o); }

    float dot(const Vector2& o) const { return x * o.x + y * o.y; }
    float cross(const Vector2& o) const { return x * o.y - y * o.x; }
    float squaredLength() const { return x * x + y * y; }
    float length() const { return std::sqrt(squaredLength()); }
    // The zero vector has no direction; it stays zero.
    Vector2 direction() const {
        const float l = length();
        return l > 0.0f ? Vector2(x / l, y / l) : Vector2();
    }
    // Signed angle from this vector to v.
    float angle(const Vector2& v) const { return std::atan2(cross(v), dot(v)); }
    Vector2 lerp(const Vector2& v, float a) const { return *this + (v - *this) * a; }
    Vector2 floor() const { return {std::floor(x), std::floor(y)}; }
    Vector2 ceil() const { return {std::ceil(x), std::ceil(y)}; }
    Vector2 min(const Vector2& v) const { return {std::fmin(x, v.x), std::fmin(y, v.y)}; }
    Vector2 max(const Vector2& v) const { return {std::fmax(x, v.x), std::fmax(y, v.y)}; }
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y); }
    static Vector2 normalFromAngle(float radians) { return {std::cos(radians), std::sin(radians)}; }

    std::string toString() const {
        char buf[64];
        std::snprintf(buf, sizeof(buf), "(%g, %g)", x, y);
        return buf;
    }
};

inline Vector2 operator*(float s, const Vector2& v) { return v * s; }

static_assert(sizeof(Vector2) == 8);

using Point2 = Vector2;

} // namespace G3D
