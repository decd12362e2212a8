#include "UI/Dialogs/QExportImageSettingsPNGDialog.h"
#include <QCheckBox>
#include <QLabel>
#include <QSettings>

namespace {
constexpr const char* alphaKey = "UI/ExportImageSettingsPNG/alphaChannelCheckBox";
} // namespace

void Ui_ExportImageSettingsPNGDialog::setupUi(QDialog* dialog) {
    alphaChannelCheckBox = new QCheckBox;
    alphaChannelCheckBox->setObjectName("alphaChannelCheckBox");
    label_26 = exportSettingsLabel("label_26", QDialog::tr(" Save Transparency (Alpha Channel):"));
    ExportImageSettingsForm::setupUi(dialog, "ExportImageSettingsPNGDialog", 400, 189,
                                     QDialog::tr(": Export PNG Image Settings"), QDialog::tr("Export PNG Image:"),
                                     {{label_26, alphaChannelCheckBox}});
}

QExportImageSettingsPNGDialog::QExportImageSettingsPNGDialog(QWidget* parent) : QDialog(parent) {
    ui.setupUi(this);
    ui.alphaChannelCheckBox->setChecked(QSettings().value(alphaKey, false).toBool());
}

void QExportImageSettingsPNGDialog::done(int result) {
    QSettings().setValue(alphaKey, ui.alphaChannelCheckBox->isChecked());
    QDialog::done(result);
}

bool QExportImageSettingsPNGDialog::alphaChannel() const { return ui.alphaChannelCheckBox->isChecked(); }
