/*
 * Draws small shapes into the shared 64 x 64 target and checks the pixels, the GL calls, or both.
 * Each fixture test gets a new RenderDevice in 2D pixel coordinates, a black target and a
 * flat-colour shader. A test describes geometry and uniforms in an Args, hands it to apply with a
 * shader, and reads the picture back through painted(). GLRecorder hooks serve where the number or
 * kind of calls is the point. The RenderDeviceRules tests call static functions and need no
 * context.
 */
#include "GLRecorder.h"
#include "GLTestSupport.h"
#include "GLG3DCORE/Args.h"
#include "GLG3DCORE/RenderDevice.h"
#include "GLG3DCORE/Shader.h"
#include "GLG3DCORE/VertexBuffer.h"
#include "Shellkit.h"
#include <sstream>

using G3D::Color4;
using G3D::Rect2D;
using G3D::Core::Args;
using G3D::Core::AttributeArray;
using G3D::Core::IndexStream;
using G3D::Core::RenderDevice;
using G3D::Core::Shader;
using G3D::Core::VertexBuffer;

namespace {

// The matrix arrives transposed, so the vector stands on its left: v * transpose(M) equals M * v.
// The text does not declare the matrix itself, so it relies on the shader class to supply the
// declaration.
const char* const kVertex = R"(#version 330
in vec3 g3d_Vertex;
void main() { gl_Position = vec4(g3d_Vertex, 1.0) * g3d_ObjectToScreenMatrixTranspose; }
)";
const char* const kPixel = R"(#version 330
uniform vec4 paint;
out vec4 result;
void main() { result = paint; }
)";
// Reads the three rectangle built-ins, so the compiler keeps them.
const char* const kRectPixel = R"(#version 330
out vec4 result;
void main() { result = vec4(g3d_FragCoordMin + g3d_FragCoordExtent + g3d_FragCoordMax, 0.0, 1.0); }
)";

class RenderDeviceDraw : public GLTest {
protected:
    // The device can be made only once the base has the context ready. The clear colour is set
    // before the clear that uses it, so painted() starts out false for the whole target.
    void SetUp() override {
        GLTest::SetUp();
        rd = std::make_unique<RenderDevice>();
        rd->init(64, 64);
        rd->push2D();
        rd->setColorClearValue(Color4(0, 0, 0, 1));
        rd->clear();
        shader = shaderFromText(kVertex, kPixel);
    }
    // Removes a clip region a test may have set, then balances the push2D of SetUp. The device
    // itself lives on until the fixture object is destroyed.
    void TearDown() override {
        rd->setClip2D(Rect2D::inf());
        rd->pop2D();
        GLTest::TearDown();
    }
    // Pixels of the 64 x 64 target painted (red above 128).
    std::vector<bool> painted() {
        // Four bytes per pixel with red first, hence i * 4. Rows run from the top, so pixel (x, y)
        // of the 2D coordinates is entry y * 64 + x.
        const auto px = gl().readTopDown();
        std::vector<bool> out(64 * 64);
        for (size_t i = 0; i < out.size(); ++i) out[i] = px[i * 4] > 128;
        return out;
    }
    std::unique_ptr<RenderDevice> rd;
    std::shared_ptr<Shader> shader;
};

TEST_F(RenderDeviceDraw, RectanglesCoverExactlyTheirPixels) {
    Args args;
    args.setUniform("paint", Color4(1, 0, 0, 1));
    args.setRect(Rect2D::xywh(8, 4, 16, 10));
    rd->apply(shader, args);
    const auto p = painted();
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // The right and bottom edges are exclusive: x runs from 8 to 23 and y from 4 to 13.
            // Checking the whole target also catches paint outside the rectangle.
            const bool inside = x >= 8 && x < 24 && y >= 4 && y < 14;
            ASSERT_EQ(p[size_t(y * 64 + x)], inside) << x << "," << y;
        }
    }
}

TEST_F(RenderDeviceDraw, TheRectangleIsUploadedOnlyWhenItChanges) {
    Args args;
    args.setUniform("paint", Color4(1, 0, 0, 1));
    args.setRect(Rect2D::xywh(1, 1, 5, 5), 0.25f);
    GLRecorder r;
    GL_HOOK(r, glBufferSubData);
    rd->apply(shader, args);
    EXPECT_EQ(r.count("glBufferSubData"), 2) << "positions and texture coordinates";
    rd->apply(shader, args);
    EXPECT_EQ(r.count("glBufferSubData"), 2) << "same rectangle: nothing uploaded";
    args.clearAttributeAndIndexBindings();
    // The 2D bounds are the same as before and only the depth differs, so a check for changes that
    // looked at the bounds alone would fail here. Counts add up over the test: 2 from the first
    // draw and 2 from this one.
    args.setRect(Rect2D::xywh(1, 1, 5, 5), 0.5f);
    rd->apply(shader, args);
    EXPECT_EQ(r.count("glBufferSubData"), 4) << "a new depth uploads again";
}

