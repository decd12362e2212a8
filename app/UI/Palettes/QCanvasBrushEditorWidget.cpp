/*
 * Edits the brush of the current canvas tool, paint or eraser, through a tabbed form of sliders,
 * spin boxes, lists, check boxes and texture buttons. Three tables describe the rows, and one row
 * index ties a table entry to its control: buildForm makes the controls, the constructor connects
 * them and updateUI fills them from the brush. An edit goes from the control through the row's
 * setter into the brush, then to afterEdit, which may refresh the whole form. Values set by
 * updateUI are set with signals blocked, so they do not come back as edits. The brush is not kept;
 * currentBrush looks it up anew for each operation.
 */
#include "UI/Palettes/QCanvasBrushEditorWidget.h"
#include "Application.h"
#include "BrushPreset.h"
#include "BrushTextureImage.h"
#include "BrushTextures.h"
#include "CanvasToolsSettings.h"
#include "QFileAccessUtils.h"
#include "QuillCoreStreams.h"
#include "SimpleImage.h"
#include "UI/Palettes/BrushPrompts.h"
#include "UI/Palettes/BrushStrokePreview.h"
#include "UI/Palettes/QCanvasBrushPreviewWidget.h"
#include "UI/QApplicationUIServices.h"
#include "UI/ResourceIcons.h"
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include "ImageFileIO.h"
#include <FreeImagePlus.h>
#include <QFile>
#include <QLabel>
#include <QSettings>
#include <QSlider>
#include <QStandardPaths>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <functional>
#include <ostream>

// How a row converts between what its controls show and what the brush stores. The conversion
// exists twice, in editFromControl for control to brush and in updateUI for brush to control, so a
// new kind needs a case in both and the two must stay inverse to each other.
enum class ValueKind {
    Percent,  // stored = shown / 100
    Spacing,  // as Percent, at least 1 %
    Radius,   // logarithmic slider, spin box shows the diameter
    Hardness, // stored fall-off = 1 - shown / 100
    Angle,    // radians, shown in degrees
};

namespace {
// The form's texts are translated under the form's name.
QString formText(const char* text) { return QCoreApplication::translate("CanvasBrushEditorWidget", text); }
// Serves the list entries, which the tables hold as QString, while translate() looks its texts up
// by a UTF-8 character string.
QString formText(const QString& text) { return formText(text.toUtf8().constData()); }
} // namespace

// One number of the brush, shown by a slider and a spin box side by side. The strings up to the
// spin box name become object names, and updateUI and the constructor find some of them again with
// findChild, so renaming one here means renaming it there too.
struct QCanvasBrushEditorWidget::ValueRow {
    const char* container; // null: the row sits in its section directly
    const char* label;
    const char* text;
    const char* slider;
    // The slider and spin box ranges are independent of each other. For the size row the slider
    // runs over positions 1 to 100 while the spin box runs over diameters 1 to 500. The initial
    // values are only what the form holds until updateUI first finds a brush.
    int sliderMin, sliderMax, sliderInit;
    const char* spinBox;
    double spinMin, spinMax, spinInit;
    const char* suffix;
    double step;
    ValueKind kind;
    // get and set work in the brush's own units; the conversion to shown units is left to kind.
    // For a Percent row, get returns 0.4 where the controls show 40.
    std::function<float(BrushPreset&)> get;
    std::function<void(BrushPreset&, float)> set;
    // The spin box of a few rows only writes the brush.
    bool spinRefreshes = true;
};

// One setting of the brush picked from a list. The position in entries is the value passed to set,
// so entries may be translated freely but not reordered without changing the accessors.
struct QCanvasBrushEditorWidget::ChoiceRow {
    const char* container;
    const char* label;
    const char* text;
    const char* combo;
    QStringList entries;
    // Besides -1 there is -2, which tells updateUI to leave the box on whatever it shows.
    std::function<int(BrushPreset&)> get; // -1: no entry shows it
    // Returns false when the index was refused and the brush left unchanged.
    std::function<bool(BrushPreset&, int)> set;
};

// One on/off setting of the brush. With refreshes false, toggling the box writes the brush and
// does nothing more: afterEdit then returns before it updates the form, the stroke preview or the
// tools palette.
struct QCanvasBrushEditorWidget::FlagRow {
    const char* check;
    const char* label; // null: the check box carries the text
    const char* text;
    std::function<bool(BrushPreset&)> get;
    std::function<void(BrushPreset&, bool)> set;
    bool refreshes = true;
};

