/*
 * Works through the panels one by one: load, have the GUI thread render the stage layer, then save
 * if asked. The worker waits for each rendering before it goes on, so the save that follows writes
 * the new layer. In save mode the texts of loading and saving are joined in errorText, and a
 * refused folder ends the loop early.
 */
#include "QGenerateStageLayerProgressBarThread.h"
#include "Application.h"
#include "ApplicationPreferences.h"
#include "Canvas.h"
#include "FileAccessUtils.h"
#include "Panel.h"
#include "ProgressWorkspace.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "QFileAccessUtils.h"
#include "QuillCoreStreams.h"
#include "UI/Workspaces/StageLayerRules.h"
#include <QSemaphore>
#include <ostream>

QGenerateStageLayerProgressBarThread::QGenerateStageLayerProgressBarThread(
    ProgressWorkspace* workspace, const std::vector<std::shared_ptr<Panel>>& panels, bool savePanels)
    : workspace(workspace), panels(panels), savePanels(savePanels) {}

QGenerateStageLayerProgressBarThread::~QGenerateStageLayerProgressBarThread() = default;

void QGenerateStageLayerProgressBarThread::exec() {
    if (out) *out << "QGenerateStageLayerProgressBarThread::exec " << std::endl;
    Application* app = Application::current();
    ProjectPanelManager* manager = app ? app->projectPanelManager() : nullptr;
    Project* project = app ? app->project() : nullptr;
    // The current panel stays loaded while its layer may be rendered.
    const std::shared_ptr<Panel> current = project ? project->currentPanel() : nullptr;
    const size_t count = panels.size();
    int done = 0;
    // Taken by reference, because the signal below hands out the address of this very list entry.
    for (std::shared_ptr<Panel>& panel : panels) {
        if (panel) {
            std::string loadErrors;
            if (manager) manager->loadPanel(panel->uuid(), true, true, loadErrors);
            Canvas* canvas = panel->canvas(true);
            std::shared_ptr<Layer> layer = canvas ? canvas->getStageLayer() : nullptr;
            if (layer && workspace) {
                if (out) *out << "  Regen Stage Layer: " << panel->name() << std::endl;
                // The signal carries the addresses of the list entry and of the local layer
                // pointer. They stay valid only because this request blocks until the GUI thread
                // has finished; a request that returned at once would leave the receiver with a
                // dangling layer pointer.
                mainThreadRequest(
                    workspace->mainThreadSemaphore(),
                    QMetaMethod::fromSignal(&QGenerateStageLayerProgressBarThread::generatePanelStageLayer),
                    [&] { emit generatePanelStageLayer(&panel, &layer); });
            }
            if (savePanels) {
                const std::string folder = projectFolder(project ? project->currentFilePath() : std::string());
                std::shared_ptr<FileAccessUtils> access = programFileAccess();
                std::string ignored;
                // Refused access (a packaged program's folder) ends the run here;
                // the panels from the refusal on are not done.
                if (access && !access->allowFolder(folder, ignored, false)) break;
                std::string saveErrors;
                const ApplicationPreferences* prefs = app ? app->preferences() : nullptr;
                // Without a manager nothing can be written, and that counts as a failed save.
                const bool saved =
                    manager && manager->savePanel(panel, prefs && prefs->validateSavedFiles(), true, saveErrors);
                // Once false, success stays false, whatever later panels do.
                success = saved && success;
                errorText += QString::fromStdString(loadErrors) + QString::fromStdString(saveErrors);
            }
        }
        // Null entries count as well, so a run that isn't broken off ends with done equal to
        // count.
        ++done;
        setProgress(stageLoadProgress(done, int(count)));
    }
}
