/*
 * Brings an image's layers, panel files or the panels of another project into the open project.
 * Each import asks for completion of the active tools, opens a file dialog and remembers the
 * folder of what was chosen; with no project or no choice it returns early. The image import hands
 * a command to the workspace, while the two panel imports run a worker thread behind a progress
 * dialog, and afterwards show the first new panel, report errors and refresh the application
 * through finish().
 */
#include "WorkspaceFileImports.h"
#include "Application.h"
#include "FileAccessUtils.h"
#include "ImportImageCommands.h"
#include "ImportUtils.h"
#include "Panel.h"
#include "Project.h"
#include "QFileAccessUtils.h"
#include "QImportPanelsProgressBarThread.h"
#include "QProgressBarDialog.h"
#include "QSaveMergePanelsProgressBarThread.h"
#include "QWorkspaceWidget.h"
#include "WorkspaceMessage.h"
#include <QCoreApplication>
#include <algorithm>
#include <deque>
#include <cctype>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

QString tr(const char* text) { return QCoreApplication::translate("WorkspaceFileImports", text); }
std::string trs(const char* text) { return tr(text).toStdString(); }

const QString importHeading() { return tr("The Following issues occurred during Importing:"); }

std::string lowerExtension(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    std::string ext = dot == std::string::npos ? std::string() : path.substr(dot + 1);
    // tolower is undefined for negative values, which a plain char can hold for bytes above 127 in
    // a path, hence the unsigned char. Photo.PSD gives psd, and a name without a dot gives an
    // empty extension.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

// The first panel brought in becomes current and is shown.
void showFirst(QWorkspaceWidget& workspace, Project& project, const std::shared_ptr<Panel>& panel) {
    if (!panel) return;
    project.setCurrentPanelUuid(panel->uuid(), true, true);
    workspace.setPanel(panel, true, false, false, false);
}

void finish(Application& app, Project& project) {
    project.setChangedSinceSave(true);
    app.updateProject();
    app.updateAssets();
}

} // namespace

namespace WorkspaceFileImports {

void importImageAsLayers(QWorkspaceWidget& workspace) {
    Application* app = Application::current();
    Project* project = app ? app->project() : nullptr;
    std::shared_ptr<Panel> panel = project ? project->currentPanel() : nullptr;
    if (!project || !panel || !panel->canvasLoaded()) return;
    workspace.completeTools(true);
    const std::map<std::string, std::string> types{{"psd", trs("'Photo Editor' Layered Image")},
                                                   {"png", trs("PNG Image")},
                                                   {"tga", trs("TARGA Image")},
                                                   {"jpg", trs("JPEG Image")},
                                                   {"jpeg", trs("JPEG Image")},
                                                   {"tif", trs("TIFF Image")},
                                                   {"tiff", trs("TIFF Image")},
                                                   {"bmp", trs("Bitmap Image")},
                                                   {"dds", trs("DirectDraw Image")},
                                                   {"webp", trs("WebP Image")}};
    std::string chosen;
    std::shared_ptr<FileAccessUtils> access = programFileAccess();
    // The tests run left to right, so the dialog opens only when file access exists, and each way
    // out lies before the folder is remembered.
    if (!access || !access->openFile(startFolder("importImageAsLayer"), chosen, types, trs("Open Image File:")) ||
        chosen.empty())
        return;
    rememberFolder("importImageAsLayer", chosen);
    std::shared_ptr<Command> command;
    // The extension alone decides, in any letter case: a psd file brings in its own layers, the
    // other types make one layer.
    if (lowerExtension(chosen) == "psd")
        command = std::make_shared<NewLayersFromLayeredImageFileCommand>(panel->uuid(), chosen, true, false, 0, 0, true,
                                                                         true);
    else
        command = std::make_shared<NewLayerFromImageFileCommand>(panel->uuid(), chosen, true, false, 0, 0);
    workspace.runCommand(command, std::string());
}

void importPanelFiles(QWorkspaceWidget& workspace) {
    Application* app = Application::current();
    Project* project = app ? app->project() : nullptr;
    if (!project) return;
    workspace.completeTools(true);
    std::vector<std::string> chosen;
    std::shared_ptr<FileAccessUtils> access = programFileAccess();
    if (!access ||
        !access->openFiles(startFolder("importPanel"), chosen, "qmn", trs("Quillmere Panel"),
                           trs("Open Panel Files:")) ||
        chosen.empty())
        return;
    rememberFolder("importPanel", chosen.front());
    QImportPanelsProgressBarThread thread(&workspace, chosen);
    // The worker waits in the emit until the slot has returned on the workspace's thread. That
    // needs this thread's event loop, which the dialog runs, and would deadlock if the signal were
    // emitted from this same thread.
    QObject::connect(&thread, &QImportPanelsProgressBarThread::mergeAssetLibraries, &workspace,
                     &QWorkspaceWidget::mergeAssetLibrariesSlot, Qt::BlockingQueuedConnection);
    {
        // The inner block closes the dialog before a panel is shown and the errors are reported.
        QProgressBarDialog dialog(workspace.contentWidget(), &thread, tr("Import Panels..."));
        dialog.execDelayed(100);
    }
    if (!thread.createdPanels().empty()) showFirst(workspace, *project, thread.createdPanels().front());
    thread.showErrors(importHeading());
    finish(*app, *project);
}

void importProjectPanels(QWorkspaceWidget& workspace) {
    Application* app = Application::current();
    Project* project = app ? app->project() : nullptr;
    if (!project) return;
    workspace.completeTools(true);
    std::string chosen;
    std::shared_ptr<FileAccessUtils> access = programFileAccess();
    if (!access ||
        !access->openFile(startFolder("importProjectPanel"), chosen, "qmz", trs("Quillmere Project"),
                          trs("Import Project File:")) ||
        chosen.empty())
        return;
    rememberFolder("importProjectPanel", chosen);
    // The other project is read on its own: nothing of it reaches the open
    // one before it has loaded whole.
    auto imported = std::make_unique<Project>(1920, 1080);
    imported->setCurrentFilePath(chosen);
    std::string error;
    if (!imported->load(error, nullptr)) {
        workspace.messagePresenter().show(workspaceNotice(WorkspaceMessage::Icon::Critical, tr("Error"),
                                                          tr("Project failed to load:\n  ") +
                                                              QString::fromStdString(error.empty() ? chosen : error)));
        return;
    }
    // The thread works on the loaded project through a plain pointer, so imported has to stay
    // alive until the dialog returns and the merge below has read its asset paths.
    QSaveMergePanelsProgressBarThread thread(&workspace, imported.get());
    {
        QProgressBarDialog dialog(workspace.contentWidget(), &thread, tr("Save Merged Panels..."));
        dialog.execDelayed(100);
    }
    thread.showErrors(importHeading());
    // Only the panels that came over have their references rewritten.
    std::deque<std::shared_ptr<Panel>> added;
    for (const std::shared_ptr<Panel>& panel : imported->panels())
        if (panel && project->panel(panel->uuid()) == panel) added.push_back(panel);
    workspace.mergeProjectAssetLibraries(&imported->externalAssetsFilePaths(), &added);
    if (!added.empty()) showFirst(workspace, *project, added.front());
    // The panels taken over are now shared with the open project, so the list is emptied before
    // the temporary project is destroyed.
    imported->panels().clear();
    imported.reset();
    finish(*app, *project);
}

} // namespace WorkspaceFileImports
