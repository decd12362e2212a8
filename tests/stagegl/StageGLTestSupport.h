#pragma once
#include "GLG3D/RenderDevice.h"
#include "GLG3D/UniversalSurface.h"
#include "HeadlessEGL.h"
#include <gtest/gtest.h>
#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <vector>

// The stage's GL context for the whole process: OpenGL 2.1 compatibility
// on EGL surfaceless Mesa (no display), GLEW loaded by the render device,
// and a 64 x 64 RGBA8 target with depth and stencil as the host's
// framebuffer. Never destroyed, so nothing runs GL after it at exit.
class StageGL {
public:
    static StageGL& get();

    bool ok() const { return m_error.empty(); }
    const std::string& error() const { return m_error; }
    G3D::RenderDevice& device() { return m_device; }
    void* context() const { return m_egl.context(); }
    unsigned hostFramebuffer() const { return m_fbo; }
    int width() const { return 64; }
    int height() const { return 64; }
    std::thread::id thread() const { return m_thread; }

private:
    StageGL();
    HeadlessEGL m_egl;
    G3D::RenderDevice m_device;
    std::string m_error;
    unsigned m_fbo = 0, m_color = 0, m_depth = 0;
    std::thread::id m_thread;
};

// Every stage GL test starts on the shared context with the host target
// bound and the device in its default state, and ends with no GL error and
// the device's state stack empty.
class StageGLTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    G3D::RenderDevice* rd() { return &StageGL::get().device(); }
    // The RGBA8 pixel of the bound read framebuffer at (x, y) from the top left.
    static std::uint32_t pixel(int x, int y, int height = 64);
    static std::vector<std::uint8_t> readTopDown(int width = 64, int height = 64);
};

inline std::uint32_t rgba(unsigned r, unsigned g, unsigned b, unsigned a = 255) {
    return r | (g << 8) | (b << 16) | (a << 24);
}
inline unsigned channel(std::uint32_t p, int c) { return (p >> (8 * c)) & 255u; }
// Each channel within `tolerance` of the expected one.
::testing::AssertionResult pixelNear(std::uint32_t actual, std::uint32_t expected, unsigned tolerance = 1);

// The GL state a well-behaved helper leaves as it found it: bindings,
// enables, functions, masks, matrices, the current colour. Read with glGet*.
std::map<std::string, std::string> dumpGLState();
// The names whose values differ, with both values.
std::string stateDifference(const std::map<std::string, std::string>& before,
                            const std::map<std::string, std::string>& after);

// Calls of chosen GL entry points. Every one that runs on a thread other
// than the GL context's is a test failure, whether or not a recorder
// listens; a live recorder also writes each call's name, in order.
class GLCallRecorder {
public:
    GLCallRecorder();
    ~GLCallRecorder();
    std::vector<std::string> calls() const;
    int count(const std::string& name) const;

    static GLCallRecorder* active();
    static void record(const char* name);
};

// One posed mesh of triangles (normals per vertex, or (0, 1, 0) when none
// are given), through a model of one part, as the scene poses them.
std::shared_ptr<G3D::UniversalSurface> meshSurface(const std::vector<G3D::Vector3>& positions,
                                                   const std::vector<int>& indices,
                                                   const std::shared_ptr<G3D::UniversalMaterial>& material,
                                                   const G3D::CoordinateFrame& frame = G3D::CoordinateFrame(),
                                                   const std::vector<G3D::Vector3>& normals = {});
// A camera frame at `eye` looking down -y (x right, -z up on the screen).
G3D::CoordinateFrame lookingDown(const G3D::Vector3& eye);

// Installs the thread guard on GLEW's entry points (after GLEW loaded them).
void installGLThreadGuard();
