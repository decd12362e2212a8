/*
 * Lets the user pick distorting or skewing and what follows a completed transform, with the values
 * held in the shared CanvasToolsSettings and not in the page. updateUI copies the settings into
 * the controls, and each control's slot writes its change back. The two mode buttons act as one
 * switch: either slot stores a mode and calls showMode, which brings the other button into line.
 * Before it fills the controls, updateUI may show a warning about text layers, whose dismissal is
 * kept in QSettings. The target panel section is built but hidden by the constructor.
 */
#include "UI/Palettes/CanvasTools/QCanvasToolsDistortTransformToolWidget.h"
#include "Application.h"
#include "Canvas.h"
#include "CanvasToolsSettings.h"
#include "Layer.h"
#include "Panel.h"
#include "Project.h"
#include "QuillCoreStreams.h"
#include "UI/MessagePresenter.h"
#include "UI/Palettes/CanvasTools/CanvasToolsPageForm.h"
#include "UI/Palettes/CanvasTools/QCanvasTargetPanelSettingsWidget.h"
#include "UI/Palettes/QPaletteWidget.h"
#include "UI/QMessageBoxPresenter.h"
#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSettings>
#include <QToolButton>
#include <QVBoxLayout>
#include <ostream>

namespace {

// Looks texts up under the form's name; tr() in the methods below uses the class name instead, so
// a translation has to be filed under the matching one.
QString formText(const char* text) {
    return QCoreApplication::translate("CanvasToolsDistortTransformToolWidget", text);
}

constexpr const char* kDistortIcon = ":/ToolIcons/ToolDistortModeDistort";
constexpr const char* kSkewIcon = ":/ToolIcons/ToolDistortModeSkew";
// Holds true once the user has chosen not to see the text layer warning again.
constexpr const char* kTextLayerWarningKey = "UI/DontShowDialog/distortTransformToolTextLayer";

// Hands out a plain reference that owns nothing, so use it within the call and do not store it.
CanvasToolsSettings& tools() { return *Application::current()->canvasToolsSettings(); }

// The current layer of the current panel is an editable text layer; looks
// only at a canvas already loaded and makes no working copy of the layer.
bool currentLayerIsText() {
    // Each step passes a null on to the next, so a missing project, panel, canvas or layer ends as
    // false.
    Project* project = Application::current()->project();
    std::shared_ptr<Panel> panel = project ? project->currentPanel() : nullptr;
    const Canvas* canvas = panel ? panel->canvas() : nullptr;
    std::shared_ptr<Layer> layer = canvas ? canvas->getCurrentLayer() : nullptr;
    // The type alone is not enough: a text layer whose layerText() is empty does not count as
    // editable.
    return layer && layer->type() == LayerType::Text && layer->layerText();
}

} // namespace

// m_palette is null when the parent is not a QPaletteWidget, so code that calls it has to test it
// first.
QCanvasToolsDistortTransformToolWidget::QCanvasToolsDistortTransformToolWidget(QWidget* palette)
    : QCanvasToolsOptionPage(palette), m_palette(qobject_cast<QPaletteWidget*>(palette)),
      m_messages(std::make_shared<QMessageBoxPresenter>()) {
    // Has to come first, as the lines below use the frame, its layout and the buttons it creates.
    buildForm();
    targetPanelSettingsWidget = new QCanvasTargetPanelSettingsWidget(this);
    targetPanelVisibilityFrame->layout()->addWidget(targetPanelSettingsWidget);
    // The distort tool always acts on the current panel alone.
    targetPanelVisibilityWidget->hide();
    targetPanelVisibilityFrame->hide();
    label->setStyleSheet(canvastoolspage::sectionLabelSheet);
    canvastoolspage::segmentPair(modeDistortToolButton, modeSkewToolButton);
    canvastoolspage::denseIcon(modeDistortToolButton, kDistortIcon);
    canvastoolspage::denseIcon(modeSkewToolButton, kSkewIcon);

    using P = QCanvasToolsDistortTransformToolWidget;
    // Connected after buildForm has checked the Distort button, so that this start state does not
    // overwrite the stored mode.
    connect(switchPrevToolCheckBox, &QCheckBox::toggled, this, &P::setSwitchPrevToolCheckBox);
    connect(clearSelectionMaskCheckBox, &QCheckBox::toggled, this, &P::setClearSelectionMaskCheckBox);
    connect(modeDistortToolButton, &QToolButton::toggled, this, &P::setModeDistortToolButton);
    connect(modeSkewToolButton, &QToolButton::toggled, this, &P::setModeSkewToolButton);
    connect(targetPanelVisibilityToolButton, &QToolButton::released, this, &P::setTargetPanelVisibilityToolButton);
}

