#include "SoundFileRules.h"
#include <cstring>

namespace SoundFileRules {

namespace {

uint32_t little32(const char* b) {
    return uint32_t(uint8_t(b[0])) | uint32_t(uint8_t(b[1])) << 8 | uint32_t(uint8_t(b[2])) << 16 |
           uint32_t(uint8_t(b[3])) << 24;
}

} // namespace

RiffCheck checkRiffChunks(const ReadAt& read, uint64_t fileSize) {
    char head[12];
    if (read(0, head, 12) != 12) return RiffCheck::NotRiff;
    const bool riff =
        std::memcmp(head, "RIFF", 4) == 0 || std::memcmp(head, "RF64", 4) == 0 || std::memcmp(head, "BW64", 4) == 0;
    if (!riff || std::memcmp(head + 8, "WAVE", 4) != 0) return RiffCheck::NotRiff;
    uint64_t at = 12;
    char chunk[8];
    // Each chunk takes at least its 8-byte header, so the walk ends within
    // the file's length.
    while (read(at, chunk, 8) == 8) {
        if (std::memcmp(chunk, "data", 4) == 0) return RiffCheck::Fits;
        const uint64_t size = little32(chunk + 4);
        if (at + 8 + size > fileSize) return RiffCheck::Damaged;
        at += 8 + size + (size & 1);
    }
    return RiffCheck::Fits;
}

} // namespace SoundFileRules
