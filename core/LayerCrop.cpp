#include "Canvas.h"
#include "Layer.h"
#include "LayerData.h"
#include <algorithm>
#include <cstring>
#include <vector>

using namespace LayerDetail;

namespace {

void clearRect(uint8_t* px, int x0, int y0, int x1, int y1) {
    x0 = std::clamp(x0, 0, TileUtils::tileSize);
    x1 = std::clamp(x1, 0, TileUtils::tileSize);
    y0 = std::clamp(y0, 0, TileUtils::tileSize);
    y1 = std::clamp(y1, 0, TileUtils::tileSize);
    if (x1 <= x0) return;
    for (int y = y0; y < y1; ++y) std::memset(px + (size_t(y) * TileUtils::tileSize + x0) * 4, 0, size_t(x1 - x0) * 4);
}

} // namespace

void Layer::cropLayer(int left, int top, int right, int bottom) {
    std::vector<int> doomed;
    for (auto& [key, tile] : d->tiles) {
        if (!hasPixels(tile)) continue;
        const long long gx = (long long)TileUtils::keyX(key) * TileUtils::tileSize,
                        gy = (long long)TileUtils::keyY(key) * TileUtils::tileSize;
        if (left < gx + TileUtils::tileSize && top < gy + TileUtils::tileSize && gx < right && gy < bottom) {
            const int l = int(std::clamp<long long>(left - gx, 0, TileUtils::tileSize));
            const int t = int(std::clamp<long long>(top - gy, 0, TileUtils::tileSize));
            const int r = int(std::clamp<long long>(right - gx, 0, TileUtils::tileSize));
            const int b = int(std::clamp<long long>(bottom - gy, 0, TileUtils::tileSize));
            clearRect(tile->pixels, 0, 0, l, TileUtils::tileSize);
            clearRect(tile->pixels, 0, 0, TileUtils::tileSize, t);
            clearRect(tile->pixels, r, 0, TileUtils::tileSize, TileUtils::tileSize);
            clearRect(tile->pixels, 0, b, TileUtils::tileSize, TileUtils::tileSize);
        } else {
            doomed.push_back(key);
        }
    }
    for (int key : doomed) d->tiles.erase(key);
    generateBoundingBox();
}

void Layer::rotateLayer(const CanvasRotateMode& mode) {
    TileMap old;
    old.swap(d->tiles);
    const int v = int(mode);
    for (const auto& [key, tile] : old) {
        if (!hasPixels(tile)) continue;
        const int x = TileUtils::keyX(key), y = TileUtils::keyY(key);
        int X = x, Y = y;
        switch (v) {
            case 0:
                X = -y - 1;
                Y = x;
                break;
            case 1:
                X = y;
                Y = -x - 1;
                break;
            case 2:
                X = -x - 1;
                Y = -y - 1;
                break;
            case 3: X = -x - 1; break;
            case 4: Y = -y - 1; break;
            default: break;
        }
        auto fresh = std::make_shared<Tile>(TileUtils::tileSize, X, Y);
        fresh->empty = false;
        const auto* src = reinterpret_cast<const uint32_t*>(tile->pixels);
        auto* dst = reinterpret_cast<uint32_t*>(fresh->pixels);
        for (int sy = 0; sy < TileUtils::tileSize; ++sy) {
            for (int sx = 0; sx < TileUtils::tileSize; ++sx) {
                int tx = sx, ty = sy;
                switch (v) {
                    case 0:
                        tx = 127 - sy;
                        ty = sx;
                        break;
                    case 1:
                        tx = sy;
                        ty = 127 - sx;
                        break;
                    case 2:
                        tx = 127 - sx;
                        ty = 127 - sy;
                        break;
                    case 3: tx = 127 - sx; break;
                    case 4: ty = 127 - sy; break;
                    default: break;
                }
                dst[ty * TileUtils::tileSize + tx] = src[sy * TileUtils::tileSize + sx];
            }
        }
        d->tiles[TileUtils::makeKey(X, Y)] = std::move(fresh);
    }
    generateBoundingBox();
}

void Layer::fillColorLayer(int x0, int y0, int x1, int y1, unsigned char r, unsigned char g, unsigned char b,
                           unsigned char a) {
    auto ceilDiv = [](long long v) { return floorDiv(v + TileUtils::tileSize - 1, TileUtils::tileSize); };
    // Tiles beyond the 16-bit key range cannot be stored.
    const int c0 = std::max(floorDiv(x0, TileUtils::tileSize), -32768), c1 = std::min(ceilDiv(x1) - 1, 32767);
    const int r0 = std::max(floorDiv(y0, TileUtils::tileSize), -32768), r1 = std::min(ceilDiv(y1) - 1, 32767);
    const uint32_t colour = uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24;
    for (int tx = c0; tx <= c1; ++tx) {
        for (int ty = r0; ty <= r1; ++ty) {
            // A new tile is already zero: filling it with zero leaves its
            // pages unbacked.
            const bool fresh = colour == 0 && !getTile(tx, ty);
            std::shared_ptr<Tile> t = getTileCreateIfNull(tx, ty);
            t->empty = false;
            if (fresh) continue;
            const long long gx = (long long)tx * TileUtils::tileSize, gy = (long long)ty * TileUtils::tileSize;
            const int px0 = int(std::clamp<long long>(x0 - gx, 0, TileUtils::tileSize));
            const int px1 = int(std::clamp<long long>(x1 - gx, 0, TileUtils::tileSize));
            const int py0 = int(std::clamp<long long>(y0 - gy, 0, TileUtils::tileSize));
            const int py1 = int(std::clamp<long long>(y1 - gy, 0, TileUtils::tileSize));
            auto* px = reinterpret_cast<uint32_t*>(t->pixels);
            for (int y = py0; y < py1; ++y)
                for (int x = px0; x < px1; ++x) px[y * TileUtils::tileSize + x] = colour;
        }
    }
    d->boundingBox.add(G3D::Vector2(float(x0), float(y0)));
    d->boundingBox.add(G3D::Vector2(float(x1), float(y1)));
}

void Layer::clearLayer() {
    d->tiles.clear();
    d->boundingBox = G3D::Rect2D::empty();
}

void Layer::clearLayer(std::shared_ptr<Layer> mask, bool outside, bool updateBoundingBox) {
    if (!mask) return;
    std::vector<int> doomed;
    const TileMap& maskTiles = mask->tiles();
    if (outside) {
        for (auto& [key, tile] : d->tiles) {
            if (!hasPixels(tile)) continue;
            auto it = maskTiles.find(key);
            if (it == maskTiles.end() || !hasPixels(it->second)) {
                doomed.push_back(key);
                continue;
            }
            TileUtils::clear(tile, it->second, true);
            if (tile->empty) doomed.push_back(key);
        }
    } else {
        for (const auto& [key, maskTile] : maskTiles) {
            if (!hasPixels(maskTile)) continue;
            auto it = d->tiles.find(key);
            if (it == d->tiles.end() || !it->second || !it->second->pixels) continue;
            TileUtils::clear(it->second, maskTile, false);
            if (it->second->empty) doomed.push_back(key);
        }
    }
    for (int key : doomed) d->tiles.erase(key);
    if (updateBoundingBox) generateBoundingBox();
}
