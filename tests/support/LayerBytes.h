#pragma once
// A layer's pixels tile by tile, to compare layers byte for byte.
#include "Layer.h"
#include "Tile.h"
#include <cstdint>
#include <map>
#include <vector>

namespace quilltest {

// Every tile that has pixels, by key.
inline std::map<int, std::vector<uint8_t>> tileBytes(const Layer& layer) {
    std::map<int, std::vector<uint8_t>> out;
    for (const auto& [key, tile] : layer.tiles())
        if (tile && tile->pixels) out[key].assign(tile->pixels, tile->pixels + tile->byteCount());
    return out;
}

// Only the tiles with a pixel that is not wholly transparent: a cleared
// tile left in place compares equal to no tile.
inline std::map<int, std::vector<uint8_t>> paintedTileBytes(const Layer& layer) {
    std::map<int, std::vector<uint8_t>> out = tileBytes(layer);
    for (auto it = out.begin(); it != out.end();) {
        bool any = false;
        for (size_t i = 3; i < it->second.size() && !any; i += 4) any = it->second[i] != 0;
        it = any ? std::next(it) : out.erase(it);
    }
    return out;
}

} // namespace quilltest
