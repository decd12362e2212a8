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
    m_show->addItems({tr("Show On First Open Only"), tr("Show On Every Open"), tr("Don't Show On Open")});
    layout->addWidget(m_show);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName("buttonBox");
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    if (m_project) {
        m_notes->setPlainText(QString::fromStdString(m_project->projectNotes()));
        m_show->setCurrentIndex(int(m_project->projectNotesType()));
    }
}

QProjectNotesDialog::~QProjectNotesDialog() = default;

void QProjectNotesDialog::apply() {
    if (!m_project) return;
    const std::string notes = m_notes->toPlainText().toStdString();
    const auto type = ProjectNotesType(m_show->currentIndex());
    if (notes == m_project->projectNotes() && type == m_project->projectNotesType()) return;
    m_project->projectNotes() = notes;
    m_project->setProjectNotesType(type);
    m_project->setChangedSinceSave(true);
}
