#pragma once
#include "G3D/PixelTransferBuffer.h"
#include <memory>
#include <vector>

namespace G3D {

// Pixels in plain memory, rows top to bottom without padding, layers one
// after another. Mapping is free: it hands out the memory itself.
class G3D_API CPUPixelTransferBuffer : public PixelTransferBuffer {
public:
    static std::shared_ptr<CPUPixelTransferBuffer> create(int width, int height, const ImageFormat* format,
                                                          int depth = 1);

    void* buffer() { return m_data.data(); }
    const void* buffer() const { return m_data.data(); }
    void* row(int y, int z = 0) { return m_data.data() + (size_t(z) * size_t(m_height) + size_t(y)) * rowStride(); }
    const void* row(int y, int z = 0) const {
        return m_data.data() + (size_t(z) * size_t(m_height) + size_t(y)) * rowStride();
    }

    const void* mapRead() const override { return m_data.data(); }
    void* mapWrite() override { return m_data.data(); }
    void* mapReadWrite() override { return m_data.data(); }
    void unmap() const override {}

private:
    CPUPixelTransferBuffer(int width, int height, const ImageFormat* format, int depth);

    std::vector<unsigned char> m_data;
};

} // namespace G3D
