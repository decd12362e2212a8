#include "EffectGaussianBlur.h"
#include "Layer.h"
#include "TileUtils.h"
#include "VectorQuotient.h"
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <new>
#include <memory>

namespace {

using namespace vectorquotient;

// Floor of a / b for 0 <= a and 0 < b: a double quotient, then corrected.
inline int64_t quotient(int64_t a, int64_t b) {
    int64_t q = int64_t(double(a) / double(b));
    if (q * b > a)
        --q;
    else if ((q + 1) * b <= a)
        ++q;
    return q;
}

inline uint8_t clampByte(int64_t v) { return uint8_t(v <= 0 ? 0 : v >= 255 ? 255 : v); }

// The five sums a blurred pixel needs, over a weighted window:
// den = weight x (alpha + alpha >> 7, or 1 when transparent),
// alpha = weight x alpha, c[k] = weight x (alpha + alpha >> 7) x colour.
struct Sums {
    std::vector<int64_t> q[5];
    void resize(size_t n) {
        for (auto& v : q) v.assign(n, 0);
    }
};

// Adds w times the quantities of one buffer row to the sums.
inline void addRow(Sums& s, const uint8_t* row, int w, int64_t weight) {
    int64_t* den = s.q[0].data();
    int64_t* al = s.q[1].data();
    int64_t* c0 = s.q[2].data();
    int64_t* c1 = s.q[3].data();
    int64_t* c2 = s.q[4].data();
    for (int x = 0; x < w; ++x) {
        const int a = row[x * 4 + 3];
        const int g = a + (a >> 7);
        den[x] += weight * (g + (a == 0));
        al[x] += weight * a;
        c0[x] += weight * (g * row[x * 4]);
        c1[x] += weight * (g * row[x * 4 + 1]);
        c2[x] += weight * (g * row[x * 4 + 2]);
    }
}

// One step of a sliding tent: tent += ahead - behind.
inline void advance(Sums& tent, const Sums& ahead, const Sums& behind, int w) {
    for (int i = 0; i < 5; ++i) {
        int64_t* t = tent.q[i].data();
        const int64_t* a = ahead.q[i].data();
        const int64_t* b = behind.q[i].data();
        for (int x = 0; x < w; ++x) t[x] += a[x] - b[x];
    }
}

// Tent weight sum over the offsets -r..r that land inside 0..n-1.
int64_t coveredWeight(int at, int r, int n) {
    int64_t s = 0;
    for (int d = -r; d <= r; ++d)
        if (at + d >= 0 && at + d < n) s += r + 1 - std::abs(d);
    return s;
}

// Radii up to narrowReach run a kernel in 32-bit lanes: every sum fits
// (colour 65280 (r + 1)^4 < 2^31), and one tent of alpha and one of den
// stay below 2^16, so the two share a lane in the vertical pass. Up to
// packedReach even the final sums of alpha and of den - alpha (a count of
// pixels with alpha 0 or >= 128) share a lane: 20 and 12 bits.
constexpr int narrowReach = 12;
constexpr int packedReach = 6;
constexpr int packedShift = 20;

using u32x4 = uint32_t __attribute__((vector_size(16)));
using u32x8 = uint32_t __attribute__((vector_size(32)));
using u32x16 = uint32_t __attribute__((vector_size(64)));
using u16x16 = uint16_t __attribute__((vector_size(32)));
using u8x4 = uint8_t __attribute__((vector_size(4)));
using u8x8 = uint8_t __attribute__((vector_size(8)));
using u8x16 = uint8_t __attribute__((vector_size(16)));
using u8x32 = uint8_t __attribute__((vector_size(32)));

// A grow-only array of vectors, aligned for them (std::vector does not
// keep the vector types' alignment).
class VectorBuffer {
public:
    VectorBuffer() = default;
    VectorBuffer(const VectorBuffer&) = delete;
    VectorBuffer& operator=(const VectorBuffer&) = delete;
    ~VectorBuffer() { release(); }
    // Room for n vectors, contents undefined.
    u32x8* reserve(size_t n) {
        if (n > m_capacity) {
            release();
            m_data = static_cast<u32x8*>(::operator new (n * sizeof(u32x8), std::align_val_t{64}));
            m_capacity = n;
        }
        return m_data;
    }
    // n zeroed vectors.
    u32x8* assign(size_t n) {
        reserve(n);
        std::memset(static_cast<void*>(m_data), 0, n * sizeof(u32x8));
        return m_data;
    }

private:
    void release() {
        if (m_data) ::operator delete (m_data, std::align_val_t{64});
        m_data = nullptr;
        m_capacity = 0;
    }
    u32x8* m_data = nullptr;
    size_t m_capacity = 0;
};

// Per-thread scratch, kept between tiles so that the workers do not go to
// the allocator for every tile.
struct Scratch {
    VectorBuffer q, tent, step, row, zero, columnPairs, weightedPairs, columnQuads, diff;
    std::vector<int32_t> columnWeight = std::vector<int32_t>(129);
};
thread_local Scratch t_scratch;

// Tiles in one run of the narrow kernel down a column: enough that the
// margins are paid once for several tiles, few enough that a layer still
// splits into many jobs for the threads.
constexpr int columnTiles = 4;

// The narrow kernel's inputs for a column of up to columnTiles tiles: a
// W x H region of source pixels and the output range inside it.
struct NarrowJob {
    // Source tile pixels over the region (it spans at most three tiles
    // across and columnTiles + 2 down), null where the source has none; the
    // region's top left lies (x0, y0) into the first tile.
    const uint8_t* tiles[columnTiles + 2][3];
    int x0, y0;
    int W, H, r, ox0, ox1, oy0, oy1;
    // Destination tiles down the column; region row y is row outTop + y
    // counted from the first one's top, and column ox0 is its pixel
    // outColumn.
    uint8_t* outTiles[columnTiles];
    int outTop, outColumn;
    Scratch* scratch;
};

// Per-pixel quantities of n pixels: g r, g g, g b, then alpha with either
// den << 16 or (den - alpha) << packedShift.
// The helpers are always inlined so that each build of blurNarrow compiles
// them for its own instruction set.
#define QUILL_INLINE inline __attribute__((always_inline))

template <bool Packed, Vectors V>
QUILL_INLINE void quantities(const uint8_t* p, uint32_t* q, int n) {
    const u32x8 one = {1, 1, 1, 1, 1, 1, 1, 1};
    const u32x8 high = {0, 0, 0, ~0u, 0, 0, 0, ~0u};
    // From eight channels in 32-bit lanes.
    auto fromLanes = [&](const u32x8& v, uint32_t* out) __attribute__((always_inline)) {
        const u32x8 a = __builtin_shufflevector(v, v, 3, 3, 3, 3, 7, 7, 7, 7);
        const u32x8 half = a >> 7;
        const u32x8 extra = half - u32x8(a == 0); // the comparison gives ~0 where true
        const u32x8 factor = __builtin_shufflevector(a + half, one, 0, 1, 2, 8, 4, 5, 6, 8);
        // Each product is below 2^16 and the high halves are zero, so a
        // 16-bit multiply gives the same lanes at less cost.
        const u32x8 product = u32x8(u16x16(v) * u16x16(factor));
        const u32x8 q8 = product + ((Packed ? extra << packedShift : (a + extra) << 16) & high);
        std::memcpy(out, &q8, sizeof q8);
    };
#if QUILL_VECTOR_ASM
    if constexpr (V != Vectors::Plain) {
        // Two pixels widened to eight lanes by one instruction (the
        // compiler's own widening goes a byte at a time).
        using Bytes = uint8_t[8];
        auto widen = [](const uint8_t* from, u32x8& v) __attribute__((always_inline)) {
            asm("vpmovzxbd %1, %0" : "=x"(v) : "m"(*reinterpret_cast<const Bytes*>(from)));
        };
        for (; n >= 4; n -= 4, p += 16, q += 16) {
            u32x8 v, w;
            widen(p, v);
            widen(p + 8, w);
            fromLanes(v, q);
            fromLanes(w, q + 8);
        }
    }
#endif
    if constexpr (Packed && V != Vectors::Plain) {
        // Four pixels in 16-bit lanes (every product fits), ordered 0, 2, 1,
        // 3 so that interleaving the products with the alpha lanes' high
        // halves, extra << 4, gives the pixels in order in 32-bit lanes.
        const u16x16 one = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, none{};
        for (; n >= 4; n -= 4, p += 16, q += 16) {
            u8x16 bytes;
            std::memcpy(&bytes, p, 16);
            const u16x16 v = __builtin_convertvector(
                __builtin_shufflevector(bytes, bytes, 0, 1, 2, 3, 8, 9, 10, 11, 4, 5, 6, 7, 12, 13, 14, 15), u16x16);
            const u16x16 a = __builtin_shufflevector(v, v, 3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15);
            const u16x16 half = a >> 7;
            const u16x16 extra = half - u16x16(a == 0); // the comparison gives ~0 where true
            const u16x16 factor =
                __builtin_shufflevector(a + half, one, 0, 1, 2, 16, 4, 5, 6, 16, 8, 9, 10, 16, 12, 13, 14, 16);
            const u16x16 product = v * factor;
            const u16x16 high = __builtin_shufflevector(u16x16(extra << 4), none, 16, 16, 16, 3, 16, 16, 16, 7, 16, 16,
                                                        16, 11, 16, 16, 16, 15);
            const u16x16 first =
                __builtin_shufflevector(product, high, 0, 16, 1, 17, 2, 18, 3, 19, 8, 24, 9, 25, 10, 26, 11, 27);
            const u16x16 second =
                __builtin_shufflevector(product, high, 4, 20, 5, 21, 6, 22, 7, 23, 12, 28, 13, 29, 14, 30, 15, 31);
            std::memcpy(q, &first, sizeof first);
            std::memcpy(q + 8, &second, sizeof second);
        }
    }
    // Two pixels at a time.
    auto two = [&](const u8x16& bytes, uint32_t* out) __attribute__((always_inline)) {
        const u8x16 none{};
        fromLanes(u32x8(__builtin_shufflevector(bytes, none, 0, 16, 16, 16, 1, 16, 16, 16, 2, 16, 16, 16, 3, 16, 16, 16,
                                                4, 16, 16, 16, 5, 16, 16, 16, 6, 16, 16, 16, 7, 16, 16, 16)),
                  out);
    };
    int i = 0;
    for (; i + 4 <= n; i += 4, p += 16, q += 16) {
        u8x16 bytes;
        std::memcpy(&bytes, p, 16);
        two(bytes, q);
        two(__builtin_shufflevector(bytes, bytes, 8, 9, 10, 11, 12, 13, 14, 15, 8, 9, 10, 11, 12, 13, 14, 15), q + 8);
    }
    for (; i < n; ++i, p += 4, q += 4) {
        const uint32_t a = p[3], extra = (a >> 7) + (a == 0), g = a + (a >> 7);
        q[0] = g * p[0];
        q[1] = g * p[1];
        q[2] = g * p[2];
        q[3] = Packed ? a | extra << packedShift : a | (a + extra) << 16;
    }
}

// The quotients of two pixels of the packed kernel: their packed tents h
// (alpha, and den - alpha above packedShift, in the alpha lanes) and the
// window weights (in the alpha lanes).
template <Vectors V>
QUILL_INLINE void packedQuotients(const u32x8& h, const u32x8& low, const u32x8& weight, i32x8& q) {
    const u32x8 alpha = h & low;
    const u32x8 den = alpha + (h >> packedShift);
    const i32x8 num = i32x8(alpha);
    const i32x8 div = i32x8(__builtin_shufflevector(den, weight, 3, 3, 3, 11, 7, 7, 7, 15));
    floorQuotient<V, i32x8, f32x8>(num, div, q);
}

// The same, out to eight bytes.
template <Vectors V>
QUILL_INLINE void packedPair(const u32x8& h, const u32x8& low, const u32x8& weight, u8x8& bytes) {
    i32x8 q;
    packedQuotients<V>(h, low, weight, q);
    // Every quotient fits a byte: keep the low byte of each lane.
    const u8x16 halves = __builtin_shufflevector(u8x16(__builtin_shufflevector(q, q, 0, 1, 2, 3)),
                                                 u8x16(__builtin_shufflevector(q, q, 4, 5, 6, 7)), 0, 4, 8, 12, 16, 20,
                                                 24, 28, 0, 0, 0, 0, 0, 0, 0, 0);
    bytes = __builtin_shufflevector(halves, halves, 0, 1, 2, 3, 4, 5, 6, 7);
}

// Sixteen quotients (pixels x, x + 1 in a, x + 2, x + 3 in b), each 0..255,
// to their bytes in order.
template <Vectors V>
QUILL_INLINE void narrowFour(const i32x8& a, const i32x8& b, u8x16& bytes) {
#if QUILL_VECTOR_ASM
    if constexpr (V != Vectors::Plain) {
        // Packing with saturation keeps the values; it leaves the pixels in
        // the order x, x + 2 | x + 1, x + 3 in 32-bit lanes 0, 1 | 4, 5.
        const i32x8 order = {0, 4, 1, 5, 0, 0, 0, 0};
        i32x8 t;
        asm("vpackusdw %[b], %[a], %[t]\n\t"
            "vpackuswb %[t], %[t], %[t]\n\t"
            "vpermd %[t], %[order], %[t]"
            : [t] "=&x"(t)
            : [a] "x"(a), [b] "x"(b), [order] "x"(order));
        bytes = u8x16(__builtin_shufflevector(t, t, 0, 1, 2, 3));
        return;
    }
#endif
    // The clamps change nothing; they let the compiler narrow by packing
    // with saturation (four operations in place of nine shuffles).
    const i32x16 q = __builtin_shufflevector(a, b, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const i32x16 none{}, most = none + 255;
    const i32x16 low = q < none ? none : q;
    bytes = __builtin_convertvector(low > most ? most : low, u8x16);
}

// Sliding tent in both directions, as the wide path, on the per-pixel
// quantities in 32-bit lanes: down the columns two at a time, then along
// each row.
// Halves: the packed kernel's horizontal pass takes one pixel per 128-bit
// vector, stepping its tent one pixel at a time, for processors whose 256-bit
// operations run as two 128-bit halves (there the two-pixel steps cost more
// than they save).
template <bool Packed, Vectors V, bool Halves = false>
QUILL_INLINE void blurNarrowBody(const NarrowJob& job) {
    // Sixteen-lane steps only where registers hold sixteen lanes: with eight,
    // the compiler keeps sixteen-lane sums in memory.
    constexpr bool Quads = V == Vectors::Avx512;
    const int W = job.W, H = job.H, r = job.r;
    // Two columns per vector, with empty columns each side for the
    // horizontal pass (an even number, so the vectors stay aligned).
    const int pairs = (W + 1) / 2, padPairs = (r + 9) / 2, rowPairs = pairs + 2 * padPairs;
    Scratch& s = *job.scratch;
    // Quantities of the rows the vertical pass reads, y - r .. y + r + 2 at
    // row y, in a ring small enough for the first-level cache; each row is
    // made once, straight from the source tiles.
    const int ringRows = 2 * r + 3;
    u32x8* ring = s.q.reserve(size_t(ringRows) * size_t(pairs));
    // Source rows are fetched a few rows ahead of use: each tile row is a
    // separate short stream (the region spans up to three tiles), which the
    // hardware prefetchers pick up too late. Eight rows ahead rather than
    // four keeps ahead of memory when other work shares the caches.
    constexpr int fetchAhead = 8;
    auto fetchRow = [&](int y) __attribute__((always_inline)) {
        const int ty = (job.y0 + y) >> 7;
        const size_t rowOffset = size_t((job.y0 + y) & 127) * 128 * 4;
        for (int x = 0; x < W;) {
            const int tx = (job.x0 + x) >> 7, inTile = (job.x0 + x) & 127, n = std::min(W - x, 128 - inTile);
            if (const uint8_t* t = job.tiles[ty][tx]) {
                const uint8_t* p = t + rowOffset + size_t(inTile) * 4;
                for (int b = 0; b < n * 4; b += 64) __builtin_prefetch(p + b);
                __builtin_prefetch(p + n * 4 - 1);
            }
            x += n;
        }
    };
    auto makeRow = [&](int y) __attribute__((always_inline)) {
        if (y + fetchAhead < H) fetchRow(y + fetchAhead);
        uint32_t* q = reinterpret_cast<uint32_t*>(ring + size_t(y % ringRows) * size_t(pairs));
        const int ty = (job.y0 + y) >> 7;
        const size_t rowOffset = size_t((job.y0 + y) & 127) * 128 * 4;
        for (int x = 0; x < W;) {
            const int tx = (job.x0 + x) >> 7, inTile = (job.x0 + x) & 127, n = std::min(W - x, 128 - inTile);
            if (const uint8_t* t = job.tiles[ty][tx])
                quantities<Packed, V>(t + rowOffset + size_t(inTile) * 4, q + size_t(x) * 4, n);
            else
                // A missing tile reads as transparent pixels, which count in den.
                for (uint32_t* p = q + size_t(x) * 4; p < q + size_t(x + n) * 4; p += 4) {
                    p[0] = p[1] = p[2] = 0;
                    p[3] = Packed ? 1u << packedShift : 1u << 16;
                }
            x += n;
        }
        if (W % 2 != 0) std::memset(q + size_t(W) * 4, 0, 16);
    };
    const u32x8 zero{};
    const u32x8* zeroRow = s.zero.assign(size_t(pairs));
    // Rows outside the region add nothing.
    auto qRow = [&](int y) __attribute__((always_inline))->const u32x8* {
        return y >= 0 && y < H ? ring + size_t(y % ringRows) * size_t(pairs) : zeroRow;
    };
    for (int k = std::max(0, job.oy0 - r); k <= std::min(H - 1, job.oy0 + r + 1); ++k) makeRow(k);

    // Vertical state per column: the tent at the current row and its step
    // to the next row.
    u32x8* tent = s.tent.assign(size_t(rowPairs)) + padPairs;
    u32x8* step = s.step.assign(size_t(pairs));
    for (int k = std::max(0, job.oy0 - r); k <= std::min(H - 1, job.oy0 + r + 1); ++k) {
        const int d = k - job.oy0;
        const uint32_t wt = d <= r ? uint32_t(r + 1 - std::abs(d)) : 0u, ws = d >= 1 ? 1u : ~0u;
        const u32x8* q = qRow(k);
        for (int i = 0; i < pairs; ++i) {
            tent[i] += wt * q[i];
            step[i] += ws * q[i];
        }
    }

    // Window weights: colour divides by den, alpha by the tent's weight
    // that lies inside the region.
    int32_t* columnWeight = s.columnWeight.data();
    for (int x = job.ox0; x < job.ox1; ++x) columnWeight[x - job.ox0] = int32_t(coveredWeight(x, r, W));
    columnWeight[job.ox1 - job.ox0] = 1; // read past the last pixel of an odd row
    // The same for pixel pairs, in the lanes of the packed kernel's alpha.
    u32x8* columnPairs = s.columnPairs.assign(size_t(job.ox1 - job.ox0 + 1) / 2);
    for (int i = 0; 2 * i < job.ox1 - job.ox0; ++i) {
        columnPairs[i][3] = uint32_t(columnWeight[2 * i]);
        columnPairs[i][7] = uint32_t(columnWeight[2 * i + 1]);
    }
    // The pairs' weights times the row's, made again only when the row's
    // weight changes (it does only near the region's top and bottom).
    u32x8* weightedPairs = s.weightedPairs.reserve(size_t(job.ox1 - job.ox0 + 1) / 2);
    int32_t weightedFor = -1;
    // And for groups of four pixels.
    u32x16* columnQuads = reinterpret_cast<u32x16*>(s.columnQuads.assign(2 * size_t((job.ox1 - job.ox0 + 3) / 4)));
    for (int i = 0; 4 * i + 3 < job.ox1 - job.ox0; ++i)
        for (int k = 0; k < 4; ++k) columnQuads[i][4 * k + 3] = uint32_t(columnWeight[4 * i + k]);

    // Five-quantity rows: (g r, g g, g b, alpha, den) per column, with r + 2
    // empty columns each side.
    const int pad = r + 2;
    u32x8* row = Packed ? nullptr : s.row.assign(size_t(W) + 2 * size_t(pad)) + pad;
    const u32x8 keep = {~0u, ~0u, ~0u, 0xFFFFu, ~0u, 0u, 0u, 0u};
    const u32x8 shift = {0, 0, 0, 0, 16, 0, 0, 0};

    for (int y = job.oy0; y < job.oy1; ++y) {
        const int32_t rowWeight = int32_t(coveredWeight(y, r, H));
        const uint32_t* t = reinterpret_cast<const uint32_t*>(tent);
        const int outRow = job.outTop + y;
        uint8_t* out = job.outTiles[outRow >> 7] + (size_t(outRow & 127) * 128 + size_t(job.outColumn)) * 4;
        if constexpr (Packed) {
            // Two pixels at a time: h holds the tents of x and x + 1, hs
            // their steps; each move of two adds the second differences.
            // Columns x and x + 1 of the tent row.
            auto at = [&](int x, u32x8& v) __attribute__((always_inline)) { std::memcpy(&v, t + 4 * x, sizeof v); };
            // Second differences of the tent row at x and x + 1.
            auto second = [&](int x, u32x8& out) __attribute__((always_inline)) {
                u32x8 ahead, here, behind;
                at(x + r + 2, ahead);
                at(x + 1, here);
                at(x - r, behind);
                out = ahead - 2 * here + behind;
            };
            u32x8 h, hs;
            const u32x8 low = {~0u, ~0u, ~0u, (1u << packedShift) - 1, ~0u, ~0u, ~0u, (1u << packedShift) - 1};
            if (rowWeight != weightedFor) {
                for (int i = 0; 2 * i < job.ox1 - job.ox0; ++i) weightedPairs[i] = uint32_t(rowWeight) * columnPairs[i];
                weightedFor = rowWeight;
            }
            int x = job.ox0;
            if constexpr (Halves) {
                auto at1 = [&](int x, u32x4& v) __attribute__((always_inline)) {
                    std::memcpy(&v, t + 4 * x, sizeof v);
                };
                u32x4 h1{}, hs1{};
                for (int d = -r; d <= r + 1; ++d) {
                    u32x4 v;
                    at1(x + d, v);
                    if (d <= r) h1 += uint32_t(r + 1 - std::abs(d)) * v;
                    hs1 += d >= 1 ? v : -v;
                }
                const u32x4 low1 = {~0u, ~0u, ~0u, (1u << packedShift) - 1};
                // A pair of weights is two columns' worth of four lanes.
                const u32x4* weights = reinterpret_cast<const u32x4*>(weightedPairs);
                auto one = [&](int x, i32x4& q) __attribute__((always_inline)) {
                    const u32x4 alpha = h1 & low1;
                    const u32x4 den = alpha + (h1 >> packedShift);
                    const i32x4 div = i32x4(__builtin_shufflevector(den, weights[x - job.ox0], 3, 3, 3, 7));
                    floorQuotient<V, i32x4, f32x4>(i32x4(alpha), div, q);
                    u32x4 ahead, here, behind;
                    at1(x + r + 2, ahead);
                    at1(x + 1, here);
                    at1(x - r, behind);
                    h1 += hs1;
                    hs1 += ahead - 2 * here + behind;
                };
                const int end = job.ox1 - 3;
                for (; x < end; x += 4, out += 16) {
                    i32x4 q0, q1, q2, q3;
                    one(x, q0);
                    one(x + 1, q1);
                    one(x + 2, q2);
                    one(x + 3, q3);
                    // Every quotient fits a byte: packing with saturation keeps it.
                    u8x16 bytes;
#if QUILL_VECTOR_ASM
                    i32x4 u;
                    asm("vpackusdw %[b], %[a], %[t]\n\t"
                        "vpackusdw %[d], %[c], %[u]\n\t"
                        "vpackuswb %[u], %[t], %[t]"
                        : [t] "=&x"(bytes), [u] "=&x"(u)
                        : [a] "x"(q0), [b] "x"(q1), [c] "x"(q2), [d] "x"(q3));
#else
                    const u8x16 b0 = u8x16(q0), b1 = u8x16(q1), b2 = u8x16(q2), b3 = u8x16(q3);
                    const u8x16 lo =
                        __builtin_shufflevector(b0, b1, 0, 4, 8, 12, 16, 20, 24, 28, 0, 0, 0, 0, 0, 0, 0, 0);
                    const u8x16 hi =
                        __builtin_shufflevector(b2, b3, 0, 4, 8, 12, 16, 20, 24, 28, 0, 0, 0, 0, 0, 0, 0, 0);
                    bytes = __builtin_shufflevector(lo, hi, 0, 1, 2, 3, 4, 5, 6, 7, 16, 17, 18, 19, 20, 21, 22, 23);
#endif
                    std::memcpy(out, &bytes, 16);
                }
                for (; x < job.ox1; ++x, out += 4) {
                    i32x4 q;
                    one(x, q);
                    const u8x16 lanes = u8x16(q);
                    const u8x4 bytes = __builtin_shufflevector(lanes, lanes, 0, 4, 8, 12);
                    std::memcpy(out, &bytes, 4);
                }
            } else if constexpr (Quads) {
                // Four pixels at a time while they last: the same steps on
                // vectors twice as wide, so the division, the narrowing and
                // the stores serve twice the pixels.
                const u32x16 low4 = __builtin_shufflevector(low, low, 0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7);
                const u32x16 rowWeights4 = uint32_t(rowWeight) + u32x16{};
                auto at4 = [&](int x, u32x16& v) __attribute__((always_inline)) {
                    std::memcpy(&v, t + 4 * x, sizeof v);
                };
                auto second4 = [&](int x, u32x16& out) __attribute__((always_inline)) {
                    u32x16 ahead, here, behind;
                    at4(x + r + 2, ahead);
                    at4(x + 1, here);
                    at4(x - r, behind);
                    out = ahead - 2 * here + behind;
                };
                u32x16 h4{}, hs4{};
                // The second differences of the row, made once for all the
                // steps that read them (up to three pixels past the last).
                uint32_t* diff = reinterpret_cast<uint32_t*>(s.diff.reserve(2 * size_t(job.ox1 - job.ox0 + 8)));
                if (x + 3 < job.ox1) {
                    for (int d = -r; d <= r + 1; ++d) {
                        u32x16 v;
                        at4(x + d, v);
                        if (d <= r) h4 += uint32_t(r + 1 - std::abs(d)) * v;
                        hs4 += d >= 1 ? v : -v;
                    }
                    for (int k = x; k < job.ox1 + 3; k += 4) {
                        u32x16 v;
                        second4(k, v);
                        std::memcpy(diff + 4 * (k - x), &v, sizeof v);
                    }
                }
                auto diff4 = [&](int x, u32x16& v) __attribute__((always_inline)) {
                    std::memcpy(&v, diff + 4 * (x - job.ox0), sizeof v);
                };
                const u32x16* columnQuad = columnQuads;
                for (; x + 3 < job.ox1; x += 4, out += 16, ++columnQuad) {
                    const u32x16 alpha = h4 & low4;
                    const u32x16 den = alpha + (h4 >> packedShift);
                    const u32x16 weight = rowWeights4 * *columnQuad;
                    const i32x16 num = i32x16(alpha);
                    const i32x16 div = i32x16(
                        __builtin_shufflevector(den, weight, 3, 3, 3, 19, 7, 7, 7, 23, 11, 11, 11, 27, 15, 15, 15, 31));
                    i32x16 q;
                    floorQuotient<V, i32x16, f32x16>(num, div, q);
                    // Every quotient fits a byte: keep the low byte of each lane.
                    const u8x16 bytes = __builtin_convertvector(q, u8x16);
                    std::memcpy(out, &bytes, 16);
                    u32x16 d0, d1, d2, d3;
                    diff4(x, d0);
                    diff4(x + 1, d1);
                    diff4(x + 2, d2);
                    diff4(x + 3, d3);
                    h4 += 4 * hs4 + 3 * d0 + 2 * d1 + d2;
                    hs4 += d0 + d1 + d2 + d3;
                }
                // What is left goes two at a time from the first two.
                h = __builtin_shufflevector(h4, h4, 0, 1, 2, 3, 4, 5, 6, 7);
                hs = __builtin_shufflevector(hs4, hs4, 0, 1, 2, 3, 4, 5, 6, 7);
            } else {
                // The same four-pixel steps in vectors of eight lanes: ha and
                // hsa hold the tents and steps of x and x + 1, hb and hsb
                // those of x + 2 and x + 3.
                u32x8 ha{}, hb{}, hsa{}, hsb{};
                if (x + 3 < job.ox1) {
                    // The tent as a sum of running sums, outward from the
                    // centre: each column counts once for every sum that
                    // holds it (no multiplies, no branches).
                    u32x8 la{}, lb{}, ra{}, rb{}, va, vb;
                    for (int d = 0; d >= -r; --d) {
                        at(x + d, va);
                        at(x + d + 2, vb);
                        la += va;
                        lb += vb;
                        ha += la;
                        hb += lb;
                    }
                    for (int d = 1; d <= r; ++d) {
                        at(x + d, va);
                        at(x + d + 2, vb);
                        ra += va;
                        rb += vb;
                        ha += ra;
                        hb += rb;
                    }
                    at(x + r + 1, va);
                    at(x + r + 3, vb);
                    hsa = ra + va - la;
                    hsb = rb + vb - lb;
                }
                // Each step needs the second differences of x .. x + 6: the
                // pairs at even offsets are made once each, those at odd
                // offsets put together from their neighbours, and all carried
                // to the next step in registers.
                // (The loop's bound is a local: the byte stores below may
                // alias anything, so a field read through job would be read
                // again on every step.)
                const int end = job.ox1 - 3;
                const u32x8* weightPair = weightedPairs;
                u32x8 d0, d1, d2;
                second(x, d0);
                second(x + 2, d2);
                d1 = __builtin_shufflevector(d0, d2, 4, 5, 6, 7, 8, 9, 10, 11);
                // Offsets from column x: pointers, not indices, so that no
                // step widens an index.
                const ptrdiff_t ahead = 4 * ptrdiff_t(r + 2), behind = -4 * ptrdiff_t(r);
                auto secondFrom = [&](const uint32_t* p, u32x8& out) __attribute__((always_inline)) {
                    u32x8 a, here, b;
                    std::memcpy(&a, p + ahead, sizeof a);
                    std::memcpy(&here, p + 4, sizeof here);
                    std::memcpy(&b, p + behind, sizeof b);
                    out = a - 2 * here + b;
                };
                const uint32_t* column = t + 4 * ptrdiff_t(x);
                for (; x < end; x += 4, out += 16, weightPair += 2, column += 16) {
                    i32x8 qa, qb;
                    packedQuotients<V>(ha, low, weightPair[0], qa);
                    packedQuotients<V>(hb, low, weightPair[1], qb);
                    u8x16 bytes;
                    narrowFour<V>(qa, qb, bytes);
                    std::memcpy(out, &bytes, 16);
                    u32x8 d4, d6;
                    secondFrom(column + 16, d4);
                    secondFrom(column + 24, d6);
                    const u32x8 d3 = __builtin_shufflevector(d2, d4, 4, 5, 6, 7, 8, 9, 10, 11);
                    const u32x8 d5 = __builtin_shufflevector(d4, d6, 4, 5, 6, 7, 8, 9, 10, 11);
                    // Four steps of h += hs, hs += d, as running sums: adds
                    // only (a multiply by three costs more).
                    const u32x8 a1 = hsa + d0, a2 = a1 + d1, a3 = a2 + d2;
                    ha += hsa + a1 + a2 + a3;
                    hsa = a3 + d3;
                    const u32x8 b1 = hsb + d2, b2 = b1 + d3, b3 = b2 + d4;
                    hb += hsb + b1 + b2 + b3;
                    hsb = b3 + d5;
                    d0 = d4;
                    d1 = d5;
                    d2 = d6;
                }
                h = ha;
                hs = hsa;
            }
            const u32x8* weightPair = weightedPairs + (x - job.ox0) / 2;
            if (x == job.ox0) {
                h = zero;
                hs = zero;
                for (int d = -r; d <= r + 1; ++d) {
                    u32x8 v;
                    at(job.ox0 + d, v);
                    if (d <= r) h += uint32_t(r + 1 - std::abs(d)) * v;
                    hs += d >= 1 ? v : -v;
                }
            }
            for (; x < job.ox1; x += 2, out += 8, ++weightPair) {
                u8x8 bytes;
                packedPair<V>(h, low, *weightPair, bytes);
                if (x + 1 < job.ox1)
                    std::memcpy(out, &bytes, 8);
                else
                    std::memcpy(out, &bytes, 4);
                u32x8 now, next;
                second(x, now);
                second(x + 1, next);
                h += 2 * hs + now;
                hs += now + next;
            }
        } else {
            for (int x = 0; x < W; ++x, t += 4) {
                const u32x4 v = {t[0], t[1], t[2], t[3]};
                row[x] = (__builtin_shufflevector(v, v, 0, 1, 2, 3, 3, 3, 3, 3) & keep) >> shift;
            }
            u32x8 h = zero, hs = zero;
            for (int d = -r; d <= r + 1; ++d) {
                const u32x8 v = row[job.ox0 + d];
                if (d <= r) h += uint32_t(r + 1 - std::abs(d)) * v;
                hs += d >= 1 ? v : -v;
            }
            for (int x = job.ox0; x < job.ox1; ++x, out += 4) {
                const i32x4 num = i32x4(__builtin_shufflevector(h, h, 0, 1, 2, 3));
                i32x4 div = i32x4(__builtin_shufflevector(h, h, 4, 4, 4, 4));
                div[3] = rowWeight * columnWeight[x - job.ox0];
                // Every quotient fits a byte: keep the low byte of each lane.
                i32x4 q;
                floorQuotient<V, i32x4, f32x4>(num, div, q);
                const u8x16 lanes = u8x16(q);
                const u8x4 bytes = __builtin_shufflevector(lanes, lanes, 0, 4, 8, 12);
                std::memcpy(out, &bytes, 4);
                h += hs;
                hs += row[x + r + 2] - 2 * row[x + 1] + row[x - r];
            }
        }

        if (y + 1 < job.oy1) {
            if (y + r + 2 < H) makeRow(y + r + 2);
            const u32x8* a = qRow(y + r + 2);
            const u32x8* b = qRow(y + 1);
            const u32x8* c = qRow(y - r);
            // Two pairs at a time where the vectors are that wide.
            int i = 0;
            for (; Quads && i + 2 <= pairs; i += 2) {
                u32x16 tv, sv, av, bv, cv;
                std::memcpy(&tv, tent + i, sizeof tv);
                std::memcpy(&sv, step + i, sizeof sv);
                std::memcpy(&av, a + i, sizeof av);
                std::memcpy(&bv, b + i, sizeof bv);
                std::memcpy(&cv, c + i, sizeof cv);
                tv += sv;
                sv += av - 2 * bv + cv;
                std::memcpy(tent + i, &tv, sizeof tv);
                std::memcpy(step + i, &sv, sizeof sv);
            }
            for (; i < pairs; ++i) {
                tent[i] += step[i];
                step[i] += a[i] - 2 * b[i] + c[i];
            }
        }
    }
}

template <Vectors V, bool Halves = false>
QUILL_INLINE void blurNarrowWith(const NarrowJob& job) {
    if (job.r > packedReach)
        blurNarrowBody<false, V>(job);
    else
        blurNarrowBody<true, V, Halves>(job);
}

void blurNarrowPlain(const NarrowJob& job) { blurNarrowWith<Vectors::Plain>(job); }

std::atomic<bool> g_plainKernel{false};
std::atomic<bool> g_halvesKernel{false};

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx2,fma"))) void blurNarrowAvx2(const NarrowJob& job) { blurNarrowWith<Vectors::Avx2>(job); }
__attribute__((target("avx2,fma"))) void blurNarrowAvx2Halves(const NarrowJob& job) {
    blurNarrowWith<Vectors::Avx2, true>(job);
}
__attribute__((target("arch=x86-64-v4"))) void blurNarrowAvx512(const NarrowJob& job) {
    blurNarrowWith<Vectors::Avx512>(job);
}

void blurNarrow(const NarrowJob& job) {
    // What x86-64-v4 adds that the AVX-512 build may use.
    static const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                               __builtin_cpu_supports("avx512cd") && __builtin_cpu_supports("avx512dq") &&
                               __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("fma");
    static const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    // The first Zen cores run 256-bit operations as two halves.
    static void (*const widest)(const NarrowJob&) =
        avx512 ? blurNarrowAvx512
        : avx2 ? (__builtin_cpu_is("znver1") ? blurNarrowAvx2Halves : blurNarrowAvx2)
               : blurNarrowPlain;
    if (g_plainKernel.load(std::memory_order_relaxed))
        blurNarrowPlain(job);
    else if (avx2 && g_halvesKernel.load(std::memory_order_relaxed))
        blurNarrowAvx2Halves(job);
    else
        widest(job);
}
#else
void blurNarrow(const NarrowJob& job) { blurNarrowPlain(job); }
#endif

#undef QUILL_INLINE

} // namespace

EffectGaussianBlur::EffectGaussianBlur(float radius, std::shared_ptr<Layer> source, std::shared_ptr<Layer> destination,
                                       std::shared_ptr<Layer> mask)
    : Effect(std::move(source), std::move(destination), std::move(mask)), m_radius(radius) {}

EffectGaussianBlur::~EffectGaussianBlur() = default;

void EffectGaussianBlur::usePlainKernel(bool plain) { g_plainKernel.store(plain, std::memory_order_relaxed); }

void EffectGaussianBlur::useHalfWidthKernel(bool halves) { g_halvesKernel.store(halves, std::memory_order_relaxed); }

int EffectGaussianBlur::reach() const {
    if (!(m_radius > 0.0f)) return 0;
    return int(std::min(std::ceil(m_radius), float(maxReach)));
}

void EffectGaussianBlur::init() {
    const int r = reach();
    m_kernel.assign(2 * size_t(r) + 1, 0);
    for (int i = 0; i <= r; ++i) m_kernel[size_t(i)] = m_kernel[size_t(2 * r - i)] = 16 * (i + 1);
    if (!initTiles()) return;
    m_initialised = true;
}

void EffectGaussianBlur::cleanup() {
    m_kernel.clear();
    m_kernel.shrink_to_fit();
}

bool EffectGaussianBlur::supportTiled() { return true; }

void EffectGaussianBlur::adjustedTiles(std::unordered_set<int>& tiles) { layerTiles(tiles, m_source, reach()); }

void EffectGaussianBlur::processTile(int tileX, int tileY) {
    processTileGeneric(tileX, tileY);
    if (m_destination) maskStep(tileX, tileY, m_destination->getTile(tileX, tileY));
}

void EffectGaussianBlur::processTileARM(int, int) {}

void EffectGaussianBlur::processTiles() {
    const int r = reach();
    if (!(m_radius > 0.0f) || !m_source || !m_destination || r > narrowReach) {
        Effect::processTiles();
        return;
    }
    std::unordered_set<int> set;
    set.max_load_factor(1.0f);
    adjustedTiles(set);
    // Runs of tiles one below the other: up to columnTiles, shorter where
    // the layer has too few tiles to give every thread several runs.
    const int longest = std::clamp(int(set.size() / (8 * size_t(std::max(1, tbb::this_task_arena::max_concurrency())))),
                                   1, columnTiles);
    std::vector<std::pair<int, int>> cells;
    cells.reserve(set.size());
    for (int key : set) cells.emplace_back(TileUtils::keyX(key), TileUtils::keyY(key));
    std::sort(cells.begin(), cells.end());
    struct Run {
        int x, y, count;
    };
    std::vector<Run> runs;
    for (const auto& [x, y] : cells)
        if (!runs.empty() && runs.back().x == x && runs.back().y + runs.back().count == y &&
            runs.back().count < longest)
            ++runs.back().count;
        else
            runs.push_back({x, y, 1});
    const PixelBox box = pixelBox(effectBox().expand(float(r)));
    // Tiles the blur writes: in the box, with a destination that holds
    // pixels. The rest go through processTile alone (which writes nothing).
    auto written = [&](int x, int y) { return !tileMissesBox(x, y, box) && usable(m_destination->getTile(x, y)); };
    // Tiles whose every pixel the blur writes need no zeroing first.
    auto wholly = [&](int x, int y) {
        return box.x0 <= 128 * x && box.y0 <= 128 * y && box.x1 + r >= 128 * x + 128 && box.y1 + r >= 128 * y + 128;
    };
    auto work = [&](const Run& run) {
        for (int i = 0; i < run.count; ++i)
            if (!wholly(run.x, run.y + i) || !written(run.x, run.y + i))
                zeroIfFresh(TileUtils::makeKey(run.x, run.y + i));
        for (int i = 0; i < run.count;) {
            int end = i;
            while (end < run.count && written(run.x, run.y + end)) ++end;
            if (end > i) {
                blurColumn(run.x, run.y + i, end - i, box);
                i = end;
            } else {
                processTileGeneric(run.x, run.y + i);
                ++i;
            }
        }
        for (int i = 0; i < run.count; ++i) maskStep(run.x, run.y + i, m_destination->getTile(run.x, run.y + i));
    };
    tbb::parallel_for(
        size_t(0), runs.size(), size_t(1), [&](size_t i) { work(runs[i]); }, tbb::auto_partitioner());
}

void EffectGaussianBlur::blurColumn(int tileX, int tileY, int count, const PixelBox& box) {
    const int r = reach();
    const int tx0 = 128 * tileX, top = 128 * tileY, bottom = top + 128 * count;
    const int rx0 = std::max(tx0, box.x0) - r, rx1 = std::min(box.x1, tx0 + 128) + r;
    const int ry0 = std::max(top, box.y0) - r, ry1 = std::min(box.y1, bottom) + r;
    const int W = rx1 - rx0, H = ry1 - ry0;
    // Output range in region coordinates: every pixel's window lies in the
    // region as far as it would in its own tile's, so the results are those
    // of the tiles one at a time.
    const int ox0 = std::max(tx0, box.x0) - rx0, ox1 = std::min(tx0 + 128, rx1) - rx0;
    const int oy0 = std::max(top, box.y0) - ry0, oy1 = std::min(bottom, ry1) - ry0;
    if (W <= 0 || H <= 0 || ox1 <= ox0 || oy1 <= oy0) return;

    NarrowJob job{};
    const int column0 = TileUtils::tileOf(rx0), row0 = TileUtils::tileOf(ry0);
    for (int j = 0; j <= TileUtils::tileOf(ry1 - 1) - row0; ++j)
        for (int i = 0; i <= TileUtils::tileOf(rx1 - 1) - column0; ++i) {
            const std::shared_ptr<Tile> t = m_source->getTile(column0 + i, row0 + j);
            job.tiles[j][i] = usable(t) ? t->pixels : nullptr;
        }
    for (int i = 0; i < count; ++i) job.outTiles[i] = m_destination->getTile(tileX, tileY + i)->pixels;
    job.x0 = TileUtils::inTile(rx0);
    job.y0 = TileUtils::inTile(ry0);
    job.W = W;
    job.H = H;
    job.r = r;
    job.ox0 = ox0;
    job.ox1 = ox1;
    job.oy0 = oy0;
    job.oy1 = oy1;
    job.outTop = ry0 - top;
    job.outColumn = rx0 + ox0 - tx0;
    job.scratch = &t_scratch;
    blurNarrow(job);
}

// The tent of half-width r is two boxes of r + 1 taps in a row, so each
// weighted sum slides along with two running box sums: the cost per pixel
// does not grow with the radius (only the tile's margins do).
void EffectGaussianBlur::processTileGeneric(int tileX, int tileY) {
    if (!(m_radius > 0.0f) || !m_source || !m_destination) return;
    const int r = reach();
    const PixelBox box = pixelBox(effectBox().expand(float(r)));
    if (tileMissesBox(tileX, tileY, box)) return;
    std::shared_ptr<Tile> dst = m_destination->getTile(tileX, tileY);
    if (!usable(dst)) return;

    const int tx0 = 128 * tileX, ty0 = 128 * tileY;
    const int rx0 = std::max(tx0, box.x0) - r, rx1 = std::min(box.x1, tx0 + 128) + r;
    const int ry0 = std::max(ty0, box.y0) - r, ry1 = std::min(box.y1, ty0 + 128) + r;
    const int W = rx1 - rx0, H = ry1 - ry0;
    // Output range in region coordinates.
    const int ox0 = std::max(tx0, box.x0) - rx0, ox1 = std::min(tx0 + 128, rx1) - rx0;
    const int oy0 = std::max(ty0, box.y0) - ry0, oy1 = std::min(ty0 + 128, ry1) - ry0;
    if (W <= 0 || H <= 0 || ox1 <= ox0 || oy1 <= oy0) return;

    if (r <= narrowReach) {
        blurColumn(tileX, tileY, 1, box);
        return;
    }

    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[size_t(W) * size_t(H) * 4]);
    if (!buffer) return;
    m_source->getPixelRect(buffer.get(), rx0, ry0, W, H);
    auto row = [&](int y) { return buffer.get() + size_t(y) * size_t(W) * 4; };

