/*
 * Saves a chosen set of panels and leaves the project file alone. exec turns the uuids into
 * panels, keeps those with unsaved changes, gives a path to each one that has none, and hands the
 * list to savePanelsInParallel, which gets the preview signal and a function that emits it.
 */
#include "QSavePanelsProgressBarThread.h"
#include "Panel.h"
#include "PanelSaveLoop.h"
#include "Project.h"
#include "QuillCoreStreams.h"
#include <ostream>

QSavePanelsProgressBarThread::QSavePanelsProgressBarThread(ProgressWorkspace* workspace,
                                                           const std::vector<std::string>& panelUuids)
    : QProjectProgressBarThread(workspace), m_panelUuids(panelUuids) {}

QSavePanelsProgressBarThread::~QSavePanelsProgressBarThread() = default;

void QSavePanelsProgressBarThread::exec() {
    *out << "QSavePanelsProgressBarThread::exec " << std::endl;
    Project* project = openProject();
    if (!project || !panelManager()) return;
    const bool validate = validateSavedFiles();
    std::vector<std::shared_ptr<Panel>> panels;
    for (const std::string& uuid : m_panelUuids) {
        std::shared_ptr<Panel> panel = project->panel(uuid);
        // Uuids unknown to the project and panels without changes drop out here, so they take no
        // share of the progress.
        if (panel && panel->changedSinceSave()) panels.push_back(panel);
    }
    // Nothing to save is no failure; returning here also keeps the step from dividing by zero.
    // Four panels give 25 percent each.
    if (panels.empty()) return;
    const float step = 100.0f / float(panels.size());
    const std::string projectFile = project->currentFilePath();
    const std::string folder = PanelSaveLoop::folderOf(projectFile);
    // New files are named before the parallel part, so no two panels pick
    // the same one.
    for (std::shared_ptr<Panel>& panel : panels) {
        // A panel that already has a file keeps its path.
        if (!panel->currentFilePath().empty()) continue;
        panel->setCurrentFilePath(PanelSaveLoop::newPanelFilePath(*project, projectFile, *panel));
        *out << "Generate new filename: " << panel->currentFilePath() << std::endl;
    }

    int counter = 0;
    savePanelsInParallel(panels, folder, validate, true, step, counter,
                         QMetaMethod::fromSignal(&QSavePanelsProgressBarThread::generatePanelPreview),
                         [this](std::shared_ptr<Panel>* panel) { emit generatePanelPreview(panel); });
}
