#pragma once
#include "UI/Workspaces/QWorkspaceMenu.h"
#include <deque>

class QAction;

// The Workspace menu: back to the previous workspace, the workspace manager
// and one checkable entry per named workspace, rebuilt at every opening.
class QWorkspaceWorkspaceMenu : public QWorkspaceMenu {
    Q_OBJECT
public:
    QWorkspaceWorkspaceMenu(QWidget* parent, QWorkspaceWidget* workspace);
    ~QWorkspaceWorkspaceMenu() override;

    QAction* previousWorkspaceAction() const { return m_previous; }
    QAction* workspaceManagerAction() const { return m_manager; }
    const std::deque<QAction*>& workspaceActions() const { return m_entries; }

public slots:
    void updateMenuShow();
    void updateMenuHide();
    void setPreviousWorkspaceMenuAction();
    void setWorkspaceManagerMenuAction();
    void setWorkspaceMenuAction();

private:
    void switchTo(const std::string& id);

    QAction* m_previous = nullptr;
    QAction* m_manager = nullptr;
    std::deque<QAction*> m_entries;
};
