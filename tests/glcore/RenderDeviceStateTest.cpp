/*
 * Drives a RenderDevice through its state setters and checks what reaches OpenGL. Many tests
 * create a GLRecorder, hook the entry points of interest, make requests and compare the recorded
 * calls, arguments and order included, with text built by glCall; others look at pixels, stored
 * state or counters. The fixture initialises a fresh 64 x 64 device for each test, so expectations
 * start from what init leaves: depth test GL_LEQUAL with writes on, and blending, stencil test and
 * scissor off. A recorder has to exist before the request under test, and r.clear() separates one
 * step from the next.
 */
#include "GLRecorder.h"
#include "GLTestSupport.h"
#include "GLG3DCORE/RenderDevice.h"
#include "Shellkit.h"
#include <cmath>
#include <functional>
#include <sstream>

using G3D::Color4;
using G3D::CoordinateFrame;
using G3D::Matrix4;
using G3D::Rect2D;
using G3D::Core::RenderDevice;

namespace {

class RenderDeviceState : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        savedErr = Shellkit::err;
        // Redirected before init, because init writes a line to Shellkit::err and the init test
        // expects the line of this first run as well as that of its own second one.
        Shellkit::err = &log;
        rd = std::make_unique<RenderDevice>();
        rd->init(64, 64);
    }
    void TearDown() override {
        // The stream is a member of the fixture, so the global pointer has to leave it before the
        // fixture is destroyed; otherwise later output would go to a dead object.
        Shellkit::err = savedErr;
        GLTest::TearDown();
    }
    // Every entry point the state setters may call.
    void hookState(GLRecorder& r) {
        // Tests that use this list compare r.calls as a whole, so a setter that gains a new OpenGL
        // call needs its entry point here for the call to show up in the comparison.
        GL_HOOK(r, glViewport);
        GL_HOOK(r, glScissor);
        GL_HOOK(r, glEnable);
        GL_HOOK(r, glDisable);
        GL_HOOK(r, glEnablei);
        GL_HOOK(r, glDisablei);
        GL_HOOK(r, glDepthMask);
        GL_HOOK(r, glDepthFunc);
        GL_HOOK(r, glColorMask);
        GL_HOOK(r, glStencilOpSeparate);
        GL_HOOK(r, glStencilFuncSeparate);
        GL_HOOK(r, glPolygonOffset);
        GL_HOOK(r, glBlendFuncSeparateiARB);
        GL_HOOK(r, glBlendEquationSeparateiARB);
        GL_HOOK(r, glClear);
        GL_HOOK(r, glClearColor);
        GL_HOOK(r, glCullFace);
        GL_HOOK(r, glFrontFace);
        GL_HOOK(r, glDepthRange);
    }
    std::ostringstream log;
    std::ostream* savedErr = nullptr;
    std::unique_ptr<RenderDevice> rd;
};

