/*
 * These tests move and resample layers of known pixels, then compare single pixels, bounding
 * boxes, tile counts and reported tile keys with expected values. In-place calls are checked on
 * the layer itself. The copying calls write into a second layer and a progress record, whose busy
 * flag is raised beforehand so that finding it down proves the call cleared it. Source layers get
 * their bounding box generated before a transform, because the expected regions and edges are
 * measured from it. Small hand-checked cases come first; the last three tests run noise through
 * the filters, against pinned hashes or plain reference formulas.
 */
#include "Layer.h"
#include "LayerTestUtils.h"
#include "LayerText.h"
#include "Matrix2D.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>

using namespace layertest;

namespace {

// Fills the half-open range x0..x1 by y0..y1 with colours that encode the position, so a pixel
// found elsewhere tells where it came from: (3, 3) becomes 21, 9, 6. Products outside 0..255 wrap
// in the uint8_t conversion, which is also what makes negative coordinates usable.
std::shared_ptr<Layer> patterned(int x0, int y0, int x1, int y1) {
    auto l = std::make_shared<Layer>();
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) setPixel(*l, x, y, {uint8_t(x * 7), uint8_t(y * 3), uint8_t(x + y), 255});
    l->generateBoundingBox();
    return l;
}

int nonEmptyTiles(const Layer& l) {
    std::unordered_set<int> keys;
    l.getTiles(keys);
    return int(keys.size());
}

} // namespace

TEST(LayerTranslate, WholeTileMoves) {
    for (bool copy : {false, true}) {
        // The square is exactly one 128-pixel tile, so an offset of 128 lands on tile column 1
        // with no pixel shared between tiles.
        auto l = solidLayer(0, 0, 128, 128, {1, 2, 3, 255});
        l->translate(G3D::Vector2(128, 0), copy);
        EXPECT_EQ(pixel(*l, 128, 5), (Pixel{1, 2, 3, 255}));
        EXPECT_EQ(pixel(*l, 5, 5)[3], copy ? 255 : 0);
        EXPECT_EQ(nonEmptyTiles(*l), copy ? 2 : 1);
        // A copy keeps the old place, so the box becomes the union of both squares, 0..256. A
        // plain move leaves just the new one, 128..256.
        EXPECT_EQ(l->boundingBox(), copy ? G3D::Rect2D::xyxy(0, 0, 256, 128) : G3D::Rect2D::xyxy(128, 0, 256, 128));
    }
}

TEST(LayerTranslate, FractionalOffsetMovesTheBoxOnly) {
    auto l = patterned(0, 0, 4, 4);
    l->translate(G3D::Vector2(0.7f, 0.7f), false);
    // The pixels stay put: (3, 3) still holds 3*7, 3*3 and 3+3. Rounding 0.7 to 1 would have
    // brought the colour of (2, 2) here.
    EXPECT_EQ(pixel(*l, 3, 3), (Pixel{21, 9, 6, 255}));
    EXPECT_FLOAT_EQ(l->boundingBox().x0(), 0.7f);
}

TEST(LayerTranslate, NegativeAndUnalignedOffsets) {
    // Moved by -37, the 200 columns run from -37 to 162, so they cross the tile borders at 0 and
    // 128 and no tile maps onto a single other one. Source row 1 is looked up at row 1 + 5 = 6.
    auto l = patterned(0, 0, 200, 3);
    auto expected = patterned(0, 0, 200, 3);
    l->translate(G3D::Vector2(-37, 5), false);
    for (int x = 0; x < 200; x += 13) EXPECT_EQ(pixel(*l, x - 37, 6), pixel(*expected, x, 1)) << x;
}

TEST(LayerTranslate, MaskedMoveClearsTheOldPlace) {
    auto l = std::make_shared<Layer>();
    // Red fills 0..64 and blue 64..128. The mask selects the red half, which lands on the blue
    // one, so the test sees both the clearing of the old place and the overwriting of the new one.
    l->fillColorLayer(0, 0, 64, 1, 200, 0, 0, 255);
    l->fillColorLayer(64, 0, 128, 1, 0, 0, 200, 255);
    l->generateBoundingBox();
    auto mask = solidLayer(0, 0, 64, 1, {0, 0, 0, 255});
    l->translate(mask, G3D::Vector2(64, 0), false);
    EXPECT_EQ(pixel(*l, 10, 0)[3], 0);
    EXPECT_EQ(pixel(*l, 70, 0), (Pixel{200, 0, 0, 255}));
    // The box shrinks to what is left: columns 0..64 are now empty and the red pixels occupy
    // 64..128.
    EXPECT_EQ(l->boundingBox(), G3D::Rect2D::xyxy(64, 0, 128, 1));

    // With the copy flag set the masked pixels stay at 5 as well as arriving at 25.
    auto dup = solidLayer(0, 0, 10, 1, {5, 5, 5, 255});
    dup->translate(solidLayer(0, 0, 10, 1, {0, 0, 0, 255}), G3D::Vector2(20, 0), true);
    EXPECT_EQ(pixel(*dup, 5, 0)[3], 255);
    EXPECT_EQ(pixel(*dup, 25, 0)[3], 255);
}