namespace {

using Editor = QCanvasBrushEditorWidget;

// Expands to two initialisers, the reading lambda and then the writing one, so one use fills both
// get and set of a row, in that order.
#define QM_FLOAT(getter, setter) [](BrushPreset& b) { return b.getter(); }, [](BrushPreset& b, float v) { b.setter(v); }
#define QM_BOOL(getter, setter) [](BrushPreset& b) { return b.getter(); }, [](BrushPreset& b, bool v) { b.setter(v); }

// The number rows. A row's position is its identity: it indexes m_sliders and m_spinBoxes, and
// buildForm places the rows by literal number, 0 to 22. Inserting a row in the middle shifts those
// numbers, and a row that buildForm does not place has no controls for the constructor to connect.
// The table is built once, on the first call.
const std::vector<Editor::ValueRow>& valueRows() {
    static const std::vector<Editor::ValueRow> rows{
        {nullptr, "label_18", "Flow:", "flowHorizontalSlider", 0, 100, 100, "flowDoubleSpinBox", 0, 100, 100, "%", 1,
         ValueKind::Percent, QM_FLOAT(flow, setFlow)},
        {nullptr, "label_39", "Minimum", "flowMinimumHorizontalSlider", 0, 100, 100, "flowMinimumDoubleSpinBox", 0, 100,
         100, "%", 1, ValueKind::Percent, QM_FLOAT(flowMin, setFlowMin)},
        {nullptr, "label_20", "Jitter:", "flowJitterHorizontalSlider", 0, 100, 100, "flowJitterDoubleSpinBox", 0, 100,
         100, "%", 1, ValueKind::Percent, QM_FLOAT(flowJitter, setFlowJitter)},
        {nullptr, "label_16", "Opacity:", "opacityHorizontalSlider", 0, 100, 100, "opacityDoubleSpinBox", 0, 100, 100,
         "%", 1, ValueKind::Percent, QM_FLOAT(opacity, setOpacity)},
        {nullptr, "paintGreyLabel_3", "Spacing:", "spacingHorizontalSlider", 0, 100, 15, "spacingDoubleSpinBox", 0, 100,
         20, "%", 0.01, ValueKind::Spacing, QM_FLOAT(spacing, setSpacing)},
        {nullptr, "label_21", "Jitter X:", "positionXJitterHorizontalSlider", 0, 200, 100,
         "positionXJitterDoubleSpinBox", 0, 200, 100, "%", 1, ValueKind::Percent,
         QM_FLOAT(positionXJitter, setPositionXJitter), false},
        {nullptr, "label_22", "Jitter Y:", "positionYJitterHorizontalSlider", 0, 200, 100,
         "positionYJitterDoubleSpinBox", 0, 200, 100, "%", 1, ValueKind::Percent,
         QM_FLOAT(positionYJitter, setPositionYJitter)},
        {nullptr, "label_15", "Size:", "radiusHorizontalSlider", 1, 100, 20, "radiusDoubleSpinBox", 1, 500, 40, "", 1,
         ValueKind::Radius, QM_FLOAT(radius, setRadius)},
        {nullptr, "label_32", "Minimum:", "radiusMinimumHorizontalSlider", 0, 100, 100, "radiusMinimumDoubleSpinBox", 0,
         100, 100, "%", 1, ValueKind::Percent, QM_FLOAT(radiusMin, setRadiusMin)},
        {nullptr, "label_19", "Jitter:", "radiusJitterHorizontalSlider", 0, 100, 100, "radiusJitterDoubleSpinBox", 0,
         100, 100, "%", 1, ValueKind::Percent, QM_FLOAT(radiusJitter, setRadiusJitter)},
        {"hardnessWidget", "label_14", "Hardness:", "fallOffHorizontalSlider", 0, 100, 80, "fallOffDoubleSpinBox", 0,
         100, 80, "%", 1, ValueKind::Hardness, QM_FLOAT(fallOff, setFallOff)},
        {"hardnessJitterWidget", "label_25", "Jitter:", "hardnessJitterHorizontalSlider", 0, 100, 100,
         "hardnessJitterDoubleSpinBox", 0, 100, 100, "%", 1, ValueKind::Percent,
         QM_FLOAT(fallOffJitter, setFallOffJitter)},
        {nullptr, "label_33", "Shape:", "shapeHorizontalSlider", 0, 100, 100, "shapeDoubleSpinBox", 0, 100, 100, "%", 1,
         ValueKind::Percent, QM_FLOAT(shape, setShape)},
        {nullptr, "label_34", "Minimum", "shapeMinimumHorizontalSlider", 0, 100, 100, "shapeMinimumDoubleSpinBox", 0,
         100, 100, "%", 1, ValueKind::Percent, QM_FLOAT(shapeMin, setShapeMin)},
        {nullptr, "label_35", "Jitter:", "shapeJitterHorizontalSlider", 0, 100, 100, "shapeJitterDoubleSpinBox", 0, 100,
         100, "%", 1, ValueKind::Percent, QM_FLOAT(shapeJitter, setShapeJitter)},
        {nullptr, "label_30", "Angle:", "angleHorizontalSlider", -180, 180, 0, "angleDoubleSpinBox", -180, 180, 0, "",
         1, ValueKind::Angle, QM_FLOAT(rotation, setRotation), false},
        {nullptr, "label_31", "Jitter:", "angleJitterHorizontalSlider", 0, 100, 100, "angleJitterDoubleSpinBox", 0, 100,
         100, "%", 1, ValueKind::Percent, QM_FLOAT(rotationJitter, setRotationJitter)},
        {"sampleTextureBrightnessWidget", "label_36", "Brightness:", "sampleTextureBrightnessHorizontalSlider", -100,
         100, 0, "sampleTextureBrightnessDoubleSpinBox", -100, 100, 0, "", 1, ValueKind::Percent,
         QM_FLOAT(sampleTextureBrightness, setSampleTextureBrightness)},
        {"sampleTextureContrastWidget", "label_37", "Contrast:", "sampleTextureContrastHorizontalSlider", -100, 100, 0,
         "sampleTextureContrastDoubleSpinBox", -100, 100, 0, "", 1, ValueKind::Percent,
         QM_FLOAT(sampleTextureContrast, setSampleTextureContrast)},
        {"patternTextureOpacityWidget", "label_38", "Opacity:", "patternTextureOpacityHorizontalSlider", 0, 100, 80,
         "patternTextureOpacityDoubleSpinBox", 0, 100, 80, "%", 1, ValueKind::Percent,
         QM_FLOAT(patternTextureOpacity, setPatternTextureOpacity)},
        {"patternTextureScaleWidget", "label_24", "Scale:", "patternTextureScaleHorizontalSlider", 0, 200, 80,
         "patternTextureScaleDoubleSpinBox", 0, 200, 80, "%", 1, ValueKind::Percent,
         QM_FLOAT(patternTextureScale, setPatternTextureScale)},
        {"patternTextureBrightnessWidget", "label_28", "Brightness:", "patternTextureBrightnessHorizontalSlider", -100,
         100, 0, "patternTextureBrightnessDoubleSpinBox", -100, 100, 0, "", 1, ValueKind::Percent,
         QM_FLOAT(patternTextureBrightness, setPatternTextureBrightness)},
        {"patternTextureContrastWidget", "label_29", "Contrast:", "patternTextureContrastHorizontalSlider", -100, 100,
         0, "patternTextureContrastDoubleSpinBox", -100, 100, 0, "", 1, ValueKind::Percent,
         QM_FLOAT(patternTextureContrast, setPatternTextureContrast)},
    };
    return rows;
}

// The stabilisation levels of the box's entries.
constexpr int stabilisationLevels[] = {0, 10, 20, 50, 100};

// Reads a dynamics mode as a list index by casting the enum to int, so the order of a box's
// entries has to follow the values of BrushDynamicsMode. The member function pointer lets the
// dynamics rows share this one reader.
std::function<int(BrushPreset&)> dynamicsGet(BrushDynamicsMode (BrushPreset::*get)() const) {
    return [get](BrushPreset& b) { return int((b.*get)()); };
}
// The reverse of dynamicsGet: casts the list index straight to the enum. It does no range check
// and accepts whatever index it is given.
std::function<bool(BrushPreset&, int)> dynamicsSet(void (BrushPreset::*set)(BrushDynamicsMode)) {
    return [set](BrushPreset& b, int i) {
        (b.*set)(BrushDynamicsMode(i));
        return true;
    };
}

// The list rows, indexed like m_combos and placed by buildForm as 0 to 6. The boxes sharing the
// pressure list offer two modes, and the rotation box offers five of the same enum.
const std::vector<Editor::ChoiceRow>& choiceRows() {
    static const QStringList pressure{"None", "Pen Pressure"};
    static const std::vector<Editor::ChoiceRow> rows{
        {"pressureWidget_4", "label_80", "Dynamics:", "flowDynamicsComboBox", pressure,
         dynamicsGet(&BrushPreset::flowDynamics), dynamicsSet(&BrushPreset::setFlowDynamics)},
        {"pressureWidget_5", "label_81", "Dynamics:", "positionDynamicsComboBox", pressure,
         dynamicsGet(&BrushPreset::positionDynamics), dynamicsSet(&BrushPreset::setPositionDynamics)},
        {"stabilisationWidget", "stabilisationLabel", "Stabilisation:", "stabilisationComboBox",
         QStringList{"Off", "Low", "Medium", "High"},
         [](BrushPreset& b) {
             // Turns a stored level into a list position by searching the table: level 20 is found
             // at position 2, "Medium", while level 30 is not found and gives -2.
             for (int i = 0; i < 5; ++i)
                 if (stabilisationLevels[i] == b.stabilisation()) return i;
             return -2; // an odd level leaves the box as it was
         },
         [](BrushPreset& b, int i) {
             // An index outside the level table must be turned away here, since it is used to
             // subscript the array on the next line.
             if (i < 0 || i > 4) return false;
             b.setStabilisation(stabilisationLevels[i]);
             return true;
         }},
        {"pressureWidget_2", "label_78", "Dynamics:", "radiusDynamicsComboBox", pressure,
         dynamicsGet(&BrushPreset::radiusDynamics), dynamicsSet(&BrushPreset::setRadiusDynamics)},
        {"pressureWidget_3", "label_79", "Dynamics:", "shapeDynamicsComboBox", pressure,
         dynamicsGet(&BrushPreset::shapeDynamics), dynamicsSet(&BrushPreset::setShapeDynamics)},
        {"pressureWidget", "label_77", "Dynamics:", "rotationDynamicsComboBox",
         QStringList{"None", "Pen Pressure", "Pen Tilt", "Inital Direction", "Direction"},
         dynamicsGet(&BrushPreset::rotationDynamics), dynamicsSet(&BrushPreset::setRotationDynamics)},
        {"patternTextureBlendModeWidget", "stabilisationLabel_4", "BlendMode:", "patternTextureBlendModeComboBox",
         QStringList{"Multiply", "Subtract", "Darken", "Overlay", "ColorDodge", "ColorBurn", "LinearBurn", "HardMix",
                     "LinearHeight (Unsupported)", "Height (Unsupported)"},
         [](BrushPreset& b) { return int(b.patternTextureMode()); },
         [](BrushPreset& b, int i) {
             // The blend mode is the list position cast to the enum, so the entries must stay in
             // the order of the enum's values.
             b.setPatternTextureMode(BrushPatternBlendMode(i));
             return true;
         }},
    };
    return rows;
}

// The check box rows, indexed like m_checks. Besides placing them by number, buildForm picks
// spacer sizes by index and ticks row 2 at the start, so the order matters in more places than the
// calls that lay them out.
const std::vector<Editor::FlagRow>& flagRows() {
    static const std::vector<Editor::FlagRow> rows{
        {"behindCheckBox", "paintGreyLabel_7", "Behind:", QM_BOOL(behind, setBehind)},
        {"lockTransparencyCheckBox", "paintGreyLabel_13",
         "Lock Opacity:", QM_BOOL(lockTransparency, setLockTransparency)},
        {"smoothingCheckBox", "paintGreyLabel_5", "Smoothing:", QM_BOOL(smoothing, setSmoothing), false},
        {"shapeFlipXCheckBox", "paintGreyLabel_11", "FlipX:", QM_BOOL(rotationFlipX, setRotationFlipX)},
        {"shapeFlipYCheckBox", "paintGreyLabel_12", "FlipY:", QM_BOOL(rotationFlipY, setRotationFlipY)},
        {"sampleTextureActiveCheckBox", nullptr, "Active", QM_BOOL(sampleTextureActive, setSampleTextureActive)},
        {"sampleTextureInvertCheckBox", nullptr, "Invert", QM_BOOL(sampleTextureInvert, setSampleTextureInvert)},
        {"patternTextureActiveCheckBox", nullptr, "Active", QM_BOOL(patternTextureActive, setPatternTextureActive)},
        {"patternTextureInvertCheckBox", nullptr, "Invert", QM_BOOL(patternTextureInvert, setPatternTextureInvert)},
    };
    return rows;
}

#undef QM_FLOAT
#undef QM_BOOL

// Moves the slider without emitting valueChanged. Without the blocker, showing a brush would
// change it: a flow of 0.255 is shown as 25.5, the slider takes 25, and its signal would write
// 0.25 back through valueFromControl. The blocker restores the earlier signal state when it goes
// out of scope.
void setSilently(QSlider* slider, int value) {
    const QSignalBlocker blocker(slider);
    slider->setValue(value);
}
void setSilently(QDoubleSpinBox* spin, double value) {
    const QSignalBlocker blocker(spin);
    spin->setValue(value);
}

// The folder part of a path with its separator kept, for either kind of slash. "C:/a/b.png" gives
// "C:/a/"; without a slash the text up to the first colon is kept, so "C:b.png" gives "C:"; a bare
// file name gives an empty string.
std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    if (slash != std::string::npos) return path.substr(0, slash + 1);
    const size_t colon = path.find(':');
    return colon != std::string::npos ? path.substr(0, colon + 1) : std::string();
}

