/*
 * Saves the open project as a new one in its own folder. exec first points the project at the new
 * file, then gives each panel a unique path, writes the panels through PanelSaveLoop::run, copies
 * the waste bin, default panel and assets from the old folder, and saves the project file last.
 * The parallel calls share the counters, error text and panel lists under one mutex.
 */
#include "QSaveAllAsProgressBarThread.h"
#include "Panel.h"
#include "PanelSaveLoop.h"
#include "Project.h"
#include "QuillCoreFileSystem.h"
#include <QDir>
#include <QFile>
#include <mutex>
#include <set>
#include <vector>

QSaveAllAsProgressBarThread::QSaveAllAsProgressBarThread(ProgressWorkspace* workspace, const QString& folder,
                                                         const QString& name)
    : QProjectProgressBarThread(workspace), m_folder(folder), m_name(name) {}

QSaveAllAsProgressBarThread::~QSaveAllAsProgressBarThread() = default;

void QSaveAllAsProgressBarThread::exec() {
    Project* project = openProject();
    if (!project) return;
    const bool validate = validateSavedFiles();
    // Must be read before setCurrentFilePath below; afterwards it would give the new folder, and
    // the copies near the end would have the wrong source.
    const QString oldFolder = QString::fromStdString(PanelSaveLoop::folderOf(project->currentFilePath()));
    bool success = true;
    std::string errors;
    int counter = 0;
    // One step for each panel and one for the project file: 4 panels give steps of 20 percent.
    const float step = 100.0f / float(project->panelCount() + 1);

    const QString newFolder = m_folder + "/" + m_name;
    const QString newFile = newFolder + "/" + m_name + ".qmz";
    // mkdir makes a single level, so m_folder has to exist already.
    QDir().mkdir(newFolder);
    project->setCurrentFilePath(newFile.toStdString());
    project->setChangedSinceSave(true);
    if (!folderAllowed(newFolder.toStdString())) return;

    const QString panelFolder = QString::fromStdString(project->panelFilePath());
    QDir().mkdir(newFolder + "/" + panelFolder);
    // Two panels whose names make the same file name must not write one
    // file: the later ones are numbered.
    const std::string panelPrefix = newFolder.toStdString() + "/" + panelFolder.toStdString() + "/";
    std::vector<std::string> paths(project->panelCount());
    std::set<std::string> used;
    for (size_t i = 0; i < paths.size(); ++i) {
        std::shared_ptr<Panel> panel = project->panel(uint64_t(i));
        if (!panel) continue;
        const std::string base = PanelSaveLoop::legalFileName(panel->name());
        std::string name = base;
        // insert reports false for a name already taken. Panels A, A_1 and A become A, A_1 and
        // A_2, because the third finds both earlier names in use.
        for (int n = 1; !used.insert(name).second; ++n) name = base + "_" + std::to_string(n);
        paths[i] = panelPrefix + name + ".qmn";
    }
    std::mutex loopMutex;
    std::vector<char> lostAt(paths.size(), 0);
    PanelSaveLoop::run(paths.size(), [&](size_t i) {
        std::shared_ptr<Panel> panel = project->panel(uint64_t(i));
        std::string error;
        bool ok = true;
        // What is neither in memory nor on disk any more cannot be written.
        const bool lost = panel && PanelSaveLoop::lostWithItsFile(*panel);
        // Saving stays outside the lock, or the panels would be written one after the other.
        if (panel && !lost) ok = panel->saveAs(error, panel->name(), paths[i], validate, false);
        std::lock_guard lock(loopMutex);
        lostAt[i] = lost;
        if (panel && (lost || !ok)) m_reportedPanels.insert(panel->uuid());
        // For a lost panel ok is still true, so it does not clear success here; it is reported
        // through m_lostPanels and m_reportedPanels.
        success = success && ok;
        errors += ok || !panel ? error : PanelSaveLoop::saveFailure(*panel, error);
        emitStep(++counter, step);
    });
    // Collected after the parallel part, so the names come in panel order and not in the order the
    // calls happened to finish.
    for (size_t i = 0; i < lostAt.size(); ++i)
        if (lostAt[i]) m_lostPanels.push_back(project->panel(uint64_t(i))->name());

    const QString wasteBin = "/" + panelFolder + "/WasteBin";
    QDir().mkpath(newFolder + wasteBin);
    PanelSaveLoop::copyFolder(oldFolder + wasteBin, newFolder + wasteBin);

    const QString defaultPanel = "/" + QString::fromStdString(project->defaultPanelFilePath());
    if (QuillCoreFileSystem::exists((oldFolder + defaultPanel).toStdString()))
        QFile::copy(oldFolder + defaultPanel, newFolder + defaultPanel);

    const QString assets = "/" + QString::fromStdString(project->localAssetsFilePath());
    QDir().mkpath(newFolder + assets);
    PanelSaveLoop::copyFolder(oldFolder + assets, newFolder + assets);

    // Last, so it names only the panels written above.
    const std::set<std::string> leftOut = PanelSaveLoop::withoutFileIn(*project, newFile.toStdString());
    const bool saved = project->save(errors, validate, true, leftOut);
    emitStep(++counter, step);

    // A written project file does not make up for a failed panel: both results must be good.
    m_succeeded = saved && success;
    m_messages = QString::fromStdString(errors);
    if (saved) failOnUnlistedPanels(*project, newFile.toStdString(), leftOut);
}
