#pragma once
#include <QString>
#include <memory>
#include <string>

class MessagePresenter;
class QDialog;
class QFormLayout;
class QLineEdit;
class QWidget;

// What the New Project and Save As dialogs share: the parent folder field's
// browse button, the test that a named project folder can be made in it,
// and the box that says why not.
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

// Why a project folder `folderName` cannot be made in the folder typed as
// `parentText`; empty when it can. `name` is the trimmed project name.
QString refusal(const std::string& name, const QString& parentText, const std::string& folderName);

// Shows `why` in a warning box titled `title`, through `presenter` when set.
void showRefusal(const QString& title, const QString& why, const std::shared_ptr<MessagePresenter>& presenter);

} // namespace ProjectFolderForm
