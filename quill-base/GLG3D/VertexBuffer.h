#pragma once
#include "GLG3D/glg3dExport.h"
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace G3D {

// Memory that becomes a GL buffer object on first use by the renderer.
// The bytes live here, so buffers can be filled off the GL thread and made
// again after the GL objects were cleaned up.
class GLG3D_API VertexBuffer {
public:
    enum UsageHint { WRITE_EVERY_FRAME, WRITE_ONCE, WRITE_EVERY_FEW_FRAMES };

    ~VertexBuffer();
    VertexBuffer(const VertexBuffer&) = delete;
    VertexBuffer& operator=(const VertexBuffer&) = delete;

    static std::shared_ptr<VertexBuffer> create(size_t size, UsageHint hint = WRITE_ONCE);

    size_t totalSize() const { return m_data.size(); }
    size_t allocatedSize() const { return m_allocated; }
    size_t freeSize() const { return m_data.size() - m_allocated; }
    UsageHint usageHint() const { return m_hint; }

    // Reserves `bytes` for one array; returns its offset or SIZE_MAX when full.
    size_t allocate(size_t bytes);
    unsigned char* data() { return m_data.data(); }
    const unsigned char* data() const { return m_data.data(); }
    // The bytes changed after the last upload.
    void markChanged();

    // The GL buffer object holding the bytes, made or refreshed first. Off
    // the render thread no GL call is made and the current name (0 before
    // the first upload) comes back.
    unsigned openGLVertexBufferID() const;

    // Drops the GL object of every live buffer (each uploads again at its
    // next use) and deletes what waits in the deferred-delete list. Logs
    // "VertexBuffer::cleanupAllVertexBuffers " and the current-context record.
    static void cleanupAllVertexBuffers();
    // Live buffers that hold a GL object; for tests.
    static int liveGLBufferCount();

private:
    VertexBuffer(size_t size, UsageHint hint) : m_data(size), m_hint(hint) {}
    void releaseGL();

    std::vector<unsigned char> m_data;
    size_t m_allocated = 0;
    UsageHint m_hint;
    mutable std::mutex m_mutex;
    mutable unsigned m_glID = 0;
    mutable bool m_changed = true;
};

} // namespace G3D
