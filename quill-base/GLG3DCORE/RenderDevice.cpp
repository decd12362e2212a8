/*
 * Keeps a copy of the GL pipeline state in m_state and changes GL through setters, many of which
 * compare with that copy first so that a repeated value costs no GL call. pushState saves the copy
 * on a stack, and popState replays saved values through the same setters. Matrices live only in
 * the copy and are not sent to GL here. endFrame merely marks a swap as pending; the next
 * beginFrame carries it out. init needs a current GL context and comes before any drawing. A GL
 * call that bypasses the setters leaves the copy stale, and a later setter may then skip a call
 * that was needed.
 */
#include "GLG3DCORE/RenderDevice.h"
#include "G3D/System.h"
#include "GLG3D/Projection.h"
#include "GLG3DCORE/VertexBuffer.h"
#include "Shellkit.h"
#include <glad/gl.h>
#include <cmath>
#include <limits>

namespace G3D::Core {

// One pointer per thread: the constructor sets it only for the thread it runs on, so other threads
// still see their own value.
thread_local RenderDevice* RenderDevice::current = nullptr;

RenderDevice::RenderState::Stencil::Stencil()
    : stencilTest(GL_ALWAYS), frontStencilFail(GL_KEEP), frontStencilZFail(GL_KEEP), frontStencilZPass(GL_KEEP),
      backStencilFail(GL_KEEP), backStencilZFail(GL_KEEP), backStencilZPass(GL_KEEP) {}

// setState uses this to skip the whole stencil block, so a new stencil field has to be compared
// here or popState will not notice that it differs.
bool RenderDevice::RenderState::Stencil::operator==(const Stencil& o) const {
    return stencilTest == o.stencilTest && stencilReference == o.stencilReference &&
           stencilClearValue == o.stencilClearValue && frontStencilFail == o.frontStencilFail &&
           frontStencilZFail == o.frontStencilZFail && frontStencilZPass == o.frontStencilZPass &&
           backStencilFail == o.backStencilFail && backStencilZFail == o.backStencilZFail &&
           backStencilZPass == o.backStencilZPass;
}

RenderDevice::RenderState::Matrices::Matrices() {}

// The cached camera inverse and the changed flag are left out: the first follows from the camera
// matrix, the second is bookkeeping for pushState and popState.
bool RenderDevice::RenderState::Matrices::operator==(const Matrices& o) const {
    return objectToWorldMatrix == o.objectToWorldMatrix && cameraToWorldMatrix == o.cameraToWorldMatrix &&
           projectionMatrix == o.projectionMatrix && invertY == o.invertY;
}

RenderDevice::RenderState::RenderState(int width, int height)
    : viewport(Rect2D::xywh(0, 0, float(width), float(height))), drawBuffer(GL_BACK), readBuffer(GL_BACK),
      depthTest(GL_LEQUAL), alphaTest(GL_ALWAYS), cullFace(GL_BACK), logicOp(GL_COPY) {
    for (int i = 0; i < 16; ++i) {
        srcBlendFunc[i] = srcBlendFuncAlpha[i] = GL_ONE;
        dstBlendFunc[i] = dstBlendFuncAlpha[i] = GL_ZERO;
        blendEq[i] = blendEqAlpha[i] = GL_FUNC_ADD;
    }
    // Both sides are cast first because integer division would truncate: 1280 by 720 gives 1.78,
    // not 1. The height must not be zero.
    const float aspect = float(width) / float(height);
    matrices.projectionMatrix = Matrix4::perspectiveProjection(-aspect, aspect, -1, 1, 0.1f, 100.0f, -1.0f);
}

// NaN equals no value, itself included, so a float comparison against the depth of a fresh key
// fails.
RenderDevice::RectCacheKey::RectCacheKey() : depth(std::numeric_limits<float>::quiet_NaN()) {}

RenderDevice::RenderDevice() : m_lastTime(System::time()) { current = this; }

RenderDevice::~RenderDevice() = default;

void RenderDevice::init(int width, int height) {
    if (Shellkit::err) *Shellkit::err << "GLG3DCORE::RenderDevice::init " << (m_initialized ? 1 : 0) << std::endl;
    // The size is stored before anything else because setViewport reads m_height and resetState
    // builds the new state from both values.
    m_width = width;
    m_height = height;
    setViewport(m_state.viewport);
    m_swapBuffersAutomatically = true;
    m_swapGLBuffersPending = false;
    m_beginEndFrameCount = 0;
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_MULTISAMPLE);
    resetState();
    glViewport(0, 0, width, height);
    m_initialized = true;
    glColorMask(1, 1, 1, 1);
    // Core profiles draw nothing without a bound vertex array object; this
    // one stays bound for the life of the context.
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
}

