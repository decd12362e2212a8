/*
 * Moves texels between textures and CPU memory, GL buffers and the screen, then checks the bytes,
 * sizes and GL calls that result. In the fixture tests a failed library assertion lands in
 * assertions() as "expression|message" and the call carries on, so refusals can be inspected by
 * index and exact text. Where the GL traffic itself matters, a GLRecorder is hooked onto the entry
 * points after the setup calls and its call strings are compared. The last two tests need no such
 * state and check plain values: texel types and cube camera matrices.
 */
#include "GLRecorder.h"
#include "GLTestSupport.h"
#include "G3D/Any.h"
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include "G3D/CPUPixelTransferBuffer.h"
#include "G3D/Image.h"
#include "G3D/Matrix3.h"
#include "G3D/Vector2.h"
#include "G3D/Vector3.h"
#include "GLG3DCORE/GLPixelTransferBuffer.h"
#include "GLG3DCORE/RenderDevice.h"
#include "GLG3DCORE/Texture.h"
#include "GLG3DCORE/UniformTable.h"
#include <cstring>
#include <functional>

using G3D::CPUPixelTransferBuffer;
using G3D::ImageFormat;
using G3D::Rect2D;
using G3D::Core::Sampler;
using G3D::Core::TexelType;
using G3D::Core::Texture;
using G3D::Core::UniformTable;

namespace {

using TextureTransfer = GLTest;

// Copies the contents out because the mapped pointer may not be used after unmap(). It works
// through the base class, so the same helper serves CPU buffers and GL buffers.
std::vector<uint8_t> bytesOf(const G3D::PixelTransferBuffer& b) {
    const void* p = b.mapRead();
    std::vector<uint8_t> out(static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + b.size());
    b.unmap();
    return out;
}

TEST_F(TextureTransfer, SRGBReadsBackItsOwnBytes) {
    const uint8_t texels[] = {10, 20, 30, 40, 250, 128, 0, 255};
    auto t = Texture::fromMemory("s", texels, ImageFormat::SRGBA8(), 2, 1, 1, 1,
                                 Texture::Encoding(ImageFormat::SRGBA8()), Texture::DIM_2D, false);
    auto b = t->toPixelTransferBuffer();
    // The buffer is labelled RGBA8 although the texture is SRGBA8, but the bytes stay encoded: a
    // stored 10 comes back as 10, not as its linear value.
    EXPECT_EQ(b->format(), ImageFormat::RGBA8());
    EXPECT_EQ(bytesOf(*b), std::vector<uint8_t>(texels, texels + 8));
    auto image = t->toImage();
    EXPECT_EQ(image->width(), 2);
    EXPECT_EQ(std::memcmp(image->pixels()->buffer(), texels, 8), 0);
    // A third route, straight into caller memory, which must hold the whole level: 2 texels of 4
    // bytes make 8.
    uint8_t raw[8] = {};
    t->getTexImage(raw, nullptr);
    EXPECT_EQ(std::memcmp(raw, texels, 8), 0);
}

TEST_F(TextureTransfer, LevelSizesOfVolumesAndArrays) {
    auto volume = Texture::createEmpty("v", 16, 16, Texture::Encoding(ImageFormat::RGBA8()), Texture::DIM_3D, false, 8);
    // Level 2 halves each side twice, so 16 becomes 4. In a volume the depth shrinks too, from 8
    // to 2, whereas the array below keeps its 8 layers.
    auto b = volume->toPixelTransferBuffer(nullptr, 2);
    EXPECT_EQ(b->width(), 4);
    EXPECT_EQ(b->height(), 4);
    EXPECT_EQ(b->depth(), 2);
    auto array =
        Texture::createEmpty("a", 16, 16, Texture::Encoding(ImageFormat::RGBA8()), Texture::DIM_2D_ARRAY, false, 8);
    auto c = array->toPixelTransferBuffer(nullptr, 2);
    EXPECT_EQ(c->width(), 4);
    EXPECT_EQ(c->depth(), 8) << "arrays keep every layer";
}

TEST_F(TextureTransfer, PackAlignmentIsLoweredForTheReadAndRestored) {
    // A row of 5 RGB texels takes 15 bytes. With a pack alignment of 4, GL would start the second
    // row at byte 16 instead of 15, so the tightly packed 30 bytes would not match.
    std::vector<uint8_t> bytes(5 * 2 * 3);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i);
    auto t = Texture::fromMemory("odd", bytes.data(), ImageFormat::RGB8(), 5, 2, 1, 1, Texture::Encoding(),
                                 Texture::DIM_2D, false);
    // Set before the hook goes in, so this call is not recorded, and the value to be restored is
    // known.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    GLRecorder r;
    GL_HOOK(r, glPixelStorei);
    auto b = t->toPixelTransferBuffer();
    // The whole list is compared: one lowering, then one restore, and no other glPixelStorei call
    // during the read.
    EXPECT_EQ(r.calls, (std::vector<std::string>{glCall("glPixelStorei", GL_PACK_ALIGNMENT, 1),
                                                 glCall("glPixelStorei", GL_PACK_ALIGNMENT, 4)}));
    EXPECT_EQ(bytesOf(*b), bytes);
}

