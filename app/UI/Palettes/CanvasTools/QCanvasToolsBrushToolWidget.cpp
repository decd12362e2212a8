/*
 * Builds the option page of a painting tool and keeps its controls in step with one brush preset.
 * toolBrush picks the paint or the erase brush; the value slots change that preset through
 * editBrush, which then calls updateUI to rewrite the controls, restart the stroke preview and
 * refresh the Brush Editor palette. updateUI does nothing while the page is hidden, so showEvent
 * runs it again. The stroke type lives in the tool settings, not in the preset, and goes through
 * typeToggled and showBrushMode. The two palette buttons take their checked state from the
 * palettes they open and close.
 */
#include "UI/Palettes/CanvasTools/QCanvasToolsBrushToolWidget.h"
#include "UI/ResourceIcons.h"
#include "Application.h"
#include "ApplicationPreferences.h"
#include "BrushPreset.h"
#include "CanvasToolsSettings.h"
#include "QCustomApplication.h"
#include "QuillCoreStreams.h"
#include "UI/Palettes/BrushStrokePreview.h"
#include "UI/Palettes/CanvasTools/BrushToolPageRules.h"
#include "UI/Palettes/CanvasTools/QCanvasTargetPanelSettingsWidget.h"
#include "UI/Palettes/QBrushPresetMenu.h"
#include "UI/Palettes/QCanvasBrushPreviewWidget.h"
#include "UI/Palettes/QPaletteWidget.h"
#include "UI/QApplicationUIServices.h"
#include "UI/QWidgetUtils.h"
#include "UI/Workspaces/QWorkspaceWidget.h"
#include "Workspace.h"
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <functional>
#include <ostream>

using namespace BrushToolPageRules;

namespace {

// The form's texts are looked up under this context string, which is also the page's object name.
// Changing it would make existing translations miss and show the source text.
QString formText(const char* text) { return QCoreApplication::translate("CanvasToolsPaintBrushToolWidget", text); }

// These titles are the keys paletteByTitle searches with, so they are not translated and have to
// match the palettes' titles exactly.
const char* const kEditorTitle = "Brush Editor";
const char* const kPresetsTitle = "Brush Presets";

// Every product other than the one named here counts as paint-only. Needs a current Application.
bool paintOnlyProduct() { return Application::current()->product() != ApplicationProduct::Quillmere; }

// A row of the settings table: zero margins, the label, a 5-pixel gap.
QHBoxLayout* tableRow(QWidget* row, QVBoxLayout* table) {
    auto* layout = new QHBoxLayout(row);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    table->addWidget(row);
    return layout;
}

// The fixed width with right alignment puts the label texts of all rows against one edge, so the
// controls after the gap start at the same x.
QLabel* rowLabel(QWidget* parent, QHBoxLayout* row, const char* name, const char* text, int width = 50) {
    auto* label = new QLabel(formText(text), parent);
    label->setObjectName(name);
    label->setFixedWidth(width);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(label);
    row->addSpacing(5);
    return label;
}

QToolButton* typeButton(QWidget* parent, QHBoxLayout* row, const char* name, const char* text, const char* icon) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setCheckable(true);
    button->setText(formText(text));
    setToolButtonIcon(button, QString(icon));
    // Remembered for the constructor's dense-screen loop, which loads each icon again from this
    // path.
    button->setProperty("iconResource", QString(icon));
    button->setIconSize(QSize(25, 15));
    button->setFixedHeight(24);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row->addWidget(button);
    return button;
}

// A slider and its box: one decimal, no step buttons.
void sliderPair(QWidget* parent, QHBoxLayout* row, const char* sliderName, int sliderMin, int sliderMax,
                int sliderValue, const char* boxName, double boxMin, double boxMax, double step, double boxValue,
                const char* suffix, QSlider*& slider, QDoubleSpinBox*& box) {
    slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(sliderName);
    // The range comes before the value because a slider clamps: with the default range of 0 to 99
    // a start value of 100 would be cut to 99. The box below follows the same order.
    slider->setRange(sliderMin, sliderMax);
    slider->setValue(sliderValue);
    row->addWidget(slider);
    box = new QDoubleSpinBox(parent);
    box->setObjectName(boxName);
    box->setFrame(true);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    box->setDecimals(1);
    box->setFixedWidth(40);
    box->setMaximumHeight(15);
    box->setRange(boxMin, boxMax);
    box->setSingleStep(step);
    box->setValue(boxValue);
    box->setSuffix(suffix);
    row->addWidget(box);
}

// Formats the help once and gives it to each widget, so a label, its slider and its box all
// explain the setting in the same words.
void setRichTip(std::initializer_list<QWidget*> widgets, const QString& title, const QString& text, const char* page) {
    QString html;
    toolTipHtml(html, title, text, page);
    for (QWidget* w : widgets) w->setWhatsThis(html);
}

