/*
 * Builds the levels form, with three input rows, two output rows and a luminance histogram, and
 * makes the effect or command from its values. The histogram is counted from the canvas layers and
 * drawn once, in the constructor, after setupUi() has made its label. The slots keep shadow,
 * midtone and highlight in ascending order by pushing the rows a new value has passed; the output
 * pair is kept in order the same way. A highlight slider stores 100 minus its value in hundredths,
 * so code that touches one has to convert.
 */
#include "UI/Dialogs/QEffectLevelsWidget.h"
#include "Application.h"
#include "Canvas.h"
#include "EffectCommands.h"
#include "EffectLevels.h"
#include "Layer.h"
#include "Panel.h"
#include "Project.h"
#include "Tile.h"
#include "UI/QWidgetUtils.h"
#include "UI/Workspaces/QCanvasGLWidget.h"
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QSlider>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// A fraction 0...1 as a slider position in hundredths, and back; the
// highlight sliders run inverted.
int sliderFrom(double value) { return int(value * 100.0); }
// A highlight of 0.75 is 75 hundredths and sits at position 25; the full value 1 sits at position
// 0.
int invertedSliderFrom(double value) { return 100 - sliderFrom(value); }
// The division is done in float, so 30 gives slightly more than 0.3. A box with two decimals
// rounds that to 0.30 when it is set.
double valueFrom(int position) { return double(float(position) / 100.0f); }

// A pushed row: both controls set without signals, so no slot runs.
void setRow(QDoubleSpinBox* box, QSlider* slider, double value, int position) {
    // The position comes separately from the value because only the caller knows whether the row
    // is inverted.
    setWidgetValue(box, value, true);
    setWidgetValue(slider, position, true);
}

// Makes one row and hands its layout, slider and box back through the reference parameters, which
// are the fields of the form struct. Slider position and box value are given separately and have
// to agree: an inverted row starts at position 0 with value 1.
void levelsRow(QWidget* form, QVBoxLayout* vertical, QHBoxLayout*& row, const char* rowName, QSlider*& slider,
               const char* sliderName, int sliderValue, bool inverted, QDoubleSpinBox*& box, const char* boxName,
               double value) {
    row = new QHBoxLayout();
    row->setObjectName(rowName);
    row->setSpacing(5);
    slider = new QSlider(form);
    slider->setObjectName(sliderName);
    slider->setRange(0, 100);
    slider->setValue(sliderValue);
    slider->setOrientation(Qt::Horizontal);
    // With both flags set, position 0 lies at the right end, and Page Up lowers the position,
    // which raises the fraction. To the user the row then behaves like the others.
    slider->setInvertedAppearance(inverted);
    slider->setInvertedControls(inverted);
    row->addWidget(slider);
    box = new QDoubleSpinBox(form);
    box->setObjectName(boxName);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    box->setDecimals(2);
    // The push logic relies on this range: any value taken from one box fits into every other box
    // without being clamped.
    box->setRange(0, 1);
    box->setSingleStep(0.1);
    box->setValue(value);
    row->addWidget(box);
    // The row was made without a parent; from here on the vertical layout owns it.
    vertical->addLayout(row);
}

QFrame* levelsFrame(QWidget* form, const char* name, int height) {
    auto* frame = new QFrame(form);
    frame->setObjectName(name);
    // The width of 257 and the histogram's height of 102 are each two pixels more than the 255 by
    // 100 image, which leaves one pixel on every side for the border.
    frame->setFixedSize(257, height);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    return frame;
}

} // namespace

