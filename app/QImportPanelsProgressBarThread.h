#pragma once
#include "QProgressBarThread.h"
#include <deque>
#include <memory>
#include <string>
#include <vector>

class AssetsDirectory;
class Panel;
class ProgressWorkspace;

// Loads panel files and adds them as new panels after the last one,
// merging the asset libraries their stages use; each is saved into the
// project's panel folder. A file that does not load is named and passed
// over; a failed save ends the run.
class QImportPanelsProgressBarThread : public QProgressBarThread {
    Q_OBJECT
public:
    QImportPanelsProgressBarThread(ProgressWorkspace* workspace, const std::vector<std::string>& filePaths);
    ~QImportPanelsProgressBarThread() override;

    void exec() override;

    // Each panel added, in order.
    const std::deque<std::shared_ptr<Panel>>& createdPanels() const { return m_createdPanels; }

signals:
    void mergeAssetLibraries(std::deque<std::shared_ptr<AssetsDirectory>>* newExternalAssets,
                             std::deque<std::shared_ptr<Panel>>* updatePanels);

private:
    std::deque<std::shared_ptr<Panel>> m_createdPanels;
    ProgressWorkspace* m_workspace;
    std::vector<std::string> m_filePaths;
};
