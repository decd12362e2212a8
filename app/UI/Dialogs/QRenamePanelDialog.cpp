/*
 * Asks for a panel name in one line. OK is available only while the trimmed text is not empty, and
 * panelName returns that same trimmed text.
 */
#include "UI/Dialogs/QRenamePanelDialog.h"
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

QRenamePanelDialog::QRenamePanelDialog(QWidget* parent, const QString& name) : QDialog(parent) {
    setObjectName("RenamePanelDialog");
    setWindowTitle(tr("Rename Panel"));
    auto* form = new QFormLayout(this);
    m_name = new QLineEdit(name, this);
    m_name->setObjectName("panelNameLineEdit");
    m_name->setMinimumWidth(250);
    // Selects the old name so that typing replaces it.
    m_name->selectAll();
    form->addRow(tr("Set Panel Name:"), m_name);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName("buttonBox");
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A name of blanks alone names nothing.
    auto update = [this, buttons] {
        buttons->button(QDialogButtonBox::Ok)->setEnabled(!m_name->text().trimmed().isEmpty());
    };
    connect(m_name, &QLineEdit::textChanged, this, update);
    // textChanged does not fire for the text given at construction, so the first check is run by
    // hand; an empty starting name disables OK at once.
    update();
}

QRenamePanelDialog::~QRenamePanelDialog() = default;

QString QRenamePanelDialog::panelName() const { return m_name->text().trimmed(); }
