/*
 * Takes over the panels of an imported project one at a time. Each is loaded, given a new
 * identity, then named, given a path and added to the open project in one main-thread call, saved
 * from this thread and finally unloaded on the main thread. A panel that fails to load is skipped,
 * and the loop goes on. The imported project is held as a plain pointer, so it must outlive the
 * run.
 */
#include "QSaveMergePanelsProgressBarThread.h"
#include "Panel.h"
#include "PanelSaveLoop.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "QuillCoreStreams.h"
#include <ostream>

QSaveMergePanelsProgressBarThread::QSaveMergePanelsProgressBarThread(ProgressWorkspace* workspace,
                                                                     Project* importedProject)
    : QProjectProgressBarThread(workspace), m_importedProject(importedProject) {}

QSaveMergePanelsProgressBarThread::~QSaveMergePanelsProgressBarThread() = default;

void QSaveMergePanelsProgressBarThread::exec() {
    Project* project = openProject();
    ProjectPanelManager* manager = panelManager();
    if (!project || !manager || !m_importedProject) return;
    const bool validate = validateSavedFiles();
    const uint64_t count = m_importedProject->panelCount();
    // Also keeps the step below from dividing by zero.
    if (count == 0) {
        appendError(tr("Imported project contains no panels!").toStdString());
        return;
    }
    const float step = 100.0f / float(count);
    const std::string projectFile = project->currentFilePath();
    int counter = 0;
    for (uint64_t i = 0; i < count; ++i) {
        std::shared_ptr<Panel> panel = m_importedProject->panel(i);
        std::string loadError;
        // Both parts are loaded while the panel still has its old file path, which is cleared
        // below. If the canvas fails, the stage is not tried.
        if (panel && (!panel->loadCanvas(loadError) || !panel->loadStage(loadError))) {
            // A damaged panel stays behind, named, rather than arriving empty.
            appendError(tr("Panel failed to load:\n  ").toStdString() + panel->name() + "\n" + loadError);
            m_succeeded = false;
            // A null panel skips the whole import block but still reaches emitStep, so the
            // progress stays in line with i.
            panel.reset();
        }
        if (panel) {
            panel->generateNewUuid();
            panel->setCurrentFilePath(std::string());
            const std::string imported = panel->name();
            // The open project's panel list is the GUI thread's: every
            // change and every look at it for a change happens there.
            std::string path;
            // The name check, the new path and the insertion share one call, so no other
            // main-thread work can take the name in between.
            runOnMainThread(semaphore(), [&] {
                if (project->panelNameIdx(imported) != -1) {
                    std::string name;
                    // The condition assigns as it tests, so name ends as the first free one: with
                    // Cover and Cover_1 present, an imported Cover becomes Cover_2.
                    for (int n = 1; project->panelNameIdx(name = imported + "_" + std::to_string(n)) != -1; ++n) {}
                    panel->setName(name);
                    std::string note = tr("Imported Panel \"").toStdString();
                    note += imported;
                    note += tr("\" has been renamed \"").toStdString();
                    note += name;
                    note += tr("\".\n").toStdString();
                    appendError(note);
                }
                path = PanelSaveLoop::newPanelFilePath(*project, projectFile, *panel);
                panel->setCurrentFilePath(path);
                project->panelPushBack(panel);
                panel->setChangedSinceSave(true);
            });
            *out << "Generate new filename: " << path << std::endl;
            // A refusal ends the run; the panels added so far, this one included, stay in the open
            // project.
            if (!folderAllowed(PanelSaveLoop::folderOf(projectFile))) return;
            std::string error;
            // A successful save may still leave text in error, which is then passed on as it is.
            if (!manager->savePanel(panel, validate, true, error))
                appendError(PanelSaveLoop::saveFailure(*panel, error));
            else if (!error.empty())
                appendError(error);
            // Once in the open project the GUI thread may draw the panel, so
            // its sections go there, through the manager that knows whether
            // it is in use.
            runOnMainThread(semaphore(), [&] { manager->unloadPanel(panel->uuid()); });
        }
        emitStep(++counter, step);
    }
}
