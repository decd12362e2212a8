#pragma once
#include "QuillCoreExport.h"
#include <cstdint>
#include <string>

// How a layer's pixels combine with the pixels below it. Stored in layer
// records as a 32-bit integer; values outside the list have no kernel.
enum class LayerBlendType : int32_t {
    Normal = 0,
    Darken = 1,
    Multiply = 2,
    ColorBurn = 3,
    LinearBurn = 4,
    Lighten = 5,
    Screen = 6,
    ColorDodge = 7,
    Overlay = 8,
    SoftLight = 9,
    HardLight = 10,
    VividLight = 11,
    LinearLight = 12,
    PinLight = 13,
    HardMix = 14,
    Difference = 15,
    Exclusion = 16,
    Substract = 17,
};

// Channel kernels K(a, b): a is the backdrop, b the source, both 16-bit
// scaled (byte * 256) in 0..0xffff. Integer only, so results are the same on
// every machine and every thread.
namespace BlendModes {

constexpr int blendTypeCount = 18;

// The stored name text, or nullptr for a value without one.
QUILLCORE_API const char* name(LayerBlendType type);
// Sets `type` and returns true when `text` is one of the name texts.
QUILLCORE_API bool fromName(const std::string& text, LayerBlendType& type);

// Multiplier, addend and shift per divisor d: for d >= 1 and any 32-bit x,
// x / d == (x * m + c) >> s in 64 bits.
QUILLCORE_API extern const uint32_t masTable[256][3];

struct Darken {
    constexpr uint32_t operator()(uint32_t a, uint32_t b) const { return a < b ? a : b; }
};
struct Multiply {
    constexpr uint32_t operator()(uint32_t a, uint32_t b) const { return (a * b) >> 16; }
};
struct ColorBurn {
    constexpr uint32_t operator()(uint32_t a, uint32_t b) const {
        if (b == 0) return 0;
        const uint32_t q = ((0xffffu - a) * 65536u) / b;
        return q < 0xffffu ? 0xffffu - q : 0;
    }
};
struct LinearBurn {
    constexpr uint32_t operator()(uint32_t a, uint32_t b) const { return a + b < 0xffffu ? 0 : a + b - 0xffffu; }
};
struct Lighten {
    constexpr uint32_t operator()(uint32_t a, uint32_t b) const { return a > b ? a : b; }
};
struct Screen {
    constexpr uint32_t operator()(uint32_t a, uint32_t b) const {
        return 0xffffu - (((0xffffu - a) * (0xffffu - b)) >> 16);
    }
};
struct ColorDodge {
    constexpr uint32_t operator()(uint32_t a, uint32_t b) const {
        if (b == 0xffffu) return 0xffffu;
        const uint32_t q = (a * 65536u) / (0xffffu - b);
        return q < 0xffffu ? q : 0xffffu;
    }
};
struct Overlay {
    constexpr uint32_t operator()(uint32_t a, uint32_t b) const {
        if (a < 0x8000u) return (a * b) >> 15;
        return 0xffffu - (((0xffffu - a) * (0xffffu - b)) >> 15);
    }
};
struct SoftLight {
    constexpr uint32_t operator()(uint32_t a, uint32_t b) const {
        if (b < 0x8000u) return (a * (b + 0x8000u)) >> 16;
        return 0xffffu - (((0xffffu - a) * (0x17fffu - b)) >> 16);
    }
};
struct HardLight {
    constexpr uint32_t operator()(uint32_t a, uint32_t b) const {
        if (b < 0x8000u) return (a * b) >> 15;
        return 0xffffu - (((0x1ffffu - 2 * b) * (0xffffu - a)) >> 16);
    }
};
struct VividLight {
    constexpr uint32_t operator()(uint32_t a, uint32_t b) const {
        if (b < 0x8000u) {
            if (b == 0) return 0;
            const uint32_t q = ((0xffffu - a) * 65536u) / (2 * b);
            return q < 0xffffu ? 0xffffu - q : 0;
        }
        const uint32_t q = (a * 65536u) / (0x1ffffu - 2 * b);
        return q < 0xffffu ? q : 0xffffu;
    }
};
struct LinearLight {
    constexpr uint32_t operator()(uint32_t a, uint32_t b) const {
        const uint32_t t = a + 2 * b;
        if (b < 0x8000u) return t >= 0xffffu ? t - 0xffffu : 0;
        const uint32_t v = t - 0x10000u;
        return v < 0xffffu ? v : 0xffffu;
    }
};
struct PinLight {
    constexpr uint32_t operator()(uint32_t a, uint32_t b) const {
        if (b < 0x8000u) return a < 2 * b ? a : 2 * b;
        const uint32_t v = 2 * b - 0x10000u;
        return a > v ? a : v;
    }
};
struct HardMix {
    constexpr uint32_t operator()(uint32_t a, uint32_t b) const { return VividLight{}(a, b) < 0x8000u ? 0 : 0xffffu; }
};
struct Difference {
    constexpr uint32_t operator()(uint32_t a, uint32_t b) const { return a >= b ? a - b : b - a; }
};
struct Exclusion {
    // The truncated product lets a + b - 2ab overshoot by one (a = 1,
    // b = 0xffff); byte-scaled inputs never do, so the clamp changes no pixel.
    constexpr uint32_t operator()(uint32_t a, uint32_t b) const {
        const uint32_t v = a + b - 2 * ((a * b) >> 16);
        return v < 0xffffu ? v : 0xffffu;
    }
};
struct Substract {
    constexpr uint32_t operator()(uint32_t a, uint32_t b) const { return b < a ? a - b : 0; }
};

using KernelFunction = uint32_t (*)(uint32_t a, uint32_t b);

// The mode's kernel as a plain function; nullptr for Normal and for values
// without a kernel. For loops, prefer withKernel so the kernel inlines.
QUILLCORE_API KernelFunction kernel(LayerBlendType type);

// Calls body(kernelObject) once with the mode's kernel and returns true; for
// Normal and values without a kernel calls nothing and returns false. Lets a
// tile loop pick its kernel once and have it inlined per pixel.
template <typename Body>
inline bool withKernel(LayerBlendType type, Body&& body) {
    switch (type) {
        case LayerBlendType::Darken: body(Darken{}); return true;
        case LayerBlendType::Multiply: body(Multiply{}); return true;
        case LayerBlendType::ColorBurn: body(ColorBurn{}); return true;
        case LayerBlendType::LinearBurn: body(LinearBurn{}); return true;
        case LayerBlendType::Lighten: body(Lighten{}); return true;
        case LayerBlendType::Screen: body(Screen{}); return true;
        case LayerBlendType::ColorDodge: body(ColorDodge{}); return true;
        case LayerBlendType::Overlay: body(Overlay{}); return true;
        case LayerBlendType::SoftLight: body(SoftLight{}); return true;
        case LayerBlendType::HardLight: body(HardLight{}); return true;
        case LayerBlendType::VividLight: body(VividLight{}); return true;
        case LayerBlendType::LinearLight: body(LinearLight{}); return true;
        case LayerBlendType::PinLight: body(PinLight{}); return true;
        case LayerBlendType::HardMix: body(HardMix{}); return true;
        case LayerBlendType::Difference: body(Difference{}); return true;
        case LayerBlendType::Exclusion: body(Exclusion{}); return true;
        case LayerBlendType::Substract: body(Substract{}); return true;
        default: return false;
    }
}

// For the modes that take a layer's fill opacity inside their formula, the
// 16-bit source value that leaves every backdrop as it is; -1 for the others,
// where fill is one more opacity.
constexpr int32_t fillNeutral(LayerBlendType type) {
    switch (type) {
        case LayerBlendType::ColorBurn:
        case LayerBlendType::LinearBurn: return 0xffff;
        case LayerBlendType::ColorDodge:
        case LayerBlendType::Difference: return 0;
        case LayerBlendType::VividLight:
        case LayerBlendType::LinearLight: return 0x8000;
        default: return -1;
    }
}

// A float opacity in 0..1 as the 16-bit factor of the pixel rules
// (truncation of f * 65535; out-of-range values are clamped).
constexpr uint32_t opacity16(float f) {
    if (!(f > 0.0f)) return 0;
    if (f >= 1.0f) return 65535;
    return uint32_t(double(f) * 65535.0);
}

} // namespace BlendModes

