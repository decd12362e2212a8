#include "EffectGaussianBlur.h"
#include "EffectMotionBlur.h"
#include "EffectRadialBlur.h"
#include "EffectTestUtils.h"
#include "G3D/Random.h"
#include <gtest/gtest.h>
#include <tbb/task_arena.h>
#include <cmath>
#include <cstring>
#include <unordered_set>
#include <vector>

using namespace effecttest;

namespace {

// The blur by its definition: every offset of the full window, source
// pixels outside the layer transparent. `area` holds the source from
// (ax, ay), w pixels wide, with room for every window.
Pixel gaussianReference(const std::vector<uint8_t>& area, int ax, int ay, int w, int x, int y, int r) {
    int64_t wt = 0, alphaSum = 0, den = 0, c[3] = {0, 0, 0};
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            const int64_t k = int64_t(r + 1 - std::abs(dx)) * (r + 1 - std::abs(dy));
            const uint8_t* p = &area[(size_t(y + dy - ay) * size_t(w) + size_t(x + dx - ax)) * 4];
            const int g = p[3] + (p[3] >> 7);
            wt += k;
            alphaSum += k * p[3];
            den += k * (g + (p[3] == 0));
            for (int i = 0; i < 3; ++i) c[i] += k * g * p[i];
        }
    Pixel out{};
    out[3] = uint8_t(std::min<int64_t>(255, alphaSum / wt));
    for (int i = 0; i < 3; ++i) out[size_t(i)] = uint8_t(std::min<int64_t>(255, c[i] / den));
    return out;
}

} // namespace

TEST(GaussianBlur, KernelIsATent) {
    struct Case {
        float radius;
        std::vector<int32_t> weights;
    } cases[] = {
        {0.5f, {16, 32, 16}}, {1.0f, {16, 32, 16}}, {2.0f, {16, 32, 48, 32, 16}}, {1.01f, {16, 32, 48, 32, 16}}};
    for (const Case& c : cases) {
        EffectGaussianBlur e(c.radius, std::make_shared<Layer>(), std::make_shared<Layer>(), nullptr);
        e.init();
        EXPECT_EQ(e.kernel(), c.weights) << c.radius;
        e.cleanup();
        EXPECT_TRUE(e.kernel().empty());
    }
}

// Every pixel, across tile borders, at negative coordinates, with partial
// and zero alpha, against the definition.
TEST(GaussianBlur, MatchesTheWeightedMeanEverywhere) {
    for (int r : {1, 2, 3, 4, 5, 6, 7, 12, 13, 40, 130}) {
        auto src = std::make_shared<Layer>();
        G3D::Random rng{uint32_t(r)};
        for (int y = -60; y < 90; ++y)
            for (int x = 70; x < 200; ++x)
                if (rng.integer(0, 3) != 0)
                    put(*src, x, y,
                        {uint8_t(rng.integer(0, 255)), uint8_t(rng.integer(0, 255)), uint8_t(rng.integer(0, 255)),
                         uint8_t(rng.integer(0, 3) == 0 ? 0 : rng.integer(1, 255))});
        src->generateBoundingBox();
        auto dst = std::make_shared<Layer>();
        EffectGaussianBlur(float(r), src, dst, nullptr).process();
        // Source with room for every window of the checked pixels.
        const int ax = 70 - 2 * r, ay = -60 - 2 * r, w = 130 + 4 * r, h = 150 + 4 * r;
        std::vector<uint8_t> area(size_t(w) * size_t(h) * 4);
        src->getPixelRect(area.data(), ax, ay, w, h);
        const int step = r > 100 ? 13 : r > 10 ? 5 : 1;
        for (int y = -60 - r; y < 90 + r; y += step)
            for (int x = 70 - r; x < 200 + r; x += step)
                ASSERT_EQ(at(*dst, x, y), gaussianReference(area, ax, ay, w, x, y, r))
                    << "r " << r << " at " << x << "," << y;
    }
}

