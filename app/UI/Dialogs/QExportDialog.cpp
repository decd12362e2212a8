/*
 * Fills the export form, keeps its options between uses and checks them before the dialog closes
 * as accepted. The constructor loads stored values, then the project's settings and file name, and
 * connects the slots last. From then on changes to file types, audio and layouts run small update
 * methods that show, enable or untick dependent controls. The export button leads to
 * comfirmAccept, which takes a snapshot through options, asks about doubtful choices, saves the
 * settings and calls accept. File dialogs go through m_files and messages through m_messages; both
 * may be null.
 */
#include "UI/Dialogs/QExportDialog.h"
#include "UI/WelcomePictures.h"
#include "UI/WebLinks.h"
#include "FileAccessUtils.h"
#include "G3D/FileSystem.h"
#include "Project.h"
#include "ProjectSettings.h"
#include "Shellkit.h"
#include "Track.h"
#include "UI/ApplicationResources.h"
#include "UI/QWidgetUtils.h"
#include "UI/Workspaces/WorkspaceMessage.h"
#include "Application.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>

namespace {

// The parent folder is stored in the group of file dialog paths, unlike the widgets kept under
// UI/Export.
constexpr const char* folderKey = "UI/FileDialogPaths/export";
constexpr const char* logoKey = "UI/Export/pdfCustomLogoPath";

QString documentsPath() { return QDir::homePath() + "/Documents"; }

// The name that heads the warnings. Without an application, the second name is used.
QString productName() {
    const Application* app = Application::current();
    return app && app->product() == ApplicationProduct::Daubmere ? QStringLiteral("Daubmere")
                                                                 : QStringLiteral("Quillmere");
}

// The kept widgets and their keys, in the order accept writes them.
std::vector<std::pair<QString, QWidget*>> persisted(const Ui_ExportDialog& ui) {
    // The key is built from the widget's object name, so renaming a widget in the form makes its
    // stored value unreachable.
    auto key = [](const QWidget* w) { return "UI/Export/" + w->objectName(); };
    std::vector<std::pair<QString, QWidget*>> list{{folderKey, ui.exportParentDirectoryLineEdit}};
    for (QWidget* w : std::initializer_list<QWidget*>{
             ui.projectNameLineEdit, ui.filenamePrefixSequenceCheckBox, ui.exportSkipZeroPanelsCheckBox,
             ui.filenameSuffixLineEdit, ui.fileTypeComboBox, ui.pngSaveAlphaChannelCheckBox, ui.jpegQualityComboBox,
             ui.jpegHiQualityChromaCheckBox, ui.psdSaveCropLayersCheckBox, ui.pngSaveBackgroundColorLayerCheckBox,
             ui.videoFileTypeComboBox, ui.videoAudioExportCheckBox, ui.videoBitrateSpinBox,
             ui.videoAudioBitrateComboBox})
        list.emplace_back(key(w), w);
    // The logo path has a fixed key of its own, which does not follow the object name.
    list.emplace_back(logoKey, ui.pdfLogoFilePathLineEdit);
    list.emplace_back(key(ui.pdfDPIComboBox), ui.pdfDPIComboBox);
    list.emplace_back(key(ui.scene3DFileTypeComboBox), ui.scene3DFileTypeComboBox);
    return list;
}

// A key that was not stored leaves the widget as the form or the constructor set it. The type of
// the widget decides how the value is read, and a kind not listed here is left alone.
void restore(const QSettings& settings, const QString& key, QWidget* widget) {
    if (!settings.contains(key)) return;
    const QVariant value = settings.value(key);
    if (auto* e = qobject_cast<QLineEdit*>(widget)) {
        e->setText(value.toString());
    } else if (auto* c = qobject_cast<QCheckBox*>(widget)) {
        c->setChecked(value.toBool());
    } else if (auto* b = qobject_cast<QComboBox*>(widget)) {
        // An index this form does not have keeps the form's choice.
        bool ok = false;
        const int index = value.toInt(&ok);
        if (ok && index >= 0 && index < b->count()) b->setCurrentIndex(index);
    } else if (auto* s = qobject_cast<QSpinBox*>(widget)) {
        bool ok = false;
        const int v = value.toInt(&ok);
        // Text that is no number keeps the current value; a number outside the spin box's range is
        // brought into it by Qt.
        if (ok) s->setValue(v);
    }
}

// The counterpart of restore: it yields text, a bool, an index or a number for the same four kinds
// of widget. A new kind has to be added to both, as it would be stored here as an invalid
// QVariant.
QVariant valueOf(QWidget* widget) {
    if (auto* e = qobject_cast<QLineEdit*>(widget)) return e->text();
    if (auto* c = qobject_cast<QCheckBox*>(widget)) return c->isChecked();
    if (auto* b = qobject_cast<QComboBox*>(widget)) return b->currentIndex();
    if (auto* s = qobject_cast<QSpinBox*>(widget)) return s->value();
    return QVariant();
}

} // namespace

