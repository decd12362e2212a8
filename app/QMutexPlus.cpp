/*
 * Wraps std::mutex and records the owner's thread id next to it, so a thread can tell its own hold
 * from another's.
 */
#include "QMutexPlus.h"

void QMutexPlus::lock() {
    m_mutex.lock();
    m_owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
}

void QMutexPlus::unlock() {
    // Cleared while the mutex is still held; done afterwards, it could wipe the id the next holder
    // had just stored.
    m_owner.store(std::thread::id(), std::memory_order_relaxed);
    m_mutex.unlock();
}

bool QMutexPlus::tryLock() {
    // std::mutex::try_lock by its owner is undefined: answer for it here.
    if (heldByCaller()) return false;
    if (!m_mutex.try_lock()) return false;
    m_owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
    return true;
}

bool QMutexPlus::isLocked() {
    if (!tryLock()) return true;
    unlock();
    return false;
}

void QMutexPlus::suspendLock() {
    if (heldByCaller()) {
        ++m_suspendedCount;
        unlock();
        return;
    }
    if (tryLock()) unlock();
}

void QMutexPlus::resumeLock() {
    if (m_suspendedCount == 0) return;
    --m_suspendedCount;
    lock();
}