TEST_F(RenderDeviceState, InitSendsTheFullResetInOrderAndLogsWhetherItRanBefore) {
    // SetUp has already run init once, before this recorder existed. What follows is a second init
    // on a live device, recorded alone.
    GLRecorder r;
    GL_HOOK(r, glViewport);
    GL_HOOK(r, glHint);
    GL_HOOK(r, glEnable);
    GL_HOOK(r, glDisable);
    GL_HOOK(r, glDepthMask);
    GL_HOOK(r, glClearDepth);
    GL_HOOK(r, glColorMask);
    GL_HOOK(r, glStencilMask);
    GL_HOOK(r, glStencilOp);
    GL_HOOK(r, glStencilFunc);
    GL_HOOK(r, glLogicOp);
    GL_HOOK(r, glDepthFunc);
    GL_HOOK(r, glPointSize);
    GL_HOOK(r, glPolygonMode);
    GL_HOOK(r, glClearStencil);
    GL_HOOK(r, glClearColor);
    GL_HOOK(r, glCullFace);
    GL_HOOK(r, glDepthRange);
    GL_HOOK(r, glGenVertexArrays);
    GL_HOOK(r, glBindVertexArray);

    rd->init(100, 50);

    const unsigned all = 0xFFFFFFFFu;
    // The first height is 63 rather than 64 because of the truncation: the bottom edge is -14 +
    // 0.5 = -13.5, which becomes -13, and the top edge 50.5 becomes 50, so the height is 50 + 13.
    // The later glViewport entries cover the whole new 100 x 50 surface.
    std::vector<std::string> expected = {
        // The stored 64 x 64 viewport, flipped against the new height:
        // y = 50 - 64, edges truncated toward zero after adding 0.5.
        glCall("glViewport", 0, -13, 64, 63),
        glCall("glHint", GL_LINE_SMOOTH_HINT, GL_NICEST),
        glCall("glEnable", GL_LINE_SMOOTH),
        glCall("glEnable", GL_MULTISAMPLE),
        glCall("glViewport", 0, 0, 100, 50),
        glCall("glDepthMask", 1),
        glCall("glClearDepth", 1.0),
        glCall("glColorMask", 1, 1, 1, 1),
        glCall("glStencilMask", all),
        glCall("glDisable", GL_STENCIL_TEST),
        glCall("glStencilOp", GL_KEEP, GL_KEEP, GL_KEEP),
        glCall("glStencilFunc", GL_ALWAYS, 0, all),
        glCall("glLogicOp", GL_COPY),
        glCall("glDepthFunc", GL_LEQUAL),
        glCall("glEnable", GL_DEPTH_TEST),
        glCall("glDisable", GL_SCISSOR_TEST),
        glCall("glDisable", GL_BLEND),
        glCall("glDisable", GL_POLYGON_OFFSET_FILL),
        glCall("glPointSize", 1.0f),
        glCall("glPolygonMode", GL_FRONT_AND_BACK, GL_FILL),
        glCall("glClearStencil", 0),
        glCall("glClearDepth", 1.0),
        glCall("glClearColor", 0.0f, 0.0f, 0.0f, 1.0f),
        glCall("glEnable", GL_CULL_FACE),
        glCall("glCullFace", GL_BACK),
        glCall("glDisable", GL_FRAMEBUFFER_SRGB),
        glCall("glDepthRange", 0.0, 1.0),
        glCall("glViewport", 0, 0, 100, 50),
        glCall("glColorMask", 1, 1, 1, 1),
    };
    // The two extra calls create and bind a vertex array and are checked apart from the list. The
    // size is asserted first because a shorter recording would make the indexing below read past
    // the end.
    ASSERT_EQ(r.calls.size(), expected.size() + 2);
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(r.calls[i], expected[i]) << "call " << i;
    EXPECT_EQ(r.calls[expected.size()], glCall("glGenVertexArrays", 1, (const void*)1));
    // OpenGL chooses the name of the vertex array, so the argument is left open: rfind with
    // position 0 tests the prefix alone.
    EXPECT_EQ(r.calls.back().rfind("glBindVertexArray(", 0), 0u);
    EXPECT_EQ(log.str(), "GLG3DCORE::RenderDevice::init 0\nGLG3DCORE::RenderDevice::init 1\n");
    EXPECT_TRUE(rd->initialized());
    EXPECT_EQ(rd->viewport(), Rect2D::xywh(0, 0, 100, 50));
}

