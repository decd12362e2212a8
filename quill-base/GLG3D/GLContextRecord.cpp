#include "GLG3D/GLContextRecord.h"
#include "G3D/stringutils.h"
#include "GLG3D/glheaders.h"
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace G3D {

namespace {

std::atomic<void*> currentContext{nullptr};
std::atomic<void*> renderContextRecord{nullptr};
std::atomic<std::thread::id> currentThread{};

struct Pending {
    GLContextRecord::Kind kind;
    unsigned name;
    // The render context when it was dropped: the name is deleted there,
    // never in a context of other objects under the same name.
    void* context;
};

// Never destroyed: GL objects held by other statics (the shader registry)
// are released during exit, after statics made later than them are gone.
std::mutex& pendingMutex() {
    static auto* m = new std::mutex;
    return *m;
}

std::vector<Pending>& pending() {
    static auto* p = new std::vector<Pending>;
    return *p;
}

void deleteNow(GLContextRecord::Kind kind, GLuint name) {
    switch (kind) {
        case GLContextRecord::Kind::TEXTURE: glDeleteTextures(1, &name); break;
        case GLContextRecord::Kind::BUFFER: glDeleteBuffers(1, &name); break;
        case GLContextRecord::Kind::FRAMEBUFFER: glDeleteFramebuffers(1, &name); break;
        case GLContextRecord::Kind::RENDERBUFFER: glDeleteRenderbuffers(1, &name); break;
        case GLContextRecord::Kind::PROGRAM: glDeleteProgram(name); break;
        case GLContextRecord::Kind::SHADER: glDeleteShader(name); break;
    }
}

} // namespace

void GLContextRecord::setCurrent(void* context) {
    currentThread.store(std::this_thread::get_id());
    currentContext.store(context);
}

void* GLContextRecord::current() { return currentContext.load(); }

void GLContextRecord::setRenderContext(void* context) { renderContextRecord.store(context); }

void* GLContextRecord::renderContext() { return renderContextRecord.load(); }

bool GLContextRecord::onRenderThread() {
    void* render = renderContextRecord.load();
    return render && currentContext.load() == render && currentThread.load() == std::this_thread::get_id();
}

void GLContextRecord::release(Kind kind, unsigned name) {
    if (name == 0) return;
    if (onRenderThread()) {
        deleteNow(kind, name);
        return;
    }
    std::lock_guard<std::mutex> lock(pendingMutex());
    pending().push_back({kind, name, renderContextRecord.load()});
}

bool GLContextRecord::drainDeferredDeletes() {
    if (!onRenderThread()) return false;
    void* render = renderContextRecord.load();
    std::vector<Pending> todo;
    {
        std::lock_guard<std::mutex> lock(pendingMutex());
        std::vector<Pending> others;
        for (const Pending& p : pending()) (p.context == render ? todo : others).push_back(p);
        pending().swap(others);
    }
    for (const Pending& p : todo) deleteNow(p.kind, p.name);
    return true;
}

size_t GLContextRecord::deferredDeleteCount() {
    std::lock_guard<std::mutex> lock(pendingMutex());
    return pending().size();
}

bool GLContextRecord::versionAtLeast(const char* version, int major, int minor) {
    int found = 0, second = 0;
    if (!leadingVersion(version, found, second)) return false;
    return found > major || (found == major && second >= minor);
}

bool GLContextRecord::initGLEW(std::string& error) {
    // Loading every entry point takes about 5 ms, and each view's context
    // asked again while the first window was built.
    static std::mutex loadMutex;
    static bool loaded = false;
    std::lock_guard<std::mutex> lock(loadMutex);
    if (loaded) {
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        if (!version) {
            error = "Missing GL version";
            return false;
        }
        if (!versionAtLeast(version, 2, 1)) {
            error = "OpenGL 2.1 is not available";
            return false;
        }
        error.clear();
        return true;
    }
    glewExperimental = GL_TRUE;
    const GLenum result = glewInit();
    const bool ok = result == GLEW_OK || result == GLEW_ERROR_NO_GLX_DISPLAY;
    if (ok && GLEW_VERSION_2_1) {
        loaded = true;
        error.clear();
        return true;
    }
    error = ok ? std::string("OpenGL 2.1 is not available") : reinterpret_cast<const char*>(glewGetErrorString(result));
    return false;
}

} // namespace G3D
