#pragma once
#include "PeakMemory.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

// Hostile copies of a valid file or record for the memory tests of readers.

// What any reader may take for a file: a fixed allowance and a multiple of
// the bytes present, however much the file declares.
inline uint64_t allowance(const std::string& bytes) { return (uint64_t(16) << 20) + 64 * uint64_t(bytes.size()); }

// Every four bytes of a valid record in turn made a huge count or length
// (either byte order), the record cut `tail` bytes after it: the reader may
// refuse or keep what is there, but never take memory for what is declared.
// Fields are tried from `fieldsFrom` to `fieldsTo`. The bytes held are
// measured for each copy, resident memory over them all, or for each copy
// when `residentEachRun` (for readers that allocate with malloc), against
// `limit` of the copy. Returns the number of copies read.
template <class Read>
int inflateEveryField(const char* what, const std::string& valid, Read read, size_t fieldsFrom = 0,
                      size_t fieldsTo = 2048, bool residentEachRun = false, size_t tail = 64,
                      uint64_t (*limit)(const std::string&) = allowance) {
    const uint32_t huge[] = {0xFFFFFFFFu, 0x7FFFFFFFu, 0x40000000u, 0x00FFFFFFu};
    int copies = 0;
    PeakMemory resident;
    size_t longest = 0;
    for (size_t at = fieldsFrom; at + 4 <= valid.size() && at < fieldsTo; ++at) {
        for (uint32_t v : huge) {
            for (bool bigEndian : {false, true}) {
                std::string b = valid.substr(0, std::min(valid.size(), at + 4 + tail));
                for (int k = 0; k < 4; ++k) b[at + size_t(k)] = char(uint8_t(v >> (bigEndian ? 24 - 8 * k : 8 * k)));
                longest = std::max(longest, b.size());
                HeldPeak held;
                std::unique_ptr<PeakMemory> each(residentEachRun ? new PeakMemory : nullptr);
                try {
                    read(b);
                } catch (const char*) {
                } catch (const std::exception& e) {
                    ADD_FAILURE() << what << ": " << e.what() << " with " << std::hex << v << " at " << std::dec << at;
                }
                ++copies;
                const uint64_t grown = sanitizedHeap() ? 0 : each ? each->grownBy() : held.grownBy();
                if (grown >= limit(b)) {
                    ADD_FAILURE() << what << ": " << grown << " bytes taken for " << b.size() << " bytes with "
                                  << std::hex << v << std::dec << " at " << at;
                    return copies;
                }
            }
        }
    }
    if (!sanitizedHeap()) EXPECT_LT(resident.grownBy(), limit(std::string(longest, '\0'))) << what;
    return copies;
}

// The same for a text format: every number of a valid text in turn replaced
// by a huge or negative one. Returns the number of copies read.
template <class Read>
int inflateEveryNumber(const char* what, const std::string& valid, Read read, bool residentEachRun = false,
                       uint64_t (*limit)(const std::string&) = allowance) {
    const char* const huge[] = {"2147483647", "4294967295", "99999999999999999999", "-2147483648", "1e30"};
    int copies = 0;
    PeakMemory resident;
    size_t longest = 0;
    for (size_t at = 0; at < valid.size();) {
        if (!(valid[at] >= '0' && valid[at] <= '9')) {
            ++at;
            continue;
        }
        size_t end = at;
        while (end < valid.size() && ((valid[end] >= '0' && valid[end] <= '9') || valid[end] == '.')) ++end;
        for (const char* v : huge) {
            const std::string b = valid.substr(0, at) + v + valid.substr(end);
            longest = std::max(longest, b.size());
            HeldPeak held;
            std::unique_ptr<PeakMemory> each(residentEachRun ? new PeakMemory : nullptr);
            try {
                read(b);
            } catch (const char*) {
            } catch (const std::exception& e) {
                ADD_FAILURE() << what << ": " << e.what() << " with " << v << " at " << at;
            }
            ++copies;
            const uint64_t grown = sanitizedHeap() ? 0 : each ? each->grownBy() : held.grownBy();
            if (grown >= limit(b)) {
                ADD_FAILURE() << what << ": " << grown << " bytes taken for " << b.size() << " bytes with " << v
                              << " at " << at;
                return copies;
            }
        }
        at = end;
    }
    if (!sanitizedHeap()) EXPECT_LT(resident.grownBy(), limit(std::string(longest, '\0'))) << what;
    return copies;
}