TEST(LayerTranslate, EmptyLayerAndProgressRecord) {
    Layer empty;
    // Gives the layer a tile that holds no painted pixel, so it is empty in content but not in
    // tile count. The in-place move at the end of this block must drop that tile.
    empty.getTileCreateIfNull(0, 0);
    auto dst = solidLayer(0, 0, 1, 1, {1, 1, 1, 255});
    Layer::TransformUpdatedTiles updated;
    updated.busy = true;
    // Stale keys from an imagined earlier run. The call has to clear them even though it has
    // nothing to move, or a reader of the record would take them for changed tiles.
    updated.updatedTiles = {1, 2};
    empty.translateCopy(dst, updated, G3D::Vector2(1, 1), nullptr, false, true);
    EXPECT_FALSE(updated.busy);
    EXPECT_TRUE(updated.updatedTiles.empty());
    EXPECT_EQ(pixel(*dst, 0, 0)[3], 255);
    empty.translate(G3D::Vector2(1, 1), false);
    EXPECT_EQ(empty.tileCount(), 0);

    // Shifted by 64, the 128-wide square covers columns 64..192, which touches tile columns 0 and
    // 1. Both must be listed, though the source had one tile.
    auto src = solidLayer(0, 0, 128, 128, {1, 1, 1, 255});
    updated.busy = true;
    src->translateCopy(dst, updated, G3D::Vector2(64, 0), nullptr, false, false);
    EXPECT_FALSE(updated.busy);
    std::vector<int> keys(updated.updatedTiles.begin(), updated.updatedTiles.end());
    // The keys are sorted because the order they come out of the record is not part of what is
    // tested. The expected list must therefore be in ascending key order too.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<int>{TileUtils::makeKey(0, 0), TileUtils::makeKey(1, 0)}));
    EXPECT_TRUE(dst->boundingBox().isEmpty()); // emptied, not set from the move
}

TEST(LayerTranslate, TextLayerMovesItsTransform) {
    Layer t("t", LayerType::Text);
    t.translate(G3D::Vector2(3, 4), false);
    // For a text layer the offset goes into the text's own transform. A pure move asks for no
    // redraw, unlike the scaling of a text layer tested further down.
    EXPECT_EQ(t.layerText()->transform(), G3D::Matrix2D::translation(3, 4));
    EXPECT_FALSE(t.layerText()->needsRedraw());
}

TEST(LayerTranslate, OffsetsBeyondTheKeyRangeDropTiles) {
    auto l = solidLayer(0, 0, 1, 1, {1, 1, 1, 255});
    // An offset of 40000 tiles puts the pixel in tile column 40000, which a key cannot hold. The
    // tile is dropped instead of turning up in some other column.
    l->translate(G3D::Vector2(40000.0f * 128, 0), false);
    EXPECT_EQ(nonEmptyTiles(*l), 0);
    auto keep = solidLayer(0, 0, 1, 1, {1, 1, 1, 255});
    // A NaN offset has no target position at all, so here the layer keeps its pixel, whereas the
    // finite offset above emptied its layer.
    keep->translate(G3D::Vector2(NAN, 0), false); // refused
    EXPECT_EQ(pixel(*keep, 0, 0)[3], 255);
}

TEST(LayerTransform, IdentityNearestReproduces) {
    auto l = patterned(-20, 100, 150, 140);
    auto original = patterned(-20, 100, 150, 140);
    l->transform(G3D::Matrix2D::identity(), TransformFilterType::Nearest);
    // The sampled range starts 5 pixels outside the content on each side, so stray paint beyond
    // the edges would be noticed too. It also crosses tile borders at x = 0, x = 128 and y = 128.
    for (int y = 95; y < 145; y += 3)
        for (int x = -25; x < 155; x += 5) ASSERT_EQ(pixel(*l, x, y), pixel(*original, x, y)) << x << "," << y;
    EXPECT_EQ(l->boundingBox(), original->boundingBox());
}

