#pragma once
#include "G3D/PixelTransferBuffer.h"
#include "GLG3DCORE/gltypes.h"
#include <memory>

namespace G3D::Core {

class Milestone;

// Pixels of one format held in a GL buffer object, which textures upload
// from and read back into without a trip through main memory. Mapping
// leaves GL_PIXEL_PACK_BUFFER bound until unmap. The GL buffer names of
// destroyed buffers are reused by the next ones.
class GLPixelTransferBuffer : public PixelTransferBuffer {
public:
    // Contents start undefined. Usage is a GL buffer usage: GL_STREAM_COPY
    // for a buffer filled by mapping and uploaded, GL_STATIC_READ for a
    // read-back target.
    static std::shared_ptr<GLPixelTransferBuffer> create(int width, int height, const ImageFormat* format,
                                                         int depth = 1, GLenum usage = 0x88E2 /* GL_STREAM_COPY */);
    // Copies pixels from one buffer into another on the GPU; -1 copies all
    // of the source.
    static void copy(const std::shared_ptr<GLPixelTransferBuffer>& src,
                     const std::shared_ptr<GLPixelTransferBuffer>& dst, int numPixels = -1, int srcOffset = 0,
                     int dstOffset = 0);
    // Deletes the GL names waiting for reuse.
    static void deleteAllBufferNames();
    static int freeBufferNameCount();

    ~GLPixelTransferBuffer() override;

    const void* mapRead() const override;
    void* mapWrite() override;
    void* mapReadWrite() override;
    void unmap() const override;
    void* mapBuffer(GLenum access);
    // True when nothing the GPU does with the buffer is still pending.
    bool readyToMap() const;
    bool requiresGPUContext() const { return true; }
    // The whole buffer from or into caller memory.
    void setData(const void* data);
    void getData(void* data) const;
    int pixelCount() const { return width() * height() * depth(); }
    const void* mappedPointer() const { return m_mapped; }

    void bindAsPackBuffer();
    void bindAsUnpackBuffer();
    void unbindAsPackBuffer();
    void unbindAsUnpackBuffer();

    GLuint glBufferID() const { return m_glBufferID; }
    const std::shared_ptr<Milestone>& milestone() const { return m_milestone; }

private:
    GLPixelTransferBuffer(const ImageFormat* format, int width, int height, int depth, GLenum usage);
    void* map(GLenum access) const;

    std::shared_ptr<Milestone> m_milestone;
    GLuint m_glBufferID = 0;
    mutable void* m_mapped = nullptr;
};

} // namespace G3D::Core