// Both helpers are optional. The dialog shares ownership of files but keeps messages as a plain
// pointer, so the presenter has to outlive the dialog.
QExportDialog::QExportDialog(QWidget* parent, const Project* project, std::shared_ptr<FileAccessUtils> files,
                             WorkspaceMessagePresenter* messages)
    : QDialog(parent), m_files(std::move(files)), m_messages(messages) {
    setupUi(this);
    // The entries are replaced before restoreSettings runs, because a stored index is checked
    // against the number of entries and clearing the box afterwards would lose the choice.
    videoFileTypeComboBox->clear();
    videoFileTypeComboBox->addItems(
        {tr("MP4 (H.264) / AAC"), tr("ProRes422 / Uncompressed"), tr("QuickTime (Animation) Lossless / Uncompressed")});
    // The accept role makes a click on this button raise the button box's accepted signal, which
    // is connected to comfirmAccept below.
    QPushButton* exportButton = buttonBox->addButton(tr("Export"), QDialogButtonBox::AcceptRole);
    exportButton->setObjectName("exportPushButton");
    exportButton->setDefault(true);

    // The suggested names grow from the base of the project's file name: Night gives Night Export
    // for the folder and Night_video for the movie. Without a project the base is empty and just
    // the endings remain.
    const QString base = project ? QString::fromStdString(G3D::FilePath::base(project->currentFilePath())) : QString();
    exportDirectoryLineEdit->setText(base + tr(" Export"));
    restoreSettings();
    // These overlay boxes are not among the kept widgets, so they start from the project's own
    // display settings. Without a project they stay as the form has them.
    if (const ProjectSettings* s = project ? project->settings().get() : nullptr) {
        canvasOriginCheckBox->setChecked(s->showCanvasOrigin());
        actionSafeRegionCheckBox->setChecked(s->showActionSafeRegion());
        titleSafeRegionCheckBox->setChecked(s->showTitleSafeRegion());
        panelNameCheckBox->setChecked(s->showPanelName());
        panelTimecodeCheckBox->setChecked(s->showPanelTimeCode());
        panelFocalLengthCheckBox->setChecked(s->showPanelFocalLength());
        panelDialogueCheckBox->setChecked(s->showPanelDialogue());
        panelActionCheckBox->setChecked(s->showPanelAction());
        panelCameraCheckBox->setChecked(s->showPanelCamera());
        panelColourTagCheckBox->setChecked(s->showPanelTagColor());
        const int playback = int(s->playbackType());
        // The form's choice stays for playback types other than 0 and 1.
        if (playback == 0 || playback == 1) finalCutEditPlaybackTypeComboBox->setCurrentIndex(playback);
    }
    videoNameLineEdit->setText(base + tr("_video"));
    pdfFileNameLineEdit->setText(base + tr("_pdf"));
    scene3DNameLineEdit->setText(base + tr("_scene"));
    projectExportNameLineEdit->setText(base + tr("_project"));
    finalCutFileNameLineEdit->setText(base + tr("_editXML"));
    projectXMLNameLineEdit->setText(base + tr("_projectXML"));
    for (QRadioButton* r : {currentPanelRadioButton, selectedPanelsRadioButton, allPanelsRadioButton})
        r->setStyleSheet("font-size: 12px;");

    if (project)
        for (const std::shared_ptr<Track>& track : project->tracks())
            if (track && track->enabled() && !track->clips().empty()) {
                // One enabled track with at least one clip is enough. The flag has to be known
                // before updateVideoAudioWidgets runs, which unticks the audio options without it.
                m_hasAudio = true;
                break;
            }
    // Called by hand, because the restored file types and ticks have not run a slot: none is
    // connected yet.
    updateFileTypeGroupBoxes();
    updateVideoAudioWidgets();

    std::string resources;
    Shellkit::getResourcePath(resources);
    // Turns backslashes into the forward slashes that Qt uses in paths on every platform.
    const QString folder = QString::fromStdString(resources).replace('\\', '/');
    const std::pair<QLabel*, const char*> pictures[] = {{pdfLayoutTemplateBLabel, "dialogs/pdfLayoutTemplateB@2x.png"},
                                                        {pdfLayoutTemplateCLabel, "dialogs/pdfLayoutTemplateC@2x.png"},
                                                        {pdfLayoutTemplateDLabel, "dialogs/pdfLayoutTemplateD@2x.png"},
                                                        {pdfLayoutTemplateALabel, "dialogs/pdfLayoutTemplateA@2x.png"}};
    // The pictures are our own drawings: a PNG of the name where one is
    // installed, else the SVG beside it.
    for (const auto& [label, file] : pictures)
        label->setPixmap(WelcomePictures::picture(folder + "/Pixmaps-Qt/", file, devicePixelRatioF()));
    ApplicationResources::setSmallTitlePixmap(label_2, folder,
                                              Application::current() && Application::currentIsImageProduct());
    setToolButtonIcon(exportParentDirectoryToolButton, ":/WorkspaceIcons/workspaceFolderDark");
    exportParentDirectoryToolButton->setText(tr(" ..."));
    setToolButtonIcon(pdfLogoFileToolButton, ":/PaletteIcons/PaletteIconImportDark");
    pdfLogoFileToolButton->setText(tr(" ..."));

    // Nothing above may run a slot: the connections come last.
    connect(exportParentDirectoryToolButton, &QToolButton::released, this,
            &QExportDialog::setExportParentDirectoryToolButton);
    connect(fileTypeComboBox, &QComboBox::currentIndexChanged, this, &QExportDialog::setFileTypeComboBox);
    connect(videoFileTypeComboBox, &QComboBox::currentIndexChanged, this, &QExportDialog::setVideoFileTypeComboBox);
    connect(videoAudioExportCheckBox, &QCheckBox::toggled, this, &QExportDialog::setVideoAudioExportCheckBox);
    connect(pdfLogoFileToolButton, &QToolButton::released, this, &QExportDialog::setPdfLogoFileToolButton);
    connect(pdfLanscapeGridRadioButton, &QRadioButton::toggled, this, &QExportDialog::setPdfLanscapeGridRadioButton);
    connect(pdfLanscapeDetailedGridRadioButton, &QRadioButton::toggled, this,
            &QExportDialog::setPdfLanscapeGridDetailedRadioButton);
    connect(pdfPortraintDetailedRadioButton, &QRadioButton::toggled, this,
            &QExportDialog::setPdfPortraintDetailedRadioButton);
    connect(pdfFullPageRadioButton, &QRadioButton::toggled, this, &QExportDialog::setPdfFullPageRadioButton);
    connect(scene3DFileTypeComboBox, &QComboBox::currentIndexChanged, this, &QExportDialog::setScene3DFileTypeComboBox);
    connect(finalCutEditPlaybackTypeComboBox, &QComboBox::currentIndexChanged, this,
            &QExportDialog::setFinalCutEditPlaybackTypeComboBox);
    // The signal goes to comfirmAccept and not straight to accept, so that the dialog stays open
    // when a check fails or the user cancels a warning.
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QExportDialog::comfirmAccept);
    connect(buttonBox, &QDialogButtonBox::helpRequested, this, &QExportDialog::help);
}

