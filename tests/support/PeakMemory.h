#pragma once
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>

// ThreadSanitizer's shadow takes several times what the program holds, so
// resident figures say nothing of the program under it.
constexpr bool threadSanitized() {
#if defined(__SANITIZE_THREAD__)
    return true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

// The sanitizers keep every allocation on their own heap (tiles' pixels
// included) and hold freed memory back, so memory figures say little of the
// program under them.
constexpr bool sanitizedHeap() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
    return true;
#else
    return threadSanitized();
#endif
#else
    return threadSanitized();
#endif
}

// Bytes held through operator new, counted by CountingAllocator.cpp in the
// test binaries that link it; absent elsewhere and in sanitizer builds.
namespace CountingAllocator {
[[gnu::weak]] bool active();
[[gnu::weak]] uint64_t held();
// The most held since the last reset, which starts from what is held now.
[[gnu::weak]] uint64_t peak();
[[gnu::weak]] void resetPeak();
} // namespace CountingAllocator

// The growth of the process's peak memory from construction: the larger of
// the peak resident memory's and, where counted, the peak of bytes held
// through operator new (which also sees memory allocated and never touched).
class PeakMemory {
public:
    PeakMemory() {
        std::ofstream("/proc/self/clear_refs") << "5";
        m_start = field("VmRSS:");
        if (counted()) {
            CountingAllocator::resetPeak();
            m_heldStart = CountingAllocator::held();
        }
    }
    uint64_t grownBy() const {
        const uint64_t peak = field("VmHWM:");
        uint64_t grown = peak > m_start ? peak - m_start : 0;
        if (counted()) {
            const uint64_t held = CountingAllocator::peak();
            grown = std::max(grown, held > m_heldStart ? held - m_heldStart : 0);
        }
        return grown;
    }

private:
    static bool counted() { return &CountingAllocator::active != nullptr && CountingAllocator::active(); }
    static uint64_t field(const std::string& name) {
        std::ifstream in("/proc/self/status");
        std::string key;
        uint64_t kb = 0;
        while (in >> key) {
            if (key == name && in >> kb) return kb * 1024;
        }
        return 0;
    }
    uint64_t m_start = 0;
    uint64_t m_heldStart = 0;
};

// The growth of the bytes held through operator new from construction, where
// they are counted (0 elsewhere): cheap enough to measure thousands of runs.
class HeldPeak {
public:
    HeldPeak() {
        if (counted()) {
            CountingAllocator::resetPeak();
            m_start = CountingAllocator::held();
        }
    }
    uint64_t grownBy() const {
        if (!counted()) return 0;
        const uint64_t held = CountingAllocator::peak();
        return held > m_start ? held - m_start : 0;
    }
    static bool counted() { return &CountingAllocator::active != nullptr && CountingAllocator::active(); }

private:
    uint64_t m_start = 0;
};
