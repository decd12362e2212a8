// For tests that answer a modal dialog from a timer: what a modal window
// left open shows, and closing it, so a lost answer or a box nobody expected
// fails the test with the box's words instead of hanging its exec().
#pragma once
#include <QDialog>
#include <QMessageBox>
#include <QString>
#include <QWidget>
#include <string>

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

} // namespace quilltest
