#pragma once
#include "G3D/ReferenceCountedObject.h"
#include "G3D/platform.h"
#include "GLG3DCORE/gltypes.h"
#include <memory>

namespace G3D::Core {

// A GL buffer that attribute arrays take space in, front to back. Buffers
// come from a process-wide pool: one that no array holds any more, and
// that was not handed out since the marks were last cleared, serves the
// next request of its usage that fits. Handing out resets a buffer (its
// generation rises), which makes arrays made in it before stale.
class VertexBuffer : public ReferenceCountedObject {
public:
    enum UsageHint { STATIC_CONTENT = 0, DYNAMIC_CONTENT = 1, STREAM_CONTENT = 2 };

    // At least `size` bytes, reset; the smallest fitting pooled buffer or
    // a new one.
    static std::shared_ptr<VertexBuffer> create(size_t size, UsageHint usage = STREAM_CONTENT);
    // Drops from the pool every buffer only the pool holds, deleting its
    // GL buffer.
    static void releaseUnusedBuffers();
    // Resets every pooled buffer and empties the pool; buffers that arrays
    // still hold live on outside it.
    static void resetPool();
    // Clears every hand-out mark: once per painted frame (the render
    // device's end of frame), so the buffers of finished draws serve again.
    static void resetCacheMarks();
    static int poolSize();

    ~VertexBuffer() override;
    VertexBuffer(const VertexBuffer&) = delete;
    VertexBuffer& operator=(const VertexBuffer&) = delete;

    // Makes the whole buffer free again; earlier arrays become stale.
    void reset();
    size_t freeSize() const { return size_t(m_size - m_allocated); }
    size_t allocatedSize() const { return size_t(m_allocated); }
    size_t totalSize() const { return size_t(m_size); }
    uint64 currentGeneration() const { return m_generation; }
    UsageHint usage() const { return m_usage; }
    GLuint openGLVertexBufferID() const { return m_glBuffer; }
    // The origin array offsets count from; always 0 here.
    size_t basePointer() const { return m_basePointer; }

private:
    friend class AttributeArray;
    VertexBuffer(size_t size, UsageHint usage);

    uint64 m_size = 0;
    uint64 m_allocated = 0;
    uint64 m_generation = 1;
    GLuint m_glBuffer = 0;
    size_t m_basePointer = 0;
    UsageHint m_usage = STREAM_CONTENT;
};

} // namespace G3D::Core
