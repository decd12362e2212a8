/*
 * Checks how shader text becomes a linked GL program and how the tables of uniforms and attributes
 * that go with it are filled. The plain tests call static helpers directly with driver logs, type
 * names and declaration text. The fixture tests go the whole way: text becomes a shader, its stage
 * sources are joined with the preamble and macros of an Args, and the result is compiled and
 * linked. The tables merge two sources, what GL reports as active and what the text declares, and
 * an entry known from the text alone is marked as dummy.
 */
#include "GLRecorder.h"
#include "GLTestSupport.h"
#include "GLG3DCORE/Args.h"
#include "GLG3DCORE/Shader.h"
#include <fstream>
#include <set>

using G3D::Core::Args;
using G3D::Core::Shader;
using Program = G3D::Core::Shader::ShaderProgram;

namespace {

// g3d_ObjectToScreenMatrix is used without a declaration, so the build has to insert one.
// unusedAttribute is declared but not read, which lets a test see an attribute that has a type but
// no location.
const char* const kVertex = R"(#version 330
in vec3 g3d_Vertex;
in vec4 color;
in vec2 unusedAttribute;
out vec4 vertexColor;
void main() {
    vertexColor = color;
    gl_Position = g3d_ObjectToScreenMatrix * vec4(g3d_Vertex, 1.0);
}
)";

// Arrays, samplers kept and removed by the compiler, a length from a macro
// and a name the text reader must skip.
const char* const kPixel = R"(#version 330
uniform vec4 colors[3];
uniform sampler2D first;
uniform sampler2D unusedSampler;
uniform sampler2D second;
uniform sampler2D pair[2];
uniform float unusedValue;
uniform float _noset_hidden;
uniform vec4 taps[TAPS];
in vec4 vertexColor;
out vec4 result;
void main() {
    result = vertexColor + colors[0] + colors[1] + colors[2] + texture(first, vec2(0.5)) +
             texture(second, vec2(0.5)) + texture(pair[0], vec2(0.5)) + texture(pair[1], vec2(0.5));
}
)";

TEST(ShaderCompilerLog, DriverLinesBecomeFileNames) {
    const G3D::Table<int, std::string> names = {{0, "G3D Inserted Code"}, {1, "/s/a.pix"}, {2, "/s/common.glsl"}};
    // The table maps a source index to a file name. Every expected line ends in \r\n whether the
    // input ended in \n, \r, \r\n or nothing, and an empty line in the middle survives. The two
    // shapes of index, "1:12(5)" and "2(7)", both give up their leading number to the name, while
    // "1.5:" is left alone because the digits are not followed by a colon or bracket.
    const std::pair<const char*, const char*> cases[] = {
        // Mesa
        {"1:12(5): error: `x' undeclared\n", "/s/a.pix:12(5): error: `x' undeclared\r\n"},
        {"0:3(1): error: syntax error\n", "G3D Inserted Code:3(1): error: syntax error\r\n"},
        // NVIDIA
        {"2(7) : error C0000: syntax error, unexpected '}'\n",
         "/s/common.glsl(7) : error C0000: syntax error, unexpected '}'\r\n"},
        // AMD and others
        {"ERROR: 2:7: 'foo' : undeclared identifier\r\n", "/s/common.glsl:7: 'foo' : undeclared identifier\r\n"},
        {"WARNING: 1:2: extension used\nwarning: also\nFragment shader failed, No Code Generated\n", ""},
        {"error: no index here\rnext\r\n", "error: no index here\r\nnext\r\n"},
        // A number that names no source stays as the driver wrote it.
        {"9:1(1): error: odd\n", "9:1(1): error: odd\r\n"},
        {"1.5: not an index\n", "1.5: not an index\r\n"},
        {"'unterminated quote\n", "'unterminated quote\r\n"},
        {"first\n\nthird", "first\r\n\r\nthird\r\n"},
    };
    // The log is streamed into the failure message because all cases share this one line.
    for (const auto& [log, expected] : cases) EXPECT_EQ(Program::rewriteCompilerLog(log, names), expected) << log;
}

