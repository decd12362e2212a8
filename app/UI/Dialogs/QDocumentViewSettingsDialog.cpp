/*
 * Builds the form for the open project's view settings and carries values both ways between its
 * controls and ProjectSettings. One table describes the slider rows, and the constructor, the
 * signal wiring and updateUI all loop over it. An edit runs from slider to spin box to
 * spinChanged, which converts the value, records an undo point, stores it and redraws the
 * viewport; updateUI runs the other way with signals blocked. The preview controls, the colour
 * buttons and the layer check box have slots of their own. The project is looked up afresh
 * whenever it is needed, so no pointer to it is kept.
 */
#include "UI/Dialogs/QDocumentViewSettingsDialog.h"
#include "Application.h"
#include "G3D/Color3.h"
#include "Project.h"
#include "ProjectSettings.h"
#include "QCustomApplication.h"
#include "UI/Workspaces/QWorkspaceWidget.h"
#include "UndoPoints.h"
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSizeGrip>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

using namespace ProjectDialogRules;
using S = ViewSetting;

namespace {

// Null when there is no application or it has no project open. The callers test the result on each
// use, since the dialog can stay up while the open project changes.
Project* openProject() {
    Application* app = Application::current();
    return app ? app->project() : nullptr;
}

// Scales each channel from 0...1 to 0...255 and cuts off the fraction: 0.5 gives 127.5 and ends as
// 127. Channels must lie in 0...1, because QColor becomes invalid when given a number outside
// 0...255.
QColor toQColor(const G3D::Color3& c) { return QColor(int(c.r * 255), int(c.g * 255), int(c.b * 255)); }
// Drops alpha. The float divisor matters: 127 / 255.0f is about 0.498, while an integer division
// would leave just 0 or 1.
G3D::Color3 toColor3(const QColor& c) { return G3D::Color3(c.red() / 255.0f, c.green() / 255.0f, c.blue() / 255.0f); }

// One slider row of the form. The slider and the spin box have separate ranges because they may
// count in different units, as gamma does with 10 to 300 beside 0.1 to 3; spinFromSlider and
// sliderFromSpin convert between them. The stem goes into both object names, so "Bloom" yields
// stageBloomHorizontalSlider and stageBloomDoubleSpinBox.
struct RowSpec {
    S setting;
    const char* stem;
    const char* label;
    int sliderMin, sliderMax, tick;
    double spinMin, spinMax, spinStep;
    int decimals;
    const char* suffix;
};

// The rows with a slider, in their groups' order.
const RowSpec rows[] = {
    {S::GridSize, "GridSize", "Grid Size:  ", 0, 5, 1, 0, 10000, 1, 2, ""},
    {S::GammaCorrection, "GammaCorrection", "Gamma Correction:", 10, 300, 5, 0.1, 3, 0.1, 2, ""},
    {S::Sensitivity, "Sensitivity", "Sensitivity:", 0, 200, 5, 0, 2, 0.1, 2, ""},
    {S::CameraLight, "CameraLightColor", "Camera Light:", 0, 200, 10, 0, 200, 1, 1, "%"},
    {S::EnvironmentLight, "EnvironmentLight", "Environment Light:", 0, 200, 5, 0, 200, 1, 1, "%"},
    {S::AmbientOcclusionIntensity, "AmbientOcclusionIntensity", "Ambient Occlusion Intensity:", 0, 200, 5, 0, 200, 1, 1,
     "%"},
    {S::AmbientOcclusionRadius, "AmbientOcclusionRadius", "Ambient Occlusion Radius:", 0, 100, 5, 0.1, 200, 1, 1, ""},
    {S::AmbientOcclusionBias, "AmbientOcclusionBias", "Ambient Occlusion Bias:", 0, 100, 5, 0, 1, 1, 2, ""},
    {S::Bloom, "Bloom", "Bloom:  ", 0, 100, 5, 0, 1, 0.1, 2, ""},
    {S::LayerBrightness, "LayerBrightness", "Brightness:", -100, 100, 5, -100, 100, 1, 1, ""},
    {S::LayerContrast, "LayerContrast", "Contrast:", -50, 50, 5, -50, 50, 1, 1, ""},
};

// The stored value of a setting, and its setter.
double storedValue(const ProjectSettings& s, S setting) {
    // There is no default case, so a compiler that checks enum switches can report a setting left
    // out. A new slider setting needs a case here, one in setStored and a row in the table above;
    // without the case here its controls would be filled from 0.
    switch (setting) {
        case S::GridSize: return s.stageGridSize();
        case S::GammaCorrection: return s.stageCameraGamma();
        case S::Sensitivity: return s.stageCameraSensitivity();
        case S::CameraLight: return s.stageCameraLightIntensity();
        case S::EnvironmentLight: return s.stageEnvironmentLightIntensity();
        case S::AmbientOcclusionIntensity: return s.stageAmbientOcclusionIntensity();
        case S::AmbientOcclusionRadius: return s.stageAmbientOcclusionRadius();
        case S::AmbientOcclusionBias: return s.stageAmbientOcclusionBias();
        case S::Bloom: return s.stageBloom();
        case S::LayerBrightness: return s.stageLayerBrightness();
        case S::LayerContrast: return s.stageLayerContrast();
    }
    return 0;
}

void setStored(ProjectSettings& s, S setting, float v) {
    // A setting without a case falls through silently: the undo point would be recorded and the
    // viewport redrawn, but no value stored.
    switch (setting) {
        case S::GridSize: s.setStageGridSize(v); break;
        case S::GammaCorrection: s.setStageCameraGamma(v); break;
        case S::Sensitivity: s.setStageCameraSensitivity(v); break;
        case S::CameraLight: s.setStageCameraLightIntensity(v); break;
        case S::EnvironmentLight: s.setStageEnvironmentLightIntensity(v); break;
        case S::AmbientOcclusionIntensity: s.setStageAmbientOcclusionIntensity(v); break;
        case S::AmbientOcclusionRadius: s.setStageAmbientOcclusionRadius(v); break;
        case S::AmbientOcclusionBias: s.setStageAmbientOcclusionBias(v); break;
        case S::Bloom: s.setStageBloom(v); break;
        case S::LayerBrightness: s.setStageLayerBrightness(v); break;
        case S::LayerContrast: s.setStageLayerContrast(v); break;
    }
}

QToolButton* colourButton(QWidget* parent, const char* name, int minimumWidth) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setMinimumWidth(minimumWidth);
    return button;
}

} // namespace

