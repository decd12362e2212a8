#pragma once
#include "G3D/platform.h"

namespace G3D {

// Integer vector; fields in order, no padding.
class Vector4int32 {
public:
    int32 x = 0;
    int32 y = 0;
    int32 z = 0;
    int32 w = 0;

    constexpr Vector4int32() = default;
    constexpr Vector4int32(int32 x_, int32 y_, int32 z_, int32 w_) : x(x_), y(y_), z(z_), w(w_) {}

    int32& operator[](int i) { return (&x)[i]; }
    const int32& operator[](int i) const { return (&x)[i]; }
    bool operator==(const Vector4int32& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    bool operator!=(const Vector4int32& o) const { return !(*this == o); }
};

static_assert(sizeof(Vector4int32) == 4 * sizeof(int32));

} // namespace G3D
