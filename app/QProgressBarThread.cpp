/*
 * Runs a derived class's exec() on a thread of its own and turns its progress calls into signals.
 * It also lets that thread have work done on the GUI thread, either as a plain call or as a signal
 * to a slot, with a semaphore token keeping such requests one at a time. The threadorder calls
 * mark the points where data passes from one thread to the other.
 */
#include "QProgressBarThread.h"
#include "Application.h"
#include "Workspace.h"
#include <QCoreApplication>
#include <QGuiApplication>
#include "ThreadHandOff.h"
#include <QSemaphore>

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
    // The readers of the results wait for the thread inside Qt: this is the
    // end they wait for (threadEnded).
    threadorder::handOff(static_cast<QThread*>(this));
}

bool QProgressBarThread::wait(QDeadlineTimer deadline) {
    const bool ended = QThread::wait(deadline);
    // After a timeout the thread is still writing, so its results are not taken over.
    if (ended) threadEnded();
    return ended;
}

bool QProgressBarThread::wait(unsigned long milliseconds) {
    // ULONG_MAX is QThread's value for waiting without limit and must not be turned into a number
    // of milliseconds.
    return wait(milliseconds == ULONG_MAX ? QDeadlineTimer(QDeadlineTimer::Forever)
                                          : QDeadlineTimer(qint64(milliseconds)));
}

void QProgressBarThread::threadEnded() const { threadorder::tookOver(static_cast<const QThread*>(this)); }

void QProgressBarThread::exec() {}

void QProgressBarThread::runOnMainThread(QSemaphore& semaphore, const std::function<void()>& call) {
    QCoreApplication* app = QCoreApplication::instance();
    // A blocking queued call to the caller's own thread would deadlock, so the call is made
    // directly.
    if (!app || QThread::currentThread() == app->thread()) {
        call();
        return;
    }
    // With one token in the semaphore the count runs 1, 0 here, 1 when the call releases it, 0 at
    // the second acquire and 1 at the end. A semaphore without a token would block here.
    semaphore.acquire();
    // The call reads and writes this thread's data on the GUI thread; Qt's
    // queue and semaphore order both ways.
    threadorder::handOff(&semaphore);
    QMetaObject::invokeMethod(
        app,
        [&, takeBack = threadorder::TakeOverOnDestruction(&semaphore)] {
            // Nothing of the functor, which this thread frees, is read after
            // the hand-off back.
            QSemaphore* const token = &semaphore;
            threadorder::tookOver(token);
            call();
            threadorder::handOff(token);
            token->release();
        },
        Qt::BlockingQueuedConnection);
    // Waits for the token the call gave back; the release below then leaves the semaphore as it
    // was found.
    semaphore.acquire();
    threadorder::tookOver(&semaphore);
    semaphore.release();
}

void QProgressBarThread::mainThreadRequest(QSemaphore& semaphore, const QMetaMethod& signal,
                                           const std::function<void()>& emitRequest) {
    if (!isSignalConnected(signal)) return;
    semaphore.acquire();
    // The slot reads and writes this thread's data and ends with
    // a threadorder::Answer of `semaphore`.
    threadorder::handOff(&semaphore);
    emitRequest();
    // Returns once the slot has released its token. A connected slot that does not release one
    // leaves this thread waiting here.
    semaphore.acquire();
    threadorder::tookOver(&semaphore);
    semaphore.release();
}

ErrorBoxTexts errorBoxTexts(const QString& errors) {
    const int lines = int(errors.count(QLatin1Char('\n')));
    // 19 newlines still show the text itself; with 20 the box says "20 errors were encountered."
    // and the text moves to the details.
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
