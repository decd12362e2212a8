/*
 * Presents what was drawn with a borrowed OpenGL context in a native window, and sets how its
 * buffer swaps wait for the display. Resize and show events end in paintGL, which here just swaps
 * the buffers; a subclass draws first and then calls it. Both virtual steps make the context
 * current for themselves, so a caller need not do so.
 */
#include "QGLWindow.h"
#include "Shellkit.h"
#include <QLoggingCategory>
#include <QOpenGLContext>
#include <QResizeEvent>
#include <ostream>

namespace {
// GLX_MESA_swap_control: 0 on success. Looked up once per process; again on
// every call while still missing.
using SwapIntervalFn = int (*)(unsigned int);
SwapIntervalFn swapIntervalFunction = nullptr;
} // namespace

QGLWindow::QGLWindow(QOpenGLContext* context, QWindow* parent) : QWindow(parent), m_context(context) {
    // create() makes the native window, so the surface type has to be set before it.
    setSurfaceType(QSurface::OpenGLSurface);
    create();
}

QSurfaceFormat QGLWindow::format() const { return m_context ? m_context->format() : QSurfaceFormat(); }

const char* QGLWindow::swapIntervalName(QGLWindowSwapInterval mode) {
    switch (mode) {
        case QGLWindowSwapInterval::NoVerticalSyncronization: return "NoVerticalSyncronization";
        case QGLWindowSwapInterval::VerticalSyncronization: return "VerticalSyncronization";
        case QGLWindowSwapInterval::AdaptiveVerticalSyncronization: return "AdaptiveVerticalSyncronization";
    }
    return "";
}

// The cycle is vertical sync, adaptive, none, and vertical sync again; a value outside the
// enumeration also leads to vertical sync.
QGLWindowSwapInterval QGLWindow::nextSwapInterval(QGLWindowSwapInterval mode) {
    switch (mode) {
        case QGLWindowSwapInterval::AdaptiveVerticalSyncronization:
            return QGLWindowSwapInterval::NoVerticalSyncronization;
        case QGLWindowSwapInterval::VerticalSyncronization:
            return QGLWindowSwapInterval::AdaptiveVerticalSyncronization;
        default: return QGLWindowSwapInterval::VerticalSyncronization;
    }
}

void QGLWindow::setSwapInterval(QGLWindowSwapInterval mode) {
    // The extension acts on the context that is current, so the function is looked up and called
    // between makeCurrent and doneCurrent.
    bool current = m_context && m_context->makeCurrent(this);
    // Kept even if the driver refuses below, so toggleSwapInterval moves on to the next mode
    // instead of trying the same one again.
    m_swapInterval = mode;
    if (!swapIntervalFunction && current)
        swapIntervalFunction = reinterpret_cast<SwapIntervalFn>(m_context->getProcAddress("glXSwapIntervalMESA"));
    // Qt sets the interval only from the format when a context is made; a
    // negative (adaptive) interval the extension refuses, and the driver's
    // default stays.
    int value = static_cast<int>(mode);
    // Adaptive is -1, and the cast to unsigned would make a huge interval of it, so it is stopped
    // before the call and logged as failed.
    bool ok = current && swapIntervalFunction && value >= 0 && swapIntervalFunction(unsigned(value)) == 0;
    const char* name = swapIntervalName(mode);
    if (ok)
        qDebug("Setting swap interval to %s.", name);
    else
        qWarning("Setting swap interval to %s failed.", name);
    if (current) m_context->doneCurrent();
}

void QGLWindow::toggleSwapInterval() { setSwapInterval(nextSwapInterval(m_swapInterval)); }

void QGLWindow::paintGL() {
    // A window that is not exposed has nothing on screen to present, so the swap is left out.
    if (!isShowing() || !m_context) return;
    if (!m_context->makeCurrent(this)) return;
    m_context->swapBuffers(this);
    m_context->doneCurrent();
}

void QGLWindow::resizeGL(int width, int height) {
    if (Shellkit::err) *Shellkit::err << "QGLWindow::resizeGL( " << width << " " << height << " )" << std::endl;
    if (isShowing()) paintGL();
}

void QGLWindow::resizeEvent(QResizeEvent* event) {
    if (Shellkit::err)
        *Shellkit::err << "QGLWindow::resizeEvent " << event->size().width() << " " << event->size().height() << " "
                       << width() << " " << height() << " " << static_cast<const void*>(parent()) << std::endl;
    // Passes on the window's size at this moment, not the event's. The call is virtual, so a
    // subclass's resizeGL runs here.
    resizeGL(width(), height());
}

void QGLWindow::showEvent(QShowEvent*) { paintGL(); }

bool QGLWindow::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
    // Windows only: the tablet service's query whether to run its press-and-hold gestures.
    return QWindow::nativeEvent(eventType, message, result);
}
