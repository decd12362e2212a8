/*
 * Paints dabs into fresh layers with brushRender and reads single pixels back to check shape,
 * alpha, tiles, masks, tips, patterns, dynamics and repeatability. The helper render fills in the
 * arguments a test does not care about, while at and untouched read the result. White paint leaves
 * red at 255 even where alpha fades to 0, so many tests use red to tell a written pixel from one
 * the dab never reached. Alpha is dithered, so unseeded checks allow a difference of one, and
 * exact comparisons pass a fixed seed. warpTip and patternKernel are also called directly, without
 * a layer.
 */
#include "BrushPreset.h"
#include "BrushRendering.h"
#include "BrushTestSupport.h"
#include "Layer.h"
#include "SimpleImage.h"
#include "Tile.h"
#include "TileUtils.h"
#include <gtest/gtest.h>
#include <tbb/global_control.h>
#include <cmath>
#include <cstring>

namespace {

// Channels are held as int so that failure messages print numbers rather than characters.
struct Px {
    int r, g, b, a;
};

// A null pointer from getPixel reads as transparent black, so a pixel in an absent tile and an
// empty pixel in an existing tile look the same here. Tests that care about the difference ask for
// the tile itself or the tile count.
Px at(const Layer& layer, int x, int y) {
    const unsigned char* p = layer.getPixel(x, y);
    if (!p) return {0, 0, 0, 0};
    return {p[0], p[1], p[2], p[3]};
}

// Stricter than alpha 0: a pixel written in white with alpha 0 still has its colour bytes set and
// counts as touched.
bool untouched(const Layer& layer, int x, int y) {
    const Px p = at(layer, x, y);
    return p.r == 0 && p.g == 0 && p.b == 0 && p.a == 0;
}

// Renders dabs at `points` with full pressure and no tilt; returns the tile keys.
std::unordered_set<int>
render(std::shared_ptr<Layer> layer, std::shared_ptr<BrushPreset> brush, const std::vector<G3D::Vector2>& points,
       const G3D::Color3& colour = G3D::Color3(1, 1, 1), bool erase = false, std::shared_ptr<Layer> mask = nullptr,
       const G3D::Color3& maskColour = G3D::Color3(0, 0, 0), int seed = -1, const std::vector<float>& pressures = {}) {
    std::unordered_set<int> tiles;
    // The points must not be empty, because front() is read to place the previous point one pixel
    // to the left of the first dab. The tilts are left empty, and so are the pressures unless a
    // test passes them.
    BrushRendering::brushRender(layer, tiles, points, pressures, {}, points.front() - G3D::Vector2(1, 0),
                                G3D::Vector2(1, 0), mask, erase, colour, maskColour, brush, seed);
    return tiles;
}

// One channel, so w * h bytes fill the whole image.
std::shared_ptr<SimpleImage> greyImage(int w, int h, unsigned char value) {
    auto image = std::make_shared<SimpleImage>(w, h, 1);
    std::memset(image->data, value, size_t(w) * size_t(h));
    return image;
}

TEST(BrushRendering, DefaultDabCentreRimAndOutside) {
    LogCapture log;
    auto layer = std::make_shared<Layer>();
    auto brush = std::make_shared<BrushPreset>();
    const auto tiles = render(layer, brush, {{10, 10}});

    EXPECT_EQ(tiles, std::unordered_set<int>{0});
    const Px centre = at(*layer, 10, 10);
    // The default flow of 0.6 gives 0.6 * 255 = 153, and the dither may land one lower.
    EXPECT_TRUE(centre.a == 152 || centre.a == 153) << centre.a;
    EXPECT_EQ(centre.r, 255);
    // On the rim the fade ends near 256: written, with alpha 0 or 1.
    const Px rim = at(*layer, 13, 10);
    EXPECT_EQ(rim.r, 255);
    EXPECT_LE(rim.a, 1);
    // The corner lies inside the dab's box but sqrt(9 + 9) = 4.2 pixels from the centre, beyond
    // the radius of 3.
    EXPECT_TRUE(untouched(*layer, 7, 7));
    // Nothing outside the box 7..13.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            if (x < 7 || x > 13 || y < 7 || y > 13) {
                EXPECT_TRUE(untouched(*layer, x, y)) << x << "," << y;
            }
}

TEST(BrushRendering, EraseWritesNoColourAndColourIsPacked) {
    LogCapture log;
    auto brush = std::make_shared<BrushPreset>();
    auto erased = std::make_shared<Layer>();
    render(erased, brush, {{10, 10}}, G3D::Color3(0.5f, 0.5f, 0.5f), true);
    auto red = std::make_shared<Layer>();
    render(red, brush, {{10, 10}}, G3D::Color3(1, 0, 0));
    for (int y = 7; y <= 13; ++y) {
        for (int x = 7; x <= 13; ++x) {
            const Px e = at(*erased, x, y), r = at(*red, x, y);
            // The eraser was given grey, yet the colour bytes must stay 0: just its alpha is
            // stored, and that has to match the alpha of ordinary paint.
            EXPECT_EQ(e.r + e.g + e.b, 0);
            EXPECT_LE(std::abs(e.a - r.a), 1) << x << "," << y;
            if (r.a > 0) {
                EXPECT_EQ(r.r, 255);
                EXPECT_EQ(r.g, 0);
                EXPECT_EQ(r.b, 0);
            }
        }
    }
}

