#pragma once
#include <atomic>
#include <mutex>
#include <thread>

// The workspace command mutex: a plain non-recursive mutex whose holder may
// step out of its hold for a moment (to let the event loop run) and take it
// back. Pure C++ on std::mutex so ThreadSanitizer sees every hand-over.
class QMutexPlus {
public:
    QMutexPlus() = default;
    QMutexPlus(const QMutexPlus&) = delete;
    QMutexPlus& operator=(const QMutexPlus&) = delete;

    void lock();
    void unlock();
    bool tryLock();

    // A snapshot: whether some thread holds the mutex now.
    bool isLocked();
    // Releases the caller's hold and remembers it; a free mutex stays free,
    // and a hold of another thread is left alone.
    void suspendLock();
    // Takes back a hold released by suspendLock, waiting for whoever took
    // the mutex meanwhile; nothing when none was released.
    void resumeLock();

    // Holds released and not yet taken back. Only the holder's thread
    // changes it.
    int suspendedCount() const { return m_suspendedCount; }

private:
    bool heldByCaller() const { return m_owner.load(std::memory_order_relaxed) == std::this_thread::get_id(); }

    std::mutex m_mutex;
    // Who holds m_mutex; lets suspendLock tell its own hold from another
    // thread's, which must never be released from here.
    std::atomic<std::thread::id> m_owner{};
    int m_suspendedCount = 0;
};