TEST_F(RenderDeviceState, ViewportIsFlippedAndRoundedAgainstTheSurfaceHeight) {
    struct Case {
        int surfaceHeight;
        Rect2D rect;
        std::string call;
    };
    // Edges are rounded, not sizes. In the first case x runs from 10.4 to 110.6, which become 10
    // and 111, so the width is 101 although 100.2 was asked for. Vertically the bottom is 600 -
    // 71.1 = 528.9 and the top 600 - 20.6 = 579.4, which become 529 and 579, so the height is 50.
    // In the last case halves go up: 2.5 to 3 and 86.5 to 87.
    const Case cases[] = {
        {600, Rect2D::xywh(10.4f, 20.6f, 100.2f, 50.5f), glCall("glViewport", 10, 529, 101, 50)},
        {64, Rect2D::xywh(0, 0, 64, 64), glCall("glViewport", 0, 0, 64, 64)},
        {64, Rect2D::xywh(0, 0, 32, 16), glCall("glViewport", 0, 48, 32, 16)},
        {100, Rect2D::xywh(2.5f, 3.5f, 10, 10), glCall("glViewport", 3, 87, 10, 10)},
    };
    for (const Case& c : cases) {
        rd->resize(64, c.surfaceHeight);
        // Made after resize, because resize sends the viewport again by itself and that call would
        // otherwise be recorded with the two requests.
        GLRecorder r;
        GL_HOOK(r, glViewport);
        rd->setViewport(c.rect);
        rd->setViewport(c.rect);
        EXPECT_EQ(r.calls, std::vector<std::string>(2, c.call)) << "sent on every request";
    }
    // A new height moves the unchanged rectangle.
    rd->setViewport(Rect2D::xywh(0, 0, 32, 16));
    GLRecorder r;
    GL_HOOK(r, glViewport);
    // No setViewport follows: the device flips its stored rectangle against the new height, and
    // 200 - 16 gives 184.
    rd->resize(64, 200);
    EXPECT_EQ(r.calls, std::vector<std::string>{glCall("glViewport", 0, 184, 32, 16)});
}

TEST_F(RenderDeviceState, DepthTestingIsOnExactlyWhileWritesNeedIt) {
    GLRecorder r;
    hookState(r);
    rd->setDepthWrite(false);
    // With writes off, GL_ALWAYS neither rejects nor stores anything, so the test can be switched
    // off. Turning writes on brings it back, still with GL_ALWAYS, since OpenGL updates the depth
    // buffer only while GL_DEPTH_TEST is enabled.
    rd->setDepthTest(GL_ALWAYS);
    EXPECT_EQ(r.calls, (std::vector<std::string>{glCall("glDepthMask", 0), glCall("glDisable", GL_DEPTH_TEST)}));
    r.clear();
    rd->setDepthWrite(true);
    EXPECT_EQ(r.calls, (std::vector<std::string>{glCall("glDepthMask", 1), glCall("glEnable", GL_DEPTH_TEST),
                                                 glCall("glDepthFunc", GL_ALWAYS)}));
    r.clear();
    // GL_LESS is the "keep" marker: nothing changes.
    rd->setDepthTest(GL_LESS);
    rd->setDepthTest(GL_LEQUAL);
    // The repeated GL_LEQUAL adds no call, while the change from GL_ALWAYS sends glEnable again
    // even though the test is already on.
    rd->setDepthTest(GL_LEQUAL);
    EXPECT_EQ(r.calls, (std::vector<std::string>{glCall("glEnable", GL_DEPTH_TEST), glCall("glDepthFunc", GL_LEQUAL)}));
    EXPECT_EQ(rd->depthTest(), GLenum(GL_LEQUAL));
}

TEST_F(RenderDeviceState, ClippingWithEmptyAndInfiniteRectangles) {
    GLRecorder r;
    hookState(r);
    rd->setClip2D(Rect2D::inf());
    EXPECT_TRUE(r.calls.empty()) << "clipping was off";
    // The scissor box grows outward to whole pixels, so no partly covered pixel is lost: x from
    // 4.2 to 14.2 becomes 4 to 15, and y from 8.7 to 18.7 becomes 8 to 19. That gives 11 by 11,
    // with the lower edge at 64 - 19 = 45.
    rd->setClip2D(Rect2D::xywh(4.2f, 8.7f, 10, 10));
    EXPECT_EQ(r.calls,
              (std::vector<std::string>{glCall("glScissor", 4, 64 - 19, 11, 11), glCall("glEnable", GL_SCISSOR_TEST)}));
    r.clear();
    // An empty clip must hide everything, so the scissor test stays on with a box of size zero.
    // The infinite rectangle below is the opposite case and turns the test off.
    rd->setClip2D(Rect2D::empty());
    EXPECT_EQ(r.calls, (std::vector<std::string>{glCall("glScissor", 0, 64, 0, 0), glCall("glScissor", 0, 0, 0, 0),
                                                 glCall("glEnable", GL_SCISSOR_TEST)}));
    r.clear();
    rd->setClip2D(Rect2D::inf());
    EXPECT_EQ(r.calls, std::vector<std::string>{glCall("glDisable", GL_SCISSOR_TEST)});
    // With clipping off the getter answers with the viewport, not with the infinite rectangle that
    // was passed in.
    EXPECT_EQ(rd->clip2D(), rd->viewport());
}