TEST(BrushRendering, RepeatedDabsAccumulateByTheOverRuleAndNeverPassFull) {
    LogCapture log;
    auto layer = std::make_shared<Layer>();
    auto brush = std::make_shared<BrushPreset>();
    render(layer, brush, {{10, 10}});
    render(layer, brush, {{10, 10}});
    // Over rule: the second dab covers 0.6 of the 0.4 still open, so 0.6 + 0.4 * 0.6 = 0.84, and
    // 0.84 * 255 is about 214.
    const int second = at(*layer, 10, 10).a;
    EXPECT_TRUE(second == 214 || second == 215) << second;

    brush->setFlow(1.0f);
    render(layer, brush, std::vector<G3D::Vector2>(40, G3D::Vector2(10, 10)));
    EXPECT_GE(at(*layer, 10, 10).a, 250);
    EXPECT_LE(at(*layer, 10, 10).a, 255);
}

TEST(BrushRendering, DabsAcrossTileBordersCreateAndListEveryTile) {
    LogCapture log;
    auto brush = std::make_shared<BrushPreset>();
    auto layer = std::make_shared<Layer>();
    // Radius 3 around x = 127 covers 124 to 130. Tiles are 128 pixels wide, so columns 128 to 130
    // fall into tile 1.
    auto tiles = render(layer, brush, {{127, 5}});
    EXPECT_EQ(tiles, (std::unordered_set<int>{TileUtils::makeKey(0, 0), TileUtils::makeKey(1, 0)}));
    EXPECT_GT(at(*layer, 127, 5).a, 0);
    EXPECT_GT(at(*layer, 128, 5).a, 0);

    auto negative = std::make_shared<Layer>();
    // The dab covers -5 to 1 on both axes and so meets four tiles around the origin. Pixel (0, 0)
    // is 2.8 from the centre, just inside the radius of 3.
    tiles = render(negative, brush, {{-2, -2}});
    EXPECT_EQ(tiles, (std::unordered_set<int>{TileUtils::makeKey(-1, -1), TileUtils::makeKey(-1, 0),
                                              TileUtils::makeKey(0, -1), TileUtils::makeKey(0, 0)}));
    EXPECT_TRUE(tiles.count(int(0xFFFFFFFFu)));
    EXPECT_TRUE(negative->getTile(-1, -1));
    EXPECT_TRUE(negative->getTile(0, 0));
    EXPECT_GT(at(*negative, -2, -2).a, 0);
    EXPECT_GT(at(*negative, 0, 0).a, 0);
}

TEST(BrushRendering, LargeDabsSplitOverTilesMatchTheDiscEverywhere) {
    LogCapture log;
    auto brush = std::make_shared<BrushPreset>();
    brush->setRadius(150.0f);
    brush->setFallOff(0.0f);
    auto layer = std::make_shared<Layer>();
    const auto tiles = render(layer, brush, {{200.5f, 190.25f}});
    // The dab spans x from 50.5 to 350.5 and y from 40.25 to 340.25, which crosses the tile
    // borders at 128 and 256 both ways.
    EXPECT_EQ(tiles.size(), 9u); // columns 0..2, rows 0..2
    // Hard dab: every pixel strictly inside holds the first dab's alpha,
    // every pixel outside the radius is untouched, on every tile.
    for (int y = 30; y < 360; y += 7) {
        for (int x = 40; x < 360; x += 5) {
            const float dx = 200.5f - x, dy = 190.25f - y;
            const float d2 = dx * dx + dy * dy;
            const int a = at(*layer, x, y).a;
            // The ring between 149 and 150 is left out of both checks, so they do not depend on
            // how the rim itself is treated.
            if (d2 < 149.0f * 149.0f) {
                EXPECT_TRUE(a == 152 || a == 153) << x << "," << y << " " << a;
            }
            if (d2 > 150.0f * 150.0f) {
                EXPECT_TRUE(untouched(*layer, x, y)) << x << "," << y;
            }
        }
    }
}

