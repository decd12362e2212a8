#pragma once
#include "G3D/Vector2.h"
#include "G3D/platform.h"
#include <algorithm>
#include <cmath>

namespace G3D {

// Two unsigned normalised 16-bit values: 0 stands for 0.0, 65535 for 1.0.
class Point2unorm16 {
public:
    uint16 x = 0;
    uint16 y = 0;

    constexpr Point2unorm16() = default;
    // Clamped to [0, 1] and rounded to the nearest step.
    explicit Point2unorm16(const Vector2& v) : x(encode(v.x)), y(encode(v.y)) {}
    static constexpr Point2unorm16 fromBits(uint16 bx, uint16 by) {
        Point2unorm16 p;
        p.x = bx;
        p.y = by;
        return p;
    }
    Vector2 toVector2() const { return {x / 65535.0f, y / 65535.0f}; }
    bool operator==(const Point2unorm16& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Point2unorm16& o) const { return !(*this == o); }

private:
    static uint16 encode(float f) {
        if (!(f > 0.0f)) return 0; // NaN too
        return uint16(std::lround(std::min(f, 1.0f) * 65535.0f));
    }
};

static_assert(sizeof(Point2unorm16) == 4);

} // namespace G3D
