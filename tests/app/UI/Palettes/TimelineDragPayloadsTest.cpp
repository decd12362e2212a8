// The timeline's clip and track drag payloads: the writer's layout, and the
// readers refusing whatever they cannot read whole.
#include "UI/Palettes/TimelineDragPayloads.h"
#include <gtest/gtest.h>

using namespace TimelineDragPayloads;

namespace {

// Copies the integer's four bytes as the host stores them, so the expected count follows the
// machine's byte order.
std::string count(int32_t n) { return std::string(reinterpret_cast<const char*>(&n), 4); }

} // namespace

TEST(TimelineDragPayloads, ClipRecordsRoundTripInTheirLayout) {
    const std::string track(38, 't'), clip(38, 'c');
    const std::vector<ClipRecord> records{{track, clip}, {track, "{b}"}};
    const std::string bytes = writeClips(records);
    EXPECT_EQ(bytes.substr(0, 4), count(2));
    // Four bytes of count, then two 38-character uuids with a zero each (2 * 39 = 78), then 39 for
    // the track again and 4 for "{b}" and its zero.
    EXPECT_EQ(bytes.size(), 4u + 78u + 39u + 4u);
    EXPECT_EQ(bytes.substr(4, 39), track + '\0');
    std::vector<ClipRecord> read;
    std::string error;
    ASSERT_TRUE(readClips(bytes, read, error)) << error;
    EXPECT_EQ(read, records);
    // A count of zero is a valid payload, and read still holds two records here, so the reader has
    // to clear it.
    ASSERT_TRUE(readClips(count(0), read, error));
    EXPECT_TRUE(read.empty());
}

TEST(TimelineDragPayloads, DamagedClipPayloadsGiveNoRecords) {
    const std::string good = writeClips({{"track", "clip"}});
    const struct {
        const char* name;
        // A std::string because the payloads hold zeros, which would end a C string early.
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"short count", good.substr(0, 3)},
        {"negative count", count(-1) + std::string("a\0b\0", 4)},
        {"count beyond the bytes", count(1000000000) + std::string("a\0b\0", 4)},
        {"one record short", count(2) + good.substr(4)},
        {"clip uuid without its zero", good.substr(0, good.size() - 1)},
        {"bytes after the last record", good + "x"},
    };
    for (const auto& c : cases) {
        // Filled beforehand so that a refusal must empty the output, not just leave it alone.
        std::vector<ClipRecord> read{{"stale", "stale"}};
        std::string error;
        EXPECT_FALSE(readClips(c.bytes, read, error)) << c.name;
        EXPECT_TRUE(read.empty()) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

TEST(TimelineDragPayloads, TrackPayloadIsOneUuidAndItsZero) {
    std::string uuid, error;
    ASSERT_TRUE(readTrack(writeTrack("{abc}"), uuid, error));
    EXPECT_EQ(uuid, "{abc}");
    EXPECT_EQ(writeTrack("{abc}").size(), 6u);
    // Nothing at all, a uuid without its zero, and two uuids; the explicit length 8 keeps the
    // bytes after the inner zero.
    for (const std::string& bad : {std::string(), std::string("{abc}"), std::string("{a}\0{b}\0", 8)}) {
        uuid = "stale";
        EXPECT_FALSE(readTrack(bad, uuid, error)) << bad.size();
        EXPECT_TRUE(uuid.empty());
    }
}
