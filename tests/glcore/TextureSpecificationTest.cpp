// Texture encodings, specifications, preprocessing and visualization
// settings as values and text; no GL context is needed.
#include "G3D/Any.h"
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include "G3D/System.h"
#include "GLG3DCORE/Texture.h"
#include "GLG3DCORE/UniformTable.h"
#include "GLTestSupport.h"
#include "TempDir.h"
#include <gtest/gtest.h>
#include <glad/gl.h>
#include <fstream>

using G3D::Any;
using G3D::Color4;
using G3D::ImageFormat;
using G3D::Core::Texture;
using G3D::Core::UniformTable;

namespace {

using Encoding = Texture::Encoding;
using Specification = Texture::Specification;
using Preprocess = Texture::Preprocess;
using Visualization = Texture::Visualization;

// Parsing is lenient here: an unknown format name gives a null format, the same as AUTO, with no
// error.
TEST(TextureEncoding, TextForms) {
    EXPECT_EQ(Encoding(Any::parse("\"AUTO\"")).format, nullptr);
    EXPECT_EQ(Encoding(Any::parse("\"RGBA8\"")).format, ImageFormat::RGBA8());
    EXPECT_EQ(Encoding(Any::parse("\"NOT_A_FORMAT\"")).format, nullptr);
    // A bare number fills all four multipliers, alpha included, and leaves the offset at zero.
    const Encoding two(Any::parse("2"));
    EXPECT_EQ(two.readMultiplyFirst, Color4(2, 2, 2, 2));
    EXPECT_EQ(two.readAddSecond, Color4(0, 0, 0, 0));
    EXPECT_EQ(two.frame, G3D::FrameName::NONE);
    EXPECT_EQ(Encoding(Any::parse("color4(1, 0.5, 0, 1)")).readMultiplyFirst, Color4(1, 0.5f, 0, 1));
    // A three-part colour gets alpha 1. The lower-case color4 above reads just like Color4.
    EXPECT_EQ(Encoding(Any::parse("Radiance3(1, 2, 3)")).readMultiplyFirst, Color4(1, 2, 3, 1));
    // The table's own name is not checked and the unknown key extra is ignored, unlike in
    // Specification, where both are refused.
    const Encoding table(Any::parse("Anything { frame = \"TANGENT\"; readAddSecond = Color4(0.5, 0.5, 0.5, 0); "
                                    "format = \"R8\"; extra = 5; }"));
    EXPECT_EQ(table.frame, G3D::FrameName::TANGENT);
    EXPECT_EQ(table.readAddSecond, Color4(0.5f, 0.5f, 0.5f, 0));
    EXPECT_EQ(table.format, ImageFormat::R8());
    // Frame names are case-sensitive, and an unknown one becomes NONE without an error.
    EXPECT_EQ(Encoding(Any::parse("{ frame = \"tangent\"; }")).frame, G3D::FrameName::NONE);
    EXPECT_NE(parseFailure<Encoding>("true"), "");

    // Key order is part of the written form, so it is compared as a list. A null format is written
    // as NULL, not as the AUTO it was read from.
    const Any written = Encoding(Any::parse("\"AUTO\"")).toAny();
    EXPECT_EQ(written.name(), "Texture::Encoding");
    std::vector<std::string> keys;
    for (const auto& kv : written.table()) keys.push_back(kv.first);
    EXPECT_EQ(keys, (std::vector<std::string>{"frame", "readMultiplyFirst", "readAddSecond", "format"}));
    EXPECT_EQ(written["format"].string(), "NULL");
    EXPECT_EQ(Encoding(Any::parse(table.toAny().unparse())), table);
}

// Points the app data directory at a scratch directory, where relative file names are looked up.
// The setting is static and outlives the test, so TearDown must replace it or later tests would
// resolve names here.
class TextureSpecificationFiles : public ::testing::Test {
protected:
    void SetUp() override { G3D::System::setAppDataDir(dir.path()); }
    void TearDown() override { G3D::System::setAppDataDir(""); }
    quilltest::TempDir dir{"texture-spec"};
};

TEST_F(TextureSpecificationFiles, StringsNumbersAndColours) {
    // Empty files are enough: building a specification resolves names and does not decode
    // pictures.
    std::ofstream(dir.file("sky_up.png")) << "";
    std::ofstream(dir.file("plain.png")) << "";
    struct Case {
        std::string text;
        std::string filename;
        Texture::Dimension dimension;
    };
    // Text in angle brackets is not treated as a path, so the star in <anything * else> selects
    // nothing. <whiteCube> becomes <white> plus a cube dimension. The other names gain the
    // directory, and a star in them selects DIM_CUBE_MAP even with a single face on disk.
    const Case cases[] = {
        {"\"<whiteCube>\"", "<white>", Texture::DIM_CUBE_MAP},
        {"\"<white>\"", "<white>", Texture::DIM_2D},
        {"\"<anything * else>\"", "<anything * else>", Texture::DIM_2D},
        {"\"plain.png\"", dir.path() + "/plain.png", Texture::DIM_2D},
        {"\"sky_*.png\"", dir.path() + "/sky_*.png", Texture::DIM_CUBE_MAP},
    };
    for (const Case& c : cases) {
        const Specification s(Any::parse(c.text));
        EXPECT_EQ(s.filename, c.filename) << c.text;
        EXPECT_EQ(s.dimension, c.dimension) << c.text;
    }
    // A number stands for the built-in white texture scaled by it, so 0.5 becomes <white> with 0.5
    // in all four multipliers.
    const Specification half(Any::parse("0.5"));
    EXPECT_EQ(half.filename, "<white>");
    EXPECT_EQ(half.encoding.readMultiplyFirst, Color4(0.5f, 0.5f, 0.5f, 0.5f));
    Specification expected;
    expected.filename = "<white>";
    expected.encoding.readMultiplyFirst = Color4(0.5f, 0.5f, 0.5f, 0.5f);
    EXPECT_EQ(half, expected) << "everything else at its default";
    EXPECT_EQ(Specification(Any::parse("Color3(1, 0, 0)")).encoding.readMultiplyFirst, Color4(1, 0, 0, 1));
}

TEST(TextureSpecification, TablesAndWhatTheyRefuse) {
    const Specification s(
        Any::parse("Texture::Specification { encoding = 2; assumeSRGBSpaceForAuto = true; dimension = \"DIM_3D\"; "
                   "generateMipMaps = false; preprocess = Texture::Preprocess::gamma(2.2); visualization = sRGB(); "
                   "cachable = false; }"));
    EXPECT_EQ(s.encoding.readMultiplyFirst, Color4(2, 2, 2, 2));
    EXPECT_TRUE(s.assumeSRGBSpaceForAuto);
    EXPECT_EQ(s.dimension, Texture::DIM_3D);
    EXPECT_FALSE(s.generateMipMaps);
    EXPECT_EQ(s.preprocess, Preprocess::gamma(2.2f));
    EXPECT_EQ(s.visualization, Visualization::sRGB());
    EXPECT_FALSE(s.cachable);
    // Dimension names are case-sensitive and an unknown one falls back to DIM_2D without an error,
    // so a typing slip shows only in the result.
    EXPECT_EQ(Specification(Any::parse("Texture::Specification { dimension = \"dim_3d\"; }")).dimension,
              Texture::DIM_2D);
    EXPECT_EQ(Specification(Any::parse("Texture::Specification { filename = \"faces_*.png\"; }")).dimension,
              Texture::DIM_CUBE_MAP);

    // Refused are an unknown key, a wrong table name, a dimension that is not text, and a bad
    // nested Preprocess, whose error passes out through the outer parse.
    EXPECT_NE(parseFailure<Specification>("Texture::Specification { size = 4; }").find("Unread Any table key \"size\""),
              std::string::npos);
    EXPECT_NE(parseFailure<Specification>("Texture::Spec { }"), "");
    EXPECT_NE(parseFailure<Specification>("Texture::Specification { dimension = 3; }"), "");
    EXPECT_NE(parseFailure<Specification>("Texture::Specification { preprocess = Texture::Preprocess { gamma = 2; }; }")
                  .find("Illegal key: gamma"),
              std::string::npos);
}

TEST(TextureSpecification, WrittenSpecificationsReadBackEqual) {
    Specification s;
    s.filename = "/data/brush.png";
    s.alphaFilename = "/data/brush-alpha.png";
    // Neither written nor compared, so the copy reads back equal with a blank name.
    s.name = "not written";
    s.encoding = Encoding(ImageFormat::RGBA8(), G3D::FrameName::WORLD, Color4(1, 2, 3, 4));
    s.dimension = Texture::DIM_2D_ARRAY;
    s.preprocess = Preprocess::quake();
    s.visualization = Visualization::depthBuffer();
    s.cachable = false;
    const Any a = s.toAny();
    EXPECT_EQ(a.name(), "Texture::Specification");
    std::vector<std::string> keys;
    for (const auto& kv : a.table()) keys.push_back(kv.first);
    EXPECT_EQ(keys, (std::vector<std::string>{"filename", "alphaFilename", "encoding", "dimension", "generateMipMaps",
                                              "preprocess", "visualization", "assumeSRGBSpaceForAuto", "cachable"}));
    const Specification back(Any::parse(a.unparse()));
    EXPECT_EQ(back, s) << "names are not compared";
    EXPECT_EQ(back.name, "");

    // The binary form must carry the same fields as the text form. The reader is told
    // little-endian outright, and the writer, which uses its default order, has to agree.
    G3D::BinaryOutput out;
    s.serialize(out);
    G3D::BinaryInput in(out.getCArray(), out.size(), G3D::G3D_LITTLE_ENDIAN);
    Specification read;
    read.deserialize(in);
    EXPECT_EQ(read, s);
}

TEST(TexturePreprocess, PresetsAndTextForms) {
    // Built field by field rather than by calling the factories, so the presets are checked
    // against values spelled out here: quake doubles colour but not alpha and uses gamma 1.6.
    Preprocess g;
    g.gammaAdjust = 2.2f;
    Preprocess none;
    none.computeMinMaxMean = false;
    Preprocess quake;
    quake.modulate = Color4(2, 2, 2, 1);
    quake.gammaAdjust = 1.6f;
    Preprocess normal;
    normal.computeNormalMap = true;
    const std::pair<const char*, Preprocess> reads[] = {
        {"Texture::Preprocess::defaults()", Preprocess()},
        {"Texture::Preprocess::gamma(2.2)", g},
        {"Texture::Preprocess::none()", none},
        {"Texture::Preprocess::quake()", quake},
        {"Texture::Preprocess::normalMap()", normal},
        {"Texture::Preprocess { gammaAdjust = 2.2; }", g},
        {"Texture::Preprocess { bumpMapPreprocess = BumpMapPreprocess { scaleZByNz = true; }; }",
         [] {
             Preprocess p;
             p.bumpMapPreprocess.scaleZByNz = true;
             return p;
         }()},
    };
    for (const auto& [text, expected] : reads) EXPECT_EQ(Preprocess(Any::parse(text)), expected) << text;
    EXPECT_EQ(Preprocess::none(), none);
    EXPECT_EQ(Preprocess::quake(), quake);

    // Here gamma is a factory that takes one argument, while the table key is gammaAdjust, so
    // gamma as a key is refused. The full Texture::Preprocess prefix is required, and a number
    // does not pass for a boolean.
    const std::pair<const char*, const char*> failures[] = {
        {"Texture::Preprocess { gamma = 2; }", "Illegal key: gamma"},
        {"Texture::Preprocess::gamma()", "Wrong number of elements"},
        {"Texture::Preprocess::none(1)", "Wrong number of elements"},
        {"Texture::Preprocess::other()", "Unrecognized name for Texture::Preprocess constructor or factory method."},
        {"Preprocess { }", "Expected a name beginning with Texture::Preprocess"},
        {"Texture::Preprocess { computeNormalMap = 1; }", "Expected"},
    };
    for (const auto& [text, message] : failures) {
        EXPECT_NE(parseFailure<Preprocess>(text).find(message), std::string::npos)
            << text << ": " << parseFailure<Preprocess>(text);
    }
    // Matches none of the presets, so the written text has to carry the separate fields to read
    // back equal.
    Preprocess odd = quake;
    odd.convertToPremultipliedAlpha = true;
    odd.scaleFactor = 0.5f;
    EXPECT_EQ(Preprocess(Any::parse(odd.toAny().unparse())), odd);
}

TEST(TexturePreprocess, ModulateImageByFormat) {
    struct Case {
        Preprocess p;
        ImageFormat::Code format;
        std::vector<uint8_t> in, out;
    };
    Preprocess premultiply;
    premultiply.convertToPremultipliedAlpha = true;
    Preprocess doubled;
    doubled.modulate = Color4(2, 2, 2, 0.5f);
    Preprocess squared;
    squared.gammaAdjust = 2.0f;
    Preprocess channels;
    channels.modulate = Color4(1, 0.5f, 0, 1);
    // Worked values: premultiplying 200 by alpha 128 gives 200 * 128 / 255 = 100. Doubling 128
    // gives 256, held at 255. Gamma 2 on 128 gives 255 * (128 / 255)^2, about 64. With a green
    // factor of 0.5 and a blue factor of 0, 200 200 200 becomes 200 100 0. The R32F bytes stay as
    // they are although the modulation asks for doubling.
    const Case cases[] = {
        {Preprocess(),
         ImageFormat::CODE_RGBA8,
         {0, 1, 127, 255, 200, 100, 50, 128},
         {0, 1, 127, 255, 200, 100, 50, 128}},
        {premultiply, ImageFormat::CODE_RGBA8, {200, 100, 50, 128}, {100, 50, 25, 128}},
        // Alpha keeps its value whatever the modulation says.
        {doubled, ImageFormat::CODE_RGBA8, {127, 128, 200, 100}, {254, 255, 255, 100}},
        {doubled, ImageFormat::CODE_RGB8, {128, 64, 255}, {255, 128, 255}},
        {squared, ImageFormat::CODE_R8, {128, 255, 0}, {64, 255, 0}},
        {channels, ImageFormat::CODE_RGB8, {200, 200, 200, 10, 10, 10}, {200, 100, 0, 10, 5, 0}},
        {doubled, ImageFormat::CODE_R32F, {1, 2, 3, 4}, {1, 2, 3, 4}},
    };
    // modulateImage changes the bytes in place and the cases are const, so it gets a copy.
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = c.in;
        c.p.modulateImage(c.format, bytes.data(), bytes.size());
        EXPECT_EQ(bytes, c.out) << int(c.format);
    }
}

