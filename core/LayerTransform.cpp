#include "Layer.h"
#include "LayerData.h"
#include "LayerText.h"
#include "Matrix2D.h"
#include "QuillCoreStreams.h"
#include "TargetClones.h"
#include "G3D/LargeBuffer.h"
#include <tbb/parallel_for.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace LayerDetail;

namespace {

// Limits that keep a damaged matrix or far-apart tiles from asking for
// gigabytes: the contiguous source buffer of a transform, and the number of
// destination tiles it may create.
constexpr uint64_t maxSourceBytes = uint64_t(1) << 30;
constexpr long long maxDestinationTiles = 1 << 16;

// The source buffer of the last transform, kept for the next one: a preview
// copies the same turned layer again on every move, and fresh memory costs a
// fault and a cleared page on first touch, which on all cores queue behind
// each other (a sixth of a 2048 x 2048 turn's time). Bounded, so that an idle
// program holds at most this much.
constexpr size_t maxSpareBytes = size_t(64) << 20;
struct SpareBuffer {
    std::mutex lock;
    G3D::LargeBuffer buffer;
    size_t bytes = 0;
};
// Never destroyed: a transform on a worker may end after static destructors.
SpareBuffer& spareBuffer() {
    static SpareBuffer* spare = new SpareBuffer;
    return *spare;
}

// A source buffer of at least `bytes`, contents undefined; handed back to
// the spare when it goes.
class SourceBuffer {
public:
    explicit SourceBuffer(size_t bytes) : m_bytes(bytes) {
        SpareBuffer& spare = spareBuffer();
        {
            std::lock_guard<std::mutex> hold(spare.lock);
            if (spare.buffer && spare.bytes >= bytes) {
                m_buffer = std::move(spare.buffer);
                m_bytes = spare.bytes;
                spare.bytes = 0;
                return;
            }
        }
        m_buffer.reset(static_cast<uint8_t*>(G3D::allocateLargeBuffer(bytes)));
    }
    ~SourceBuffer() {
        if (!m_buffer || m_bytes > maxSpareBytes) return;
        SpareBuffer& spare = spareBuffer();
        std::lock_guard<std::mutex> hold(spare.lock);
        // The smaller of the two is freed after the lock is let go.
        if (spare.buffer && spare.bytes >= m_bytes) return;
        std::swap(spare.buffer, m_buffer);
        std::swap(spare.bytes, m_bytes);
    }
    SourceBuffer(const SourceBuffer&) = delete;
    SourceBuffer& operator=(const SourceBuffer&) = delete;
    uint8_t* get() const { return m_buffer.get(); }
    explicit operator bool() const { return bool(m_buffer); }

private:
    G3D::LargeBuffer m_buffer;
    size_t m_bytes;
};

void finish(Layer::TransformUpdatedTiles& updated, bool clearList) {
    std::lock_guard<std::mutex> lock(updated.mutex);
    updated.busy = false;
    if (clearList) updated.updatedTiles.clear();
}

void seedWithCopies(Layer& dst, const Layer& src) {
    Layer::TileMap fresh;
    for (const auto& [key, tile] : src.tiles())
        if (hasPixels(tile)) fresh.emplace(key, std::make_shared<Tile>(*tile));
    dst.tiles().swap(fresh);
}

// Zeroes a tile that nothing reads back during the transform, bypassing the
// caches: a tile buffer from the pool is cold, and ordinary stores would
// first read every line of it.
void clearUncached(uint8_t* p, size_t bytes) {
#if defined(__SSE2__)
    if (reinterpret_cast<uintptr_t>(p) % 16 != 0) {
        std::memset(p, 0, bytes);
        return;
    }
    const __m128i zero = _mm_setzero_si128();
    for (size_t at = 0; at + 64 <= bytes; at += 64) {
        __m128i* line = reinterpret_cast<__m128i*>(p + at);
        _mm_stream_si128(line, zero);
        _mm_stream_si128(line + 1, zero);
        _mm_stream_si128(line + 2, zero);
        _mm_stream_si128(line + 3, zero);
    }
    _mm_sfence();
    std::memset(p + (bytes & ~size_t(63)), 0, bytes & 63);
#else
    std::memset(p, 0, bytes);
#endif
}

// ---- sampling --------------------------------------------------------------

struct Buffer {
    const uint8_t* px;
    long long W, H;
    const uint8_t* at(long long x, long long y) const { return px + (size_t(y) * size_t(W) + size_t(x)) * 4; }
};

// std::floor and std::trunc are library calls on plain x86-64 (no SSE4.1
// rounding instruction); for the coordinates the samplers see, which are
// checked to lie within a few pixels of the source, the conversion to an
// integer gives the same values.
inline long long truncated(double v) { return (long long)v; }
inline long long floored(double v) {
    const long long t = (long long)v;
    return double(t) > v ? t - 1 : t;
}

__attribute__((always_inline)) inline bool sampleNearest(const Buffer& b, double px, double py, uint8_t out[4]) {
    if (!(px > -1.0 && py > -1.0 && px < double(b.W) && py < double(b.H))) return false;
    const long long cx = truncated(px), cy = truncated(py);
    if (cx < 0 || cy < 0 || cx >= b.W || cy >= b.H) return false;
    std::memcpy(out, b.at(cx, cy), 4);
    return true;
}

// Per byte floor((a + b) / 2), without carries between the bytes.
inline uint32_t halves(uint32_t a, uint32_t b) { return (a & b) + (((a ^ b) & 0xFEFEFEFEu) >> 1); }

__attribute__((always_inline)) inline bool sampleAverage(const Buffer& b, double px, double py, uint8_t out[4]) {
    if (!(px >= 0.5 && py >= 0.5 && px < double(b.W) && py < double(b.H))) return false;
    const long long x = floored(px - 0.5), y = floored(py - 0.5);
    if (x < 0 || y < 0 || x + 1 > b.W - 1 || y + 1 > b.H - 1) return false;
    uint32_t p00, p10, p01, p11;
    std::memcpy(&p00, b.at(x, y), 4);
    std::memcpy(&p10, b.at(x + 1, y), 4);
    std::memcpy(&p01, b.at(x, y + 1), 4);
    std::memcpy(&p11, b.at(x + 1, y + 1), 4);
    // Per channel ((p00 + p10) / 2 + (p01 + p11) / 2) / 2, each halving
    // rounded down, on all four bytes at once.
    const uint32_t v = halves(halves(p00, p10), halves(p01, p11));
    std::memcpy(out, &v, 4);
    return true;
}

// A whole row of Average samples for an unmasked copy into a new tile, eight
// pixels at a time: the same tests and the same halvings as sampleAverage,
// with a skipped pixel written as zero. Each pixel reads its two taps of a
// row as one 8-byte load.
using Doubles4 = double __attribute__((vector_size(32)));
using Longs4 = int64_t __attribute__((vector_size(32)));
using Words4 = uint64_t __attribute__((vector_size(32)));
using Ints4 = int32_t __attribute__((vector_size(16)));
using Uints8 = uint32_t __attribute__((vector_size(32)));

// (Vectors through references, as with the bicubic's below.)
__attribute__((always_inline)) inline void halves(Uints8& r, const Uints8& a, const Uints8& b) {
    r = (a & b) + (((a ^ b) & 0xFEFEFEFEu) >> 1);
}

// Where four pixels sample: the pixel offset of each one's upper left tap,
// and whether it samples at all (-1 or 0). Returns false if none does.
__attribute__((always_inline)) inline bool averageTaps(Ints4& at, Ints4& ok, const double* ts, const double* us,
                                                       double sx0, double sy0, double w, double h, int32_t W,
                                                       int32_t H) {
    Doubles4 t, u;
    std::memcpy(&t, ts, sizeof t);
    std::memcpy(&u, us, sizeof u);
    t -= sx0;
    u -= sy0;
    const Longs4 inside = (t >= 0.5) & (u >= 0.5) & (t < w) & (u < h);
    // Past these tests t - 0.5 and u - 0.5 are not negative, so truncation
    // floors them; the others are cleared to keep their conversion in range.
    const Doubles4 half = Doubles4{} + 0.5;
    const Doubles4 tc = (inside ? t : half) - 0.5, uc = (inside ? u : half) - 0.5;
    const Ints4 x = __builtin_convertvector(tc, Ints4), y = __builtin_convertvector(uc, Ints4);
    ok = __builtin_convertvector(inside, Ints4) & (x <= W - 2) & (y <= H - 2);
    at = ok & (y * W + x);
    return (inside[0] | inside[1]) | (inside[2] | inside[3]);
}

__attribute__((always_inline)) inline void averageRow(const Buffer& b, const double* ts, const double* us, double sx0,
                                                      double sy0, uint8_t* out) {
    // Pixel offsets fit in 32 bits: the source buffer is at most 1 GB.
    const int32_t W = int32_t(b.W), H = int32_t(b.H);
    const double w = double(b.W), h = double(b.H);
    for (int px = 0; px < TileUtils::tileSize; px += 8) {
        Ints4 at[2], ok[2];
        // Both halves fill their taps, so neither call may be skipped.
        const bool anyLow = averageTaps(at[0], ok[0], ts + px, us + px, sx0, sy0, w, h, W, H);
        const bool anyHigh = averageTaps(at[1], ok[1], ts + px + 4, us + px + 4, sx0, sy0, w, h, W, H);
        const bool any = anyLow || anyHigh;
        // Turned or scaled tiles have long runs outside the source.
        if (!any) {
            std::memset(out + size_t(px) * 4, 0, 32);
            continue;
        }
        // Each row's two taps of a pixel side by side: p00 p10 of pixels 0..3,
        // then of 4..7, and p01 p11 likewise.
        uint64_t upper[8], lower[8];
        for (int k = 0; k < 8; ++k) {
            const uint8_t* p = b.px + size_t(uint32_t(at[k / 4][k % 4])) * 4;
            std::memcpy(&upper[k], p, 8);
            std::memcpy(&lower[k], p + size_t(W) * 4, 8);
        }
        // Left and right taps apart, in the order 0 1 4 5 2 3 6 7 (a shuffle
        // within each half of the register).
        const Uints8 u0 = Uints8(Words4{upper[0], upper[1], upper[2], upper[3]}),
                     u1 = Uints8(Words4{upper[4], upper[5], upper[6], upper[7]}),
                     l0 = Uints8(Words4{lower[0], lower[1], lower[2], lower[3]}),
                     l1 = Uints8(Words4{lower[4], lower[5], lower[6], lower[7]});
        const Uints8 p00 = __builtin_shufflevector(u0, u1, 0, 2, 8, 10, 4, 6, 12, 14);
        const Uints8 p10 = __builtin_shufflevector(u0, u1, 1, 3, 9, 11, 5, 7, 13, 15);
        const Uints8 p01 = __builtin_shufflevector(l0, l1, 0, 2, 8, 10, 4, 6, 12, 14);
        const Uints8 p11 = __builtin_shufflevector(l0, l1, 1, 3, 9, 11, 5, 7, 13, 15);
        // Per channel ((p00 + p10) / 2 + (p01 + p11) / 2) / 2.
        Uints8 top, bottom, mixed;
        halves(top, p00, p10);
        halves(bottom, p01, p11);
        halves(mixed, top, bottom);
        const Uints8 pixel = __builtin_shufflevector(mixed, mixed, 0, 1, 4, 5, 2, 3, 6, 7);
        const Uints8 samples = Uints8(__builtin_shufflevector(ok[0], ok[1], 0, 1, 2, 3, 4, 5, 6, 7));
        const Uints8 result = pixel & samples & Uints8((pixel >> 24) != 0);
        std::memcpy(out + size_t(px) * 4, &result, sizeof result);
    }
}

// The four channels side by side, and two rows of them; element-wise
// arithmetic rounds exactly as the same sums one channel at a time.
using Channels = double __attribute__((vector_size(32)));
using TwoRows = double __attribute__((vector_size(64)));
using Bytes8 = uint8_t __attribute__((vector_size(8)));
using Ints8 = int32_t __attribute__((vector_size(32)));
using Bytes4 = uint8_t __attribute__((vector_size(4)));

// (Results through references: a vector passed by value would differ
// between the plain and the AVX builds of a caller.)
template <class V, class T>
__attribute__((always_inline)) inline void cubic(V& r, const V& p0, const V& p1, const V& p2, const V& p3, T t) {
    r = (((p1 - p0 - p2 + p3) * t + (T(2) * (p0 - p1) + p2 - p3)) * t + (p2 - p0)) * t + p1;
}

// The four bytes of a pixel in one row and of another in the next, as
// eight doubles.
__attribute__((always_inline)) inline void channels(TwoRows& c, const uint8_t* upper, const uint8_t* lower) {
    Bytes8 bytes;
    std::memcpy(&bytes, upper, 4);
    std::memcpy(reinterpret_cast<uint8_t*>(&bytes) + 4, lower, 4);
    c = __builtin_convertvector(__builtin_convertvector(bytes, Ints8), TwoRows);
}

// Two rows of four taps through the cubic.
__attribute__((always_inline)) inline void cubicRows(TwoRows& r, const uint8_t* const upper[4],
                                                     const uint8_t* const lower[4], double t) {
    TwoRows p[4];
    for (int k = 0; k < 4; ++k) channels(p[k], upper[k], lower[k]);
    cubic(r, p[0], p[1], p[2], p[3], t);
}

using Floats8 = float __attribute__((vector_size(32)));
using Floats4 = float __attribute__((vector_size(16)));
using Bytes16 = uint8_t __attribute__((vector_size(16)));
using Bytes32 = uint8_t __attribute__((vector_size(32)));

// How far the single-precision cubic may lie from the double one. For byte
// taps its rounding (both cubics' Horner steps, the taps of the second pass
// up to 320 in size, the fractions rounded to float) is bounded by 1.4e-3;
// 1.8e-4 has been seen.
constexpr float bicubicSlack = 1.0f / 512.0f;

// The per-byte maximum (or minimum) over sixteen taps given as four rows of
// four pixels, folded into the first four bytes.
template <bool Max>
__attribute__((always_inline)) inline Bytes16 foldTaps(const Bytes16 b[4]) {
    auto pick = [](Bytes16 x, Bytes16 y) { return Max ? (x > y ? x : y) : (x < y ? x : y); };
    Bytes16 v = pick(pick(b[0], b[1]), pick(b[2], b[3]));
    v = pick(v, __builtin_shufflevector(v, v, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7));
    return pick(v, __builtin_shufflevector(v, v, 4, 5, 6, 7, 0, 1, 2, 3, 12, 13, 14, 15, 8, 9, 10, 11));
}

// The same cubic with its coefficients shared out: with e = p0 - p1 and
// s = e + p2 - p3 it is ((e + s - s t) t + p2 - p0) t + p1, three fewer
// operations. Equal taps still give p1 exactly.
template <class V, class T>
__attribute__((always_inline)) inline void cubicShared(V& r, const V& p0, const V& p1, const V& p2, const V& p3, T t) {
    const V e = p0 - p1, s = e + (p2 - p3);
    r = (((e + s) - s * t) * t + (p2 - p0)) * t + p1;
}

// The cubic in single precision: the four rows of taps (sixteen bytes each)
// through the column cubic side by side, then the row cubic. It stands for the
// double arithmetic only where that provably truncates to the same bytes:
// no channel within the slack of an integer unless all its taps are equal
// (then both give that value exactly). Otherwise false, and the caller
// takes the double path.
__attribute__((always_inline)) inline bool bicubicSingle(const uint8_t* const rows[4], double fx, double fy,
                                                         uint8_t out[4]) {
    // Each row as two halves of two taps: eight lanes, which AVX2 takes in
    // one register. The row is copied into both halves of a 32-byte vector
    // first, so that each widening picks bytes within its own half (one
    // in-lane byte shuffle); a conversion from bytes, or a shuffle across
    // the halves, is done a byte at a time or in several steps by this
    // compiler.
    Floats8 left[4], right[4];
    for (int j = 0; j < 4; ++j) {
        Bytes16 row;
        std::memcpy(&row, rows[j], 16);
        const Bytes32 both = __builtin_shufflevector(row, row, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0,
                                                     1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
        left[j] = __builtin_convertvector(
            Ints8(__builtin_shufflevector(both, both, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 20, 20, 20, 20,
                                          21, 21, 21, 21, 22, 22, 22, 22, 23, 23, 23, 23)) &
                0xFF,
            Floats8);
        right[j] = __builtin_convertvector(
            Ints8(__builtin_shufflevector(both, both, 8, 8, 8, 8, 9, 9, 9, 9, 10, 10, 10, 10, 11, 11, 11, 11, 28, 28,
                                          28, 28, 29, 29, 29, 29, 30, 30, 30, 30, 31, 31, 31, 31)) &
                0xFF,
            Floats8);
    }
    const float ty = float(fy);
    Floats8 columnsLeft, columnsRight;
    cubicShared(columnsLeft, left[0], left[1], left[2], left[3], ty);
    cubicShared(columnsRight, right[0], right[1], right[2], right[3], ty);
    const Floats4 c[4] = {__builtin_shufflevector(columnsLeft, columnsLeft, 0, 1, 2, 3),
                          __builtin_shufflevector(columnsLeft, columnsLeft, 4, 5, 6, 7),
                          __builtin_shufflevector(columnsRight, columnsRight, 0, 1, 2, 3),
                          __builtin_shufflevector(columnsRight, columnsRight, 4, 5, 6, 7)};
    Floats4 v;
    cubicShared(v, c[0], c[1], c[2], c[3], float(fx));
    // |v - trunc(v)| near 0 or 1 means near an integer (|v| stays far below
    // the range of the conversion).
    const Floats4 frac = v - __builtin_convertvector(__builtin_convertvector(v, Ints4), Floats4);
    const Floats4 dist = frac < 0.0f ? -frac : frac;
    const Ints4 near = (dist < bicubicSlack) | (dist > 1.0f - bicubicSlack);
    uint64_t anyNear[2];
    std::memcpy(anyNear, &near, sizeof anyNear);
    if (anyNear[0] | anyNear[1]) {
        Bytes16 b[4];
        for (int j = 0; j < 4; ++j) std::memcpy(&b[j], rows[j], 16);
        const Bytes16 hi = foldTaps<true>(b), lo = foldTaps<false>(b);
        for (int k = 0; k < 4; ++k)
            if (near[k] && hi[k] != lo[k]) return false;
    }
    const Floats4 low{}, high = low + 255.0f;
    const Floats4 clamped = v < low ? low : v > high ? high : v;
    const Bytes16 lanes = Bytes16(__builtin_convertvector(clamped, Ints4));
    const Bytes4 bytes = __builtin_shufflevector(lanes, lanes, 0, 4, 8, 12);
    std::memcpy(out, &bytes, 4);
    return true;
}

__attribute__((always_inline)) inline void bicubicDouble(const uint8_t* const rows[4], double fx, double fy,
                                                         uint8_t out[4]);

// Inlined, so that each build of the tile loop has its own.
__attribute__((always_inline)) inline bool sampleBicubic(const Buffer& b, double px, double py, uint8_t out[4]) {
    if (!(px >= 0.0 && py >= 0.0 && px <= double(b.W) && py <= double(b.H))) return false;
    const double gxf = double(floored(px - 0.5)), gyf = double(floored(py - 0.5));
    const double fx = (px - 0.5) - gxf, fy = (py - 0.5) - gyf;
    const long long gx = (long long)gxf, gy = (long long)gyf;
    const uint8_t* rows[4];
    alignas(16) uint8_t edge[4][16];
    if (gx >= 1 && gy >= 1 && gx + 2 < b.W && gy + 2 < b.H) {
        for (int j = 0; j < 4; ++j) rows[j] = b.at(gx - 1, gy - 1 + j);
    } else {
        // Taps outside the source read as transparent white.
        static const uint8_t outside[4] = {255, 255, 255, 0};
        for (int j = 0; j < 4; ++j) {
            for (int i = 0; i < 4; ++i) {
                const long long x = gx - 1 + i, y = gy - 1 + j;
                std::memcpy(edge[j] + 4 * i, (x < 0 || y < 0 || x >= b.W || y >= b.H) ? outside : b.at(x, y), 4);
            }
            rows[j] = edge[j];
        }
    }
    if (bicubicSingle(rows, fx, fy, out)) return true;
    bicubicDouble(rows, fx, fy, out);
    return true;
}

// The cubic in doubles, for the pixels the single-precision one cannot stand
// for.
__attribute__((always_inline)) inline void bicubicDouble(const uint8_t* const rows[4], double fx, double fy,
                                                         uint8_t out[4]) {
    const uint8_t* taps[4][4];
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) taps[j][i] = rows[j] + 4 * i;
    TwoRows upper, lower;
    cubicRows(upper, taps[0], taps[1], fx);
    cubicRows(lower, taps[2], taps[3], fx);
    Channels rowsOut[4] = {
        __builtin_shufflevector(upper, upper, 0, 1, 2, 3), __builtin_shufflevector(upper, upper, 4, 5, 6, 7),
        __builtin_shufflevector(lower, lower, 0, 1, 2, 3), __builtin_shufflevector(lower, lower, 4, 5, 6, 7)};
    Channels v;
    cubic(v, rowsOut[0], rowsOut[1], rowsOut[2], rowsOut[3], fy);
    // Clamped to 0..255 and truncated, all four at once (the sums are finite).
    const Channels low{}, high = low + 255.0;
    const Channels clamped = v < low ? low : v > high ? high : v;
    const Bytes4 bytes = __builtin_convertvector(__builtin_convertvector(clamped, Ints4), Bytes4);
    std::memcpy(out, &bytes, 4);
}

struct NearestSampler {
    static constexpr bool rows = false, bicubic = false;
    __attribute__((always_inline)) bool operator()(const Buffer& b, double x, double y, uint8_t* out) const {
        return sampleNearest(b, x, y, out);
    }
};
struct AverageSampler {
    static constexpr bool rows = true, bicubic = false;
    __attribute__((always_inline)) bool operator()(const Buffer& b, double x, double y, uint8_t* out) const {
        return sampleAverage(b, x, y, out);
    }
};
struct BicubicSampler {
    static constexpr bool rows = false, bicubic = true;
    __attribute__((always_inline)) bool operator()(const Buffer& b, double x, double y, uint8_t* out) const {
        return sampleBicubic(b, x, y, out);
    }
};

// One destination tile of a transform: everything the pixel loop reads.
struct TileJob {
    const Buffer& src;
    const Buffer& msk;
    const double* i; // the inverse matrix, row by row
    long long sx0, sy0;
    int tx, ty;
    bool affine, masked;
    bool clearSkipped; // a new tile not cleared first: pixels left out become 0
    uint8_t* pixels;
};

// A whole row of Bicubic samples for an unmasked copy. Where the pixels take
// their sixteen taps from inside the source is worked out for the row first,
// in a loop without branches: the same floors and fractions as
// sampleBicubic, which still does the pixels near or past the edges.
__attribute__((always_inline)) inline void bicubicRow(const Buffer& b, const double* ts, const double* us, double sx0,
                                                      double sy0, bool clearSkipped, uint8_t* out) {
    constexpr int n = TileUtils::tileSize;
    // Pixel offsets fit in 32 bits: the source buffer is at most 1 GB.
    const int32_t W = int32_t(b.W);
    const double wLimit = double(b.W) - 2.0, hLimit = double(b.H) - 2.0;
    alignas(32) double fxs[n], fys[n];
    alignas(32) int32_t at[n], interior[n];
    for (int k = 0; k < n; ++k) {
        // gx = floor(a) with gx >= 1 and gx + 2 < W, and likewise for gy;
        // past these tests truncation floors.
        const double a = (ts[k] - sx0) - 0.5, c = (us[k] - sy0) - 0.5;
        const bool in = (a >= 1.0) & (c >= 1.0) & (a < wLimit) & (c < hLimit);
        const double ac = in ? a : 1.0, cc = in ? c : 1.0;
        const int32_t gx = int32_t(ac), gy = int32_t(cc);
        fxs[k] = ac - double(gx);
        fys[k] = cc - double(gy);
        at[k] = (gy - 1) * W + (gx - 1);
        interior[k] = in;
    }
    const size_t stride = size_t(b.W) * 4;
    for (int k = 0; k < n; ++k) {
        uint8_t s[4];
        uint8_t* dp = out + size_t(k) * 4;
        bool sampled;
        if (interior[k]) {
            const uint8_t* p = b.px + size_t(uint32_t(at[k])) * 4;
            const uint8_t* const rows[4] = {p, p + stride, p + 2 * stride, p + 3 * stride};
            if (!bicubicSingle(rows, fxs[k], fys[k], s)) bicubicDouble(rows, fxs[k], fys[k], s);
            sampled = true;
        } else {
            sampled = sampleBicubic(b, ts[k] - sx0, us[k] - sy0, s);
        }
        if (!sampled || s[3] == 0) {
            if (clearSkipped) std::memset(dp, 0, 4);
            continue;
        }
        std::memcpy(dp, s, 4);
    }
}

template <class Sampler>
__attribute__((always_inline)) inline void sampleTile(const TileJob& j) {
    const Sampler sample;
    for (int py = 0; py < TileUtils::tileSize; ++py) {
        const double y = double(j.ty) * TileUtils::tileSize + py;
        // The row's source positions first, in a loop that vectorises.
        double ts[TileUtils::tileSize], us[TileUtils::tileSize];
        for (int px = 0; px < TileUtils::tileSize; ++px) {
            const double x = double(j.tx) * TileUtils::tileSize + px;
            ts[px] = j.i[0] * x + j.i[1] * y + j.i[2];
            us[px] = j.i[3] * x + j.i[4] * y + j.i[5];
        }
        if (!j.affine)
            for (int px = 0; px < TileUtils::tileSize; ++px) {
                const double x = double(j.tx) * TileUtils::tileSize + px;
                const double w = j.i[6] * x + j.i[7] * y + j.i[8];
                ts[px] /= w;
                us[px] /= w;
            }
        if constexpr (Sampler::bicubic) {
            if (!j.masked) {
                bicubicRow(j.src, ts, us, double(j.sx0), double(j.sy0), j.clearSkipped,
                           j.pixels + size_t(py) * TileUtils::tileSize * 4);
                continue;
            }
        }
        if constexpr (Sampler::rows) {
            // Every tap pair of a row lies in the buffer only if it holds two
            // columns and two rows; otherwise no pixel samples.
            if (!j.masked && j.clearSkipped) {
                uint8_t* row = j.pixels + size_t(py) * TileUtils::tileSize * 4;
                if (j.src.W >= 2 && j.src.H >= 2)
                    averageRow(j.src, ts, us, double(j.sx0), double(j.sy0), row);
                else
                    std::memset(row, 0, size_t(TileUtils::tileSize) * 4);
                continue;
            }
        }
        for (int px = 0; px < TileUtils::tileSize; ++px) {
            const double t = ts[px], u = us[px];
            uint8_t s[4];
            uint8_t* dp = j.pixels + (size_t(py) * TileUtils::tileSize + px) * 4;
            if (!sample(j.src, t - double(j.sx0), u - double(j.sy0), s) || s[3] == 0) {
                if (j.clearSkipped) std::memset(dp, 0, 4);
                continue;
            }
            if (!j.masked) {
                std::memcpy(dp, s, 4);
                continue;
            }
            uint8_t ms[4];
            if (!sample(j.msk, t - double(j.sx0), u - double(j.sy0), ms) || ms[3] == 0) continue;
            const unsigned dm = ms[3];
            if (dm == 255 && (dp[3] == 0 || s[3] == 255)) {
                std::memcpy(dp, s, 4);
                continue;
            }
            s[3] = uint8_t((unsigned(s[3]) * dm) >> 8);
            if (s[3] != 0) compositePixel(dp, s, 0xFFFF);
        }
    }
}

// The samplers are inlined into each build of their tile loop, whose row
// of source positions vectorises wider on the newer builds.
QUILL_TARGET_CLONES("arch=x86-64-v4", "avx2", "default") void nearestTile(const TileJob& j) {
    sampleTile<NearestSampler>(j);
}
QUILL_TARGET_CLONES("arch=x86-64-v4", "avx2", "default") void averageTile(const TileJob& j) {
    sampleTile<AverageSampler>(j);
}
// The bicubic's two rows of four channels fill AVX-512 registers; without fused
// multiply-adds (-ffp-contract=off) each clone rounds the same.
QUILL_TARGET_CLONES("arch=x86-64-v4", "avx2", "default") void bicubicTile(const TileJob& j) {
    sampleTile<BicubicSampler>(j);
}

} // namespace

