#include "Effect.h"
#include "EffectBrightnessContrast.h"
#include "EffectHueSaturation.h"
#include "EffectInvert.h"
#include "EffectLevels.h"
#include "EffectTestUtils.h"
#include <gtest/gtest.h>
#include <cstring>
#include <memory>
#include <vector>
#include <atomic>
#include <set>
#include <thread>

using namespace effecttest;

namespace {

// Records the tiles it is asked for; writes a marker into each.
class ProbeEffect : public Effect {
public:
    ProbeEffect(std::shared_ptr<Layer> s, std::shared_ptr<Layer> d, std::shared_ptr<Layer> m, int reach)
        : Effect(std::move(s), std::move(d), std::move(m)), m_reach(reach) {}
    void init() override {
        if (initTiles()) m_initialised = true;
    }
    void cleanup() override {}
    void processTile(int tx, int ty) override {
        calls.fetch_add(1);
        std::shared_ptr<Tile> t = m_destination->getTile(tx, ty);
        ASSERT_TRUE(t) << "tile " << tx << "," << ty << " was not created by init";
        t->pixels[0] = 1;
    }
    bool supportTiled() override { return true; }
    void adjustedTiles(std::unordered_set<int>& tiles) override { layerTiles(tiles, m_source, m_reach); }
    std::set<std::pair<int, int>> grown(const std::shared_ptr<Layer>& layer, int reach) {
        std::unordered_set<int> keys;
        layerTiles(keys, layer, reach);
        std::set<std::pair<int, int>> out;
        for (int k : keys) out.insert({TileUtils::keyX(k), TileUtils::keyY(k)});
        return out;
    }
    std::atomic<int> calls{0};
    int m_reach;
};

std::shared_ptr<Layer> oneTile(int tx, int ty) {
    auto l = std::make_shared<Layer>();
    put(*l, tx * 128 + 5, ty * 128 + 5, {1, 2, 3, 255});
    return l;
}

} // namespace

TEST(EffectFramework, ReachGrowsByWholeRings) {
    struct Case {
        int reach;
        size_t tiles;
    } cases[] = {{0, 1}, {1, 9}, {128, 9}, {129, 25}, {256, 25}, {257, 49}};
    auto src = oneTile(3, 3);
    ProbeEffect e(src, std::make_shared<Layer>(), nullptr, 0);
    for (const Case& c : cases) EXPECT_EQ(e.grown(src, c.reach).size(), c.tiles) << "reach " << c.reach;
}

TEST(EffectFramework, EmptyTilesAreNoKeysButCanBeReachedAsNeighbours) {
    auto src = oneTile(0, 0);
    src->getTileCreateIfNull(5, 5); // exists, flagged empty
    ProbeEffect e(src, std::make_shared<Layer>(), nullptr, 0);
    EXPECT_EQ(e.grown(src, 0), (std::set<std::pair<int, int>>{{0, 0}}));
    src->getTileCreateIfNull(1, 1);
    EXPECT_TRUE(e.grown(src, 1).count({1, 1}));
    EXPECT_FALSE(e.grown(src, 1).count({5, 5}));
}

TEST(EffectFramework, RowsWrapAtTheSixteenBitLimit) {
    auto src = std::make_shared<Layer>();
    src->getTileCreateIfNull(0, 32767)->empty = false;
    ProbeEffect e(src, std::make_shared<Layer>(), nullptr, 0);
    const auto keys = e.grown(src, 1);
    EXPECT_TRUE(keys.count({0, -32768}));
    EXPECT_TRUE(keys.count({-1, 32766}));
    EXPECT_EQ(keys.size(), 9u);
}

TEST(EffectFramework, ProcessCreatesEveryTileFirstAndVisitsEachOnce) {
    auto src = std::make_shared<Layer>();
    for (int i = 0; i < 6; ++i) put(*src, i * 300, i * 200, {9, 9, 9, 255});
    auto dst = std::make_shared<Layer>();
    ProbeEffect e(src, dst, nullptr, 1);
    e.process();
    std::unordered_set<int> keys;
    e.adjustedTiles(keys);
    EXPECT_EQ(e.calls.load(), int(keys.size()));
    EXPECT_EQ(dst->tileCount(), int(keys.size()));
    for (int k : keys) EXPECT_EQ(dst->getTile(TileUtils::keyX(k), TileUtils::keyY(k))->pixels[0], 1);

    dst = std::make_shared<Layer>();
    ProbeEffect none(std::make_shared<Layer>(), dst, nullptr, 64);
    none.process();
    EXPECT_EQ(none.calls.load(), 0);
    EXPECT_EQ(dst->tileCount(), 0);
}

