#include "FloodFill.h"
#include "Layer.h"
#include "SimpleImage.h"
#include "Tile.h"
#include "TileUtils.h"
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <immintrin.h>
#include <mutex>
#include <new>

namespace LayerUtils {

namespace {

// Tile keys hold 16-bit columns and rows; pixels beyond cannot be stored.
constexpr long long lowest = -32768LL * TileUtils::tileSize, highest = 32768LL * TileUtils::tileSize;

int truncated(float v) {
    if (!(v == v)) return 0;
    return int(std::clamp<double>(std::trunc(double(v)), double(lowest), double(highest)));
}

inline int premultiplied(int v, int a) { return v * a / 255; }

constexpr int T = TileUtils::tileSize;
// A cell: the open plane, then the match plane, two words a tile row.
constexpr size_t planeWords = size_t(T) * 2, cellWords = 2 * planeWords;
// Cells per slab, and slabs kept for the next fill: enough for an 8192 x
// 4096 layer (8 MB), since mapping them anew costs a fault and the clearing
// of fresh pages. Kept once for the program, not per fill: every fill
// command in the history holds its own FloodFill.
constexpr size_t cellsPerSlab = (size_t(2) << 20) / (cellWords * sizeof(uint64_t));
constexpr size_t spareSlabs = 4;
struct SlabPool {
    std::mutex lock;
    std::vector<G3D::LargeBuffer> slabs;
};
// Never destroyed: a FloodFill of a static object may be released after it.
SlabPool& slabPool() {
    static SlabPool* pool = new SlabPool;
    return *pool;
}

// The seed test of FloodFill::compare on sixteen pixels at once: the seed's
// premultiplied channels and alpha as four 16-bit lanes, and the tolerance.
struct SeedTest {
    uint64_t seed;
    uint16_t tolerance;
    // The same seed as four bytes, red first.
    uint32_t seedBytes;
};

using u8x16 = uint8_t __attribute__((vector_size(16)));
using u16x16 = uint16_t __attribute__((vector_size(32)));

// Bits of the four pixels at p that pass the test: 16-bit lanes, the
// colour premultiplied as v * a / 255 (the compiler divides by a multiply).
__attribute__((target("avx2"), always_inline)) inline uint32_t passingFour(const uint8_t* p, const u16x16& seed,
                                                                           const u16x16& tolerance) {
    const u16x16 isAlpha = {0, 0, 0, 0xFFFF, 0, 0, 0, 0xFFFF, 0, 0, 0, 0xFFFF, 0, 0, 0, 0xFFFF};
    const u16x16 alphaAt = {3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15};
    u8x16 bytes;
    std::memcpy(&bytes, p, 16);
    const u16x16 v = __builtin_convertvector(bytes, u16x16);
#if defined(__clang__)
    (void)alphaAt;
    const u16x16 a = __builtin_shufflevector(v, v, 3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15);
#else
    const u16x16 a = __builtin_shuffle(v, alphaAt);
#endif
    const u16x16 value = ((v * a) / 255 & ~isAlpha) | (v & isAlpha);
    const u16x16 distance = value > seed ? value - seed : seed - value;
    const u16x16 failing = u16x16(distance > tolerance);
    __m256i lanes;
    std::memcpy(&lanes, &failing, sizeof lanes);
    // A pixel is a 64-bit lane: it fails where any of its channels does.
    const __m256i pixelFails = _mm256_cmpeq_epi64(lanes, _mm256_setzero_si256());
    return uint32_t(_mm256_movemask_pd(_mm256_castsi256_pd(pixelFails)));
}

// Bits of the sixteen pixels at p that pass the test, when all are opaque
// (premultiplying by 255 changes nothing, so bytes compare as they are,
// eight pixels to a vector); false when any is not.
__attribute__((target("avx2"), always_inline)) inline bool passingSixteenOpaque(const uint8_t* p, __m256i seed,
                                                                                __m256i tolerance, uint32_t& bits) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)),
                  high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    if (!_mm256_testc_si256(_mm256_and_si256(low, high), _mm256_set1_epi32(int(0xFF000000u)))) return false;
    auto passingEight = [&](__m256i v) __attribute__((target("avx2"), always_inline)) {
        const __m256i distance = _mm256_or_si256(_mm256_subs_epu8(v, seed), _mm256_subs_epu8(seed, v));
        const __m256i within = _mm256_cmpeq_epi8(_mm256_max_epu8(distance, tolerance), tolerance);
        const __m256i pixel = _mm256_cmpeq_epi32(within, _mm256_set1_epi32(-1));
        return uint32_t(_mm256_movemask_ps(_mm256_castsi256_ps(pixel)));
    };
    bits = passingEight(low) | passingEight(high) << 8;
    return true;
}

