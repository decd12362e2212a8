#include "PanelSectionLock.h"
#include <algorithm>
#include <vector>

namespace {
// The section mutexes this thread holds through a PanelSectionLock; a
// thread holds at most a few (a canvas and a stage, of one or two panels).
thread_local std::vector<const std::mutex*> t_held;
} // namespace

PanelSectionLock::PanelSectionLock(std::mutex& mutex) {
    if (heldByThisThread(mutex)) return;
    mutex.lock();
    t_held.push_back(&mutex);
    m_mutex = &mutex;
}

PanelSectionLock::~PanelSectionLock() {
    if (!m_mutex) return;
    auto it = std::find(t_held.rbegin(), t_held.rend(), m_mutex);
    if (it != t_held.rend()) t_held.erase(std::next(it).base());
    m_mutex->unlock();
}

bool PanelSectionLock::heldByThisThread(const std::mutex& mutex) {
    return std::find(t_held.begin(), t_held.end(), &mutex) != t_held.end();
}