QCanvasToolsDistortTransformToolWidget::~QCanvasToolsDistortTransformToolWidget() = default;

void QCanvasToolsDistortTransformToolWidget::buildForm() {
    using namespace canvastoolspage;
    setObjectName("CanvasToolsDistortTransformToolWidget");
    resize(242, 154);
    setWindowTitle(formText("Form"));
    auto* verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName("verticalLayout");
    verticalLayout->setSpacing(2);
    verticalLayout->setContentsMargins(0, 6, 0, 6);
    switchPrevToolCheckBox = centredCheckRow(this, verticalLayout, "horizontalLayout_62", "switchPrevToolCheckBox",
                                             formText("Switch to Previous Tool on Complete"));
    clearSelectionMaskCheckBox =
        centredCheckRow(this, verticalLayout, "horizontalLayout_63", "clearSelectionMaskCheckBox",
                        formText("Clear Selection Mask on Complete"));
    verticalLayout->addItem(new QSpacerItem(10, 2, QSizePolicy::Fixed, QSizePolicy::Fixed));
    label = canvastoolspage::label(this, "label", formText(" Transform Mode:"));
    verticalLayout->addWidget(label);
    modeDistortToolButton = modeButton(this, "modeDistortToolButton", formText("  Distort"), kDistortIcon);
    modeDistortToolButton->setChecked(true);
    modeSkewToolButton = modeButton(this, "modeSkewToolButton", formText("  Skew"), kSkewIcon);
    verticalLayout->addLayout(centredRow("horizontalLayout_5", {modeDistortToolButton, modeSkewToolButton}));

    targetPanelVisibilityWidget = new QWidget(this);
    targetPanelVisibilityWidget->setObjectName("targetPanelVisibilityWidget");
    auto* targetRow = new QHBoxLayout(targetPanelVisibilityWidget);
    targetRow->setObjectName("horizontalLayout_12");
    targetRow->setSpacing(0);
    // The -1 leaves the top margin to the widget style.
    targetRow->setContentsMargins(1, -1, 6, 3);
    targetPanelVisibilityToolButton =
        sectionButton(targetPanelVisibilityWidget, "targetPanelVisibilityToolButton", formText(" Target Panels:"));
    targetRow->addWidget(targetPanelVisibilityToolButton);
    verticalLayout->addWidget(targetPanelVisibilityWidget);
    // sectionFrame hands the frame's layout back through this variable; the constructor later
    // reaches that layout through the frame itself.
    QVBoxLayout* targets = nullptr;
    targetPanelVisibilityFrame = sectionFrame(this, "targetPanelVisibilityFrame", "verticalLayout_2", targets);
    verticalLayout->addWidget(targetPanelVisibilityFrame);
}

void QCanvasToolsDistortTransformToolWidget::initTooltips() {
    if (out) *out << "QCanvasToolsDistortTransformToolWidget::initTooltips" << std::endl;
    targetPanelSettingsWidget->initTooltips();
    canvastoolspage::setRichTip(targetPanelVisibilityToolButton, tr("Target Panels"),
                                tr("Which Panels will be simultaneously affected by 'Distort' Tool."),
                                tr("Canvas_Tools"));
}

// Runs at each update of the visible page, so without the stored choice the warning would come
// back at every refresh while a text layer is current.
void QCanvasToolsDistortTransformToolWidget::warnAboutTextLayer() {
    if (!currentLayerIsText()) return;
    QSettings settings;
    if (settings.value(kTextLayerWarningKey, false).toBool()) return;
    MessageNotice notice;
    notice.icon = MessageNotice::Icon::Warning;
    notice.text = tr("Editable Text Layers can only be distorted with edges.\n\nRasterise the Text Layer to perform "
                     "complex distortion.\n");
    notice.checkBoxText = tr("Do not show this warning again.");
    // The box comes ticked, so an answer that leaves it ticked silences the warning from then on.
    // Unticking it stores false, and the next update warns again.
    notice.checked = true;
    const MessageAnswer answer = m_messages->show(notice);
    settings.setValue(kTextLayerWarningKey, answer.checked);
}