// The folder stored under key by an earlier dialog, or the user's documents folder when nothing is
// stored yet. Import and export pass different keys, so they remember their folders separately.
std::string startFolder(const char* key) {
    QSettings settings;
    return settings.value(key, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
        .toString()
        .toStdString();
}

} // namespace

// Maps a radius to the slider's logarithmic scale, on which about 33.3 positions double the value
// radius + 50. Radius 50 gives log2(2) = 1 and so position 33; radius 20 gives 16.18 and so 16.
// The fraction is cut off, so several radii share one position.
int QCanvasBrushEditorWidget::radiusSliderPosition(double radius) {
    return int(33.333333333333336 * std::log2(radius / 50.0 + 1.0));
}

// The inverse of radiusSliderPosition apart from its rounding. Position 0 gives 0 and position 100
// gives 50 * (2^3 - 1) = 350. A round trip is not exact: radius 20 goes to position 16, which
// comes back as about 19.7, so a slider position that was derived from a radius must not be
// written to the brush.
double QCanvasBrushEditorWidget::sliderRadius(int position) {
    return 50.0 * (std::pow(2.0, double(position) / 33.333333333333336) - 1.0);
}

// buildForm has to run first, because everything after it uses the controls, the preview area and
// the object names it creates. The signals are connected after the form has its initial values, so
// setting those values does not write them into the current brush.
QCanvasBrushEditorWidget::QCanvasBrushEditorWidget(QWidget* parent) : QPaletteWidget(parent) {
    buildForm();
    m_previewWidget = new QCanvasBrushPreviewWidget(m_previewArea);
    m_previewArea->layout()->addWidget(m_previewWidget);
    m_strokePreview = new BrushStrokePreview(m_previewWidget, "QCanvasBrushEditorWidget", this);
    m_previewArea->setStyleSheet("border-radius: 10px; background-color: rgba(255, 255, 255, 255); color: black;");
    // This container holds the FlipX and FlipY boxes. A child disabled explicitly stays disabled
    // when its parent is enabled, so the setEnabled(true) in updateUI does not bring them back,
    // though updateUI still sets their check marks from the brush.
    findChild<QWidget*>("behindWidget_5")->setEnabled(false);

    const auto& values = valueRows();
    for (size_t i = 0; i < values.size(); ++i) {
        // The lambdas capture the row index by value, and the flag tells valueFromControl which of
        // the two controls moved, since a slider's number and a spin box's number can mean
        // different things for the same row.
        connect(m_spinBoxes[i], &QDoubleSpinBox::valueChanged, this,
                [this, i](double v) { valueFromControl(i, false, v); });
        connect(m_sliders[i], &QSlider::valueChanged, this, [this, i](int s) { valueFromControl(i, true, s); });
    }
    const auto& choices = choiceRows();
    for (size_t i = 0; i < choices.size(); ++i)
        connect(m_combos[i], &QComboBox::currentIndexChanged, this, [this, i](int index) {
            // The brush is looked up when the signal arrives, so the edit goes to the brush of the
            // tool that is current then; with any other tool the change is dropped.
            auto brush = currentBrush();
            if (!brush) return;
            choiceRows()[i].set(*brush, index);
            afterEdit(true);
        });
    const auto& flags = flagRows();
    for (size_t i = 0; i < flags.size(); ++i)
        connect(m_checks[i], &QCheckBox::toggled, this, [this, i](bool on) {
            auto brush = currentBrush();
            if (!brush) return;
            flagRows()[i].set(*brush, on);
            afterEdit(flagRows()[i].refreshes);
        });
    // Connects a texture button found by its object name, which must match the one built in
    // buildForm. The action is captured by value because the connection outlives this local
    // helper, and it is skipped when there is no brush to act on.
    auto button = [this](const char* name, std::function<void()> action) {
        connect(findChild<QToolButton*>(name), &QToolButton::released, this, [this, action] {
            if (currentBrush()) action();
        });
    };
    button("sampleTextureImportToolButton", [this] { importTexture(true); });
    button("sampleTextureExportToolButton", [this] { exportTexture(true); });
    button("sampleTextureClearToolButton", [this] { clearTexture(true); });
    button("patternTextureImportToolButton", [this] { importTexture(false); });
    button("patternTextureExportToolButton", [this] { exportTexture(false); });
    button("patternTextureClearToolButton", [this] { clearTexture(false); });
}

