/*
 * Builds the options page of the free transform tool and passes its input on in two ways. The
 * check boxes write straight to the shared canvas tools settings, while the flip, rotate and
 * custom buttons act on the transform tool of the current canvas view and do nothing when there is
 * none. Three flags hold which collapsible sections are open: a section button flips its flag and
 * asks the palette to refresh, updateUI turns the flags into visible frames, and pageHeight adds
 * up the matching height. The constructor builds the form before it wires anything, since the
 * later steps use the widgets made there.
 */
#include "UI/Palettes/CanvasTools/QCanvasToolsFreeTransformToolWidget.h"
#include "Application.h"
#include "CanvasToolsSettings.h"
#include "QuillCoreStreams.h"
#include "UI/Palettes/CanvasTools/CanvasToolsPageForm.h"
#include "UI/Palettes/CanvasTools/QCanvasTargetPanelSettingsWidget.h"
#include "UI/Palettes/QPaletteWidget.h"
#include "UI/QWidgetUtils.h"
#include "UI/Workspaces/CanvasTransformTool.h"
#include "UI/Workspaces/CanvasViewChromeHooks.h"
#include "UI/Workspaces/QCanvasGLWidget.h"
#include "UI/Workspaces/QCanvasViewWidget.h"
#include <QCheckBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <ostream>