// Match bits of the 128 pixels of a tile row, sixteen at a time.
__attribute__((target("avx2"))) void matchRowSixteens(const uint8_t* source, const SeedTest& test, uint64_t bits[2]) {
    u16x16 seed, tolerance;
    const __m256i seedLanes = _mm256_set1_epi64x((long long)test.seed),
                  toleranceLanes = _mm256_set1_epi16(short(test.tolerance));
    std::memcpy(&seed, &seedLanes, sizeof seed);
    std::memcpy(&tolerance, &toleranceLanes, sizeof tolerance);
    const __m256i seedBytes = _mm256_set1_epi32(int(test.seedBytes)),
                  toleranceBytes = _mm256_set1_epi8(char(uint8_t(test.tolerance)));
    for (int w = 0; w < 2; ++w) {
        uint64_t word = 0;
        for (int b = 0; b < 64; b += 16) {
            const uint8_t* p = source + size_t(w * 64 + b) * 4;
            uint32_t passing = 0;
            if (!passingSixteenOpaque(p, seedBytes, toleranceBytes, passing))
                for (int k = 0; k < 4; ++k) passing |= passingFour(p + 16 * k, seed, tolerance) << (4 * k);
            word |= uint64_t(passing) << b;
        }
        bits[w] = word;
    }
}

// Colour where the bits of eight pixels say, zero elsewhere.
__attribute__((target("avx2"), always_inline)) inline __m256i colourWhere(uint32_t eightBits, __m256i colour) {
    const __m256i lane = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
    const __m256i on = _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_set1_epi32(int(eightBits)), lane), lane);
    return _mm256_and_si256(on, colour);
}

// A tile row's 128 pixels written whole: the colour where the bits are set,
// transparent black elsewhere.
__attribute__((target("avx2"))) void writeRowWhole(uint8_t* p, const uint64_t bits[2], uint32_t colour) {
    const __m256i c = _mm256_set1_epi32(int(colour));
    for (int w = 0; w < 2; ++w)
        for (int k = 0; k < 8; ++k)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + size_t(w * 64 + k * 8) * 4),
                                colourWhere(uint32_t(bits[w] >> (8 * k)) & 0xFFu, c));
}

// The colour over the pixels of a tile row whose bits are set.
__attribute__((target("avx2"))) void writeRowOver(uint8_t* p, const uint64_t bits[2], uint32_t colour) {
    const __m256i c = _mm256_set1_epi32(int(colour));
    for (int w = 0; w < 2; ++w)
        for (int k = 0; k < 8; ++k) {
            const uint32_t eight = uint32_t(bits[w] >> (8 * k)) & 0xFFu;
            if (!eight) continue;
            auto* q = reinterpret_cast<__m256i*>(p + size_t(w * 64 + k * 8) * 4);
            if (eight == 0xFFu) {
                _mm256_storeu_si256(q, c);
                continue;
            }
            const __m256i on = colourWhere(eight, _mm256_set1_epi32(-1));
            _mm256_storeu_si256(q, _mm256_blendv_epi8(_mm256_loadu_si256(q), c, on));
        }
}

const bool haveAvx2 = __builtin_cpu_supports("avx2");
std::atomic<bool> g_plain{false};

// The columns of a tile row inside [left, right) (grid columns), as bits.
void columnBits(int tileLeft, int left, int right, uint64_t bits[2]) {
    for (int w = 0; w < 2; ++w) {
        const int a = std::clamp(left - tileLeft - w * 64, 0, 64), b = std::clamp(right - tileLeft - w * 64, 0, 64);
        bits[w] = a >= b ? 0 : (b - a == 64 ? ~uint64_t(0) : ((uint64_t(1) << (b - a)) - 1) << a);
    }
}

} // namespace

