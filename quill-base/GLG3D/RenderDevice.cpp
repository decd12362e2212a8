#include "GLG3D/RenderDevice.h"
#include "GLG3D/Args.h"
#include "GLG3D/Framebuffer.h"
#include "GLG3D/GLContextRecord.h"
#include "GLG3D/Shader.h"
#include "GLG3D/Texture.h"
#include "GLG3D/VertexBuffer.h"
#include "GLG3D/glheaders.h"
#include <array>
#include <cmath>
#include <cstring>
#include <iostream>

namespace G3D {

namespace {

thread_local RenderDevice* currentDevice = nullptr;

GLenum glDepthFuncOf(RenderDevice::DepthTest t) {
    switch (t) {
        case RenderDevice::DEPTH_GREATER: return GL_GREATER;
        case RenderDevice::DEPTH_LESS: return GL_LESS;
        case RenderDevice::DEPTH_GREATER_OR_EQUAL: return GL_GEQUAL;
        case RenderDevice::DEPTH_LESS_OR_EQUAL: return GL_LEQUAL;
        case RenderDevice::DEPTH_NOT_EQUAL: return GL_NOTEQUAL;
        case RenderDevice::DEPTH_EQUAL: return GL_EQUAL;
        case RenderDevice::DEPTH_ALWAYS_PASS: return GL_ALWAYS;
        case RenderDevice::DEPTH_NEVER_PASS: return GL_NEVER;
    }
    return GL_LEQUAL;
}

GLenum glBlendOf(RenderDevice::BlendFunc f) {
    switch (f) {
        case RenderDevice::BLEND_ZERO: return GL_ZERO;
        case RenderDevice::BLEND_ONE: return GL_ONE;
        case RenderDevice::BLEND_SRC_ALPHA: return GL_SRC_ALPHA;
        case RenderDevice::BLEND_ONE_MINUS_SRC_ALPHA: return GL_ONE_MINUS_SRC_ALPHA;
        case RenderDevice::BLEND_DST_ALPHA: return GL_DST_ALPHA;
        case RenderDevice::BLEND_ONE_MINUS_DST_ALPHA: return GL_ONE_MINUS_DST_ALPHA;
        case RenderDevice::BLEND_SRC_COLOR: return GL_SRC_COLOR;
        case RenderDevice::BLEND_ONE_MINUS_SRC_COLOR: return GL_ONE_MINUS_SRC_COLOR;
        case RenderDevice::BLEND_DST_COLOR: return GL_DST_COLOR;
        case RenderDevice::BLEND_ONE_MINUS_DST_COLOR: return GL_ONE_MINUS_DST_COLOR;
    }
    return GL_ONE;
}

GLenum glBlendEqOf(RenderDevice::BlendEq e) {
    switch (e) {
        case RenderDevice::BLENDEQ_ADD: return GL_FUNC_ADD;
        case RenderDevice::BLENDEQ_SUBTRACT: return GL_FUNC_SUBTRACT;
        case RenderDevice::BLENDEQ_REVERSE_SUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
        case RenderDevice::BLENDEQ_MIN: return GL_MIN;
        case RenderDevice::BLENDEQ_MAX: return GL_MAX;
    }
    return GL_FUNC_ADD;
}

// GL wants matrices column by column.
void toColumnMajor(const Matrix4& m, GLfloat out[16]) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) out[c * 4 + r] = m[r][c];
}

