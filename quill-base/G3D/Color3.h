#pragma once
#include "G3D/Vector3.h"

namespace G3D {

class Any;

class Color3 {
public:
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;

    constexpr Color3() = default;
    constexpr Color3(float r_, float g_, float b_) : r(r_), g(g_), b(b_) {}
    explicit constexpr Color3(const Vector3& v) : r(v.x), g(v.y), b(v.z) {}

    // Color3(...) and the other value forms the engine's files use.
    G3D_API explicit Color3(const Any& any);
    G3D_API Any toAny(const std::string& name = "Color3") const;

    static Color3 red() { return {1, 0, 0}; }
    static Color3 green() { return {0, 1, 0}; }
    static Color3 blue() { return {0, 0, 1}; }
    static Color3 yellow() { return {1, 1, 0}; }
    static Color3 white() { return {1, 1, 1}; }
    static Color3 black() { return {0, 0, 0}; }
    static Color3 zero() { return {0, 0, 0}; }
    static Color3 one() { return {1, 1, 1}; }
    static Color3 gray() { return {0.7f, 0.7f, 0.7f}; }

    float& operator[](int i) { return (&r)[i]; }
    const float& operator[](int i) const { return (&r)[i]; }
    Color3 operator+(const Color3& o) const { return {r + o.r, g + o.g, b + o.b}; }
    Color3 operator-(const Color3& o) const { return {r - o.r, g - o.g, b - o.b}; }
    Color3 operator*(const Color3& o) const { return {r * o.r, g * o.g, b * o.b}; }
    Color3 operator*(float s) const { return {r * s, g * s, b * s}; }
    Color3 operator/(float s) const { return {r / s, g / s, b / s}; }
    bool operator==(const Color3& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Color3& o) const { return !(*this == o); }

    Color3 pow(float e) const { return {std::pow(r, e), std::pow(g, e), std::pow(b, e)}; }
    Color3 sRGBToRGB() const {
        auto f = [](float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); };
        return {f(r), f(g), f(b)};
    }

    // HSV in 0..1 each; hue 1 stands for 360 degrees.
    static Vector3 toHSV(const Color3& c);
    static Color3 fromHSV(const Vector3& hsv);

    std::string toString() const {
        char buf[96];
        std::snprintf(buf, sizeof(buf), "Color3(%g, %g, %g)", r, g, b);
        return buf;
    }
};

inline Vector3 Color3::toHSV(const Color3& c) {
    const float mx = std::max({c.r, c.g, c.b});
    const float mn = std::min({c.r, c.g, c.b});
    const float d = mx - mn;
    float h = 0.0f;
    if (d > 0.0f) {
        if (mx == c.r)
            h = (c.g - c.b) / d + (c.g < c.b ? 6.0f : 0.0f);
        else if (mx == c.g)
            h = (c.b - c.r) / d + 2.0f;
        else
            h = (c.r - c.g) / d + 4.0f;
        h /= 6.0f;
    }
    const float s = mx > 0.0f ? d / mx : 0.0f;
    return {h, s, mx};
}

inline Color3 Color3::fromHSV(const Vector3& hsv) {
    float h = hsv.x - std::floor(hsv.x);
    const float s = hsv.y, v = hsv.z;
    h *= 6.0f;
    const int i = int(h) % 6;
    const float f = h - std::floor(h);
    const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
        case 0: return {v, t, p};
        case 1: return {q, v, p};
        case 2: return {p, v, t};
        case 3: return {p, q, v};
        case 4: return {t, p, v};
        default: return {v, p, q};
    }
}

static_assert(sizeof(Color3) == 12);

} // namespace G3D