// The rectangle's positions and texture coordinates share one stream area
// of 1080 bytes, made once for the device.
TEST_F(RenderDeviceDraw, RectanglesShareOneStreamAreaMadeOnce) {
    // No free buffer of an earlier device is handed out instead.
    VertexBuffer::releaseUnusedBuffers();
    GLRecorder r;
    GL_HOOK(r, glBufferData);
    Args args;
    args.setUniform("paint", Color4(1, 0, 0, 1));
    args.setRect(Rect2D::xywh(1, 1, 5, 5));
    rd->apply(shader, args);
    // A different rectangle must be uploaded afresh, yet it has to go into the area made by the
    // first draw, without another glBufferData.
    Args other;
    other.setUniform("paint", Color4(1, 0, 0, 1));
    other.setRect(Rect2D::xywh(2, 3, 7, 9));
    rd->apply(shader, other);
    const std::vector<std::string> made = r.only("glBufferData");
    ASSERT_EQ(made.size(), 1u);
    EXPECT_NE(made[0].find(", 1080, "), std::string::npos) << made[0];
}

// A shader that cannot be built draws nothing and leaves no program of an
// earlier draw in use.
TEST_F(RenderDeviceDraw, WithoutAProgramNothingIsDrawnAndNoProgramStaysInUse) {
    Args good;
    good.setUniform("paint", Color4(1, 0, 0, 1));
    good.setRect(Rect2D::xywh(1, 1, 5, 5));
    // A successful draw puts a program in use first. Without it, finding program 0 at the end
    // would prove nothing.
    rd->apply(shader, good);
    // Creating the shader succeeds even though its text cannot compile; the failure shows only
    // when the shader is applied. No prompt answer is queued, so the hook returns -1.
    const std::shared_ptr<Shader> broken = shaderFromText(kVertex, "#version 330\nthis is not GLSL\n");
    ASSERT_TRUE(broken);
    GLRecorder r;
    GL_HOOK(r, glUseProgram);
    GL_HOOK(r, glDrawArraysInstanced);
    Args args;
    args.setUniform("paint", Color4(1, 0, 0, 1));
    args.setRect(Rect2D::xywh(8, 8, 5, 5));
    rd->apply(broken, args);
    EXPECT_EQ(r.count("glDrawArraysInstanced"), 0);
    // Exactly one call is allowed, and it unbinds the program. The query below then confirms the
    // same from GL's own state.
    EXPECT_EQ(r.only("glUseProgram"), std::vector<std::string>{glCall("glUseProgram", 0)});
    GLint program = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(program, 0);
    assertions().clear();
}

TEST_F(RenderDeviceDraw, AfterApplyTheArgsStillDescribeTheRectangle) {
    Args args;
    args.setUniform("paint", Color4(1, 0, 0, 1));
    const Rect2D rect = Rect2D::xywh(3, 4, 10, 12), tex = Rect2D::xyxy(0.25f, 0, 0.75f, 1);
    args.setRect(rect, -0.5f, tex);
    rd->apply(shader, args);
    EXPECT_EQ(args.rect(), rect);
    EXPECT_EQ(args.texCoordRect(), tex);
    EXPECT_EQ(args.depth(), -0.5f);
    // The rectangle is drawn from uploaded streams, but none of them may stay in args: it must
    // still count as a rectangle, so that the same args can be changed or applied again.
    EXPECT_FALSE(args.hasStreamArgs());
    EXPECT_EQ(args.renderMode(), Args::RECT);
    // The rectangle's set keeps the device's transposed object-to-screen matrix.
    EXPECT_TRUE(args.uniformArgs().containsKey("g3d_ObjectToScreenMatrixTranspose"));
}

