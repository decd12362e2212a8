#pragma once
// Qt's own library is not built with ThreadSanitizer: what its waits,
// queues, semaphores and thread pool order between threads is invisible to
// the sanitizer. Where our code hands data over through one of them, the
// giving side calls handOff(token) before and the taking side tookOver(token)
// after, on the same token (an object both sides know). Outside the
// ThreadSanitizer build both are empty.
#if defined(__SANITIZE_THREAD__)
#define QUILL_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QUILL_THREAD_SANITIZER 1
#endif
#endif
#if defined(QUILL_THREAD_SANITIZER)
#include <sanitizer/tsan_interface.h>
#endif

namespace threadorder {

inline void handOff(const void* token) {
#if defined(QUILL_THREAD_SANITIZER)
    __tsan_release(const_cast<void*>(token));
#else
    (void)token;
#endif
}

inline void tookOver(const void* token) {
#if defined(QUILL_THREAD_SANITIZER)
    __tsan_acquire(const_cast<void*>(token));
#else
    (void)token;
#endif
}

// The GUI thread's end of a worker's request, made at the slot's start:
// takes the worker's data over; on every return hands it back and releases
// the semaphore token the waiting worker goes on with.
template <class Semaphore>
class Answer {
public:
    explicit Answer(Semaphore& semaphore) : m_semaphore(semaphore) { tookOver(&m_semaphore); }
    ~Answer() {
        handOff(&m_semaphore);
        m_semaphore.release();
    }
    Answer(const Answer&) = delete;
    Answer& operator=(const Answer&) = delete;

private:
    Semaphore& m_semaphore;
};

// Captured by value into a functor Qt runs on another thread and destroys
// on the caller's: the caller takes over again before the functor's
// storage, which the other thread read, is freed.
struct TakeOverOnDestruction {
    const void* token;
    TakeOverOnDestruction(const TakeOverOnDestruction&) = default;
    explicit TakeOverOnDestruction(const void* t) : token(t) {}
    ~TakeOverOnDestruction() { tookOver(token); }
};

} // namespace threadorder
