/*
 * Checks the pixel conversions, masks, filters and row padding of SimpleImage byte for byte, on
 * small images built in memory. The tests mostly turn a list of bytes into an image, run one
 * operation that changes it in place, and compare the resulting bytes with a list worked out by
 * hand. Where many operations share that pattern, a table of cases holds them and one loop runs
 * them. The tests share no state, so they can run in any order.
 */
#include "SimpleImage.h"
#include <gtest/gtest.h>
#include <cstring>
#include <vector>

namespace {

// The channel count is never passed: it is implied by the byte count, so 8 bytes at 2 x 1 mean
// four channels. The vector is gone once the call is over while the image is read later, so the
// tests rely on the constructor copying the bytes.
SimpleImage bytes(int w, int h, std::vector<unsigned char> v) { return SimpleImage(v.data(), v.size(), w, h); }

// Takes exactly size bytes, so comparing the result with a list also catches an operation that
// left the wrong length.
std::vector<unsigned char> contents(const SimpleImage& img) { return {img.data, img.data + img.size}; }

} // namespace

TEST(SimpleImageConvert, LayoutChanges) {
    struct Case {
        const char* what;
        std::vector<unsigned char> in;
        // A plain function pointer, so the lambdas in the table cannot capture and must spell out
        // their arguments.
        void (*op)(SimpleImage&);
        // Exact bytes, so rounding is pinned too: black at alpha 128 over white must give 126, and
        // a change of rounding to 127 fails.
        std::vector<unsigned char> out;
    } cases[] = {
        {"bgraToRgba", {1, 2, 3, 4, 5, 6, 7, 8}, [](SimpleImage& i) { i.bgraToRgba(); }, {3, 2, 1, 4, 7, 6, 5, 8}},
        {"bgrToRgb", {1, 2, 3, 4, 5, 6}, [](SimpleImage& i) { i.bgrToRgb(); }, {3, 2, 1, 6, 5, 4}},
        {"greyToRgba", {9, 200}, [](SimpleImage& i) { i.greyToRgba(); }, {9, 9, 9, 255, 200, 200, 200, 255}},
        {"greyToRgba colour",
         {9, 200},
         [](SimpleImage& i) { i.greyToRgba(10, 20, 30); },
         {10, 20, 30, 9, 10, 20, 30, 200}},
        {"rgbaToGrey 2", {1, 2, 3, 4, 5, 6, 7, 8}, [](SimpleImage& i) { i.rgbaToGrey(2); }, {3, 7}},
        {"rgbaToGrey 4 is refused",
         {1, 2, 3, 4, 5, 6, 7, 8},
         [](SimpleImage& i) { i.rgbaToGrey(4); },
         {1, 2, 3, 4, 5, 6, 7, 8}},
        {"rgbaToRgb over white",
         {0, 0, 0, 128, 10, 20, 30, 0},
         [](SimpleImage& i) { i.rgbaToRgb(255, 255, 255); },
         {126, 126, 126, 255, 255, 255}},
        {"rgbaToRgb opaque",
         {10, 20, 30, 255, 100, 0, 200, 64},
         [](SimpleImage& i) { i.rgbaToRgb(0, 40, 255); },
         {10, 20, 30, 25, 29, 240}},
        {"rgbaToRgbSimple", {1, 2, 3, 4, 5, 6, 7, 8}, [](SimpleImage& i) { i.rgbaToRgbSimple(); }, {1, 2, 3, 5, 6, 7}},
        {"rgbToRgbxSimple", {1, 2, 3, 5, 6, 7}, [](SimpleImage& i) { i.rgbToRgbxSimple(); }, {1, 2, 3, 0, 5, 6, 7, 0}},
    };
    for (const Case& c : cases) {
        SimpleImage img = bytes(2, 1, c.in);
        c.op(img);
        EXPECT_EQ(contents(img), c.out) << c.what;
        // Width counts pixels, not bytes: greyToRgba grows the data from 2 to 8 bytes and the
        // width stays 2.
        EXPECT_EQ(img.width, 2) << c.what;
        EXPECT_EQ(img.height, 1) << c.what;
    }
}