TEST(LayerTransform, IdentityBicubicKeepsUniformAreasAndSoftensEdges) {
    auto l = solidLayer(0, 0, 20, 20, {100, 150, 200, 255});
    l->transform(G3D::Matrix2D::identity(), TransformFilterType::Bicubic);
    EXPECT_EQ(pixel(*l, 10, 10), (Pixel{100, 150, 200, 255}));
    // With the half-pixel shift, pixel 0 is sampled midway between columns -1 and 0. Its row taps
    // are 255, 255, 100, 100 in red and 0, 0, 255, 255 in alpha, giving 177.5 and 127.5, cut to
    // 177 and 127. Pixel 10 has sixteen equal taps and so keeps its colour exactly.
    const Pixel edge = pixel(*l, 0, 10);
    EXPECT_GT(edge[3], 0);
    EXPECT_LT(edge[3], 255);
    EXPECT_GT(edge[0], 100); // blends towards transparent white
}

TEST(LayerTransform, AverageScaleSamplesInside) {
    auto l = solidLayer(0, 0, 8, 8, {40, 40, 40, 255});
    l->transform(G3D::Matrix2D::scale(2), TransformFilterType::Average);
    // Pixel 8 maps back to 4, or 3.5 after the half-pixel shift. Its taps are columns and rows 3
    // and 4, all inside the square, so their mean is the plain colour.
    EXPECT_EQ(pixel(*l, 8, 8), (Pixel{40, 40, 40, 255}));
    EXPECT_EQ(pixel(*l, 0, 0)[3], 0);   // (0, 0) maps to -0.5 after the half-pixel shift
    EXPECT_EQ(pixel(*l, 17, 17)[3], 0); // needs pixel 8, outside the source
}

TEST(LayerTransform, GroupUnchangedTextMarkedForRedraw) {
    auto g = std::make_shared<Layer>("g", LayerType::Group);
    g->fillColorLayer(0, 0, 2, 2, 1, 1, 1, 255);
    g->generateBoundingBox();
    // A group's own pixels are not resampled, so the box stays 2 by 2 where a scaling by 3 would
    // have enlarged it.
    g->transform(G3D::Matrix2D::scale(3), TransformFilterType::Nearest);
    EXPECT_EQ(g->boundingBox(), G3D::Rect2D::xyxy(0, 0, 2, 2));

    Layer t("t", LayerType::Text);
    t.fillColorLayer(0, 0, 2, 2, 1, 1, 1, 255);
    t.layerText()->setTransform(G3D::Matrix2D::translation(1, 0));
    t.transform(G3D::Matrix2D::scale(2), TransformFilterType::Bicubic);
    // The new matrix goes on the left and so acts after the text's existing one: the origin first
    // moves to (1, 0), then scales to (2, 0).
    EXPECT_EQ(t.layerText()->transform(), G3D::Matrix2D::scale(2) * G3D::Matrix2D::translation(1, 0));
    EXPECT_TRUE(t.layerText()->needsRedraw());
    // The stored pixels are left as they were, still opaque at (1, 1); the redraw flag is what
    // announces that they are out of date.
    EXPECT_EQ(pixel(t, 1, 1)[3], 255);
}

TEST(LayerTransform, CopyListsEveryTileOfTheRegion) {
    // The square lands on -10..0 by 0..10, and the region adds 5 pixels on every side. That margin
    // reaches tiles in which nothing gets painted, and they are listed all the same.
    auto src = solidLayer(0, 0, 10, 10, {1, 1, 1, 255});
    auto dst = std::make_shared<Layer>();
    Layer::TransformUpdatedTiles updated;
    updated.busy = true;
    src->transformCopy(dst, updated, G3D::Matrix2D::translation(-10, 0), nullptr, TransformFilterType::Nearest, true,
                       false);
    EXPECT_FALSE(updated.busy);
    // Region -15..5 by -5..15: tile columns -1..0, rows -1..0.
    EXPECT_EQ(updated.updatedTiles.size(), 4u);
    EXPECT_EQ(pixel(*dst, -10, 0)[3], 255);
    // The copy has painted pixels, yet the target's box is still empty: a caller that needs it
    // must generate it afterwards.
    EXPECT_TRUE(dst->boundingBox().isEmpty());
}

