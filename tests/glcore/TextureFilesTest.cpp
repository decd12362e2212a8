/*
 * Writes small pictures into a temporary directory, loads them through the texture file functions
 * and reads the texels back. The file name decides much of the result: a star asks for a cube map
 * or a stacked array, and angle brackets name a built-in picture instead of a path. Texel values
 * differ by face, layer or column, so swapped or mirrored data shows up as a byte mismatch.
 * Failures reach the caller as an empty pointer, an Image::Error or a plain string, and the later
 * tests pin down which.
 */
#include "GLTestSupport.h"
#include "G3D/Image.h"
#include "GLG3DCORE/GLPixelTransferBuffer.h"
#include "GLG3DCORE/Texture.h"
#include <FreeImage.h>
#include <array>
#include <fstream>

using G3D::CubeMapConvention;
using G3D::Image;
using G3D::ImageFormat;
using G3D::Core::Texture;

namespace {

// A 2 x 2 picture (cube faces are square) whose left column is `left`
// and right column `right`.
void twoTexels(const std::string& path, std::array<unsigned char, 3> left, std::array<unsigned char, 3> right) {
    // Bytes run row by row, so left {1,2,3} and right {4,5,6} give 1 2 3 4 5 6 twice, 12 bytes.
    // Equal rows keep the expected bytes independent of vertical order.
    std::vector<unsigned char> rgb;
    for (int row = 0; row < 2; ++row) {
        rgb.insert(rgb.end(), left.begin(), left.end());
        rgb.insert(rgb.end(), right.begin(), right.end());
    }
    writePPM(path, 2, 2, rgb);
}

// Reads level 0 of one face as RGB8, whatever the texture stores. The vector is sized from the
// buffer first because getData writes through a raw pointer.
std::vector<uint8_t> face(const Texture& t, G3D::CubeFace f) {
    auto b = t.toPixelTransferBuffer(ImageFormat::RGB8(), 0, f);
    std::vector<uint8_t> out(b->size());
    b->getData(out.data());
    return out;
}

class TextureFiles : public GLTest {
protected:
    quilltest::TempDir dir{"quill-glcore"};
};

TEST_F(TextureFiles, AnUnrealPatternMakesACubeMapWithMirroredFaces) {
    // Listed in face index order, so the blue byte of the right column is the face number: 0 for
    // east, 5 for north.
    const char* const names[6] = {"east", "west", "up", "down", "south", "north"};
    for (int f = 0; f < 6; ++f)
        twoTexels(dir.file(std::string("sky_") + names[f] + ".png"), {10, 20, 30}, {40, 50, uint8_t(f)});
    auto t = Texture::fromFile(dir.file("sky_*.png"), Texture::Encoding(), Texture::DIM_2D, false);
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->isCubeMap());
    // POS_X is the east file, mirrored left to right.
    EXPECT_EQ(face(*t, G3D::CubeFace::POS_X), (std::vector<uint8_t>{40, 50, 0, 10, 20, 30, 40, 50, 0, 10, 20, 30}));
    EXPECT_EQ(face(*t, G3D::CubeFace::NEG_Z), (std::vector<uint8_t>{40, 50, 5, 10, 20, 30, 40, 50, 5, 10, 20, 30}));
    EXPECT_EQ(Texture::determineCubeConvention(dir.file("sky_*.png")), CubeMapConvention::UNREAL);
}

TEST_F(TextureFiles, APatternWithoutCubeFacesStacksA2DArray) {
    // Written in reverse so that creation order cannot pass for name order.
    twoTexels(dir.file("sky_2.png"), {2, 2, 2}, {2, 2, 2});
    twoTexels(dir.file("sky_1.png"), {1, 1, 1}, {1, 1, 1});
    auto t = Texture::fromFile(dir.file("sky_*.png"), Texture::Encoding(), Texture::DIM_2D, false);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->dimension(), Texture::DIM_2D_ARRAY);
    EXPECT_EQ(t->depth(), 2);
    EXPECT_TRUE(t->hasMipMaps()) << "arrays always get mip-maps";
    // Without a face argument the buffer holds both layers: 2 layers of 4 texels of 3 bytes, 24 in
    // all.
    auto b = t->toPixelTransferBuffer(ImageFormat::RGB8());
    std::vector<uint8_t> bytes(b->size());
    b->getData(bytes.data());
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}))
        << "layers in name order";
    // A pattern that matches nothing gives an empty pointer, whereas a missing plain file throws
    // Image::Error.
    EXPECT_FALSE(Texture::fromFile(dir.file("none_*.png"))) << "nothing to stack";
}

