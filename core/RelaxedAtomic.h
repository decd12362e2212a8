#pragma once
#include <atomic>

// A plain value that another thread may read while this one writes it: the
// audio callback reads the clips' and tracks' levels while they are edited.
// Copies take the value; no ordering with other memory is promised.
template <class T>
class RelaxedAtomic {
public:
    RelaxedAtomic(T value = T()) : m_value(value) {}
    RelaxedAtomic(const RelaxedAtomic& other) : m_value(other.load()) {}
    RelaxedAtomic& operator=(const RelaxedAtomic& other) {
        store(other.load());
        return *this;
    }
    RelaxedAtomic& operator=(T value) {
        store(value);
        return *this;
    }
    operator T() const { return load(); }
    T load() const { return m_value.load(std::memory_order_relaxed); }
    void store(T value) { m_value.store(value, std::memory_order_relaxed); }

private:
    std::atomic<T> m_value;
    static_assert(std::atomic<T>::is_always_lock_free, "read from the audio callback, it must never lock");
};
