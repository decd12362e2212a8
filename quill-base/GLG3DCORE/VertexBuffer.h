#pragma once
#include "G3D/platform.h"
#include "GLG3DCORE/gltypes.h"
#include <memory>

namespace G3D::Core {

// A pooled GL buffer that attribute arrays take space in. The pool hands a
// buffer out again once no array holds it; each hand-out raises its
// generation, which invalidates arrays made before.
class VertexBuffer {
public:
    enum UsageHint { WRITE_ONCE = 0, WRITE_EVERY_FEW_FRAMES = 1, WRITE_EVERY_FRAME = 2 };

    // At least `bytes` large, for GL_STATIC_DRAW, GL_DYNAMIC_DRAW or
    // GL_STREAM_DRAW by `usage`.
    static std::shared_ptr<VertexBuffer> create(size_t bytes, int usage = WRITE_EVERY_FRAME);
    // End of a frame: buffers handed out in it may be handed out again.
    static void resetCacheMarks();
    // Deletes every pooled GL buffer; needs the context they were made in.
    static void cleanupAllVertexBuffers();
    static int poolSize();

    GLuint openGLVertexBufferID() const { return m_glBuffer; }
    uint64 currentGeneration() const { return m_generation; }
    size_t totalSize() const { return m_size; }
    size_t freeSize() const { return m_size - m_allocated; }
    int usage() const { return m_usage; }

    // Takes `bytes` from the free space; the offset of the area taken.
    size_t allocate(size_t bytes);

private:
    VertexBuffer(size_t size, int usage);
    GLuint m_glBuffer = 0;
    size_t m_size = 0;
    size_t m_allocated = 0;
    int m_usage = WRITE_EVERY_FRAME;
    uint64 m_generation = 1;
};

} // namespace G3D::Core