// Null when there are no UI services or no palette of that title; callers have to test for it.
QPaletteWidget* paletteByTitle(const char* title) {
    QApplicationUIServices* services = QApplicationUIServices::current();
    return services ? services->paletteWidget(title) : nullptr;
}

} // namespace

// m_palette stays null when the parent is not a QPaletteWidget, and the methods that use it test
// for that. buildForm has to run first, since the rest of the constructor works on the widgets it
// creates.
QCanvasToolsBrushToolWidget::QCanvasToolsBrushToolWidget(QWidget* palette)
    : QCanvasToolsOptionPage(palette), m_palette(qobject_cast<QPaletteWidget*>(palette)) {
    initUIResources();
    buildForm();

    brushPreviewWidget = new QCanvasBrushPreviewWidget(previewWidget);
    // Relies on the layout buildForm gave previewWidget; adding the preview to it also makes it
    // fill the widget.
    previewWidget->layout()->addWidget(brushPreviewWidget);
    brushPreviewWidget->setMinimumHeight(65);
    brushPreviewWidget->setMaximumHeight(65);
    m_strokePreview = new BrushStrokePreview(brushPreviewWidget, "QCanvasToolsBrushToolWidget", this);

    // The cast holds because buildForm installs a QVBoxLayout on settingsWidget; it has to change
    // along with that layout.
    static_cast<QVBoxLayout*>(settingsWidget->layout())->setSpacing(2);

    targetPanelSettingsWidget = new QCanvasTargetPanelSettingsWidget(this);
    targetPanelVisibilityFrame->layout()->addWidget(targetPanelSettingsWidget);
    // Several panels are a storyboard matter: the paint-only product has one.
    if (paintOnlyProduct()) {
        targetPanelWidget->hide();
        targetPanelVisibilityFrame->hide();
    }

    // The control shows a diameter while the preset stores a radius, so the form's "Radius:" is
    // replaced. The larger maximum allows a radius of up to 500.
    radiusLabel->setText(tr("Size:"));
    radiusDoubleSpinBox->setMaximum(1000);
    brushEditorPushButton->setStyleSheet("font-size: 11px;");
    brushPresetsPushButton->setStyleSheet("font-size: 11px;");

    if (QApplicationUIServices::devicePixelRatio(this) > 1.0f)
        for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{
                 typeFreeformToolButton, typeLineToolButton, typeRectangleToolButton, typeCircleToolButton,
                 brushEditorPushButton, brushPresetsPushButton})
            button->setIcon(resourceIcon(button->property("iconResource").toString()));

    // Not translated: the levels are the names.
    for (const char* entry : {"Off", "Low", "Medium", "High"}) stabilisationComboBox->addItem(QIcon(), entry);

    // Created without a parent, so the unique_ptr is its sole owner; setMenu does not take
    // ownership. brushPresetMenu is only a plain pointer to the same menu.
    m_presetMenu = std::make_unique<QBrushPresetMenu>(nullptr);
    brushPresetMenu = m_presetMenu.get();
    brushPresetsMenuToolButton->setMenu(brushPresetMenu);

    // The four type buttons read as one segmented control, the presets
    // button and its menu button as one split button.
    typeFreeformToolButton->setStyleSheet("border-top-right-radius: 0px; border-bottom-right-radius: 0px;");
    typeLineToolButton->setStyleSheet("border-radius : 0px;");
    typeRectangleToolButton->setStyleSheet("border-radius : 0px;");
    typeCircleToolButton->setStyleSheet("border-top-left-radius: 0px; border-bottom-left-radius: 0px;");
    previewWidget->setStyleSheet("border-radius: 6px; background-color: rgba(255, 255, 255, 255); color: black;");
    brushPreviewWidget->setStyleSheet("border-radius: 6px;");
    // Appended to the sheet set above, because a plain setStyleSheet would replace it and lose the
    // 11px font size.
    brushPresetsPushButton->setStyleSheet(brushPresetsPushButton->styleSheet() +
                                          " border-top-right-radius: 0px; border-bottom-right-radius: 0px;");
    brushPresetsMenuToolButton->setStyleSheet("border-top-left-radius: 0px; border-bottom-left-radius: 0px;");

    using Page = QCanvasToolsBrushToolWidget;
    // Connections are made after the controls are filled. Adding the first entry moved the combo
    // box from index -1 to 0, and with the slot already attached that would have edited the brush
    // while the page was still being built.
    connect(flowDoubleSpinBox, &QDoubleSpinBox::valueChanged, this, &Page::setFlowDoubleSpinBox);
    connect(flowHorizontalSlider, &QSlider::valueChanged, this, &Page::setFlowHorizontalSlider);
    connect(opacityDoubleSpinBox, &QDoubleSpinBox::valueChanged, this, &Page::setOpacityDoubleSpinBox);
    connect(opacityHorizontalSlider, &QSlider::valueChanged, this, &Page::setOpacityHorizontalSlider);
    connect(radiusDoubleSpinBox, &QDoubleSpinBox::valueChanged, this, &Page::setRadiusDoubleSpinBox);
    connect(radiusHorizontalSlider, &QSlider::valueChanged, this, &Page::setRadiusHorizontalSlider);
    connect(spacingDoubleSpinBox, &QDoubleSpinBox::valueChanged, this, &Page::setSpacingDoubleSpinBox);
    connect(spacingHorizontalSlider, &QSlider::valueChanged, this, &Page::setSpacingHorizontalSlider);
    connect(stabilisationComboBox, &QComboBox::currentIndexChanged, this, &Page::setStabilisationComboBox);
    connect(behindCheckBox, &QCheckBox::toggled, this, &Page::setBehindCheckBox);
    connect(lockTransparencyCheckBox, &QCheckBox::toggled, this, &Page::setLockTransparencyCheckBox);
    connect(targetPanelVisibilityToolButton, &QToolButton::released, this, &Page::setTargetPanelVisibilityToolButton);
    // released comes from the user's press and not from setChecked, so updateUI can set the check
    // state of these two buttons without opening or closing a palette.
    connect(brushEditorPushButton, &QPushButton::released, this, &Page::setBrushEditorToolButton);
    connect(brushPresetsPushButton, &QPushButton::released, this, &Page::setBrushPresetsToolButton);
}

