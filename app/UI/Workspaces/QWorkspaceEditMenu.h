#pragma once
#include "UI/Workspaces/QWorkspaceMenu.h"

class QWorkspaceEditMenu : public QWorkspaceMenu {
    Q_OBJECT
public:
    QWorkspaceEditMenu(QWidget* parent, QWorkspaceWidget* workspace);

public slots:
    void updateMenuShow();
    void updateMenuHide();
};
