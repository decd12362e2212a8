#include "Tile.h"
#include "TileUtils.h"
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include <sys/mman.h>
#include <unistd.h>
#include <cstring>
#include <mutex>
#include <vector>
#include <new>
#include <utility>
#include <algorithm>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

const uint32_t Tile::fileVersion = 1;

namespace {
constexpr std::align_val_t align{64};

// Freed buffers of layer tiles, kept for the next ones: fills and effects
// make and drop hundreds of tiles at a time, and memory handed back to the
// system costs a page fault per 4 KB when it is touched again.
constexpr uint64_t pooledBytes = uint64_t(TileUtils::tilePixels) * 4;
constexpr size_t poolLimit = 512; // 32 MB: a 2048 x 2048 layer and its margins
struct BufferPool {
    std::mutex lock;
    std::vector<uint8_t*> buffers;
};
// Never destroyed: tiles of static objects may be freed after it would be.
BufferPool& bufferPool() {
    static BufferPool* pool = new BufferPool;
    return *pool;
}
} // namespace

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QUILL_TILE_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
#define QUILL_TILE_HEAP 1
#endif
#endif

namespace {
// Buffers of a page or more are mapped from the system, which hands them out
// zeroed and backs a page only once it is written: a tile holding one pixel
// costs one page, not 64 KB, so a file of thousands of tiny layers costs in
// proportion to what it holds. Sanitizer builds keep the heap, which they
// watch.
bool mapped(uint64_t bytes) {
#ifdef QUILL_TILE_HEAP
    (void)bytes;
    return false;
#else
    static const uint64_t page = uint64_t(std::max(::sysconf(_SC_PAGESIZE), 1L));
    return bytes >= page;
#endif
}

// A page whose bytes are all zero (reading an untouched one costs nothing).
bool zeroBytes(const uint8_t* p, size_t n) { return n == 0 || (p[0] == 0 && std::memcmp(p, p + 1, n - 1) == 0); }

constexpr size_t scanBytes = 4096;

// Whether every page of the bytes holds something: a tile filled from them
// is backed whole either way.
bool everyPageHolds(const uint8_t* p, uint64_t n) {
    for (uint64_t at = 0; at < n; at += scanBytes)
        if (zeroBytes(p + at, size_t(std::min<uint64_t>(scanBytes, n - at)))) return false;
    return true;
}

constexpr uintptr_t hugePage = uintptr_t(2) << 20;

// A mapping of `bytes` (a multiple of the page) from a huge-page boundary,
// marked for huge pages. Null when the system has no room.
uint8_t* mapHuge(size_t bytes) {
    if (bytes > SIZE_MAX - hugePage) return nullptr;
    void* p = ::mmap(nullptr, bytes + hugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    uint8_t* const base = static_cast<uint8_t*>(p);
    const size_t lead = size_t((hugePage - reinterpret_cast<uintptr_t>(base) % hugePage) % hugePage);
    uint8_t* const start = base + lead;
    if (lead > 0) ::munmap(base, lead);
    if (hugePage > lead) ::munmap(start + bytes, hugePage - lead);
#if defined(MADV_HUGEPAGE)
    // Only a hint: without huge pages the tiles work the same.
    ::madvise(start, bytes, MADV_HUGEPAGE);
#endif
    return start;
}

// Mapped tile buffers given back to the system. A canvas frees thousands
// of tiles side by side, and each unmapping flushes address translations
// on every core the process ran on: neighbouring buffers are unmapped
// together, up to a huge page's worth held back at a time.
class Unmapper {
public:
    void release(uint8_t* p, size_t bytes) {
        // Up to two stretches to unmap, outside the lock.
        uint8_t* from[2] = {nullptr, nullptr};
        size_t count[2] = {0, 0};
        {
            std::lock_guard<std::mutex> hold(m_lock);
            if (m_begin && p == m_end) {
                m_end += bytes;
            } else if (m_begin && p + bytes == m_begin) {
                m_begin = p;
            } else {
                from[0] = m_begin;
                count[0] = size_t(m_end - m_begin);
                m_begin = p;
                m_end = p + bytes;
            }
            if (size_t(m_end - m_begin) >= hugePage) {
                // Up to the last huge-page boundary: an unmapping that ends
                // inside a huge page makes the system split it first.
                uint8_t* const cut = m_end - reinterpret_cast<uintptr_t>(m_end) % hugePage;
                from[1] = m_begin;
                count[1] = size_t(cut - m_begin);
                m_begin = cut;
                if (cut == m_end) m_begin = m_end = nullptr;
            }
        }
        for (int k = 0; k < 2; ++k)
            if (from[k]) ::munmap(from[k], count[k]);
    }

private:
    std::mutex m_lock;
    uint8_t* m_begin = nullptr;
    uint8_t* m_end = nullptr;
};
// Never destroyed, like the pool.
Unmapper& unmapper() {
    static Unmapper* u = new Unmapper;
    return *u;
}
} // namespace

uint8_t* Tile::allocate(uint64_t bytes, bool& zeroed) {
    zeroed = false;
    if (bytes == 0) return nullptr;
    if (bytes == pooledBytes) {
        BufferPool& pool = bufferPool();
        std::lock_guard<std::mutex> hold(pool.lock);
        if (!pool.buffers.empty()) {
            uint8_t* p = pool.buffers.back();
            pool.buffers.pop_back();
            return p;
        }
    }
    if (mapped(bytes)) {
        void* p = ::mmap(nullptr, size_t(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
        zeroed = true;
        return static_cast<uint8_t*>(p);
    }
    return static_cast<uint8_t*>(::operator new(size_t(bytes), align));
}

void Tile::release(uint8_t* p, uint64_t bytes) {
    if (!p) return;
    if (bytes == pooledBytes) {
        BufferPool& pool = bufferPool();
        std::lock_guard<std::mutex> hold(pool.lock);
        if (pool.buffers.size() < poolLimit) {
            pool.buffers.push_back(p);
            return;
        }
    }
    if (mapped(bytes)) {
        unmapper().release(p, size_t(bytes));
        return;
    }
    ::operator delete(p, align);
}

namespace {
thread_local Tile::RecordMemory* t_reading = nullptr;
} // namespace

Tile::RecordMemory::RecordMemory(size_t bytes) {
    const size_t mapped =
        std::max<size_t>((bytes + size_t(pooledBytes) - 1) / size_t(pooledBytes), 1) * size_t(pooledBytes);
    if (mapped < bytes) return;
    m_begin = mapHuge(mapped);
    if (!m_begin) return;
    m_size = bytes;
    m_mapped = mapped;
    m_next = m_begin;
}

Tile::RecordMemory::~RecordMemory() {
    if (!m_begin) return;
    // Unmap the stretches between the places tiles took.
    uint8_t* from = m_begin;
    for (uint8_t* taken : m_taken) {
        if (taken > from) ::munmap(from, size_t(taken - from));
        from = taken + size_t(pooledBytes);
    }
    if (m_begin + m_mapped > from) ::munmap(from, size_t(m_begin + m_mapped - from));
}

uint8_t* Tile::RecordMemory::placeFor(const uint8_t* source) {
    if (!m_begin || source < m_next || source >= m_begin + m_size) return nullptr;
    const size_t offset = size_t(source - m_begin) / size_t(pooledBytes) * size_t(pooledBytes);
    uint8_t* place = std::max(m_begin + offset, m_next);
    if (place > source || place + size_t(pooledBytes) > m_begin + m_mapped) return nullptr;
    return place;
}

bool Tile::RecordMemory::beingRead() { return t_reading != nullptr; }

Tile::RecordMemory::Reading::Reading(RecordMemory& memory) : m_previous(t_reading) { t_reading = &memory; }

Tile::RecordMemory::Reading::~Reading() { t_reading = m_previous; }

bool Tile::keptWhole(const Tile& tile, const uint8_t* source) {
    return !tile.pixels && tile.byteCount() == pooledBytes && mapped(pooledBytes) &&
           everyPageHolds(source, pooledBytes);
}

void Tile::fill(const Source* tiles, size_t n) {
    std::vector<size_t> full, copied;
    std::vector<std::pair<size_t, uint8_t*>> inPlace;
    RecordMemory* memory = t_reading;
    // Places are handed out in the record's order; a place never lies past
    // its source, so moving the tiles in that order overwrites only bytes
    // already read (those of tiles moved or copied before).
    uint8_t* next = memory ? memory->m_next : nullptr;
    for (size_t i = 0; i < n; ++i) {
        Tile* t = tiles[i].tile;
        const bool whole =
            t->byteCount() == pooledBytes && mapped(pooledBytes) && everyPageHolds(tiles[i].pixels, pooledBytes);
        if (!t->pixels && whole && memory) {
            memory->m_next = next;
            if (uint8_t* place = memory->placeFor(tiles[i].pixels)) {
                inPlace.emplace_back(i, place);
                next = place + size_t(pooledBytes);
                continue;
            }
        }
        copied.push_back(i);
        if (t->pixels || t->byteCount() == 0) continue;
        if (whole) {
            full.push_back(i);
            continue;
        }
        bool zeroed = false;
        t->pixels = allocate(t->byteCount(), zeroed);
    }
    if (memory) memory->m_next = next;
    // Kept buffers first: their pages exist already.
    size_t taken = 0;
    {
        BufferPool& pool = bufferPool();
        std::lock_guard<std::mutex> hold(pool.lock);
        for (; taken < full.size() && !pool.buffers.empty(); ++taken) {
            tiles[full[taken]].tile->pixels = pool.buffers.back();
            pool.buffers.pop_back();
        }
    }
    if (taken < full.size()) {
        uint8_t* shared = mapHuge((full.size() - taken) * size_t(pooledBytes));
        for (size_t k = 0; taken < full.size(); ++k, ++taken) {
            bool zeroed = false;
            // Each tile owns its part of the mapping as if mapped alone.
            tiles[full[taken]].tile->pixels = shared ? shared + k * size_t(pooledBytes) : allocate(pooledBytes, zeroed);
        }
    }
    // Copies first, since moves may overwrite their sources.
    auto copy = [&](size_t k) { tiles[copied[k]].tile->copyPixelsFrom(tiles[copied[k]].pixels); };
    if (copied.size() < 16) {
        for (size_t k = 0; k < copied.size(); ++k) copy(k);
    } else {
        // Isolated: a caller holding a panel's I/O mutex must not pick up an
        // outer task that waits for the same mutex.
        tbb::this_task_arena::isolate([&] { tbb::parallel_for(size_t(0), copied.size(), copy); });
    }
    for (const auto& [i, place] : inPlace) {
        if (place != tiles[i].pixels) std::memmove(place, tiles[i].pixels, size_t(pooledBytes));
        tiles[i].tile->pixels = place;
        memory->m_taken.push_back(place);
    }
}

// Copies or clears only the pages that hold something, so that untouched
// pages of a zeroed destination stay unbacked.
void Tile::copyPixels(uint8_t* dst, bool dstZeroed, const uint8_t* src, uint64_t bytes) {
    if (!dstZeroed) {
        std::memcpy(dst, src, size_t(bytes));
        return;
    }
    for (uint64_t at = 0; at < bytes; at += scanBytes) {
        const size_t n = size_t(std::min<uint64_t>(scanBytes, bytes - at));
        if (!zeroBytes(src + at, n)) std::memcpy(dst + at, src + at, n);
    }
}

Tile::Tile(int size_, int x_, int y_) : x(x_), y(y_), size(size_ > 0 ? size_ : 0) {
    bool zeroed = false;
    pixels = allocate(byteCount(), zeroed);
    if (pixels && !zeroed) std::memset(pixels, 0, size_t(byteCount()));
}

Tile::Tile(int size_, int x_, int y_, Uninitialised) : x(x_), y(y_), size(size_ > 0 ? size_ : 0) {
    bool zeroed = false;
    // Every byte will be written, so every page will be backed: when no
    // buffer is kept, map a huge page's worth of them in one go (one fault
    // instead of sixteen per tile) and keep the rest for the next tiles.
    if (byteCount() == pooledBytes && mapped(pooledBytes)) {
        BufferPool& pool = bufferPool();
        bool dry = false;
        {
            std::lock_guard<std::mutex> hold(pool.lock);
            dry = pool.buffers.empty();
        }
        if (dry)
            if (uint8_t* chunk = mapHuge(size_t(hugePage))) {
                constexpr size_t count = size_t(hugePage / pooledBytes);
                {
                    std::lock_guard<std::mutex> hold(pool.lock);
                    // Handed out in address order, the last pushed first.
                    for (size_t k = count - 1; k >= 1; --k) pool.buffers.push_back(chunk + k * size_t(pooledBytes));
                }
                pixels = chunk;
                return;
            }
    }
    pixels = allocate(byteCount(), zeroed);
}

Tile::Tile(const Tile& other) : empty(other.empty), x(other.x), y(other.y), size(other.size), stamp(other.stamp) {
    bool zeroed = false;
    pixels = allocate(byteCount(), zeroed);
    if (pixels) copyPixels(pixels, zeroed, other.pixels, byteCount());
}

Tile& Tile::operator=(const Tile& other) {
    if (this == &other) return *this;
    bool zeroed = false;
    if (byteCount() != other.byteCount()) {
        uint8_t* fresh = allocate(other.byteCount(), zeroed);
        release(pixels, byteCount());
        pixels = fresh;
    }
    empty = other.empty;
    x = other.x;
    y = other.y;
    size = other.size;
    stamp = other.stamp;
    if (pixels) copyPixels(pixels, zeroed, other.pixels, byteCount());
    return *this;
}

Tile::~Tile() { release(pixels, byteCount()); }

uint64_t Tile::memSize() const { return byteCount() + 32; }

void Tile::clear() {
    // Pages already zero are left alone, so that unbacked ones stay so.
    for (uint64_t at = 0; pixels && at < byteCount(); at += scanBytes) {
        const size_t n = size_t(std::min<uint64_t>(scanBytes, byteCount() - at));
        if (!zeroBytes(pixels + at, n)) std::memset(pixels + at, 0, n);
    }
    empty = true;
}

bool Tile::streamOut(G3D::BinaryOutput& stream, std::string& error) const {
    stream.writeUInt32(fileVersion);
    stream.writeUInt8(empty ? 1 : 0);
    stream.writeInt32(size);
    stream.writeUInt64(byteCount());
    if (pixels) stream.writeBytes(pixels, G3D::int64(byteCount()));
    return true;
}

bool Tile::streamIn(G3D::BinaryInput& stream, std::string& error) {
    const uint8_t* source = nullptr;
    if (!streamInDeferred(stream, error, source)) return false;
    copyPixelsFrom(source);
    return true;
}

void Tile::copyPixelsFrom(const uint8_t* source) {
    for (uint64_t at = 0; pixels && at < byteCount(); at += scanBytes) {
        const size_t n = size_t(std::min<uint64_t>(scanBytes, byteCount() - at));
        if (zeroBytes(source + at, n) && zeroBytes(pixels + at, n)) continue;
        std::memcpy(pixels + at, source + at, n);
    }
}

namespace {
// Reads a tile record's header, checking it against the stream: the pixels'
// size and whether the record is empty.
int32_t readRecordHeader(G3D::BinaryInput& stream, bool& empty) {
    stream.readUInt32(); // every version reads the same way
    empty = stream.readUInt8() != 0;
    const int32_t newSize = stream.readInt32();
    const uint64_t count = stream.readUInt64();

    // Never trust the record's own sizes: a damaged file must neither make us
    // allocate wildly nor leave a buffer shorter than the layer expects.
    if (newSize <= 0 || newSize > Tile::maxRecordSize) throw "Tile record has an invalid size";
    const uint64_t expected = uint64_t(newSize) * uint64_t(newSize) * 4;
    if (count != expected) throw "Tile record byte count does not match its size";
    if (count > uint64_t(stream.remaining())) throw "Read past end of data";
    return newSize;
}
} // namespace

bool Tile::streamInDeferred(G3D::BinaryInput& stream, std::string&, const uint8_t*& pixelSource) {
    bool newEmpty = true;
    const int32_t newSize = readRecordHeader(stream, newEmpty);
    const uint64_t expected = uint64_t(newSize) * uint64_t(newSize) * 4;
    if (expected != byteCount()) {
        bool zeroed = false;
        uint8_t* fresh = allocate(expected, zeroed);
        release(pixels, byteCount());
        pixels = fresh;
    }
    size = newSize;
    pixelSource = stream.getCArray() + stream.getPosition();
    stream.skip(G3D::int64(expected));
    empty = newEmpty;
    return true;
}

bool Tile::streamInUnallocated(G3D::BinaryInput& stream, std::string&, const uint8_t*& pixelSource) {
    bool newEmpty = true;
    const int32_t newSize = readRecordHeader(stream, newEmpty);
    const uint64_t expected = uint64_t(newSize) * uint64_t(newSize) * 4;
    if (expected != byteCount()) {
        release(pixels, byteCount());
        pixels = nullptr;
    }
    size = newSize;
    pixelSource = stream.getCArray() + stream.getPosition();
    stream.skip(G3D::int64(expected));
    empty = newEmpty;
    return true;
}
