#pragma once
#include "G3D/platform.h"
#include "GLG3DCORE/gltypes.h"
#include <memory>

namespace G3D::Core {

class VertexBuffer;

// A typed run of elements inside a vertex buffer. A value type: copies
// share the buffer and keep it from going back to the pool.
class AttributeArray {
public:
    AttributeArray() = default;
    // Reserves an untyped area of numBytes in the buffer.
    AttributeArray(size_t numBytes, const std::shared_ptr<VertexBuffer>& area);
    // Takes count elements of elementSize bytes from free space in the
    // buffer and copies them there (nothing is copied for null data).
    AttributeArray(const void* data, int count, const std::shared_ptr<VertexBuffer>& area, GLenum glType,
                   size_t elementSize, bool normalized = false);
    // A typed view inside another array's area.
    AttributeArray(const AttributeArray& area, size_t byteOffset, GLenum glType, size_t elementSize, int count,
                   size_t stride, bool normalized = false);
    virtual ~AttributeArray() = default;
    AttributeArray(const AttributeArray&) = default;
    AttributeArray& operator=(const AttributeArray&) = default;

    virtual GLenum openGLVertexBufferTarget() const;

    // The buffer it lives in is still in the generation it was made in.
    bool valid() const;
    int size() const { return m_numElements; }
    size_t byteOffset() const { return m_byteOffset; }
    size_t elementSize() const { return m_elementSize; }
    size_t stride() const { return m_stride; }
    GLenum type() const { return m_underlyingRepresentation; }
    bool normalized() const { return m_normalizedFixedPoint; }
    const std::shared_ptr<VertexBuffer>& buffer() const { return m_area; }
    uint64 generation() const { return m_generation; }

    // Writes new elements at the array's place (count x elementSize bytes).
    void update(const void* data, int count, GLenum glType, int elementSize, bool normalized = false);
    // Points vertex attribute `index` at the elements; the buffer must be
    // bound to GL_ARRAY_BUFFER.
    void vertexAttribPointer(unsigned index) const;

protected:
    void uploadAtOffset(const void* data, size_t bytes);

    std::shared_ptr<VertexBuffer> m_area;
    size_t m_byteOffset = 0;
    size_t m_elementSize = 0;
    int m_numElements = 0;
    size_t m_stride = 0;
    uint64 m_generation = 0;
    GLenum m_underlyingRepresentation = 0;
    size_t m_maxSize = 0;
    bool m_normalizedFixedPoint = false;
};

// Indices of 1, 2 or 4 bytes; bound to GL_ELEMENT_ARRAY_BUFFER.
class IndexStream : public AttributeArray {
public:
    IndexStream() = default;
    IndexStream(const int* data, int count, const std::shared_ptr<VertexBuffer>& area);
    IndexStream(const uint16* data, int count, const std::shared_ptr<VertexBuffer>& area);
    GLenum openGLVertexBufferTarget() const override;

private:
    void place(const void* data, int count, const std::shared_ptr<VertexBuffer>& area);
};

} // namespace G3D::Core
