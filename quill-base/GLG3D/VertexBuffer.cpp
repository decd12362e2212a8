/*
 * Turns bytes kept in memory into a GL buffer object on demand and keeps a process-wide set of the
 * buffers that own one. Changes only raise a dirty flag; the upload waits until the render thread
 * asks for the buffer's name. Releasing puts a buffer back in its never-uploaded state, so the
 * next request makes it again. When the set's lock and a buffer's own lock are held together, the
 * set's lock is taken first.
 */
#include "GLG3D/VertexBuffer.h"
#include "GLG3D/GLContextRecord.h"
#include "GLG3D/glheaders.h"
#include <cstdint>
#include <iostream>
#include <unordered_set>

namespace G3D {

namespace {

// Buffers that hold a GL object, for the clean-up.
std::mutex& registryMutex() {
    // Built at the first call, so a buffer created while other source files run their static
    // initialisers still finds it ready.
    static std::mutex m;
    return m;
}

std::unordered_set<VertexBuffer*>& registry() {
    static std::unordered_set<VertexBuffer*> r;
    return r;
}

GLenum usageOf(VertexBuffer::UsageHint hint) {
    switch (hint) {
        case VertexBuffer::WRITE_EVERY_FRAME: return GL_STREAM_DRAW;
        case VertexBuffer::WRITE_EVERY_FEW_FRAMES: return GL_DYNAMIC_DRAW;
        default: return GL_STATIC_DRAW;
    }
}

} // namespace

// The set holds raw pointers, so the buffer has to leave it before its memory goes.
VertexBuffer::~VertexBuffer() {
    {
        std::lock_guard<std::mutex> lock(registryMutex());
        registry().erase(this);
    }
    GLContextRecord::release(GLContextRecord::Kind::BUFFER, m_glID);
}

std::shared_ptr<VertexBuffer> VertexBuffer::create(size_t size, UsageHint hint) {
    return std::shared_ptr<VertexBuffer>(new VertexBuffer(size, hint));
}

size_t VertexBuffer::allocate(size_t bytes) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Comparing with the free space avoids a sum that could wrap for a huge request. With 100
    // bytes of which 60 are taken, 40 more fit at offset 60 and 41 do not.
    if (bytes > m_data.size() - m_allocated) return SIZE_MAX;
    const size_t offset = m_allocated;
    m_allocated += bytes;
    m_changed = true;
    return offset;
}

void VertexBuffer::markChanged() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_changed = true;
}

unsigned VertexBuffer::openGLVertexBufferID() const {
    bool made = false;
    GLuint id = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!GLContextRecord::onRenderThread() || (m_glID && !m_changed)) return m_glID;
        // The caller may be in the middle of its own buffer work, so its binding is noted here and
        // put back after the upload.
        GLint previous = 0;
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &previous);
        made = m_glID == 0;
        if (made) glGenBuffers(1, &m_glID);
        glBindBuffer(GL_ARRAY_BUFFER, m_glID);
        // The whole store is specified again, not just the changed range, so one upload covers any
        // number of earlier edits and the name stays the same.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_data.size()), m_data.empty() ? nullptr : m_data.data(),
                     usageOf(m_hint));
        glBindBuffer(GL_ARRAY_BUFFER, GLuint(previous));
        m_changed = false;
        id = m_glID;
    }
    // Registered outside the buffer's own lock: the clean-up takes the two
    // the other way round.
    if (made) {
        std::lock_guard<std::mutex> lock(registryMutex());
        registry().insert(const_cast<VertexBuffer*>(this));
    }
    return id;
}

void VertexBuffer::releaseGL() {
    std::lock_guard<std::mutex> lock(m_mutex);
    GLContextRecord::release(GLContextRecord::Kind::BUFFER, m_glID);
    m_glID = 0;
    m_changed = true;
}

void VertexBuffer::cleanupAllVertexBuffers() {
    std::cerr << "VertexBuffer::cleanupAllVertexBuffers " << GLContextRecord::current() << std::endl;
    if (!GLContextRecord::onRenderThread()) return;
    {
        // Held throughout, so no buffer is destroyed while it is released.
        std::lock_guard<std::mutex> lock(registryMutex());
        for (VertexBuffer* b : registry()) b->releaseGL();
        registry().clear();
    }
    GLContextRecord::drainDeferredDeletes();
}

int VertexBuffer::liveGLBufferCount() {
    std::lock_guard<std::mutex> lock(registryMutex());
    return int(registry().size());
}

} // namespace G3D