TEST_F(RenderDeviceState, BlendingIsDisabledOnlyForTheNoOpFunction) {
    using BF = RenderDevice::BlendFunc;
    using BE = RenderDevice::BlendEq;
    GLRecorder r;
    hookState(r);
    rd->setBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_FUNC_ADD, BF::SAME_AS_RGB, BF::SAME_AS_RGB,
                     BE::SAME_AS_RGB);
    EXPECT_EQ(r.calls, (std::vector<std::string>{glCall("glEnablei", GL_BLEND, 0),
                                                 glCall("glBlendFuncSeparateiARB", 0, GL_SRC_ALPHA,
                                                        GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA),
                                                 glCall("glBlendEquationSeparateiARB", 0, GL_FUNC_ADD, GL_FUNC_ADD)}));
    r.clear();
    // The short form has to agree with the long call above on the equation and the alpha parts, or
    // this request would send something.
    rd->setBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_TRUE(r.calls.empty()) << "unchanged";
    // One times the source plus zero times the destination is the source itself, so blending can
    // be off. With GL_FUNC_REVERSE_SUBTRACT the same factors give the negated source, which does
    // need blending, so the equation has to be part of the decision and not the factors alone.
    rd->setBlendFunc(GL_ONE, GL_ZERO, GL_FUNC_ADD, BF::SAME_AS_RGB, BF::SAME_AS_RGB, BE::SAME_AS_RGB);
    EXPECT_EQ(r.calls, std::vector<std::string>{glCall("glDisablei", GL_BLEND, 0)});
    r.clear();
    rd->setBlendFunc(GL_ONE, GL_ZERO, GL_FUNC_REVERSE_SUBTRACT, BF::SAME_AS_RGB, BF::SAME_AS_RGB, BE::SAME_AS_RGB);
    ASSERT_FALSE(r.calls.empty());
    EXPECT_EQ(r.calls[0], glCall("glEnablei", GL_BLEND, 0));
    EXPECT_EQ(r.calls.back(),
              glCall("glBlendEquationSeparateiARB", 0, GL_FUNC_REVERSE_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT));
    r.clear();
    // CURRENT keeps each stored part.
    rd->setBlendFunc(BF::CURRENT, BF::CURRENT, BE::CURRENT, BF::CURRENT, BF::CURRENT, BE::CURRENT);
    EXPECT_TRUE(r.calls.empty());
}

TEST_F(RenderDeviceState, BlendingSetInsideAPushOutlivesThePop) {
    rd->setBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    rd->pushState();
    rd->setBlendFunc(GL_ONE, GL_ONE);
    // The pop does not bring back the blend factors stored at the push. Code that needs its
    // earlier blending after a push and pop has to set it again.
    rd->popState();
    EXPECT_EQ(rd->renderState().srcBlendFunc[0], GLenum(GL_ONE));
    EXPECT_EQ(rd->renderState().dstBlendFunc[0], GLenum(GL_ONE));
    GLboolean on = GL_FALSE;
    glGetBooleani_v(GL_BLEND, 0, &on);
    EXPECT_TRUE(on);
}

