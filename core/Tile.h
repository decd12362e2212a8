#pragma once
#include "QuillCoreExport.h"
#include <cstdint>
#include <string>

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
    // Gives every tile of `tiles` that has no buffer one for its source's
    // pixels (copyPixelsFrom still copies them). Tiles whose source holds
    // something on every page share mappings of huge pages, made in one go,
    // so that a canvas of full tiles costs a few hundred page faults instead
    // of tens of thousands; the others get pages only where they are written.
    struct Source {
        Tile* tile;
        const uint8_t* pixels;
    };
    static void provideBuffers(const Source* tiles, size_t n);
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
