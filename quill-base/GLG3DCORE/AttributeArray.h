#pragma once
#include "G3D/platform.h"
#include "GLG3DCORE/gltypes.h"
#include <memory>

namespace G3D::Core {

class VertexBuffer;

// A typed run of elements inside a vertex buffer. A value: copies share the
// buffer (keeping it out of the pool) and the data lives in the buffer.
class AttributeArray {
public:
    // No buffer, every field zero.
    AttributeArray() = default;
    // Reserves numBytes raw bytes (type 0, element size 1) for views and
    // updates.
    AttributeArray(int numBytes, std::shared_ptr<VertexBuffer> area);
    // Takes numElements x elementSize bytes of the buffer's free space (on a
    // 4-byte boundary) and uploads them from data when it is given. An
    // array that does not fit is refused and left empty.
    AttributeArray(const void* data, int numElements, std::shared_ptr<VertexBuffer> area, GLenum type,
                   size_t elementSize, bool normalizedFixedPoint = false);
    // An interleaved view inside the parent's space; nothing is allocated.
    AttributeArray(const AttributeArray& parent, size_t byteOffset, GLenum type, size_t elementSize, int numElements,
                   size_t stride, bool normalizedFixedPoint);
    // The same view, filled element by element from source (sourceStride 0:
    // packed) through one write-only mapping.
    AttributeArray(const void* source, int numElements, size_t sourceStride, GLenum type, size_t elementSize,
                   AttributeArray parent, size_t byteOffset, size_t stride, bool normalizedFixedPoint);
    AttributeArray(const AttributeArray&) = default;
    AttributeArray& operator=(const AttributeArray&) = default;
    virtual ~AttributeArray() = default;

    // The buffer target every bind, upload and map of this array uses.
    virtual GLenum openGLVertexBufferTarget() const;

    // Rewrites the contents in place; at most the bytes first taken, and
    // only while the buffer has not been reset since.
    void update(const void* data, int numElements, GLenum type, size_t elementSize, bool normalizedFixedPoint);
    // byteCount bytes at byteOffset from the array's start.
    void upload(const void* data, size_t byteOffset, size_t byteCount);
    void setElement(int index, const void* value, size_t size) { upload(value, size_t(index) * size, size); }
    // Binds the buffer and maps it write-only; the array's first byte.
    uint8* mapBuffer();
    void unmapBuffer();
    void copyInterleaved(const void* source, int count, size_t elementSize, size_t sourceStride, size_t destStride);

    // Holds a buffer still in the generation the array was made in.
    bool valid() const;
    int size() const { return m_numElements; }
    // Describes the array as vertex attribute `location`; the buffer must
    // be bound to GL_ARRAY_BUFFER.
    void setVertexAttribPointer(GLuint location) const;

    const std::shared_ptr<VertexBuffer>& buffer() const { return m_area; }
    // Position of the first element in the GL buffer.
    size_t byteOffset() const { return size_t(m_pointer); }
    size_t elementSize() const { return size_t(m_elementSize); }
    size_t stride() const { return size_t(m_stride); }
    uint64 generation() const { return m_generation; }
    GLenum type() const { return m_type; }
    size_t maxSize() const { return size_t(m_maxSize); }
    bool normalizedFixedPoint() const { return m_normalizedFixedPoint; }

    // Bytes per component of a GL type (GL_FLOAT 4, GL_FLOAT_VEC3 12 ...);
    // 0 for a type the table lacks.
    static int sizeOfGLFormat(GLenum type);

protected:
    // Takes the space and uploads; the constructors of both classes use it
    // once the target is the right one.
    void init(const void* data, int numElements, std::shared_ptr<VertexBuffer> area, GLenum type, size_t elementSize,
              bool normalizedFixedPoint);

    std::shared_ptr<VertexBuffer> m_area;
    uint64 m_pointer = 0;
    uint64 m_elementSize = 0;
    int m_numElements = 0;
    uint64 m_stride = 0;
    uint64 m_generation = 0;
    GLenum m_type = 0;
    uint64 m_maxSize = 0;
    bool m_normalizedFixedPoint = false;
};

// The indices of an indexed draw (1, 2 or 4 bytes each), bound to
// GL_ELEMENT_ARRAY_BUFFER.
class IndexStream : public AttributeArray {
public:
    IndexStream() = default;
    IndexStream(const uint32* data, int numElements, std::shared_ptr<VertexBuffer> area);
    IndexStream(const int* data, int numElements, std::shared_ptr<VertexBuffer> area)
        : IndexStream(reinterpret_cast<const uint32*>(data), numElements, std::move(area)) {}
    IndexStream(const uint16* data, int numElements, std::shared_ptr<VertexBuffer> area);
    IndexStream(const uint8* data, int numElements, std::shared_ptr<VertexBuffer> area);
    GLenum openGLVertexBufferTarget() const override;
};

} // namespace G3D::Core
