#pragma once
#include "QProjectProgressBarThread.h"

// Moves the panels of another, loaded project into the open project, one
// after the other: new uuids, names made unique, new panel files. Problems
// go to the error text, shown with showErrors.
class QSaveMergePanelsProgressBarThread : public QProjectProgressBarThread {
    Q_OBJECT
public:
    QSaveMergePanelsProgressBarThread(ProgressWorkspace* workspace, Project* importedProject);
    ~QSaveMergePanelsProgressBarThread() override;

    void exec() override;

private:
    Project* m_importedProject;
};