QExportDialog::~QExportDialog() = default;

// The keys come from object names, which exist once a form is set up, so a throwaway form is
// filled for the purpose. Its dialog owns the widgets and deletes them on return; just the key
// strings leave this method.
QStringList QExportDialog::settingsKeys() {
    QDialog scratch;
    Ui_ExportDialog ui;
    ui.setupUi(&scratch);
    QStringList keys;
    for (const auto& [key, widget] : persisted(ui)) keys << key;
    return keys;
}

void QExportDialog::restoreSettings() {
    const QSettings settings;
    // The folder is handled apart from the rest because it has a default: with nothing stored it
    // shows the Documents folder, while the loop below leaves such widgets unchanged.
    exportParentDirectoryLineEdit->setText(settings.value(folderKey, documentsPath()).toString());
    for (const auto& [key, widget] : persisted(*this))
        if (widget != exportParentDirectoryLineEdit) restore(settings, key, widget);
}

// comfirmAccept calls this after its checks, so an export that was refused or cancelled there does
// not change the stored values.
void QExportDialog::saveSettings() const {
    QSettings settings;
    for (const auto& [key, widget] : persisted(*this)) settings.setValue(key, valueOf(widget));
}

// Turns off one export type and gives the reason as a tool tip. The group is looked up by object
// name, and an unknown name changes nothing.
void QExportDialog::setUnavailable(const QString& groupBoxName, const QString& reason) {
    auto* group = findChild<QGroupBox*>(groupBoxName);
    if (!group) return;
    // Unticking matters as much as disabling: options reads the tick, so a group left ticked would
    // still count as an active export.
    group->setChecked(false);
    group->setEnabled(false);
    group->setToolTip(reason);
    // Puts the reason on the tab that holds the group as well, however deep the group is nested in
    // the page.
    for (int i = 0; i < tabWidget->count(); ++i)
        if (tabWidget->widget(i)->isAncestorOf(group)) tabWidget->setTabToolTip(i, reason);
}

