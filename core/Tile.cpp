#include "Tile.h"
#include "TileUtils.h"
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include <cstring>
#include <mutex>
#include <vector>
#include <new>
#include <utility>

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

uint8_t* Tile::allocate(uint64_t bytes) {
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
    ::operator delete(p, align);
}

Tile::Tile(int size_, int x_, int y_) : x(x_), y(y_), size(size_ > 0 ? size_ : 0) {
    pixels = allocate(byteCount());
    if (pixels) std::memset(pixels, 0, size_t(byteCount()));
}

Tile::Tile(int size_, int x_, int y_, Uninitialised) : x(x_), y(y_), size(size_ > 0 ? size_ : 0) {
    pixels = allocate(byteCount());
}

Tile::Tile(const Tile& other) : empty(other.empty), x(other.x), y(other.y), size(other.size), stamp(other.stamp) {
    pixels = allocate(byteCount());
    if (pixels) std::memcpy(pixels, other.pixels, size_t(byteCount()));
}

Tile& Tile::operator=(const Tile& other) {
    if (this == &other) return *this;
    if (byteCount() != other.byteCount()) {
        uint8_t* fresh = allocate(other.byteCount());
        release(pixels, byteCount());
        pixels = fresh;
    }
    empty = other.empty;
    x = other.x;
    y = other.y;
    size = other.size;
    stamp = other.stamp;
    if (pixels) std::memcpy(pixels, other.pixels, size_t(byteCount()));
    return *this;
}

Tile::~Tile() { release(pixels, byteCount()); }

uint64_t Tile::memSize() const { return byteCount() + 32; }

void Tile::clear() {
    if (pixels) std::memset(pixels, 0, size_t(byteCount()));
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
    std::memcpy(pixels, source, size_t(byteCount()));
    return true;
}

bool Tile::streamInDeferred(G3D::BinaryInput& stream, std::string&, const uint8_t*& pixelSource) {
    stream.readUInt32(); // every version reads the same way
    const bool newEmpty = stream.readUInt8() != 0;
    const int32_t newSize = stream.readInt32();
    const uint64_t count = stream.readUInt64();

    // Never trust the record's own sizes: a damaged file must neither make us
    // allocate wildly nor leave a buffer shorter than the layer expects.
    if (newSize <= 0 || newSize > maxRecordSize) throw "Tile record has an invalid size";
    const uint64_t expected = uint64_t(newSize) * uint64_t(newSize) * 4;
    if (count != expected) throw "Tile record byte count does not match its size";
    if (count > uint64_t(stream.remaining())) throw "Read past end of data";

    if (expected != byteCount()) {
        uint8_t* fresh = allocate(expected);
        release(pixels, byteCount());
        pixels = fresh;
    }
    size = newSize;
    pixelSource = stream.getCArray() + stream.getPosition();
    stream.skip(G3D::int64(count));
    empty = newEmpty;
    return true;
}
