#include "QProgressBarThread.h"
#include "Application.h"
#include "Workspace.h"
#include <QCoreApplication>
#include <QGuiApplication>
#include <QSemaphore>
#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

QProgressBarThread::QProgressBarThread(QObject* parent) : QThread(parent) {}

QProgressBarThread::~QProgressBarThread() = default;

void QProgressBarThread::setLabel(const std::string& text) { emit updateLabel(QString::fromStdString(text)); }

void QProgressBarThread::setProgress(int value) {
    m_progress = value;
    emit updateProgress(value);
}

void QProgressBarThread::setProgressMin(int value) {
    m_progressMin = value;
    emit updateProgressMin(value);
}

void QProgressBarThread::setProgressMax(int value) {
    m_progressMax = value;
    emit updateProgressMax(value);
}

void QProgressBarThread::run() {
    exec();
#if defined(__SANITIZE_THREAD__)
    // The readers of the results wait for the thread inside Qt, which the
    // sanitizer does not see; this is the end they wait for.
    __tsan_release(static_cast<QThread*>(this));
#endif
}

void QProgressBarThread::exec() {}

void QProgressBarThread::runOnMainThread(QSemaphore& semaphore, const std::function<void()>& call) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        call();
        return;
    }
    semaphore.acquire();
    QMetaObject::invokeMethod(
        app,
        [&] {
            call();
            semaphore.release();
        },
        Qt::BlockingQueuedConnection);
    semaphore.acquire();
    semaphore.release();
}

void QProgressBarThread::mainThreadRequest(QSemaphore& semaphore, const QMetaMethod& signal,
                                           const std::function<void()>& emitRequest) {
    if (!isSignalConnected(signal)) return;
    semaphore.acquire();
    emitRequest();
    semaphore.acquire();
    semaphore.release();
}

ErrorBoxTexts errorBoxTexts(const QString& errors) {
    const int lines = int(errors.count(QLatin1Char('\n')));
    if (lines < 20) return {QString(), errors};
    return {errors,
            QString::number(lines) + QCoreApplication::translate("QProgressBarThread", " errors were encountered.")};
}

void QProgressBarThread::showErrors(const QString& heading) {
    Application* app = Application::current();
    Workspace* workspace = app ? app->workspace() : nullptr;
    if (!workspace || m_error.empty()) return;
    const ErrorBoxTexts texts = errorBoxTexts(QString::fromStdString(m_error));
    const QString title = QGuiApplication::applicationDisplayName() + tr(": Error");
    workspace->showMessage(1, title.toStdString(), heading.toStdString(), texts.detailed.toStdString(),
                           texts.informative.toStdString());
}