QCanvasBrushEditorWidget::~QCanvasBrushEditorWidget() = default;

QString QCanvasBrushEditorWidget::description() const {
    return tr("Edit all the detailed settings of the current active Paint/Eraser brush Canvas Tool. ");
}

void QCanvasBrushEditorWidget::initTooltips() { *out << "QCanvasBrushEditorWidget::initTooltips" << std::endl; }

// Builds the form from the three tables: the local helpers make a page, a section or a row and
// record the controls under their row index, and the calls at the end set the order on screen. It
// does not read the brush.
void QCanvasBrushEditorWidget::buildForm() {
    // A name the widget was already given is kept.
    if (objectName().isEmpty()) setObjectName("CanvasBrushEditorWidget");
    setWindowTitle(formText("Form"));
    resize(274, 605);
    auto* root = new QVBoxLayout(this);
    root->setObjectName("verticalLayout_3");
    root->setSpacing(0);
    root->setContentsMargins(0, 5, 0, 5);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName("tabWidget");
    m_tabs->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_tabs->setFixedHeight(500);
    root->addWidget(m_tabs);
    // Has a layout but no content yet; the constructor adds the preview widget to that layout once
    // the form is built.
    m_previewArea = new QWidget(this);
    m_previewArea->setObjectName("previewWidget");
    m_previewArea->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    auto* previewLayout = new QVBoxLayout(m_previewArea);
    previewLayout->setObjectName("verticalLayout_9");
    previewLayout->setSpacing(0);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    root->addWidget(m_previewArea);

    auto page = [&](const char* name, const char* text) {
        auto* widget = new QWidget;
        widget->setObjectName(name);
        auto* layout = new QVBoxLayout(widget);
        layout->setSpacing(3);
        layout->setContentsMargins(5, 5, 5, 3);
        m_tabs->addTab(widget, formText(text));
        return layout;
    };
    auto section = [&](QVBoxLayout* pageLayout, const char* name, const char* title) {
        auto* box = new QGroupBox(formText(title));
        box->setObjectName(name);
        auto* layout = new QVBoxLayout(box);
        layout->setSpacing(2);
        layout->setContentsMargins(5, 5, 5, 5);
        pageLayout->addWidget(box);
        return layout;
    };
    // Makes the horizontal line a row sits in. With a name, the line is wrapped in a widget that
    // updateUI can find and enable or disable as a whole; without one it is a bare layout inside
    // the section.
    auto container = [&](QVBoxLayout* sectionLayout, const char* name) {
        auto* row = new QHBoxLayout;
        row->setSpacing(5);
        if (name) {
            auto* widget = new QWidget;
            widget->setObjectName(name);
            // A layout set on a widget gets the style's margins by default, unlike a nested one.
            // Zeroing them keeps wrapped and unwrapped rows aligned.
            row->setContentsMargins(0, 0, 0, 0);
            widget->setLayout(row);
            sectionLayout->addWidget(widget);
        } else {
            sectionLayout->addLayout(row);
        }
        return row;
    };
    auto label = [&](QHBoxLayout* row, const char* name, const char* text, int minimumWidth = 55) {
        auto* l = new QLabel(formText(text));
        l->setObjectName(name);
        l->setMinimumWidth(minimumWidth);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row->addWidget(l);
        return l;
    };
    // Value rows keep their labels one line high, but for the rows of the
    // main sizes and on the textures page.
    bool lowValueLabels = true;
    // The lists are sized before any row is made because the helpers below store controls by row
    // index, and rows are not placed strictly in table order across pages.
    m_sliders.resize(valueRows().size());
    m_spinBoxes.resize(valueRows().size());
    m_combos.resize(choiceRows().size());
    m_checks.resize(flagRows().size());
    auto value = [&](QVBoxLayout* sectionLayout, size_t i) {
        const ValueRow& v = valueRows()[i];
        QHBoxLayout* row = container(sectionLayout, v.container);
        QLabel* l = label(row, v.label, v.text);
        const QString name = QString::fromLatin1(v.label);
        if (lowValueLabels && name != "label_15" && name != "label_14" && name != "paintGreyLabel_3")
            l->setMaximumHeight(15);
        row->addItem(new QSpacerItem(5, 5, QSizePolicy::Fixed, QSizePolicy::Minimum));
        auto* slider = new QSlider(Qt::Horizontal);
        slider->setObjectName(v.slider);
        // The range goes before the value. A new slider ends at 99 and would clamp an initial 100,
        // or a negative angle; the spin box below has the same need.
        slider->setRange(v.sliderMin, v.sliderMax);
        slider->setValue(v.sliderInit);
        row->addWidget(slider);
        auto* spin = new QDoubleSpinBox;
        spin->setObjectName(v.spinBox);
        spin->setDecimals(1);
        spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
        spin->setFixedWidth(40);
        spin->setMaximumHeight(15);
        spin->setRange(v.spinMin, v.spinMax);
        spin->setSingleStep(v.step);
        spin->setValue(v.spinInit);
        spin->setSuffix(formText(v.suffix));
        row->addWidget(spin);
        m_sliders[i] = slider;
        m_spinBoxes[i] = spin;
    };
    auto choice = [&](QVBoxLayout* sectionLayout, size_t i, int labelWidth = 55) {
        const ChoiceRow& c = choiceRows()[i];
        QHBoxLayout* row = container(sectionLayout, c.container);
        label(row, c.label, c.text, labelWidth);
        row->addItem(new QSpacerItem(1, 5, QSizePolicy::Fixed, QSizePolicy::Minimum));
        auto* combo = new QComboBox;
        combo->setObjectName(c.combo);
        combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        combo->setMinimumWidth(14);
        // Translation affects the display alone, as the code works with the entry's position.
        for (const QString& entry : c.entries) combo->addItem(formText(entry));
        row->addWidget(combo);
        m_combos[i] = combo;
    };
    // Puts the listed check boxes into one line. A row with a label name gets a separate label and
    // a box without text; one without carries its text on the box itself.
    auto flags = [&](QVBoxLayout* sectionLayout, const char* name, std::initializer_list<size_t> indexes) {
        QHBoxLayout* row = container(sectionLayout, name);
        for (size_t i : indexes) {
            const FlagRow& f = flagRows()[i];
            auto* check = new QCheckBox(f.label ? QString() : formText(f.text));
            check->setObjectName(f.check);
            // Behind and Lock Opacity share one row; the others stand alone.
            const bool shared = i <= 1;
            if (f.label) {
                label(row, f.label, f.text);
                row->addItem(new QSpacerItem(7, i == 2 ? 15 : 5, QSizePolicy::Fixed, QSizePolicy::Minimum));
            }
            check->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
            row->addWidget(check);
            row->addItem(
                new QSpacerItem(shared ? 10 : 40, shared ? 1 : 15, QSizePolicy::Expanding, QSizePolicy::Minimum));
            m_checks[i] = check;
        }
    };
    // Builds the thumbnail and button block of either texture group and returns the section's
    // layout, so that the caller can add the matching value and choice rows beneath it. The prefix
    // makes the object names that showThumbnail, updateUI and the constructor search for.
    auto textures = [&](QVBoxLayout* pageLayout, bool tip) {
        QVBoxLayout* s = section(pageLayout, tip ? "sampleTextureGroupBox_2" : "patternTextureGroupBox_2",
                                 tip ? "  Brush Tip Texture:" : "  Paper Texture:");
        const QString prefix = tip ? "sampleTexture" : "patternTexture";
        auto* thumbRow = new QHBoxLayout;
        thumbRow->setSpacing(5);
        thumbRow->setContentsMargins(-1, 0, -1, 0);
        auto* frame = new QFrame;
        frame->setObjectName(prefix + "ThumbnailFrame");
        frame->setFixedSize(98, 98);
        auto* frameLayout = new QVBoxLayout(frame);
        frameLayout->setSpacing(0);
        frameLayout->setContentsMargins(0, 0, 0, 0);
        auto* thumb = new QLabel;
        thumb->setObjectName(prefix + "ThumbnailLabel");
        // The 96 pixels are repeated in showThumbnail, which scales the texture to this size, so
        // the two numbers have to change together.
        thumb->setFixedSize(96, 96);
        thumb->setAlignment(Qt::AlignCenter);
        thumb->setStyleSheet("padding: 0px;");
        frameLayout->addWidget(thumb);
        thumbRow->addWidget(frame);
        auto* column = new QWidget;
        column->setObjectName(prefix + "Widget");
        column->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        column->setMaximumHeight(100);
        auto* columnLayout = new QVBoxLayout(column);
        columnLayout->setSpacing(2);
        columnLayout->setContentsMargins(0, 0, 0, 0);
        columnLayout->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
        auto toolButton = [&](const QString& name, const char* text, const char* icon, QSize iconSize,
                              QSizePolicy::Policy across = QSizePolicy::Expanding) {
            auto* b = new QToolButton;
            b->setObjectName(name);
            b->setText(formText(text));
            b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            b->setIcon(resourceIcon(QString(icon)));
            // An invalid size, as passed for Clear, leaves the button's default icon size.
            if (iconSize.isValid()) b->setIconSize(iconSize);
            b->setMinimumHeight(25);
            b->setSizePolicy(across, QSizePolicy::Fixed);
            return b;
        };
        columnLayout->addWidget(toolButton(prefix + "ImportToolButton", "Import...",
                                           ":/PaletteIcons/PaletteIconImportSmall", QSize(12, 12)));
        // Export and Clear sit in a widget of their own that updateUI disables while there is no
        // texture. Import stays outside it, since it must work in just that case.
        auto* buttons = new QWidget;
        buttons->setObjectName(tip ? "sampleTextureButtonsWidget" : "patternTextureButtonWidget");
        auto* buttonsLayout = new QHBoxLayout(buttons);
        buttonsLayout->setSpacing(1);
        buttonsLayout->setContentsMargins(0, 0, 0, 0);
        buttonsLayout->addWidget(toolButton(prefix + "ExportToolButton", "Export...",
                                            ":/PaletteIcons/PaletteIconExportSmall", QSize(12, 12),
                                            tip ? QSizePolicy::MinimumExpanding : QSizePolicy::Expanding));
        buttonsLayout->addWidget(
            toolButton(prefix + "ClearToolButton", "Clear", ":/PaletteIcons/PaletteIconMinus", {}));
        columnLayout->addWidget(buttons);
        // Flag rows 5 and 6 are the Active and Invert boxes of the tip, 7 and 8 those of the
        // paper.
        flags(columnLayout, tip ? "behindWidget_7" : "behindWidget_8", {tip ? size_t(5) : size_t(7)});
        flags(columnLayout, tip ? "behindWidget_6" : "behindWidget_4", {tip ? size_t(6) : size_t(8)});
        columnLayout->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
        thumbRow->addWidget(column);
        s->addLayout(thumbRow);
        return s;
    };

    QVBoxLayout* general = page("generalTab", " General ");
    QVBoxLayout* s = section(general, "groupBox_4", "  Flow:");
    value(s, 0);
    choice(s, 0);
    value(s, 1);
    value(s, 2);
    s = section(general, "groupBox_8", "  Opacity:");
    value(s, 3);
    flags(s, "widget", {0, 1});
    s = section(general, "groupBox_9", "  Spacing:");
    s->setSpacing(1);
    value(s, 4);
    s = section(general, "groupBox_5", "  Position:");
    choice(s, 1);
    value(s, 5);
    value(s, 6);
    s = section(general, "groupBox_6", "  Other:");
    choice(s, 2);
    flags(s, "smoothingWidget", {2});
    general->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));

    QVBoxLayout* shape = page("shapeTab", " Shape ");
    s = section(shape, "groupBox_2", "  Size:");
    value(s, 7);
    choice(s, 3);
    value(s, 8);
    value(s, 9);
    s = section(shape, "groupBox_7", "  Hardness:");
    value(s, 10);
    value(s, 11);
    s = section(shape, "groupBox_3", "  Proportions:");
    value(s, 12);
    choice(s, 4, 50);
    value(s, 13);
    value(s, 14);
    s = section(shape, "groupBox", "  Rotation:");
    value(s, 15);
    flags(s, "behindWidget_5", {3, 4});
    choice(s, 5);
    value(s, 16);
    s->addItem(new QSpacerItem(10, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    shape->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));

    QVBoxLayout* texturesPage = page("texturesTab", " Textures ");
    // The value helper captured this by reference, so the change applies to the rows placed from
    // here on, and their labels are no longer held to one line.
    lowValueLabels = false;
    s = textures(texturesPage, true);
    value(s, 17);
    value(s, 18);
    s = textures(texturesPage, false);
    value(s, 19);
    choice(s, 6);
    value(s, 20);
    value(s, 21);
    value(s, 22);
    texturesPage->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_tabs->setCurrentIndex(0);
    // The dynamics lists start on their first entry, "None", and the others start blank. These are
    // placeholders until updateUI has a brush to show.
    for (QComboBox* combo : m_combos) combo->setCurrentIndex(combo->objectName().contains("Dynamics") ? 0 : -1);
    m_checks[2]->setChecked(true);
}