// The painted set of an untextured dab is exactly where its distance test
// holds, for round and squeezed dabs at any angle.
TEST(BrushRendering, EllipticalDabsPaintExactlyInsideTheirOutline) {
    LogCapture log;
    struct Case {
        float shape, angle, radius;
    };
    const Case cases[] = {
        {1.0f, 0.0f, 12.0f}, {0.5f, 0.0f, 12.0f}, {0.5f, 1.5707964f, 12.0f}, {0.3f, 0.7f, 20.0f}, {0.8f, -2.3f, 9.5f}};
    for (const Case& c : cases) {
        auto brush = std::make_shared<BrushPreset>();
        brush->setShape(c.shape);
        brush->setRotation(c.angle);
        brush->setRadius(c.radius);
        auto layer = std::make_shared<Layer>();
        const G3D::Vector2 centre(60.3f, 61.7f);
        render(layer, brush, {centre});
        const float cs = std::cos(-c.angle), sn = std::sin(-c.angle);
        // The offset is turned into the dab's own axes, its x part is scaled by the shape, and the
        // squared length is compared with (shape * radius) squared. For shape 0.5, radius 12 and
        // no turn the limit is 36: dx = 12 gives u = 6 and dy = 6 gives t = 6, both exactly on the
        // outline. The dab thus reaches 12 along its x axis and 6 across it.
        const float G = (c.shape * c.radius) * (c.shape * c.radius);
        int painted = 0;
        for (int y = 20; y < 110; ++y) {
            for (int x = 20; x < 110; ++x) {
                const float dx = centre.x - x, dy = centre.y - y;
                float d2;
                // Turning a circle changes nothing but the rounding, and since the match must be
                // exact, a rounding difference could flip a pixel on the rim. The round case
                // therefore uses the plain distance.
                if (c.shape == 1.0f) {
                    d2 = dx * dx + dy * dy;
                } else {
                    const float u = (cs * dx + sn * dy) * c.shape, t = cs * dy - sn * dx;
                    d2 = u * u + t * t;
                }
                const bool inside = d2 <= G;
                // Red rather than alpha, because the fade can reach alpha 0 on pixels that are
                // still inside the outline.
                const bool written = at(*layer, x, y).r == 255;
                EXPECT_EQ(inside, written) << c.shape << " " << c.angle << " at " << x << "," << y;
                painted += written;
            }
        }
        // If both the outline and the paint were empty, every comparison above would hold, so a
        // minimum number of pixels is required.
        EXPECT_GT(painted, 20);
    }
    // Shape 0.5 unturned keeps the full radius across x and halves it in y.
    auto brush = std::make_shared<BrushPreset>();
    brush->setShape(0.5f);
    brush->setRadius(10.0f);
    auto layer = std::make_shared<Layer>();
    render(layer, brush, {{50, 50}});
    // The half axes are 10 in x and 5 in y: 8 to the side and 4 down are inside, 7 down is
    // outside.
    EXPECT_GT(at(*layer, 58, 50).a, 0);
    EXPECT_GT(at(*layer, 50, 54).a, 0);
    EXPECT_TRUE(untouched(*layer, 50, 57));
}

TEST(BrushRendering, MasksLimitCoverage) {
    LogCapture log;
    auto brush = std::make_shared<BrushPreset>();
    brush->setFlow(1.0f);

    // Mask without a tile under the dab: target untouched but listed and not empty.
    auto maskElsewhere = std::make_shared<Layer>();
    // Pixel (500, 500) lies in tile (3, 3), so the mask has a tile, but none where the dab lands.
    std::memcpy(maskElsewhere->getPixel(500, 500, true, true), "\xff\xff\xff\xff", 4);
    auto target = std::make_shared<Layer>();
    auto tiles = render(target, brush, {{10, 10}}, G3D::Color3(1, 1, 1), false, maskElsewhere);
    EXPECT_EQ(tiles, std::unordered_set<int>{0});
    ASSERT_TRUE(target->getTile(0, 0));
    EXPECT_FALSE(target->getTile(0, 0)->empty);
    EXPECT_TRUE(untouched(*target, 10, 10));

    // Alpha mask of 128 caps the alpha at 129.
    auto half = std::make_shared<Layer>();
    // With the default black mask colour the mask's alpha is what limits the paint, so the colour
    // of this fill does not matter. A red mask colour, used further down, switches to matching the
    // mask's colour.
    half->fillColorLayer(0, 0, 40, 40, 0, 0, 0, 128);
    target = std::make_shared<Layer>();
    render(target, brush, std::vector<G3D::Vector2>(10, G3D::Vector2(10, 10)), G3D::Color3(1, 1, 1), false, half);
    for (int y = 7; y <= 13; ++y)
        for (int x = 7; x <= 13; ++x) EXPECT_LE(at(*target, x, y).a, 129);
    // Ten dabs at full flow would go well past this without a mask, so the centre has to sit right
    // at the cap of 128 or 129.
    EXPECT_GE(at(*target, 10, 10).a, 128);

    // Colour match: only exact red mask pixels take paint, capped at 0xFF00.
    auto colours = std::make_shared<Layer>();
    colours->fillColorLayer(0, 0, 40, 40, 254, 0, 0, 255);
    // Must follow the fill above, since it overwrites that patch from column 10 on. Column 9 keeps
    // red 254, one step short of a match, so a comparison with any tolerance would let paint
    // through at (9, 10).
    colours->fillColorLayer(10, 0, 40, 40, 255, 0, 0, 255);
    target = std::make_shared<Layer>();
    render(target, brush, std::vector<G3D::Vector2>(20, G3D::Vector2(10, 10)), G3D::Color3(1, 1, 1), false, colours,
           G3D::Color3(1, 0, 0));
    EXPECT_TRUE(untouched(*target, 9, 10));
    EXPECT_GE(at(*target, 10, 10).a, 254);
    EXPECT_GT(at(*target, 11, 10).a, 0);
}

