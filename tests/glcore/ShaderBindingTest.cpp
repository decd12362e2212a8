/*
 * Checks how the arguments of a draw reach GL: uniforms the device supplies, uniforms and textures
 * the caller gives, and vertex attributes with their divisors. Most tests compile a tiny program
 * from text, bind it through a Shader call, and then either read the uniform back from GL or
 * compare the GL calls that a GLRecorder hooked. Hooks go in right before the call under test, so
 * compiling and setup done earlier stay out of the record. Failed engine assertions are collected
 * by assertions() as "condition|message" strings, which lets tests compare reports as plain text.
 */
#include "GLRecorder.h"
#include "GLTestSupport.h"
#include "G3D/Matrix4.h"
#include "GLG3DCORE/Args.h"
#include "GLG3DCORE/GLSamplerObject.h"
#include "GLG3DCORE/RenderDevice.h"
#include "GLG3DCORE/Sampler.h"
#include "GLG3DCORE/Shader.h"
#include "GLG3DCORE/Texture.h"
#include "GLG3DCORE/VertexBuffer.h"
#include <algorithm>
#include <chrono>
#include <thread>

using G3D::Color4;
using G3D::Matrix4;
using G3D::Core::Args;
using G3D::Core::AttributeArray;
using G3D::Core::GLSamplerObject;
using G3D::Core::RenderDevice;
using G3D::Core::Sampler;
using G3D::Core::Shader;
using G3D::Core::Texture;
using G3D::Core::UniformTable;
using G3D::Core::VertexBuffer;
using Program = G3D::Core::Shader::ShaderProgram;

namespace {

// Uses g3d_ObjectToScreenMatrix without declaring it, so Shader has to add the declaration before
// compiling. Programs built on this text therefore have at least that one built-in uniform, which
// the counts below rely on.
const char* const kVertex = R"(#version 330
in vec3 g3d_Vertex;
void main() { gl_Position = g3d_ObjectToScreenMatrix * vec4(g3d_Vertex, 1.0); }
)";

class ShaderBinding : public GLTest {
protected:
    // The base fixture goes first, ahead of the device's init. The push2D here is matched by the
    // pop2D in TearDown.
    void SetUp() override {
        GLTest::SetUp();
        rd = std::make_unique<RenderDevice>();
        rd->init(64, 64);
        rd->push2D();
    }
    void TearDown() override {
        // GL keeps a deleted program alive while it is current, so the program a test bound is
        // released here before the rest is taken down.
        glUseProgram(0);
        rd->pop2D();
        GLTest::TearDown();
    }
    // The current program's value of a float uniform (up to 16 floats).
    std::vector<float> uniformValue(const std::shared_ptr<Program>& p, const char* name, int n) {
        // glGetUniformfv writes as many floats as the uniform's type holds, whatever n says, so
        // the buffer has room for a 4x4 matrix and is cut to n afterwards.
        std::vector<float> v(16, 0.0f);
        // Reads from the given program even if another one is current. A name the program does not
        // use has location -1; GL then raises an error and writes nothing, so the result is zeros.
        glGetUniformfv(p->glProgramID, glGetUniformLocation(p->glProgramID, name), v.data());
        v.resize(size_t(n));
        return v;
    }
    // Flattens in the order GL hands matrices back, column by column, while Matrix4 is indexed row
    // first. The x translation m[0][3] lands at index 12, not 3.
    static std::vector<float> columns(const Matrix4& m) {
        std::vector<float> v;
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) v.push_back(m[r][c]);
        return v;
    }
    std::unique_ptr<RenderDevice> rd;
};

TEST_F(ShaderBinding, OnlyTheBuiltInsTheProgramDeclaresAreSet) {
    auto shader = shaderFromText(kVertex, "#version 330\nout vec4 r;\nvoid main() { r = vec4(1.0); }\n");
    // With an identity object frame, a matrix that left the frame out would look the same. The
    // translation makes the two differ.
    rd->setObjectToWorldMatrix(G3D::CoordinateFrame(G3D::Vector3(3, 4, 0)));
    GLRecorder rec;
    GL_HOOK(rec, glUniformMatrix4fv);
    GL_HOOK(rec, glUniformMatrix4x3fv);
    GL_HOOK(rec, glUniformMatrix3fv);
    GL_HOOK(rec, glUniform1f);
    GL_HOOK(rec, glUniform1i);
    GL_HOOK(rec, glUniform2f);
    auto program = shader->bindForDraw(Args(), rd.get());
    ASSERT_TRUE(program);
    // The pixel shader uses no built-in, so a second call to one of the six hooked setters would
    // mean that a uniform the program lacks was set. Only hooked functions are counted.
    EXPECT_EQ(rec.calls.size(), 1u) << "g3d_ObjectToScreenMatrix alone";
    EXPECT_EQ(rec.count("glUniformMatrix4fv"), 1);
    EXPECT_EQ(uniformValue(program, "g3d_ObjectToScreenMatrix", 16), columns(rd->objectToScreenMatrix()));
}

