#include "GLG3D/VertexBuffer.h"
#include <cstdint>

namespace G3D {

std::shared_ptr<VertexBuffer> VertexBuffer::create(size_t size, UsageHint hint) {
    return std::shared_ptr<VertexBuffer>(new VertexBuffer(size, hint));
}

size_t VertexBuffer::allocate(size_t bytes) {
    if (bytes > freeSize()) return SIZE_MAX;
    const size_t offset = m_allocated;
    m_allocated += bytes;
    return offset;
}

} // namespace G3D
