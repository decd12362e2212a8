#pragma once
#include "QuillCoreExport.h"
#include <cstdint>
#include <memory>

class Tile;

// Tile geometry, tile keys, and the per-tile mask rules that effects and
// masks share.
class QUILLCORE_API TileUtils {
public:
    static constexpr int tileSize = 128;
    static constexpr int tileShift = 7;
    static constexpr int tileMask = tileSize - 1;
    static constexpr int tilePixels = tileSize * tileSize;

    // Tile column or row holding a pixel coordinate (negative coordinates
    // give negative tiles).
    static constexpr int tileOf(int pixel) { return pixel >> tileShift; }
    // A pixel coordinate's place inside its tile.
    static constexpr int inTile(int pixel) { return pixel & tileMask; }

    // (column << 16) | (row & 0xFFFF); columns and rows are 16-bit signed.
    static constexpr int makeKey(int tx, int ty) { return int((uint32_t(tx) << 16) | (uint32_t(ty) & 0xFFFFu)); }
    static constexpr int keyX(int key) { return int(int16_t(uint16_t(uint32_t(key) >> 16))); }
    static constexpr int keyY(int key) { return int(int16_t(uint16_t(uint32_t(key) & 0xFFFFu))); }
    static constexpr int keyOfPixel(int x, int y) { return makeKey(tileOf(x), tileOf(y)); }

    // Mixes src into dst weighted by the mask's alpha (inverted on request);
    // without a usable src only dst's alpha is scaled. Clears dst's empty flag.
    static void blend(std::shared_ptr<Tile> dst, std::shared_ptr<Tile> src, std::shared_ptr<Tile> mask, bool invert);
    // Lowers dst's alpha under the mask (or outside it); dst becomes empty
    // when every pixel is left fully transparent by a full clear.
    static void clear(std::shared_ptr<Tile> dst, std::shared_ptr<Tile> mask, bool outside);
};
