#pragma once
#include <QString>

// Every choice of the export dialog, copied on the GUI thread when the
// dialog is accepted; the export jobs read this record on the worker thread
// and never the widgets. Each field is named after the dialog widget it
// comes from (its objectName) and holds what a reader of that widget would
// get: isChecked() for check boxes, radio buttons and checkable group
// boxes, currentIndex() for combo boxes, text() for line edits, value() for
// spin boxes. The defaults are the form's.
//
// A later kind of output adds its widgets to the dialog's form, a field
// here under the same name, and one line in QExportDialog::options().
struct ExportOptions {
    // ---- Where, which panels
    QString exportDirectoryLineEdit;
    QString exportParentDirectoryLineEdit;
    QString projectNameLineEdit;
    bool currentPanelRadioButton = false;
    bool selectedPanelsRadioButton = false;
    bool allPanelsRadioButton = true;

    // ---- The seven kinds, in the order the worker runs them
    bool imageGroupBox = false;
    bool videoGroupBox = false;
    bool exportProjectXMLGroupBox = false;
    bool exportFinalCutProXMLGroupBox = false;
    bool exportScene3DGroupBox = false;
    bool exportPDFGroupBox = false;
    bool exportProjectGroupBox = false;

    // ---- Image sequence
    bool filenamePrefixSequenceCheckBox = false;
    bool exportSkipZeroPanelsCheckBox = true;
    QString filenameSuffixLineEdit = QStringLiteral("_image");
    // 0 PNG, 1 JPEG, 2 PSD.
    int fileTypeComboBox = 0;
    bool pngSaveAlphaChannelCheckBox = false;
    // 0 100%, 1 75%, 2 50%, 3 25%, 4 10%.
    int jpegQualityComboBox = 0;
    bool jpegHiQualityChromaCheckBox = false;
    bool psdSaveCropLayersCheckBox = false;
    // The PSD background layer, despite its name.
    bool pngSaveBackgroundColorLayerCheckBox = true;
    bool exportFullImageCheckBox = true;
    bool exportCanvasImageCheckBox = false;
    bool exportStageImageCheckBox = false;
    bool canvasOriginCheckBox = false;
    bool actionSafeRegionCheckBox = false;
    bool titleSafeRegionCheckBox = false;
    bool panelNameCheckBox = false;
    bool panelTimecodeCheckBox = false;
    bool panelFocalLengthCheckBox = false;
    bool panelDialogueCheckBox = false;
    bool panelActionCheckBox = false;
    bool panelCameraCheckBox = false;
    bool panelColourTagCheckBox = false;

    // ---- Video
    QString videoNameLineEdit;
    // 0 MP4 (H.264) / AAC, 1 ProRes422, 2 QuickTime Animation.
    int videoFileTypeComboBox = 0;
    QString videoResolutionXLineEdit = QStringLiteral("1920");
    QString videoResolutionYLineEdit = QStringLiteral("1080");
    int videoBitrateSpinBox = 4096;
    bool videoAudioExportCheckBox = true;
    // 0 96, 1 128, 2 160, 3 192 kbit/s.
    int videoAudioBitrateComboBox = 3;
    bool videoCanvasOriginCheckBox = false;
    bool videoActionSafeRegionCheckBox = false;
    bool videoTitleSafeRegionCheckBox = false;
    bool videoPanelNameCheckBox = false;
    bool videoPanelTimecodeCheckBox = false;
    bool videoPanelFocalLengthCheckBox = false;
    bool videoPanelDialogueCheckBox = false;
    bool videoPanelActionCheckBox = false;
    bool videoPanelCameraCheckBox = false;
    bool videoPanelColourTagCheckBox = false;

    // ---- PDF
    QString pdfFileNameLineEdit;
    QString pdfLogoFilePathLineEdit;
    // 0 72, 1 96, 2 150, 3 300, 4 600 DPI.
    int pdfDPIComboBox = 3;
    bool pdfLanscapeGridRadioButton = true;
    bool pdfFullPageRadioButton = false;
    bool pdfLanscapeDetailedGridRadioButton = false;
    bool pdfPortraintDetailedRadioButton = false;

    // ---- 3D scene
    QString scene3DNameLineEdit;
    // 0 USD, 1 Alembic Ogawa, 2 Alembic HDF5.
    int scene3DFileTypeComboBox = 0;
    bool scene3DExportStageObjectsCheckBox = true;
    bool scene3DExportPanelCameraCheckBox = true;
    bool scene3DAddStepKeyframesCheckBox = true;
    bool scene3DVisibilityZeroScaleCheckBox = false;

    // ---- Edit XML
    QString finalCutFileNameLineEdit;
    bool finalCutEditPanelsCheckBox = true;
    bool finalCutEditAudioCheckBox = true;
    // 0 Fixed, 1 Custom.
    int finalCutEditPlaybackTypeComboBox = 1;

    // ---- Project XML, project folder
    QString projectXMLNameLineEdit;
    QString projectExportNameLineEdit;

    bool operator==(const ExportOptions&) const = default;
};