// Members and child widgets are destroyed after this body, so deleting the preview here ends it
// while brushPreviewWidget still exists.
QCanvasToolsBrushToolWidget::~QCanvasToolsBrushToolWidget() {
    // The preview's pool waits for a running stroke before the widgets go.
    delete m_strokePreview;
    m_strokePreview = nullptr;
}

// Creates and places the widgets with start values only. It connects nothing and reads no brush,
// and the constructor afterwards changes some of what is set here, such as the size label and the
// size box's maximum.
void QCanvasToolsBrushToolWidget::buildForm() {
    setObjectName("CanvasToolsPaintBrushToolWidget");
    resize(312, 347);
    setWindowTitle(formText("Form"));
    auto* verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName("verticalLayout");
    verticalLayout->setContentsMargins(0, 6, 0, 0);

    settingsWidget = new QWidget(this);
    settingsWidget->setObjectName("settingsWidget");
    settingsWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* table = new QVBoxLayout(settingsWidget);
    table->setObjectName("verticalLayout_2");
    table->setContentsMargins(4, 0, 4, 2);
    verticalLayout->addWidget(settingsWidget);

    QHBoxLayout* row = tableRow(new QWidget(settingsWidget), table);
    // The layout was installed on the new row widget, so parentWidget gives that widget back; the
    // row's controls need it as their parent.
    QWidget* rowWidget = row->parentWidget();
    typeLabel = rowLabel(rowWidget, row, "typeLabel", "Type:");
    typeLabel->setMaximumHeight(15);
    typeFreeformToolButton =
        typeButton(rowWidget, row, "typeFreeformToolButton", "Freeform", ":/ToolIcons/ToolBrushTypeFreeform");
    typeLineToolButton = typeButton(rowWidget, row, "typeLineToolButton", "Line", ":/ToolIcons/ToolBrushTypeLine");
    typeRectangleToolButton =
        typeButton(rowWidget, row, "typeRectangleToolButton", "Rectangle", ":/ToolIcons/ToolBrushTypeRectangle");
    typeCircleToolButton =
        typeButton(rowWidget, row, "typeCircleToolButton", "Circle", ":/ToolIcons/ToolBrushTypeCircle");

    row = tableRow(new QWidget(settingsWidget), table);
    rowWidget = row->parentWidget();
    radiusLabel = rowLabel(rowWidget, row, "radiusLabel", "Radius:");
    // The slider's 1 to 100 is a position and not a size: sizeSliderForRadius and
    // radiusForSizeSlider translate between it and the radius. The box holds the diameter itself.
    sliderPair(rowWidget, row, "radiusHorizontalSlider", 1, 100, 20, "radiusDoubleSpinBox", 1, 500, 1, 40, "",
               radiusHorizontalSlider, radiusDoubleSpinBox);

    row = tableRow(new QWidget(settingsWidget), table);
    rowWidget = row->parentWidget();
    flowLabel = rowLabel(rowWidget, row, "flowLabel", "Flow:");
    flowLabel->setMaximumHeight(15);
    // Both controls count in percent, while the preset keeps a fraction from 0 to 1; updateUI and
    // the flow slots convert.
    sliderPair(rowWidget, row, "flowHorizontalSlider", 0, 100, 100, "flowDoubleSpinBox", 0, 100, 1, 100, "%",
               flowHorizontalSlider, flowDoubleSpinBox);

    row = tableRow(new QWidget(settingsWidget), table);
    rowWidget = row->parentWidget();
    opacityLabel = rowLabel(rowWidget, row, "opacityLabel", "Opacity:");
    opacityLabel->setMaximumHeight(15);
    sliderPair(rowWidget, row, "opacityHorizontalSlider", 0, 100, 100, "opacityDoubleSpinBox", 0, 100, 1, 100, "%",
               opacityHorizontalSlider, opacityDoubleSpinBox);

    row = tableRow(new QWidget(settingsWidget), table);
    rowWidget = row->parentWidget();
    spacingLabel = rowLabel(rowWidget, row, "spacingLabel", "Spacing:");
    sliderPair(rowWidget, row, "spacingHorizontalSlider", 0, 100, 15, "spacingDoubleSpinBox", 0, 100, 0.01, 20, "%",
               spacingHorizontalSlider, spacingDoubleSpinBox);

    stabilisationWidget = new QWidget(settingsWidget);
    stabilisationWidget->setObjectName("stabilisationWidget");
    row = tableRow(stabilisationWidget, table);
    row->setContentsMargins(0, 4, 0, 0);
    stabilisationLabel = rowLabel(stabilisationWidget, row, "stabilisationLabel", "Stabilise:");
    stabilisationComboBox = new QComboBox(stabilisationWidget);
    stabilisationComboBox->setObjectName("stabilisationComboBox");
    stabilisationComboBox->setMinimumWidth(14);
    row->addWidget(stabilisationComboBox);

    checkboxesWidget = new QWidget(settingsWidget);
    checkboxesWidget->setObjectName("checkboxesWidget");
    row = tableRow(checkboxesWidget, table);
    behindLabel = rowLabel(checkboxesWidget, row, "behindLabel", "Behind:");
    behindCheckBox = new QCheckBox(checkboxesWidget);
    behindCheckBox->setObjectName("behindCheckBox");
    row->addWidget(behindCheckBox);
    lockTransLabel = rowLabel(checkboxesWidget, row, "lockTransLabel", "Lock Opacity:", 80);
    lockTransparencyCheckBox = new QCheckBox(checkboxesWidget);
    lockTransparencyCheckBox->setObjectName("lockTransparencyCheckBox");
    row->addWidget(lockTransparencyCheckBox);
    row->addStretch();

    targetPanelWidget = new QWidget(settingsWidget);
    targetPanelWidget->setObjectName("targetPanelWidget");
    row = tableRow(targetPanelWidget, table);
    row->setObjectName("horizontalLayout_12");
    row->setContentsMargins(0, 0, 6, 3);
    targetPanelVisibilityToolButton = new QToolButton(targetPanelWidget);
    targetPanelVisibilityToolButton->setObjectName("targetPanelVisibilityToolButton");
    targetPanelVisibilityToolButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    targetPanelVisibilityToolButton->setText(formText(" Target Panels:"));
    row->addWidget(targetPanelVisibilityToolButton);
    row->addStretch();

    targetPanelVisibilityFrame = new QFrame(settingsWidget);
    targetPanelVisibilityFrame->setObjectName("targetPanelVisibilityFrame");
    targetPanelVisibilityFrame->setFrameShape(QFrame::StyledPanel);
    targetPanelVisibilityFrame->setFrameShadow(QFrame::Raised);
    // The frame needs this layout before the constructor goes on, because the target panel strip
    // is added through it.
    auto* frameLayout = new QVBoxLayout(targetPanelVisibilityFrame);
    frameLayout->setObjectName("verticalLayout_3");
    frameLayout->setContentsMargins(1, 4, 1, 4);
    table->addWidget(targetPanelVisibilityFrame);

    previewWidget = new QWidget(this);
    previewWidget->setObjectName("previewWidget");
    previewWidget->setFixedHeight(65);
    auto* previewLayout = new QHBoxLayout(previewWidget);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    verticalLayout->addWidget(previewWidget);

    // Without a layout: updateUI places the three buttons.
    buttonWidget = new QWidget(this);
    buttonWidget->setObjectName("buttonWidget");
    buttonWidget->setFixedHeight(24);
    verticalLayout->addWidget(buttonWidget);
    // Checkable, since the button shows whether its palette is open. The names and parent come
    // from here, but the geometry is left to layoutButtons.
    auto pushButton = [&](const char* name, const char* text, const char* icon) {
        auto* button = new QPushButton(formText(text), buttonWidget);
        button->setObjectName(name);
        button->setCheckable(true);
        button->setFlat(true);
        button->setFixedHeight(24);
        button->setIcon(resourceIcon(QString(icon)));
        button->setProperty("iconResource", QString(icon));
        return button;
    };
    brushEditorPushButton = pushButton("brushEditorPushButton", " Editor...", ":/WorkspaceIcons/workspaceMorePalette");
    brushPresetsPushButton =
        pushButton("brushPresetsPushButton", " Presets...", ":/WorkspaceIcons/workspaceBrushPalette");
    brushPresetsMenuToolButton = new QToolButton(buttonWidget);
    brushPresetsMenuToolButton->setObjectName("brushPresetsMenuToolButton");
    brushPresetsMenuToolButton->resize(26, 24);
    // InstantPopup opens the menu on the press itself, so this button needs no slot; the
    // neighbouring button handles the palette.
    brushPresetsMenuToolButton->setPopupMode(QToolButton::InstantPopup);
    brushPresetsMenuToolButton->setIcon(resourceIcon(":/PaletteIcons/PaletteIconMore"));
    brushPresetsMenuToolButton->setIconSize(QSize(18, 18));
}

