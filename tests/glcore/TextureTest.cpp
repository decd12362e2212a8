/*
 * Builds textures from memory, images and pixel buffers, then checks the bytes read back, the
 * object's own properties and the GL calls made on the way. GL_HOOK routes a GL function through a
 * GLRecorder, which keeps the calls as text that glCall can rebuild for comparison; a recorder can
 * also fake results or hold calls back from GL. Hooks see what happens after them, so they are set
 * just before the step under test. Bound textures, pending GL errors and the texture memory
 * counter are shared state, so tests unbind, drain errors or compare differences.
 */
#include "GLRecorder.h"
#include "GLTestSupport.h"
#include "G3D/CPUPixelTransferBuffer.h"
#include "GLG3DCORE/GLPixelTransferBuffer.h"
#include "GLG3DCORE/Texture.h"
#include "Shellkit.h"
#include <cmath>
#include <cstring>
#include <sstream>

using G3D::AlphaFilter;
using G3D::Array;
using G3D::ImageFormat;
using G3D::InterpolateMode;
using G3D::Core::Sampler;
using G3D::Core::Texture;

namespace {

// Repeatable test bytes. Since 37 is odd, values do not repeat within 256 bytes, so a shifted or
// swapped row shows up; the seed makes formats differ. With seed 1 the run starts 16, 53, 90.
std::vector<uint8_t> pattern(size_t n, int seed) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = uint8_t((i * 37 + size_t(seed) * 11 + 5) & 0xFF);
    return v;
}

// A null format reads the texture in its own format, so the bytes can be compared with what was
// uploaded.
std::vector<uint8_t> readBack(const Texture& t, const ImageFormat* format = nullptr, int level = 0) {
    auto buffer = t.toPixelTransferBuffer(format, level);
    std::vector<uint8_t> out(buffer->size());
    buffer->getData(out.data());
    return out;
}

Texture::Preprocess noStats() {
    Texture::Preprocess p;
    p.computeMinMaxMean = false;
    return p;
}

using TextureUpload = GLTest;

TEST_F(TextureUpload, EveryFormatRoundTripsByteExact) {
    // Odd widths make rows that are not multiples of the default alignment.
    const ImageFormat* formats[] = {ImageFormat::R8(),    ImageFormat::RG16(),   ImageFormat::RGB8(),
                                    ImageFormat::RGBA8(), ImageFormat::SRGB8(),  ImageFormat::SRGBA8(),
                                    ImageFormat::R32F(),  ImageFormat::RGB32F(), ImageFormat::RGBA32F()};
    int seed = 0;
    for (const ImageFormat* f : formats) {
        // A row of 5 RGB8 texels is 15 bytes. Under GL's default alignment of 4 it would be taken
        // as 16, and each later row would be read one byte further off.
        const int w = 5, h = 3;
        std::vector<uint8_t> bytes = pattern(size_t(w * h * f->bytesPerPixel()), ++seed);
        if (f->floatingPoint) {
            // Whole float values survive any conversion.
            float* fl = reinterpret_cast<float*>(bytes.data());
            // Arbitrary bit patterns could form NaNs, which a conversion need not preserve. These
            // steps of 0.5 from -3 are exact in a float.
            for (size_t i = 0; i < bytes.size() / 4; ++i) fl[i] = float(i) * 0.5f - 3.0f;
        }
        auto t = Texture::fromMemory(f->name(), bytes.data(), f, w, h, 1, 1, Texture::Encoding(f), Texture::DIM_2D,
                                     false, noStats());
        ASSERT_TRUE(t) << f->name();
        EXPECT_EQ(t->format(), f);
        EXPECT_EQ(t->width(), w);
        EXPECT_EQ(t->height(), h);
        EXPECT_EQ(readBack(*t), bytes) << f->name();
    }
}