FloodFill::FloodFill() = default;

FloodFill::FloodFill(const FloodFill& other)
    : m_tolerance(other.m_tolerance), m_x0(other.m_x0), m_y0(other.m_y0), m_x1(other.m_x1), m_y1(other.m_y1),
      m_fillColour(other.m_fillColour), m_seedColour(other.m_seedColour) {}

FloodFill::FloodFill(FloodFill&& other) noexcept
    : m_tolerance(other.m_tolerance), m_x0(other.m_x0), m_y0(other.m_y0), m_x1(other.m_x1), m_y1(other.m_y1),
      m_fillColour(other.m_fillColour), m_seedColour(other.m_seedColour) {}

FloodFill& FloodFill::operator=(const FloodFill& other) {
    if (this != &other) {
        FloodFill copy(other);
        *this = std::move(copy);
    }
    return *this;
}

FloodFill& FloodFill::operator=(FloodFill&& other) noexcept {
    if (this != &other) {
        release();
        m_tolerance = other.m_tolerance;
        m_x0 = other.m_x0;
        m_y0 = other.m_y0;
        m_x1 = other.m_x1;
        m_y1 = other.m_y1;
        m_fillColour = other.m_fillColour;
        m_seedColour = other.m_seedColour;
    }
    return *this;
}

FloodFill::~FloodFill() { release(); }

void FloodFill::usePlainCode(bool plain) { g_plain.store(plain, std::memory_order_relaxed); }

void FloodFill::release() {
    if (!m_slabs.empty()) {
        SlabPool& pool = slabPool();
        std::lock_guard<std::mutex> hold(pool.lock);
        for (auto& slab : m_slabs)
            if (pool.slabs.size() < spareSlabs) pool.slabs.push_back(std::move(slab));
    }
    // Slabs the pool has no room for are unmapped here, outside its lock.
    m_slabs.clear();
    m_cellsCut = 0;
    // Every fill command in the history keeps its FloodFill: hand back the
    // queue and the cell table, which a large fill makes megabytes long.
    m_cells = {};
    m_spans = {};
    m_sourceGrid = m_maskGrid = TileGrid();
    m_target = nullptr;
}

bool FloodFill::compare(uint32_t raw) const {
    uint8_t p[4];
    std::memcpy(p, &raw, 4);
    const int t = m_tolerance, a = p[3];
    return std::abs(a - m_seedColour[3]) <= t && std::abs(premultiplied(p[0], a) - m_seedColour[0]) <= t &&
           std::abs(premultiplied(p[1], a) - m_seedColour[1]) <= t &&
           std::abs(premultiplied(p[2], a) - m_seedColour[2]) <= t;
}

inline bool FloodFill::matches(uint32_t raw) const {
    // Pictures hold few distinct values: remember recent answers.
    const size_t slot = (raw * 0x9E3779B1u) >> (32 - cacheBits);
    if (m_cacheRaw[slot] == raw) return m_cacheMatch[slot];
    const bool answer = compare(raw);
    m_cacheRaw[slot] = raw;
    m_cacheMatch[slot] = answer;
    return answer;
}

void FloodFill::matchRow(const uint8_t* pixels, uint64_t bits[2]) const {
    if (m_vectors) {
        const SeedTest test{uint64_t(m_seedColour[0]) | uint64_t(m_seedColour[1]) << 16 |
                                uint64_t(m_seedColour[2]) << 32 | uint64_t(m_seedColour[3]) << 48,
                            m_tolerance,
                            uint32_t(m_seedColour[0]) | uint32_t(m_seedColour[1]) << 8 |
                                uint32_t(m_seedColour[2]) << 16 | uint32_t(m_seedColour[3]) << 24};
        matchRowSixteens(pixels, test, bits);
        return;
    }
    // Runs of equal pixels answer from the last one.
    uint32_t lastRaw = 0;
    bool lastMatch = m_transparentMatches;
    for (int w = 0; w < 2; ++w) {
        uint64_t word = 0;
        for (int i = 0; i < 64; ++i) {
            uint32_t raw;
            std::memcpy(&raw, pixels + size_t(w * 64 + i) * 4, 4);
            if (raw != lastRaw) {
                lastRaw = raw;
                lastMatch = matches(raw);
            }
            word |= uint64_t(lastMatch) << i;
        }
        bits[w] = word;
    }
}