TEST_F(RenderDeviceState, StencilOperationsEnableTheAlwaysTestWhileTheyNeedIt) {
    GLRecorder r;
    hookState(r);
    const unsigned all = 0xFFFFFFFFu;
    // OpenGL changes stencil values only while the stencil test is enabled, so operations that
    // write need it on, with GL_ALWAYS to let every fragment through. Once all the operations are
    // GL_KEEP again, the test has nothing to do and is disabled.
    rd->setStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
    EXPECT_EQ(r.calls,
              (std::vector<std::string>{glCall("glStencilOpSeparate", GL_FRONT, GL_REPLACE, GL_REPLACE, GL_REPLACE),
                                        glCall("glStencilOpSeparate", GL_BACK, GL_REPLACE, GL_REPLACE, GL_REPLACE),
                                        glCall("glEnable", GL_STENCIL_TEST),
                                        glCall("glStencilFuncSeparate", GL_FRONT_AND_BACK, GL_ALWAYS, 0, all)}));
    r.clear();
    rd->setStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    EXPECT_EQ(r.calls, (std::vector<std::string>{glCall("glStencilOpSeparate", GL_FRONT, GL_KEEP, GL_KEEP, GL_KEEP),
                                                 glCall("glStencilOpSeparate", GL_BACK, GL_KEEP, GL_KEEP, GL_KEEP),
                                                 glCall("glDisable", GL_STENCIL_TEST)}));
    r.clear();
    // CURRENT stands for the stored operation, GL_KEEP by now, so the whole request equals the
    // stored state and sends nothing.
    rd->setStencilOp(RenderDevice::StencilOp::CURRENT, GL_KEEP, GL_KEEP);
    EXPECT_TRUE(r.calls.empty());
}

TEST_F(RenderDeviceState, PolygonOffsetAndCulling) {
    GLRecorder r;
    hookState(r);
    // The single argument sets both numbers of glPolygonOffset: -0.5 goes out as the factor, with
    // units of -2. Fill, line and point are enabled together so that the offset holds in each
    // polygon mode.
    rd->setPolygonOffset(-0.5f);
    EXPECT_EQ(r.calls, (std::vector<std::string>{
                           glCall("glEnable", GL_POLYGON_OFFSET_FILL), glCall("glEnable", GL_POLYGON_OFFSET_LINE),
                           glCall("glEnable", GL_POLYGON_OFFSET_POINT), glCall("glPolygonOffset", -0.5f, -2.0f)}));
    r.clear();
    // Four requests give five calls: NONE sends the disable, CURRENT sends nothing, and GL_FRONT
    // sends an enable and a face. The forced form sends that pair again although nothing changed.
    rd->setCullFace(RenderDevice::CullFace::NONE);
    rd->setCullFace(RenderDevice::CullFace::CURRENT);
    rd->setCullFace(GL_FRONT);
    rd->forceSetCullFace(GL_FRONT);
    EXPECT_EQ(r.calls, (std::vector<std::string>{glCall("glDisable", GL_CULL_FACE), glCall("glEnable", GL_CULL_FACE),
                                                 glCall("glCullFace", GL_FRONT), glCall("glEnable", GL_CULL_FACE),
                                                 glCall("glCullFace", GL_FRONT)}));
}

TEST_F(RenderDeviceState, ClearTurnsColourWritesOnForTheClearOnly) {
    GLRecorder r;
    hookState(r);
    // Colour and alpha writes are separate flags. This one covers red, green and blue, so the mask
    // put back after the clear is 0, 0, 0, 1.
    rd->setColorWrite(false);
    r.clear();
    rd->clear(true, false, false);
    EXPECT_EQ(r.calls,
              (std::vector<std::string>{glCall("glColorMask", 1, 1, 1, 1), glCall("glClear", GL_COLOR_BUFFER_BIT),
                                        glCall("glColorMask", 0, 0, 0, 1)}));
}

TEST_F(RenderDeviceState, ClearKeepsAlphaWhileAlphaWritesAreOff) {
    rd->push2D();
    rd->setColorClearValue(Color4(1, 0, 0, 1));
    rd->clear(true, true, true);
    EXPECT_EQ(gl().pixel(5, 5), rgba(255, 0, 0, 255));
    rd->setAlphaWrite(false);
    // glClear obeys the colour mask, so the new alpha of 0 does not arrive and the 255 from the
    // first clear stays. The colour flag is overridden during a clear; the alpha flag is not.
    rd->setColorClearValue(Color4(0, 1, 0, 0));
    rd->clear(true, false, false);
    EXPECT_EQ(gl().pixel(5, 5), rgba(0, 255, 0, 255));
    rd->setAlphaWrite(true);
    rd->clear(true, false, false);
    EXPECT_EQ(gl().pixel(5, 5), rgba(0, 255, 0, 0));
    rd->pop2D();
}

