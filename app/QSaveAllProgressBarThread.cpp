/*
 * Saves what has changed in the open project. exec sorts the panels into lost ones, which are only
 * reported, and changed ones, which go to savePanelsInParallel. If the project itself was marked
 * as changed, its file is then written, added to the recent files and checked with
 * failOnUnlistedPanels.
 */
#include "QSaveAllProgressBarThread.h"
#include "Panel.h"
#include "PanelSaveLoop.h"
#include "ProgressWorkspace.h"
#include "Project.h"
#include "QuillCoreStreams.h"
#include <mutex>
#include <ostream>
#include <set>
#include <vector>

QSaveAllProgressBarThread::QSaveAllProgressBarThread(ProgressWorkspace* workspace)
    : QProjectProgressBarThread(workspace) {}

QSaveAllProgressBarThread::~QSaveAllProgressBarThread() = default;

void QSaveAllProgressBarThread::exec() {
    *out << "QSaveAllProgressBarThread::exec " << std::endl;
    Project* project = openProject();
    if (!project || !panelManager()) return;
    const bool validate = validateSavedFiles();
    // Read once, before any saving, so that the step size and the later decision to write the
    // project file agree.
    const bool projectChanged = project->changedSinceSave();
    std::vector<std::shared_ptr<Panel>> panels;
    for (const std::shared_ptr<Panel>& panel : project->panels()) {
        if (!panel) continue;
        if (PanelSaveLoop::lostWithItsFile(*panel)) {
            m_lostPanels.push_back(panel->name());
            m_reportedPanels.insert(panel->uuid());
        } else if (panel->changedSinceSave())
            panels.push_back(panel);
    }
    // Three changed panels and a changed project make 4 steps of 25 percent.
    const float steps = float((projectChanged ? 1 : 0) + panels.size());
    const float step = 100.0f / steps;
    const std::string folder = PanelSaveLoop::folderOf(project->currentFilePath());

    int counter = 0;
    savePanelsInParallel(panels, folder, validate, false, step, counter,
                         QMetaMethod::fromSignal(&QSaveAllProgressBarThread::generatePanelPreview),
                         [this](std::shared_ptr<Panel>* panel) { emit generatePanelPreview(panel); });

    if (projectChanged) {
        if (!folderAllowed(folder)) return;
        std::string error;
        bool ok;
        std::set<std::string> leftOut;
        {
            // One lock covers both the list and the save that uses it. The block ends before
            // runOnMainThread, so the mutex is not held while this thread waits for the main
            // thread.
            std::lock_guard lock(m_workspace->projectSaveMutex());
            // After the panels, so it names only panels that have a file.
            leftOut = PanelSaveLoop::withoutFileIn(*project, project->currentFilePath());
            ok = project->save(error, validate, true, leftOut);
        }
        // Keeps an earlier panel failure: a good project save cannot turn the result back to
        // success.
        m_succeeded = m_succeeded && ok;
        if (ok) {
            const std::string path = project->currentFilePath();
            runOnMainThread(semaphore(), [&] { m_workspace->addRecentFile(path); });
        }
        m_messages += QString::fromStdString(error);
        if (ok) failOnUnlistedPanels(*project, project->currentFilePath(), leftOut);
        emitStep(++counter, step);
    }
}
