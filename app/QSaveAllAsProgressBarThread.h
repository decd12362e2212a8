#pragma once
#include "QProjectProgressBarThread.h"

// Writes the whole project into a new folder under a new name: the project
// file, every panel (in parallel), the waste bin, the default panel and the
// assets. The open project belongs to the new folder from the start.
class QSaveAllAsProgressBarThread : public QProjectProgressBarThread {
    Q_OBJECT
public:
    QSaveAllAsProgressBarThread(ProgressWorkspace* workspace, const QString& folder, const QString& name);
    ~QSaveAllAsProgressBarThread() override;

    void exec() override;

private:
    QString m_folder;
    QString m_name;
};
