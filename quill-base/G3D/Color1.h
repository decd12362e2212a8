#pragma once
#include "G3D/platform.h"
#include <cstdio>
#include <string>

namespace G3D {

// One-channel colour.
class Color1 {
public:
    float value = 0.0f;

    constexpr Color1() = default;
    constexpr explicit Color1(float v) : value(v) {}

    static Color1 zero() { return Color1(0.0f); }
    static Color1 one() { return Color1(1.0f); }

    Color1 operator+(const Color1& o) const { return Color1(value + o.value); }
    Color1 operator-(const Color1& o) const { return Color1(value - o.value); }
    Color1 operator*(const Color1& o) const { return Color1(value * o.value); }
    Color1 operator*(float s) const { return Color1(value * s); }
    bool operator==(const Color1& o) const { return value == o.value; }
    bool operator!=(const Color1& o) const { return value != o.value; }

    std::string toString() const {
        char buf[48];
        std::snprintf(buf, sizeof(buf), "Color1(%g)", value);
        return buf;
    }
};

} // namespace G3D
