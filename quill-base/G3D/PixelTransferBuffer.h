#pragma once
#include "G3D/ImageFormat.h"
#include "G3D/platform.h"

namespace G3D {

// Texels on their way between memory and a texture: width x height x depth
// in one format, rows without padding. Subclasses keep them in plain memory
// or in a GL buffer; either way they are reached through map and unmap.
class G3D_API PixelTransferBuffer {
public:
    virtual ~PixelTransferBuffer() = default;

    int width() const { return m_width; }
    int height() const { return m_height; }
    int depth() const { return m_depth; }
    const ImageFormat* format() const { return m_format; }
    // Rows are packed: whole bytes, rounded up for formats below 8 bits.
    size_t rowStride() const { return (size_t(m_width) * size_t(m_format->cpuBitsPerPixel) + 7) / 8; }
    size_t size() const { return rowStride() * size_t(m_height) * size_t(m_depth); }

    virtual const void* mapRead() const = 0;
    virtual void* mapWrite() = 0;
    virtual void* mapReadWrite() = 0;
    virtual void unmap() const = 0;

protected:
    PixelTransferBuffer(const ImageFormat* format, int width, int height, int depth)
        : m_format(format), m_width(width < 0 ? 0 : width), m_height(height < 0 ? 0 : height),
          m_depth(depth < 1 ? 1 : depth) {}

    const ImageFormat* m_format;
    int m_width;
    int m_height;
    int m_depth;
};

} // namespace G3D
