// The rules the pixel commands share: tile snapshots and mixing by a mask.
#include "Layer.h"
#include "PixelCommandUtils.h"
#include "PixelTestSupport.h"
#include "Tile.h"
#include "TileSnapshot.h"
#include "TileUtils.h"
#include <gtest/gtest.h>

using namespace pixeltest;
using namespace PixelCommandUtils;

// Three kinds of tile are captured: a painted one, an existing one flagged empty, and a missing
// one. Restore has to tell them apart, not only bring back pixels.
TEST(TileSnapshotTest, RestoresTheTileMapTheBoxAndEmptyTilesExactly) {
    Layer layer;
    paint(layer, 0, 0, 10, 10, {1, 2, 3, 255});
    layer.getTileCreateIfNull(3, 3);                         // flagged empty
    layer.setBoundingBox(G3D::Rect2D::xyxy(-5, -5, 20, 20)); // not the tight box
    TileSnapshot kept;
    // Three keys are asked for but (1, 0) has no tile, so the snapshot holds three keys and two
    // tiles.
    kept.capture(layer, std::vector<int>{TileUtils::makeKey(0, 0), TileUtils::makeKey(3, 3), TileUtils::makeKey(1, 0)});
    EXPECT_EQ(kept.keyCount(), 3u);
    EXPECT_EQ(kept.tileCount(), 2u) << "a missing tile is kept as missing";

    // An edit that rebuilds the map: tiles changed, dropped and made.
    paint(layer, 0, 0, 4, 4, {9, 9, 9, 255});
    layer.removeTile(3, 3);
    // With tiles 128 pixels wide, x = 130 falls in tile (1, 0), which was captured as missing. The
    // next paint at 300, 300 makes tile (2, 2), which was not captured at all.
    paint(layer, 130, 0, 4, 4, {9, 9, 9, 255});
    paint(layer, 300, 300, 4, 4, {9, 9, 9, 255});
    layer.generateBoundingBox();
    // This has to come after the edit and before the restore: it makes the snapshot aware of tile
    // (2, 2), so that restore removes it.
    kept.coverNewKeys(layer);
    kept.restore(layer);
    kept.restore(layer); // restores put copies back: again gives the same
    EXPECT_EQ(layer.tileCount(), 2);
    EXPECT_EQ(pixel(layer, 1, 1), (RGBA{1, 2, 3, 255}));
    ASSERT_TRUE(layer.getTile(3, 3));
    EXPECT_TRUE(layer.getTile(3, 3)->empty);
    EXPECT_FALSE(layer.getTile(1, 0));
    EXPECT_FALSE(layer.getTile(2, 2));
    EXPECT_EQ(layer.boundingBox(), G3D::Rect2D::xyxy(-5, -5, 20, 20));
}

TEST(TileSnapshotTest, DropsWhatAnEditLeftAsItWasAndRestoresNothingUncaptured) {
    Layer layer;
    paint(layer, 0, 0, 300, 10, {1, 2, 3, 255});
    TileSnapshot kept;
    kept.capture(layer, std::unordered_set<int>{TileUtils::makeKey(0, 0), TileUtils::makeKey(1, 0)});
    // x = 200 lies in tile (1, 0), which spans 128 to 255. Tile (0, 0) stays as captured, so only
    // the key of (1, 0) is left.
    paint(layer, 200, 0, 4, 4, {7, 7, 7, 255});
    kept.dropUnchanged(layer);
    EXPECT_EQ(kept.keys(), (std::vector<int>{TileUtils::makeKey(1, 0)}));

    // A snapshot that captured nothing has no box to give back, so restoring it must leave the
    // layer's box alone.
    TileSnapshot never;
    const G3D::Rect2D box = layer.boundingBox();
    never.restore(layer);
    EXPECT_EQ(layer.boundingBox(), box);
}

// Starts round down and ends round up, below zero too: 300 to 400 gives 2 and 4, and -129 to -128
// gives -2 and -1.
TEST(TileSnapshotTest, TileRangesCountAnEdgeOnTheGridAsOneMore) {
    struct Case {
        G3D::Rect2D rect;
        int c0, c1, r0, r1;
    };
    const Case cases[] = {
        {G3D::Rect2D::xyxy(0, 0, 128, 10), 0, 1, 0, 1},
        {G3D::Rect2D::xyxy(10, 10, 20, 20), 0, 1, 0, 1},
        {G3D::Rect2D::xyxy(-1, -129, 0, -128), -1, 0, -2, -1},
        {G3D::Rect2D::xyxy(300, 5, 400, 6), 2, 4, 0, 1},
    };
    for (const Case& c : cases) {
        int c0, c1, r0, r1;
        ASSERT_TRUE(TileSnapshot::tileRange(c.rect, c0, c1, r0, r1));
        EXPECT_EQ((std::vector<int>{c0, c1, r0, r1}), (std::vector<int>{c.c0, c.c1, c.r0, c.r1}));
    }
    int a, b, c, d;
    // A default rectangle yields false, so the return value has to be checked before the four
    // numbers are used.
    EXPECT_FALSE(TileSnapshot::tileRange(G3D::Rect2D(), a, b, c, d));
}

// Colour is weighted by alpha. At mask 128, red 200 over blue 200 gives about 100 of each, while a
// transparent result only lowers alpha, 255 * 127 / 255 = 127, and leaves red at 200. A missing
// result tile acts as transparent: at mask 64, alpha 200 * 191 / 255 rounds to 150.
TEST(BlendByMaskTest, MixesByTheMasksAlphaAndLeavesClearPixelsExactly) {
    struct Case {
        const char* what;
        uint8_t mask;
        RGBA target, result;
        bool resultTile;
        RGBA expect;
    };
    const Case cases[] = {
        {"clear mask keeps the target", 0, {200, 100, 50, 255}, {0, 0, 0, 255}, true, {200, 100, 50, 255}},
        {"full mask takes the result", 255, {200, 100, 50, 255}, {10, 20, 30, 255}, true, {10, 20, 30, 255}},
        {"half mask mixes", 128, {200, 0, 0, 255}, {0, 0, 200, 255}, true, {100, 0, 100, 255}},
        {"a transparent result adds no colour", 128, {200, 0, 0, 255}, {255, 255, 255, 0}, true, {200, 0, 0, 127}},
        {"no result tile clears by the mask", 64, {200, 0, 0, 200}, {0, 0, 0, 0}, false, {200, 0, 0, 150}},
        {"both transparent", 128, {0, 0, 0, 0}, {9, 9, 9, 0}, true, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Layer target, result, mask;
        paint(target, 0, 0, 4, 4, c.target);
        if (c.resultTile) paint(result, 0, 0, 4, 4, c.result);
        // The mask's red stays the same in every case; only its alpha varies, as that alone sets
        // the mix.
        paint(mask, 0, 0, 4, 4, {255, 0, 0, c.mask});
        paint(mask, 200, 0, 4, 4, {255, 0, 0, 255}); // over nothing: no tile is made
        blendByMask(target, result, mask);
        EXPECT_EQ(pixel(target, 1, 1), c.expect);
        EXPECT_FALSE(target.getTile(1, 0));
    }
}