TEST_F(RenderDeviceState, ScissorRectanglesCountFromTheTop) {
    rd->push2D();
    rd->setColorClearValue(Color4(0, 0, 0, 1));
    rd->clear();
    // The clear below is limited by the scissor box, which makes the box visible as white pixels
    // in columns 10 to 13 and rows 2 to 4. Counted from the bottom, the rows would be 59 to 61 and
    // the region checked here would stay black.
    rd->setClip2D(Rect2D::xywh(10, 2, 4, 3));
    rd->setColorClearValue(Color4(1, 1, 1, 1));
    rd->clear(true, false, false);
    rd->setClip2D(Rect2D::inf());
    rd->pop2D();
    const auto px = gl().readTopDown();
    for (int y = 0; y < 8; ++y) {
        for (int x = 8; x < 16; ++x) {
            const bool inside = x >= 10 && x < 14 && y >= 2 && y < 5;
            EXPECT_EQ(px[size_t(y * 64 + x) * 4], inside ? 255 : 0) << x << "," << y;
        }
    }
}

TEST_F(RenderDeviceState, Push2DAndPop2DRestoreTheWholeState) {
    CoordinateFrame camera = CoordinateFrame::fromXYZYPRDegrees(1, 2, 3, 30);
    rd->setCameraToWorldMatrix(camera);
    rd->setProjectionMatrix(Matrix4::perspectiveProjection(-1, 1, -1, 1, 1, 10));
    rd->setClip2D(Rect2D::xywh(1, 1, 30, 30));
    rd->setCullFace(GL_BACK);
    // A copy, not a reference, so that push2D and pop2D cannot change what the restored state is
    // compared with.
    const RenderDevice::RenderState before = rd->renderState();

    rd->push2D(Rect2D::xywh(8, 8, 16, 16));
    EXPECT_FALSE(rd->depthWrite());
    EXPECT_EQ(rd->renderState().cullFace, RenderDevice::CullFace::NONE);
    EXPECT_EQ(rd->viewport(), Rect2D::xywh(8, 8, 16, 16));
    // One unit per pixel, y down: the rectangle's corners map to clip -1..1.
    const G3D::Vector4 corner = rd->objectToScreenMatrix() * G3D::Vector4(8, 8, 0, 1);
    // The point is the viewport's own top left corner, so 2D coordinates count from the surface's
    // corner and not from the viewport's. Its y is +1 because clip space points up.
    EXPECT_NEAR(corner.x, -1.0f, 1e-5f);
    EXPECT_NEAR(corner.y, 1.0f, 1e-5f);
    rd->pop2D();

    const RenderDevice::RenderState& after = rd->renderState();
    EXPECT_EQ(after.viewport, before.viewport);
    EXPECT_EQ(after.clip2D, before.clip2D);
    EXPECT_EQ(after.useClip2D, before.useClip2D);
    EXPECT_EQ(after.depthWrite, before.depthWrite);
    EXPECT_EQ(after.depthTest, before.depthTest);
    EXPECT_EQ(after.cullFace, before.cullFace);
    EXPECT_TRUE(after.matrices == before.matrices);
    // The inverse is checked on its own, since restoring the camera without it would leave the two
    // out of step.
    EXPECT_TRUE(rd->cameraToWorldMatrixInverse().fuzzyEq(camera.inverse()));
    EXPECT_EQ(rd->stateStackSize(), 0);
    rd->setClip2D(Rect2D::inf());
}

