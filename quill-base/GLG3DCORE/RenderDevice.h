/*
 * Callers set state through the set methods, bracket temporary changes between pushState and
 * popState, and draw by passing a shader and an argument set to apply. The inline state getters
 * answer from m_state, a copy kept on the CPU, so raw GL calls that change the same settings leave
 * the two apart. Saved states are whole copies in m_stateStack; the present one is held outside
 * that stack. Drawing adds its own shared state: the bound vertex buffer, and a small cached
 * rectangle that successive rectangle draws reuse. A GL context must be current before init.
 */
#pragma once
#include "G3D/Array.h"
#include "G3D/Color4.h"
#include "G3D/CoordinateFrame.h"
#include "G3D/Matrix4.h"
#include "G3D/Rect2D.h"
#include "G3D/Stopwatch.h"
#include "G3D/Vector4.h"
#include "GLG3DCORE/AttributeArray.h"
#include "GLG3DCORE/gltypes.h"
#include <memory>
#include <string>

namespace G3D {
class Projection;
}

namespace G3D::Core {

class Args;
class Shader;
class VertexBuffer;

// The canvas views' OpenGL 3.3 core state machine: it keeps what it has set
// in GL, sends only changes, stacks whole states, flips y-down rectangles
// against the surface height, and draws argument sets with shaders.
class RenderDevice {
public:
    // Markers accepted in place of a real value; they keep the stored one.
    struct BlendFunc {
        // A marker has its meaning only in the parameter it belongs to: 0x8006 is SAME_AS_RGB as a
        // blend factor but GL_FUNC_ADD as a blend equation, so the markers of one struct must not
        // be passed where the other's are expected.
        static constexpr GLenum CURRENT = 0x8005;
        static constexpr GLenum SAME_AS_RGB = 0x8006;
    };
    struct BlendEq {
        static constexpr GLenum CURRENT = 0x800C;
        static constexpr GLenum SAME_AS_RGB = 0x800D;
    };
    struct StencilOp {
        static constexpr GLenum CURRENT = 0x150B;
    };
    struct CullFace {
        static constexpr GLenum NONE = 0;
        static constexpr GLenum CURRENT = 0x409;
    };
    // The value of GL_LESS: that test cannot be chosen.
    static constexpr GLenum TEST_CURRENT = 0x201;
    enum RenderMode { SOLID = 0, WIREFRAME = 1, POINTS = 2, CURRENT = 3 };

    // In setVertexBuffer, majorStateChanges rises on every call while majorOpenGLStateChanges
    // rises only when a bind is really sent, so for that method the difference is the number of
    // redundant requests.
    struct Stats {
        uint32 minorStateChanges = 0;
        uint32 minorOpenGLStateChanges = 0;
        uint32 majorStateChanges = 0;
        uint32 majorOpenGLStateChanges = 0;
        uint32 pushStates = 0;
        uint32 triangles = 0;
        double smoothTriangles = 0;
        float frameRate = 0;
        float smoothFrameRate = 0;
        double triangleRate = 0;
        double smoothTriangleRate = 0;
    };

    // States are saved by copying this object whole, so a new field is saved with the rest. The
    // GLenum fields have no initializer and depend on the constructor; a new one must be set there
    // or it starts out indeterminate.
    class RenderState {
    public:
        // Both comparison operators rest on operator==, so a field added here must be compared
        // there too, or two states that differ only in it count as equal.
        class Stencil {
        public:
            GLenum stencilTest;
            int32 stencilReference = 0;
            int32 stencilClearValue = 0;
            GLenum frontStencilFail, frontStencilZFail, frontStencilZPass;
            GLenum backStencilFail, backStencilZFail, backStencilZPass;
            Stencil();
            bool operator==(const Stencil& o) const;
            bool operator!=(const Stencil& o) const { return !(*this == o); }
        };
        class Matrices {
        public:
            CoordinateFrame objectToWorldMatrix;
            CoordinateFrame cameraToWorldMatrix;
            // Stored, not computed on demand: the accessor hands it out as it is, so whoever
            // changes cameraToWorldMatrix must refresh this one in the same step.
            CoordinateFrame cameraToWorldMatrixInverse;
            Matrix4 projectionMatrix;
            bool invertY = true;
            bool changed = true;
            Matrices();
            bool operator==(const Matrices& o) const;
            bool operator!=(const Matrices& o) const { return !(*this == o); }
        };

