#pragma once
#include "QWorkspaceMenu.h"

// The "&View" menu shown while the workspace shows no viewport (the
// welcome screen): one disabled entry saying so.
class QWorkspaceViewportNoneMenu : public QWorkspaceMenu {
    Q_OBJECT
public:
    QWorkspaceViewportNoneMenu(QWidget* parent, QWorkspaceWidget* workspace);

public slots:
    void updateMenuShow() {}
    void updateMenuHide() {}
};
