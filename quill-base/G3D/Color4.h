#pragma once
#include "G3D/Color3.h"
#include "G3D/Vector4.h"

namespace G3D {

class Any;

class Color4 {
public:
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr Color4() = default;
    constexpr Color4(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr Color4(const Color3& c, float a_ = 1.0f) : r(c.r), g(c.g), b(c.b), a(a_) {}
    explicit constexpr Color4(const Vector4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}

    // Color4(...) and the other value forms the engine's files use.
    G3D_API explicit Color4(const Any& any);
    G3D_API Any toAny(const std::string& name = "Color4") const;

    static Color4 zero() { return {0, 0, 0, 0}; }
    static Color4 clear() { return {0, 0, 0, 0}; }
    static Color4 one() { return {1, 1, 1, 1}; }

    float& operator[](int i) { return (&r)[i]; }
    const float& operator[](int i) const { return (&r)[i]; }
    Color3 rgb() const { return {r, g, b}; }
    Color4 operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    Color4 operator+(const Color4& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    bool operator==(const Color4& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Color4& o) const { return !(*this == o); }

    std::string toString() const {
        char buf[128];
        std::snprintf(buf, sizeof(buf), "Color4(%g, %g, %g, %g)", r, g, b, a);
        return buf;
    }
};

static_assert(sizeof(Color4) == 16);

} // namespace G3D
