#include "GLG3D/CPUPixelTransferBuffer.h"
#include <algorithm>

namespace G3D {

CPUPixelTransferBuffer::CPUPixelTransferBuffer(int width, int height, const ImageFormat* format)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)), m_format(format) {
    m_data.resize(size_t(m_width) * size_t(m_height) * size_t(format->bytesPerPixel()));
}

std::shared_ptr<CPUPixelTransferBuffer> CPUPixelTransferBuffer::create(int width, int height,
                                                                       const ImageFormat* format) {
    return std::shared_ptr<CPUPixelTransferBuffer>(new CPUPixelTransferBuffer(width, height, format));
}

} // namespace G3D
