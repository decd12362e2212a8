/*
 * Builds the headless GL context the stage tests share and watches chosen GL calls. Swapped GLEW
 * pointers and exported GL 1.1 wrappers both report to GLCallRecorder::record, which compares the
 * calling thread with the one that built StageGL and logs the name while a recorder is live. GLEW
 * must be loaded before its pointers can be swapped, so StageGL's constructor installs the hooks
 * at its end. The fixture returns context and device to a known state before a test and looks for
 * leftovers after it. The remaining helpers read pixels, snapshot GL state as text and pose small
 * meshes.
 */
#include "StageGLTestSupport.h"
#include "G3D/System.h"
#include "GLG3D/ArticulatedModel.h"
#include "GLG3D/GLContextRecord.h"
#include "GLG3D/glheaders.h"
#include <dlfcn.h>
#include <cstring>
#include <mutex>
#include <sstream>
#include "QuillTestPaths.h"

namespace {

// Guards the active recorder and the call list, but not glThread(). As a function-local static it
// exists by the time any wrapper first needs it, whatever the order of static initialization.
std::mutex& recorderMutex() {
    static std::mutex m;
    return m;
}

GLCallRecorder*& activeRecorder() {
    static GLCallRecorder* r = nullptr;
    return r;
}

std::vector<std::string>& recordedCalls() {
    static std::vector<std::string> c;
    return c;
}

// A default id means that no GL thread is known yet, and record() then skips its check. StageGL's
// constructor sets it; record() reads it without the lock, so worker threads have to start after
// that.
std::thread::id& glThread() {
    static std::thread::id t;
    return t;
}

// Wraps a GLEW entry point: the call is checked against the GL thread,
// recorded, then passed on.
template <auto& Ptr, class F = std::remove_reference_t<decltype(Ptr)>>
struct GuardHook;

// The pointer variable itself is the template argument, so two entry points with the same
// signature still get separate `real` and `name` statics.
template <auto& Ptr, class R, class... A>
struct GuardHook<Ptr, R(GLAPIENTRY*)(A...)> {
    static inline R(GLAPIENTRY* real)(A...) = nullptr;
    static inline const char* name = "";
    // Has the exact signature and calling convention of the entry point, so its address can stand
    // in the GLEW pointer.
    static R GLAPIENTRY call(A... a) {
        GLCallRecorder::record(name);
        return real(a...);
    }
    // Again after GLEW loaded its pointers anew (a second init does).
    static void install(const char* n) {
        // A null pointer is an entry point that was not loaded, and it stays null. The second test
        // makes repeated installs harmless: hooking twice would store `call` as its own `real` and
        // recurse without end.
        if (!Ptr || Ptr == &call) return;
        name = n;
        // Filled before the pointer is swapped, so a call through the hook finds its target.
        real = Ptr;
        Ptr = &call;
    }
};

// GUARD(GenBuffers) becomes GuardHook<__glewGenBuffers>::install("glGenBuffers"), so the recorded
// name is the one written in GL code.
#define GUARD(fn) GuardHook<__glew##fn>::install("gl" #fn)

// GL 1.1 functions are not GLEW pointers: the test executable exports its
// own of these, which the engine library binds to, and passes them on.
template <class F>
F next(const char* name) {
    // RTLD_NEXT searches the libraries loaded after this executable. An ordinary lookup could find
    // the wrapper of the same name here, which would then call itself.
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {
void GLAPIENTRY glGenTextures(GLsizei n, GLuint* textures) {
    GLCallRecorder::record("glGenTextures");
    // Looked up at the first call and kept. The other wrappers do the same.
    static auto real = next<void(GLAPIENTRY*)(GLsizei, GLuint*)>("glGenTextures");
    real(n, textures);
}
void GLAPIENTRY glDeleteTextures(GLsizei n, const GLuint* textures) {
    GLCallRecorder::record("glDeleteTextures");
    static auto real = next<void(GLAPIENTRY*)(GLsizei, const GLuint*)>("glDeleteTextures");
    real(n, textures);
}
void GLAPIENTRY glBindTexture(GLenum target, GLuint texture) {
    GLCallRecorder::record("glBindTexture");
    static auto real = next<void(GLAPIENTRY*)(GLenum, GLuint)>("glBindTexture");
    real(target, texture);
}
void GLAPIENTRY glTexImage2D(GLenum target, GLint level, GLint internal, GLsizei w, GLsizei h, GLint border,
                             GLenum format, GLenum type, const void* pixels) {
    GLCallRecorder::record("glTexImage2D");
    static auto real =
        next<void(GLAPIENTRY*)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*)>(
            "glTexImage2D");
    real(target, level, internal, w, h, border, format, type, pixels);
}
void GLAPIENTRY glTexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h, GLenum format,
                                GLenum type, const void* pixels) {
    GLCallRecorder::record("glTexSubImage2D");
    static auto real =
        next<void(GLAPIENTRY*)(GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*)>(
            "glTexSubImage2D");
    real(target, level, x, y, w, h, format, type, pixels);
}
}