// Repeats the GL part of init without touching the frame count, the swap flags or the vertex array
// object.
void RenderDevice::resetGLState() {
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_MULTISAMPLE);
    resetState();
}

void RenderDevice::resetState() {
    // The copy is replaced first, so the setters would find their values already stored and skip
    // the calls. That is why the defaults below go straight to GL, and why each has to agree with
    // the RenderState constructor. The stack of saved states is left alone.
    m_state = RenderState(m_width, m_height);
    const Rect2D& r = m_state.viewport;
    glViewport(GLint(std::trunc(double(r.x0()) + 0.5)), GLint(std::trunc(double(r.y0()) + 0.5)),
               GLsizei(std::trunc(double(r.x0()) + r.width() + 0.5) - std::trunc(double(r.x0()) + 0.5)),
               GLsizei(std::trunc(double(r.y0()) + r.height() + 0.5) - std::trunc(double(r.y0()) + 0.5)));
    glDepthMask(1);
    glClearDepth(1.0);
    glColorMask(1, 1, 1, 1);
    glStencilMask(0xFFFFFFFF);
    glDisable(GL_STENCIL_TEST);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glStencilFunc(GL_ALWAYS, 0, 0xFFFFFFFF);
    glLogicOp(GL_COPY);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glPointSize(1.0f);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glClearStencil(0);
    glClearDepth(1.0);
    glClearColor(0, 0, 0, 1);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_FRAMEBUFFER_SRGB);
    glDepthRange(0.0, 1.0);
}

void RenderDevice::resize(int width, int height) {
    m_width = width;
    m_height = height;
    // The rectangle is unchanged, but under invertY its GL position is measured from m_height, so
    // it has to be sent again.
    setViewport(m_state.viewport);
}

void RenderDevice::beginFrame() {
    // The swap left pending by the last endFrame happens here, before the new frame is counted.
    if (m_swapGLBuffersPending) swapBuffers();
    ++m_beginEndFrameCount;
}

void RenderDevice::endFrame() {
    --m_beginEndFrameCount;
    VertexBuffer::resetCacheMarks();
    // With automatic swapping off nothing becomes pending, and the caller has to call swapBuffers
    // itself.
    m_swapGLBuffersPending = m_swapBuffersAutomatically;
}

// Closes the statistics of one frame. The smoothed figures are updated before the per-frame
// counters are cleared, since they are computed from them.
void RenderDevice::swapBuffers() {
    const double now = System::time();
    double dt = now - m_lastTime;
    // A clock that has not advanced would divide by zero below; this caps the rate at 10000 frames
    // per second.
    if (dt <= 0) dt = 0.0001;
    Stats& s = m_stats;
    s.frameRate = float(1.0 / dt);
    s.triangleRate = double(s.triangles) * dt;
    // Weight of the new sample in the running averages, growing with frame time. At 60 frames per
    // second dt is about 0.0167 and a is 0.01, so a smoothed rate of 50 moves only to 50.1. When
    // the rates differ by more than 18 percent of the larger one, a becomes 1 and the averages
    // jump at once: from 40 to 60 the difference is 33 percent.
    double a = std::clamp(0.6 * dt, 0.001, 1.0);
    if (std::fabs(double(s.smoothFrameRate) - s.frameRate) / std::max(s.frameRate, s.smoothFrameRate) > 0.18) a = 1.0;
    s.smoothFrameRate += float((s.frameRate - s.smoothFrameRate) * a);
    s.smoothTriangleRate += (s.triangleRate - s.smoothTriangleRate) * a;
    s.smoothTriangles += (double(s.triangles) - s.smoothTriangles) * a;
    // Each average feeds into its own next value, so one infinity or NaN would stay forever unless
    // replaced here.
    if (!std::isfinite(s.smoothFrameRate)) s.smoothFrameRate = 1000000;
    if (s.smoothFrameRate < 0) s.smoothFrameRate = 0;
    if (!std::isfinite(s.smoothTriangleRate)) s.smoothTriangleRate = 1e20;
    if (s.smoothTriangleRate < 0) s.smoothTriangleRate = 0;
    if (!std::isfinite(s.smoothTriangles)) s.smoothTriangles = 1e20;
    if (s.smoothTriangles < 0) s.smoothTriangles = 0;
    m_lastTime = now;
    s.minorStateChanges = s.minorOpenGLStateChanges = s.majorStateChanges = s.majorOpenGLStateChanges = 0;
    s.pushStates = s.triangles = 0;
    s.frameRate = 0;
    s.triangleRate = 0;
    m_swapTimer.tick();
    m_swapTimer.tock();
    m_swapGLBuffersPending = false;
}

