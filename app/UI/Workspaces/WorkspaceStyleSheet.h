#pragma once
#include <QPalette>
#include <QString>

class QApplication;

// The dark look of the workspace and everything inside it.
QString workspaceStyleSheet();
// The same colours as a palette: the windows the style sheet does not reach
// (message boxes, dialogs with an empty style sheet, the main window's menu
// bar and its menus) draw with it.
QPalette workspacePalette(const QPalette& base);
// Gives the application that palette; called before the first window.
void applyWorkspacePalette(QApplication& application);
