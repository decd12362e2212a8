#include "QWorkspaceFileMenu.h"

QWorkspaceFileMenu::QWorkspaceFileMenu(QWidget* parent, QWorkspaceWidget* workspace)
    : QWorkspaceMenu(tr("&File"), parent, workspace) {
    connect(this, SIGNAL(aboutToShow()), this, SLOT(updateMenuShow()));
    connect(this, SIGNAL(aboutToHide()), this, SLOT(updateMenuHide()));
}

void QWorkspaceFileMenu::updateMenuShow() { restoreMenuEnabled(); }

void QWorkspaceFileMenu::updateMenuHide() {}