// QColor::name() gives #rrggbb without alpha, so QColor(255, 128, 0) puts #ff8000 into the style
// sheet.
QString colourButtonStyle(const QColor& color) {
    return QStringLiteral("QToolButton { border: 1px solid #444; border-radius: 1px; background-color : %1; }")
        .arg(color.name());
}

// Creates the controls, fills them from the project and connects them last. The widgets are
// children of the dialog or of its groups, so Qt deletes them and the member pointers own nothing.
// The workspace is not owned either and may be null; the slots that need it test for that.
QDocumentViewSettingsDialog::QDocumentViewSettingsDialog(QWidget* parent, QWorkspaceWidget* workspace)
    : QDialog(parent), m_workspace(workspace) {
    setObjectName("DocumentViewSettingsDialog");
    setWindowTitle(tr("Project View Settings"));
    setWindowFlags(Qt::Dialog);
    setSizeGripEnabled(true);
    resize(634, 522);
    // The default chooser runs a modal colour dialog. It is held as a function so that
    // setColorChooser can put another in its place without the colour slots changing.
    m_chooseColor = [](QWidget* owner, const QColor& start) -> std::optional<QColor> {
        QColorDialog dialog(start, owner);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return dialog.selectedColor();
    };

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* header = new QLabel(this);
    header->setObjectName("label_2");
    header->setFixedHeight(25);
    header->setStyleSheet("background-color: #323232; border-bottom: 1px solid #000;");
    // Without a QCustomApplication instance the header stays an empty dark strip.
    if (QCustomApplication* app = QCustomApplication::instance()) app->smallTitlePixmap(header);
    outer->addWidget(header);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName("scrollArea");
    scroll->setWidgetResizable(true);
    outer->addWidget(scroll, 1);
    auto* contents = new QWidget(scroll);
    auto* stack = new QVBoxLayout(contents);
    stack->setContentsMargins(20, 20, 20, 20);
    stack->setSpacing(25);
    scroll->setWidget(contents);

    auto* general = new QGroupBox(tr("General:"), contents);
    general->setObjectName("generalGroupBox");
    auto* generalForm = new QFormLayout(general);
    m_previewSize = new QDoubleSpinBox(general);
    m_previewSize->setObjectName("canvasPreviewResolutionDoubleSpinBox");
    // 0 makes no preview picture.
    m_previewSize->setRange(1, 10000);
    m_previewSize->setDecimals(0);
    // Seen only while no project can be read; otherwise updateUI replaces it before the
    // constructor ends.
    m_previewSize->setValue(512);
    m_previewSize->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_previewUnit = new QComboBox(general);
    m_previewUnit->setObjectName("canvasPreviewResolutionUnitTypeComboBox");
    // The order is relied on elsewhere: index 0 is stored as Pixels and the other as Percent, and
    // updateUI uses the project's unit number directly as the index.
    m_previewUnit->addItems({tr("Pixels"), tr("Percent")});
    auto* previewRow = new QHBoxLayout;
    previewRow->addWidget(m_previewSize);
    previewRow->addWidget(m_previewUnit);
    generalForm->addRow(tr("Canvas Preview Resolution:"), previewRow);
    m_canvasBackground = colourButton(general, "canvasBackgroundColourToolButton", 250);
    generalForm->addRow(tr("Canvas Background Colour:"), m_canvasBackground);
    m_stageBackground = colourButton(general, "stageBackgroundColourToolButton", 250);
    generalForm->addRow(tr("Stage Background Colour:"), m_stageBackground);
    stack->addWidget(general);

    auto* stage = new QGroupBox(tr("Stage:"), contents);
    stage->setObjectName("stageGroupBox");
    auto* stageForm = new QFormLayout(stage);
    auto* regenerateRow = new QHBoxLayout;
    // Index 0 is all panels, 1 the selected ones and 2 the current one. The texts, the connections
    // below and regenerateButton use the same numbering.
    const char* regenerateNames[3] = {"regenerateAllStageLayersPushButton", "regenerateSelectedStageLayersPushButton",
                                      "regenerateCurrentStageLayersPushButton"};
    const QString regenerateTexts[3] = {tr("All Panels"), tr("Selected Panels"), tr("Current Panel")};
    for (int i = 0; i < 3; ++i) {
        m_regenerate[size_t(i)] = new QPushButton(regenerateTexts[i], stage);
        m_regenerate[size_t(i)]->setObjectName(regenerateNames[i]);
        m_regenerate[size_t(i)]->setMinimumHeight(25);
        // Push buttons in a QDialog are auto-default, so Enter pressed in a spin box could
        // otherwise click one of these and start a regeneration.
        m_regenerate[size_t(i)]->setAutoDefault(false);
        regenerateRow->addWidget(m_regenerate[size_t(i)]);
    }
    stageForm->addRow(tr("Regenerate Canvas Stage Layer:"), regenerateRow);

    auto* layerGroup = new QGroupBox(tr("Canvas 'Stage Layer':"), contents);
    layerGroup->setObjectName("stageLayerGroupBox");
    auto* layerForm = new QFormLayout(layerGroup);
    m_layerPreview = new QCheckBox(layerGroup);
    m_layerPreview->setObjectName("stageLayerPreviewcheckBox");
    layerForm->addRow(tr("Preview in Stage Viewport:"), m_layerPreview);

    for (const RowSpec& row : rows) {
        // The two layer settings go into the lower group and the rest into the stage group, yet
        // both kinds share the same arrays and handlers.
        const bool layer = row.setting == S::LayerBrightness || row.setting == S::LayerContrast;
        QWidget* owner = layer ? layerGroup : stage;
        auto* slider = new QSlider(Qt::Horizontal, owner);
        slider->setObjectName(QStringLiteral("stage%1HorizontalSlider").arg(row.stem));
        slider->setRange(row.sliderMin, row.sliderMax);
        slider->setTickPosition(QSlider::TicksBelow);
        slider->setTickInterval(row.tick);
        // The grid slider has just the six positions 0 to 5, so a page step of 10 would jump from
        // one end to the other.
        slider->setPageStep(row.setting == S::GridSize ? 1 : 10);
        auto* spin = new QDoubleSpinBox(owner);
        spin->setObjectName(QStringLiteral("stage%1DoubleSpinBox").arg(row.stem));
        spin->setRange(row.spinMin, row.spinMax);
        spin->setSingleStep(row.spinStep);
        spin->setDecimals(row.decimals);
        spin->setSuffix(row.suffix);
        spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
        // Both arrays are indexed by the enum value, not by the row's place in the table, so rows
        // can be reordered freely. A setting without a row would leave null pointers here.
        m_sliders[size_t(row.setting)] = slider;
        m_spins[size_t(row.setting)] = spin;
        auto* line = new QHBoxLayout;
        // The light's colour button shares the row of its intensity. It is created only here, and
        // both updateUI and the connections use it without a null test, so the CameraLight row
        // must stay in the table.
        if (row.setting == S::CameraLight) {
            m_lightColor = colourButton(owner, "stageCameraLightColorToolButton", 60);
            line->addWidget(m_lightColor);
        }
        line->addWidget(slider, 1);
        line->addWidget(spin);
        (layer ? layerForm : stageForm)->addRow(tr(row.label), line);
    }
    stack->addWidget(stage);
    stack->addWidget(layerGroup);
    stack->addStretch(1);

    // Runs before any connection exists and after all the controls do, so the first fill can't
    // reach a slot and be written back to the project.
    updateUI();

    connect(m_previewSize, &QDoubleSpinBox::valueChanged, this,
            &QDocumentViewSettingsDialog::setCanvasPreviewResolutionDoubleSpinBox);
    connect(m_previewUnit, &QComboBox::currentIndexChanged, this,
            &QDocumentViewSettingsDialog::setCanvasPreviewResolutionUnitTypeComboBox);
    connect(m_canvasBackground, &QToolButton::released, this,
            &QDocumentViewSettingsDialog::setCanvasBackgroundColourToolButton);
    connect(m_stageBackground, &QToolButton::released, this,
            &QDocumentViewSettingsDialog::setStageBackgroundColourToolButton);
    connect(m_lightColor, &QToolButton::released, this,
            &QDocumentViewSettingsDialog::setStageCameraLightColorToolButton);
    connect(m_regenerate[0], &QPushButton::released, this,
            &QDocumentViewSettingsDialog::setRegenerateAllStageLayersPushButton);
    connect(m_regenerate[1], &QPushButton::released, this,
            &QDocumentViewSettingsDialog::setRegenerateSelectedStageLayersPushButton);
    connect(m_regenerate[2], &QPushButton::released, this,
            &QDocumentViewSettingsDialog::setrRegenerateCurrentStageLayersPushButton);
    connect(m_layerPreview, &QCheckBox::toggled, this, &QDocumentViewSettingsDialog::setStageLayerPreviewCheckBox);
    for (const RowSpec& row : rows) {
        const S setting = row.setting;
        QDoubleSpinBox* spin = m_spins[size_t(setting)];
        // The slider only moves its spin box; the spin box applies.
        connect(m_sliders[size_t(setting)], &QSlider::valueChanged, this,
                [spin, setting](int position) { spin->setValue(spinFromSlider(setting, position)); });
        // The spin box is the single way into spinChanged, whether the user types or drags the
        // slider. It signals only a real change, so two slider positions that give the same spin
        // value are stored once.
        connect(spin, &QDoubleSpinBox::valueChanged, this,
                [this, setting](double value) { spinChanged(setting, value); });
    }
}