TEST_F(TextureFiles, WhiteAndDimensionRules) {
    auto cube = Texture::fromFile("<white>", Texture::Encoding(), Texture::DIM_CUBE_MAP, false);
    EXPECT_TRUE(cube->isCubeMap());
    EXPECT_EQ(cube->width(), 1);
    EXPECT_EQ(face(*cube, G3D::CubeFace::NEG_Y), (std::vector<uint8_t>{255, 255, 255}));
    twoTexels(dir.file("brush.png"), {1, 2, 3}, {4, 5, 6});
    // A single file cannot fill six faces, so the cube request falls back to 2D. The name is the
    // file name without directory and extension.
    auto flat = Texture::fromFile(dir.file("brush.png"), Texture::Encoding(), Texture::DIM_CUBE_MAP, false);
    EXPECT_EQ(flat->dimension(), Texture::DIM_2D);
    EXPECT_EQ(flat->name(), "brush");
}

TEST_F(TextureFiles, ExrFilesAreStoredInFloat) {
    FIBITMAP* bmp = FreeImage_AllocateT(FIT_RGBF, 2, 2);
    // Treating the bits as one run of four pixels works because a row of 2 x 12 = 24 bytes needs
    // no padding to FreeImage's 4-byte row alignment.
    FIRGBF* px = reinterpret_cast<FIRGBF*>(FreeImage_GetBits(bmp));
    // Green and blue lie outside 0 to 1, where an 8-bit format would clamp them, and are equal in
    // all four pixels, so the checks below do not depend on row order.
    for (int i = 0; i < 4; ++i) px[i] = FIRGBF{0.25f * float(i), 2.0f, -1.0f};
    const std::string path = dir.file("light.EXR");
    ASSERT_TRUE(FreeImage_Save(FIF_EXR, bmp, path.c_str(), EXR_FLOAT));
    FreeImage_Unload(bmp);
    auto t = Texture::fromFile(path, Texture::Encoding(), Texture::DIM_2D, false);
    EXPECT_EQ(t->format(), ImageFormat::RGBA32F());
    auto b = t->toPixelTransferBuffer(ImageFormat::RGB32F());
    std::vector<float> v(b->size() / 4);
    b->getData(v.data());
    EXPECT_FLOAT_EQ(v[1], 2.0f) << "values above 1 survive";
    EXPECT_FLOAT_EQ(v[2], -1.0f);
}

TEST_F(TextureFiles, TwoFilesPackColourAndMask) {
    writePGM(dir.file("mask.pgm"), 2, 2, {0, 200, 0, 200});
    // The built-in white takes on the mask's 2 x 2 size, so the equal-size rule for two files does
    // not refuse it.
    auto white = Texture::fromTwoFiles("<white>", dir.file("mask.pgm"), Texture::Encoding(), Texture::DIM_2D, false);
    ASSERT_TRUE(white);
    EXPECT_EQ(white->format(), ImageFormat::SRGBA8());
    auto b = white->toPixelTransferBuffer(ImageFormat::RGBA8());
    std::vector<uint8_t> bytes(b->size());
    b->getData(bytes.data());
    EXPECT_EQ(bytes,
              (std::vector<uint8_t>{255, 255, 255, 0, 255, 255, 255, 200, 255, 255, 255, 0, 255, 255, 255, 200}));

    twoTexels(dir.file("colour.png"), {1, 2, 3}, {4, 5, 6});
    auto packed = Texture::fromTwoFiles(dir.file("colour.png"), dir.file("mask.pgm"), Texture::Encoding(),
                                        Texture::DIM_2D, false);
    ASSERT_TRUE(packed);
    auto p = packed->toPixelTransferBuffer(ImageFormat::RGBA8());
    // Reuses the vector sized for the white texture. This fits because both are 2 x 2 RGBA8, 16
    // bytes; a bigger second picture would need a resize first.
    p->getData(bytes.data());
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3, 0, 4, 5, 6, 200, 1, 2, 3, 0, 4, 5, 6, 200}));
    EXPECT_EQ(packed->name(), dir.file("colour.png"));
}

TEST_F(TextureFiles, AWhiteColourPacksEachCubeFaceOfTheMask) {
    for (const char* suffix : {"east", "west", "up", "down", "south", "north"})
        writePGM(dir.file(std::string("mask_") + suffix + ".pgm"), 2, 2, {0, 200, 0, 200});
    auto cube =
        Texture::fromTwoFiles("<white>", dir.file("mask_*.pgm"), Texture::Encoding(), Texture::DIM_CUBE_MAP, false);
    ASSERT_TRUE(cube) << "white faces take the mask of each face";
    EXPECT_TRUE(cube->isCubeMap());
    for (int f = 0; f < 6; ++f) {
        // A null format reads the texture in its own format, four bytes per texel here, so 2 x 2
        // gives the 16 checked next.
        auto b = cube->toPixelTransferBuffer(nullptr, 0, G3D::CubeFace(f));
        std::vector<uint8_t> bytes(b->size());
        b->getData(bytes.data());
        ASSERT_EQ(bytes.size(), 16u) << f;
        for (size_t i = 0; i < 16; i += 4) {
            EXPECT_EQ(bytes[i], 255) << f;
            // Mirroring a face swaps the 0 and 200 columns, and this holds in either order.
            EXPECT_TRUE(bytes[i + 3] == 0 || bytes[i + 3] == 200) << f;
        }
    }
}