// New destination tiles are transparent wherever the effect does not
// write, whether they were zeroed in init (the preview order) or by the
// worker that processes them (process), and even when their buffers held
// other pixels before (freed tiles' buffers are handed out again).
TEST(EffectFramework, NewDestinationTilesAreTransparentWhereNotWritten) {
    auto src = std::make_shared<Layer>();
    put(*src, 5, 5, {9, 9, 9, 255});
    put(*src, 300, 40, {9, 9, 9, 0});
    for (bool whole : {true, false}) {
        {
            std::vector<std::unique_ptr<Tile>> dirty;
            for (int i = 0; i < 64; ++i) {
                dirty.push_back(std::make_unique<Tile>(128, i, 0));
                std::memset(dirty.back()->pixels, 0xAB, size_t(dirty.back()->byteCount()));
            }
        }
        auto dst = std::make_shared<Layer>();
        EffectBrightnessContrast e(10, 10, src, dst, nullptr);
        if (whole) {
            e.process();
        } else {
            e.init();
            for (const auto& [key, tile] : dst->tiles()) EXPECT_TRUE(tileAllZero(*tile)) << key;
            e.processTile(0, 0);
            e.cleanup();
        }
        ASSERT_EQ(dst->tileCount(), 2);
        EXPECT_TRUE(tileAllZero(*dst->getTile(2, 0))) << whole; // only a transparent pixel there
        Pixel written = at(*dst, 5, 5);
        put(*dst, 5, 5, {0, 0, 0, 0});
        EXPECT_TRUE(tileAllZero(*dst->getTile(0, 0))) << whole;
        EXPECT_NE(written, (Pixel{0, 0, 0, 0}));
    }
}

TEST(EffectFramework, PixelBoxOfEmptyOrWildBoxesIsInvalid) {
    EXPECT_FALSE(Effect::pixelBox(G3D::Rect2D::empty()).valid);
    EXPECT_FALSE(Effect::pixelBox(G3D::Rect2D::inf()).valid);
    const Effect::PixelBox b = Effect::pixelBox(G3D::Rect2D::xywh(-1.5f, 2.25f, 10.9f, 3.0f));
    EXPECT_TRUE(b.valid);
    EXPECT_EQ(b.x0, -2);
    EXPECT_EQ(b.x1, 8);
    EXPECT_EQ(b.y0, 2);
    EXPECT_EQ(b.y1, 5);
}

// The mask step and the composited preview, on the simplest colour effect.
TEST(EffectFramework, MaskLimitsTheResult) {
    auto src = filled(0, 0, 256, 128, {200, 100, 50, 255});
    auto mask = std::make_shared<Layer>();
    put(*mask, 10, 10, {0, 0, 0, 255});
    put(*mask, 11, 10, {0, 0, 0, 128});  // partial: alpha scaled, colour kept
    put(*mask, 300, 10, {0, 0, 0, 255}); // widens the box over tile (1, 0), where the mask has no tile
    auto dst = std::make_shared<Layer>();
    EffectInvert e(src, dst, mask, G3D::Rect2D::empty(), false);
    // The box is the mask's: only pixels inside it are processed.
    e.process();
    EXPECT_EQ(at(*dst, 10, 10), (Pixel{55, 155, 205, 255}));
    EXPECT_EQ(at(*dst, 11, 10), (Pixel{55, 155, 205, uint8_t((255 * 128) >> 8)}));
    EXPECT_EQ(at(*dst, 12, 10)[3], 0); // mask alpha 0
    EXPECT_EQ(at(*dst, 12, 50)[3], 0);
    ASSERT_TRUE(dst->getTile(1, 0));
    EXPECT_TRUE(tileAllZero(*dst->getTile(1, 0)));
    EXPECT_TRUE(dst->getTile(1, 0)->empty);
}