// The one place that decides which preset the page edits: 0 is the paint brush and 1 the erase
// brush. Any other value gives null, which makes updateUI and editBrush do nothing.
std::shared_ptr<BrushPreset> QCanvasToolsBrushToolWidget::brush() const {
    const auto& settings = Application::current()->canvasToolsSettings();
    if (toolBrush == 0) return settings->paintBrush();
    if (toolBrush == 1) return settings->eraseBrush();
    return nullptr;
}

// Depends on the open state of the target panels section, so the palette has to lay itself out
// again after that state changes.
int QCanvasToolsBrushToolWidget::pageHeight() const {
    return BrushToolPageRules::pageHeight(paintOnlyProduct(), showTargetPanelSettings);
}

// Load and save both build their group here, so they cannot drift apart. A page without a palette
// falls back to a fixed title.
QString QCanvasToolsBrushToolWidget::settingsGroup(const std::string& workspace) const {
    return QPaletteWidget::settingsGroup(workspace, m_palette ? m_palette->title() : QString("Canvas Tools"));
}

void QCanvasToolsBrushToolWidget::loadUISettings(const std::string& workspace) {
    const QString group = settingsGroup(workspace);
    if (out) *out << "QCanvasToolsBrushToolWidget::loadUISettings " << group.toStdString() << std::endl;
    QSettings settings;
    settings.beginGroup(group);
    // The current value is the default, so a missing key leaves the section as it is. Only the
    // flag changes here; the page shows it at the next updateUI.
    showTargetPanelSettings = settings.value("showTargetPanelSettings", showTargetPanelSettings).toBool();
}

