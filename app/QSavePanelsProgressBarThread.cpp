#include "QSavePanelsProgressBarThread.h"
#include "Panel.h"
#include "PanelSaveLoop.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "QuillCoreStreams.h"
#include <mutex>
#include <ostream>

QSavePanelsProgressBarThread::QSavePanelsProgressBarThread(ProgressWorkspace* workspace,
                                                           const std::vector<std::string>& panelUuids)
    : QProjectProgressBarThread(workspace), m_panelUuids(panelUuids) {}

QSavePanelsProgressBarThread::~QSavePanelsProgressBarThread() = default;

void QSavePanelsProgressBarThread::exec() {
    *out << "QSavePanelsProgressBarThread::exec " << std::endl;
    Project* project = openProject();
    ProjectPanelManager* manager = panelManager();
    if (!project || !manager) return;
    const bool validate = validateSavedFiles();
    std::vector<std::shared_ptr<Panel>> panels;
    for (const std::string& uuid : m_panelUuids) {
        std::shared_ptr<Panel> panel = project->panel(uuid);
        if (panel && panel->changedSinceSave()) panels.push_back(panel);
    }
    if (panels.empty()) return;
    const float step = 100.0f / float(panels.size());
    const std::string projectFile = project->currentFilePath();
    const std::string folder = PanelSaveLoop::folderOf(projectFile);
    // New files are named before the parallel part, so no two panels pick
    // the same one.
    for (std::shared_ptr<Panel>& panel : panels) {
        if (!panel->currentFilePath().empty()) continue;
        panel->setCurrentFilePath(PanelSaveLoop::newPanelFilePath(*project, projectFile, *panel));
        *out << "Generate new filename: " << panel->currentFilePath() << std::endl;
    }

    std::mutex loopMutex;
    int counter = 0;
    PanelSaveLoop::run(panels.size(), [&](size_t i) {
        std::shared_ptr<Panel> panel = panels[i];
        mainThreadRequest(semaphore(), QMetaMethod::fromSignal(&QSavePanelsProgressBarThread::generatePanelPreview),
                          [&] { emit generatePanelPreview(&panel); });
        if (!folderAllowed(folder)) return;
        std::string error;
        const bool ok = manager->savePanel(panel, validate, true, error);
        std::lock_guard lock(loopMutex);
        m_succeeded = m_succeeded && ok;
        m_messages += QString::fromStdString(ok ? error : PanelSaveLoop::saveFailure(*panel, error));
        emitStep(++counter, step);
    });
}