TEST(SimpleImageConvert, InPlacePixelRules) {
    struct Case {
        const char* what;
        int width; // of one row
        std::vector<unsigned char> in;
        void (*op)(SimpleImage&);
        // The values fix the edge cases: a threshold of 8 sets 8 but not 7, and an offset wraps,
        // 250 + 10 giving 4 and 5 - 10 giving 251. multiplyAlpha(255) is not the identity: 255
        // becomes 254 and 128 becomes 127, as 255 * 255 / 256 and 128 * 255 / 256 truncate.
        std::vector<unsigned char> out;
    } cases[] = {
        {"greyToBinary 0 sets all", 4, {0, 1, 255, 7}, [](SimpleImage& i) { i.greyToBinary(0); }, {1, 1, 1, 1}},
        {"greyToBinary 8", 4, {0, 8, 255, 7}, [](SimpleImage& i) { i.greyToBinary(8); }, {0, 1, 1, 0}},
        {"binaryToGrey", 4, {0, 1, 2, 0}, [](SimpleImage& i) { i.binaryToGrey(); }, {0, 255, 255, 0}},
        {"multiplyAlpha 255",
         2,
         {1, 2, 3, 255, 4, 5, 6, 128},
         [](SimpleImage& i) { i.multiplyAlpha(255); },
         {1, 2, 3, 254, 4, 5, 6, 127}},
        {"multiplyAlpha 0",
         2,
         {1, 2, 3, 255, 4, 5, 6, 128},
         [](SimpleImage& i) { i.multiplyAlpha(0); },
         {1, 2, 3, 0, 4, 5, 6, 0}},
        {"fastGreyInvert", 4, {0, 1, 255, 100}, [](SimpleImage& i) { i.fastGreyInvert(); }, {255, 254, 0, 155}},
        {"fastRGBAInvert",
         2,
         {0, 1, 255, 9, 10, 20, 30, 0},
         [](SimpleImage& i) { i.fastRGBAInvert(); },
         {255, 254, 0, 9, 245, 235, 225, 0}},
        {"fastRGBAOffset wraps, skips clear",
         2,
         {250, 0, 100, 1, 250, 0, 100, 0},
         [](SimpleImage& i) { i.fastRGBAOffset(10); },
         {4, 10, 110, 1, 250, 0, 100, 0}},
        {"fastRGBAOffset negative",
         1,
         {5, 0, 100, 1},
         [](SimpleImage& i) { i.fastRGBAOffset(-10); },
         {251, 246, 90, 1}},
    };
    for (const Case& c : cases) {
        SimpleImage img = bytes(c.width, 1, c.in);
        c.op(img);
        EXPECT_EQ(contents(img), c.out) << c.what;
    }
}

TEST(SimpleImageConvert, MasksAndBinaryCombinations) {
    // The 7 is there to show that any nonzero mask byte counts as set, not just 1.
    const SimpleImage mask = bytes(4, 1, {0, 1, 0, 7});

    SimpleImage grey = bytes(4, 1, {10, 20, 30, 40});
    // With true the pixels under a set mask byte survive and the others become 0; with false it is
    // the other way round.
    grey.greyMaskWithBinary(mask, true);
    EXPECT_EQ(contents(grey), (std::vector<unsigned char>{0, 20, 0, 40}));
    grey = bytes(4, 1, {10, 20, 30, 40});
    grey.greyMaskWithBinary(mask, false);
    EXPECT_EQ(contents(grey), (std::vector<unsigned char>{10, 0, 30, 0}));

    const std::vector<unsigned char> rgba = {1, 1, 1, 11, 2, 2, 2, 22, 3, 3, 3, 33, 4, 4, 4, 44};
    SimpleImage col = bytes(4, 1, rgba);
    // Pixels under a set mask byte take the colour and keep their alpha; the others keep their
    // colour and get alpha 0.
    col.rgbaColorizeWithMask(mask, false, true, 9, 8, 7);
    EXPECT_EQ(contents(col), (std::vector<unsigned char>{1, 1, 1, 0, 9, 8, 7, 22, 3, 3, 3, 0, 9, 8, 7, 44}));
    col = bytes(4, 1, rgba);
    // With both flags swapped, the pixels under a clear mask byte are coloured and the others stay
    // as they were, alpha included.
    col.rgbaColorizeWithMask(mask, true, false, 9, 8, 7);
    EXPECT_EQ(contents(col), (std::vector<unsigned char>{9, 8, 7, 11, 2, 2, 2, 22, 9, 8, 7, 33, 4, 4, 4, 44}));

    SimpleImage a = bytes(4, 1, {0, 1, 1, 0}), b = bytes(4, 1, {0, 0, 1, 1});
    // The copies must own their pixels: if they shared a's, the AND would run first and the OR
    // would then give 0, 0, 1, 1.
    SimpleImage both(a), either(a);
    both.binaryAnd(b);
    either.binaryOr(b);
    EXPECT_EQ(contents(both), (std::vector<unsigned char>{0, 0, 1, 0}));
    EXPECT_EQ(contents(either), (std::vector<unsigned char>{0, 1, 1, 1}));

    // A mask smaller than the image is not read past its end.
    SimpleImage shortMask = bytes(2, 1, {1, 1});
    SimpleImage untouched = bytes(4, 1, {10, 20, 30, 40});
    untouched.greyMaskWithBinary(shortMask, true);
    untouched.binaryAnd(shortMask);
    EXPECT_EQ(contents(untouched), (std::vector<unsigned char>{10, 20, 30, 40}));
}