TEST(LayerTransform, MaskedTransformKeepsTheRest) {
    auto l = std::make_shared<Layer>();
    l->fillColorLayer(0, 0, 20, 1, 9, 9, 9, 255);
    l->generateBoundingBox();
    // The mask covers columns 0..10 of the 20. That half leaves row 0 for row 50, and column 15,
    // outside the mask, must not change.
    auto mask = solidLayer(0, 0, 10, 1, {0, 0, 0, 255});
    l->transform(mask, G3D::Matrix2D::translation(0, 50), TransformFilterType::Nearest);
    EXPECT_EQ(pixel(*l, 5, 0)[3], 0);
    EXPECT_EQ(pixel(*l, 15, 0)[3], 255);
    EXPECT_EQ(pixel(*l, 5, 50)[3], 255);
}

// Bad matrices and far-apart content are refused, leaving the layer as it was.
TEST(LayerTransform, RefusesSingularMatricesAndHugeExtents) {
    struct Case {
        const char* what;
        std::shared_ptr<Layer> layer;
        G3D::Matrix2D m;
    };
    // Just two pixels, but 60000 tile columns apart. The case pairs them with the identity matrix,
    // so the refusal has to come from the extent and not from the matrix.
    auto farApart = std::make_shared<Layer>();
    setPixel(*farApart, -30000 * 128, 0, {1, 1, 1, 255});
    setPixel(*farApart, 30000 * 128, 0, {1, 1, 1, 255});
    farApart->generateBoundingBox();
    // The huge scale would make 10 pixels ten million wide, about 78000 tiles. In the case of
    // points at infinity w equals 0.1 * x, which is 0 along the left edge x = 0 of the square, so
    // that edge has no finite image.
    const std::vector<Case> cases = {
        {"singular", solidLayer(0, 0, 10, 10, {1, 1, 1, 255}), G3D::Matrix2D::scale(0)},
        {"huge scale", solidLayer(0, 0, 10, 10, {1, 1, 1, 255}), G3D::Matrix2D::scale(1e6f)},
        {"points at infinity", solidLayer(0, 0, 10, 10, {1, 1, 1, 255}), G3D::Matrix2D(1, 0, 0, 0, 1, 0, 0.1f, 0, 0)},
        {"far apart tiles", farApart, G3D::Matrix2D::identity()},
    };
    for (const Case& c : cases) {
        // The snapshot has to be taken before the transform, which works in place on the layer
        // that the case holds.
        Layer before(*c.layer);
        c.layer->transform(c.m, TransformFilterType::Bicubic);
        EXPECT_EQ(c.layer->tileCount(), before.tileCount()) << c.what;
        EXPECT_EQ(c.layer->boundingBox(), before.boundingBox()) << c.what;
        Layer::TransformUpdatedTiles updated;
        updated.busy = true;
        auto dst = std::make_shared<Layer>();
        c.layer->transformCopy(dst, updated, c.m, nullptr, TransformFilterType::Nearest, false, true);
        // A refused copy still has to lower the busy flag, or whoever waits on it would never see
        // the work end. The target gets no tiles.
        EXPECT_FALSE(updated.busy) << c.what;
        EXPECT_EQ(dst->tileCount(), 0) << c.what;
    }
}

TEST(LayerTransform, RotationKeepsContentWhole) {
    auto l = solidLayer(0, 0, 64, 64, {10, 20, 30, 255});
    const float a = float(M_PI) / 2;
    // The turn takes (x, y) to (-y, x) and the shift then gives (64 - y, x), so the square falls
    // back onto itself. The float cosine of a quarter turn is not exactly 0, hence the tolerance
    // of 2 on the width.
    l->transform(G3D::Matrix2D::translation(64, 0) *
                     G3D::Matrix2D(std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a), 0, 0, 0, 1),
                 TransformFilterType::Nearest);
    EXPECT_EQ(pixel(*l, 32, 32), (Pixel{10, 20, 30, 255}));
    EXPECT_NEAR(l->boundingBox().width(), 64, 2);
}