// The brush the editor works on, or null when there is no application or the current tool is
// neither paint nor eraser. Callers must check for null. The shared pointer they receive keeps the
// brush alive for the length of their edit, even if the tool settings replace it meanwhile.
std::shared_ptr<BrushPreset> QCanvasBrushEditorWidget::currentBrush() const {
    Application* app = Application::current();
    if (!app) return nullptr;
    auto& tools = *app->canvasToolsSettings();
    switch (tools.currentTool()) {
        case CanvasToolMode::Paint: return tools.paintBrush();
        case CanvasToolMode::Eraser: return tools.eraseBrush();
        default: return nullptr;
    }
}

// Computes what an edit means without touching the brush or a control: stored is the value for the
// brush, partner the value for the other control of the row. So partner is a spin box value when
// the slider moved, and a slider position when the spin box changed.
QCanvasBrushEditorWidget::Edit QCanvasBrushEditorWidget::editFromControl(int kind, bool slider, double input) {
    Edit edit;
    switch (ValueKind(kind)) {
        case ValueKind::Percent:
            edit.stored = slider ? float(input) / 100.0f : float(input / 100.0);
            // The slider takes whole numbers: typing 33.7 stores 0.337 and moves the slider to 33.
            // Truncation goes toward zero, so -12.5 gives -12.
            edit.partner = slider ? input : std::trunc(input);
            break;
        case ValueKind::Spacing:
            // The lower bound keeps the stored spacing at 0.01 or more: a slider at 0 stores 0.01,
            // not 0. The partner still gets the unbounded input, and the refresh afterwards shows
            // the stored value.
            edit.stored = float(std::max(input, 1.0) / 100.0);
            edit.partner = slider ? input : std::trunc(input);
            break;
        case ValueKind::Radius: {
            // The slider carries a logarithmic position and the spin box a diameter. Slider 50
            // gives a radius of about 91.4 and a spin box value of 182; a typed 40 gives radius 20
            // and slider position 16.
            const double r = slider ? sliderRadius(int(input)) : input * 0.5;
            edit.stored = float(r);
            edit.partner = slider ? std::floor(2.0 * r) : double(radiusSliderPosition(r));
            break;
        }
        case ValueKind::Hardness:
            // Hardness and stored fall-off run opposite ways: 80 shown is stored as 0.2.
            edit.stored = slider ? 1.0f - float(input) / 100.0f : float(1.0 - input / 100.0);
            // The other control is left to updateUI, which this row reaches after either control
            // changes because it keeps spinRefreshes at its default of true.
            edit.hasPartner = false;
            break;
        case ValueKind::Angle:
            // Degrees to radians, so 90 is stored as about 1.571.
            edit.stored = slider ? float(input) * 3.1415927f / 180.0f : float(input * 3.1415926535898 / 180.0);
            edit.partner = slider ? input : std::trunc(input);
            break;
    }
    return edit;
}