// The small-radius kernel against the definition where the layer is
// patchy: tiles missing inside the bounding box (they read as transparent,
// like the pixels of a tile that exists), an all-transparent tile, pieces
// of odd sizes at negative positions and at tile edges, faint and opaque
// pixels side by side.
TEST(GaussianBlur, SmallRadiiMatchTheDefinitionAroundMissingTiles) {
    auto src = std::make_shared<Layer>();
    G3D::Random rng{7};
    auto paint = [&](int x0, int y0, int x1, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const int kind = rng.integer(0, 5);
                const uint8_t a = kind == 0   ? 0
                                  : kind == 1 ? uint8_t(rng.integer(1, 3))
                                  : kind == 2 ? 255
                                              : uint8_t(rng.integer(1, 255));
                put(*src, x, y,
                    {uint8_t(rng.integer(0, 255)), uint8_t(rng.integer(0, 255)), uint8_t(rng.integer(0, 255)), a});
            }
    };
    paint(-41, -19, 99, 61);            // tiles (-1, -1) to (0, 0), ending inside them
    paint(261, 201, 300, 250);          // tile (2, 1), alone
    paint(150, 127, 151, 129);          // one column across the border of tiles (1, 0) and (1, 1)
    put(*src, -100, 200, {0, 0, 0, 0}); // a tile that exists but holds nothing
    src->generateBoundingBox();
    ASSERT_FALSE(src->getTile(2, 0));
    ASSERT_FALSE(src->getTile(0, 1));
    const int ax = -41 - 30, ay = -19 - 30, w = 300 + 41 + 60, h = 250 + 19 + 60;
    std::vector<uint8_t> area(size_t(w) * size_t(h) * 4);
    src->getPixelRect(area.data(), ax, ay, w, h);
    // The processor's widest build of the kernel, the plain one and the
    // AVX2 one with the half-width horizontal pass (where there is AVX2),
    // each against the definition, worked out once per radius: at -O0 it
    // was most of the test's time.
    enum Build { Widest, Plain, HalfWidth };
    for (int r = 1; r <= 12; ++r) {
        std::vector<Pixel> expected;
        for (int y = -19 - r; y < 250 + r; ++y)
            for (int x = -41 - r; x < 300 + r; ++x) expected.push_back(gaussianReference(area, ax, ay, w, x, y, r));
        for (Build build : {Widest, Plain, HalfWidth}) {
            const bool plain = build == Plain;
            EffectGaussianBlur::usePlainKernel(plain);
            EffectGaussianBlur::useHalfWidthKernel(build == HalfWidth);
            auto dst = std::make_shared<Layer>();
            EffectGaussianBlur(float(r), src, dst, nullptr).process();
            size_t i = 0;
            for (int y = -19 - r; y < 250 + r; ++y)
                for (int x = -41 - r; x < 300 + r; ++x)
                    ASSERT_EQ(at(*dst, x, y), expected[i++]) << "r " << r << " at " << x << "," << y
                                                             << (plain                ? ", plain build"
                                                                 : build == HalfWidth ? ", half-width build"
                                                                                      : "");
        }
    }
    EffectGaussianBlur::usePlainKernel(false);
    EffectGaussianBlur::useHalfWidthKernel(false);
}

// process() runs small radii down columns of tiles; one tile at a time (as
// the live preview does) must give the same bytes, mask step included.
TEST(GaussianBlur, ColumnsOfTilesMatchTilesOneAtATime) {
    auto src = std::make_shared<Layer>();
    G3D::Random rng{11};
    // Eight tiles tall with a gap of two, so that the columns split and
    // restart; the last pixels end inside a tile.
    for (int y = -300; y < 723; ++y)
        for (int x = 100; x < 140; ++x)
            if ((y < 200 || y >= 456) && rng.integer(0, 2) != 0)
                put(*src, x, y,
                    {uint8_t(rng.integer(0, 255)), uint8_t(rng.integer(0, 255)), uint8_t(rng.integer(0, 255)),
                     uint8_t(rng.integer(0, 255))});
    src->generateBoundingBox();
    auto mask = filled(90, -250, 150, 650, {0, 0, 0, 200});
    for (const std::shared_ptr<Layer>& m : {std::shared_ptr<Layer>(), mask})
        for (int r : {1, 5, 6, 7, 12}) {
            // On one thread, so that the columns are as long as they get.
            auto whole = std::make_shared<Layer>();
            tbb::task_arena(1).execute([&] { EffectGaussianBlur(float(r), src, whole, m).process(); });
            auto single = std::make_shared<Layer>();
            EffectGaussianBlur one(float(r), src, single, m);
            one.init();
            std::unordered_set<int> keys;
            one.adjustedTiles(keys);
            for (int key : keys) one.processTile(TileUtils::keyX(key), TileUtils::keyY(key));
            one.cleanup();
            ASSERT_EQ(whole->tileCount(), single->tileCount());
            for (const auto& [key, tile] : single->tiles()) {
                const std::shared_ptr<Tile> other = whole->getTile(TileUtils::keyX(key), TileUtils::keyY(key));
                ASSERT_TRUE(other) << key;
                EXPECT_EQ(other->empty, tile->empty) << "r " << r << " tile " << key;
                ASSERT_EQ(std::memcmp(other->pixels, tile->pixels, tile->byteCount()), 0)
                    << "r " << r << (m ? " masked" : "") << " tile " << TileUtils::keyX(key) << ","
                    << TileUtils::keyY(key);
            }
        }
}