TEST(EffectFramework, MaskWithoutPixelsLeavesEverythingTransparent) {
    auto src = filled(0, 0, 200, 200, {1, 2, 3, 255});
    auto dst = std::make_shared<Layer>();
    EffectLevels e(0, 0.5f, 1, 0, 1, src, dst, std::make_shared<Layer>());
    e.process();
    for (const auto& [k, t] : dst->tiles()) EXPECT_TRUE(tileAllZero(*t));
}

TEST(EffectFramework, CompositedPreviewTile) {
    auto src = filled(0, 0, 256, 128, {200, 100, 50, 255});
    auto mask = filled(0, 0, 128, 128, {0, 0, 0, 255});
    put(*mask, 1, 0, {0, 0, 0, 0});
    auto dst = std::make_shared<Layer>();
    EffectInvert e(nullptr, nullptr, nullptr, G3D::Rect2D::empty(), false);
    e.setLayers(src, dst);
    e.setMaskLayer(mask);
    e.init();
    e.processTileComped(0, 0);
    e.processTileComped(1, 0);
    e.cleanup();
    // Under the mask: the effect (mixed back with weight 255 of 256).
    EXPECT_EQ(at(*dst, 0, 0), (Pixel{54, 154, 204, 254}));
    // Mask alpha 0: the source shows through.
    EXPECT_EQ(at(*dst, 1, 0), (Pixel{199, 99, 49, 254}));
    // No mask tile there: an exact copy of the source tile.
    EXPECT_EQ(std::memcmp(dst->getTile(1, 0)->pixels, src->getTile(1, 0)->pixels, 128 * 128 * 4), 0);

    // Without a mask it is processTile alone.
    auto plain = std::make_shared<Layer>(), comped = std::make_shared<Layer>();
    EffectInvert a(src, plain, nullptr, G3D::Rect2D::empty(), false),
        b(src, comped, nullptr, G3D::Rect2D::empty(), false);
    a.init();
    b.init();
    a.processTile(0, 0);
    b.processTileComped(0, 0);
    EXPECT_EQ(std::memcmp(plain->getTile(0, 0)->pixels, comped->getTile(0, 0)->pixels, 128 * 128 * 4), 0);
}

TEST(EffectFramework, MissingLayersDoNothing) {
    EffectBrightnessContrast e(10, 10, nullptr, nullptr, nullptr);
    e.process();
    EXPECT_FALSE(e.initialised());
    e.processTileComped(0, 0);
}

// ---- colour effects --------------------------------------------------------

namespace {

// Runs an effect over one pixel of the given colour (alpha 255 unless said).
template <class MakeEffect>
Pixel runOn(Pixel p, MakeEffect make) {
    auto src = std::make_shared<Layer>();
    put(*src, 3, 3, p);
    src->generateBoundingBox();
    auto dst = std::make_shared<Layer>();
    auto e = make(src, dst);
    e.process();
    return at(*dst, 3, 3);
}

Pixel brightnessContrast(Pixel p, float b, float c) {
    return runOn(p, [&](auto s, auto d) { return EffectBrightnessContrast(b, c, s, d, nullptr); });
}
Pixel hueSaturation(Pixel p, float h, float s, float l) {
    return runOn(p, [&](auto src, auto d) { return EffectHueSaturation(h, s, l, src, d, nullptr); });
}

} // namespace

