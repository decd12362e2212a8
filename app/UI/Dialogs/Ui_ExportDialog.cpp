/*
 * Builds the export dialog's widgets in code: a header strip, the folder and prefix fields, the
 * choice of panels, one tab per kind of export and the button box. Small file-local helpers create
 * a widget, name it and set its opening state; setupUi places it in a layout and keeps a pointer
 * in a member for the dialog's code to use. Ownership passes to the dialog through the layouts, so
 * the pointers last as long as the dialog does. Apart from Cancel, no behaviour is connected here;
 * the values set are just the opening state.
 */
#include "UI/Dialogs/Ui_ExportDialog.h"
#include "UI/ResourceIcons.h"
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Looks texts up in QDialog's translation context. The helpers below that take plain `const char*`
// texts call this themselves, so their callers pass untranslated literals; info is the exception
// and expects finished text.
QString tr(const char* text) { return QDialog::tr(text); }

// Hands back the same pointer with its own type, so a widget can be created, named and stored in
// one expression. The object name is what findChild and style sheet selectors such as QFrame#frame
// match, so renaming one here can break them.
template <class W>
W* named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The box has no parent until a layout takes it. Its state is set before anything can be connected
// to it, so no slot runs for the opening value.
QCheckBox* check(const char* name, const char* text, bool checked) {
    auto* box = named(new QCheckBox(tr(text)), name);
    box->setChecked(checked);
    return box;
}

// The index counts from zero and is set after the items exist. Items carry no data of their own,
// so an entry is known only by its position or its translated text: inserting or reordering items
// changes what a stored index means.
QComboBox* combo(const char* name, std::initializer_list<const char*> items, int index) {
    auto* box = named(new QComboBox, name);
    for (const char* item : items) box->addItem(tr(item));
    box->setCurrentIndex(index);
    return box;
}

// Separators made with the default argument share the object name "line", so a lookup by that name
// can't tell them apart. One that must be reached on its own needs its own name, as
// audioSettingsLine has.
QFrame* line(const char* name = "line") {
    auto* frame = named(new QFrame, name);
    frame->setFrameShape(QFrame::HLine);
    frame->setFrameShadow(QFrame::Sunken);
    return frame;
}

// The box is a plain frame with an optional title and no layout; the caller installs one. Only
// page makes its box checkable.
QGroupBox* box(const char* name, const char* title) {
    auto* group = named(new QGroupBox(tr(title)), name);
    return group;
}

// Takes HTML that is already translated. A positive `points` does two things at once, setting the
// font size and centring the text; with the default 0 both stay as they are, so a centred note in
// the normal font needs its own setAlignment call.
QLabel* info(const char* name, const QString& html, int points = 0) {
    auto* label = named(new QLabel(html), name);
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    if (points > 0) {
        QFont font = label->font();
        font.setPointSize(points);
        label->setFont(font);
        label->setAlignment(Qt::AlignCenter);
    }
    return label;
}

// One tab: a resizable scroll area around the kind's checkable group box.
QGroupBox* page(QTabWidget* tabs, const char* tab, const char* name, const char* title) {
    auto* scroll = new QScrollArea;
    // Lets the holder follow the width of the viewport. Otherwise it would stay at its own size
    // and the page would not fill the tab.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    QGroupBox* group = box(name, title);
    // An unchecked group box disables its children, including those added later, so each kind of
    // export starts switched off with its fields greyed out, and ticking the title enables them
    // together.
    group->setCheckable(true);
    group->setChecked(false);
    layout->addWidget(group);
    // Takes up the spare height, so a short page stays at the top instead of being stretched.
    layout->addStretch(1);
    // The holder already has its layout here, which QScrollArea needs to size it properly. The
    // scroll area then owns the holder, and the tab widget owns the scroll area.
    scroll->setWidget(holder);
    tabs->addTab(scroll, tr(tab));
    return group;
}

// Installs the form on `widget`, which must not have a layout yet. The growth policy makes fields
// fill the row on platforms whose style would otherwise keep them at their preferred size, macOS
// being one.
QFormLayout* form(QWidget* widget) {
    auto* layout = new QFormLayout(widget);
    layout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    return layout;
}