// A hard dab (no fall-off) has pixels exactly on its rim, where the fade
// would be 0 / 0; with or without a mask (two ways through the dab) the rim
// is written, as the end of any other fade is.
TEST(BrushRendering, HardDabRimIsTheSameWithAndWithoutAMask) {
    LogCapture log;
    auto brush = std::make_shared<BrushPreset>();
    brush->setFallOff(0.0f);
    brush->setFlow(1.0f);
    auto open = std::make_shared<Layer>();
    open->fillColorLayer(0, 0, 40, 40, 0, 0, 0, 255);
    auto plain = std::make_shared<Layer>(), masked = std::make_shared<Layer>();
    render(plain, brush, {{10, 10}});
    render(masked, brush, {{10, 10}}, G3D::Color3(1, 1, 1), false, open);
    for (int y = 5; y <= 15; ++y)
        for (int x = 5; x <= 15; ++x) {
            const Px a = at(*plain, x, y), b = at(*masked, x, y);
            EXPECT_EQ(a.r, b.r) << x << "," << y; // written or not: the mask caps alpha only
        }
    EXPECT_GE(at(*plain, 10, 10).a, 254);
    EXPECT_EQ(at(*plain, 13, 10).r, 255); // on the rim: written
    EXPECT_TRUE(untouched(*plain, 14, 10));
}

TEST(BrushRendering, PressureDynamicsNeedOnePressurePerPoint) {
    LogCapture log;
    auto brush = std::make_shared<BrushPreset>();
    brush->setRadius(10.0f);
    brush->setRadiusDynamics(BrushDynamicsMode::PenPressure);

    // Too few pressures: full radius.
    auto layer = std::make_shared<Layer>();
    // One pressure for two points is a mismatch, so the pressures are ignored. Had 0.1 been
    // applied, the first dab would have radius 1 and could not reach (59, 50), 9 pixels from its
    // centre.
    render(layer, brush, {{50, 50}, {200, 50}}, G3D::Color3(1, 1, 1), false, nullptr, G3D::Color3(0, 0, 0), -1, {0.1f});
    EXPECT_GT(at(*layer, 59, 50).a + at(*layer, 59, 50).r, 0);
    EXPECT_GT(at(*layer, 209, 50).r, 0);

    // Zero pressure without a minimum radius: the dab is skipped, no tile.
    auto skipped = std::make_shared<Layer>();
    const auto tiles =
        render(skipped, brush, {{300, 300}}, G3D::Color3(1, 1, 1), false, nullptr, G3D::Color3(0, 0, 0), -1, {0.0f});
    EXPECT_TRUE(tiles.empty());
    EXPECT_EQ(skipped->tileCount(), 0);

    // Half pressure halves the radius.
    auto half = std::make_shared<Layer>();
    // Radius 10 becomes 5: the pixel 4 to the right is written, the one 7 to the right is not.
    render(half, brush, {{50, 50}}, G3D::Color3(1, 1, 1), false, nullptr, G3D::Color3(0, 0, 0), -1, {0.5f});
    EXPECT_GT(at(*half, 54, 50).r, 0);
    EXPECT_TRUE(untouched(*half, 57, 50));
}

TEST(BrushRendering, AFixedSeedRepeatsTheJitter) {
    LogCapture log;
    auto brush = std::make_shared<BrushPreset>();
    brush->setRadius(6.0f);
    brush->setRadiusJitter(0.5f);
    brush->setShapeJitter(0.5f);
    brush->setRotationJitter(1.0f);
    brush->setFlowJitter(0.8f);
    brush->setFallOffJitter(0.3f);
    brush->setPositionXJitter(2.0f);
    brush->setPositionYJitter(2.0f);
    std::vector<G3D::Vector2> points;
    for (int i = 0; i < 30; ++i) points.emplace_back(20.0f + 3 * i, 40.0f);
    // Each call paints on a new layer with the same brush and points, which leaves the seed as the
    // one thing that can make two results differ.
    auto paint = [&](int seed) {
        auto layer = std::make_shared<Layer>();
        render(layer, brush, points, G3D::Color3(1, 1, 1), false, nullptr, G3D::Color3(0, 0, 0), seed);
        std::vector<int> alphas;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) alphas.push_back(at(*layer, x, y).a);
        return alphas;
    };
    EXPECT_EQ(paint(1986), paint(1986));
    // Equal pictures alone would also come from jitter that does nothing; a second seed shows that
    // it takes part.
    EXPECT_NE(paint(1986), paint(7));
}

