/*
 * Defers a piece of work until a window has been exposed, by watching the application's events,
 * and manages the OpenGL context that others share with. The two halves are independent of each
 * other.
 */
#include "FirstWindowWork.h"
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QTimer>
#include <QWindow>
#include <utility>

// QtGui exports these (its own header for them is private).
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

FirstWindowWork::FirstWindowWork(std::function<void()> work) : m_work(std::move(work)) {
    // Without an application object nothing is watched, and the work then runs only through a
    // direct run().
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

FirstWindowWork::~FirstWindowWork() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

void FirstWindowWork::run() {
    if (m_done) return;
    // Set before the work starts, so a call to run() from inside it, or the queued timer after a
    // direct run(), does nothing.
    m_done = true;
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
    if (m_work) m_work();
}

bool FirstWindowWork::eventFilter(QObject* watched, QEvent* event) {
    if (!m_queued && !m_done && event->type() == QEvent::Expose && watched->isWindowType() &&
        static_cast<QWindow*>(watched)->isExposed()) {
        m_queued = true;
        // The window paints on this expose; the work waits for the loop.
        QTimer::singleShot(0, this, &FirstWindowWork::run);
    }
    // The event is only observed; returning true would keep the window from receiving it.
    return false;
}

namespace SharedOpenGLContext {

namespace {
QOpenGLContext* reserved = nullptr;
}

void reserve() {
    // A share context that is already set is left in place, and `reserved` stays null.
    if (reserved || qt_gl_global_share_context()) return;
    reserved = new QOpenGLContext;
    qt_gl_set_global_share_context(reserved);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

bool create() {
    QOpenGLContext* context = qt_gl_global_share_context();
    if (!context) {
        reserve();
        context = reserved;
    }
    if (context->isValid()) return true;
    context->setFormat(QSurfaceFormat::defaultFormat());
    // Reserved before there was a screen to name.
    if (!context->screen()) context->setScreen(QGuiApplication::primaryScreen());
    return context->create();
}

void destroy() {
    // Only a context made by reserve() is deleted here, and the global pointer is cleared first so
    // that it never dangles.
    if (!reserved) return;
    if (qt_gl_global_share_context() == reserved) qt_gl_set_global_share_context(nullptr);
    delete std::exchange(reserved, nullptr);
}

} // namespace SharedOpenGLContext
