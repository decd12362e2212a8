// A workspace widget for the progress threads' tests: serves their
// main-thread requests as the program's does, records what the dialogs ask
// of it, and an application and panel manager around a TestProject.
#pragma once
#include "FakeApplication.h"
#include "FakeWorkspace.h"
#include "ProgressWorkspace.h"
#include "QCommandProgressBarThread.h"
#include "QMutexPlus.h"
#include "TestProject.h"
#include "WorkspaceWidget.h"
#include <QObject>
#include <QSemaphore>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class AssetsDirectory;
class Panel;
class Project;
class ProjectPanelManager;
class QProgressBarThread;

namespace progresstest {

class ProgressTestWorkspace : public QObject, public FakeWorkspace, public ProgressWorkspace, public WorkspaceWidget {
    Q_OBJECT
public:
    ProgressTestWorkspace();
    ~ProgressTestWorkspace() override;
    QSemaphore& mainThreadSemaphore() override { return semaphore; }
    std::mutex& projectSaveMutex() override { return saveMutex; }
    std::mutex& progressMutex() override { return progress; }
    QMutexPlus& commandMutex() override { return command; }
    void pauseAutoSaveTimer() override { ++pauses; }
    void continueAutoSaveTimer() override { ++continues; }
    void setTaskbarProgress(int percent) override { taskbar.push_back(percent); }
    void addRecentFile(const std::string& path) override;
    QObject* requestReceiver() override { return this; }
    // Records the panels shown.
    void setPanel(std::shared_ptr<Panel> panel, bool, bool, bool, bool) override;
    bool renamePanels(const std::vector<std::string>&, const std::vector<std::string>&, bool) override { return false; }
    void updateProject() override {}
    SplitCanvasView* splitCanvasView() override { return nullptr; }

    // Whether the progress mutex is held now (by the dialog).
    bool progressHeld();

    QSemaphore semaphore{1};
    std::mutex saveMutex;
    std::mutex progress;
    QMutexPlus command;
    int pauses = 0;
    int continues = 0;
    std::vector<int> taskbar;
    std::vector<std::string> recentFiles;
    // Panels previews were made for; requests served off the GUI thread.
    std::vector<std::string> previewed;
    std::atomic<int> previewsOffGuiThread{0};
    // The project handed over by the open-project thread.
    std::unique_ptr<Project> opened;
    std::string openError;
    std::vector<std::string> shown;
    // Names of the panels whose asset libraries were merged.
    std::vector<std::string> merged;
    // Whether recent files were added on the GUI thread only.
    bool recentOffGuiThread = false;

public slots:
    void commandMainThreadSlot(std::shared_ptr<Command> command, const QCommandProgressBarThreadRunMode runMode,
                               ProgressIndicator* progressIndicator);
    void generatePanelPreviewSlot(std::shared_ptr<Panel>* panel) override;
    void openProjectSlot(Project* project, std::string& error, bool& success);
    void mergeAssetLibrariesSlot(std::deque<std::shared_ptr<AssetsDirectory>>* newExternalAssets,
                                 std::deque<std::shared_ptr<Panel>>* updatePanels);
};

// The application and its panel manager for a project; the workspace above
// is the application's.
struct ProgressApp {
    explicit ProgressApp(Project& project, ApplicationProduct product = ApplicationProduct::Quillmere);
    // With no project open.
    explicit ProgressApp(ApplicationProduct product);
    ~ProgressApp();
    FakeApplication app;
    ProgressTestWorkspace workspace;
    std::unique_ptr<ProjectPanelManager> manager;
};

// A saved project in a folder of its own, with the application, its panel
// manager and the workspace around it.
struct ProgressProjectTest : ::testing::Test {
    TestProject disk;
    ProgressApp progress{disk.project()};
    ProgressTestWorkspace& workspace = progress.workspace;
    Project& project = disk.project();
};

// Connects the thread's preview requests, shows it through the dialog with
// the usual 100 ms delay, and returns once it has ended.
void runWithDialog(QProgressBarThread& thread, const QString& label);

// Progress values a thread emitted, in order.
struct ProgressLog : QObject {
    explicit ProgressLog(QProgressBarThread& thread);
    std::vector<int> values;
    std::mutex mutex;
};

} // namespace progresstest
