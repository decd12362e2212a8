#pragma once
#include "G3D/platform.h"

namespace G3D {

// Integer vector; fields in order, no padding.
class Vector4int16 {
public:
    int16 x = 0;
    int16 y = 0;
    int16 z = 0;
    int16 w = 0;

    constexpr Vector4int16() = default;
    constexpr Vector4int16(int16 x_, int16 y_, int16 z_, int16 w_) : x(x_), y(y_), z(z_), w(w_) {}

    int16& operator[](int i) { return (&x)[i]; }
    const int16& operator[](int i) const { return (&x)[i]; }
    bool operator==(const Vector4int16& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    bool operator!=(const Vector4int16& o) const { return !(*this == o); }
};

static_assert(sizeof(Vector4int16) == 4 * sizeof(int16));

} // namespace G3D