TEST(ShaderTypes, GLSLNamesToGLTypes) {
    // A result of 0 means the name is not recognised. Matching is case-sensitive ("Float" fails),
    // and HLSL-like spellings such as "float2" and "bool4" map to the same types as the GLSL ones.
    const std::pair<const char*, GLenum> cases[] = {
        {"float", GL_FLOAT},
        {"vec2", GL_FLOAT_VEC2},
        {"float2", GL_FLOAT_VEC2},
        {"unsigned int", GL_UNSIGNED_INT},
        {"uvec3", GL_UNSIGNED_INT_VEC3},
        {"bool4", GL_BOOL_VEC4},
        {"mat4x3", GL_FLOAT_MAT4x3},
        {"isampler2DMS", GL_INT_SAMPLER_2D_MULTISAMPLE},
        {"usampler2DRect", GL_UNSIGNED_INT_SAMPLER_2D_RECT},
        {"sampler2DRectShadow", GL_SAMPLER_2D_RECT_SHADOW},
        {"mat4x4", 0},
        {"Float", 0},
        {"double", 0},
        {"isampler2DArray", 0},
        {"samplerCubeShadow", 0},
        {"unsigned", 0},
    };
    for (const auto& [name, type] : cases) EXPECT_EQ(Shader::glslTypeToGLType(name), type) << name;
}

class ShaderProgramBuild : public GLTest {
protected:
    // The same Args serves twice: it gives the text put before the stages, and the macro values
    // with which the declaration reader works out array lengths. The source name table lets
    // compiler messages be rewritten to names.
    std::shared_ptr<Program> build(const std::string& vertex, const std::string& pixel, const Args& args) {
        auto shader = shaderFromText(vertex, pixel);
        return Program::create(shader->stageSources(), args.preambleAndMacroString(), args,
                               shader->sourceNameOfIndex());
    }
};

