/*
 * Gives project threads access to the running application's objects and a shared way to save
 * panels and gather the outcome. Workers save panels concurrently, then merge results into one
 * success flag, message text and set of reported uuids. The check for panels left out of the
 * project file reads that set, so it has to come after the saves whose failures it should take
 * into account.
 */
#include "QProjectProgressBarThread.h"
#include "Application.h"
#include "ApplicationPreferences.h"
#include "Panel.h"
#include "PanelSaveLoop.h"
#include "ProgressWorkspace.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "QFileAccessUtils.h"
#include <mutex>

QProjectProgressBarThread::QProjectProgressBarThread(ProgressWorkspace* workspace) : m_workspace(workspace) {}

QProjectProgressBarThread::~QProjectProgressBarThread() = default;

Project* QProjectProgressBarThread::openProject() {
    Application* app = Application::current();
    return app ? app->project() : nullptr;
}

ProjectPanelManager* QProjectProgressBarThread::panelManager() {
    Application* app = Application::current();
    return app ? app->projectPanelManager() : nullptr;
}

bool QProjectProgressBarThread::validateSavedFiles() {
    Application* app = Application::current();
    const ApplicationPreferences* preferences = app ? app->preferences() : nullptr;
    // Validation stays on when there is no application or no preferences to ask.
    return preferences ? preferences->validateSavedFiles() : true;
}

bool QProjectProgressBarThread::folderAllowed(const std::string& folder) {
    return programFileAccess()->allowFolder(folder, std::string(), false);
}

QSemaphore& QProjectProgressBarThread::semaphore() { return m_workspace->mainThreadSemaphore(); }

void QProjectProgressBarThread::savePanelsInParallel(const std::vector<std::shared_ptr<Panel>>& panels,
                                                     const std::string& folder, bool validate, bool holdLocks,
                                                     float step, int& counter, const QMetaMethod& previewSignal,
                                                     const std::function<void(std::shared_ptr<Panel>*)>& emitPreview) {
    ProjectPanelManager* manager = panelManager();
    if (!manager) return;
    std::mutex loopMutex;
    PanelSaveLoop::run(panels.size(), [&](size_t i) {
        std::shared_ptr<Panel> panel = panels[i];
        mainThreadRequest(semaphore(), previewSignal, [&] { emitPreview(&panel); });
        if (!folderAllowed(folder)) return;
        std::string error;
        // Saving happens before the lock is taken, so one slow panel does not hold up the others.
        const bool ok = manager->savePanel(panel, validate, holdLocks, error);
        // Held to the end of the lambda, so the flag, set, messages and counter change together
        // and progress is emitted in counting order.
        std::lock_guard lock(loopMutex);
        m_succeeded = m_succeeded && ok;
        if (!ok) m_reportedPanels.insert(panel->uuid());
        // A successful save may still leave text in `error`, which is added as it stands.
        m_messages += QString::fromStdString(ok ? error : PanelSaveLoop::saveFailure(*panel, error));
        // The fraction is dropped: with `step` 12.5, a counter going from 2 to 3 emits 37.
        emitStep(++counter, step);
    });
}

void QProjectProgressBarThread::failOnUnlistedPanels(const Project& project, const std::string& projectFile,
                                                     const std::set<std::string>& leftOut) {
    std::vector<std::string> names;
    for (const std::shared_ptr<Panel>& panel : project.panels())
        if (panel && leftOut.count(panel->uuid()) && !m_reportedPanels.count(panel->uuid()))
            names.push_back(panel->name());
    // The success flag keeps its earlier value here, so a previous failure still stands.
    if (names.empty()) return;
    m_succeeded = false;
    m_messages += QString::fromStdString(
        PanelSaveLoop::unlistedPanelsFailure(projectFile, project.panelFilePath(), names, project.panelCount()));
}
