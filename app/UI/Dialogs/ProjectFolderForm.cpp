/*
 * Builds the shared parts of a project folder dialog and checks what was typed in them. A dialog
 * calls addFields and addButtons to fill its form, reads the returned fields when the user
 * accepts, passes their texts to refusal, and shows a non-empty answer with showRefusal. The
 * functions keep no state between calls.
 */
#include "UI/Dialogs/ProjectFolderForm.h"
#include "QFileAccessUtils.h"
#include "UI/MessagePresenter.h"
#include "UI/QMessageBoxPresenter.h"
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace ProjectFolderForm {

// The widgets are children of the dialog, so the returned pointers are valid only as long as the
// dialog keeps them.
Fields addFields(QWidget* dialog, QFormLayout* form) {
    Fields f;
    f.name = new QLineEdit(dialog);
    f.name->setObjectName("projectNameLineEdit");
    form->addRow(QObject::tr("Project Name:"), f.name);
    auto* row = new QHBoxLayout;
    f.parent = new QLineEdit(dialog);
    f.parent->setObjectName("parentDirectoryLineEdit");
    auto* browse = new QPushButton(QObject::tr("Browse..."), dialog);
    browse->setObjectName("parentDirectoryBrowsePushButton");
    browse->setIcon(dialog->style()->standardIcon(QStyle::SP_DirOpenIcon));
    QLineEdit* parent = f.parent;
    // The field is captured by value because the Fields struct is local to this function. It is
    // also the connection's context, so the connection ends when the field is destroyed.
    QObject::connect(browse, &QPushButton::clicked, parent, [parent] {
        std::shared_ptr<FileAccessUtils> access = programFileAccess();
        std::string chosen;
        // The field changes only when a folder was chosen; a false return keeps what the user
        // typed.
        if (access &&
            access->openFolder(parent->text().toStdString(), chosen, "Choose the Project Folder Location", true))
            parent->setText(QString::fromStdString(chosen));
    });
    row->addWidget(f.parent, 1);
    row->addWidget(browse);
    form->addRow(QObject::tr("Project Folder Location:"), row);
    return f;
}

void addButtons(QDialog* dialog, QFormLayout* form) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->setObjectName("buttonBox");
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    form->addRow(buttons);
}

void presentAsProgramDialog(QDialog* dialog, const QString& title) {
    dialog->setWindowTitle(title);
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    dialog->setStyleSheet(QString());
}

QString refusal(const std::string& name, const QString& parentText, const std::string& folderName) {
    if (name.empty()) return "No Project Name Specified.";
    // Cleaning drops a trailing slash, so "/work/" and the folder name "Pilot" are tested below as
    // "/work/Pilot".
    const QString parent = QDir::cleanPath(parentText.trimmed());
    if (parentText.trimmed().isEmpty() || !QFileInfo(parent).isDir())
        return "The 'Project Folder Location' does not exist:\n" + parent + "\nChoose an existing folder.";
    // A plain file of that name refuses the folder just as an existing folder does.
    if (QFileInfo::exists(parent + "/" + QString::fromStdString(folderName)))
        return "'Project Folder' Name Exists in this parent Directory already.";
    return QString();
}

void showRefusal(const QString& title, const QString& why, const std::shared_ptr<MessagePresenter>& presenter) {
    MessageNotice notice;
    notice.icon = MessageNotice::Icon::Warning;
    notice.title = title;
    notice.text = why;
    if (presenter)
        presenter->show(notice);
    else
        QMessageBoxPresenter().show(notice);
}

} // namespace ProjectFolderForm
