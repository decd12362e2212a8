#include "FloodFill.h"
#include "Layer.h"
#include "SimpleImage.h"
#include "Tile.h"
#include "TileUtils.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <immintrin.h>
#include <mutex>
#include <new>
#include <type_traits>

namespace LayerUtils {

namespace {

// Tile keys hold 16-bit columns and rows; pixels beyond cannot be stored.
constexpr long long lowest = -32768LL * TileUtils::tileSize, highest = 32768LL * TileUtils::tileSize;

int truncated(float v) {
    if (!(v == v)) return 0;
    return int(std::clamp<double>(std::trunc(double(v)), double(lowest), double(highest)));
}

inline int premultiplied(int v, int a) { return v * a / 255; }

// Visited cells per slab, and slabs kept for the next fill: enough for a
// 4096 x 4096 layer (16 MB), since mapping them anew costs a page fault per
// 4 KB. Kept once for the program, not per fill: every fill command in the
// history holds its own FloodFill.
constexpr size_t cellsPerSlab = (size_t(2) << 20) / TileUtils::tilePixels;
constexpr size_t spareSlabs = 8;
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

// From pixel i of a tile row towards end (exclusive) by step (+1 or -1):
// the first pixel that is not open (unvisited and passing), else end; the
// row's pixels are taken sixteen at a time, in blocks aligned to the row,
// so no read leaves the tile.
__attribute__((target("avx2"))) int walkOpenSixteens(const uint8_t* source, const uint8_t* visited, int i, int end,
                                                     int step, const SeedTest& test) {
    u16x16 seed, tolerance;
    const __m256i seedLanes = _mm256_set1_epi64x((long long)test.seed),
                  toleranceLanes = _mm256_set1_epi16(short(test.tolerance));
    std::memcpy(&seed, &seedLanes, sizeof seed);
    std::memcpy(&tolerance, &toleranceLanes, sizeof tolerance);
    const __m256i seedBytes = _mm256_set1_epi32(int(test.seedBytes)),
                  toleranceBytes = _mm256_set1_epi8(char(uint8_t(test.tolerance)));
    // Bits of block b's pixels where the walk stops.
    // (Pixels are tested only in blocks with some unvisited: the walks
    // along filled neighbouring rows mostly meet visited ones.)
    auto stops = [&](int b) __attribute__((target("avx2"), always_inline)) {
        uint32_t bits = 0xFFFFu;
        if (visited) {
            const __m128i flags = _mm_loadu_si128(reinterpret_cast<const __m128i*>(visited + b));
            bits = uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(flags, _mm_setzero_si128())));
        }
        if (bits) {
            uint32_t passing = 0;
            if (!passingSixteenOpaque(source + size_t(b) * 4, seedBytes, toleranceBytes, passing))
                for (int k = 0; k < 4; ++k)
                    passing |= passingFour(source + size_t(b + 4 * k) * 4, seed, tolerance) << (4 * k);
            bits &= passing;
        }
        return ~bits & 0xFFFFu;
    };
    if (step > 0) {
        for (int b = i & ~15; b < end; b += 16) {
            uint32_t bits = stops(b) & (0xFFFFu << std::max(i - b, 0));
            if (end - b < 16) bits &= (1u << (end - b)) - 1;
            if (bits) return b + __builtin_ctz(bits);
        }
        return end;
    }
    for (int b = i & ~15; b + 15 > end; b -= 16) {
        uint32_t bits = stops(b);
        if (i - b < 15) bits &= (2u << (i - b)) - 1;
        if (end >= b) bits &= ~((2u << (end - b)) - 1);
        if (bits) return b + 31 - __builtin_clz(bits);
    }
    return end;
}

const bool haveAvx2 = __builtin_cpu_supports("avx2");

} // namespace

FloodFill::FloodFill() = default;

FloodFill::FloodFill(const FloodFill& other)
    : m_tolerance(other.m_tolerance), m_x0(other.m_x0), m_y0(other.m_y0), m_x1(other.m_x1), m_y1(other.m_y1),
      m_fillColour(other.m_fillColour), m_seedColour(other.m_seedColour), m_spans(other.m_spans) {}

