/*
 * Builds the gradient tool's option page in code and keeps it in step with the tool settings
 * shared through the application. The constructor makes the widgets first, then binds the two
 * swatches and connects the signals, because both later steps use widgets the first one creates.
 * From then on a user's change goes from widget to slot to settings, while a refresh carries the
 * stored values back without raising signals. Opacities are stored as fractions and shown as
 * percentages, and each is edited by a slider and a box whose ranges differ.
 */
#include "UI/Palettes/CanvasTools/QCanvasToolsGradientToolWidget.h"
#include "Application.h"
#include "CanvasToolsSettings.h"
#include "QuillCoreStreams.h"
#include "UI/Colors/QCurrentColorSwatchWidget.h"
#include "UI/Palettes/CanvasTools/CanvasToolsPageForm.h"
#include "UI/QWidgetUtils.h"
#include <QCheckBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <ostream>

namespace {

// Looks text up under the context "CanvasToolsGradientToolWidget", without the leading Q that the
// class's own tr() uses. The form's labels and the tooltips therefore live in two translation
// contexts, and a string moved from one to the other needs its translation moved too. Text with no
// translation comes back unchanged.
QString formText(const char* text) { return QCoreApplication::translate("CanvasToolsGradientToolWidget", text); }

// Fetched afresh on each call instead of being kept in the page. The application and its tool
// settings must exist before the page is built, since the constructor already takes the swatch
// colours from here.
CanvasToolsSettings& tools() { return *Application::current()->canvasToolsSettings(); }

// A width above zero pins the label to that width and right-aligns it, so labels given the same
// width end at the same column. Zero leaves the label its natural width and alignment, as the
// colour and opacity rows want.
QLabel* rowLabel(QWidget* parent, const char* name, const char* text, int width) {
    QLabel* l = canvastoolspage::label(parent, name, formText(text));
    if (width > 0) {
        l->setMinimumWidth(width);
        l->setMaximumWidth(width);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    return l;
}

QFrame* swatchFrame(QWidget* parent, const char* name) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    // Sets minimum and maximum size together, so the expanding policy above cannot stretch the
    // frame beyond 70 pixels.
    frame->setFixedSize(70, 20);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    return frame;
}

QToolButton* fromCurrentButton(QWidget* parent, const char* name) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setFixedSize(80, 20);
    button->setText(formText("From Current"));
    return button;
}

// Works in whole percent from 1 to 100, and Qt clamps what is set outside that: 0 lands on 1 and
// 250 lands on 100. The slider can thus show less than the box beside it knows. The starting 50
// only holds until the first refresh from the settings.
QSlider* opacitySlider(QWidget* parent, const char* name) {
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(name);
    slider->setMinimumWidth(50);
    slider->setRange(1, 100);
    slider->setValue(50);
    return slider;
}

QDoubleSpinBox* opacityBox(QWidget* parent, const char* name) {
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(name);
    box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    box->setMaximumWidth(50);
    box->setFrame(true);
    // Hides the arrows to fit the narrow box; the arrow keys and the wheel still step by one
    // percent.
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    box->setDecimals(2);
    // Up to eight times opaque: the gradient's alpha saturates sooner.
    box->setRange(0, 800);
    box->setSingleStep(1);
    box->setValue(100);
    box->setSuffix("%");
    return box;
}

QCheckBox* plainCheckBox(QWidget* parent, const char* name) {
    auto* box = new QCheckBox(parent);
    box->setObjectName(name);
    return box;
}

