/*
 * Declares the export dialog's form as a class of public raw pointers to Qt widgets, grouped by
 * export target: image sequence, video, PDF, 3D scene, edit XML, project XML and project. Each
 * pointer starts null, and setupUi is the single method, taking the dialog the form belongs to.
 * Other code reaches the widgets directly by member name, so a rename touches its users as well.
 * The class has no destructor, so destroying a form object deletes no widget.
 */
#pragma once

// Forward declarations are enough here because the class holds only pointers; code that calls into
// a widget has to include that widget's own Qt header.
class QCheckBox;
class QComboBox;
class QDialog;
class QDialogButtonBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class QWidget;

// The export dialog's form: every widget under its objectName, with the
// captions, items and defaults of the form, built on the given dialog.
class Ui_ExportDialog {
public:
    QFrame* frame = nullptr;
    QLabel* label_2 = nullptr;
    QLineEdit* exportDirectoryLineEdit = nullptr;
    QLineEdit* exportParentDirectoryLineEdit = nullptr;
    QToolButton* exportParentDirectoryToolButton = nullptr;
    QLineEdit* projectNameLineEdit = nullptr;
    // Qt makes radio buttons exclude one another only among siblings of one parent or within one
    // button group, so moving one of these three to another parent breaks the single choice.
    QRadioButton* currentPanelRadioButton = nullptr;
    QRadioButton* selectedPanelsRadioButton = nullptr;
    QRadioButton* allPanelsRadioButton = nullptr;
    QTabWidget* tabWidget = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    // Image Sequence
    QGroupBox* imageGroupBox = nullptr;
    QGroupBox* groupBox_3 = nullptr;
    QCheckBox* filenamePrefixSequenceCheckBox = nullptr;
    QCheckBox* exportSkipZeroPanelsCheckBox = nullptr;
    QLineEdit* filenameSuffixLineEdit = nullptr;
    QComboBox* fileTypeComboBox = nullptr;
    QGroupBox* pngGroupBox = nullptr;
    QCheckBox* pngSaveAlphaChannelCheckBox = nullptr;
    QGroupBox* jpegGroupBox = nullptr;
    // A combo box yields an item's text or index, not a number, so changing the items changes what
    // readers of this choice get.
    QComboBox* jpegQualityComboBox = nullptr;
    QCheckBox* jpegHiQualityChromaCheckBox = nullptr;
    QGroupBox* psdGroupBox = nullptr;
    QCheckBox* psdSaveCropLayersCheckBox = nullptr;
    // Declared among the PSD options although its name starts with png; go by the member name when
    // looking it up.
    QCheckBox* pngSaveBackgroundColorLayerCheckBox = nullptr;
    QGroupBox* panelImageFilesGroupBox = nullptr;
    QCheckBox* exportFullImageCheckBox = nullptr;
    QCheckBox* exportCanvasImageCheckBox = nullptr;
    QCheckBox* exportStageImageCheckBox = nullptr;
    QGroupBox* groupBox_2 = nullptr;
    QCheckBox* canvasOriginCheckBox = nullptr;
    QCheckBox* actionSafeRegionCheckBox = nullptr;
    QCheckBox* titleSafeRegionCheckBox = nullptr;
    QGroupBox* groupBox = nullptr;
    QCheckBox* panelNameCheckBox = nullptr;
    QCheckBox* panelTimecodeCheckBox = nullptr;
    QCheckBox* panelFocalLengthCheckBox = nullptr;
    QCheckBox* panelDialogueCheckBox = nullptr;
    QCheckBox* panelActionCheckBox = nullptr;
    QCheckBox* panelCameraCheckBox = nullptr;
    QCheckBox* panelColourTagCheckBox = nullptr;