// Takes a snapshot of the form as plain values. Disabled and hidden controls are read like the
// others, so a control that must not count has to be unticked and not just disabled.
ExportOptions QExportDialog::options() const {
    ExportOptions o;
// One name serves as both the widget and the ExportOptions member, so a new option needs the same
// name in both places. The macro is undefined again at the end of the method.
#define QUILL_COPY(field, read) o.field = (field)->read();
    // Combo boxes are copied as an index, not as text, so changing the order of their entries
    // changes what a copied or stored number means. The movie resolution stays text here and is
    // converted in comfirmAccept.
    QUILL_COPY(exportDirectoryLineEdit, text)
    QUILL_COPY(exportParentDirectoryLineEdit, text)
    QUILL_COPY(projectNameLineEdit, text)
    QUILL_COPY(currentPanelRadioButton, isChecked)
    QUILL_COPY(selectedPanelsRadioButton, isChecked)
    QUILL_COPY(allPanelsRadioButton, isChecked)
    QUILL_COPY(imageGroupBox, isChecked)
    QUILL_COPY(videoGroupBox, isChecked)
    QUILL_COPY(exportProjectXMLGroupBox, isChecked)
    QUILL_COPY(exportFinalCutProXMLGroupBox, isChecked)
    QUILL_COPY(exportScene3DGroupBox, isChecked)
    QUILL_COPY(exportPDFGroupBox, isChecked)
    QUILL_COPY(exportProjectGroupBox, isChecked)
    QUILL_COPY(filenamePrefixSequenceCheckBox, isChecked)
    QUILL_COPY(exportSkipZeroPanelsCheckBox, isChecked)
    QUILL_COPY(filenameSuffixLineEdit, text)
    QUILL_COPY(fileTypeComboBox, currentIndex)
    QUILL_COPY(pngSaveAlphaChannelCheckBox, isChecked)
    QUILL_COPY(jpegQualityComboBox, currentIndex)
    QUILL_COPY(jpegHiQualityChromaCheckBox, isChecked)
    QUILL_COPY(psdSaveCropLayersCheckBox, isChecked)
    QUILL_COPY(pngSaveBackgroundColorLayerCheckBox, isChecked)
    QUILL_COPY(exportFullImageCheckBox, isChecked)
    QUILL_COPY(exportCanvasImageCheckBox, isChecked)
    QUILL_COPY(exportStageImageCheckBox, isChecked)
    QUILL_COPY(canvasOriginCheckBox, isChecked)
    QUILL_COPY(actionSafeRegionCheckBox, isChecked)
    QUILL_COPY(titleSafeRegionCheckBox, isChecked)
    QUILL_COPY(panelNameCheckBox, isChecked)
    QUILL_COPY(panelTimecodeCheckBox, isChecked)
    QUILL_COPY(panelFocalLengthCheckBox, isChecked)
    QUILL_COPY(panelDialogueCheckBox, isChecked)
    QUILL_COPY(panelActionCheckBox, isChecked)
    QUILL_COPY(panelCameraCheckBox, isChecked)
    QUILL_COPY(panelColourTagCheckBox, isChecked)
    QUILL_COPY(videoNameLineEdit, text)
    QUILL_COPY(videoFileTypeComboBox, currentIndex)
    QUILL_COPY(videoResolutionXLineEdit, text)
    QUILL_COPY(videoResolutionYLineEdit, text)
    QUILL_COPY(videoBitrateSpinBox, value)
    QUILL_COPY(videoAudioExportCheckBox, isChecked)
    QUILL_COPY(videoAudioBitrateComboBox, currentIndex)
    QUILL_COPY(videoCanvasOriginCheckBox, isChecked)
    QUILL_COPY(videoActionSafeRegionCheckBox, isChecked)
    QUILL_COPY(videoTitleSafeRegionCheckBox, isChecked)
    QUILL_COPY(videoPanelNameCheckBox, isChecked)
    QUILL_COPY(videoPanelTimecodeCheckBox, isChecked)
    QUILL_COPY(videoPanelFocalLengthCheckBox, isChecked)
    QUILL_COPY(videoPanelDialogueCheckBox, isChecked)
    QUILL_COPY(videoPanelActionCheckBox, isChecked)
    QUILL_COPY(videoPanelCameraCheckBox, isChecked)
    QUILL_COPY(videoPanelColourTagCheckBox, isChecked)
    QUILL_COPY(pdfFileNameLineEdit, text)
    QUILL_COPY(pdfLogoFilePathLineEdit, text)
    QUILL_COPY(pdfDPIComboBox, currentIndex)
    QUILL_COPY(pdfLanscapeGridRadioButton, isChecked)
    QUILL_COPY(pdfFullPageRadioButton, isChecked)
    QUILL_COPY(pdfLanscapeDetailedGridRadioButton, isChecked)
    QUILL_COPY(pdfPortraintDetailedRadioButton, isChecked)
    QUILL_COPY(scene3DNameLineEdit, text)
    QUILL_COPY(scene3DFileTypeComboBox, currentIndex)
    QUILL_COPY(scene3DExportStageObjectsCheckBox, isChecked)
    QUILL_COPY(scene3DExportPanelCameraCheckBox, isChecked)
    QUILL_COPY(scene3DAddStepKeyframesCheckBox, isChecked)
    QUILL_COPY(scene3DVisibilityZeroScaleCheckBox, isChecked)
    QUILL_COPY(finalCutFileNameLineEdit, text)
    QUILL_COPY(finalCutEditPanelsCheckBox, isChecked)
    QUILL_COPY(finalCutEditAudioCheckBox, isChecked)
    QUILL_COPY(finalCutEditPlaybackTypeComboBox, currentIndex)
    QUILL_COPY(projectXMLNameLineEdit, text)
    QUILL_COPY(projectExportNameLineEdit, text)
#undef QUILL_COPY
    return o;
}