void QCanvasToolsBrushToolWidget::saveUISettings(const std::string& workspace) {
    const QString group = settingsGroup(workspace);
    if (out) *out << "QCanvasToolsBrushToolWidget::saveUISettings " << group.toStdString() << std::endl;
    QSettings settings;
    settings.beginGroup(group);
    // The group ends with the local QSettings object, so no endGroup is needed.
    settings.setValue("showTargetPanelSettings", showTargetPanelSettings);
}

void QCanvasToolsBrushToolWidget::initTooltips() {
    if (out) *out << "QCanvasToolsBrushToolWidget::initTooltips" << std::endl;
    // The strip has its own help texts and has to be asked for them, as its constructor does not
    // set them.
    targetPanelSettingsWidget->initTooltips();
    const char* brushTools = "Canvas_Brush_Tools";
    setRichTip({typeFreeformToolButton}, tr("Freeform Brush Mode"),
               tr("Dragging the cursor will produce brush output where cursor is moved."), brushTools);
    setRichTip({typeLineToolButton}, tr("Line Brush Mode"),
               tr("Dragging the cursor between two points will produce a line based on brush setting."), brushTools);
    setRichTip({typeRectangleToolButton}, tr("Rectangle Brush Mode"),
               tr("Dragging cursor between two points will produce a rectangle based on brush setting."), brushTools);
    setRichTip({typeCircleToolButton}, tr("Oval Brush Mode"),
               tr("Dragging cursor between two points will produce an oval based on brush setting."), brushTools);
    setRichTip({radiusLabel, radiusHorizontalSlider, radiusDoubleSpinBox}, tr("Size Level"),
               tr("The maximum size of brush stamps diameter in pixels."), brushTools);
    setRichTip({flowLabel, flowHorizontalSlider, flowDoubleSpinBox}, tr("Flow Level"),
               tr("Transparency of each individual brush stamps."), brushTools);
    setRichTip({opacityLabel, opacityHorizontalSlider, opacityDoubleSpinBox}, tr("Opacity Level"),
               tr("Transparency of the complete brushstroke."), brushTools);
    setRichTip({spacingLabel, spacingHorizontalSlider, spacingDoubleSpinBox}, tr("Spacing Level"),
               tr("The spacing between brush stamps as percentage of brush radius."), brushTools);
    setRichTip({stabilisationLabel, stabilisationComboBox}, tr("Stabilisation Level"),
               tr("Limit the maximum sample rate of cursor movement for smoother brush curves."), brushTools);
    setRichTip({behindLabel, behindCheckBox}, tr("Paint Behind"),
               tr("Paint stroke will be drawn under the current layer contents."), brushTools);
    setRichTip({lockTransLabel, lockTransparencyCheckBox}, tr("Lock Transparency"),
               tr("The brush stroke transparacy will be restricted by the current layers transparacy."), brushTools);
    setRichTip({targetPanelVisibilityToolButton}, tr("Target Panels"),
               tr("Which Panels will be simultaneously affected by 'Brush' Tool."), "Canvas_Tools");
}

