#pragma once
#include "ProgressIndicator.h"
#include <QMetaMethod>
#include <QString>
#include <QThread>
#include <functional>
#include <string>

class QSemaphore;

// A long operation on a thread of its own, shown by a QProgressBarDialog.
// The work reports through the ProgressIndicator operations, which turn
// into the signals the dialog listens to; failures collect in the success
// flag and the error text, which the caller reads after the dialog returns.
class QProgressBarThread : public QThread, public ProgressIndicator {
    Q_OBJECT
public:
    explicit QProgressBarThread(QObject* parent = nullptr);
    ~QProgressBarThread() override;

    void setLabel(const std::string& text) override;
    void setProgress(int value) override;
    void setProgressMin(int value) override;
    void setProgressMax(int value) override;
    int progress() override { return m_progress; }
    int progressMin() override { return m_progressMin; }
    int progressMax() override { return m_progressMax; }
    void setSuccess(bool ok) override { m_success = ok; }
    void appendError(const std::string& text) override { m_error += text; }

    bool success() const { return m_success; }
    const std::string& errorText() const { return m_error; }

    // GUI thread, after the dialog returned: the error text in the
    // workspace's warning box under the heading; nothing when it is empty.
    void showErrors(const QString& heading);

    // QThread's waits, and what this thread wrote seen as written before
    // their return under ThreadSanitizer, which does not see Qt's own wait.
    bool wait(QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));
    bool wait(unsigned long milliseconds);
    // The caller learnt of the thread's end from Qt (finished, isRunning,
    // isFinished): its results are its to read.
    void threadEnded() const;

    void run() override;
    // The work; runs once on the thread.
    virtual void exec();

    // Runs `call` on the GUI thread and returns when it is done, holding a
    // token of `semaphore` around it so parallel workers queue their
    // requests one after the other. Called on the GUI thread it just runs.
    static void runOnMainThread(QSemaphore& semaphore, const std::function<void()>& call);

signals:
    void updateLabel(const QString& text);
    void updateProgress(int value);
    void updateProgressMax(int maximum);
    void updateProgressMin(int minimum);

protected:
    // The handshake of a main-thread request: `emitRequest` emits a signal
    // connected blocking-queued to a slot that releases one token. A signal
    // nobody listens to is not emitted, so a missing connection cannot
    // leave the thread waiting for a token that never comes.
    void mainThreadRequest(QSemaphore& semaphore, const QMetaMethod& signal, const std::function<void()>& emitRequest);

    bool m_success = true;
    std::string m_error;
    int m_progress = 0;
    int m_progressMin = 0;
    int m_progressMax = 0;
};

// The message box texts of showErrors: the whole text goes to the
// informative text up to 19 newlines; from 20 on it goes to the detailed
// text and the informative text gives the count.
struct ErrorBoxTexts {
    QString detailed;
    QString informative;
};
ErrorBoxTexts errorBoxTexts(const QString& errors);