void QCanvasToolsDistortTransformToolWidget::updateUI() {
    if (!isVisible()) return;
    warnAboutTextLayer();
    // Read after the warning has been answered, so the controls show the settings as they stand
    // then.
    CanvasToolsSettings& s = tools();
    // Not blocked: a box that changes stores the same value again.
    switchPrevToolCheckBox->setChecked(s.transformOnCompleteSwitchToPreviousTool());
    clearSelectionMaskCheckBox->setChecked(s.transformOnCompleteClearSelectionMask());
    // Any other stored mode leaves both buttons as they are.
    const CanvasToolTransformDistortMode mode = s.transformDistortMode();
    if (mode == CanvasToolTransformDistortMode::Distort || mode == CanvasToolTransformDistortMode::Skew)
        showMode(int(mode));
}

// Makes the buttons show one mode. When the user checks Skew, its slot stores Skew and comes here;
// unchecking Distort runs setModeDistortToolButton(false), which stores Skew again and calls back
// in. By then both buttons already show Skew, setChecked changes nothing and no further signal is
// sent.
void QCanvasToolsDistortTransformToolWidget::showMode(int mode) {
    // Not blocked: the nested toggle stores the same mode and stops there.
    modeDistortToolButton->setChecked(mode == int(CanvasToolTransformDistortMode::Distort));
    modeSkewToolButton->setChecked(mode == int(CanvasToolTransformDistortMode::Skew));
}

// An unchecked Distort button means Skew, so turning it off picks the other mode and a valid mode
// is stored in either case.
void QCanvasToolsDistortTransformToolWidget::setModeDistortToolButton(bool checked) {
    const auto mode = checked ? CanvasToolTransformDistortMode::Distort : CanvasToolTransformDistortMode::Skew;
    tools().setTransformDistortMode(mode);
    showMode(int(mode));
}

// The mirror image of setModeDistortToolButton. The two must keep opposite mappings, or the nested
// toggle from showMode would store a different mode from the one just chosen.
void QCanvasToolsDistortTransformToolWidget::setModeSkewToolButton(bool checked) {
    const auto mode = checked ? CanvasToolTransformDistortMode::Skew : CanvasToolTransformDistortMode::Distort;
    tools().setTransformDistortMode(mode);
    showMode(int(mode));
}

// Reached from updateUI as well as from the user, so anything added here also runs on a refresh
// that changes the box.
void QCanvasToolsDistortTransformToolWidget::setSwitchPrevToolCheckBox(bool checked) {
    tools().setTransformOnCompleteSwitchToPreviousTool(checked);
}

void QCanvasToolsDistortTransformToolWidget::setClearSelectionMaskCheckBox(bool checked) {
    tools().setTransformOnCompleteClearSelectionMask(checked);
}

// Flips the flag and leaves the rest to the palette's update; without a palette just the flag
// changes.
void QCanvasToolsDistortTransformToolWidget::setTargetPanelVisibilityToolButton() {
    showTargetPanelSettings = !showTargetPanelSettings;
    if (m_palette) m_palette->updateUI();
}

// showTargetPanelSettings is the one value this page loads and saves by workspace; the mode and
// the check boxes live in CanvasToolsSettings.
void QCanvasToolsDistortTransformToolWidget::loadUISettings(const std::string& workspace) {
    canvastoolspage::loadTargetPanelsFlag("QCanvasToolsDistortTransformToolWidget::loadUISettings", m_palette,
                                          workspace, showTargetPanelSettings);
}

void QCanvasToolsDistortTransformToolWidget::saveUISettings(const std::string& workspace) {
    canvastoolspage::saveTargetPanelsFlag("QCanvasToolsDistortTransformToolWidget::saveUISettings", m_palette,
                                          workspace, showTargetPanelSettings);
}