TEST_F(TextureUpload, AutoFormatFollowsTheBytesOrTheirSRGBForm) {
    const uint8_t texel[4] = {1, 2, 3, 4};
    // The outer array runs over mip levels and the inner one over faces: one level, one face.
    Array<Array<const void*>> one;
    one.append(Array<const void*>{texel});
    auto plain = Texture::fromMemory("p", one, ImageFormat::RGBA8(), 1, 1, 1, 1, Texture::Encoding(), Texture::DIM_2D,
                                     false, noStats(), false);
    // An Encoding without a format leaves the choice to the upload, and the last argument turns
    // RGBA8 into SRGBA8.
    auto srgb = Texture::fromMemory("s", one, ImageFormat::RGBA8(), 1, 1, 1, 1, Texture::Encoding(), Texture::DIM_2D,
                                    false, noStats(), true);
    EXPECT_EQ(plain->format(), ImageFormat::RGBA8());
    EXPECT_EQ(srgb->format(), ImageFormat::SRGBA8());
    // Reading sRGB storage as RGBA8 returns the stored bytes undecoded, so just the label changed.
    EXPECT_EQ(readBack(*srgb, ImageFormat::RGBA8()), std::vector<uint8_t>(texel, texel + 4));
}

TEST_F(TextureUpload, AlphaFilterFollowsTheUploadedAlphas) {
    struct Case {
        const ImageFormat* format;
        std::vector<uint8_t> texels;
        AlphaFilter expected;
    };
    // With alphas of 255 alone, or no alpha channel in a measured format, the filter is ONE; 0 and
    // 255 together give BINARY; a value between, such as 128 or 7, gives BLEND.
    const Case cases[] = {
        {ImageFormat::RGBA8(), {9, 9, 9, 255, 1, 2, 3, 255}, AlphaFilter::ONE},
        {ImageFormat::RGBA8(), {9, 9, 9, 255, 1, 2, 3, 128}, AlphaFilter::BLEND},
        {ImageFormat::RGBA8(), {9, 9, 9, 255, 1, 2, 3, 0}, AlphaFilter::BINARY},
        {ImageFormat::RGB8(), {9, 9, 9, 1, 2, 3}, AlphaFilter::ONE},
        {ImageFormat::SRGB8(), {9, 9, 9, 1, 2, 3}, AlphaFilter::ONE},
        {ImageFormat::SRGBA8(), {9, 9, 9, 255, 1, 2, 3, 255}, AlphaFilter::ONE},
        {ImageFormat::SRGBA8(), {9, 9, 9, 0, 1, 2, 3, 255}, AlphaFilter::BINARY},
        {ImageFormat::SRGBA8(), {9, 9, 9, 7, 1, 2, 3, 255}, AlphaFilter::BLEND},
        // Formats without statistics keep DETECT.
        {ImageFormat::R8(), {9, 9}, AlphaFilter::DETECT},
    };
    for (const Case& c : cases) {
        auto t = Texture::fromMemory("a", c.texels.data(), c.format, 2, 1, 1, 1, Texture::Encoding(c.format),
                                     Texture::DIM_2D, false);
        EXPECT_EQ(t->alphaFilter(), c.expected) << c.format->name() << " " << int(c.texels.back());
    }
}

TEST_F(TextureUpload, StatisticsDecodeSRGBColourButNotAlpha) {
    const uint8_t texels[] = {255, 0, 128, 64, 0, 255, 128, 255};
    auto t = Texture::fromMemory("s", texels, ImageFormat::SRGBA8(), 2, 1, 1, 1,
                                 Texture::Encoding(ImageFormat::SRGBA8()), Texture::DIM_2D, false);
    // The decoded value passes through a byte: 255 * (128 / 255)^2.15 is about 57.9, rounded to 58
    // and then divided by 255. The unrounded power would miss the float comparison.
    const float half = float(std::lround(255.0 * std::pow(128 / 255.0, 2.15))) / 255.0f;
    EXPECT_FLOAT_EQ(t->max().r, 1.0f);
    EXPECT_FLOAT_EQ(t->min().r, 0.0f);
    EXPECT_FLOAT_EQ(t->min().b, half);
    EXPECT_FLOAT_EQ(t->min().a, 64 / 255.0f) << "alpha is not decoded";
    EXPECT_NEAR(t->mean().r, 0.5f, 1e-6f);
    // Skipping the statistics leaves the mean as NaN, not zero, so it cannot pass for a black
    // texture.
    auto unmeasured = Texture::fromMemory("n", texels, ImageFormat::RGBA8(), 2, 1, 1, 1,
                                          Texture::Encoding(ImageFormat::RGBA8()), Texture::DIM_2D, false, noStats());
    EXPECT_TRUE(std::isnan(unmeasured->mean().r));
}