// The log is shared by the process and not held in the object, so use one recorder at a time: a
// second one empties the first one's log, and destroying either ends recording for both.
GLCallRecorder::GLCallRecorder() {
    std::lock_guard<std::mutex> lock(recorderMutex());
    recordedCalls().clear();
    activeRecorder() = this;
}

GLCallRecorder::~GLCallRecorder() {
    std::lock_guard<std::mutex> lock(recorderMutex());
    activeRecorder() = nullptr;
}

// Returns a copy made under the lock, so the caller can walk it while other threads go on
// recording.
std::vector<std::string> GLCallRecorder::calls() const {
    std::lock_guard<std::mutex> lock(recorderMutex());
    return recordedCalls();
}

int GLCallRecorder::count(const std::string& name) const {
    int n = 0;
    // calls() takes the lock itself. Holding it here as well would deadlock, since std::mutex is
    // not recursive.
    for (const auto& c : calls()) n += c == name;
    return n;
}

GLCallRecorder* GLCallRecorder::active() {
    std::lock_guard<std::mutex> lock(recorderMutex());
    return activeRecorder();
}

void GLCallRecorder::record(const char* name) {
    // The failure does not stop anything: the name is still logged and the wrapper still passes
    // the call on to GL.
    if (glThread() != std::thread::id() && std::this_thread::get_id() != glThread())
        ADD_FAILURE() << name << " was called off the GL thread";
    std::lock_guard<std::mutex> lock(recorderMutex());
    if (activeRecorder()) recordedCalls().push_back(name);
}

// An entry point that is neither listed here nor wrapped above is not checked or recorded, so a
// new GL function the tests should watch has to be added.
void installGLThreadGuard() {
    GUARD(GenBuffers);
    GUARD(BindBuffer);
    GUARD(BufferData);
    GUARD(BufferSubData);
    GUARD(DeleteBuffers);
    GUARD(GenFramebuffers);
    GUARD(BindFramebuffer);
    GUARD(FramebufferTexture2D);
    GUARD(DeleteFramebuffers);
    GUARD(CheckFramebufferStatus);
    GUARD(DrawBuffers);
    GUARD(ActiveTexture);
    GUARD(TexImage3D);
    GUARD(GenerateMipmap);
    GUARD(CreateShader);
    GUARD(CompileShader);
    GUARD(CreateProgram);
    GUARD(LinkProgram);
    GUARD(UseProgram);
    GUARD(DeleteProgram);
    GUARD(DeleteShader);
    GUARD(Uniform1i);
    GUARD(Uniform1f);
    GUARD(Uniform4fv);
    GUARD(UniformMatrix4fv);
    GUARD(VertexAttribPointer);
    GUARD(EnableVertexAttribArray);
    GUARD(BlendEquation);
    GUARD(BindVertexArray);
}

// The first call runs the constructor, so whichever thread makes it becomes the GL thread for the
// rest of the process.
StageGL& StageGL::get() {
    static StageGL* gl = new StageGL();
    return *gl;
}

StageGL::StageGL() : m_egl(2, 1, false) {
    m_thread = std::this_thread::get_id();
    glThread() = m_thread;
    // The constructor cannot return a failure, so it stores a message and stops; ok() then turns
    // false and SetUp() fails the test with that text.
    if (!m_egl.ok()) {
        m_error = m_egl.error();
        return;
    }
    // GLEW asks the current context for its functions, so this has to come before initGLEW, and
    // the framebuffer calls below need the pointers that loads.
    G3D::GLContextRecord::setCurrent(m_egl.context());
    std::string error;
    if (!G3D::GLContextRecord::initGLEW(error)) {
        m_error = error;
        return;
    }
    glGenFramebuffers(1, &m_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glGenRenderbuffers(1, &m_color);
    glBindRenderbuffer(GL_RENDERBUFFER, m_color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width(), height());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_color);
    glGenRenderbuffers(1, &m_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, m_depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width(), height());
    // One packed renderbuffer, 24 bits of depth and 8 of stencil, serves both attachment points.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depth);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        m_error = "framebuffer incomplete";
        return;
    }
    m_device.init(width(), height());
    if (!m_device.initialized()) m_error = "RenderDevice::init failed: " + m_device.initError();
    // Placed after the device's init so that pointers loaded during it get hooked too. The setup
    // calls above through GLEW are therefore not recorded.
    installGLThreadGuard();
}