TEST_F(TextureTransfer, UpdateReplacesTexelsFromMemoryAndGLBuffers) {
    std::vector<uint8_t> zeros(4 * 4 * 4, 0);
    auto t = Texture::fromMemory("u", zeros.data(), ImageFormat::RGBA8(), 4, 4, 1, 1, Texture::Encoding(),
                                 Texture::DIM_2D, false);
    // The source covers only a 2x2 corner of the 4x4 texture. In the first row texels 0 and 1
    // (bytes 0 and 4) change, while texel 2 (byte 8) keeps its zero.
    auto cpu = CPUPixelTransferBuffer::create(2, 2, ImageFormat::RGBA8());
    std::memset(cpu->buffer(), 0x7F, cpu->size());
    t->update(cpu);
    auto back = bytesOf(*t->toPixelTransferBuffer());
    EXPECT_EQ(back[0], 0x7F);
    EXPECT_EQ(back[4 * 1 + 0], 0x7F);
    EXPECT_EQ(back[4 * 2], 0) << "outside the source";

    auto gpu = G3D::Core::GLPixelTransferBuffer::create(4, 4, ImageFormat::RGBA8());
    void* p = gpu->mapWrite();
    std::memset(p, 0x33, gpu->size());
    // GL cannot read from a buffer that is still mapped, so the unmap has to come before the
    // update.
    gpu->unmap();
    t->update(gpu);
    EXPECT_EQ(bytesOf(*t->toPixelTransferBuffer()), std::vector<uint8_t>(64, 0x33));
}

TEST_F(TextureTransfer, UpdateRefusesSourcesLargerThanTheLevel) {
    // No encoding is given here; the second report below shows that the default is RGBA8.
    auto t = Texture::createEmpty("small", 4, 4);
    // Only the width is too large, 8 against 4, which is enough for a refusal.
    auto big = CPUPixelTransferBuffer::create(8, 4, ImageFormat::RGBA8());
    t->update(big);
    ASSERT_EQ(assertions().size(), 1u);
    EXPECT_NE(assertions()[0].find("larger than level 0"), std::string::npos);
    auto rgb = CPUPixelTransferBuffer::create(4, 4, ImageFormat::RGB8());
    t->update(rgb);
    ASSERT_EQ(assertions().size(), 2u);
    // Reports accumulate, so the second one sits at index 1. The text includes the source
    // expression, so rewording the condition or the message in the library means changing it here
    // as well.
    EXPECT_EQ(assertions()[1], "format()->openGLBaseFormat == src->format()->openGLBaseFormat|Data must have the same "
                               "number of channels as the texture: this = RGBA8  src = RGB8");
}

