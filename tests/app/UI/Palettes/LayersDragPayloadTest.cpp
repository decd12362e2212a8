// The layers drag payload: what the writer makes reads back, and whatever
// else arrives under its name is refused whole, with a reason.
#include "UI/Palettes/LayersDragPayload.h"
#include <gtest/gtest.h>

using Entry = LayersDragPayload::Entry;

namespace {

std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out.push_back(char(v));
    return out;
}

bool read(const std::string& payload, std::vector<Entry>& entries, std::string& error) {
    return LayersDragPayload::read(reinterpret_cast<const unsigned char*>(payload.data()), payload.size(), entries,
                                   error);
}

} // namespace

TEST(LayersDragPayload, WrittenEntriesReadBack) {
    const std::vector<Entry> written{
        {"{panel}", "{bottom}", true}, {"{panel}", "{middle}", false}, {"{other}", "{top}", true}};
    const std::string payload = LayersDragPayload::write(written);
    EXPECT_EQ(payload.substr(0, 4), bytes({3, 0, 0, 0})) << "little-endian count first";
    EXPECT_EQ(payload.substr(4, 18), std::string("{panel}\0{bottom}\0\1", 18));
    std::vector<Entry> entries;
    std::string error;
    ASSERT_TRUE(read(payload, entries, error)) << error;
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1].layerUuid, "{middle}");
    EXPECT_FALSE(entries[1].meant);
    EXPECT_EQ(LayersDragPayload::meantLayers(entries, "{panel}"), (std::vector<std::string>{"{bottom}"}))
        << "unmeant entries and other panels' layers are left out";
    ASSERT_TRUE(read(LayersDragPayload::write({}), entries, error));
    EXPECT_TRUE(entries.empty());
}

TEST(LayersDragPayload, DamagedPayloadsAreRefusedWhole) {
    const std::string good = LayersDragPayload::write({{"{p}", "{a}", true}, {"{p}", "{b}", true}});
    struct Case {
        std::string name, payload;
    } cases[] = {
        {"empty", ""},
        {"short count", bytes({1, 0, 0})},
        {"negative count", bytes({0xff, 0xff, 0xff, 0xff})},
        {"count with nothing after it", bytes({1, 0, 0, 0})},
        {"count too large for the bytes", bytes({0xff, 0xff, 0xff, 0x7f}) + std::string("a\0b\0\1", 5)},
        {"second entry cut short", good.substr(0, good.size() - 1)},
        {"uuid without its zero byte", bytes({1, 0, 0, 0}) + "{p}" + std::string(1, '\0') + "{a}"},
        {"fewer entries than counted", bytes({3, 0, 0, 0}) + good.substr(4)},
    };
    for (const Case& c : cases) {
        std::vector<Entry> entries{{"stale", "stale", true}};
        std::string error;
        EXPECT_FALSE(read(c.payload, entries, error)) << c.name;
        EXPECT_TRUE(entries.empty()) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
    std::vector<Entry> entries;
    std::string error;
    EXPECT_FALSE(LayersDragPayload::read(nullptr, 10, entries, error));
    // What follows the counted entries is not read.
    ASSERT_TRUE(read(good + "x", entries, error)) << error;
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].layerUuid, "{b}");
}
