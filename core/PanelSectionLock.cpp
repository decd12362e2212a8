#include "PanelSectionLock.h"
#include <algorithm>
#include <stdexcept>

namespace {
// The section mutexes this thread holds through a PanelSectionLock; a
// thread holds at most a few (a canvas and a stage, of one or two panels).
// Trivially destructible on purpose: panels kept in statics are destroyed
// after the main thread's thread-locals with destructors, and must still
// find this list whole.
struct HeldMutexes {
    static constexpr int capacity = 64;
    const std::mutex* items[capacity];
    int count;
};
thread_local HeldMutexes t_held{};

const std::mutex** heldEnd() { return t_held.items + t_held.count; }
} // namespace

PanelSectionLock::PanelSectionLock(std::mutex& mutex) {
    if (heldByThisThread(mutex)) return;
    if (t_held.count == HeldMutexes::capacity) throw std::length_error("too many panel section locks on one thread");
    mutex.lock();
    t_held.items[t_held.count++] = &mutex;
    m_mutex = &mutex;
}

PanelSectionLock::~PanelSectionLock() {
    if (!m_mutex) return;
    // Locks are mostly released in reverse order: search from the newest.
    for (int i = t_held.count - 1; i >= 0; --i) {
        if (t_held.items[i] != m_mutex) continue;
        std::copy(t_held.items + i + 1, heldEnd(), t_held.items + i);
        --t_held.count;
        break;
    }
    m_mutex->unlock();
}

bool PanelSectionLock::heldByThisThread(const std::mutex& mutex) {
    return std::find(t_held.items, heldEnd(), &mutex) != heldEnd();
}
