#include "TileUtils.h"
#include "Tile.h"
#include <algorithm>

void TileUtils::blend(std::shared_ptr<Tile> dst, std::shared_ptr<Tile> src, std::shared_ptr<Tile> mask, bool invert) {
    // Tiles read from a file may carry another edge length; walking them by
    // one pixel index would run off the smaller buffer.
    if (mask->size != dst->size || (src && src->size != dst->size)) return;
    const int64_t n = int64_t(dst->size) * dst->size;
    uint8_t* d = dst->pixels;
    const uint8_t* m = mask->pixels;
    if (src && !src->empty) {
        const uint8_t* s = src->pixels;
        for (int64_t i = 0; i < n; ++i, d += 4, s += 4, m += 4) {
            const uint32_t f = invert ? 255u - m[3] : m[3];
            const uint32_t g = 255u - f;
            uint32_t r = (d[0] * g) >> 8, gr = (d[1] * g) >> 8, b = (d[2] * g) >> 8, a = (d[3] * g) >> 8;
            if (s[3] != 0) {
                r += (f * s[0]) >> 8;
                gr += (f * s[1]) >> 8;
                b += (f * s[2]) >> 8;
                a += (f * s[3]) >> 8;
            } else {
                // A transparent source pixel counts as full colour.
                r += f;
                gr += f;
                b += f;
            }
            d[0] = uint8_t(std::min(r, 255u));
            d[1] = uint8_t(std::min(gr, 255u));
            d[2] = uint8_t(std::min(b, 255u));
            d[3] = uint8_t(std::min(a, 255u));
        }
    } else {
        for (int64_t i = 0; i < n; ++i, d += 4, m += 4) {
            const uint32_t keep = invert ? m[3] : 255u - m[3];
            d[3] = uint8_t((keep * d[3]) >> 8);
        }
    }
    dst->empty = false;
}

void TileUtils::clear(std::shared_ptr<Tile> dst, std::shared_ptr<Tile> mask, bool outside) {
    if (mask->size != dst->size) return;
    const int64_t n = int64_t(dst->size) * dst->size;
    uint8_t* d = dst->pixels;
    const uint8_t* m = mask->pixels;
    int64_t transparent = 0;
    for (int64_t i = 0; i < n; ++i, d += 4, m += 4) {
        const uint32_t a = d[3];
        if (a == 0) {
            ++transparent;
            continue;
        }
        const uint32_t w = m[3];
        const uint32_t full = outside ? 0u : 255u; // mask value that clears the pixel
        const uint32_t none = outside ? 255u : 0u; // mask value that leaves it
        if (w == none) continue;
        if (w == full) {
            d[3] = 0;
            ++transparent;
        } else {
            const uint32_t keep = outside ? w : 255u - w;
            d[3] = uint8_t((a * keep) >> 8);
        }
    }
    dst->empty = (transparent == n);
}
