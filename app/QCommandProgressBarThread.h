#pragma once
#include "QProgressBarThread.h"
#include <memory>

class Command;
class ProgressWorkspace;

// Fixed to int: a mode outside the three, say from a stale queued call, is a
// value that runs nothing rather than undefined behaviour.
enum QCommandProgressBarThreadRunMode : int { RunExec = 0, RunUndo = 1, RunRedo = 2 };

// Runs a command that shows progress on the GUI thread inside the progress
// dialog's event loop: the thread itself only hands the command over and
// waits. The command reports through the thread as its indicator.
class QCommandProgressBarThread : public QProgressBarThread {
    Q_OBJECT
public:
    QCommandProgressBarThread(ProgressWorkspace* workspace, std::shared_ptr<Command> command,
                              QCommandProgressBarThreadRunMode runMode);
    ~QCommandProgressBarThread() override;

    void exec() override;

    // What the workspace's commandMainThreadSlot does before it releases
    // its token: the operation the run mode names; nothing for an empty
    // command or an unknown mode.
    static void runCommand(const std::shared_ptr<Command>& command, QCommandProgressBarThreadRunMode runMode,
                           ProgressIndicator* progressIndicator);

signals:
    void commandMainThread(std::shared_ptr<Command> command, const QCommandProgressBarThreadRunMode runMode,
                           ProgressIndicator* progressIndicator);

private:
    ProgressWorkspace* m_workspace;
    std::shared_ptr<Command> m_command;
    QCommandProgressBarThreadRunMode m_runMode;
};
