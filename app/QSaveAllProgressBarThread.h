#pragma once
#include "QProjectProgressBarThread.h"

// Writes every changed panel, in parallel, then the project file when it
// changed: the project file comes last so it never names a panel file that
// is not written yet.
class QSaveAllProgressBarThread : public QProjectProgressBarThread {
    Q_OBJECT
public:
    explicit QSaveAllProgressBarThread(ProgressWorkspace* workspace);
    ~QSaveAllProgressBarThread() override;

    void exec() override;

signals:
    void generatePanelPreview(std::shared_ptr<Panel>* panel);
};