uint8_t* FloodFill::newCell() {
    const size_t slab = m_cellsCut / cellsPerSlab;
    if (slab == m_slabs.size()) {
        SlabPool& pool = slabPool();
        {
            std::lock_guard<std::mutex> hold(pool.lock);
            if (!pool.slabs.empty()) {
                m_slabs.push_back(std::move(pool.slabs.back()));
                pool.slabs.pop_back();
            }
        }
    }
    if (slab == m_slabs.size()) {
        m_slabs.emplace_back(
            static_cast<uint8_t*>(G3D::allocateLargeBuffer(cellsPerSlab * cellWords * sizeof(uint64_t))));
        if (!m_slabs.back()) {
            m_slabs.pop_back();
            throw std::bad_alloc();
        }
    }
    return m_slabs[slab].get() + (m_cellsCut++ % cellsPerSlab) * cellWords * sizeof(uint64_t);
}

uint64_t* FloodFill::makeCell(size_t index) {
    uint64_t* cell = reinterpret_cast<uint64_t*>(newCell());
    const int columns = m_sourceGrid.columns;
    const int tileLeft = int(index % size_t(columns)) * T, tileTop = int(index / size_t(columns)) * T;
    uint64_t inside[2];
    columnBits(tileLeft, m_left, m_right, inside);
    const uint8_t* source = m_sourceGrid.pixels[index];
    for (int r = 0; r < T; ++r) {
        uint64_t bits[2] = {0, 0};
        const int row = tileTop + r;
        if (row >= m_top && row < m_bottom && (inside[0] | inside[1])) {
            // Without a source tile every pixel reads as transparent black.
            if (source)
                matchRow(source + size_t(r) * T * 4, bits);
            else if (m_transparentMatches)
                bits[0] = bits[1] = ~uint64_t(0);
            bits[0] &= inside[0];
            bits[1] &= inside[1];
        }
        for (int w = 0; w < 2; ++w) cell[r * 2 + w] = cell[planeWords + size_t(r) * 2 + size_t(w)] = bits[w];
    }
    m_cells[index] = cell;
    return cell;
}

void FloodFill::findRegion(int column, int row) {
    const size_t columns = size_t(m_sourceGrid.columns);
    const int lastWord = int(columns) * 2 - 1;
    uint64_t** cells = m_cells.data();
    // The open words of a row; made on first touch.
    auto word = [&](int r, int w) __attribute__((always_inline))->uint64_t& {
        const size_t index = size_t(unsigned(r) / T) * columns + size_t(unsigned(w) / 2);
        uint64_t* cell = cells[index];
        if (__builtin_expect(!cell, 0)) cell = makeCell(index);
        return cell[size_t(unsigned(r) % T) * 2 + size_t(w & 1)];
    };
    // Closes and queues the open run through column c; returns its right end.
    auto take = [&](int r, int c) __attribute__((always_inline)) {
        // Leftwards to the nearest closed pixel (those outside the bounds are).
        const int seedWord = c >> 6;
        int w = seedWord, left;
        uint64_t closed = ~word(r, w) & ((uint64_t(1) << (c & 63)) - 1);
        for (;;) {
            if (closed) {
                left = w * 64 + 64 - __builtin_clzll(closed);
                break;
            }
            if (w == 0) {
                left = 0;
                break;
            }
            closed = ~word(r, --w);
        }
        const int leftWord = left >> 6;
        for (int k = leftWord; k < seedWord; ++k) word(r, k) &= k == leftWord ? (uint64_t(1) << (left & 63)) - 1 : 0;
        // Rightwards, closing each word on the way; in the seed's word the
        // run starts at its left end or at the word's.
        int right;
        uint64_t from = ~uint64_t(0) << (leftWord == seedWord ? left & 63 : 0);
        for (w = seedWord;; ++w, from = ~uint64_t(0)) {
            uint64_t& bits = word(r, w);
            const uint64_t stop = ~bits & from;
            if (stop) {
                const int end = __builtin_ctzll(stop);
                right = w * 64 + end - 1;
                bits &= ~(from & ((uint64_t(1) << end) - 1));
                break;
            }
            bits &= ~from;
            if (w == lastWord) {
                right = w * 64 + 63;
                break;
            }
        }
        m_spans.push_back({left, right, r});
        return right;
    };
    // Takes every open run meeting columns left .. right of row r.
    auto scan = [&](int r, int left, int right) __attribute__((always_inline)) {
        const int last = right >> 6;
        int w = left >> 6;
        uint64_t bits = word(r, w) & (~uint64_t(0) << (left & 63));
        for (;;) {
            if (w == last) bits &= ~uint64_t(0) >> (63 - (right & 63));
            if (bits) {
                const int next = take(r, w * 64 + __builtin_ctzll(bits)) + 1;
                if (next > right) return;
                w = next >> 6;
                bits = word(r, w) & (~uint64_t(0) << (next & 63));
                continue;
            }
            if (++w > last) return;
            bits = word(r, w);
        }
    };
    if (!(word(row, column >> 6) >> (column & 63) & 1)) return;
    take(row, column);
    while (!m_spans.empty()) {
        const Span span = m_spans.back();
        m_spans.pop_back();
        if (span.row > m_top) scan(span.row - 1, span.left, span.right);
        if (span.row < m_bottom - 1) scan(span.row + 1, span.left, span.right);
    }
}

