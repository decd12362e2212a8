#include "SoundFileRules.h"
#include <gtest/gtest.h>
#include <string>

using SoundFileRules::RiffCheck;

namespace {

std::string le32(uint32_t v) {
    return {char(v & 0xff), char(v >> 8 & 0xff), char(v >> 16 & 0xff), char(v >> 24 & 0xff)};
}

std::string chunk(const char* id, uint32_t declared, size_t present) {
    return std::string(id, 4) + le32(declared) + std::string(present, 'x');
}

RiffCheck check(const std::string& bytes) {
    const auto read = [&](uint64_t offset, char* to, size_t n) -> size_t {
        if (offset >= bytes.size()) return 0;
        const size_t got = std::min(n, size_t(bytes.size() - offset));
        bytes.copy(to, got, size_t(offset));
        return got;
    };
    return SoundFileRules::checkRiffChunks(read, bytes.size());
}

} // namespace

TEST(SoundFileRules, ChunksBeforeTheSoundMustLieWithinTheFile) {
    const std::string riff = "RIFF" + le32(0) + "WAVE";
    const struct {
        const char* what;
        std::string bytes;
        RiffCheck expected;
    } cases[] = {
        {"a whole file", riff + chunk("fmt ", 16, 16) + chunk("data", 4, 4), RiffCheck::Fits},
        {"sound cut short", riff + chunk("fmt ", 16, 16) + chunk("data", 4000, 10), RiffCheck::Fits},
        {"an odd chunk is padded", riff + chunk("LIST", 3, 4) + chunk("data", 2, 2), RiffCheck::Fits},
        {"a 2 GB list", riff + chunk("fmt ", 16, 16) + chunk("LIST", 0x7600001a, 12) + chunk("data", 4, 4),
         RiffCheck::Damaged},
        {"a format chunk past the end", riff + chunk("fmt ", 4096, 16), RiffCheck::Damaged},
        {"a 64-bit RIFF", "RF64" + le32(0xffffffff) + "WAVE" + chunk("ds64", 28, 28) + chunk("data", 0xffffffff, 8),
         RiffCheck::Fits},
        {"no sound chunk", riff + chunk("fmt ", 16, 16), RiffCheck::Fits},
        {"not a wave", "RIFF" + le32(0) + "AVI " + chunk("LIST", 0x7fffffff, 4), RiffCheck::NotRiff},
        {"an MP3", "ID3\x04" + std::string(20, '\0'), RiffCheck::NotRiff},
        {"too short", "RIFF", RiffCheck::NotRiff},
    };
    for (const auto& c : cases) EXPECT_EQ(check(c.bytes), c.expected) << c.what;
}
