#pragma once
#include "GLG3D/glg3dExport.h"
#include <cstddef>
#include <string>

namespace G3D {

// Which context the engine may draw with, and on which thread. The host
// writes the context it made current (in the program a QOpenGLContext*,
// opaque here); RenderDevice::init names the context it ran in as the
// render context. GL objects are made, filled and deleted only where that
// context is current: everything else keeps its data on the CPU side, and
// GL names dropped elsewhere wait in the deferred-delete list.
class GLG3D_API GLContextRecord {
public:
    enum class Kind { TEXTURE, BUFFER, FRAMEBUFFER, RENDERBUFFER, PROGRAM, SHADER };

    // The context now current on the calling thread, null once released.
    static void setCurrent(void* context);
    static void* current();
    // The context the render device was initialised in.
    static void setRenderContext(void* context);
    static void* renderContext();
    // True on the thread where the render context is current.
    static bool onRenderThread();

    // Deletes the GL object now when on the render thread, else queues it
    // for the render context of the moment.
    static void release(Kind kind, unsigned name);
    // Deletes every name queued for the render context; nothing (and false)
    // off the render thread. Names of other contexts wait for theirs.
    static bool drainDeferredDeletes();
    static size_t deferredDeleteCount();

    // Loads GLEW's entry points in the current context. GLEW also looks for
    // a GLX display; without one (EGL, surfaceless) it says so after loading
    // everything else, which is fine as long as OpenGL 2.1 is there.
    // The entry points are the process's, the same for every context of its
    // one driver: once loaded, later contexts only have their version checked.
    static bool initGLEW(std::string& error);
    // Whether a GL_VERSION text names at least major.minor ("4.5 (Core
    // Profile) Mesa 22.3.6", "OpenGL ES 3.2 Mesa"); false for null or text
    // without a version.
    static bool versionAtLeast(const char* version, int major, int minor);
};

} // namespace G3D