TEST_F(TextureUpload, ATinyMipMappedTextureCountsNoMemory) {
    std::ostringstream log;
    std::ostream* saved = Shellkit::err;
    // The log stream is a global pointer. It is put back right after the upload, since log dies
    // with this test and later output would go to a dead stream.
    Shellkit::err = &log;
    const uint8_t white[3] = {255, 255, 255};
    auto t = Texture::fromMemory("tiny", white, ImageFormat::RGB8(), 1, 1);
    Shellkit::err = saved;
    EXPECT_TRUE(t->hasMipMaps());
    EXPECT_EQ(t->sizeInMemory(), 0);
    EXPECT_NE(log.str().find("Create New Texture ID: "), std::string::npos);
    EXPECT_NE(log.str().find("glGenerateMipmap: tiny\n"), std::string::npos);
}

TEST_F(TextureUpload, TheMemoryCounterFollowsEveryOwningTexture) {
    // The counter covers the whole process and may start above zero, so the test compares
    // differences. The inner scope destroys both textures before the last check.
    const int64_t before = Texture::sizeOfAllTexturesInMemory();
    {
        std::vector<uint8_t> bytes(64 * 64 * 4, 7);
        auto mipped = Texture::fromMemory("m", bytes.data(), ImageFormat::RGBA8(), 64, 64);
        auto flat = Texture::fromMemory("f", bytes.data(), ImageFormat::RGBA8(), 64, 64, 1, 1, Texture::Encoding(),
                                        Texture::DIM_2D, false);
        EXPECT_EQ(flat->sizeInMemory(), 64 * 64 * 4);
        EXPECT_EQ(Texture::sizeOfAllTexturesInMemory() - before,
                  int64_t(mipped->sizeInMemory() + flat->sizeInMemory()));
    }
    EXPECT_EQ(Texture::sizeOfAllTexturesInMemory(), before);
}

TEST_F(TextureUpload, CubeMapsUploadSixFacesInFaceOrder) {
    std::vector<uint8_t> face(4 * 4 * 3, 200);
    Array<Array<const void*>> bytes;
    // One level holding six face pointers. They share the same bytes, since the test looks at the
    // call for each face and not at its picture.
    bytes.append(Array<const void*>(6, face.data()));
    GLRecorder r;
    GL_HOOK(r, glTexImage2D);
    auto t = Texture::fromMemory("cube", bytes, ImageFormat::RGB8(), 4, 4, 1, 1, Texture::Encoding(),
                                 Texture::DIM_CUBE_MAP, false, noStats(), false);
    ASSERT_EQ(r.calls.size(), 6u);
    for (int f = 0; f < 6; ++f) {
        EXPECT_EQ(r.calls[size_t(f)], glCall("glTexImage2D", GL_TEXTURE_CUBE_MAP_POSITIVE_X + f, 0, GL_RGB8, 4, 4, 0,
                                             GL_RGB, GL_UNSIGNED_BYTE, (const void*)face.data()));
    }
    EXPECT_TRUE(t->isCubeMap());
    // RGB8 is counted at four bytes per texel, not the three supplied: 6 faces * 16 texels * 4 =
    // 384.
    EXPECT_EQ(t->sizeInMemory(), 6 * 4 * 4 * 4);
}

