#pragma once
#include <QDialog>
#include <deque>
#include <memory>
#include <set>
#include <string>

class Panel;
class Project;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QWorkspaceWidget;
class StageEntry;

// Asks which object of the selected panels' stages receives the copied
// object attributes, and pastes them there as one undoable step. The
// panels are taken once, when the dialog is built.
class QStageObjectPasteAttributesDialog : public QDialog {
    Q_OBJECT
public:
    // Panels and object list from the application's open project.
    QStageObjectPasteAttributesDialog();
    explicit QStageObjectPasteAttributesDialog(Project* project);

    // An entry's label followed, for each ancestor up to the topmost, by
    // "|" and that ancestor's label.
    static std::string labelPath(const StageEntry& entry);
    // The label paths held by every target panel that has a stage (empty
    // when the first one has none).
    static std::set<std::string> commonLabelPaths(const std::deque<std::shared_ptr<Panel>>& panels);

    // Pastes the clipboard's object attributes onto the chosen object of
    // every target panel, in the stage view only, and refreshes the panels
    // whose stage it changed.
    void pasteToSelectedPanels(QWorkspaceWidget* workspace);

    const std::deque<std::shared_ptr<Panel>>& targetPanels() const { return m_targetPanels; }

    QComboBox* objectComboBox = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    QLabel* titlePicture = nullptr;

private:
    void build();
    void collect(Project* project);

    std::deque<std::shared_ptr<Panel>> m_targetPanels;
};
