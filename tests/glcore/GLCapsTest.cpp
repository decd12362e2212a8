/*
 * Checks the GL capability queries against the live shared context, and the image format table
 * without touching GL itself. The two context tests each call GLCaps::init before asking anything,
 * so neither depends on the other having run. The format test is a plain TEST and skips the
 * fixture.
 */
#include "GLTestSupport.h"
#include "G3D/ImageFormat.h"
#include "glloader/GLCaps.h"
#include <glad/gl.h>

using G3D::GLCaps;
using G3D::ImageFormat;

namespace {

using GLCapsOnContext = GLTest;

TEST_F(GLCapsOnContext, ReadsTheCurrentContext) {
    GLCaps::init(false);
    ASSERT_TRUE(GLCaps::initialized());
    // Driver figures are checked against lower bounds, because the exact values differ from one
    // machine to the next.
    EXPECT_GE(GLCaps::glVersion(), 33);
    EXPECT_FALSE(GLCaps::renderer().empty());
    EXPECT_FALSE(GLCaps::glslVersion().empty());
    EXPECT_GE(GLCaps::maxTextureSize(), 1024);
    // The canvas layer's blend calls come from this extension.
    EXPECT_EQ(GLCaps::supports("GL_ARB_draw_buffers_blend"), glad_glBlendFuncSeparateiARB != nullptr);
    EXPECT_TRUE(GLCaps::supports_GL_ARB_texture_non_power_of_two());
    EXPECT_FALSE(GLCaps::supports("GL_NOT_AN_EXTENSION"));
}

TEST_F(GLCapsOnContext, TextureSupportAndTheFirstSupportedOfAList) {
    GLCaps::init();
    EXPECT_TRUE(GLCaps::supportsTexture(ImageFormat::RGBA8()));
    EXPECT_TRUE(GLCaps::supportsTexture(ImageFormat::RGB32F()));
    EXPECT_FALSE(GLCaps::supportsTexture(nullptr));
    // The null entry is skipped, and RGBA32F wins because it stands before RGBA8: order in the
    // list is the preference. An empty list gives null.
    EXPECT_EQ(GLCaps::firstSupportedTexture({nullptr, ImageFormat::RGBA32F(), ImageFormat::RGBA8()}),
              ImageFormat::RGBA32F());
    EXPECT_EQ(GLCaps::firstSupportedTexture({}), nullptr);
    // A proxy query leaves no error behind (checked by the fixture).
    EXPECT_TRUE(GLCaps::supportsTexture(ImageFormat::R32UI()));
}

TEST(ImageFormats, NamesAndSRGBForms) {
    for (const char* n : {"R8", "RG16", "RGB8", "RGBA8", "SRGB8", "SRGBA8", "R32F", "RGB32F", "RGBA32F", "RGB_DXT1"}) {
        // This must be an ASSERT, since the next line dereferences the pointer.
        ASSERT_TRUE(ImageFormat::fromString(n)) << n;
        EXPECT_EQ(ImageFormat::fromString(n)->name(), n);
    }
    EXPECT_EQ(ImageFormat::fromString("AUTO"), nullptr);
    EXPECT_EQ(ImageFormat::getSRGBFormat(ImageFormat::RGB8()), ImageFormat::SRGB8());
    EXPECT_EQ(ImageFormat::getSRGBFormat(ImageFormat::RGBA8()), ImageFormat::SRGBA8());
    // R8 has no sRGB form here and comes back unchanged, not as null.
    EXPECT_EQ(ImageFormat::getSRGBFormat(ImageFormat::R8()), ImageFormat::R8());
    EXPECT_TRUE(ImageFormat::SRGBA8()->sRGB);
    EXPECT_FALSE(ImageFormat::RGBA8()->opaque);
    EXPECT_TRUE(ImageFormat::RGB8()->opaque);
    EXPECT_EQ(ImageFormat::RGB8()->cpuBitsPerPixel, 24);
    EXPECT_EQ(ImageFormat::RGBA8()->cpuBitsPerPixel, 32);
    EXPECT_TRUE(ImageFormat::RGB_DXT1()->compressed);
}

} // namespace
