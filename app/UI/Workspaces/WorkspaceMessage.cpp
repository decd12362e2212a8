/*
 * Describes message boxes as plain data and shows them with Qt. The builder functions fill a
 * WorkspaceMessage with icon, texts, buttons and the answer each button stands for, without
 * touching a widget. The presenter then turns that description into a modal QMessageBox and
 * translates the clicked button back into its answer. The link between the two is position: the Qt
 * buttons are kept in the same order as the message's own list.
 */
#include "WorkspaceMessage.h"
#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <algorithm>

namespace {

using Button = WorkspaceMessage::Button;
using Standard = WorkspaceMessage::Standard;
using Role = WorkspaceMessage::Role;
using Icon = WorkspaceMessage::Icon;

// The role is only a filler here: show() reads it for labelled buttons alone, as Qt gives a
// standard button its own role.
Button standard(Standard which, int answer) { return Button{which, QString(), Role::Accept, answer}; }

Button labelled(const QString& label, Role role, int answer) { return Button{Standard::None, label, role, answer}; }

// Looked up at each call, so the text follows the translator installed when the message is built.
// The context string is part of the lookup key; changing it would lose the translation.
QString continueText() { return QCoreApplication::translate("QWorkspaceWidget", "Continue"); }

QMessageBox::StandardButton qtStandard(Standard which) {
    switch (which) {
        case Standard::Ok: return QMessageBox::Ok;
        case Standard::Cancel: return QMessageBox::Cancel;
        case Standard::Yes: return QMessageBox::Yes;
        case Standard::No: return QMessageBox::No;
        case Standard::Save: return QMessageBox::Save;
        case Standard::Discard: return QMessageBox::Discard;
        case Standard::None: break;
    }
    return QMessageBox::NoButton;
}

QMessageBox::ButtonRole qtRole(Role role) {
    switch (role) {
        case Role::Accept: return QMessageBox::AcceptRole;
        case Role::Reject: return QMessageBox::RejectRole;
        case Role::Yes: return QMessageBox::YesRole;
        case Role::No: return QMessageBox::NoRole;
        case Role::Destructive: return QMessageBox::DestructiveRole;
    }
    return QMessageBox::AcceptRole;
}

QMessageBox::Icon qtIcon(Icon icon) {
    switch (icon) {
        case Icon::None: return QMessageBox::NoIcon;
        case Icon::Information: return QMessageBox::Information;
        case Icon::Warning: return QMessageBox::Warning;
        case Icon::Critical: return QMessageBox::Critical;
        case Icon::Question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// Counts UTF-16 units, not drawn width. An empty text splits into one empty line and gives 0;
// "ab\nabcd" gives 4.
int longestLine(const QString& text) {
    int longest = 0;
    for (const QString& line : text.split('\n')) longest = std::max(longest, int(line.size()));
    return longest;
}

} // namespace

WorkspaceMessage workspaceMessageForKind(int kind, const QString& title, const QString& text, const QString& detailed,
                                         const QString& informative) {
    WorkspaceMessage m;
    m.title = title;
    m.text = text;
    m.detailed = detailed;
    m.informative = informative;
    m.minimumWidth = workspaceMessageWidth(text, informative, detailed);
    // Icon and buttons are chosen by two separate switches, so a new kind may need a case in both.
    // Kind 30, for example, takes the default icon here but has its own button below.
    switch (kind) {
        case 1: m.icon = Icon::Warning; break;
        case 2: m.icon = Icon::Critical; break;
        case 10:
        case 11:
        case 12:
        case 20:
        case 21:
        case 22: m.icon = Icon::Question; break;
        case 31: m.icon = Icon::Warning; break;
        case 32: m.icon = Icon::Critical; break;
        default: m.icon = Icon::Information; break;
    }
    // 1 is the agreeing answer throughout. -1 is an explicit refusal (No, Discard), kept apart
    // from 0 for Cancel, so a caller of kind 20 can tell "do not save" from "do not go on".
    switch (kind) {
        case 10: m.buttons = {standard(Standard::Yes, 1), standard(Standard::No, -1)}; break;
        case 11: m.buttons = {standard(Standard::Ok, 1), standard(Standard::Cancel, 0)}; break;
        case 12: m.buttons = {labelled(continueText(), Role::Yes, 1), standard(Standard::Cancel, 0)}; break;
        case 20:
            m.buttons = {standard(Standard::Save, 1), standard(Standard::Discard, -1), standard(Standard::Cancel, 0)};
            break;
        case 21: m.buttons = {standard(Standard::Save, 1), standard(Standard::Cancel, 0)}; break;
        // "Continue" here skips the save: it answers as closing the box does.
        case 22: m.buttons = {standard(Standard::Save, 1), labelled(continueText(), Role::No, 0)}; break;
        case 30:
        case 31:
        case 32: m.buttons = {labelled(continueText(), Role::Yes, 1)}; break;
        default: m.buttons = {standard(Standard::Ok, 1)}; break;
    }
    return m;
}

int workspaceMessageLongestLine(const QString& text, const QString& informative, const QString& detailed) {
    return std::max({longestLine(text), longestLine(informative), longestLine(detailed)});
}

int workspaceMessageWidth(const QString& text, const QString& informative, const QString& detailed) {
    return workspaceMessageLongestLine(text, informative, detailed) > 100 ? 1000 : 500;
}

WorkspaceMessage workspaceSaveChangesPrompt(const QString& title, const QString& text, const QString& informative) {
    // Borrows the buttons and answers of kind 20, so a change to that kind changes this prompt
    // too. Only the icon and the width are replaced afterwards.
    WorkspaceMessage m = workspaceMessageForKind(20, title, text, QString(), informative);
    m.icon = Icon::Warning;
    m.minimumWidth = 0;
    return m;
}

WorkspaceMessage workspaceNotice(Icon icon, const QString& title, const QString& text, const QString& informative,
                                 const QString& detailed) {
    // Built directly and not from a kind, so the minimum width stays 0 and long texts do not widen
    // the box.
    WorkspaceMessage m;
    m.icon = icon;
    m.title = title;
    m.text = text;
    m.informative = informative;
    m.detailed = detailed;
    m.buttons = {standard(Standard::Ok, 1)};
    return m;
}

int QWorkspaceMessageBoxPresenter::show(const WorkspaceMessage& message, bool* checked) {
    QMessageBox box;
    if (!message.title.isEmpty()) box.setWindowTitle(message.title);
    if (!message.text.isEmpty()) box.setText(message.text);
    if (!message.detailed.isEmpty()) box.setDetailedText(message.detailed);
    if (!message.informative.isEmpty()) box.setInformativeText(message.informative);
    box.setIcon(qtIcon(message.icon));
    // Gets exactly one entry per message button, in order. Both the default button and the answer
    // lookup below index the two lists alike.
    std::vector<QAbstractButton*> buttons;
    for (const Button& b : message.buttons) {
        if (b.standard != Standard::None)
            buttons.push_back(box.addButton(qtStandard(b.standard)));
        else
            buttons.push_back(box.addButton(b.label, qtRole(b.role)));
    }
    // An index outside the list, -1 included, sets no default.
    if (message.defaultButton >= 0 && message.defaultButton < int(buttons.size()))
        if (auto* push = qobject_cast<QPushButton*>(buttons[message.defaultButton])) box.setDefaultButton(push);
    QCheckBox* check = nullptr;
    if (!message.checkBoxText.isEmpty()) {
        // The box is the parent and deletes the check box with itself, so its state has to be read
        // before this function returns.
        check = new QCheckBox(message.checkBoxText, &box);
        box.setCheckBox(check);
    }
    // An invisible item in a new row across all columns forces the grid to at least this width. If
    // the layout is not a grid, the box simply keeps its natural size.
    if (message.minimumWidth > 0)
        if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
            grid->addItem(new QSpacerItem(message.minimumWidth, 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
                          grid->rowCount(), 0, 1, grid->columnCount());
    box.exec();
    // Written however the box was closed, and false when the message has no check box.
    if (checked) *checked = check && check->isChecked();
    // May be null if the box was closed without a button; that matches no entry, and the loop
    // falls through to 0.
    QAbstractButton* clicked = box.clickedButton();
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i] == clicked) return message.buttons[i].answer;
    return 0;
}