// A colour row and its opacity row, stacked.
QVBoxLayout* colourRows(const char* name, std::initializer_list<QWidget*> colour,
                        std::initializer_list<QWidget*> opacity, const char* colourRow, const char* opacityRow) {
    // Built without a parent: the caller must add the returned layout to another one, which then
    // owns it along with both rows. The widgets in each list appear from left to right in list
    // order.
    auto* rows = new QVBoxLayout();
    rows->setObjectName(name);
    rows->setSpacing(2);
    auto* first = new QHBoxLayout();
    first->setObjectName(colourRow);
    first->setSpacing(5);
    for (QWidget* w : colour) first->addWidget(w);
    // Sets no spacing of its own, so Qt takes it from the enclosing layout: 2 as built here, or
    // whatever the caller later puts on the returned layout.
    auto* second = new QHBoxLayout();
    second->setObjectName(opacityRow);
    for (QWidget* w : opacity) second->addWidget(w);
    rows->addLayout(first);
    rows->addLayout(second);
    return rows;
}

// A swatch filling its frame, bound to a shared colour of the settings.
QCurrentColorSwatchWidget* swatchIn(QWidget* page, QFrame* frame, std::shared_ptr<G3D::Color3> colour) {
    // The layout belongs to the frame, so adding the swatch moves it from the page, its first
    // parent, into the frame. From then on the frame owns it and hides or deletes it along with
    // itself.
    auto* layout = new QVBoxLayout(frame);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* swatch = new QCurrentColorSwatchWidget(page, std::move(colour), 68, 18, 10);
    layout->addWidget(swatch);
    return swatch;
}

} // namespace

QCanvasToolsGradientToolWidget::QCanvasToolsGradientToolWidget(QWidget* parent) : QCanvasToolsOptionPage(parent) {
    // Must come first: the frames, boxes and buttons used below are null until it has run.
    buildForm();
    colorASwatch = swatchIn(this, colorASwatchViewFrame, tools().gradientColorAPtr());
    colorBSwatch = swatchIn(this, colorBSwatchViewFrame, tools().gradientColorBPtr());

    // Connected only after the form has its starting values, so the 50 and 100 set while building
    // do not overwrite the stored opacities.
    connect(livePreviewCheckBox, &QCheckBox::toggled, this, &QCanvasToolsGradientToolWidget::setLivePreviewCheckBox);
    connect(fromCurrentColorAToolButton, &QToolButton::released, this,
            &QCanvasToolsGradientToolWidget::setFromCurrentColorAToolButton);
    connect(fromCurrentColorBToolButton, &QToolButton::released, this,
            &QCanvasToolsGradientToolWidget::setFromCurrentColorBToolButton);
    connect(opacityADoubleSpinBox, &QDoubleSpinBox::valueChanged, this,
            &QCanvasToolsGradientToolWidget::setOpacityADoubleSpinBox);
    connect(opacityAHorizontalSlider, &QSlider::valueChanged, this,
            &QCanvasToolsGradientToolWidget::setOpacityAHorizontalSlider);
    connect(opacityBDoubleSpinBox, &QDoubleSpinBox::valueChanged, this,
            &QCanvasToolsGradientToolWidget::setOpacityBDoubleSpinBox);
    connect(opacityBHorizontalSlider, &QSlider::valueChanged, this,
            &QCanvasToolsGradientToolWidget::setOpacityBHorizontalSlider);
    connect(behindCheckBox, &QCheckBox::toggled, this, &QCanvasToolsGradientToolWidget::setBehindCheckBox);
    connect(newLayerCheckBox, &QCheckBox::toggled, this, &QCanvasToolsGradientToolWidget::setNewLayerCheckBox);
}

