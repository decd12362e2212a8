#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QWorkspaceWidget;

// Ends the run when the session (or a terminal) sends a quit signal. No
// question may wait for a person and no work may be lost: a box on screen
// is closed as if cancelled, a job with a progress dialog or a running
// command finishes first, then the changed project and panels are saved
// through the workspace's own save. When that save fails the files on disk
// stay the last good save and the changes go to a copy in the recovery
// folder. Then `finish` runs, once.
class QSignalQuit : public QObject {
    Q_OBJECT
public:
    QSignalQuit(QWorkspaceWidget* workspace, QString recoveryFolder, std::function<void()> finish,
                QObject* parent = nullptr);

    // Begins; later steps run from the event loop. A second call does nothing.
    void start();
    bool started() const { return m_started; }
    // The recovery copy made, or empty.
    const QString& recoveryCopy() const { return m_recoveryCopy; }

private:
    void step();
    void saveWork();

    // Closing the GUI deletes the window that owns it.
    QPointer<QWorkspaceWidget> m_workspace;
    QString m_recoveryFolder;
    std::function<void()> m_finish;
    QString m_recoveryCopy;
    bool m_started = false;
};
