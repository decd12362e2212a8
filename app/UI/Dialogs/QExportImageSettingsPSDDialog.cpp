#include "UI/Dialogs/QExportImageSettingsPSDDialog.h"
#include <QCheckBox>
#include <QLabel>
#include <QSettings>

namespace {
constexpr const char* cropKey = "UI/ExportImageSettingsPSD/cropLayersCheckBox";
constexpr const char* backgroundKey = "UI/ExportImageSettingsPSD/backgroundColorLayerCheckBox";
} // namespace

void Ui_ExportImageSettingsPSDDialog::setupUi(QDialog* dialog) {
    cropLayersCheckBox = new QCheckBox;
    cropLayersCheckBox->setObjectName("cropLayersCheckBox");
    backgroundColorLayerCheckBox = new QCheckBox;
    backgroundColorLayerCheckBox->setObjectName("backgroundColorLayerCheckBox");
    backgroundColorLayerCheckBox->setChecked(true);
    label_28 = exportSettingsLabel("label_28", QDialog::tr(" Crop Pixels To Canvas Size:"));
    label_27 = exportSettingsLabel("label_27", QDialog::tr("Background 'Solid Color' Layer:"));
    ExportImageSettingsForm::setupUi(dialog, "ExportImageSettingsPSDDialog", 410, 228,
                                     QDialog::tr(": Export PSD Image Settings"),
                                     QDialog::tr("Export PSD Layered Image:"),
                                     {{label_28, cropLayersCheckBox}, {label_27, backgroundColorLayerCheckBox}});
}

QExportImageSettingsPSDDialog::QExportImageSettingsPSDDialog(QWidget* parent) : QDialog(parent) {
    ui.setupUi(this);
    const QSettings settings;
    ui.cropLayersCheckBox->setChecked(settings.value(cropKey, false).toBool());
    ui.backgroundColorLayerCheckBox->setChecked(settings.value(backgroundKey, true).toBool());
}

void QExportImageSettingsPSDDialog::done(int result) {
    QSettings settings;
    settings.setValue(cropKey, ui.cropLayersCheckBox->isChecked());
    settings.setValue(backgroundKey, ui.backgroundColorLayerCheckBox->isChecked());
    QDialog::done(result);
}

bool QExportImageSettingsPSDDialog::cropLayers() const { return ui.cropLayersCheckBox->isChecked(); }
bool QExportImageSettingsPSDDialog::backgroundColorLayer() const {
    return ui.backgroundColorLayerCheckBox->isChecked();
}
