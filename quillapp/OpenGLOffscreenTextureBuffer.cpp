#include "OpenGLOffscreenTextureBuffer.h"
#include <glad/gl.h>

OpenGLOffscreenTextureBuffer::~OpenGLOffscreenTextureBuffer() {
    // GL objects belong to a context that may be gone; deleteGL-style
    // release is the owner's job through remove().
}

bool OpenGLOffscreenTextureBuffer::create(int width, int height, int /*samples*/, int /*format*/, bool depth) {
    remove(true);
    if (width <= 0 || height <= 0) return false;
    GLint previousTexture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    glGenTextures(1, &m_color);
    glBindTexture(GL_TEXTURE_2D, m_color);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    if (depth) {
        glGenTextures(1, &m_depth);
        glBindTexture(GL_TEXTURE_2D, m_depth);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8, width, height, 0, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8,
                     nullptr);
    }
    glBindTexture(GL_TEXTURE_2D, GLuint(previousTexture));
    m_width = width;
    m_height = height;
    if (!attach(true)) {
        remove(true);
        return false;
    }
    return true;
}

bool OpenGLOffscreenTextureBuffer::createExistingTextures(int width, int height, unsigned colorTexture,
                                                          unsigned depthTexture) {
    remove(false);
    if (width <= 0 || height <= 0 || (!colorTexture && !depthTexture)) return false;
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
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &m_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour ? m_color : 0, 0);
    if (m_depth) glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, m_depth, 0);
    if (!colour) {
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
    }
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    return complete;
}

void OpenGLOffscreenTextureBuffer::bind(int /*attachment*/) {
    if (!m_fbo) return;
    if (!m_bound) {
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_previousFramebuffer);
        glGetIntegerv(GL_VIEWPORT, m_previousViewport);
    }
    m_bound = true;
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glViewport(0, 0, m_width, m_height);
}

void OpenGLOffscreenTextureBuffer::bindDepth(int attachment) { bind(attachment); }

void OpenGLOffscreenTextureBuffer::unbind() {
    if (!m_bound) return;
    m_bound = false;
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(m_previousFramebuffer));
    glViewport(m_previousViewport[0], m_previousViewport[1], m_previousViewport[2], m_previousViewport[3]);
}

void OpenGLOffscreenTextureBuffer::remove(bool deleteTextures) {
    unbind();
    if (m_fbo) glDeleteFramebuffers(1, &m_fbo);
    if (deleteTextures) {
        if (m_color) glDeleteTextures(1, &m_color);
        if (m_depth) glDeleteTextures(1, &m_depth);
    }
    m_fbo = m_color = m_depth = 0;
    m_width = m_height = 0;
}
