#pragma once
#include <mutex>

namespace G3D {

// Recursive, as the engine's own mutex is.
class GMutex {
    std::recursive_mutex m;

public:
    void lock() { m.lock(); }
    void unlock() { m.unlock(); }
    bool tryLock() { return m.try_lock(); }
};

class GMutexLock {
    GMutex* m;

public:
    explicit GMutexLock(GMutex* mutex) : m(mutex) { m->lock(); }
    ~GMutexLock() { m->unlock(); }
    GMutexLock(const GMutexLock&) = delete;
    GMutexLock& operator=(const GMutexLock&) = delete;
};

} // namespace G3D
