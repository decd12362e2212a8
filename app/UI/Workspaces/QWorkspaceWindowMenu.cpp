#include "QWorkspaceWindowMenu.h"

QWorkspaceWindowMenu::QWorkspaceWindowMenu(QWidget* parent, QWorkspaceWidget* workspace)
    : QWorkspaceMenu(tr("&Window"), parent, workspace) {
    connect(this, SIGNAL(aboutToShow()), this, SLOT(updateMenuShow()));
    connect(this, SIGNAL(aboutToHide()), this, SLOT(updateMenuHide()));
}

void QWorkspaceWindowMenu::updateMenuShow() { restoreMenuEnabled(); }

void QWorkspaceWindowMenu::updateMenuHide() {}
