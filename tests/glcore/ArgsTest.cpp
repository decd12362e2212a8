#include "GLTestSupport.h"
#include "G3D/Any.h"
#include "G3D/Color3.h"
#include "G3D/CoordinateFrame.h"
#include "G3D/Matrix2.h"
#include "G3D/Matrix3.h"
#include "G3D/Matrix4.h"
#include "G3D/Vector2.h"
#include "G3D/Vector4int16.h"
#include "G3D/Vector4int32.h"
#include "G3D/debugAssert.h"
#include "GLG3DCORE/Args.h"
#include "GLG3DCORE/Sampler.h"
#include "GLG3DCORE/Texture.h"
#include "GLG3DCORE/VertexBuffer.h"
#include <glad/gl.h>

using G3D::Any;
using G3D::Rect2D;
using G3D::Core::Args;
using G3D::Core::AttributeArray;
using G3D::Core::IndexStream;
using G3D::Core::Sampler;
using G3D::Core::Texture;
using G3D::Core::UniformTable;
using G3D::Core::VertexBuffer;

namespace {

// Failed assertions of tests without a GL fixture.
std::vector<std::string>& seen() {
    static std::vector<std::string> s;
    return s;
}

class CapturedAssertions {
public:
    CapturedAssertions() {
        seen().clear();
        G3D::setAssertionHook([](const char* e, const std::string& m, const char*, int) {
            seen().push_back(std::string(e) + "|" + m);
            return false;
        });
    }
    ~CapturedAssertions() { G3D::setAssertionHook(nullptr); }
};

TEST(UniformTableMacros, SetInPlaceAndWrittenInOrder) {
    UniformTable t;
    EXPECT_EQ(t.preambleAndMacroString(), "\n");
    t.appendToPreamble("P");
    t.setMacro("A");
    t.setMacro("B", "x");
    t.setMacro("A", 7);
    EXPECT_EQ(t.preambleAndMacroString(), "P\n#define A 7\n#define B x\n");
    std::string value;
    EXPECT_TRUE(t.getMacro("B", value));
    EXPECT_EQ(value, "x");
    EXPECT_FALSE(t.getMacro("b", value));

    // Past the twelve held inline, macros still keep the order they were set in.
    UniformTable many;
    std::string expected = "\n";
    for (int i = 0; i < 15; ++i) {
        many.setMacro("M" + std::to_string(i), i);
        expected += "#define M" + std::to_string(i) + " " + std::to_string(i) + "\n";
    }
    many.setMacro("M13", "again");
    expected.replace(expected.find("#define M13 13"), 14, "#define M13 again");
    EXPECT_EQ(many.preambleAndMacroString(), expected);
}

TEST(UniformTableMacros, ValueTexts) {
    G3D::Matrix3 m3;
    G3D::Matrix4 m4;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m4[r][c] = float(r * 4 + c);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m3[r][c] = float(r * 3 + c);
    const G3D::CoordinateFrame frame(m3, G3D::Vector3(7, 8, 9));
    UniformTable t;
    t.setMacro("i20", 20);
    t.setMacro("in20", -20);
    t.setMacro("i21", 21);
    t.setMacro("u", G3D::uint32(4000000000u));
    t.setMacro("u7", G3D::uint32(7));
    t.setMacro("f", 0.5f);
    t.setMacro("d", 2.0);
    t.setMacro("v2", G3D::Vector2(1, 2));
    t.setMacro("c3", G3D::Color3(0.25f, 0.5f, 1));
    t.setMacro("i4", G3D::Vector4int16(1, -2, 3, 4));
    t.setMacro("m2", G3D::Matrix2(1, 2, 3, 4));
    t.setMacro("m3", m3);
    t.setMacro("m4", m4);
    t.setMacro("cf", frame);
    const std::pair<const char*, std::string> cases[] = {
        {"i20", "20"},
        {"in20", "-20"},
        {"i21", "21"},
        {"u", "4000000000"},
        {"u7", "7"},
        {"f", "0.500000"},
        {"d", "2.000000"},
        {"v2", "vec2(1.000000, 2.000000)"},
        {"c3", "vec3(0.250000, 0.500000, 1.000000)"},
        {"i4", "ivec4(1, -2, 3, 4)"},
        // Column by column.
        {"m2", "mat2(1.000000, 3.000000, 2.000000, 4.000000)"},
        {"m3", "mat3(0.000000, 3.000000, 6.000000, 1.000000, 4.000000, 7.000000, 2.000000, 5.000000, 8.000000)"},
        {"m4", "mat4(0.000000, 4.000000, 8.000000, 12.000000, 1.000000, 5.000000, 9.000000, 13.000000, 2.000000, "
               "6.000000, 10.000000, 14.000000, 3.000000, 7.000000, 11.000000, 15.000000)"},
        {"cf", "mat4x3(0.000000, 3.000000, 6.000000, 1.000000, 4.000000, 7.000000, 2.000000, 5.000000, 8.000000, "
               "7.000000, 8.000000, 9.000000)"},
    };
    for (const auto& [name, text] : cases) {
        std::string value;
        ASSERT_TRUE(t.getMacro(name, value)) << name;
        EXPECT_EQ(value, text) << name;
    }
}

TEST(UniformTableValues, TypesComponentsAndTheirText) {
    CapturedAssertions captured;
    UniformTable t;
    t.setUniform("off", false);
    t.setUniform("ivec", G3D::Vector4int16(1, 2, 3, 4));
    t.setUniform("uint", G3D::uint32(3000000000u));
    t.setUniform("m2", G3D::Matrix2(1, 2, 3, 4));
    t.setArrayUniform("w", 3, 1.5f);
    t.setArrayUniform("iv", 0, G3D::Vector4int32(5, 6, 7, 8), true);
    t.setUniform("double", 0.5);
    const std::pair<const char*, std::string> texts[] = {
        {"off", " false"},      {"ivec", "ivec4(1, 2, 3, 4)"},
        {"uint", "3000000000"}, {"m2", "mat2(1.000000, 3.000000, 2.000000, 4.000000)"},
        {"w[3]", "1.500000"},   {"iv[0]", "ivec4(5, 6, 7, 8)"},
    };
    for (const auto& [name, text] : texts) EXPECT_EQ(t.uniform(name).toString(), text) << name;
    const UniformTable::Arg& w = t.uniform("w[3]");
    EXPECT_EQ(w.index, 3);
    EXPECT_EQ(w.type, GLenum(GL_FLOAT));
    EXPECT_EQ(w.value.size(), 1);
    EXPECT_TRUE(t.uniform("iv[0]").optional);
    EXPECT_EQ(t.uniform("m2").value.size(), 4);

    EXPECT_TRUE(seen().empty());
    EXPECT_EQ(t.uniform("double").toString(), "ERROR: Currently unsupported");
    ASSERT_EQ(seen().size(), 1u);
    EXPECT_EQ(seen()[0], "false|Macro args with GLenum type: GL_DOUBLE unsupported");

    try {
        t.uniform("never");
        FAIL() << "an unset uniform is no argument";
    } catch (const UniformTable::UnboundArgument& e) {
        EXPECT_EQ(e.name, "never");
    }
}

TEST(UniformTableValues, ReadFromAnyText) {
    const UniformTable t(Any::parse("{ on = true; n = 2; MODE = \"fast\"; f = float(2.5); d = double(0.125); "
                                    "i = int(-2.7); u = uint(-1); c = color3(1, 0, 0); v = Vector2(1, 2); "
                                    "m = Matrix3(1, 0, 0, 0, 1, 0, 0, 0, 1); cf = CFrame::fromXYZYPRDegrees(1, 2, 3); "
                                    "up = UprightFrame { translation = Vector3(4, 5, 6); }; }"));
    struct Case {
        const char* name;
        GLenum type;
        std::string text;
    };
    const Case cases[] = {
        {"on", GL_BOOL, "true"},
        {"n", GL_FLOAT, "2.000000"},
        {"f", GL_FLOAT, "2.500000"},
        {"d", GL_DOUBLE, ""},
        {"i", GL_INT, "-2"},
        {"u", GL_UNSIGNED_INT, "4294967295"},
        {"c", GL_FLOAT_VEC3, "vec3(1.000000, 0.000000, 0.000000)"},
        {"v", GL_FLOAT_VEC2, "vec2(1.000000, 2.000000)"},
        {"m", GL_FLOAT_MAT3, ""},
        {"cf", GL_FLOAT_MAT4x3, ""},
        {"up", GL_FLOAT_MAT4x3, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(t.uniform(c.name).type, c.type) << c.name;
        if (!c.text.empty()) {
            EXPECT_EQ(t.uniform(c.name).toString(), c.text) << c.name;
        }
    }
    EXPECT_EQ(t.uniform("up").floatAt(10), 5.0f) << "the translation's y";
    std::string mode;
    EXPECT_TRUE(t.getMacro("MODE", mode));
    EXPECT_EQ(mode, "fast");

    const std::pair<const char*, const char*> failures[] = {
        {"{ x = (1, 2); }", "Must be a named Any container (did you forget to say \"Color3\" or something like that?)"},
        {"{ x = Thing(1); }", "Unsupported value type name in UniformTable"},
        {"{ x = nil; }", "Unsupported value type in UniformTable"},
        {"{ x = float(); }", "Index 0 out of bounds"},
        {"{ x = int(1e300); }", "Number out of range"},
        {"(1, 2)", "Expected type"},
    };
    for (const auto& [text, message] : failures) {
        const std::string why = parseFailure<UniformTable>(text);
        EXPECT_NE(why.find(message), std::string::npos) << text << ": " << why;
    }
}

TEST(UniformTableValues, AppendPrefixesMacrosAndUniformsButNotAttributes) {
    UniformTable other;
    other.appendToPreamble("// more\n");
    other.setMacro("M", 1);
    other.setUniform("x", 1.0f);
    other.setAttributeArray("a", AttributeArray());
    UniformTable t;
    t.appendToPreamble("// first\n");
    t.append(other, "p_");
    EXPECT_EQ(t.preamble(), "// first\n// more\n");
    EXPECT_TRUE(t.uniformArgs().containsKey("p_x"));
    EXPECT_FALSE(t.uniformArgs().containsKey("x"));
    EXPECT_TRUE(t.attributeArgs().containsKey("a"));
    std::string m;
    EXPECT_TRUE(t.getMacro("p_M", m));
}

class ArgsOnContext : public GLTest {};

// Failures of the GL layer name their source unit, whatever file of the
// unit raised them.
TEST(AssertionReports, NameTheLayersSourceUnit) {
    static std::string file;
    G3D::setAssertionHook([](const char*, const std::string&, const char* f, int) {
        file = f;
        return false;
    });
    Args args;
    args.numIndices();
    EXPECT_EQ(file, "GLG3DCORE/Args");
    G3D::Matrix3 m;
    Texture::getCameraRotation(G3D::CubeFace(9), m);
    EXPECT_EQ(file, "GLG3DCORE/Texture");
    G3D::setAssertionHook(nullptr);
    const std::pair<const char*, const char*> names[] = {
        {"/src/quill-base/GLG3DCORE/Shader_preprocessor.cpp", "GLG3DCORE/Shader"},
        {"GLG3DCORE/RenderDevice_draw.cpp", "GLG3DCORE/RenderDevice"},
        {"/src/quill-base/G3D/Image.cpp", "/src/quill-base/G3D/Image.cpp"},
        {"/src/NOTGLG3DCORE/Args.cpp", "/src/NOTGLG3DCORE/Args.cpp"},
    };
    for (const auto& [path, unit] : names) EXPECT_EQ(G3D::_internal::sourceUnit(path), unit) << path;
}

TEST(ArgsRules, ANewSetDrawsNothing) {
    CapturedAssertions captured;
    Args args;
    EXPECT_EQ(args.numInstances(), 1);
    EXPECT_EQ(args.primitiveType(), GLenum(GL_TRIANGLES));
    EXPECT_TRUE(args.useG3DArgs);
    EXPECT_EQ(args.depth(), -1.0f);
    EXPECT_EQ(args.toString(), "Args:\nPreamble and Macros Args:\n\nUniform Args:\nStream Args:\n\n");
    EXPECT_EQ(args.numIndices(), 0);
    EXPECT_EQ(args.renderMode(), Args::INVALID);
    ASSERT_EQ(seen().size(), 2u);
    EXPECT_EQ(seen()[0], "false|Args::setNumIndices must be called if there are no stream arguments.");

    args.setNumIndices(6);
    EXPECT_EQ(args.numIndices(), 6);
    EXPECT_EQ(args.renderMode(), Args::NON_INDEXED);
}

TEST_F(ArgsOnContext, CountsAndModesFollowWhatIsSet) {
    auto buffer = VertexBuffer::create(1024);
    const float data[24] = {};
    const int indices[12] = {};
    const AttributeArray four(data, 4, buffer, GL_FLOAT, 12), six(data, 6, buffer, GL_FLOAT, 12);

    Args arrays;
    arrays.setAttributeArray("a", six);
    arrays.setAttributeArray("b", four);
    EXPECT_EQ(arrays.numIndices(), 4);
    EXPECT_EQ(arrays.renderMode(), Args::NON_INDEXED);

    Args indexed;
    indexed.setAttributeArray("a", six);
    indexed.setIndexStream(IndexStream(indices, 12, buffer));
    EXPECT_EQ(indexed.numIndices(), 12);
    EXPECT_EQ(indexed.renderMode(), Args::INDEXED);
    buffer->reset();
    EXPECT_EQ(indexed.numIndices(), 12) << "the count of a stale stream";
    EXPECT_EQ(indexed.renderMode(), Args::NON_INDEXED) << "a stale stream draws nothing indexed";

    Args multi;
    multi.setAttributeArray("a", six);
    multi.setMultiDraw({0, 3, 7}, {3, 4, 5});
    EXPECT_EQ(multi.numIndices(), 12);
    EXPECT_EQ(multi.renderMode(), Args::MULTI_DRAW_NON_INDEXED);
    multi.appendIndexStream(IndexStream(indices, 3, buffer));
    EXPECT_EQ(multi.renderMode(), Args::MULTI_DRAW_INDEXED);
    EXPECT_TRUE(assertions().empty());
}

TEST_F(ArgsOnContext, RectModeMixesWithNothingButStoresAnyway) {
    auto buffer = VertexBuffer::create(256);
    const float data[12] = {};
    const int indices[3] = {0, 1, 2};
    Args withArrays;
    withArrays.setAttributeArray("a", AttributeArray(data, 4, buffer, GL_FLOAT, 12));
    withArrays.setRect(Rect2D::xywh(0, 0, 4, 4));
    ASSERT_EQ(assertions().size(), 1u);
    EXPECT_EQ(assertions()[0], "!hasStreamArgs() && !hasGPUIndexStream()|Some CPU or GPU attributes already set when "
                               "trying to setRect. Cannot mix rect mode with any other use of Args.");
    EXPECT_TRUE(withArrays.hasRect());
    EXPECT_EQ(withArrays.renderMode(), Args::NON_INDEXED) << "the arrays decide";

    assertions().clear();
    Args rect;
    rect.setRect(Rect2D::xywh(1, 2, 3, 4), 0.5f, Rect2D::xyxy(0, 0, 2, 2));
    rect.setIndexStream(IndexStream(indices, 3, buffer));
    ASSERT_EQ(assertions().size(), 1u);
    EXPECT_EQ(assertions()[0], "!hasRect()|Some CPU attribute pointer(s) already set when attempting to set GPU index "
                               "stream. Cannot mix standard and immediate modes.");
    EXPECT_TRUE(rect.indexStream().valid());
    EXPECT_EQ(rect.numIndices(), 0);
    EXPECT_EQ(assertions().back(), "false|Args::numIndices called when in a mode that doesn't use indices.");

    // Leaving rect mode and coming back, as a draw does.
    assertions().clear();
    Args a;
    a.setUniform("u", 2.0f);
    a.setMacro("M");
    a.setNumIndices(9);
    a.setRect(Rect2D::xywh(1, 2, 3, 4), 0.5f, Rect2D::xyxy(0, 0, 2, 2));
    const std::string before = a.toString();
    a.clearAttributeAndIndexBindings();
    a.setAttributeArray("g3d_Vertex", AttributeArray(data, 4, buffer, GL_FLOAT, 12));
    a.clearAttributeAndIndexBindings();
    a.setRect(Rect2D::xywh(1, 2, 3, 4), 0.5f, Rect2D::xyxy(0, 0, 2, 2));
    EXPECT_EQ(a.toString(), before);
    EXPECT_EQ(a.renderMode(), Args::RECT);
    EXPECT_EQ(a.indexCount(), 9);
    EXPECT_EQ(a.depth(), 0.5f);
    EXPECT_EQ(a.texCoordRect(), Rect2D::xyxy(0, 0, 2, 2));
    EXPECT_TRUE(assertions().empty());

    a.setAttributeArray("bad", AttributeArray(), -1);
    EXPECT_EQ(assertions().back(), "divisor >= 0|divisor cannot be negative");
    EXPECT_EQ(a.attributeArgs().at("bad").divisor, -1) << "stored all the same";
}

TEST_F(ArgsOnContext, TheDebuggingTextListsEveryArgument) {
    Args a;
    a.appendToPreamble("// P");
    a.setMacro("M", 2);
    a.setUniform("gain", 1.5f);
    a.setAttributeArray("pos", AttributeArray());
    EXPECT_EQ(a.toString(), "Args:\nPreamble and Macros Args:\n// P\n#define M 2\nUniform Args:\ngain: 1.500000\n"
                            "Stream Args:\npos\n\n");

    auto t = Texture::createEmpty("canvas", 8, 4);
    UniformTable textures;
    textures.setUniform("tex", t, Sampler::video());
    textures.setUniform("near", t, Sampler::buffer());
    EXPECT_TRUE(assertions().empty()) << "samplers without mipmaps suit any texture";
    EXPECT_EQ(textures.uniform("tex").toString(), "Texture canvas: (8x4)");
    EXPECT_EQ(textures.uniform("tex").type, GLenum(GL_TEXTURE_2D));
    EXPECT_FALSE(textures.uniform("tex").optional);
}

} // namespace
