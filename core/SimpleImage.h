#pragma once
#include "QuillCoreExport.h"
#include "G3D/GMutex.h"
#include "G3D/platform.h"
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>

class fipImage;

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
    // Loads an image file as BGRA bytes, rows top-down, decoded in the
    // picture reader program (PictureReaderProcess) within its time limit;
    // empty when the file is missing, unreadable or its decode failed.
    explicit SimpleImage(const std::string& path);
    // The same, with the reason in `error` when the image comes out empty.
    SimpleImage(const std::string& path, std::string& error);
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

    // ---- Image files (FreeImage keeps BGRA bytes and bottom-up rows) ----

    // Decodes an image file held in memory, as the path constructor does.
    // False leaves the image empty; the reason goes to `error`.
    bool loadFromMemory(const unsigned char* bytes, G3D::uint64 n);
    bool loadFromMemory(const unsigned char* bytes, G3D::uint64 n, std::string& error);
    // The decode behind loadFromMemory, its BGRA rows top-down written to
    // the width x height x 4 bytes `place` gives (null when there is no
    // memory for them). False with the reason in `error`.
    static bool decodeImageFile(const unsigned char* bytes, G3D::uint64 n,
                                const std::function<unsigned char*(int width, int height)>& place, std::string& error);
    // A new 32-bit bitmap for four channels, 24-bit otherwise; the caller
    // deletes it. Null for an image without pixels.
    fipImage* toFreeImage() const;
    // The format follows from the file name's extension.
    bool saveImage(const std::string& path) const;

    // ---- Resampling and cropping ----

    // Channel count from the flags: grey, RGB or RGBA. Nearest sampling, or
    // a fixed-parameter cubic over samples spaced by the reduction ratio.
    std::shared_ptr<SimpleImage> resampleImage(int width, int height, bool colour, bool alpha, bool smooth) const;
    // Linear resize whose filter widens with the reduction (antialiased);
    // 3 or 4 channels.
    std::shared_ptr<SimpleImage> resampleImageDownFastColor(int width, int height) const;
    // Plain linear resize of a grey image to ceil(width) x ceil(height).
    std::shared_ptr<SimpleImage> resampleImageFastGreyBilinear(float width, float height) const;
    // Grey bilinear resample in 8-bit fixed point on a grid shifted by the offsets.
    std::shared_ptr<SimpleImage> resampleImageFastGreyBilinearOffset(float width, float height, float offsetX,
                                                                     float offsetY) const;
    // The rectangle clamped to the image; null for an empty rectangle.
    std::shared_ptr<SimpleImage> crop(int x, int y, int width, int height) const;
    // Square power-of-two image (side at least 2) with this one top-left, the rest 0.
    std::shared_ptr<SimpleImage> pow2Size() const;
    // Averages 2 x 2 blocks in place; an odd last row or column is dropped.
    void fastHalfScale(int channels);
    void fastFlip(bool leftRight);

    // ---- Conversions and pixel operations ----

    void bgraToRgba();
    void bgrToRgb();
    void greyToRgba();
    // The grey value becomes alpha over the colour (r, g, b).
    void greyToRgba(unsigned char r, unsigned char g, unsigned char b);
    void rgbaToGrey(G3D::uint64 index);
    // Composites over the background (r, g, b).
    void rgbaToRgb(unsigned char r, unsigned char g, unsigned char b);
    void rgbaToRgbSimple();
    void rgbToRgbxSimple();
    // Spreads rows width + width % 4 bytes apart; size still counts width * height.
    void alignGrey32bit();
    void greyToBinary(unsigned char threshold);
    void binaryToGrey();
    void greyMaskWithBinary(const SimpleImage& mask, bool keepSet);
    void rgbaColorizeWithMask(const SimpleImage& mask, bool invertMask, bool clearOthers, unsigned char r,
                              unsigned char g, unsigned char b);
    void binaryAnd(SimpleImage& other);
    void binaryOr(SimpleImage& other);
    void multiplyAlpha(unsigned char factor);
    void fastGreyInvert();
    void fastRGBAInvert();
    // Adds delta to the colour of visible pixels, wrapping modulo 256.
    void fastRGBAOffset(int delta);
    void greyBrightnessContrast(int brightness, int contrast);
    void fastGreyAntiAliasFilter();
    void fastBinaryDilateFilter(G3D::uint64 times);
    unsigned char greyAverage() const;

    // ---- Binary morphology (one channel of 0 and 1) ----

    using Polyline = std::deque<std::pair<int, int>>;
    using PolylineList = std::deque<Polyline>;

    void binaryZhangSuenThinning();
    void binaryKMMThinning();
    void binaryK3MThinning();
    // Neighbours inside the image that equal 1.
    int binaryEndPoints(int x, int y) const;
    // Appends the skeleton's polylines: from line ends first, then from
    // junctions, then closed loops.
    void binaryTraceSkeleton(PolylineList& out) const;
    void binaryDrawSkeleton(const PolylineList& lines);
    void rgbaDrawSkeleton(const PolylineList& lines);
    // Appends to kept the polylines longer than length points, and with
    // keepJoined those whose ends both join other lines.
    void prunedSkeleton(const PolylineList& lines, PolylineList& kept, int length, bool keepJoined) const;
    // Extends open line ends across gaps of at most maxGap pixels.
    void closeGapsSkeleton(PolylineList& lines, int maxGap) const;
    void binaryDrawLine(int x0, int y0, int x1, int y1);
    // Sets out to 0 (clear) or 1 over the 4-connected region of the seed's value.
    void binaryFill(SimpleImage& out, int x, int y, bool clear) const;

private:
    void makeEmpty();
    void loadFile(const std::string& path, std::string& error);
    // True when the buffer holds at least width * height * channels bytes.
    bool holds(int channels) const;
    // Replaces data by a buffer of the given size from the allocator.
    void adopt(unsigned char* buffer, G3D::uint64 bytes);
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    void copyFrom(const SimpleImage& other);
    // A new buffer holding a copy of n bytes; the image stays empty when the
    // buffer cannot be had.
    void copyBytes(const unsigned char* d, G3D::uint64 n, int w, int h);
};
