#pragma once
#include "OpenGLOffscreenBuffer.h"
#include "QuillAppExport.h"

// A render target of one colour texture (and a depth-stencil texture when
// asked) that a split pane or the stage draws into. Drawing between bind()
// and unbind() lands in the textures; unbind() puts back the framebuffer and
// viewport that were current at bind(). It works on the canvas context and
// on the stage's, through whichever GL loader runs there.
class QUILLAPP_API OpenGLOffscreenTextureBuffer {
public:
    OpenGLOffscreenTextureBuffer() = default;
    // GL objects belong to a context that may be gone: releasing them is
    // the owner's job, through remove().
    ~OpenGLOffscreenTextureBuffer() = default;
    OpenGLOffscreenTextureBuffer(const OpenGLOffscreenTextureBuffer&) = delete;
    OpenGLOffscreenTextureBuffer& operator=(const OpenGLOffscreenTextureBuffer&) = delete;

    // `format` is an OpenGLOffscreenBuffer::ColorFormat (0: RGBA8); samples
    // are taken as given (0). `depth` adds the depth-stencil texture. False,
    // with nothing made, when the target is incomplete or the size is not
    // positive.
    bool create(int width, int height, int samples = 0, int format = 0, bool depth = true);
    // Wraps textures someone else owns; remove(false) leaves them alone.
    bool createExistingTextures(int width, int height, unsigned colorTexture, unsigned depthTexture);
    void bind(int attachment = 0);
    // Binds with the depth texture only: colour writes go nowhere.
    void bindDepth(int attachment);
    void unbind();
    void remove(bool deleteTextures = true);

    unsigned colorTexture() const { return m_color; }
    unsigned depthTexture() const { return m_depth; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    int format() const { return m_format; }
    bool valid() const { return m_fbo != 0; }

    // The pixel at (x, y) from the bottom left while bound, as RGBA floats
    // (an 8-bit target gives 0..1).
    void readPixel(int x, int y, float rgba[4]) const;

private:
    bool attach(bool colour);

    unsigned m_fbo = 0, m_color = 0, m_depth = 0;
    int m_width = 0, m_height = 0;
    int m_format = OpenGLOffscreenBuffer::COLOR_RGBA8;
    bool m_bound = false;
    int m_previousFramebuffer = 0;
    int m_previousViewport[4] = {0, 0, 0, 0};
};
