#include "UI/Dialogs/QExportImageSettingsJPGDialog.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSettings>

namespace {
constexpr const char* qualityKey = "UI/ExportImageSettingsJPG/qualityComboBox";
constexpr const char* chromaKey = "UI/ExportImageSettingsJPG/hiQualityChromaCheckBox";
} // namespace

void Ui_ExportImageSettingsJPGDialog::setupUi(QDialog* dialog) {
    qualityComboBox = new QComboBox;
    qualityComboBox->setObjectName("qualityComboBox");
    qualityComboBox->setFixedWidth(120);
    qualityComboBox->addItems({"100%", "75%", "50%", "25%", "10%"});
    hiQualityChromaCheckBox = new QCheckBox;
    hiQualityChromaCheckBox->setObjectName("hiQualityChromaCheckBox");
    label_9 = exportSettingsLabel("label_9", QDialog::tr("Compression Quality:"));
    label_24 = exportSettingsLabel("label_24", QDialog::tr("High Quality Chroma Subsampling:"));
    ExportImageSettingsForm::setupUi(dialog, "ExportImageSettingsJPGDialog", 389, 233,
                                     QDialog::tr(": Export JPG Image Settings"), QDialog::tr("Export JPEG Image:"),
                                     {{label_9, qualityComboBox}, {label_24, hiQualityChromaCheckBox}});
}

QExportImageSettingsJPGDialog::QExportImageSettingsJPGDialog(QWidget* parent) : QDialog(parent) {
    ui.setupUi(this);
    const QSettings settings;
    ui.qualityComboBox->setCurrentIndex(settings.value(qualityKey, 0).toInt());
    ui.hiQualityChromaCheckBox->setChecked(settings.value(chromaKey, false).toBool());
}

void QExportImageSettingsJPGDialog::done(int result) {
    QSettings settings;
    settings.setValue(qualityKey, ui.qualityComboBox->currentIndex());
    settings.setValue(chromaKey, ui.hiQualityChromaCheckBox->isChecked());
    QDialog::done(result);
}

float QExportImageSettingsJPGDialog::quality() const {
    switch (ui.qualityComboBox->currentIndex()) {
        case 1: return 0.75f;
        case 2: return 0.5f;
        case 3: return 0.25f;
        case 4: return 0.1f;
        default: return 1.0f;
    }
}

bool QExportImageSettingsJPGDialog::hiQualityChroma() const { return ui.hiQualityChromaCheckBox->isChecked(); }
