#pragma once
// Small fixtures shared by the effect and flood fill tests.
#include "Layer.h"
#include "Tile.h"
#include "TileUtils.h"
#include <array>
#include <cstring>
#include <memory>

namespace effecttest {

using Pixel = std::array<uint8_t, 4>;

inline void put(Layer& layer, int x, int y, Pixel p) { std::memcpy(layer.getPixel(x, y, true, true), p.data(), 4); }

inline Pixel at(const Layer& layer, int x, int y) {
    const unsigned char* p = layer.getPixel(x, y);
    if (!p) return {0, 0, 0, 0};
    return {p[0], p[1], p[2], p[3]};
}

// A layer whose rectangle [x0, x1) x [y0, y1) is one colour.
inline std::shared_ptr<Layer> filled(int x0, int y0, int x1, int y1, Pixel p) {
    auto l = std::make_shared<Layer>();
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) put(*l, x, y, p);
    l->generateBoundingBox();
    return l;
}

inline bool tileAllZero(const Tile& t) {
    for (size_t i = 0; i < t.byteCount(); ++i)
        if (t.pixels[i] != 0) return false;
    return true;
}

} // namespace effecttest