        Rect2D viewport;
        Rect2D clip2D = Rect2D::inf();
        // Says whether clip2D counts at all. A rectangle can stay stored while clipping is off, so
        // code must test this flag before it relies on clip2D.
        bool useClip2D = false;
        bool depthWrite = true;
        bool colorWrite = true;
        // GL takes the color and alpha masks in one glColorMask call, so sending a change of
        // either needs the stored value of the other.
        bool alphaWrite = true;
        GLenum drawBuffer;
        GLenum readBuffer;
        GLenum depthTest;
        GLenum alphaTest;
        float alphaReference = 0.0f;
        float depthClearValue = 1.0f;
        Color4 colorClearValue{0, 0, 0, 1};
        GLenum cullFace;
        bool sRGBConversion = false;
        Stencil stencil;
        GLenum logicOp;
        GLenum srcBlendFunc[16];
        GLenum srcBlendFuncAlpha[16];
        GLenum dstBlendFunc[16];
        GLenum dstBlendFuncAlpha[16];
        GLenum blendEq[16];
        GLenum blendEqAlpha[16];
        float polygonOffset = 0.0f;
        RenderMode renderMode = SOLID;
        float lowDepthRange = 0.0f;
        float highDepthRange = 1.0f;
        float pointSize = 1.0f;
        Matrices matrices;

        // The defaults for a surface of width x height.
        RenderState(int width = 1, int height = 1);
    };

    // The device constructed last on the calling thread.
    static thread_local RenderDevice* current;

    RenderDevice();
    ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    // Prepares the current context (core profile) for a surface of this size.
    void init(int width, int height);
    bool initialized() const { return m_initialized; }
    void cleanup() { m_cleanedUp = true; }
    void resetState();
    void resetGLState();
    void resize(int width, int height);
    int width() const { return m_width; }
    int height() const { return m_height; }

    void beginFrame();
    void endFrame();
    void swapBuffers();
    void setSwapBuffersAutomatically(bool b);
    bool swapBuffersAutomatically() const { return m_swapBuffersAutomatically; }
    int beginEndFrameCount() const { return m_beginEndFrameCount; }
    const Stats& stats() const { return m_stats; }

    void pushState();
    void popState();
    void setState(const RenderState& s);
    // A reference to the live state, so it follows every later change. To bring the present
    // settings back later, take a copy and pass that to setState.
    const RenderState& renderState() const { return m_state; }
    int stateStackSize() const { return m_stateStack.size(); }
    void push2D();
    void push2D(const Rect2D& viewport);
    // Plain popState: it restores the newest saved state whoever pushed it, so push2D and
    // pushState calls must be closed in reverse order.
    void pop2D() { popState(); }

    void clear(bool color = true, bool depth = true, bool stencil = true);
    void setColorClearValue(const Color4& c);
    void setDepthClearValue(float d);
    void setStencilClearValue(int s);

    void setViewport(const Rect2D& r);
    const Rect2D& viewport() const { return m_state.viewport; }
    void setClip2D(const Rect2D& r);
    // With clipping off the answer is the viewport, not the stored rectangle, which starts out
    // infinite. For a 640 x 480 viewport and no clip, callers therefore get 640 x 480 and can
    // compute with finite numbers.
    Rect2D clip2D() const { return m_state.useClip2D ? m_state.clip2D : m_state.viewport; }

    void setDepthWrite(bool b);
    void setColorWrite(bool b);
    void setAlphaWrite(bool b);
    bool depthWrite() const { return m_state.depthWrite; }
    bool colorWrite() const { return m_state.colorWrite; }
    bool alphaWrite() const { return m_state.alphaWrite; }
    void setDepthTest(GLenum test);
    GLenum depthTest() const { return m_state.depthTest; }
    void setStencilTest(GLenum test);
    void setStencilReference(int reference);
    void setStencilOp(GLenum frontStencilFail, GLenum frontZFail, GLenum frontZPass, GLenum backStencilFail,
                      GLenum backZFail, GLenum backZPass);
    void setStencilOp(GLenum fail, GLenum zFail, GLenum zPass) { setStencilOp(fail, zFail, zPass, fail, zFail, zPass); }
    GLenum stencilTest() const { return m_state.stencil.stencilTest; }
    void setDepthRange(float low, float high);
    GLenum alphaTest() const { return m_state.alphaTest; }
    float alphaTestReference() const { return m_state.alphaReference; }

    void setCullFace(GLenum face);
    void forceSetCullFace(GLenum face);
    void setRenderMode(RenderMode m);
    RenderMode renderMode() const { return m_state.renderMode; }
    void setPolygonOffset(float offset);
    void setPointSize(float size);
    void setSRGBConversion(bool b);
    // The alpha arguments follow the color ones unless given. setBlendFunc(GL_SRC_ALPHA,
    // GL_ONE_MINUS_SRC_ALPHA) thus asks for an additive equation and for the same two factors on
    // alpha.
    void setBlendFunc(GLenum src, GLenum dst, GLenum eq = 0x8006 /* GL_FUNC_ADD */,
                      GLenum srcAlpha = BlendFunc::SAME_AS_RGB, GLenum dstAlpha = BlendFunc::SAME_AS_RGB,
                      GLenum eqAlpha = BlendEq::SAME_AS_RGB);