TEST_F(TextureTransfer, MisuseIsReportedWithItsExpressionAndMessageAndTheCallGoesOn) {
    // One block of 64 bytes backs every texture made below: 4x4 texels need 64 bytes as RGBA8 and
    // 48 as RGB8.
    std::vector<uint8_t> texels(4 * 4 * 4, 0x40);
    auto flat = [&](Texture::Dimension d, const ImageFormat* f) {
        return Texture::fromMemory("m", texels.data(), f, 4, 4, 1, 1, Texture::Encoding(), d, false);
    };
    // The outer array has a single entry holding six pointers, one per face, all to the same
    // texels.
    auto cube = [&](const ImageFormat* f) {
        G3D::Array<G3D::Array<const void*>> faces;
        faces.append(G3D::Array<const void*>(6, texels.data()));
        return Texture::fromMemory("c", faces, f, 4, 4, 1, 1, Texture::Encoding(), Texture::DIM_CUBE_MAP, false,
                                   Texture::Preprocess::defaults(), false);
    };
    // Each case pairs a misuse with the exact report expected. The lambdas capture locals by
    // reference, so they may only run inside this test.
    struct Case {
        const char* what;
        std::function<void()> misuse;
        std::string report;
    } cases[] = {
        {"an sRGB read of a linear texture",
         [&] { flat(Texture::DIM_2D, ImageFormat::RGBA8())->toPixelTransferBuffer(ImageFormat::SRGBA8()); },
         "!isSRGBFormat(outFormat) || isSRGBFormat(format())|glGetTexImage doesn't do sRGB conversion, so we need to "
         "first copy an RGB texture to sRGB on the GPU. However, this functionality is broken as of the time of "
         "writing this code"},
        {"an sRGB cube map read as linear bytes",
         [&] { cube(ImageFormat::SRGB8())->toPixelTransferBuffer(ImageFormat::RGB8()); },
         "outFormat == ImageFormat::RGB32F()|CubeMap sRGB -> RGB conversion only supported for RGB32F format output"},
        {"an update of a rectangle texture",
         [&] {
             auto src = CPUPixelTransferBuffer::create(4, 4, ImageFormat::RGBA8());
             flat(Texture::DIM_2D_RECT, ImageFormat::RGBA8())->update(src);
             // The update goes on after its report, so errors it leaves in GL are drained before
             // the next case runs.
             while (glGetError() != GL_NO_ERROR) {}
         },
         "dimension() == DIM_3D || dimension() == DIM_2D_ARRAY|Texture::update only works with 2D, 3D, cubemap, and "
         "2D array textures"},
        {"a resize of a cube map", [&] { cube(ImageFormat::RGB8())->resize(8, 8); },
         "m_dimension != DIM_CUBE_MAP|Cannot resize cube map textures"},
        {"a camera for no cube face",
         [&] {
             // Six faces exist, numbered 0 to 5, so 9 matches none. The report has an empty
             // message, hence nothing after the bar.
             G3D::Matrix3 m;
             Texture::getCameraRotation(G3D::CubeFace(9), m);
         },
         "false|"},
    };
    for (const Case& c : cases) {
        assertions().clear();
        c.misuse();
        // Exactly one report also means that creating the texture reported nothing. ASSERT stops
        // the test here, so that index 0 is not read from an empty list.
        ASSERT_EQ(assertions().size(), 1u) << c.what;
        EXPECT_EQ(assertions()[0], c.report) << c.what;
    }
    auto resized = cube(ImageFormat::RGB8());
    resized->resize(8, 8);
    EXPECT_EQ(resized->width(), 8) << "the resize goes on after the report";
    // Reading one face of the new size gives 8 * 8 texels of 3 bytes, 192 in all.
    EXPECT_EQ(bytesOf(*resized->toPixelTransferBuffer(nullptr, 0, G3D::CubeFace::NEG_Z)).size(), 8u * 8 * 3);
    // With a depth the same report is followed by one call per face.
    GLRecorder r;
    GL_HOOK(r, glTexImage3D);
    cube(ImageFormat::RGB8())->resize(8, 8, 2);
    // Drains whatever errors the calls raised, so they do not linger; only the recorded arguments
    // count here.
    while (glGetError() != GL_NO_ERROR) {}
    ASSERT_EQ(r.calls.size(), 6u);
    for (int f = 0; f < 6; ++f) {
        // The six face targets are consecutive GL enums, so adding f to the first one walks
        // through them in order. The null pointer allocates storage without uploading texels.
        EXPECT_EQ(r.calls[size_t(f)], glCall("glTexImage3D", GL_TEXTURE_CUBE_MAP_POSITIVE_X + f, 0, GL_RGB8, 8, 8, 2, 0,
                                             GL_RGB, GL_UNSIGNED_BYTE, (const void*)nullptr));
    }
}

TEST_F(TextureTransfer, ResizeCountsTheDifferenceAndSkipsNoChange) {
    auto t = Texture::createEmpty("r", 8, 8);
    // The total spans all textures alive in the process, so only the difference from this point
    // means anything.
    const int64_t before = Texture::sizeOfAllTexturesInMemory();
    {
        GLRecorder r;
        GL_HOOK(r, glTexImage2D);
        GL_HOOK(r, glBindTexture);
        // Both the two-argument form and an explicit depth of 1 must count as the same size,
        // without even binding the texture.
        t->resize(8, 8);
        t->resize(8, 8, 1);
        EXPECT_TRUE(r.calls.empty());
    }
    t->resize(16, 4);
    // Both sizes hold 64 texels, so the expected difference is 0. Adding the new size without
    // taking off the old one would show up as 256 bytes.
    EXPECT_EQ(Texture::sizeOfAllTexturesInMemory() - before, (16 * 4 - 8 * 8) * 4);
    // The mean described the old contents, so after a resize it reads as not-a-number.
    EXPECT_TRUE(std::isnan(t->mean().r));
    t->resize(32, 2, 1);
    EXPECT_EQ(t->width(), 32);
    EXPECT_EQ(bytesOf(*t->toPixelTransferBuffer()).size(), 32u * 2 * 4);
}

