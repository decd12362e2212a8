// Replaces the global operator new and delete of a test binary to count the
// bytes held, so that memory tests see allocations that are never touched.
// Sanitizer builds keep their own allocator.
#include "PeakMemory.h"
#include <atomic>
#include <cstdlib>
#include <algorithm>
#include <malloc.h>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QUILL_COUNTING_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define QUILL_COUNTING_OFF 1
#endif
#endif

namespace {
std::atomic<uint64_t> g_held{0};
std::atomic<uint64_t> g_peak{0};
} // namespace

namespace CountingAllocator {
bool active() {
#ifdef QUILL_COUNTING_OFF
    return false;
#else
    return true;
#endif
}
uint64_t held() { return g_held.load(std::memory_order_relaxed); }
uint64_t peak() { return g_peak.load(std::memory_order_relaxed); }
void resetPeak() { g_peak.store(g_held.load(std::memory_order_relaxed), std::memory_order_relaxed); }
} // namespace CountingAllocator

#ifndef QUILL_COUNTING_OFF
namespace {
void* counted(void* p) {
    if (!p) return p;
    const uint64_t now = g_held.fetch_add(malloc_usable_size(p), std::memory_order_relaxed) + malloc_usable_size(p);
    uint64_t seen = g_peak.load(std::memory_order_relaxed);
    while (now > seen && !g_peak.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {}
    return p;
}
void release(void* p) {
    if (!p) return;
    g_held.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
    std::free(p);
}
void* plain(size_t n, bool nothrow) {
    for (;;) {
        if (void* p = std::malloc(n ? n : 1)) return counted(p);
        std::new_handler handler = std::get_new_handler();
        if (!handler) {
            if (nothrow) return nullptr;
            throw std::bad_alloc();
        }
        handler();
    }
}
void* aligned(size_t n, std::align_val_t a, bool nothrow) {
    const size_t align = std::max(size_t(a), sizeof(void*));
    for (;;) {
        void* p = nullptr;
        if (::posix_memalign(&p, align, n ? n : 1) == 0) return counted(p);
        std::new_handler handler = std::get_new_handler();
        if (!handler) {
            if (nothrow) return nullptr;
            throw std::bad_alloc();
        }
        handler();
    }
}
} // namespace

void* operator new(size_t n) { return plain(n, false); }
void* operator new[](size_t n) { return plain(n, false); }
void* operator new(size_t n, const std::nothrow_t&) noexcept { return plain(n, true); }
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return plain(n, true); }
void* operator new(size_t n, std::align_val_t a) { return aligned(n, a, false); }
void* operator new[](size_t n, std::align_val_t a) { return aligned(n, a, false); }
void* operator new(size_t n, std::align_val_t a, const std::nothrow_t&) noexcept { return aligned(n, a, true); }
void* operator new[](size_t n, std::align_val_t a, const std::nothrow_t&) noexcept { return aligned(n, a, true); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, size_t) noexcept { release(p); }
void operator delete[](void* p, size_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete(void* p, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { release(p); }
#endif