void Ui_EffectLevelsWidget::setupUi(QWidget* form) {
    if (form->objectName().isEmpty()) form->setObjectName("EffectLevelsWidget");
    form->resize(313, 365);
    form->setMinimumSize(313, 0);
    // Minimum and maximum width are equal, so the form cannot be widened; only its height can
    // grow.
    form->setMaximumSize(313, 16777215);
    verticalLayout = new QVBoxLayout(form);
    verticalLayout->setObjectName("verticalLayout");
    verticalLayout->setSpacing(2);
    verticalLayout->setContentsMargins(10, 10, 10, 10);
    inputLabel = new QLabel(form);
    inputLabel->setObjectName("inputLabel");
    verticalLayout->addWidget(inputLabel);
    verticalSpacer_2 = new QSpacerItem(10, 10, QSizePolicy::Minimum, QSizePolicy::Fixed);
    verticalLayout->addItem(verticalSpacer_2);
    frame = levelsFrame(form, "frame", 102);
    horizontalLayout_6 = new QHBoxLayout(frame);
    horizontalLayout_6->setObjectName("horizontalLayout_6");
    horizontalLayout_6->setSpacing(0);
    // Without margins and spacing the histogram image fits exactly inside the frame's border.
    horizontalLayout_6->setContentsMargins(0, 0, 0, 0);
    histogramLabel = new QLabel(frame);
    histogramLabel->setObjectName("histogramLabel");
    horizontalLayout_6->addWidget(histogramLabel);
    verticalLayout->addWidget(frame);
    levelsRow(form, verticalLayout, horizontalLayout, "horizontalLayout", inShadowHorizontalSlider,
              "inShadowHorizontalSlider", 0, false, inShadowDoubleSpinBox, "inShadowDoubleSpinBox", 0);
    levelsRow(form, verticalLayout, horizontalLayout_2, "horizontalLayout_2", inMidtoneHorizontalSlider,
              "inMidtoneHorizontalSlider", 50, false, inMidtoneDoubleSpinBox, "inMidtoneDoubleSpinBox", 0.5);
    // Starts at the right end: position 0 of an inverted slider stands for the value 1.
    levelsRow(form, verticalLayout, horizontalLayout_3, "horizontalLayout_3", inHighlightHorizontalSlider,
              "inHighlightHorizontalSlider", 0, true, inHighlightDoubleSpinBox, "inHighlightDoubleSpinBox", 1);
    verticalSpacer_3 = new QSpacerItem(10, 10, QSizePolicy::Minimum, QSizePolicy::Fixed);
    verticalLayout->addItem(verticalSpacer_3);
    outputLabel = new QLabel(form);
    outputLabel->setObjectName("outputLabel");
    verticalLayout->addWidget(outputLabel);
    verticalSpacer_4 = new QSpacerItem(10, 10, QSizePolicy::Minimum, QSizePolicy::Fixed);
    verticalLayout->addItem(verticalSpacer_4);
    outFrame = levelsFrame(form, "outFrame", 17);
    verticalLayout->addWidget(outFrame);
    levelsRow(form, verticalLayout, horizontalLayout_4, "horizontalLayout_4", outShadowHorizontalSlider,
              "outShadowHorizontalSlider", 0, false, outShadowDoubleSpinBox, "outShadowDoubleSpinBox", 0);
    levelsRow(form, verticalLayout, horizontalLayout_5, "horizontalLayout_5", outHighlightHorizontalSlider,
              "outHighlightHorizontalSlider", 0, true, outHighlightDoubleSpinBox, "outHighlightDoubleSpinBox", 1);
    verticalSpacer = new QSpacerItem(20, 12, QSizePolicy::Minimum, QSizePolicy::Expanding);
    verticalLayout->addItem(verticalSpacer);

    form->setWindowTitle(QCoreApplication::translate("EffectLevelsWidget", "Form"));
    inputLabel->setText(QCoreApplication::translate("EffectLevelsWidget", "Input Levels (Shadow/Midtone/Highlight):"));
    outputLabel->setText(QCoreApplication::translate("EffectLevelsWidget", "Output Levels (Shadow/Highlight):"));
    for (QDoubleSpinBox* box : {inShadowDoubleSpinBox, inMidtoneDoubleSpinBox, inHighlightDoubleSpinBox,
                                outShadowDoubleSpinBox, outHighlightDoubleSpinBox})
        box->setSuffix(QString());
}

// Adds the layer's pixels to the counts without clearing them, so several layers can be summed up
// in one histogram. The caller has to start from zeroed counts.
void addToLevelsHistogram(const Layer& layer, LevelsHistogram& counts) {
    if (layer.type() != LayerType::Bitmap) return;
    for (const auto& [key, tile] : layer.tiles()) {
        // Tiles without pixel data add nothing, not even to the black entry.
        if (!tile || tile->empty || !tile->pixels) continue;
        const size_t pixels = size_t(tile->size) * size_t(tile->size);
        const uint8_t* p = tile->pixels;
        for (size_t i = 0; i < pixels; ++i, p += 4) {
            // A fully transparent pixel would otherwise count as black, and the empty parts of a
            // layer would dominate the histogram.
            if (p[3] == 0) continue;
            const float a = float(p[3]) / 255.0f;
            // Colours are weighted by their alpha and cut to whole numbers before the luminance is
            // taken. A pixel of 200, 100, 50 with alpha 128 becomes 100, 50, 25, has a luminance
            // of 58.8 and counts in entry 58.
            const int r = int(float(p[0]) * a), g = int(float(p[1]) * a), b = int(float(p[2]) * a);
            const double luminance = 0.2126 * r + 0.7152 * g + 0.0722 * b;
            // The three weights add up to 1, so the luminance stays within 0 to 255; the mask
            // keeps the index in that range whatever the rounding.
            ++counts[size_t(int(luminance) & 0xFF)];
        }
    }
}

