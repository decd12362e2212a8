/*
 * Reads a project file on a worker thread and passes the resulting Project to the GUI thread
 * through a blocking request. The slot receives error and success by reference, so its verdict is
 * what ends up in m_succeeded.
 */
#include "QOpenProjectProgressBarThread.h"
#include "ProgressWorkspace.h"
#include "DevelopmentProbe.h"
#include "Project.h"
#include "QuillCoreStreams.h"
#include <mutex>
#include <ostream>

QOpenProjectProgressBarThread::QOpenProjectProgressBarThread(ProgressWorkspace* workspace, const std::string& filePath)
    : QProjectProgressBarThread(workspace), m_filePath(filePath) {}

QOpenProjectProgressBarThread::~QOpenProjectProgressBarThread() = default;

void QOpenProjectProgressBarThread::exec() {
    *out << "QOpenProjectProgressBarThread::exec " << std::endl;
    emit updateLabel(tr("Opening Project File..."));
    auto project = std::make_unique<Project>(1920, 1080);
    project->setCurrentFilePath(m_filePath);
    project->setChangedSinceSave(false);
    std::string error;
    bool success;
    {
        // Keeps the load from running while another thread holds the project save mutex; it is
        // released before the GUI thread is asked for anything.
        std::lock_guard lock(m_workspace->projectSaveMutex());
        success = project->load(error, this);
    }
    DevelopmentProbe::startupStage("project-read");
    emit updateLabel(tr("Initializing Workspace..."));
    emit updateProgressMin(0);
    emit updateProgressMax(2);
    emit updateProgress(0);
    emit updateProgress(1);
    const QMetaMethod signal = QMetaMethod::fromSignal(&QOpenProjectProgressBarThread::openProjectMainThread);
    // Checked before release(), because mainThreadRequest drops a signal without listeners and the
    // released project would then have no owner.
    if (isSignalConnected(signal)) {
        Project* handed = project.release();
        mainThreadRequest(semaphore(), signal, [&] { emit openProjectMainThread(handed, error, success); });
    } else {
        // Nobody takes the project over: it goes with the thread.
        success = false;
    }
    m_succeeded = success;
    *out << "QOpenProjectProgressBarThread::exec DONE!" << std::endl;
    emit updateProgress(100);
}
