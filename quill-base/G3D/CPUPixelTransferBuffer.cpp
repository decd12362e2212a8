#include "G3D/CPUPixelTransferBuffer.h"

namespace G3D {

CPUPixelTransferBuffer::CPUPixelTransferBuffer(int width, int height, const ImageFormat* format, int depth)
    : PixelTransferBuffer(format, width, height, depth) {
    m_data.resize(size());
}

std::shared_ptr<CPUPixelTransferBuffer> CPUPixelTransferBuffer::create(int width, int height, const ImageFormat* format,
                                                                       int depth) {
    return std::shared_ptr<CPUPixelTransferBuffer>(new CPUPixelTransferBuffer(width, height, format, depth));
}

} // namespace G3D