// Lays the boxes out in two columns, row by row in list order: index 0 goes to row 0 column 0,
// index 1 to row 0 column 1, index 2 to row 1 column 0. The boxes must exist before the call,
// since only their pointers are passed.
QGroupBox* checks(const char* name, const char* title, std::initializer_list<QCheckBox*> boxes) {
    QGroupBox* group = box(name, title);
    auto* layout = new QGridLayout(group);
    int i = 0;
    for (QCheckBox* b : boxes) {
        layout->addWidget(b, i / 2, i % 2);
        ++i;
    }
    return group;
}

// Wraps a label and its field in one named widget, so that the pair can be shown, hidden or
// disabled as a unit. Each row has its own layout and can't share a column with its neighbours;
// the common minimum label width of 150 is what lines the fields up.
QWidget* rowWidget(const char* name, QLabel* label, QWidget* field) {
    auto* widget = named(new QWidget, name);
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    label->setMinimumWidth(150);
    layout->addWidget(label);
    layout->addWidget(field, 1);
    return widget;
}

} // namespace

// Expects a dialog with no layout yet, as it installs the outer one, and is meant to run once per
// dialog. Widgets are added from top to bottom, so the order of the calls is the order on screen.
void Ui_ExportDialog::setupUi(QDialog* dialog) {
    dialog->setObjectName("ExportDialog");
    dialog->resize(620, 700);
    // Equal minimum and maximum widths fix the dialog at 620, so only the height can change, from
    // 450 to 1000, opening at 700. The PDF page's pictures are sized to fit this width.
    dialog->setMinimumSize(620, 450);
    dialog->setMaximumSize(620, 1000);
    dialog->setSizeGripEnabled(true);
    dialog->setModal(true);
    auto* outer = new QVBoxLayout(dialog);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    frame = named(new QFrame, "frame");
    frame->setFixedHeight(25);
    frame->setMinimumWidth(40);
    // The selector relies on the object name "frame" given above. With the name in it, the
    // background and bottom border apply to this strip alone and not to other QFrame widgets
    // inside it.
    frame->setStyleSheet("QFrame#frame { background: #323232; border-bottom: 1px solid; } QLabel { border: none; }");
    auto* header = new QHBoxLayout(frame);
    header->setContentsMargins(6, 0, 6, 0);
    // Gets no text here; the strip keeps its fixed height of 25 even while the label is empty.
    label_2 = named(new QLabel, "label_2");
    header->addWidget(label_2);
    header->addStretch(1);
    outer->addWidget(frame);

    auto* body = named(new QWidget, "widget");
    body->setStyleSheet("QGroupBox { font-size: 12pt; background: transparent; }");
    auto* column = new QVBoxLayout(body);
    // The stretch gives the body all the height left under the header strip.
    outer->addWidget(body, 1);

    auto* top = new QFormLayout;
    exportDirectoryLineEdit = named(new QLineEdit, "exportDirectoryLineEdit");
    exportDirectoryLineEdit->setMinimumSize(420, 22);
    top->addRow(tr("Export Folder Name:"), exportDirectoryLineEdit);
    auto* location = new QHBoxLayout;
    exportParentDirectoryLineEdit = named(new QLineEdit, "exportParentDirectoryLineEdit");
    exportParentDirectoryToolButton = named(new QToolButton, "exportParentDirectoryToolButton");
    exportParentDirectoryToolButton->setText(tr(" ..."));
    exportParentDirectoryToolButton->setFixedSize(45, 24);
    exportParentDirectoryToolButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    exportParentDirectoryToolButton->setIcon(resourceIcon(":/WorkspaceIcons/workspaceFolderDark"));
    // The stretch lets the path field take the row's spare width, while the button keeps its fixed
    // 45 by 24.
    location->addWidget(exportParentDirectoryLineEdit, 1);
    location->addWidget(exportParentDirectoryToolButton);
    top->addRow(tr("Export Folder Location:"), location);
    column->addLayout(top);
    column->addWidget(line());
    auto* prefix = new QFormLayout;
    projectNameLineEdit = named(new QLineEdit, "projectNameLineEdit");
    prefix->addRow(tr("File Name Prefix:"), projectNameLineEdit);
    column->addLayout(prefix);
    column->addWidget(line());
    auto* scope = new QHBoxLayout;
    currentPanelRadioButton = named(new QRadioButton(tr("Current Panel")), "currentPanelRadioButton");
    selectedPanelsRadioButton = named(new QRadioButton(tr("Selected Panels")), "selectedPanelsRadioButton");
    allPanelsRadioButton = named(new QRadioButton(tr("All Panels")), "allPanelsRadioButton");
    allPanelsRadioButton->setChecked(true);
    // A button group is not a widget, so no layout would take ownership of it; the dialog as
    // parent frees it. It makes the three choices exclusive, with All Panels ticked at the start.
    auto* scopeGroup = new QButtonGroup(dialog);
    for (QRadioButton* b : {currentPanelRadioButton, selectedPanelsRadioButton, allPanelsRadioButton}) {
        scopeGroup->addButton(b);
        scope->addWidget(b);
    }
    scope->addStretch(1);
    column->addLayout(scope);
    column->addWidget(line());

    // Pages are appended in the order of the page calls below, which fixes their indexes: Image
    // Sequence 0, Video 1, PDF 2, 3D Scene 3, Edit XML 4, Project XML 5 and Project 6. Moving a
    // block renumbers the tabs after it.
    tabWidget = named(new QTabWidget, "tabWidget");
    column->addWidget(tabWidget, 1);

    // ---- Image Sequence
    imageGroupBox = page(tabWidget, "Image Sequence", "imageGroupBox", "Export Image File Sequence");
    // The layout goes on the group box that page returned, not on the scroll area, so whatever is
    // added to it follows the tick in the box's title.
    auto* image = new QVBoxLayout(imageGroupBox);
    groupBox_3 = box("groupBox_3", "File Name:");
    auto* naming = form(groupBox_3);
    filenamePrefixSequenceCheckBox = check("filenamePrefixSequenceCheckBox", " Prefix with sequence position", false);
    exportSkipZeroPanelsCheckBox = check("exportSkipZeroPanelsCheckBox", " Skip Zero Duration Panels", true);
    naming->addRow(filenamePrefixSequenceCheckBox);
    naming->addRow(exportSkipZeroPanelsCheckBox);
    filenameSuffixLineEdit = named(new QLineEdit("_image"), "filenameSuffixLineEdit");
    naming->addRow(tr("Suffix Text:"), filenameSuffixLineEdit);
    image->addWidget(groupBox_3);
    auto* type = new QFormLayout;
    fileTypeComboBox = combo(
        "fileTypeComboBox",
        {"PNG - Lossless Compressed Image", "JPEG - Lossy Compressed Image", "PSD - 'Photo Editor' Layered Image"}, 0);
    type->addRow(tr("File Type:"), fileTypeComboBox);
    image->addLayout(type);
    // The PNG, JPEG and PSD boxes are all added to the page one below the other and left visible
    // here, whatever file type the combo shows.
    pngGroupBox = box("pngGroupBox", "");
    pngSaveAlphaChannelCheckBox = check("pngSaveAlphaChannelCheckBox", "", false);
    // The form's label column carries the wording and the check box itself has no text, so a click
    // on the wording does not rely on the box's own label. The jpeg and psd forms are built the
    // same way.
    form(pngGroupBox)->addRow(tr(" Save Transparency (Alpha Channel):"), pngSaveAlphaChannelCheckBox);
    image->addWidget(pngGroupBox);
    jpegGroupBox = box("jpegGroupBox", "");
    auto* jpeg = form(jpegGroupBox);
    jpegQualityComboBox = combo("jpegQualityComboBox", {"100%", "75%", "50%", "25%", "10%"}, 0);
    jpeg->addRow(tr("Quality:"), jpegQualityComboBox);
    jpegHiQualityChromaCheckBox = check("jpegHiQualityChromaCheckBox", "", false);
    // Disabled in its own right, not just through the page. Ticking the page's group box enables
    // the fields around it but leaves this one off until it is enabled explicitly.
    jpegHiQualityChromaCheckBox->setEnabled(false);
    jpeg->addRow(tr("High Quality Chroma Subsampling:"), jpegHiQualityChromaCheckBox);
    image->addWidget(jpegGroupBox);
    psdGroupBox = box("psdGroupBox", "");
    auto* psd = form(psdGroupBox);
    psdSaveCropLayersCheckBox = check("psdSaveCropLayersCheckBox", "", false);
    psd->addRow(tr(" Crop Layer Boundary To Canvas Area:"), psdSaveCropLayersCheckBox);
    // Belongs to the PSD box despite the prefix of its name, and unlike the crop option above it
    // starts ticked.
    pngSaveBackgroundColorLayerCheckBox = check("pngSaveBackgroundColorLayerCheckBox", "", true);
    psd->addRow(tr(" Save Background 'Solid Color' Layer:"), pngSaveBackgroundColorLayerCheckBox);
    image->addWidget(psdGroupBox);
    // These three are independent check boxes, not alternatives: several can be ticked together,
    // or none. Only the full composite is on at the start.
    exportFullImageCheckBox = check("exportFullImageCheckBox", " Full Composited Image", true);
    exportCanvasImageCheckBox = check("exportCanvasImageCheckBox", " Canvas Layers Only", false);
    exportStageImageCheckBox = check("exportStageImageCheckBox", " Stage Layer Only", false);
    panelImageFilesGroupBox = checks("panelImageFilesGroupBox", "Export Panel Image Files:",
                                     {exportFullImageCheckBox, exportCanvasImageCheckBox, exportStageImageCheckBox});
    image->addWidget(panelImageFilesGroupBox);
    canvasOriginCheckBox = check("canvasOriginCheckBox", " Canvas Origin", false);
    actionSafeRegionCheckBox = check("actionSafeRegionCheckBox", " Action Safe Region", false);
    titleSafeRegionCheckBox = check("titleSafeRegionCheckBox", " Title Safe Region", false);
    groupBox_2 =
        checks("groupBox_2", "Guides:", {canvasOriginCheckBox, actionSafeRegionCheckBox, titleSafeRegionCheckBox});
    image->addWidget(groupBox_2);
    panelNameCheckBox = check("panelNameCheckBox", " Panel Name", false);
    panelTimecodeCheckBox = check("panelTimecodeCheckBox", " Panel Timecode", false);
    panelFocalLengthCheckBox = check("panelFocalLengthCheckBox", " Panel Focal Length", false);
    panelDialogueCheckBox = check("panelDialogueCheckBox", " Panel Dialogue", false);
    panelActionCheckBox = check("panelActionCheckBox", " Panel Action", false);
    panelCameraCheckBox = check("panelCameraCheckBox", " Panel Camera", false);
    panelColourTagCheckBox = check("panelColourTagCheckBox", " Panel Colour Tag", false);
    // Seven boxes in two columns make four rows, with the colour tag alone in the last one.
    groupBox = checks("groupBox", "Overlays:",
                      {panelNameCheckBox, panelTimecodeCheckBox, panelFocalLengthCheckBox, panelDialogueCheckBox,
                       panelActionCheckBox, panelCameraCheckBox, panelColourTagCheckBox});
    image->addWidget(groupBox);

    // ---- Video
    videoGroupBox = page(tabWidget, "Video", "videoGroupBox", "Export Video File");
    auto* video = new QVBoxLayout(videoGroupBox);
    auto* videoTop = new QFormLayout;
    videoNameLineEdit = named(new QLineEdit, "videoNameLineEdit");
    videoTop->addRow(tr("File Name:"), videoNameLineEdit);
    videoFileTypeComboBox = combo("videoFileTypeComboBox", {"MP4", "ProRes", "Animation"}, 0);
    videoTop->addRow(tr("File Type (Video / Audio):"), videoFileTypeComboBox);
    video->addLayout(videoTop);
    videoBitrateGroupBox = box("videoBitrateGroupBox", "");
    auto* rates = new QVBoxLayout(videoBitrateGroupBox);
    // rowWidget takes a single field, so both edits and the "x" between them are first gathered in
    // one widget. Its margins are zero to keep this row level with the others.
    auto* resolution = new QWidget;
    auto* resolutionRow = new QHBoxLayout(resolution);
    resolutionRow->setContentsMargins(0, 0, 0, 0);
    // Width and height are held as text, so code that reads them has to convert them to numbers.
    videoResolutionXLineEdit = named(new QLineEdit("1920"), "videoResolutionXLineEdit");
    videoResolutionYLineEdit = named(new QLineEdit("1080"), "videoResolutionYLineEdit");
    videoResolutionXLineEdit->setFixedWidth(87);
    videoResolutionYLineEdit->setFixedWidth(87);
    auto* times = new QLabel("x");
    times->setAlignment(Qt::AlignCenter);
    resolutionRow->addWidget(videoResolutionXLineEdit);
    resolutionRow->addWidget(times);
    resolutionRow->addWidget(videoResolutionYLineEdit);
    resolutionRow->addStretch(1);
    videoResolutionWidget = rowWidget("videoResolutionWidget", new QLabel(tr("Video Resolution:")), resolution);
    rates->addWidget(videoResolutionWidget);
    videoBitrateSpinBox = named(new QSpinBox, "videoBitrateSpinBox");
    // Removes only the arrow buttons; typing and the arrow keys still change the value. The suffix
    // is display only, and value() returns the bare number.
    videoBitrateSpinBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
    videoBitrateSpinBox->setSuffix(tr(" Kbps"));
    // The range must come before the value. A new spin box allows 0 to 99, so setting 4096 first
    // would store 99, which the new range would then raise to 100.
    videoBitrateSpinBox->setRange(100, 10000);
    videoBitrateSpinBox->setValue(4096);
    videoBitrateWidget = rowWidget("videoBitrateWidget", new QLabel(tr("Video Bitrate:")), videoBitrateSpinBox);
    rates->addWidget(videoBitrateWidget);
    // Unlike the plain separators this one is kept in a member under its own name, so it can be
    // shown or hidden along with the audio rows below it.
    audioSettingsLine = line("audioSettingsLine");
    rates->addWidget(audioSettingsLine);
    videoAudioExportLabel = named(new QLabel(tr("Export Audio:")), "videoAudioExportLabel");
    videoAudioExportCheckBox = check("videoAudioExportCheckBox", "", true);
    exportAudioWidget = rowWidget("exportAudioWidget", videoAudioExportLabel, videoAudioExportCheckBox);
    rates->addWidget(exportAudioWidget);
    videoAudioBitrateLabel = named(new QLabel(tr("Audio Bitrate:")), "videoAudioBitrateLabel");
    // Index 3 is the last entry, so the audio bitrate opens at 192 Kbps.
    videoAudioBitrateComboBox = combo("videoAudioBitrateComboBox", {"96 Kbps", "128 Kbps", "160 Kbps", "192 Kbps"}, 3);
    videoAudioBitrateWidget = rowWidget("videoAudioBitrateWidget", videoAudioBitrateLabel, videoAudioBitrateComboBox);
    rates->addWidget(videoAudioBitrateWidget);
    video->addWidget(videoBitrateGroupBox);
    // The guides and overlays of the video page are separate widgets from those of the image page,
    // with the same wording. Ticking one here leaves its counterpart there unchanged, and a new
    // overlay for both exports has to be added in both places.
    videoCanvasOriginCheckBox = check("videoCanvasOriginCheckBox", " Canvas Origin", false);
    videoActionSafeRegionCheckBox = check("videoActionSafeRegionCheckBox", " Action Safe Region", false);
    videoTitleSafeRegionCheckBox = check("videoTitleSafeRegionCheckBox", " Title Safe Region", false);
    groupBox_8 =
        checks("groupBox_8",
               "Guides:", {videoCanvasOriginCheckBox, videoActionSafeRegionCheckBox, videoTitleSafeRegionCheckBox});
    video->addWidget(groupBox_8);
    videoPanelNameCheckBox = check("videoPanelNameCheckBox", " Panel Name", false);
    videoPanelTimecodeCheckBox = check("videoPanelTimecodeCheckBox", " Panel Timecode", false);
    videoPanelFocalLengthCheckBox = check("videoPanelFocalLengthCheckBox", " Panel Focal Length", false);
    videoPanelDialogueCheckBox = check("videoPanelDialogueCheckBox", " Panel Dialogue", false);
    videoPanelActionCheckBox = check("videoPanelActionCheckBox", " Panel Action", false);
    videoPanelCameraCheckBox = check("videoPanelCameraCheckBox", " Panel Camera", false);
    videoPanelColourTagCheckBox = check("videoPanelColourTagCheckBox", " Panel Colour Tag", false);
    groupBox_9 = checks("groupBox_9", "Overlays:",
                        {videoPanelNameCheckBox, videoPanelTimecodeCheckBox, videoPanelFocalLengthCheckBox,
                         videoPanelDialogueCheckBox, videoPanelActionCheckBox, videoPanelCameraCheckBox,
                         videoPanelColourTagCheckBox});
    video->addWidget(groupBox_9);

    // ---- PDF
    exportPDFGroupBox = page(tabWidget, "PDF", "exportPDFGroupBox", "Export PDF File");
    auto* pdf = new QVBoxLayout(exportPDFGroupBox);
    auto* pdfTop = new QFormLayout;
    pdfFileNameLineEdit = named(new QLineEdit, "pdfFileNameLineEdit");
    pdfTop->addRow(tr("File Name:"), pdfFileNameLineEdit);
    auto* logo = new QHBoxLayout;
    pdfLogoFilePathLineEdit = named(new QLineEdit, "pdfLogoFilePathLineEdit");
    pdfLogoFileToolButton = named(new QToolButton, "pdfLogoFileToolButton");
    pdfLogoFileToolButton->setText(tr(" ..."));
    pdfLogoFileToolButton->setFixedSize(45, 21);
    pdfLogoFileToolButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    pdfLogoFileToolButton->setIconSize(QSize(12, 12));
    pdfLogoFileToolButton->setIcon(resourceIcon(":/PaletteIcons/PaletteIconImportDark"));
    logo->addWidget(pdfLogoFilePathLineEdit, 1);
    logo->addWidget(pdfLogoFileToolButton);
    pdfTop->addRow(tr("Custom Logo Image:"), logo);
    // Counting from zero, index 3 selects 300 DPI.
    pdfDPIComboBox = combo("pdfDPIComboBox", {"72 DPI", "96 DPI", "150 DPI", "300 DPI", "600 DPI"}, 3);
    pdfTop->addRow(tr("Resolution:"), pdfDPIComboBox);
    pdf->addLayout(pdfTop);
    pdf->addWidget(new QLabel(tr("Layout:")));
    pdfLayoutGroupBox = box("pdfLayoutGroupBox", "");
    auto* grid = new QGridLayout(pdfLayoutGroupBox);
    // Two pictures of 250 and this spacing of 5 make a grid row 505 wide, which leaves 115 of the
    // dialog's 620 for margins, frames and the scroll bar.
    grid->setHorizontalSpacing(5);
    grid->setVerticalSpacing(15);
    // Builds one layout choice, a picture above its radio button. The last two parameters are
    // references to member pointers, because the widgets are created in here and the members have
    // to receive them. Capturing by reference is fine since the lambda is only called within
    // setupUi.
    auto cell = [&](int row, int col, const char* labelName, QSize size, const char* radioName, const char* text,
                    QLabel*& label, QRadioButton*& radio) {
        auto* holder = new QWidget;
        auto* stack = new QVBoxLayout(holder);
        // Two 250-wide pictures and the grid's spacing take the page's width
        // inside the fixed 620 of the dialog: no margins of their own.
        stack->setContentsMargins(0, 0, 0, 0);
        label = named(new QLabel, labelName);
        label->setFixedSize(size);
        label->setFrameShape(QFrame::Box);
        // A pixmap set later is stretched to the label's fixed size without keeping its
        // proportions, so its picture should have the shape of its cell.
        label->setScaledContents(true);
        radio = named(new QRadioButton(tr(text)), radioName);
        stack->addWidget(label, 0, Qt::AlignHCenter);
        stack->addWidget(radio, 0, Qt::AlignHCenter);
        grid->addWidget(holder, row, col);
    };
    cell(0, 0, "pdfLayoutTemplateBLabel", {250, 180}, "pdfLanscapeGridRadioButton", "Landscape Grid",
         pdfLayoutTemplateBLabel, pdfLanscapeGridRadioButton);
    cell(0, 1, "pdfLayoutTemplateCLabel", {250, 180}, "pdfFullPageRadioButton", "Full Page", pdfLayoutTemplateCLabel,
         pdfFullPageRadioButton);
    cell(1, 0, "pdfLayoutTemplateDLabel", {250, 180}, "pdfLanscapeDetailedGridRadioButton", "Landscape Detailed Grid",
         pdfLayoutTemplateDLabel, pdfLanscapeDetailedGridRadioButton);
    // The one upright picture: 180 by 250, where the other three are 250 by 180. It is narrower
    // than its column and is centred by the cell's layout.
    cell(1, 1, "pdfLayoutTemplateALabel", {180, 250}, "pdfPortraintDetailedRadioButton", "Portraint Detailed",
         pdfLayoutTemplateALabel, pdfPortraintDetailedRadioButton);
    pdfLanscapeGridRadioButton->setChecked(true);
    // Each in a cell of its own: the dialog keeps them exclusive itself.
    for (QRadioButton* r : {pdfLanscapeGridRadioButton, pdfFullPageRadioButton, pdfLanscapeDetailedGridRadioButton,
                            pdfPortraintDetailedRadioButton})
        r->setAutoExclusive(false);
    pdf->addWidget(pdfLayoutGroupBox);

    // ---- 3D Scene
    exportScene3DGroupBox = page(tabWidget, "3D Scene", "exportScene3DGroupBox", "Export 3D Scene File:");
    auto* scene = new QVBoxLayout(exportScene3DGroupBox);
    auto* sceneTop = new QFormLayout;
    scene3DNameLineEdit = named(new QLineEdit, "scene3DNameLineEdit");
    sceneTop->addRow(tr("File Name:"), scene3DNameLineEdit);
    // Index 0 is USD, and 1 and 2 are the two Alembic variants, so the file format and the Alembic
    // storage type are both chosen through this one index.
    scene3DFileTypeComboBox = combo("scene3DFileTypeComboBox",
                                    {" USD 'Universal Scene Description' - Binary", "Alembic - Ogawa Compressed",
                                     "Alembic - HDF5 Compressed (Legacy)"},
                                    0);
    sceneTop->addRow(tr("File Type:"), scene3DFileTypeComboBox);
    scene->addLayout(sceneTop);
    scene3DExportStageObjectsCheckBox = check("scene3DExportStageObjectsCheckBox", " Export Stage Objects", true);
    scene3DExportPanelCameraCheckBox = check("scene3DExportPanelCameraCheckBox", " Export Panel Camera", true);
    scene3DAddStepKeyframesCheckBox = check("scene3DAddStepKeyframesCheckBox", " Add Step Animation Keyframes.", true);
    scene3DVisibilityZeroScaleCheckBox = check("scene3DVisibilityZeroScaleCheckBox",
                                               " 'Blender' Workaround: Animate Visibility as 'Zero Scale'.", false);
    // Stacked in a single column straight on the page, without the titled two-column box that
    // checks would make.
    for (QCheckBox* b : {scene3DExportStageObjectsCheckBox, scene3DExportPanelCameraCheckBox,
                         scene3DAddStepKeyframesCheckBox, scene3DVisibilityZeroScaleCheckBox})
        scene->addWidget(b);
    // The text is HTML inside a translated string: a translation has to keep the tags, and a
    // literal ampersand must be written as an entity.
    scene->addWidget(info("label_10", tr("<b style=\"color:#058d00\">Supported</b> Import of Quillmere "
                                         "'<b>USD</b>' &amp; '<b>Alembic</b>' files:")));
    auto* makers = new QHBoxLayout;
    makers->addWidget(info("label_30", tr("* <i>AutoDesk</i> '<b>Maya</b>'. <br>* <i>Maxon</i> '<b>Cinema 4D</b>'. ")));
    makers->addWidget(info("label_31", tr("* <i>AutoDesk</i> '<b>3Ds Max</b>'.<br>* <i>SideFX</i> '<b>Houdini</b>'.")));
    makers->addWidget(
        info("label_32", tr("* <i>The Foundary</i> '<b>Modo</b>'. <br>* <i>NewTek</i> '<b>LightWave 3D</b>'")));
    scene->addLayout(makers);
    // The compiler joins the adjacent pieces into one string, and that whole string is the
    // translation key. Changing any piece, even a space, loses the existing translation of the
    // entire note.
    scene->addWidget(info(
        "label_33",
        tr("<b style=\"color:#b30900\">Unsupported</b> Import due to Incomplete/Incompatibile functionality:"
           "<p>* <i>Blender Foundation</i> '<b>Blender':</b><br>(USD &amp; Alembic: Animated Camera Attributes and "
           "Animated Object Visibility Ignored).</p><p>* <i>Apple</i> '<b>Preview/Finder':</b><br>(USD: Animated "
           "Camera Attributes Ignored. Alembic: Mesh Normals may be flipped).</p><p>* <i>Apple</i> "
           "'<b>Xcode':</b><br>(USD: Mesh geometry distortion. Alembic: Mesh Normals may be flipped).</p>")));
    // Translated once and shown on both the 3D Scene and the Edit XML page, so the two notices
    // stay identical. The size of 11 passed with it also centres the text.
    const QString trademarks = tr("All trademarks are the property of their respective owners.<br>Use of these "
                                  "trademarks does not imply any affiliation with or <br>endorsement by their "
                                  "respective owners.");
    scene->addWidget(info("label_38", trademarks, 11));

    // ---- Edit XML
    exportFinalCutProXMLGroupBox = page(tabWidget, "Edit XML", "exportFinalCutProXMLGroupBox", "Export Edit XML File");
    auto* edit = new QVBoxLayout(exportFinalCutProXMLGroupBox);
    auto* editTop = new QFormLayout;
    finalCutFileNameLineEdit = named(new QLineEdit, "finalCutFileNameLineEdit");
    editTop->addRow(tr("File Name:"), finalCutFileNameLineEdit);
    edit->addLayout(editTop);
    // Both track types start ticked and are independent, so either can be left out of the edit.
    finalCutEditPanelsCheckBox = check("finalCutEditPanelsCheckBox", " Video Track (Panels)", true);
    finalCutEditAudioCheckBox = check("finalCutEditAudioCheckBox", " Audio Tracks", true);
    groupBox_10 = checks("groupBox_10", "Track Export Types:", {finalCutEditPanelsCheckBox, finalCutEditAudioCheckBox});
    edit->addWidget(groupBox_10);
    auto* timing = new QFormLayout;
    // Opens on index 1, "Custom", and not on the first entry as most other combos here do.
    finalCutEditPlaybackTypeComboBox = combo("finalCutEditPlaybackTypeComboBox", {"Fixed", "Custom"}, 1);
    timing->addRow(tr("Panel Timing Mode:"), finalCutEditPlaybackTypeComboBox);
    edit->addLayout(timing);
    edit->addWidget(info("label_34", tr("<b style=\"color:#058d00\">Supported</b> Import of Quillmere "
                                        "'<b>Edit XML</b>' files:")));
    auto* editors = new QHBoxLayout;
    editors->addWidget(info("label_35", tr("* <i>Popular Purple</i> '<b>Video Editor Pro</b>'. ")));
    editors->addWidget(info("label_36", tr("* <i>BlackMagic</i> '<b>DaVinci Resolve'</b>")));
    edit->addLayout(editors);
    edit->addWidget(info("label_37", trademarks, 11));

    // ---- Project XML, Project
    exportProjectXMLGroupBox = page(tabWidget, "Project XML", "exportProjectXMLGroupBox", "Export Project XML File");
    auto* xml = new QVBoxLayout(exportProjectXMLGroupBox);
    auto* xmlTop = new QFormLayout;
    projectXMLNameLineEdit = named(new QLineEdit, "projectXMLNameLineEdit");
    xmlTop->addRow(tr("File Name:"), projectXMLNameLineEdit);
    xml->addLayout(xmlTop);
    QLabel* xmlNote = info("label_40", tr("<b>For use with 'Quillmere Orvane' Maya Import Tool and other Pipeline "
                                          "Tools.</b>"));
    // info was called without a point size, so it did not centre the text; this does, and keeps
    // the normal font. The note on the Project page is treated the same way.
    xmlNote->setAlignment(Qt::AlignCenter);
    xml->addWidget(xmlNote);
    exportProjectGroupBox = page(tabWidget, "Project", "exportProjectGroupBox", "Export Quillmere Project:");
    auto* project = new QVBoxLayout(exportProjectGroupBox);
    auto* projectTop = new QFormLayout;
    projectExportNameLineEdit = named(new QLineEdit, "projectExportNameLineEdit");
    projectTop->addRow(tr("File Name:"), projectExportNameLineEdit);
    project->addLayout(projectTop);
    QLabel* copyNote = info("label_39", tr("<b>Duplicates Current 'Quillmere Project' Files to Export Location.</b>"));
    copyNote->setAlignment(Qt::AlignCenter);
    project->addWidget(copyNote);
    // Makes Image Sequence the opening tab explicitly, whatever became current while the pages
    // were being added.
    tabWidget->setCurrentIndex(0);

    // Holds just Cancel and Help, neither of which has an accept role, so the box as built here
    // never emits accepted. It sits below the tab widget, outside the scroll areas, and stays in
    // view while a page scrolls.
    buttonBox = named(new QDialogButtonBox(QDialogButtonBox::Cancel | QDialogButtonBox::Help), "buttonBox");
    column->addWidget(buttonBox);
    // Cancel ends the dialog through reject, so exec returns Rejected. The signal helpRequested,
    // which the Help button raises, is not connected here.
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
}
