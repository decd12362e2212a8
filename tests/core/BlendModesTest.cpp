/*
 * Checks blend arithmetic in whole numbers: the names of the modes, the kernels that mix one
 * backdrop channel with one source channel, the pixel functions that weigh a kernel's result by
 * alpha and opacity, and a table that replaces division by a byte. Kernels work on channels from 0
 * to 0xffff, while pixels hold bytes that are shifted up by 8 bits on the way in and down again on
 * the way out. Most expected values are exact, including the steps lost to truncation, so a change
 * of rounding shows up here.
 */
#include "BlendModes.h"
#include <gtest/gtest.h>
#include <limits>
#include <array>
#include <string>
#include <vector>

using Px = std::array<uint8_t, 4>;

namespace {

// Starts at 1 because 0 is Normal, which has no kernel. The list is built once and shared by the
// tests that loop over modes.
const std::vector<LayerBlendType>& kernelModes() {
    static const std::vector<LayerBlendType> modes = [] {
        std::vector<LayerBlendType> m;
        for (int i = 1; i < BlendModes::blendTypeCount; ++i) m.push_back(LayerBlendType(i));
        return m;
    }();
    return modes;
}

uint32_t runKernel(LayerBlendType t, uint32_t a, uint32_t b) {
    // This start value lies above 0xffff, so a mode for which no kernel ran fails the range check
    // instead of passing as a plausible result.
    uint32_t r = 0xdeadbeef;
    BlendModes::withKernel(t, [&](auto k) { r = k(a, b); });
    return r;
}

// Channel values worth probing: both ends, the branch thresholds and their
// neighbours, the byte-scaled extremes and a spread in between.
std::vector<uint32_t> probeValues() {
    std::vector<uint32_t> v = {0, 1, 2, 0x7fff, 0x8000, 0x8001, 0xfe01, 0xff00, 0xfffe, 0xffff};
    // The step of 0x0123 gives 226 values, 236 with the fixed ones, so the range test tries about
    // 56 thousand pairs for each mode.
    for (uint32_t x = 0; x <= 0xffff; x += 0x0123) v.push_back(x);
    return v;
}

} // namespace

TEST(BlendModes, NameTexts) {
    const char* expected[] = {"Normal",      "Darken",     "Multiply", "ColorBurn",  "LinearBurn", "Lighten",
                              "Screen",      "ColorDodge", "Overlay",  "SoftLight",  "HardLight",  "VividLight",
                              "LinearLight", "PinLight",   "HardMix",  "Difference", "Exclusion",  "Substract"};
    for (int i = 0; i < 18; ++i) {
        ASSERT_NE(BlendModes::name(LayerBlendType(i)), nullptr) << i;
        EXPECT_STREQ(BlendModes::name(LayerBlendType(i)), expected[i]);
        // An out-of-range start value proves that fromName() wrote the result.
        LayerBlendType back = LayerBlendType(99);
        EXPECT_TRUE(BlendModes::fromName(expected[i], back));
        EXPECT_EQ(back, LayerBlendType(i));
    }
    for (int bad : {18, -1, 1000}) EXPECT_EQ(BlendModes::name(LayerBlendType(bad)), nullptr) << bad;
    LayerBlendType kept = LayerBlendType::Screen;
    // The accepted spelling is "Substract". An unknown name returns false and leaves the output
    // argument alone.
    EXPECT_FALSE(BlendModes::fromName("Subtract", kept));
    EXPECT_EQ(kept, LayerBlendType::Screen);
}

TEST(BlendModes, KernelSelection) {
    EXPECT_EQ(BlendModes::kernel(LayerBlendType::Normal), nullptr);
    EXPECT_EQ(BlendModes::kernel(LayerBlendType(18)), nullptr);
    bool called = false;
    EXPECT_FALSE(BlendModes::withKernel(LayerBlendType::Normal, [&](auto) { called = true; }));
    EXPECT_FALSE(BlendModes::withKernel(LayerBlendType(-3), [&](auto) { called = true; }));
    EXPECT_FALSE(called);
    for (LayerBlendType t : kernelModes()) {
        BlendModes::KernelFunction f = BlendModes::kernel(t);
        ASSERT_NE(f, nullptr) << BlendModes::name(t);
        // The plain function pointer and the kernel object handed to the callback are two routes
        // to the same arithmetic and must agree.
        EXPECT_EQ(f(0x1234, 0xabcd), runKernel(t, 0x1234, 0xabcd)) << BlendModes::name(t);
    }
}

