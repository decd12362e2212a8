#include "FloodFill.h"
#include "EffectTestUtils.h"
#include "G3D/Random.h"
#include <gtest/gtest.h>
#include <deque>
#include <cstring>
#include <thread>
#include <vector>

using namespace effecttest;

namespace {

const G3D::Color3 kRed(1.0f, 0.0f, 0.0f);

void fill(const std::shared_ptr<Layer>& source, const std::shared_ptr<Layer>& target, const G3D::Rect2D& bounds,
          float tolerance, int x, int y, const std::shared_ptr<Layer>& mask = nullptr,
          const G3D::Color3& colour = kRed) {
    LayerUtils::FloodFill f;
    f.floodFill(source, mask, target, bounds, tolerance, colour, x, y);
}

bool painted(const Layer& target, int x, int y) { return at(target, x, y) == Pixel{255, 0, 0, 255}; }

// The region by its definition: breadth first over 4-neighbours.
std::vector<uint8_t> referenceRegion(const Layer& src, int x0, int y0, int w, int h, int tol, int sx, int sy) {
    auto values = [&](int x, int y) {
        const Pixel p = at(src, x, y);
        return std::array<int, 4>{p[0] * p[3] / 255, p[1] * p[3] / 255, p[2] * p[3] / 255, p[3]};
    };
    const auto seed = values(sx, sy);
    auto ok = [&](int x, int y) {
        const auto v = values(x, y);
        for (int i = 0; i < 4; ++i)
            if (std::abs(v[size_t(i)] - seed[size_t(i)]) > tol) return false;
        return true;
    };
    std::vector<uint8_t> in(size_t(w * h), 0);
    std::deque<std::pair<int, int>> q{{sx, sy}};
    in[size_t((sy - y0) * w + (sx - x0))] = 1;
    while (!q.empty()) {
        auto [x, y] = q.front();
        q.pop_front();
        const int n[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
        for (auto& p : n) {
            if (p[0] < x0 || p[1] < y0 || p[0] >= x0 + w || p[1] >= y0 + h) continue;
            uint8_t& seen = in[size_t((p[1] - y0) * w + (p[0] - x0))];
            if (!seen && ok(p[0], p[1])) {
                seen = 1;
                q.push_back({p[0], p[1]});
            }
        }
    }
    return in;
}

} // namespace

TEST(FloodFill, MatchesTheRegionDefinition) {
    // A few colours, some transparent pixels with stray colour bytes, and
    // bounds across tile borders at negative coordinates.
    G3D::Random rng(7);
    auto src = std::make_shared<Layer>();
    const int x0 = -150, y0 = -20, w = 300, h = 170;
    const Pixel palette[] = {{10, 20, 30, 255}, {12, 20, 30, 255}, {200, 0, 0, 128}, {90, 90, 90, 0}, {0, 0, 0, 0}};
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            if (rng.integer(0, 6) != 0) put(*src, x, y, palette[rng.integer(0, 4)]);
    struct Case {
        float tolerance;
        int sx, sy;
    } cases[] = {{0, 0, 0}, {0, -100, 100}, {0.01f, 5, 5}, {0.2f, 60, 30}, {0.6f, -1, -1}, {1, 140, 140}};
    for (const Case& c : cases) {
        auto target = std::make_shared<Layer>();
        fill(src, target, G3D::Rect2D::xywh(float(x0), float(y0), float(w), float(h)), c.tolerance, c.sx, c.sy);
        const auto expected = referenceRegion(*src, x0, y0, w, h, int(c.tolerance * 255), c.sx, c.sy);
        size_t count = 0;
        for (int y = y0 - 2; y < y0 + h + 2; ++y)
            for (int x = x0 - 2; x < x0 + w + 2; ++x) {
                const bool inside = x >= x0 && y >= y0 && x < x0 + w && y < y0 + h;
                const bool want = inside && expected[size_t((y - y0) * w + (x - x0))];
                count += want;
                ASSERT_EQ(painted(*target, x, y), want) << "tolerance " << c.tolerance << " at " << x << "," << y;
            }
        if (c.tolerance == 1) {
            EXPECT_EQ(count, size_t(w * h));
        }
    }
}

// Long runs over several tiles, cut by walls with gaps and dotted with
// near-background pixels; one fill object for every fill, so each starts
// from what the one before left behind.
TEST(FloodFill, LongRunsAcrossTilesWithOneFillObject) {
    auto src = std::make_shared<Layer>();
    const int x0 = -200, y0 = -130, w = 520, h = 260;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const bool wall = (y % 40 == 0 && (x + 3 * y) % 300 > 25) || (x % 97 == 0 && (y + 400) % 180 > 20);
            if (wall)
                put(*src, x, y, {0, 0, 0, 255});
            else if ((x * 7 + y * 13) % 29 == 0)
                put(*src, x, y, {110, 160, 190, 255});
            else if (x < 250) // the rest has no tiles: transparent
                put(*src, x, y, {100, 150, 200, 255});
        }
    LayerUtils::FloodFill f;
    struct Case {
        float tolerance;
        int sx, sy;
    } cases[] = {{0, 1, 1}, {0.5f, 1, 1}, {0, 1, 1}, {0, 300, 50}, {0.05f, -150, -100}};
    for (const Case& c : cases) {
        auto target = std::make_shared<Layer>();
        f.floodFill(src, nullptr, target, G3D::Rect2D::xywh(float(x0), float(y0), float(w), float(h)), c.tolerance,
                    kRed, c.sx, c.sy);
        const auto expected = referenceRegion(*src, x0, y0, w, h, int(c.tolerance * 255), c.sx, c.sy);
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                ASSERT_EQ(painted(*target, x, y), bool(expected[size_t((y - y0) * w + (x - x0))]))
                    << "tolerance " << c.tolerance << " seed " << c.sx << "," << c.sy << " at " << x << "," << y;
    }
}

