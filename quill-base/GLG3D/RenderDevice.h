#pragma once
#include "G3D/Array.h"
#include "G3D/Color4.h"
#include "G3D/CoordinateFrame.h"
#include "G3D/Matrix4.h"
#include "G3D/Rect2D.h"
#include "G3D/Vector2.h"
#include "G3D/Vector3.h"
#include "G3D/Vector4.h"
#include "GLG3D/PrimitiveType.h"
#include "GLG3D/glg3dExport.h"
#include <memory>
#include <vector>

namespace G3D {

class Args;
class Framebuffer;
class Shader;
class Texture;

// The stage's render device on an OpenGL 2.1 compatibility context the host
// made (no context or window of its own). Matrices are loaded into the
// fixed-function stacks as well, so immediate-mode drawing and shaders see
// the same transforms. Every setter writes GL at once; pushState and
// popState save and restore the whole set, so a helper that pushes and pops
// leaves the device as it found it. Viewport and clip rectangles are in
// pixels of the target from its top left, y down.
class GLG3D_API RenderDevice {
public:
    enum DepthTest {
        DEPTH_GREATER,
        DEPTH_LESS,
        DEPTH_GREATER_OR_EQUAL,
        DEPTH_LESS_OR_EQUAL,
        DEPTH_NOT_EQUAL,
        DEPTH_EQUAL,
        DEPTH_ALWAYS_PASS,
        DEPTH_NEVER_PASS
    };
    enum CullFace { CULL_FRONT, CULL_BACK, CULL_NONE };
    enum BlendFunc {
        BLEND_ZERO,
        BLEND_ONE,
        BLEND_SRC_ALPHA,
        BLEND_ONE_MINUS_SRC_ALPHA,
        BLEND_DST_ALPHA,
        BLEND_ONE_MINUS_DST_ALPHA,
        BLEND_SRC_COLOR,
        BLEND_ONE_MINUS_SRC_COLOR,
        BLEND_DST_COLOR,
        BLEND_ONE_MINUS_DST_COLOR
    };
    enum BlendEq { BLENDEQ_ADD, BLENDEQ_SUBTRACT, BLENDEQ_REVERSE_SUBTRACT, BLENDEQ_MIN, BLENDEQ_MAX };
    enum RenderMode { RENDER_SOLID, RENDER_WIREFRAME, RENDER_POINTS };

    // Everything pushState saves.
    class GLG3D_API State {
    public:
        Rect2D viewport;
        // Rect2D::inf(): no clipping.
        Rect2D clip = Rect2D::inf();
        std::shared_ptr<Framebuffer> framebuffer;
        Matrix4 projection;
        CoordinateFrame cameraToWorld;
        CoordinateFrame objectToWorld;
        DepthTest depthTest = DEPTH_LESS_OR_EQUAL;
        bool depthWrite = true;
        CullFace cullFace = CULL_BACK;
        bool blend = false;
        BlendFunc srcBlend = BLEND_ONE;
        BlendFunc dstBlend = BLEND_ZERO;
        BlendEq blendEq = BLENDEQ_ADD;
        bool colorWrite = true;
        bool alphaWrite = true;
        RenderMode renderMode = RENDER_SOLID;
        float lineWidth = 1.0f;
        float pointSize = 1.0f;
        Color4 color = Color4(1, 1, 1, 1);
        Color4 colorClearValue = Color4(0, 0, 0, 1);
        float depthClearValue = 1.0f;
        // Fixed-function texture units with a texture bound (unit -> texture).
        std::vector<std::shared_ptr<Texture>> textures;

        bool operator==(const State& o) const;
    };

    RenderDevice() = default;
    ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    // Initialises the device in the context the host made current: loads
    // GLEW, names that context the render context, stores the size, sets
    // the viewport and the default state with all colour channels writable,
    // and binds one vertex array object. Logs
    // "GLG3DCORE::RenderDevice::init " and whether it ran before.
    void init(int width, int height);
    bool initialized() const { return m_initialized; }
    // The device initialised last on the calling thread; null before any.
    static RenderDevice* current();
    // Why init could not load OpenGL 2.1; empty when it did.
    const std::string& initError() const { return m_initError; }
    // Frees the device's own GL objects; init makes them again.
    void cleanup();
    // The default state, with the stack emptied.
    void resetState();
    // Starts a frame: deletes the GL objects dropped off the render thread
    // since the last one.
    void beginFrame();