TEST_F(TextureTransfer, ScreenCopiesCountRowsFromDifferentEdges) {
    G3D::Core::RenderDevice rd;
    rd.init(64, 64);
    rd.push2D();
    // Top half red, bottom half blue, as the device counts rows.
    rd.setClip2D(Rect2D::xywh(0, 0, 64, 32));
    rd.setColorClearValue(G3D::Color4(1, 0, 0, 1));
    rd.clear(true, false, false);
    rd.setClip2D(Rect2D::xywh(0, 32, 64, 32));
    rd.setColorClearValue(G3D::Color4(0, 0, 1, 1));
    rd.clear(true, false, false);
    // The clip is lifted again before leaving 2D mode.
    rd.setClip2D(Rect2D::inf());
    rd.pop2D();

    auto byFormat = Texture::createEmpty("f", 4, 4);
    // The same rectangle goes to two overloads. The one taking a format counts rows from the
    // framebuffer's bottom, the one taking a face from the viewport's top, so one copy lands in
    // blue and the other in red. Its 4 rows lie well inside either 32-row half.
    byFormat->copyFromScreen(Rect2D::xywh(0, 0, 4, 4), ImageFormat::RGBA8());
    auto byFace = Texture::createEmpty("c", 4, 4);
    byFace->copyFromScreen(Rect2D::xywh(0, 0, 4, 4), G3D::CubeFace::POS_X);
    // The framebuffer's bottom rows are blue; the viewport's top rows red.
    EXPECT_EQ(bytesOf(*byFormat->toPixelTransferBuffer())[2], 255);
    // Byte 0 of an RGBA texel is red; the check before it reads byte 2, which is blue.
    EXPECT_EQ(bytesOf(*byFace->toPixelTransferBuffer())[0], 255);
    EXPECT_EQ(byFormat->width(), 4);
}

TEST_F(TextureTransfer, ShaderArgumentsByPrefixStyle) {
    auto t = Texture::createEmpty("args", 8, 4);
    UniformTable structStyle;
    // A prefix ending in a dot selects the struct style: everything, notNull included, is a
    // uniform, and no macro is defined.
    t->setShaderArgs(structStyle, "tex.", Sampler(G3D::WrapMode::CLAMP, G3D::InterpolateMode::NEAREST_NO_MIPMAP));
    const char* structNames[] = {"tex.notNull",       "tex.sampler", "tex.readMultiplyFirst",
                                 "tex.readAddSecond", "tex.size",    "tex.invSize"};
    EXPECT_EQ(structStyle.uniformArgs().size(), 6);
    for (const char* n : structNames) EXPECT_TRUE(structStyle.uniformArgs().containsKey(n)) << n;
    EXPECT_EQ(structStyle.uniform("tex.notNull").type, GLenum(GL_BOOL));
    EXPECT_EQ(structStyle.uniform("tex.size").type, GLenum(GL_FLOAT_VEC2));
    const UniformTable::Arg& invSize = structStyle.uniform("tex.invSize");
    EXPECT_EQ(invSize.value.size(), 2);
    // The texture is 8 by 4, so the inverses are 1/8 and 1/4. Both are exact in binary, which
    // allows comparing with EXPECT_EQ.
    EXPECT_EQ(invSize.floatAt(0), 0.125f);
    EXPECT_EQ(invSize.floatAt(1), 0.25f);
    EXPECT_TRUE(structStyle.uniform("tex.readMultiplyFirst").optional);
    EXPECT_EQ(structStyle.uniform("tex.sampler").texture, t);
    EXPECT_EQ(structStyle.macroArgs().size(), 0);

    UniformTable flat;
    // With an underscore prefix notNull becomes a macro instead of a uniform, the texture goes
    // under "tex_buffer", and the sizes gain a third component, 1 for this flat texture.
    t->setShaderArgs(flat, "tex_", Sampler(G3D::WrapMode::CLAMP, G3D::InterpolateMode::NEAREST_NO_MIPMAP));
    std::string notNull;
    EXPECT_TRUE(flat.getMacro("tex_notNull", notNull));
    EXPECT_EQ(notNull, "1");
    EXPECT_TRUE(flat.uniformArgs().containsKey("tex_buffer"));
    EXPECT_FALSE(flat.uniformArgs().containsKey("tex_notNull"));
    const UniformTable::Arg& size = flat.uniform("tex_size");
    EXPECT_EQ(size.value.size(), 3);
    EXPECT_EQ(size.floatAt(0), 8.0f);
    EXPECT_EQ(size.floatAt(2), 1.0f);
    EXPECT_EQ(flat.uniform("tex_invSize").type, GLenum(GL_FLOAT_VEC3));

    // A mip-mapping sampler on a texture without mip-maps is refused.
    UniformTable refused;
    t->setShaderArgs(refused, "t.", Sampler::defaults());
    // A count of one also proves that the two earlier calls, whose sampler needs no mip-maps,
    // reported nothing.
    ASSERT_EQ(assertions().size(), 1u);
    EXPECT_EQ(assertions()[0],
              "!sampler.interpolateMode.requiresMipMaps() || val->hasMipMaps()|Tried to bind a Texture without "
              "mipmaps using a Sampler that requires them");
}