// Carries one edit from a slider or spin box into the brush. The brush is written before
// afterEdit, because updateUI reloads the controls from it; in the other order the control just
// moved would jump back to its old value.
void QCanvasBrushEditorWidget::valueFromControl(size_t i, bool slider, double input) {
    auto brush = currentBrush();
    if (!brush) return;
    const ValueRow& row = valueRows()[i];
    const Edit edit = editFromControl(int(row.kind), slider, input);
    row.set(*brush, edit.stored);
    // For a spin box whose row does not refresh, such as Jitter X or Angle, this is the one step
    // that keeps the slider in line. For the rest, updateUI sets both controls again from the
    // stored value.
    if (edit.hasPartner) {
        if (slider)
            setSilently(m_spinBoxes[i], edit.partner);
        else
            setSilently(m_sliders[i], int(edit.partner));
    }
    // Moving a slider always refreshes; a typed value does so unless the row opts out.
    afterEdit(slider || row.spinRefreshes);
}

// Follows a change to the brush: reloads the form with its previews, then lets the "Canvas Tools"
// palette, if there is one, update itself. With refresh false it does neither, and the brush is
// already changed by then.
void QCanvasBrushEditorWidget::afterEdit(bool refresh) {
    if (!refresh) return;
    updateUI();
    if (QApplicationUIServices* services = QApplicationUIServices::current())
        if (QPaletteWidget* tools = services->paletteWidget("Canvas Tools")) tools->updateTools();
}

