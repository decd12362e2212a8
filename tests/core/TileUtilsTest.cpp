#include "Tile.h"
#include "TileUtils.h"
#include <gtest/gtest.h>
#include <array>
#include <memory>

namespace {

using Px = std::array<uint8_t, 4>;

std::shared_ptr<Tile> onePixel(Px p, bool empty = false) {
    auto t = std::make_shared<Tile>(1, 0, 0);
    std::copy(p.begin(), p.end(), t->pixels);
    t->empty = empty;
    return t;
}

Px pixelOf(const Tile& t, int i = 0) {
    return {t.pixels[i * 4], t.pixels[i * 4 + 1], t.pixels[i * 4 + 2], t.pixels[i * 4 + 3]};
}

std::shared_ptr<Tile> filled(int size, Px p) {
    auto t = std::make_shared<Tile>(size, 0, 0);
    for (int i = 0; i < size * size; ++i) std::copy(p.begin(), p.end(), t->pixels + i * 4);
    return t;
}

} // namespace

TEST(TileUtilsBlend, PerPixelRule) {
    struct Case {
        const char* what;
        Px dst, src;
        uint8_t maskAlpha;
        bool invert;
        bool srcPresent;
        Px expected;
    } cases[] = {
        {"full mask takes the source", {10, 20, 30, 40}, {200, 100, 50, 255}, 255, false, true, {199, 99, 49, 254}},
        {"zero mask keeps the destination scaled",
         {100, 100, 100, 200},
         {1, 2, 3, 4},
         0,
         false,
         true,
         {99, 99, 99, 199}},
        {"inverted zero mask takes the source", {0, 0, 0, 0}, {255, 128, 0, 255}, 0, true, true, {254, 127, 0, 254}},
        {"half mix", {200, 0, 100, 255}, {0, 200, 100, 255}, 128, false, true, {99, 100, 99, 253}},
        {"transparent source counts as full colour",
         {10, 20, 30, 40},
         {5, 5, 5, 0},
         255,
         false,
         true,
         {255, 255, 255, 0}},
        {"transparent source half mask", {100, 100, 100, 100}, {0, 0, 0, 0}, 128, false, true, {177, 177, 177, 49}},
        {"no source scales alpha by 255-m", {11, 22, 33, 200}, {}, 100, false, false, {11, 22, 33, 121}},
        {"no source inverted scales alpha by m", {11, 22, 33, 200}, {}, 100, true, false, {11, 22, 33, 78}},
    };
    for (const Case& c : cases) {
        auto dst = onePixel(c.dst, true);
        auto mask = onePixel({0, 0, 0, c.maskAlpha});
        TileUtils::blend(dst, c.srcPresent ? onePixel(c.src) : nullptr, mask, c.invert);
        EXPECT_EQ(pixelOf(*dst), c.expected) << c.what;
        EXPECT_FALSE(dst->empty) << c.what;
    }
}

TEST(TileUtilsBlend, EmptySourceActsAsAbsent) {
    auto dst = onePixel({11, 22, 33, 200});
    auto mask = onePixel({0, 0, 0, 100});
    TileUtils::blend(dst, onePixel({255, 255, 255, 255}, true), mask, false);
    EXPECT_EQ(pixelOf(*dst), (Px{11, 22, 33, 121}));
}

TEST(TileUtilsClear, PerPixelRule) {
    struct Case {
        uint8_t alpha, mask;
        bool outside;
        uint8_t expected;
    } cases[] = {
        {200, 0, false, 200},  {200, 255, false, 0}, {200, 128, false, 99}, {0, 128, false, 0},
        {200, 255, true, 200}, {200, 0, true, 0},    {200, 128, true, 100}, {1, 1, true, 0},
    };
    for (const Case& c : cases) {
        auto dst = onePixel({7, 8, 9, c.alpha});
        TileUtils::clear(dst, onePixel({0, 0, 0, c.mask}), c.outside);
        EXPECT_EQ(pixelOf(*dst), (Px{7, 8, 9, c.expected}))
            << int(c.alpha) << " mask " << int(c.mask) << (c.outside ? " outside" : " inside");
    }
}

TEST(TileUtilsClear, EmptyOnlyWhenEveryPixelWasClearedOutright) {
    // Full mask clears everything.
    auto dst = filled(128, {1, 2, 3, 200});
    dst->empty = false;
    TileUtils::clear(dst, filled(128, {0, 0, 0, 255}), false);
    EXPECT_TRUE(dst->empty);
    EXPECT_EQ(pixelOf(*dst, 128 * 128 - 1), (Px{1, 2, 3, 0}));

    // Alpha 1 reaches 0 only through the product: not counted, stays non-empty.
    auto faint = filled(128, {1, 2, 3, 1});
    faint->empty = false;
    TileUtils::clear(faint, filled(128, {0, 0, 0, 128}), false);
    EXPECT_EQ(pixelOf(*faint, 500)[3], 0);
    EXPECT_FALSE(faint->empty);

    // Already transparent everywhere counts as cleared.
    auto clearTile = filled(128, {9, 9, 9, 0});
    clearTile->empty = false;
    TileUtils::clear(clearTile, filled(128, {0, 0, 0, 128}), false);
    EXPECT_TRUE(clearTile->empty);

    // One opaque pixel outside a partly covering mask keeps the tile.
    auto mixed = filled(2, {0, 0, 0, 0});
    mixed->pixels[3] = 255;
    auto mask = filled(2, {0, 0, 0, 255});
    mask->pixels[3] = 10;
    TileUtils::clear(mixed, mask, false);
    EXPECT_EQ(mixed->pixels[3], (255 * 245) >> 8);
    EXPECT_FALSE(mixed->empty);
}

TEST(TileUtils, MismatchedSizesAreLeftAlone) {
    auto dst = filled(4, {1, 2, 3, 200});
    TileUtils::clear(dst, filled(2, {0, 0, 0, 255}), false);
    TileUtils::blend(dst, filled(128, {9, 9, 9, 9}), filled(4, {0, 0, 0, 255}), false);
    EXPECT_EQ(pixelOf(*dst, 15), (Px{1, 2, 3, 200}));
}
