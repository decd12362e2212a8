#pragma once
#include "UI/Dialogs/ExportImageSettingsForm.h"
#include <QDialog>

class QCheckBox;

class Ui_ExportImageSettingsPSDDialog : public ExportImageSettingsForm {
public:
    QLabel* label_28 = nullptr;
    QCheckBox* cropLayersCheckBox = nullptr;
    QLabel* label_27 = nullptr;
    QCheckBox* backgroundColorLayerCheckBox = nullptr;
    void setupUi(QDialog* dialog);
};

// The PSD options of a single-picture save: layers cropped to the canvas,
// a solid background colour layer.
class QExportImageSettingsPSDDialog : public QDialog {
    Q_OBJECT
public:
    explicit QExportImageSettingsPSDDialog(QWidget* parent);
    void done(int result) override;
    bool cropLayers() const;
    bool backgroundColorLayer() const;
    Ui_ExportImageSettingsPSDDialog ui;
};
