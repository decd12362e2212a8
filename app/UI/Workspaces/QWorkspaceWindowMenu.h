#pragma once
#include "UI/Workspaces/QWorkspaceMenu.h"

class QWorkspaceWindowMenu : public QWorkspaceMenu {
    Q_OBJECT
public:
    QWorkspaceWindowMenu(QWidget* parent, QWorkspaceWidget* workspace);

public slots:
    void updateMenuShow();
    void updateMenuHide();
};
