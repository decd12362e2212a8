/*
 * Pins down the text that the state dump writes and the typed wrappers around GL queries. Most
 * tests set some GL state by hand, compare the resulting string or value, and then put the state
 * back, because later tests run on the same context and the base fixture resets only part of it.
 * The added vertex array gives the attribute tests a known starting point.
 */
#include "GLTestSupport.h"
#include "G3D/Matrix4.h"
#include "G3D/Vector2.h"
#include "G3D/Vector4.h"
#include "GLG3DCORE/getOpenGLState.h"
#include "GLG3DCORE/glcalls.h"
#include <glad/gl.h>

using namespace G3D::Core;

namespace {

class GLState : public GLTest {
protected:
    // The base goes first: the shared context may be created there, and generating the vertex
    // array needs it.
    void SetUp() override {
        GLTest::SetUp();
        // A vertex array object of the test's own: nothing enabled in it.
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
    }
    // The array is unbound and deleted before the base looks for GL errors, so an error raised by
    // these calls is reported as well.
    void TearDown() override {
        glBindVertexArray(0);
        glDeleteVertexArrays(1, &vao);
        GLTest::TearDown();
    }
    GLuint vao = 0;
};

TEST(GLEnumNames, TableNamesAndUnknownValues) {
    // Several GL names share the values 0 and 1, and the table settles on one for each. A value it
    // does not hold comes back as lower-case hex between question marks, even when GL defines it:
    // GL_FLOAT_MAT2x3 gives "?0x8b65?".
    const std::pair<GLenum, const char*> cases[] = {
        {0, "GL_ZERO"},
        {1, "GL_ONE"},
        {0x400, "GL_STENCIL_BUFFER_BIT"},
        {GL_LINE_STRIP, "GL_LINE_STRIP"},
        {GL_TEXTURE_RECTANGLE, "GL_TEXTURE_RECTANGLE"},
        {GL_COLOR_ATTACHMENT15, "GL_COLOR_ATTACHMENT15"},
        {GL_UNSIGNED_INT_SAMPLER_BUFFER, "GL_UNSIGNED_INT_SAMPLER_BUFFER"},
        {GL_WAIT_FAILED, "GL_WAIT_FAILED"},
        {2, "?0x2?"},
        {GL_FLOAT_MAT2x3, "?0x8b65?"},
        {GL_CONSTANT_COLOR, "?0x8001?"},
        {0xFFFFFFFF, "?0xffffffff?"},
    };
    for (const auto& [value, name] : cases) EXPECT_STREQ(GLenumToString(value), name) << value;
}

TEST_F(GLState, TheTextureSectionTreatsFixedFunctionTargetsAsDisabled) {
    EXPECT_EQ(getTextureState(false),
              "//NO MULTITEXTURE\nglDisable(GL_TEXTURE_1D); glDisable(GL_TEXTURE_2D); glDisable(GL_TEXTURE_3D); \n");
    // With true, a target is described in full although it counts as disabled. Texture 0 is bound,
    // so the wrap mode shown is GL's default, GL_REPEAT.
    const std::string all = getTextureState(true);
    EXPECT_NE(all.find("glDisable(GL_TEXTURE_2D);\nglBindTexture(GL_TEXTURE_2D, 0);\n"
                       "glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);\n"),
              std::string::npos)
        << all;
}

TEST_F(GLState, BuffersAndVertexAttributesAsTheCallsThatSetThem) {
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // With nothing bound only the bind call is written; further down, a bound buffer adds its size
    // and usage.
    EXPECT_EQ(getBufferBindingState(GL_ARRAY_BUFFER_BINDING, GL_ARRAY_BUFFER), "glBindBuffer(GL_ARRAY_BUFFER,0);\n");

    // The number of attributes depends on the driver, so the expected text is built at run time.
    // It is searched as one block, which also proves that the lines are consecutive and in index
    // order.
    const int attributes = glGetInteger(GL_MAX_VERTEX_ATTRIBS);
    std::string disabled;
    for (int i = 0; i < attributes; ++i) disabled += "glDisableVertexAttributeArray(" + std::to_string(i) + ");\n";
    EXPECT_NE(getOpenGLState(false).find(disabled), std::string::npos);

    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, 64, nullptr, GL_STATIC_DRAW);
    // While an array buffer is bound, the last argument is a byte offset into it, not an address:
    // 16 is printed as 0x10 below. The stride of 12 is three floats of 4 bytes.
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 12, reinterpret_cast<const void*>(16));
    glEnableVertexAttribArray(1);
    EXPECT_EQ(getBufferBindingState(GL_ARRAY_BUFFER_BINDING, GL_ARRAY_BUFFER),
              "glBindBuffer(GL_ARRAY_BUFFER," + std::to_string(buffer) +
                  ");\nglBufferData(GL_ARRAY_BUFFER, 64, NULL, GL_STATIC_DRAW)\n");
    EXPECT_EQ(getVertexAttributeState(1),
              "glEnableVertexAttributeArray(1);\nglVertexAttribPointer(1, 3, GL_FLOAT, false, 12, 0x10);\n");
    glDisableVertexAttribArray(1);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDeleteBuffers(1, &buffer);
}

