/*
 * Turns a notice into a QMessageBox, runs it and reads the answer back from the box. Optional
 * parts are added only when their text is not empty. build and show share one convention: the
 * default button is the accepting one.
 */
#include "UI/QMessageBoxPresenter.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

namespace {

QMessageBox::Icon boxIcon(MessageNotice::Icon icon) {
    switch (icon) {
        case MessageNotice::Icon::Information: return QMessageBox::Information;
        case MessageNotice::Icon::Warning: return QMessageBox::Warning;
        case MessageNotice::Icon::Critical: return QMessageBox::Critical;
        case MessageNotice::Icon::Question: return QMessageBox::Question;
    }
    // Reached by a value outside the enumeration.
    return QMessageBox::NoIcon;
}

} // namespace

// The box has no parent, so the caller owns it; show holds it in a unique_ptr.
QMessageBox* QMessageBoxPresenter::build(const MessageNotice& notice) {
    auto* box = new QMessageBox(boxIcon(notice.icon), notice.title, notice.text);
    if (!notice.informativeText.isEmpty()) box->setInformativeText(notice.informativeText);
    if (!notice.detailedText.isEmpty()) box->setDetailedText(notice.detailedText);
    QPushButton* accept = box->addButton(notice.acceptText, QMessageBox::YesRole);
    if (!notice.rejectText.isEmpty()) box->addButton(notice.rejectText, QMessageBox::NoRole);
    // Besides reacting to Enter, this marks the button that show compares the click with.
    box->setDefaultButton(accept);
    if (!notice.checkBoxText.isEmpty()) {
        auto* check = new QCheckBox(notice.checkBoxText, box);
        check->setChecked(notice.checked);
        box->setCheckBox(check);
    }
    if (notice.minimumWidth > 0) {
        // QMessageBox ignores its minimum width; a spacer in a row of its own
        // below the content holds it open.
        if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
            auto* spacer = new QSpacerItem(notice.minimumWidth, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
            // rowCount() is the first row after the existing ones, and the layout takes ownership
            // of the spacer.
            grid->addItem(spacer, grid->rowCount(), 0, 1, grid->columnCount());
        }
    }
    return box;
}

MessageAnswer QMessageBoxPresenter::show(const MessageNotice& notice) {
    std::unique_ptr<QMessageBox> box(build(notice));
    box->exec();
    MessageAnswer answer;
    // When accept is the only button, Qt also uses it for Escape, so closing the box counts as
    // accepted.
    answer.accepted = box->clickedButton() == box->defaultButton();
    // A notice without a check box answers false, whatever its checked field says.
    answer.checked = box->checkBox() && box->checkBox()->isChecked();
    return answer;
}
