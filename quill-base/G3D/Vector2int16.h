#pragma once
#include "G3D/platform.h"

namespace G3D {

// Integer vector; fields in order, no padding.
class Vector2int16 {
public:
    int16 x = 0;
    int16 y = 0;

    constexpr Vector2int16() = default;
    constexpr Vector2int16(int16 x_, int16 y_) : x(x_), y(y_) {}

    int16& operator[](int i) { return (&x)[i]; }
    const int16& operator[](int i) const { return (&x)[i]; }
    bool operator==(const Vector2int16& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Vector2int16& o) const { return !(*this == o); }
};

static_assert(sizeof(Vector2int16) == 2 * sizeof(int16));

} // namespace G3D
