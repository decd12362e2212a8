// The tests' watcher of modal dialogs: an answer that opens a box of its
// own, one dialog shown twice, and the failures that stand in for a hang.
#include "ModalWatch.h"
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <vector>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

using quilltest::whenModal;

// A short wait for the failures, so each case ends in a second.
struct ShortPatience {
    ShortPatience() { quilltest::modalwatch::patienceMs = 300; }
    ~ShortPatience() { quilltest::modalwatch::patienceMs = 30000; }
};

bool atOnce(QWidget&) { return true; }

TEST(ModalWatch, AnAnswerThatOpensAnotherBoxHasThatBoxAnsweredToo) {
    QMessageBox outer(QMessageBox::Question, "Quillmere: Save", "Save the changes?",
                      QMessageBox::Yes | QMessageBox::No);
    int inner = -1;
    whenModal<QMessageBox>([&](QMessageBox& box) {
        QMessageBox second(QMessageBox::Warning, "Quillmere: Save", "The disk is almost full.", QMessageBox::Ok);
        inner = second.exec();
        box.button(QMessageBox::Yes)->click();
    });
    whenModal<QMessageBox>([](QMessageBox& box) { box.button(QMessageBox::Ok)->click(); });
    EXPECT_EQ(outer.exec(), QMessageBox::Yes);
    EXPECT_EQ(inner, QMessageBox::Ok);
}

TEST(ModalWatch, OneDialogShownTwiceIsAnsweredByEachWatchInTurn) {
    QDialog dialog;
    dialog.resize(200, 100);
    std::vector<int> order;
    whenModal<QDialog>([&](QDialog& d) {
        order.push_back(1);
        d.accept();
    });
    whenModal<QDialog>([&](QDialog& d) {
        order.push_back(2);
        d.reject();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(ModalWatch, AWindowLeftOpenFailsTheTestWithItsWordsAndIsClosed) {
    ShortPatience patience;
    struct Case {
        bool watched; // a watch takes the box, and its answer leaves it open
        const char* failure;
    } cases[] = {
        {true, "still open after the test's answer: QMessageBox \"Quillmere: Export\": The folder is full."},
        {false, "a window nobody answers stayed open: QMessageBox \"Quillmere: Export\": The folder is full."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failure);
        QMessageBox box(QMessageBox::Warning, "Quillmere: Export", "The folder is full.", QMessageBox::Ok);
        bool answered = false;
        if (c.watched)
            whenModal<QMessageBox>([&](QMessageBox&) { answered = true; }, atOnce);
        else
            whenModal<QFileDialog>([&](QFileDialog&) { answered = true; });
        // The watcher closes it, so exec() returns instead of hanging.
        EXPECT_NONFATAL_FAILURE(box.exec(), c.failure);
        EXPECT_EQ(answered, c.watched);
        EXPECT_FALSE(box.isVisible());
        quilltest::modalwatch::stop();
    }
}

} // namespace
