// The asset drag payloads the canvas view reads: single keys end at their
// first zero byte; lists read whole or not at all.
#include "UI/Workspaces/AssetsDragPayload.h"
#include <gtest/gtest.h>

namespace {
using Record = AssetsDragPayload::Record;

// Builds data byte by byte, so zero bytes stay part of the string where a plain literal would end
// at the first one. Values are narrowed to char, so -1 becomes a byte with all bits set.
std::string bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s.push_back(char(v));
    return s;
}

TEST(AssetsDragPayload, AKeyEndsAtItsFirstZeroByteOrTheEndOfTheData) {
    const struct {
        // The explicit lengths 7 and 2 keep the zero byte and what follows it in the data.
        std::string data;
        std::string key;
    } cases[] = {{"abc", "abc"}, {std::string("abc\0def", 7), "abc"}, {std::string("\0x", 2), ""}, {"", ""}};
    for (const auto& c : cases) EXPECT_EQ(AssetsDragPayload::readKey(c.data.data(), c.data.size()), c.key);
    // A null pointer gives an empty key even when the length claims 4 bytes.
    EXPECT_EQ(AssetsDragPayload::readKey(nullptr, 4), "");
}

TEST(AssetsDragPayload, ListsReadBackAsWritten) {
    // Empty types and keys must survive too, since each text is found by its zero byte and not by
    // having content.
    const std::vector<std::vector<Record>> lists = {
        {}, {{"Image", "a"}}, {{"Layered Image", "key-2"}, {"Audio", ""}, {"", ""}}};
    for (const auto& list : lists) {
        std::vector<Record> read;
        std::string error;
        ASSERT_TRUE(AssetsDragPayload::read(AssetsDragPayload::write(list), read, error)) << error;
        EXPECT_EQ(read, list);
    }
    // Little-endian count, then zero-ended texts.
    EXPECT_EQ(AssetsDragPayload::write({{"Image", "k"}}), bytes({1, 0, 0, 0, 'I', 'm', 'a', 'g', 'e', 0, 'k', 0}));
}

TEST(AssetsDragPayload, DamagedListsGiveNoRecordsAndSayWhy) {
    // This is 20 bytes: 4 for the count and 8 for each record. Dropping 1 removes the last key's
    // zero byte; dropping 4 leaves "Audi" as the start of the second record. A record needs at
    // least its two zero bytes, so a count of 100 cannot fit in 4 bytes.
    const std::string good = AssetsDragPayload::write({{"Image", "a"}, {"Audio", "b"}});
    const struct {
        const char* what;
        std::string data;
    } cases[] = {
        {"shorter than its count", bytes({1, 0, 0})},
        {"a negative count", bytes({-1, -1, -1, -1})},
        {"a count its bytes cannot hold", bytes({100, 0, 0, 0, 'a', 0, 'b', 0})},
        {"a key without its zero byte", good.substr(0, good.size() - 1)},
        {"a record missing", good.substr(0, good.size() - 4)},
        {"bytes after the last record", good + "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The output starts filled, so a failed read must empty it rather than leave old records
        // for the caller.
        std::vector<Record> read{{"stale", "stale"}};
        std::string error;
        EXPECT_FALSE(AssetsDragPayload::read(c.data, read, error));
        EXPECT_TRUE(read.empty());
        EXPECT_FALSE(error.empty());
    }
}

} // namespace
