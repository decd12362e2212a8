#pragma once
#include "GLG3D/VertexBuffer.h"
#include "GLG3D/glg3dExport.h"
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

namespace G3D {

// One array of vertex attributes inside a VertexBuffer. Empty when default-made.
class GLG3D_API AttributeArray {
public:
    AttributeArray() = default;

    template <class T>
    AttributeArray(const std::vector<T>& src, const std::shared_ptr<VertexBuffer>& buffer) {
        init(src.data(), int(src.size()), sizeof(T), buffer);
    }

    bool valid() const { return m_buffer != nullptr; }
    int size() const { return m_count; }
    size_t stride() const { return m_stride; }
    size_t offset() const { return m_offset; }
    size_t byteSize() const { return m_stride * size_t(m_count); }
    const std::shared_ptr<VertexBuffer>& buffer() const { return m_buffer; }

    // The element at `i`, read back from the buffer's memory.
    template <class T>
    T get(int i) const {
        T v;
        std::memcpy(&v, m_buffer->data() + m_offset + size_t(i) * m_stride, sizeof(T));
        return v;
    }

protected:
    void init(const void* src, int count, size_t elementSize, const std::shared_ptr<VertexBuffer>& buffer);

    std::shared_ptr<VertexBuffer> m_buffer;
    size_t m_offset = 0;
    size_t m_stride = 0;
    int m_count = 0;
};

} // namespace G3D