TEST(FloodFill, TransparentPixelsAreAlikeAndMissingTilesAreTransparent) {
    auto src = std::make_shared<Layer>();
    put(*src, 5, 5, {255, 255, 255, 0}); // invisible white
    put(*src, 6, 5, {0, 0, 0, 0});
    put(*src, 200, 5, {40, 40, 40, 3}); // faint: within 3 of transparent black
    auto target = std::make_shared<Layer>();
    const G3D::Rect2D bounds = G3D::Rect2D::xyxy(0, 0, 256, 10);
    fill(src, target, bounds, 0, 5, 5);
    EXPECT_TRUE(painted(*target, 6, 5));
    EXPECT_TRUE(painted(*target, 150, 9)); // no source tile there
    EXPECT_FALSE(painted(*target, 200, 5));
    target = std::make_shared<Layer>();
    fill(src, target, bounds, 3.0f / 255.0f + 0.0001f, 150, 9);
    EXPECT_TRUE(painted(*target, 200, 5));
}

TEST(FloodFill, DiagonalsDoNotConnect) {
    // A wall of opaque pixels along a diagonal: the fill stops at it.
    auto src = std::make_shared<Layer>();
    for (int i = 0; i < 20; ++i) put(*src, i, 19 - i, {0, 0, 0, 255});
    auto target = std::make_shared<Layer>();
    fill(src, target, G3D::Rect2D::xyxy(0, 0, 20, 20), 0, 0, 0);
    EXPECT_TRUE(painted(*target, 0, 0));
    EXPECT_TRUE(painted(*target, 17, 1));
    EXPECT_FALSE(painted(*target, 19, 19));
    EXPECT_FALSE(painted(*target, 10, 10));
}

TEST(FloodFill, BoundsHoldTheRegion) {
    auto src = std::make_shared<Layer>();
    struct Case {
        G3D::Rect2D bounds;
        int sx, sy;
        int x0, y0, x1, y1; // expected painted rectangle; empty when x1 <= x0
    } cases[] = {
        {G3D::Rect2D::xyxy(10, 20, 30, 25), 15, 22, 10, 20, 30, 25},             // edges included
        {G3D::Rect2D::xyxy(10.9f, 20.9f, 30.9f, 25.9f), 15, 22, 10, 20, 30, 25}, // truncated
        {G3D::Rect2D::xyxy(-10.9f, -5, 3, 2), -10, -5, -10, -5, 3, 2},           // toward zero
        {G3D::Rect2D::xyxy(10, 20, 30, 25), 30, 22, 0, 0, 0, 0},                 // seed on the exclusive edge
        {G3D::Rect2D::xyxy(10, 20, 30, 25), -5000, 22, 0, 0, 0, 0},              // seed far outside
        {G3D::Rect2D::xyxy(10, 20, 10, 25), 10, 22, 0, 0, 0, 0},                 // no width
        {G3D::Rect2D::empty(), 0, 0, 0, 0, 0, 0},
        {G3D::Rect2D::inf(), 0, 0, 0, 0, 0, 0}, // no buffer that large
    };
    for (const Case& c : cases) {
        auto target = std::make_shared<Layer>();
        fill(src, target, c.bounds, 0, c.sx, c.sy);
        if (c.x1 <= c.x0) {
            EXPECT_EQ(target->tileCount(), 0) << c.sx << "," << c.sy;
            continue;
        }
        for (int y = c.y0 - 1; y <= c.y1; ++y)
            for (int x = c.x0 - 1; x <= c.x1; ++x)
                ASSERT_EQ(painted(*target, x, y), x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1) << x << "," << y;
    }
}

