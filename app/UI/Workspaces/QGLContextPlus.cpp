/*
 * Makes an OpenGL context that can be entered and left like a bracket: makeCurrent remembers the
 * context it displaces, and doneCurrent brings that one back. Both also tell the G3D layer which
 * context it now draws with, through a pointer shared by the whole file and G3D's own record. The
 * format functions build what a window or context asks for, and create() turns such a format into
 * a working context. A driver that fails, or that gives an older version than asked for, is
 * reported to the user there, and the caller gets null.
 */
#include "QGLContextPlus.h"
#include "UI/MessagePresenter.h"
#include "OpenGLDriverCheck.h"
#include "GLG3D/GLContextRecord.h"
#include <QOffscreenSurface>
#include <QOpenGLFunctions>

namespace {
QOpenGLContext* g3dCurrentContext = nullptr;

// Needs a current context. glGetString answers null on failure, which becomes an empty string here
// instead of reaching fromLatin1.
QString glString(QOpenGLContext* context, GLenum name) {
    auto* s = reinterpret_cast<const char*>(context->functions()->glGetString(name));
    return s ? QString::fromLatin1(s) : QString();
}
} // namespace

QGLContextPlus::QGLContextPlus(const QSurfaceFormat& format) : QOpenGLContext(nullptr), m_requested(format) {
    // The format counts when the context is created, so it is set here, ahead of create().
    setFormat(format);
}

bool QGLContextPlus::makeCurrent(QSurface* surface) {
    m_previousContext = QOpenGLContext::currentContext();
    // In a nested call the context remembered is this one itself, so the inner doneCurrent makes
    // it current again for the outer caller.
    if (m_previousContext == this) return true;
    bool ok = QOpenGLContext::makeCurrent(surface);
    g3dCurrentContext = this;
    // The engine uploads only while its render context is current here.
    G3D::GLContextRecord::setCurrent(this);
    return ok;
}

bool QGLContextPlus::doneCurrent(QSurface* surface) {
    QOpenGLContext::doneCurrent();
    bool ok = true;
    // QOpenGLContext::makeCurrent is not virtual, so this runs the plain Qt call even when the
    // previous context is a QGLContextPlus. What that context remembers as its own predecessor
    // therefore stays untouched. With nothing to restore the result is true.
    if (m_previousContext) ok = m_previousContext->makeCurrent(surface);
    g3dCurrentContext = m_previousContext;
    G3D::GLContextRecord::setCurrent(m_previousContext);
    m_previousContext = nullptr;
    return ok;
}

QOpenGLContext* QGLContextPlus::engineContext() { return g3dCurrentContext; }

QSurfaceFormat QGLContextPlus::canvasFormat() {
    QSurfaceFormat f;
    f.setRenderableType(QSurfaceFormat::OpenGL);
    f.setVersion(3, 3);
    f.setProfile(QSurfaceFormat::CoreProfile);
    f.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    // The canvas draws in 2D and tests neither depth nor stencil (its frame
    // cache has buffers of its own); a window without them lets Mesa's
    // software rasteriser copy and filter plain rectangles on its fast path.
    f.setDepthBufferSize(0);
    f.setStencilBufferSize(0);
    // No alpha in the window: the empty views clear with alpha 0, which a
    // compositor would show as a see-through window.
    f.setAlphaBufferSize(0);
    return f;
}

QSurfaceFormat QGLContextPlus::stageFormat() {
    // Of the canvas format, the OpenGL renderable type and the alpha size of 0 carry over; the
    // other values it sets are replaced below.
    QSurfaceFormat f = canvasFormat();
    f.setVersion(2, 1);
    f.setProfile(QSurfaceFormat::CompatibilityProfile);
    f.setOption(QSurfaceFormat::DeprecatedFunctions);
    f.setSwapBehavior(QSurfaceFormat::DefaultSwapBehavior);
    f.setSwapInterval(0);
    f.setSamples(0);
    f.setRedBufferSize(8);
    f.setGreenBufferSize(8);
    f.setBlueBufferSize(8);
    f.setDepthBufferSize(24);
    f.setStencilBufferSize(8);
    return f;
}

