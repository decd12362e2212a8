/*
 * Serves, on the GUI thread, the requests that worker threads make while a dialog runs, and
 * records them for the tests. runWithDialog finds the workspace through
 * ProgressWorkspace::current(), connects the signals of the thread's actual type to its slots and
 * then shows the dialog. Those connections block the worker until the slot returns, so the GUI
 * thread must be processing events meanwhile. The request slots share one semaphore. ProgressApp
 * puts the workspace into the application beforehand and takes it out at the end.
 */
#include "ProgressTestSupport.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "QImportImagesAsPanelsProgressBarThread.h"
#include "QImportPanelsProgressBarThread.h"
#include "QOpenProjectProgressBarThread.h"
#include "QProgressBarDialog.h"
#include "QSaveAllProgressBarThread.h"
#include "QSavePanelsProgressBarThread.h"
#include "ThreadHandOff.h"
#include <QCoreApplication>

namespace progresstest {

ProgressTestWorkspace::ProgressTestWorkspace() = default;

// Defined here because the header only declares Project: destroying the unique_ptr that holds one
// needs the complete type.
ProgressTestWorkspace::~ProgressTestWorkspace() = default;

void ProgressTestWorkspace::addRecentFile(const std::string& path) {
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) recentOffGuiThread = true;
    recentFiles.push_back(path);
}

bool ProgressTestWorkspace::progressHeld() {
    if (!progress.try_lock()) return true;
    progress.unlock();
    return false;
}

void ProgressTestWorkspace::commandMainThreadSlot(std::shared_ptr<Command> command,
                                                  const QCommandProgressBarThreadRunMode runMode,
                                                  ProgressIndicator* progressIndicator) {
    // Declared first, so it is destroyed last, after the command has run; the other request slots
    // keep the same order.
    threadorder::Answer answer(semaphore);
    QCommandProgressBarThread::runCommand(command, runMode, progressIndicator);
}

void ProgressTestWorkspace::generatePanelPreviewSlot(std::shared_ptr<Panel>* panel) {
    threadorder::Answer answer(semaphore);
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) ++previewsOffGuiThread;
    if (panel && *panel) previewed.push_back((*panel)->name());
    generatePanelPreview(*panel, false);
}

void ProgressTestWorkspace::openProjectSlot(Project* project, std::string& error, bool& success) {
    threadorder::Answer answer(semaphore);
    // Takes ownership of the raw pointer whatever the outcome. On failure the project is deleted
    // again below, and one from an earlier open is gone as well, so the sender must not use the
    // pointer afterwards.
    opened.reset(project);
    openError = error;
    if (!success) opened.reset();
}

// Records names and merges nothing. Calls off the GUI thread go into the same counter as the
// previews; updatePanels and the panels in it must not be null.
void ProgressTestWorkspace::mergeAssetLibrariesSlot(std::deque<std::shared_ptr<AssetsDirectory>>*,
                                                    std::deque<std::shared_ptr<Panel>>* updatePanels) {
    threadorder::Answer answer(semaphore);
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) ++previewsOffGuiThread;
    for (const auto& panel : *updatePanels) merged.push_back(panel->name());
}

void ProgressTestWorkspace::setPanel(std::shared_ptr<Panel> panel, bool, bool, bool, bool) {
    this->panel() = panel;
    // A null panel is logged as an empty string, so the list has one entry for each call.
    shown.push_back(panel ? panel->uuid() : std::string());
}

ProgressApp::ProgressApp(Project& project, ApplicationProduct product) : app(product) {
    app.setWorkspace(&workspace);
    manager = std::make_unique<ProjectPanelManager>(&workspace, &project);
    app.setProjectPanelManager(manager.get(), true);
}

ProgressApp::ProgressApp(ApplicationProduct product) : app(product) { app.setWorkspace(&workspace); }

ProgressApp::~ProgressApp() {
    // Members are destroyed in reverse order, manager, workspace, then app, so the application
    // must drop both pointers before either object goes.
    app.setProjectPanelManager(nullptr, true);
    app.setWorkspace(nullptr);
}

void runWithDialog(QProgressBarThread& thread, const QString& label) {
    if (ProgressWorkspace* progress = ProgressWorkspace::current()) {
        auto* workspace = dynamic_cast<ProgressTestWorkspace*>(progress);
        if (auto* save = qobject_cast<QSaveAllProgressBarThread*>(&thread))
            QObject::connect(save, &QSaveAllProgressBarThread::generatePanelPreview, workspace,
                             &ProgressTestWorkspace::generatePanelPreviewSlot, Qt::BlockingQueuedConnection);
        if (auto* save = qobject_cast<QSavePanelsProgressBarThread*>(&thread))
            QObject::connect(save, &QSavePanelsProgressBarThread::generatePanelPreview, workspace,
                             &ProgressTestWorkspace::generatePanelPreviewSlot, Qt::BlockingQueuedConnection);
        if (auto* import = qobject_cast<QImportPanelsProgressBarThread*>(&thread))
            QObject::connect(import, &QImportPanelsProgressBarThread::mergeAssetLibraries, workspace,
                             &ProgressTestWorkspace::mergeAssetLibrariesSlot, Qt::BlockingQueuedConnection);
        if (auto* import = qobject_cast<QImportImagesAsPanelsProgressBarThread*>(&thread))
            QObject::connect(import, &QImportImagesAsPanelsProgressBarThread::generatePanelPreview, workspace,
                             &ProgressTestWorkspace::generatePanelPreviewSlot, Qt::BlockingQueuedConnection);
        if (auto* open = qobject_cast<QOpenProjectProgressBarThread*>(&thread))
            QObject::connect(open, &QOpenProjectProgressBarThread::openProjectMainThread, workspace,
                             &ProgressTestWorkspace::openProjectSlot, Qt::BlockingQueuedConnection);
    }
    QProgressBarDialog dialog(nullptr, &thread, label);
    dialog.execDelayed(100);
}

ProgressLog::ProgressLog(QProgressBarThread& thread) {
    // The direct connection runs the lambda on the emitting thread, so the values are in order and
    // complete once the thread has ended, with no event loop needed. That is also why the list has
    // a mutex.
    QObject::connect(
        &thread, &QProgressBarThread::updateProgress, this,
        [this](int value) {
            std::lock_guard lock(mutex);
            values.push_back(value);
        },
        Qt::DirectConnection);
}

} // namespace progresstest