void QExportDialog::updateFileTypeGroupBoxes() {
    const int index = fileTypeComboBox->currentIndex();
    // A combo box without a choice has index -1; that, or an index above 2, leaves the groups as
    // they are. Otherwise one group shows and two are hidden: index 1 shows the JPEG options.
    if (index < 0 || index > 2) return;
    pngGroupBox->setVisible(index == 0);
    jpegGroupBox->setVisible(index == 1);
    psdGroupBox->setVisible(index == 2);
}

// Brings the audio and bitrate controls into line with three things: whether the project has
// audio, the playback type and the movie type. It reads the controls itself, so the slots that
// call it ignore their arguments.
void QExportDialog::updateVideoAudioWidgets() {
    if (!m_hasAudio) {
        for (QWidget* w : std::initializer_list<QWidget*>{videoAudioExportLabel, videoAudioExportCheckBox,
                                                          videoAudioBitrateLabel, videoAudioBitrateComboBox})
            w->setEnabled(false);
        // Overrides a restored tick, so that options does not ask for audio the project lacks.
        videoAudioExportCheckBox->setChecked(false);
        finalCutEditAudioCheckBox->setEnabled(false);
        finalCutEditAudioCheckBox->setChecked(false);
    } else if (finalCutEditPlaybackTypeComboBox->currentIndex() == 1) {
        // Gives the box back to the user without ticking it: after a change to playback type 0,
        // which unticks it, a return to type 1 leaves it unticked.
        finalCutEditAudioCheckBox->setEnabled(true);
    } else {
        finalCutEditAudioCheckBox->setEnabled(false);
        finalCutEditAudioCheckBox->setChecked(false);
    }
    videoAudioBitrateWidget->setEnabled(videoAudioExportCheckBox->isChecked());
    const int type = videoFileTypeComboBox->currentIndex();
    if (type == 0 || type == 1) {
        // Type 0, the H.264 entry, shows both bitrate rows, and type 1 hides them.
        videoBitrateWidget->setVisible(type == 0);
        videoAudioBitrateWidget->setVisible(type == 0);
    }
}

