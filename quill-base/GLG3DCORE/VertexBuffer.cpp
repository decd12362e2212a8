#include "GLG3DCORE/VertexBuffer.h"
#include "G3D/Array.h"
#include "G3D/debugAssert.h"
#include <glad/gl.h>

namespace G3D::Core {

namespace {

struct Pool {
    Array<std::shared_ptr<VertexBuffer>> buffers;
    // Handed out since the last end of frame.
    Array<uint8> usedThisFrame;
};
Pool& pool() {
    static Pool* p = new Pool(); // never destroyed: GL names must not be freed after the context
    return *p;
}

GLenum glUsage(int usage) {
    switch (usage) {
        case VertexBuffer::WRITE_ONCE: return GL_STATIC_DRAW;
        case VertexBuffer::WRITE_EVERY_FEW_FRAMES: return GL_DYNAMIC_DRAW;
        default: return GL_STREAM_DRAW;
    }
}

} // namespace

VertexBuffer::VertexBuffer(size_t size, int usage) : m_size(size), m_usage(usage) {
    glGenBuffers(1, &m_glBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, m_glBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(size), nullptr, glUsage(usage));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

std::shared_ptr<VertexBuffer> VertexBuffer::create(size_t bytes, int usage) {
    Pool& p = pool();
    // The smallest free buffer that fits. One used this frame is taken only
    // when no other fits, so a program that never ends frames does not
    // make a new buffer for every draw.
    int best = -1, bestUsed = -1;
    for (int i = 0; i < p.buffers.size(); ++i) {
        const auto& b = p.buffers[size_t(i)];
        if (b.use_count() != 1 || b->m_usage != usage || b->m_size < bytes) continue;
        int& slot = p.usedThisFrame[size_t(i)] ? bestUsed : best;
        if (slot < 0 || b->m_size < p.buffers[size_t(slot)]->m_size) slot = i;
    }
    if (best < 0) best = bestUsed;
    if (best >= 0) {
        auto& b = p.buffers[size_t(best)];
        p.usedThisFrame[size_t(best)] = 1;
        ++b->m_generation;
        b->m_allocated = 0;
        return b;
    }
    std::shared_ptr<VertexBuffer> made(new VertexBuffer(bytes, usage));
    p.buffers.append(made);
    p.usedThisFrame.append(1);
    return made;
}

size_t VertexBuffer::allocate(size_t bytes) {
    alwaysAssertM(bytes <= freeSize(), "VertexBuffer is too small for the data");
    const size_t offset = m_allocated;
    m_allocated += std::min(bytes, freeSize());
    return offset;
}

void VertexBuffer::resetCacheMarks() {
    for (uint8& m : pool().usedThisFrame) m = 0;
}

void VertexBuffer::cleanupAllVertexBuffers() {
    Pool& p = pool();
    for (auto& b : p.buffers) {
        glDeleteBuffers(1, &b->m_glBuffer);
        b->m_glBuffer = 0;
        ++b->m_generation;
    }
    p.buffers.fastClear();
    p.usedThisFrame.fastClear();
}

int VertexBuffer::poolSize() { return pool().buffers.size(); }

} // namespace G3D::Core
