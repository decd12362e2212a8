/*
 * Offers the stage units preset, grid size and ambient occlusion radius of a project. The
 * constructor fills the widgets and remembers which preset it showed; OK and Cancel only close the
 * dialog. Nothing reaches the project until a caller runs applyToProjectDefaults, which compares
 * the chosen preset with the remembered one.
 */
#include "UI/Dialogs/QProjectDefaultsDialog.h"
#include "Project.h"
#include "ProjectDefaults.h"
#include "ProjectSettings.h"
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QVBoxLayout>

QProjectDefaultsDialog::QProjectDefaultsDialog(QWidget* parent, Project* project)
    : QDialog(parent), m_project(project) {
    setObjectName("ProjectDefaultsDialog");
    auto* layout = new QVBoxLayout(this);
    auto* top = new QFormLayout;
    m_scale = new QComboBox(this);
    m_scale->setObjectName("scalePresetComboBox");
    m_scale->addItems({tr("Millimeter Scale"), tr("Centimeter Scale"), tr("Meter Scale")});
    top->addRow(tr("Stage Units:"), m_scale);
    layout->addLayout(top);
    m_stage = new QWidget(this);
    m_stage->setObjectName("stageSettingsWidget");
    auto* stageForm = new QFormLayout(m_stage);
    m_gridSize = new QDoubleSpinBox(m_stage);
    m_gridSize->setObjectName("stageGridSizeDoubleSpinBox");
    // Values outside the range are clamped by the spin box, so a stored grid size of 0 shows as
    // 0.01.
    m_gridSize->setRange(0.01, 10000);
    stageForm->addRow(tr("Grid Size:"), m_gridSize);
    m_occlusionRadius = new QDoubleSpinBox(m_stage);
    m_occlusionRadius->setObjectName("stageAmbientOcclusionRadiusDoubleSpinBox");
    m_occlusionRadius->setRange(0.1, 200);
    stageForm->addRow(tr("Ambient Occlusion Radius:"), m_occlusionRadius);
    layout->addWidget(m_stage);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName("buttonBox");
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    if (m_project && m_project->defaults()) {
        const int scale = scaleIndex(*m_project->defaults());
        m_scale->setCurrentIndex(scale < 0 ? 2 : scale);
    }
    // Defaults of no preset show "Meter Scale" but keep their values unless
    // another entry is chosen.
    m_shownScale = m_scale->currentIndex();
    if (m_project && m_project->settings()) {
        m_gridSize->setValue(m_project->settings()->stageGridSize());
        m_occlusionRadius->setValue(m_project->settings()->stageAmbientOcclusionRadius());
    }
}

QProjectDefaultsDialog::~QProjectDefaultsDialog() = default;

// Recognises a preset by the light display size alone. The comparison can be exact because 100, 10
// and 1 have exact float values; a size of 25 matches none and gives -1.
int QProjectDefaultsDialog::scaleIndex(const ProjectDefaults& defaults) {
    const float size = defaults.lightDisplaySize();
    if (size == 100.0f) return 0;
    if (size == 10.0f) return 1;
    if (size == 1.0f) return 2;
    return -1;
}

void QProjectDefaultsDialog::applyToProjectDefaults(std::shared_ptr<ProjectDefaults> defaults) {
    if (!defaults) return;
    const int chosen = m_scale->currentIndex();
    // With a light size of 25 the box showed index 2, so an untouched box gives 2 == 2 and the
    // defaults stay as they are.
    if (chosen != m_shownScale) {
        if (chosen == 0) defaults->setMillimeterScale();
        if (chosen == 1) defaults->setCentimeterScale();
        if (chosen == 2) defaults->setMeterScale();
    }
    // isHidden is true only if the stage widget itself was hidden. isVisible would also be false
    // once the dialog has closed, and the stage values would then be dropped.
    if (!m_stage->isHidden() && m_project && m_project->settings()) {
        m_project->settings()->setStageGridSize(float(m_gridSize->value()));
        m_project->settings()->setStageAmbientOcclusionRadius(float(m_occlusionRadius->value()));
    }
}
