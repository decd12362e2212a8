#pragma once

namespace G3D {

// Primitive kinds, valued as the GL enums they stand for (files store them).
enum class PrimitiveType : unsigned {
    POINTS = 0x0000,
    LINES = 0x0001,
    LINE_STRIP = 0x0003,
    TRIANGLES = 0x0004,
    TRIANGLE_STRIP = 0x0005,
    TRIANGLE_FAN = 0x0006,
    QUADS = 0x0007,
    PATCHES = 0x000E,
};

} // namespace G3D
