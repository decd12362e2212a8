/*
 * Turns a PanelManagerBox description into a modal QMessageBox and the user's click back into an
 * index into the box's button list. build() stamps each button it adds with its index as a dynamic
 * property, and indexOf() reads the stamp once exec() has returned, so the answer does not depend
 * on the order in which the platform lays the buttons out. show() joins the two and owns the
 * message box for the length of the call.
 */
#include "UI/QPanelManagerBoxPresenter.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <memory>

namespace {

QMessageBox::Icon iconOf(PanelManagerBox::Icon icon) {
    switch (icon) {
        case PanelManagerBox::Icon::Information: return QMessageBox::Information;
        case PanelManagerBox::Icon::Warning: return QMessageBox::Warning;
        case PanelManagerBox::Icon::Critical: return QMessageBox::Critical;
        case PanelManagerBox::Icon::Question: return QMessageBox::Question;
        default: return QMessageBox::NoIcon;
    }
}

// Custom has no standard counterpart, so build() deals with it before calling here; the remaining
// kinds that are not listed become Ok.
QMessageBox::StandardButton standardOf(PanelManagerBox::Button kind) {
    switch (kind) {
        case PanelManagerBox::Button::Cancel: return QMessageBox::Cancel;
        case PanelManagerBox::Button::Save: return QMessageBox::Save;
        case PanelManagerBox::Button::Discard: return QMessageBox::Discard;
        default: return QMessageBox::Ok;
    }
}

// Written by build() and read by indexOf(). With two different names every click would come back
// as -1.
const char* const indexProperty = "panelManagerButton";

} // namespace

QPanelManagerBoxPresenter::QPanelManagerBoxPresenter(QWidget* parent) : m_parent(parent) {}

QMessageBox* QPanelManagerBoxPresenter::build(const PanelManagerBox& box, QWidget* parent) {
    auto* messageBox = new QMessageBox(parent);
    messageBox->setIcon(iconOf(box.icon));
    messageBox->setWindowTitle(QString::fromStdString(box.title));
    messageBox->setText(QString::fromStdString(box.text));
    if (!box.informative.empty()) messageBox->setInformativeText(QString::fromStdString(box.informative));
    if (!box.detailed.empty()) messageBox->setDetailedText(QString::fromStdString(box.detailed));
    for (size_t i = 0; i < box.buttons.size(); ++i) {
        const PanelManagerBox::Choice& choice = box.buttons[i];
        QAbstractButton* button = choice.kind == PanelManagerBox::Button::Custom
                                      ? messageBox->addButton(QString::fromStdString(choice.text), QMessageBox::YesRole)
                                      : messageBox->addButton(standardOf(choice.kind));
        button->setProperty(indexProperty, int(i));
        // A defaultButton that is no index of the list, such as -1, matches nothing here and
        // leaves the choice of default to Qt.
        if (int(i) == box.defaultButton)
            if (auto* push = qobject_cast<QPushButton*>(button)) messageBox->setDefaultButton(push);
    }
    if (!box.checkBoxText.empty()) {
        auto* check = new QCheckBox(QString::fromStdString(box.checkBoxText), messageBox);
        check->setChecked(box.checked);
        messageBox->setCheckBox(check);
    }
    // The spacer takes a new last row across all columns and cannot shrink below 1000 pixels,
    // which widens the whole box. It is added last because Qt may rebuild the layout when
    // informative text or a check box is set, and the spacer would be lost.
    if (box.widen)
        if (auto* grid = qobject_cast<QGridLayout*>(messageBox->layout()))
            grid->addItem(new QSpacerItem(1000, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), grid->rowCount(), 0,
                          1, grid->columnCount());
    return messageBox;
}

// A button without the stamp, such as one that Qt adds for the detailed text, also gives -1.
int QPanelManagerBoxPresenter::indexOf(QMessageBox&, const QAbstractButton* button) {
    if (!button) return -1;
    const QVariant index = button->property(indexProperty);
    return index.isValid() ? index.toInt() : -1;
}

PanelManagerAnswer QPanelManagerBoxPresenter::show(const PanelManagerBox& box) {
    // m_parent is a QPointer, so a parent destroyed before this call reads as null and the box
    // opens without one.
    std::unique_ptr<QMessageBox> messageBox(build(box, m_parent));
    messageBox->exec();
    PanelManagerAnswer answer;
    answer.button = indexOf(*messageBox, messageBox->clickedButton());
    answer.checked = messageBox->checkBox() && messageBox->checkBox()->isChecked();
    return answer;
}
