/*
 * Renders a move or transform preview on a worker thread and hands the finished tile keys to the
 * caller as they come. The two sides share one TransformUpdatedTiles, whose mutex guards the key
 * queue and the busy flag. The polling loop ends when the flag is down and the queue is empty.
 */
#include "TransformPreviewTiles.h"
#include <chrono>
#include <future>
#include <mutex>
#include <thread>

void transformLayerTiles(const CanvasTransformToolState& state, Layer::TransformUpdatedTiles& tiles,
                         std::shared_ptr<Layer> source, std::shared_ptr<Layer> copy, std::shared_ptr<Layer> mask,
                         const G3D::Vector2& offset, const G3D::Matrix2D& transform, bool clone) {
    const bool working =
        source && (state == CanvasTransformToolState::Translate || state == CanvasTransformToolState::Transform ||
                   state == CanvasTransformToolState::Distort);
    // A null source ends here too, whatever the state. The flag must still fall, or the poll would
    // never end.
    if (!working) {
        std::lock_guard<std::mutex> lock(tiles.mutex);
        tiles.busy = false;
        return;
    }
    // The preview samples with Nearest and TransformLayersCommand with Bicubic, so their pixels
    // can differ.
    if (state == CanvasTransformToolState::Translate)
        source->translateCopy(copy, tiles, offset, mask, clone, false);
    else
        source->transformCopy(copy, tiles, transform, mask, TransformFilterType::Nearest,
                              state == CanvasTransformToolState::Transform, false);
}

void runTransformLayerTiles(const CanvasTransformToolState& state, std::shared_ptr<Layer> source,
                            std::shared_ptr<Layer> copy, std::shared_ptr<Layer> mask, const G3D::Vector2& offset,
                            const G3D::Matrix2D& transform, bool clone, const std::function<void(int)>& take) {
    Layer::TransformUpdatedTiles tiles;
    // Set before the thread starts, or the first poll could find an idle, empty queue and stop.
    tiles.busy = true;
    // A deferred task would never start while the loop polls, hence launch::async. The lambda
    // borrows `tiles`, which is declared before the future and so outlives the worker even if
    // `take` throws.
    std::future<void> task = std::async(std::launch::async, [&] {
        try {
            transformLayerTiles(state, tiles, source, copy, mask, offset, transform, clone);
        } catch (...) {
            // The poll below waits for the flag: a throwing worker must still clear it.
            std::lock_guard<std::mutex> lock(tiles.mutex);
            tiles.busy = false;
            throw;
        }
    });
    std::deque<int> ready;
    for (;;) {
        bool done = false;
        {
            std::lock_guard<std::mutex> lock(tiles.mutex);
            // `ready` is empty here, so the swap also empties the queue, and `take` later runs
            // without the lock.
            ready.swap(tiles.updatedTiles);
            done = !tiles.busy && ready.empty();
        }
        if (done) break;
        if (ready.empty()) {
            // The worker's own tile loop runs on every core; let it.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            continue;
        }
        for (int key : ready) take(key);
        ready.clear();
    }
    task.get();
}