TEST(FloodFill, PaintsThroughAMask) {
    auto src = std::make_shared<Layer>();
    auto mask = std::make_shared<Layer>();
    put(*mask, 1, 0, {0, 0, 0, 128});
    put(*mask, 2, 0, {0, 0, 0, 255});
    put(*mask, 3, 0, {0, 0, 0, 128});
    auto target = std::make_shared<Layer>();
    put(*target, 3, 0, {0, 0, 200, 255});
    const int stampBefore = target->tileStampCounter();
    fill(src, target, G3D::Rect2D::xyxy(0, 0, 300, 1), 0, 0, 0, mask, G3D::Color3(1.0f, 200.0f / 255.0f, 0.0f));
    EXPECT_EQ(at(*target, 0, 0), (Pixel{0, 0, 0, 0}));       // mask alpha 0: untouched
    EXPECT_EQ(at(*target, 1, 0), (Pixel{254, 200, 0, 128})); // 255 -> 254, 200 stays
    EXPECT_EQ(at(*target, 2, 0), (Pixel{255, 200, 0, 255}));
    // Half the fill over an opaque blue pixel.
    const Pixel mixed = at(*target, 3, 0);
    EXPECT_EQ(mixed[3], 255);
    EXPECT_NEAR(mixed[0], 128, 1);
    EXPECT_NEAR(mixed[2], 99, 1);
    // The region runs on where the mask has no tile; the target tiles along
    // it are created and stamped all the same.
    ASSERT_TRUE(target->getTile(2, 0));
    EXPECT_TRUE(tileAllZero(*target->getTile(2, 0)));
    EXPECT_FALSE(target->getTile(2, 0)->empty);
    EXPECT_GT(target->getTile(0, 0)->stamp, stampBefore - 1);
    EXPECT_GT(target->tileStampCounter(), stampBefore);
}

// Tiles the fill makes in the target hold the fill where it reached and
// transparent black everywhere else, whatever their memory held before
// (the tiles of a freed layer, painted all over, are used again first).
TEST(FloodFill, NewTargetTilesAreTransparentWhereTheFillDidNotReach) {
    auto src = std::make_shared<Layer>();
    // A wall with a gap, and a second colour the fill stops at.
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x) {
            const bool wall = x == 150 && y > 20;
            put(*src, x, y,
                wall                ? Pixel{0, 0, 0, 255}
                : (x + y) % 23 == 0 ? Pixel{9, 9, 9, 255}
                                    : Pixel{90, 90, 90, 255});
        }
    struct Case {
        float tolerance;
        G3D::Rect2D bounds;
        int sx, sy;
    } cases[] = {{0, G3D::Rect2D::xyxy(0, 0, 300, 300), 10, 10},
                 {0.5f, G3D::Rect2D::xyxy(0, 0, 300, 300), 10, 10},
                 {0, G3D::Rect2D::xyxy(5, 7, 140, 290), 60, 60}};
    for (const Case& c : cases) {
        {
            auto dirty = std::make_shared<Layer>();
            fill(src, dirty, G3D::Rect2D::xyxy(0, 0, 512, 512), 1, 1, 1, nullptr, G3D::Color3(0, 1, 0));
        }
        auto target = std::make_shared<Layer>();
        fill(src, target, c.bounds, c.tolerance, c.sx, c.sy);
        const int x0 = int(c.bounds.x0()), y0 = int(c.bounds.y0()), w = int(c.bounds.width()),
                  h = int(c.bounds.height());
        const auto expected = referenceRegion(*src, x0, y0, w, h, int(c.tolerance * 255), c.sx, c.sy);
        for (const auto& [key, tile] : target->tiles())
            for (int y = tile->y * 128; y < tile->y * 128 + 128; ++y)
                for (int x = tile->x * 128; x < tile->x * 128 + 128; ++x) {
                    const bool inside = x >= x0 && y >= y0 && x < x0 + w && y < y0 + h;
                    const bool want = inside && expected[size_t((y - y0) * w + (x - x0))];
                    ASSERT_EQ(at(*target, x, y), want ? (Pixel{255, 0, 0, 255}) : (Pixel{0, 0, 0, 0}))
                        << "tolerance " << c.tolerance << " at " << x << "," << y;
                }
    }
}

