#pragma once
#include "G3D/platform.h"

namespace G3D {

// Integer vector; fields in order, no padding.
class Vector2int32 {
public:
    int32 x = 0;
    int32 y = 0;

    constexpr Vector2int32() = default;
    constexpr Vector2int32(int32 x_, int32 y_) : x(x_), y(y_) {}

    int32& operator[](int i) { return (&x)[i]; }
    const int32& operator[](int i) const { return (&x)[i]; }
    bool operator==(const Vector2int32& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Vector2int32& o) const { return !(*this == o); }
};

static_assert(sizeof(Vector2int32) == 2 * sizeof(int32));

} // namespace G3D
