#pragma once
#include "QuillAppExport.h"

// A render target of one RGBA8 colour texture (and a depth-stencil texture
// when asked) that a split pane or the stage draws into. Drawing between
// bind() and unbind() lands in the textures; unbind() puts back the
// framebuffer and viewport that were current at bind().
class QUILLAPP_API OpenGLOffscreenTextureBuffer {
public:
    OpenGLOffscreenTextureBuffer() = default;
    ~OpenGLOffscreenTextureBuffer();
    OpenGLOffscreenTextureBuffer(const OpenGLOffscreenTextureBuffer&) = delete;
    OpenGLOffscreenTextureBuffer& operator=(const OpenGLOffscreenTextureBuffer&) = delete;

    // Samples and format are taken as given by callers (0, 0); `depth` adds
    // the depth-stencil texture. False, with nothing made, when the target
    // is incomplete or the size is not positive.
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
    bool valid() const { return m_fbo != 0; }

private:
    bool attach(bool colour);

    unsigned m_fbo = 0, m_color = 0, m_depth = 0;
    int m_width = 0, m_height = 0;
    bool m_bound = false;
    int m_previousFramebuffer = 0;
    int m_previousViewport[4] = {0, 0, 0, 0};
};
