// The File menu's engine scene dump entries.
#include "Application.h"
#include "AssetsDirectory.h"
#include "ApplicationPreferences.h"
#include "FileAccessUtils.h"
#include "LumenbaseScene.h"
#include "LumenbaseSceneImport.h"
#include "Panel.h"
#include "Project.h"
#include "QCustomApplication.h"
#include "QFileAccessUtils.h"
#include "QMutexPlus.h"
#include "QuillCoreStreams.h"
#include "Shellkit.h"
#include "Stage.h"
#include "G3D/FileSystem.h"
#include "G3D/System.h"
#include "GLG3D/FileSystemLock.h"
#include "UI/Workspaces/QWorkspaceFileMenu.h"
#include "UI/Workspaces/QWorkspaceMenu.h"
#include "UI/Workspaces/QStageViewWidget.h"
#include "UI/Workspaces/QWorkspaceWidget.h"
#include "UI/Workspaces/WorkspaceGL.h"
#include "Viewport/StageLumenbaseApp.h"
#include <QCoreApplication>
#include <QSettings>

namespace {

// The chosen file's folder with its separator, for the next dialog.
QString parentFolder(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return QString::fromStdString(slash == std::string::npos ? std::string() : path.substr(0, slash + 1));
}

} // namespace

void QWorkspaceFileMenu::setFileExportLumenbaseSceneAction() {
    QWorkspaceMenu::recordEvent("MenuFile", "File", "ExportLumenbaseScene");
    WorkspaceGL* gl = m_workspace ? m_workspace->workspaceGL() : nullptr;
    QStageViewWidget* views = gl ? gl->stageViewWidget() : nullptr;
    Stage* stage = m_workspace ? m_workspace->stage() : nullptr;
    // The panel's own scene: the renderer holds the last panel it drew.
    std::shared_ptr<G3D::Scene> scene = stage ? stage->scene() : nullptr;
    auto access = programFileAccess();
    if (!views || !views->stageApp() || !scene || !access) return;
    QSettings settings;
    const QString key = QStringLiteral("UI/FileDialogPaths/exportLumenbaseScene");
    const std::string start = settings.value(key, QCustomApplication::documentsPath()).toString().toStdString();
    std::string path;
    const bool chosen =
        access->saveFile(start, path, "any", "Lumenbase", tr("Save Lumenbase Scene Dump:").toStdString());
    // The dialog's close is drawn before the dump, without the command lock.
    m_workspace->commandMutex().suspendLock();
    QCoreApplication::processEvents();
    m_workspace->commandMutex().resumeLock();
    if (!chosen || path.empty()) return;
    settings.setValue(key, parentFolder(path));
    std::string error;
    if (!LumenbaseScene::write(*stage, *scene, path, error))
        m_workspace->showMessage(1, tr("Export Lumenbase Scene Dump").toStdString(), error);
}

void QWorkspaceFileMenu::setFileImportLumenbaseSceneAction() {
    QWorkspaceMenu::recordEvent("MenuFile", "File", "ImportLumenbaseScene");
    Application* app = Application::current();
    Project* project = app ? app->project() : nullptr;
    std::shared_ptr<Panel> panel = m_workspace ? m_workspace->panel() : nullptr;
    auto access = programFileAccess();
    if (!project || !panel || !m_workspace->stage() || !access) return;
    QSettings settings;
    const QString key = QStringLiteral("UI/FileDialogPaths/importLumenbaseScene");
    const std::string start = settings.value(key, QCustomApplication::documentsPath()).toString().toStdString();
    std::string path;
    if (!access->openFile(start, path, "any", "Lumenbase File", tr("Lumenbase 'Any' File:").toStdString()) ||
        path.empty())
        return;
    settings.setValue(key, parentFolder(path));
    const std::shared_ptr<AssetsDirectory> library = LumenbaseScene::newLibrary(path);
    project->externalAssetsFilePaths().push_back(library);
    bool exists = false;
    {
        G3D::GMutexLock lock(&G3D::engineFileSystemMutex());
        exists = G3D::FileSystem::exists(path, false, false);
    }
    if (!exists) {
        if (out) *out << "File Don't exist " << path << std::endl;
        return;
    }
    std::string dataLine;
    const std::string dataFolder = LumenbaseScene::dataFolder(path, dataLine);
    if (Shellkit::err) *Shellkit::err << dataLine << std::endl;
    // Added, not set: the program's own data folder stays searched.
    G3D::System::addDataDirectory(dataFolder);
    LumenbaseScene::Plan plan;
    std::string error;
    if (!LumenbaseScene::read(path, plan, error)) {
        m_workspace->showMessage(1, tr("Import Lumenbase Scene Dump").toStdString(), error);
        return;
    }
    const ApplicationPreferences* preferences = app->preferences();
    Stage* stage = m_workspace->stage();
    LumenbaseScene::addToStage(plan, *stage, project, library->uuid, preferences && preferences->assetsMergeGeometry(),
                               preferences && preferences->assetsUseAlembic());
    // Only changed panels are written on save.
    panel->setChangedSinceSave(true);
    panel->setStagePreviewChanged(true);
    m_workspace->loadStageModelReferences(panel, true);
    app->updateProject();
    app->updateAssets();
}