QDocumentViewSettingsDialog::~QDocumentViewSettingsDialog() = default;

// With no project or no settings it returns at once and the controls keep what they last showed.
void QDocumentViewSettingsDialog::updateUI() {
    Project* project = openProject();
    if (!project) return;
    std::shared_ptr<ProjectSettings> s = project->settings();
    if (!s) return;
    {
        // Unblocked, the new value would go straight to the slots and back into the project,
        // altered by the control's limits: a stored size of 20000 shows as 10000 and would then be
        // saved as 10000. The inner scope lifts the blocks as soon as both controls are set.
        const QSignalBlocker b1(m_previewSize), b2(m_previewUnit);
        m_previewSize->setValue(project->previewSize());
        const int unit = int(project->previewUnits());
        // A unit number without an entry in the combo box leaves the current selection alone; an
        // index out of range would clear it.
        if (unit == 0 || unit == 1) m_previewUnit->setCurrentIndex(unit);
    }
    m_canvasBackground->setStyleSheet(colourButtonStyle(toQColor(s->canvasBackgroundColor())));
    m_stageBackground->setStyleSheet(colourButtonStyle(toQColor(s->stageBackgroundColor())));
    m_lightColor->setStyleSheet(colourButtonStyle(toQColor(s->stageCameraLightColor())));
    // The regenerate buttons work only in viewport mode 1. This is read just when updateUI runs,
    // so it has to be called again after a mode change.
    const bool canvasMode = m_workspace && m_workspace->viewportMode() == 1;
    for (QPushButton* button : m_regenerate) button->setEnabled(canvasMode);
    for (const RowSpec& row : rows) {
        QSlider* slider = m_sliders[size_t(row.setting)];
        QDoubleSpinBox* spin = m_spins[size_t(row.setting)];
        const QSignalBlocker b1(slider), b2(spin);
        // Stored values pass through spinFromStored first, and the slider position is derived from
        // that shown value, the same unit spinChanged works in. Both controls are blocked, so the
        // order of the two setValue calls doesn't matter.
        const double shown = spinFromStored(row.setting, storedValue(*s, row.setting));
        slider->setValue(sliderFromSpin(row.setting, shown));
        spin->setValue(shown);
    }
    // toggled would otherwise record an undo point for a mere refresh.
    const QSignalBlocker b(m_layerPreview);
    m_layerPreview->setChecked(s->stageLayerPreview());
}

