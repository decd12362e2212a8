#pragma once
#include "G3D/CPUPixelTransferBuffer.h"
#include "G3D/platform.h"
#include <memory>
#include <string>

namespace G3D {

// A decoded picture, rows top to bottom, channels in RGB(A) order. Files
// are decoded with FreeImage from memory, so members of archives load too.
// Grey pictures come out as R8, 24-bit as RGB8, 32-bit and palette pictures
// with transparency as RGBA8, float pictures as R32F, RGB32F or RGBA32F.
class G3D_API Image {
public:
    class Error {
    public:
        std::string reason;
        std::string filename;
        Error(const std::string& r, const std::string& f) : reason(r), filename(f) {}
    };

    // The largest side a decoded file may have: the largest texture GL
    // drivers commonly take.
    static constexpr uint64 maxSide = 16384;

    // Throws Error when the file cannot be read or decoded, or declares more
    // pixels than maxSide allows or than its bytes could hold.
    static std::shared_ptr<Image> fromFile(const std::string& filename);
    static std::shared_ptr<Image> fromMemory(const void* bytes, size_t n, const std::string& filename = "<memory>");
    // What fromFile hands a file's bytes to when set: a program may decode
    // outside files in a process of its own, where a decoder that never
    // returns can be stopped. Unset, fromFile decodes with fromMemory. It
    // throws Error as fromMemory does.
    using FileDecoder = std::shared_ptr<Image> (*)(const void* bytes, size_t n, const std::string& filename);
    static void setFileDecoder(FileDecoder decoder);
    // Blank (zeroed) pixels.
    static std::shared_ptr<Image> create(int width, int height, const ImageFormat* format);
    // A copy of the first layer of the buffer.
    static std::shared_ptr<Image> fromPixelTransferBuffer(const PixelTransferBuffer& buffer);
    static void initFreeImage();

    int width() const { return m_pixels->width(); }
    int height() const { return m_pixels->height(); }
    const ImageFormat* format() const { return m_pixels->format(); }

    void flipHorizontal();
    void flipVertical();
    // Quarter turns clockwise; negative counts turn the other way.
    void rotate90CW(int numTimes = 1);
    // Copies the first layer of `src` (same format) with its top left at (x, y),
    // clipped to the image.
    void set(const PixelTransferBuffer& src, int x = 0, int y = 0);

    // The pixels themselves; changing them changes the image.
    const std::shared_ptr<CPUPixelTransferBuffer>& pixels() const { return m_pixels; }
    // A copy of the pixels.
    std::shared_ptr<CPUPixelTransferBuffer> toPixelTransferBuffer() const;

private:
    explicit Image(std::shared_ptr<CPUPixelTransferBuffer> p) : m_pixels(std::move(p)) {}
    std::shared_ptr<CPUPixelTransferBuffer> m_pixels;
};

} // namespace G3D
