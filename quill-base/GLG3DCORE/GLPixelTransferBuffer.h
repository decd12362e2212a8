#pragma once
#include "G3D/PixelTransferBuffer.h"
#include "GLG3DCORE/gltypes.h"
#include <memory>

namespace G3D::Core {

class Milestone;

// Texels in a GL buffer object, for uploads and read-backs that stay on
// the GPU side. Mapping binds the buffer to GL_PIXEL_PACK_BUFFER.
class GLPixelTransferBuffer : public PixelTransferBuffer {
public:
    // `data` is not read. Usage is a GL buffer usage (GL_STREAM_DRAW ...).
    static std::shared_ptr<GLPixelTransferBuffer> create(int width, int height, const ImageFormat* format,
                                                         const void* data = nullptr, int depth = 1,
                                                         GLenum usage = 0x88E0 /* GL_STREAM_DRAW */);
    ~GLPixelTransferBuffer() override;

    GLuint glBufferID() const { return m_glBufferID; }
    const void* mapRead() const override;
    void* mapWrite() override;
    void* mapReadWrite() override;
    void unmap() const override;
    // Copies all bytes into caller memory.
    void getData(void* data) const;

    const std::shared_ptr<Milestone>& milestone() const { return m_milestone; }
    void setMilestone(const std::shared_ptr<Milestone>& m) { m_milestone = m; }

private:
    GLPixelTransferBuffer(const ImageFormat* format, int width, int height, int depth, GLenum usage);
    void* map(GLenum access) const;

    GLuint m_glBufferID = 0;
    mutable bool m_mapped = false;
    std::shared_ptr<Milestone> m_milestone;
};

} // namespace G3D::Core