TEST_F(ShaderProgramBuild, DeclarationsFromTheProgramAndFromTheText) {
    Args args;
    // With TAPS at 2 the reader turns "taps[TAPS]" into the entries taps[0] and taps[1], although
    // the compiler removes the unused array.
    args.setMacro("TAPS", 2);
    auto p = build(kVertex, kPixel, args);
    ASSERT_TRUE(p->ok) << p->messages;
    EXPECT_NE(p->glShaderID[0], 0u);
    EXPECT_EQ(p->glShaderID[1], 0u) << "no geometry text";
    EXPECT_NE(p->glShaderID[2], 0u);
    GLint attached = 0;
    glGetProgramiv(p->glProgramID, GL_ATTACHED_SHADERS, &attached);
    // Two stages are attached, vertex and pixel; the empty geometry slot contributes no object.
    EXPECT_EQ(attached, 2);

    const auto& u = p->uniformDeclarationTable;
    // The vec4 array kept by the compiler: one entry per element.
    EXPECT_FALSE(u.containsKey("colors")) << "no entry under the bare name";
    EXPECT_FALSE(u.containsKey("colors[0]") && u.at("colors[0]").size != 1);
    // Each element carries its own index but a size of 1, and its location has to equal what GL
    // returns for the element's full name, such as "colors[2]".
    for (int e = 0; e < 3; ++e) {
        const auto& d = u.at("colors[" + std::to_string(e) + "]");
        EXPECT_FALSE(d.dummy);
        EXPECT_EQ(d.index, e);
        EXPECT_EQ(d.size, 1);
        EXPECT_EQ(d.type, GLenum(GL_FLOAT_VEC4));
        EXPECT_EQ(d.location, glGetUniformLocation(p->glProgramID, d.name.c_str()));
    }
    // Texture units in the order GL lists the active samplers; the sampler
    // array takes one unit under the name GL reports.
    std::set<int> units;
    // Collecting the units in a set drops duplicates, so equality with {0, 1, 2} proves that the
    // three samplers have different units with no gap. unusedSampler must not use one up, or a
    // number would be skipped.
    for (const char* s : {"first", "second", "pair[0]"}) {
        ASSERT_TRUE(u.containsKey(s)) << s;
        EXPECT_GE(u.at(s).textureUnit, 0) << s;
        units.insert(u.at(s).textureUnit);
    }
    EXPECT_EQ(units, (std::set<int>{0, 1, 2}));
    EXPECT_EQ(u.at("pair[0]").size, 2);
    EXPECT_TRUE(u.at("pair[1]").dummy) << "the text names it; GL gives the array one entry";
    // Removed by the compiler, known from the text only.
    for (const char* s : {"unusedSampler", "unusedValue", "taps[0]", "taps[1]"}) {
        ASSERT_TRUE(u.containsKey(s)) << s;
        EXPECT_TRUE(u.at(s).dummy) << s;
        EXPECT_EQ(u.at(s).location, -1) << s;
        EXPECT_EQ(u.at(s).textureUnit, -1) << s;
    }
    // The table key has the element index, but the declaration's name field keeps the bare array
    // name for these text-only entries.
    EXPECT_EQ(u.at("taps[1]").name, "taps");
    EXPECT_FALSE(u.containsKey("taps[2]"));
    EXPECT_FALSE(u.containsKey("_noset_hidden"));
    // hasUniform is stricter than containsKey: unusedValue is in the table as a dummy, yet
    // hasUniform answers false for it.
    EXPECT_TRUE(p->hasUniform("g3d_ObjectToScreenMatrix"));
    EXPECT_FALSE(p->hasUniform("unusedValue"));

    const auto& a = p->attributeDeclarationTable;
    EXPECT_GE(a.at("g3d_Vertex").location, 0);
    EXPECT_GE(a.at("color").location, 0);
    EXPECT_EQ(a.at("color").type, GLenum(GL_FLOAT_VEC4));
    // The attribute was removed by the compiler, so its location is -1, but its type is still
    // known from the text.
    EXPECT_EQ(a.at("unusedAttribute").location, -1);
    EXPECT_EQ(a.at("unusedAttribute").type, GLenum(GL_FLOAT_VEC2));
}

TEST_F(ShaderProgramBuild, AnArrayLengthTheMacrosCannotGiveDeclaresTheBareName) {
    auto p = build(kVertex, kPixel, Args());
    // TAPS undefined: the compiler refuses the array, nothing is built.
    EXPECT_FALSE(p->ok);
    EXPECT_EQ(p->glProgramID, 0u);
    EXPECT_EQ(p->glShaderID[2], 0u) << "a failed build keeps no GL objects";
    G3D::Table<std::string, Program::UniformDeclaration> table;
    // Calls the reader directly, since the failed build above gives no table to look at. Without a
    // TAPS macro the length is unknown, and a single dummy entry under the bare name stands for
    // the array.
    Program::addUniformsFromText("uniform vec4 taps[TAPS];\nuniform float zero[0];\n", Args(), table);
    ASSERT_TRUE(table.containsKey("taps"));
    EXPECT_TRUE(table.at("taps").dummy);
    EXPECT_FALSE(table.containsKey("zero")) << "a length of 0 declares nothing";

    // A length no GL accepts is not spelled out element by element.
    G3D::Table<std::string, Program::UniformDeclaration> huge;
    // 65536 is the largest length tried here that is still expanded. The total is one entry for
    // "weights" plus 65536 for "most", which makes 65537; expanding the first array too would
    // create over 33 million entries.
    Program::addUniformsFromText("uniform vec4 weights[33333333];\nuniform vec4 most[65536];\n", Args(), huge);
    ASSERT_TRUE(huge.containsKey("weights"));
    EXPECT_FALSE(huge.containsKey("weights[0]"));
    EXPECT_TRUE(huge.containsKey("most[65535]"));
    EXPECT_EQ(huge.size(), 65537);
}

