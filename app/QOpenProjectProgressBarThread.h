#pragma once
#include "QProjectProgressBarThread.h"
#include <string>

// Loads a project file and hands the new project to the workspace, which
// installs it, or deletes it and reports why it could not be opened.
class QOpenProjectProgressBarThread : public QProjectProgressBarThread {
    Q_OBJECT
public:
    QOpenProjectProgressBarThread(ProgressWorkspace* workspace, const std::string& filePath);
    ~QOpenProjectProgressBarThread() override;

    void exec() override;

signals:
    // The slot takes the project over, whatever the result.
    void openProjectMainThread(Project* project, std::string& error, bool& success);

private:
    std::string m_filePath;
};