void QExportDialog::setExportParentDirectoryToolButton() {
    if (!m_files) return;
    std::string chosen;
    // The field changes just when openFolder returns true, so a dialog that reports no choice
    // keeps the old path.
    if (m_files->openFolder(exportParentDirectoryLineEdit->text().toStdString(), chosen,
                            tr("Select Export Parent Directory").toStdString(), true))
        exportParentDirectoryLineEdit->setText(QString::fromStdString(chosen));
}

void QExportDialog::setFileTypeComboBox(int) { updateFileTypeGroupBoxes(); }
void QExportDialog::setVideoFileTypeComboBox(int) { updateVideoAudioWidgets(); }
void QExportDialog::setVideoAudioExportCheckBox(bool) { updateVideoAudioWidgets(); }
void QExportDialog::setFinalCutEditPlaybackTypeComboBox(int) { updateVideoAudioWidgets(); }

void QExportDialog::setPdfLogoFileToolButton() {
    if (!m_files) return;
    QString start = pdfLogoFilePathLineEdit->text();
    // The starting place is tried in three steps: the path in the field, a stored path, then the
    // Documents folder. The stored one has a different key from the one the field itself is kept
    // under.
    if (start.isEmpty()) start = QSettings().value("UI/FileDialogPaths/pdfCustomLogoPath").toString();
    if (start.isEmpty()) start = documentsPath();
    std::string chosen;
    if (m_files->openFile(start.toStdString(), chosen, "png", tr("Images").toStdString(),
                          tr("Open Logo Image File:").toStdString()) &&
        !chosen.empty())
        pdfLogoFilePathLineEdit->setText(QString::fromStdString(chosen));
}

void QExportDialog::pdfLayoutChosen(QRadioButton* chosen, bool checked) {
    // A click on the chosen layout would untick it (the buttons are not
    // exclusive by themselves): it stays chosen, so one layout always is.
    for (QRadioButton* r : {pdfLanscapeGridRadioButton, pdfFullPageRadioButton, pdfLanscapeDetailedGridRadioButton,
                            pdfPortraintDetailedRadioButton}) {
        // With signals on, each change made here would run the slot of that button and come back
        // into this method. The earlier blocking state is put back afterwards, so a block set by a
        // caller survives.
        const bool blocked = r->blockSignals(true);
        // Ticking the full page button while the grid is chosen gives checked as true: full page
        // stays on and the other three go off. Clicking full page again gives false: the others
        // keep their state, which is off, and full page is ticked again.
        r->setChecked(r == chosen || (checked ? false : r->isChecked()));
        r->blockSignals(blocked);
    }
}

void QExportDialog::setPdfLanscapeGridRadioButton(bool checked) {
    pdfLayoutChosen(pdfLanscapeGridRadioButton, checked);
}
void QExportDialog::setPdfLanscapeGridDetailedRadioButton(bool checked) {
    pdfLayoutChosen(pdfLanscapeDetailedGridRadioButton, checked);
}
void QExportDialog::setPdfPortraintDetailedRadioButton(bool checked) {
    pdfLayoutChosen(pdfPortraintDetailedRadioButton, checked);
}
void QExportDialog::setPdfFullPageRadioButton(bool checked) { pdfLayoutChosen(pdfFullPageRadioButton, checked); }

