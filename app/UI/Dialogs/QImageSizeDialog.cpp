#include "UI/Dialogs/QImageSizeDialog.h"
#include "UI/Dialogs/CanvasDialogRules.h"
#include "UI/Dialogs/CanvasDialogSupport.h"
#include "UI/QWidgetUtils.h"
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>

QImageSizeDialog::QImageSizeDialog(int width, int height, QWidget* parent) : QLinkedSizeDialog(width, height, parent) {
    setObjectName("ImageSizeDialog");
    QBoxLayout* rows = canvasdialog::buildFrame(this, 420);
    // Titled as the canvas size dialog is.
    setWindowTitle(canvasdialog::productName() + tr(": Canvas Size"));

    linkCheckBox->setChecked(true);
    modeComboBox = new QComboBox(this);
    modeComboBox->setObjectName("modeComboBox");
    modeComboBox->addItems({tr("Bicubic (Smooth)"), tr("Nearest (Pixelate)")});
    addSizeRows(rows);
    canvasdialog::addRow(rows, this, tr("Mode:"), modeComboBox);
    addButtons(rows);
}

int QImageSizeDialog::imageWidth() const { return widthSpinBox->value(); }
int QImageSizeDialog::imageHeight() const { return heightSpinBox->value(); }
int QImageSizeDialog::resampleMode() const { return modeComboBox->currentIndex() == 0 ? 1 : 2; }