namespace {

// The context is a fixed string equal to the page's object name, so form texts are looked up apart
// from the tooltips, which go through tr(). Changing the string would detach the form texts from
// their existing translations.
QString formText(const char* text) { return QCoreApplication::translate("CanvasToolsFreeTransformToolWidget", text); }

// Each path is used twice, once when buildForm creates the button and again when the constructor
// calls denseIcon, so a shared constant keeps both uses on the same picture.
constexpr const char* kFlipHorizontalIcon = ":/WorkspaceIcons/workspaceFlipHorizontal";
constexpr const char* kFlipVerticalIcon = ":/WorkspaceIcons/workspaceFlipVertical";
constexpr const char* kRotateLeftIcon = ":/WorkspaceIcons/workspaceTransformRotateLeft";
constexpr const char* kRotateRightIcon = ":/WorkspaceIcons/workspaceTransformRotateRight";
constexpr const char* kAddIcon = ":/PaletteIcons/PaletteIconAdd";

// Fetched on every call instead of being kept. The application object and its settings must both
// exist by then, because neither pointer is tested.
CanvasToolsSettings& tools() { return *Application::current()->canvasToolsSettings(); }

// True for every product except Quillmere, so a newly added product counts as paint-only until
// this test changes.
bool paintOnlyProduct() { return Application::current()->product() != ApplicationProduct::Quillmere; }

// The canvas view's transform tool; null without a canvas view.
CanvasTransformTool* transformTool() {
    // Looked up at each button press and never stored, so the page holds no pointer that could
    // outlive a closed view. Each step passes a null on, and callers test only the final result.
    QCanvasViewWidget* view = canvasviewchrome::canvasViewWidget();
    QCanvasGLWidget* gl = view ? view->canvasGLWidget() : nullptr;
    return gl ? gl->transformTool() : nullptr;
}

// Starts from the shared mode button but makes it non-checkable: these buttons trigger one action
// per press and have no state to show.
QToolButton* presetButton(QWidget* parent, const char* name, const char* text, const char* icon) {
    QToolButton* button = canvastoolspage::modeButton(parent, name, formText(text), icon);
    button->setCheckable(false);
    return button;
}

// The row of a collapsible section: its button, then a spacer.
QHBoxLayout* sectionRow(const char* name, QToolButton* button) {
    auto* row = new QHBoxLayout();
    row->setObjectName(name);
    row->setSpacing(0);
    // The -1 leaves the top margin unset. Inside another layout that counts as 0, but it would
    // become the style's margin if the row were a widget's own layout.
    row->setContentsMargins(0, -1, 6, 3);
    row->addWidget(button);
    // The expanding spacer takes up the spare width, which keeps the button at the left edge.
    row->addItem(new QSpacerItem(40, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
    return row;
}

// Minimum and maximum width are both 40, so the box cannot stretch in its row, while the height
// may shrink below 20. The arrows are removed to leave that narrow width to the digits.
void customBoxSize(QAbstractSpinBox* box, const char* name) {
    box->setObjectName(name);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    box->setMinimumWidth(40);
    box->setMaximumSize(40, 20);
}

// Whole pixels only, from -999 to 999; input outside that is held to the range by the spin box.
// The start value 0 means no movement.
QSpinBox* moveBox(QWidget* parent, const char* name) {
    auto* box = new QSpinBox(parent);
    customBoxSize(box, name);
    box->setRange(-999, 999);
    box->setValue(0);
    box->setSuffix(formText(" px"));
    return box;
}

// Decimals are set before range and value because QDoubleSpinBox rounds both to the current number
// of decimals. The range precedes the value because setValue clamps to the range in force.
QDoubleSpinBox* decimalBox(QWidget* parent, const char* name, double minimum, double maximum, double value,
                           const char* suffix) {
    auto* box = new QDoubleSpinBox(parent);
    customBoxSize(box, name);
    box->setDecimals(2);
    box->setRange(minimum, maximum);
    box->setValue(value);
    box->setSuffix(formText(suffix));
    return box;
}

// A 200 wide container row of the custom section, starting with its label.
QHBoxLayout* customRow(QWidget* parent, const char* rowName, const char* containerName, const char* layoutName,
                       const char* labelName, const char* labelText, std::initializer_list<QWidget*> widgets,
                       QVBoxLayout* section) {
    auto* row = new QHBoxLayout();
    row->setObjectName(rowName);
    row->setSpacing(3);
    // The container has a fixed width of 200 and sits between two expanding spacers, which centre
    // it however wide the palette gets.
    auto* container = new QWidget(parent);
    container->setObjectName(containerName);
    container->setFixedWidth(200);
    auto* layout = new QHBoxLayout(container);
    layout->setObjectName(layoutName);
    layout->setSpacing(2);
    layout->setContentsMargins(0, 0, 0, 0);
    QLabel* l = canvastoolspage::label(container, labelName, formText(labelText));
    // A common minimum label width lines up the first box of the Move, Scale and Rotate rows.
    l->setMinimumWidth(60);
    layout->addWidget(l);
    for (QWidget* w : widgets) {
        // Gives the widgets their final owner. Boxes arrive as children of the section frame and
        // unit labels with no parent at all, so this call is what ties the labels' lifetime to the
        // form.
        w->setParent(container);
        layout->addWidget(w);
    }
    row->addItem(new QSpacerItem(1, 1, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row->addWidget(container);
    row->addItem(new QSpacerItem(1, 1, QSizePolicy::Expanding, QSizePolicy::Minimum));
    section->addLayout(row);
    // Returned so that a caller can append to the inside of the container, as the rotate row does
    // with its spacer.
    return layout;
}

// Created without a parent, so the result must be handed to customRow, which adopts it. A width of
// 0 leaves the label at its natural size, as for the trailing "y".
QLabel* unitLabel(const char* name, const char* text, int width) {
    auto* l = new QLabel(formText(text));
    l->setObjectName(name);
    if (width > 0) l->setFixedWidth(width);
    return l;
}

} // namespace

// Calculates in double and narrows once at the end. For example, 45 degrees gives about 0.7854 and
// -45 gives about -0.7854; the sign is kept and full turns are not reduced, so 360 gives about
// 6.2832.
float transformRotationRadians(double degrees) { return float(degrees * 3.1415926535898 / 180.0); }

// The qobject_cast yields null when the given palette is not a QPaletteWidget, which is why the
// section slots test m_palette before using it.
QCanvasToolsFreeTransformToolWidget::QCanvasToolsFreeTransformToolWidget(QWidget* palette)
    : QCanvasToolsOptionPage(palette), m_palette(qobject_cast<QPaletteWidget*>(palette)) {
    // Must come first: it creates the target panel frame and its layout, to which the settings
    // widget is added next, and all the buttons connected below.
    buildForm();
    targetPanelSettingsWidget = new QCanvasTargetPanelSettingsWidget(this);
    targetPanelVisibilityFrame->layout()->addWidget(targetPanelSettingsWidget);
    // Several panels are a storyboard matter: the paint-only product has one.
    if (paintOnlyProduct()) {
        // Hiding the header once is enough because updateUI never touches it. The frame is
        // different: updateUI sets its visibility on every refresh and so repeats the product
        // test.
        targetPanelWidget->hide();
        targetPanelVisibilityFrame->hide();
    }
    canvastoolspage::segmentPair(transformFlipHorizontalToolButton, transformFlipVerticalToolButton);
    canvastoolspage::segmentPair(transformRotateMinus45ToolButton, transformRotatePlus45ToolButton);
    canvastoolspage::denseIcon(transformFlipHorizontalToolButton, kFlipHorizontalIcon);
    canvastoolspage::denseIcon(transformFlipVerticalToolButton, kFlipVerticalIcon);
    canvastoolspage::denseIcon(transformRotateMinus45ToolButton, kRotateLeftIcon);
    canvastoolspage::denseIcon(transformRotatePlus45ToolButton, kRotateRightIcon);
    canvastoolspage::denseIcon(addCustomTransformToolButton, kAddIcon);

    using P = QCanvasToolsFreeTransformToolWidget;
    connect(transformFlipHorizontalToolButton, &QToolButton::released, this, &P::setTransformFlipHorizontalToolButton);
    connect(transformFlipVerticalToolButton, &QToolButton::released, this, &P::setTransformFlipVerticalToolButton);
    connect(transformRotatePlus45ToolButton, &QToolButton::released, this, &P::setTransformRotatePlus45ToolButton);
    connect(transformRotateMinus45ToolButton, &QToolButton::released, this, &P::setTransformRotateMinus45ToolButton);
    connect(addCustomTransformToolButton, &QToolButton::released, this, &P::setAddCustomTransformToolButton);
    // Unlike the buttons, the check boxes use toggled, which also fires when code changes the
    // state, so setChecked in updateUI reaches these slots too.
    connect(switchPrevToolCheckBox, &QCheckBox::toggled, this, &P::setSwitchPrevToolCheckBox);
    connect(clearSelectionMaskCheckBox, &QCheckBox::toggled, this, &P::setClearSelectionMaskCheckBox);
    connect(addPresetTransformVisibilityToolButton, &QToolButton::released, this,
            &P::setAddPresetTransformVisibilityToolButton);
    connect(addCustomTransformVisibilityToolButton, &QToolButton::released, this,
            &P::setAddCustomTransformVisibilityToolButton);
    connect(targetPanelVisibilityToolButton, &QToolButton::released, this, &P::setTargetPanelVisibilityToolButton);
}

void QCanvasToolsFreeTransformToolWidget::buildForm() {
    using namespace canvastoolspage;
    setObjectName("CanvasToolsFreeTransformToolWidget");
    resize(217, 328);
    setWindowTitle(formText("Form"));
    auto* verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName("verticalLayout");
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    auto* verticalLayout_4 = new QVBoxLayout();
    verticalLayout_4->setObjectName("verticalLayout_4");
    verticalLayout_4->setSpacing(0);
    verticalLayout_4->setContentsMargins(-1, 4, -1, 6);
    verticalLayout->addLayout(verticalLayout_4);

    auto* widget_4 = new QWidget(this);
    widget_4->setObjectName("widget_4");
    auto* checks = new QVBoxLayout(widget_4);
    checks->setObjectName("verticalLayout_6");
    checks->setSpacing(0);
    checks->setContentsMargins(1, 1, 1, 4);
    switchPrevToolCheckBox = centredCheckRow(widget_4, checks, "horizontalLayout_62", "switchPrevToolCheckBox",
                                             formText("Switch to Previous Tool on Complete"));
    clearSelectionMaskCheckBox = centredCheckRow(widget_4, checks, "horizontalLayout_63", "clearSelectionMaskCheckBox",
                                                 formText("Clear Selection Mask on Complete"));
    verticalLayout_4->addWidget(widget_4);

    addPresetTransformVisibilityToolButton =
        sectionButton(this, "addPresetTransformVisibilityToolButton", formText(" Add Preset Transform:"));
    verticalLayout_4->addLayout(sectionRow("horizontalLayout_11", addPresetTransformVisibilityToolButton));
    // Filled in by sectionFrame through its last argument and used right after, so the frame has
    // to be created before any row is added.
    QVBoxLayout* presets = nullptr;
    addPresetTransformVisibilityFrame =
        sectionFrame(this, "addPresetTransformVisibilityFrame", "verticalLayout_5", presets);
    QWidget* f = addPresetTransformVisibilityFrame;
    transformFlipHorizontalToolButton =
        presetButton(f, "transformFlipHorizontalToolButton", " Flip Horizontal", kFlipHorizontalIcon);
    transformFlipVerticalToolButton =
        presetButton(f, "transformFlipVerticalToolButton", " Flip Vertical", kFlipVerticalIcon);
    // The degree sign sits in a plain char string that QCoreApplication::translate reads as UTF-8,
    // so the literal has to be encoded that way.
    transformRotateMinus45ToolButton =
        presetButton(f, "transformRotateMinus45ToolButton", " Rotate -45\u00b0", kRotateLeftIcon);
    transformRotatePlus45ToolButton =
        presetButton(f, "transformRotatePlus45ToolButton", " Rotate +45\u00b0", kRotateRightIcon);
    presets->addLayout(
        centredRow("horizontalLayout_5", {transformFlipHorizontalToolButton, transformFlipVerticalToolButton}));
    presets->addLayout(
        centredRow("horizontalLayout_3", {transformRotateMinus45ToolButton, transformRotatePlus45ToolButton}));
    verticalLayout_4->addWidget(addPresetTransformVisibilityFrame);

    addCustomTransformVisibilityToolButton =
        sectionButton(this, "addCustomTransformVisibilityToolButton", formText(" Add Custom Transform:"));
    verticalLayout_4->addLayout(sectionRow("horizontalLayout_10", addCustomTransformVisibilityToolButton));
    QVBoxLayout* custom = nullptr;
    addCustomTransformVisibilityFrame =
        sectionFrame(this, "addCustomTransformVisibilityFrame", "verticalLayout_3", custom);
    // The helper pointer now moves to the second section's frame; a widget built from here on with
    // the old value would land among the presets.
    f = addCustomTransformVisibilityFrame;
    translateXSpinBox = moveBox(f, "translateXSpinBox");
    translateYSpinBox = moveBox(f, "translateYSpinBox");
    customRow(f, "horizontalLayout_6", "widget", "horizontalLayout", "label_4", "Move:",
              {translateXSpinBox, unitLabel("label_5", "x  : ", 25), translateYSpinBox, unitLabel("label_7", "y", 0)},
              custom);
    // Starts at 1, so pressing Add with untouched boxes sends a scale of 1 by 1, no movement and
    // no rotation.
    scaleXDoubleSpinBox = decimalBox(f, "scaleXDoubleSpinBox", -99.0, 99.99, 1.0, "");
    // The y box stops at 99.00, the x box at 99.99, as the form has them.
    scaleYDoubleSpinBox = decimalBox(f, "scaleYDoubleSpinBox", -99.0, 99.0, 1.0, "");
    customRow(
        f, "horizontalLayout_7", "widget_2", "horizontalLayout_2", "label_6", "Scale:",
        {scaleXDoubleSpinBox, unitLabel("label_8", "x  :", 25), scaleYDoubleSpinBox, unitLabel("label_9", "y", 0)},
        custom);
    // Entered in degrees, up to one full turn either way, and converted to radians only when the
    // transform is added.
    roateDoubleSpinBox = decimalBox(f, "roateDoubleSpinBox", -360.0, 360.0, 0.0, " \u00b0");
    QHBoxLayout* rotateRow = customRow(f, "horizontalLayout_8", "widget_3", "horizontalLayout_4", "label_3",
                                       "Rotate:", {roateDoubleSpinBox}, custom);
    // This row has one box instead of two, so the spacer fills the rest of the 200 wide container
    // and keeps the box next to its label.
    rotateRow->addItem(new QSpacerItem(95, 19, QSizePolicy::Expanding, QSizePolicy::Minimum));
    addCustomTransformToolButton = presetButton(f, "addCustomTransformToolButton", "Add Custom Transform", kAddIcon);
    addCustomTransformToolButton->setMinimumSize(200, 22);
    addCustomTransformToolButton->setMaximumWidth(200);
    QHBoxLayout* addRow = centredRow("horizontalLayout_9", {addCustomTransformToolButton});
    addRow->setSpacing(3);
    custom->addLayout(addRow);
    verticalLayout_4->addWidget(addCustomTransformVisibilityFrame);

    targetPanelWidget = new QWidget(this);
    targetPanelWidget->setObjectName("targetPanelWidget");
    targetPanelVisibilityToolButton =
        sectionButton(targetPanelWidget, "targetPanelVisibilityToolButton", formText(" Target Panels:"));
    QHBoxLayout* targetRow = sectionRow("horizontalLayout_12", targetPanelVisibilityToolButton);
    // This row becomes the top layout of targetPanelWidget, where the unset top margin from
    // sectionRow would take the style's default. An explicit 0 keeps the header as tight as the
    // other two.
    targetRow->setContentsMargins(0, 0, 6, 3);
    targetPanelWidget->setLayout(targetRow);
    verticalLayout_4->addWidget(targetPanelWidget);
    QVBoxLayout* targets = nullptr;
    targetPanelVisibilityFrame = sectionFrame(this, "targetPanelVisibilityFrame", "verticalLayout_2", targets);
    verticalLayout_4->addWidget(targetPanelVisibilityFrame);
}

// Needs the target panel widget, which the constructor creates after buildForm, so it cannot be
// called from inside buildForm.
void QCanvasToolsFreeTransformToolWidget::initTooltips() {
    // The log stream may be null, in which case the tooltips are still set and only the trace is
    // skipped.
    if (out) *out << "QCanvasToolsFreeTransformToolWidget::initTooltips" << std::endl;
    targetPanelSettingsWidget->initTooltips();
    using canvastoolspage::setRichTip;
    setRichTip(transformFlipHorizontalToolButton, tr("Flip Horizontal"),
               tr("Add horizontal flip to the active transform."), tr("Canvas_Tools#Flip_Horizontal"));
    setRichTip(transformFlipVerticalToolButton, tr("Flip Vertical"), tr("Add vertical flip to the active transform."),
               tr("Canvas_Tools#Flip_Vertical"));
    setRichTip(transformRotateMinus45ToolButton, tr("Rotate by Minus 45\u00b0"),
               tr("Add counter-clockwise 45 degree rotation to the active transform."),
               tr("Canvas_Tools#Flip_Horizontal"));
    setRichTip(transformRotatePlus45ToolButton, tr("Rotate by 45\u00b0"),
               tr("Add a clockwise 45 degree rotation to the active transform."), tr("Canvas_Tools#Flip_Horizontal"));
    setRichTip(targetPanelVisibilityToolButton, tr("Target Panels"),
               tr("Which Panels will be simultaneously affected by 'Free Transform' Tool."), tr("Canvas_Tools"));
}

// Adds fixed heights for the open sections, using the same flags as updateUI. With all three open
// the full product gets 105 + 58 + 104 + 20 + 58 = 345; a paint-only product stops at 267, without
// the target header's 20 or its frame's 58. A change to a section's contents needs its number here
// changed as well.
int QCanvasToolsFreeTransformToolWidget::pageHeight() const {
    int height = 105;
    if (addPresetTransformVisible) height += 58;
    if (addCustomTransformVisible) height += 104;
    if (paintOnlyProduct()) return height;
    height += 20;
    if (showTargetPanelSettings) height += 58;
    return height;
}

void QCanvasToolsFreeTransformToolWidget::updateUI() {
    // A hidden page is left as it is, so flags or settings changed meanwhile show up only at the
    // next call made while the page is visible.
    if (!isVisible()) return;
    CanvasToolsSettings& s = tools();
    // Not blocked: a box that changes stores the same value again.
    switchPrevToolCheckBox->setChecked(s.transformOnCompleteSwitchToPreviousTool());
    clearSelectionMaskCheckBox->setChecked(s.transformOnCompleteClearSelectionMask());
    setCollapseButtonIcon(this, addPresetTransformVisible, addPresetTransformVisibilityToolButton);
    setCollapseButtonIcon(this, addCustomTransformVisible, addCustomTransformVisibilityToolButton);
    setCollapseButtonIcon(this, showTargetPanelSettings, targetPanelVisibilityToolButton);
    addPresetTransformVisibilityFrame->setVisible(addPresetTransformVisible);
    addCustomTransformVisibilityFrame->setVisible(addCustomTransformVisible);
    // The paint-only product keeps the strip out, whatever was stored.
    targetPanelVisibilityFrame->setVisible(showTargetPanelSettings && !paintOnlyProduct());
    targetPanelSettingsWidget->updateUI();
}

void QCanvasToolsFreeTransformToolWidget::setTransformFlipHorizontalToolButton() {
    if (CanvasTransformTool* tool = transformTool()) tool->flipHorizontal();
}

void QCanvasToolsFreeTransformToolWidget::setTransformFlipVerticalToolButton() {
    if (CanvasTransformTool* tool = transformTool()) tool->flipVertical();
}

void QCanvasToolsFreeTransformToolWidget::setTransformRotatePlus45ToolButton() {
    // The tool takes radians. Positive is the clockwise direction according to the button's
    // tooltip, and the opposite button sends the same angle negated.
    if (CanvasTransformTool* tool = transformTool()) tool->rotate(transformRotationRadians(45.0));
}

void QCanvasToolsFreeTransformToolWidget::setTransformRotateMinus45ToolButton() {
    if (CanvasTransformTool* tool = transformTool()) tool->rotate(transformRotationRadians(-45.0));
}

void QCanvasToolsFreeTransformToolWidget::setAddCustomTransformToolButton() {
    CanvasTransformTool* tool = transformTool();
    // Without a canvas view the press is dropped and the boxes keep their values.
    if (!tool) return;
    const G3D::Vector2 move(float(translateXSpinBox->value()), float(translateYSpinBox->value()));
    const G3D::Vector2 scale(float(scaleXDoubleSpinBox->value()), float(scaleYDoubleSpinBox->value()));
    // Move, scale and rotation go over in a single call, the angle converted first: 90 in the box
    // is sent as about 1.5708. The boxes are not reset afterwards, so a second press sends the
    // same transform again.
    tool->addCustomTransform(move, scale, transformRotationRadians(roateDoubleSpinBox->value()));
}

void QCanvasToolsFreeTransformToolWidget::setSwitchPrevToolCheckBox(bool checked) {
    tools().setTransformOnCompleteSwitchToPreviousTool(checked);
}

void QCanvasToolsFreeTransformToolWidget::setClearSelectionMaskCheckBox(bool checked) {
    tools().setTransformOnCompleteClearSelectionMask(checked);
}

void QCanvasToolsFreeTransformToolWidget::setAddPresetTransformVisibilityToolButton() {
    // Only the flag changes here; the frame and the arrow icon follow in updateUI. Refreshing
    // through the palette rather than this page alone matters because pageHeight depends on the
    // flag too. Without a palette the new state waits for the next updateUI.
    addPresetTransformVisible = !addPresetTransformVisible;
    if (m_palette) m_palette->updateUI();
}

void QCanvasToolsFreeTransformToolWidget::setAddCustomTransformVisibilityToolButton() {
    addCustomTransformVisible = !addCustomTransformVisible;
    if (m_palette) m_palette->updateUI();
}

void QCanvasToolsFreeTransformToolWidget::setTargetPanelVisibilityToolButton() {
    showTargetPanelSettings = !showTargetPanelSettings;
    if (m_palette) m_palette->updateUI();
}

// Only the target panel flag is passed to the helper here and in saveUISettings. The preset and
// custom section flags are not part of what these two methods load or save.
void QCanvasToolsFreeTransformToolWidget::loadUISettings(const std::string& workspace) {
    canvastoolspage::loadTargetPanelsFlag("QCanvasToolsFreeTransformToolWidget::loadUISettings", m_palette, workspace,
                                          showTargetPanelSettings);
}

void QCanvasToolsFreeTransformToolWidget::saveUISettings(const std::string& workspace) {
    canvastoolspage::saveTargetPanelsFlag("QCanvasToolsFreeTransformToolWidget::saveUISettings", m_palette, workspace,
                                          showTargetPanelSettings);
}