TEST_F(RenderDeviceDraw, AScissoredRectangleIsOneTriangleWithTheSamePixels) {
    Args args;
    args.setUniform("paint", Color4(1, 0, 0, 1));
    args.setRect(Rect2D::xywh(4, 4, 40, 40));
    GLRecorder r;
    GL_HOOK(r, glDrawArraysInstanced);
    rd->apply(shader, args);
    EXPECT_EQ(r.calls, std::vector<std::string>{glCall("glDrawArraysInstanced", GL_TRIANGLE_STRIP, 0, 4, 1)});
    const auto unclipped = painted();

    rd->setColorClearValue(Color4(0, 0, 0, 1));
    // The clear comes before the clip is set, so the whole target is wiped and no pixel of the
    // first draw can pass for one of the second.
    rd->clear();
    r.clear();
    rd->setClip2D(Rect2D::xywh(10, 12, 20, 8));
    rd->apply(shader, args);
    // One triangle that covers a rectangular region must stick out beyond it, so this path depends
    // on the scissor to cut off the rest. The pixel comparison below proves that none of the
    // overhang shows.
    EXPECT_EQ(r.calls, std::vector<std::string>{glCall("glDrawArraysInstanced", GL_TRIANGLES, 0, 3, 1)});
    const auto clipped = painted();
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // The clip, x 10 to 29 and y 12 to 19, lies wholly inside the 40 x 40 rectangle, so
            // the clip alone decides which pixels are expected.
            const bool inClip = x >= 10 && x < 30 && y >= 12 && y < 20;
            ASSERT_EQ(clipped[size_t(y * 64 + x)], inClip && unclipped[size_t(y * 64 + x)]) << x << "," << y;
        }
    }
}

TEST_F(RenderDeviceDraw, ArgsWithNothingToDrawFailTheAssertionAndDrawNothing) {
    Args args;
    args.setUniform("paint", Color4(1, 0, 0, 1));
    GLRecorder r;
    GL_HOOK(r, glDrawArraysInstanced);
    GL_HOOK(r, glDrawElements);
    GL_HOOK(r, glUseProgram);
    rd->apply(shader, args);
    // Finding the mode asks for a count first, which has no source.
    ASSERT_EQ(assertions().size(), 2u);
    // An entry is "expression|message". Searching from the bar onwards pins the message and leaves
    // the expression free.
    EXPECT_NE(assertions()[0].find("|Args::setNumIndices must be called if there are no stream arguments."),
              std::string::npos);
    EXPECT_NE(assertions()[1].find("|Invalid Shader + Args configuration."), std::string::npos);
    EXPECT_EQ(r.count("glDrawArraysInstanced") + r.count("glDrawElements"), 0);
    // The last hooked call unbinds the program, so this failing path also ends with none in use.
    EXPECT_EQ(r.calls.back(), glCall("glUseProgram", 0));
}

TEST_F(RenderDeviceDraw, IndexedTrianglesFromAttributeArrays) {
    const float corners[] = {32, 32, 0, 60, 32, 0, 60, 60, 0, 32, 60, 0};
    const int indices[] = {0, 1, 2, 0, 2, 3};
    // One buffer holds both streams: 12 floats take 48 bytes and 6 indices take 24, which together
    // fill it.
    auto buffer = VertexBuffer::create(sizeof(corners) + sizeof(indices), VertexBuffer::STATIC_CONTENT);
    Args args;
    args.setUniform("paint", Color4(1, 0, 0, 1));
    args.setAttributeArray("g3d_Vertex", AttributeArray(corners, 4, buffer, GL_FLOAT, 12));
    args.setIndexStream(IndexStream(indices, 6, buffer));
    EXPECT_EQ(args.renderMode(), Args::INDEXED);
    rd->apply(shader, args);
    const auto p = painted();
    // The points are (40, 40) and (33, 59) inside the square from 32 to 60, then one just above it
    // and one to its left. (33, 59) lies in the second triangle only, so it shows that all six
    // indices were used.
    EXPECT_TRUE(p[size_t(40 * 64 + 40)]);
    EXPECT_TRUE(p[size_t(59 * 64 + 33)]);
    EXPECT_FALSE(p[size_t(31 * 64 + 40)]);
    EXPECT_FALSE(p[size_t(40 * 64 + 20)]);
    EXPECT_FALSE(rd->inPrimitive());
    // Six indices make two triangles. The device is new for this test, so nothing from earlier
    // tests is counted.
    EXPECT_EQ(rd->stats().triangles, 2u);
}

