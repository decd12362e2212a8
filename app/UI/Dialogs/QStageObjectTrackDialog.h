#pragma once
#include <QDialog>
#include <deque>
#include <functional>
#include <memory>

class Panel;
class Project;
class ProjectPanelManager;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QRadioButton;
class QWorkspaceWidget;

// Asks which object follows which target across the selected panels, and
// how, then runs the track as one undo step.
class QStageObjectTrackDialog : public QDialog {
    Q_OBJECT
public:
    QStageObjectTrackDialog(Project* project, ProjectPanelManager* manager, QWidget* parent = nullptr);
    ~QStageObjectTrackDialog() override;

    // Asks first when `confirm`, then tracks on a progress thread; a run
    // that cannot be had is refused whole with the reason; a done run has
    // saved its panels and leaves the history alone. False when nothing
    // changed.
    bool trackObjects(QWorkspaceWidget* workspace, bool confirm);

    std::deque<std::shared_ptr<Panel>> targetPanels;

    QLabel* label_2 = nullptr;
    QComboBox* objectComboBox = nullptr;
    QComboBox* targetObjectComboBox = nullptr;
    QRadioButton* rotateRadioButton = nullptr;
    QRadioButton* translateRadioButton = nullptr;
    QRadioButton* rotateTranslateRadioButton = nullptr;
    QCheckBox* removeRollCheckBox = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

public slots:
    void setModeCheckBox(bool on);
    void setObjectComboBox(int index);
    void setButtonBox(QAbstractButton* button);
};

// Stage > Track Object...: as tweenStageObject, with at least two panels.
bool trackStageObject(QWorkspaceWidget* workspace, const std::function<void()>& opening = {},
                      const std::function<bool(QStageObjectTrackDialog&)>& run = {});
