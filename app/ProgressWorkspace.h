#pragma once
#include <memory>
#include <mutex>
#include <string>

class Panel;
class QMutexPlus;
class QObject;
class QSemaphore;

// What the progress threads and their dialog need of the workspace widget.
// The workspace widget derives from Workspace and from this; the threads'
// main-thread request signals go to its slots, which release one token of
// mainThreadSemaphore() as their last step.
class ProgressWorkspace {
public:
    virtual ~ProgressWorkspace();

    // The application's workspace as a progress workspace; null without one.
    static ProgressWorkspace* current();

    // One token when free: a thread takes it before a main-thread request,
    // the slot serving the request gives it back.
    virtual QSemaphore& mainThreadSemaphore() = 0;
    // Around loading and writing the project file.
    virtual std::mutex& projectSaveMutex() = 0;
    // Held by the GUI thread while a progress dialog runs.
    virtual std::mutex& progressMutex() = 0;
    virtual QMutexPlus& commandMutex() = 0;
    virtual void pauseAutoSaveTimer() = 0;
    virtual void continueAutoSaveTimer() = 0;
    // Percent on the main window's taskbar button; -1 removes it.
    virtual void setTaskbarProgress(int percent) = 0;
    // GUI thread.
    virtual void addRecentFile(const std::string& path) = 0;

    // The object on the GUI thread that serves main-thread requests, for
    // callers that connect a thread's request signal to the serving
    // function below (blocking queued, with this object as context).
    virtual QObject* requestReceiver() = 0;
    // Renders the panel's preview, then releases one semaphore token.
    virtual void generatePanelPreviewSlot(std::shared_ptr<Panel>* panel) = 0;
};