// Copies the preset into the controls, then brings the preview, the buttons and the palettes'
// states up to date. It reads the preset afresh on each call, so a brush changed or swapped
// elsewhere shows correctly after one call.
void QCanvasToolsBrushToolWidget::updateUI(bool refreshBrushEditor) {
    // isVisible is also false when a parent is hidden. Skipping is harmless because showEvent
    // calls this again before the user sees old values.
    if (!isVisible()) return;
    std::shared_ptr<BrushPreset> preset = brush();
    if (!preset) return;
    setWidgetValue(radiusHorizontalSlider, sizeSliderForRadius(preset->radius()), true);
    // The box shows the diameter: a radius of 20 appears as 40.
    setWidgetValue(radiusDoubleSpinBox, 2.0 * preset->radius(), true);
    setWidgetValue(flowHorizontalSlider, percentSliderForFraction(preset->flow()), true);
    // A fraction becomes percent: 0.25 appears as 25.0%. Opacity and spacing work the same way.
    setWidgetValue(flowDoubleSpinBox, preset->flow() * 100.0, true);
    setWidgetValue(opacityHorizontalSlider, percentSliderForFraction(preset->opacity()), true);
    setWidgetValue(opacityDoubleSpinBox, preset->opacity() * 100.0, true);
    setWidgetValue(spacingHorizontalSlider, percentSliderForFraction(preset->spacing()), true);
    setWidgetValue(spacingDoubleSpinBox, preset->spacing() * 100.0, true);
    // A level no entry has keeps what the list showed.
    if (const int index = stabilisationIndexForLevel(preset->stabilisation()); index >= 0)
        setWidgetValue(stabilisationComboBox, index, true);
    // The Qt tablet driver smooths on its own.
    const ApplicationPreferences* preferences = Application::current()->preferences();
    // Missing preferences count as another driver, which leaves the stabilisation controls
    // enabled.
    const bool qtTablet = preferences && preferences->tabletDriverSupport() == TabletDriverSupport::QtTabletEvents;
    stabilisationLabel->setEnabled(!qtTablet);
    stabilisationComboBox->setEnabled(!qtTablet);
    setWidgetValue(behindCheckBox, preset->behind(), true);
    setWidgetValue(lockTransparencyCheckBox, preset->lockTransparency(), true);

    setCollapseButtonIcon(this, showTargetPanelSettings, targetPanelVisibilityToolButton);
    // The paint-only product never shows the section, whatever was stored.
    targetPanelVisibilityFrame->setVisible(showTargetPanelSettings && !paintOnlyProduct());
    targetPanelSettingsWidget->updateUI();

    // Restarted on each refresh, so the sample stroke follows the values just shown.
    drawBrushPreview();
    layoutButtons();

    if (QPaletteWidget* editor = paletteByTitle(kEditorTitle)) {
        // Palettes can also be opened and closed without these buttons, so the check state is
        // taken from the palette and not from the last click.
        brushEditorPushButton->setChecked(QCustomApplication::paletteShown(editor));
        // Done only on request, so a caller that wants just this page refreshed can leave the
        // editor alone.
        if (refreshBrushEditor) editor->updateTools();
    }
    if (QPaletteWidget* presets = paletteByTitle(kPresetsTitle))
        brushPresetsPushButton->setChecked(QCustomApplication::paletteShown(presets));
}

// Places the buttons with one pixel between neighbours. For a width of 312, u is 156: the editor
// button covers 0 to 147, the presets button starts at 148 and is 137 wide, ending at 285, and the
// menu button starts at 286 and is 24 wide. An odd width loses its last pixel to the integer
// division.
void QCanvasToolsBrushToolWidget::layoutButtons() {
    const int u = buttonWidget->width() / 2;
    const int h = buttonWidget->height();
    brushEditorPushButton->setGeometry(0, 0, u - 9, h);
    brushPresetsPushButton->setGeometry(u - 8, 0, u - 19, h);
    brushPresetsMenuToolButton->setGeometry(2 * u - 26, 0, 24, h);
}