TEST_F(TextureUpload, Empty3DTexturesGetEveryLevel) {
    GLRecorder r;
    GL_HOOK(r, glTexImage3D);
    auto t = Texture::createEmpty("vol", 16, 8, Texture::Encoding(ImageFormat::RGBA8()), Texture::DIM_3D, false, 4);
    // Each side halves until it reaches 1 and then stays there; the longest side, 16, sets the
    // count at 5 levels. The null pointer reserves storage without supplying texels.
    const int sizes[5][3] = {{16, 8, 4}, {8, 4, 2}, {4, 2, 1}, {2, 1, 1}, {1, 1, 1}};
    ASSERT_EQ(r.calls.size(), 5u);
    for (int l = 0; l < 5; ++l) {
        EXPECT_EQ(r.calls[size_t(l)], glCall("glTexImage3D", GL_TEXTURE_3D, l, GL_RGBA8, sizes[l][0], sizes[l][1],
                                             sizes[l][2], 0, GL_RGBA, GL_UNSIGNED_BYTE, (const void*)nullptr));
    }
    EXPECT_EQ(t->depth(), 4);
    EXPECT_EQ(t->openGLTextureTarget(), GLenum(GL_TEXTURE_3D));
}

TEST_F(TextureUpload, WrappedGLNamesAreNeverTouched) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    const int64_t before = Texture::sizeOfAllTexturesInMemory();
    {
        GLRecorder r;
        r.forward = false; // any call at all would show
        GL_HOOK(r, glBindTexture);
        GL_HOOK(r, glGetTexLevelParameteriv);
        GL_HOOK(r, glTexParameteri);
        GL_HOOK(r, glDeleteTextures);
        {
            // The size is passed in, so nothing has to be asked of GL. The texture is destroyed
            // inside the recorded scope, so a delete or bind in the destructor would show too.
            auto t = Texture::fromGLTexture(name, 4, 2, Texture::Encoding(ImageFormat::RGBA8()), Texture::DIM_2D);
            EXPECT_EQ(t->openGLID(), name);
            EXPECT_FALSE(t->browsable());
            EXPECT_EQ(t->alphaFilter(), AlphaFilter::BLEND);
        }
        EXPECT_TRUE(r.calls.empty());
    }
    {
        // This form gets no size and reads 4 x 2 from GL. Destroying the object leaves the name
        // alive, and its 4 * 2 * 4 = 32 bytes stay in the counter, so a test has to measure
        // against its own starting value.
        auto adopted =
            Texture::fromGLTexture("adopted", name, Texture::DIM_2D, Texture::Encoding(ImageFormat::RGBA8()));
        EXPECT_EQ(adopted->width(), 4) << "read back from GL";
        EXPECT_EQ(adopted->height(), 2);
    }
    EXPECT_TRUE(glIsTexture(name));
    EXPECT_EQ(Texture::sizeOfAllTexturesInMemory() - before, 4 * 2 * 4) << "adopted names count but never leave";
    glDeleteTextures(1, &name);
}

