/*
 * Builds and runs an option page for three fill modes, whose frames updateUI shows one at a time.
 * What differs between pages comes from outside: FillModesForm gives names and texts, and
 * FillModesSettings gives pointers to the getters and setters of CanvasToolsSettings to use. Slots
 * store values through those setters, and updateUI reads them back through the getters. Signals
 * are blocked where a control's echo would change the stored value, so the last argument of each
 * setWidgetValue call matters. selectedLayers gathers the panel, canvas and layers for a caller
 * that works on whole layers.
 */
#include "UI/Palettes/CanvasTools/QCanvasToolsFillModesPage.h"
#include "UI/ResourceIcons.h"
#include "Application.h"
#include "Canvas.h"
#include "CanvasToolsSettings.h"
#include "Panel.h"
#include "Project.h"
#include "UI/Palettes/CanvasTools/CanvasToolsPageForm.h"
#include "UI/Palettes/LayerActions.h"
#include "UI/QWidgetUtils.h"
#include <QCheckBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <tuple>

namespace {

// Both icons are named twice, when the button is made and when denseIcon is applied, so the shared
// constants keep the two in step.
constexpr const char* kCanvasIcon = ":/ToolIcons/ToolFillAreaCanvas";
constexpr const char* kRangeIcon = ":/ToolIcons/ToolFillAreaRange";

// A mode's frame: raised, margins 10, spacing 4.
QFrame* modeFrame(QWidget* parent, const char* name, const char* layoutName, QVBoxLayout*& layout) {
    return canvastoolspage::sectionFrame(parent, name, layoutName, layout, QMargins(10, 10, 10, 10));
}

// The fixed label width lines the controls up in one column across the rows.
QHBoxLayout* labelRow(const char* name, QLabel* label, QWidget* control) {
    auto* row = new QHBoxLayout();
    row->setObjectName(name);
    label->setFixedWidth(150);
    row->addWidget(label);
    row->addWidget(control);
    return row;
}

QPushButton* applyButton(QWidget* parent, const char* name, const QString& text) {
    auto* button = new QPushButton(resourceIcon(":/PaletteIcons/paletteLayer"), text, parent);
    button->setObjectName(name);
    button->setFixedHeight(24);
    return button;
}

// The box is checked before the constructor connects it, so this start state reaches no setting.
QCheckBox* checkedBox(QWidget* parent, const char* name) {
    auto* box = new QCheckBox(parent);
    box->setObjectName(name);
    box->setChecked(true);
    return box;
}

// Right alignment with a common minimum width puts the label texts next to their controls.
QLabel* rangeLabel(QWidget* parent, const char* name, const QString& text) {
    QLabel* l = canvastoolspage::label(parent, name, text);
    l->setMinimumWidth(50);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

QDoubleSpinBox* smallBox(QWidget* parent, const char* name, int width, int decimals, double minimum, double maximum,
                         double step, double value, const char* suffix) {
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(name);
    box->setFrame(true);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // Decimals, range and value have to be set in this order. QDoubleSpinBox rounds its limits and
    // value to the decimals, and its default maximum of 99.99 would cut a start value of 1000 if
    // the range came later.
    box->setDecimals(decimals);
    box->setRange(minimum, maximum);
    box->setSingleStep(step);
    box->setValue(value);
    box->setSuffix(suffix);
    box->setFixedWidth(width);
    box->setMaximumHeight(15);
    return box;
}

} // namespace

// m_context is set before the body runs because buildForm translates its texts through formText,
// which reads it.
QCanvasToolsFillModesPage::QCanvasToolsFillModesPage(QWidget* palette, const FillModesForm& form,
                                                     const FillModesSettings& settings)
    : QCanvasToolsOptionPage(palette), m_context(form.name), m_settings(settings) {
    buildForm(form);
    AreaLabel->setStyleSheet(canvastoolspage::sectionLabelSheet);
    // The three mode buttons form one strip: the outer two get the left and right segment styles,
    // and the middle one has square corners.
    modeQuickButton->setStyleSheet(QString("font-weight: bold; ") + canvastoolspage::leftSegmentSheet);
    modeOpacityButton->setStyleSheet("font-weight: bold; border-radius: 0px;");
    modeBucketButton->setStyleSheet(QString("font-weight: bold; ") + canvastoolspage::rightSegmentSheet);
    canvastoolspage::segmentPair(restrictToCanvasToolButton, restrictToRangeToolButton);
    canvastoolspage::denseIcon(restrictToCanvasToolButton, kCanvasIcon);
    canvastoolspage::denseIcon(restrictToRangeToolButton, kRangeIcon);

    using P = QCanvasToolsFillModesPage;
    // Connected after buildForm, so form defaults such as the gap of 200 pixels are not written
    // over the stored settings.
    connect(modeQuickButton, &QToolButton::toggled, this, &P::setModeQuickButton);
    connect(modeOpacityButton, &QToolButton::toggled, this, &P::setModeOpacityButton);
    connect(modeBucketButton, &QToolButton::toggled, this, &P::setModeBucketButton);
    connect(quickGapSpinBox, &QSpinBox::valueChanged, this, &P::setQuickGapSpinBox);
    connect(quickUseCanvasBoundaryCheckBox, &QCheckBox::toggled, this, &P::setQuickUseCanvasBoundaryCheckBox);
    // The two apply slots are virtual, so a signal connected here runs the override of the derived
    // page.
    connect(quickApplyWholeLayerPushButton, &QPushButton::released, this, &P::setQuickApplyWholeLayerPushButton);
    connect(opacityApplyWholeLayerPushButton, &QPushButton::released, this, &P::setOpacityApplyWholeLayerPushButton);
    connect(toleranceBox, &QDoubleSpinBox::valueChanged, this, &P::setToleranceDoubleSpinBox);
    connect(toleranceSlider, &QSlider::valueChanged, this, &P::setToleranceHorizontalSlider);
    connect(restrictToCanvasToolButton, &QToolButton::toggled, this, &P::setRestrictToCanvasToolButton);
    connect(restrictToRangeToolButton, &QToolButton::toggled, this, &P::setRestrictToRangeToolButton);
    connect(rangeXBox, &QDoubleSpinBox::valueChanged, this, &P::setRangeXDoubleSpinBox);
    connect(rangeYBox, &QDoubleSpinBox::valueChanged, this, &P::setRangeYDoubleSpinBox);
}

void QCanvasToolsFillModesPage::initSharedTooltips() {
    using canvastoolspage::setRichTip;
    const QString page = tr("Canvas_Fill_Tools");
    // The label and the check box share one tip, so pointing at either explains the setting.
    setRichTip({quickUseCanvasBoundaryLabel, quickUseCanvasBoundaryCheckBox}, tr("Use Canvas Boundary"),
               tr("Use the Canvas Area Boundary as additional lines to fill gaps with.\nWhen the Current Layer "
                  "overlaps all the Canvas Boundary Edges this functionality is Not avalible."),
               page);
    setRichTip(opacityApplyWholeLayerPushButton, tr("Apply To Whole Layer"),
               tr("Instead of interactivly selecting areas to fill. Automatically fill 'Non-Transparent' areas of "
                  "the current Layer."),
               page);
}

// A member and not a free function, because the translation context is the form name of the
// particular page.
QString QCanvasToolsFillModesPage::formText(const char* text) const {
    return QCoreApplication::translate(m_context, text);
}

// Creates the controls with their start values and connects nothing. The names of the tolerance
// and range controls come from the form, so each derived page can keep its own object names for
// controls that this class drives. The three mode frames are stacked in one layout, and updateUI
// picks the one to show.
void QCanvasToolsFillModesPage::buildForm(const FillModesForm& form) {
    using canvastoolspage::centredRow;
    using canvastoolspage::modeButton;
    setObjectName(form.name);
    resize(form.size);
    setWindowTitle(formText("Form"));
    auto* verticalLayout_4 = new QVBoxLayout(this);
    verticalLayout_4->setObjectName("verticalLayout_4");
    verticalLayout_4->setSpacing(4);
    verticalLayout_4->setContentsMargins(4, 4, 6, 4);
    label = canvastoolspage::label(this, "label", formText(" Fill Mode:"));
    verticalLayout_4->addWidget(label);
    const QSize modeSize(70, 24);
    modeQuickButton = modeButton(this, "modeQuickButton", formText("Quick Matte"), nullptr, modeSize);
    modeQuickButton->setChecked(true);
    modeOpacityButton = modeButton(this, "modeOpacityButton", formText("Opacity"), nullptr, modeSize);
    modeBucketButton = modeButton(this, "modeBucketButton", formText(form.bucketText), nullptr, modeSize);
    verticalLayout_4->addLayout(
        centredRow("horizontalLayout_5", {modeQuickButton, modeOpacityButton, modeBucketButton}));

    QVBoxLayout* quick = nullptr;
    quickFrame = modeFrame(this, "quickFrame", "verticalLayout", quick);
    quickGapSpinBoxLabel =
        canvastoolspage::label(quickFrame, "quickGapSpinBoxLabel", formText("Close Line Gaps Limit:"));
    quickGapSpinBox = new QSpinBox(quickFrame);
    quickGapSpinBox->setObjectName("quickGapSpinBox");
    quickGapSpinBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
    quickGapSpinBox->setRange(0, 500);
    quickGapSpinBox->setSingleStep(2);
    quickGapSpinBox->setValue(200);
    quickGapSpinBox->setSuffix(formText(" pixels"));
    quick->addLayout(labelRow("horizontalLayout", quickGapSpinBoxLabel, quickGapSpinBox));
    quickUseCanvasBoundaryLabel =
        canvastoolspage::label(quickFrame, "quickUseCanvasBoundaryLabel", formText("Use Canvas Boundary:"));
    quickUseCanvasBoundaryCheckBox = checkedBox(quickFrame, "quickUseCanvasBoundaryCheckBox");
    quick->addLayout(labelRow("horizontalLayout_4", quickUseCanvasBoundaryLabel, quickUseCanvasBoundaryCheckBox));
    quick->addItem(new QSpacerItem(10, 13, QSizePolicy::Minimum, QSizePolicy::Fixed));
    quickNewLayerLabel = canvastoolspage::label(quickFrame, "quickNewLayerLabel", formText("Fill As New Layer:"));
    quickNewLayerCheckBox = checkedBox(quickFrame, "quickNewLayerCheckBox");
    quick->addLayout(labelRow("horizontalLayout_3", quickNewLayerLabel, quickNewLayerCheckBox));
    quick->addItem(new QSpacerItem(10, 13, QSizePolicy::Minimum, QSizePolicy::Fixed));
    quickApplyWholeLayerPushButton =
        applyButton(quickFrame, "quickApplyWholeLayerPushButton", formText("Apply To Whole Layer(s)"));
    quick->addWidget(quickApplyWholeLayerPushButton);
    quick->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    verticalLayout_4->addWidget(quickFrame);

    QVBoxLayout* opacity = nullptr;
    opacityFrame = modeFrame(this, "opacityFrame", "verticalLayout_2", opacity);
    opacityApplyWholeLayerPushButton =
        applyButton(opacityFrame, "opacityApplyWholeLayerPushButton", formText("Apply To Whole Layer(s)"));
    opacity->addWidget(opacityApplyWholeLayerPushButton);
    opacity->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    verticalLayout_4->addWidget(opacityFrame);

    QVBoxLayout* bucket = nullptr;
    bucketFrame = modeFrame(this, "bucketFrame", "verticalLayout_3", bucket);
    auto* toleranceRow = new QHBoxLayout();
    toleranceRow->setObjectName("paintValueHorizontalLayout_7");
    toleranceRow->setSpacing(5);
    paintGreyLabel_7 = rangeLabel(bucketFrame, "paintGreyLabel_7", formText("Tolerance:"));
    paintGreyLabel_7->setLayoutDirection(Qt::LeftToRight);
    // The slider moves in whole percent from 0 to 100, while the box takes one decimal and starts
    // at 1.0. The tolerance slots bridge that difference.
    toleranceSlider = new QSlider(Qt::Horizontal, bucketFrame);
    toleranceSlider->setObjectName(form.toleranceSlider);
    toleranceSlider->setRange(0, 100);
    toleranceSlider->setValue(15);
    toleranceBox = smallBox(bucketFrame, form.toleranceBox, 40, 1, 1.0, 100.0, 0.01, 20.0, "%");
    toleranceRow->addWidget(paintGreyLabel_7);
    toleranceRow->addWidget(toleranceSlider);
    toleranceRow->addWidget(toleranceBox);
    bucket->addLayout(toleranceRow);
    AreaLabel = canvastoolspage::label(bucketFrame, "AreaLabel", formText(" Fill Area Range:"));
    bucket->addWidget(AreaLabel);
    restrictToCanvasToolButton =
        modeButton(bucketFrame, "restrictToCanvasToolButton", formText(" Canvas"), kCanvasIcon);
    restrictToCanvasToolButton->setChecked(true);
    restrictToRangeToolButton =
        modeButton(bucketFrame, "restrictToRangeToolButton", formText("  Pixel Range"), kRangeIcon);
    bucket->addLayout(centredRow("horizontalLayout_6", {restrictToCanvasToolButton, restrictToRangeToolButton}));
    rangeFrame = new QFrame(bucketFrame);
    rangeFrame->setObjectName(form.rangeFrame);
    rangeFrame->setFrameShape(QFrame::StyledPanel);
    rangeFrame->setFrameShadow(QFrame::Raised);
    auto* ranges = new QVBoxLayout(rangeFrame);
    ranges->setObjectName("verticalLayout_17");
    ranges->setSpacing(1);
    ranges->setContentsMargins(3, 3, 3, 3);
    label1 = rangeLabel(rangeFrame, "label1", formText("Horizontal:"));
    rangeXBox = smallBox(rangeFrame, form.rangeXBox, 60, 0, 1, 10000, 1, 1000, "px");
    label2 = rangeLabel(rangeFrame, "label2", formText("Vertical:"));
    rangeYBox = smallBox(rangeFrame, form.rangeYBox, 60, 0, 1, 10000, 1, 1000, "px");
    // Builds the horizontal and the vertical row alike; the tuples hold plain pointers, so copying
    // them in the loop costs nothing.
    for (auto [name, l, box] :
         {std::tuple{"horizontalLayout_16", label1, rangeXBox}, std::tuple{"horizontalLayout_17", label2, rangeYBox}}) {
        auto* row = new QHBoxLayout();
        row->setObjectName(name);
        row->addWidget(l);
        row->addWidget(box);
        ranges->addLayout(row);
    }
    bucket->addWidget(rangeFrame);
    bucket->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    verticalLayout_4->addWidget(bucketFrame);
}

// The reference does not share ownership. updateUI holds the shared pointer instead, since it uses
// the settings across many calls that can run slots.
CanvasToolsSettings& QCanvasToolsFillModesPage::tools() const { return *Application::current()->canvasToolsSettings(); }

// Shows the stored settings, or does nothing while the page is hidden. The form (s.*m.mode)()
// calls whichever getter m_settings names, so one body serves any set of fill settings.
void QCanvasToolsFillModesPage::updateUI() {
    if (!isVisible()) return;
    const std::shared_ptr<CanvasToolsSettings> held = Application::current()->canvasToolsSettings();
    const FillModesSettings& m = m_settings;
    CanvasToolsSettings& s = *held;
    const CanvasToolFillMode mode = (s.*m.mode)();
    // The mode buttons must stay blocked. Their slots ignore the checked state, so switching from
    // Quick to Opacity would, on unchecking Quick, call setModeQuickButton(false) and store Quick
    // again.
    setWidgetValue(modeQuickButton, mode == CanvasToolFillMode::Quick, true);
    quickFrame->setVisible(mode == CanvasToolFillMode::Quick);
    setWidgetValue(modeOpacityButton, mode == CanvasToolFillMode::Opacity, true);
    opacityFrame->setVisible(mode == CanvasToolFillMode::Opacity);
    setWidgetValue(modeBucketButton, mode == CanvasToolFillMode::Bucket, true);
    bucketFrame->setVisible(mode == CanvasToolFillMode::Bucket);

    // Not blocked from here on: a control that cannot show the stored value
    // (out of range, more decimals) writes what it shows back.
    setWidgetValue(quickGapSpinBox, (s.*m.expandAmount)(), false);
    setWidgetValue(quickUseCanvasBoundaryCheckBox, (s.*m.useCanvasBoundary)(), false);
    // The setting is a fraction and the box shows percent, so 0.25 appears as 25.0. A stored 0.005
    // would be 0.5 percent, which the box raises to its minimum of 1.0; if that changes the box,
    // its slot stores 0.01.
    setWidgetValue(toleranceBox, double((s.*m.tolerance)() * 100.0f), false);
    // Blocked: the single precision product can fall just under a whole
    // percent (0.53 gives 52.999996), and the slider's slot would then
    // store the lower percent.
    setWidgetValue(toleranceSlider, int(std::trunc((s.*m.tolerance)() * 100.0f)), true);
    showBoundary((s.*m.boundary)());
    setWidgetValue(rangeXBox, double((s.*m.rangeX)()), false);
    setWidgetValue(rangeYBox, double((s.*m.rangeY)()), false);
}

// Shows a boundary mode, and leaves the controls alone for any value other than the two known
// ones. With Range stored and Canvas still checked, unchecking Canvas runs its slot, which stores
// Range again and checks the Range button with signals blocked. The last call then finds nothing
// left to change.
void QCanvasToolsFillModesPage::showBoundary(CanvasToolFillBoundaryMode mode) {
    if (mode != CanvasToolFillBoundaryMode::Canvas && mode != CanvasToolFillBoundaryMode::Range) return;
    // The range boxes can be edited just in Range mode, but they keep their numbers while
    // disabled.
    const bool range = mode == CanvasToolFillBoundaryMode::Range;
    rangeFrame->setEnabled(range);
    setWidgetValue(restrictToCanvasToolButton, !range, false);
    setWidgetValue(restrictToRangeToolButton, range, false);
}

void QCanvasToolsFillModesPage::setMode(CanvasToolFillMode mode) {
    (tools().*m_settings.setMode)(mode);
    // Has to follow the store, since updateUI reads the mode back to choose the buttons and the
    // frame.
    updateUI();
}

// The checked state is ignored in all three slots. Clicking the active mode's button off stores
// the same mode again, and updateUI checks the button once more, so the visible page keeps a mode
// selected.
void QCanvasToolsFillModesPage::setModeQuickButton(bool) { setMode(CanvasToolFillMode::Quick); }
void QCanvasToolsFillModesPage::setModeOpacityButton(bool) { setMode(CanvasToolFillMode::Opacity); }
void QCanvasToolsFillModesPage::setModeBucketButton(bool) { setMode(CanvasToolFillMode::Bucket); }

// Also runs when updateUI changes the box. A stored gap of 600 is shown as the maximum of 500, and
// a change to that value is stored here as 500.
void QCanvasToolsFillModesPage::setQuickGapSpinBox(int value) { (tools().*m_settings.setExpandAmount)(value); }

void QCanvasToolsFillModesPage::setQuickUseCanvasBoundaryCheckBox(bool checked) {
    (tools().*m_settings.setUseCanvasBoundary)(checked);
}

void QCanvasToolsFillModesPage::setToleranceDoubleSpinBox(double percent) {
    (tools().*m_settings.setTolerance)(float(percent / 100.0));
    setWidgetValue(toleranceSlider, int(std::trunc(percent)), true);
}

// Stores nothing itself. With the box at 20, dragging the slider to 0 makes the box settle at 1.0;
// its slot then stores 0.01 and moves the slider to 1.
void QCanvasToolsFillModesPage::setToleranceHorizontalSlider(int percent) {
    // Through the box's slot, so the box's minimum holds.
    setWidgetValue(toleranceBox, double(percent), false);
}

// Handles both boundary buttons, as an unchecked Canvas means Range. It sets the two buttons to
// opposite states with signals blocked, so neither slot calls the other in turn. Setting the
// Canvas button itself matters when the call comes from the Range button.
void QCanvasToolsFillModesPage::setRestrictToCanvasToolButton(bool checked) {
    (tools().*m_settings.setBoundary)(checked ? CanvasToolFillBoundaryMode::Canvas : CanvasToolFillBoundaryMode::Range);
    rangeFrame->setEnabled(!checked);
    setWidgetValue(restrictToCanvasToolButton, checked, true);
    setWidgetValue(restrictToRangeToolButton, !checked, true);
}

// Range checked is the same as Canvas unchecked, so the inverted state goes through the one slot
// that stores the mode and updates both buttons.
void QCanvasToolsFillModesPage::setRestrictToRangeToolButton(bool checked) { setRestrictToCanvasToolButton(!checked); }

// The box has no decimals and runs from 1 to 10000, so the conversion to int loses nothing. The
// vertical slot below relies on the same limits.
void QCanvasToolsFillModesPage::setRangeXDoubleSpinBox(double value) { (tools().*m_settings.setRangeX)(int(value)); }

void QCanvasToolsFillModesPage::setRangeYDoubleSpinBox(double value) { (tools().*m_settings.setRangeY)(int(value)); }

// Collects the current panel, its canvas and the selected layers for a whole-layer action. The
// results are complete only when it returns true; after false, panel and canvas may already be set
// although a later step failed. The canvas is a plain pointer, so the caller should hold on to
// panel while using it.
bool QCanvasToolsFillModesPage::selectedLayers(std::shared_ptr<Panel>& panel, Canvas*& canvas,
                                               std::vector<std::string>& layers) {
    Project* project = Application::current()->project();
    if (!project) return false;
    panel = project->currentPanel();
    // A panel whose canvas is not loaded is turned down before the canvas is asked for.
    if (!panel || !panel->canvasLoaded()) return false;
    canvas = panel->canvas(true);
    if (!canvas) return false;
    layers = LayerActions::selectedLayers(*canvas);
    // An empty selection counts as failure, so after true the caller has at least one layer to
    // work on.
    return !layers.empty();
}