void QCanvasToolsBrushToolWidget::drawBrushPreview() { m_strokePreview->restart(brush()); }

void QCanvasToolsBrushToolWidget::showEvent(QShowEvent* event) {
    QCanvasToolsOptionPage::showEvent(event);
    // Catches up on everything that updateUI skipped while the page was hidden.
    updateUI(true);
}

void QCanvasToolsBrushToolWidget::resizeEvent(QResizeEvent* event) {
    QCanvasToolsOptionPage::resizeEvent(event);
    // buttonWidget has no layout to move its buttons, so a new width reaches them only through
    // layoutButtons, which updateUI calls.
    updateUI(true);
}

// The common path for value changes: fetch the active preset, let the slot change it, then
// refresh. The edit lands directly in the preset the settings hand out, so there is no separate
// apply step. Without a preset the callback does not run.
void QCanvasToolsBrushToolWidget::editBrush(const std::function<void(BrushPreset&)>& edit) {
    std::shared_ptr<BrushPreset> preset = brush();
    if (!preset) return;
    edit(*preset);
    // The refresh runs after the edit, so the controls end up showing what the preset actually
    // holds. On a hidden page the edit is kept and the refresh waits for showEvent.
    updateUI(true);
}

void QCanvasToolsBrushToolWidget::setRadiusDoubleSpinBox(double value) {
    editBrush([&](BrushPreset& b) {
        // Halves the diameter: an entry of 41 stores a radius of 20.5.
        b.setRadius(float(value * 0.5));
        setWidgetValue(radiusHorizontalSlider, sizeSliderForRadius(b.radius()), true);
    });
}

void QCanvasToolsBrushToolWidget::setRadiusHorizontalSlider(int position) {
    editBrush([&](BrushPreset& b) {
        // The position goes through radiusForSizeSlider, the counterpart of the
        // sizeSliderForRadius call in updateUI; the two have to be changed together or the slider
        // would jump after a drag.
        const float radius = radiusForSizeSlider(position);
        setWidgetValue(radiusDoubleSpinBox, std::floor(2.0 * radius), true);
        b.setRadius(radius);
    });
}

void QCanvasToolsBrushToolWidget::setFlowDoubleSpinBox(double value) {
    editBrush([&](BrushPreset& b) {
        // The box works in percent, so 12.5 is stored as 0.125.
        b.setFlow(float(value / 100.0));
        setWidgetValue(flowHorizontalSlider, int(std::trunc(value)), true);
    });
}

void QCanvasToolsBrushToolWidget::setFlowHorizontalSlider(int position) {
    editBrush([&](BrushPreset& b) {
        // Dividing by 100.0 and not by 100 matters here: the position is an int, and an integer
        // division would turn 75 into 0 instead of 0.75.
        b.setFlow(float(position / 100.0));
        setWidgetValue(flowDoubleSpinBox, double(position), true);
    });
}

void QCanvasToolsBrushToolWidget::setOpacityDoubleSpinBox(double value) {
    editBrush([&](BrushPreset& b) {
        b.setOpacity(float(value / 100.0));
        setWidgetValue(opacityHorizontalSlider, int(std::trunc(value)), true);
    });
}

void QCanvasToolsBrushToolWidget::setOpacityHorizontalSlider(int position) {
    editBrush([&](BrushPreset& b) {
        // A floating-point division again, so that position 40 is stored as 0.4 and not as 0.
        b.setOpacity(float(position / 100.0));
        setWidgetValue(opacityDoubleSpinBox, double(position), true);
    });
}

void QCanvasToolsBrushToolWidget::setSpacingDoubleSpinBox(double value) {
    editBrush([&](BrushPreset& b) {
        // Both spacing slots convert through spacingForPercent instead of dividing by 100 here, so
        // the box and the slider follow one rule for the stored value.
        b.setSpacing(spacingForPercent(value));
        setWidgetValue(spacingHorizontalSlider, int(std::trunc(value)), true);
    });
}

void QCanvasToolsBrushToolWidget::setSpacingHorizontalSlider(int position) {
    editBrush([&](BrushPreset& b) {
        b.setSpacing(spacingForPercent(position));
        setWidgetValue(spacingDoubleSpinBox, double(position), true);
    });
}

void QCanvasToolsBrushToolWidget::setStabilisationComboBox(int index) {
    const int level = stabilisationLevelForIndex(index);
    // A negative level means the index stands for no level, and the brush is then left as it was.
    if (level >= 0) editBrush([&](BrushPreset& b) { b.setStabilisation(level); });
}

void QCanvasToolsBrushToolWidget::setBehindCheckBox(bool on) {
    // Behind and lock transparency are plain flags of the preset, so they need no conversion and
    // no partner control.
    editBrush([&](BrushPreset& b) { b.setBehind(on); });
}