    int width() const { return m_width; }
    int height() const { return m_height; }
    // The size of what the device draws to (window or default target).
    void resize(int width, int height);

    const Rect2D& viewport() const { return m_state.viewport; }
    void setViewport(const Rect2D& r);
    const Rect2D& clip2D() const { return m_state.clip; }
    void setClip2D(const Rect2D& r);

    // 2D drawing over the viewport (or `r`, which becomes the viewport) in
    // pixels from its top left corner, y down; no depth test or culling.
    // Ends with pop2D.
    void push2D();
    void push2D(const Rect2D& r);
    void pop2D() { popState(); }
    void pushState();
    // Pushes, then draws into the framebuffer with its size as viewport.
    void pushState(const std::shared_ptr<Framebuffer>& framebuffer);
    void popState();
    int stateDepth() const { return int(m_stack.size()); }
    const State& state() const { return m_state; }

    // Null: the host's target.
    void setFramebuffer(const std::shared_ptr<Framebuffer>& framebuffer);
    // The GL framebuffer the host draws to (a Qt widget's own one): bound
    // whenever the device has no framebuffer of its own. init takes the one
    // bound then.
    void setHostFramebuffer(unsigned glName) { m_hostFramebuffer = glName; }
    unsigned hostFramebuffer() const { return m_hostFramebuffer; }
    const std::shared_ptr<Framebuffer>& framebuffer() const { return m_state.framebuffer; }

    void setProjectionMatrix(const Matrix4& p);
    const Matrix4& projectionMatrix() const { return m_state.projection; }
    void setCameraToWorldMatrix(const CoordinateFrame& c);
    const CoordinateFrame& cameraToWorldMatrix() const { return m_state.cameraToWorld; }
    void setObjectToWorldMatrix(const CoordinateFrame& o);
    const CoordinateFrame& objectToWorldMatrix() const { return m_state.objectToWorld; }
    // Mirrors y: for images drawn upside down into textures.
    static const Matrix4& invertYMatrix();
    Matrix4 worldToCameraMatrix() const;
    Matrix4 objectToCameraMatrix() const;
    Matrix4 objectToScreenMatrix() const;

    void setColorClearValue(const Color4& c);
    void setDepthClearValue(float d);
    void clear(bool color = true, bool depth = true, bool stencil = true);

    void setDepthTest(DepthTest t);
    void setDepthWrite(bool w);
    void setCullFace(CullFace f);
    // Blending is on unless the function is (one, zero, add).
    void setBlendFunc(BlendFunc src, BlendFunc dst, BlendEq eq = BLENDEQ_ADD);
    void setColorWrite(bool w);
    void setAlphaWrite(bool w);
    void setRenderMode(RenderMode m);
    void setLineWidth(float w);
    void setPointSize(float s);
    // The fixed-function colour.
    void setColor(const Color4& c);
    // A fixed-function texture on a unit; null unbinds it.
    void setTexture(int unit, const std::shared_ptr<Texture>& texture);

    // Immediate mode, in object space.
    void beginPrimitive(PrimitiveType p);
    void setNormal(const Vector3& n);
    void setTexCoord(int unit, const Vector2& t);
    void sendVertex(const Vector2& v);
    void sendVertex(const Vector3& v);
    void sendVertex(const Vector4& v);
    void endPrimitive();

    // Draws what the argument set describes (a rectangle, an index stream
    // or a vertex count) with the shader; a shader that could not be built
    // draws with the fixed-function pipeline in the device colour instead.
    void apply(const std::shared_ptr<Shader>& shader, Args& args);
    // Unbinds what indexed drawing left bound; apply already does, so this
    // only makes sure for callers that end a run of draws.
    void endIndexedPrimitives();

private:
    void applyState(const State& s);
    void sendViewport(const Rect2D& r);
    void sendClip(const Rect2D& r);
    void sendBlend();
    void sendMatrices();
    void bindFramebuffer(const std::shared_ptr<Framebuffer>& f);
    int targetHeight() const;

    bool m_initialized = false;
    std::string m_initError;
    int m_width = 0;
    int m_height = 0;
    unsigned m_vao = 0;
    unsigned m_hostFramebuffer = 0;
    bool m_inPrimitive = false;
    State m_state;
    std::vector<State> m_stack;
};

} // namespace G3D