// A stroke drawn in two calls, the first told the point after its last
// dab and the second the point before its first, is the stroke drawn in
// one: the dabs at the cut turn and scatter as they would inside it.
TEST(BrushRendering, AStrokeCutInTwoWithItsNeighbourPointsEqualsItInOne) {
    LogCapture log;
    auto brush = std::make_shared<BrushPreset>();
    brush->setRadius(6.0f);
    brush->setShape(0.4f);
    brush->setRotationDynamics(BrushDynamicsMode::Direction);
    brush->setPositionXJitter(0.6f);
    std::vector<G3D::Vector2> points;
    // The quadratic term bends the path, so the heading changes from point to point. On a straight
    // line a wrong neighbour would give the same heading, and the narrow dab would hide the
    // mistake.
    for (int i = 0; i < 30; ++i) points.emplace_back(20.0f + 3.0f * float(i), 40.0f + 0.08f * float(i * i));
    const G3D::Vector2 before = points.front() - G3D::Vector2(1, 0);
    auto draw = [&](std::shared_ptr<Layer> layer, size_t from, size_t to, const G3D::Vector2& previous,
                    const G3D::Vector2* next) {
        std::unordered_set<int> tiles;
        const std::vector<G3D::Vector2> part(points.begin() + long(from), points.begin() + long(to));
        // The piece that starts the stroke sets the seed; a later piece passes -1 and carries on
        // with the random sequence where the previous piece left it. The pieces must therefore be
        // drawn in order, with no other jittered painting in between.
        BrushRendering::brushRender(layer, tiles, part, {}, {}, previous, G3D::Vector2(1, 0), nullptr, false,
                                    G3D::Color3(1, 1, 1), G3D::Color3(0, 0, 0), brush, from == 0 ? 1986 : -1, next);
    };
    auto alphas = [](const Layer& layer) {
        std::vector<int> out;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) out.push_back(at(layer, x, y).a);
        return out;
    };
    auto whole = std::make_shared<Layer>();
    draw(whole, 0, points.size(), before, nullptr);
    auto cut = std::make_shared<Layer>();
    // The ranges are half open: the first piece paints points 0 to 11 and is told point 12, the
    // second paints 12 to 29 and is told point 11. No dab is painted twice.
    draw(cut, 0, 12, before, &points[12]);
    draw(cut, 12, points.size(), points[11], nullptr);
    EXPECT_EQ(alphas(*cut), alphas(*whole));
    // Without the point after, the dab at the cut turns differently.
    auto blind = std::make_shared<Layer>();
    draw(blind, 0, 12, before, nullptr);
    draw(blind, 12, points.size(), points[11], nullptr);
    EXPECT_NE(alphas(*blind), alphas(*whole));
}

// Dabs over 96 x 96 pixels stamp their tiles on worker threads: the dither
// must not depend on which thread stamps a tile.
TEST(BrushRendering, LargeDabsDitherTheSameOnAnyNumberOfThreads) {
    LogCapture log;
    auto brush = std::make_shared<BrushPreset>();
    brush->setRadius(150.0f);
    brush->setFallOff(0.8f); // a long fade, where the dither decides most pixels
    const std::vector<G3D::Vector2> points = {{200, 200}, {260, 230}, {330, 250}};
    auto paint = [&](int threads) {
        // The limit holds for as long as this object lives, so it has to be created before render
        // and stay in scope until the painting is done. A limit of 1 leaves the work to the
        // calling thread.
        tbb::global_control limit(tbb::global_control::max_allowed_parallelism, size_t(threads));
        auto layer = std::make_shared<Layer>();
        render(layer, brush, points, G3D::Color3(1, 1, 1), false, nullptr, G3D::Color3(0, 0, 0), 1986);
        // The largest reach is 330 + 150 = 480 across and 250 + 150 = 400 down, so 640 x 512 from
        // the origin takes in the whole stroke.
        std::vector<unsigned char> rgba(size_t(640) * 512 * 4);
        layer->getPixelRect(rgba.data(), 0, 0, 640, 512);
        return rgba;
    };
    const auto one = paint(1);
    EXPECT_EQ(paint(8), one);
    // Work is shared out differently from run to run, so eight threads are also compared with
    // themselves.
    EXPECT_EQ(paint(8), paint(8));
    EXPECT_EQ(paint(1), one);
    // The dither is there: the fade holds alphas one apart side by side.
    size_t odd = 0;
    // Adds up the lowest bit of each alpha, which counts the odd values.
    for (size_t i = 3; i < one.size(); i += 4) odd += one[i] & 1;
    EXPECT_GT(odd, 1000u);
}