TEST_F(ShaderBinding, BuiltInArgumentsComeFromTheDeviceOrMustBeGiven) {
    auto shader = shaderFromText(kVertex, "#version 330\nout vec4 r;\nvoid main() { r = g3d_ProjectionMatrix[0]; }\n");
    const Matrix4 projection = Matrix4::orthogonalProjection(0, 10, 0, 20, -1, 1);
    rd->setProjectionMatrix(projection);
    Args args;
    // Identity differs from the device's projection, so the value read back shows which of the two
    // won.
    args.setUniform("g3d_ProjectionMatrix", Matrix4::identity());
    auto program = shader->bindForDraw(args, rd.get());
    EXPECT_EQ(uniformValue(program, "g3d_ProjectionMatrix", 16), columns(projection)) << "the argument is ignored";
    EXPECT_TRUE(assertions().empty());

    Args own;
    // With the device's values switched off, the identity argument is used, and built-ins the
    // caller leaves out are reported rather than filled in.
    own.disableG3DArgs();
    own.setUniform("g3d_ProjectionMatrix", Matrix4::identity());
    program = shader->bindForDraw(own, rd.get());
    EXPECT_EQ(uniformValue(program, "g3d_ProjectionMatrix", 16), columns(Matrix4::identity()));
    // The program has two built-ins in use. The projection was given, so only the matrix from
    // kVertex is left unbound.
    ASSERT_EQ(assertions().size(), 1u);
    EXPECT_EQ(assertions()[0], "false|Shader uniform g3d_ObjectToScreenMatrix was not bound when applying shader ???");
}

TEST_F(ShaderBinding, ProjectToPixelChangesOnlyPerspectiveProjections) {
    auto shader = shaderFromText(kVertex, "#version 330\nout vec4 r;\nvoid main() { r = g3d_ProjectToPixelMatrix[0] + "
                                          "g3d_ProjectToPixelMatrix[1] + g3d_ProjectToPixelMatrix[2]; }\n");
    // An orthographic matrix has 0 in [3][2], and such a projection must arrive unchanged.
    const Matrix4 ortho = Matrix4::orthogonalProjection(0, 64, 64, 0, -1, 1);
    rd->setProjectionMatrix(ortho);
    auto program = shader->bindForDraw(Args(), rd.get());
    EXPECT_EQ(uniformValue(program, "g3d_ProjectToPixelMatrix", 16), columns(ortho));

    Matrix4 p = Matrix4::perspectiveProjection(-1, 1, -1, 1, 1, 100);
    // A non-zero [3][2] marks the matrix as perspective; without it the second half would test the
    // orthographic path again.
    ASSERT_NE(p[3][2], 0.0f);
    rd->setProjectionMatrix(p);
    program = shader->bindForDraw(Args(), rd.get());
    // Half the viewport size turns the -1 to 1 range into pixels, and s is the y scale of the
    // device's flip matrix.
    const float hw = rd->viewport().width() / 2, hh = rd->viewport().height() / 2, s = rd->invertYMatrix()[1][1];
    Matrix4 expected = p;
    expected[0][0] *= hw;
    // The frustum is symmetric, so p[0][2] is 0 and this entry becomes hw alone: 32 for a viewport
    // 64 wide. The flip s scales only [1][1], not the offset in [1][2], and the remaining entries
    // stay as in p.
    expected[0][2] = hw * p[0][2] + hw;
    expected[1][1] *= s * hh;
    expected[1][2] = hh * p[1][2] + hh;
    EXPECT_EQ(uniformValue(program, "g3d_ProjectToPixelMatrix", 16), columns(expected));
}

