#pragma once
#include <QDialog>
#include <memory>

class Project;
class ProjectDefaults;
class QComboBox;
class QDoubleSpinBox;

// The project's stage defaults: a scale preset (millimetre, centimetre or
// metre units) and, in "stageSettingsWidget", the stage grid size and the
// ambient occlusion radius.
class QProjectDefaultsDialog : public QDialog {
    Q_OBJECT
public:
    QProjectDefaultsDialog(QWidget* parent, Project* project);
    ~QProjectDefaultsDialog() override;

    // A preset is applied only when another one was chosen, so that OK
    // keeps defaults edited by hand.
    void applyToProjectDefaults(std::shared_ptr<ProjectDefaults> defaults);
    QWidget* stageSettingsWidget() const { return m_stage; }
    QComboBox* scaleComboBox() const { return m_scale; }

    // 0 millimetre, 1 centimetre, 2 metre; -1 for defaults of no preset.
    static int scaleIndex(const ProjectDefaults& defaults);

private:
    Project* m_project;
    int m_shownScale = -1;
    QComboBox* m_scale;
    QWidget* m_stage;
    QDoubleSpinBox* m_gridSize;
    QDoubleSpinBox* m_occlusionRadius;
};
