#pragma once

// Opening the application's modeless project windows, shared by the menus
// and the panel toolbars. Each does nothing before the main window exists.
namespace ProjectDialogActions {

// Refreshed, raised and shown.
void showViewSettings();
void showSetPanelsName();
void showFindReplace();
// Hidden when shown, else shown, raised and activated (the toolbars).
void toggleSetPanelsName();
void toggleFindReplace();
bool setPanelsNameShown();
bool findReplaceShown();

} // namespace ProjectDialogActions
