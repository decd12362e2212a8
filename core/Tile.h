#pragma once
#include "QuillCoreExport.h"
#include <cstdint>
#include <string>
#include <vector>

namespace G3D {
class BinaryInput;
class BinaryOutput;
} // namespace G3D

// A square block of RGBA8 pixels (straight alpha) of a bitmap layer. The
// layer places it by its tile column and row; see TileUtils for the keys.
class QUILLCORE_API Tile {
public:
    static const uint32_t fileVersion;
    // Largest edge a tile record may claim; layers only ever use 128.
    static constexpr int32_t maxRecordSize = 4096;

    Tile(int size, int x, int y);
    // The same with the pixel bytes left as the allocator gives them, for
    // callers that fill every byte themselves (e.g. zero many tiles at once
    // on several threads).
    struct Uninitialised {};
    Tile(int size, int x, int y, Uninitialised);
    Tile(const Tile& other);
    Tile& operator=(const Tile& other);
    ~Tile();

    // Pixel bytes plus a fixed allowance for the tile's own fields.
    uint64_t memSize() const;
    void clear();

    bool streamOut(G3D::BinaryOutput& stream, std::string& error) const;
    // Damaged or short records throw a const char*, like the stream itself;
    // the tile is left as it was then.
    bool streamIn(G3D::BinaryInput& stream, std::string& error);
    // As streamIn, but the pixel bytes stay in the stream: `pixelSource` is
    // set to them and the caller copies byteCount() bytes into `pixels`
    // (copyPixelsFrom) while the stream's memory lives (so that many tiles can be filled in
    // parallel). Until then the pixels are undefined.
    bool streamInDeferred(G3D::BinaryInput& stream, std::string& error, const uint8_t*& pixelSource);
    // As streamInDeferred, but a tile whose buffer must change is left with
    // none (pixels null) until provideBuffers gives it one.
    bool streamInUnallocated(G3D::BinaryInput& stream, std::string& error, const uint8_t*& pixelSource);
    // Gives every tile of `tiles` its source's pixels, as copyPixelsFrom
    // does, first giving a buffer to those without one
    // (streamInUnallocated). Tiles whose source holds something on every
    // page are backed whole either way: they keep their pixels in the
    // RecordMemory being read on this thread, moved into place there, or
    // else share mappings of huge pages made in one go, so that a canvas of
    // full tiles costs a few hundred page faults instead of tens of
    // thousands. The others get pages only where they are written. Sources
    // must come in the order of the record.
    struct Source {
        Tile* tile;
        const uint8_t* pixels;
    };
    static void fill(const Source* tiles, size_t n);
    // Whether fill backs `tile` whole, from pixels read at `source`.
    static bool keptWhole(const Tile& tile, const uint8_t* source);

    // Mapped memory for a record of tiles, read while a Reading of it lives
    // on the thread: full tiles read from it take over its pages instead of
    // copying them (the pages of a fresh buffer cost as much as a tenth of
    // inflating into it). What no tile took is unmapped with it.
    class QUILLCORE_API RecordMemory {
    public:
        // Null data() when the system has no room.
        explicit RecordMemory(size_t bytes);
        ~RecordMemory();
        RecordMemory(const RecordMemory&) = delete;
        RecordMemory& operator=(const RecordMemory&) = delete;
        uint8_t* data() const { return m_begin; }
        size_t size() const { return m_size; }

        // Whether a Reading lives on this thread.
        static bool beingRead();

        class QUILLCORE_API Reading {
        public:
            explicit Reading(RecordMemory& memory);
            ~Reading();
            Reading(const Reading&) = delete;
            Reading& operator=(const Reading&) = delete;

        private:
            RecordMemory* m_previous;
        };

    private:
        friend class Tile;
        // A tile's place for pixels read at `source`, or null.
        uint8_t* placeFor(const uint8_t* source);
        uint8_t* m_begin = nullptr;
        size_t m_size = 0;
        size_t m_mapped = 0;
        uint8_t* m_next = nullptr; // places below are taken or passed
        std::vector<uint8_t*> m_taken;
    };
    // Copies byteCount() bytes from `source` into the pixels, leaving alone
    // the pages that are zero in both, so that unbacked ones stay so.
    void copyPixelsFrom(const uint8_t* source);

    // Advisory: true when nothing in the tile is worth keeping.
    bool empty = true;
    int32_t x = 0;
    int32_t y = 0;
    int32_t size = 0;
    // size * size * 4 bytes, rows top to bottom, 64-byte aligned.
    uint8_t* pixels = nullptr;
    int32_t stamp = 0;

    uint64_t byteCount() const { return size > 0 ? uint64_t(size) * uint64_t(size) * 4 : 0; }

private:
    // zeroed: set when the bytes come zeroed from the system.
    static uint8_t* allocate(uint64_t bytes, bool& zeroed);
    static void copyPixels(uint8_t* dst, bool dstZeroed, const uint8_t* src, uint64_t bytes);
    // bytes: what p was allocated with.
    static void release(uint8_t* p, uint64_t bytes);
};
