/*
 * Keeps GL array buffers in one process-wide pool so that storage is reused instead of
 * reallocated. A request takes a pooled buffer or makes a new one, and either way marks it, so it
 * is not handed out twice before resetCacheMarks() runs, even if its holder lets go early.
 */
#include "GLG3DCORE/VertexBuffer.h"
#include "G3D/Array.h"
#include <glad/gl.h>

namespace G3D::Core {

namespace {

struct Pool {
    Array<std::shared_ptr<VertexBuffer>> buffers;
    // Parallel to buffers: handed out since the marks were last cleared.
    Array<uint8> marks;
};
Pool& pool() {
    static Pool p;
    return p;
}

GLenum glUsage(VertexBuffer::UsageHint usage) {
    switch (usage) {
        case VertexBuffer::STATIC_CONTENT: return GL_STATIC_DRAW;
        case VertexBuffer::DYNAMIC_CONTENT: return GL_DYNAMIC_DRAW;
        default: return GL_STREAM_DRAW;
    }
}

} // namespace

// Needs a current GL context; the null data pointer reserves storage without filling it, and
// GL_ARRAY_BUFFER is left unbound.
VertexBuffer::VertexBuffer(size_t size, UsageHint usage) : m_size(size), m_usage(usage) {
    glGenBuffers(1, &m_glBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, m_glBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(size), nullptr, glUsage(usage));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

VertexBuffer::~VertexBuffer() {
    if (m_size != 0 && m_glBuffer != 0 && glad_glDeleteBuffers) glDeleteBuffers(1, &m_glBuffer);
    m_glBuffer = 0;
    m_size = 0;
}

std::shared_ptr<VertexBuffer> VertexBuffer::create(size_t size, UsageHint usage) {
    Pool& p = pool();
    // The smallest free buffer that fits; the earliest wins a tie.
    int best = -1;
    for (int i = 0; i < p.buffers.size(); ++i) {
        const std::shared_ptr<VertexBuffer>& b = p.buffers[size_t(i)];
        // A use count of 1 is the pool's own reference; b is a reference so that looking does not
        // raise it. For 100 bytes, with 256 and 128 free, 128 wins.
        if (b.use_count() != 1 || p.marks[size_t(i)] || b->m_size < size || b->m_usage != usage) continue;
        if (best < 0 || b->m_size < p.buffers[size_t(best)]->m_size) best = i;
    }
    if (best >= 0) {
        p.marks[size_t(best)] = 1;
        p.buffers[size_t(best)]->reset();
        return p.buffers[size_t(best)];
    }
    std::shared_ptr<VertexBuffer> made(new VertexBuffer(size, usage));
    p.buffers.append(made);
    p.marks.append(1);
    return made;
}

// Touches no GL state: the old bytes stay until overwritten.
void VertexBuffer::reset() {
    ++m_generation;
    m_allocated = 0;
}

void VertexBuffer::releaseUnusedBuffers() {
    Pool& p = pool();
    for (int i = 0; i < p.buffers.size();) {
        if (p.buffers[size_t(i)].use_count() == 1) {
            // The last entry takes the place and is looked at next.
            p.buffers.fastRemove(i);
            // Both arrays must drop the same index, or marks would describe other buffers.
            p.marks.fastRemove(i);
        } else {
            ++i;
        }
    }
}

void VertexBuffer::resetPool() {
    Pool& p = pool();
    // Must precede the clear, since buffers still held elsewhere can't be reached through the pool
    // afterwards.
    for (auto& b : p.buffers) b->reset();
    p.buffers.clear();
    p.marks.clear();
}

void VertexBuffer::resetCacheMarks() {
    for (uint8& m : pool().marks) m = 0;
}

int VertexBuffer::poolSize() { return pool().buffers.size(); }

} // namespace G3D::Core