TEST_F(TextureUpload, SamplerParametersFollowTheInterpolateMode) {
    std::vector<uint8_t> bytes(16, 1);
    auto t = Texture::fromMemory("s", bytes.data(), ImageFormat::RGBA8(), 2, 2, 1, 1, Texture::Encoding(),
                                 Texture::DIM_2D, false, noStats());
    // setAllSamplerParameters gets a target, not a texture, so the texture must be bound first.
    glBindTexture(GL_TEXTURE_2D, t->openGLID());
    struct Case {
        InterpolateMode mode;
        int mag, min; // 0: not set
        bool mipLevels;
    };
    // The two mip-mapped modes also set the maximum level to 1000. For LINEAR_MIPMAP_NEAREST the
    // filters are not sent, so whatever was set before stays in force.
    const Case cases[] = {{InterpolateMode::TRILINEAR_MIPMAP, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR, true},
                          {InterpolateMode::NEAREST_NO_MIPMAP, GL_NEAREST, GL_NEAREST, false},
                          {InterpolateMode::BILINEAR_NO_MIPMAP, GL_LINEAR, GL_LINEAR, false},
                          {InterpolateMode::LINEAR_MIPMAP_NEAREST, 0, 0, true}};
    for (const Case& c : cases) {
        GLRecorder r;
        GL_HOOK(r, glTexParameteri);
        Sampler s;
        s.interpolateMode = c.mode;
        Texture::setAllSamplerParameters(GL_TEXTURE_2D, s);
        const auto params = r.only("glTexParameteri");
        auto has = [&](GLenum p, int v) {
            return std::find(params.begin(), params.end(), glCall("glTexParameteri", GL_TEXTURE_2D, p, v)) !=
                   params.end();
        };
        EXPECT_EQ(has(GL_TEXTURE_MAX_LEVEL, 1000), c.mipLevels) << int(c.mode);
        if (c.mag) {
            EXPECT_TRUE(has(GL_TEXTURE_MAG_FILTER, c.mag)) << int(c.mode);
            EXPECT_TRUE(has(GL_TEXTURE_MIN_FILTER, c.min)) << int(c.mode);
        } else {
            EXPECT_EQ(r.calls.end(),
                      std::find_if(r.calls.begin(), r.calls.end(),
                                   [](const std::string& s) {
                                       return s.find(std::to_string(GL_TEXTURE_MAG_FILTER)) != std::string::npos ||
                                              s.find(std::to_string(GL_TEXTURE_MIN_FILTER)) != std::string::npos;
                                   }))
                << "filters left as they were";
        }
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

TEST_F(TextureUpload, CompressedUploadsPassWholeBlocks) {
    // DXT1 packs 4 x 4 texels in 8 bytes. A 5 x 5 picture needs 2 x 2 blocks, so 32 bytes go up
    // although the outer blocks are partly outside the picture.
    std::vector<uint8_t> blocks(32, 0x55);
    GLRecorder r;
    GL_HOOK(r, glCompressedTexImage2D);
    auto t = Texture::fromMemory("dxt", blocks.data(), ImageFormat::RGB_DXT1(), 5, 5, 1, 1, Texture::Encoding(),
                                 Texture::DIM_2D, false, noStats());
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0], glCall("glCompressedTexImage2D", GL_TEXTURE_2D, 0, ImageFormat::RGB_DXT1()->openGLFormat, 5,
                                 5, 0, 32, (const void*)blocks.data()));
    EXPECT_EQ(t->format(), ImageFormat::RGB_DXT1());
}

TEST_F(TextureUpload, PreprocessingUploadsAModulatedCopy) {
    std::vector<uint8_t> bytes = {0, 64, 128, 255, 10, 200};
    const std::vector<uint8_t> original = bytes;
    Texture::Preprocess gamma = noStats();
    gamma.gammaAdjust = 2.0f;
    auto t = Texture::fromMemory("g", bytes.data(), ImageFormat::RGB8(), 2, 1, 1, 1, Texture::Encoding(),
                                 Texture::DIM_2D, false, gamma);
    EXPECT_EQ(bytes, original) << "the caller's bytes stay";
    std::vector<uint8_t> expected;
    // Gamma 2 squares the value on a 0 to 1 scale and rounds to nearest: 128 gives 64, 200 gives
    // 157 and 10 gives 0.
    for (uint8_t v : original) expected.push_back(uint8_t(std::lround(255.0 * std::pow(v / 255.0, 2.0))));
    EXPECT_EQ(readBack(*t), expected);
}

TEST(TexturePreprocess, ModulateAndPremultiply) {
    Texture::Preprocess p;
    p.modulate = G3D::Color4(0.5f, 1, 1, 1);
    p.convertToPremultipliedAlpha = true;
    uint8_t texels[] = {200, 100, 50, 128, 10, 20, 30, 40};
    p.modulateImage(ImageFormat::CODE_RGBA8, texels, sizeof(texels));
    // Modulation gives 200 * 0.5 = 100, then premultiplying gives 100 * 128 / 255 = 50 in whole
    // numbers. For the second texel 5 * 40 / 255 is 0.78 and becomes 0, so premultiplying cuts off
    // instead of rounding.
    EXPECT_EQ(texels[0], 100 * 128 / 255);
    EXPECT_EQ(texels[1], 100 * 128 / 255);
    EXPECT_EQ(texels[3], 128);
    EXPECT_EQ(texels[4], 5 * 40 / 255);
    uint8_t untouched[] = {1, 2, 3, 4};
    // A float format is left alone; scaling its single bytes as if they were channels would
    // scramble the numbers.
    p.modulateImage(ImageFormat::CODE_R32F, untouched, 4);
    EXPECT_EQ(untouched[0], 1);
}

