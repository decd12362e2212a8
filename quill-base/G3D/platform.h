#pragma once
#include <cstdint>
#include <string>

#if defined(_WIN32)
#define G3D_API __declspec(dllexport)
#else
#define G3D_API __attribute__((visibility("default")))
#endif

namespace G3D {

using String = std::string;
using uint8 = std::uint8_t;
using int8 = std::int8_t;
using uint16 = std::uint16_t;
using int16 = std::int16_t;
using uint32 = std::uint32_t;
using int32 = std::int32_t;
using uint64 = std::uint64_t;
using int64 = std::int64_t;
using float32 = float;
using float64 = double;

enum G3DEndian { G3D_BIG_ENDIAN, G3D_LITTLE_ENDIAN };

inline G3DEndian machineEndian() {
    return (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__) ? G3D_LITTLE_ENDIAN : G3D_BIG_ENDIAN;
}

} // namespace G3D
