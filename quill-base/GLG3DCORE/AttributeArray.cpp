/*
 * Carves typed arrays out of a shared vertex buffer, fills them through GL and describes them as
 * vertex attributes. Owning arrays take space by advancing the buffer's allocation mark, while
 * views only compute a position inside a parent's space. Each array remembers a buffer generation,
 * which is how one made before a reset is recognised as stale. Every transfer picks its target
 * through a virtual call, so vertex and index data share the same code, and a finished transfer
 * leaves that target bound to 0. A GL context must be current for the transfers and the attribute
 * set-up.
 */
#include "GLG3DCORE/AttributeArray.h"
#include "G3D/debugAssert.h"
#include "GLG3DCORE/VertexBuffer.h"
#include <glad/gl.h>
#include <cstring>

namespace G3D::Core {

int AttributeArray::sizeOfGLFormat(GLenum type) {
    switch (type) {
        case GL_BYTE:
        case GL_UNSIGNED_BYTE: return 1;
        case GL_SHORT:
        case GL_UNSIGNED_SHORT: return 2;
        case GL_INT:
        case GL_UNSIGNED_INT:
        case GL_FLOAT: return 4;
        case GL_DOUBLE:
        case GL_FLOAT_VEC2:
        case GL_INT_VEC2: return 8;
        case GL_FLOAT_VEC3:
        case GL_INT_VEC3: return 12;
        case GL_FLOAT_VEC4:
        case GL_INT_VEC4:
        case GL_FLOAT_MAT2: return 16;
        case GL_FLOAT_MAT3: return 36;
        case GL_FLOAT_MAT4: return 64;
        // Zero marks an unknown type; setVertexAttribPointer tests for it before dividing.
        default: return 0;
    }
}

AttributeArray::AttributeArray(int numBytes, std::shared_ptr<VertexBuffer> area) {
    // With elements of one byte the count is the byte count, and null data reserves the space
    // without an upload.
    init(nullptr, numBytes, std::move(area), 0, 1, false);
}

AttributeArray::AttributeArray(const void* data, int numElements, std::shared_ptr<VertexBuffer> area, GLenum type,
                               size_t elementSize, bool normalizedFixedPoint) {
    init(data, numElements, std::move(area), type, elementSize, normalizedFixedPoint);
}

void AttributeArray::init(const void* data, int numElements, std::shared_ptr<VertexBuffer> area, GLenum type,
                          size_t elementSize, bool normalizedFixedPoint) {
    alwaysAssertM(area, "Bad VertexBuffer");
    // Returning here leaves the default fields, so the array is empty and valid() is false.
    if (!area || numElements < 0) return;
    const uint64 byteCount = uint64(elementSize) * uint64(numElements);
    const uint64 start = area->m_basePointer + area->m_allocated;
    // Pads the position in the GL buffer, base included, up to a multiple of 4. A start of 10 gets
    // 2 bytes and a start of 12 gets none; an empty array takes no padding. Six bytes at start 10
    // therefore need 8 free bytes, and 7 are not enough.
    const uint64 pad = numElements != 0 ? (4 - start % 4) % 4 : 0;
    const uint64 needed = pad + byteCount;
    if (needed > area->freeSize()) {
        alwaysAssertM(false, "VertexBuffer too small to hold new AttributeArray (possibly due to rounding to the "
                             "nearest dword boundary).");
        // Refused: nothing may land past the end of the buffer.
        return;
    }
    // No field is written before the size check has passed, so a refused array keeps its defaults.
    // After the move only m_area may be used.
    m_area = std::move(area);
    m_type = type;
    m_elementSize = elementSize;
    m_numElements = numElements;
    m_normalizedFixedPoint = normalizedFixedPoint;
    // Stays at the size first taken even when update stores fewer elements, so the array can grow
    // back later.
    m_maxSize = byteCount;
    m_stride = elementSize;
    m_generation = m_area->currentGeneration();
    m_pointer = start + pad;
    m_area->m_allocated += needed;
    // Comes last because upload reads m_area and m_pointer.
    if (data && byteCount != 0) upload(data, 0, size_t(byteCount));
}

// Positions add up from the parent: with the parent at 64 and a stride of 24, a view at offset 12
// starts at 76 and its second element lies at 100. The caller has to keep the view inside the
// parent's space.
AttributeArray::AttributeArray(const AttributeArray& parent, size_t byteOffset, GLenum type, size_t elementSize,
                               int numElements, size_t stride, bool normalizedFixedPoint)
    : m_area(parent.m_area), m_pointer(parent.m_pointer + byteOffset), m_elementSize(elementSize),
      m_numElements(numElements), m_stride(stride),
      m_generation(parent.m_area ? parent.m_area->currentGeneration() : 0), m_type(type),
      m_maxSize(stride ? parent.m_maxSize / stride : 0), m_normalizedFixedPoint(normalizedFixedPoint) {}

AttributeArray::AttributeArray(const void* source, int numElements, size_t sourceStride, GLenum type,
                               size_t elementSize, AttributeArray parent, size_t byteOffset, size_t stride,
                               bool normalizedFixedPoint)
    : AttributeArray(parent, byteOffset, type, elementSize, numElements, stride, normalizedFixedPoint) {
    // The delegated constructor has already set the buffer and position that the mapping relies
    // on.
    if (numElements > 0 && source && m_area) copyInterleaved(source, numElements, elementSize, sourceStride, stride);
}

GLenum AttributeArray::openGLVertexBufferTarget() const { return GL_ARRAY_BUFFER; }

bool AttributeArray::valid() const { return m_area && m_generation == m_area->currentGeneration(); }

void AttributeArray::upload(const void* data, size_t byteOffset, size_t byteCount) {
    if (!m_area) return;
    const GLenum target = openGLVertexBufferTarget();
    glBindBuffer(target, m_area->openGLVertexBufferID());
    glBufferSubData(target, GLintptr(m_pointer + byteOffset), GLsizeiptr(byteCount), data);
    // For an index stream this binding belongs to the bound vertex array object, which is left
    // without an index buffer; bind the stream again before an indexed draw.
    glBindBuffer(target, 0);
}

void AttributeArray::update(const void* data, int numElements, GLenum type, size_t elementSize,
                            bool normalizedFixedPoint) {
    const uint64 byteCount = uint64(elementSize) * uint64(numElements < 0 ? 0 : numElements);
    // An array made with 10 elements of 12 bytes has room for 120: it can be updated to 5 elements
    // and back to 10, but 11 are refused.
    alwaysAssertM(byteCount <= m_maxSize, "A AttributeArray can only be updated with an array that is smaller or "
                                          "equal size (in bytes) to the original array.");
    alwaysAssertM(m_area && m_area->currentGeneration() == m_generation,
                  "The VertexBuffer has been reset since this AttributeArray was created.");
    // Refused updates write nothing: past its space or over newer arrays.
    if (byteCount > m_maxSize || !valid()) return;
    m_numElements = numElements;
    m_type = type;
    m_elementSize = elementSize;
    m_normalizedFixedPoint = normalizedFixedPoint;
    if (byteCount != 0) upload(data, 0, size_t(byteCount));
}

uint8* AttributeArray::mapBuffer() {
    if (!m_area) return nullptr;
    const GLenum target = openGLVertexBufferTarget();
    glBindBuffer(target, m_area->openGLVertexBufferID());
    auto* base = static_cast<uint8*>(glMapBuffer(target, GL_WRITE_ONLY));
    // GL maps the whole buffer object, so the array's own position is added. On failure the result
    // is null and the buffer stays bound.
    return base ? base + m_pointer : nullptr;
}

// Acts on whatever is bound to the target, so no other buffer may be bound there between mapBuffer
// and this call.
void AttributeArray::unmapBuffer() {
    const GLenum target = openGLVertexBufferTarget();
    glUnmapBuffer(target);
    glBindBuffer(target, 0);
}

void AttributeArray::copyInterleaved(const void* source, int count, size_t elementSize, size_t sourceStride,
                                     size_t destStride) {
    uint8* dst = mapBuffer();
    if (!dst) {
        // Puts the target back to 0, since mapBuffer binds before it knows whether the mapping
        // works.
        if (m_area) unmapBuffer();
        return;
    }
    const auto* src = static_cast<const uint8*>(source);
    const size_t srcStep = sourceStride ? sourceStride : elementSize;
    const size_t dstStep = destStride ? destStride : elementSize;
    // Copies only the element's own bytes, so other attributes between the strides stay untouched.
    // With 12-byte elements, a packed source and a destination stride of 32, element 2 is read at
    // byte 24 and written at 64.
    for (int i = 0; i < count; ++i) std::memcpy(dst + size_t(i) * dstStep, src + size_t(i) * srcStep, elementSize);
    unmapBuffer();
}

void AttributeArray::setVertexAttribPointer(GLuint location) const {
    alwaysAssertM(m_stride < 4294967295ull, "Stride is too large for OpenGL");
    const int componentBytes = sizeOfGLFormat(m_type);
    // The component count follows from the sizes: a 12-byte element of GL_FLOAT has 12 / 4 = 3
    // components.
    const GLint components = componentBytes ? GLint(m_elementSize / uint64(componentBytes)) : 0;
    // With a buffer bound, GL reads the pointer argument as a byte offset into it.
    const auto* offset = reinterpret_cast<const void*>(uintptr_t(m_pointer));
    const bool integer = m_type == GL_BYTE || m_type == GL_UNSIGNED_BYTE || m_type == GL_SHORT ||
                         m_type == GL_UNSIGNED_SHORT || m_type == GL_INT || m_type == GL_UNSIGNED_INT;
    // Core 3.3 has no pointer call for doubles: the array is only enabled.
    if (m_type != GL_DOUBLE) {
        // Normalized integers take the float path: an unsigned byte of 255 arrives in the shader
        // as 1.0.
        if (m_normalizedFixedPoint || !integer) {
            glVertexAttribPointer(location, components, m_type, m_normalizedFixedPoint ? GL_TRUE : GL_FALSE,
                                  GLsizei(uint32(m_stride)), offset);
        } else {
            // Integer data reaches the shader as integers.
            glVertexAttribIPointer(location, components, m_type, GLsizei(uint32(m_stride)), offset);
        }
    }
    glEnableVertexAttribArray(location);
}

IndexStream::IndexStream(const uint32* data, int numElements, std::shared_ptr<VertexBuffer> area) {
    // Called from this body and not from a base constructor, because virtual calls reach
    // IndexStream only once the base part is built. Run from the base, the upload would bind
    // GL_ARRAY_BUFFER.
    init(data, numElements, std::move(area), GL_UNSIGNED_INT, 4, false);
}

IndexStream::IndexStream(const uint16* data, int numElements, std::shared_ptr<VertexBuffer> area) {
    init(data, numElements, std::move(area), GL_UNSIGNED_SHORT, 2, false);
}

IndexStream::IndexStream(const uint8* data, int numElements, std::shared_ptr<VertexBuffer> area) {
    init(data, numElements, std::move(area), GL_UNSIGNED_BYTE, 1, false);
}

GLenum IndexStream::openGLVertexBufferTarget() const { return GL_ELEMENT_ARRAY_BUFFER; }

} // namespace G3D::Core