// Hides QWidget::repaint, which is not virtual: inside this class the call redraws the workspace's
// viewport, not the dialog.
void QDocumentViewSettingsDialog::repaint() {
    if (m_workspace) m_workspace->updateViewport(false);
}

// Follows a spin box change through to the project. The slider is moved even without a workspace,
// so the pair stays in step, but then nothing is stored.
void QDocumentViewSettingsDialog::spinChanged(S setting, double value) {
    {
        QSlider* slider = m_sliders[size_t(setting)];
        // The slider holds whole positions only. If it signalled, its handler would write the
        // rounded position back into the spin box and could replace the number the user had just
        // typed.
        const QSignalBlocker block(slider);
        slider->setValue(sliderFromSpin(setting, value));
    }
    if (!m_workspace) return;
    // Stored before the redraw, so that the viewport is drawn from the new value.
    store(setting, storedFromSpin(setting, value));
    repaint();
}

// Takes the value in stored units, already converted. The caller must have checked m_workspace,
// which is dereferenced here for the undo point.
void QDocumentViewSettingsDialog::store(S setting, double stored) {
    Project* project = openProject();
    if (!project || !project->settings()) return;
    // Has to come before the setter, while the settings still hold the old value. The key depends
    // on the setting, so the steps of one drag can merge while a change to another slider starts
    // its own entry.
    UndoPoints::addProjectPanelViewSettingsUndoPoint(*m_workspace, mergeKey(setting));
    setStored(*project->settings(), setting, float(stored));
}