TEST(ShaderDeclarations, QualifiersLayoutsAndUnsignedTypes) {
    G3D::Table<std::string, Program::UniformDeclaration> u;
    // One string mixes forms that must be read with forms that must be passed over. Layout,
    // precision and const qualifiers are skipped to reach the type, while an interface block and
    // an unknown type give no entry. The "#define uniform" line must not swallow the declaration
    // after it, and from "mat4 e, f" the first name alone is taken.
    Program::addUniformsFromText("layout(std140) uniform highp vec3 a;\nconst uniform unsigned int b = 2u;\n"
                                 "in vec4 notUniform;\nuniform Block { float c; };\nuniform mystery d;\n"
                                 "#define uniform\nuniform mat4 e, f;\n",
                                 Args(), u);
    EXPECT_EQ(u.at("a").type, GLenum(GL_FLOAT_VEC3));
    EXPECT_EQ(u.at("b").type, GLenum(GL_UNSIGNED_INT));
    EXPECT_EQ(u.at("e").type, GLenum(GL_FLOAT_MAT4));
    for (const char* absent : {"notUniform", "Block", "c", "d", "f"}) EXPECT_FALSE(u.containsKey(absent)) << absent;

    G3D::Table<std::string, Program::AttributeDeclaration> a;
    // Unlike uniforms, an attribute array stays one entry under its bare name, with the length in
    // size: uv has size 4 and no uv[0] is looked up.
    Program::addAttributesFromText("in vec3 p;\nlayout(location = 2) in vec2 uv[4];\nvoid main() { float x; }\n", a);
    EXPECT_EQ(a.at("p").size, 1);
    EXPECT_EQ(a.at("uv").size, 4);
    EXPECT_EQ(a.at("uv").type, GLenum(GL_FLOAT_VEC2));
}

// A quote in a block the compiler skips is text the compiler takes but the
// declaration reader cannot tokenize: the build stands on what was read.
TEST_F(ShaderProgramBuild, TextTheDeclarationReaderCannotTokenizeStillBuilds) {
    const char* const pixel = "#version 330\nuniform vec4 tint;\n#if 0\n\"an unterminated quote\n#endif\n"
                              "out vec4 result;\nvoid main() { result = tint; }\n";
    std::shared_ptr<Program> p;
    ASSERT_NO_THROW(p = build(kVertex, pixel, Args()));
    // Tests the pointer before reading ok, and the message does the same, so a null program fails
    // the test instead of crashing it.
    ASSERT_TRUE(p && p->ok) << (p ? p->messages : "");
    EXPECT_TRUE(p->uniformDeclarationTable.containsKey("tint"));
}

TEST_F(ShaderProgramBuild, ASuccessfulLinkWithAnEmptyLogSaysNull) {
    auto p = build("#version 330\nin vec3 g3d_Vertex;\nvoid main() { gl_Position = vec4(g3d_Vertex, 1.0); }\n",
                   "#version 330\nout vec4 r;\nvoid main() { r = vec4(1.0); }\n", Args());
    ASSERT_TRUE(p->ok) << p->messages;
    GLint logLength = 0;
    glGetProgramiv(p->glProgramID, GL_INFO_LOG_LENGTH, &logLength);
    // A driver may write a log even for a successful link, so the placeholder text is checked just
    // when GL reports a length of 0.
    if (logLength == 0) {
        EXPECT_EQ(p->messages, "NULL!");
    }
}

TEST_F(ShaderProgramBuild, InvalidStageNumbersAreReported) {
    // Valid stage numbers here are 0 to 2, so 3 is the first one past the end. The failed
    // assertion is recorded and the call still returns, which lets both the return value and the
    // message be checked.
    EXPECT_EQ(G3D::Core::glShaderType(3), GLenum(-1));
    ASSERT_EQ(assertions().size(), 1u);
    EXPECT_EQ(assertions()[0], "false|Invalid shader type 3 given to glShaderType");
}

} // namespace
