/*
 * Asks for a project name and a parent folder, and refuses to close with OK while the entries are
 * unacceptable. ask is the whole round trip: it prefills the fields, runs the dialog and returns
 * the cleaned results. The field layout and the checks come from ProjectFolderForm.
 */
#include "UI/Dialogs/QSaveAsProjectDialog.h"
#include "UI/Dialogs/ProjectFolderForm.h"
#include "UI/Workspaces/WorkspaceRules.h"
#include <QApplication>
#include <QDir>
#include <QFormLayout>
#include <QLineEdit>

QSaveAsProjectDialog::QSaveAsProjectDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("QSaveAsProjectDialog");
    auto* form = new QFormLayout(this);
    const ProjectFolderForm::Fields fields = ProjectFolderForm::addFields(this, form);
    projectNameLineEdit = fields.name;
    parentDirectoryLineEdit = fields.parent;
    // Room for a whole path.
    parentDirectoryLineEdit->setMinimumWidth(360);
    ProjectFolderForm::addButtons(this, form);
    projectNameLineEdit->setFocus();
}

QSaveAsProjectDialog::~QSaveAsProjectDialog() = default;

QString QSaveAsProjectDialog::projectName() const { return projectNameLineEdit->text().trimmed(); }

// cleanPath tidies the typed path: "/work//shows/" becomes "/work/shows".
QString QSaveAsProjectDialog::parentFolder() const {
    return QDir::cleanPath(parentDirectoryLineEdit->text().trimmed());
}

// Derived from the trimmed name through legalProjectName, so it may differ from what was typed.
QString QSaveAsProjectDialog::folderName() const {
    return QString::fromStdString(legalProjectName(projectName().toStdString()));
}

QString QSaveAsProjectDialog::refusal() const {
    return ProjectFolderForm::refusal(projectName().toStdString(), parentDirectoryLineEdit->text(),
                                      folderName().toStdString());
}

// A refusal returns before QDialog::accept, so the dialog stays open with its entries for
// correction.
void QSaveAsProjectDialog::accept() {
    const QString why = refusal();
    if (!why.isEmpty()) {
        ProjectFolderForm::showRefusal(windowTitle(), why, m_messages);
        return;
    }
    QDialog::accept();
}

// Gives the parent folder first and the folder name second, the reverse of the name and folder
// arguments. Cancelling gives nullopt.
std::optional<std::pair<QString, QString>> QSaveAsProjectDialog::ask(const QString& productName, const QString& name,
                                                                     const QString& folder) {
    QSaveAsProjectDialog dialog;
    ProjectFolderForm::presentAsProgramDialog(&dialog, productName + ": Save As All");
    dialog.setStyle(QApplication::style());
    dialog.projectNameLineEdit->setText(name);
    dialog.parentDirectoryLineEdit->setText(folder);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return std::make_pair(dialog.parentFolder(), dialog.folderName());
}