// Does nothing without a workspace. With one but no project, it stores nothing and just redraws.
void QDocumentViewSettingsDialog::setStageLayerPreviewCheckBox(bool checked) {
    if (!m_workspace) return;
    Project* project = openProject();
    if (project && project->settings()) {
        UndoPoints::addProjectPanelViewSettingsUndoPoint(*m_workspace, "setStageLayerPreview");
        project->settings()->setStageLayerPreview(checked);
    }
    repaint();
}

void QDocumentViewSettingsDialog::setCanvasPreviewResolutionDoubleSpinBox(double value) {
    Project* project = openProject();
    // A value the rule rejects stays in the spin box but doesn't reach the project, which keeps
    // its former size until an accepted one arrives.
    if (!project || !previewResolutionAccepted(value)) return;
    project->setPreviewSize(float(value));
}

void QDocumentViewSettingsDialog::setCanvasPreviewResolutionUnitTypeComboBox(int index) {
    Project* project = openProject();
    if (!project) return;
    project->setPreviewUnits(index == 0 ? ProjectPreviewUnit::Pixels : ProjectPreviewUnit::Percent);
}

// Shared by both background buttons; the flag picks the setting that is read, the button that is
// restyled and the setter. It needs no workspace, as repaint tests for one itself.
void QDocumentViewSettingsDialog::backgroundColour(bool stage) {
    Project* project = openProject();
    if (project && project->settings()) {
        ProjectSettings& s = *project->settings();
        const QColor start = toQColor(stage ? s.stageBackgroundColor() : s.canvasBackgroundColor());
        // A cancelled choice leaves the button and the setting as they were. Otherwise both take
        // the same colour, so the button's face matches without a call to updateUI.
        if (std::optional<QColor> chosen = m_chooseColor(this, start)) {
            (stage ? m_stageBackground : m_canvasBackground)->setStyleSheet(colourButtonStyle(*chosen));
            if (stage)
                s.setStageBackgroundColor(toColor3(*chosen));
            else
                s.setCanvasBackgroundColor(toColor3(*chosen));
        }
    }
    repaint();
}

