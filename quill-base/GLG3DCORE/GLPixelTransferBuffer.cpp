/*
 * Keeps pixel data in an OpenGL buffer object that can be mapped, filled, read back, copied or
 * bound for pixel transfers. Buffer names are recycled: the destructor puts its name in a shared
 * list, the constructor takes one from there, and deleteAllBufferNames empties it. Binding and
 * unbinding for a transfer each record a milestone, which readyToMap checks. Apart from
 * destruction and simple queries, the work here needs a current GL context.
 */
#include "GLG3DCORE/GLPixelTransferBuffer.h"
#include "G3D/Array.h"
#include "G3D/debugAssert.h"
#include "GLG3DCORE/Milestone.h"
#include "Shellkit.h"
#include <glad/gl.h>

namespace G3D::Core {

namespace {

// Names of destroyed buffers, handed to the next ones.
Array<GLuint>& freeNames() {
    static Array<GLuint> names;
    return names;
}

} // namespace

GLPixelTransferBuffer::GLPixelTransferBuffer(const ImageFormat* format, int width, int height, int depth, GLenum usage)
    : PixelTransferBuffer(format, width, height, depth) {
    Array<GLuint>& names = freeNames();
    if (names.size() == 0) {
        // The new name goes through the list as well, so the pop below serves fresh and recycled
        // names alike.
        glGenBuffers(1, &names.next());
        if (Shellkit::err) *Shellkit::err << "GLPixelTransferBuffer::GLPixelTransferBuffer" << std::endl;
    }
    m_glBufferID = names.pop();
    glBindBuffer(GL_PIXEL_PACK_BUFFER, m_glBufferID);
    // Gives the name new storage of this buffer's size, replacing whatever a previous owner left.
    // The contents are undefined until something is written.
    glBufferData(GL_PIXEL_PACK_BUFFER, GLsizeiptr(size()), nullptr, usage);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
}

GLPixelTransferBuffer::~GLPixelTransferBuffer() {
    // No GL call: the name waits for the next buffer.
    if (m_glBufferID) freeNames().append(m_glBufferID);
}

std::shared_ptr<GLPixelTransferBuffer> GLPixelTransferBuffer::create(int width, int height, const ImageFormat* format,
                                                                     int depth, GLenum usage) {
    return std::shared_ptr<GLPixelTransferBuffer>(new GLPixelTransferBuffer(format, width, height, depth, usage));
}

// The buffer stays bound as the pack buffer until unmap clears the binding, so each successful map
// needs its unmap. A failed mapping returns null.
void* GLPixelTransferBuffer::map(GLenum access) const {
    glBindBuffer(GL_PIXEL_PACK_BUFFER, m_glBufferID);
    m_mapped = glMapBuffer(GL_PIXEL_PACK_BUFFER, access);
    return m_mapped;
}

// Writing maps read-write too, so what was written can be read back
// through the same mapping.
const void* GLPixelTransferBuffer::mapRead() const { return map(GL_READ_ONLY); }
void* GLPixelTransferBuffer::mapWrite() { return map(GL_READ_WRITE); }
void* GLPixelTransferBuffer::mapReadWrite() { return map(GL_READ_WRITE); }
void* GLPixelTransferBuffer::mapBuffer(GLenum access) { return map(access); }

void GLPixelTransferBuffer::unmap() const {
    glBindBuffer(GL_PIXEL_PACK_BUFFER, m_glBufferID);
    glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    m_mapped = nullptr;
}

// A buffer that was never bound for a transfer is ready at once; otherwise the latest milestone
// decides.
bool GLPixelTransferBuffer::readyToMap() const { return !m_milestone || m_milestone->completed(); }

// data must hold at least size() bytes; the storage itself is kept.
void GLPixelTransferBuffer::setData(const void* data) {
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, m_glBufferID);
    glBufferSubData(GL_PIXEL_UNPACK_BUFFER, 0, GLsizeiptr(size()), data);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
}

// Waits for pending GPU writes to this buffer, so it can stall right after a transfer.
void GLPixelTransferBuffer::getData(void* data) const {
    glBindBuffer(GL_PIXEL_PACK_BUFFER, m_glBufferID);
    glGetBufferSubData(GL_PIXEL_PACK_BUFFER, 0, GLsizeiptr(size()), data);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
}

void GLPixelTransferBuffer::bindAsPackBuffer() {
    glBindBuffer(GL_PIXEL_PACK_BUFFER, m_glBufferID);
    m_milestone = Milestone::create("Bind GLPixelTransferBuffer");
}

void GLPixelTransferBuffer::bindAsUnpackBuffer() {
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, m_glBufferID);
    m_milestone = Milestone::create("Bind GLPixelTransferBuffer");
}

void GLPixelTransferBuffer::unbindAsPackBuffer() {
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    // Replaces the milestone made at bind time. Transfers are issued between the two calls, so
    // only this later one comes after them.
    m_milestone = Milestone::create("Unbind GLPixelTransferBuffer");
}

void GLPixelTransferBuffer::unbindAsUnpackBuffer() {
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    m_milestone = Milestone::create("Unbind GLPixelTransferBuffer");
}

// Offsets and numPixels count pixels, not bytes. A count of -1 means the whole source and so goes
// with a srcOffset of 0.
void GLPixelTransferBuffer::copy(const std::shared_ptr<GLPixelTransferBuffer>& src,
                                 const std::shared_ptr<GLPixelTransferBuffer>& dst, int numPixels, int srcOffset,
                                 int dstOffset) {
    alwaysAssertM(src->format() == dst->format(), "Different formats");
    if (numPixels == -1) numPixels = src->pixelCount();
    // Rounds up to whole bytes, so 12 bits take 2. The 64-bit type keeps the products below from
    // overflowing int.
    const int64 bytesPerPixel = (int64(src->format()->cpuBitsPerPixel) + 7) / 8;
    glBindBuffer(GL_COPY_READ_BUFFER, src->m_glBufferID);
    glBindBuffer(GL_COPY_WRITE_BUFFER, dst->m_glBufferID);
    glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, GLintptr(srcOffset * bytesPerPixel),
                        GLintptr(dstOffset * bytesPerPixel), GLsizeiptr(numPixels * bytesPerPixel));
    glBindBuffer(GL_COPY_READ_BUFFER, 0);
    glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
}

// Deletes only names waiting in the list; living buffers keep theirs. The list must be cleared
// afterwards, or the constructor would hand out deleted names.
void GLPixelTransferBuffer::deleteAllBufferNames() {
    Array<GLuint>& names = freeNames();
    if (names.size() > 0) glDeleteBuffers(GLsizei(names.size()), names.getCArray());
    names.fastClear();
}

int GLPixelTransferBuffer::freeBufferNameCount() { return freeNames().size(); }

} // namespace G3D::Core