TEST(BlendModes, KernelEdgeCases) {
    using T = LayerBlendType;
    // Here a is the backdrop and b the source. Products are shifted right by 16 bits, not divided
    // by 0xffff, so white times white gives 0xfffe and Screen of two zeros gives 1. Overlay
    // chooses its branch by a and HardLight by b, yet they are not mirror images: at the threshold
    // Overlay gives 2 and HardLight 1. LinearBurn shows the clamp at zero: 0x8000 + 0x7ffe -
    // 0xffff is -1 and becomes 0, while 0x8000 + 0x8000 leaves 1.
    struct Case {
        T mode;
        uint32_t a, b, expected;
    } cases[] = {
        {T::Darken, 0x1000, 0x2000, 0x1000},
        {T::Lighten, 0x1000, 0x2000, 0x2000},
        {T::Multiply, 0xff00, 0xff00, 0xfe01},
        {T::Multiply, 0xffff, 0xffff, 0xfffe},
        {T::Screen, 0, 0, 1},
        {T::Screen, 0xffff, 0, 0xffff},
        {T::ColorBurn, 0x8000, 0, 0},
        {T::ColorBurn, 0xffff, 0x1234, 0xffff},
        {T::ColorBurn, 0, 0xffff, 0},           // q = 0xffff is not below 0xffff
        {T::ColorBurn, 0x8000, 0xffff, 0x8000}, // 0xffff - 0x7fff
        {T::LinearBurn, 0x8000, 0x7ffe, 0},
        {T::LinearBurn, 0x8000, 0x8000, 1},
        {T::ColorDodge, 0x1234, 0xffff, 0xffff},
        {T::ColorDodge, 0, 0x8000, 0},
        {T::ColorDodge, 0x4000, 0x8000, 0x8001},
        {T::ColorDodge, 0x8000, 0x8000, 0xffff}, // clamped
        {T::Overlay, 0x7fff, 0xffff, 0xfffd},    // lower branch: (a * b) >> 15
        {T::Overlay, 0x8000, 0, 2},              // upper branch at the threshold
        {T::SoftLight, 0x1234, 0, 0x091a},       // a >> 1
        {T::SoftLight, 0x1234, 0xffff, 0xffff - (((0xffff - 0x1234) * 0x8000) >> 16)},
        {T::HardLight, 0xffff, 0x7fff, 0xfffd},
        {T::HardLight, 0, 0x8000, 1}, // upper branch at the threshold
        {T::VividLight, 0x1234, 0, 0},
        {T::VividLight, 0x8000, 0x4000, 1},
        {T::VividLight, 0x4000, 0xc000, 0x8001},
        {T::VividLight, 0xffff, 0xffff, 0xffff},
        {T::LinearLight, 0x8000, 0x3fff, 0},
        {T::LinearLight, 0x8000, 0x4000, 1},
        {T::LinearLight, 0x8000, 0x8000, 0x8000},
        {T::LinearLight, 0xffff, 0xffff, 0xffff},
        {T::PinLight, 0x9000, 0x4000, 0x8000},
        {T::PinLight, 0x1000, 0x4000, 0x1000},
        {T::PinLight, 0x1000, 0xc000, 0x8000},
        {T::PinLight, 0x9000, 0xc000, 0x9000},
        {T::HardMix, 0x8000, 0x4000, 0},
        {T::HardMix, 0x4000, 0xc000, 0xffff},
        {T::Difference, 0x1000, 0x3000, 0x2000},
        {T::Exclusion, 0xffff, 0xffff, 2},
        {T::Exclusion, 0xffff, 0, 0xffff},
        {T::Exclusion, 1, 0xffff, 0xffff},
        {T::Substract, 0x1000, 0x3000, 0},
        {T::Substract, 0x3000, 0x1000, 0x2000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(runKernel(c.mode, c.a, c.b), c.expected)
            << BlendModes::name(c.mode) << std::hex << " a=0x" << c.a << " b=0x" << c.b;
}

// The bound matters for the weighted sum that follows a kernel: the weights add up to at most
// 0xff00, and 0xff00 * 0xffff still fits into 32 bits. A larger kernel result could wrap.
TEST(BlendModes, KernelsStayInRange) {
    const std::vector<uint32_t> probes = probeValues();
    for (LayerBlendType t : kernelModes())
        for (uint32_t a : probes)
            for (uint32_t b : probes) {
                const uint32_t r = runKernel(t, a, b);
                ASSERT_LE(r, 0xffffu) << BlendModes::name(t) << std::hex << " a=0x" << a << " b=0x" << b;
                if (t == LayerBlendType::HardMix) {
                    ASSERT_TRUE(r == 0 || r == 0xffff);
                }
                if (t == LayerBlendType::Difference) {
                    ASSERT_EQ(r, runKernel(t, b, a));
                }
                if (t == LayerBlendType::Substract) {
                    ASSERT_LE(r, a);
                }
            }
}

TEST(BlendModes, Opacity16) {
    EXPECT_EQ(BlendModes::opacity16(1.0f), 65535u);
    // 0.5 * 65535 = 32767.5 is cut, not rounded.
    EXPECT_EQ(BlendModes::opacity16(0.5f), 32767u);
    EXPECT_EQ(BlendModes::opacity16(0.0f), 0u);
    EXPECT_EQ(BlendModes::opacity16(2.0f), 65535u);
    EXPECT_EQ(BlendModes::opacity16(-1.0f), 0u);
    // Converting NaN to an integer is undefined in C++, so it has to be caught before the cast.
    EXPECT_EQ(BlendModes::opacity16(std::numeric_limits<float>::quiet_NaN()), 0u);
}

TEST(BlendModes, CompositePixel) {
    // The second case traced: the source weight is (128 * 256 * 65535) >> 16 = 32767 and the
    // backdrop keeps ((0xff00 - 32767) * 0xff00) >> 16 = 32385. Alpha is their sum 65152 >> 8 =
    // 254, red is 32767 * 255 / 65152 = 128 and blue is 32385 * 255 / 65152 = 126. The last case
    // shows that zero opacity is not a no-op: the colour stays, but alpha drops from 70 to 69.
    struct Case {
        const char* what;
        Px dst, src;
        uint32_t op16;
        Px expected;
    } cases[] = {
        {"opaque over opaque loses one step of alpha", {1, 2, 3, 255}, {200, 100, 50, 255}, 65535, {200, 100, 50, 254}},
        {"half alpha over opaque", {0, 0, 255, 255}, {255, 0, 0, 128}, 65535, {128, 0, 126, 254}},
        {"over transparent takes the source colour", {9, 9, 9, 0}, {10, 20, 30, 200}, 65535, {10, 20, 30, 199}},
        {"half opacity over a faint backdrop", {250, 250, 250, 100}, {10, 10, 10, 255}, 32767, {77, 77, 77, 177}},
        {"zero opacity keeps the backdrop", {40, 50, 60, 70}, {255, 255, 255, 255}, 0, {40, 50, 60, 69}},
    };
    for (const Case& c : cases) {
        Px d = c.dst;
        compositePixel(d.data(), c.src.data(), c.op16);
        EXPECT_EQ(d, c.expected) << c.what;
    }
}

TEST(BlendModes, BlendPixelUsesTheKernelOnlyOverABackdrop) {
    Px d = {200, 100, 50, 255};
    const Px s = {100, 200, 255, 255};
    blendPixel(d.data(), s.data(), 65535, BlendModes::Multiply{});
    // First channel: (200 * 256 * 100 * 256) >> 16 = 20000, and 20000 >> 8 = 78.
    EXPECT_EQ(d, (Px{78, 78, 49, 254}));

    // With full source weight the result is the kernel's own output.
    const Px half = {0, 0, 255, 255};
    for (LayerBlendType t : kernelModes()) {
        Px dst = {0x80, 0x40, 0xc0, 255};
        BlendModes::withKernel(t, [&](auto k) { blendPixel(dst.data(), half.data(), 65535, k); });
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(dst[c], runKernel(t, uint32_t(Px{0x80, 0x40, 0xc0, 0}[c]) << 8, uint32_t(half[c]) << 8) >> 8)
                << BlendModes::name(t) << " channel " << c;
        EXPECT_EQ(dst[3], 254);

        // Over a transparent backdrop every mode lays the plain source down.
        Px clear = {1, 2, 3, 0};
        const Px src = {10, 20, 30, 200};
        BlendModes::withKernel(t, [&](auto k) { blendPixel(clear.data(), src.data(), 65535, k); });
        EXPECT_EQ(clear, (Px{10, 20, 30, 199})) << BlendModes::name(t);
    }
}

TEST(BlendModes, BlendPixelMixesKernelAndBackdropByWeight) {
    // Screen at half opacity over a half-transparent backdrop.
    Px d = {100, 100, 100, 128};
    const Px s = {100, 100, 100, 255};
    blendPixel(d.data(), s.data(), 32767, BlendModes::Screen{});
    // With these numbers the source weighs 32639 and the backdrop 16320. The sum 48959 gives alpha
    // 191, and the channels rise from 100 to 140.
    const uint32_t sa16 = (255u * 256 * 32767) >> 16;
    const uint32_t k = ((0xff00u - sa16) * (128u * 256)) >> 16;
    const uint32_t kern = BlendModes::Screen{}(100 * 256, 100 * 256);
    const uint32_t c = ((k * 100 * 256 + sa16 * kern) / (sa16 + k)) >> 8;
    EXPECT_EQ(d, (Px{uint8_t(c), uint8_t(c), uint8_t(c), uint8_t((sa16 + k) >> 8)}));
    EXPECT_GT(d[0], 100) << "screen lightens";
}

TEST(BlendModesMasTable, KnownEntries) {
    // An entry holds multiplier, addend and shift, so that x / d = (x * m + c) >> s. For 3 and x =
    // 100 this is 100 * 0xaaaaaaab >> 33 = 33. The multiplier for 7 is rounded down, so 7 * m is
    // 2^33 - 1 and would shift to 0; the addend lifts it to 1. Entry 0 yields 0 for any x.
    struct Case {
        int d;
        uint32_t m, c, s;
    } cases[] = {
        {0, 0, 0, 0},           {1, 1, 0, 0},
        {2, 1, 0, 1},           {3, 0xaaaaaaab, 0, 33},
        {5, 0xcccccccd, 0, 34}, {7, 0x49249249, 0x49249249, 33},
        {128, 1, 0, 7},         {255, 0x80808081, 0, 39},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BlendModes::masTable[c.d][0], c.m) << c.d;
        EXPECT_EQ(BlendModes::masTable[c.d][1], c.c) << c.d;
        EXPECT_EQ(BlendModes::masTable[c.d][2], c.s) << c.d;
    }
}

TEST(BlendModesMasTable, MatchesDivision) {
    std::vector<uint32_t> xs = {0, 1, 2, 254, 255, 256, 65279, 65280, 0x7fffffff, 0x80000000, 0xfffffffe, 0xffffffff};
    uint64_t lcg = 12345;
    for (int i = 0; i < 4000; ++i) {
        // The fixed seed repeats the same values on each run. The upper half is taken because the
        // low bits of such a generator repeat quickly.
        lcg = lcg * 6364136223846793005ull + 1442695040888963407ull;
        xs.push_back(uint32_t(lcg >> 32));
    }
    for (uint32_t d = 1; d < 256; ++d) {
        const uint64_t m = BlendModes::masTable[d][0], c = BlendModes::masTable[d][1];
        const uint32_t s = BlendModes::masTable[d][2];
        // Around every multiple of d near the top, where rounding errors show.
        std::vector<uint32_t> local = xs;
        // The last factor gives the largest multiple of d that fits into 32 bits. For d = 1 the
        // step above it wraps to 0, which is still a valid input.
        for (uint32_t q : {1u, 255u, 65535u, 0xffffffffu / d})
            for (int delta = -1; delta <= 1; ++delta) local.push_back(uint32_t(uint64_t(q) * d + delta));
        // m and c are widened to 64 bits first. Both are below 2^32, so x * m + c cannot overflow
        // even for x = 0xffffffff.
        for (uint32_t x : local) ASSERT_EQ(uint32_t((x * m + c) >> s), x / d) << "d=" << d << " x=" << x;
    }
}