// Lays the straight-alpha RGBA8 pixel src over dst at 16-bit opacity op16
// (source over), writing dst.
inline void compositePixel(uint8_t* dst, const uint8_t* src, uint32_t op16) {
    const uint32_t sa16 = ((uint32_t(src[3]) << 8) * op16) >> 16;
    const uint32_t da = dst[3];
    if (da == 0) {
        dst[0] = src[0];
        dst[1] = src[1];
        dst[2] = src[2];
        dst[3] = uint8_t(sa16 >> 8);
        return;
    }
    // Sa16 <= 0xfeff and Da >= 1, so a16 is never 0 and the sums fit in 32 bits.
    const uint32_t k = ((0xff00u - sa16) * (da << 8)) >> 16;
    const uint32_t a16 = sa16 + k;
    for (int c = 0; c < 3; ++c)
        dst[c] = uint8_t(((sa16 * (uint32_t(src[c]) << 8) + k * (uint32_t(dst[c]) << 8)) / a16) >> 8);
    const uint32_t a = a16 >> 8;
    dst[3] = uint8_t(a < 255u ? a : 255u);
}

// As compositePixel, but where the backdrop has alpha the source contributes
// kernel(backdrop, source) instead of its own colour.
template <typename Kernel>
inline void blendPixel(uint8_t* dst, const uint8_t* src, uint32_t op16, Kernel kernel) {
    const uint32_t sa16 = ((uint32_t(src[3]) << 8) * op16) >> 16;
    const uint32_t da = dst[3];
    if (da == 0) {
        dst[0] = src[0];
        dst[1] = src[1];
        dst[2] = src[2];
        dst[3] = uint8_t(sa16 >> 8);
        return;
    }
    const uint32_t k = ((0xff00u - sa16) * (da << 8)) >> 16;
    const uint32_t a16 = sa16 + k;
    for (int c = 0; c < 3; ++c) {
        const uint32_t d16 = uint32_t(dst[c]) << 8;
        dst[c] = uint8_t(((k * d16 + sa16 * kernel(d16, uint32_t(src[c]) << 8)) / a16) >> 8);
    }
    const uint32_t a = a16 >> 8;
    dst[3] = uint8_t(a < 255u ? a : 255u);
}

