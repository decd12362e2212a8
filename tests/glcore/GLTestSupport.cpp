/*
 * Owns the process-wide GL context and the set-up and clean-up around each GL test. SetUp installs
 * hooks that divert failed assertions and prompts into static lists, which tests read through the
 * accessors; the lists are emptied first, so a test sees its own entries only. The helpers at the
 * end produce small images and shaders as test input.
 */
#include "GLTestSupport.h"
#include "G3D/System.h"
#include "G3D/debugAssert.h"
#include "G3D/prompt.h"
#include "GLG3DCORE/Shader.h"
#include <glad/gl.h>
#include <fstream>
#include "QuillTestPaths.h"

HeadlessGL& sharedGL() {
    static HeadlessGL* gl = new HeadlessGL(64, 64);
    return *gl;
}

std::vector<std::string>& GLTest::assertions() {
    static std::vector<std::string> seen;
    return seen;
}

std::vector<std::string>& GLTest::prompts() {
    static std::vector<std::string> asked;
    return asked;
}

std::deque<int>& GLTest::promptAnswers() {
    static std::deque<int> answers;
    return answers;
}

void GLTest::SetUp() {
    HeadlessGL& g = sharedGL();
    ASSERT_TRUE(g.ok()) << g.error();
    assertions().clear();
    G3D::setAssertionHook([](const char* expression, const std::string& message, const char*, int) {
        assertions().push_back(std::string(expression) + "|" + message);
        return false;
    });
    prompts().clear();
    promptAnswers().clear();
    // Answers are used up from the front: with {2, 0} queued, the first prompt gets 2, the second
    // 0 and the third -1.
    G3D::setPromptHook([](const std::string& title, const std::string& text, const std::vector<std::string>&, bool) {
        prompts().push_back(title + "|" + text);
        if (promptAnswers().empty()) return -1;
        const int answer = promptAnswers().front();
        promptAnswers().pop_front();
        return answer;
    });
    G3D::System::setAppDataDir(QUILL_RESOURCES_DIR);
    // Drops errors from before this test, so that the check in TearDown blames the right one. One
    // call returns one error, hence the loop.
    while (glGetError() != GL_NO_ERROR) {}
    glBindFramebuffer(GL_FRAMEBUFFER, g.framebuffer());
    glViewport(0, 0, g.width(), g.height());
}

void GLTest::TearDown() {
    G3D::setAssertionHook(nullptr);
    G3D::setPromptHook(nullptr);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "a GL error was left behind";
}

// The caller must pass width * height * 3 bytes, since the header is written from the two sizes
// and the data from the vector. Binary mode keeps bytes equal to a newline from being translated
// on Windows.
void writePPM(const std::string& path, int width, int height, const std::vector<unsigned char>& rgb) {
    std::ofstream f(path, std::ios::binary);
    f << "P6\n" << width << " " << height << "\n255\n";
    f.write(reinterpret_cast<const char*>(rgb.data()), std::streamsize(rgb.size()));
}

void writePGM(const std::string& path, int width, int height, const std::vector<unsigned char>& grey) {
    std::ofstream f(path, std::ios::binary);
    f << "P5\n" << width << " " << height << "\n255\n";
    f.write(reinterpret_cast<const char*>(grey.data()), std::streamsize(grey.size()));
}

std::shared_ptr<G3D::Core::Shader> shaderFromText(const std::string& vertex, const std::string& pixel) {
    G3D::Core::Shader::Specification spec;
    // Slot 0 takes the vertex text and slot 2 the pixel text; the remaining stages keep their
    // defaults.
    spec.shaderStage[0] = G3D::Core::Shader::Source(vertex);
    spec.shaderStage[2] = G3D::Core::Shader::Source(pixel);
    return G3D::Core::Shader::create(spec);
}
