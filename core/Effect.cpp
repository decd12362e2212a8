#include "Effect.h"
#include "Layer.h"
#include "Tile.h"
#include "TileUtils.h"
#include <tbb/parallel_for.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Pixel coordinates stay far inside int so that box arithmetic cannot wrap.
int toPixel(double v) { return int(std::clamp(v, -1073741824.0, 1073741824.0)); }

} // namespace

Effect::Effect(std::shared_ptr<Layer> source, std::shared_ptr<Layer> destination, std::shared_ptr<Layer> mask)
    : m_source(std::move(source)), m_destination(std::move(destination)), m_mask(std::move(mask)) {}

Effect::~Effect() = default;

void Effect::setLayers(std::shared_ptr<Layer> source, std::shared_ptr<Layer> destination) {
    m_source = std::move(source);
    m_destination = std::move(destination);
}

void Effect::setMaskLayer(std::shared_ptr<Layer> mask) { m_mask = std::move(mask); }

void Effect::process() {
    // Every tile init creates is processed right after, so its zeroing can
    // wait for its worker (unless other tiles' work reads it).
    m_zeroWhenProcessed = m_destination != m_source && m_destination != m_mask;
    init();
    m_zeroWhenProcessed = false;
    processTiles();
    m_unzeroed.clear();
    cleanup();
}

Effect::PixelBox Effect::pixelBox(const G3D::Rect2D& box) {
    PixelBox b;
    if (box.isEmpty() || !box.isFinite()) return b;
    b.x0 = toPixel(std::floor(double(box.x0())));
    b.y0 = toPixel(std::floor(double(box.y0())));
    b.x1 = b.x0 + toPixel(std::floor(double(box.width())));
    b.y1 = b.y0 + toPixel(std::floor(double(box.height())));
    b.valid = true;
    return b;
}

bool Effect::tileMissesBox(int tileX, int tileY, const PixelBox& box) {
    if (!box.valid) return true;
    const long long x = (long long)TileUtils::tileSize * tileX, y = (long long)TileUtils::tileSize * tileY;
    return x > box.x1 || y > box.y1 || x + 128 < box.x0 || y + 128 < box.y0;
}

void Effect::tileRange(int tileX, int tileY, const PixelBox& box, int& x0, int& y0, int& x1, int& y1) {
    x0 = std::max(128 * tileX, box.x0);
    y0 = std::max(128 * tileY, box.y0);
    x1 = std::min(box.x1, 128 * tileX + 128);
    y1 = std::min(box.y1, 128 * tileY + 128);
}

bool Effect::usable(const std::shared_ptr<Tile>& tile) {
    return tile && tile->pixels && tile->size == TileUtils::tileSize;
}

G3D::Rect2D Effect::effectBox() const {
    if (m_mask) return m_mask->boundingBox();
    return m_source ? m_source->boundingBox() : G3D::Rect2D::empty();
}

void Effect::layerTiles(std::unordered_set<int>& tiles, const std::shared_ptr<Layer>& layer, int reach) {
    if (!layer) return;
    for (const auto& [key, tile] : layer->tiles())
        if (tile && tile->pixels && !tile->empty) tiles.insert(key);
    if (reach < 1) return;
    const int rings = int(std::ceil(float(reach) / 128.0f));
    std::vector<int> keys;
    for (int ring = 0; ring < rings; ++ring) {
        keys.assign(tiles.begin(), tiles.end());
        for (int key : keys) {
            const uint32_t k = uint32_t(key);
            for (int dx = -1; dx <= 1; ++dx) {
                // Columns move in the high half of the key (wrapping with
                // it), rows inside the low 16 bits.
                const uint32_t column = (k & 0xFFFF0000u) + uint32_t(dx) * 0x10000u;
                for (int dy = -1; dy <= 1; ++dy) tiles.insert(int(column | ((k + uint32_t(dy)) & 0xFFFFu)));
            }
        }
    }
}

void Effect::processTiles() {
    std::unordered_set<int> set;
    set.max_load_factor(1.0f);
    adjustedTiles(set);
    const std::vector<int> keys(set.begin(), set.end());
    if (keys.empty()) return;
    auto run = [&](int key) {
        zeroIfFresh(key);
        processTile(TileUtils::keyX(key), TileUtils::keyY(key));
    };
    if (keys.size() == 1) {
        run(keys[0]);
        return;
    }
    tbb::parallel_for(
        size_t(0), keys.size(), size_t(1), [&](size_t i) { run(keys[i]); }, tbb::auto_partitioner());
}

void Effect::zeroIfFresh(int key) {
    if (!m_unzeroed.empty() && m_unzeroed.count(key) != 0)
        if (std::shared_ptr<Tile> t = m_destination->getTile(TileUtils::keyX(key), TileUtils::keyY(key)))
            if (t->pixels) std::memset(t->pixels, 0, size_t(t->byteCount()));
}

bool Effect::initTiles(bool regenerateBox) {
    if (!m_source || !m_destination) return false;
    if (regenerateBox) (m_mask ? m_mask : m_source)->generateBoundingBox();
    std::unordered_set<int> keys;
    keys.max_load_factor(1.0f);
    adjustedTiles(keys);
    // Created and put into the map here, on the calling thread: the tile
    // calls only look tiles up. Zeroing a large layer's worth of new tiles
    // costs about as much as a light effect itself, so that part runs in
    // parallel.
    std::vector<Tile*> fresh;
    for (int key : keys) {
        const int tx = TileUtils::keyX(key), ty = TileUtils::keyY(key);
        std::shared_ptr<Tile> tile = m_destination->getTile(tx, ty);
        if (!tile) {
            tile = std::make_shared<Tile>(TileUtils::tileSize, tx, ty, Tile::Uninitialised{});
            fresh.push_back(tile.get());
            m_destination->insertTile(tx, ty, tile);
        }
        tile->empty = false;
    }
    if (m_zeroWhenProcessed) {
        for (const Tile* t : fresh) m_unzeroed.insert(TileUtils::makeKey(t->x, t->y));
    } else {
        tbb::parallel_for(size_t(0), fresh.size(), [&](size_t i) {
            if (fresh[i]->pixels) std::memset(fresh[i]->pixels, 0, size_t(fresh[i]->byteCount()));
        });
    }
    return true;
}

void Effect::maskStep(int tileX, int tileY, const std::shared_ptr<Tile>& destinationTile) const {
    if (!m_mask || !usable(destinationTile)) return;
    std::shared_ptr<Tile> maskTile = m_mask->getTile(tileX, tileY);
    if (usable(maskTile)) {
        TileUtils::clear(destinationTile, maskTile, true);
    } else {
        std::memset(destinationTile->pixels, 0, destinationTile->byteCount());
        destinationTile->empty = true;
    }
}

void Effect::processTileComped(int tileX, int tileY) {
    processTile(tileX, tileY);
    if (!m_mask || !m_source || !m_destination) return;
    std::shared_ptr<Tile> sourceTile = m_source->getTile(tileX, tileY);
    if (!usable(sourceTile) || sourceTile->empty) return;
    std::shared_ptr<Tile> destinationTile = m_destination->getTile(tileX, tileY);
    std::shared_ptr<Tile> maskTile = m_mask->getTile(tileX, tileY);
    if (maskTile) {
        if (usable(destinationTile) && usable(maskTile)) TileUtils::blend(destinationTile, sourceTile, maskTile, true);
    } else if (destinationTile) {
        // Copied into the tile that init created rather than replacing the
        // map entry: other workers read the map at the same time.
        *destinationTile = *sourceTile;
    }
}
