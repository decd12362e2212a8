#pragma once
#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class Panel;
class Project;
class ProjectPanelManager;
class QLabel;
class QShowEvent;
class QTimer;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class Stage;
struct WorkspaceMessage;

// What the library manager asks of a person, so tests answer it themselves.
// standard() asks with Qt's dialogs; folders come from the program's
// file-access object.
struct AssetLibraryManagerPrompts {
    // A line of text started from `text`; nothing when cancelled.
    std::function<std::optional<QString>(const QString& title, const QString& label, const QString& text)> askText;
    // One of `items`; nothing when cancelled.
    std::function<std::optional<QString>(QWidget* parent, const QString& title, const QString& label,
                                         const QStringList& items)>
        chooseItem;
    // A box; the answer of the button that closed it, 0 otherwise.
    std::function<int(const WorkspaceMessage& box)> showBox;
    // The dialog's page of the documentation.
    std::function<void()> openHelp;

    static AssetLibraryManagerPrompts standard();
};

// Edits the open project's list of outside asset libraries in place: add,
// relabel, point at another folder, merge into another library, remove.
// Each edit takes effect at once and is not part of the undo history; the
// project is marked changed only by an edit that changed something. Rows
// show whether the folder is there (green), there but unusable (orange) or
// missing (red).
class QManageAssetDirectoriesDialog : public QDialog {
    Q_OBJECT
public:
    // `manager` loads the panels whose stages a merge or a removal counts
    // through; without one the panels load their stages themselves.
    QManageAssetDirectoriesDialog(QWidget* parent, Project* project, ProjectPanelManager* manager = nullptr,
                                  AssetLibraryManagerPrompts prompts = AssetLibraryManagerPrompts::standard());
    ~QManageAssetDirectoriesDialog() override;

    // Fills the list again from the project.
    void updateDirectoriesTree();
    // Asks for a new folder for the row's library.
    void updateDirectoryPath(QTreeWidgetItem* row);
    // Shows each row's folder state afresh, keeping the rows.
    void refreshStates();

    QTreeWidget* treeWidget() const { return m_tree; }
    QToolButton* addButton() const { return m_add; }
    QToolButton* editLabelButton() const { return m_editLabel; }
    QToolButton* editPathButton() const { return m_editPath; }
    QToolButton* mergeButton() const { return m_merge; }
    QToolButton* removeButton() const { return m_remove; }
    // The row of the library, or null.
    QTreeWidgetItem* row(const std::string& uuid) const;

    // The settings key of the Add Library folder dialog's start folder.
    static constexpr const char* addFolderKey = "UI/FileDialogPaths/addAssetDirectories";
    static constexpr int uuidRole = Qt::UserRole;
    // The FolderState a row's location column shows.
    static constexpr int stateRole = Qt::UserRole + 1;

public slots:
    void setAddToolButton();
    void setEditLabelToolButton();
    void setEditPathToolButton();
    void setMergeToolButton();
    void setRemoveToolButton();
    void setCurrentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void setItemDoubleClicked(QTreeWidgetItem* item, int column);
    void setHelpRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void updateButtons();
    void showState(QTreeWidgetItem* item, const std::string& path);
    // Stores an edited label the way Edit Label does.
    void storeEditedLabel(QTreeWidgetItem* item, int column);
    bool setLabel(const std::string& uuid, const QString& label);
    Stage* stageOf(const std::shared_ptr<Panel>& panel);
    QString productName() const;

    Project* m_project;
    ProjectPanelManager* m_manager;
    AssetLibraryManagerPrompts m_prompts;
    QTreeWidget* m_tree = nullptr;
    QToolButton* m_add = nullptr;
    QToolButton* m_editLabel = nullptr;
    QToolButton* m_editPath = nullptr;
    QToolButton* m_merge = nullptr;
    QToolButton* m_remove = nullptr;
    QTimer* m_stateTimer = nullptr;
    bool m_filling = false;
};
