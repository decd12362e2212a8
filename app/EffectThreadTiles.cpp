/*
 * Computes a live preview of an effect tile by tile on worker threads while the calling thread
 * collects the finished tiles. previewEffectLayer() picks the tiles in view, starts
 * updateEffectTileAsync() on them and polls the shared EffectThreadTiles, handing over each batch
 * as it completes. The mutex in that struct guards its flags, through which the two sides also
 * signal a stop. applyPreviewTiles() copies tiles by key into the replacement layer.
 */
#include "EffectThreadTiles.h"
#include "Effect.h"
#include "Layer.h"
#include "Tile.h"
#include "TileUtils.h"
// Qt's precompiled headers define `emit`, a name oneTBB uses.
#pragma push_macro("emit")
#undef emit
#include <tbb/parallel_for.h>
#pragma pop_macro("emit")
#include <algorithm>
#include <chrono>
#include <future>
#include <thread>

// Keeps the three lists the same length, so one index serves a tile and its flags. It takes no
// lock, so all tiles are added before the workers start.
void EffectThreadTiles::add(int key) {
    tiles.push_back(key);
    processed.push_back(false);
    uploaded.push_back(false);
}

// The view has a tile table and bounding box of its own but keeps the layer's uuid. A null layer
// gives null.
std::shared_ptr<Layer> shareTiles(const std::shared_ptr<Layer>& layer) {
    if (!layer) return nullptr;
    auto view = std::make_shared<Layer>(layer->label(), layer->type());
    view->setUuid(layer->uuid());
    view->tiles() = layer->tiles();
    view->generateBoundingBox();
    return view;
}

// Tiles are 128 pixels wide and the edges count as touching. For an area spanning x 0 to 128,
// columns -1, 0 and 1 all pass in x, while column 2, starting at 256, does not.
bool tileTouchesArea(int key, const G3D::Rect2D& area) {
    if (area.isEmpty()) return false;
    const double x = 128.0 * TileUtils::keyX(key), y = 128.0 * TileUtils::keyY(key);
    return x <= area.x1() && x + 128 >= area.x0() && y <= area.y1() && y + 128 >= area.y0();
}

// A set has no useful order, so the keys are sorted by row, then by column.
std::vector<int> visiblePreviewKeys(const std::unordered_set<int>& keys, const G3D::Rect2D& area) {
    std::vector<int> out;
    for (int key : keys)
        if (tileTouchesArea(key, area)) out.push_back(key);
    std::sort(out.begin(), out.end(), [](int a, int b) {
        const int ya = TileUtils::keyY(a), yb = TileUtils::keyY(b);
        return ya != yb ? ya < yb : TileUtils::keyX(a) < TileUtils::keyX(b);
    });
    return out;
}

void updateEffectTileAsync(std::shared_ptr<Effect>& effect, EffectThreadTiles& tiles) {
    auto one = [&](size_t i) {
        {
            // After a stop, tiles not yet begun are skipped; those already under way run to their
            // end.
            std::lock_guard<std::mutex> lock(tiles.mutex);
            if (!tiles.running) return;
        }
        const int key = tiles.tiles[i];
        // The key packs two signed 16-bit numbers, and the cast restores the sign of the lower
        // one: 0x0002FFFF gives 2 and -1.
        effect->processTileComped(key >> 16, int(int16_t(key & 0xFFFF)));
        std::lock_guard<std::mutex> lock(tiles.mutex);
        // Set only after the tile is done, under the lock, so a thread that sees the flag also
        // sees the finished pixels.
        tiles.processed[i] = true;
    };
    if (tiles.tiles.size() == 1) {
        one(0);
        return;
    }
    tbb::parallel_for(size_t(0), tiles.tiles.size(), size_t(1), one, tbb::auto_partitioner());
}

// Returns true once every visible tile was handed over, false if interrupted. Both callbacks run
// on the calling thread with the mutex free.
bool previewEffectLayer(std::shared_ptr<Effect>& effect, EffectPreviewLayer& layer,
                        const std::function<bool()>& interrupted,
                        const std::function<void(const std::vector<int>&)>& handOver) {
    effect->setLayers(layer.source, layer.result);
    effect->setMaskLayer(layer.mask);
    effect->init();

    // The replacement's own tiles, and those the effect reaches beyond them
    // (a blur's spill), as far as the view shows them.
    std::unordered_set<int> candidates(layer.replacementKeys.begin(), layer.replacementKeys.end());
    effect->adjustedTiles(candidates);
    EffectThreadTiles tiles;
    for (int key : visiblePreviewKeys(candidates, layer.visible)) tiles.add(key);

    // The task uses effect and tiles by reference, so each return waits for it. Declared after
    // tiles, it is also destroyed first, and a future from std::async waits in its destructor.
    std::future<void> task;
    if (!tiles.tiles.empty()) task = std::async(std::launch::async, [&] { updateEffectTileAsync(effect, tiles); });

    std::vector<int> handed;
    bool complete = tiles.tiles.empty();
    while (!complete) {
        if (interrupted()) {
            {
                std::lock_guard<std::mutex> lock(tiles.mutex);
                tiles.running = false;
            }
            // The workers may still be inside the effect, so cleanup() has to wait for them.
            task.wait();
            effect->cleanup();
            return false;
        }
        // Holds only if a pass finds nothing pending and nothing new. The pass that hands over the
        // last tile therefore leads to one more, which checks interrupted() again.
        complete = true;
        handed.clear();
        for (size_t i = 0; i < tiles.tiles.size(); ++i) {
            bool processed, uploaded;
            {
                std::lock_guard<std::mutex> lock(tiles.mutex);
                processed = tiles.processed[i];
                uploaded = tiles.uploaded[i];
            }
            if (!processed) {
                complete = false;
            } else if (!uploaded) {
                handed.push_back(tiles.tiles[i]);
                std::lock_guard<std::mutex> lock(tiles.mutex);
                tiles.uploaded[i] = true;
                complete = false;
            }
        }
        if (!handed.empty()) handOver(handed);
        if (!complete) std::this_thread::sleep_for(std::chrono::microseconds(10));
    }
    // Every tile is marked processed by now, so no worker is still computing one. The task is not
    // valid when there were no visible tiles.
    effect->cleanup();
    if (task.valid()) task.wait();
    return true;
}

// Each key takes the result's tile, else the source's; if neither has one, the replacement's tile
// is removed.
void applyPreviewTiles(const EffectPreviewLayer& layer, const std::vector<int>& keys) {
    if (!layer.replacement) return;
    for (int key : keys) {
        const int tx = TileUtils::keyX(key), ty = TileUtils::keyY(key);
        std::shared_ptr<Tile> from = layer.result ? layer.result->getTile(tx, ty) : nullptr;
        if (!from && layer.source) from = layer.source->getTile(tx, ty);
        if (!from) {
            layer.replacement->removeTile(tx, ty);
            continue;
        }
        std::shared_ptr<Tile> to = layer.replacement->getTile(tx, ty);
        if (to) {
            *to = *from;
        } else {
            // A copy, so the replacement does not share the tile object with result or source.
            to = std::make_shared<Tile>(*from);
            layer.replacement->insertTile(tx, ty, to);
        }
        layer.replacement->updateTile(to);
    }
}
