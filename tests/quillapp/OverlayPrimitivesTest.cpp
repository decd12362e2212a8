// Rectangles and lines drawn over the canvas, in view pixels, read back
// from a headless context.
#include "DrawGLFastLine.h"
#include "DrawGLFastRect2D.h"
#include "HeadlessGL.h"
#include "GLG3DCORE/Texture.h"
#include <glad/gl.h>
#include <gtest/gtest.h>

namespace {

constexpr int W = 64, H = 48;

class Primitives : public testing::Test {
protected:
    // Clears to opaque black, so a pixel no drawing has touched reads as rgba(0, 0, 0).
    Primitives() : gl(W, H) {
        glViewport(0, 0, W, H);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    ~Primitives() override {
        // The GL objects must go while the context exists. This body runs before the members are
        // destroyed, and `gl`, declared first, is destroyed last.
        rect.deleteGL();
        line.deleteGL();
    }
    std::uint32_t at(int x, int y) { return gl.pixel(x, y); }

    HeadlessGL gl;
    DrawGLFastRect2D rect;
    DrawGLFastLine line;
};

TEST_F(Primitives, FillCoversExactlyItsRectangleAndBlendsByAlpha) {
    ASSERT_TRUE(gl.ok()) << gl.error();
    // 10 + 20 and 5 + 10 are the first column and row outside, so the last pixel filled is (29,
    // 14).
    rect.drawFill(nullptr, G3D::Rect2D::xywh(10, 5, 20, 10), 0, G3D::Color4(1, 0, 0, 1), nullptr);
    EXPECT_EQ(at(10, 5), rgba(255, 0, 0));
    EXPECT_EQ(at(29, 14), rgba(255, 0, 0));
    EXPECT_EQ(at(30, 14), rgba(0, 0, 0));
    EXPECT_EQ(at(29, 15), rgba(0, 0, 0));
    rect.drawFill(nullptr, G3D::Rect2D::xywh(10, 5, 20, 10), 0, G3D::Color4(0, 0, 1, 0.5f), nullptr);
    // Red is in the lowest byte, then green, then blue. Half of blue over red gives 127.5 in both,
    // which may round either way, hence the tolerance of 1.
    const std::uint32_t half = at(12, 7);
    EXPECT_NEAR(int(half & 0xFF), 128, 1);
    EXPECT_NEAR(int((half >> 16) & 0xFF), 128, 1);
    // Mode 1 replaces.
    rect.drawFill(nullptr, G3D::Rect2D::xywh(10, 5, 20, 10), 1, G3D::Color4(0, 1, 0, 0.5f), nullptr);
    // The colour is written as it is, not scaled by alpha, and the alpha of 0.5 is stored as 128.
    EXPECT_EQ(at(12, 7), rgba(0, 255, 0, 128));
}

TEST_F(Primitives, TexturedFillIsModulatedByTheColour) {
    ASSERT_TRUE(gl.ok()) << gl.error();
    const unsigned char texel[4] = {200, 100, 50, 255};
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    // The default filter for shrinking reads mipmaps. With level 0 alone the texture would be
    // incomplete, so a filter without mipmaps is set.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    auto texture =
        G3D::Core::Texture::fromGLTexture(name, 1, 1, G3D::Core::Texture::Encoding(), G3D::Core::Texture::DIM_2D);
    // Each channel is multiplied: green is 100 * 0.5 = 50, while red and blue keep their 200 and
    // 50.
    rect.drawFill(nullptr, G3D::Rect2D::xywh(0, 0, W, H), 0, G3D::Color4(1, 0.5f, 1, 1), texture);
    const std::uint32_t p = at(30, 30);
    EXPECT_NEAR(int(p & 0xFF), 200, 1);
    EXPECT_NEAR(int((p >> 8) & 0xFF), 50, 1);
    EXPECT_NEAR(int((p >> 16) & 0xFF), 50, 1);
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    // Drawing has to leave no texture bound, so that later GL code starts from a known state.
    EXPECT_EQ(bound, 0);
    glDeleteTextures(1, &name);
}

TEST_F(Primitives, OutlineLeavesTheInsideAndDashesSkipRuns) {
    ASSERT_TRUE(gl.ok()) << gl.error();
    // The line of width 2 lies inside the rectangle: on the left it takes columns 10 and 11, and
    // column 12 stays black.
    rect.drawPoly(nullptr, G3D::Rect2D::xywh(10, 10, 30, 20), 0, G3D::Color4(1, 1, 1, 1), 2, false);
    EXPECT_EQ(at(10, 10), rgba(255, 255, 255));
    EXPECT_EQ(at(11, 20), rgba(255, 255, 255));
    EXPECT_EQ(at(39, 29), rgba(255, 255, 255));
    EXPECT_EQ(at(12, 20), rgba(0, 0, 0));
    EXPECT_EQ(at(25, 20), rgba(0, 0, 0));
    // Without this the solid outline would still light the places where the dashes should leave
    // gaps.
    glClear(GL_COLOR_BUFFER_BIT);
    rect.drawPoly(nullptr, G3D::Rect2D::xywh(10, 10, 30, 20), 0, G3D::Color4(1, 1, 1, 1), 1, true);
    // Along the top edge the line is lit 1 pixel from the corner, dark at 5 and lit again at 9.
    EXPECT_EQ(at(11, 10), rgba(255, 255, 255));
    EXPECT_EQ(at(15, 10), rgba(0, 0, 0));
    EXPECT_EQ(at(19, 10), rgba(255, 255, 255));
}

TEST_F(Primitives, LinesHaveTheirWidthAndCloseWhenAsked) {
    ASSERT_TRUE(gl.ok()) << gl.error();
    // Width 4 is spread evenly about y = 20: rows 18 to 21 are covered.
    line.draw(nullptr, {G3D::Vector2(5, 20), G3D::Vector2(50, 20)}, 0, G3D::Color4(0, 1, 0, 1), 4);
    EXPECT_EQ(at(30, 18), rgba(0, 255, 0));
    EXPECT_EQ(at(30, 21), rgba(0, 255, 0));
    EXPECT_EQ(at(30, 23), rgba(0, 0, 0));
    EXPECT_EQ(at(30, 16), rgba(0, 0, 0));
    glClear(GL_COLOR_BUFFER_BIT);
    const std::vector<G3D::Vector2> triangle = {G3D::Vector2(10, 10), G3D::Vector2(50, 10), G3D::Vector2(10, 40)};
    line.draw(nullptr, triangle, 0, G3D::Color4(1, 1, 1, 1), 2);
    EXPECT_EQ(at(10, 25), rgba(0, 0, 0)); // the closing edge's middle
    // The same points with the third argument at 1 add the edge from (10, 40) back to (10, 10),
    // whose middle is the pixel read.
    line.draw(nullptr, triangle, 1, G3D::Color4(1, 1, 1, 1), 2);
    EXPECT_EQ(at(10, 25), rgba(255, 255, 255));
    // Also catches a GL error left by the drawings above.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