void RenderDevice::setSwapBuffersAutomatically(bool b) {
    if (b == m_swapBuffersAutomatically) return;
    // A swap pending under the old setting is finished before the setting changes.
    if (m_swapGLBuffersPending) swapBuffers();
    m_swapBuffersAutomatically = b;
}

void RenderDevice::pushState() {
    m_stateStack.append(m_state);
    ++m_stats.pushStates;
    // Cleared after the copy is saved, so that from here on the flag tells popState whether a
    // matrix was set since this push. The saved copy keeps the outer level's flag.
    m_state.matrices.changed = false;
}

void RenderDevice::popState() {
    // setState receives a reference to the stack entry, so the entry may be removed only
    // afterwards. The stack must not be empty.
    setState(m_stateStack.last());
    m_stateStack.pop_back();
}

void RenderDevice::setState(const RenderState& s) {
    setViewport(s.viewport);
    // An infinite rectangle is how setClip2D is told to turn clipping off; the stored clip2D may
    // be left over from earlier clipping.
    setClip2D(s.useClip2D ? s.clip2D : Rect2D::inf());
    // Goes before setDepthTest, which reads the write flag to decide whether an always-pass test
    // needs depth testing enabled.
    setDepthWrite(s.depthWrite);
    setColorWrite(s.colorWrite);
    setAlphaWrite(s.alphaWrite);
    setDepthTest(s.depthTest);
    if (s.stencil != m_state.stencil) {
        // The operations come after the test because setStencilOp reads the restored test: with
        // GL_ALWAYS it decides whether the stencil stage can be disabled.
        setStencilReference(s.stencil.stencilReference);
        setStencilTest(s.stencil.stencilTest);
        setStencilOp(s.stencil.frontStencilFail, s.stencil.frontStencilZFail, s.stencil.frontStencilZPass,
                     s.stencil.backStencilFail, s.stencil.backStencilZFail, s.stencil.backStencilZPass);
        setStencilClearValue(s.stencil.stencilClearValue);
    }
    setDepthClearValue(s.depthClearValue);
    setColorClearValue(s.colorClearValue);
    setRenderMode(s.renderMode);
    setPolygonOffset(s.polygonOffset);
    setPointSize(s.pointSize);
    // A camera matrix with a negative determinant mirrors the scene and reverses the winding of
    // triangles, so clockwise ones become the front faces. This has no field in m_state and is
    // sent each time.
    glFrontFace(Matrix4(s.matrices.cameraToWorldMatrix).determinant() < 0 ? GL_CW : GL_CCW);
    setCullFace(s.cullFace);
    setSRGBConversion(s.sRGBConversion);
    setDepthRange(s.lowDepthRange, s.highDepthRange);
    // False means no matrix was changed since the matching pushState, so the comparisons can be
    // skipped.
    if (m_state.matrices.changed) {
        if (m_state.matrices.cameraToWorldMatrix != s.matrices.cameraToWorldMatrix) {
            // Goes through the setter because the cached inverse has to be rebuilt with it; the
            // object matrix has no such companion and is assigned directly.
            setCameraToWorldMatrix(s.matrices.cameraToWorldMatrix);
        }
        if (m_state.matrices.objectToWorldMatrix != s.matrices.objectToWorldMatrix) {
            m_state.matrices.objectToWorldMatrix = s.matrices.objectToWorldMatrix;
        }
        setProjectionMatrix(s.matrices.projectionMatrix);
    }
    // Comes last because the matrix setters above raise the flag. The outer level gets back its
    // own value and does not see changes that have just been undone.
    m_state.matrices.changed = s.matrices.changed;
}

void RenderDevice::push2D() { push2D(viewport()); }

// Sets up drawing in the units of the rectangle, to be ended by popState. With object and camera
// at identity, the projection spans x0 to x0 + width and y0 to y0 + height, so a vertex in an 800
// by 600 rectangle at the origin is given directly as, say, (400, 300). Culling is off, so the
// winding of 2D shapes does not matter.
void RenderDevice::push2D(const Rect2D& rect) {
    pushState();
    setDepthWrite(false);
    // Sent even when stored: with writes off this disables the depth test.
    m_state.depthTest = TEST_CURRENT;
    setDepthTest(GL_ALWAYS);
    setCullFace(CullFace::NONE);
    setViewport(rect);
    setObjectToWorldMatrix(CoordinateFrame());
    setCameraToWorldMatrix(CoordinateFrame());
    setProjectionMatrix(Matrix4::orthogonalProjection(rect.x0(), rect.x0() + rect.width(), rect.y0() + rect.height(),
                                                      rect.y0(), -1, 1, -1));
}