void FloodFill::paintCell(size_t index) {
    const uint64_t* cell = m_cells[index];
    uint64_t reached[planeWords];
    uint64_t any = 0;
    for (size_t i = 0; i < planeWords; ++i) any |= reached[i] = cell[planeWords + i] & ~cell[i];
    if (!any) return;
    const int columns = m_sourceGrid.columns;
    const int tx = m_sourceGrid.column0 + int(index % size_t(columns)),
              ty = m_sourceGrid.row0 + int(index / size_t(columns));
    std::shared_ptr<Tile> tile = m_target->getTile(tx, ty);
    if (!m_hasMask) {
        const uint32_t colour =
            uint32_t(m_fillColour[0]) | uint32_t(m_fillColour[1]) << 8 | uint32_t(m_fillColour[2]) << 16 | 0xFF000000u;
        const bool whole = !tile;
        if (whole) {
            // Every pixel is written below: no point clearing the tile first.
            tile = std::make_shared<Tile>(T, tx, ty, Tile::Uninitialised{});
            m_target->insertTile(tx, ty, tile);
        }
        for (int r = 0; r < T; ++r) {
            uint8_t* p = tile->pixels + size_t(r) * T * 4;
            const uint64_t* bits = reached + r * 2;
            if (m_vectors) {
                if (whole)
                    writeRowWhole(p, bits, colour);
                else
                    writeRowOver(p, bits, colour);
                continue;
            }
            for (int i = 0; i < T; ++i)
                if ((bits[i >> 6] >> (i & 63)) & 1)
                    std::memcpy(p + size_t(i) * 4, &colour, 4);
                else if (whole)
                    std::memset(p + size_t(i) * 4, 0, 4);
        }
    } else {
        if (!tile) tile = m_target->getTileCreateIfNull(tx, ty);
        const uint8_t* maskPixels = m_maskGrid.pixels[index];
        for (int i = 0; maskPixels && i < T * T; ++i) {
            if (!((reached[i >> 6] >> (i & 63)) & 1)) continue;
            const uint8_t* m = maskPixels + size_t(i) * 4;
            if (m[3] == 0) continue;
            uint8_t* p = tile->pixels + size_t(i) * 4;
            // The fill colour over the target pixel, the mask's alpha as opacity.
            const float a = float(m[3]) / 255.0f;
            const float b = (float(p[3]) / 255.0f) * (1.0f - a);
            const float t = a + b;
            for (int k = 0; k < 3; ++k) p[k] = uint8_t((float(m_fillColour[size_t(k)]) * a + float(p[k]) * b) / t);
            p[3] = uint8_t(std::min(255.0f, t * 255.0f));
        }
    }
    m_target->updateTile(tile);
    tile->empty = false;
}

