#pragma once
#include "G3D/platform.h"

namespace G3D {

// Integer vector; fields in order, no padding.
class Vector3int32 {
public:
    int32 x = 0;
    int32 y = 0;
    int32 z = 0;

    constexpr Vector3int32() = default;
    constexpr Vector3int32(int32 x_, int32 y_, int32 z_) : x(x_), y(y_), z(z_) {}

    int32& operator[](int i) { return (&x)[i]; }
    const int32& operator[](int i) const { return (&x)[i]; }
    bool operator==(const Vector3int32& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const Vector3int32& o) const { return !(*this == o); }
};

static_assert(sizeof(Vector3int32) == 3 * sizeof(int32));

} // namespace G3D
