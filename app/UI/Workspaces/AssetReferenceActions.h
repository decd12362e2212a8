#pragma once
#include <functional>

class QAssetReferenceManagerDialog;
class QWorkspaceWidget;

// The asset reference manager as the menus open it: for every panel and
// clip of the project, or for the selected panels alone (and no clips). Its
// changes are applied when it closes with OK; nothing without a project.
void manageAssetReferences(QWorkspaceWidget& workspace, bool selectedOnly);

// Runs the dialog; true when it closed with OK. Unset, it runs modally;
// tests answer it.
extern std::function<bool(QAssetReferenceManagerDialog&)> runAssetReferenceManager;