TEST(SimpleImageConvert, BrightnessContrastTable) {
    // Each byte equals its index, so entry v of a result is what the table maps v to.
    std::vector<unsigned char> ramp(256);
    for (int i = 0; i < 256; ++i) ramp[i] = (unsigned char)i;
    auto apply = [&](int b, int c) {
        SimpleImage img = bytes(16, 16, ramp);
        img.greyBrightnessContrast(b, c);
        return contents(img);
    };
    EXPECT_EQ(apply(0, 0), ramp);
    const auto hard = apply(20, 100);
    // Full contrast leaves a threshold: 107 + 20 is 127 and goes to 0, 108 + 20 is 128 and goes to
    // 255.
    for (int v = 0; v < 256; ++v) ASSERT_EQ(hard[v], v < 108 ? 0 : 255) << v;
    const auto brighter = apply(30, 0);
    EXPECT_EQ(brighter[0], 30);
    // 230 + 30 is 260, which is clamped and must not wrap to 4.
    EXPECT_EQ(brighter[230], 255);
    // Negative contrast pulls values toward 127, brightness comes after.
    const auto flat = apply(10, -50);
    EXPECT_EQ(flat[0], 73);    // -63.5 + 127 + 10 truncates to 73
    EXPECT_EQ(flat[255], 201); // 64 + 127 + 10
    // Positive contrast stretches around 127 after adding brightness.
    const auto steep = apply(0, 50);
    EXPECT_EQ(steep[127], 127);
    EXPECT_EQ(steep[100], 73); // (100-127)*2 + 127
    // (200 - 127) * 2 + 127 is 273, clamped to 255.
    EXPECT_EQ(steep[200], 255);
}

TEST(SimpleImageConvert, FiltersAndAverages) {
    SimpleImage white(5, 4, 1);
    std::memset(white.data, 255, white.size);
    white.fastGreyAntiAliasFilter();
    // Plain white comes out slightly darker, at the borders as well as inside.
    for (G3D::uint64 i = 0; i < white.size; ++i) ASSERT_EQ(white.data[i], 251);

    SimpleImage dot(5, 5, 1);
    dot.clear();
    // Index 12 is row 2, column 2, the centre of the 5 x 5 image.
    dot.data[12] = 1;
    // Copied and compared before dot itself is dilated, since dot serves as the expected result
    // for radius 0.
    SimpleImage unchanged(dot);
    unchanged.fastBinaryDilateFilter(0);
    EXPECT_EQ(contents(unchanged), contents(dot));
    // One step reaches the four direct neighbours, not the diagonal ones.
    dot.fastBinaryDilateFilter(1);
    const std::vector<unsigned char> plus = {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(contents(dot), plus);
    dot.fastBinaryDilateFilter(100); // fills the whole image and stops growing
    for (G3D::uint64 i = 0; i < dot.size; ++i) ASSERT_EQ(dot.data[i], 1);

    // 7 / 3 truncates to 2.
    EXPECT_EQ(bytes(3, 1, {1, 2, 4}).greyAverage(), 2);
    // An empty image has no pixels to divide by and must give 0.
    EXPECT_EQ(SimpleImage().greyAverage(), 0);
}

TEST(SimpleImageConvert, AlignGrey32bitPadsRows) {
    for (int w : {5, 6, 7}) {
        SimpleImage img(w, 3, 1);
        for (int i = 0; i < w * 3; ++i) img.data[i] = (unsigned char)i;
        const int stride = w + w % 4;
        // A second call finds the rows already padded and keeps them.
        for (int call = 1; call <= 2; ++call) {
            img.alignGrey32bit();
            EXPECT_TRUE(img.rowsPadded);
            // The size leaves out the padding, so the padded rows below are reached through the
            // stride and not through contents.
            EXPECT_EQ(img.size, G3D::uint64(w) * 3);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < w; ++x) ASSERT_EQ(img.data[y * stride + x], y * w + x) << w << " call " << call;
        }
    }
    SimpleImage eight(8, 2, 1);
    unsigned char* before = eight.data;
    eight.alignGrey32bit();
    EXPECT_FALSE(eight.rowsPadded);
    // A width of 8 needs no padding, so the buffer must not even be reallocated.
    EXPECT_EQ(eight.data, before);
}
