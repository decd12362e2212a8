/*
 * Builds the colour picker panel and carries the colour both ways between its controls and the
 * canvas tool settings. A user edit ends in a method that stores the colour in the settings and
 * then calls Application::updateColor(); updateUI() goes the other way, reading the settings and
 * filling the picker and slider group in view. Two numbers, m_pickerType and m_sliderType, choose
 * what is in view, and a new choice marks the window layout as pending for updateUI() to redo.
 * updateUI() writes colour values with the controls' signals blocked, since a live signal would be
 * taken for a new edit.
 */
#include "UI/Palettes/QColorPickerPaletteWidget.h"
#include "Application.h"
#include "CanvasToolsSettings.h"
#include "QuillCoreStreams.h"
#include "UI/Colors/ColorPickerRules.h"
#include "QCustomApplication.h"
#include "UI/Colors/QColorCubePickerWidget.h"
#include "UI/Colors/QColorDiscPickerWidget.h"
#include "UI/Colors/QColorWheelPickerWidget.h"
#include "UI/Workspaces/QTabletOverrideEventFilter.h"
#include "UI/QWidgetUtils.h"
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QSlider>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>
#include <ostream>

namespace {

// Index 0, 1, 2 means red, green, blue here, in the widget arrays and in writeChannel() and
// channelOf(); the orders must stay the same.
const char* const channelNames[3] = {"Red:", "Green:", "Blue:"};

// The frame comes with its own QVBoxLayout, which sliderRow() relies on. Of the fixed height of
// 70, the margins of 3 above and below leave at most 64 pixels, about 21 for each of three rows.
QFrame* sliderFrame(QWidget* form, const char* name) {
    auto* frame = new QFrame(form);
    frame->setObjectName(name);
    frame->setFixedHeight(70);
    frame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* rows = new QVBoxLayout(frame);
    rows->setSpacing(0);
    rows->setContentsMargins(3, 3, 3, 3);
    return frame;
}

// One row: label, a 5 x 5 spacer, the percent slider and the value field.
QSlider* sliderRow(QFrame* frame, const QString& labelText, QLabel*& label, QWidget* field) {
    // The row has no parent while it is being filled; addLayout() below hands it to the frame's
    // layout. The new label goes back through the reference parameter, the slider as the return
    // value.
    auto* row = new QHBoxLayout();
    row->setSpacing(5);
    label = new QLabel(QObject::tr(labelText.toUtf8().constData()), frame);
    label->setFixedWidth(40);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(label);
    row->addItem(new QSpacerItem(5, 5, QSizePolicy::Fixed, QSizePolicy::Fixed));
    auto* slider = new QSlider(Qt::Horizontal, frame);
    slider->setRange(0, 100);
    slider->setValue(100);
    row->addWidget(slider);
    // The callers create the field without a parent, so this is where the frame becomes its owner
    // and will delete it.
    field->setParent(frame);
    row->addWidget(field);
    // The cast is unchecked: the frame must come from sliderFrame(), which installs a QVBoxLayout.
    static_cast<QVBoxLayout*>(frame->layout())->addLayout(row);
    return slider;
}

// Creates the label and the combo box as children of the form and returns them through the
// reference parameters. The returned row is not owned by anything until the caller adds it to a
// layout.
QHBoxLayout* comboRow(QWidget* form, QLabel*& label, QComboBox*& combo, const char* labelName, const char* text,
                      const char* comboName) {
    auto* row = new QHBoxLayout();
    row->setSpacing(0);
    row->setContentsMargins(5, 0, 5, 0);
    label = new QLabel(QObject::tr(text), form);
    label->setObjectName(labelName);
    label->setFixedWidth(50);
    combo = new QComboBox(form);
    combo->setObjectName(comboName);
    row->addWidget(label);
    row->addWidget(combo);
    return row;
}

} // namespace

