/*
 * Reads and writes single layer pixels as four bytes, makes layers filled with one colour, and
 * assembles byte records field by field. The record builder appends to one vector and returns
 * itself, so chained calls lay the fields down in call order. A finished binary writer can be
 * copied into the same vector type for comparison.
 */
#pragma once
// Small fixtures shared by the layer and canvas tests.
#include "Layer.h"
#include "Tile.h"
#include "TileUtils.h"
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace layertest {

using Pixel = std::array<uint8_t, 4>;

// Copies through the returned pointer at once, so the lookup with both flags set has to yield
// writable storage for the coordinates a test passes.
inline void setPixel(Layer& layer, int x, int y, Pixel p) {
    std::memcpy(layer.getPixel(x, y, true, true), p.data(), 4);
}

inline Pixel pixel(const Layer& layer, int x, int y) {
    const unsigned char* p = layer.getPixel(x, y);
    // A null pixel pointer reads as four zeros, so tests can compare places where the layer holds
    // nothing.
    if (!p) return {0, 0, 0, 0};
    return {p[0], p[1], p[2], p[3]};
}

inline std::shared_ptr<Layer> solidLayer(int x0, int y0, int x1, int y1, Pixel p) {
    auto l = std::make_shared<Layer>();
    l->fillColorLayer(x0, y0, x1, y1, p[0], p[1], p[2], p[3]);
    l->generateBoundingBox();
    return l;
}

// Bytes of a little-endian record built by hand.
struct Bytes {
    std::vector<uint8_t> b;
    Bytes& u8(uint8_t v) {
        b.push_back(v);
        return *this;
    }
    Bytes& u32(uint32_t v) {
        // Shifting puts the low byte first on any host: 0x01020304 is stored as 04 03 02 01.
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
        return *this;
    }
    Bytes& i32(int32_t v) { return u32(uint32_t(v)); }
    Bytes& u64(uint64_t v) {
        for (int i = 0; i < 8; ++i) b.push_back(uint8_t(v >> (8 * i)));
        return *this;
    }
    Bytes& f32(float f) {
        uint32_t v;
        // Copies the bit pattern instead of converting the value: 1.0f becomes 0x3F800000.
        std::memcpy(&v, &f, 4);
        return u32(v);
    }
    Bytes& str(const std::string& s) {
        b.insert(b.end(), s.begin(), s.end());
        b.push_back(0);
        return *this;
    }
    // A 128-pixel tile record whose every pixel is `p`.
    Bytes& tile(Pixel p, bool empty = false) {
        // The last field equals the size of the pixels below, 128 * 128 * 4 = 65536 bytes. They
        // are appended even when `empty` is set, so the record's length does not depend on the
        // flag.
        u32(1).u8(empty ? 1 : 0).i32(128).u64(65536);
        for (int i = 0; i < 128 * 128; ++i) b.insert(b.end(), p.begin(), p.end());
        return *this;
    }
    Bytes& append(const std::vector<uint8_t>& more) {
        b.insert(b.end(), more.begin(), more.end());
        return *this;
    }
};

inline std::vector<uint8_t> bytesOf(const G3D::BinaryOutput& o) {
    return std::vector<uint8_t>(o.getCArray(), o.getCArray() + o.size());
}

} // namespace layertest
