#pragma once
#include "HeadlessGL.h"
#include "TempDir.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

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
    HeadlessGL& gl() { return sharedGL(); }
};

// Writes a binary PPM (P6) of width x height RGB texels; FreeImage finds
// the type from the bytes, whatever the file is called.
void writePPM(const std::string& path, int width, int height, const std::vector<unsigned char>& rgb);
// A binary PGM (P5), one byte per texel.
void writePGM(const std::string& path, int width, int height, const std::vector<unsigned char>& grey);
