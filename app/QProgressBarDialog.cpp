/*
 * Shows a worker thread's label and progress and holds the workspace's progress mutex while the
 * event loop runs. The constructor connects the signals and starts the thread; the slots then run
 * on the GUI thread from queued events. started() and finished() form a pair that m_holding keeps
 * balanced.
 */
#include "QProgressBarDialog.h"
#include "ProgressWorkspace.h"
#include "QProgressBarThread.h"
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <cmath>

int taskbarPercent(int value, int minimum, int maximum) {
    if (maximum <= minimum) return -1;
    // Worked in double: value 1 in the range 0 to 2 gives 50.
    return int(std::lround((double(value) - minimum) * 100.0 / (double(maximum) - minimum)));
}

QProgressBarDialog::QProgressBarDialog(QWidget* parent, QProgressBarThread* thread, const QString& label)
    : QDialog(parent), m_label(new QLabel(this)), m_bar(new QProgressBar(this)), m_thread(thread) {
    setWindowTitle(QGuiApplication::applicationDisplayName() + tr(": Processing..."));
    resize(400, 70);
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint) & ~Qt::WindowCloseButtonHint);
    m_label->setText(label);
    m_label->setGeometry(20, 10, 361, 23);
    m_bar->setGeometry(20, 35, 361, 23);
    m_bar->setMinimum(0);
    m_bar->setMaximum(100);

    // Connected before accept below: slots of one signal run in connection order, so the workspace
    // is unlocked before the dialog closes.
    connect(thread, &QThread::finished, this, &QProgressBarDialog::finished);
    connect(thread, &QThread::started, this, &QProgressBarDialog::started);
    connect(thread, &QProgressBarThread::updateProgress, this, &QProgressBarDialog::setProgress);
    connect(thread, &QProgressBarThread::updateProgressMax, this, &QProgressBarDialog::setProgressMax);
    connect(thread, &QProgressBarThread::updateProgressMin, this, &QProgressBarDialog::setProgressMin);
    connect(thread, &QProgressBarThread::updateLabel, this, &QProgressBarDialog::setLabel);
    connect(thread, &QThread::finished, this, &QDialog::accept);
    // Started last, when the connections exist, so no signal of the thread is missed.
    thread->start(QThread::InheritPriority);
}

QProgressBarDialog::~QProgressBarDialog() {
    // A dialog torn down between started() and finished() must not keep
    // the workspace locked.
    if (m_holding) finished();
}

void QProgressBarDialog::execDelayed(int milliseconds) {
    for (int elapsed = 0; elapsed < milliseconds; elapsed += 10) {
        if (!m_thread->isRunning()) {
            // No event was processed during the delay, so started() has not run and there is no
            // lock to give back; only the thread's results are taken over.
            m_thread->threadEnded();
            return;
        }
        // Sleeps without an event loop, so a thread that makes a blocking request to the GUI
        // thread waits until exec() below.
        QThread::msleep(10);
    }
    exec();
}

void QProgressBarDialog::setLabel(const QString& text) {
    // Two lines give a height of 47 + 46 = 93 and a bar at 58; one line gives the 70 and 35 set in
    // the constructor.
    const int lines = int(text.count(QLatin1Char('\n'))) + 1;
    resize(400, 47 + 23 * lines);
    m_label->setGeometry(20, 10, 361, 23 * lines);
    m_bar->setGeometry(20, 12 + 23 * lines, 361, 23);
    m_label->setText(text);
    // Repaints at once; other queued slots can run inside this call.
    QCoreApplication::processEvents();
}

void QProgressBarDialog::setProgress(int value) {
    m_bar->setValue(value);
    if (ProgressWorkspace* workspace = ProgressWorkspace::current()) {
        const int percent = taskbarPercent(m_bar->value(), m_bar->minimum(), m_bar->maximum());
        if (percent >= 0) workspace->setTaskbarProgress(percent);
    }
    QCoreApplication::processEvents();
}

void QProgressBarDialog::setProgressMax(int maximum) { m_bar->setMaximum(maximum); }

void QProgressBarDialog::setProgressMin(int minimum) { m_bar->setMinimum(minimum); }

void QProgressBarDialog::started() {
    ProgressWorkspace* workspace = ProgressWorkspace::current();
    // A second started() must not lock again, as finished() unlocks once.
    if (!workspace || m_holding) return;
    workspace->pauseAutoSaveTimer();
    workspace->progressMutex().lock();
    m_holding = true;
    workspace->setTaskbarProgress(0);
}

void QProgressBarDialog::finished() {
    // The finished signal comes from the thread while it is still ending, so its real end is
    // awaited before anything else.
    m_thread->wait();
    ProgressWorkspace* workspace = ProgressWorkspace::current();
    if (!workspace || !m_holding) return;
    workspace->continueAutoSaveTimer();
    workspace->progressMutex().unlock();
    m_holding = false;
    workspace->setTaskbarProgress(-1);
}

void QProgressBarDialog::reject() {
    // Escape would otherwise close the dialog while its thread still runs.
    if (m_thread->isRunning()) return;
    QDialog::reject();
}

void QProgressBarDialog::closeEvent(QCloseEvent* event) {
    if (m_thread->isRunning()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
