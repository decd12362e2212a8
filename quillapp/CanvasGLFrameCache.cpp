/*
 * Keeps an offscreen framebuffer that a frame is drawn into and then copied from to the caller's
 * target. A frame runs between begin(), which makes or rebinds the GL objects, and end(), which
 * copies the colour out and marks the content valid. A change of size goes through deleteGL(),
 * which drops that mark, so valid() tells the caller whether old pixels can be kept.
 */
#include "CanvasGLFrameCache.h"
#include <glad/gl.h>

bool CanvasGLFrameCache::begin(int w, int h) {
    if (w <= 0 || h <= 0 || m_failed) return false;
    if (!m_framebuffer || w != m_width || h != m_height) {
        deleteGL();
        glGenFramebuffers(1, &m_framebuffer);
        glGenRenderbuffers(1, &m_colour);
        glGenRenderbuffers(1, &m_depthStencil);
        // The caller's renderbuffer binding is put back afterwards; the framebuffer binding is
        // left changed, since the frame draws into it.
        GLint previous = 0;
        glGetIntegerv(GL_RENDERBUFFER_BINDING, &previous);
        glBindRenderbuffer(GL_RENDERBUFFER, m_colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, m_depthStencil);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, GLuint(previous));
        glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colour);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_depthStencil);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            // Not tried again: this driver draws every frame whole.
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            deleteGL();
            m_failed = true;
            return false;
        }
        m_width = w;
        m_height = h;
        return true;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    return true;
}

void CanvasGLFrameCache::end(unsigned target) {
    if (!m_framebuffer) return;
    // The scissor test also clips blits, so a box left from a partial redraw would cut the copy
    // down to that part.
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    if (scissor) glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
    // Depth and stencil stay behind; equal rectangles mean no scaling.
    glBlitFramebuffer(0, 0, m_width, m_height, 0, 0, m_width, m_height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    if (scissor) glEnable(GL_SCISSOR_TEST);
    m_valid = true;
}

void CanvasGLFrameCache::deleteGL() {
    if (m_framebuffer) glDeleteFramebuffers(1, &m_framebuffer);
    if (m_colour) glDeleteRenderbuffers(1, &m_colour);
    if (m_depthStencil) glDeleteRenderbuffers(1, &m_depthStencil);
    m_framebuffer = m_colour = m_depthStencil = 0;
    m_width = m_height = 0;
    m_valid = false;
}
