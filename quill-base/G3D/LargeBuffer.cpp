/*
 * Takes small blocks from malloc and large ones from aligned_alloc, so one free serves both.
 */
#include "G3D/LargeBuffer.h"
#include <cstdlib>
#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace G3D {

namespace {
constexpr size_t kHugePage = size_t(2) << 20;
}

void* allocateLargeBuffer(size_t bytes) {
    if (bytes == 0) bytes = 1;
    if (bytes < kHugePage) return std::malloc(bytes);
    // Without this test the rounding below could wrap round to a tiny size.
    if (bytes > size_t(-1) - kHugePage) return nullptr;
    // Rounds up to whole huge pages: 3 MiB becomes 4 MiB.
    const size_t rounded = (bytes + kHugePage - 1) & ~(kHugePage - 1);
    void* p = std::aligned_alloc(kHugePage, rounded);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Only a hint: without huge pages the buffer works the same.
    if (p) ::madvise(p, rounded, MADV_HUGEPAGE);
#endif
    return p;
}

void freeLargeBuffer(void* p) noexcept { std::free(p); }

} // namespace G3D