void QExportDialog::setScene3DFileTypeComboBox(int index) {
    if (index == 0) {
        scene3DAddStepKeyframesCheckBox->setEnabled(true);
    } else {
        // For types other than the first, the step keyframes option is ticked and locked. Going
        // back to the first type unlocks it but leaves it ticked.
        scene3DAddStepKeyframesCheckBox->setEnabled(false);
        scene3DAddStepKeyframesCheckBox->setChecked(true);
    }
}

// Shows a message and returns true when the user chose OK. With cancel false there is a single
// button, and the callers here that ask for that ignore the result.
bool QExportDialog::ask(bool warning, const QString& title, const QString& text, const QString& informative,
                        bool cancel) {
    WorkspaceMessage m;
    m.icon = warning ? WorkspaceMessage::Icon::Warning : WorkspaceMessage::Icon::Critical;
    m.title = title;
    m.text = text;
    m.informative = informative;
    // The last number is the result that show returns for the button: 1 for OK here and 0 for
    // Cancel below, which is what the comparison with 1 relies on.
    m.buttons.push_back({WorkspaceMessage::Standard::Ok, QString(), WorkspaceMessage::Role::Accept, 1});
    if (cancel) m.buttons.push_back({WorkspaceMessage::Standard::Cancel, QString(), WorkspaceMessage::Role::Reject, 0});
    m.defaultButton = 0;
    // A presenter passed to the constructor takes the place of the message box, so the questions
    // can be answered without a window.
    if (m_messages) return m_messages->show(m) == 1;
    return QWorkspaceMessageBoxPresenter().show(m) == 1;
}

// Runs the checks from the folder to the overwrite question. Each early return leaves the dialog
// open with the user's entries intact and nothing stored.
void QExportDialog::comfirmAccept() {
    const QString location = exportParentDirectoryLineEdit->text();
    // When the folder is not allowed, this returns without a message of its own. Without m_files
    // the check is skipped.
    if (m_files && !m_files->allowFolder(location.toStdString(), std::string(), false)) return;
    // The options are read once, and the checks on export types and resolution use this snapshot.
    const ExportOptions o = options();
    if (!o.imageGroupBox && !o.videoGroupBox && !o.exportPDFGroupBox && !o.exportScene3DGroupBox &&
        !o.exportFinalCutProXMLGroupBox && !o.exportProjectXMLGroupBox && !o.exportProjectGroupBox) {
        ask(false, tr("Error"), tr("No Export Type Active."), QString(), false);
        return;
    }
    const QString warningTitle = productName() + tr(": Export Warning");
    // The edit XML refers to the image files by name, so it is questioned when the image export is
    // off. The && order means the question appears just in that case.
    if (o.exportFinalCutProXMLGroupBox && !o.imageGroupBox &&
        !ask(true, warningTitle,
             tr("'Edit XML' Export Expects An Exported 'Image Sequence'.\n\nThe 'Edit XML' will link 'timeline "
                "clips' to the image filenames from the current Panel 'Image Sequence' export settings.\n"),
             tr("Do you wish to continue?"), true))
        return;
    if (o.videoGroupBox) {
        // Text that is no number counts as 0, which is even.
        const int width = o.videoResolutionXLineEdit.toInt(), height = o.videoResolutionYLineEdit.toInt();
        // One odd side is enough to stop: 1920 by 1080 passes, 1921 by 1080 leaves a remainder of
        // 1 and is refused.
        if (width % 2 == 1 || height % 2 == 1) {
            ask(false, tr("Export Error:"), tr("Output Movie Resolution is required to be divisible by Two."),
                QString(), false);
            return;
        }
    }
    // Tests the parent folder joined with the export folder's name, for instance Documents/Night
    // Export. QFileInfo::exists is also true for a plain file of that name, so the question comes
    // up then too.
    if (QFileInfo::exists(location + "/" + exportDirectoryLineEdit->text()) &&
        !ask(true, warningTitle,
             tr("The export destination folder already exists.\n\nExisting files with the same file names as this "
                "export will be overridden.\n"),
             tr("Do you wish to continue?"), true))
        return;
    // Saved before accept closes the dialog, and after the last question, so that the stored
    // values are those of an export the user confirmed.
    saveSettings();
    accept();
}

// Opens the documentation's Export topic and leaves the dialog as it is.
void QExportDialog::help() { WebLinks::open(WebLinks::Site::Documentation, "Export", WebLinks::applicationTeller()); }
