#include "GLG3D/Framebuffer.h"
#include "GLG3D/GLContextRecord.h"
#include "GLG3D/Texture.h"
#include "GLG3D/glheaders.h"

namespace G3D {

Framebuffer::~Framebuffer() { GLContextRecord::release(GLContextRecord::Kind::FRAMEBUFFER, m_glID); }

std::shared_ptr<Framebuffer> Framebuffer::create(const std::string& name) {
    std::shared_ptr<Framebuffer> f(new Framebuffer());
    f->m_name = name;
    return f;
}

std::shared_ptr<Framebuffer> Framebuffer::create(const std::shared_ptr<Texture>& color0,
                                                 const std::shared_ptr<Texture>& depth) {
    auto f = create(color0 ? color0->name() + "_framebuffer" : std::string("framebuffer"));
    f->set(COLOR0, color0);
    f->set(DEPTH, depth);
    return f;
}

void Framebuffer::set(AttachmentPoint point, const std::shared_ptr<Texture>& texture) {
    m_attachments[point] = texture;
}

int Framebuffer::width() const {
    for (const auto& t : m_attachments) {
        if (t) return t->width();
    }
    return 0;
}

int Framebuffer::height() const {
    for (const auto& t : m_attachments) {
        if (t) return t->height();
    }
    return 0;
}

Rect2D Framebuffer::rect() const { return Rect2D::xywh(0, 0, float(width()), float(height())); }

int Framebuffer::numColorAttachments() const {
    int n = 0;
    while (n < int(DEPTH) && m_attachments[n]) ++n;
    return n;
}

unsigned Framebuffer::openGLID() {
    if (!GLContextRecord::onRenderThread()) return m_glID;
    // Textures first: making one may bind other framebuffers on the way.
    unsigned names[NUM_POINTS] = {};
    for (int p = 0; p < NUM_POINTS; ++p) names[p] = m_attachments[p] ? m_attachments[p]->openGLID() : 0;

    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    const bool fresh = m_glID == 0;
    if (fresh) glGenFramebuffers(1, &m_glID);
    glBindFramebuffer(GL_FRAMEBUFFER, m_glID);
    for (int p = 0; p < NUM_POINTS; ++p) {
        if (!fresh && names[p] == m_attached[p]) continue;
        const GLenum point = p == DEPTH ? GL_DEPTH_ATTACHMENT : GLenum(GL_COLOR_ATTACHMENT0 + p);
        const GLenum target = m_attachments[p] ? m_attachments[p]->openGLTextureTarget() : GL_TEXTURE_2D;
        glFramebufferTexture2D(GL_FRAMEBUFFER, point, target, names[p], 0);
        m_attached[p] = names[p];
    }
    const int colors = numColorAttachments();
    if (colors == 0) {
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
    } else {
        GLenum buffers[8];
        for (int i = 0; i < colors; ++i) buffers[i] = GLenum(GL_COLOR_ATTACHMENT0 + i);
        glDrawBuffers(colors, buffers);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    return m_glID;
}

bool Framebuffer::complete() {
    const unsigned id = openGLID();
    if (!id) return false;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, id);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    return ok;
}

} // namespace G3D