// The samplers' outputs pinned over noise: every filter, turned, scaled up
// and down and in perspective, with and without a mask, across tile borders
// and at negative positions, including the margins where the bicubic reads
// outside the source. A faster path must give these pixels exactly.
TEST(LayerTransform, CopyResultsArePinned) {
    auto src = std::make_shared<Layer>();
    auto mask = std::make_shared<Layer>();
    uint32_t seed = 12345;
    // Unsigned arithmetic wraps modulo 2^32, so the same seed gives the same noise on every
    // platform. The hashes depend on the exact sequence: an extra call, or loops in another order,
    // would change all later pixels.
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    for (int y = -37; y < 150; ++y)
        for (int x = -70; x < 203; ++x) {
            const uint32_t v = next();
            // The top byte decides the alpha: below 40 the pixel is transparent, from 40 to 79
            // that byte is the alpha itself, and above that the pixel is opaque. A top byte of 60
            // thus gives alpha 60.
            const uint8_t a = (v >> 24) < 40 ? 0 : (v >> 24) < 80 ? uint8_t(v >> 24) : 255;
            if (a != 0) setPixel(*src, x, y, {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), a});
            // Every fifth diagonal is left out of the mask, so covered and uncovered pixels lie
            // side by side.
            if ((x + y) % 5 != 0) setPixel(*mask, x, y, {0, 0, 0, uint8_t(next() >> 24)});
        }
    src->generateBoundingBox();
    mask->generateBoundingBox();
    const float a = 30.0f * float(M_PI) / 180.0f;
    // Read from the right: bring (60, 50) to the origin, turn by 30 degrees, bring it back. That
    // point stays fixed.
    const G3D::Matrix2D turn = G3D::Matrix2D::translation(60, 50) *
                               G3D::Matrix2D(std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a), 0, 0, 0, 1) *
                               G3D::Matrix2D::translation(-60, -50);
    const struct {
        const char* what;
        G3D::Matrix2D m;
        // Handed on to transformCopy. It must be false for the perspective matrix, whose last row
        // is not 0, 0, 1. Over the source that matrix keeps w between about 0.8 and 1.25, so no
        // point goes to infinity.
        bool affine;
    } matrices[] = {
        {"turn", turn, true},
        {"grow", G3D::Matrix2D::translation(-13.25f, 7.5f) * G3D::Matrix2D::scale(1.7f), true},
        {"shrink", G3D::Matrix2D::scale(0.61f) * turn, true},
        {"perspective", G3D::Matrix2D(1.1f, 0.2f, 5, -0.1f, 0.9f, -3, 0.0011f, -0.0007f, 1), false},
    };
    // Indexed by matrix, filter and mask, in the order of the two lists around it. Reordering
    // either list means reordering these rows.
    const uint64_t expected[4][3][2] = {
        {{0x27aa94942c47d1daull, 0x92d9078db36a8ddeull},
         {0x0623d9407ed40b36ull, 0xae1682dcd6a93312ull},
         {0xf81e9cff70c55591ull, 0xa38292a474c72cf3ull}},
        {{0x366229a765327676ull, 0xd4cf7db076fd9150ull},
         {0x85d340477b1b521eull, 0x047f1c392323b22bull},
         {0x0722648659981426ull, 0x2224cd72642f9b5eull}},
        {{0xb9fc0f8d6a33859dull, 0xf1e436c1ed4fbb28ull},
         {0x27945abe92a31121ull, 0x950ae1a8e2965775ull},
         {0xadc73cd5f2d5d289ull, 0xbfc4aa8b2b7ab398ull}},
        {{0x862f996965baef5full, 0x139faeb83d8e5b1aull},
         {0x3af2620e7b2b0d3bull, 0x34a4261e7a1fa624ull},
         {0x29d4e27abeb46c67ull, 0x34bc1c1ac5cb7367ull}},
    };
    const TransformFilterType filters[] = {TransformFilterType::Nearest, TransformFilterType::Average,
                                           TransformFilterType::Bicubic};
    for (int mi = 0; mi < 4; ++mi)
        for (int fi = 0; fi < 3; ++fi)
            for (int masked = 0; masked < 2; ++masked) {
                auto dst = std::make_shared<Layer>();
                // Something under the masked copy, for the masked blend.
                if (masked) dst->fillColorLayer(-100, -100, 400, 300, 40, 80, 120, 200);
                Layer::TransformUpdatedTiles updated;
                updated.busy = true;
                src->transformCopy(dst, updated, matrices[mi].m, masked ? mask : nullptr, filters[fi],
                                   matrices[mi].affine, true);
                // A fixed window, larger than the source on all sides. Blank pixels enter the hash
                // too, so paint in the wrong place changes it, but so does any change to the
                // window.
                const int x0 = -400, y0 = -300, w = 900, h = 800;
                std::vector<uint8_t> px(size_t(w) * h * 4);
                dst->getPixelRect(px.data(), x0, y0, w, h);
                uint64_t hash = 1469598103934665603ull;
                // Each byte is xored in before the multiplication, so its position counts as well
                // as its value. The product wraps modulo 2^64.
                for (uint8_t b : px) hash = (hash ^ b) * 1099511628211ull;
                EXPECT_EQ(hash, expected[mi][fi][masked])
                    << matrices[mi].what << " filter " << fi << " mask " << masked;
            }
}