// ---- in place ------------------------------------------------------------------

void Layer::translate(const G3D::Vector2& offset, bool copy) { translate(nullptr, offset, copy); }

void Layer::translate(std::shared_ptr<Layer> mask, const G3D::Vector2& offset, bool copy) {
    if (d->type == LayerType::Text && d->text) {
        G3D::Matrix2D m = G3D::Matrix2D::translation(offset) * d->text->transform();
        m.setRow(2, G3D::Vector3(0, 0, 1));
        d->text->setTransform(m);
    }
    Layer fresh;
    TransformUpdatedTiles updated;
    if (!translateCopyImpl(fresh, updated, offset, mask.get(), copy, true)) return;
    d->tiles.swap(fresh.d->tiles);
    d->boundingBox = fresh.d->boundingBox;
}

void Layer::transform(const G3D::Matrix2D& m, TransformFilterType filter) { transform(nullptr, m, filter); }

void Layer::transform(std::shared_ptr<Layer> mask, const G3D::Matrix2D& m, TransformFilterType filter) {
    if (d->type == LayerType::Text) {
        if (!d->text) return;
        G3D::Matrix2D t = m * d->text->transform();
        t.setRow(2, G3D::Vector3(0, 0, 1));
        d->text->setTransform(t);
        d->text->setNeedsRedraw(true);
        return;
    }
    if (d->type != LayerType::Bitmap) return;
    Layer fresh;
    TransformUpdatedTiles updated;
    if (!transformCopyImpl(fresh, updated, m, mask.get(), filter, false, true)) return;
    d->tiles.swap(fresh.d->tiles);
    d->boundingBox = fresh.d->boundingBox;
}

