#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

class Layer;
class TileSnapshot;

// What a pixel command holds for undo and redo: tiles, and their pixel
// bytes. Read by the tests and the benchmarks.
struct UndoFootprint {
    size_t tiles = 0;
    uint64_t bytes = 0;

    void add(const TileSnapshot& snapshot);
    // The layer's tiles, and with `children` those of every layer below it.
    void add(const std::shared_ptr<Layer>& layer, bool children = false);
};

// Implemented by the commands that keep pixels for undo.
class PixelUndoData {
public:
    virtual ~PixelUndoData() = default;
    virtual UndoFootprint undoFootprint() const = 0;
};
