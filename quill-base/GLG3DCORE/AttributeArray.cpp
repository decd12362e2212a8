#include "GLG3DCORE/AttributeArray.h"
#include "G3D/debugAssert.h"
#include "GLG3DCORE/VertexBuffer.h"
#include <glad/gl.h>
#include <climits>
#include <cstring>

namespace G3D::Core {

namespace {

int typeSize(GLenum t) {
    switch (t) {
        case GL_BYTE:
        case GL_UNSIGNED_BYTE: return 1;
        case GL_SHORT:
        case GL_UNSIGNED_SHORT:
        case GL_HALF_FLOAT: return 2;
        case GL_DOUBLE: return 8;
        default: return 4;
    }
}

} // namespace

AttributeArray::AttributeArray(size_t numBytes, const std::shared_ptr<VertexBuffer>& area)
    : m_area(area), m_elementSize(1), m_numElements(int(numBytes)), m_stride(1), m_underlyingRepresentation(GL_NONE),
      m_maxSize(numBytes) {
    if (!area) return;
    m_byteOffset = area->allocate(numBytes);
    m_generation = area->currentGeneration();
}

AttributeArray::AttributeArray(const void* data, int count, const std::shared_ptr<VertexBuffer>& area, GLenum glType,
                               size_t elementSize, bool normalized)
    : m_area(area), m_elementSize(elementSize), m_numElements(count), m_stride(elementSize),
      m_underlyingRepresentation(glType), m_maxSize(size_t(count)), m_normalizedFixedPoint(normalized) {
    if (!area) return;
    const size_t bytes = size_t(count) * elementSize;
    m_byteOffset = area->allocate(bytes);
    m_generation = area->currentGeneration();
    if (data && count > 0) uploadAtOffset(data, bytes);
}

AttributeArray::AttributeArray(const AttributeArray& area, size_t byteOffset, GLenum glType, size_t elementSize,
                               int count, size_t stride, bool normalized)
    : m_area(area.m_area), m_byteOffset(area.m_byteOffset + byteOffset), m_elementSize(elementSize),
      m_numElements(count), m_stride(stride), m_generation(area.m_generation), m_underlyingRepresentation(glType),
      m_maxSize(size_t(count)), m_normalizedFixedPoint(normalized) {}

GLenum AttributeArray::openGLVertexBufferTarget() const { return GL_ARRAY_BUFFER; }

bool AttributeArray::valid() const { return m_area && m_generation == m_area->currentGeneration(); }

void AttributeArray::uploadAtOffset(const void* data, size_t bytes) {
    const GLenum target = openGLVertexBufferTarget();
    glBindBuffer(target, m_area->openGLVertexBufferID());
    if (void* p = glMapBuffer(target, GL_WRITE_ONLY)) {
        std::memcpy(static_cast<uint8*>(p) + m_byteOffset, data, bytes);
        glUnmapBuffer(target);
    }
    glBindBuffer(target, 0);
}

void AttributeArray::update(const void* data, int count, GLenum glType, int elementSize, bool normalized) {
    const size_t bytes = size_t(count) * size_t(elementSize);
    m_numElements = count;
    m_elementSize = size_t(elementSize);
    m_stride = size_t(elementSize);
    m_underlyingRepresentation = glType;
    m_normalizedFixedPoint = normalized;
    if (bytes == 0 || !m_area) return;
    const GLenum target = openGLVertexBufferTarget();
    glBindBuffer(target, m_area->openGLVertexBufferID());
    glBufferSubData(target, GLintptr(m_byteOffset), GLsizeiptr(bytes), data);
    glBindBuffer(target, 0);
}

void AttributeArray::vertexAttribPointer(unsigned index) const {
    alwaysAssertM(m_stride < size_t(INT_MAX), "Stride is too large for OpenGL");
    const GLint components = GLint(m_elementSize / size_t(typeSize(m_underlyingRepresentation)));
    glVertexAttribPointer(index, components, m_underlyingRepresentation, m_normalizedFixedPoint ? GL_TRUE : GL_FALSE,
                          GLsizei(m_stride), reinterpret_cast<const void*>(m_byteOffset));
}

IndexStream::IndexStream(const int* data, int count, const std::shared_ptr<VertexBuffer>& area)
    : AttributeArray(nullptr, 0, nullptr, GL_INT, 4) {
    place(data, count, area);
}

IndexStream::IndexStream(const uint16* data, int count, const std::shared_ptr<VertexBuffer>& area)
    : AttributeArray(nullptr, 0, nullptr, GL_UNSIGNED_SHORT, 2) {
    place(data, count, area);
}

// Here, not in the base constructor, so the upload binds the index target.
void IndexStream::place(const void* data, int count, const std::shared_ptr<VertexBuffer>& area) {
    m_area = area;
    m_numElements = count;
    m_maxSize = size_t(count);
    if (!area) return;
    const size_t bytes = size_t(count) * m_elementSize;
    m_byteOffset = area->allocate(bytes);
    m_generation = area->currentGeneration();
    if (data && count > 0) uploadAtOffset(data, bytes);
}

GLenum IndexStream::openGLVertexBufferTarget() const { return GL_ELEMENT_ARRAY_BUFFER; }

} // namespace G3D::Core