// Loads the whole form from the current brush. It writes nothing back, because the controls are
// set with their signals blocked, and so it can be called from inside an edit.
void QCanvasBrushEditorWidget::updateUI() {
    *out << "QCanvasBrushEditorWidget::updateUI " << std::endl;
    // A hidden editor is treated like one without a brush: it is disabled and its controls keep
    // their old values. showEvent runs this again, so the form is current once it is visible.
    auto brush = isVisible() ? currentBrush() : nullptr;
    if (!brush) {
        setEnabled(false);
        return;
    }
    setEnabled(true);
    const float ratio = QApplicationUIServices::devicePixelRatio(this);
    const auto& values = valueRows();
    for (size_t i = 0; i < values.size(); ++i) {
        const float stored = values[i].get(*brush);
        switch (values[i].kind) {
            case ValueKind::Percent:
            case ValueKind::Spacing: {
                const float shown = stored * 100.0f;
                // The slider drops the fraction and the spin box keeps one decimal: 0.255 shows as
                // 25 and 25.5.
                setSilently(m_sliders[i], int(shown));
                setSilently(m_spinBoxes[i], double(shown));
                break;
            }
            case ValueKind::Radius:
                setSilently(m_sliders[i], radiusSliderPosition(double(stored)));
                // The brush stores a radius and the box shows a diameter, so a stored 20 is shown
                // as 40.
                setSilently(m_spinBoxes[i], double(stored) * 2.0);
                break;
            case ValueKind::Hardness: {
                const float shown = (1.0f - stored) * 100.0f;
                setSilently(m_sliders[i], int(shown));
                setSilently(m_spinBoxes[i], double(shown));
                break;
            }
            case ValueKind::Angle: {
                const float degrees = stored * 180.0f / 3.1415927f;
                setSilently(m_sliders[i], int(degrees));
                setSilently(m_spinBoxes[i], double(degrees));
                break;
            }
        }
    }
    const auto& choices = choiceRows();
    for (size_t i = 0; i < choices.size(); ++i) {
        const int index = choices[i].get(*brush);
        // The level has no entry, so the box is left alone and not blanked.
        if (index == -2) continue;
        // Blocks the handler that would otherwise write the index back. That matters most for the
        // blank case below, where -1 would be cast to a mode and stored in the brush.
        const QSignalBlocker blocker(m_combos[i]);
        // An index past the last entry selects nothing. The two-entry dynamics boxes need this, as
        // their enum has more modes: mode 2 shows as blank there.
        m_combos[i]->setCurrentIndex(index < m_combos[i]->count() ? index : -1);
    }
    const auto& flags = flagRows();
    for (size_t i = 0; i < flags.size(); ++i) {
        const QSignalBlocker blocker(m_checks[i]);
        m_checks[i]->setChecked(flags[i].get(*brush));
    }
    const bool tip = brush->sampleTexture() != nullptr;
    const bool paper = brush->patternTexture() != nullptr;
    // The hardness rows are switched off while the brush has a tip texture and that texture is
    // active. A texture that is present but inactive leaves them usable.
    const bool hardness = !(tip && brush->sampleTextureActive());
    findChild<QWidget*>("hardnessWidget")->setEnabled(hardness);
    findChild<QWidget*>("hardnessJitterWidget")->setEnabled(hardness);
    // The names must match those given in the tables and in buildForm, since the result of
    // findChild is used without a null check. Without a tip texture these controls have nothing to
    // act on.
    for (const char* name : {"sampleTextureButtonsWidget", "sampleTextureActiveCheckBox", "sampleTextureInvertCheckBox",
                             "sampleTextureBrightnessWidget", "sampleTextureContrastWidget"})
        findChild<QWidget*>(name)->setEnabled(tip);
    for (const char* name :
         {"patternTextureButtonWidget", "patternTextureActiveCheckBox", "patternTextureInvertCheckBox",
          "patternTextureOpacityWidget", "patternTextureBlendModeWidget", "patternTextureScaleWidget",
          "patternTextureBrightnessWidget", "patternTextureContrastWidget"})
        findChild<QWidget*>(name)->setEnabled(paper);
    // The thumbnails take the adjusted textures, whereas the tests above look at the plain ones.
    showThumbnail(true, brush->sampleTextureAdjusted(), ratio);
    showThumbnail(false, brush->patternTextureAdjusted(), ratio);
    m_strokePreview->restart(brush);
}

// Shows a texture in its 96 by 96 label, scaled to the screen's real pixels. A missing or empty
// texture leaves a faint, empty frame, and one that cannot be scaled leaves the faint frame with
// an error text.
void QCanvasBrushEditorWidget::showThumbnail(bool tip, const std::shared_ptr<SimpleImage>& texture, float ratio) {
    auto* frame = findChild<QFrame*>(tip ? "sampleTextureThumbnailFrame" : "patternTextureThumbnailFrame");
    auto* label = findChild<QLabel*>(tip ? "sampleTextureThumbnailLabel" : "patternTextureThumbnailLabel");
    auto faint = [&] {
        frame->setStyleSheet("background-color: rgba(255, 255, 255, 10); color: black;");
        // Setting a pixmap also replaces a text, so an error message from an earlier texture goes
        // away here.
        label->setPixmap(QPixmap());
    };
    if (!texture || texture->width <= 0 || texture->height <= 0) {
        faint();
        return;
    }
    // The size in device pixels: at a ratio of 1.5 the target is 144. A fraction is cut for the
    // tip and rounded up for the paper, so a ratio of 1.1, or 105.6 pixels, gives 105 and 106.
    const float size = ratio * 96.0f;
    const int t = tip ? int(size) : int(std::ceil(size));
    const float w = float(texture->width), h = float(texture->height);
    // The longer side gets the full target and the shorter one keeps the proportions: 200 by 100
    // at a target of 96 becomes 96 by 48. A square texture takes the second branch in width and
    // comes out at the target on both sides.
    const int tw = w > h ? t : int(w / h * float(t));
    const int th = w > h ? int(h / w * float(t)) : t;
    std::shared_ptr<SimpleImage> scaled = texture->resampleImageFastGreyBilinear(float(tw), float(th));
    if (!scaled || !scaled->data) {
        faint();
        label->setText(tr("Texture Error."));
        return;
    }
    scaled->fastGreyInvert();
    // The conversion has to come before the QImage, which reads four bytes per pixel in rows of
    // width * 4 bytes.
    scaled->greyToRgba();
    QImage image(scaled->data, scaled->width, scaled->height, scaled->width * 4, QImage::Format_RGBX8888);
    // The QImage merely points into the buffer of scaled, which may be released when this method
    // returns; copy() gives the pixmap's source its own pixels.
    QPixmap pixmap = QPixmap::fromImage(image.copy());
    // Tells Qt that the pixels are device pixels, so that 144 of them at a ratio of 1.5 fill 96
    // units of the label and not more.
    pixmap.setDevicePixelRatio(ratio);
    frame->setStyleSheet("background-color: rgba(255, 255, 255, 255); color: black;");
    label->setPixmap(pixmap);
    label->setText(QString());
}

