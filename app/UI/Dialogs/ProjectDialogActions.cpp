/*
 * Opens, raises or toggles the modeless project windows that the application object hands out.
 * Each call asks that object for the dialog again and keeps no pointer, so a missing application
 * or dialog makes the call do nothing.
 */
#include "UI/Dialogs/ProjectDialogActions.h"
#include "QCustomApplication.h"
#include "UI/Dialogs/QDocumentViewSettingsDialog.h"
#include <QWidget>

namespace ProjectDialogActions {
namespace {

void show(QWidget* dialog) {
    if (!dialog) return;
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void toggle(QWidget* dialog) {
    if (!dialog) return;
    if (dialog->isVisible())
        dialog->hide();
    else
        show(dialog);
}

QCustomApplication* app() { return QCustomApplication::instance(); }

} // namespace

void showViewSettings() {
    if (!app()) return;
    // The refresh comes before the window is shown, so it never appears with old values. The cast
    // gives null for a null or differently typed dialog, and the refresh is then skipped.
    if (auto* dialog = qobject_cast<QDocumentViewSettingsDialog*>(app()->projectViewSettingsDialog()))
        dialog->updateUI();
    show(app()->projectViewSettingsDialog());
}

void showSetPanelsName() {
    if (app()) show(app()->setPanelsNameDialog());
}

void showFindReplace() {
    if (app()) show(app()->findReplacePanelsNameDialog());
}

void toggleSetPanelsName() {
    if (app()) toggle(app()->setPanelsNameDialog());
}

void toggleFindReplace() {
    if (app()) toggle(app()->findReplacePanelsNameDialog());
}

bool setPanelsNameShown() { return app() && app()->setPanelsNameDialogShown(); }

bool findReplaceShown() { return app() && app()->findReplacePanelsNameDialogShown(); }

} // namespace ProjectDialogActions