// ---- copies --------------------------------------------------------------------

void Layer::translateCopy(std::shared_ptr<Layer> dst, TransformUpdatedTiles& updated, const G3D::Vector2& offset,
                          std::shared_ptr<Layer> mask, bool copy, bool updateBounds) const {
    if (!dst) {
        finish(updated, false);
        return;
    }
    translateCopyImpl(*dst, updated, offset, mask.get(), copy, updateBounds);
}

void Layer::transformCopy(std::shared_ptr<Layer> dst, TransformUpdatedTiles& updated, const G3D::Matrix2D& m,
                          std::shared_ptr<Layer> mask, TransformFilterType filter, bool affine,
                          bool updateBounds) const {
    if (!dst) {
        finish(updated, false);
        return;
    }
    transformCopyImpl(*dst, updated, m, mask.get(), filter, affine, updateBounds);
}

bool Layer::translateCopyImpl(Layer& dst, TransformUpdatedTiles& updated, const G3D::Vector2& offset, const Layer* mask,
                              bool copy, bool updateBounds) const {
    if (d->boundingBox.isEmpty()) {
        finish(updated, true);
        return true;
    }
    if (&dst == this || !offset.isFinite() || std::fabs(offset.x) > 1e8f || std::fabs(offset.y) > 1e8f) {
        *out << "Layer::translateCopy: refused a destination that is the source or an offset out of range" << std::endl;
        finish(updated, false);
        return false;
    }
    std::unique_lock<std::mutex> lock(updated.mutex);
    const long long dx = (long long)std::floor(offset.x), dy = (long long)std::floor(offset.y);

    if (mask || copy) {
        seedWithCopies(dst, *this);
        if (!copy) {
            // clearLayer takes the mask by shared pointer; wrap it without owning.
            std::shared_ptr<Layer> maskRef(std::shared_ptr<Layer>(), const_cast<Layer*>(mask));
            dst.clearLayer(maskRef, false, false);
        }
    } else {
        dst.d->tiles.clear();
        dst.d->boundingBox = G3D::Rect2D::empty();
    }

    auto create = [&](long long px, long long py) {
        const long long tx = px >> 7, ty = py >> 7;
        if (!tileInRange(tx) || !tileInRange(ty)) return; // beyond what a key can name
        dst.getTileCreateIfNull(int(tx), int(ty))->empty = false;
    };
    for (const auto& [key, tile] : d->tiles) {
        if (!hasPixels(tile)) continue;
        const long long gx = (long long)TileUtils::keyX(key) * TileUtils::tileSize + dx;
        const long long gy = (long long)TileUtils::keyY(key) * TileUtils::tileSize + dy;
        create(gx, gy);
        create(gx + 127, gy + 127);
        create(gx, gy + 127);
        create(gx + 127, gy);
    }
    lock.unlock();

    std::vector<std::pair<int, Tile*>> list;
    list.reserve(dst.d->tiles.size());
    for (auto& [key, tile] : dst.d->tiles)
        if (tile && tile->pixels) list.emplace_back(key, tile.get());

    const TileMap* maskTiles = mask ? &mask->d->tiles : nullptr;
    auto body = [&](const std::pair<int, Tile*>& entry) {
        const int key = entry.first;
        uint8_t* D = entry.second->pixels;
        const long long ox = (long long)TileUtils::keyX(key) * TileUtils::tileSize,
                        oy = (long long)TileUtils::keyY(key) * TileUtils::tileSize;
        bool contributed = false;
        for (long long sc = floorDiv(ox - dx, TileUtils::tileSize); sc <= floorDiv(ox - dx + 127, TileUtils::tileSize);
             ++sc) {
            for (long long sr = floorDiv(oy - dy, TileUtils::tileSize);
                 sr <= floorDiv(oy - dy + 127, TileUtils::tileSize); ++sr) {
                if (!tileInRange(sc) || !tileInRange(sr)) continue;
                const int skey = TileUtils::makeKey(int(sc), int(sr));
                const Tile* S = findTileWithPixels(d->tiles, skey);
                if (!S) continue;
                const Tile* M = nullptr;
                if (maskTiles) {
                    M = findTileWithPixels(*maskTiles, skey);
                    if (!M) continue;
                }
                // The shared rectangle in destination tile coordinates.
                const long long sx0 = sc * TileUtils::tileSize + dx, sy0 = sr * TileUtils::tileSize + dy;
                const int x0 = int(std::max(sx0, ox) - ox),
                          x1 = int(std::min(sx0 + TileUtils::tileSize, ox + TileUtils::tileSize) - ox);
                const int y0 = int(std::max(sy0, oy) - oy),
                          y1 = int(std::min(sy0 + TileUtils::tileSize, oy + TileUtils::tileSize) - oy);
                if (x0 >= x1 || y0 >= y1) continue;
                contributed = true;
                const int shiftX = int(ox - sx0), shiftY = int(oy - sy0);
                for (int y = y0; y < y1; ++y) {
                    uint8_t* drow = D + (size_t(y) * TileUtils::tileSize) * 4;
                    const size_t srow = size_t(y + shiftY) * TileUtils::tileSize;
                    if (!maskTiles && !copy) {
                        std::memcpy(drow + size_t(x0) * 4, S->pixels + (srow + size_t(x0 + shiftX)) * 4,
                                    size_t(x1 - x0) * 4);
                        continue;
                    }
                    for (int x = x0; x < x1; ++x) {
                        const size_t si = srow + size_t(x + shiftX);
                        uint8_t px[4];
                        std::memcpy(px, S->pixels + si * 4, 4);
                        uint8_t* dp = drow + size_t(x) * 4;
                        const unsigned e = px[3];
                        if (e == 0) continue;
                        if (M) {
                            const unsigned f = M->pixels[si * 4 + 3];
                            if (f == 0) continue;
                            if (e == 255 && f == 255) {
                                std::memcpy(dp, px, 4);
                                continue;
                            }
                            px[3] = uint8_t((f * e) >> 8);
                            compositePixel(dp, px, 0xFFFF);
                        } else if (e == 255) {
                            std::memcpy(dp, px, 4);
                        } else {
                            compositePixel(dp, px, 0xFFFF);
                        }
                    }
                }
            }
        }
        if (contributed) {
            std::lock_guard<std::mutex> g(updated.mutex);
            updated.updatedTiles.push_back(key);
        }
    };
    if (list.size() == 1) {
        body(list.front());
    } else {
        tbb::parallel_for(size_t(0), list.size(), [&](size_t i) { body(list[i]); });
    }

    if (updateBounds) {
        if (mask) {
            dst.generateBoundingBox();
        } else if (copy) {
            dst.d->boundingBox = dst.d->boundingBox.merge(d->boundingBox).merge(d->boundingBox + offset);
        } else {
            dst.d->boundingBox = d->boundingBox + offset;
        }
    }
    finish(updated, false);
    return true;
}