TEST_F(TextureFiles, TwoFilesOfDifferentSizesMakeNoTexture) {
    writePPM(dir.file("big.ppm"), 64, 64, std::vector<unsigned char>(64 * 64 * 3, 9));
    writePGM(dir.file("small.pgm"), 32, 32, std::vector<unsigned char>(32 * 32, 9));
    EXPECT_FALSE(Texture::fromTwoFiles(dir.file("big.ppm"), dir.file("small.pgm")));
    ASSERT_EQ(assertions().size(), 1u);
    EXPECT_NE(assertions()[0].find("must be the same size. (Loading " + dir.file("big.ppm")), std::string::npos);
    EXPECT_FALSE(Texture::fromTwoFiles(dir.file("big.ppm"), dir.file("missing.pgm"))) << "unreadable: empty";
}

TEST_F(TextureFiles, FailuresReachTheCallerAsTheirKind) {
    EXPECT_THROW(Texture::fromFile(dir.file("missing.png")), Image::Error);
    // A picture is written and then overwritten with text, so the file exists but cannot be
    // decoded.
    writePPM(dir.file("junk.png"), 1, 1, {1, 2, 3});
    { std::ofstream(dir.file("junk.png"), std::ios::trunc) << "not a picture"; }
    EXPECT_THROW(Texture::fromFile(dir.file("junk.png")), Image::Error);
    std::string names[6];
    Texture::CubeMapInfo info;
    try {
        Texture::cubeMapFilenames(dir.file("sky.png"), names, info);
        FAIL();
    } catch (const Image::Error& e) {
        EXPECT_EQ(e.reason.rfind("Cube map filenames must contain \"*\"", 0), 0u);
        EXPECT_EQ(e.filename, dir.file("sky.png"));
    }
    try {
        // This one throws a plain std::string, so a handler for Image::Error alone would miss it.
        Texture::determineCubeConvention(dir.file("nothing_*.png"));
        FAIL();
    } catch (const std::string& e) {
        EXPECT_EQ(e, "File not found");
    }
}

TEST_F(TextureFiles, CubeFacesOfDifferentSizesAreRefused) {
    const char* const names[6] = {"+x", "-x", "+y", "-y", "+z", "-z"};
    for (int f = 0; f < 6; ++f)
        writePPM(dir.file(std::string("c") + names[f] + ".png"), f == 3 ? 4 : 2, 2,
                 std::vector<unsigned char>(size_t(f == 3 ? 4 : 2) * 2 * 3, 7));
    EXPECT_THROW(Texture::fromFile(dir.file("c*.png"), Texture::Encoding(), Texture::DIM_CUBE_MAP, false),
                 Image::Error);
}

TEST_F(TextureFiles, SupportedImagesByExtension) {
    // The content is one letter, so the answer rests on the name and on the file existing. The
    // endings .JPG and .tga pass; .jpeg and a missing extension do not.
    for (const char* n : {"a.JPG", "b.jpeg", "c.tga", "d"}) std::ofstream(dir.file(n)) << "x";
    EXPECT_TRUE(Texture::isSupportedImage(dir.file("a.JPG")));
    EXPECT_FALSE(Texture::isSupportedImage(dir.file("b.jpeg")));
    EXPECT_TRUE(Texture::isSupportedImage(dir.file("c.tga")));
    EXPECT_FALSE(Texture::isSupportedImage(dir.file("d")));
    EXPECT_FALSE(Texture::isSupportedImage(dir.file("missing.png")));
}

TEST(CubeMapInfo, ConventionTable) {
    EXPECT_EQ(Texture::cubeMapInfo(CubeMapConvention::QUAKE).name, "Quake");
    EXPECT_EQ(Texture::cubeMapInfo(CubeMapConvention::QUAKE).face[0].suffix, "bk");
    EXPECT_EQ(Texture::cubeMapInfo(CubeMapConvention::UNREAL).face[5].suffix, "north");
    EXPECT_EQ(Texture::cubeMapInfo(CubeMapConvention::G3D).face[3].suffix, "-y");
    EXPECT_EQ(Texture::cubeMapInfo(CubeMapConvention::DIRECTX).face[4].suffix, "PZ");
    for (int f = 0; f < 6; ++f) {
        EXPECT_TRUE(Texture::cubeMapInfo(CubeMapConvention::G3D).face[f].flipX);
        EXPECT_FALSE(Texture::cubeMapInfo(CubeMapConvention::G3D).face[f].flipY);
    }
    std::string before, after;
    // With two stars the split is at the last one, and that star lands in neither part.
    Texture::splitFilenameAtWildCard("a*b*c.png", before, after);
    EXPECT_EQ(before, "a*b");
    EXPECT_EQ(after, "c.png");
}

} // namespace
