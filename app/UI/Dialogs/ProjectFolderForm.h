#pragma once
#include <QString>
#include <memory>
#include <string>

class MessagePresenter;
class QDialog;
class QFormLayout;
class QLineEdit;
class QWidget;

// What the New Project and Save As dialogs share: the name and parent
// folder fields with the folder's browse button, the buttons, the title bar,
// the test that a named project folder can be made in the folder, and the
// box that says why not.
namespace ProjectFolderForm {

// A name field and a parent folder field with its Browse... button, added
// to `dialog`'s form layout.
struct Fields {
    QLineEdit* name = nullptr;
    QLineEdit* parent = nullptr;
};
Fields addFields(QWidget* dialog, QFormLayout* form);

// OK and Cancel under the fields, accepting and rejecting `dialog`.
void addButtons(QDialog* dialog, QFormLayout* form);

// Titles `dialog` for the program, with a title bar holding only its close
// button and none of the workspace's style sheet, as both dialogs ask.
void presentAsProgramDialog(QDialog* dialog, const QString& title);

// Why a project folder `folderName` cannot be made in the folder typed as
// `parentText`; empty when it can. `name` is the trimmed project name.
QString refusal(const std::string& name, const QString& parentText, const std::string& folderName);

// Shows `why` in a warning box titled `title`, through `presenter` when set.
void showRefusal(const QString& title, const QString& why, const std::shared_ptr<MessagePresenter>& presenter);

} // namespace ProjectFolderForm
