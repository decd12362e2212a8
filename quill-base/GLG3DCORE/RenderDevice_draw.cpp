/*
 * Turns a shader and its arguments into GL draw calls and counts the triangles sent. apply drives
 * the work: it gets a program, binds uniforms, binds the vertex streams, picks the draw call by
 * the arguments' render mode, and unbinds again. A rectangle brings no arrays of its own, so
 * prepareRectArgs first rewrites the set as a plain vertex draw, and apply restores it afterwards.
 * The send and multiDraw methods expect the program and vertex arrays to be bound already. The
 * framebuffer checks stand apart from this path.
 */
#include "G3D/debugAssert.h"
#include "GLG3DCORE/Args.h"
#include "GLG3DCORE/RenderDevice.h"
#include "GLG3DCORE/Shader.h"
#include "GLG3DCORE/VertexBuffer.h"
#include <glad/gl.h>
#include <cstdio>

namespace G3D::Core {

namespace {

const char* const kInvalidConfiguration =
    "Invalid Shader + Args configuration. Likely causes: no rectangle, no attribute arrays and no vertex count were "
    "set on the Args, or a compute shader was used with a graphics shader domain.";

// Maps the index size in bytes to GL's type. Any other size gives 0, which is no index type, so GL
// rejects the draw with an error instead of misreading the buffer.
GLenum indexType(const IndexStream& s) {
    switch (s.elementSize()) {
        case 1: return GL_UNSIGNED_BYTE;
        case 2: return GL_UNSIGNED_SHORT;
        case 4: return GL_UNSIGNED_INT;
        default: return 0;
    }
}

// Shared by every device; emptied after each call but keeping their memory.
Array<GLsizei>& multiDrawCounts() {
    static Array<GLsizei> a;
    return a;
}
Array<const void*>& multiDrawOffsets() {
    static Array<const void*> a;
    return a;
}

} // namespace

// Integer division drops vertices that complete no primitive: 8 vertices make 2 GL_TRIANGLES, and
// a quad strip of 7 gives (7 / 2) * 2 - 2 = 4. Points and line segments count one each, as if they
// were triangles. Primitives not listed, such as GL_LINE_LOOP, give 0.
int RenderDevice::triangleCount(GLenum primitive, int n) {
    switch (primitive) {
        case GL_POINTS: return n;
        case GL_LINES: return n / 2;
        case GL_LINE_STRIP: return n - 1;
        case GL_TRIANGLES: return n / 3;
        case GL_TRIANGLE_STRIP:
        case GL_TRIANGLE_FAN: return n - 2;
        case 7: return (n / 4) * 2;     // quads
        case 8: return (n / 2) * 2 - 2; // quad strip
        default: return 0;
    }
}

void RenderDevice::countTriangles(GLenum primitive, int numVertices) {
    m_stats.triangles += uint32(triangleCount(primitive, numVertices));
}

void RenderDevice::sendSequentialIndices(GLenum primitive, int numVertices, int start) {
    glDrawArrays(primitive, start, numVertices);
    countTriangles(primitive, numVertices);
    ++m_stats.minorStateChanges;
    ++m_stats.minorOpenGLStateChanges;
}

void RenderDevice::sendSequentialIndicesInstanced(GLenum primitive, int numVertices, int numInstances) {
    glDrawArraysInstanced(primitive, 0, numVertices, numInstances);
    countTriangles(primitive, numVertices * numInstances);
    ++m_stats.minorStateChanges;
    ++m_stats.minorOpenGLStateChanges;
}

void RenderDevice::sendIndices(GLenum primitive, const IndexStream& indices) {
    sendIndicesInstanced(primitive, indices, 1);
}

void RenderDevice::sendIndicesInstanced(GLenum primitive, const IndexStream& indices, int numInstances) {
    const int count = indices.size();
    if (count == 0 || !indices.buffer()) return;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices.buffer()->openGLVertexBufferID());
    // While an element buffer is bound, GL reads this pointer argument as a byte offset into it,
    // not as an address.
    const void* offset = reinterpret_cast<const void*>(indices.byteOffset());
    if (numInstances != 1) {
        glDrawElementsInstanced(primitive, count, indexType(indices), offset, numInstances);
    } else {
        glDrawElements(primitive, count, indexType(indices), offset);
    }
    countTriangles(primitive, count * numInstances);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void RenderDevice::multiDrawElements(GLenum primitive, const Array<IndexStream>& streams, int numInstances) {
    if (streams.size() == 0 || !streams[0].buffer()) return;
    Array<GLsizei>& counts = multiDrawCounts();
    Array<const void*>& offsets = multiDrawOffsets();
    // The first stream's buffer and index size serve the whole batch, so all streams must lie in
    // one buffer and have indices of the same size.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, streams[0].buffer()->openGLVertexBufferID());
    int sum = 0;
    for (const IndexStream& s : streams) {
        // Entry i of both arrays describes draw i, so both must be empty when the loop starts.
        // Streams of 6 and 12 indices give the counts 6 and 12 and a sum of 18.
        counts.append(s.size());
        offsets.append(reinterpret_cast<const void*>(s.byteOffset()));
        sum += s.size();
    }
    glMultiDrawElements(primitive, counts.getCArray(), indexType(streams[0]), offsets.getCArray(), streams.size());
    countTriangles(primitive, sum * numInstances);
    counts.fastClear();
    offsets.fastClear();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void RenderDevice::multiDrawArrays(GLenum primitive, const Array<int>& counts, const Array<int>& firsts) {
    // The number of draws comes from firsts, so counts must have at least as many entries, or GL
    // reads past its end.
    glMultiDrawArrays(primitive, firsts.getCArray(), counts.getCArray(), firsts.size());
    int sum = 0;
    for (int c : counts) sum += c;
    if (primitive != GL_LINE_LOOP) countTriangles(primitive, sum);
    ++m_stats.minorStateChanges;
    ++m_stats.minorOpenGLStateChanges;
}

void RenderDevice::setVertexBuffer(const AttributeArray& v) {
    ++m_stats.majorStateChanges;
    // Comparing with the remembered buffer saves the bind. This holds only while the array buffer
    // binding is changed through the device, or m_currentVertexBuffer is reset along with it.
    if (v.buffer() == m_currentVertexBuffer) return;
    m_currentVertexBuffer = v.buffer();
    glBindBuffer(GL_ARRAY_BUFFER, m_currentVertexBuffer ? m_currentVertexBuffer->openGLVertexBufferID() : 0);
    ++m_stats.majorOpenGLStateChanges;
}

void RenderDevice::setVertexAttribArray(unsigned index, const AttributeArray& v) {
    // The order matters: a GL attribute pointer records the buffer bound to GL_ARRAY_BUFFER at the
    // moment it is set, so v's buffer must be bound first.
    setVertexBuffer(v);
    v.setVertexAttribPointer(index);
}

void RenderDevice::disableVertexAttribArray(unsigned index) {
    ++m_stats.majorStateChanges;
    if (m_currentVertexBuffer) {
        m_currentVertexBuffer.reset();
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        ++m_stats.majorOpenGLStateChanges;
    }
    glDisableVertexAttribArray(index);
}

void RenderDevice::beginIndexedPrimitives() { m_inPrimitive = true; }

void RenderDevice::endIndexedPrimitives() {
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    m_inPrimitive = false;
    m_currentVertexBuffer.reset();
}

void RenderDevice::prepareRectArgs(Args& args) {
    RectCacheKey key;
    key.depth = args.depth();
    key.rect = args.rect();
    key.texCoordRect = args.texCoordRect();
    // The single triangle is usable only if the scissor box lies wholly within the rectangle;
    // otherwise the parts of it that reach beyond the rectangle would show.
    key.singleTriangle = m_state.useClip2D && args.rect().contains(m_state.clip2D);

    if (!m_rectVertexArray.valid() && !m_rectTexCoordArray.valid()) {
        // One stream buffer for the life of the device; holding it keeps
        // the pool from handing it out again.
        const AttributeArray area(1080, VertexBuffer::create(1080, VertexBuffer::STREAM_CONTENT));
        // Four positions of three floats take 48 bytes, so the texture coordinates begin at byte
        // 48. The key is reset with the new buffer, which holds none of the vertices an old key
        // describes.
        m_rectVertexArray = AttributeArray(area, 0, GL_FLOAT, 12, 4, 12, false);
        m_rectTexCoordArray = AttributeArray(area, 48, GL_FLOAT, 8, 4, 8, false);
        m_lastRectKey = RectCacheKey();
    }
    if (!(key == m_lastRectKey)) {
        m_lastRectKey = key;
        const Rect2D& r = key.rect;
        const Rect2D& t = key.texCoordRect;
        const float z = key.depth;
        // The arrays are views: their elements are written in place.
        if (key.singleTriangle) {
            // One triangle twice the rectangle's size; the scissor box,
            // which lies inside, cuts it down.
            const float pos[9] = {r.x0(), r.y0(), z, r.x0(), 2 * r.y1() - r.y0(), z, 2 * r.x1() - r.x0(), r.y0(), z};
            // Doubling these like the positions keeps the mapping linear. For a 100 x 50 rectangle
            // at the origin with texture coordinates 0 to 1, the corners (0,0), (0,100), (200,0)
            // get (0,0), (0,2), (2,0); the long edge passes through (100,50), where the coordinate
            // is (1,1).
            const float tex[6] = {t.x0(), t.y0(), t.x0(), 2 * t.y1() - t.y0(), 2 * t.x1() - t.x0(), t.y0()};
            m_rectVertexArray.upload(pos, 0, sizeof(pos));
            m_rectTexCoordArray.upload(tex, 0, sizeof(tex));
        } else {
            const float pos[12] = {r.x0(), r.y0(), z, r.x0(), r.y1(), z, r.x1(), r.y0(), z, r.x1(), r.y1(), z};
            const float tex[8] = {t.x0(), t.y0(), t.x0(), t.y1(), t.x1(), t.y0(), t.x1(), t.y1()};
            m_rectVertexArray.upload(pos, 0, sizeof(pos));
            m_rectTexCoordArray.upload(tex, 0, sizeof(tex));
        }
    }
    args.clearAttributeAndIndexBindings();
    // Kept with the set for its next use; this draw's uniforms are bound.
    args.setUniform("g3d_ObjectToScreenMatrixTranspose", objectToScreenMatrix().transpose(), true);
    args.setAttributeArray("g3d_Vertex", m_rectVertexArray);
    args.setAttributeArray("g3d_TexCoord0", m_rectTexCoordArray);
    args.setNumIndices(key.singleTriangle ? 3 : 4);
    args.setPrimitiveType(key.singleTriangle ? GL_TRIANGLES : GL_TRIANGLE_STRIP);
}

void RenderDevice::apply(const std::shared_ptr<Shader>& shader, Args& args) {
    if (!shader) return;
    std::string messages;
    std::shared_ptr<Shader::ShaderProgram> program = shader->retrieveProgram(args, messages);
    if (!program) shader->handleError(Shader::COMPILE_FAILURE, args, messages, program);
    // Without a program nothing can be drawn: a draw call would only raise
    // a GL error. No program of an earlier draw stays in use either.
    if (!program) {
        glUseProgram(0);
        return;
    }
    // The glUniform calls act on the program in use, so it must be current before uniforms are
    // bound.
    glUseProgram(program->glProgramID);
    if (args.useG3DArgs) shader->bindG3DArgs(program, this, args);
    shader->bindUniformArgs(program, args, !args.useG3DArgs);

    const Args::RenderMode mode = args.renderMode();
    if (mode == Args::INVALID) {
        alwaysAssertM(false, kInvalidConfiguration);
        glUseProgram(0);
        return;
    }

    const int instances = args.numInstances();
    const bool rectDraw = mode == Args::RECT;
    // Saved by value before prepareRectArgs replaces this description in args; the end of the
    // method needs it to restore the set.
    const Rect2D rect = args.rect(), texCoordRect = args.texCoordRect();
    const float depth = args.depth();
    if (rectDraw) prepareRectArgs(args);
    m_inPrimitive = true;
    shader->bindStreamArgs(program, args, this);
    // A rectangle has become a plain vertex draw by now, so its mode is replaced here, while
    // rectDraw still remembers what it was.
    switch (rectDraw ? Args::NON_INDEXED : mode) {
        case Args::MULTI_DRAW_INDEXED:
            multiDrawElements(args.primitiveType(), args.indexStreamList(), instances);
            break;
        case Args::INDEXED: sendIndicesInstanced(args.primitiveType(), args.indexStream(), instances); break;
        case Args::MULTI_DRAW_NON_INDEXED:
            multiDrawArrays(args.primitiveType(), args.multiDrawCount(), args.multiDrawFirst());
            break;
        default: {
            const int n = args.numIndices();
            glDrawArraysInstanced(args.primitiveType(), 0, n, instances);
            countTriangles(args.primitiveType(), n * instances);
            ++m_stats.minorStateChanges;
            ++m_stats.minorOpenGLStateChanges;
            break;
        }
    }
    shader->unbindStreamArgs(program, args, this);
    // Unbinds the array buffer and gives up the device's share in it, so the binding keeps no
    // buffer alive between draws and the next draw binds afresh.
    endIndexedPrimitives();
    glUseProgram(0);

    if (rectDraw) {
        // The caller's set describes the rectangle again.
        args.clearAttributeAndIndexBindings();
        args.setRect(rect, depth, texCoordRect);
    }
}

std::string RenderDevice::framebufferStatusText(GLenum status) {
    switch (status) {
        case GL_FRAMEBUFFER_COMPLETE: return "";
        case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT: return "Framebuffer Incomplete: Incomplete Attachment.";
        case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT: return "Framebuffer Incomplete: Missing attachment.";
        case GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER: return "Framebuffer Incomplete: Missing draw buffer.";
        case GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER: return "Framebuffer Incomplete: Missing read buffer.";
        case GL_FRAMEBUFFER_UNSUPPORTED: return "Unsupported framebuffer format.";
        // Also reached for status 0, which glCheckFramebufferStatus returns on an error. The
        // longest text, with eight hex digits, has 51 characters and fits the buffer.
        default: {
            char buf[80];
            std::snprintf(buf, sizeof(buf), "Framebuffer Incomplete: Unknown error. (0x%X)", status);
            return buf;
        }
    }
}

bool RenderDevice::checkFramebuffer(GLenum target, std::string& whyNot) const {
    const GLenum status = glCheckFramebufferStatus(target);
    if (status == GL_FRAMEBUFFER_COMPLETE) return true;
    whyNot = framebufferStatusText(status);
    return false;
}

bool RenderDevice::checkFramebuffer(std::string& whyNot) const {
    // The draw target is tested first and a failure there ends the test, so whyNot tells of one
    // target only.
    return checkFramebuffer(GL_DRAW_FRAMEBUFFER, whyNot) && checkFramebuffer(GL_READ_FRAMEBUFFER, whyNot);
}

} // namespace G3D::Core
