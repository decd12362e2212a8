#pragma once
#include "QProjectProgressBarThread.h"
#include <string>
#include <vector>

// Writes the changed panels among a list, in parallel; a panel without a
// file gets one in the panel folder, named after it.
class QSavePanelsProgressBarThread : public QProjectProgressBarThread {
    Q_OBJECT
public:
    QSavePanelsProgressBarThread(ProgressWorkspace* workspace, const std::vector<std::string>& panelUuids);
    ~QSavePanelsProgressBarThread() override;

    void exec() override;

signals:
    void generatePanelPreview(std::shared_ptr<Panel>* panel);

private:
    std::vector<std::string> m_panelUuids;
};
