/*
 * Translates blend types to their stored names and back, hands out a mode's kernel as a plain
 * function, and fills the division constants for divisors 0 to 255 from a constexpr calculation.
 */
#include "BlendModes.h"
#include <array>

namespace BlendModes {

namespace {

constexpr const char* names[blendTypeCount] = {
    "Normal",      "Darken",     "Multiply", "ColorBurn",  "LinearBurn", "Lighten",
    "Screen",      "ColorDodge", "Overlay",  "SoftLight",  "HardLight",  "VividLight",
    "LinearLight", "PinLight",   "HardMix",  "Difference", "Exclusion",  "Substract",
};

using Triple = std::array<uint32_t, 3>;

// Multiply-add-shift replacement for division by d (Granlund-Montgomery with
// the round-down variant when the rounded-up multiplier is too coarse).
constexpr Triple masFor(uint32_t d) {
    // Divisor 0 gets a row of zeros, for which the formula yields 0 whatever x is.
    if (d == 0) return {0, 0, 0};
    uint32_t r = 0;
    while ((2u << r) <= d) ++r;
    // A power of two needs only the shift: d = 8 gives {1, 0, 3}.
    if (d == (1u << r)) return {1, 0, r};
    const uint64_t p = uint64_t(1) << (32 + r);
    const uint64_t m0 = p / d;
    uint64_t m, c;
    // The rounded-up multiplier is exact while its excess stays within 2^r. For 3 the excess is 1
    // against 2; for 7 it is 5 against 4, so 7 rounds down and uses the addend.
    if ((m0 + 1) * d - p <= (uint64_t(1) << r)) {
        m = m0 + 1;
        c = 0;
    } else {
        m = m0;
        c = m0;
    }
    uint32_t s = 32 + r;
    // c is either 0 or equal to m, so both halve evenly and the quotient stays the same.
    while ((m & 1) == 0) {
        m >>= 1;
        if (c) c >>= 1;
        --s;
    }
    return {uint32_t(m), uint32_t(c), s};
}

template <typename K>
uint32_t call(uint32_t a, uint32_t b) {
    return K{}(a, b);
}

} // namespace

const uint32_t masTable[256][3] = {
#define MAS_ROW(d)                                                                                                     \
    { masFor((d))[0], masFor((d))[1], masFor((d))[2] }
#define MAS_ROW8(d)                                                                                                    \
    MAS_ROW((d)), MAS_ROW((d) + 1), MAS_ROW((d) + 2), MAS_ROW((d) + 3), MAS_ROW((d) + 4), MAS_ROW((d) + 5),            \
        MAS_ROW((d) + 6), MAS_ROW((d) + 7)
#define MAS_ROW64(d)                                                                                                   \
    MAS_ROW8((d)), MAS_ROW8((d) + 8), MAS_ROW8((d) + 16), MAS_ROW8((d) + 24), MAS_ROW8((d) + 32), MAS_ROW8((d) + 40),  \
        MAS_ROW8((d) + 48), MAS_ROW8((d) + 56)
    MAS_ROW64(0),
    MAS_ROW64(64),
    MAS_ROW64(128),
    MAS_ROW64(192),
#undef MAS_ROW64
#undef MAS_ROW8
#undef MAS_ROW
};

static_assert(masFor(3) == Triple{0xaaaaaaabu, 0, 33});
static_assert(masFor(7) == Triple{0x49249249u, 0x49249249u, 33});
static_assert(masFor(255) == Triple{0x80808081u, 0, 39});

const char* name(LayerBlendType type) {
    const int v = int(type);
    // The lower bound also turns away negative values before they index the array.
    return (v >= 0 && v < blendTypeCount) ? names[v] : nullptr;
}

// The comparison is exact, case included; without a match `type` keeps its value.
bool fromName(const std::string& text, LayerBlendType& type) {
    for (int i = 0; i < blendTypeCount; ++i) {
        if (text == names[i]) {
            type = LayerBlendType(i);
            return true;
        }
    }
    return false;
}

KernelFunction kernel(LayerBlendType type) {
    KernelFunction f = nullptr;
    // For a mode without a kernel the lambda is not called and f stays null.
    withKernel(type, [&](auto k) { f = &call<decltype(k)>; });
    return f;
}

} // namespace BlendModes
