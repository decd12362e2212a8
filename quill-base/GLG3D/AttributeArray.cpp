#include "GLG3D/AttributeArray.h"
#include <cstdint>

namespace G3D {

void AttributeArray::init(const void* src, int count, size_t elementSize, const std::shared_ptr<VertexBuffer>& buffer) {
    if (!buffer) throw std::invalid_argument("AttributeArray needs a VertexBuffer");
    const size_t bytes = elementSize * size_t(count);
    const size_t offset = buffer->allocate(bytes);
    if (offset == SIZE_MAX) throw std::length_error("VertexBuffer too small for the AttributeArray");
    if (bytes > 0) std::memcpy(buffer->data() + offset, src, bytes);
    m_buffer = buffer;
    m_offset = offset;
    m_stride = elementSize;
    m_count = count;
}

} // namespace G3D
