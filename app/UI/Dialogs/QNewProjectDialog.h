#pragma once
#include "UI/Workspaces/QWorkspaceWidget.h"
#include <QDialog>
#include <memory>
#include <optional>

class MessagePresenter;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;

// The New Project dialog: name, parent folder, panel size (a preset or
// custom), frame rate, preview size and the two folder names. It accepts
// only a name that is not empty and a parent folder in which no folder of
// the project's name exists yet. The offered Documents folder is made when
// it is missing; any other missing parent folder is refused.
class QNewProjectDialog : public QDialog {
public:
    static constexpr const char* parentDirectoryKey = "UI/NewProjectDialog/parentDirectoryPath";

    explicit QNewProjectDialog(QWidget* parent = nullptr);
    ~QNewProjectDialog() override;

    // What the dialog holds now, whether or not it is acceptable.
    NewProjectRequest request() const;
    // The refusal text for what the dialog holds; empty when it may accept.
    QString refusal() const;

    // Refusals are shown through this; the program's boxes when unset.
    void setMessagePresenter(std::shared_ptr<MessagePresenter> presenter) { m_messages = std::move(presenter); }

    // Runs the dialog modally, titled for the program; nothing when it was
    // cancelled.
    static std::optional<NewProjectRequest> ask(const QString& productName);

    void accept() override;

    QLineEdit* projectNameLineEdit = nullptr;
    QLineEdit* parentDirectoryLineEdit = nullptr;
    QComboBox* resolutionComboBox = nullptr;
    QLabel* resolutionLabel = nullptr;
    QLineEdit* resolutionXLineEdit = nullptr;
    QLineEdit* resolutionYLineEdit = nullptr;
    QDoubleSpinBox* framesPerSecondsDoubleSpinBox = nullptr;
    QDoubleSpinBox* previewResolutionDoubleSpinBox = nullptr;
    QComboBox* previewResolutionUnitTypeComboBox = nullptr;
    QLineEdit* panelDirectoryLineEdit = nullptr;
    QLineEdit* localAssetsDirectoryLineEdit = nullptr;

private:
    void resolutionChosen(int index);

    std::vector<std::pair<int, int>> m_presetSizes;
    // The folder offered when none was stored: the user's Documents.
    QString m_defaultParent;
    std::shared_ptr<MessagePresenter> m_messages;
};
