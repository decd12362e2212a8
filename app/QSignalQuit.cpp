/*
 * Brings the program to an orderly end after a quit signal. start calls step, which closes a modal
 * box if there is one and calls itself again by timer until nothing is busy. Then saveWork tries a
 * normal save, falls back to a recovery copy, and m_finish runs whatever the outcome.
 */
#include "QSignalQuit.h"
#include "Application.h"
#include "Project.h"
#include "QProgressBarDialog.h"
#include "QuillCoreStreams.h"
#include "UI/Workspaces/QWorkspaceWidget.h"
#include "UI/Workspaces/WorkspaceMessage.h"
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QTimer>
#include <ostream>
#include <utility>

namespace {

// Boxes of a run that ends on a signal: logged, answered as closed.
class UnansweredMessages : public WorkspaceMessagePresenter {
public:
    int show(const WorkspaceMessage& message, bool*) override {
        if (out)
            *out << "Unanswered on signal: " << message.title.toStdString() << ": " << message.text.toStdString()
                 << std::endl;
        return 0;
    }
};

} // namespace

QSignalQuit::QSignalQuit(QWorkspaceWidget* workspace, QString recoveryFolder, std::function<void()> finish,
                         QObject* parent)
    : QObject(parent), m_workspace(workspace), m_recoveryFolder(std::move(recoveryFolder)),
      m_finish(std::move(finish)) {}

void QSignalQuit::start() {
    if (m_started) return;
    m_started = true;
    step();
}

void QSignalQuit::step() {
    QWidget* modal = QApplication::activeModalWidget();
    // A progress dialog belongs to a running job and is left open; step just waits for it to go.
    if (modal && !qobject_cast<QProgressBarDialog*>(modal)) {
        if (out) *out << "Close on signal: " << modal->windowTitle().toStdString() << std::endl;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }
    // Saving from inside another loop would run into the job or question
    // that loop belongs to: wait until only the main loop runs.
    const bool busy =
        modal || QThread::currentThread()->loopLevel() > 1 || (m_workspace && m_workspace->commandMutex().isLocked());
    if (busy) {
        // With this object as context, the call is dropped if the object is destroyed first.
        QTimer::singleShot(100, this, &QSignalQuit::step);
        return;
    }
    saveWork();
    // m_finish is emptied before the call, so it cannot run twice.
    if (m_finish) std::exchange(m_finish, nullptr)();
}

void QSignalQuit::saveWork() {
    Application* app = Application::current();
    Project* project = app ? app->project() : nullptr;
    if (!m_workspace || !project) return;
    m_workspace->setMessagePresenter(std::make_unique<UnansweredMessages>());
    // Read before any saving, because a save under a new name can change the project's path.
    const std::string path = project->currentFilePath();
    if (m_workspace->saveAll(false, false)) {
        if (out) *out << "Saved on signal: " << path << std::endl;
        return;
    }
    const QString name = QFileInfo(QString::fromStdString(path)).completeBaseName();
    const QString folder =
        m_recoveryFolder + "/" + name + "-" + QDateTime::currentDateTime().toString("yyyyMMdd-hhmmss");
    // mkpath creates all missing levels. For Book.qmz the copy ends up as
    // Book-<time>/Book/Book.qmz in the recovery folder; m_recoveryCopy stays empty if saveAllAs
    // fails.
    QDir().mkpath(folder);
    if (m_workspace->saveAllAs(folder, name)) m_recoveryCopy = folder + "/" + name + "/" + name + ".qmz";
    if (out) *out << "Recovery copy on signal: " << m_recoveryCopy.toStdString() << std::endl;
}