TEST(GaussianBlur, UniformAreasKeepColourAndAlpha) {
    struct Case {
        Pixel p;
    } cases[] = {{{200, 100, 50, 255}}, {{200, 100, 50, 90}}, {{200, 100, 50, 1}}};
    for (const Case& c : cases) {
        auto src = filled(0, 0, 300, 300, c.p);
        auto dst = std::make_shared<Layer>();
        EffectGaussianBlur(5, src, dst, nullptr).process();
        // Inside: unchanged. Faint pixels keep their colour too.
        EXPECT_EQ(at(*dst, 150, 150), c.p);
        EXPECT_EQ(at(*dst, 5, 200), c.p);
        // At the edge alpha falls off; far outside all is transparent.
        EXPECT_LT(at(*dst, 0, 150)[3], c.p[3] == 1 ? 2 : c.p[3]);
        EXPECT_EQ(at(*dst, 305, 150), (Pixel{0, 0, 0, 0}));
    }
}

TEST(GaussianBlur, NoRadiusWritesNothingButStillMasks) {
    auto src = filled(0, 0, 50, 50, {1, 2, 3, 255});
    auto dst = std::make_shared<Layer>();
    EffectGaussianBlur(0, src, dst, nullptr).process();
    ASSERT_TRUE(dst->getTile(0, 0));
    EXPECT_TRUE(tileAllZero(*dst->getTile(0, 0)));

    // The mask step runs even so, on a scratch layer that holds pixels.
    auto mask = filled(200, 0, 210, 10, {0, 0, 0, 255});
    auto far = filled(0, 0, 300, 10, {1, 2, 3, 255});
    dst = std::make_shared<Layer>();
    put(*dst, 5, 5, {9, 9, 9, 255});
    put(*dst, 205, 5, {9, 9, 9, 255});
    put(*dst, 215, 5, {9, 9, 9, 255});
    EffectGaussianBlur(-1, far, dst, mask).process();
    EXPECT_EQ(at(*dst, 5, 5), (Pixel{0, 0, 0, 0})); // no mask tile: cleared
    EXPECT_TRUE(dst->getTile(0, 0)->empty);
    EXPECT_EQ(at(*dst, 205, 5), (Pixel{9, 9, 9, 255})); // under the mask: kept
    EXPECT_EQ(at(*dst, 215, 5)[3], 0);                  // beside it: cleared
}

TEST(GaussianBlur, LargeRadiusReachesTwoRingsOfTiles) {
    auto src = std::make_shared<Layer>();
    put(*src, 64, 64, {255, 255, 255, 255});
    src->generateBoundingBox();
    auto dst = std::make_shared<Layer>();
    EffectGaussianBlur(200, src, dst, nullptr).process();
    EXPECT_EQ(dst->tileCount(), 25);
    // The pixel spreads symmetrically.
    EXPECT_EQ(at(*dst, 64 + 100, 64), at(*dst, 64 - 100, 64));
    EXPECT_EQ(at(*dst, 64, 64 + 37), at(*dst, 64, 64 - 37));
}

TEST(MotionBlur, SpreadsAlongTheAngleOnly) {
    struct Case {
        float angle;
        int dx, dy; // a direction along the line
    } cases[] = {{0, 1, 0}, {90, 0, 1}, {180, 1, 0}};
    for (const Case& c : cases) {
        auto src = std::make_shared<Layer>();
        put(*src, 100, 100, {255, 0, 0, 255});
        src->generateBoundingBox();
        auto dst = std::make_shared<Layer>();
        EffectMotionBlur(20, c.angle, src, dst, nullptr).process();
        for (int t : {-9, -3, 3, 9}) {
            const Pixel p = at(*dst, 100 + t * c.dx, 100 + t * c.dy);
            EXPECT_GT(p[3], 0) << c.angle << " at " << t;
            // Bilinear samples of straight colour take in the transparent
            // black beside the dot: red, darker, never another hue.
            EXPECT_GT(p[0], 0);
            EXPECT_EQ(p[1], 0);
            EXPECT_EQ(p[2], 0);
        }
        for (int t : {-12, 12}) EXPECT_EQ(at(*dst, 100 + t * c.dx, 100 + t * c.dy)[3], 0) << c.angle;
        // Across the line nothing moves.
        EXPECT_EQ(at(*dst, 100 + 3 * c.dy, 100 + 3 * c.dx)[3], 0) << c.angle;
    }
}

