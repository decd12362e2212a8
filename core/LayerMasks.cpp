#include "Layer.h"
#include "LayerData.h"
#include <algorithm>
#include <cstring>

using namespace LayerDetail;

template <class Pixel>
void Layer::combineTiles(const Layer& other, Pixel&& pixel) {
    for (const auto& [key, src] : other.tiles()) {
        if (!hasPixels(src)) continue;
        std::shared_ptr<Tile> dst = getTileCreateIfNull(TileUtils::keyX(key), TileUtils::keyY(key));
        const uint8_t* o = src->pixels;
        uint8_t* t = dst->pixels;
        for (int i = 0; i < TileUtils::tilePixels; ++i) pixel(t + i * 4, o + i * 4);
        markTileChanged(*dst);
    }
}

void Layer::removeLayer(std::shared_ptr<Layer> other) {
    if (!other) return;
    combineTiles(*other, [](uint8_t* t, const uint8_t* o) {
        if (o[3] == 0) return;
        for (int c = 0; c < 4; ++c) t[c] = uint8_t(std::max(int(t[c]) - int(o[c]), 0));
    });
    generateBoundingBox();
}

void Layer::eraseLayer(std::shared_ptr<Layer> other, float strength) {
    if (!other) return;
    combineTiles(*other, [strength](uint8_t* t, const uint8_t* o) {
        const uint8_t oa = o[3];
        if (oa == 0) return;
        t[3] = uint8_t((1.0f - (float(oa) / 255.0f) * strength) * float(t[3]));
    });
    generateBoundingBox();
}

namespace {

// Walks the tiles of a layer that hold pixels beside the same tile of a mask:
// `pixel(t, m)` gets each RGBA pixel of the tile and of the mask's tile;
// tiles the mask has no pixels for go to `uncovered`.
template <class Pixel, class Uncovered>
void walkMaskedTiles(Layer::TileMap& tiles, const Layer::TileMap& maskTiles, Pixel&& pixel, Uncovered&& uncovered) {
    for (auto& [key, tile] : tiles) {
        if (!tile || !tile->pixels) continue;
        const Tile* m = findTileWithPixels(maskTiles, key);
        if (!m) {
            uncovered(*tile);
            continue;
        }
        uint8_t* t = tile->pixels;
        const uint8_t* mp = m->pixels;
        for (int i = 0; i < TileUtils::tilePixels; ++i) pixel(t + i * 4, mp + i * 4);
    }
}

void leaveAlone(Tile&) {}

} // namespace

void Layer::maskLayer(std::shared_ptr<Layer> mask) {
    if (!mask) return;
    walkMaskedTiles(
        d->tiles, mask->tiles(),
        [](uint8_t* t, const uint8_t* m) {
            const unsigned ma = m[3];
            if (ma != 0) {
                t[3] = uint8_t((ma * t[3]) >> 8);
            } else {
                std::memset(t, 0, 4);
            }
        },
        [](Tile& tile) { tile.clear(); });
    d->boundingBox = mask->boundingBox();
}

void Layer::addMaskLayer(std::shared_ptr<Layer> mask) {
    if (!mask) return;
    walkMaskedTiles(
        d->tiles, mask->tiles(),
        [](uint8_t* t, const uint8_t* m) {
            const unsigned ma = m[3];
            if (ma == 0) return;
            t[0] = 255;
            const unsigned ta = t[3];
            t[3] = uint8_t(ta == 0 ? ma : std::min(ta + ma, 255u));
        },
        leaveAlone);
    d->boundingBox = d->boundingBox.merge(mask->boundingBox());
}

void Layer::subtractMaskLayer(std::shared_ptr<Layer> mask) {
    if (!mask) return;
    walkMaskedTiles(
        d->tiles, mask->tiles(),
        [](uint8_t* t, const uint8_t* m) {
            const unsigned ma = m[3], ta = t[3];
            if (ma == 0 || ta == 0) return;
            if (ma < ta) {
                t[0] = 255;
                t[3] = uint8_t(ta - ma);
            } else {
                t[0] = 0;
                t[3] = 0;
            }
        },
        leaveAlone);
    generateBoundingBox();
}

void Layer::copyLayer(std::shared_ptr<Layer> other) {
    if (!other) return;
    if (other.get() == this) return; // already a copy of itself
    TileMap fresh;
    for (const auto& [key, tile] : other->tiles())
        if (hasPixels(tile)) fresh.emplace(key, std::make_shared<Tile>(*tile));
    d->tiles.swap(fresh);
    d->boundingBox = other->boundingBox();
}