FloodFill::FloodFill(FloodFill&& other) noexcept
    : m_tolerance(other.m_tolerance), m_x0(other.m_x0), m_y0(other.m_y0), m_x1(other.m_x1), m_y1(other.m_y1),
      m_fillColour(other.m_fillColour), m_seedColour(other.m_seedColour), m_spans(std::move(other.m_spans)) {}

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
        m_spans = std::move(other.m_spans);
    }
    return *this;
}

FloodFill::~FloodFill() { release(); }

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
    m_freshCells.clear();
    m_visited.clear();
    m_spans.clear();
    m_sourceGrid = m_maskGrid = m_targetGrid = TileGrid();
    m_target = nullptr;
}

FloodFill::Segment FloodFill::segment(int column, int row) const {
    const int x = column + m_x0, y = row + m_y0;
    Segment s;
    s.row = row;
    s.base = TileUtils::tileOf(x) * TileUtils::tileSize - m_x0;
    s.first = std::max(0, s.base);
    s.last = std::min(m_x1 - m_x0 - 1, s.base + 127);
    s.cell =
        size_t((y >> 7) - m_targetGrid.row0) * size_t(m_targetGrid.columns) + size_t((x >> 7) - m_targetGrid.column0);
    s.rowOffset = size_t(TileUtils::inTile(y)) * TileUtils::tileSize;
    if (uint8_t* p = m_sourceGrid.pixels[s.cell]) s.source = p + s.rowOffset * 4;
    if (m_hasMask)
        if (uint8_t* p = m_maskGrid.pixels[s.cell]) s.mask = p + s.rowOffset * 4;
    if (uint8_t* p = m_targetGrid.pixels[s.cell]) s.target = p + s.rowOffset * 4;
    if (uint8_t* v = m_visited[s.cell]) s.visited = v + s.rowOffset;
    return s;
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

template <bool Open>
__attribute__((always_inline)) inline int FloodFill::walk(const Segment& s, int i, int end, int step) const {
    const uint8_t* visited = s.visited;
    const uint8_t* source = s.source;
    // Without a source tile every pixel reads as transparent black.
    auto body = [&](auto hasVisited, auto hasSource, int end) __attribute__((always_inline)) {
        // Runs of equal pixels answer from the last one.
        uint32_t lastRaw = 0;
        bool lastMatch = m_transparentMatches;
        for (; i != end; i += step) {
            if constexpr (hasVisited)
                if (visited[i]) {
                    if (Open) break;
                    // A neighbouring row is mostly filled already: skip
                    // its visited stretch with memchr's wide compares.
                    if (step == 1) {
                        const void* z = std::memchr(visited + i, 0, size_t(end - i));
                        if (!z) return end;
                        i = int(static_cast<const uint8_t*>(z) - visited);
                    } else {
                        continue;
                    }
                }
            if constexpr (hasSource) {
                uint32_t raw;
                std::memcpy(&raw, source + size_t(i) * 4, 4);
                if (raw != lastRaw) {
                    lastRaw = raw;
                    lastMatch = matches(raw);
                }
            }
            if (lastMatch != Open) break;
        }
        return i;
    };
    using Yes = std::true_type;
    using No = std::false_type;
    if (Open && source && haveAvx2) {
        // Short runs (a fill among scattered other values) end within a few
        // pixels one at a time; long ones go on sixteen at a time. (Walks
        // for open pixels along filled rows keep memchr.)
        // After a long run the next is likely long too: straight to sixteens.
        const int near = m_runsLong ? i : step > 0 ? std::min(end, i + 16) : std::max(end, i - 16);
        const int stop = near == i ? i : visited ? body(Yes{}, Yes{}, near) : body(No{}, Yes{}, near);
        if (stop != near || near == end) return stop;
        const SeedTest test{uint64_t(m_seedColour[0]) | uint64_t(m_seedColour[1]) << 16 |
                                uint64_t(m_seedColour[2]) << 32 | uint64_t(m_seedColour[3]) << 48,
                            m_tolerance,
                            uint32_t(m_seedColour[0]) | uint32_t(m_seedColour[1]) << 8 |
                                uint32_t(m_seedColour[2]) << 16 | uint32_t(m_seedColour[3]) << 24};
        return walkOpenSixteens(source, visited, stop, end, step, test);
    }
    if (visited) return source ? body(Yes{}, Yes{}, end) : body(Yes{}, No{}, end);
    return source ? body(No{}, Yes{}, end) : body(No{}, No{}, end);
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
        m_slabs.emplace_back(static_cast<uint8_t*>(G3D::allocateLargeBuffer(cellsPerSlab * TileUtils::tilePixels)));
        if (!m_slabs.back()) {
            m_slabs.pop_back();
            throw std::bad_alloc();
        }
    }
    uint8_t* cell = m_slabs[slab].get() + (m_cellsCut++ % cellsPerSlab) * TileUtils::tilePixels;
    std::memset(cell, 0, TileUtils::tilePixels);
    return cell;
}

