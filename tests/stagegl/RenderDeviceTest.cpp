/*
 * Exercises the render device against a live GL context: drawing in 2D and 3D, saving and
 * restoring state, applying shaders and loading the GL entry points. The device tests share one
 * fixture and mostly clear the target, draw something small and compare single pixels addressed
 * from the top left. State tests compare dumps of GL's own state, so the device's record and what
 * GL holds are checked separately. The two shader failure tests capture stderr around the calls
 * that should log. The last tests do without the fixture, and one makes its own contexts current
 * and then puts the earlier one back.
 */
#include "G3D/Matrix4.h"
#include "GLG3D/Args.h"
#include "GLG3D/GLContextRecord.h"
#include "GLG3D/Shader.h"
#include "StageGLTestSupport.h"
#include "GLG3D/glheaders.h"
#include <EGL/egl.h>
#include <functional>

using namespace G3D;

namespace {

// Sends the corners in order around the rectangle, as QUADS needs; a crossed order would give a
// bow tie. Coordinates go through whatever matrices are current, so callers enter 2D mode first,
// and the colour stays set on the device afterwards.
void fillRect(RenderDevice* rd, const Rect2D& r, const Color4& c) {
    rd->setColor(c);
    rd->beginPrimitive(PrimitiveType::QUADS);
    rd->sendVertex(r.x0y0());
    rd->sendVertex(r.x0y1());
    rd->sendVertex(Vector2(r.x1(), r.y1()));
    rd->sendVertex(Vector2(r.x1(), r.y0()));
    rd->endPrimitive();
}

} // namespace

using StageRenderDevice = StageGLTest;

TEST_F(StageRenderDevice, GLEWLoadsOnASurfacelessContext) {
    // GLEW wants a GLX display after loading the entry points; EGL has none.
    const GLenum result = glewInit();
    // The missing GLX display is accepted because it is reported after the entry points have been
    // loaded, so they are usable either way.
    EXPECT_TRUE(result == GLEW_OK || result == GLEW_ERROR_NO_GLX_DISPLAY) << result;
    EXPECT_TRUE(GLEW_VERSION_2_1);
    std::string error;
    EXPECT_TRUE(GLContextRecord::initGLEW(error)) << error;
    EXPECT_TRUE(rd()->initialized());
    EXPECT_TRUE(GLContextRecord::onRenderThread());
}

TEST_F(StageRenderDevice, InitLogsWhetherItRanBefore) {
    testing::internal::CaptureStderr();
    rd()->init(64, 64);
    const std::string log = testing::internal::GetCapturedStderr();
    // The device was already initialised when this test called init, and the trailing 1 in the log
    // line says so.
    EXPECT_NE(log.find("GLG3DCORE::RenderDevice::init 1"), std::string::npos) << log;
    EXPECT_EQ(rd()->hostFramebuffer(), StageGL::get().hostFramebuffer());
}

TEST_F(StageRenderDevice, TwoDModeCountsPixelsFromTheTopLeft) {
    rd()->setColorClearValue(Color4(0, 0, 0, 1));
    rd()->clear();
    rd()->push2D();
    fillRect(rd(), Rect2D::xyxy(10, 20, 30, 40), Color4(1, 0, 0, 1));
    rd()->pop2D();
    // The rectangle is half open: xyxy(10, 20, 30, 40) fills columns 10 to 29 and rows 20 to 39.
    // The first two probes are its extreme corner pixels and the next four lie one pixel outside
    // each side.
    EXPECT_EQ(pixel(10, 20), rgba(255, 0, 0));
    EXPECT_EQ(pixel(29, 39), rgba(255, 0, 0));
    EXPECT_EQ(pixel(9, 20), rgba(0, 0, 0));
    EXPECT_EQ(pixel(10, 19), rgba(0, 0, 0));
    EXPECT_EQ(pixel(30, 39), rgba(0, 0, 0));
    EXPECT_EQ(pixel(29, 40), rgba(0, 0, 0));
}

