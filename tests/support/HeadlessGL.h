#pragma once
#include "HeadlessEGL.h"
#include <cstdint>
#include <string>
#include <vector>

// An OpenGL 3.3 core context with no window: EGL on Mesa's surfaceless
// platform (software rendering), current on the creating thread, with the
// glad entry points loaded and a width x height framebuffer object of
// RGBA8 colour and 24/8 depth-stencil bound for drawing and reading.
// Tests and benchmarks need no display.
class HeadlessGL {
public:
    HeadlessGL(int width = 64, int height = 64);
    ~HeadlessGL();
    HeadlessGL(const HeadlessGL&) = delete;
    HeadlessGL& operator=(const HeadlessGL&) = delete;

    // Empty when the context is up; else what failed.
    const std::string& error() const { return m_error; }
    bool ok() const { return m_error.empty(); }
    int width() const { return m_width; }
    int height() const { return m_height; }
    unsigned framebuffer() const { return m_fbo; }

    // The RGBA8 pixel at (x, y) counted from the top left, as the render
    // device counts.
    std::uint32_t pixel(int x, int y) const;
    // Rows from the top, RGBA8.
    std::vector<std::uint8_t> readTopDown() const;

private:
    int m_width, m_height;
    std::string m_error;
    HeadlessEGL m_egl;
    unsigned m_fbo = 0, m_color = 0, m_depth = 0;
};

// Packs r, g, b, a as pixel() returns them.
inline std::uint32_t rgba(unsigned r, unsigned g, unsigned b, unsigned a = 255) {
    return r | (g << 8) | (b << 16) | (a << 24);
}