TEST_F(ShaderBinding, RunTimeCountsFromOneOriginForAllShaders) {
    const char* pixel = "#version 330\nout vec4 r;\nvoid main() { r = vec4(g3d_RunTime); }\n";
    auto a = shaderFromText(kVertex, pixel);
    // The trailing comment makes the two source texts differ without changing what they compute.
    auto b = shaderFromText(kVertex, std::string(pixel) + "// another\n");
    auto pa = a->bindForDraw(Args(), rd.get());
    const float first = uniformValue(pa, "g3d_RunTime", 1)[0];
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    auto pb = b->bindForDraw(Args(), rd.get());
    const float later = uniformValue(pb, "g3d_RunTime", 1)[0];
    EXPECT_GE(first, 0.0f);
    // If each shader counted from its own first use, both values would be near 0 and the
    // difference would miss this bound. The bound sits a little under the 30 ms sleep to leave
    // room for rounding, and the next one is wide enough for a slow machine.
    EXPECT_GE(later - first, 0.025f);
    EXPECT_LT(later - first, 5.0f);
}

TEST_F(ShaderBinding, UnsupportedTypesAreReportedAndTheRestIsStillSet) {
    // The main function reads m, u and after, because GL drops unused uniforms and a dropped one
    // would never reach the type check.
    auto shader = shaderFromText(kVertex, "#version 330\nuniform mat2x3 m;\nuniform uvec3 u;\nuniform float after;\n"
                                          "out vec4 r;\nvoid main() { r = vec4(m[0], after) + vec4(u, 0); }\n");
    Args args;
    args.setUniform("m", 1.0f);
    args.setUniform("u", 2);
    args.setUniform("after", 0.75f);
    auto program = shader->bindForDraw(args, rd.get());
    ASSERT_TRUE(program);
    std::vector<std::string> sorted = assertions();
    // Sorted so that the check does not depend on the order in which GL lists the program's
    // uniforms. The two messages carry the GL type codes of mat2x3 and uvec3 in hex.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"false|Unsupported argument type: ?0x8b65?",
                                                "false|Unsupported argument type: ?0x8dc7?"}));
    EXPECT_EQ(uniformValue(program, "after", 1)[0], 0.75f);
}

// Needs no fixture: the hooked calls are recorded but not passed on to GL.
TEST(ShaderApplyUniform, TheDeclaredTypeChoosesTheCall) {
    UniformTable t;
    t.setUniform("int", 2);
    t.setUniform("float", 1.5f);
    t.setUniform("bool", true);
    t.setUniform("vec", G3D::Vector3(1, 2, 3));
    t.setUniform("double", 0.25);
    struct Case {
        GLenum declared;
        const char* arg;
        // Matrices pass a pointer: only the function is compared.
        std::string call;
    };
    // Pairs a declared GLSL type with an argument of another kind to show the conversion. The
    // vector (1, 2, 3) given to an ivec4 becomes 1, 2, 3, 0, and given to a bvec2 becomes 1, 1,
    // since non-zero counts as true. A matrix type picks its matrix call even for a vector
    // argument.
    const Case cases[] = {
        {GL_INT, "int", glCall("glUniform1i", -1, 2)},
        {GL_UNSIGNED_INT, "int", glCall("glUniform1ui", -1, 2u)},
        {GL_FLOAT, "int", glCall("glUniform1f", -1, 2.0f)},
        {GL_FLOAT, "double", glCall("glUniform1f", -1, 0.25f)},
        {GL_BOOL, "bool", glCall("glUniform1i", -1, 1)},
        {GL_BOOL_VEC2, "vec", glCall("glUniform2i", -1, 1, 1)},
        {GL_FLOAT_VEC3, "vec", glCall("glUniform3f", -1, 1.0f, 2.0f, 3.0f)},
        // Components the argument lacks read as 0.
        {GL_FLOAT_VEC4, "float", glCall("glUniform4f", -1, 1.5f, 0.0f, 0.0f, 0.0f)},
        {GL_INT_VEC4, "vec", glCall("glUniform4i", -1, 1, 2, 3, 0)},
        {GL_UNSIGNED_INT_VEC2, "vec", glCall("glUniform2ui", -1, 1u, 2u)},
        {GL_FLOAT_MAT3, "vec", "glUniformMatrix3fv"},
        {GL_FLOAT_MAT4x3, "vec", "glUniformMatrix4x3fv"},
    };
    for (const Case& c : cases) {
        GLRecorder rec;
        // Nothing is forwarded, so location -1 and the mismatched matrix arguments never get to
        // GL. A new case whose call is not hooked below would leave the record empty and fail the
        // size check.
        rec.forward = false;
        GL_HOOK(rec, glUniform1i);
        GL_HOOK(rec, glUniform1ui);
        GL_HOOK(rec, glUniform1f);
        GL_HOOK(rec, glUniform2i);
        GL_HOOK(rec, glUniform3f);
        GL_HOOK(rec, glUniform4f);
        GL_HOOK(rec, glUniform4i);
        GL_HOOK(rec, glUniform2ui);
        GL_HOOK(rec, glUniformMatrix3fv);
        GL_HOOK(rec, glUniformMatrix4x3fv);
        // Only the type is filled in; the location keeps its default, which is the -1 in the
        // expected calls.
        Program::UniformDeclaration d;
        d.type = c.declared;
        Shader::applyUniform(t.uniform(c.arg), d);
        ASSERT_EQ(rec.calls.size(), 1u) << c.call;
        // An expected call without a parenthesis is a bare matrix function name, so the recorded
        // call is cut at its parenthesis before comparing.
        const bool matrix = c.call.find('(') == std::string::npos;
        EXPECT_EQ(matrix ? rec.calls[0].substr(0, rec.calls[0].find('(')) : rec.calls[0], c.call);
    }
}

