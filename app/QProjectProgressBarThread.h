#pragma once
#include "QProgressBarThread.h"
#include <QString>
#include <memory>
#include <set>
#include <string>
#include <vector>

class ApplicationPreferences;
class Panel;
class Project;
class ProjectPanelManager;
class ProgressWorkspace;

// What the project threads share beyond the progress thread: their own
// success flag and the messages the caller shows after the run.
class QProjectProgressBarThread : public QProgressBarThread {
    Q_OBJECT
public:
    explicit QProjectProgressBarThread(ProgressWorkspace* workspace);
    ~QProjectProgressBarThread() override;

    bool succeeded() const { return m_succeeded; }
    const QString& messages() const { return m_messages; }
    // Panels the run could not write because their files went before they
    // were held whole in memory; the project file it wrote leaves them out.
    const std::vector<std::string>& lostPanels() const { return m_lostPanels; }

protected:
    // The application's open project, its panel manager and preferences.
    static Project* openProject();
    static ProjectPanelManager* panelManager();
    static bool validateSavedFiles();
    // Whether the file-access object lets us write into the folder.
    static bool folderAllowed(const std::string& folder);
    // The workspace's semaphore, for main-thread requests.
    QSemaphore& semaphore();
    // The panels saved by the panel manager on the task scheduler's workers,
    // each after a preview request through `previewSignal` (emitted by
    // `emitPreview`) and only when its folder may be written. Results,
    // messages (a failure names its panel) and progress (`counter` counts
    // on, `step` percent each) are taken under one lock as panels finish.
    void savePanelsInParallel(const std::vector<std::shared_ptr<Panel>>& panels, const std::string& folder,
                              bool validate, bool holdLocks, float step, int& counter, const QMetaMethod& previewSignal,
                              const std::function<void(std::shared_ptr<Panel>*)>& emitPreview);
    // Fails the run when the project file it wrote at `projectFile` left
    // out (`leftOut`, uuids) a panel its messages do not already name.
    void failOnUnlistedPanels(const Project& project, const std::string& projectFile,
                              const std::set<std::string>& leftOut);
    // Progress after `done` of the items, each `step` percent.
    void emitStep(int done, float step) { emit updateProgress(int(float(done) * step)); }

    bool m_succeeded = true;
    QString m_messages;
    std::vector<std::string> m_lostPanels;
    // Panels (uuids) whose loss or failed save the run already reports.
    std::set<std::string> m_reportedPanels;
    ProgressWorkspace* m_workspace;
};
