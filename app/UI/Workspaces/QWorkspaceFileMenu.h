#pragma once
#include "UI/Workspaces/QWorkspaceMenu.h"

class QWorkspaceFileMenu : public QWorkspaceMenu {
    Q_OBJECT
public:
    QWorkspaceFileMenu(QWidget* parent, QWorkspaceWidget* workspace);

public slots:
    void updateMenuShow();
    void updateMenuHide();
};
