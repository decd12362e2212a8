/*
 * Assembles tiny 3DS byte strings in memory and checks that a position track declaring more keys
 * than its bytes hold is reported as damaged.
 */
#include "GLG3D/ThreeDsRules.h"
#include <gtest/gtest.h>
#include <cstdint>
#include <string>

namespace {

// Low byte first: le(6, 4) gives 06 00 00 00.
std::string le(uint32_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s += char((v >> (8 * i)) & 0xFF);
    return s;
}

// The size field counts its own header, 2 bytes of id and 4 of size, so an empty body gives 6.
std::string chunk(uint32_t id, const std::string& body) { return le(id, 2) + le(uint32_t(body.size() + 6), 4) + body; }

// A position track declaring `count` keys and holding `held` of them.
std::string track(uint32_t count, int held) {
    std::string keys;
    // A key takes 4 + 2 + 12 = 18 bytes.
    for (int i = 0; i < held; ++i) keys += le(uint32_t(i), 4) + le(0, 2) + std::string(12, '\0');
    return chunk(0xB020, std::string(10, '\0') + le(count, 4) + keys);
}

std::string file(const std::string& track) { return chunk(0x4D4D, chunk(0xB000, chunk(0xB002, track))); }

} // namespace

// The 10-byte cut keeps the outer header and 4 bytes of the next one, so no track is reached.
TEST(ThreeDsRules, TracksDeclaringMoreKeysThanTheyHoldAreDamaged) {
    struct Case {
        const char* what;
        std::string bytes;
        bool damaged;
    } cases[] = {
        {"one key held", file(track(1, 1)), false},
        {"no keys", file(track(0, 0)), false},
        {"four billion keys declared", file(track(0xFFFFFFFFu, 1)), true},
        {"four declared, one held", file(track(4, 1)), true},
        {"a track outside the key frames is not read", chunk(0x4D4D, chunk(0x3D3D, track(0xFFFFFFFFu, 0))), false},
        {"a container running past the file ends the walk", file(track(0xFFFFFFFFu, 0)).substr(0, 10), false},
        {"no bytes", std::string(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(
            G3D::threeDsTracksDeclareMoreThanTheyHold(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()),
            c.damaged);
    }
}
