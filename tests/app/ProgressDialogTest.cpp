// The progress thread framework under a real dialog: when it opens, what it
// shows, what it asks of the workspace, and the command mutex's suspension
// around event processing.
#include "Command.h"
#include "ProgressTestSupport.h"
#include "QCommandProgressBarThread.h"
#include "QProgressBarDialog.h"
#include "QProgressBarThread.h"
#include "TestProject.h"
#include "ModalWatch.h"
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace progresstest;

namespace {

// A thread whose work is a function of the test.
class FunctionThread : public QProgressBarThread {
public:
    explicit FunctionThread(std::function<void(FunctionThread&)> work) : m_work(std::move(work)) {}
    // The work is handed the thread itself, so a test's lambda can report progress, labels and
    // errors through it.
    void exec() override { m_work(*this); }

private:
    std::function<void(FunctionThread&)> m_work;
};

// Halves round up: 1 of 8 is 12.5 and gives 13, 3 of 8 is 37.5 and gives 38. The value counts from
// the minimum, so 15 in 10..20 and -1 in -2..0 both give 50. A range without width gives -1, as
// there is nothing to divide by.
TEST(ProgressRules, TaskbarPercent) {
    struct Case {
        int value, minimum, maximum, percent;
    } cases[] = {
        {1, 0, 2, 50},      {1, 0, 8, 13}, {3, 0, 8, 38},    {0, 0, 100, 0},
        {100, 0, 100, 100}, {5, 5, 5, -1}, {15, 10, 20, 50}, {-1, -2, 0, 50},
    };
    for (const Case& c : cases)
        EXPECT_EQ(taskbarPercent(c.value, c.minimum, c.maximum), c.percent)
            << c.value << " in " << c.minimum << ".." << c.maximum;
}

// The limit is twenty lines. Nineteen still stand in full in the informative text, with no
// details; at twenty the whole text moves to the details and the informative text becomes a count.
TEST(ProgressRules, ErrorBoxTexts) {
    const QString nineteen = QString("line\n").repeated(19);
    const QString twenty = QString("line\n").repeated(20);
    ErrorBoxTexts few = errorBoxTexts(nineteen);
    EXPECT_EQ(few.informative, nineteen);
    EXPECT_TRUE(few.detailed.isEmpty());
    ErrorBoxTexts many = errorBoxTexts(twenty);
    EXPECT_EQ(many.detailed, twenty);
    EXPECT_EQ(many.informative, "20 errors were encountered.");
}

using DialogTest = ProgressProjectTest;

// The work ends well within the 100 ms delay, so the dialog must not open, and what goes with an
// open dialog must not happen either: no auto-save pause, no taskbar entry, no hold on the
// progress mutex.
TEST_F(DialogTest, QuickWorkShowsNothingAndLeavesAutoSaveAlone) {
    bool ran = false;
    FunctionThread thread([&](FunctionThread& t) {
        t.setProgress(50);
        ran = true;
    });
    bool shown = false;
    QTimer watch;
    // Looks for a modal widget every millisecond and keeps a yes once it has one, so a dialog that
    // opened and closed again would still be noticed.
    QObject::connect(&watch, &QTimer::timeout, [&] { shown = shown || QApplication::activeModalWidget(); });
    watch.start(1);
    {
        QProgressBarDialog dialog(nullptr, &thread, "Quick");
        dialog.execDelayed(100);
        EXPECT_FALSE(dialog.isVisible());
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(shown);
    EXPECT_EQ(workspace.pauses, 0);
    EXPECT_TRUE(workspace.taskbar.empty());
    EXPECT_FALSE(workspace.progressHeld());
}

// A thread that waits until the test has seen its dialog, so the checks
// never depend on how fast the machine is.
TEST_F(DialogTest, LongWorkShowsTheDialogAndHoldsTheWorkspace) {
    std::atomic<bool> go{false};
    FunctionThread thread([&](FunctionThread& t) {
        while (!go) QThread::msleep(5);
        t.setProgressMin(0);
        t.setProgressMax(8);
        t.setProgress(1);
        t.setLabel("Two\nmore\nlines");
    });
    QProgressBarDialog dialog(nullptr, &thread, "Long work");
    bool sawDialog = false, heldWhileShown = false, escapeIgnored = false;
    // The worker loops on go until this callback sets it, so the checks in here see the dialog of
    // a thread that is still working.
    quilltest::whenModal<QProgressBarDialog>([&](QProgressBarDialog& shown) {
        sawDialog = &shown == &dialog;
        heldWhileShown = workspace.progressHeld();
        // Escape and close() would each end an ordinary dialog. This one must stay visible through
        // both, because the work behind it goes on.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&shown, &escape);
        shown.close();
        escapeIgnored = shown.isVisible();
        go = true;
    });
    dialog.execDelayed(100);
    EXPECT_TRUE(sawDialog);
    EXPECT_TRUE(heldWhileShown);
    EXPECT_TRUE(escapeIgnored);
    // execDelayed returns only after the thread has ended, so the locals that its lambda holds by
    // reference outlive the run.
    EXPECT_FALSE(thread.isRunning());
    EXPECT_FALSE(workspace.progressHeld());
    EXPECT_EQ(workspace.pauses, 1);
    EXPECT_EQ(workspace.continues, 1);
    // 0 when it starts, 13 for 1 of 8, removed at the end.
    EXPECT_EQ(workspace.taskbar, (std::vector<int>{0, 13, -1}));
    EXPECT_EQ(dialog.windowTitle(), QApplication::applicationDisplayName() + ": Processing...");
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(dialog.size(), QSize(400, 116));
    EXPECT_EQ(dialog.label()->geometry(), QRect(20, 10, 361, 69));
    EXPECT_EQ(dialog.progressBar()->geometry(), QRect(20, 81, 361, 23));
    EXPECT_EQ(dialog.label()->text(), "Two\nmore\nlines");
    // The bar keeps the last value reported; it is not filled up to 8 when the work ends.
    EXPECT_EQ(dialog.progressBar()->value(), 1);
    EXPECT_EQ(thread.progress(), 1);
    EXPECT_EQ(thread.progressMax(), 8);
}

TEST_F(DialogTest, EmptyRangeLeavesTheTaskbar) {
    std::atomic<bool> go{false};
    FunctionThread thread([&](FunctionThread& t) {
        while (!go) QThread::msleep(5);
        // Minimum, maximum and value are all 3, for which taskbarPercent gives -1. That result is
        // not passed on: the list below holds a single -1, the removal at the end.
        t.setProgressMin(3);
        t.setProgressMax(3);
        t.setProgress(3);
    });
    QProgressBarDialog dialog(nullptr, &thread, "Range");
    // Releases the worker about 50 ms after the dialog's delay has run out, so the dialog is open
    // by then.
    QTimer::singleShot(150, [&] { go = true; });
    dialog.execDelayed(100);
    EXPECT_EQ(workspace.taskbar, (std::vector<int>{0, -1}));
}

// The line counts stand on both sides of each limit: 0 and 1 for whether a box appears at all, 19
// and 20 for whether the lines move to the details.
TEST_F(DialogTest, ShowErrorsPicksTheBoxByLineCount) {
    struct Case {
        int lines;
        bool boxShown;
        bool detailed;
    } cases[] = {{0, false, false}, {1, true, false}, {19, true, false}, {20, true, true}, {45, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        FunctionThread thread([&](FunctionThread& t) {
            for (int i = 0; i < c.lines; ++i) t.appendError("Panel " + std::to_string(i) + " failed.\n");
        });
        thread.start();
        thread.wait();
        // The workspace keeps the messages of earlier cases, so each case compares with the count
        // before its own call.
        const size_t before = workspace.messages().size();
        thread.showErrors("The Following issues occurred during Importing:");
        const auto messages = workspace.messages();
        ASSERT_EQ(messages.size(), before + (c.boxShown ? 1 : 0));
        if (!c.boxShown) continue;
        const FakeWorkspace::Message& box = messages.back();
        EXPECT_EQ(box.kind, 1);
        EXPECT_EQ(box.title, QApplication::applicationDisplayName().toStdString() + ": Error");
        EXPECT_EQ(box.text, "The Following issues occurred during Importing:");
        EXPECT_EQ(box.detailed.empty(), !c.detailed);
        if (c.detailed)
            EXPECT_EQ(box.informative, std::to_string(c.lines) + " errors were encountered.");
        else
            EXPECT_EQ(box.informative, thread.errorText());
    }
}

// A command that reports progress and records on which thread and through
// which operation it ran.
class ProgressCommand : public Command {
public:
    explicit ProgressCommand(int steps, int pauseMs = 0) : m_steps(steps), m_pauseMs(pauseMs) {}
    // The overloads with an indicator record a bare name and those without one add parentheses, so
    // the runs list tells which of the two was called.
    void exec(ProgressIndicator* p) override { record("exec", p); }
    void undo(ProgressIndicator* p) override { record("undo", p); }
    void redo(ProgressIndicator* p) override { record("redo", p); }
    void exec() override { record("exec()", nullptr); }
    void undo() override { record("undo()", nullptr); }
    void redo() override { record("redo()", nullptr); }
    bool showProgress() override { return true; }
    void name(std::string& text) override { text = "Progress"; }
    void captureUndo(Workspace*) override {}
    void captureRedo() override {}

    std::vector<std::string> runs;
    bool offGuiThread = false;

private:
    void record(const std::string& what, ProgressIndicator* p) {
        runs.push_back(what);
        // Stays true once a run was off the GUI thread; a later run on it does not clear the flag.
        offGuiThread = offGuiThread || QThread::currentThread() != QCoreApplication::instance()->thread();
        if (!p) return;
        p->setLabel("Working on it");
        p->setProgressMin(0);
        p->setProgressMax(m_steps);
        // Counts from 1 so that the last report equals the maximum.
        for (int i = 1; i <= m_steps; ++i) {
            QThread::msleep(m_pauseMs);
            p->setProgress(i);
        }
    }
    int m_steps;
    int m_pauseMs;
};

void runCommand(ProgressTestWorkspace& workspace, std::shared_ptr<Command> command,
                QCommandProgressBarThreadRunMode mode) {
    QCommandProgressBarThread thread(&workspace, command, mode);
    // The connection blocks the worker until the slot has returned on the workspace's thread. The
    // signal must therefore come from another thread: emitted on the receiver's own, a blocking
    // queued connection deadlocks.
    QObject::connect(&thread, &QCommandProgressBarThread::commandMainThread, &workspace,
                     &ProgressTestWorkspace::commandMainThreadSlot, Qt::BlockingQueuedConnection);
    QProgressBarDialog dialog(nullptr, &thread, "Processing Commands...");
    dialog.execDelayed(100);
}

TEST_F(DialogTest, CommandsRunOnTheGuiThreadByRunMode) {
    auto command = std::make_shared<ProgressCommand>(4);
    runCommand(workspace, command, RunExec);
    runCommand(workspace, command, RunUndo);
    runCommand(workspace, command, RunRedo);
    runCommand(workspace, nullptr, RunExec); // nothing to run, still ends
    // A mode other than the three above: nothing may run, but the thread still has to end. Five
    // runs thus leave three entries in the list.
    runCommand(workspace, command, QCommandProgressBarThreadRunMode(7));
    EXPECT_EQ(command->runs, (std::vector<std::string>{"exec", "undo", "redo"}));
    EXPECT_FALSE(command->offGuiThread);
    // The semaphore starts at 1, so 1 after five runs means that no request kept it.
    EXPECT_EQ(workspace.semaphore.available(), 1);
    EXPECT_FALSE(workspace.progressHeld());
}

TEST_F(DialogTest, ACommandsProgressMovesTheTaskbar) {
    // Four steps of 40 ms take 160 ms, longer than the 100 ms delay, so the dialog opens and
    // auto-save is paused once. One step of four is 25 percent.
    auto command = std::make_shared<ProgressCommand>(4, 40);
    runCommand(workspace, command, RunExec);
    EXPECT_EQ(workspace.pauses, 1);
    EXPECT_EQ(workspace.taskbar, (std::vector<int>{0, 25, 50, 75, 100, -1}));
}

// Event processing inside a suspended hold lets a handler take the command
// mutex; the hold comes back afterwards.
TEST(QMutexPlusEvents, HandlerRunsInsideASuspendedHold) {
    QMutexPlus mutex;
    mutex.lock();
    bool handlerGotIt = false;
    // Queued, not run: the handler waits for processEvents below, which comes between suspendLock
    // and resumeLock. With the hold in force, tryLock would fail.
    QTimer::singleShot(0, [&] {
        handlerGotIt = mutex.tryLock();
        if (handlerGotIt) mutex.unlock();
    });
    mutex.suspendLock();
    QCoreApplication::processEvents();
    mutex.resumeLock();
    EXPECT_TRUE(handlerGotIt);
    EXPECT_TRUE(mutex.isLocked());
    EXPECT_EQ(mutex.suspendedCount(), 0);
    mutex.unlock();
}

} // namespace