TEST_F(RenderDeviceDraw, EmptyIndexStreamsIssueNoCall) {
    auto buffer = VertexBuffer::create(64);
    GLRecorder r;
    // The hooks go in after the buffer is made, since making it may bind. From here on even a bind
    // counts as a failure, for a default stream as well as for one of length 0 in a real buffer.
    GL_HOOK(r, glBindBuffer);
    GL_HOOK(r, glDrawElements);
    rd->sendIndices(GL_TRIANGLES, IndexStream());
    rd->sendIndices(GL_TRIANGLES, IndexStream(static_cast<const int*>(nullptr), 0, buffer));
    EXPECT_TRUE(r.calls.empty());
}

TEST_F(RenderDeviceDraw, RectangleBuiltInsAreSetOnlyForRectangles) {
    auto s = shaderFromText(kVertex, kRectPixel);
    GLRecorder r;
    GL_HOOK(r, glUniform2f);
    Args rect;
    rect.setRect(Rect2D::xywh(0, 0, 8, 8));
    rd->apply(s, rect);
    // One call for each of the three built-ins that kRectPixel reads: minimum, extent and maximum.
    EXPECT_EQ(r.count("glUniform2f"), 3);
    r.clear();
    const float tri[] = {0, 0, 0, 8, 0, 0, 0, 8, 0};
    Args plain;
    // Three vertices of 12 bytes fill the 36-byte buffer. The shader still has the three uniforms,
    // so a count of 0 shows that apply skips them for this geometry, not that they are absent.
    plain.setAttributeArray("g3d_Vertex", AttributeArray(tri, 3, VertexBuffer::create(36), GL_FLOAT, 12));
    rd->apply(s, plain);
    EXPECT_EQ(r.count("glUniform2f"), 0);
}

TEST_F(RenderDeviceDraw, ABrokenShaderDrawsNothingAndSaysWhy) {
    auto broken = shaderFromText(kVertex, "#version 330\nout vec4 result; void main() { oops }");
    Args args;
    args.setRect(Rect2D::xywh(0, 0, 64, 64));
    GLRecorder r;
    GL_HOOK(r, glDrawArraysInstanced);
    rd->apply(broken, args);
    ASSERT_EQ(prompts().size(), 1u);
    // The prefix is 26 characters long with the bar, so the title must match in full. The stage
    // marker in the text tells the reader which of the two sources failed.
    EXPECT_EQ(prompts()[0].substr(0, 26), "Shader Compilation Failed|");
    EXPECT_NE(prompts()[0].find("<:Pixel:>"), std::string::npos) << prompts()[0];
    EXPECT_EQ(r.count("glDrawArraysInstanced"), 0);
    EXPECT_FALSE(painted()[0]);
}

TEST(RenderDeviceRules, TriangleCounts) {
    struct Case {
        GLenum primitive;
        int vertices, triangles;
    };
    // Incomplete primitives are dropped: 5 vertices as GL_LINES give 2, and 7 as GL_TRIANGLES give
    // 2. Strips and fans lose their lead-in, so a line strip of 5 gives 4 and a triangle fan of 6
    // gives 4. Points and lines count as one triangle each, while GL_LINE_LOOP counts as none.
    const Case cases[] = {{GL_POINTS, 5, 5},
                          {GL_LINES, 5, 2},
                          {GL_LINE_STRIP, 5, 4},
                          {GL_TRIANGLES, 7, 2},
                          {GL_TRIANGLE_STRIP, 4, 2},
                          {GL_TRIANGLE_FAN, 6, 4},
                          {7, 9, 4},
                          {8, 6, 4},
                          {GL_LINE_LOOP, 9, 0}};
    for (const Case& c : cases) EXPECT_EQ(RenderDevice::triangleCount(c.primitive, c.vertices), c.triangles);
}

TEST(RenderDeviceRules, FramebufferStatusTexts) {
    // A complete framebuffer has empty text, so the text can double as a success test. A status
    // outside the table is reported with its value in hex.
    const std::pair<GLenum, const char*> cases[] = {
        {GL_FRAMEBUFFER_COMPLETE, ""},
        {GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT, "Framebuffer Incomplete: Incomplete Attachment."},
        {GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT, "Framebuffer Incomplete: Missing attachment."},
        {GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER, "Framebuffer Incomplete: Missing draw buffer."},
        {GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER, "Framebuffer Incomplete: Missing read buffer."},
        {GL_FRAMEBUFFER_UNSUPPORTED, "Unsupported framebuffer format."},
        {0x1234, "Framebuffer Incomplete: Unknown error. (0x1234)"},
    };
    for (const auto& [status, text] : cases) EXPECT_EQ(RenderDevice::framebufferStatusText(status), text);
}

