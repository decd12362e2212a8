/*
 * Manages a framebuffer object with a colour and a depth texture, either made here or handed in by
 * the caller. Both ways of creating end in attach, which builds the framebuffer and checks it;
 * bind and unbind then bracket the drawing and give back the caller's framebuffer and viewport.
 * The calls act on the current context, so the one the objects belong to must be current.
 */
#include "OpenGLOffscreenTextureBuffer.h"
#include "OffscreenGLFunctions.h"
// Only for the GL constants: the calls go through offscreenGL().
#include <glad/gl.h>

// Makes its own textures. The old target is dropped before the arguments are checked, so a failed
// call leaves the object empty, not with its former target.
bool OpenGLOffscreenTextureBuffer::create(int width, int height, int /*samples*/, int format, bool depth) {
    remove(true);
    const OffscreenGLFunctions& gl = offscreenGL();
    if (width <= 0 || height <= 0 || !gl.genFramebuffers) return false;
    const bool floats = format == OpenGLOffscreenBuffer::COLOR_RGBA32F;
    m_format = floats ? OpenGLOffscreenBuffer::COLOR_RGBA32F : OpenGLOffscreenBuffer::COLOR_RGBA8;
    // The caller's 2D texture binding is kept here and put back once the textures are set up.
    GLint previousTexture = 0;
    gl.getIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    gl.genTextures(1, &m_color);
    gl.bindTexture(GL_TEXTURE_2D, m_color);
    // Float targets hold data (picked positions): never filtered.
    gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, floats ? GL_NEAREST : GL_LINEAR);
    gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, floats ? GL_NEAREST : GL_LINEAR);
    gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    gl.texImage2D(GL_TEXTURE_2D, 0, floats ? GL_RGBA32F : GL_RGBA8, width, height, 0, GL_RGBA,
                  floats ? GL_FLOAT : GL_UNSIGNED_BYTE, nullptr);
    if (depth) {
        gl.genTextures(1, &m_depth);
        gl.bindTexture(GL_TEXTURE_2D, m_depth);
        gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        gl.texImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8, width, height, 0, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8,
                      nullptr);
    }
    gl.bindTexture(GL_TEXTURE_2D, GLuint(previousTexture));
    m_width = width;
    m_height = height;
    // attach leaves its framebuffer in place even when incomplete; remove deletes it along with
    // the new textures.
    if (!attach(true)) {
        remove(true);
        return false;
    }
    return true;
}

// Wraps textures the caller made, so a failure here deletes the framebuffer only. Either texture
// may be 0 but not both; without colour the target is depth only.
bool OpenGLOffscreenTextureBuffer::createExistingTextures(int width, int height, unsigned colorTexture,
                                                          unsigned depthTexture) {
    remove(false);
    if (width <= 0 || height <= 0 || (!colorTexture && !depthTexture) || !offscreenGL().genFramebuffers) return false;
    m_color = colorTexture;
    m_depth = depthTexture;
    m_width = width;
    m_height = height;
    if (!attach(m_color != 0)) {
        remove(false);
        return false;
    }
    return true;
}

bool OpenGLOffscreenTextureBuffer::attach(bool colour) {
    const OffscreenGLFunctions& gl = offscreenGL();
    GLint previous = 0;
    gl.getIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    gl.genFramebuffers(1, &m_fbo);
    gl.bindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    gl.framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour ? m_color : 0, 0);
    if (m_depth) gl.framebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, m_depth, 0);
    // With no colour image the draw and read buffers must be off, or older desktop GL reports the
    // framebuffer incomplete.
    if (!colour) {
        gl.drawBuffer(GL_NONE);
        gl.readBuffer(GL_NONE);
    }
    bool complete = gl.checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!complete && m_depth) {
        // A depth texture without stencil (the stage's G-buffer depth) goes on the depth point alone.
        gl.framebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
        gl.framebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_depth, 0);
        complete = gl.checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    gl.bindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    return complete;
}

void OpenGLOffscreenTextureBuffer::bind(int /*attachment*/) {
    if (!m_fbo) return;
    const OffscreenGLFunctions& gl = offscreenGL();
    // Only the first bind saves the caller's state. A second bind before unbind would otherwise
    // save this framebuffer itself, and unbind could not get back to the caller's; one unbind ends
    // them all.
    if (!m_bound) {
        gl.getIntegerv(GL_FRAMEBUFFER_BINDING, &m_previousFramebuffer);
        gl.getIntegerv(GL_VIEWPORT, m_previousViewport);
    }
    m_bound = true;
    gl.bindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    gl.viewport(0, 0, m_width, m_height);
}

void OpenGLOffscreenTextureBuffer::bindDepth(int attachment) { bind(attachment); }

void OpenGLOffscreenTextureBuffer::unbind() {
    if (!m_bound) return;
    m_bound = false;
    const OffscreenGLFunctions& gl = offscreenGL();
    gl.bindFramebuffer(GL_FRAMEBUFFER, GLuint(m_previousFramebuffer));
    gl.viewport(m_previousViewport[0], m_previousViewport[1], m_previousViewport[2], m_previousViewport[3]);
}

void OpenGLOffscreenTextureBuffer::remove(bool deleteTextures) {
    // Goes first: deleting a framebuffer while it is bound makes GL fall back to framebuffer 0,
    // not to the one bind saved.
    unbind();
    const OffscreenGLFunctions& gl = offscreenGL();
    if (m_fbo && gl.deleteFramebuffers) gl.deleteFramebuffers(1, &m_fbo);
    // With false the texture names are only forgotten, for textures the caller keeps.
    if (deleteTextures && gl.deleteTextures) {
        if (m_color) gl.deleteTextures(1, &m_color);
        if (m_depth) gl.deleteTextures(1, &m_depth);
    }
    m_fbo = m_color = m_depth = 0;
    m_width = m_height = 0;
}

void OpenGLOffscreenTextureBuffer::readPixel(int x, int y, float rgba[4]) const {
    // Zeros are the answer when the target is not bound; a read then would take the pixel from
    // some other framebuffer.
    rgba[0] = rgba[1] = rgba[2] = rgba[3] = 0.0f;
    if (!m_bound) return;
    offscreenGL().readPixels(x, y, 1, 1, GL_RGBA, GL_FLOAT, rgba);
}
