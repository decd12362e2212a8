#pragma once
#include "G3D/Vector3.h"

namespace G3D {

class Any;

class Vector4 {
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr Vector4(const Vector3& v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}

    // Vector4(...) and the other value forms the engine's files use.
    G3D_API explicit Vector4(const Any& any);
    G3D_API Any toAny(const std::string& name = "Vector4") const;

    static const Vector4& zero() {
        static const Vector4 v(0, 0, 0, 0);
        return v;
    }

    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    Vector4 operator+(const Vector4& o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    Vector4 operator-(const Vector4& o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
    Vector4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    Vector4 operator/(float s) const { return {x / s, y / s, z / s, w / s}; }
    bool operator==(const Vector4& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    bool operator!=(const Vector4& o) const { return !(*this == o); }
    float dot(const Vector4& o) const { return x * o.x + y * o.y + z * o.z + w * o.w; }
    Vector3 xyz() const { return {x, y, z}; }

    std::string toString() const {
        char buf[128];
        std::snprintf(buf, sizeof(buf), "(%g, %g, %g, %g)", x, y, z, w);
        return buf;
    }
};

static_assert(sizeof(Vector4) == 16);

} // namespace G3D