    // Vertical pass state per region column: the tent sum at the current
    // row, the box of rows below it (y+1 .. y+r+1) and the box of rows up
    // to it (y-r .. y).
    Sums tent, ahead, behind;
    tent.resize(size_t(W));
    ahead.resize(size_t(W));
    behind.resize(size_t(W));
    for (int k = std::max(0, oy0 - r); k <= std::min(H - 1, oy0 + r + 1); ++k) {
        const int d = k - oy0;
        if (d <= r) addRow(tent, row(k), W, r + 1 - std::abs(d));
        if (d >= 1) addRow(ahead, row(k), W, 1);
        if (d <= 0) addRow(behind, row(k), W, 1);
    }

    std::vector<int64_t> columnWeight(size_t(ox1 - ox0));
    for (int x = ox0; x < ox1; ++x) columnWeight[size_t(x - ox0)] = coveredWeight(x, r, W);

    for (int y = oy0; y < oy1; ++y) {
        const int64_t rowWeight = coveredWeight(y, r, H);
        // Horizontal pass over the column sums, with the same recurrence.
        int64_t t[5] = {0, 0, 0, 0, 0}, a[5] = {0, 0, 0, 0, 0}, b[5] = {0, 0, 0, 0, 0};
        const int64_t* v[5] = {tent.q[0].data(), tent.q[1].data(), tent.q[2].data(), tent.q[3].data(),
                               tent.q[4].data()};
        for (int k = std::max(0, ox0 - r); k <= std::min(W - 1, ox0 + r + 1); ++k) {
            const int d = k - ox0;
            for (int q = 0; q < 5; ++q) {
                if (d <= r) t[q] += (r + 1 - std::abs(d)) * v[q][k];
                if (d >= 1) a[q] += v[q][k];
                if (d <= 0) b[q] += v[q][k];
            }
        }
        uint8_t* out = dst->pixels + (size_t(ry0 + y - ty0) * 128 + size_t(rx0 + ox0 - tx0)) * 4;
        for (int x = ox0; x < ox1; ++x, out += 4) {
            const int64_t wt = columnWeight[size_t(x - ox0)] * rowWeight;
            if (wt != 0 && t[0] != 0) {
                out[3] = clampByte(quotient(t[1], wt));
                out[0] = clampByte(quotient(t[2], t[0]));
                out[1] = clampByte(quotient(t[3], t[0]));
                out[2] = clampByte(quotient(t[4], t[0]));
            } else {
                out[0] = out[1] = out[2] = out[3] = 0;
            }
            const int in = x + 1, enter = x + r + 2, leave = x - r;
            for (int q = 0; q < 5; ++q) {
                t[q] += a[q] - b[q];
                const int64_t vin = in < W ? v[q][in] : 0;
                a[q] += (enter < W ? v[q][enter] : 0) - vin;
                b[q] += vin - (leave >= 0 ? v[q][leave] : 0);
            }
        }
        // Slide the vertical state one row down.
        if (y + 1 < oy1) {
            advance(tent, ahead, behind, W);
            if (y + 1 < H) {
                addRow(ahead, row(y + 1), W, -1);
                addRow(behind, row(y + 1), W, 1);
            }
            if (y + r + 2 < H) addRow(ahead, row(y + r + 2), W, 1);
            if (y - r >= 0) addRow(behind, row(y - r), W, -1);
        }
    }
}