TEST(TexelTypes, ByNumberFormatAndComponentType) {
    // The texel type follows the encoding's format, so GL name 0 will do. Normalized RGBA8 reads
    // as FLOAT; only the integer formats give integer types.
    EXPECT_EQ(Texture::fromGLTexture(0, 1, 1, Texture::Encoding(ImageFormat::RGBA8()), Texture::DIM_2D)->texelType(),
              TexelType::FLOAT);
    EXPECT_EQ(Texture::fromGLTexture(0, 1, 1, Texture::Encoding(ImageFormat::R32UI()), Texture::DIM_2D)->texelType(),
              TexelType::UNSIGNED_INTEGER);
    EXPECT_EQ(Texture::fromGLTexture(0, 1, 1, Texture::Encoding(ImageFormat::R32I()), Texture::DIM_2D)->texelType(),
              TexelType::INTEGER);
    EXPECT_STREQ(TexelType(TexelType::UNSIGNED_INTEGER).toString(), "UNSIGNED_INTEGER");
    EXPECT_EQ(TexelType("INTEGER"), TexelType::INTEGER);
    // An unknown name falls back to FLOAT instead of failing.
    EXPECT_EQ(TexelType("nonsense"), TexelType::FLOAT);
    EXPECT_EQ(TexelType(G3D::Any("UNSIGNED_INTEGER")), TexelType::UNSIGNED_INTEGER);
    EXPECT_EQ(TexelType(TexelType(TexelType::FLOAT).toAny()), TexelType::FLOAT);
    TexelType t = TexelType::FLOAT;
    // Stepping follows the order FLOAT, INTEGER, UNSIGNED_INTEGER, so reordering the values would
    // break this.
    ++t;
    EXPECT_EQ(t, TexelType::INTEGER);
    EXPECT_EQ(t + 1, TexelType::UNSIGNED_INTEGER);
    G3D::BinaryOutput out;
    TexelType(TexelType::UNSIGNED_INTEGER).serialize(out);
    EXPECT_EQ(out.size(), 4);
    // The reader's byte order has to match the writer's, or the 4-byte value would come back
    // scrambled.
    G3D::BinaryInput in(out.getCArray(), out.size(), G3D::G3D_LITTLE_ENDIAN);
    TexelType back;
    back.deserialize(in);
    EXPECT_EQ(back, TexelType::UNSIGNED_INTEGER);
}

TEST(CubeCameras, PositiveZIsTheFlippedNegatedIdentity) {
    G3D::Matrix3 m;
    Texture::getCameraRotation(G3D::CubeFace::POS_Z, m);
    // A half turn about z is diag(-1, -1, 1), and negating it gives diag(1, 1, -1). The float sine
    // of pi is not quite zero, hence the tolerance.
    const G3D::Matrix3 expected = G3D::Matrix3::fromAxisAngle(G3D::Vector3::unitZ(), float(M_PI)) * -1.0f;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(m[r][c], expected[r][c], 1e-6f);
    }
    // Every face turns the view into a proper rotation's negation.
    for (int f = 0; f < 6; ++f) {
        Texture::getCameraRotation(G3D::CubeFace(f), m);
        // A rotation has determinant 1, and negating a 3x3 matrix multiplies that by (-1)^3,
        // giving -1.
        EXPECT_NEAR(m.determinant(), -1.0f, 1e-5f) << f;
    }
}

} // namespace