void FloodFill::floodFill(std::shared_ptr<Layer> source, std::shared_ptr<Layer> mask, std::shared_ptr<Layer> target,
                          const G3D::Rect2D& bounds, float tolerance, const G3D::Color3& colour, int x, int y) {
    release();
    if (!source || !target) return;
    auto byte = [](float v) { return uint8_t(int(std::floor(std::clamp(v * 255.0f, -1.0e6f, 1.0e6f)))); };
    m_fillColour = {byte(colour.r), byte(colour.g), byte(colour.b)};
    m_tolerance = uint8_t(int(std::clamp(tolerance * 255.0f, -1.0e6f, 1.0e6f)));

    if (bounds.isEmpty()) return;
    m_x0 = truncated(bounds.x0());
    m_y0 = truncated(bounds.y0());
    m_x1 = truncated(bounds.x1());
    m_y1 = truncated(bounds.y1());
    if (m_x1 <= m_x0 || m_y1 <= m_y0) return;
    if (x < m_x0 || x >= m_x1 || y < m_y0 || y >= m_y1) return;
    const size_t height = size_t(m_y1 - m_y0);
    // The largest area the image allocator would give a visited buffer.
    if (size_t(m_x1 - m_x0) * height > SimpleImage::maxBufferBytes) return;

    // Tile buffers of the source and mask over the bounds, looked up once.
    TileGrid shape;
    shape.column0 = m_x0 >> 7;
    shape.row0 = m_y0 >> 7;
    shape.columns = ((m_x1 - 1) >> 7) - shape.column0 + 1;
    shape.rows = ((m_y1 - 1) >> 7) - shape.row0 + 1;
    shape.pixels.assign(size_t(shape.columns) * size_t(shape.rows), nullptr);
    auto gridOf = [&](const Layer* layer) {
        TileGrid grid = shape;
        if (!layer) return grid;
        for (int j = 0; j < shape.rows; ++j)
            for (int i = 0; i < shape.columns; ++i) {
                std::shared_ptr<Tile> t = layer->getTile(shape.column0 + i, shape.row0 + j);
                if (t && t->pixels && t->size == TileUtils::tileSize)
                    grid.pixels[size_t(j) * size_t(shape.columns) + size_t(i)] = t->pixels;
            }
        return grid;
    };
    m_sourceGrid = gridOf(source.get());
    m_maskGrid = gridOf(mask.get());
    m_cells.assign(shape.pixels.size(), nullptr);
    m_target = target.get();
    m_hasMask = bool(mask);
    m_left = m_x0 - shape.column0 * T;
    m_right = m_x1 - shape.column0 * T;
    m_top = m_y0 - shape.row0 * T;
    m_bottom = m_y1 - shape.row0 * T;

    const int column = x - shape.column0 * T, row = y - shape.row0 * T;
    const size_t seedCell = size_t(row / T) * size_t(shape.columns) + size_t(column / T);
    m_seedColour = {0, 0, 0, 0};
    if (const uint8_t* tile = m_sourceGrid.pixels[seedCell]) {
        const uint8_t* p = tile + (size_t(row % T) * T + size_t(column % T)) * 4;
        const int a = p[3];
        m_seedColour = {uint8_t(premultiplied(p[0], a)), uint8_t(premultiplied(p[1], a)),
                        uint8_t(premultiplied(p[2], a)), uint8_t(a)};
    }
    m_transparentMatches = m_seedColour[0] <= m_tolerance && m_seedColour[1] <= m_tolerance &&
                           m_seedColour[2] <= m_tolerance && m_seedColour[3] <= m_tolerance;
    m_cacheRaw.fill(0);
    m_cacheMatch.fill(m_transparentMatches);
    m_vectors = haveAvx2 && !g_plain.load(std::memory_order_relaxed);
    try {
        // The region, on the source as it is: nothing is painted yet, so a
        // source or mask that is the target reads as before the fill.
        findRegion(column, row);
        for (size_t i = 0; i < m_cells.size(); ++i)
            if (m_cells[i]) paintCell(i);
    } catch (...) {
        release();
        throw;
    }
    release();
}

} // namespace LayerUtils
