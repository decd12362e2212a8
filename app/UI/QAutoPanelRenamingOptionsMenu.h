#pragma once
#include <QMenu>
#include <array>

// Whether and how the panel manager renumbers panels after an edit: the
// number parts, the edits that trigger it, prefix and suffix text, and from
// how many changed panels the user is asked first. Edits preferences only.
class QAutoPanelRenamingOptionsMenu : public QMenu {
    Q_OBJECT
public:
    QAutoPanelRenamingOptionsMenu(const QString& title, QWidget* parent);
    explicit QAutoPanelRenamingOptionsMenu(QWidget* parent);

    QMenu* targetsMenu() const { return m_targetsMenu; }
    QMenu* actionsMenu() const { return m_actionsMenu; }
    QMenu* settingsMenu() const { return m_settingsMenu; }
    QMenu* warningMenu() const { return m_warningMenu; }

public slots:
    void menuShow();
    void setAutoRenamingActiveAction();
    void setAutoRenamingAllAction();
    void setAutoRenamingPanelsAction();
    void setAutoRenamingShotsAction();
    void setAutoRenamingScenesAction();
    void setAutoRenamingEpisodesAction();
    void setActionsRenamingAllAction();
    void setActionsRenamingNewAction();
    void setActionsRenamingDuplicationAction();
    void setActionsRenamingAddAction();
    void setActionsRenamingReorderAction();
    void setActionsRenamingRenameAction();
    void setActionsRenamingDeleteAction();
    void setSettingsRenamingPrefixSuffixAction();
    void setAutoRenamingWarning0Action();
    void setAutoRenamingWarning2Action();
    void setAutoRenamingWarning5Action();
    void setAutoRenamingWarning10Action();
    void setAutoRenamingWarning20Action();
    void setAutoRenamingWarning50Action();
    void setAutoRenamingWarning100Action();

private:
    void setWarning(int threshold);

    QMenu* m_targetsMenu = nullptr;
    QMenu* m_actionsMenu = nullptr;
    QMenu* m_settingsMenu = nullptr;
    QMenu* m_warningMenu = nullptr;
    QAction* m_activeAction = nullptr;
    // Panels, shots, scenes, episodes.
    std::array<QAction*, 4> m_targetActions{};
    // New, duplication, add, reorder, rename, delete.
    std::array<QAction*, 6> m_actionActions{};
    QAction* m_prefixSuffixAction = nullptr;
    // In the order of renamingWarningThresholds: Off, 2+ ... 100+.
    std::array<QAction*, 7> m_warningActions{};
};