    void setObjectToWorldMatrix(const CoordinateFrame& f);
    void setCameraToWorldMatrix(const CoordinateFrame& f);
    void setProjectionMatrix(const Matrix4& m);
    void setProjectionMatrix(const Projection& p);
    void setProjectionAndCameraMatrix(const Projection& p, const CoordinateFrame& camera);
    const CoordinateFrame& objectToWorldMatrix() const { return m_state.matrices.objectToWorldMatrix; }
    const CoordinateFrame& cameraToWorldMatrix() const { return m_state.matrices.cameraToWorldMatrix; }
    const CoordinateFrame& cameraToWorldMatrixInverse() const { return m_state.matrices.cameraToWorldMatrixInverse; }
    const Matrix4& projectionMatrix() const { return m_state.matrices.projectionMatrix; }
    bool invertY() const { return m_state.matrices.invertY; }
    const Matrix4& invertYMatrix() const;
    CoordinateFrame modelViewMatrix() const;
    Matrix4 objectToScreenMatrix() const;
    Matrix4 modelViewProjectionMatrix() const;
    Vector4 project(const Vector3& v) const { return project(Vector4(v.x, v.y, v.z, 1.0f)); }
    Vector4 project(const Vector4& v) const;

    double getDepthBufferValue(int x, int y) const;
    void beginOpenGL() { m_inRawOpenGL = true; }
    void endOpenGL() { m_inRawOpenGL = false; }
    static std::string capabilityWording(bool supported) { return supported ? "ok" : "UNSUPPORTED"; }

    // Drawing.
    void apply(const std::shared_ptr<Shader>& shader, Args& args);
    void sendSequentialIndices(GLenum primitive, int numVertices, int start = 0);
    void sendSequentialIndicesInstanced(GLenum primitive, int numVertices, int numInstances);
    void sendIndices(GLenum primitive, const IndexStream& indices);
    void sendIndicesInstanced(GLenum primitive, const IndexStream& indices, int numInstances);
    void multiDrawElements(GLenum primitive, const Array<IndexStream>& streams, int numInstances = 1);
    void multiDrawArrays(GLenum primitive, const Array<int>& counts, const Array<int>& firsts);
    void countTriangles(GLenum primitive, int numVertices);
    void setVertexBuffer(const AttributeArray& v);
    void setVertexAttribArray(unsigned index, const AttributeArray& v);
    void disableVertexAttribArray(unsigned index);
    void beginIndexedPrimitives();
    void endIndexedPrimitives();
    bool inPrimitive() const { return m_inPrimitive; }
    bool checkFramebuffer(GLenum target, std::string& whyNot) const;
    bool checkFramebuffer(std::string& whyNot) const;
    // Why a framebuffer status is not complete; empty for complete.
    static std::string framebufferStatusText(GLenum status);
    // Triangles a draw of n vertices makes.
    static int triangleCount(GLenum primitive, int numVertices);

private:
    // Describes the rectangle whose vertices now lie in the shared buffer. singleTriangle belongs
    // to the key because the same rectangle needs other vertices once a scissor box lies inside
    // it. The depth is compared with ==, so a NaN never matches and costs an upload at each draw.
    struct RectCacheKey {
        float depth;
        Rect2D rect;
        Rect2D texCoordRect;
        bool singleTriangle = false;
        RectCacheKey();
        bool operator==(const RectCacheKey& o) const {
            return depth == o.depth && rect == o.rect && texCoordRect == o.texCoordRect &&
                   singleTriangle == o.singleTriangle;
        }
    };

    void sendViewport(const Rect2D& r);
    void sendStencilFunc(GLenum test);
    void sendCullFace(GLenum face);
    void prepareRectArgs(Args& args);

    int32 m_width = 0;
    int32 m_height = 0;
    int32 m_beginEndFrameCount = 0;
    bool m_swapBuffersAutomatically = false;
    bool m_swapGLBuffersPending = false;
    // The buffer bound to GL_ARRAY_BUFFER as far as the device knows; null means none. Sharing
    // ownership keeps it alive while bound, so a new buffer cannot take its address and be
    // mistaken for it in setVertexBuffer.
    std::shared_ptr<VertexBuffer> m_currentVertexBuffer;
    // Both arrays are views into one buffer and are created together on the first rectangle draw;
    // they must also be replaced together, as m_lastRectKey speaks for both.
    AttributeArray m_rectVertexArray;
    AttributeArray m_rectTexCoordArray;
    RectCacheKey m_lastRectKey;
    double m_lastTime;
    Stats m_stats;
    Stopwatch m_swapTimer{"Stopwatch"};
    bool m_inRawOpenGL = false;
    bool m_inPrimitive = false;
    RenderState m_state;
    Array<RenderState> m_stateStack;
    bool m_initialized = false;
    bool m_cleanedUp = false;
};

} // namespace G3D::Core
