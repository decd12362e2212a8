#pragma once
#include "UI/Dialogs/ExportImageSettingsForm.h"
#include <QDialog>

class QCheckBox;
class QComboBox;

class Ui_ExportImageSettingsJPGDialog : public ExportImageSettingsForm {
public:
    QLabel* label_9 = nullptr;
    QComboBox* qualityComboBox = nullptr;
    QLabel* label_24 = nullptr;
    QCheckBox* hiQualityChromaCheckBox = nullptr;
    void setupUi(QDialog* dialog);
};

// The JPEG options of a single-picture save: quality and chroma
// subsampling, restored when it opens and kept when it closes, however.
class QExportImageSettingsJPGDialog : public QDialog {
    Q_OBJECT
public:
    explicit QExportImageSettingsJPGDialog(QWidget* parent);
    void done(int result) override;
    // 1, 0.75, 0.5, 0.25 or 0.1 by the quality index; 1 for any other.
    float quality() const;
    bool hiQualityChroma() const;
    Ui_ExportImageSettingsJPGDialog ui;
};