TEST_F(ShaderBinding, TexturesBindToTheirUnitWithOrWithoutASamplerObject) {
    auto t = Texture::createEmpty("unit", 4, 4);
    UniformTable table;
    table.setUniform("tex", t, Sampler::buffer());
    // A copy of the argument without its sampler, so the table's own entry still has one for the
    // second half.
    UniformTable::Arg bare = table.uniform("tex");
    bare.sampler.reset();
    auto shader = shaderFromText(kVertex, "#version 330\nuniform sampler2D tex;\nout vec4 r;\n"
                                          "void main() { r = texture(tex, vec2(0.5)); }\n");
    // Leaves the program current, which glUniform1i needs, and fills the declaration table with
    // the location GL gave to tex.
    auto program = shader->compileAndBind(Args(), true);
    ASSERT_TRUE(program);
    Program::UniformDeclaration d = program->uniformDeclarationTable.at("tex");
    // Unit 3 instead of the usual 0 makes a hard-coded unit show up in the calls.
    d.textureUnit = 3;
    GLRecorder rec;
    GL_HOOK(rec, glUniform1i);
    GL_HOOK(rec, glActiveTexture);
    GL_HOOK(rec, glBindTexture);
    GL_HOOK(rec, glBindSampler);
    Shader::applyUniform(bare, d);
    // Order matters: glBindTexture acts on the active unit, so glActiveTexture must come before
    // it. Sampler 0 clears an earlier sampler object from the unit, and the texture's own
    // parameters apply again.
    EXPECT_EQ(rec.calls, (std::vector<std::string>{
                             glCall("glUniform1i", d.location, 3), glCall("glActiveTexture", GL_TEXTURE3),
                             glCall("glBindTexture", GL_TEXTURE_2D, t->openGLID()), glCall("glBindSampler", 3u, 0u)}));
    rec.clear();
    Shader::applyUniform(table.uniform("tex"), d);
    EXPECT_EQ(rec.calls.back(), glCall("glBindSampler", 3u, table.uniform("tex").sampler->glSamplerID()));
    // An argument whose texture is unset binds no texture on the sampler's target.
    UniformTable::Arg unset = bare;
    unset.texture.reset();
    rec.clear();
    Shader::applyUniform(unset, d);
    EXPECT_EQ(rec.only("glBindTexture"), std::vector<std::string>{glCall("glBindTexture", GL_TEXTURE_2D, 0u)});
    // Unit and sampler bindings belong to the context and would carry over into later code.
    glBindSampler(3, 0);
    glActiveTexture(GL_TEXTURE0);
}