    // Video
    QGroupBox* videoGroupBox = nullptr;
    QLineEdit* videoNameLineEdit = nullptr;
    QComboBox* videoFileTypeComboBox = nullptr;
    QGroupBox* videoBitrateGroupBox = nullptr;
    QWidget* videoResolutionWidget = nullptr;
    // Both size fields are line edits and hand back text, so reading a size takes a conversion
    // that can fail on empty or non-numeric input.
    QLineEdit* videoResolutionXLineEdit = nullptr;
    QLineEdit* videoResolutionYLineEdit = nullptr;
    QWidget* videoBitrateWidget = nullptr;
    // Unlike the size fields, a spin box holds an int kept within its own minimum and maximum.
    QSpinBox* videoBitrateSpinBox = nullptr;
    QFrame* audioSettingsLine = nullptr;
    QWidget* exportAudioWidget = nullptr;
    QLabel* videoAudioExportLabel = nullptr;
    QCheckBox* videoAudioExportCheckBox = nullptr;
    QWidget* videoAudioBitrateWidget = nullptr;
    QLabel* videoAudioBitrateLabel = nullptr;
    QComboBox* videoAudioBitrateComboBox = nullptr;
    QGroupBox* groupBox_8 = nullptr;
    // From here to the colour tag box the members repeat the image sequence's overlay boxes with a
    // video prefix, so the two exports keep separate choices. An overlay added to one set does not
    // appear in the other.
    QCheckBox* videoCanvasOriginCheckBox = nullptr;
    QCheckBox* videoActionSafeRegionCheckBox = nullptr;
    QCheckBox* videoTitleSafeRegionCheckBox = nullptr;
    QGroupBox* groupBox_9 = nullptr;
    QCheckBox* videoPanelNameCheckBox = nullptr;
    QCheckBox* videoPanelTimecodeCheckBox = nullptr;
    QCheckBox* videoPanelFocalLengthCheckBox = nullptr;
    QCheckBox* videoPanelDialogueCheckBox = nullptr;
    QCheckBox* videoPanelActionCheckBox = nullptr;
    QCheckBox* videoPanelCameraCheckBox = nullptr;
    QCheckBox* videoPanelColourTagCheckBox = nullptr;

    // PDF
    QGroupBox* exportPDFGroupBox = nullptr;
    QLineEdit* pdfFileNameLineEdit = nullptr;
    QLineEdit* pdfLogoFilePathLineEdit = nullptr;
    QToolButton* pdfLogoFileToolButton = nullptr;
    QComboBox* pdfDPIComboBox = nullptr;
    QGroupBox* pdfLayoutGroupBox = nullptr;
    // Labels A to D and the four radio buttons below share no part of their names, so the pairing
    // cannot be read from this class.
    QLabel* pdfLayoutTemplateALabel = nullptr;
    QLabel* pdfLayoutTemplateBLabel = nullptr;
    QLabel* pdfLayoutTemplateCLabel = nullptr;
    QLabel* pdfLayoutTemplateDLabel = nullptr;
    QRadioButton* pdfLanscapeGridRadioButton = nullptr;
    QRadioButton* pdfFullPageRadioButton = nullptr;
    QRadioButton* pdfLanscapeDetailedGridRadioButton = nullptr;
    QRadioButton* pdfPortraintDetailedRadioButton = nullptr;

    // 3D Scene
    QGroupBox* exportScene3DGroupBox = nullptr;
    QLineEdit* scene3DNameLineEdit = nullptr;
    QComboBox* scene3DFileTypeComboBox = nullptr;
    QCheckBox* scene3DExportStageObjectsCheckBox = nullptr;
    QCheckBox* scene3DExportPanelCameraCheckBox = nullptr;
    QCheckBox* scene3DAddStepKeyframesCheckBox = nullptr;
    QCheckBox* scene3DVisibilityZeroScaleCheckBox = nullptr;

    // Edit XML
    QGroupBox* exportFinalCutProXMLGroupBox = nullptr;
    QLineEdit* finalCutFileNameLineEdit = nullptr;
    QGroupBox* groupBox_10 = nullptr;
    QCheckBox* finalCutEditPanelsCheckBox = nullptr;
    QCheckBox* finalCutEditAudioCheckBox = nullptr;
    QComboBox* finalCutEditPlaybackTypeComboBox = nullptr;

    // Project XML, Project
    QGroupBox* exportProjectXMLGroupBox = nullptr;
    QLineEdit* projectXMLNameLineEdit = nullptr;
    QGroupBox* exportProjectGroupBox = nullptr;
    QLineEdit* projectExportNameLineEdit = nullptr;

    // Until the members are assigned they are null, so code that uses a widget has to run after
    // this call.
    void setupUi(QDialog* dialog);
};
