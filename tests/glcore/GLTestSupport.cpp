#include "GLTestSupport.h"
#include "G3D/System.h"
#include "G3D/debugAssert.h"
#include <glad/gl.h>
#include <fstream>

HeadlessGL& sharedGL() {
    static HeadlessGL* gl = new HeadlessGL(64, 64);
    return *gl;
}

std::vector<std::string>& GLTest::assertions() {
    static std::vector<std::string> seen;
    return seen;
}

void GLTest::SetUp() {
    HeadlessGL& g = sharedGL();
    ASSERT_TRUE(g.ok()) << g.error();
    assertions().clear();
    G3D::setAssertionHook([](const char* expression, const std::string& message, const char*, int) {
        assertions().push_back(std::string(expression) + "|" + message);
        return false;
    });
    G3D::System::setAppDataDir(QUILL_RESOURCES_DIR);
    while (glGetError() != GL_NO_ERROR) {}
    glBindFramebuffer(GL_FRAMEBUFFER, g.framebuffer());
    glViewport(0, 0, g.width(), g.height());
}

void GLTest::TearDown() {
    G3D::setAssertionHook(nullptr);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "a GL error was left behind";
}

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