TEST(FloodFill, ReusableAndSourceCanBeTarget) {
    auto layer = filled(0, 0, 50, 50, {0, 0, 255, 255});
    LayerUtils::FloodFill f;
    f.floodFill(layer, nullptr, layer, G3D::Rect2D::xyxy(0, 0, 50, 50), 0, kRed, 10, 10);
    EXPECT_TRUE(painted(*layer, 49, 49));
    // Painted red is no longer the seed's blue: a second fill from outside
    // the red fills only the transparent rest.
    f.floodFill(layer, nullptr, layer, G3D::Rect2D::xyxy(0, 0, 100, 100), 0, G3D::Color3(0, 1, 0), 99, 99);
    EXPECT_EQ(at(*layer, 70, 70), (Pixel{0, 255, 0, 255}));
    EXPECT_TRUE(painted(*layer, 49, 49));
    LayerUtils::FloodFill copy(f), moved(std::move(copy));
    auto target = std::make_shared<Layer>();
    moved.floodFill(layer, nullptr, target, G3D::Rect2D::xyxy(0, 0, 100, 100), 0, kRed, 0, 0);
    EXPECT_TRUE(painted(*target, 0, 0));
    EXPECT_FALSE(painted(*target, 70, 70));
}

// Long runs of near values (noise around a colour, alpha mostly high),
// where the fill takes pixels sixteen at a time, against the definition:
// runs end on pixels whose premultiplied channels or alpha just leave the
// tolerance, at every alignment within a tile row and across tiles.
TEST(FloodFill, LongRunsOfVaryingValuesMatchTheDefinition) {
    G3D::Random rng(11);
    auto src = std::make_shared<Layer>();
    const int x0 = -130, y0 = -10, w = 400, h = 90;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            // Mostly close, some right about the tolerances, a few far off.
            const int pick = rng.integer(0, 39), spread = pick == 0 ? 60 : pick < 6 ? 20 : 6;
            auto near = [&](int v) { return uint8_t(std::clamp(v + rng.integer(-spread, spread), 0, 255)); };
            put(*src, x, y, {near(120), near(60), near(200), uint8_t(rng.integer(0, 30) == 0 ? 90 : near(240))});
        }
    put(*src, 3, 40, {120, 60, 200, 240}); // the seed
    for (const float tolerance : {0.06f, 0.1f, 0.3f}) {
        auto target = std::make_shared<Layer>();
        fill(src, target, G3D::Rect2D::xywh(float(x0), float(y0), float(w), float(h)), tolerance, 3, 40);
        const auto expected = referenceRegion(*src, x0, y0, w, h, int(tolerance * 255), 3, 40);
        size_t count = 0, mismatches = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                const bool want = expected[size_t((y - y0) * w + (x - x0))];
                count += want;
                mismatches += painted(*target, x, y) != want;
            }
        EXPECT_EQ(mismatches, 0u) << "tolerance " << tolerance;
        EXPECT_GT(count, size_t(w * h) / 4) << "tolerance " << tolerance;
    }
}

