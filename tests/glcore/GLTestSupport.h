#pragma once
#include "G3D/Any.h"
#include "HeadlessGL.h"
#include "TempDir.h"
#include <gtest/gtest.h>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace G3D::Core {
class Shader;
}

// One context for the whole process: built-in textures outlive a test and
// must stay valid for the next. Never destroyed, so nothing GL runs after
// the context at exit.
HeadlessGL& sharedGL();

// Every GL test starts on the shared context with its framebuffer bound
// and the texture and buffer bindings cleared, with assertion failures
// captured, and ends with no GL error left behind.
class GLTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Failed always-on assertions seen during the test: "expression|message".
    static std::vector<std::string>& assertions();
    // Questions the test's prompt hook was asked ("title|text"), and the
    // choices it answers with in turn (then -1: nobody chose).
    static std::vector<std::string>& prompts();
    static std::deque<int>& promptAnswers();
    HeadlessGL& gl() { return sharedGL(); }
};

// The ParseError message the text gives when read as T; empty when it reads.
template <class T>
std::string parseFailure(const std::string& text) {
    try {
        T value{G3D::Any::parse(text)};
        return "";
    } catch (const G3D::ParseError& e) {
        return e.message;
    }
}

// A shader of vertex and pixel GLSL text, as a file would hold it.
std::shared_ptr<G3D::Core::Shader> shaderFromText(const std::string& vertex, const std::string& pixel);

// Writes a binary PPM (P6) of width x height RGB texels; FreeImage finds
// the type from the bytes, whatever the file is called.
void writePPM(const std::string& path, int width, int height, const std::vector<unsigned char>& rgb);
// A binary PGM (P5), one byte per texel.
void writePGM(const std::string& path, int width, int height, const std::vector<unsigned char>& grey);