void Ui_ColorPickerPaletteWidget::setupUi(QWidget* form) {
    form->setObjectName("ColorPickerPaletteWidget");
    form->resize(285, 420);
    verticalLayout = new QVBoxLayout(form);
    verticalLayout->setObjectName("verticalLayout");
    verticalLayout->setSpacing(4);
    verticalLayout->setContentsMargins(3, 5, 3, 5);
    verticalLayout->addLayout(comboRow(form, pickerLabel, pickerComboBox, "pickerLabel", "Picker:", "pickerComboBox"));
    auto pickerFrame = [form](const char* name) {
        auto* frame = new QFrame(form);
        frame->setObjectName(name);
        frame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        return frame;
    };
    discWheelViewFrame = pickerFrame("discWheelViewFrame");
    triangleWheelViewFrame = pickerFrame("triangleWheelViewFrame");
    hueCubeViewFrame = pickerFrame("hueCubeViewFrame");
    // The three picker frames are stacked in one column. A hidden widget takes no room in a Qt
    // layout, so the one that updateUI() shows sits directly under the picker menu.
    verticalLayout->addWidget(discWheelViewFrame);
    verticalLayout->addWidget(triangleWheelViewFrame);
    verticalLayout->addWidget(hueCubeViewFrame);
    verticalLayout->addLayout(
        comboRow(form, slidersLabel, sliderComboBox, "slidersLabel", "Sliders:", "sliderComboBox"));

    rgbSliderViewFrame = sliderFrame(form, "rgbSliderViewFrame");
    rgb8bitSliderViewFrame = sliderFrame(form, "rgb8bitSliderViewFrame");
    rgbHexSliderViewFrame = sliderFrame(form, "rgbHexSliderViewFrame");
    hsvSliderViewFrame = sliderFrame(form, "hsvSliderViewFrame");
    const char* const colours[3] = {"Red", "Green", "Blue"};
    for (int c = 0; c < 3; ++c) {
        auto* percent = new QDoubleSpinBox();
        percent->setObjectName(QString("rgbSlider%1DoubleSpinBox").arg(colours[c]));
        percent->setFixedWidth(40);
        percent->setMaximumHeight(15);
        percent->setButtonSymbols(QAbstractSpinBox::NoButtons);
        percent->setDecimals(1);
        // The maximum has to be raised before the value is set: a QDoubleSpinBox starts with a
        // maximum of 99.99 and would cut 100 down to it.
        percent->setMaximum(100);
        percent->setSingleStep(1);
        percent->setValue(100);
        percent->setSuffix("%");
        rgbSliderDoubleSpinBoxes[c] = percent;
        rgbSliderHorizontalSliders[c] = sliderRow(rgbSliderViewFrame, channelNames[c], rgbSliderLabels[c], percent);
        rgbSliderHorizontalSliders[c]->setObjectName(QString("rgbSlider%1HorizontalSlider").arg(colours[c]));

        auto* eight = new QSpinBox();
        eight->setObjectName(QString("rgb8bitSlider%1SpinBox").arg(colours[c]));
        eight->setFixedWidth(40);
        eight->setMaximumHeight(15);
        eight->setButtonSymbols(QAbstractSpinBox::NoButtons);
        // Without this the QSpinBox default maximum of 99 would cut off larger channel values, so
        // 200 would become 99.
        eight->setMaximum(255);
        rgb8bitSliderSpinBoxes[c] = eight;
        rgb8bitSliderHorizontalSliders[c] =
            sliderRow(rgb8bitSliderViewFrame, channelNames[c], rgb8bitSliderLabels[c], eight);
        rgb8bitSliderHorizontalSliders[c]->setObjectName(QString("rgb8bitSlider%1HorizontalSlider").arg(colours[c]));

        auto* hex = new QLineEdit();
        hex->setObjectName(QString("rgbHexSlider%1LineEdit").arg(colours[c]));
        hex->setFixedSize(40, 15);
        // Two hexadecimal digits cover one 8-bit channel, 00 to FF.
        hex->setMaxLength(2);
        rgbHexSliderLineEdits[c] = hex;
        rgbHexSliderHorizontalSliders[c] =
            sliderRow(rgbHexSliderViewFrame, channelNames[c], rgbHexSliderLabels[c], hex);
        rgbHexSliderHorizontalSliders[c]->setObjectName(QString("rgbHexSlider%1HorizontalSlider").arg(colours[c]));
    }
    const char* const hsvNames[3] = {"Hue:", "Saturation:", "Value:"};
    for (int c = 0; c < 3; ++c) {
        auto* percent = new QDoubleSpinBox();
        percent->setButtonSymbols(QAbstractSpinBox::NoButtons);
        percent->setDecimals(1);
        percent->setMaximum(100);
        percent->setSuffix("%");
        QLabel* label = nullptr;
        sliderRow(hsvSliderViewFrame, hsvNames[c], label, percent);
    }
    for (QFrame* frame : {rgbSliderViewFrame, rgb8bitSliderViewFrame, rgbHexSliderViewFrame, hsvSliderViewFrame})
        verticalLayout->addWidget(frame);
    // Takes up spare height at the bottom, so the rows above stay together at the top.
    verticalLayout->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

QColorPickerPaletteWidget::QColorPickerPaletteWidget(QWidget* parent) : QPaletteWidget(parent) {
    m_ui.setupUi(this);
    m_ui.verticalLayout->setSpacing(6);
    for (QFrame* frame : {m_ui.discWheelViewFrame, m_ui.triangleWheelViewFrame, m_ui.hueCubeViewFrame,
                          m_ui.rgbSliderViewFrame, m_ui.rgb8bitSliderViewFrame, m_ui.rgbHexSliderViewFrame}) {
        frame->setFrameShape(QFrame::Box);
        frame->setFrameShadow(QFrame::Sunken);
        frame->setLineWidth(1);
    }
    // Gives a frame a layout without margins. With centred set, two equally stretching spacers
    // keep the picker in the middle; without it the picker gets the full width, as the cube picker
    // does.
    auto pickerLayout = [](QFrame* frame, QWidget* picker, bool centred) {
        auto* layout = new QHBoxLayout(frame);
        layout->setSpacing(0);
        layout->setContentsMargins(0, 0, 0, 0);
        if (centred) layout->addItem(new QSpacerItem(1, 1, QSizePolicy::Expanding, QSizePolicy::Minimum));
        layout->addWidget(picker);
        if (centred) layout->addItem(new QSpacerItem(1, 1, QSizePolicy::Expanding, QSizePolicy::Minimum));
    };
    m_discPicker = new QColorDiscPickerWidget(m_ui.discWheelViewFrame);
    m_wheelPicker = new QColorWheelPickerWidget(m_ui.triangleWheelViewFrame);
    m_cubePicker = new QColorCubePickerWidget(m_ui.hueCubeViewFrame);
    m_discPicker->setMinimumSize(m_discPicker->minimumSizeHint());
    m_wheelPicker->setMinimumSize(m_wheelPicker->minimumSizeHint());
    pickerLayout(m_ui.discWheelViewFrame, m_discPicker, true);
    pickerLayout(m_ui.triangleWheelViewFrame, m_wheelPicker, true);
    pickerLayout(m_ui.hueCubeViewFrame, m_cubePicker, false);
    // The pickers follow the pen as they follow a mouse.
    if (auto* app = qobject_cast<QCustomApplication*>(QCoreApplication::instance()))
        if (QObject* filter = app->tabletOverrideFilter(0))
            for (QWidget* picker : {static_cast<QWidget*>(m_discPicker), static_cast<QWidget*>(m_wheelPicker),
                                    static_cast<QWidget*>(m_cubePicker)})
                picker->installEventFilter(filter);
    // A fixed height overrides the vertically expanding policy set in setupUi(), so a picker frame
    // keeps its height however tall the palette is.
    m_ui.discWheelViewFrame->setFixedHeight(175);
    m_ui.triangleWheelViewFrame->setFixedHeight(175);
    m_ui.hueCubeViewFrame->setFixedHeight(100);
    m_ui.pickerLabel->setStyleSheet("color: #dadada;");
    m_ui.slidersLabel->setStyleSheet("color: #dadada;");
    // The position of an entry is the picker type: 0 hides the pickers, 1 is the disc, 2 the
    // wheel, 3 the cube. saveUISettings() stores that number, so reordering the entries would
    // change what saved settings mean.
    for (const char* text : {"Hidden", "Colour Wheel", "Classic Wheel", "Box Slider"})
        m_ui.pickerComboBox->addItem(tr(text));
    // The position is the slider type, also stored in the settings: 0 hidden, 1 percent, 2 8-bit,
    // 3 hexadecimal.
    for (const char* text : {"Hidden", "RGB Percentage", "RGB 8bit Value", "RGB Hex Value"})
        m_ui.sliderComboBox->addItem(tr(text));

    // Brings the widgets in line with the default types and the current colour. It needs the
    // pickers and the menu entries made above.
    updateUI();
    initTooltips();

    // The connections come last on purpose. The first item added to an empty combo box becomes
    // current and emits currentIndexChanged(0), which would reset m_pickerType from 1 to 0, and
    // the starting values set in setupUi() would be written into the tool colour.
    connect(m_ui.pickerComboBox, &QComboBox::currentIndexChanged, this, &QColorPickerPaletteWidget::setPickerComboBox);
    connect(m_ui.sliderComboBox, &QComboBox::currentIndexChanged, this, &QColorPickerPaletteWidget::setSliderComboBox);
    connect(m_discPicker, &QColorDiscPickerWidget::colorHSVChange, this,
            &QColorPickerPaletteWidget::setColorPickerWidget);
    connect(m_wheelPicker, &QColorWheelPickerWidget::colorHSVChange, this,
            &QColorPickerPaletteWidget::setColorPickerWidget);
    connect(m_cubePicker, &QColorCubePickerWidget::colorHSVChange, this,
            &QColorPickerPaletteWidget::setHueCubePickerWidget);
    for (int c = 0; c < 3; ++c) {
        connect(m_ui.rgbSliderDoubleSpinBoxes[c], &QDoubleSpinBox::valueChanged, this,
                [this, c](double v) { setPercentSpinBox(c, v); });
        connect(m_ui.rgbSliderHorizontalSliders[c], &QSlider::valueChanged, this,
                [this, c](int v) { setPercentSlider(c, v); });
        connect(m_ui.rgb8bitSliderSpinBoxes[c], &QSpinBox::valueChanged, this,
                [this, c](int v) { set8bitSpinBox(c, v); });
        connect(m_ui.rgb8bitSliderHorizontalSliders[c], &QSlider::valueChanged, this,
                [this, c](int v) { set8bitSlider(c, v); });
        connect(m_ui.rgbHexSliderHorizontalSliders[c], &QSlider::valueChanged, this,
                [this, c](int v) { setHexSlider(c, v); });
        // textEdited is emitted for typing but not for setText(), so hexadecimal text written by
        // the program does not come back as an edit.
        connect(m_ui.rgbHexSliderLineEdits[c], &QLineEdit::textEdited, this,
                [this, c](const QString& text) { setHexLineEdit(c, text); });
    }
}

QColorPickerPaletteWidget::~QColorPickerPaletteWidget() = default;

QString QColorPickerPaletteWidget::description() const {
    return "Quickly and accurately select the current Canvas workspace tool colour. ";
}

// The height depends on which picker and which sliders are in view, so it changes with either
// type. That is why the two combo slots request a new window layout.
QSize QColorPickerPaletteWidget::minimumPaletteSize() const {
    return QSize(220, ColorPickerRules::pickerPaletteMinimumHeight(m_pickerType, m_sliderType));
}

// An index outside 0 to 3, such as the -1 a combo box reports when it has no current entry, leaves
// the type as it was. The flag must be set before updateUI(), which acts on it and clears it.
void QColorPickerPaletteWidget::setPickerComboBox(int index) {
    if (index >= 0 && index <= 3) m_pickerType = index;
    m_layoutPending = true;
    updateUI();
}

void QColorPickerPaletteWidget::setSliderComboBox(int index) {
    if (index >= 0 && index <= 4) m_sliderType = index;
    m_layoutPending = true;
    updateUI();
}

void QColorPickerPaletteWidget::setColorPickerWidget(const G3D::Vector3& hsv) {
    Application* app = Application::current();
    if (!app) return;
    std::shared_ptr<CanvasToolsSettings> settings = app->canvasToolsSettings();
    // Each component is limited to 0 to 1 before it is stored.
    settings->setCurrentToolColorHSV(hsv.clamp(0.0f, 1.0f));
    // The refresh writes the colour back into the pickers; the one that sent
    // it must not answer again.
    const bool blocked = m_wheelPicker->blockSignals(true);
    app->updateColor();
    m_wheelPicker->blockSignals(blocked);
}

void QColorPickerPaletteWidget::setHueCubePickerWidget(const G3D::Vector3& hsv) {
    Application* app = Application::current();
    if (!app) return;
    std::shared_ptr<CanvasToolsSettings> settings = app->canvasToolsSettings();
    settings->setCurrentToolColorHSV(hsv);
    // The block spans the whole of updateColor(), and the earlier state is put back afterwards, so
    // a block set by a caller further out survives.
    const bool blocked = m_cubePicker->blockSignals(true);
    app->updateColor();
    m_cubePicker->blockSignals(blocked);
}

// Reads the whole colour, replaces one channel and writes it back, so the other two keep their
// values. The value is a fraction, with 1 as full intensity. A channel other than 0 or 1 is taken
// as blue. It does not refresh the program: its callers run updateColor() once they have matched
// their own controls.
void QColorPickerPaletteWidget::writeChannel(int channel, float value) {
    Application* app = Application::current();
    if (!app) return;
    std::shared_ptr<CanvasToolsSettings> settings = app->canvasToolsSettings();
    G3D::Color3 rgb = settings->currentToolColorRGB();
    (channel == 0 ? rgb.r : channel == 1 ? rgb.g : rgb.b) = value;
    settings->setCurrentToolColorRGB(rgb);
}

namespace {
float channelOf(const G3D::Color3& c, int channel) { return channel == 0 ? c.r : channel == 1 ? c.g : c.b; }

// Reads the channel back from the settings rather than reusing the edited value, so the controls
// show what was stored. The result is 0 when there is no application.
float currentChannel(int channel) {
    Application* app = Application::current();
    return app ? channelOf(app->canvasToolsSettings()->currentToolColorRGB(), channel) : 0.0f;
}

// Sets a value without emitting valueChanged, so the write does not return as a user edit.
// blockSignals() returns the earlier state, and restoring that instead of false keeps an outer
// block in force.
template <class W, class V>
void setBlocked(W* widget, V value) {
    const bool blocked = widget->blockSignals(true);
    widget->setValue(value);
    widget->blockSignals(blocked);
}
} // namespace

// Takes a percentage: 37.5 is stored as 0.375 and puts the slider at 37, because the slider holds
// whole numbers and the cast drops the fraction. The slider must be set with signals blocked, or
// its slot would write 37 back into the spin box and lose the half percent.
void QColorPickerPaletteWidget::setPercentSpinBox(int channel, double value) {
    writeChannel(channel, float(value / 100.0));
    setBlocked(m_ui.rgbSliderHorizontalSliders[channel], int(value));
    if (Application* app = Application::current()) app->updateColor();
}

// Stores nothing itself: changing the spin box emits valueChanged, which runs setPercentSpinBox()
// to write the colour. If the box already holds this value, no signal follows and nothing is
// written.
void QColorPickerPaletteWidget::setPercentSlider(int channel, int value) {
    m_ui.rgbSliderDoubleSpinBoxes[channel]->setValue(value);
}

// Maps 0 to 255 onto 0 to 1, while the slider beside it works in percent: 128 is stored as about
// 0.502 and puts the slider at 50.
void QColorPickerPaletteWidget::set8bitSpinBox(int channel, int value) {
    writeChannel(channel, float(value) / 255.0f);
    setBlocked(m_ui.rgb8bitSliderHorizontalSliders[channel], int(currentChannel(channel) * 100.0f));
    if (Application* app = Application::current()) app->updateColor();
}

// Converts percent to the 8-bit scale, dropping the fraction: 50 gives 127.5 and so 127. The
// colour is written by setting the spin box, whose valueChanged runs set8bitSpinBox().
void QColorPickerPaletteWidget::set8bitSlider(int channel, int value) {
    m_ui.rgb8bitSliderSpinBoxes[channel]->setValue(int(float(value) / 100.0f * 255.0f));
}

// Unlike the other two sliders, this one writes the colour itself, because setText() does not emit
// the textEdited signal that the line edit is connected to. A position of 50 is stored as 0.5,
// without first being rounded to an 8-bit step.
void QColorPickerPaletteWidget::setHexSlider(int channel, int value) {
    writeChannel(channel, float(value) / 100.0f);
    m_ui.rgbHexSliderLineEdits[channel]->setText(
        ColorPickerRules::hexText(ColorPickerRules::channel8(currentChannel(channel))));
    if (Application* app = Application::current()) app->updateColor();
}

// Runs on each typed change, not only when editing ends. The text becomes a fraction of 255, and
// the slider and the text are then rewritten from the stored channel, so the field takes the form
// hexText() gives. A hexValue() of 128 is stored as about 0.502 and puts the slider at 50.
void QColorPickerPaletteWidget::setHexLineEdit(int channel, const QString& text) {
    writeChannel(channel, float(ColorPickerRules::hexValue(text)) / 255.0f);
    const float value = currentChannel(channel);
    setBlocked(m_ui.rgbHexSliderHorizontalSliders[channel], int(value * 100.0f));
    QLineEdit* edit = m_ui.rgbHexSliderLineEdits[channel];
    const bool blocked = edit->blockSignals(true);
    edit->setText(ColorPickerRules::hexText(ColorPickerRules::channel8(value)));
    edit->blockSignals(blocked);
    if (Application* app = Application::current()) app->updateColor();
}

// Pulls the current colour and both types into the widgets. With no application it returns before
// touching anything, and m_layoutPending stays set for a later call.
void QColorPickerPaletteWidget::updateUI() {
    Application* app = Application::current();
    if (!app) return;
    std::shared_ptr<CanvasToolsSettings> settings = app->canvasToolsSettings();
    const G3D::Color3 rgb = settings->currentToolColorRGB();
    const G3D::Vector3 hsv = settings->currentToolColorHSV();

    QFrame* pickerFrames[3] = {m_ui.discWheelViewFrame, m_ui.triangleWheelViewFrame, m_ui.hueCubeViewFrame};
    // The types can come straight from saved settings, so they are checked here; a number out of
    // range leaves these widgets as they were.
    if (m_pickerType >= 0 && m_pickerType <= 3) {
        const bool blocked = m_ui.pickerComboBox->blockSignals(true);
        m_ui.pickerComboBox->setCurrentIndex(m_pickerType);
        m_ui.pickerComboBox->blockSignals(blocked);
        // Frame i belongs to type i + 1, so type 0 matches none and hides all three.
        for (int i = 0; i < 3; ++i) pickerFrames[i]->setVisible(m_pickerType == i + 1);
        // Hands the colour to a picker silently; otherwise its colorHSVChange could store the
        // colour again from inside a refresh. Only the picker in view is updated, and another one
        // catches up when it is chosen, since that also runs updateUI().
        auto give = [&hsv](auto* picker) {
            const bool was = picker->blockSignals(true);
            picker->setColorHSV(hsv);
            picker->blockSignals(was);
        };
        if (m_pickerType == 1) give(m_discPicker);
        if (m_pickerType == 2) give(m_wheelPicker);
        if (m_pickerType == 3) give(m_cubePicker);
    }

    const int channels8[3] = {ColorPickerRules::channel8(rgb.r), ColorPickerRules::channel8(rgb.g),
                              ColorPickerRules::channel8(rgb.b)};
    // Kept unrounded for the percent boxes, which show one decimal. As the boxes are set with
    // signals blocked, 0.3333 is shown as 33.3% and the stored colour stays 0.3333.
    const float percents[3] = {rgb.r * 100.0f, rgb.g * 100.0f, rgb.b * 100.0f};
    QFrame* sliderFrames[3] = {m_ui.rgbSliderViewFrame, m_ui.rgb8bitSliderViewFrame, m_ui.rgbHexSliderViewFrame};
    if (m_sliderType >= 0 && m_sliderType <= 3) {
        // Signals stay live: a combo showing another entry (after loading
        // settings) runs the slot again with the same type.
        m_ui.sliderComboBox->setCurrentIndex(m_sliderType);
        for (int i = 0; i < 3; ++i) sliderFrames[i]->setVisible(m_sliderType == i + 1);
        m_ui.hsvSliderViewFrame->hide();
        if (m_sliderType >= 1) {
            // The three slider groups all use a 0 to 100 scale, so one loop serves them and only
            // the value fields differ by type.
            QSlider* const* sliders = m_sliderType == 1   ? m_ui.rgbSliderHorizontalSliders
                                      : m_sliderType == 2 ? m_ui.rgb8bitSliderHorizontalSliders
                                                          : m_ui.rgbHexSliderHorizontalSliders;
            for (int c = 0; c < 3; ++c) {
                setBlocked(sliders[c], int(percents[c]));
                if (m_sliderType == 1) setBlocked(m_ui.rgbSliderDoubleSpinBoxes[c], double(percents[c]));
                if (m_sliderType == 2) setBlocked(m_ui.rgb8bitSliderSpinBoxes[c], channels8[c]);
                if (m_sliderType == 3) {
                    QLineEdit* edit = m_ui.rgbHexSliderLineEdits[c];
                    const bool blocked = edit->blockSignals(true);
                    edit->setText(ColorPickerRules::hexText(channels8[c]));
                    edit->blockSignals(blocked);
                }
                // The groove style is given all three channels, so all three sliders are restyled
                // even if only one channel changed.
                sliders[c]->setStyleSheet(
                    ColorPickerRules::sliderGrooveStyle(c, channels8[0], channels8[1], channels8[2]));
            }
        }
    }
    // Done last, once the right frames are shown or hidden, and only after a change of type, so an
    // ordinary colour change does not lay out the window again.
    if (m_layoutPending) {
        updateWindowLayout();
        m_layoutPending = false;
    }
}

void QColorPickerPaletteWidget::loadUISettings(const std::string& workspace) {
    QPaletteWidget::loadUISettings(workspace);
    *out << "QColorPickerPaletteWidget::loadUISettings" << std::endl;
    QSettings settings;
    settings.beginGroup(settingsGroup(workspace, title()));
    // The current type is the default, so a missing key keeps it, while a stored value that is not
    // a number becomes 0, the hidden state. The range is checked in updateUI(), and the widgets
    // change only when that next runs.
    m_pickerType = settings.value("colorPickerType", m_pickerType).toInt();
    m_sliderType = settings.value("colorSliderType", m_sliderType).toInt();
}

// Group and key names must match those in loadUISettings(), or the choice would not be found
// again.
void QColorPickerPaletteWidget::saveUISettings(const std::string& workspace) {
    QPaletteWidget::saveUISettings(workspace);
    const QString group = settingsGroup(workspace, title());
    *out << "QColorPickerPaletteWidget::saveUISettings " << group.toStdString() << std::endl;
    QSettings settings;
    settings.beginGroup(group);
    settings.setValue("colorPickerType", m_pickerType);
    settings.setValue("colorSliderType", m_sliderType);
}

void QColorPickerPaletteWidget::initTooltips() {
    *out << "QColorPickerPaletteWidget::initTooltips" << std::endl;
    // Builds one help text and gives it to each widget in the list, so a label and its control
    // explain the same thing.
    auto help = [](std::initializer_list<QWidget*> widgets, const char* title, const char* text, const char* page) {
        QString html;
        toolTipHtml(html, tr(title), tr(text), tr(page));
        for (QWidget* w : widgets) w->setWhatsThis(html);
    };
    help({m_ui.pickerLabel, m_ui.pickerComboBox}, "Colour Picker Type Menu",
         "Select the Colour Picker displayed below.", "Colour_Picker#Colour_Pickers");
    help({m_discPicker}, "Colour Wheel Picker", "Click to Change the Current Tool Colour.",
         "Colour_Picker#Colour_Disc_Wheel_Picker");
    help({m_wheelPicker}, "Classic Colour Wheel Picker", "Click to Change the Current Tool Colour.",
         "Colour_Picker#Colour_Box_Wheel_Picker");
    help({m_cubePicker}, "Colour Box Slider Picker", "Click to Change the Current Tool Colour.",
         "Colour_Picker#Colour_Box_Slider_Picker");
    help({m_ui.slidersLabel, m_ui.sliderComboBox}, "Colour Sliders Type Menu",
         "Select the Colour Sliders displayed below.", "Colour_Picker#Colour_Sliders");
    for (int c = 0; c < 3; ++c) {
        help({m_ui.rgbSliderLabels[c], m_ui.rgbSliderHorizontalSliders[c], m_ui.rgbSliderDoubleSpinBoxes[c]},
             "RGB Percentage Colour Values", "Red, Green and Blue Colour Values as Percentages.",
             "Colour_Picker#Colour_RGB_Percentage_Sliders");
        help({m_ui.rgb8bitSliderLabels[c], m_ui.rgb8bitSliderHorizontalSliders[c], m_ui.rgb8bitSliderSpinBoxes[c]},
             "RGB 8Bit Colour Values", "Red, Green and Blue Colour Values as 8bit values.",
             "Colour_Picker#Colour_RGB_8bit_Sliders");
        help({m_ui.rgbHexSliderLabels[c], m_ui.rgbHexSliderHorizontalSliders[c], m_ui.rgbHexSliderLineEdits[c]},
             "RGB Hex Colour Values", "Red, Green and Blue Colour Values as two digit Hexadecimal values.",
             "Colour_Picker#Colour_RGB_8bit_Sliders");
    }
}