TEST_F(StageRenderDevice, ViewportAndClipAreInTopLeftPixels) {
    rd()->setColorClearValue(Color4(0, 0, 0, 1));
    rd()->clear();
    rd()->push2D(Rect2D::xywh(32, 0, 32, 32));
    // The 2D mode's own origin is the viewport's corner.
    fillRect(rd(), Rect2D::xywh(0, 0, 4, 4), Color4(0, 1, 0, 1));
    // Unlike the drawing coordinates, the clip is not relative to the viewport's corner. The
    // viewport starts at column 32, yet a clip starting at 40 shows blue at pixel 40, not at 72.
    rd()->setClip2D(Rect2D::xyxy(40, 10, 44, 14));
    fillRect(rd(), Rect2D::xywh(0, 0, 32, 32), Color4(0, 0, 1, 1));
    rd()->pop2D();
    EXPECT_EQ(pixel(32, 0), rgba(0, 255, 0));
    EXPECT_EQ(pixel(31, 0), rgba(0, 0, 0));
    EXPECT_EQ(pixel(40, 10), rgba(0, 0, 255));
    EXPECT_EQ(pixel(43, 13), rgba(0, 0, 255));
    EXPECT_EQ(pixel(44, 13), rgba(0, 0, 0));
    EXPECT_EQ(pixel(39, 10), rgba(0, 0, 0));
    // Leaving 2D mode must also drop the clip set inside it, or later draws would still be cut.
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

TEST_F(StageRenderDevice, PopStateRestoresEverySetter) {
    // One entry for each change to be undone. Every value has to differ from the state the test
    // starts in, or the check that GL changed fails; a new setter needs a line here to be covered.
    const std::vector<std::pair<const char*, std::function<void(RenderDevice*)>>> changes = {
        {"viewport", [](RenderDevice* d) { d->setViewport(Rect2D::xywh(3, 4, 20, 10)); }},
        {"clip", [](RenderDevice* d) { d->setClip2D(Rect2D::xywh(1, 2, 3, 4)); }},
        {"depth test", [](RenderDevice* d) { d->setDepthTest(RenderDevice::DEPTH_GREATER); }},
        {"depth write", [](RenderDevice* d) { d->setDepthWrite(false); }},
        {"cull", [](RenderDevice* d) { d->setCullFace(RenderDevice::CULL_NONE); }},
        {"blend",
         [](RenderDevice* d) {
             d->setBlendFunc(RenderDevice::BLEND_SRC_ALPHA, RenderDevice::BLEND_ONE_MINUS_SRC_ALPHA,
                             RenderDevice::BLENDEQ_MAX);
         }},
        {"colour write", [](RenderDevice* d) { d->setColorWrite(false); }},
        {"alpha write", [](RenderDevice* d) { d->setAlphaWrite(false); }},
        {"render mode", [](RenderDevice* d) { d->setRenderMode(RenderDevice::RENDER_WIREFRAME); }},
        {"line width", [](RenderDevice* d) { d->setLineWidth(3.0f); }},
        {"point size", [](RenderDevice* d) { d->setPointSize(4.0f); }},
        {"colour", [](RenderDevice* d) { d->setColor(Color4(0.25f, 0.5f, 0.75f, 1)); }},
        {"clear colour", [](RenderDevice* d) { d->setColorClearValue(Color4(1, 0, 1, 1)); }},
        {"projection", [](RenderDevice* d) { d->setProjectionMatrix(Matrix4::scale(2, 3, 4)); }},
        {"camera", [](RenderDevice* d) { d->setCameraToWorldMatrix(CoordinateFrame(Vector3(1, 2, 3))); }},
        {"object", [](RenderDevice* d) { d->setObjectToWorldMatrix(CoordinateFrame(Vector3(4, 5, 6))); }},
        {"2D mode", [](RenderDevice* d) { d->push2D(); }},
    };
    for (const auto& [name, change] : changes) {
        const auto before = dumpGLState();
        const RenderDevice::State state = rd()->state();
        rd()->pushState();
        change(rd());
        // Guards against an empty pass: restoring proves nothing if the setter never reached GL.
        EXPECT_NE(stateDifference(before, dumpGLState()), "") << name << " changed nothing in GL";
        while (rd()->stateDepth() > 1) rd()->popState();
        // The loop above takes off levels the change itself pushed, as push2D does, and leaves the
        // level pushed by this test for this call.
        rd()->popState();
        EXPECT_EQ(stateDifference(before, dumpGLState()), "") << name;
        // GL matching is not enough: a stale record in the device could make later calls start
        // from the wrong state.
        EXPECT_TRUE(rd()->state() == state) << name;
    }
}

TEST_F(StageRenderDevice, CameraAndObjectMatricesPlaceAPoint) {
    // A camera at (0, 0, 5) looks down -z through a 90 degree frustum; the
    // object frame moves the square 1 right, 4 units before the camera.
    // Its x from 1 to 1.125 over the half width of 4 covers NDC 0.25 to
    // 0.28125: pixel column 40 of 64; y from -0.125 to 0 covers pixel row 32.
    rd()->setColorClearValue(Color4(0, 0, 0, 1));
    rd()->clear();
    rd()->setProjectionMatrix(Matrix4::perspectiveProjection(-1, 1, -1, 1, 1, 100, 1));
    rd()->setCameraToWorldMatrix(CoordinateFrame(Vector3(0, 0, 5)));
    rd()->setObjectToWorldMatrix(CoordinateFrame(Vector3(1, 0, 0)));
    // With depth testing and culling out of the way, a missing pixel can only come from the
    // matrices or the vertices.
    rd()->setDepthTest(RenderDevice::DEPTH_ALWAYS_PASS);
    rd()->setCullFace(RenderDevice::CULL_NONE);
    rd()->setColor(Color4(1, 1, 0, 1));
    rd()->beginPrimitive(PrimitiveType::QUADS);
    // At z = 1 the square is 4 units from the camera at z = 5. Its left edge lands at (1 / 4 + 1)
    // * 32 = 40, and its lower edge at (1 + 0.125 / 4) * 32 = 33 counted from the top.
    rd()->sendVertex(Vector3(0, -0.125f, 1));
    rd()->sendVertex(Vector3(0.125f, -0.125f, 1));
    rd()->sendVertex(Vector3(0.125f, 0, 1));
    rd()->sendVertex(Vector3(0, 0, 1));
    rd()->endPrimitive();
    EXPECT_EQ(pixel(40, 32), rgba(255, 255, 0));
    // The four neighbours must stay black, which pins the square to exactly one pixel.
    for (auto [x, y] : {std::pair{39, 32}, {41, 32}, {40, 31}, {40, 33}})
        EXPECT_EQ(pixel(x, y), rgba(0, 0, 0)) << x << " " << y;
}

TEST_F(StageRenderDevice, ApplyDrawsARectangleWithAShader) {
    auto shader = Shader::fromStrings("colour", "", R"(#version 120
uniform vec4 color;
#expect SCALE "how much of the colour"
void main() { gl_FragColor = color * SCALE; }
)");
    ASSERT_TRUE(shader->loaded()) << shader->lastError();
    rd()->setColorClearValue(Color4(0, 0, 0, 1));
    rd()->clear();
    rd()->push2D();
    Args args;
    args.setUniform("color", Color4(1, 0.5f, 0, 1));
    args.setMacro("SCALE", 1.0f);
    args.setRect(Rect2D::xywh(8, 8, 16, 16));
    rd()->apply(shader, args);
    // The same Args is used again, so the colour uniform carries over and only the macro and the
    // rectangle change.
    args.setMacro("SCALE", 0.5f);
    args.setRect(Rect2D::xywh(40, 8, 16, 16));
    rd()->apply(shader, args);
    rd()->pop2D();
    EXPECT_TRUE(pixelNear(pixel(8, 8), rgba(255, 128, 0)));
    // A 16 pixel rectangle starting at 8 ends at pixel 23, so 24 is the first one outside.
    EXPECT_TRUE(pixelNear(pixel(23, 23), rgba(255, 128, 0)));
    EXPECT_EQ(pixel(24, 24), rgba(0, 0, 0));
    // SCALE multiplies all four channels: 0.5 * (1, 0.5, 0, 1) gives 128, 64, 0 and an alpha of
    // 128.
    EXPECT_TRUE(pixelNear(pixel(40, 8), rgba(128, 64, 0, 128)));
    // One program per macro text.
    EXPECT_EQ(shader->cachedProgramCount(), 2);
}

TEST_F(StageRenderDevice, ABrokenShaderIsOneLogLineAndAPlainDraw) {
    // The identifier nothing is undeclared, so the source fails to compile.
    auto shader = Shader::fromStrings("broken", "", "#version 120\nvoid main() { gl_FragColor = nothing; }\n");
    rd()->setColorClearValue(Color4(0, 0, 0, 1));
    rd()->clear();
    rd()->push2D();
    rd()->setColor(Color4(0, 0, 1, 1));
    Args args;
    args.setRect(Rect2D::xywh(0, 0, 8, 8));
    testing::internal::CaptureStderr();
    // Applied twice on purpose: the failure is logged once, not on each draw.
    rd()->apply(shader, args);
    rd()->apply(shader, args);
    const std::string log = testing::internal::GetCapturedStderr();
    rd()->pop2D();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find("! Shader broken: "), std::string::npos) << log;
    // Without a usable program the rectangle is still drawn, in the device's current colour.
    EXPECT_EQ(pixel(4, 4), rgba(0, 0, 255));
}

