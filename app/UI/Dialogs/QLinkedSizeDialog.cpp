/*
 * Holds the two size boxes, the ratio link and the buttons for dialogs derived from it. A derived
 * class lays them out by calling addSizeRows() and then addButtons(), which also fills the boxes
 * and makes the connections. From then on an edit in one box rewrites the other while the link is
 * checked, and OK passes through done(), which can keep the dialog open.
 */
#include "UI/Dialogs/QLinkedSizeDialog.h"
#include "UI/Dialogs/CanvasDialogRules.h"
#include "UI/Dialogs/CanvasDialogSupport.h"
#include "UI/QWidgetUtils.h"
#include <QBoxLayout>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSpinBox>

QLinkedSizeDialog::QLinkedSizeDialog(int width, int height, QWidget* parent)
    : QDialog(parent), m_initialWidth(width), m_initialHeight(height) {
    widthSpinBox = canvasdialog::sizeSpinBox(this, "widthSpinBox");
    heightSpinBox = canvasdialog::sizeSpinBox(this, "heightSpinBox");
    linkCheckBox = new QCheckBox(this);
    linkCheckBox->setObjectName("linkCheckBox");
}

void QLinkedSizeDialog::addSizeRows(QBoxLayout* rows) {
    canvasdialog::addRow(rows, this, tr("Width:"), widthSpinBox);
    canvasdialog::addRow(rows, this, tr("Height:"), heightSpinBox);
    canvasdialog::addRow(rows, this, tr("Link Width/Height Ratio:"), linkCheckBox);
}

void QLinkedSizeDialog::addButtons(QBoxLayout* rows) {
    rows->addStretch(1);
    canvasdialog::addLine(rows, this, "line");
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    buttonBox->setObjectName("buttonBox");
    rows->addWidget(buttonBox);

    setWidgetValue(widthSpinBox, m_initialWidth, true);
    setWidgetValue(heightSpinBox, m_initialHeight, true);

    // Connected after the boxes are filled, so showing the handed-in size does not run the link
    // slots.
    connect(widthSpinBox, &QSpinBox::valueChanged, this, &QLinkedSizeDialog::setWidthSpinBox);
    connect(heightSpinBox, &QSpinBox::valueChanged, this, &QLinkedSizeDialog::setHeightSpinBox);
    connect(buttonBox, &QDialogButtonBox::clicked, this, &QLinkedSizeDialog::setButtonBox);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// The ratio comes from the handed-in size, not from what the boxes show now, so rounding in one
// step does not carry into the next.
void QLinkedSizeDialog::setWidthSpinBox(int value) {
    if (linkCheckBox->isChecked())
        setWidgetValue(heightSpinBox, canvasdialog::linkedSide(m_initialWidth, m_initialHeight, value), true);
}

void QLinkedSizeDialog::setHeightSpinBox(int value) {
    if (linkCheckBox->isChecked())
        setWidgetValue(widthSpinBox, canvasdialog::linkedSide(m_initialHeight, m_initialWidth, value), true);
}

void QLinkedSizeDialog::setButtonBox(QAbstractButton* button) {
    if (button == buttonBox->button(QDialogButtonBox::Help)) canvasdialog::openHelp("CanvasSize");
}

// accept() and reject() both end here. Returning without QDialog::done() leaves the dialog open
// with the refused numbers still in the boxes; Cancel skips the check.
void QLinkedSizeDialog::done(int r) {
    if (r == Accepted) {
        const QString refusal = canvasdialog::sizeRefusal(widthSpinBox->value(), heightSpinBox->value());
        if (!refusal.isEmpty()) {
            canvasdialog::refuse(windowTitle(), refusal);
            return;
        }
    }
    QDialog::done(r);
}