// glClear obeys the write masks, so writes are switched on for the buffers being cleared and put
// back afterwards. Alpha still follows alphaWrite, and an active clip rectangle limits the cleared
// area. The stencil mask needs no such step because resetState leaves all its bits on.
void RenderDevice::clear(bool color, bool depth, bool stencil) {
    ++m_stats.majorStateChanges;
    ++m_stats.majorOpenGLStateChanges;
    const bool oldColorWrite = m_state.colorWrite;
    const bool oldDepthWrite = m_state.depthWrite;
    GLbitfield mask = 0;
    if (color) {
        setColorWrite(true);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (depth) {
        setDepthWrite(true);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (stencil) mask |= GL_STENCIL_BUFFER_BIT;
    glClear(mask);
    setColorWrite(oldColorWrite);
    setDepthWrite(oldDepthWrite);
}

// The pattern of most setters here: minorStateChanges counts requests, minorOpenGLStateChanges
// counts those that got past the comparison and reached GL.
void RenderDevice::setColorClearValue(const Color4& c) {
    ++m_stats.minorStateChanges;
    if (c == m_state.colorClearValue) return;
    glClearColor(c.r, c.g, c.b, c.a);
    m_state.colorClearValue = c;
    ++m_stats.minorOpenGLStateChanges;
}

void RenderDevice::setDepthClearValue(float d) {
    ++m_stats.minorStateChanges;
    if (d == m_state.depthClearValue) return;
    glClearDepth(d);
    m_state.depthClearValue = d;
    ++m_stats.minorOpenGLStateChanges;
}

void RenderDevice::setStencilClearValue(int s) {
    ++m_stats.minorStateChanges;
    if (s == m_state.stencil.stencilClearValue) return;
    glClearStencil(s);
    m_state.stencil.stencilClearValue = s;
    ++m_stats.minorOpenGLStateChanges;
}

void RenderDevice::sendViewport(const Rect2D& r) {
    const double x = r.x0(), w = r.width(), h = r.height();
    // GL measures y from the bottom edge. Under invertY the rectangle counts from the top, so its
    // lower edge becomes the GL origin: in a window 600 high, y from 10 to 110 starts at GL row
    // 490.
    const double y = m_state.matrices.invertY ? double(m_height) - double(r.y1()) : double(r.y0());
    // The edges are rounded, not the size, so rectangles that share an edge neither overlap nor
    // leave a gap. For x 10.4 and width 20.3 the edges become 10 and 31, a width of 21, where
    // rounding the width alone would give 20.
    const double x0 = std::trunc(x + 0.5), y0 = std::trunc(y + 0.5);
    const double x1 = std::trunc(x + w + 0.5), y1 = std::trunc(y + h + 0.5);
    glViewport(GLint(x0), GLint(y0), GLsizei(x1 - x0), GLsizei(y1 - y0));
}

void RenderDevice::setViewport(const Rect2D& r) {
    ++m_stats.minorStateChanges;
    ++m_stats.minorOpenGLStateChanges;
    // Sent without a comparison, because the result also depends on m_height and invertY, which
    // may have changed under an equal rectangle.
    sendViewport(r);
    m_state.viewport = r;
}

void RenderDevice::setClip2D(const Rect2D& rect) {
    ++m_stats.minorStateChanges;
    // Infinite means no clipping. An empty rectangle is kept out of this branch because it has to
    // clip everything.
    if (!rect.isFinite() && !rect.isEmpty()) {
        if (m_state.useClip2D) {
            glDisable(GL_SCISSOR_TEST);
            m_state.useClip2D = false;
            ++m_stats.minorOpenGLStateChanges;
        }
        return;
    }
    m_state.clip2D = rect;
    const Rect2D r = rect.isEmpty() ? Rect2D::xywh(0, 0, 0, 0) : rect;
    // Rounds outward so that partly covered pixels stay visible: x from 10.3 to 20.2 becomes 10 to
    // 21, a width of 11.
    const int x0 = int(std::floor(r.x0())), y0 = int(std::floor(r.y0()));
    const int x1 = int(std::ceil(r.x1())), y1 = int(std::ceil(r.y1()));
    // The same flip as in sendViewport, applied to the rounded edges.
    const int y = m_state.matrices.invertY ? m_height - y1 : y0;
    glScissor(x0, y, x1 - x0, y1 - y0);
    ++m_stats.minorOpenGLStateChanges;
    // Outward rounding would open a rectangle without area: with both x edges at 10.3 it would
    // become 10 to 11 and let a column through. A zero scissor replaces it.
    if (r.area() == 0.0f) {
        glScissor(0, 0, 0, 0);
        glEnable(GL_SCISSOR_TEST);
    }
    if (!m_state.useClip2D) {
        glEnable(GL_SCISSOR_TEST);
        m_state.useClip2D = true;
    }
}

void RenderDevice::setDepthWrite(bool b) {
    ++m_stats.minorStateChanges;
    if (b == m_state.depthWrite) return;
    glDepthMask(b);
    // Stored before the depth test is sent again below, since setDepthTest reads it.
    m_state.depthWrite = b;
    ++m_stats.minorOpenGLStateChanges;
    // Depth testing is on exactly while an always-pass test needs it for writes.
    if (m_state.depthTest == GL_ALWAYS) setDepthTest(GL_ALWAYS);
}

void RenderDevice::setColorWrite(bool b) {
    ++m_stats.minorStateChanges;
    if (b == m_state.colorWrite) return;
    // GL sets all four channels in one call, so the stored alpha flag has to go along;
    // setAlphaWrite does the same with the colour flag.
    glColorMask(b, b, b, m_state.alphaWrite);
    m_state.colorWrite = b;
    ++m_stats.minorOpenGLStateChanges;
}

void RenderDevice::setAlphaWrite(bool a) {
    ++m_stats.minorStateChanges;
    if (a == m_state.alphaWrite) return;
    const bool c = m_state.colorWrite;
    glColorMask(c, c, c, a);
    m_state.alphaWrite = a;
    ++m_stats.minorOpenGLStateChanges;
}

void RenderDevice::setDepthTest(GLenum test) {
    ++m_stats.minorStateChanges;
    if (test == TEST_CURRENT) return;
    // GL_ALWAYS is never skipped as a repeat, because what it sends depends on depthWrite and not
    // on the stored test alone.
    if (test == m_state.depthTest && test != GL_ALWAYS) return;
    // An always-pass test without writes has no effect, so testing is disabled. With writes it
    // must stay enabled, as GL writes no depth while the test is off.
    if (test == GL_ALWAYS && !m_state.depthWrite) {
        glDisable(GL_DEPTH_TEST);
    } else {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(test);
    }
    ++m_stats.minorOpenGLStateChanges;
    m_state.depthTest = test;
}

// GL takes the function and the reference in one call, so changing either resends both. The
// reference comes from m_state and must be stored there first.
void RenderDevice::sendStencilFunc(GLenum test) {
    glStencilFuncSeparate(GL_FRONT_AND_BACK, test, m_state.stencil.stencilReference, 0xFFFFFFFF);
}

void RenderDevice::setStencilTest(GLenum test) {
    ++m_stats.minorStateChanges;
    RenderState::Stencil& st = m_state.stencil;
    if (test == TEST_CURRENT || test == st.stencilTest) return;
    glEnable(GL_STENCIL_TEST);
    if (test == GL_ALWAYS) {
        const bool allKeep = st.frontStencilFail == GL_KEEP && st.frontStencilZFail == GL_KEEP &&
                             st.frontStencilZPass == GL_KEEP && st.backStencilFail == GL_KEEP &&
                             st.backStencilZFail == GL_KEEP && st.backStencilZPass == GL_KEEP;
        // A test that always passes and operations that all keep the stored value can change
        // nothing, so the stage is turned off. With any other operation it stays on, since the
        // operations still write to the stencil buffer.
        if (allKeep) {
            glDisable(GL_STENCIL_TEST);
        } else {
            sendStencilFunc(GL_ALWAYS);
        }
    } else {
        sendStencilFunc(test);
    }
    ++m_stats.minorOpenGLStateChanges;
    st.stencilTest = test;
}

void RenderDevice::setStencilReference(int reference) {
    ++m_stats.minorStateChanges;
    if (reference == m_state.stencil.stencilReference) return;
    m_state.stencil.stencilReference = reference;
    if (m_state.stencil.stencilTest != TEST_CURRENT) {
        sendStencilFunc(m_state.stencil.stencilTest);
        ++m_stats.minorOpenGLStateChanges;
    }
}

// CURRENT in a slot keeps the stored operation. The slots are resolved before the comparison, so a
// call made only of CURRENT values sends nothing.
void RenderDevice::setStencilOp(GLenum frontStencilFail, GLenum frontZFail, GLenum frontZPass, GLenum backStencilFail,
                                GLenum backZFail, GLenum backZPass) {
    ++m_stats.minorStateChanges;
    RenderState::Stencil& st = m_state.stencil;
    auto resolve = [](GLenum v, GLenum stored) { return v == StencilOp::CURRENT ? stored : v; };
    frontStencilFail = resolve(frontStencilFail, st.frontStencilFail);
    frontZFail = resolve(frontZFail, st.frontStencilZFail);
    frontZPass = resolve(frontZPass, st.frontStencilZPass);
    backStencilFail = resolve(backStencilFail, st.backStencilFail);
    backZFail = resolve(backZFail, st.backStencilZFail);
    backZPass = resolve(backZPass, st.backStencilZPass);
    if (frontStencilFail == st.frontStencilFail && frontZFail == st.frontStencilZFail &&
        frontZPass == st.frontStencilZPass && backStencilFail == st.backStencilFail &&
        backZFail == st.backStencilZFail && backZPass == st.backStencilZPass) {
        return;
    }
    // Flipping y reverses the winding of triangles on screen, so which GL face counts as the
    // caller's front depends on invertY. sendCullFace makes the same exchange, and the two have to
    // agree.
    if (m_state.matrices.invertY) {
        glStencilOpSeparate(GL_FRONT, frontStencilFail, frontZFail, frontZPass);
        glStencilOpSeparate(GL_BACK, backStencilFail, backZFail, backZPass);
    } else {
        glStencilOpSeparate(GL_FRONT, backStencilFail, backZFail, backZPass);
        glStencilOpSeparate(GL_BACK, frontStencilFail, frontZFail, frontZPass);
    }
    m_stats.minorOpenGLStateChanges += 2;
    // Any other test already has the stencil stage enabled. Under GL_ALWAYS it depends on the
    // operations, by the same rule as in setStencilTest, and may have to be switched now.
    if (st.stencilTest == GL_ALWAYS) {
        const bool allKeep = frontStencilFail == GL_KEEP && frontZFail == GL_KEEP && frontZPass == GL_KEEP &&
                             backStencilFail == GL_KEEP && backZFail == GL_KEEP && backZPass == GL_KEEP;
        if (allKeep) {
            glDisable(GL_STENCIL_TEST);
        } else {
            // The operations only run while a test is enabled.
            glEnable(GL_STENCIL_TEST);
            sendStencilFunc(GL_ALWAYS);
        }
    }
    // Stored in the caller's terms, before the front and back exchange, so that later comparisons
    // and popState do not depend on invertY.
    st.frontStencilFail = frontStencilFail;
    st.frontStencilZFail = frontZFail;
    st.frontStencilZPass = frontZPass;
    st.backStencilFail = backStencilFail;
    st.backStencilZFail = backZFail;
    st.backStencilZPass = backZPass;
}

void RenderDevice::setDepthRange(float low, float high) {
    ++m_stats.minorStateChanges;
    ++m_stats.majorStateChanges;
    if (low == m_state.lowDepthRange && high == m_state.highDepthRange) return;
    glDepthRange(low, high);
    m_state.lowDepthRange = low;
    m_state.highDepthRange = high;
    ++m_stats.minorOpenGLStateChanges;
}

// Translates the caller's face for GL but leaves m_state.cullFace to the callers, which store the
// untranslated value. A face other than GL_FRONT or GL_BACK passes through unchanged.
void RenderDevice::sendCullFace(GLenum face) {
    if (face == CullFace::NONE) {
        glDisable(GL_CULL_FACE);
        return;
    }
    glEnable(GL_CULL_FACE);
    if (!m_state.matrices.invertY) {
        if (face == GL_FRONT) {
            face = GL_BACK;
        } else if (face == GL_BACK) {
            face = GL_FRONT;
        }
    }
    glCullFace(face);
}

void RenderDevice::setCullFace(GLenum face) {
    ++m_stats.minorStateChanges;
    if (face == CullFace::CURRENT || face == m_state.cullFace) return;
    sendCullFace(face);
    ++m_stats.minorOpenGLStateChanges;
    m_state.cullFace = face;
}

// Sends the face even when it equals the stored one, which is needed when invertY has changed and
// the same face now translates differently. CURRENT is not filtered out here, so a real face has
// to be passed.
void RenderDevice::forceSetCullFace(GLenum face) {
    ++m_stats.minorStateChanges;
    sendCullFace(face);
    ++m_stats.minorOpenGLStateChanges;
    m_state.cullFace = face;
}

void RenderDevice::setRenderMode(RenderMode m) {
    ++m_stats.minorStateChanges;
    if (m == CURRENT || m == m_state.renderMode) return;
    m_state.renderMode = m;
    // Any mode besides WIREFRAME and POINTS fills.
    glPolygonMode(GL_FRONT_AND_BACK, m == WIREFRAME ? GL_LINE : m == POINTS ? GL_POINT : GL_FILL);
    ++m_stats.minorOpenGLStateChanges;
}

void RenderDevice::setPolygonOffset(float offset) {
    ++m_stats.minorStateChanges;
    if (offset == m_state.polygonOffset) return;
    if (offset == 0.0f) {
        glDisable(GL_POLYGON_OFFSET_POINT);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDisable(GL_POLYGON_OFFSET_LINE);
    } else {
        // All three are enabled because setRenderMode may draw polygons as fills, lines or points,
        // each with its own switch in GL.
        glEnable(GL_POLYGON_OFFSET_FILL);
        glEnable(GL_POLYGON_OFFSET_LINE);
        glEnable(GL_POLYGON_OFFSET_POINT);
        // The offset is the slope factor, with a constant part of two units in the same direction:
        // 0.5 sends (0.5, 2) and -0.5 sends (-0.5, -2). Positive values push polygons away from
        // the viewer.
        glPolygonOffset(offset, offset > 0 ? 2.0f : -2.0f);
    }
    ++m_stats.minorOpenGLStateChanges;
    m_state.polygonOffset = offset;
}

void RenderDevice::setPointSize(float size) {
    ++m_stats.minorStateChanges;
    if (size == m_state.pointSize) return;
    glPointSize(size);
    m_state.pointSize = size;
    ++m_stats.minorOpenGLStateChanges;
}

void RenderDevice::setSRGBConversion(bool b) {
    ++m_stats.minorStateChanges;
    if (b == m_state.sRGBConversion) return;
    if (b) {
        glEnable(GL_FRAMEBUFFER_SRGB);
    } else {
        glDisable(GL_FRAMEBUFFER_SRGB);
    }
    m_state.sRGBConversion = b;
    ++m_stats.minorOpenGLStateChanges;
}

// Sets blending for draw buffer 0 only. The colour values are resolved first because SAME_AS_RGB
// copies them: with src CURRENT and GL_ONE stored, a srcAlpha of SAME_AS_RGB also becomes GL_ONE.
void RenderDevice::setBlendFunc(GLenum src, GLenum dst, GLenum eq, GLenum srcAlpha, GLenum dstAlpha, GLenum eqAlpha) {
    ++m_stats.minorStateChanges;
    RenderState& s = m_state;
    if (src == BlendFunc::CURRENT) src = s.srcBlendFunc[0];
    if (dst == BlendFunc::CURRENT) dst = s.dstBlendFunc[0];
    if (eq == BlendEq::CURRENT) eq = s.blendEq[0];
    // SAME_AS_RGB has GL_FUNC_ADD's value; in a factor slot it means "same".
    if (srcAlpha == BlendFunc::SAME_AS_RGB) {
        srcAlpha = src;
    } else if (srcAlpha == BlendFunc::CURRENT) {
        srcAlpha = s.srcBlendFuncAlpha[0];
    }
    if (dstAlpha == BlendFunc::SAME_AS_RGB) {
        dstAlpha = dst;
    } else if (dstAlpha == BlendFunc::CURRENT) {
        dstAlpha = s.dstBlendFuncAlpha[0];
    }
    if (eqAlpha == BlendEq::CURRENT) {
        eqAlpha = s.blendEqAlpha[0];
    } else if (eqAlpha == BlendEq::SAME_AS_RGB) {
        eqAlpha = eq;
    }
    if (src == s.srcBlendFunc[0] && dst == s.dstBlendFunc[0] && eq == s.blendEq[0] &&
        srcAlpha == s.srcBlendFuncAlpha[0] && dstAlpha == s.dstBlendFuncAlpha[0] && eqAlpha == s.blendEqAlpha[0]) {
        return;
    }
    // Factors one and zero under GL_FUNC_ADD give back the source, so blending can be off. Reverse
    // subtraction would give the negated source and therefore keeps it on.
    if (src == GL_ONE && dst == GL_ZERO && srcAlpha == src && dstAlpha == GL_ZERO && eq != GL_FUNC_REVERSE_SUBTRACT &&
        eqAlpha != GL_FUNC_REVERSE_SUBTRACT) {
        glDisablei(GL_BLEND, 0);
    } else {
        glEnablei(GL_BLEND, 0);
        // The loader leaves this pointer null when the context lacks the function, and calling it
        // would crash.
        if (glad_glBlendFuncSeparateiARB) glBlendFuncSeparateiARB(0, src, dst, srcAlpha, dstAlpha);
        // An unknown equation becomes 0, which GL refuses with an error while keeping the equation
        // it had.
        auto known = [](GLenum e) -> GLenum {
            return (e == GL_FUNC_ADD || e == GL_MIN || e == GL_MAX || e == GL_FUNC_SUBTRACT ||
                    e == GL_FUNC_REVERSE_SUBTRACT)
                       ? e
                       : 0;
        };
        if (glad_glBlendEquationSeparateiARB) glBlendEquationSeparateiARB(0, known(eq), known(eqAlpha));
    }
    ++m_stats.minorOpenGLStateChanges;
    // Only resolved values are stored, so a later CURRENT finds a real factor or equation.
    s.srcBlendFunc[0] = src;
    s.dstBlendFunc[0] = dst;
    s.blendEq[0] = eq;
    s.srcBlendFuncAlpha[0] = srcAlpha;
    s.dstBlendFuncAlpha[0] = dstAlpha;
    s.blendEqAlpha[0] = eqAlpha;
}

void RenderDevice::setObjectToWorldMatrix(const CoordinateFrame& f) {
    ++m_stats.minorStateChanges;
    m_state.matrices.objectToWorldMatrix = f;
    // Raised even for an equal matrix; popState then compares the matrices itself.
    m_state.matrices.changed = true;
}

void RenderDevice::setCameraToWorldMatrix(const CoordinateFrame& f) {
    ++m_stats.minorStateChanges;
    ++m_stats.majorStateChanges;
    m_state.matrices.cameraToWorldMatrix = f;
    // Computed once here, so the products below need no inversion. The camera matrix must not be
    // assigned without it.
    m_state.matrices.cameraToWorldMatrixInverse = f.inverse();
    m_state.matrices.changed = true;
}

void RenderDevice::setProjectionMatrix(const Matrix4& m) {
    ++m_stats.minorStateChanges;
    // An equal matrix leaves the flag alone, which lets popState skip its matrix work.
    if (m == m_state.matrices.projectionMatrix) return;
    m_state.matrices.projectionMatrix = m;
    m_state.matrices.changed = true;
}

void RenderDevice::setProjectionMatrix(const Projection& p) {
    Matrix4 m;
    // The matrix is built for the viewport of this moment, so set the viewport first and call this
    // again after changing it.
    p.getProjectUnitMatrix(viewport(), m);
    setProjectionMatrix(m);
}

void RenderDevice::setProjectionAndCameraMatrix(const Projection& p, const CoordinateFrame& camera) {
    setProjectionMatrix(p);
    setCameraToWorldMatrix(camera);
}

const Matrix4& RenderDevice::invertYMatrix() const {
    static const Matrix4 flip = Matrix4::scale(1, -1, 1);
    return m_state.matrices.invertY ? flip : Matrix4::identity();
}

// Read from right to left: object space to world space, then world space to camera space.
CoordinateFrame RenderDevice::modelViewMatrix() const { return cameraToWorldMatrixInverse() * objectToWorldMatrix(); }

// The flip stands leftmost and so acts last, on the y of the projected point.
Matrix4 RenderDevice::objectToScreenMatrix() const {
    return invertYMatrix() * projectionMatrix() * Matrix4(cameraToWorldMatrixInverse()) *
           Matrix4(objectToWorldMatrix());
}

Matrix4 RenderDevice::modelViewProjectionMatrix() const {
    return projectionMatrix() * Matrix4(modelViewMatrix()) * invertYMatrix();
}

// Maps an object-space point to viewport coordinates, without the invertY flip. x and y go from
// -1..1 to the viewport: a projected x of 0.5 in a viewport 800 wide from 0 gives 1.5 * 800 / 2 =
// 600. z is left after the divide and w holds 1 / r.w, so r.w must not be zero.
Vector4 RenderDevice::project(const Vector4& v) const {
    const Vector4 r = projectionMatrix() * Matrix4(cameraToWorldMatrixInverse()) * Matrix4(objectToWorldMatrix()) * v;
    const float k = 1.0f / r.w;
    const Rect2D& vp = viewport();
    return Vector4(vp.x0() + (k * r.x + 1.0f) * vp.width() / 2.0f, vp.y0() + (k * r.y + 1.0f) * vp.height() / 2.0f,
                   k * r.z, k);
}

double RenderDevice::getDepthBufferValue(int x, int y) const {
    GLfloat depth = 0;
    // y counts from the top while GL rows count from the bottom: y 0 in a height of 600 reads row
    // 599. No pixel pack buffer may be bound, or GL would take the pointer as an offset into it.
    // If the read fails, the result stays 0.
    glReadPixels(x, m_height - y - 1, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    return depth;
}

} // namespace G3D::Core