void QCanvasToolsBrushToolWidget::setLockTransparencyCheckBox(bool on) {
    editBrush([&](BrushPreset& b) { b.setLockTransparency(on); });
}

void QCanvasToolsBrushToolWidget::setTargetPanelVisibilityToolButton() {
    // Changes the flag in memory only; saveUISettings is what stores it. pageHeight reads it,
    // which is why the palette is refreshed and not just this page. Without a palette the change
    // shows at the next updateUI.
    showTargetPanelSettings = !showTargetPanelSettings;
    // The palette lays itself out for the new height and refreshes the page.
    if (m_palette) m_palette->updateUI();
}

// Opens the palette when it is closed and closes it when it is open, judged by the palette's real
// state and not by the button, whose check mark the click has already flipped.
void QCanvasToolsBrushToolWidget::togglePalette(QAbstractButton* button, const char* title) {
    QPaletteWidget* palette = paletteByTitle(title);
    if (!palette) {
        // The click checked it, but there is nothing to show.
        const QSignalBlocker block(button);
        button->setChecked(false);
        return;
    }
    QCustomApplication* app = QCustomApplication::instance();
    // With no application or no workspace widget nothing opens or closes, and the refresh below
    // still corrects the button.
    if (QWorkspaceWidget* workspace = app ? app->workspaceWidget() : nullptr) {
        if (QCustomApplication::paletteShown(palette))
            workspace->closePaletteTab(palette);
        else
            workspace->showPaletteWindow(palette);
    }
    // Sets both buttons from the real palette states again, which undoes the click's own check
    // mark if the palette did not change.
    updateUI(true);
}

void QCanvasToolsBrushToolWidget::setBrushEditorToolButton() { togglePalette(brushEditorPushButton, kEditorTitle); }

void QCanvasToolsBrushToolWidget::setBrushPresetsToolButton() { togglePalette(brushPresetsPushButton, kPresetsTitle); }

// Unlike brush(), this treats each toolBrush other than 0 as the eraser. The number is the enum's
// value, which typeToggled and showBrushMode compare with the button types.
int QCanvasToolsBrushToolWidget::brushMode() const {
    const auto& settings = Application::current()->canvasToolsSettings();
    return int(toolBrush == 0 ? settings->paintBrushMode() : settings->eraseBrushMode());
}

// Writes to the same setting that brushMode reads. The number is cast without a range check, so
// callers have to pass a valid type.
void QCanvasToolsBrushToolWidget::setBrushMode(int mode) {
    const auto& settings = Application::current()->canvasToolsSettings();
    if (toolBrush == 0)
        settings->setPaintBrushMode(CanvasToolBrushMode(mode));
    else
        settings->setEraseBrushMode(CanvasToolBrushMode(mode));
}

void QCanvasToolsBrushToolWidget::typeToggled(QToolButton* button, int type, bool checked) {
    // The button of the current type stays down: a click on it unchecks it, and this checks it
    // again. That setChecked may bring a second toggled signal, but the button is checked by then,
    // so the next call changes nothing and the recursion ends.
    if (brushMode() == type) {
        button->setChecked(true);
        return;
    }
    // A button going up because another type was chosen needs no action; the one going down does
    // the work.
    if (!checked) return;
    // Stored before the refresh, so a button unchecked as a result no longer matches the current
    // mode. In the other order the old button would pass the test above and check itself again.
    setBrushMode(type);
    updateUI();
    // The settings and the page are updated even without a workspace; only finishing the tools and
    // redrawing need one.
    if (Workspace* workspace = Application::current()->workspace()) {
        workspace->completeTools(true);
        workspace->updateViewport(false);
    }
}

// The labels change together with their boxes, so a disabled option looks disabled as a whole. The
// check marks and the preset keep their values.
void QCanvasToolsBrushToolWidget::setBehindRowsEnabled(bool enabled) {
    for (QWidget* w :
         std::initializer_list<QWidget*>{behindLabel, behindCheckBox, lockTransLabel, lockTransparencyCheckBox})
        w->setEnabled(enabled);
}

// Needs the new mode in the settings already. Going from 0 to 1 unchecks Freeform first; its
// signal finds mode 1, sees that this is not its own type and returns without a change.
void QCanvasToolsBrushToolWidget::showBrushMode() {
    // Signals stay live: the toggles end in typeToggled without a change.
    const int mode = brushMode();
    typeFreeformToolButton->setChecked(mode == 0);
    typeLineToolButton->setChecked(mode == 1);
    typeRectangleToolButton->setChecked(mode == 2);
    // Circle takes 3 and also each value outside the range, so exactly one of the four buttons is
    // checked: both 3 and -1 show Circle.
    typeCircleToolButton->setChecked(mode < 0 || mode > 2);
}
