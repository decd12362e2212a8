/*
 * Edits the project's notes and the choice of when they show. The constructor loads both and takes
 * a snapshot of what the widgets then hold; apply compares against that snapshot and writes only
 * the differences. OK merely accepts, so the caller has to run apply afterwards.
 */
#include "UI/Dialogs/QProjectNotesDialog.h"
#include "Project.h"
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

QProjectNotesDialog::QProjectNotesDialog(QWidget* parent, Project* project) : QDialog(parent), m_project(project) {
    setObjectName("ProjectNotesDialog");
    resize(520, 400);
    auto* layout = new QVBoxLayout(this);
    m_notes = new QPlainTextEdit(this);
    m_notes->setObjectName("notesPlainTextEdit");
    layout->addWidget(m_notes, 1);
    m_show = new QComboBox(this);
    m_show->setObjectName("showNotesComboBox");
    // In the order of ProjectNotesType: the index is the stored value.
    m_show->addItems({tr("Show on Project open - First Only"), tr("Show on Project open - Always"),
                      tr("Don't show on Project open")});
    layout->addWidget(m_show);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName("buttonBox");
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    if (m_project) {
        const Project& shown = *m_project;
        m_notes->setPlainText(QString::fromStdString(shown.projectNotes()));
        m_show->setCurrentIndex(int(m_project->projectNotesType()));
    }
    // The snapshot is read back from the widgets, not from the project: stored notes "a\r\nb" come
    // back from the edit as "a\nb", and comparing with the stored text would report a change
    // nobody made.
    m_shownNotes = m_notes->toPlainText();
    m_shownType = m_show->currentIndex();
}

QProjectNotesDialog::~QProjectNotesDialog() = default;

void QProjectNotesDialog::apply() {
    if (!m_project) return;
    // Only what the person changed is written, so a text the edit shows
    // differently (line ends) is not rewritten by an unchanged OK.
    const bool notesChanged = m_notes->toPlainText() != m_shownNotes;
    const bool typeChanged = m_show->currentIndex() != m_shownType;
    if (!notesChanged && !typeChanged) return;
    if (notesChanged) m_project->projectNotes() = m_notes->toPlainText().toStdString();
    if (typeChanged) m_project->setProjectNotesType(ProjectNotesType(m_show->currentIndex()));
    // Reached only after a real change, so an untouched OK leaves the saved state alone.
    m_project->setChangedSinceSave(true);
}
