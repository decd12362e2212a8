#pragma once
#include <QPalette>
#include <QString>

class QApplication;

// The dark look of the workspace and everything inside it.
QString workspaceStyleSheet();
// The base palette with the light blue of links, readable on the dark look.
QPalette linkColouredPalette(const QPalette& base);
// Gives the application that palette; called before the first window.
void applyLinkColours(QApplication& application);
