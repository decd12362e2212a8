#pragma once
#include <QDialog>

class QLabel;
class QProgressBar;
class QProgressBarThread;
class QThread;

// The modal window of a long operation: mirrors the thread's label and
// progress, and opens only when the thread is still running after a delay,
// so short operations never flash a window. It cannot be closed while the
// thread runs. The caller owns both and destroys the dialog first.
class QProgressBarDialog : public QDialog {
    Q_OBJECT
public:
    // Connects to the thread and starts it.
    QProgressBarDialog(QWidget* parent, QProgressBarThread* thread, const QString& label);
    ~QProgressBarDialog() override;

    // Returns once the thread has ended; shows the dialog modally when the
    // thread still runs after `milliseconds`.
    void execDelayed(int milliseconds);

    QLabel* label() const { return m_label; }
    QProgressBar* progressBar() const { return m_bar; }

public slots:
    void setLabel(const QString& text);
    void setProgress(int value);
    void setProgressMax(int maximum);
    void setProgressMin(int minimum);
    void started();
    void finished();

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* m_label;
    QProgressBar* m_bar;
    QProgressBarThread* m_thread;
    // Between started() and finished(): the dialog holds the workspace's
    // progress mutex and has paused auto-save.
    bool m_holding = false;
};

// The taskbar percent of a bar, rounded half away from zero; -1 when the
// range is empty (the taskbar is then left as it is).
int taskbarPercent(int value, int minimum, int maximum);
