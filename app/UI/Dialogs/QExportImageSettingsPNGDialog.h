#pragma once
#include "UI/Dialogs/ExportImageSettingsForm.h"
#include <QDialog>

class QCheckBox;

class Ui_ExportImageSettingsPNGDialog : public ExportImageSettingsForm {
public:
    QLabel* label_26 = nullptr;
    QCheckBox* alphaChannelCheckBox = nullptr;
    void setupUi(QDialog* dialog);
};

// The PNG option of a single-picture save: keep the alpha channel.
class QExportImageSettingsPNGDialog : public QDialog {
    Q_OBJECT
public:
    explicit QExportImageSettingsPNGDialog(QWidget* parent);
    void done(int result) override;
    bool alphaChannel() const;
    Ui_ExportImageSettingsPNGDialog ui;
};
