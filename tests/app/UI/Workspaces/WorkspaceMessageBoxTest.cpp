// The workspace's boxes as the program shows them, clicked as a person would.
#include "UI/Workspaces/WorkspaceMessage.h"
#include "ModalWatch.h"
#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

using quilltest::whenModal;

// Each test hands whenModal a handler first and then calls the presenter's show, which returns
// only once that handler has answered the open box. The handler finds a button by label, or sends
// Escape, and the returned number is checked against the expected answer.
QAbstractButton* buttonWithText(QMessageBox* box, const QString& text) {
    // Mnemonic markers are stripped from a copy of the label, so "&Save" matches "Save"; null
    // means no such button.
    for (QAbstractButton* b : box->buttons())
        if (b->text().remove('&') == text) return b;
    return nullptr;
}

TEST(WorkspaceMessageBox, ButtonsAnswerAsTheirKindSays) {
    struct Case {
        int kind;
        QString click; // empty: Escape
        int answer;
    };
    // One label can answer differently by kind: "Continue" gives 0 for kind 22 but 1 for kind 12.
    const Case cases[] = {
        {20, "Save", 1}, {20, "Discard", -1}, {20, "Cancel", 0},   {22, "Continue", 0},
        {22, "Save", 1}, {10, "No", -1},      {12, "Continue", 1}, {11, "", 0},
    };
    QWorkspaceMessageBoxPresenter presenter;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind * 100 + c.answer);
        // Declared outside the handler so the title outlives the box.
        QString seen;
        whenModal<QMessageBox>([&](QMessageBox& box) {
            seen = box.windowTitle();
            if (c.click.isEmpty()) {
                QTest::keyClick(&box, Qt::Key_Escape);
                return;
            }
            QAbstractButton* button = buttonWithText(&box, c.click);
            ASSERT_NE(button, nullptr);
            button->click();
        });
        EXPECT_EQ(presenter.show(workspaceMessageForKind(c.kind, "Title", "Text", "", "")), c.answer);
        EXPECT_EQ(seen, "Title");
    }
}

TEST(WorkspaceMessageBox, LongLinesWidenTheBoxAndTheCheckBoxReportsBack) {
    QWorkspaceMessageBoxPresenter presenter;
    WorkspaceMessage m = workspaceMessageForKind(0, "Wide", QString(101, 'x'), "", "");
    m.checkBoxText = "Don't Show Again";
    // Starts at 0, so a handler that never ran fails the width check.
    int width = 0;
    whenModal<QMessageBox>([&](QMessageBox& box) {
        width = box.width();
        box.checkBox()->setChecked(true);
        box.buttons().first()->click();
    });
    bool checked = false;
    EXPECT_EQ(presenter.show(m, &checked), 1);
    EXPECT_TRUE(checked);
    EXPECT_GE(width, 1000);
}

} // namespace
