#pragma once
#include "QProjectProgressBarThread.h"
#include <string>
#include <vector>

// Gives panels new names in two passes, first "<name>_temp", then the
// names themselves, so panels may swap names without ever clashing.
class QRenameFastPanelsProgressBarThread : public QProjectProgressBarThread {
    Q_OBJECT
public:
    QRenameFastPanelsProgressBarThread(ProgressWorkspace* workspace, const std::vector<std::string>& panelUuids,
                                       const std::vector<std::string>& newNames);
    ~QRenameFastPanelsProgressBarThread() override;

    void exec() override;

private:
    std::vector<std::string> m_panelUuids;
    std::vector<std::string> m_newNames;
};