void QDocumentViewSettingsDialog::setCanvasBackgroundColourToolButton() { backgroundColour(false); }

void QDocumentViewSettingsDialog::setStageBackgroundColourToolButton() { backgroundColour(true); }

// Unlike the background colours this needs a workspace, which is dereferenced for the undo point.
void QDocumentViewSettingsDialog::setStageCameraLightColorToolButton() {
    if (!m_workspace) return;
    Project* project = openProject();
    if (project && project->settings()) {
        ProjectSettings& s = *project->settings();
        UndoPoints::addProjectPanelViewSettingsUndoPoint(*m_workspace, std::string());
        if (std::optional<QColor> chosen = m_chooseColor(this, toQColor(s.stageCameraLightColor()))) {
            m_lightColor->setStyleSheet(colourButtonStyle(*chosen));
            s.setStageCameraLightColor(toColor3(*chosen));
        }
    }
    repaint();
}

void QDocumentViewSettingsDialog::setRegenerateAllStageLayersPushButton() {
    Project* project = openProject();
    // The project supplies the panels and the workspace does the work, so both must exist.
    if (project && m_workspace) m_workspace->generateStageLayers(project->allPanels(), true);
}

void QDocumentViewSettingsDialog::setRegenerateSelectedStageLayersPushButton() {
    Project* project = openProject();
    if (project && m_workspace) m_workspace->generateStageLayers(project->selectedPanels(), true);
}

// Takes the panel from the workspace itself and so needs no project; with no current panel it does
// nothing.
void QDocumentViewSettingsDialog::setrRegenerateCurrentStageLayersPushButton() {
    if (m_workspace && m_workspace->panel()) m_workspace->generateStageLayers({m_workspace->panel()}, false);
}
