#pragma once
#include <QDialog>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

class ApplicationWorkspaces;
class MessagePresenter;
class QDialogButtonBox;
class QListWidget;
class QListWidgetItem;
class QSettings;
class QToolButton;
class QWorkspaceWidget;

// Reorders, renames, duplicates and removes the named workspaces, picks the
// primary one, restores the built-in ones, and exports one workspace's
// layout to a workspace settings file or imports such a file as a new
// workspace. Edits reach the application at OK, or earlier when an export
// or import runs.
class QWorkspaceManagerDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int identifierRole = Qt::UserRole;
    static constexpr const char* folderKey = "FileDialogPaths/workspaceManagerDialog";

    // Null arguments: the application's workspaces, workspace widget and
    // message boxes.
    explicit QWorkspaceManagerDialog(QWidget* parent, ApplicationWorkspaces* workspaces = nullptr,
                                     QWorkspaceWidget* workspace = nullptr, MessagePresenter* presenter = nullptr);
    ~QWorkspaceManagerDialog() override;

    QListWidget* listWidget() const { return m_list; }
    QToolButton* button(const QString& objectName) const;
    // The name of an imported workspace; empty when cancelled. The default
    // asks with an input dialog.
    std::function<std::optional<QString>()> askImportName;
    // Restore Defaults' work once agreed; the default asks the workspace
    // widget to forget every stored layout.
    std::function<void()> restoreDefaultWorkspaces;

    // Copies every key and sub-group of the current group of `from` into
    // the current group of `to`.
    // Groups nested deeper than this are no workspace's settings.
    static constexpr int mostNestedGroups = 64;
    static void copySettingsTree(QSettings& from, QSettings& to, int depth = 0);
    // What Import reads of a settings file from anywhere: its first group,
    // empty when it holds none. `problem` is empty when the file can be
    // taken.
    static void readImportFile(const QString& path, QString& group, QString& problem);
    // Every key below `source` to the same relative key below `destination`.
    static void copySettingsGroup(QSettings& settings, const QString& source, const QString& destination);

    // Opens the manager modally over the workspace widget's workspaces (the
    // application's when null), as the Workspace menu and the toolbar's box do.
    static void run(QWorkspaceWidget* workspace = nullptr);

public slots:
    void accept() override;
    void setResetToolButton();
    void setsSetPrimaryToolButton();
    void setRemoveToolButton();
    void setDuplicateToolButton();
    void setRestoreDefaultsToolButton();
    void setExportToolButton();
    void setImportToolButton();
    void setHelpRequested();

private:
    void fillWorkspaceList();
    void applyChanges();
    QString startFolder() const;
    void rememberFolder(const QString& path);
    void refuse(const QString& title, const QString& text);
    MessagePresenter& presenter() const;
    ApplicationWorkspaces* workspaces() const;
    QWorkspaceWidget* workspaceWidget() const;

    ApplicationWorkspaces* m_workspaces;
    QWorkspaceWidget* m_workspaceWidget;
    MessagePresenter* m_presenter;
    std::map<std::string, std::string> workspaceCopies;
    QListWidget* m_list = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
};