void FloodFill::touch(Segment& s) {
    if (s.target) return;
    // First touch of this tile in this fill: create it when missing and
    // give it a new stamp once, rather than once per pixel.
    const int x = s.base + m_x0, y = s.row + m_y0;
    uint8_t* visited = newCell();
    std::shared_ptr<Tile> tile = m_target->getTile(x >> 7, y >> 7);
    if (!tile && m_paintsWhole) {
        // Painted pixels are written whole and nothing reads the rest before
        // clearUnpainted: no point clearing the tile first.
        tile = std::make_shared<Tile>(TileUtils::tileSize, x >> 7, y >> 7, Tile::Uninitialised{});
        m_freshCells.reserve(m_targetGrid.pixels.size());
        m_target->insertTile(x >> 7, y >> 7, tile);
        m_freshCells.push_back(s.cell);
    } else if (!tile) {
        tile = m_target->getTileCreateIfNull(x >> 7, y >> 7);
    }
    m_visited[s.cell] = visited;
    m_targetGrid.pixels[s.cell] = tile->pixels;
    m_target->updateTile(tile);
    tile->empty = false;
    if (m_sourceIsTarget) m_sourceGrid.pixels[s.cell] = tile->pixels;
    if (m_maskIsTarget) m_maskGrid.pixels[s.cell] = tile->pixels;
    s = segment(s.first, s.row);
}

void FloodFill::clearUnpainted() {
    constexpr int T = TileUtils::tileSize;
    for (size_t cell : m_freshCells) {
        uint8_t* pixels = m_targetGrid.pixels[cell];
        const uint8_t* visited = m_visited[cell];
        if (!pixels || !visited) continue;
        // Visited flags are 0 or 1: blocks of sixteen all painted are left
        // alone, the rest keep painted pixels by a mask, without a branch
        // per pixel (unreached pixels are often scattered one by one).
        constexpr uint64_t allSet = 0x0101010101010101ull;
        for (int i = 0; i < T * T; i += 16) {
            uint64_t a, b;
            std::memcpy(&a, visited + i, 8);
            std::memcpy(&b, visited + i + 8, 8);
            if ((a & b) == allSet) continue;
            uint8_t* p = pixels + size_t(i) * 4;
            for (int k = 0; k < 16; ++k) {
                uint32_t px;
                std::memcpy(&px, p + k * 4, 4);
                px &= 0u - uint32_t(visited[i + k]);
                std::memcpy(p + k * 4, &px, 4);
            }
        }
    }
    m_freshCells.clear();
}

void FloodFill::paintRange(Segment& s, int first, int last) {
    touch(s);
    std::memset(s.visited + first, 1, size_t(last) - size_t(first) + 1);
    uint8_t* p = s.target + size_t(first) * 4;
    if (!m_hasMask) {
        const uint32_t colour =
            uint32_t(m_fillColour[0]) | uint32_t(m_fillColour[1]) << 8 | uint32_t(m_fillColour[2]) << 16 | 0xFF000000u;
        for (int i = first; i <= last; ++i, p += 4) std::memcpy(p, &colour, 4);
        return;
    }
    for (int i = first; i <= last; ++i, p += 4) {
        const uint8_t* m = s.mask ? s.mask + size_t(i) * 4 : nullptr;
        if (!m || m[3] == 0) continue;
        // The fill colour over the target pixel, the mask's alpha as opacity.
        const float a = float(m[3]) / 255.0f;
        const float b = (float(p[3]) / 255.0f) * (1.0f - a);
        const float t = a + b;
        for (int k = 0; k < 3; ++k) p[k] = uint8_t((float(m_fillColour[size_t(k)]) * a + float(p[k]) * b) / t);
        p[3] = uint8_t(std::min(255.0f, t * 255.0f));
    }
}