void sendUniform(const Args::Uniform& u, GLint location, GLenum declared, int& nextUnit,
                 std::vector<std::pair<int, GLenum>>& boundUnits) {
    switch (u.type) {
        case Args::Uniform::FLOAT: glUniform1f(location, u.value[0]); break;
        case Args::Uniform::INT:
        case Args::Uniform::BOOL:
            if (declared == GL_FLOAT)
                glUniform1f(location, float(u.integer));
            else
                glUniform1i(location, u.integer);
            break;
        case Args::Uniform::VEC2: glUniform2fv(location, 1, u.value); break;
        case Args::Uniform::VEC3: glUniform3fv(location, 1, u.value); break;
        case Args::Uniform::VEC4: glUniform4fv(location, 1, u.value); break;
        case Args::Uniform::MAT3: glUniformMatrix3fv(location, 1, GL_TRUE, u.value); break;
        case Args::Uniform::MAT4:
            if (declared == GL_FLOAT_MAT4x3)
                glUniformMatrix4x3fv(location, 1, GL_TRUE, u.value);
            else if (declared == GL_FLOAT_MAT3)
                glUniformMatrix3fv(location, 1, GL_TRUE,
                                   std::array<float, 9>{u.value[0], u.value[1], u.value[2], u.value[4], u.value[5],
                                                        u.value[6], u.value[8], u.value[9], u.value[10]}
                                       .data());
            else
                glUniformMatrix4fv(location, 1, GL_TRUE, u.value);
            break;
        case Args::Uniform::SAMPLER: {
            const GLuint id = u.texture ? u.texture->openGLID() : 0;
            const GLenum target = u.texture ? GLenum(u.texture->openGLTextureTarget()) : GLenum(GL_TEXTURE_2D);
            const int unit = nextUnit++;
            glActiveTexture(GLenum(GL_TEXTURE0 + unit));
            glBindTexture(target, id);
            boundUnits.push_back({unit, target});
            glUniform1i(location, unit);
            break;
        }
    }
}

} // namespace

bool RenderDevice::State::operator==(const State& o) const {
    return viewport == o.viewport && clip == o.clip && framebuffer == o.framebuffer && projection == o.projection &&
           cameraToWorld == o.cameraToWorld && objectToWorld == o.objectToWorld && depthTest == o.depthTest &&
           depthWrite == o.depthWrite && cullFace == o.cullFace && blend == o.blend && srcBlend == o.srcBlend &&
           dstBlend == o.dstBlend && blendEq == o.blendEq && colorWrite == o.colorWrite && alphaWrite == o.alphaWrite &&
           renderMode == o.renderMode && lineWidth == o.lineWidth && pointSize == o.pointSize && color == o.color &&
           colorClearValue == o.colorClearValue && depthClearValue == o.depthClearValue && textures == o.textures;
}

RenderDevice::~RenderDevice() {
    if (currentDevice == this) currentDevice = nullptr;
    // The host owns the context and may already have released it: only
    // the render thread deletes; otherwise the name waits.
    if (m_vao && GLContextRecord::onRenderThread() && glDeleteVertexArrays) glDeleteVertexArrays(1, &m_vao);
}

void RenderDevice::init(int width, int height) {
    std::cerr << "GLG3DCORE::RenderDevice::init " << (m_initialized ? 1 : 0) << std::endl;
    if (!GLContextRecord::current()) GLContextRecord::setCurrent(this);
    GLContextRecord::setRenderContext(GLContextRecord::current());
    if (!GLContextRecord::initGLEW(m_initError)) {
        std::cerr << "! RenderDevice::init: " << m_initError << std::endl;
        return;
    }
    m_width = width;
    m_height = height;
    GLint host = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &host);
    m_hostFramebuffer = unsigned(host);
    if (!m_vao && glGenVertexArrays) glGenVertexArrays(1, &m_vao);
    if (m_vao) glBindVertexArray(m_vao);
    m_initialized = true;
    currentDevice = this;
    resetState();
}

RenderDevice* RenderDevice::current() { return currentDevice; }

void RenderDevice::cleanup() {
    if (m_vao && glDeleteVertexArrays) glDeleteVertexArrays(1, &m_vao);
    m_vao = 0;
    m_stack.clear();
}

void RenderDevice::resetState() {
    m_stack.clear();
    State s;
    s.viewport = Rect2D::xywh(0, 0, float(m_width), float(m_height));
    applyState(s);
}

void RenderDevice::beginFrame() { GLContextRecord::drainDeferredDeletes(); }

void RenderDevice::resize(int width, int height) {
    m_width = width;
    m_height = height;
}

int RenderDevice::targetHeight() const { return m_state.framebuffer ? m_state.framebuffer->height() : m_height; }