// As blendPixel for a layer whose fill opacity fill16 works inside the mode:
// the kernel meets the source taken toward the mode's neutral value by the
// fill, while the source alone (over no backdrop) keeps its colour and
// covers by its alpha times the fill. The three weights are Porter-Duff's:
// backdrop alone, source alone, both.
template <typename Kernel>
inline void blendPixelInsideFill(uint8_t* dst, const uint8_t* src, uint32_t op16, uint32_t fill16, uint32_t neutral16,
                                 Kernel kernel) {
    const uint32_t sa16 = ((uint32_t(src[3]) << 8) * op16) >> 16;
    const uint32_t sf16 = (sa16 * fill16) >> 16;
    const uint32_t da = dst[3];
    if (da == 0) {
        dst[0] = src[0];
        dst[1] = src[1];
        dst[2] = src[2];
        dst[3] = uint8_t(sf16 >> 8);
        return;
    }
    const uint32_t da16 = da << 8;
    const uint32_t k = ((0xff00u - sa16) * da16) >> 16;
    const uint32_t j = (sf16 * (0xff00u - da16)) >> 16;
    const uint32_t m = (sa16 * da16) >> 16;
    // k + m is at least 254 wherever da > 0, so a16 is never 0; every sum
    // below is under a16 * 0xffff.
    const uint32_t a16 = k + j + m;
    for (int c = 0; c < 3; ++c) {
        const uint32_t d16 = uint32_t(dst[c]) << 8, s16 = uint32_t(src[c]) << 8;
        const int64_t toward = int64_t(neutral16) + (((int64_t(s16) - int64_t(neutral16)) * int64_t(fill16)) >> 16);
        dst[c] = uint8_t(((k * d16 + j * s16 + m * kernel(d16, uint32_t(toward))) / a16) >> 8);
    }
    const uint32_t a = a16 >> 8;
    dst[3] = uint8_t(a < 255u ? a : 255u);
}