TEST(ColourEffects, BrightnessAndContrast) {
    struct Case {
        Pixel in;
        float brightness, contrast;
        Pixel expected;
    } cases[] = {
        {{10, 20, 30, 77}, 0, 0, {10, 20, 30, 77}},          // neutral keeps pixel and alpha
        {{10, 20, 30, 255}, 0.9f, -0.5f, {10, 20, 30, 255}}, // values truncate to 0
        {{10, 20, 30, 255}, 50, 0, {60, 70, 80, 255}},
        {{250, 5, 128, 255}, 20, 0, {255, 25, 148, 255}},     // clamped
        {{128, 128, 128, 255}, 0, 100, {255, 255, 255, 255}}, // threshold at I >= 128
        {{127, 127, 127, 255}, 0, 100, {0, 0, 0, 255}},
        {{127, 127, 127, 255}, 1, 100, {255, 255, 255, 255}}, // br + I >= 128
        {{40, 40, 40, 255}, 0, -100, {127, 127, 127, 255}},   // every grey becomes 127 + br
        {{200, 200, 200, 255}, 10, -100, {137, 137, 137, 255}},
        // contrast 50 on grey 100: (100 - 127) * 100 / 50 + 127 - 100 = -27
        {{100, 100, 100, 255}, 0, 50, {73, 73, 73, 255}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(brightnessContrast(c.in, c.brightness, c.contrast), c.expected)
            << int(c.in[0]) << " b " << c.brightness << " c " << c.contrast;
}

TEST(ColourEffects, TransparentPixelsStayTransparentBlack) {
    auto src = filled(0, 0, 4, 1, {100, 100, 100, 255});
    put(*src, 1, 0, {90, 80, 70, 0});
    auto dst = std::make_shared<Layer>();
    EffectBrightnessContrast(30, 20, src, dst, nullptr).process();
    EXPECT_EQ(at(*dst, 1, 0), (Pixel{0, 0, 0, 0}));
    EXPECT_NE(at(*dst, 0, 0), (Pixel{0, 0, 0, 0}));
}

TEST(ColourEffects, HueSaturationLightness) {
    struct Case {
        Pixel in;
        float hue, saturation, lightness;
        Pixel expected;
    } cases[] = {
        {{10, 200, 30, 99}, 0, 100, 0, {10, 200, 30, 99}},         // neutral
        {{255, 0, 0, 255}, 0, 0, 0, {76, 76, 76, 255}},            // saturation 0: grey at intensity
        {{127, 127, 127, 255}, 360, 100, 0, {124, 124, 124, 255}}, // whole percent: 49 % of 255
        {{255, 0, 0, 255}, 360, 100, 0, {255, 0, 0, 255}},
        {{255, 0, 0, 255}, 120, 100, 0, {0, 255, 0, 255}},
        {{255, 0, 0, 255}, -120, 100, 0, {0, 0, 255, 255}},
        {{0, 0, 0, 255}, 0, 100, 100, {254, 254, 254, 255}}, // lightness 100 stops at 254
        {{200, 100, 50, 255}, 0, 100, -100, {0, 0, 0, 255}},
        // saturation 200 is factor 4096: I = 94, 94 + 4 * (100 - 94) = 118, ...
        {{100, 95, 80, 255}, 0, 200, 0, {118, 98, 38, 255}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hueSaturation(c.in, c.hue, c.saturation, c.lightness), c.expected)
            << int(c.in[0]) << "," << int(c.in[1]) << "," << int(c.in[2]) << " h " << c.hue << " s " << c.saturation
            << " l " << c.lightness;
}

// Values far past any slider (from a script or a file) push the same way
// as the slider's end, rather than wrapping round to the other side.
TEST(ColourEffects, HugeValuesPushTheirOwnWay) {
    const Pixel lit = hueSaturation({100, 100, 100, 255}, 0, 100, 1e30f);
    EXPECT_GE(lit[0], 254);
    EXPECT_EQ(hueSaturation({100, 100, 100, 255}, 0, 100, -1e30f), (Pixel{0, 0, 0, 255}));
    // Saturation far up drives each channel away from the intensity (94).
    const Pixel vivid = hueSaturation({100, 95, 80, 255}, 0, 1e30f, 0);
    EXPECT_EQ(vivid[0], 255);
    EXPECT_EQ(vivid[2], 0);
}

TEST(ColourEffects, LevelsTable) {
    EffectLevels identity(0, 0.5f, 1, 0, 1, nullptr, nullptr, nullptr);
    identity.buildTable();
    for (int i = 0; i < 256; ++i) ASSERT_EQ(identity.table()[size_t(i)], i);

    // Equal input shadow and highlight: a hard threshold at the shadow.
    EffectLevels threshold(0.5f, 0.5f, 0.5f, 0, 1, nullptr, nullptr, nullptr);
    threshold.buildTable();
    EXPECT_EQ(threshold.table()[127], 0);
    EXPECT_EQ(threshold.table()[128], 255);

    EffectLevels output(0, 0.5f, 1, 0.2f, 0.6f, nullptr, nullptr, nullptr);
    output.buildTable();
    EXPECT_EQ(output.table()[0], 51);
    EXPECT_EQ(output.table()[255], 153);

    // Midtone 0.7: gamma 10^0.4, so 128 becomes (128 / 255)^(1 / 2.512) = 0.760.
    EffectLevels bright(0, 0.7f, 1, 0, 1, nullptr, nullptr, nullptr);
    bright.buildTable();
    EXPECT_EQ(bright.table()[128], 194);
    EXPECT_EQ(bright.table()[0], 0);
    EXPECT_EQ(bright.table()[255], 255);

    EXPECT_EQ(
        runOn({10, 128, 250, 40}, [](auto s, auto d) { return EffectLevels(0, 0.5f, 0.5f, 0, 1, s, d, nullptr); }),
        (Pixel{20, 255, 255, 40}));
}

TEST(ColourEffects, InvertTwiceRestoresVisiblePixels) {
    auto src = std::make_shared<Layer>();
    for (int i = 0; i < 300; ++i)
        put(*src, i, i / 2, {uint8_t(i), uint8_t(i * 7), uint8_t(255 - i), uint8_t(1 + i % 255)});
    src->generateBoundingBox();
    auto once = std::make_shared<Layer>(), twice = std::make_shared<Layer>();
    EffectInvert(src, once, nullptr, G3D::Rect2D::empty(), false).process();
    EffectInvert(once, twice, nullptr, G3D::Rect2D::empty(), false).process();
    for (int i = 0; i < 300; ++i) ASSERT_EQ(at(*twice, i, i / 2), at(*src, i, i / 2)) << i;
}

TEST(ColourEffects, InvertInMaskModeSelectsWhereTheQuickMaskHasNoTile) {
    auto quick = std::make_shared<Layer>();
    put(*quick, 5, 5, {255, 0, 0, 255}); // selected pixel in tile (0, 0)
    auto out = std::make_shared<Layer>();
    const G3D::Rect2D rect = G3D::Rect2D::xyxy(0, 0, 200, 100);
    EffectInvert(quick, out, nullptr, rect, true).process();
    EXPECT_EQ(at(*out, 5, 5), (Pixel{0, 0, 0, 0}));        // selected becomes unselected
    EXPECT_EQ(at(*out, 6, 5), (Pixel{255, 0, 0, 255}));    // transparent becomes selected
    EXPECT_EQ(at(*out, 150, 50), (Pixel{255, 0, 0, 255})); // no quick-mask tile: selected
    EXPECT_EQ(at(*out, 150, 100), (Pixel{0, 0, 0, 0}));    // outside the rectangle
    EXPECT_EQ(at(*out, 200, 50), (Pixel{0, 0, 0, 0}));
    EXPECT_FALSE(quick->getTile(1, 0)); // the source is only read
}

TEST(ColourEffects, TilesRunInParallelWithTheSameResult) {
    auto src = std::make_shared<Layer>();
    for (int y = 0; y < 600; y += 3)
        for (int x = 0; x < 900; x += 5) put(*src, x, y, {uint8_t(x), uint8_t(y), uint8_t(x ^ y), 255});
    src->generateBoundingBox();
    auto a = std::make_shared<Layer>(), b = std::make_shared<Layer>();
    EffectHueSaturation(40, 150, 10, src, a, nullptr).process();
    EffectHueSaturation e(40, 150, 10, src, b, nullptr);
    e.init();
    std::unordered_set<int> keys;
    e.adjustedTiles(keys);
    for (int k : keys) e.processTile(TileUtils::keyX(k), TileUtils::keyY(k));
    e.cleanup();
    for (int k : keys) {
        auto ta = a->getTile(TileUtils::keyX(k), TileUtils::keyY(k)),
             tb = b->getTile(TileUtils::keyX(k), TileUtils::keyY(k));
        ASSERT_EQ(std::memcmp(ta->pixels, tb->pixels, 128 * 128 * 4), 0);
    }
}
