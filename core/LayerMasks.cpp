#include "Layer.h"
#include "LayerData.h"
#include <algorithm>
#include <cstring>

using namespace LayerDetail;

void Layer::removeLayer(std::shared_ptr<Layer> other) {
    if (!other) return;
    for (const auto& [key, src] : other->tiles()) {
        if (!hasPixels(src)) continue;
        std::shared_ptr<Tile> dst = getTileCreateIfNull(TileUtils::keyX(key), TileUtils::keyY(key));
        const uint8_t* o = src->pixels;
        uint8_t* t = dst->pixels;
        for (int i = 0; i < TileUtils::tilePixels; ++i) {
            if (o[i * 4 + 3] == 0) continue;
            for (int c = 0; c < 4; ++c) {
                const int oc = o[i * 4 + c];
                const int v = int(t[i * 4 + c]) - oc;
                t[i * 4 + c] = uint8_t(std::max(v, 0));
            }
        }
        markTileChanged(*dst);
    }
    generateBoundingBox();
}

void Layer::eraseLayer(std::shared_ptr<Layer> other, float strength) {
    if (!other) return;
    for (const auto& [key, src] : other->tiles()) {
        if (!hasPixels(src)) continue;
        std::shared_ptr<Tile> dst = getTileCreateIfNull(TileUtils::keyX(key), TileUtils::keyY(key));
        const uint8_t* o = src->pixels;
        uint8_t* t = dst->pixels;
        for (int i = 0; i < TileUtils::tilePixels; ++i) {
            const uint8_t oa = o[i * 4 + 3];
            if (oa == 0) continue;
            t[i * 4 + 3] = uint8_t((1.0f - (float(oa) / 255.0f) * strength) * float(t[i * 4 + 3]));
        }
        markTileChanged(*dst);
    }
    generateBoundingBox();
}

void Layer::maskLayer(std::shared_ptr<Layer> mask) {
    if (!mask) return;
    const TileMap& maskTiles = mask->tiles();
    for (auto& [key, tile] : d->tiles) {
        if (!tile || !tile->pixels) continue;
        const Tile* m = findTileWithPixels(maskTiles, key);
        if (!m) {
            tile->clear();
            continue;
        }
        uint8_t* t = tile->pixels;
        const uint8_t* mp = m->pixels;
        for (int i = 0; i < TileUtils::tilePixels; ++i) {
            const unsigned ma = mp[i * 4 + 3];
            if (ma != 0) {
                t[i * 4 + 3] = uint8_t((ma * t[i * 4 + 3]) >> 8);
            } else {
                std::memset(t + i * 4, 0, 4);
            }
        }
    }
    d->boundingBox = mask->boundingBox();
}

void Layer::addMaskLayer(std::shared_ptr<Layer> mask) {
    if (!mask) return;
    const TileMap& maskTiles = mask->tiles();
    for (auto& [key, tile] : d->tiles) {
        if (!tile || !tile->pixels) continue;
        const Tile* m = findTileWithPixels(maskTiles, key);
        if (!m) continue;
        uint8_t* t = tile->pixels;
        const uint8_t* mp = m->pixels;
        for (int i = 0; i < TileUtils::tilePixels; ++i) {
            const unsigned ma = mp[i * 4 + 3];
            if (ma == 0) continue;
            t[i * 4] = 255;
            const unsigned ta = t[i * 4 + 3];
            t[i * 4 + 3] = uint8_t(ta == 0 ? ma : std::min(ta + ma, 255u));
        }
    }
    d->boundingBox = d->boundingBox.merge(mask->boundingBox());
}

void Layer::subtractMaskLayer(std::shared_ptr<Layer> mask) {
    if (!mask) return;
    const TileMap& maskTiles = mask->tiles();
    for (auto& [key, tile] : d->tiles) {
        if (!tile || !tile->pixels) continue;
        const Tile* m = findTileWithPixels(maskTiles, key);
        if (!m) continue;
        uint8_t* t = tile->pixels;
        const uint8_t* mp = m->pixels;
        for (int i = 0; i < TileUtils::tilePixels; ++i) {
            const unsigned ma = mp[i * 4 + 3], ta = t[i * 4 + 3];
            if (ma == 0 || ta == 0) continue;
            if (ma < ta) {
                t[i * 4] = 255;
                t[i * 4 + 3] = uint8_t(ta - ma);
            } else {
                t[i * 4] = 0;
                t[i * 4 + 3] = 0;
            }
        }
    }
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
