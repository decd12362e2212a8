#include "FreedMemory.h"
#include "PeakMemory.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

long residentKiB() {
    std::ifstream in("/proc/self/status");
    std::string key;
    long kb = 0;
    while (in >> key)
        if (key == "VmRSS:" && in >> kb) return kb;
    return 0;
}

// What a finished job leaves in the program's heap: 48 MiB in blocks of
// 64 KiB (under the heap's first mapping threshold, as a job's tiles and
// rows are) freed between small blocks that stay, so they lie inside the
// heap rather than at its top, where freeing alone never gives them back.
// Exits with 0 when the pages stayed resident after the free and went back
// after giveBack.
[[noreturn]] void freedBlocksGoBack() {
    constexpr size_t block = 64 << 10;
    std::vector<void*> big, kept;
    for (int i = 0; i < 768; ++i) {
        big.push_back(std::malloc(block));
        std::memset(big.back(), 1, block);
        kept.push_back(std::malloc(64));
    }
    const long held = residentKiB();
    for (void* b : big) std::free(b);
    const long freed = residentKiB();
    FreedMemory::giveBack();
    const long given = residentKiB();
    for (void* k : kept) std::free(k);
    // The heap keeps what it frees (so the test shows something), and
    // nearly all of it goes once given back.
    const bool keptByHeap = freed > held - 8 * 1024;
    const bool givenBack = given < freed - 40 * 1024;
    std::_Exit(keptByHeap && givenBack ? 0 : 1);
}

} // namespace

// A closed project or a finished export gives its freed pages back to the
// system, also those between blocks still in use. In a process of its own,
// so the heap holds only the test's blocks.
TEST(FreedMemoryDeathTest, FreedBlocksInsideTheHeapGoBackToTheSystem) {
    if (sanitizedHeap()) GTEST_SKIP() << "the sanitizer's allocator keeps freed memory aside";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(freedBlocksGoBack(), ::testing::ExitedWithCode(0), "");
}
