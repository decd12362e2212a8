/*
 * Collects the project's panels and clips, or just the selected panels, and hands them to a modal
 * dialog whose edits reach the project only once it has been accepted.
 */
#include "AssetReferenceActions.h"
#include "Application.h"
#include "Project.h"
#include "QWorkspaceWidget.h"
#include "UI/Dialogs/QAssetReferenceManagerDialog.h"
#include <map>
#include <set>
#include <string>

std::function<bool(QAssetReferenceManagerDialog&)> runAssetReferenceManager;

void manageAssetReferences(QWorkspaceWidget& workspace, bool selectedOnly) {
    Application* app = Application::current();
    Project* project = app ? app->project() : nullptr;
    if (!project) return;
    std::map<std::string, bool> panels;
    std::set<std::string> clips;
    if (selectedOnly) {
        // The clip set stays empty on this path, so the dialog gets panels alone.
        panels = project->currentSelectedPanelsUuids();
    } else {
        project->allPanelsUuids(panels);
        project->allClipsUuids(clips);
    }
    QAssetReferenceManagerDialog dialog(nullptr, panels, clips, &workspace);
    dialog.setWindowTitle(QAssetReferenceManagerDialog::tr("Asset Reference Manager"));
    dialog.setStyleSheet(QString());
    // A set hook replaces exec() entirely; its return value alone decides whether the changes are
    // applied.
    const bool accepted =
        runAssetReferenceManager ? runAssetReferenceManager(dialog) : dialog.exec() == QDialog::Accepted;
    // The dialog lives on the stack, so its changes must be applied before this function returns.
    if (accepted) dialog.applyChanges();
}
