/*
 * Checks the ready-made textures (white, zero, black, gray, random and cube maps) and the cache
 * behind texture creation. The built-ins are read back from GL and compared byte by byte, while
 * the cache tests compare pointers to tell a shared texture from a new one. A specification acts
 * as the cache key, so its equality and hash decide what is shared; the last test checks them
 * without a GL fixture.
 */
#include "GLTestSupport.h"
#include "GLG3DCORE/GLPixelTransferBuffer.h"
#include "GLG3DCORE/Texture.h"
#include <glad/gl.h>
#include "G3D/Random.h"
#include <cmath>

using G3D::Color4;
using G3D::ImageFormat;
using G3D::Core::Texture;

namespace {

using TextureBuiltins = GLTest;

// Reads the texels back converted to format f, and takes the byte count from the buffer instead of
// computing it from the size of the texture.
std::vector<uint8_t> levelZero(const Texture& t, const ImageFormat* f) {
    auto b = t.toPixelTransferBuffer(f);
    std::vector<uint8_t> out(b->size());
    b->getData(out.data());
    return out;
}

TEST_F(TextureBuiltins, EachBuiltInHasItsNameSizeAndTexels) {
    struct Case {
        const std::shared_ptr<Texture>& texture;
        const char* name;
        int size;
        const ImageFormat* format;
        std::vector<uint8_t> texel;
    };
    const Case cases[] = {
        {Texture::white(), "G3D::Texture::white", 4, ImageFormat::RGB8(), {255, 255, 255}},
        {Texture::zero(), "G3D::Texture::zero", 8, ImageFormat::RGBA8(), {0, 0, 0, 0}},
        {Texture::opaqueBlack(), "G3D::Texture::opaqueBlack", 8, ImageFormat::RGBA8(), {0, 0, 0, 255}},
        {Texture::gray(), "Gray", 8, ImageFormat::RGBA8(), {128, 128, 128, 255}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.texture->name(), c.name);
        EXPECT_EQ(c.texture->width(), c.size);
        EXPECT_EQ(c.texture->format(), c.format);
        EXPECT_TRUE(c.texture->hasMipMaps()) << c.name;
        const auto bytes = levelZero(*c.texture, c.format);
        // The expected texel repeats over the whole image: with the three bytes of RGB8, byte 13
        // is compared with texel[13 % 3], the green channel.
        for (size_t i = 0; i < bytes.size(); ++i) ASSERT_EQ(bytes[i], c.texel[i % c.texel.size()]) << c.name;
    }
    for (const auto* cube : {&Texture::whiteCube(), &Texture::opaqueBlackCube()}) {
        EXPECT_TRUE((*cube)->isCubeMap());
        EXPECT_EQ((*cube)->width(), 4);
    }
    EXPECT_EQ(Texture::whiteCube()->name(), "G3D::Texture::whiteCube");
}

TEST_F(TextureBuiltins, ZeroIsOneTexturePerDimension) {
    const auto& a = Texture::zero(Texture::DIM_2D);
    EXPECT_EQ(Texture::zero(Texture::DIM_2D), a);
    const auto& volume = Texture::zero(Texture::DIM_3D);
    EXPECT_NE(volume, a);
    EXPECT_EQ(volume->dimension(), Texture::DIM_3D);
    EXPECT_EQ(volume->width(), 8);
    EXPECT_EQ(volume->depth(), 1);
    EXPECT_TRUE(assertions().empty());
    (void)Texture::opaqueBlack(Texture::DIM_1D);
    ASSERT_EQ(assertions().size(), 1u);
    EXPECT_EQ(assertions()[0], "d == DIM_2D || d == DIM_3D || d == DIM_2D_ARRAY|Dimension must be 2D, 3D, or 2D Array");
}

TEST_F(TextureBuiltins, UniformRandomIsSeededAndHalfRange) {
    const auto& t = Texture::uniformRandom();
    EXPECT_EQ(t->name(), "G3D::Texture::uniformRandom");
    EXPECT_EQ(t->width(), 1024);
    EXPECT_EQ(t->format(), ImageFormat::RG16());
    EXPECT_FALSE(t->hasMipMaps());
    EXPECT_FLOAT_EQ(t->visualization.documentGamma, 2.1f);
    const auto bytes = levelZero(*t, ImageFormat::RG16());
    const uint16_t* v = reinterpret_cast<const uint16_t*>(bytes.data());
    // The seed and the flag have to match those used to fill the texture, or the sequences differ
    // from the first value on.
    G3D::Random rng(0xF018A4D2, true);
    for (int i = 0; i < 64; ++i) {
        const float u = rng.uniform();
        // Scales by 32767, not 65535, and rounds to nearest: 0.5 becomes 16384 and 1.0 becomes
        // 32767. The 64 values cover the first 32 texels, two channels each.
        EXPECT_EQ(v[i], uint16_t(std::floor(u * 32767.0f + 0.5f))) << i;
    }
    uint16_t highest = 0;
    for (size_t i = 0; i < bytes.size() / 2; ++i) highest = std::max(highest, v[i]);
    EXPECT_LE(highest, 32767);
}

TEST_F(TextureBuiltins, ColourCubesBorrowWhiteCubesTexture) {
    const GLuint white = Texture::whiteCube()->openGLID();
    {
        // The tint lives in the encoding, so the cube needs no texels of its own and uses white's
        // GL texture. The inner scope ends its life before the final check, which would fail if
        // destroying it deleted the borrowed texture.
        auto red = Texture::colorCube(Color4(1, 0, 0, 1));
        EXPECT_EQ(red->openGLID(), white);
        EXPECT_EQ(red->name(), Color4(1, 0, 0, 1).toString());
        EXPECT_EQ(red->encoding().readMultiplyFirst, Color4(1, 0, 0, 1));
        EXPECT_EQ(red->width(), 4) << "read back from GL";
    }
    EXPECT_TRUE(glIsTexture(white)) << "whiteCube is still drawable";
}

TEST_F(TextureBuiltins, SpecificationsShareCachedTextures) {
    Texture::Specification white("<white>");
    // A specification with nothing but the "<white>" file name resolves to the built-in object
    // itself.
    EXPECT_EQ(Texture::create(white), Texture::white());

    Texture::Specification red("<white>");
    red.encoding.readMultiplyFirst = Color4(1, 0, 0, 1);
    red.name = "first";
    // The first request fixes the name. The second finds the same entry, and its own name is
    // ignored.
    auto tinted = Texture::create(red);
    EXPECT_EQ(tinted->name(), "first");
    red.name = "second";
    EXPECT_EQ(Texture::create(red), tinted) << "the name is not part of the key";
    EXPECT_EQ(tinted->name(), "first");

    Texture::Specification unnamed("<white>");
    unnamed.encoding.readMultiplyFirst = Color4(0, 1, 0, 1);
    auto green = Texture::create(unnamed);
    // Without a given name, one is made from the multiply colour, and the texture is kept out of
    // browsing.
    EXPECT_EQ(green->name(), "Color4" + Color4(0, 1, 0, 1).toString());
    EXPECT_FALSE(green->browsable());

    unnamed.cachable = false;
    // green is still held here and below, so a new texture cannot reuse its address and the
    // pointer comparison is reliable.
    EXPECT_NE(Texture::create(unnamed), green);
    Texture::clearCache();
    unnamed.cachable = true;
    EXPECT_NE(Texture::create(unnamed), green) << "the cache was emptied";
}

TEST_F(TextureBuiltins, ACachedTextureThatDiedIsMadeAgain) {
    Texture::Specification s("<white>");
    // Gives this test a key that no other test here uses, so t is the sole texture behind it.
    s.encoding.readAddSecond = Color4(0, 0, 0.5f, 0);
    GLuint first;
    {
        auto t = Texture::create(s);
        // The number is not compared later, because GL may hand out the same name again once the
        // texture is deleted.
        first = t->openGLID();
    }
    auto again = Texture::create(s);
    ASSERT_TRUE(again);
    EXPECT_TRUE(glIsTexture(again->openGLID()));
    (void)first;
}

TEST(TextureSpecification, EqualityIgnoresTheNameOnly) {
    Texture::Specification a("a.png"), b("a.png");
    b.name = "other";
    EXPECT_TRUE(a == b);
    EXPECT_EQ(a.hashCode(), b.hashCode());
    // From here b differs for good, so the later checks start from fresh specifications and vary
    // one field at a time.
    b.preprocess.gammaAdjust = 2.0f;
    EXPECT_FALSE(a == b);
    Texture::Specification c("a.png");
    c.visualization.layer = 1;
    EXPECT_FALSE(a == c);
    Texture::Specification d("a.png");
    d.encoding.format = ImageFormat::RGB8();
    EXPECT_FALSE(a == d);
}

} // namespace
