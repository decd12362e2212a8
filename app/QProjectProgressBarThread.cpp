#include "QProjectProgressBarThread.h"
#include "Application.h"
#include "ApplicationPreferences.h"
#include "ProgressWorkspace.h"
#include "QFileAccessUtils.h"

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
    return preferences ? preferences->validateSavedFiles() : true;
}

bool QProjectProgressBarThread::folderAllowed(const std::string& folder) {
    return programFileAccess()->allowFolder(folder, std::string(), false);
}

QSemaphore& QProjectProgressBarThread::semaphore() { return m_workspace->mainThreadSemaphore(); }