QSurfaceFormat QGLContextPlus::canvasFormat(int antialiasing, int doubleBuffer, int graphicsAdapter, std::string& log) {
    QSurfaceFormat f = canvasFormat();
    switch (antialiasing) {
        case 0: f.setSamples(0); break;
        case 1: f.setSamples(2); break;
        case 2: f.setSamples(4); break;
        case 3: f.setSamples(8); break;
        default: break;
    }
    struct Choice {
        const char *a, *b, *c;
        bool twoBuffers;
    };
    // A null first part means that no buffering was chosen: doubleBuffer 3 matches no branch, so
    // the log stays empty and the swap behaviour is left at the default. With doubleBuffer 1 the
    // log reads "canvasDoubleBuffer: Off -SingleBuffer".
    Choice choice{nullptr, nullptr, nullptr, true};
    if (doubleBuffer == 0) {
        switch (graphicsAdapter) {
            case 0: choice = {"canvasBuffer: ", "WinIntel -", "SingleBuffer", false}; break;
            case 1: choice = {"canvasBuffer ", "WinNvidia -", "SingleBuffer", false}; break;
            case 2: choice = {"canvasBuffer ", "WinNvidiaOptimus -", "DoubleBuffer.", true}; break;
            case 3: choice = {"canvasBuffer: ", "WinAMD -", "DoubleBuffer", true}; break;
            case 4: choice = {"canvasBuffer: ", "macOS -", "SingleBuffer", false}; break;
            default: choice = {"canvasBuffer: ", "Unknown -", "DoubleBuffer", true}; break;
        }
    } else if (doubleBuffer == 1) {
        choice = {"canvasDoubleBuffer: ", "Off -", "SingleBuffer", false};
    } else if (doubleBuffer == 2) {
        choice = {"canvasDoubleBuffer: ", "On -", "DoubleBuffer", true};
    }
    log.clear();
    if (choice.a) {
        log = std::string(choice.a) + choice.b + choice.c;
        f.setSwapBehavior(choice.twoBuffers ? QSurfaceFormat::DoubleBuffer : QSurfaceFormat::SingleBuffer);
    } else {
        f.setSwapBehavior(QSurfaceFormat::DefaultSwapBehavior);
    }
    f.setSwapInterval(0);
    f.setRedBufferSize(8);
    f.setGreenBufferSize(8);
    f.setBlueBufferSize(8);
    return f;
}

std::unique_ptr<QGLContextPlus> QGLContextPlus::create(const QSurfaceFormat& format, QOpenGLContext* shareContext,
                                                       MessagePresenter& presenter) {
    auto context = std::make_unique<QGLContextPlus>(format);
    // Sharing is settled while the context is being created, so it has to be set first.
    if (shareContext) context->setShareContext(shareContext);
    MessageNotice error;
    error.icon = MessageNotice::Icon::Critical;
    error.title = QStringLiteral("Quillmere: Error");
    // The static create() of this class hides the one it inherits, hence the qualified name.
    if (!context->QOpenGLContext::create()) {
        error.text = noOpenGLDriverText();
        presenter.show(error);
        return nullptr;
    }
    // Drivers may hand out an older version than asked for instead of failing.
    QPair<int, int> got = context->format().version(), wanted = format.version();
    // Pairs compare by major version first, then minor: (2, 1) is below (3, 3) and is refused,
    // while (4, 6) passes.
    if (got < wanted) {
        // The shading language version can be read only with the context current, which takes a
        // surface. The plain Qt calls are used so that the G3D record is not touched by a context
        // about to be thrown away.
        QOffscreenSurface surface;
        surface.setFormat(context->format());
        surface.create();
        // Version 2.1 becomes 2 + 1 / 10.0 = 2.1 for the message; glsl stays 0 when the context
        // cannot be made current.
        double gl = got.first + got.second / 10.0, glsl = 0;
        if (context->QOpenGLContext::makeCurrent(&surface)) {
            glsl = openGLVersionNumber(glString(context.get(), GL_SHADING_LANGUAGE_VERSION).toStdString());
            context->QOpenGLContext::doneCurrent();
        }
        error.text = oldOpenGLDriverText(gl, glsl);
        presenter.show(error);
        return nullptr;
    }
    return context;
}
