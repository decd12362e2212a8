/*
 * Runs the thumbnail pass on its own thread: the constructor copies the application's asset map,
 * run() works with that copy, and the destructor stops and joins. The copied map still points at
 * shared entries, so results are read only after wait() returns true.
 */
#include "UI/QUpdateAssetThumbnailsThread.h"
#include "Application.h"
#include "AssetEntry.h"
#include "ThreadHandOff.h"
#include <map>

namespace {

std::map<std::string, std::shared_ptr<AssetEntry>> assetsNow() {
    Application* app = Application::current();
    return app ? app->assets() : std::map<std::string, std::shared_ptr<AssetEntry>>();
}

} // namespace

QUpdateAssetThumbnailsThread::QUpdateAssetThumbnailsThread(float devicePixelRatio, QObject* parent)
    : QThread(parent), m_run(assetsNow(), devicePixelRatio) {}

// m_run is a member that run() uses, so the thread must end before it is destroyed.
QUpdateAssetThumbnailsThread::~QUpdateAssetThumbnailsThread() { stopAndJoin(); }

void QUpdateAssetThumbnailsThread::stopAndJoin() {
    m_run.requestStop();
    wait();
}

bool QUpdateAssetThumbnailsThread::wait(QDeadlineTimer deadline) {
    const bool ended = QThread::wait(deadline);
    // After a timeout run() may still be writing, so nothing is taken over.
    if (ended) threadorder::tookOver(static_cast<const QThread*>(this));
    return ended;
}

void QUpdateAssetThumbnailsThread::run() {
    m_run.run();
    // The end the owner waits for inside Qt (wait above).
    threadorder::handOff(static_cast<QThread*>(this));
}