void FloodFill::linearFill(const std::shared_ptr<Layer>&, const std::shared_ptr<Layer>&, const std::shared_ptr<Layer>&,
                           const int& column, const int& row) {
    Segment s = segment(column, row);
    fillRun(s, column);
}

// The run is found first and painted after: every pixel of it is read
// before any is painted, as when painting along the way (the walk never
// reads a pixel twice), also when the source or mask is the target.
int FloodFill::fillRun(Segment& home, int column) {
    const int width = m_x1 - m_x0, row = home.row;
    int left = column, right = column;
    // Leftwards, a tile segment at a time.
    for (Segment s = home;;) {
        const int stop = s.first - s.base;
        const int i = walk<true>(s, left - 1 - s.base, stop - 1, -1);
        left = i + 1 + s.base;
        if (i >= stop || left == 0) break;
        s = segment(left - 1, row);
    }
    // Rightwards.
    for (Segment s = home;;) {
        const int stop = s.last - s.base;
        const int i = walk<true>(s, right + 1 - s.base, stop + 1, 1);
        right = i - 1 + s.base;
        if (i <= stop || right == width - 1) break;
        s = segment(right + 1, row);
    }
    if (left >= home.first && right <= home.last) {
        paintRange(home, left - home.base, right - home.base);
    } else {
        for (int c = left; c <= right;) {
            Segment s = segment(c, row);
            const int end = std::min(right, s.last);
            paintRange(s, c - s.base, end - s.base);
            if (s.base == home.base) home = s; // the caller's copy sees the new tile
            c = end + 1;
        }
    }
    m_runsLong = right - left >= 48;
    m_spans.push_back({left, right, row});
    return right;
}

void FloodFill::scanRow(const std::shared_ptr<Layer>&, const std::shared_ptr<Layer>&, const std::shared_ptr<Layer>&,
                        int left, int right, int row) {
    Segment s = segment(left, row);
    for (int c = left; c <= right;) {
        if (c > s.last) s = segment(c, row);
        const int end = std::min(right, s.last) - s.base;
        const int i = walk<false>(s, c - s.base, end + 1, 1);
        if (i > end) {
            c = end + s.base + 1;
            continue;
        }
        // Everything up to the run's right end is painted now.
        c = fillRun(s, i + s.base) + 1;
    }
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

    // Tile buffers of the three layers over the bounds, looked up once.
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
    m_targetGrid = shape;
    m_visited.resize(shape.pixels.size());
    m_target = target.get();
    m_hasMask = bool(mask);
    m_sourceIsTarget = source == target;
    m_maskIsTarget = mask == target;
    // Target tiles that exist but are not yet marked for this fill stay
    // out of the grid until painted, so each gets one new stamp.

    m_seedColour = {0, 0, 0, 0};
    const Segment seed = segment(x - m_x0, y - m_y0);
    if (const uint8_t* p = seed.source ? seed.source + size_t(x - m_x0 - seed.base) * 4 : nullptr) {
        const int a = p[3];
        m_seedColour = {uint8_t(premultiplied(p[0], a)), uint8_t(premultiplied(p[1], a)),
                        uint8_t(premultiplied(p[2], a)), uint8_t(a)};
    }

    m_transparentMatches = m_seedColour[0] <= m_tolerance && m_seedColour[1] <= m_tolerance &&
                           m_seedColour[2] <= m_tolerance && m_seedColour[3] <= m_tolerance;
    m_cacheRaw.fill(0);
    m_cacheMatch.fill(m_transparentMatches);
    // Without a mask every painted pixel is written whole; a source that is
    // the target reads its new tiles, which must then start transparent.
    m_paintsWhole = !m_hasMask && !m_sourceIsTarget;
    m_runsLong = false;
    const int seedColumn = x - m_x0, seedRow = y - m_y0;
    try {
        linearFill(source, mask, target, seedColumn, seedRow);
        const int h = int(height);
        while (!m_spans.empty()) {
            const Span span = m_spans.front();
            m_spans.pop_front();
            // Above, then below, column by column as the spans were queued.
            if (span.row > 0) scanRow(source, mask, target, span.left, span.right, span.row - 1);
            if (span.row < h - 1) scanRow(source, mask, target, span.left, span.right, span.row + 1);
        }
    } catch (...) {
        // A fill cut short leaves no tile with unwritten pixels.
        clearUnpainted();
        release();
        throw;
    }
    clearUnpainted();
    release();
}

} // namespace LayerUtils