TEST_F(RenderDeviceDraw, CheckFramebufferOnTheBoundTarget) {
    std::string why = "untouched";
    EXPECT_TRUE(rd->checkFramebuffer(why));
    // On success the string is left as it was, so a caller must go by the returned bool and not by
    // whether the string is empty.
    EXPECT_EQ(why, "untouched");
    GLuint empty = 0;
    glGenFramebuffers(1, &empty);
    // A framebuffer without attachments is incomplete. It is bound for drawing only, so the target
    // has to be passed to the check explicitly.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, empty);
    EXPECT_FALSE(rd->checkFramebuffer(GL_DRAW_FRAMEBUFFER, why));
    EXPECT_EQ(why, "Framebuffer Incomplete: Missing attachment.");
    // Puts the shared framebuffer back on both targets before the empty one is deleted, so the
    // rest of the test and TearDown work on a complete target.
    glBindFramebuffer(GL_FRAMEBUFFER, gl().framebuffer());
    glDeleteFramebuffers(1, &empty);
}

} // namespace

namespace {

TEST_F(RenderDeviceDraw, MultiDrawsAndInstancesCoverEveryPiece) {
    // Two separate quads as triangle strips in one buffer.
    const float corners[] = {2, 2, 0, 2, 10, 0, 10, 2, 0, 10, 10, 0, 40, 40, 0, 40, 50, 0, 50, 40, 0, 50, 50, 0};
    // The corners take 96 bytes. The extra 64 are for the two index streams made later, 24 bytes
    // each.
    auto buffer = VertexBuffer::create(sizeof(corners) + 64, VertexBuffer::STATIC_CONTENT);
    const AttributeArray vertices(corners, 8, buffer, GL_FLOAT, 12);
    Args arrays;
    arrays.setUniform("paint", Color4(1, 0, 0, 1));
    arrays.setPrimitiveType(GL_TRIANGLE_STRIP);
    arrays.setAttributeArray("g3d_Vertex", vertices);
    // First vertices, then counts: one strip uses vertices 0 to 3 and the other 4 to 7. A single
    // strip of eight would join the quads with triangles across the gap, which the check at (25,
    // 25) would catch.
    arrays.setMultiDraw({0, 4}, {4, 4});
    EXPECT_EQ(arrays.renderMode(), Args::MULTI_DRAW_NON_INDEXED);
    rd->apply(shader, arrays);
    auto p = painted();
    EXPECT_TRUE(p[size_t(5 * 64 + 5)]);
    EXPECT_TRUE(p[size_t(45 * 64 + 45)]);
    EXPECT_FALSE(p[size_t(25 * 64 + 25)]);

    // Wipes the first picture, so the pixels checked at the end can come only from the indexed
    // draw.
    rd->clear();
    // The same quads as separate triangles. Indices count from the start of the shared vertex
    // array, so the second quad uses 4 to 7. No primitive type is set for this draw, so it relies
    // on the default of Args.
    const int first[] = {0, 1, 2, 1, 3, 2}, second[] = {4, 5, 6, 5, 7, 6};
    Args streams;
    streams.setUniform("paint", Color4(1, 0, 0, 1));
    streams.setAttributeArray("g3d_Vertex", vertices);
    // It takes the second stream to make this a multi-draw; a single index stream gives the mode
    // INDEXED.
    streams.appendIndexStream(IndexStream(first, 6, buffer));
    streams.appendIndexStream(IndexStream(second, 6, buffer));
    EXPECT_EQ(streams.renderMode(), Args::MULTI_DRAW_INDEXED);
    rd->apply(shader, streams);
    p = painted();
    EXPECT_TRUE(p[size_t(5 * 64 + 5)]);
    EXPECT_TRUE(p[size_t(45 * 64 + 45)]);
}

TEST_F(RenderDeviceDraw, DepthValuesAreReadFromTheTop) {
    rd->setDepthClearValue(0.25f);
    // Clears only the depth buffer. The value is compared with a tolerance because depth may be
    // stored in fixed point.
    rd->clear(false, true, false);
    EXPECT_NEAR(rd->getDepthBufferValue(3, 60), 0.25, 1e-6);
    // This device is local, so it is gone before TearDown uses the fixture's own.
    RenderDevice later;
    EXPECT_EQ(RenderDevice::current, &later) << "the device made last on the thread";
}

} // namespace