TEST_F(StageRenderDevice, AMissingShaderPatternIsOneLogLineAndAPlainDraw) {
    testing::internal::CaptureStderr();
    auto shader = Shader::getShaderFromPattern("noSuchShader.*");
    const std::string log = testing::internal::GetCapturedStderr();
    // A pattern that matches no file still yields a shader object, so callers test loaded() and
    // not the pointer.
    EXPECT_FALSE(shader->loaded());
    EXPECT_EQ(log, "! Shader noSuchShader.*: could not find noSuchShader.*\n");
    rd()->push2D();
    rd()->setColor(Color4(0, 1, 0, 1));
    Args args;
    args.setRect(Rect2D::xywh(0, 0, 8, 8));
    // The failure was logged when the pattern was looked up; applying the shader afterwards must
    // neither throw nor stop the draw.
    EXPECT_NO_THROW(rd()->apply(shader, args));
    rd()->pop2D();
    EXPECT_EQ(pixel(4, 4), rgba(0, 255, 0));
}

// GLEW's entry points are loaded once for the process; each later context
// still has its own version checked, and no context at all is refused.
TEST(GLEWLoad, EachContextHasItsVersionCheckedAfterTheEntryPointsAreLoaded) {
    // The suite's shared context, current when this began, is current again
    // at the end.
    struct Restore {
        // The member initialisers record what is current at construction. Being declared before
        // the contexts below, this object is destroyed after them, and its destructor also runs
        // when an ASSERT returns early.
        EGLDisplay display = eglGetCurrentDisplay();
        EGLContext context = eglGetCurrentContext();
        EGLSurface draw = eglGetCurrentSurface(EGL_DRAW), read = eglGetCurrentSurface(EGL_READ);
        ~Restore() {
            // With no display there was nothing current to put back, as when this test runs on its
            // own.
            if (display != EGL_NO_DISPLAY) eglMakeCurrent(display, draw, read, context);
        }
    } restore;
    HeadlessEGL first(2, 1, false);
    ASSERT_TRUE(first.ok()) << first.error();
    ASSERT_TRUE(first.makeCurrent());
    // Filled beforehand so that the check below shows a successful call empties it.
    std::string error = "not cleared";
    EXPECT_TRUE(GLContextRecord::initGLEW(error)) << error;
    EXPECT_TRUE(error.empty());
    HeadlessEGL core(3, 3, true);
    ASSERT_TRUE(core.ok()) << core.error();
    ASSERT_TRUE(core.makeCurrent());
    EXPECT_TRUE(GLContextRecord::initGLEW(error)) << error;
    // The function pointers were loaded under the first context; creating a buffer shows that they
    // also work in this one.
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    EXPECT_NE(buffer, 0u) << "the entry points work in the later context";
    glDeleteBuffers(1, &buffer);
    // With no context current there is no version string to read. The entry points are still
    // loaded, so it is the version check that has to refuse.
    core.release();
    EXPECT_FALSE(GLContextRecord::initGLEW(error));
    EXPECT_EQ(error, "Missing GL version");
}

