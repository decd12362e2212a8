#include "QGLWindow.h"
#include "Shellkit.h"
#include <QLoggingCategory>
#include <QExposeEvent>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QResizeEvent>
#include <cmath>
#include <cstring>
#include <ostream>

namespace {
// GLX_MESA_swap_control: 0 on success. Looked up once per process; again on
// every call while still missing.
using SwapIntervalFn = int (*)(unsigned int);
SwapIntervalFn swapIntervalFunction = nullptr;

// GLX entry points, looked up through the context (no link to GLX itself).
using CopySubBufferFn = void (*)(void* display, unsigned long drawable, int x, int y, int w, int h);
using QueryExtensionsStringFn = const char* (*)(void* display, int screen);
using QueryContextFn = int (*)(void* display, void* context, int attribute, int* value);
constexpr int glxScreen = 0x800C;

bool listed(const char* extensions, const char* name) {
    if (!extensions) return false;
    const size_t n = std::strlen(name);
    for (const char* p = std::strstr(extensions, name); p; p = std::strstr(p + n, name))
        if ((p == extensions || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}
} // namespace

bool QGLWindow::softwareRenderer(const char* renderer) {
    if (!renderer) return false;
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "SWR"})
        if (std::strstr(renderer, name)) return true;
    return false;
}

QGLWindow::QGLWindow(QOpenGLContext* context, QWindow* parent) : QWindow(parent), m_context(context) {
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
    bool current = m_context && m_context->makeCurrent(this);
    m_swapInterval = mode;
    if (!swapIntervalFunction && current)
        swapIntervalFunction = reinterpret_cast<SwapIntervalFn>(m_context->getProcAddress("glXSwapIntervalMESA"));
    // Qt sets the interval only from the format when a context is made; a
    // negative (adaptive) interval the extension refuses, and the driver's
    // default stays.
    int value = static_cast<int>(mode);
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
    if (!isShowing() || !m_context) {
        // What was drawn meanwhile never reached the window.
        m_windowBehind = true;
        return;
    }
    if (!m_context->makeCurrent(this)) return;
    present();
    m_context->doneCurrent();
}

QSize QGLWindow::pixelSize() const {
    const double ratio = devicePixelRatio();
    return QSize(int(std::lround(width() * ratio)), int(std::lround(height() * ratio)));
}

void QGLWindow::setPresentByParts(bool on) {
    m_partsAsked = on;
    m_partsKnown = false;
    m_parts = false;
    m_backSize = m_driverSize = QSize();
    m_windowBehind = true;
}

bool QGLWindow::presentsByParts() {
    // A driver whose copy misbehaves can be told to swap whole frames.
    static const bool swapWhole = qEnvironmentVariableIntValue("QUILLMERE_GL_SWAP_WHOLE") != 0;
    if (!m_partsAsked || !m_context || swapWhole) return false;
    if (m_partsKnown) return m_parts;
    if (QOpenGLContext::currentContext() != m_context || m_context->surface() != this) return false;
    m_partsKnown = true;
#if QT_CONFIG(xcb_glx_plugin) && QT_CONFIG(xcb)
    auto* glx = m_context->nativeInterface<QNativeInterface::QGLXContext>();
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!glx || !x11 || !x11->display()) return false;
    auto queryContext = reinterpret_cast<QueryContextFn>(m_context->getProcAddress("glXQueryContext"));
    auto extensions = reinterpret_cast<QueryExtensionsStringFn>(m_context->getProcAddress("glXQueryExtensionsString"));
    int screen = 0;
    if (!queryContext || !extensions || queryContext(x11->display(), glx->nativeContext(), glxScreen, &screen) != 0)
        return false;
    if (!listed(extensions(x11->display(), screen), "GLX_MESA_copy_sub_buffer")) return false;
    if (!softwareRenderer(reinterpret_cast<const char*>(m_context->functions()->glGetString(GL_RENDERER))))
        return false;
    // A multisampled window resolves on the swap: its back buffer is not the picture.
    GLint samples = 0;
    m_context->functions()->glGetIntegerv(GL_SAMPLES, &samples);
    if (samples > 1) return false;
    m_copySubBuffer = reinterpret_cast<void*>(m_context->getProcAddress("glXCopySubBufferMESA"));
    m_display = x11->display();
    m_parts = m_copySubBuffer != nullptr;
#endif
    return m_parts;
}

bool QGLWindow::backBufferHoldsFrame() const { return m_parts && !m_backSize.isEmpty() && m_backSize == pixelSize(); }

void QGLWindow::beginFrame() {
    if (!presentsByParts() || m_driverSize == pixelSize()) return;
    // The copy never tells the driver the window changed: drawn into the
    // old buffer, the frame would show cut or shifted.
    m_context->swapBuffers(this);
    m_driverSize = pixelSize();
    m_backSize = QSize();
    m_windowBehind = true;
}

void QGLWindow::presentOnlyPart(const QRect& rect) {
    m_partAsked = true;
    m_part = rect;
}

void QGLWindow::present() {
    const bool part = m_partAsked;
    const QRect asked = m_part;
    m_partAsked = false;
    if (!m_parts || !m_copySubBuffer) {
        m_context->swapBuffers(this);
        m_lastPresented = QRect(QPoint(0, 0), pixelSize());
        return;
    }
    const QSize size = pixelSize();
    QRect r(QPoint(0, 0), size);
    if (part && !m_windowBehind && backBufferHoldsFrame()) r &= asked;
    if (!r.isEmpty())
        // GL rows count from the bottom.
        reinterpret_cast<CopySubBufferFn>(m_copySubBuffer)(m_display, winId(), r.x(),
                                                           size.height() - r.y() - r.height(), r.width(), r.height());
    m_lastPresented = r;
    if (!part) m_backSize = size;
    if (r.size() == size) m_windowBehind = false;
}

void QGLWindow::exposeEvent(QExposeEvent* event) {
    // The server may have dropped the window's pixels.
    m_windowBehind = true;
    QWindow::exposeEvent(event);
}

void QGLWindow::resizeGL(int width, int height) {
    if (Shellkit::err) *Shellkit::err << "QGLWindow::resizeGL( " << width << " " << height << " )" << std::endl;
    if (isShowing()) paintGL();
}

void QGLWindow::resizeEvent(QResizeEvent* event) {
    // The driver makes a new back buffer for the new size.
    m_backSize = QSize();
    if (Shellkit::err)
        *Shellkit::err << "QGLWindow::resizeEvent " << event->size().width() << " " << event->size().height() << " "
                       << width() << " " << height() << " " << static_cast<const void*>(parent()) << std::endl;
    resizeGL(width(), height());
}

void QGLWindow::showEvent(QShowEvent*) { paintGL(); }

bool QGLWindow::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
    // Windows only: the tablet service's query whether to run its press-and-hold gestures.
    return QWindow::nativeEvent(eventType, message, result);
}