TEST_F(TextureUpload, OutOfMemoryThrowsTheTextAndLeavesNothingBehind) {
    std::vector<uint8_t> bytes(16, 1);
    GLRecorder r;
    GL_HOOK(r, glGetError);
    GL_HOOK(r, glDeleteTextures);
    // The faked queue returns an unrelated error first, so the upload has to keep reading past it
    // to find GL_OUT_OF_MEMORY.
    r.fakeResults["glGetError"] = {GL_INVALID_VALUE, GL_OUT_OF_MEMORY};
    try {
        Texture::fromMemory("huge", bytes.data(), ImageFormat::RGBA8(), 2, 2);
        FAIL() << "no exception";
    } catch (const std::string& e) {
        EXPECT_EQ(e, "The texture map was too large (GL_OUT_OF_MEMORY)");
    }
    EXPECT_EQ(r.count("glDeleteTextures"), 1) << "the name made for it is freed";
    EXPECT_FALSE(Texture::getTextureByName("huge"));
}

TEST_F(TextureUpload, MissingFormatsAndOddTargetsFailSoftly) {
    // Missing bytes and format record one assertion and give an empty pointer. The empty texture
    // below records a second, yet still comes back, with RGBA8 in place of the absent format.
    EXPECT_FALSE(Texture::fromMemory("none", nullptr, nullptr, 4, 4));
    ASSERT_EQ(assertions().size(), 1u);
    auto empty = Texture::createEmpty("auto", 2, 2, Texture::Encoding());
    ASSERT_EQ(assertions().size(), 2u);
    EXPECT_EQ(empty->format(), ImageFormat::RGBA8()) << "storage needs a format";
    // Rectangle textures cannot mip-map: asking makes none and says so.
    std::vector<uint8_t> bytes(3 * 2 * 4, 9);
    GLRecorder r;
    GL_HOOK(r, glGenerateMipmap);
    auto rect = Texture::fromMemory("rect", bytes.data(), ImageFormat::RGBA8(), 3, 2, 1, 1, Texture::Encoding(),
                                    Texture::DIM_2D_RECT);
    // Rectangle textures make GL report errors for settings they do not support, such as
    // GL_REPEAT. The queue is drained so that they are not blamed on a later call.
    while (glGetError() != GL_NO_ERROR) {}
    EXPECT_EQ(rect->openGLTextureTarget(), GLenum(GL_TEXTURE_RECTANGLE));
    EXPECT_EQ(r.count("glGenerateMipmap"), 0);
    EXPECT_FALSE(rect->hasMipMaps());
    EXPECT_EQ(readBack(*rect), bytes);
}

TEST_F(TextureUpload, RectangleAndUnknownTargetsGetTheCallsOfEveryTexture) {
    std::vector<uint8_t> bytes(2 * 2 * 4, 3);
    GLRecorder r;
    GL_HOOK(r, glTexParameteri);
    GL_HOOK(r, glBindTexture);
    auto rect = Texture::fromMemory("rect", bytes.data(), ImageFormat::RGBA8(), 2, 2, 1, 1, Texture::Encoding(),
                                    Texture::DIM_2D_RECT, false);
    const auto params = r.only("glTexParameteri");
    for (GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R}) {
        EXPECT_NE(
            std::find(params.begin(), params.end(), glCall("glTexParameteri", GL_TEXTURE_RECTANGLE, wrap, GL_REPEAT)),
            params.end())
            << "TILE repeats on every target, GL accepting it or not: " << wrap;
    }
    while (glGetError() != GL_NO_ERROR) {}
    r.clear();
    // 0x1234 is no listed dimension, so its target is 0. GL rejects calls on that target, but they
    // are still made.
    auto odd = Texture::fromMemory("odd", bytes.data(), ImageFormat::RGBA8(), 2, 2, 1, 1, Texture::Encoding(),
                                   Texture::Dimension(0x1234), false);
    while (glGetError() != GL_NO_ERROR) {}
    EXPECT_EQ(odd->openGLTextureTarget(), 0u);
    EXPECT_EQ(r.count("glBindTexture"), 2) << "the upload and the adopting step bind on target 0 as on any";
    EXPECT_EQ(r.only("glBindTexture")[0], glCall("glBindTexture", 0, odd->openGLID()));
    EXPECT_GT(r.count("glTexParameteri"), 0) << "the sampler parameters are set as on any target";
}

