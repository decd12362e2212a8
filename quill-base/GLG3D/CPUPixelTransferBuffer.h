#pragma once
#include "G3D/ImageFormat.h"
#include "GLG3D/glg3dExport.h"
#include <memory>
#include <vector>

namespace G3D {

// Pixels in plain memory, rows top to bottom without padding.
class GLG3D_API CPUPixelTransferBuffer {
public:
    static std::shared_ptr<CPUPixelTransferBuffer> create(int width, int height, const ImageFormat* format);

    int width() const { return m_width; }
    int height() const { return m_height; }
    const ImageFormat* format() const { return m_format; }
    size_t size() const { return m_data.size(); }
    size_t rowStride() const { return size_t(m_width) * size_t(m_format->bytesPerPixel()); }

    void* buffer() { return m_data.data(); }
    const void* buffer() const { return m_data.data(); }
    void* row(int y) { return m_data.data() + size_t(y) * rowStride(); }
    const void* row(int y) const { return m_data.data() + size_t(y) * rowStride(); }

private:
    CPUPixelTransferBuffer(int width, int height, const ImageFormat* format);

    int m_width;
    int m_height;
    const ImageFormat* m_format;
    std::vector<unsigned char> m_data;
};

} // namespace G3D
