/*
 * Checks how a MessageNotice becomes a message box and how the outcome of that box becomes a
 * MessageAnswer. The first two tests only build the box and read its properties back. The last one
 * runs show and lets whenModal drive the open box with mouse and key events, so each whenModal
 * call has to come before the show it is meant to answer.
 */
#include "UI/QMessageBoxPresenter.h"
#include "ModalWatch.h"
#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using quilltest::whenModal;

MessageNotice updateNotice() {
    MessageNotice n;
    n.title = "Quillmere: Update is Available.";
    n.text = "Quillmere 2.0 is out.";
    n.checkBoxText = "Do not show this message again.";
    n.minimumWidth = 400;
    return n;
}

} // namespace

TEST(MessagePresenter, BoxHasTheNoticesButtonsCheckBoxAndWidth) {
    std::unique_ptr<QMessageBox> box(QMessageBoxPresenter::build(updateNotice()));
    EXPECT_EQ(box->windowTitle(), "Quillmere: Update is Available.");
    EXPECT_EQ(box->text(), "Quillmere 2.0 is out.");
    EXPECT_EQ(box->icon(), QMessageBox::Information);
    ASSERT_EQ(box->buttons().size(), 1);
    EXPECT_EQ(box->buttons()[0]->text(), "OK");
    EXPECT_EQ(box->defaultButton(), box->buttons()[0]);
    ASSERT_TRUE(box->checkBox());
    EXPECT_FALSE(box->checkBox()->isChecked());
    // The width is read only after the box is shown and events have run, because layout settles
    // then. The check is a lower bound, since the text may need more than 400.
    box->show();
    QApplication::processEvents();
    EXPECT_GE(box->width(), 400);
}

TEST(MessagePresenter, ALongListGoesBehindTheDetailsButton) {
    MessageNotice notice;
    notice.title = "Quillmere: Delete Panels";
    notice.text = "Permanently Delete the following 25 Panels:\n";
    notice.informativeText = "Look before you delete.";
    for (int i = 1; i <= 25; ++i) notice.detailedText += QString("Panel %1\n").arg(i);
    std::unique_ptr<QMessageBox> box(QMessageBoxPresenter::build(notice));
    EXPECT_EQ(box->informativeText(), "Look before you delete.");
    EXPECT_EQ(box->detailedText(), notice.detailedText);
    bool details = false;
    // Qt adds this button itself once detailedText is set and labels it with more than the one
    // word, hence contains and not equality.
    for (QAbstractButton* b : box->buttons()) details = details || b->text().contains("Details");
    EXPECT_TRUE(details) << "the box offers its details";

    std::unique_ptr<QMessageBox> plain(QMessageBoxPresenter::build(updateNotice()));
    EXPECT_TRUE(plain->informativeText().isEmpty());
    EXPECT_TRUE(plain->detailedText().isEmpty());
}

TEST(MessagePresenter, ClicksOnTheRealBoxAreTheAnswer) {
    QMessageBoxPresenter presenter;
    whenModal<QMessageBox>([](QMessageBox& box) {
        // The click lands 8 pixels from the left edge, on the indicator. The middle of a widened
        // check box can lie outside its clickable part.
        QTest::mouseClick(box.checkBox(), Qt::LeftButton, {}, QPoint(8, box.checkBox()->height() / 2));
        // This comes after the tick because it closes the box.
        QTest::mouseClick(static_cast<QWidget*>(box.defaultButton()), Qt::LeftButton);
    });
    const MessageAnswer ticked = presenter.show(updateNotice());
    EXPECT_TRUE(ticked.accepted);
    EXPECT_TRUE(ticked.checked);

    MessageNotice question;
    question.icon = MessageNotice::Icon::Question;
    question.title = "Quillmere: Crash Report";
    question.acceptText = "Send Report";
    question.rejectText = "Do Not Send";
    whenModal<QMessageBox>([](QMessageBox& box) {
        for (QAbstractButton* b : box.buttons())
            if (b->text() == "Do Not Send") QTest::mouseClick(b, Qt::LeftButton);
    });
    EXPECT_FALSE(presenter.show(question).accepted);
    // Escape on a box of two buttons is the refusal too.
    whenModal<QMessageBox>([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); });
    EXPECT_FALSE(presenter.show(question).accepted);
}