// Opaque runs, which the fill compares byte by byte sixteen pixels at a
// time, with a few nearly opaque pixels that send their block the long
// way, against the definition: from an opaque seed and from a translucent
// one, at tolerance 0 and around the channel distances in the picture.
TEST(FloodFill, LongOpaqueRunsMatchTheDefinition) {
    G3D::Random rng(23);
    auto src = std::make_shared<Layer>();
    const int x0 = -140, y0 = -6, w = 420, h = 70;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const int pick = rng.integer(0, 49), spread = pick == 0 ? 90 : pick < 8 ? 12 : 3;
            auto near = [&](int v) { return uint8_t(std::clamp(v + rng.integer(-spread, spread), 0, 255)); };
            const int a = rng.integer(0, 60) == 0 ? 254 : 255;
            put(*src, x, y, {near(30), near(140), near(250), uint8_t(a)});
        }
    for (int x = 0; x < 40; ++x) put(*src, x, 20, {30, 140, 250, 255}); // an exact run from the seed
    put(*src, 5, 30, {30, 140, 250, 200});                              // a translucent seed
    struct Case {
        float tolerance;
        int sx, sy;
    } cases[] = {{0, 0, 20}, {4.0f / 255, 0, 20}, {13.0f / 255, 0, 20}, {0.3f, 0, 20}, {0.25f, 5, 30}};
    for (const Case& c : cases) {
        auto target = std::make_shared<Layer>();
        fill(src, target, G3D::Rect2D::xywh(float(x0), float(y0), float(w), float(h)), c.tolerance, c.sx, c.sy);
        const auto expected = referenceRegion(*src, x0, y0, w, h, int(c.tolerance * 255), c.sx, c.sy);
        size_t mismatches = 0, count = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                const bool want = expected[size_t((y - y0) * w + (x - x0))];
                count += want;
                mismatches += painted(*target, x, y) != want;
            }
        EXPECT_EQ(mismatches, 0u) << "tolerance " << c.tolerance << " seed " << c.sx << "," << c.sy;
        EXPECT_GT(count, c.tolerance >= 13.0f / 255 ? size_t(w * h) / 3 : size_t(16)) << "tolerance " << c.tolerance;
    }
}

// Fills on other threads at the same time, each taking its bit cells from
// the pool the fills share, and with scattered pixels it leaves out: every
// fill paints its own region, and only it.
TEST(FloodFill, ConcurrentLargeFillsPaintOnlyTheirRegion) {
    const int w = 1700, h = 1400;
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool wall = (y % 300 == 150 && x % 400 > 30) || (x % 500 == 250 && y % 350 > 40);
            const Pixel p = wall                         ? Pixel{0, 0, 0, 255}
                            : (x * 7 + y * 13) % 31 == 0 ? Pixel{110, 160, 190, 255}
                                                         : Pixel{100, 150, 200, 255};
            std::copy(p.begin(), p.end(), &px[(size_t(y) * w + x) * 4]);
        }
    auto src = std::make_shared<Layer>();
    src->setPixels(px.data(), w, h);
    // Opaque pixels at tolerance 0: the region is the seed's colour, 4-connected.
    std::vector<uint8_t> expected(size_t(w) * h, 0);
    auto same = [&](int x, int y) {
        return std::memcmp(&px[(size_t(y) * w + x) * 4], &px[(size_t(1) * w + 1) * 4], 4) == 0;
    };
    std::vector<std::pair<int, int>> stack{{1, 1}};
    expected[size_t(w) + 1] = 1;
    while (!stack.empty()) {
        const auto [x, y] = stack.back();
        stack.pop_back();
        const int n[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
        for (auto& q : n)
            if (q[0] >= 0 && q[1] >= 0 && q[0] < w && q[1] < h && !expected[size_t(q[1]) * w + q[0]] &&
                same(q[0], q[1])) {
                expected[size_t(q[1]) * w + q[0]] = 1;
                stack.push_back({q[0], q[1]});
            }
    }
    const G3D::Rect2D bounds = G3D::Rect2D::xywh(0, 0, float(w), float(h));
    std::vector<std::shared_ptr<Layer>> targets(4);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < 2; ++t)
        threads.emplace_back([&, t] {
            LayerUtils::FloodFill f;
            for (size_t k = t; k < targets.size(); k += 2) {
                targets[k] = std::make_shared<Layer>();
                f.floodFill(src, nullptr, targets[k], bounds, 0, kRed, 1, 1);
            }
        });
    for (auto& t : threads) t.join();
    for (size_t k = 0; k < targets.size(); ++k) {
        EXPECT_EQ(targets[k]->tileCount(), ((w + 127) / 128) * ((h + 127) / 128));
        for (const auto& [key, tile] : targets[k]->tiles())
            for (int ty = 0; ty < 128; ++ty)
                for (int tx = 0; tx < 128; ++tx) {
                    const int x = tile->x * 128 + tx, y = tile->y * 128 + ty;
                    const bool want = x < w && y < h && expected[size_t(y) * w + x];
                    Pixel got;
                    std::memcpy(got.data(), tile->pixels + (size_t(ty) * 128 + tx) * 4, 4);
                    const Pixel wanted = want ? Pixel{255, 0, 0, 255} : Pixel{0, 0, 0, 0};
                    if (got != wanted) ASSERT_EQ(got, wanted) << "fill " << k << " at " << x << "," << y;
                }
    }
}