void QCanvasToolsGradientToolWidget::buildForm() {
    setObjectName("CanvasToolsGradientToolWidget");
    resize(228, 229);
    setWindowTitle(formText("Form"));
    auto* verticalLayout_3 = new QVBoxLayout(this);
    verticalLayout_3->setObjectName("verticalLayout_3");
    verticalLayout_3->setSpacing(5);
    verticalLayout_3->setContentsMargins(4, 6, 4, 6);
    // A gap whose height cannot grow or shrink, so spare height goes to the expanding spacer at
    // the bottom of the page. It adds to the layout's own spacing of 5 on either side.
    auto fixedGap = [&](int w, int h) {
        verticalLayout_3->addItem(new QSpacerItem(w, h, QSizePolicy::Minimum, QSizePolicy::Fixed));
    };

    auto* widget = new QWidget(this);
    widget->setObjectName("widget");
    auto* preview = new QHBoxLayout(widget);
    preview->setObjectName("paintValueHorizontalLayout_12");
    preview->setSpacing(5);
    preview->setContentsMargins(0, 0, 0, 0);
    livePreviewLabel = rowLabel(widget, "livePreviewLabel", "Interactive Preview:", 100);
    preview->addWidget(livePreviewLabel);
    preview->addItem(new QSpacerItem(7, 5, QSizePolicy::Expanding, QSizePolicy::Minimum));
    livePreviewCheckBox = plainCheckBox(widget, "livePreviewCheckBox");
    livePreviewCheckBox->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    preview->addWidget(livePreviewCheckBox);
    preview->addItem(new QSpacerItem(10, 1, QSizePolicy::Expanding, QSizePolicy::Minimum));
    preview->addItem(new QSpacerItem(18, 13, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout_3->addWidget(widget);
    fixedGap(10, 2);

    label = rowLabel(this, "label", "Colour A:", 0);
    colorASwatchViewFrame = swatchFrame(this, "colorASwatchViewFrame");
    fromCurrentColorAToolButton = fromCurrentButton(this, "fromCurrentColorAToolButton");
    label_16 = rowLabel(this, "label_16", "Opacity A:", 0);
    label_16->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    opacityAHorizontalSlider = opacitySlider(this, "opacityAHorizontalSlider");
    opacityADoubleSpinBox = opacityBox(this, "opacityADoubleSpinBox");
    verticalLayout_3->addLayout(colourRows(
        "verticalLayout", {label, colorASwatchViewFrame, fromCurrentColorAToolButton},
        {label_16, opacityAHorizontalSlider, opacityADoubleSpinBox}, "horizontalLayout_2", "horizontalLayout"));
    fixedGap(10, 2);

    label_2 = rowLabel(this, "label_2", "Colour B:", 0);
    colorBSwatchViewFrame = swatchFrame(this, "colorBSwatchViewFrame");
    fromCurrentColorBToolButton = fromCurrentButton(this, "fromCurrentColorBToolButton");
    label_17 = rowLabel(this, "label_17", "Opacity B:", 0);
    label_17->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    opacityBHorizontalSlider = opacitySlider(this, "opacityBHorizontalSlider");
    opacityBDoubleSpinBox = opacityBox(this, "opacityBDoubleSpinBox");
    QVBoxLayout* b = colourRows("verticalLayout_2", {label_2, colorBSwatchViewFrame, fromCurrentColorBToolButton},
                                {label_17, opacityBHorizontalSlider, opacityBDoubleSpinBox}, "horizontalLayout_3",
                                "horizontalLayout_4");
    // A negative spacing drops the 2 set by colourRows and makes the layout inherit from its
    // parent, so the B rows stand 5 apart once added to verticalLayout_3. The B opacity row
    // inherits the same value.
    b->setSpacing(-1);
    verticalLayout_3->addLayout(b);
    fixedGap(2, 2);

    auto* widget_2 = new QWidget(this);
    widget_2->setObjectName("widget_2");
    auto* flags = new QHBoxLayout(widget_2);
    flags->setObjectName("paintValueHorizontalLayout_13");
    flags->setSpacing(5);
    flags->setContentsMargins(0, 0, 0, 0);
    behindLabel = rowLabel(widget_2, "behindLabel", "Behind:", 60);
    flags->addWidget(behindLabel);
    flags->addItem(new QSpacerItem(5, 5, QSizePolicy::Fixed, QSizePolicy::Minimum));
    behindCheckBox = plainCheckBox(widget_2, "behindCheckBox");
    flags->addWidget(behindCheckBox);
    flags->addItem(new QSpacerItem(5, 5, QSizePolicy::Expanding, QSizePolicy::Minimum));
    newLayerLabel = rowLabel(widget_2, "newLayerLabel", "New Layer:", 60);
    flags->addWidget(newLayerLabel);
    flags->addItem(new QSpacerItem(5, 5, QSizePolicy::Fixed, QSizePolicy::Minimum));
    newLayerCheckBox = plainCheckBox(widget_2, "newLayerCheckBox");
    flags->addWidget(newLayerCheckBox);
    flags->addItem(new QSpacerItem(40, 5, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout_3->addWidget(widget_2);

    // A row with nothing in it but a spacer; it shows no control.
    auto* widget_3 = new QWidget(this);
    widget_3->setObjectName("widget_3");
    auto* empty = new QHBoxLayout(widget_3);
    empty->setObjectName("paintValueHorizontalLayout_14");
    empty->setSpacing(5);
    empty->setContentsMargins(0, 0, 0, 0);
    empty->addItem(new QSpacerItem(40, 5, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout_3->addWidget(widget_3);
    // Takes up all spare height, which keeps the rows together at the top when the palette is
    // taller than the page.
    verticalLayout_3->addItem(new QSpacerItem(20, 2, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

// The multiplication stays in float on purpose of the result: 0.53f times 100.0f falls just under
// 53 and is cut to 52, and doing it in double or rounding would move the slider. The result isn't
// limited to the slider's range: 2.5 gives 250, which the slider itself then clamps to 100.
int QCanvasToolsGradientToolWidget::opacitySliderPosition(float opacity) {
    const float percent = opacity * 100.0f;
    return int(std::trunc(percent));
}

void QCanvasToolsGradientToolWidget::initTooltips() {
    // The trace is optional: nothing is written while the stream is null.
    if (out) *out << "QCanvasToolsGradientToolWidget::initTooltips" << std::endl;
    using canvastoolspage::setRichTip;
    const QString page = tr("Canvas_Gradient_Fill");
    // Each call gives the label and its controls the same tip, so hovering anywhere on the row
    // explains it. A control added to a row has to be added to its list here as well.
    setRichTip({livePreviewLabel, livePreviewCheckBox}, tr("Interactive Preview"),
               tr("Display a preview of the tool result when dragging in the Canvas Viewport."), page);
    setRichTip({label, colorASwatchViewFrame, fromCurrentColorAToolButton}, tr("Colour A"),
               tr("The Colour used at the 'Start' point of the gradient blending."), page);
    setRichTip({label_16, opacityAHorizontalSlider, opacityADoubleSpinBox}, tr("Opacity A"),
               tr("The Opacity used at the 'Start' point of the gradient blending."), page);
    setRichTip({label_2, colorBSwatchViewFrame, fromCurrentColorBToolButton}, tr("Colour B"),
               tr("The Colour used at the 'End' point of the gradient blending."), page);
    setRichTip({label_17, opacityBHorizontalSlider, opacityBDoubleSpinBox}, tr("Opacity B"),
               tr("The Opacity used at the 'End' point of the gradient blending."), page);
    setRichTip({behindLabel, behindCheckBox}, tr("Behind"),
               tr("Draw Gradient in transparent area behind existing layer content.\nWhen 'New Layer' option is "
                  "selected create the layer behind the current instead of Above."),
               page);
    setRichTip({newLayerLabel, newLayerCheckBox}, tr("New Layer"),
               tr("Draw Gradient in a Newly Created Layer instead of the Current Layer."), page);
}

void QCanvasToolsGradientToolWidget::updateUI() {
    // A hidden page is left stale, so whoever shows it has to call this again afterwards for the
    // stored values to appear.
    if (!isVisible()) return;
    CanvasToolsSettings& s = tools();
    colorASwatch->updateColor();
    colorBSwatch->updateColor();
    setWidgetValue(livePreviewCheckBox, s.gradientInteractivePreview(), true);
    // The final true keeps the widgets from signalling. Otherwise a refresh would write back what
    // the slider can show instead of what is stored: an opacity of 2.5 puts the slider at 100, and
    // its slot would then store 1.0.
    setWidgetValue(opacityAHorizontalSlider, opacitySliderPosition(s.gradientOpacityA()), true);
    setWidgetValue(opacityADoubleSpinBox, double(s.gradientOpacityA() * 100.0f), true);
    setWidgetValue(opacityBHorizontalSlider, opacitySliderPosition(s.gradientOpacityB()), true);
    setWidgetValue(opacityBDoubleSpinBox, double(s.gradientOpacityB() * 100.0f), true);
    setWidgetValue(behindCheckBox, s.gradientBehind(), true);
    setWidgetValue(newLayerCheckBox, s.gradientNewLayer(), true);
}

void QCanvasToolsGradientToolWidget::setLivePreviewCheckBox(bool checked) {
    tools().setGradientInteractivePreview(checked);
}

// Copies the tool's present colour once; later changes to that colour do not follow into the
// gradient. The swatch holds the shared colour it was given at construction, so it only needs
// telling to refresh.
void QCanvasToolsGradientToolWidget::setFromCurrentColorAToolButton() {
    tools().setGradientColorA(tools().currentToolColorRGB());
    colorASwatch->updateColor();
}

void QCanvasToolsGradientToolWidget::setFromCurrentColorBToolButton() {
    tools().setGradientColorB(tools().currentToolColorRGB());
    colorBSwatch->updateColor();
}

// Serves both A and B: the setter pointer picks the opacity and the slider is that opacity's
// partner. A box value of 250 stores 2.5 while the slider stops at 100; 0.5 stores 0.005 while the
// slider, cut to 0, rests at 1.
void QCanvasToolsGradientToolWidget::setOpacityFromBox(void (CanvasToolsSettings::*set)(const float&), QSlider* slider,
                                                       double value) {
    (tools().*set)(float(value / 100.0));
    // Set silently, or the slider's slot would store its clamped whole percent over the finer
    // value from the box. It is done here as well as in the refresh because the refresh does
    // nothing while the page is hidden.
    setWidgetValue(slider, int(std::trunc(value)), true);
    updateUI();
}

// The reverse direction: a position of 40 stores 0.4 and puts 40.00 in the box. Moving the slider
// replaces whatever the box held, so a value above 100 or with decimals is lost.
void QCanvasToolsGradientToolWidget::setOpacityFromSlider(void (CanvasToolsSettings::*set)(const float&),
                                                          QDoubleSpinBox* box, int value) {
    (tools().*set)(float(value) / 100.0f);
    setWidgetValue(box, double(value), true);
    // Reads the opacity back, so both widgets end up showing what the settings hold and not merely
    // what was dragged.
    updateUI();
}

void QCanvasToolsGradientToolWidget::setOpacityADoubleSpinBox(double value) {
    setOpacityFromBox(&CanvasToolsSettings::setGradientOpacityA, opacityAHorizontalSlider, value);
}

void QCanvasToolsGradientToolWidget::setOpacityAHorizontalSlider(int value) {
    setOpacityFromSlider(&CanvasToolsSettings::setGradientOpacityA, opacityADoubleSpinBox, value);
}

void QCanvasToolsGradientToolWidget::setOpacityBDoubleSpinBox(double value) {
    setOpacityFromBox(&CanvasToolsSettings::setGradientOpacityB, opacityBHorizontalSlider, value);
}

void QCanvasToolsGradientToolWidget::setOpacityBHorizontalSlider(int value) {
    setOpacityFromSlider(&CanvasToolsSettings::setGradientOpacityB, opacityBDoubleSpinBox, value);
}

// Stored independently of the new layer flag, and neither box disables the other, because the two
// combine: with both on, the new layer goes behind the current one.
void QCanvasToolsGradientToolWidget::setBehindCheckBox(bool checked) { tools().setGradientBehind(checked); }

void QCanvasToolsGradientToolWidget::setNewLayerCheckBox(bool checked) { tools().setGradientNewLayer(checked); }