TEST_F(TextureUpload, UploadsAreRegisteredByName) {
    const uint8_t texel[4] = {0, 0, 0, 0};
    {
        // The registry does not keep a texture alive: t and the array all hold the owning
        // pointers, and once both go out of scope the name is no longer found.
        auto t = Texture::fromMemory("registered-once", texel, ImageFormat::RGBA8(), 1, 1);
        EXPECT_EQ(Texture::getTextureByName("registered-once"), t);
        Array<std::shared_ptr<Texture>> all;
        Texture::getAllTextures(all);
        EXPECT_TRUE(all.contains(t));
    }
    EXPECT_FALSE(Texture::getTextureByName("registered-once"));
    Array<std::weak_ptr<Texture>> weak;
    Texture::getAllTextures(weak);
    // Destroyed textures are left out of the weak list rather than returned as expired entries.
    for (const auto& w : weak) EXPECT_FALSE(w.expired());
}

TEST(TextureRules, DimensionsAndTargets) {
    // Asking for 4 samples switches DIM_2D to the multisample target; 1 sample keeps the plain
    // one.
    EXPECT_EQ(Texture::dimensionToTarget(Texture::DIM_2D, 4), GLenum(GL_TEXTURE_2D_MULTISAMPLE));
    EXPECT_EQ(Texture::dimensionToTarget(Texture::DIM_2D, 1), GLenum(GL_TEXTURE_2D));
    EXPECT_EQ(Texture::dimensionToTarget(Texture::Dimension(0x1234)), 0u);
    // The text form of these dimensions has to read back as the same value. toDimension reports no
    // error for unknown text; it returns DIM_2D.
    for (auto d : {Texture::DIM_1D, Texture::DIM_2D, Texture::DIM_3D, Texture::DIM_2D_RECT, Texture::DIM_CUBE_MAP,
                   Texture::DIM_2D_ARRAY}) {
        EXPECT_EQ(Texture::toDimension(Texture::toString(d)), d);
    }
    EXPECT_EQ(Texture::toDimension("dim_3d"), Texture::DIM_2D) << "case matters";
    EXPECT_EQ(Texture::toDimension(""), Texture::DIM_2D);
    EXPECT_STREQ(Texture::toString(Texture::Dimension(7)), "ERROR");
}

} // namespace

#include "G3D/Image.h"
#include "G3D/Image3.h"
#include "GLG3DCORE/Milestone.h"
#include "GLG3DCORE/TextureInternal.h"

namespace {

TEST_F(TextureUpload, FloatImagesKeepTheirFloatsUnlessAnotherFormatIsAsked) {
    auto image = G3D::Image3::create(2, 1);
    image->set(0, 0, G3D::Color3(0.25f, 0.5f, 1.0f));
    image->set(1, 0, G3D::Color3(2.0f, 0.0f, -0.125f));
    // A view into the image's own memory, valid while image lives: 2 texels * 3 floats * 4 bytes =
    // 24.
    const auto* floats = reinterpret_cast<const uint8_t*>(image->getCArray());

    // A null format keeps the floats as they are, including 2.0 and -0.125.
    auto exact = Texture::fromImage("floats", image, nullptr, Texture::DIM_2D, false);
    ASSERT_TRUE(exact);
    EXPECT_EQ(exact->format(), ImageFormat::RGB32F());
    EXPECT_EQ(exact->width(), 2);
    EXPECT_EQ(exact->height(), 1);
    EXPECT_EQ(readBack(*exact), std::vector<uint8_t>(floats, floats + 24));

    auto bytes = Texture::fromImage("bytes", image, ImageFormat::RGB8(), Texture::DIM_2D, false);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->format(), ImageFormat::RGB8());
    // Byte 2 is the first texel's blue, byte 3 the second texel's red and byte 5 its blue, so
    // -0.125 lands on 0 instead of wrapping round.
    EXPECT_EQ(readBack(*bytes)[2], 255) << "1.0 is full intensity";
    EXPECT_EQ(readBack(*bytes)[3], 255) << "2.0 is clamped";
    EXPECT_EQ(readBack(*bytes)[5], 0) << "a negative value is clamped";

