#pragma once
#include "QuillCoreExport.h"
#include "G3D/GMutex.h"
#include "G3D/platform.h"
#include <memory>
#include <string>

// A plain 8-bit image buffer. The channel count is not stored: it is
// size / (width * height). Byte order of the colours is whatever the
// producer wrote (JPEG decodes to RGBA, image files load as BGRA).
class QUILLCORE_API SimpleImage {
public:
    unsigned char* data = nullptr;
    G3D::uint64 size = 0;
    int width = 0;
    int height = 0;
    bool rowsPadded = false;
    G3D::GMutex mutex;

    // Largest single buffer the image allocator hands out.
    static constexpr G3D::uint64 maxBufferBytes = (G3D::uint64(1) << 31) - 1;
    // 64-byte aligned, contents undefined. Null for 0 bytes, for more than
    // maxBufferBytes and when memory runs out. Buffers adopted by an image
    // must come from here.
    static unsigned char* allocateBuffer(G3D::uint64 bytes);
    static void releaseBuffer(unsigned char* buffer);

    SimpleImage();
    // An image that cannot be allocated (negative or too large dimensions,
    // no memory) comes out empty: data null, size, width and height 0.
    SimpleImage(int width, int height, int channels);
    // copy false adopts `data`, which must come from allocateBuffer().
    SimpleImage(unsigned char* data, G3D::uint64 size, int width, int height, bool copy);
    SimpleImage(const unsigned char* data, G3D::uint64 size, int width, int height);
    SimpleImage(const SimpleImage& other);
    // Keeps the target's rowsPadded.
    SimpleImage& operator=(const SimpleImage& other);
    virtual ~SimpleImage();

    G3D::uint64 memSize();
    // 0 when width or height is 0.
    int channels() const;
    bool isChannelBlank(int channel) const;
    // Non-zero bytes whose counterpart in `ignore` (same layout) is 1 do not count.
    bool isChannelBlank(int channel, unsigned char* ignore) const;
    void clear();

    // Compression. The compressed image keeps width and height; size counts
    // the compressed bytes.
    std::shared_ptr<SimpleImage> compressZ(int level) const;
    // Fails, leaving the image as it is, on a damaged stream, on more output
    // than uncompressedSize, and on a size that no stream of this length
    // could produce.
    bool decompressZ(G3D::uint64 uncompressedSize);
    // Four channels are read as RGBA, three as RGB.
    std::shared_ptr<SimpleImage> compressJPEG(int quality) const;
    // Decodes to RGBA with alpha 255.
    bool decompressJPEG();

private:
    void makeEmpty();
    void copyFrom(const SimpleImage& other);
};
