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
#include "StageLayerBatch.h"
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
    std::vector<std::shared_ptr<Layer>> layers(count);
    std::vector<StageLayerPixels::Frame> frames(count);
    std::vector<std::string> loadErrors(count);
    const size_t overlap = finishStageLayer ? (inFlight ? inFlight : StageLayerBatch::defaultInFlight()) : 1;
    int done = 0;
    bool stopped = false;
    StageLayerBatch::Steps steps;
    steps.first = [&](size_t i) {
        std::shared_ptr<Panel>& panel = panels[i];
        if (!panel || stopped) return false;
        if (manager) manager->loadPanel(panel->uuid(), true, true, loadErrors[i]);
        Canvas* canvas = panel->canvas(true);
        layers[i] = canvas ? canvas->getStageLayer() : nullptr;
        std::shared_ptr<Layer>& layer = layers[i];
        if (!layer || !workspace) return false;
        if (out) *out << "  Regen Stage Layer: " << panel->name() << std::endl;
        if (!finishStageLayer || panel == current) {
            mainThreadRequest(workspace->mainThreadSemaphore(),
                              QMetaMethod::fromSignal(&QGenerateStageLayerProgressBarThread::generatePanelStageLayer),
                              [&] { emit generatePanelStageLayer(&panel, &layer); });
            return false;
        }
        StageLayerPixels::Frame* frame = &frames[i];
        mainThreadRequest(workspace->mainThreadSemaphore(),
                          QMetaMethod::fromSignal(&QGenerateStageLayerProgressBarThread::renderPanelStageFrame),
                          [&] { emit renderPanelStageFrame(&panel, frame); });
        return frame->width > 0;
    };
    steps.second = [&](size_t i) {
        finishStageLayer(panels[i], layers[i], frames[i]);
        frames[i] = StageLayerPixels::Frame();
    };
    steps.done = [&](size_t i) {
        std::shared_ptr<Panel>& panel = panels[i];
        if (panel && savePanels && !stopped) {
            const std::string folder = projectFolder(project ? project->currentFilePath() : std::string());
            std::shared_ptr<FileAccessUtils> access = programFileAccess();
            std::string ignored;
            // Refused access (a packaged program's folder) ends the run here.
            if (access && !access->allowFolder(folder, ignored, false)) {
                stopped = true;
            } else {
                std::string saveErrors;
                const ApplicationPreferences* prefs = app ? app->preferences() : nullptr;
                const bool saved =
                    manager && manager->savePanel(panel, prefs && prefs->validateSavedFiles(), true, saveErrors);
                success = saved && success;
                errorText += QString::fromStdString(loadErrors[i]) + QString::fromStdString(saveErrors);
            }
        }
        layers[i].reset();
        // The panels from the refusal on are not done: the bar stays where it was.
        if (stopped) return;
        ++done;
        setProgress(stageLoadProgress(done, int(count)));
    };
    StageLayerBatch::run(count, steps, overlap);
}
