#include "GLG3DCORE/GLPixelTransferBuffer.h"
#include "G3D/Array.h"
#include "GLG3DCORE/Milestone.h"
#include "Shellkit.h"
#include <glad/gl.h>

namespace G3D::Core {

namespace {

// Buffer names outlive their objects and are handed to the next one.
Array<GLuint>& freeNames() {
    static Array<GLuint> names;
    return names;
}

} // namespace

GLPixelTransferBuffer::GLPixelTransferBuffer(const ImageFormat* format, int width, int height, int depth, GLenum usage)
    : PixelTransferBuffer(format, width, height, depth) {
    Array<GLuint>& names = freeNames();
    if (names.size() > 0) {
        m_glBufferID = names.pop();
    } else {
        glGenBuffers(1, &m_glBufferID);
        if (Shellkit::err) *Shellkit::err << "GLPixelTransferBuffer::GLPixelTransferBuffer" << std::endl;
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, m_glBufferID);
    glBufferData(GL_PIXEL_PACK_BUFFER, GLsizeiptr(size()), nullptr, usage);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
}

GLPixelTransferBuffer::~GLPixelTransferBuffer() {
    if (m_glBufferID) freeNames().append(m_glBufferID);
}

std::shared_ptr<GLPixelTransferBuffer> GLPixelTransferBuffer::create(int width, int height, const ImageFormat* format,
                                                                     const void*, int depth, GLenum usage) {
    return std::shared_ptr<GLPixelTransferBuffer>(new GLPixelTransferBuffer(format, width, height, depth, usage));
}

void* GLPixelTransferBuffer::map(GLenum access) const {
    glBindBuffer(GL_PIXEL_PACK_BUFFER, m_glBufferID);
    void* p = glMapBuffer(GL_PIXEL_PACK_BUFFER, access);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    m_mapped = p != nullptr;
    return p;
}

const void* GLPixelTransferBuffer::mapRead() const { return map(GL_READ_ONLY); }
void* GLPixelTransferBuffer::mapWrite() { return map(GL_WRITE_ONLY); }
void* GLPixelTransferBuffer::mapReadWrite() { return map(GL_READ_WRITE); }

void GLPixelTransferBuffer::unmap() const {
    if (!m_mapped) return;
    glBindBuffer(GL_PIXEL_PACK_BUFFER, m_glBufferID);
    glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    m_mapped = false;
}

void GLPixelTransferBuffer::getData(void* data) const {
    glBindBuffer(GL_PIXEL_PACK_BUFFER, m_glBufferID);
    glGetBufferSubData(GL_PIXEL_PACK_BUFFER, 0, GLsizeiptr(size()), data);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
}

} // namespace G3D::Core