// Draws black bars on white, one column per entry, scaled so that the largest count would fill the
// full height.
QImage levelsHistogramImage(const LevelsHistogram& counts) {
    QImage image(255, 100, QImage::Format_RGBA8888);
    image.fill(QColor(255, 255, 255, 255));
    const uint64_t largest = *std::max_element(counts.begin(), counts.end());
    // With nothing counted the image stays white; going on would divide by zero.
    if (largest == 0) return image;
    for (int c = 0; c < 255; ++c) {
        // Counts stay far below 2^57, so the product cannot overflow.
        const int height = int(counts[size_t(c)] * 100 / largest);
        // Row 0 is the top, so bars are filled from 100 - height down to the bottom. With a
        // largest count of 400, a count of 100 gets height 25 and fills rows 75 to 99; a count
        // below 4 gets no bar.
        for (int y = 100 - height; y < 100; ++y) {
            // Four bytes per pixel, as set by the RGBA8888 format above.
            uchar* px = image.scanLine(y) + size_t(c) * 4;
            px[0] = px[1] = px[2] = 0;
            px[3] = 255;
        }
    }
    return image;
}

// The order matters: setupUi() creates the label that drawHistogram() fills, and the signals are
// connected last, when the form is complete.
QEffectLevelsWidget::QEffectLevelsWidget(QWidget* parent) : QEffectWidget(parent) {
    m_ui.setupUi(this);
    m_ui.inputLabel->setStyleSheet("font-weight: bold;");
    m_ui.outputLabel->setStyleSheet("font-weight: bold;");
    drawHistogram();
    // A ramp from black on the left to white on the right, in the same direction as the output
    // sliders below it.
    m_ui.outFrame->setStyleSheet("background-color: qlineargradient(spread:pad, x1:0,y1:0, x2:1,y2:0, stop:0 "
                                 "rgba(0,0,0,255), stop:01 rgba(255,255,255,255));");
    connect(m_ui.inShadowDoubleSpinBox, &QDoubleSpinBox::valueChanged, this,
            &QEffectLevelsWidget::setInShadowDoubleSpinBox);
    connect(m_ui.inShadowHorizontalSlider, &QSlider::valueChanged, this,
            &QEffectLevelsWidget::setInShadowHorizontalSlider);
    connect(m_ui.inMidtoneDoubleSpinBox, &QDoubleSpinBox::valueChanged, this,
            &QEffectLevelsWidget::setInMidtoneDoubleSpinBox);
    connect(m_ui.inMidtoneHorizontalSlider, &QSlider::valueChanged, this,
            &QEffectLevelsWidget::setInMidtoneHorizontalSlider);
    connect(m_ui.inHighlightDoubleSpinBox, &QDoubleSpinBox::valueChanged, this,
            &QEffectLevelsWidget::setInHighlightDoubleSpinBox);
    connect(m_ui.inHighlightHorizontalSlider, &QSlider::valueChanged, this,
            &QEffectLevelsWidget::setInHighlightHorizontalSlider);
    connect(m_ui.outShadowDoubleSpinBox, &QDoubleSpinBox::valueChanged, this,
            &QEffectLevelsWidget::setOutShadowDoubleSpinBox);
    connect(m_ui.outShadowHorizontalSlider, &QSlider::valueChanged, this,
            &QEffectLevelsWidget::setOutShadowHorizontalSlider);
    connect(m_ui.outHighlightDoubleSpinBox, &QDoubleSpinBox::valueChanged, this,
            &QEffectLevelsWidget::setOutHighlightDoubleSpinBox);
    connect(m_ui.outHighlightHorizontalSlider, &QSlider::valueChanged, this,
            &QEffectLevelsWidget::setOutHighlightHorizontalSlider);
}

QEffectLevelsWidget::~QEffectLevelsWidget() = default;

QString QEffectLevelsWidget::effectName() const { return tr("Levels"); }