void RenderDevice::sendViewport(const Rect2D& r) {
    const int x0 = int(std::lround(r.x0())), x1 = int(std::lround(r.x1()));
    const int y0 = int(std::lround(r.y0())), y1 = int(std::lround(r.y1()));
    glViewport(x0, targetHeight() - y1, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

void RenderDevice::setViewport(const Rect2D& r) {
    m_state.viewport = r;
    sendViewport(r);
}

void RenderDevice::sendClip(const Rect2D& r) {
    if (!r.isFinite()) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    const int x0 = int(std::lround(r.x0())), x1 = int(std::lround(r.x1()));
    const int y0 = int(std::lround(r.y0())), y1 = int(std::lround(r.y1()));
    glScissor(x0, targetHeight() - y1, std::max(0, x1 - x0), std::max(0, y1 - y0));
    glEnable(GL_SCISSOR_TEST);
}

void RenderDevice::setClip2D(const Rect2D& r) {
    m_state.clip = r;
    sendClip(r);
}

void RenderDevice::push2D() { push2D(viewport()); }

void RenderDevice::push2D(const Rect2D& r) {
    pushState();
    setDepthWrite(false);
    setDepthTest(DEPTH_ALWAYS_PASS);
    setCullFace(CULL_NONE);
    setViewport(r);
    setObjectToWorldMatrix(CoordinateFrame());
    setCameraToWorldMatrix(CoordinateFrame());
    // Pixels from the viewport's top left corner, y down.
    setProjectionMatrix(Matrix4::orthogonalProjection(0, r.width(), r.height(), 0, -1, 1, 1));
}

void RenderDevice::pushState() { m_stack.push_back(m_state); }

void RenderDevice::pushState(const std::shared_ptr<Framebuffer>& framebuffer) {
    pushState();
    setFramebuffer(framebuffer);
    if (framebuffer) {
        setViewport(framebuffer->rect());
        setClip2D(Rect2D::inf());
    }
}

void RenderDevice::popState() {
    if (m_stack.empty()) return;
    State s = std::move(m_stack.back());
    m_stack.pop_back();
    applyState(s);
}

void RenderDevice::bindFramebuffer(const std::shared_ptr<Framebuffer>& f) {
    glBindFramebuffer(GL_FRAMEBUFFER, f ? f->openGLID() : m_hostFramebuffer);
}

void RenderDevice::setFramebuffer(const std::shared_ptr<Framebuffer>& framebuffer) {
    m_state.framebuffer = framebuffer;
    bindFramebuffer(framebuffer);
    sendViewport(m_state.viewport);
    sendClip(m_state.clip);
}

void RenderDevice::applyState(const State& s) {
    const std::vector<std::shared_ptr<Texture>> oldTextures = m_state.textures;
    m_state = s;
    bindFramebuffer(s.framebuffer);
    sendViewport(s.viewport);
    sendClip(s.clip);
    setDepthTest(s.depthTest);
    glDepthMask(s.depthWrite ? GL_TRUE : GL_FALSE);
    setCullFace(s.cullFace);
    sendBlend();
    glColorMask(s.colorWrite, s.colorWrite, s.colorWrite, s.alphaWrite);
    setRenderMode(s.renderMode);
    glLineWidth(s.lineWidth);
    glPointSize(s.pointSize);
    glColor4f(s.color.r, s.color.g, s.color.b, s.color.a);
    glClearColor(s.colorClearValue.r, s.colorClearValue.g, s.colorClearValue.b, s.colorClearValue.a);
    glClearDepth(s.depthClearValue);
    sendMatrices();
    const size_t units = std::max(oldTextures.size(), s.textures.size());
    m_state.textures = oldTextures;
    for (size_t u = 0; u < units; ++u) setTexture(int(u), u < s.textures.size() ? s.textures[u] : nullptr);
    m_state.textures = s.textures;
}

void RenderDevice::setProjectionMatrix(const Matrix4& p) {
    m_state.projection = p;
    sendMatrices();
}

void RenderDevice::setCameraToWorldMatrix(const CoordinateFrame& c) {
    m_state.cameraToWorld = c;
    sendMatrices();
}

void RenderDevice::setObjectToWorldMatrix(const CoordinateFrame& o) {
    m_state.objectToWorld = o;
    sendMatrices();
}

const Matrix4& RenderDevice::invertYMatrix() {
    static const Matrix4 flip = Matrix4::scale(1, -1, 1);
    return flip;
}

Matrix4 RenderDevice::worldToCameraMatrix() const { return m_state.cameraToWorld.toMatrix4().inverse(); }

Matrix4 RenderDevice::objectToCameraMatrix() const { return worldToCameraMatrix() * m_state.objectToWorld.toMatrix4(); }

Matrix4 RenderDevice::objectToScreenMatrix() const { return m_state.projection * objectToCameraMatrix(); }

void RenderDevice::sendMatrices() {
    GLfloat m[16];
    glMatrixMode(GL_PROJECTION);
    toColumnMajor(m_state.projection, m);
    glLoadMatrixf(m);
    glMatrixMode(GL_MODELVIEW);
    toColumnMajor(objectToCameraMatrix(), m);
    glLoadMatrixf(m);
}

void RenderDevice::setColorClearValue(const Color4& c) {
    m_state.colorClearValue = c;
    glClearColor(c.r, c.g, c.b, c.a);
}

void RenderDevice::setDepthClearValue(float d) {
    m_state.depthClearValue = d;
    glClearDepth(d);
}

void RenderDevice::clear(bool color, bool depth, bool stencil) {
    GLbitfield mask = 0;
    if (color) {
        mask |= GL_COLOR_BUFFER_BIT;
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    if (depth) {
        mask |= GL_DEPTH_BUFFER_BIT;
        glDepthMask(GL_TRUE);
    }
    if (stencil) {
        mask |= GL_STENCIL_BUFFER_BIT;
        glStencilMask(~0u);
    }
    glClear(mask);
    glColorMask(m_state.colorWrite, m_state.colorWrite, m_state.colorWrite, m_state.alphaWrite);
    glDepthMask(m_state.depthWrite ? GL_TRUE : GL_FALSE);
}

void RenderDevice::setDepthTest(DepthTest t) {
    m_state.depthTest = t;
    // Passing everything without writing is no test at all.
    if (t == DEPTH_ALWAYS_PASS && !m_state.depthWrite) {
        glDisable(GL_DEPTH_TEST);
        return;
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(glDepthFuncOf(t));
}

void RenderDevice::setDepthWrite(bool w) {
    m_state.depthWrite = w;
    glDepthMask(w ? GL_TRUE : GL_FALSE);
    setDepthTest(m_state.depthTest);
}

void RenderDevice::setCullFace(CullFace f) {
    m_state.cullFace = f;
    if (f == CULL_NONE) {
        glDisable(GL_CULL_FACE);
        return;
    }
    glEnable(GL_CULL_FACE);
    glCullFace(f == CULL_FRONT ? GL_FRONT : GL_BACK);
}

void RenderDevice::sendBlend() {
    // Sent even while off, so GL holds what the state says.
    glBlendFunc(glBlendOf(m_state.srcBlend), glBlendOf(m_state.dstBlend));
    glBlendEquation(glBlendEqOf(m_state.blendEq));
    if (m_state.blend)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
}

void RenderDevice::setBlendFunc(BlendFunc src, BlendFunc dst, BlendEq eq) {
    m_state.srcBlend = src;
    m_state.dstBlend = dst;
    m_state.blendEq = eq;
    m_state.blend = !(src == BLEND_ONE && dst == BLEND_ZERO && eq == BLENDEQ_ADD);
    sendBlend();
}

void RenderDevice::setColorWrite(bool w) {
    m_state.colorWrite = w;
    glColorMask(w, w, w, m_state.alphaWrite);
}

void RenderDevice::setAlphaWrite(bool w) {
    m_state.alphaWrite = w;
    glColorMask(m_state.colorWrite, m_state.colorWrite, m_state.colorWrite, w);
}

void RenderDevice::setRenderMode(RenderMode m) {
    m_state.renderMode = m;
    glPolygonMode(GL_FRONT_AND_BACK, m == RENDER_WIREFRAME ? GL_LINE : m == RENDER_POINTS ? GL_POINT : GL_FILL);
}

void RenderDevice::setLineWidth(float w) {
    m_state.lineWidth = w;
    glLineWidth(w);
}

void RenderDevice::setPointSize(float s) {
    m_state.pointSize = s;
    glPointSize(s);
}

void RenderDevice::setColor(const Color4& c) {
    m_state.color = c;
    glColor4f(c.r, c.g, c.b, c.a);
}

void RenderDevice::setTexture(int unit, const std::shared_ptr<Texture>& texture) {
    if (unit < 0) return;
    if (size_t(unit) >= m_state.textures.size()) {
        if (!texture) return;
        m_state.textures.resize(size_t(unit) + 1);
    }
    const std::shared_ptr<Texture> old = m_state.textures[size_t(unit)];
    m_state.textures[size_t(unit)] = texture;
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    if (old) {
        glBindTexture(old->openGLTextureTarget(), 0);
        glDisable(old->openGLTextureTarget());
    }
    if (texture) {
        glBindTexture(texture->openGLTextureTarget(), texture->openGLID());
        glEnable(texture->openGLTextureTarget());
    }
    glActiveTexture(GL_TEXTURE0);
    while (!m_state.textures.empty() && !m_state.textures.back()) m_state.textures.pop_back();
}

void RenderDevice::beginPrimitive(PrimitiveType p) {
    m_inPrimitive = true;
    glBegin(GLenum(p));
}

void RenderDevice::setNormal(const Vector3& n) { glNormal3f(n.x, n.y, n.z); }

void RenderDevice::setTexCoord(int unit, const Vector2& t) { glMultiTexCoord2f(GLenum(GL_TEXTURE0 + unit), t.x, t.y); }

void RenderDevice::sendVertex(const Vector2& v) { glVertex2f(v.x, v.y); }

void RenderDevice::sendVertex(const Vector3& v) { glVertex3f(v.x, v.y, v.z); }

void RenderDevice::sendVertex(const Vector4& v) { glVertex4f(v.x, v.y, v.z, v.w); }

void RenderDevice::endPrimitive() {
    if (!m_inPrimitive) return;
    m_inPrimitive = false;
    glEnd();
    // The fixed-function colour is part of the state glColor changed.
    glColor4f(m_state.color.r, m_state.color.g, m_state.color.b, m_state.color.a);
}

void RenderDevice::apply(const std::shared_ptr<Shader>& shader, Args& args) {
    const Shader::Program* program = shader ? shader->programFor(args) : nullptr;
    const GLuint id = program ? program->glProgramID : 0;
    glUseProgram(id);

    std::vector<std::pair<int, GLenum>> boundUnits;
    if (program) {
        int nextUnit = 0;
        const auto builtIn = [&](const char* name, const Matrix4& m) {
            const auto it = program->uniforms.find(name);
            if (it == program->uniforms.end()) return;
            Args::Uniform u;
            u.type = Args::Uniform::MAT4;
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c) u.value[r * 4 + c] = m[r][c];
            sendUniform(u, it->second.first, it->second.second, nextUnit, boundUnits);
        };
        builtIn("g3d_ObjectToScreenMatrix", objectToScreenMatrix());
        builtIn("g3d_ProjectionMatrix", m_state.projection);
        builtIn("g3d_ObjectToWorldMatrix", m_state.objectToWorld.toMatrix4());
        builtIn("g3d_WorldToCameraMatrix", worldToCameraMatrix());
        builtIn("g3d_CameraToWorldMatrix", m_state.cameraToWorld.toMatrix4());
        builtIn("g3d_ObjectToCameraMatrix", objectToCameraMatrix());
        builtIn("g3d_ObjectToWorldNormalMatrix", Matrix4(m_state.objectToWorld.rotation, Vector3::zero()));
        for (const auto& [name, u] : args.uniforms()) {
            const auto it = program->uniforms.find(name);
            if (it == program->uniforms.end()) continue;
            sendUniform(u, it->second.first, it->second.second, nextUnit, boundUnits);
        }
    }

    // Vertex arrays by attribute name; without a program only the position
    // (location 0, the fixed-function vertex) is drawn.
    std::vector<GLuint> enabled;
    const auto enable = [&](GLint location, GLuint buffer, int components, GLsizei stride, size_t offset) {
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glEnableVertexAttribArray(GLuint(location));
        glVertexAttribPointer(GLuint(location), components, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset));
        enabled.push_back(GLuint(location));
    };

    if (args.hasRect()) {
        const Rect2D& r = args.rect();
        const float z = args.rectDepth();
        const float data[] = {r.x0(), r.y0(), z, 1, r.x0(), r.y1(), z, 1, r.x1(), r.y1(), z, 1,
                              r.x1(), r.y0(), z, 1, 0,      1,      0, 0, 1,      0,      1, 1};
        // Four corners sent as they are drawn: a buffer object made, filled
        // and let go for every rectangle cost more than the draw.
        const GLint tex = program ? glGetAttribLocation(id, "g3d_TexCoord0") : -1;
        glBegin(GL_TRIANGLE_FAN);
        for (int k = 0; k < 4; ++k) {
            if (tex > 0) glVertexAttrib2f(GLuint(tex), data[16 + 2 * k], data[17 + 2 * k]);
            glVertexAttrib4f(0, data[4 * k], data[4 * k + 1], data[4 * k + 2], data[4 * k + 3]);
        }
        glEnd();
        // The corners leave the texture coordinate's current value as every
        // draw without its array finds it.
        if (tex > 0) glVertexAttrib4f(GLuint(tex), 0, 0, 0, 1);
    } else {
        int count = -1;
        for (const auto& [name, attribute] : args.attributeArrays()) {
            const AttributeArray& a = attribute.array;
            if (!a.valid()) continue;
            const GLint location = program ? glGetAttribLocation(id, name.c_str()) : -1;
            const bool position =
                location == 0 ||
                (!program && (name == "g3d_Vertex" || name == "vertex" || name == "positions" || name == "position"));
            if (location < 0 && !position) continue;
            const int components = attribute.components > 0 ? attribute.components : int(a.stride() / sizeof(float));
            enable(location < 0 ? 0 : location, a.buffer()->openGLVertexBufferID(), components, GLsizei(a.stride()),
                   a.offset());
            if (position) count = a.size();
        }
        const IndexStream& indices = args.indexStream();
        if (indices.valid() && indices.size() > 0) {
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices.buffer()->openGLVertexBufferID());
            const GLenum type = indices.stride() == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
            glDrawElements(GLenum(args.primitiveType()), indices.size(), type,
                           reinterpret_cast<const void*>(indices.offset()));
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        } else {
            const int n = args.numIndices() > 0 ? args.numIndices() : count;
            if (n > 0 && !enabled.empty()) glDrawArrays(GLenum(args.primitiveType()), 0, n);
        }
    }

    for (GLuint location : enabled) glDisableVertexAttribArray(location);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    for (const auto& [unit, target] : boundUnits) {
        glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        glBindTexture(target, 0);
    }
    // Fixed-function textures of the state are bound again where a sampler
    // took their unit.
    for (const auto& [unit, target] : boundUnits) {
        if (size_t(unit) < m_state.textures.size() && m_state.textures[size_t(unit)]) {
            glActiveTexture(GLenum(GL_TEXTURE0 + unit));
            const auto& t = m_state.textures[size_t(unit)];
            glBindTexture(t->openGLTextureTarget(), t->openGLID());
        }
    }
    glActiveTexture(GL_TEXTURE0);
    glUseProgram(0);
}

void RenderDevice::endIndexedPrimitives() {
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glUseProgram(0);
}

} // namespace G3D
