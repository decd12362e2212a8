/*
 * Builds a placeholder menu: both visibility signals are wired to slots, and its single entry is
 * disabled, so nothing can be chosen.
 */
#include "QWorkspaceViewportNoneMenu.h"
#include <QAction>

QWorkspaceViewportNoneMenu::QWorkspaceViewportNoneMenu(QWidget* parent, QWorkspaceWidget* workspace)
    : QWorkspaceMenu(tr("&View"), parent, workspace) {
    connect(this, SIGNAL(aboutToShow()), this, SLOT(updateMenuShow()));
    connect(this, SIGNAL(aboutToHide()), this, SLOT(updateMenuHide()));
    addAction(tr("No Active View"))->setEnabled(false);
}