void QEffectLevelsWidget::drawHistogram() {
    // Zeroed here, because the counting only adds. If there is no application, project, panel or
    // canvas, the counts stay zero and the label shows a plain white image.
    LevelsHistogram counts{};
    Application* app = Application::current();
    Project* project = app ? app->project() : nullptr;
    std::shared_ptr<Panel> panel = project ? project->currentPanel() : nullptr;
    if (Canvas* canvas = panel ? panel->canvas(true) : nullptr) {
        // The layers the preview and the command will change.
        if (QCanvasGLWidget* view = canvasGLWidget()) view->allocateTempLayers();
        // The temporary layers have to be allocated before this call asks for them. Only their ids
        // are used: the pixels come from the canvas layer of the same id, not from the copy.
        for (const auto& [uuid, copy] : project->getTempReplaceLayers(panel->uuid(), true))
            if (std::shared_ptr<Layer> layer = canvas->getLayer(uuid)) addToLevelsHistogram(*layer, counts);
    }
    m_ui.histogramLabel->setPixmap(QPixmap::fromImage(levelsHistogramImage(counts)));
}

// The values come from the boxes, which hold plain fractions in all rows, whereas the two
// highlight sliders run backwards. All five are floats, so their order has to be checked by eye:
// input shadow, midtone, highlight, then output shadow, highlight.
std::shared_ptr<Effect> QEffectLevelsWidget::createEffect() {
    return std::make_shared<EffectLevels>(
        float(m_ui.inShadowDoubleSpinBox->value()), float(m_ui.inMidtoneDoubleSpinBox->value()),
        float(m_ui.inHighlightDoubleSpinBox->value()), float(m_ui.outShadowDoubleSpinBox->value()),
        float(m_ui.outHighlightDoubleSpinBox->value()), nullptr, nullptr, nullptr);
}

std::shared_ptr<Command> QEffectLevelsWidget::createCommand(const std::string& panelUuid,
                                                            const std::vector<std::string>& layerUuids) {
    // Same values and order as in createEffect(); keep the two in step.
    return std::make_shared<EffectLevelsCommand>(
        panelUuid, layerUuids, float(m_ui.inShadowDoubleSpinBox->value()), float(m_ui.inMidtoneDoubleSpinBox->value()),
        float(m_ui.inHighlightDoubleSpinBox->value()), float(m_ui.outShadowDoubleSpinBox->value()),
        float(m_ui.outHighlightDoubleSpinBox->value()));
}

// Each slot mirrors its row, pushes the neighbours its value passed (all
// with signals blocked, so no further slot runs) and asks for one preview.

void QEffectLevelsWidget::setInShadowDoubleSpinBox(double v) {
    // The shadow can only push upwards. With midtone 0.5 and highlight 0.6, a shadow of 0.75 moves
    // both to 0.75, with the midtone slider at 75 and the highlight slider at 25. An equal value
    // pushes nothing.
    setWidgetValue(m_ui.inShadowHorizontalSlider, sliderFrom(v), true);
    if (v > m_ui.inMidtoneDoubleSpinBox->value())
        setRow(m_ui.inMidtoneDoubleSpinBox, m_ui.inMidtoneHorizontalSlider, v, sliderFrom(v));
    if (v > m_ui.inHighlightDoubleSpinBox->value())
        setRow(m_ui.inHighlightDoubleSpinBox, m_ui.inHighlightHorizontalSlider, v, invertedSliderFrom(v));
    // Asked for last, once all pushed rows hold their final values.
    updatePreview();
}

void QEffectLevelsWidget::setInShadowHorizontalSlider(int n) {
    const double v = valueFrom(n);
    setWidgetValue(m_ui.inShadowDoubleSpinBox, v, true);
    // Slider slots compare whole positions, so the rounding of v plays no part in the decision.
    if (n > m_ui.inMidtoneHorizontalSlider->value())
        setRow(m_ui.inMidtoneDoubleSpinBox, m_ui.inMidtoneHorizontalSlider, v, n);
    // The highlight position is turned back first: at position 30 it stands for 70, so a shadow of
    // 80 pushes it to 0.80, position 20.
    if (n > 100 - m_ui.inHighlightHorizontalSlider->value())
        setRow(m_ui.inHighlightDoubleSpinBox, m_ui.inHighlightHorizontalSlider, v, 100 - n);
    updatePreview();
}

// The midtone can push either way, down on the shadow or up on the highlight. As long as those two
// are in order, at most one of the tests holds.
void QEffectLevelsWidget::setInMidtoneDoubleSpinBox(double v) {
    setWidgetValue(m_ui.inMidtoneHorizontalSlider, sliderFrom(v), true);
    if (m_ui.inShadowDoubleSpinBox->value() > v)
        setRow(m_ui.inShadowDoubleSpinBox, m_ui.inShadowHorizontalSlider, v, sliderFrom(v));
    if (v > m_ui.inHighlightDoubleSpinBox->value())
        setRow(m_ui.inHighlightDoubleSpinBox, m_ui.inHighlightHorizontalSlider, v, invertedSliderFrom(v));
    updatePreview();
}

