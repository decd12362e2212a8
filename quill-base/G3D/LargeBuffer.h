#pragma once
#include "G3D/platform.h"
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace G3D {

// Byte buffers for whole records and files, which reach hundreds of
// megabytes. Blocks of 2 MiB and more are 2 MiB aligned and marked for
// transparent huge pages, so that the first write faults once per 2 MiB
// instead of once per 4 KiB (on a virtual machine the faults of a fresh
// 160 MB buffer cost more than copying into it). Contents start
// uninitialised. Returns nullptr when the memory cannot be had.
G3D_API void* allocateLargeBuffer(size_t bytes);
G3D_API void freeLargeBuffer(void* p) noexcept;

struct LargeBufferDeleter {
    void operator()(void* p) const noexcept { freeLargeBuffer(p); }
};
using LargeBuffer = std::unique_ptr<uint8[], LargeBufferDeleter>;

// Allocator for byte vectors that grow to record sizes: large blocks as
// above, and no zero fill on resize (the bytes are written right after).
template <typename T>
class LargeBufferAllocator {
    static_assert(std::is_trivial_v<T>, "only for plain bytes and numbers");

public:
    using value_type = T;
    LargeBufferAllocator() noexcept = default;
    template <typename U>
    LargeBufferAllocator(const LargeBufferAllocator<U>&) noexcept {}

    T* allocate(size_t n) {
        if (n > size_t(-1) / sizeof(T)) throw std::bad_alloc();
        void* p = allocateLargeBuffer(n * sizeof(T));
        if (!p) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t) noexcept { freeLargeBuffer(p); }

    // Default-initialise: resize leaves new elements as they are.
    template <typename U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }

    template <typename U>
    bool operator==(const LargeBufferAllocator<U>&) const noexcept {
        return true;
    }
    template <typename U>
    bool operator!=(const LargeBufferAllocator<U>&) const noexcept {
        return false;
    }
};

// resize() of this vector does not clear the new bytes.
using LargeByteVector = std::vector<uint8, LargeBufferAllocator<uint8>>;

} // namespace G3D
