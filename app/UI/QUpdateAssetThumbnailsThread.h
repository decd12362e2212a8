#pragma once
#include "UI/AssetEntryPreview.h"
#include <QThread>

// The asset palette's background thumbnail pass over a copy of the asset
// map taken on the GUI thread. Stopping ends it after the entry in hand;
// the owner joins it with wait() before it rebuilds the tree or goes.
class QUpdateAssetThumbnailsThread : public QThread {
    Q_OBJECT
public:
    explicit QUpdateAssetThumbnailsThread(float devicePixelRatio, QObject* parent = nullptr);
    ~QUpdateAssetThumbnailsThread() override;

    void requestStop() { m_run.requestStop(); }
    // After the run: files whose size or date changed (fields updated).
    const std::vector<std::string>& changedFiles() const { return m_run.changedFiles(); }
    // Waits for the run's end; once it has ended, what the run wrote (the
    // entries' previews, changedFiles()) is this thread's to read. Hides
    // QThread::wait, as the sanitizer cannot see Qt's own wait.
    bool wait(QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));
    // Stop request, then wait for the end.
    void stopAndJoin();

protected:
    void run() override;

private:
    AssetThumbnailsRun m_run;
};