void StageGLTest::SetUp() {
    StageGL& gl = StageGL::get();
    // A fatal failure in SetUp keeps gtest from running the test body, so no test draws without a
    // context.
    ASSERT_TRUE(gl.ok()) << gl.error();
    G3D::GLContextRecord::setCurrent(gl.context());
    G3D::System::setAppDataDir(QUILL_RESOURCES_DIR);
    // glGetError hands back one pending flag per call, hence the loop. Starting clean means that
    // an error seen in TearDown() came after this point.
    while (glGetError() != GL_NO_ERROR) {}
    gl.device().setHostFramebuffer(gl.hostFramebuffer());
    gl.device().resize(gl.width(), gl.height());
    gl.device().resetState();
    // Does nothing for hooks still in place; it covers pointers that GLEW has loaded anew since
    // the last test.
    installGLThreadGuard();
}

void StageGLTest::TearDown() {
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "a GL error was left behind";
    EXPECT_EQ(rd()->stateDepth(), 0) << "a pushState without its popState";
    // Textures and buffers the test released on other threads are still waiting for deletion; this
    // runs on the GL thread, where they can go, so they do not pile up for the next test.
    G3D::GLContextRecord::drainDeferredDeletes();
}

std::uint32_t StageGLTest::pixel(int x, int y, int height) {
    std::uint8_t p[4] = {0, 0, 0, 0};
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // GL counts rows from the bottom: with a height of 64, y = 0 reads row 63. `height` must be
    // that of the bound framebuffer, or the wrong row is read.
    glReadPixels(x, height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    // Same byte order as rgba(), red lowest: opaque red gives 0xFF0000FF. Alpha is widened first
    // because 255 << 24 does not fit a signed int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}

std::vector<std::uint8_t> StageGLTest::readTopDown(int width, int height) {
    std::vector<std::uint8_t> bottomUp(size_t(width) * size_t(height) * 4), out(bottomUp.size());
    // RGBA8 rows are a multiple of four bytes, so this alignment adds no padding and the rows lie
    // exactly width * 4 bytes apart.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    const size_t row = size_t(width) * 4;
    for (int y = 0; y < height; ++y)
        std::memcpy(out.data() + size_t(y) * row, bottomUp.data() + size_t(height - 1 - y) * row, row);
    return out;
}

::testing::AssertionResult pixelNear(std::uint32_t actual, std::uint32_t expected, unsigned tolerance) {
    for (int c = 0; c < 4; ++c) {
        // Subtracted as int, since unsigned values would wrap: 250 against 252 gives -2, which
        // fails a tolerance of 1 and passes one of 2.
        const int d = int(channel(actual, c)) - int(channel(expected, c));
        if (unsigned(std::abs(d)) > tolerance) {
            std::ostringstream s;
            s << "pixel (" << channel(actual, 0) << ", " << channel(actual, 1) << ", " << channel(actual, 2) << ", "
              << channel(actual, 3) << ") is not within " << tolerance << " of (" << channel(expected, 0) << ", "
              << channel(expected, 1) << ", " << channel(expected, 2) << ", " << channel(expected, 3) << ")";
            return ::testing::AssertionFailure() << s.str();
        }
    }
    return ::testing::AssertionSuccess();
}

std::map<std::string, std::string> dumpGLState() {
    std::map<std::string, std::string> s;
    const auto ints = [&](const char* name, GLenum e, int n) {
        // GL writes as many values as the parameter has, whatever `n` says; 16 leaves room for a
        // matrix, and `n` just sets how many are printed.
        GLint v[16] = {};
        glGetIntegerv(e, v);
        std::string text;
        for (int i = 0; i < n; ++i) text += std::to_string(v[i]) + " ";
        s[name] = text;
    };
    const auto floats = [&](const char* name, GLenum e, int n) {
        GLfloat v[16] = {};
        glGetFloatv(e, v);
        std::ostringstream text;
        // The stream's default of six significant digits applies, so floats that differ beyond
        // that compare as equal.
        for (int i = 0; i < n; ++i) text << v[i] << " ";
        s[name] = text.str();
    };
    const auto enabled = [&](const char* name, GLenum e) { s[name] = glIsEnabled(e) ? "on" : "off"; };
    ints("framebuffer", GL_FRAMEBUFFER_BINDING, 1);
    ints("viewport", GL_VIEWPORT, 4);
    enabled("scissor test", GL_SCISSOR_TEST);
    // The box only matters while the test is on.
    if (glIsEnabled(GL_SCISSOR_TEST)) ints("scissor box", GL_SCISSOR_BOX, 4);
    enabled("depth test", GL_DEPTH_TEST);
    ints("depth func", GL_DEPTH_FUNC, 1);
    ints("depth mask", GL_DEPTH_WRITEMASK, 1);
    enabled("blend", GL_BLEND);
    ints("blend src", GL_BLEND_SRC_RGB, 1);
    ints("blend dst", GL_BLEND_DST_RGB, 1);
    ints("blend equation", GL_BLEND_EQUATION_RGB, 1);
    enabled("cull face", GL_CULL_FACE);
    ints("cull face mode", GL_CULL_FACE_MODE, 1);
    ints("colour mask", GL_COLOR_WRITEMASK, 4);
    ints("polygon mode", GL_POLYGON_MODE, 2);
    floats("line width", GL_LINE_WIDTH, 1);
    floats("point size", GL_POINT_SIZE, 1);
    floats("current colour", GL_CURRENT_COLOR, 4);
    floats("clear colour", GL_COLOR_CLEAR_VALUE, 4);
    ints("program", GL_CURRENT_PROGRAM, 1);
    ints("array buffer", GL_ARRAY_BUFFER_BINDING, 1);
    ints("element buffer", GL_ELEMENT_ARRAY_BUFFER_BINDING, 1);
    ints("active texture", GL_ACTIVE_TEXTURE, 1);
    ints("matrix mode", GL_MATRIX_MODE, 1);
    floats("projection matrix", GL_PROJECTION_MATRIX, 16);
    floats("modelview matrix", GL_MODELVIEW_MATRIX, 16);
    ints("unpack alignment", GL_UNPACK_ALIGNMENT, 1);
    ints("pack alignment", GL_PACK_ALIGNMENT, 1);
    for (int unit = 0; unit < 4; ++unit) {
        // Texture bindings belong to the active unit, so the loop has to switch it.
        // glActiveTexture is a guarded call: a dump taken while a recorder is live adds five
        // entries to its log, four here and one for the restore.
        glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        const std::string u = " unit " + std::to_string(unit);
        ints(("texture 2D" + u).c_str(), GL_TEXTURE_BINDING_2D, 1);
        ints(("texture cube" + u).c_str(), GL_TEXTURE_BINDING_CUBE_MAP, 1);
        enabled(("texture 2D enabled" + u).c_str(), GL_TEXTURE_2D);
    }
    // Puts back the unit noted before the loop. The text is, for instance, "33984 " for
    // GL_TEXTURE0, and stoi stops at the trailing space.
    glActiveTexture(GLenum(std::stoi(s["active texture"])));
    for (GLuint a = 0; a < 4; ++a) {
        GLint on = 0;
        glGetVertexAttribiv(a, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &on);
        s["vertex attribute " + std::to_string(a)] = on ? "on" : "off";
    }
    return s;
}

std::string stateDifference(const std::map<std::string, std::string>& before,
                            const std::map<std::string, std::string>& after) {
    std::string out;
    // Walks `before`, so a name found just in `after` is not reported. That happens to the scissor
    // box when the test was switched on in between, which the "scissor test" entry shows anyway.
    // An empty result means no difference.
    for (const auto& [name, value] : before) {
        const auto it = after.find(name);
        if (it == after.end() || it->second != value)
            out += name + ": " + value + "-> " + (it == after.end() ? "(missing)" : it->second) + "\n";
    }
    return out;
}

std::shared_ptr<G3D::UniversalSurface> meshSurface(const std::vector<G3D::Vector3>& positions,
                                                   const std::vector<int>& indices,
                                                   const std::shared_ptr<G3D::UniversalMaterial>& material,
                                                   const G3D::CoordinateFrame& frame,
                                                   const std::vector<G3D::Vector3>& normals) {
    using namespace G3D;
    auto model = ArticulatedModel::createEmpty("mesh");
    const int part = model->addPart("root");
    auto g = model->addGeometry("geometry");
    for (size_t i = 0; i < positions.size(); ++i) {
        CPUVertexArray::Vertex v;
        v.position = positions[i];
        // A list of normals shorter than the positions is allowed; the vertices past its end get
        // the default.
        v.normal = i < normals.size() ? normals[i] : Vector3(0, 1, 0);
        g->cpuVertexArray.vertex.append(v);
    }
    auto mesh = model->addMesh("mesh", part, g, material);
    mesh->cpuIndexArray.assign(indices.begin(), indices.end());
    g->computeBounds();
    mesh->computeBounds();
    Array<std::shared_ptr<Surface>> surfaces;
    model->pose(surfaces, frame, ArticulatedModel::Pose(), frame, ArticulatedModel::Pose());
    // One mesh was added, so its surface is the first. The result is null if that surface is of
    // another type.
    return std::dynamic_pointer_cast<UniversalSurface>(surfaces.at(0));
}

G3D::CoordinateFrame lookingDown(const G3D::Vector3& eye) {
    using namespace G3D;
    // The columns are the camera's right, up and back axes in world space. A camera looks along
    // its own -z, so a back axis of +y makes it look down, and world -z becomes up on the screen.
    return CoordinateFrame(Matrix3::fromColumns(Vector3(1, 0, 0), Vector3(0, 0, -1), Vector3(0, 1, 0)), eye);
}