// The bicubic works in single precision where that truncates to the same
// bytes as its cubic in doubles, and falls back to the doubles elsewhere.
// Every pixel of turned and scaled noise (with flat patches, where results
// land exactly on integers, and hard 0/255 edges, where they overshoot) is
// checked against that double cubic written out plainly.
TEST(LayerTransform, BicubicMatchesTheDoubleCubicEverywhere) {
    auto src = std::make_shared<Layer>();
    uint32_t seed = 777;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    for (int y = 0; y < 200; ++y)
        for (int x = -20; x < 240; ++x) {
            const uint32_t v = next();
            Pixel p{uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24), uint8_t(v >> 4)};
            // Inside the flat patch all sixteen taps are equal and the cubic returns the colour
            // itself, a whole number, where the slightest error downwards would truncate to one
            // less.
            if (x >= 40 && x < 90 && y >= 30 && y < 80) p = {200, 10, 90, 255};
            if (y >= 120 && y < 170) p = ((x / 3 + y / 5) % 2) ? Pixel{255, 255, 255, 255} : Pixel{0, 0, 0, 255};
            setPixel(*src, x, y, p);
        }
    src->generateBoundingBox();
    const G3D::Rect2D R = src->boundingBox();
    const long long sx0 = (long long)R.x0(), sy0 = (long long)R.y0();
    // One more than the box's width and height, so a box of 0..20 gives 21. The extra column and
    // row hold what getPixelRect returns just past the box; taps further out take the outside
    // colour.
    const long long W = (long long)R.x1() - sx0 + 1, H = (long long)R.y1() - sy0 + 1;
    std::vector<uint8_t> source(size_t(W * H * 4));
    src->getPixelRect(source.data(), int(sx0), int(sy0), int(W), int(H));
    auto tap = [&](long long x, long long y, int c) {
        // Transparent white: near an edge the colour drifts towards 255 while the alpha falls
        // towards 0.
        static const uint8_t outside[4] = {255, 255, 255, 0};
        if (x < 0 || y < 0 || x >= W || y >= H) return double(outside[c]);
        return double(source[size_t((y * W + x) * 4 + c)]);
    };
    // Passes through p1 at t = 0 and p2 at t = 1, but may leave their range in between: taps 0,
    // 255, 255, 0 give 318.75 at t = 0.5, which is why the result is clamped later.
    auto cubic = [](double p0, double p1, double p2, double p3, double t) {
        return (((p1 - p0 - p2 + p3) * t + (2.0 * (p0 - p1) + p2 - p3)) * t + (p2 - p0)) * t + p1;
    };
    auto expected = [&](double t, double u) -> Pixel {
        // Written as a negated test so that a NaN coordinate also counts as outside. Both t and u
        // are relative to the box's corner.
        if (!(t >= 0.0 && u >= 0.0 && t <= double(W) && u <= double(H))) return {0, 0, 0, 0};
        // For t = 10 this gives 9.5, so gx = 9 and fx = 0.5. The four taps then run from gx - 1 to
        // gx + 2, here columns 8 to 11.
        const double gx = std::floor(t - 0.5), gy = std::floor(u - 0.5);
        const double fx = (t - 0.5) - gx, fy = (u - 0.5) - gy;
        Pixel out{};
        for (int c = 0; c < 4; ++c) {
            double r[4];
            for (int j = 0; j < 4; ++j) {
                const long long x = (long long)gx - 1, y = (long long)gy - 1 + j;
                r[j] = cubic(tap(x, y, c), tap(x + 1, y, c), tap(x + 2, y, c), tap(x + 3, y, c), fx);
            }
            const double v = cubic(r[0], r[1], r[2], r[3], fy);
            // Clamped first, because converting a double outside 0..255 to uint8_t is undefined,
            // then truncated and not rounded: 127.5 becomes 127.
            out[size_t(c)] = uint8_t(v < 0.0 ? 0.0 : v > 255.0 ? 255.0 : v);
        }
        // A transparent result drops its colour as well, so the comparison expects four zero bytes
        // there.
        return out[3] == 0 ? Pixel{0, 0, 0, 0} : out;
    };
    const float a = 17.0f * float(M_PI) / 180.0f;
    const G3D::Matrix2D turn(std::cos(a), -std::sin(a), 3.3f, std::sin(a), std::cos(a), -1.7f, 0, 0, 1);
    const G3D::Matrix2D matrices[] = {turn, G3D::Matrix2D::scale(1.37f) * turn, G3D::Matrix2D::scale(0.77f) * turn};
    for (const G3D::Matrix2D& m : matrices) {
        auto dst = std::make_shared<Layer>();
        Layer::TransformUpdatedTiles updated;
        updated.busy = true;
        src->transformCopy(dst, updated, m, nullptr, TransformFilterType::Bicubic, true, true);
        G3D::Matrix2D inv = G3D::Matrix2D::zero();
        // The inverse takes a target pixel back to its place in the source. Without it nothing
        // below has a meaning, so the test stops here on failure.
        ASSERT_TRUE(m.inverse(inv, 1e-6f));
        const int x0 = -150, y0 = -120, w = 560, h = 520;
        std::vector<uint8_t> px(size_t(w) * h * 4);
        dst->getPixelRect(px.data(), x0, y0, w, h);
        int mismatches = 0, painted = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                // The matrix elements are floats; widening each one before it is multiplied keeps
                // the whole sum in double.
                const double t = double(inv[0][0]) * x + double(inv[0][1]) * y + double(inv[0][2]);
                const double u = double(inv[1][0]) * x + double(inv[1][1]) * y + double(inv[1][2]);
                const Pixel want = expected(t - double(sx0), u - double(sy0));
                Pixel got;
                std::memcpy(got.data(), &px[(size_t(y - y0) * w + size_t(x - x0)) * 4], 4);
                painted += got[3] != 0;
                // The counter goes up for each differing pixel, but the first five alone are
                // printed, so a broken sampler does not flood the log.
                if (got != want && ++mismatches <= 5)
                    ADD_FAILURE() << "at " << x << "," << y << ": " << int(got[0]) << " " << int(got[1]) << " "
                                  << int(got[2]) << " " << int(got[3]) << " against " << int(want[0]) << " "
                                  << int(want[1]) << " " << int(want[2]) << " " << int(want[3]);
            }
        EXPECT_EQ(mismatches, 0);
        // Two blank images would match as well, so the copy must also have painted a fair number
        // of pixels.
        EXPECT_GT(painted, 30000);
    }
}