TEST(BrushRendering, TallTipWarpsToItsAspectAndCentresTheBox) {
    LogCapture log;
    auto tip = greyImage(10, 30, 255);
    // sw = 41 * 10 / 30, sh = 41: the corner (9, 29) lands at (12.3, 39.6).
    auto warped = BrushRendering::warpTip(*tip, (41.0f * 10 / 30) / 10, 41.0f / 30, 0.0f);
    ASSERT_TRUE(warped);
    EXPECT_EQ(warped->width, 13);
    EXPECT_EQ(warped->height, 40);
    EXPECT_EQ(warped->data[0], 255);
    EXPECT_EQ(warped->data[13 * 40 - 1], 255);

    auto brush = std::make_shared<BrushPreset>();
    brush->setRadius(20.0f);
    brush->setFlow(1.0f);
    brush->setSampleTexture("tip", tip);
    auto layer = std::make_shared<Layer>();
    render(layer, brush, {{100, 100}});
    // The box is computed here from the painted pixels and has to be up to date before boundingBox
    // is read.
    layer->generateBoundingBox();
    const G3D::Rect2D box = layer->boundingBox();
    // A 13 x 40 tip centred on (100, 100) starts at 100 - 6 = 94 and 100 - 20 = 80, so it ends at
    // column 106 and row 119. The pixels tested below lie on and just beyond these edges.
    EXPECT_EQ(box.x0(), 94);
    EXPECT_EQ(box.y0(), 80);
    EXPECT_TRUE(untouched(*layer, 93, 100));
    EXPECT_TRUE(untouched(*layer, 107, 100));
    EXPECT_GT(at(*layer, 106, 119).a, 0);
    EXPECT_TRUE(untouched(*layer, 100, 120));
}

TEST(BrushRendering, TipWarpTurnsAndRefusesDegenerateTransforms) {
    // A 1-pixel-high bar turned a quarter becomes a column.
    auto bar = greyImage(21, 1, 200);
    auto turned = BrushRendering::warpTip(*bar, 1.0f, 1.0f, 1.5707964f);
    ASSERT_TRUE(turned);
    EXPECT_LE(turned->width, 1);
    // The first and last of 21 pixels are 20 apart, and that distance sets the height. The width
    // is nearly 0 after the turn, with rounding deciding between 0 and 1.
    EXPECT_EQ(turned->height, 20);
    // A zero scale flattens the tip, a NaN scale has no size, and an empty image has nothing to
    // sample. Each yields a null pointer, which a caller has to test for.
    EXPECT_FALSE(BrushRendering::warpTip(*bar, 1.0f, 0.0f, 0.0f));
    EXPECT_FALSE(BrushRendering::warpTip(*bar, NAN, 1.0f, 0.0f));
    SimpleImage empty;
    EXPECT_FALSE(BrushRendering::warpTip(empty, 1.0f, 1.0f, 0.0f));
}

TEST(BrushRendering, SmallTipsBecomeFlatDabsOfTheTipAverage) {
    LogCapture log;
    auto brush = std::make_shared<BrushPreset>();
    brush->setRadius(1.0f); // W = H = 3: too small to warp
    brush->setFlow(1.0f);
    brush->setFallOff(0.0f);
    auto tip = greyImage(8, 8, 0);
    // 32 bytes are the first four of eight rows, so the average is 32 * 255 / 64 = 127.5, cut to
    // 127.
    std::memset(tip->data, 255, 32); // top half full: average 127
    brush->setSampleTexture("tip", tip);
    auto layer = std::make_shared<Layer>();
    render(layer, brush, {{10, 10}});
    // The corners count too, although they are 1.4 from the centre with a radius of 1: such a dab
    // fills its 3 x 3 square and not a disc.
    for (int y = 9; y <= 11; ++y)
        for (int x = 9; x <= 11; ++x) EXPECT_NEAR(at(*layer, x, y).a, 127, 1) << x << "," << y;
    EXPECT_TRUE(untouched(*layer, 8, 10));
}

