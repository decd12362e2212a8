#include "HeadlessGL.h"
#include <glad/gl.h>
#include <EGL/egl.h>
#include <cstring>

HeadlessGL::HeadlessGL(int width, int height) : m_width(width), m_height(height), m_egl(3, 3, true) {
    if (!m_egl.ok()) {
        m_error = m_egl.error();
        return;
    }
    if (!gladLoadGL(reinterpret_cast<GLADloadfunc>(eglGetProcAddress))) {
        m_error = "glad could not load the GL entry points";
        return;
    }
    glGenFramebuffers(1, &m_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glGenRenderbuffers(1, &m_color);
    glBindRenderbuffer(GL_RENDERBUFFER, m_color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_color);
    glGenRenderbuffers(1, &m_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, m_depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) m_error = "framebuffer incomplete";
}

HeadlessGL::~HeadlessGL() {
    if (m_egl.ok() && glad_glDeleteFramebuffers) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &m_fbo);
        glDeleteRenderbuffers(1, &m_color);
        glDeleteRenderbuffers(1, &m_depth);
    }
}

std::uint32_t HeadlessGL::pixel(int x, int y) const {
    std::uint8_t p[4] = {0, 0, 0, 0};
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(x, m_height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}

std::vector<std::uint8_t> HeadlessGL::readTopDown() const {
    std::vector<std::uint8_t> bottomUp(size_t(m_width) * size_t(m_height) * 4), out(bottomUp.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    const size_t row = size_t(m_width) * 4;
    for (int y = 0; y < m_height; ++y) {
        std::memcpy(out.data() + size_t(y) * row, bottomUp.data() + size_t(m_height - 1 - y) * row, row);
    }
    return out;
}
