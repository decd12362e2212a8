#include "UI/Dialogs/QImageSizeDialog.h"
#include "UI/Dialogs/CanvasDialogRules.h"
#include "UI/Dialogs/CanvasDialogSupport.h"
#include "UI/QWidgetUtils.h"
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSpinBox>

QImageSizeDialog::QImageSizeDialog(int width, int height, QWidget* parent)
    : QDialog(parent), m_initialWidth(width), m_initialHeight(height) {
    setObjectName("ImageSizeDialog");
    QBoxLayout* rows = canvasdialog::buildFrame(this, 420);
    setWindowTitle(canvasdialog::productName() + tr(": Image Size"));

    widthSpinBox = canvasdialog::sizeSpinBox(this, "widthSpinBox");
    heightSpinBox = canvasdialog::sizeSpinBox(this, "heightSpinBox");
    linkCheckBox = new QCheckBox(this);
    linkCheckBox->setObjectName("linkCheckBox");
    linkCheckBox->setChecked(true);
    modeComboBox = new QComboBox(this);
    modeComboBox->setObjectName("modeComboBox");
    modeComboBox->addItems({tr("Bicubic (Smooth)"), tr("Nearest (Pixelate)")});
    canvasdialog::addRow(rows, this, tr("Width:"), widthSpinBox);
    canvasdialog::addRow(rows, this, tr("Height:"), heightSpinBox);
    canvasdialog::addRow(rows, this, tr("Link Width/Height Ratio:"), linkCheckBox);
    canvasdialog::addRow(rows, this, tr("Mode:"), modeComboBox);
    rows->addStretch(1);
    canvasdialog::addLine(rows, this, "line");
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    buttonBox->setObjectName("buttonBox");
    rows->addWidget(buttonBox);

    setWidgetValue(widthSpinBox, width, true);
    setWidgetValue(heightSpinBox, height, true);

    connect(widthSpinBox, &QSpinBox::valueChanged, this, &QImageSizeDialog::setWidthSpinBox);
    connect(heightSpinBox, &QSpinBox::valueChanged, this, &QImageSizeDialog::setHeightSpinBox);
    connect(buttonBox, &QDialogButtonBox::clicked, this, &QImageSizeDialog::setButtonBox);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

int QImageSizeDialog::imageWidth() const { return widthSpinBox->value(); }
int QImageSizeDialog::imageHeight() const { return heightSpinBox->value(); }
int QImageSizeDialog::resampleMode() const { return modeComboBox->currentIndex() == 0 ? 1 : 2; }

void QImageSizeDialog::setWidthSpinBox(int value) {
    if (linkCheckBox->isChecked())
        setWidgetValue(heightSpinBox, canvasdialog::linkedSide(m_initialWidth, m_initialHeight, value), true);
}

void QImageSizeDialog::setHeightSpinBox(int value) {
    if (linkCheckBox->isChecked())
        setWidgetValue(widthSpinBox, canvasdialog::linkedSide(m_initialHeight, m_initialWidth, value), true);
}

void QImageSizeDialog::setButtonBox(QAbstractButton* button) {
    if (button == buttonBox->button(QDialogButtonBox::Help)) canvasdialog::openHelp("CanvasSize");
}

void QImageSizeDialog::done(int r) {
    if (r == Accepted) {
        const QString refusal = canvasdialog::sizeRefusal(imageWidth(), imageHeight());
        if (!refusal.isEmpty()) {
            canvasdialog::refuse(windowTitle(), refusal);
            return;
        }
    }
    QDialog::done(r);
}