TEST(GLEWLoad, VersionTextsNameTheirVersion) {
    struct Case {
        const char* version;
        int major, minor;
        bool atLeast;
    };
    // The cases cover text after the number, a prefix before it, and major before minor: 3.0
    // passes 2.1 although 0 is less than 1. 10.0 against 9.9 needs numbers, not characters,
    // compared. A lone 2 without a minor part, text with no number, an empty string and null all
    // fail, while a major too large for an int still counts as newer.
    for (const Case& c : {
             Case{"4.5 (Compatibility Profile) Mesa 22.3.6", 2, 1, true},
             Case{"2.1 Mesa 22.3.6", 2, 1, true},
             Case{"2.0 Mesa", 2, 1, false},
             Case{"1.5", 2, 1, false},
             Case{"3.0", 2, 1, true},
             Case{"OpenGL ES 3.2 Mesa 22.3.6", 3, 2, true},
             Case{"OpenGL ES 3.1", 3, 2, false},
             Case{"10.0", 9, 9, true},
             Case{"2", 2, 1, false},
             Case{"no version here", 1, 0, false},
             Case{"", 1, 0, false},
             Case{nullptr, 1, 0, false},
             Case{"99999999999999999999.1", 2, 1, true},
         }) {
        // Null is replaced in the message because streaming a null char pointer is undefined.
        EXPECT_EQ(GLContextRecord::versionAtLeast(c.version, c.major, c.minor), c.atLeast)
            << (c.version ? c.version : "null") << " >= " << c.major << "." << c.minor;
    }
}