TEST(BrushRendering, PatternKernels) {
    // Operands and results are 16-bit fractions in which 0xFFFF stands for full.
    struct Case {
        int mode;
        uint32_t a, b, expected;
    };
    // Mode 0 is a product shifted down by 16: 0xFFFF * 0x8000 gives 0x7FFF. Mode 1 subtracts and
    // stops at 0. Mode 2 returns a unchanged. Mode 6 adds and takes off 0xFFFF, so 0xC000 + 0x8000
    // leaves 0x4001, and smaller sums stop at 0. Mode 7 gives full or nothing, and a sum of
    // exactly 0xFFFF still gives nothing. The rows with b = 0xFFFF in mode 4 and b = 0 in mode 5
    // pin the ends of the range. An unknown mode such as 42 multiplies.
    const Case cases[] = {
        {0, 0xFFFF, 0x8000, 0x7FFF}, {0, 0x8000, 0x8000, 0x4000}, {1, 0x9000, 0x1000, 0x8000},
        {1, 0x1000, 0x9000, 0},      {2, 0x1234, 0x4321, 0x1234}, {3, 0x4000, 0x8000, 0x4000},
        {3, 0xC000, 0x8000, 0xC001}, {4, 0x4000, 0xFFFF, 0xFFFF}, {4, 0x4000, 0x8000, 0x8001},
        {4, 0xC000, 0xC000, 0xFFFF}, {5, 0x4000, 0, 0},           {5, 0xFFFF, 0x1000, 0xFFFF},
        {5, 0x1000, 0x1000, 0},      {6, 0xC000, 0x8000, 0x4001}, {6, 0x4000, 0x8000, 0},
        {7, 0xC000, 0xC000, 0xFFFF}, {7, 0x2000, 0x2000, 0},      {7, 0xFFFF, 0, 0},
        {8, 0xFFFF, 0x8000, 0x7FFF}, {9, 0x8000, 0x8000, 0x4000}, {42, 0x8000, 0x8000, 0x4000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BrushRendering::patternKernel(c.mode, c.a, c.b), c.expected)
            << "mode " << c.mode << " a " << c.a << " b " << c.b;
}

TEST(BrushRendering, PatternsAreFixedToTheCanvasAndHeightModesMultiply) {
    LogCapture log;
    // Stripes: even pattern columns 0, odd columns full.
    auto stripes = greyImage(4, 4, 255);
    for (int y = 0; y < 4; ++y) stripes->data[y * 4] = stripes->data[y * 4 + 2] = 0;
    // The parameter named at hides the pixel helper inside this lambda. The fixed seed gives each
    // mode the same dither, which the exact comparison of modes below relies on.
    auto paint = [&](BrushPatternBlendMode mode, G3D::Vector2 at) {
        auto brush = std::make_shared<BrushPreset>();
        brush->setRadius(8.0f);
        brush->setFallOff(0.0f);
        brush->setPatternTexture("paper", stripes);
        brush->setPatternTextureMode(mode);
        auto layer = std::make_shared<Layer>();
        render(layer, brush, {at}, G3D::Color3(1, 1, 1), false, nullptr, G3D::Color3(0, 0, 0), 5);
        return layer;
    };
    // Pattern columns follow canvas x modulo 4 and not the dab: 20 falls on empty column 0, 21 on
    // full column 1.
    auto multiply = paint(BrushPatternBlendMode::Multiply, {20, 20});
    // An empty pattern column leaves the coverage of 1/256 of the dab.
    EXPECT_LE(at(*multiply, 20, 20).a, 1);
    EXPECT_GT(at(*multiply, 21, 20).a, 140);
    // Negative canvas columns continue the same stripes.
    auto negative = paint(BrushPatternBlendMode::Multiply, {-20, 20});
    EXPECT_LE(at(*negative, -20, 20).a, 1);
    EXPECT_GT(at(*negative, -19, 20).a, 140);
    EXPECT_LE(at(*negative, -18, 20).a, 1);

    for (auto mode : {BrushPatternBlendMode::LinearHeight, BrushPatternBlendMode::Height}) {
        auto other = paint(mode, {20, 20});
        for (int y = 10; y < 31; ++y)
            for (int x = 10; x < 31; ++x) EXPECT_EQ(at(*other, x, y).a, at(*multiply, x, y).a);
    }
    // An inactive pattern does not take part.
    auto brush = std::make_shared<BrushPreset>();
    brush->setPatternTexture("paper", stripes);
    brush->setPatternTextureActive(false);
    auto layer = std::make_shared<Layer>();
    render(layer, brush, {{20, 20}});
    EXPECT_GT(at(*layer, 20, 20).a, 0);
}

TEST(BrushRendering, UnreachableOrBrokenDabsAreSkipped) {
    LogCapture log;
    auto brush = std::make_shared<BrushPreset>();
    auto layer = std::make_shared<Layer>();
    // The bad points come first, so the last dab also shows that a skipped dab does not end the
    // stroke.
    auto tiles = render(layer, brush, {{1.0e7f, 5.0f}, {NAN, 3.0f}, {-5.0e6f, 0.0f}, {10, 10}});
    // Only the last dab lands; tile keys never alias far-away dabs.
    EXPECT_EQ(tiles, std::unordered_set<int>{0});
    // The key set lists what was reported; the tile count shows that no further tile was created
    // silently.
    EXPECT_EQ(layer->tileCount(), 1);

    brush->setRadius(0.0f);
    auto none = std::make_shared<Layer>();
    tiles = render(none, brush, {{10, 10}});
    EXPECT_TRUE(tiles.empty());

    std::unordered_set<int> keys;
    // Called directly because render reads points.front(), which is undefined for an empty vector.
    BrushRendering::brushRender(none, keys, {}, {}, {}, {}, {}, nullptr, false, G3D::Color3(1, 1, 1),
                                G3D::Color3(0, 0, 0), std::make_shared<BrushPreset>(), -1);
    EXPECT_TRUE(keys.empty());
}

TEST(BrushRendering, FlowFloorLiftsTheWholeDabButNotItsSurroundings) {
    LogCapture log;
    auto brush = std::make_shared<BrushPreset>();
    brush->setRadius(10.0f);
    brush->setFallOff(1.0f);
    brush->setFlowMin(0.5f);
    auto layer = std::make_shared<Layer>();
    render(layer, brush, {{50, 50}});
    // Near the rim the fade alone gives almost nothing; the floor keeps half the flow.
    const int nearRim = at(*layer, 59, 50).a;
    // The floor is 0.5 * 0.6 * 255 = 76.5 at the default flow, with a little room for rounding.
    // The pixel is 9 from the centre with a radius of 10.
    EXPECT_GE(nearRim, 75);
    // 11.3 from the centre: inside the dab's box from 40 to 60 but outside its disc, where the
    // floor must not apply.
    EXPECT_TRUE(untouched(*layer, 42, 42));
}

// Untextured dabs' pixels pinned: large and small, hard and soft, round and
// squeezed, with a flow floor, through an alpha mask and a colour mask,
// overlapping so that the over rule and the dither meet earlier paint,
// across tile borders. A faster dab loop must give these pixels exactly.
TEST(BrushRendering, UntexturedDabResultsArePinned) {
    LogCapture log;
    auto alphaMask = std::make_shared<Layer>();
    auto colourMask = std::make_shared<Layer>();
    // Both masks are sparse grids, set at every second column and third row, so a neighbouring
    // pixel often has a different mask value. The colour grid is shifted by one column. The
    // explicit length of 4 is needed because the literals contain zero bytes.
    for (int y = -20; y < 300; y += 3)
        for (int x = -20; x < 300; x += 2) {
            std::memcpy(alphaMask->getPixel(x, y, true, true), "\0\0\0\x90", 4);
            std::memcpy(colourMask->getPixel(x + 1, y, true, true), "\xff\0\0\xff", 4);
        }
    struct Case {
        const char* what;
        float radius, fallOff, shape, angle, flowMin;
        std::shared_ptr<Layer> mask;
        G3D::Color3 maskColour;
        uint64_t expected;
    };
    const Case cases[] = {
        {"soft 100", 100.0f, 0.6f, 1.0f, 0.0f, 0.0f, nullptr, {0, 0, 0}, 0xad1f3a4b2f0a6eedull},
        {"hard 100", 100.0f, 0.0f, 1.0f, 0.0f, 0.0f, nullptr, {0, 0, 0}, 0x663c6b39c5ec19f6ull},
        {"soft 20", 20.0f, 0.6f, 1.0f, 0.0f, 0.0f, nullptr, {0, 0, 0}, 0x5cd795b2f1f43bc6ull},
        {"squeezed", 60.0f, 0.8f, 0.4f, 0.7f, 0.0f, nullptr, {0, 0, 0}, 0x65cd73d46034c993ull},
        {"flow floor", 40.0f, 1.0f, 1.0f, 0.0f, 0.3f, nullptr, {0, 0, 0}, 0x6d12ca97de11d59cull},
        {"alpha mask", 50.0f, 0.6f, 1.0f, 0.0f, 0.0f, alphaMask, {0, 0, 0}, 0xa828e5a493b1700dull},
        {"colour mask", 50.0f, 0.6f, 1.0f, 0.0f, 0.0f, colourMask, {1, 0, 0}, 0x6eb9a4a1e629ca9bull},
    };
    // The centres lie close to the tile borders at 128 and mostly off whole pixels, so each dab is
    // split over four tiles.
    const std::vector<G3D::Vector2> points = {{120.3f, 125.6f}, {131.0f, 119.25f}, {140.7f, 140.1f}};
    for (const Case& c : cases) {
        auto brush = std::make_shared<BrushPreset>();
        brush->setRadius(c.radius);
        brush->setFallOff(c.fallOff);
        brush->setShape(c.shape);
        brush->setRotation(c.angle);
        brush->setFlowMin(c.flowMin);
        auto layer = std::make_shared<Layer>();
        layer->fillColorLayer(100, 100, 160, 160, 10, 20, 30, 100);
        // One call for each dab, so the seed of 7 is set anew each time. Passing the points in a
        // single call would be a different stroke and need not give the pinned pixels.
        for (const G3D::Vector2& p : points)
            render(layer, brush, {p}, G3D::Color3(0.2f, 0.6f, 0.9f), false, c.mask, c.maskColour, 7);
        std::vector<uint8_t> px(size_t(320) * 320 * 4);
        // The window runs from -20 to 299 on both axes. The widest dabs reach from about 20 to
        // 241, so their surroundings are pinned as well.
        layer->getPixelRect(px.data(), -20, -20, 320, 320);
        uint64_t hash = 1469598103934665603ull;
        // The multiplier is odd and the arithmetic wraps at 64 bits, so each step is reversible
        // and a change in a single byte always changes the result. The start value, the
        // multiplier, the byte order and the window all enter the pinned numbers; altering one of
        // them means computing every expected value again.
        for (uint8_t b : px) hash = (hash ^ b) * 1099511628211ull;
        EXPECT_EQ(hash, c.expected) << c.what;
    }
}

} // namespace
