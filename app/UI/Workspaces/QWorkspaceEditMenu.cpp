#include "QWorkspaceEditMenu.h"

QWorkspaceEditMenu::QWorkspaceEditMenu(QWidget* parent, QWorkspaceWidget* workspace)
    : QWorkspaceMenu(tr("&Edit"), parent, workspace) {
    connect(this, SIGNAL(aboutToShow()), this, SLOT(updateMenuShow()));
    connect(this, SIGNAL(aboutToHide()), this, SLOT(updateMenuHide()));
}

void QWorkspaceEditMenu::updateMenuShow() { restoreMenuEnabled(); }

void QWorkspaceEditMenu::updateMenuHide() {}