// Bounds at many alignments to 64-pixel stretches and 128-pixel tiles,
// over a picture mostly of the seed's colour (runs of every length, ending
// anywhere), with a tile left out, into a target that holds a pattern on
// some tiles: the region against the definition and the pattern kept
// everywhere else, on the vector code and on the plain code.
TEST(FloodFill, RunsAtEveryAlignmentMatchTheDefinitionAndKeepTheTarget) {
    G3D::Random rng(31);
    auto src = std::make_shared<Layer>();
    const int px0 = -200, py0 = -140, pw = 560, ph = 300;
    const Pixel seed{40, 80, 120, 255};
    const Pixel others[] = {{41, 80, 120, 255}, {40, 80, 120, 200}, {0, 0, 0, 0}, {200, 10, 10, 255}};
    for (int y = py0; y < py0 + ph; ++y)
        for (int x = px0; x < px0 + pw; ++x) {
            if (x >= 128 && x < 256 && y >= 0 && y < 128) continue; // no source tile there
            const int pick = rng.integer(0, 19);
            if (pick < 15)
                put(*src, x, y, seed);
            else if (pick < 19)
                put(*src, x, y, others[pick - 15]);
        }
    auto pattern = [&] {
        auto layer = std::make_shared<Layer>();
        for (int y = py0; y < py0 + ph; ++y)
            for (int x = px0; x < px0 + pw; ++x)
                if (((x >> 7) + (y >> 7)) % 2 == 0) put(*layer, x, y, {uint8_t(x), uint8_t(y), 7, uint8_t(x * y)});
        return layer;
    };
    const auto before = pattern();
    struct Case {
        int x0, y0, w, h;
        float tolerance;
        int sx, sy;
    } cases[] = {
        {px0, py0, pw, ph, 0, 0, 0},     {-193, -129, 449, 257, 0, 1, 1}, // edges on the last pixel of a stretch
        {-192, -128, 448, 256, 0, 1, 1},                                  // on tile edges
        {-191, -127, 319, 129, 0, 1, 1},                                  // just past them
        {63, 1, 130, 127, 0, 70, 60},   // inside one tile row, across the missing tile
        {1, 0, 62, 3, 0, 30, 1},        // narrower than a stretch
        {px0, py0, pw, ph, 0.3f, 0, 0}, // the translucent and near pixels too
        {px0, py0, pw, ph, 0, 130, 10}, // from the missing tile: transparent
    };
    for (const bool plain : {false, true}) {
        LayerUtils::FloodFill::usePlainCode(plain);
        for (const Case& c : cases) {
            auto target = pattern();
            fill(src, target, G3D::Rect2D::xywh(float(c.x0), float(c.y0), float(c.w), float(c.h)), c.tolerance, c.sx,
                 c.sy);
            const auto expected = referenceRegion(*src, c.x0, c.y0, c.w, c.h, int(c.tolerance * 255), c.sx, c.sy);
            size_t count = 0, mismatches = 0;
            for (int y = py0 - 1; y <= py0 + ph; ++y)
                for (int x = px0 - 1; x <= px0 + pw; ++x) {
                    const bool inside = x >= c.x0 && y >= c.y0 && x < c.x0 + c.w && y < c.y0 + c.h;
                    const bool want = inside && expected[size_t((y - c.y0) * c.w + (x - c.x0))];
                    count += want;
                    const Pixel wanted = want ? Pixel{255, 0, 0, 255} : at(*before, x, y);
                    if (at(*target, x, y) != wanted && mismatches++ == 0)
                        ADD_FAILURE() << (plain ? "plain" : "vector") << " code, bounds " << c.x0 << "," << c.y0
                                      << " seed " << c.sx << "," << c.sy << ": first wrong at " << x << "," << y;
                }
            EXPECT_EQ(mismatches, 0u);
            // A region of many runs, not the seed alone.
            EXPECT_GT(count, 40u) << "bounds " << c.x0 << "," << c.y0;
        }
    }
    LayerUtils::FloodFill::usePlainCode(false);
}
