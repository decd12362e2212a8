/*
 * Runs the changed panels through one loop: give a path if there is none, load, optionally render
 * the stage layer through a GUI-thread request, optionally save, then report progress. The two
 * flags are read for each panel, and rendering also needs a workspace for its semaphore. A refused
 * folder ends the run, while a failed save only marks it unsuccessful and lets the loop go on.
 */
#include "QUpdateReferencesProgressBarThread.h"
#include "Application.h"
#include "ApplicationPreferences.h"
#include "Canvas.h"
#include "FileAccessUtils.h"
#include "Panel.h"
#include "PanelSaveLoop.h"
#include "ProgressWorkspace.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "QFileAccessUtils.h"
#include "QuillCoreStreams.h"
#include <ostream>

QUpdateReferencesProgressBarThread::QUpdateReferencesProgressBarThread(ProgressWorkspace* workspace)
    : m_workspace(workspace) {}

QUpdateReferencesProgressBarThread::~QUpdateReferencesProgressBarThread() = default;

void QUpdateReferencesProgressBarThread::exec() {
    *out << "QUpdateReferencesProgressBarThread::exec " << std::endl;
    Application* app = Application::current();
    Project* project = app ? app->project() : nullptr;
    ProjectPanelManager* manager = app ? app->projectPanelManager() : nullptr;
    if (!project || !manager) return;
    // The current panel stays alive whatever the loads below unload.
    const std::shared_ptr<Panel> current = project->currentPanel();
    // Without preferences, validation of the saved files is on.
    const bool validate = !app->preferences() || app->preferences()->validateSavedFiles();
    // Null entries and panels without unsaved changes are dropped first, so the progress step and
    // the list of unsaved panels count only real work.
    std::vector<std::shared_ptr<Panel>> panels;
    for (const std::shared_ptr<Panel>& panel : changedPanels)
        if (panel && panel->changedSinceSave()) panels.push_back(panel);
    if (panels.empty()) return;
    // Four panels give a step of 25, reported as 25, 50, 75 and 100.
    const float step = 100.0f / float(panels.size());
    const std::string projectFile = project->currentFilePath();
    const std::string folder = PanelSaveLoop::folderOf(projectFile);
    int done = 0;
    for (size_t i = 0; i < panels.size(); ++i) {
        std::shared_ptr<Panel> panel = panels[i];
        // Kept because the path is set before the save: an empty oldPath later tells that the new
        // path has to be taken back, so the panel counts as never saved again.
        const std::string oldPath = panel->currentFilePath();
        if (oldPath.empty()) {
            const std::string path = PanelSaveLoop::newPanelFilePath(*project, projectFile, *panel);
            panel->setCurrentFilePath(path);
            *out << "Generate new filename: " << path << std::endl;
        }
        std::string loadError;
        manager->loadPanel(panel->uuid(), true, true, loadError);
        if (regenStageLayers && m_workspace) {
            Canvas* canvas = panel->canvas(true);
            std::shared_ptr<Layer> stageLayer = canvas ? canvas->getStageLayer() : nullptr;
            // The signal carries the addresses of two locals of this iteration, so a receiver must
            // not keep them beyond the request.
            if (stageLayer)
                mainThreadRequest(m_workspace->mainThreadSemaphore(),
                                  QMetaMethod::fromSignal(&QUpdateReferencesProgressBarThread::generatePanelStageLayer),
                                  [&] { emit generatePanelStageLayer(&panel, &stageLayer); });
        }
        if (savePanels) {
            std::shared_ptr<FileAccessUtils> access = programFileAccess();
            // Asked again for each panel; without an access object the save goes ahead unasked.
            if (access && !access->allowFolder(folder, std::string(), false)) {
                // The rest keep their changes in memory for the next save.
                if (oldPath.empty()) panel->setCurrentFilePath(std::string());
                std::string left;
                // Starts at the current panel: a refusal at index 2 of five names the last three,
                // as the first two have had their turn.
                for (size_t j = i; j < panels.size(); ++j) left += "  " + panels[j]->name() + "\n";
                std::string refused = tr("Access to the project folder \"").toStdString();
                refused += folder;
                refused += tr("\" was refused. These panels were not saved:\n").toStdString();
                refused += left;
                appendError(refused);
                setSuccess(false);
                return;
            }
            std::string error;
            if (!manager->savePanel(panel, validate, true, error)) {
                // A failed save leaves the panel's file as it was, and a new
                // panel without one.
                if (oldPath.empty()) panel->setCurrentFilePath(std::string());
                appendError(PanelSaveLoop::saveFailure(*panel, error));
                setSuccess(false);
            } else if (!error.empty()) {
                // A save can succeed and still leave a text; it is reported without marking the
                // run as failed.
                appendError(error);
            }
        }
        emit updateProgress(int(float(++done) * step));
    }
}
