#pragma once
#include "QuillCoreExport.h"
#include <mutex>

// Holds one of a panel's section I/O mutexes (canvas or stage). Re-entrant
// on its own thread: a PanelSectionLock on a mutex this thread already holds
// through another PanelSectionLock takes nothing and releases nothing, so
// the panel's own load and close operations run under a lock their caller
// holds instead of waiting for it forever. A mutex locked directly (not
// through this class) is not known here.
class QUILLCORE_API PanelSectionLock {
public:
    explicit PanelSectionLock(std::mutex& mutex);
    ~PanelSectionLock();
    PanelSectionLock(const PanelSectionLock&) = delete;
    PanelSectionLock& operator=(const PanelSectionLock&) = delete;

    static bool heldByThisThread(const std::mutex& mutex);

private:
    // Null when the lock was already held on this thread.
    std::mutex* m_mutex = nullptr;
};
