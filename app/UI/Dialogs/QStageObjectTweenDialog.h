#pragma once
#include <QDialog>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Panel;
class Project;
class ProjectPanelManager;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QWorkspaceWidget;

// The selected panels of the project in story order, loaded through the
// manager when asked; panels whose selection value is false are not.
std::deque<std::shared_ptr<Panel>> selectedStagePanels(Project* project, ProjectPanelManager* manager, bool load);

// Asks which object to tween between the first and the last selected panel
// and what of it to blend, then runs the tween across the panels as one
// undo step.
class QStageObjectTweenDialog : public QDialog {
    Q_OBJECT
public:
    QStageObjectTweenDialog(Project* project, ProjectPanelManager* manager, QWidget* parent = nullptr);
    ~QStageObjectTweenDialog() override;

    // Asks first when `confirm`, then tweens on a progress thread; a run
    // that cannot be had is refused whole with the reason; a done run has
    // saved its panels and leaves the history alone. False when nothing
    // changed.
    bool tweenObjects(QWorkspaceWidget* workspace, bool confirm);

    std::deque<std::shared_ptr<Panel>> targetPanels;

    QLabel* label_2 = nullptr;
    QComboBox* objectComboBox = nullptr;
    QCheckBox* translateCheckBox = nullptr;
    QCheckBox* rotateCheckBox = nullptr;
    QCheckBox* scaleCheckBox = nullptr;
    QCheckBox* cameraAttributesCheckBox = nullptr;
    QLabel* label_3 = nullptr;
    QComboBox* rotationModeComboBox = nullptr;
    QCheckBox* removeRollCheckBox = nullptr;
    QCheckBox* cameraRetainLookAtOffsetCheckBox = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

public slots:
    void setObjectComboBox(int index);
    void setRotationModeComboBox(int index);
    void setRotateCheckBox(bool on);
    void setButtonBox(QAbstractButton* button);
};

// Stage > Tween Object...: in the stage view, with at least three selected
// panels that exist (else an "Error" box says so), `opening` runs (the menu
// records its event there), then the dialog; accepted, the tween runs with
// its confirmation. `run` shows the dialog and says whether it was accepted
// (a test answers it itself). True when panels changed.
bool tweenStageObject(QWorkspaceWidget* workspace, const std::function<void()>& opening = {},
                      const std::function<bool(QStageObjectTweenDialog&)>& run = {});
