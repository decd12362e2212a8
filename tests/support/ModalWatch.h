// Answers the modal dialogs a test opens, as a person would, without
// hanging the run when an answer is lost or a box nobody expected comes up.
//
// One timer of the application's looks at the modal window on top; each
// whenModal() call answers the next dialog of its type that is ready for
// input, in the order the calls were made. The answer runs from a zero-time
// single shot, outside the timer's slot: a box the answer opens runs a loop
// of its own, and Qt fires no timer whose slot is still running, so an
// answer given from the slot itself would leave that box unanswered.
// A dialog still open a while after its answer, one never ready for input,
// and a window no call takes fail the test with their words and are closed.
#pragma once
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <deque>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <gtest/gtest.h>

namespace quilltest {

// "QMessageBox "title": text" (the text only for message boxes).
inline std::string describeModal(QWidget* modal) {
    if (!modal) return "no window";
    QString text = QString::fromLatin1(modal->metaObject()->className()) + " \"" + modal->windowTitle() + "\"";
    if (auto* box = qobject_cast<QMessageBox*>(modal)) text += ": " + box->text();
    return text.toStdString();
}

inline void closeModal(QWidget* modal) {
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
    else if (modal)
        modal->close();
}

// Whether a shown dialog can take a person's input: exposed and at its
// laid-out size. Without a window manager the X server may first report a
// size from before the layout's own, and a click then misses buttons
// squeezed to nothing. (A message box fixes its own size, which may be
// less than its layout asks for.)
inline bool readyForInput(QWidget& dialog) {
    const QSize least = dialog.minimumSizeHint().boundedTo(dialog.maximumSize());
    return dialog.isVisible() && dialog.windowHandle() && dialog.windowHandle()->isExposed() &&
           dialog.width() >= least.width() && dialog.height() >= least.height();
}

namespace modalwatch {

// How long a window may wait for its answer, or stay open after it, before
// the test fails: far beyond a loaded machine's slowest show, well inside
// ctest's time limits. (The watcher's own tests shorten it.)
inline qint64 patienceMs = 30000;

struct Watch {
    std::function<bool(QWidget*)> takes; // of the dialog type asked for
    std::function<bool(QWidget*)> ready;
    std::function<void(QWidget*)> answer;
    QPointer<QWidget> answered;
    bool answering = false;
    bool ended = false;
    QElapsedTimer clock; // since first seen unready, or since the answer
};

struct State {
    std::deque<std::shared_ptr<Watch>> watches;
    QPointer<QTimer> timer;
    QPointer<QWidget> untaken; // on top, and no watch takes it
    QElapsedTimer untakenSince;
};

inline State& state() {
    static State s;
    return s;
}

inline bool answeredByAWatch(QWidget* modal) {
    for (const auto& w : state().watches)
        if (w->answering && w->answered == modal) return true;
    return false;
}

inline void stop() {
    State& s = state();
    for (const auto& w : s.watches)
        if (!w->answering) std::cerr << "a modal watch's dialog never came up before the test ended\n";
    s.watches.clear();
    s.untaken = nullptr;
    if (s.timer) s.timer->stop();
}

inline void tick() {
    State& s = state();
    QWidget* modal = QApplication::activeModalWidget();
    // The answered: done once their dialog is gone; failed when it stays.
    for (auto it = s.watches.begin(); it != s.watches.end();) {
        Watch& w = **it;
        if (!w.answering) {
            ++it;
            continue;
        }
        if (w.ended || !w.answered || !w.answered->isVisible()) {
            it = s.watches.erase(it);
            continue;
        }
        if (w.clock.elapsed() > patienceMs) {
            // What keeps it open is the window on top: a box the answer opened.
            QWidget* shut = modal ? modal : w.answered.data();
            ADD_FAILURE() << "still open after the test's answer: " << describeModal(shut);
            closeModal(shut);
            w.clock.start();
        }
        ++it;
    }
    if (!modal || answeredByAWatch(modal)) {
        s.untaken = nullptr;
        return;
    }
    for (const auto& watch : s.watches) {
        Watch& w = *watch;
        if (w.answering || !w.takes(modal)) continue;
        s.untaken = nullptr;
        if (!w.ready(modal)) {
            if (!w.clock.isValid()) w.clock.start();
            if (w.clock.elapsed() > patienceMs) {
                ADD_FAILURE() << "never ready for input: " << describeModal(modal);
                closeModal(modal);
                w.clock.invalidate();
            }
            return;
        }
        w.answering = true;
        w.answered = modal;
        w.clock.start();
        // Its end, whichever way it comes, ends the watch: the same dialog
        // may be shown again for the next watch before another tick.
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            QObject::connect(dialog, &QDialog::finished, dialog, [watch] { watch->ended = true; });
        QTimer::singleShot(0, modal, [watch, modal] { watch->answer(modal); });
        return;
    }
    if (s.untaken != modal) {
        s.untaken = modal;
        s.untakenSince.start();
    } else if (s.untakenSince.elapsed() > patienceMs) {
        ADD_FAILURE() << "a window nobody answers stayed open: " << describeModal(modal);
        closeModal(modal);
        s.untaken = nullptr;
    }
}

// Ends every watch with the test, so none answers the next test's dialogs.
class EndWithTheTest : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { stop(); }
};

inline void add(std::shared_ptr<Watch> watch) {
    static const bool listening = [] {
        ::testing::UnitTest::GetInstance()->listeners().Append(new EndWithTheTest);
        return true;
    }();
    (void)listening;
    State& s = state();
    s.watches.push_back(std::move(watch));
    if (!s.timer) {
        // The application's: it ends with the application.
        s.timer = new QTimer(QCoreApplication::instance());
        s.timer->setInterval(10);
        QObject::connect(s.timer, &QTimer::timeout, &tick);
    }
    if (!s.timer->isActive()) s.timer->start();
}

} // namespace modalwatch

// Runs `answer` once on the next modal dialog of type D, once it is ready
// for input (`ready`, by default readyForInput); call it before the code
// that opens the dialog. Several calls answer dialogs one after another.
template <class D>
void whenModal(std::function<void(D&)> answer, std::function<bool(D&)> ready = {}) {
    auto watch = std::make_shared<modalwatch::Watch>();
    watch->takes = [](QWidget* w) { return qobject_cast<D*>(w) != nullptr; };
    watch->ready = [ready](QWidget* w) { return ready ? ready(*qobject_cast<D*>(w)) : readyForInput(*w); };
    watch->answer = [answer](QWidget* w) { answer(*qobject_cast<D*>(w)); };
    modalwatch::add(std::move(watch));
}

} // namespace quilltest
