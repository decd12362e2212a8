/*
 * Shows the project's notes read only, with a check box for not showing them again. The dialog
 * stores nothing itself: the caller reads dontShowAgain after it closes and while it still exists.
 */
#include "UI/Dialogs/QProjectNotesWelcomeDialog.h"
#include "Project.h"
#include "UI/ResourceIcons.h"
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

QProjectNotesWelcomeDialog::QProjectNotesWelcomeDialog(QWidget* parent, const Project* project) : QDialog(parent) {
    setObjectName("QProjectNotesWelcomeDialog");
    auto* layout = new QVBoxLayout(this);
    m_notes = new QPlainTextEdit(this);
    m_notes->setObjectName("projectNotesTextEdit");
    m_notes->setReadOnly(true);
    // Without a project the text stays empty.
    if (project) m_notes->setPlainText(QString::fromStdString(project->projectNotes()));
    layout->addWidget(m_notes);
    m_dontShow = new QCheckBox(QCoreApplication::translate("QProjectNotesWelcomeDialog", "Don't Show Again"), this);
    m_dontShow->setObjectName("dontShowAgainCheckBox");
    layout->addWidget(m_dontShow);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    // The button box creates and owns this button; m_ok only points to it and is valid as long as
    // the box is.
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setIcon(resourceIcon(":/DialogIcons/ok"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    // Long notes scroll inside the box rather than growing past the screen.
    resize(520, 360);
}

bool QProjectNotesWelcomeDialog::dontShowAgain() const { return m_dontShow->isChecked(); }
