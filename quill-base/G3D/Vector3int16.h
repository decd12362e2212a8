#pragma once
#include "G3D/platform.h"

namespace G3D {

// Integer vector; fields in order, no padding.
class Vector3int16 {
public:
    int16 x = 0;
    int16 y = 0;
    int16 z = 0;

    constexpr Vector3int16() = default;
    constexpr Vector3int16(int16 x_, int16 y_, int16 z_) : x(x_), y(y_), z(z_) {}

    int16& operator[](int i) { return (&x)[i]; }
    const int16& operator[](int i) const { return (&x)[i]; }
    bool operator==(const Vector3int16& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const Vector3int16& o) const { return !(*this == o); }
};

static_assert(sizeof(Vector3int16) == 3 * sizeof(int16));

} // namespace G3D
