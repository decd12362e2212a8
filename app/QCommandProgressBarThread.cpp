/*
 * Hands a command from a progress thread to the GUI thread and runs it there in the chosen mode.
 * exec() emits the request under the workspace's semaphore; runCommand() is the static half that
 * carries it out.
 */
#include "QCommandProgressBarThread.h"
#include "Command.h"
#include "ProgressWorkspace.h"
#include "QuillCoreStreams.h"
#include <QSemaphore>
#include <ostream>

QCommandProgressBarThread::QCommandProgressBarThread(ProgressWorkspace* workspace, std::shared_ptr<Command> command,
                                                     QCommandProgressBarThreadRunMode runMode)
    : m_workspace(workspace), m_command(std::move(command)), m_runMode(runMode) {}

QCommandProgressBarThread::~QCommandProgressBarThread() = default;

void QCommandProgressBarThread::exec() {
    // A reference of its own keeps the command alive for the whole request.
    std::shared_ptr<Command> command = m_command;
    mainThreadRequest(m_workspace->mainThreadSemaphore(),
                      QMetaMethod::fromSignal(&QCommandProgressBarThread::commandMainThread),
                      [&] { emit commandMainThread(command, m_runMode, this); });
}

void QCommandProgressBarThread::runCommand(const std::shared_ptr<Command>& command,
                                           QCommandProgressBarThreadRunMode runMode,
                                           ProgressIndicator* progressIndicator) {
    *out << "QWorkspaceWidget::commandMainThreadSlot " << std::endl;
    if (!command) return;
    // There is no default case: a value such as 3 matches nothing and falls through, so no
    // operation runs.
    switch (runMode) {
        case RunExec: command->exec(progressIndicator); break;
        case RunUndo: command->undo(progressIndicator); break;
        case RunRedo: command->redo(progressIndicator); break;
    }
}