    EXPECT_FALSE(Texture::fromImage("none", std::shared_ptr<G3D::Image3>(), nullptr));
}

TEST_F(TextureUpload, ImagesAndPixelBuffersUploadLevelZero) {
    auto image = G3D::Image::create(3, 2, ImageFormat::RGB8());
    uint8_t* p = static_cast<uint8_t*>(image->pixels()->buffer());
    // The largest value is 17 * 13 = 221, so the bytes do not wrap and stay distinct.
    for (int i = 0; i < 18; ++i) p[i] = uint8_t(i * 13);
    auto fromImage = Texture::fromImage("img", image, nullptr, Texture::DIM_2D, false);
    EXPECT_EQ(readBack(*fromImage), std::vector<uint8_t>(p, p + 18));

    // The buffer constructor: TRILINEAR defaults, level 0 only, GL buffers
    // marked by milestones around the upload.
    Array<Array<std::shared_ptr<G3D::PixelTransferBuffer>>> levels(1);
    auto gpu = G3D::Core::GLPixelTransferBuffer::create(3, 2, ImageFormat::RGB8());
    // The buffer has to be unmapped before GL may read from it, so unmap comes before the upload.
    std::memcpy(gpu->mapWrite(), p, 18);
    gpu->unmap();
    levels[0].append(gpu);
    auto t = G3D::Core::TextureAccess::fromBuffers(levels, Texture::Encoding(), Texture::DIM_2D);
    EXPECT_EQ(t->cachedSamplerSettings().interpolateMode, InterpolateMode::TRILINEAR_MIPMAP);
    EXPECT_EQ(t->format(), ImageFormat::RGB8());
    ASSERT_TRUE(gpu->milestone());
    EXPECT_EQ(gpu->milestone()->name(), "Unbind GLPixelTransferBuffer");
    EXPECT_EQ(readBack(*t), std::vector<uint8_t>(p, p + 18));
}

TEST_F(TextureUpload, SamplerUpdatesSendOnlyWhatChanged) {
    auto t = Texture::createEmpty("s", 4, 4);
    glBindTexture(GL_TEXTURE_2D, t->openGLID());
    // Starting from the cached settings leaves the wrap mode as the one difference to send. The GL
    // calls take a target, so they reach whichever texture is bound there, hence the bind above.
    Sampler s = t->cachedSamplerSettings();
    // Setting xWrapMode alone changes all three GL axes.
    s.xWrapMode = G3D::WrapMode::CLAMP;
    GLRecorder r;
    GL_HOOK(r, glTexParameteri);
    GL_HOOK(r, glTexParameterf);
    t->updateSamplerParameters(s);
    EXPECT_EQ(r.calls, (std::vector<std::string>{
                           glCall("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE),
                           glCall("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE),
                           glCall("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE)}));
    r.clear();
    // The first update refreshed the cached settings, so sending the same ones again makes no
    // calls.
    t->updateSamplerParameters(s);
    EXPECT_TRUE(r.calls.empty());
    // The bias is a float and goes through glTexParameterf, so both entry points have to be
    // hooked.
    s.mipBias = 0.5f;
    t->updateSamplerParameters(s);
    EXPECT_EQ(r.calls, std::vector<std::string>{glCall("glTexParameterf", GL_TEXTURE_2D, GL_TEXTURE_LOD_BIAS, 0.5f)});
    glBindTexture(GL_TEXTURE_2D, 0);
}

} // namespace