TEST(MotionBlur, AveragesThirtyTwoSamplesForDistanceTwenty) {
    // A horizontal 1-pixel line seen along the line itself: every sample of
    // a pixel in the middle is opaque, so alpha stays 255.
    auto src = filled(0, 50, 300, 51, {10, 20, 30, 255});
    auto dst = std::make_shared<Layer>();
    EffectMotionBlur(20, 0, src, dst, nullptr).process();
    EXPECT_EQ(at(*dst, 150, 50)[3], 255);
    EXPECT_EQ(at(*dst, 150, 50)[0], 10);
    // Past the end fewer samples land on the line: alpha drops.
    EXPECT_LT(at(*dst, 305, 50)[3], 255);
    EXPECT_GT(at(*dst, 305, 50)[3], 0);
}

TEST(MotionBlur, NoDistanceDoesNothing) {
    auto src = filled(0, 0, 20, 20, {1, 2, 3, 255});
    auto dst = std::make_shared<Layer>();
    EffectMotionBlur(0, 45, src, dst, std::make_shared<Layer>()).process();
    ASSERT_TRUE(dst->getTile(0, 0));
    EXPECT_TRUE(tileAllZero(*dst->getTile(0, 0)));
    // No mask step either: the tile keeps the flags init gave it.
    EXPECT_FALSE(dst->getTile(0, 0)->empty);
}

TEST(RadialBlur, NeutralSettings) {
    auto src = filled(10, 10, 60, 40, {200, 100, 50, 255});
    put(*src, 20, 20, {1, 2, 3, 4});
    {
        auto dst = std::make_shared<Layer>();
        EffectRadialBlur(0, 0, 0, 0, src, dst, nullptr).process();
        EXPECT_TRUE(tileAllZero(*dst->getTile(0, 0)));
    }
    {
        // zoom 0.3: no path step (n = 0), the pixels of the box are copied.
        auto dst = std::make_shared<Layer>();
        EffectRadialBlur(0.3f, 0, 0, 0, src, dst, nullptr).process();
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 70; ++x) ASSERT_EQ(at(*dst, x, y), at(*src, x, y)) << x << "," << y;
    }
}

TEST(RadialBlur, ZoomKeepsTheCentreAndDarkensEdges) {
    auto src = filled(0, 0, 200, 200, {200, 100, 50, 255});
    for (int i = 0; i < 200; ++i) put(*src, i, 45, {0, 0, 0, 0}); // a transparent line inside the box
    auto dst = std::make_shared<Layer>();
    EffectRadialBlur(30, 0, 0, 0, src, dst, nullptr).process();
    EXPECT_EQ(at(*dst, 100, 100), (Pixel{200, 100, 50, 255}));
    // Paths from above the line toward the centre cross it: transparent
    // black comes into the plain mean.
    const Pixel crossed = at(*dst, 100, 40);
    EXPECT_LT(crossed[3], 255);
    EXPECT_LT(crossed[0], 200);
    // Below the line the paths stay on opaque pixels.
    EXPECT_EQ(at(*dst, 100, 80), (Pixel{200, 100, 50, 255}));
}

TEST(RadialBlur, RotationMovesAlongCircles) {
    // A dot to the right of the centre smears up and down, not sideways.
    auto src = std::make_shared<Layer>();
    put(*src, 0, 0, {0, 0, 0, 1});
    put(*src, 200, 200, {0, 0, 0, 1});
    put(*src, 180, 100, {255, 255, 255, 255});
    src->generateBoundingBox();
    auto dst = std::make_shared<Layer>();
    EffectRadialBlur(0, 10, 0, 0, src, dst, nullptr).process();
    EXPECT_GT(at(*dst, 180, 96)[3] + at(*dst, 180, 104)[3], 0);
    EXPECT_EQ(at(*dst, 170, 100)[3], 0);
    EXPECT_EQ(at(*dst, 190, 100)[3], 0);
}