TEST(TextureVisualization, PresetsTextAndShaderArguments) {
    // Factory names ignore case and surplus arguments, unlike Preprocess::none(1), which is
    // refused.
    EXPECT_EQ(Visualization(Any::parse("SRGB()")), Visualization::sRGB());
    EXPECT_EQ(Visualization(Any::parse("unitVector(1, 2)")), Visualization::unitVector());
    const Visualization v(Any::parse("Texture::Visualization { channels = \"RasL\"; max = 2; layer = 1.6; }"));
    EXPECT_EQ(v.channels, Visualization::RasL);
    EXPECT_EQ(v.max, 2.0f);
    // 1.6 becomes 2: the layer is rounded to nearest, not cut off.
    EXPECT_EQ(v.layer, 2);
    // Channel names are case-sensitive and fall back to RGB. The short table name Visualization is
    // accepted, but a lower-case one is refused.
    EXPECT_EQ(Visualization(Any::parse("Visualization { channels = \"rasl\"; }")).channels, Visualization::RGB);
    EXPECT_NE(parseFailure<Visualization>("texture::visualization { }"), "");
    EXPECT_EQ(parseFailure<Visualization>("notAPreset()"), "Unrecognized Visualization factory method");
    // Whole-number fields take only numbers an int holds.
    for (const char* text :
         {"Visualization { layer = 1e20; }", "Visualization { mipLevel = -1e20; }", "Visualization { layer = nan; }"})
        EXPECT_NE(parseFailure<Visualization>(text).find("Number out of range"), std::string::npos) << text;
    EXPECT_NE(parseFailure<Visualization>("Visualization { gamma = 2; }").find("Unread Any table key"),
              std::string::npos);
    EXPECT_EQ(Visualization::depthBuffer().toAny()["channels"].string(), "RasL");
    EXPECT_EQ(Visualization(Any::parse(Visualization::depthBuffer().toAny().unparse())), Visualization::depthBuffer());

    // Three rows of four, one row per output channel and one column per input channel. AasL has
    // its 1 in the fourth column of each row, so alpha appears as grey; G keeps green in green and
    // drops the rest.
    const std::pair<Visualization::Channels, std::vector<float>> shifts[] = {
        {Visualization::RGB, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}},
        {Visualization::G, {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}},
        {Visualization::AasL, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}},
        {Visualization::Luminance,
         {0.2126f, 0.7152f, 0.0722f, 0, 0.2126f, 0.7152f, 0.0722f, 0, 0.2126f, 0.7152f, 0.0722f, 0}},
    };
    for (const auto& [channels, rows] : shifts) {
        Visualization s;
        s.channels = channels;
        const G3D::Matrix4 m = s.colorShiftMatrix();
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) EXPECT_EQ(m[r][c], rows[size_t(r * 4 + c)]) << channels << " " << r << c;
        // The fourth row is zero, so the matrix alone yields no alpha.
        for (int c = 0; c < 4; ++c) EXPECT_EQ(m[3][c], 0.0f);
    }

    UniformTable args;
    // Gamma 4.4 is sent as 4.4 / 2.2 = 2. The range 0.5 to 2.5 is sent as bias -0.5 and scale 1 /
    // (2.5 - 0.5) = 0.5, so adding the bias and then scaling maps 0.5 to 0 and 2.5 to 1.
    Visualization shown(Visualization::RasL, 4.4f, 0.5f, 2.5f);
    shown.layer = 3;
    shown.mipLevel = 2;
    shown.invertIntensity = true;
    shown.setShaderArgs(args);
    EXPECT_EQ(args.uniform("mipLevel").floatAt(0), 2.0f);
    EXPECT_FLOAT_EQ(args.uniform("adjustGamma").floatAt(0), 2.0f);
    EXPECT_EQ(args.uniform("bias").floatAt(0), -0.5f);
    EXPECT_EQ(args.uniform("scale").floatAt(0), 0.5f);
    EXPECT_TRUE(args.uniform("invertIntensity").boolAt(0));
    EXPECT_EQ(args.uniform("colorShift").type, GLenum(GL_FLOAT_MAT4));
    std::string layer;
    // The layer travels as macro text, not as a uniform, so changing it changes a shader
    // definition rather than a value.
    EXPECT_TRUE(args.getMacro("LAYER", layer));
    EXPECT_EQ(layer, "3");
}

} // namespace