bool Layer::transformCopyImpl(Layer& dst, TransformUpdatedTiles& updated, const G3D::Matrix2D& m, const Layer* mask,
                              TransformFilterType filter, bool affine, bool updateBounds) const {
    G3D::Rect2D R = d->boundingBox;
    if (mask) R = R.intersect(mask->d->boundingBox);
    if (d->boundingBox.isEmpty() || (mask && mask->d->boundingBox.isEmpty()) || R.isEmpty()) {
        finish(updated, true);
        return true;
    }
    auto refuse = [&](const char* why) {
        *out << "Layer::transformCopy: " << why << "; the layer is left as it was" << std::endl;
        finish(updated, false);
        return false;
    };
    if (&dst == this) return refuse("the destination is the source");
    G3D::Matrix2D inv = G3D::Matrix2D::zero();
    // A singular matrix has no inverse to sample through: its adjugate would
    // scatter garbage, so it is refused.
    if (!m.inverse(inv, 1e-6f)) return refuse("the matrix is singular");

    // Where the source rectangle lands.
    G3D::Rect2D T;
    const G3D::Vector2 corners[4] = {R.x0y0(), R.x1y0(), R.x0y1(), R.x1y1()};
    for (const G3D::Vector2& c : corners) {
        const double w = double(m[2][0]) * c.x + double(m[2][1]) * c.y + double(m[2][2]);
        const double x = (double(m[0][0]) * c.x + double(m[0][1]) * c.y + double(m[0][2])) / w;
        const double y = (double(m[1][0]) * c.x + double(m[1][1]) * c.y + double(m[1][2])) / w;
        if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 4.0e6 || std::fabs(y) > 4.0e6)
            return refuse("the matrix maps the layer out of range");
        T.add(G3D::Vector2(float(x), float(y)));
    }
    const int X0 = int(T.x0() - 5.0f), X1 = int(T.x1() + 5.0f);
    const int Y0 = int(T.y0() - 5.0f), Y1 = int(T.y1() + 5.0f);
    const int tx0 = std::max(X0 >> 7, -32768), tx1 = std::min(X1 >> 7, 32767);
    const int ty0 = std::max(Y0 >> 7, -32768), ty1 = std::min(Y1 >> 7, 32767);
    if ((long long)(tx1 - tx0 + 1) * (long long)(ty1 - ty0 + 1) > maxDestinationTiles)
        return refuse("the result would cover too many tiles");

    const long long sx0 = (long long)R.x0(), sx1 = (long long)R.x1();
    const long long sy0 = (long long)R.y0(), sy1 = (long long)R.y1();
    const long long W = sx1 - sx0 + 1, H = sy1 - sy0 + 1;
    const uint64_t bytes = uint64_t(W) * uint64_t(H) * 4 * (mask ? 2 : 1);
    if (bytes > maxSourceBytes) return refuse("the layer's content spans too far for one source buffer");

    const size_t rectBytes = size_t(W * H * 4);
    SourceBuffer source(rectBytes);
    G3D::LargeBuffer maskSource(mask ? static_cast<uint8_t*>(G3D::allocateLargeBuffer(rectBytes)) : nullptr);
    if (!source || (mask && !maskSource)) return refuse("there is not enough memory for the source buffer");

    std::unique_lock<std::mutex> lock(updated.mutex);
    if (mask) {
        seedWithCopies(dst, *this);
        std::shared_ptr<Layer> maskRef(std::shared_ptr<Layer>(), const_cast<Layer*>(mask));
        dst.clearLayer(maskRef, false, false);
    } else {
        dst.d->tiles.clear();
        dst.d->boundingBox = G3D::Rect2D::empty();
    }
    // The source and mask rectangles are copied out in bands on all cores;
    // their memory is not cleared first, since the copy writes every byte.
    const int bandRows = TileUtils::tileSize;
    tbb::parallel_for(0, int((H + bandRows - 1) / bandRows), [&](int band) {
        const long long y = (long long)band * bandRows, h = std::min<long long>(bandRows, H - y);
        const size_t at = size_t(y) * size_t(W) * 4;
        getPixelRect(source.get() + at, int(sx0), int(sy0 + y), int(W), int(h));
        if (mask) mask->getPixelRect(maskSource.get() + at, int(sx0), int(sy0 + y), int(W), int(h));
    });
    const int rows = ty1 - ty0 + 1, cols = tx1 - tx0 + 1;
    // Made and put into the map here (the map is not for sharing), but a new
    // tile is cleared by the worker that fills it, while it is in its cache.
    std::vector<Tile*> grid(size_t(rows) * cols);
    std::vector<char> fresh(grid.size(), 0);
    dst.d->tiles.reserve(dst.d->tiles.size() + grid.size());
    for (int ty = ty0; ty <= ty1; ++ty) {
        for (int tx = tx0; tx <= tx1; ++tx) {
            const size_t g = size_t(ty - ty0) * cols + (tx - tx0);
            std::shared_ptr<Tile>& t = dst.d->tiles[TileUtils::makeKey(tx, ty)];
            if (!t) {
                t = std::make_shared<Tile>(TileUtils::tileSize, tx, ty, Tile::Uninitialised{});
                fresh[g] = 1;
            }
            t->empty = false;
            grid[g] = t.get();
        }
    }
    lock.unlock();

    const Buffer src{source.get(), W, H};
    const Buffer msk{maskSource.get(), W, H};
    double i[9];
    for (int k = 0; k < 9; ++k) i[k] = inv[k / 3][k % 3];

    // A destination tile whose pixels all sample outside the source needs no
    // sampling. With an affine matrix the sample points of a tile lie in the
    // parallelogram of its corners; the margin covers the filters' reach and
    // rounding.
    auto outsideSource = [&](int tx, int ty) {
        if (!affine) return false;
        double t0 = 1e300, t1 = -1e300, u0 = 1e300, u1 = -1e300;
        for (int corner = 0; corner < 4; ++corner) {
            const double x = double(tx) * TileUtils::tileSize + ((corner & 1) ? TileUtils::tileSize - 1 : 0);
            const double y = double(ty) * TileUtils::tileSize + ((corner & 2) ? TileUtils::tileSize - 1 : 0);
            const double t = i[0] * x + i[1] * y + i[2] - double(sx0), u = i[3] * x + i[4] * y + i[5] - double(sy0);
            t0 = std::min(t0, t), t1 = std::max(t1, t), u0 = std::min(u0, u), u1 = std::max(u1, u);
        }
        constexpr double margin = 4.0;
        return t1 < -margin || u1 < -margin || t0 > double(W) + margin || u0 > double(H) + margin;
    };

    auto tileBody = [&](size_t g, auto sample) {
        const int ty = ty0 + int(g / size_t(cols)), tx = tx0 + int(g % size_t(cols));
        Tile* D = grid[g];
        // Unmasked sampling writes every pixel of the tile (zero where it
        // skips one), so a new tile is cleared first only where it is not
        // sampled or the mask blends into it.
        const bool sampled = !outsideSource(tx, ty), clearSkipped = fresh[g] && sampled && !mask;
        if (fresh[g] && !clearSkipped && D->pixels) {
            if (sampled)
                std::memset(D->pixels, 0, size_t(D->byteCount()));
            else
                clearUncached(D->pixels, size_t(D->byteCount()));
        }
        if (sampled) {
            const TileJob job{src, msk, i, sx0, sy0, tx, ty, affine, mask != nullptr, clearSkipped, D->pixels};
            sample(job);
        }
        std::lock_guard<std::mutex> guard(updated.mutex);
        updated.updatedTiles.push_back(TileUtils::makeKey(tx, ty));
    };
    // Tile by tile rather than row by row: a turned layer's rows of tiles
    // are few and uneven.
    auto run = [&](auto sample) {
        if (grid.size() == 1) {
            tileBody(0, sample);
        } else {
            tbb::parallel_for(size_t(0), grid.size(), [&](size_t g) { tileBody(g, sample); });
        }
    };
    switch (filter) {
        case TransformFilterType::Nearest: run(nearestTile); break;
        case TransformFilterType::Average: run(averageTile); break;
        default: run(bicubicTile); break;
    }
    if (updateBounds) dst.generateBoundingBox();
    finish(updated, false);
    return true;
}
