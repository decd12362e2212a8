#pragma once
#include "GLG3D/glg3dExport.h"
#include <cstddef>
#include <memory>
#include <vector>

namespace G3D {

// Memory that becomes a GL buffer object on first use by the renderer.
// Until then the bytes live here, so buffers can be filled off the GL thread.
class GLG3D_API VertexBuffer {
public:
    enum UsageHint { WRITE_EVERY_FRAME, WRITE_ONCE, WRITE_EVERY_FEW_FRAMES };

    static std::shared_ptr<VertexBuffer> create(size_t size, UsageHint hint = WRITE_ONCE);

    size_t totalSize() const { return m_data.size(); }
    size_t allocatedSize() const { return m_allocated; }
    size_t freeSize() const { return m_data.size() - m_allocated; }
    UsageHint usageHint() const { return m_hint; }

    // Reserves `bytes` for one array; returns its offset or SIZE_MAX when full.
    size_t allocate(size_t bytes);
    unsigned char* data() { return m_data.data(); }
    const unsigned char* data() const { return m_data.data(); }

private:
    VertexBuffer(size_t size, UsageHint hint) : m_data(size), m_hint(hint) {}

    std::vector<unsigned char> m_data;
    size_t m_allocated = 0;
    UsageHint m_hint;
};

} // namespace G3D