// The Average is the mean of the four taps about each sample point, halved
// row by row with each halving rounded down, and nothing where a tap would
// fall outside the layer's box or the mean is transparent. Every pixel of
// each copy is checked against that rule written out plainly: noise with
// transparent pixels, and layers too thin to have two taps a side.
TEST(LayerTransform, AverageMatchesThePlainMeanEverywhere) {
    auto noise = std::make_shared<Layer>();
    uint32_t seed = 4242;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    for (int y = 0; y < 203; ++y)
        for (int x = -21; x < 240; ++x) {
            const uint32_t v = next();
            // Of the 16 values of the top four bits, 3 give a transparent pixel and 3 a varying
            // alpha, which may itself come out as 0. The other 10 are opaque.
            const uint8_t a = (v >> 28) < 3 ? 0 : (v >> 28) < 6 ? uint8_t(v >> 4) : 255;
            if (a != 0) setPixel(*noise, x, y, {uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24), a});
        }
    noise->generateBoundingBox();
    const float a = 17.0f * float(M_PI) / 180.0f;
    const G3D::Matrix2D turn(std::cos(a), -std::sin(a), 3.3f, std::sin(a), std::cos(a), -1.7f, 0, 0, 1);
    const struct {
        const char* what;
        std::shared_ptr<Layer> layer;
        G3D::Matrix2D m;
        bool affine;
        int minPainted; // pixels the copy must paint
    } cases[] = {
        {"noise turned", noise, turn, true, 40000},
        {"noise grown", noise, G3D::Matrix2D::scale(1.37f) * turn, true, 60000},
        {"noise shrunk", noise, G3D::Matrix2D::scale(0.77f) * turn, true, 20000},
        {"noise in perspective", noise, G3D::Matrix2D(1.1f, 0.2f, 5, -0.1f, 0.9f, -3, 0.0011f, -0.0007f, 1), false,
         40000},
        {"one column", solidLayer(30, 10, 31, 90, {10, 20, 30, 255}), G3D::Matrix2D::scale(3.0f) * turn, true, 0},
        {"one row", solidLayer(10, 30, 90, 31, {10, 20, 30, 255}), G3D::Matrix2D::scale(3.0f) * turn, true, 0},
        {"two by two", solidLayer(50, 50, 52, 52, {90, 60, 30, 200}), G3D::Matrix2D::scale(5.0f) * turn, true, 10},
    };
    for (const auto& c : cases) {
        const G3D::Rect2D R = c.layer->boundingBox();
        const long long sx0 = (long long)R.x0(), sy0 = (long long)R.y0();
        const long long W = (long long)R.x1() - sx0 + 1, H = (long long)R.y1() - sy0 + 1;
        std::vector<uint8_t> source(size_t(W * H * 4));
        c.layer->getPixelRect(source.data(), int(sx0), int(sy0), int(W), int(H));
        auto expected = [&](double t, double u) -> Pixel {
            // The lower bound of 0.5 keeps the first tap at 0 or above. NaN fails the comparisons
            // and so counts as outside.
            if (!(t >= 0.5 && u >= 0.5 && t < double(W) && u < double(H))) return {0, 0, 0, 0};
            const long long x = (long long)std::floor(t - 0.5), y = (long long)std::floor(u - 0.5);
            // Both neighbours must lie in the buffer, or the tap would read the next row or past
            // the end.
            if (x + 1 > W - 1 || y + 1 > H - 1) return {0, 0, 0, 0};
            auto tap = [&](long long tx, long long ty, int ch) { return int(source[size_t((ty * W + tx) * 4 + ch)]); };
            Pixel out{};
            // The order of the halvings shows in the result: taps 0, 1 over 1, 2 give 0 and 1,
            // then 0, although the mean of the four is 1.
            for (int ch = 0; ch < 4; ++ch)
                out[size_t(ch)] = uint8_t(
                    ((tap(x, y, ch) + tap(x + 1, y, ch)) / 2 + (tap(x, y + 1, ch) + tap(x + 1, y + 1, ch)) / 2) / 2);
            return out[3] == 0 ? Pixel{0, 0, 0, 0} : out;
        };
        auto dst = std::make_shared<Layer>();
        Layer::TransformUpdatedTiles updated;
        updated.busy = true;
        c.layer->transformCopy(dst, updated, c.m, nullptr, TransformFilterType::Average, c.affine, true);
        G3D::Matrix2D inv = G3D::Matrix2D::zero();
        ASSERT_TRUE(c.m.inverse(inv, 1e-6f));
        const int x0 = -150, y0 = -120, w = 700, h = 640;
        std::vector<uint8_t> px(size_t(w) * h * 4);
        dst->getPixelRect(px.data(), x0, y0, w, h);
        int mismatches = 0, painted = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                double t = double(inv[0][0]) * x + double(inv[0][1]) * y + double(inv[0][2]);
                double u = double(inv[1][0]) * x + double(inv[1][1]) * y + double(inv[1][2]);
                // In perspective the point is found after division by q. The same flag goes to
                // transformCopy, so both sides treat the matrix alike.
                if (!c.affine) {
                    const double q = double(inv[2][0]) * x + double(inv[2][1]) * y + double(inv[2][2]);
                    t /= q;
                    u /= q;
                }
                const Pixel want = expected(t - double(sx0), u - double(sy0));
                Pixel got;
                std::memcpy(got.data(), &px[(size_t(y - y0) * w + size_t(x - x0)) * 4], 4);
                painted += got[3] != 0;
                if (got != want && ++mismatches <= 5)
                    ADD_FAILURE() << c.what << " at " << x << "," << y << ": " << int(got[0]) << " " << int(got[1])
                                  << " " << int(got[2]) << " " << int(got[3]) << " against " << int(want[0]) << " "
                                  << int(want[1]) << " " << int(want[2]) << " " << int(want[3]);
            }
        EXPECT_EQ(mismatches, 0) << c.what;
        EXPECT_GE(painted, c.minPainted) << c.what;
    }
}