TEST_F(RenderDeviceState, PopWithoutMatrixChangesLeavesTheMatricesAlone) {
    rd->setCameraToWorldMatrix(CoordinateFrame::fromXYZYPRDegrees(0, 0, 5));
    rd->pushState();
    const auto majorBefore = rd->stats().majorStateChanges;
    rd->popState();
    // Only the depth range counts as a major change in a plain pop.
    EXPECT_EQ(rd->stats().majorStateChanges - majorBefore, 1u);
    rd->pushState();
    rd->setCameraToWorldMatrix(CoordinateFrame());
    // Read after the camera is set, so that request's own major change is left out and the
    // difference below belongs to popState alone.
    const auto majorAfterSet = rd->stats().majorStateChanges;
    rd->popState();
    EXPECT_EQ(rd->stats().majorStateChanges - majorAfterSet, 2u) << "camera restored, then the depth range";
}

TEST_F(RenderDeviceState, EveryRequestCountsAndOnlyThoseThatReachOpenGLCountTwice) {
    struct Case {
        const char* what;
        std::function<void(RenderDevice&)> request;
        // Expected growth of the counters: requests made, calls counted as sent to OpenGL, and
        // major changes. An unchanged depth range still counts as major.
        unsigned minor, minorGL, major;
    };
    const Case cases[] = {
        {"depth write unchanged", [](RenderDevice& d) { d.setDepthWrite(true); }, 1, 0, 0},
        {"colour write changed", [](RenderDevice& d) { d.setColorWrite(false); }, 1, 1, 0},
        {"viewport, always sent", [](RenderDevice& d) { d.setViewport(d.viewport()); }, 1, 1, 0},
        {"stencil operations, two calls",
         [](RenderDevice& d) { d.setStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE, GL_KEEP, GL_KEEP, GL_REPLACE); }, 1, 2, 0},
        {"camera frame", [](RenderDevice& d) { d.setCameraToWorldMatrix(CoordinateFrame()); }, 1, 0, 1},
        {"depth range unchanged", [](RenderDevice& d) { d.setDepthRange(0, 1); }, 1, 0, 1},
    };
    for (const Case& c : cases) {
        // The cases share one device, so each compares against a copy taken just before its
        // request. State carries over from case to case: colour writes stay off after the second
        // one.
        const RenderDevice::Stats before = rd->stats();
        c.request(*rd);
        const RenderDevice::Stats& after = rd->stats();
        EXPECT_EQ(after.minorStateChanges - before.minorStateChanges, c.minor) << c.what;
        EXPECT_EQ(after.minorOpenGLStateChanges - before.minorOpenGLStateChanges, c.minorGL) << c.what;
        EXPECT_EQ(after.majorStateChanges - before.majorStateChanges, c.major) << c.what;
    }
}

TEST_F(RenderDeviceState, ProjectMapsToViewportPixelsWithoutTheYFlip) {
    rd->setViewport(Rect2D::xywh(0, 0, 64, 64));
    // y grows downwards in the projection; project does not undo that.
    rd->setProjectionMatrix(Matrix4::orthogonalProjection(0, 64, 64, 0, -1, 1, 1));
    // The projection takes y = 48 to -0.5 in clip space, and (-0.5 + 1) / 2 * 64 = 16. A point 48
    // pixels below the top is thus reported as 16 above the bottom.
    const G3D::Vector4 p = rd->project(G3D::Vector3(16, 48, 0));
    EXPECT_NEAR(p.x, 16.0f, 1e-4f);
    EXPECT_NEAR(p.y, 16.0f, 1e-4f);
    EXPECT_NEAR(p.w, 1.0f, 1e-6f);
}

TEST_F(RenderDeviceState, FrameStatisticsStayFinite) {
    rd->setSwapBuffersAutomatically(true);
    // The frames are empty and follow each other at once, so the elapsed time may be close to
    // zero, where a rate taken as its inverse could become infinite.
    rd->beginFrame();
    rd->endFrame();
    EXPECT_EQ(rd->beginEndFrameCount(), 0);
    rd->beginFrame();
    rd->endFrame();
    rd->swapBuffers();
    EXPECT_TRUE(std::isfinite(rd->stats().smoothFrameRate));
    EXPECT_GE(rd->stats().smoothFrameRate, 0.0f);
    EXPECT_EQ(rd->stats().minorStateChanges, 0u);
}

} // namespace