// Reads the whole file into memory and has it decoded there into a grey texture. Returns null on
// failure and sets error in that case alone. The detailed reason goes to the log, while the
// caller's message names just the path.
std::shared_ptr<SimpleImage> QCanvasBrushEditorWidget::readTextureImage(const QString& path, QString& error) {
    QFile file(path);
    // This wording stands when the file cannot be opened, as the decoder, which receives it by
    // reference, is then not called.
    std::string why = "The file could not be read.";
    std::shared_ptr<SimpleImage> texture;
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        texture = greyTextureInReader(reinterpret_cast<const unsigned char*>(bytes.constData()),
                                      G3D::uint64(bytes.size()), why);
    }
    if (texture) return texture;
    *out << "Brush texture '" << path.toStdString() << "' not read: " << why << std::endl;
    error = tr("Image not in recognisable format: ") + path;
    return nullptr;
}

// Writes a texture of one grey byte per pixel as a 24-bit image. Returns false for an empty
// texture, a failed allocation or a failed save.
bool QCanvasBrushEditorWidget::writeTextureImage(const SimpleImage& texture, const QString& path) {
    if (!texture.data || texture.width <= 0 || texture.height <= 0) return false;
    fipImage image(FIT_BITMAP);
    if (!image.setSize(FIT_BITMAP, unsigned(texture.width), unsigned(texture.height), 24)) return false;
    for (int y = 0; y < texture.height; ++y) {
        // The offset is computed in size_t, as width times height of a large image could overflow
        // an int.
        const unsigned char* grey = texture.data + size_t(y) * size_t(texture.width);
        BYTE* line = image.getScanLine(unsigned(texture.height - 1 - y));
        for (int x = 0; x < texture.width; ++x) line[3 * x] = line[3 * x + 1] = line[3 * x + 2] = grey[x];
    }
    return ImageFileIO::save(image, path.toStdString());
}

// Lets the user pick an image, adds it to the texture library and gives it to the brush as tip or
// paper texture. The brush changes at the very end, so a cancelled dialog, an unreadable file or a
// missing library leaves it as it was.
void QCanvasBrushEditorWidget::importTexture(bool tip) {
    auto brush = currentBrush();
    Application* app = Application::current();
    if (!brush || !app) return;
    const char* key = "UI/FileDialogPaths/importBrushImage";
    std::string path;
    const std::map<std::string, std::string> types{
        {"bmp", "Bitmap Image"}, {"dds", "DirectDraw Image"}, {"jpeg", "JPEG Image"},
        {"jpg", "JPEG Image"},   {"png", "PNG Image"},        {"tga", "TARGA Image"},
        {"tif", "TIFF Image"},   {"tiff", "TIFF Image"},      {"webp", "WebP Image"}};
    if (!programFileAccess()->openFile(startFolder(key), path, types, "Open Image File:") || path.empty()) return;
    // The folder is remembered before the file is read, so the next dialog opens there even if
    // this image turns out to be unreadable.
    QSettings().setValue(key, QString::fromStdString(folderOf(path)));
    QString error;
    std::shared_ptr<SimpleImage> image = readTextureImage(QString::fromStdString(path), error);
    if (!image) {
        BrushPrompts::current().showError(tr("Error"), error);
        return;
    }
    auto textures = app->brushTextures();
    if (!textures) return;
    // The library files the image under the file's name without its last extension, "a.b.png" as
    // "a.b", and returns the id. The brush receives that id together with the texture the library
    // holds for it, so the two belong together.
    const std::string uuid =
        textures->add(image, QFileInfo(QString::fromStdString(path)).completeBaseName().toStdString(), true);
    if (tip)
        brush->setSampleTexture(uuid, textures->get(uuid));
    else
        brush->setPatternTexture(uuid, textures->get(uuid));
    afterEdit(true);
}

// Saves the brush's plain texture, not the adjusted one shown in the thumbnail. The brush itself
// is not changed.
void QCanvasBrushEditorWidget::exportTexture(bool tip) {
    auto brush = currentBrush();
    if (!brush) return;
    std::shared_ptr<SimpleImage> texture = tip ? brush->sampleTexture() : brush->patternTexture();
    if (texture) {
        const char* key = "UI/FileDialogPaths/exportBrushImage";
        std::string path;
        if (programFileAccess()->saveFile(startFolder(key), path, "png", "PNG Image", "Save Image File:") &&
            !path.empty()) {
            QSettings().setValue(key, QString::fromStdString(folderOf(path)));
            if (!writeTextureImage(*texture, QString::fromStdString(path)))
                BrushPrompts::current().showError(tr("Error"), tr("The texture could not be written to ") +
                                                                   QString::fromStdString(path));
        }
    }
    // Reached also after a cancelled dialog or with no texture; the refresh is then merely
    // redundant.
    afterEdit(true);
}

// Takes the texture off the brush by clearing id and pointer together. The refresh then disables
// the controls that need a texture and, for the tip, makes the hardness rows available again.
void QCanvasBrushEditorWidget::clearTexture(bool tip) {
    auto brush = currentBrush();
    if (!brush) return;
    if (tip)
        brush->setSampleTexture(std::string(), nullptr);
    else
        brush->setPatternTexture(std::string(), nullptr);
    afterEdit(true);
}

// Catches up on changes made while the editor was hidden, when updateUI loads nothing.
void QCanvasBrushEditorWidget::showEvent(QShowEvent*) { updateUI(); }
// A resize reloads the whole form as well, including both thumbnails and a restart of the stroke
// preview.
void QCanvasBrushEditorWidget::resizeEvent(QResizeEvent*) { updateUI(); }