TEST_F(GLState, TheDumpHasItsSectionsInOrder) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The scissor test is switched off because the dump ends with its state, which is compared at
    // the end of this test.
    glDisable(GL_SCISSOR_TEST);
    const std::string state = getOpenGLState(false);
    const std::string banner(67, '/');
    // rfind with position 0 can match only at the very start, so this is a "starts with" check.
    EXPECT_EQ(state.rfind(banner + "\n//                         Matrices                              //\n\n", 0), 0u);
    size_t last = 0;
    // Each search begins where the previous piece was found, so a section that moves ahead of its
    // predecessor fails the test, while text between the pieces, such as driver-dependent values,
    // stays free. The viewport is the one GLTest::SetUp sets.
    for (const char* piece :
         {"//                         Textures", "//NO MULTITEXTURE\n", "          Other  ",
          "glViewport(0, 0, 64, 64);\n\n",
          "glEnable(GL_BLEND);\nglBlendFunc(GL_SRC_ALPHA, "
          "GL_ONE_MINUS_SRC_ALPHA);\n\n",
          "Depth Buffer", "glClearDepth(", "// Stencil\n\n", "glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);\n",
          "glReadBuffer(", "(GL_DITHER);\n", "glBindBuffer(GL_ARRAY_BUFFER,0);\n",
          "glBindBuffer(GL_PIXEL_UNPACK_BUFFER,0);\n", "glDisableVertexAttributeArray(0);\n"}) {
        const size_t at = state.find(piece, last);
        ASSERT_NE(at, std::string::npos) << piece << "\n" << state;
        last = at;
    }
    const std::string end = "\n\n\nglDisable(GL_SCISSOR_TEST);\n";
    EXPECT_EQ(state.substr(state.size() - end.size()), end);
    EXPECT_EQ(state.find("glStencilFunc"), std::string::npos) << "the stencil test is off";
    // With blending off, the short dump leaves out the blend function, while the full dump still
    // lists it.
    glDisable(GL_BLEND);
    EXPECT_EQ(getOpenGLState(false).find("glBlendFunc"), std::string::npos);
    EXPECT_NE(getOpenGLState(true).find("glBlendFunc"), std::string::npos);
}

TEST_F(GLState, QueriesIntoG3DTypes) {
    // The values here and in the clear colour are sums of powers of two, so they survive float
    // storage and can be compared exactly.
    glDepthRange(0.25, 0.75);
    EXPECT_EQ(glGetDepthRange(), G3D::Vector2(0.25f, 0.75f));
    glDepthRange(0, 1);
    glClearColor(0.5f, 0.25f, 0.125f, 1.0f);
    EXPECT_EQ(glGetVector4(GL_COLOR_CLEAR_VALUE), G3D::Vector4(0.5f, 0.25f, 0.125f, 1.0f));
    EXPECT_EQ(glGetVector3(GL_COLOR_CLEAR_VALUE).y, 0.25f);
    // GL writes column by column: the four values are the first column.
    const G3D::Matrix4 m = glGetMatrix(GL_COLOR_CLEAR_VALUE);
    // Indices are row, then column: 0.5, 0.25, 0.125, 1 fill column 0, so row 1 holds 0.25. The
    // query writes just those four values, so the zero expected in column 1 has to be there
    // beforehand.
    EXPECT_EQ(m[1][0], 0.25f);
    EXPECT_EQ(m[0][1], 0.0f);
    glClearColor(0, 0, 0, 1);
    EXPECT_GE(glGetInteger(GL_MAX_TEXTURE_SIZE), 1024);

    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    EXPECT_EQ(glGetTexParameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &tex);

    EXPECT_EQ(glGetProcAddress("glClear"), reinterpret_cast<void*>(glad_glClear));

    // A core context has no fixed-function texture targets to disable.
    glDisableAllTextures();
    // The errors are wanted here, but they must be drained before the test ends, or TearDown would
    // report them.
    int errors = 0;
    while (glGetError() != GL_NO_ERROR) ++errors;
    EXPECT_GT(errors, 0);
}

} // namespace