void QEffectLevelsWidget::setInMidtoneHorizontalSlider(int n) {
    const double v = valueFrom(n);
    setWidgetValue(m_ui.inMidtoneDoubleSpinBox, v, true);
    if (n < m_ui.inShadowHorizontalSlider->value())
        setRow(m_ui.inShadowDoubleSpinBox, m_ui.inShadowHorizontalSlider, v, n);
    if (n > 100 - m_ui.inHighlightHorizontalSlider->value())
        setRow(m_ui.inHighlightDoubleSpinBox, m_ui.inHighlightHorizontalSlider, v, 100 - n);
    updatePreview();
}

// The highlight only pushes downwards. From the starting values, 0.25 puts its own slider at 75
// and pulls the midtone from 0.5 to 0.25, while the shadow at 0 stays.
void QEffectLevelsWidget::setInHighlightDoubleSpinBox(double v) {
    setWidgetValue(m_ui.inHighlightHorizontalSlider, invertedSliderFrom(v), true);
    if (m_ui.inShadowDoubleSpinBox->value() > v)
        setRow(m_ui.inShadowDoubleSpinBox, m_ui.inShadowHorizontalSlider, v, sliderFrom(v));
    if (m_ui.inMidtoneDoubleSpinBox->value() > v)
        setRow(m_ui.inMidtoneDoubleSpinBox, m_ui.inMidtoneHorizontalSlider, v, sliderFrom(v));
    updatePreview();
}

void QEffectLevelsWidget::setInHighlightHorizontalSlider(int n) {
    // From here on e is the value in hundredths, directly comparable with the shadow and midtone
    // positions: n = 75 means e = 25 and v = 0.25.
    const int e = 100 - n;
    const double v = valueFrom(e);
    setWidgetValue(m_ui.inHighlightDoubleSpinBox, v, true);
    if (e < m_ui.inShadowHorizontalSlider->value())
        setRow(m_ui.inShadowDoubleSpinBox, m_ui.inShadowHorizontalSlider, v, e);
    if (e < m_ui.inMidtoneHorizontalSlider->value())
        setRow(m_ui.inMidtoneDoubleSpinBox, m_ui.inMidtoneHorizontalSlider, v, e);
    updatePreview();
}

// The output pair is independent of the input rows: it only keeps its own shadow from exceeding
// its highlight.
void QEffectLevelsWidget::setOutShadowDoubleSpinBox(double v) {
    setWidgetValue(m_ui.outShadowHorizontalSlider, sliderFrom(v), true);
    if (v > m_ui.outHighlightDoubleSpinBox->value())
        setRow(m_ui.outHighlightDoubleSpinBox, m_ui.outHighlightHorizontalSlider, v, invertedSliderFrom(v));
    updatePreview();
}

void QEffectLevelsWidget::setOutShadowHorizontalSlider(int n) {
    const double v = valueFrom(n);
    setWidgetValue(m_ui.outShadowDoubleSpinBox, v, true);
    // With the highlight slider at 50, a shadow of 60 exceeds it and moves it to 0.60, position
    // 40.
    if (n > 100 - m_ui.outHighlightHorizontalSlider->value())
        setRow(m_ui.outHighlightDoubleSpinBox, m_ui.outHighlightHorizontalSlider, v, 100 - n);
    updatePreview();
}

void QEffectLevelsWidget::setOutHighlightDoubleSpinBox(double v) {
    setWidgetValue(m_ui.outHighlightHorizontalSlider, invertedSliderFrom(v), true);
    // Pulls the shadow down to the new highlight, so the two are equal afterwards instead of
    // crossed.
    if (m_ui.outShadowDoubleSpinBox->value() > v)
        setRow(m_ui.outShadowDoubleSpinBox, m_ui.outShadowHorizontalSlider, v, sliderFrom(v));
    updatePreview();
}

void QEffectLevelsWidget::setOutHighlightHorizontalSlider(int n) {
    const int e = 100 - n;
    const double v = valueFrom(e);
    setWidgetValue(m_ui.outHighlightDoubleSpinBox, v, true);
    // Compared in hundredths after the inversion: n = 70 gives e = 30, so a shadow at 45 drops to
    // 0.30, position 30.
    if (e < m_ui.outShadowHorizontalSlider->value())
        setRow(m_ui.outShadowDoubleSpinBox, m_ui.outShadowHorizontalSlider, v, e);
    updatePreview();
}