TEST_F(ShaderBinding, TheUniformRandomBuiltInReadsTheSharedNoiseThroughTheBufferSampler) {
    auto shader = shaderFromText(kVertex, "#version 330\nout vec4 r;\nvoid main() { r = texture(g3d_uniformRandom, "
                                          "vec2(0.5)); }\n");
    GLRecorder rec;
    GL_HOOK(rec, glBindTexture);
    GL_HOOK(rec, glBindSampler);
    shader->bindForDraw(Args(), rd.get());
    // Only the last bind is compared, because first use of the noise texture may bind textures
    // while creating it.
    EXPECT_EQ(rec.only("glBindTexture").back(),
              glCall("glBindTexture", GL_TEXTURE_2D, Texture::uniformRandom()->openGLID()));
    // Creating the sampler again from equal settings must give the same GL id, so this also relies
    // on sampler objects being shared.
    EXPECT_EQ(rec.only("glBindSampler").back(),
              glCall("glBindSampler", 0u, GLSamplerObject::create(Sampler::buffer())->glSamplerID()));
    glBindSampler(0, 0);
}

TEST_F(ShaderBinding, AttributeArgumentsTheProgramCannotTakeAreReported) {
    auto shader = shaderFromText("#version 330\nin vec3 g3d_Vertex;\nin float weight;\nout float w;\n"
                                 "void main() { w = weight; gl_Position = vec4(g3d_Vertex, 1.0); }\n",
                                 "#version 330\nin float w;\nout vec4 r;\nvoid main() { r = vec4(w); }\n");
    auto buffer = VertexBuffer::create(256);
    const float v[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const AttributeArray positions(v, 3, buffer, GL_FLOAT, 12);
    // Zero elements, too few for even a single instance.
    const AttributeArray none(nullptr, 0, buffer, GL_FLOAT, 4);
    Args args;
    // One good attribute, then the ways to fail: an unknown g3d_ name, a known built-in this
    // program does not declare, an undeclared plain name, and an instanced array that is too
    // short. The expected reports leave out g3d_TexCoord1, so a known but undeclared built-in is
    // passed over quietly.
    args.setAttributeArray("g3d_Vertex", positions);
    args.setAttributeArray("g3d_Foo", positions);
    args.setAttributeArray("g3d_TexCoord1", positions);
    args.setAttributeArray("notDeclared", positions);
    args.setAttributeArray("weight", none, 1);
    auto program = shader->compileAndBind(args, true);
    ASSERT_TRUE(program);
    GLRecorder rec;
    GL_HOOK(rec, glVertexAttribDivisor);
    GL_HOOK(rec, glDisableVertexAttribArray);
    shader->bindStreamArgs(program, args, rd.get());
    std::vector<std::string> sorted = assertions();
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{
                          "false|There is no built-in G3D attribute named g3d_Foo.\n",
                          "false|Tried to assign attribute to notDeclared that was not used in the shader.\n",
                          "v.attributeArray.size() >= args.numInstances()|Instance attribute array weight has only 0 "
                          "elements, but it must have at least as many elements as the number of instances (1) for "
                          "the draw call."}));
    const GLint weight = program->attributeDeclarationTable.at("weight").location;
    const GLint vertex = program->attributeDeclarationTable.at("g3d_Vertex").location;
    // One divisor call each for g3d_Vertex and weight; the rejected names reach no GL call.
    EXPECT_EQ(rec.count("glVertexAttribDivisor"), 2);
    EXPECT_NE(std::find(rec.calls.begin(), rec.calls.end(), glCall("glVertexAttribDivisor", GLuint(weight), 1u)),
              rec.calls.end())
        << "still bound with its divisor";

    // The reports from binding are dropped so that the next check sees only what unbinding adds.
    assertions().clear();
    rec.clear();
    shader->unbindStreamArgs(program, args, rd.get());
    EXPECT_TRUE(assertions().empty()) << "undeclared names are skipped silently";
    std::vector<std::string> calls = rec.calls;
    std::sort(calls.begin(), calls.end());
    // Both locations are disabled and have their divisor put back to 0. A divisor left at 1 would
    // make a later draw that uses the same location step per instance.
    std::vector<std::string> expected = {
        glCall("glDisableVertexAttribArray", GLuint(vertex)), glCall("glDisableVertexAttribArray", GLuint(weight)),
        glCall("glVertexAttribDivisor", GLuint(vertex), 0u), glCall("glVertexAttribDivisor", GLuint(weight), 0u)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(calls, expected);
}

} // namespace
