/*
 * Loads panel files one after the other on a worker thread, gives each panel a project name and a
 * uuid of its own, adds it after the last panel and saves it. Each panel passes through a fixed
 * order: load, rename, merge of its asset libraries, insertion, save. Merge and insertion both go
 * through the workspace's main-thread semaphore. The first load, insertion or save that fails puts
 * its text in the error, clears the success flag and ends the run, while panels added before it
 * stay in the project.
 */
#include "QImportPanelsProgressBarThread.h"
#include "Application.h"
#include "ApplicationPreferences.h"
#include "Panel.h"
#include "PanelImport.h"
#include "PanelSaveLoop.h"
#include "ProgressWorkspace.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "QuillCoreStreams.h"
#include <QSemaphore>
#include <ostream>

QImportPanelsProgressBarThread::QImportPanelsProgressBarThread(ProgressWorkspace* workspace,
                                                               const std::vector<std::string>& filePaths)
    : m_workspace(workspace), m_filePaths(filePaths) {}

QImportPanelsProgressBarThread::~QImportPanelsProgressBarThread() = default;

void QImportPanelsProgressBarThread::exec() {
    Application* app = Application::current();
    Project* project = app ? app->project() : nullptr;
    ProjectPanelManager* manager = app ? app->projectPanelManager() : nullptr;
    if (!project || !manager || m_filePaths.empty()) return;
    // Without preferences, saves are validated.
    const bool validate = !app->preferences() || app->preferences()->validateSavedFiles();
    // Each file is worth an equal share of 100: with 4 files the step is 25 and the bar shows 25,
    // 50, 75 and 100. The empty list was turned away above, so the division is by at least 1.
    const float step = 100.0f / float(m_filePaths.size());
    int counter = 0;
    std::string errors;
    for (const std::string& path : m_filePaths) {
        std::shared_ptr<Panel> panel = PanelImport::loadPanelFile(path, errors);
        if (!panel) {
            appendError(PanelImport::loadFailureHeading() + errors);
            setSuccess(false);
            return;
        }
        panel->setName(PanelImport::importedPanelName(*project, path));
        panel->generateNewUuid();
        panel->setCurrentFilePath(std::string());
        *out << "stageUsedexternalAssetsFilePaths: " << panel->stageUsedexternalAssetsFilePaths().size() << std::endl;
        std::deque<std::shared_ptr<Panel>> update{panel};
        // The lambda passes pointers to locals of this loop pass. That works because the request
        // returns only after the slot has given its token back.
        mainThreadRequest(m_workspace->mainThreadSemaphore(),
                          QMetaMethod::fromSignal(&QImportPanelsProgressBarThread::mergeAssetLibraries),
                          [&] { emit mergeAssetLibraries(&panel->stageUsedexternalAssetsFilePaths(), &update); });
        if (!PanelImport::addAfterLastPanel(m_workspace->mainThreadSemaphore(), *manager, *project, panel)) {
            appendError("Panel \"" + path + "\" could not be added to the project.\n");
            setSuccess(false);
            return;
        }
        // Recorded before the save, so a panel whose save fails is still listed as created.
        m_createdPanels.push_back(panel);
        if (!manager->savePanel(panel, validate, true, errors)) {
            appendError(PanelSaveLoop::saveFailure(*panel, errors));
            setSuccess(false);
            return;
        }
        emit updateProgress(int(float(++counter) * step));
    }
}
