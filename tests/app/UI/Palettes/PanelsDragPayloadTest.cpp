// The panel drag payloads: what the views and the waste bin write reads
// back, and whatever else arrives under their names is refused whole.
#include "UI/Palettes/PanelsDragPayload.h"
#include <gtest/gtest.h>

using Record = PanelsDragPayload::Record;

TEST(PanelsDragPayload, WrittenRecordsReadBack) {
    const std::string uuid = "{0c5e1a2b-3d4f-4a6b-8c9d-0e1f2a3b4c5d}";
    ASSERT_EQ(uuid.size(), 38u);
    // The vector type is spelled out to choose between the overloads for plain uuids and for
    // records.
    const std::string payload = PanelsDragPayload::write(std::vector<std::string>{uuid, uuid + "x", "{b}"});
    // A record takes its text plus a zero byte and a flag byte: 38 + 2, 39 + 2 and 3 + 2, after 4
    // bytes of count.
    EXPECT_EQ(payload.size(), 4u + 40u + 41u + 5u);
    // The length is passed because the literal contains zero bytes, at which a plain conversion
    // would stop.
    EXPECT_EQ(payload.substr(0, 4), std::string("\3\0\0\0", 4)) << "little-endian count";
    EXPECT_EQ(payload.substr(payload.size() - 5), std::string("{b}\0\1", 5)) << "zero-ended uuid, flag 1";
    std::vector<Record> records;
    std::string error;
    ASSERT_TRUE(PanelsDragPayload::read(payload, records, error)) << error;
    EXPECT_EQ(PanelsDragPayload::allUuids(records), (std::vector<std::string>{uuid, uuid + "x", "{b}"}));

    // Three 38-character uuids take 4 + 3 x 40 bytes.
    EXPECT_EQ(PanelsDragPayload::write(std::vector<std::string>(3, uuid)).size(), 124u);

    const std::string mixed =
        PanelsDragPayload::write(std::vector<Record>{{"{a}", true}, {"{b}", false}, {"{c}", true}});
    ASSERT_TRUE(PanelsDragPayload::read(mixed, records, error)) << error;
    EXPECT_EQ(PanelsDragPayload::flaggedUuids(records), (std::vector<std::string>{"{a}", "{c}"}))
        << "a panel drop moves only flagged records";
    EXPECT_EQ(PanelsDragPayload::allUuids(records).size(), 3u) << "the waste bin takes every record";

    // A count of zero is a valid payload, unlike no bytes at all. The records still hold three
    // entries from the read before, so this also checks that reading replaces them.
    ASSERT_TRUE(PanelsDragPayload::read(PanelsDragPayload::write(std::vector<std::string>{}), records, error));
    EXPECT_TRUE(records.empty());
}

TEST(PanelsDragPayload, DamagedPayloadsAreRefusedWhole) {
    // The counts are signed: four bytes of 377 read as -1, and the huge one is 2147483647, which
    // has to be refused against the few bytes present.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"short count", std::string("\1\0\0", 3)},
        {"negative count", std::string("\377\377\377\377", 4)},
        {"count beyond the bytes", std::string("\2\0\0\0{a}\0\1", 9)},
        {"huge count", std::string("\377\377\377\177{a}\0\1", 9)},
        {"uuid without its zero byte", std::string("\1\0\0\0{abc}", 9)},
        {"missing flag", std::string("\1\0\0\0{a}\0", 8)},
        {"bytes left over", std::string("\1\0\0\0{a}\0\1junk", 12)},
    };
    for (const auto& c : cases) {
        // Starts with a leftover record, so a refused payload must also clear the output.
        std::vector<Record> records{{"stale", true}};
        std::string error;
        EXPECT_FALSE(PanelsDragPayload::read(c.bytes, records, error)) << c.what;
        EXPECT_TRUE(records.empty()) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    std::vector<Record> records;
    std::string error;
    // A null pointer is refused even with a length of 10.
    EXPECT_FALSE(PanelsDragPayload::read(nullptr, 10, records, error));
}
