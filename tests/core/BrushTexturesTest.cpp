/*
 * Checks a store of brush textures: adding by content or by uuid, looking up by either key, and
 * saving to and loading from a CBOR table. Images come from a seeded byte pattern, so equal seeds
 * and sizes give equal content. Tables are built in memory by running a callback on an empty
 * CBOROutput, then read through a CBORInput that must end up fully used. One test hand-writes
 * records to reach the loader's refusals, and the last adds from two threads at once.
 */
#include "BrushTestSupport.h"
#include "BrushTextures.h"
#include "CBORInput.h"
#include "CBOROutput.h"
#include "SimpleImage.h"
#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include <thread>

namespace {

// One channel, where byte i is seed + 7 * i cut to eight bits: seed 1 gives 1, 8, 15 and so on.
// Different seeds differ from the first byte on.
std::shared_ptr<SimpleImage> image(int w, int h, unsigned char seed) {
    auto img = std::make_shared<SimpleImage>(w, h, 1);
    for (G3D::uint64 i = 0; i < img->size; ++i) img->data[i] = (unsigned char)(seed + i * 7);
    return img;
}

std::vector<unsigned char> table(const std::function<void(CBOROutput&)>& write) {
    CBOROutput o;
    write(o);
    return std::vector<unsigned char>(o.getCArray(), o.getCArray() + o.size());
}

// Success is expected even when a record is refused, since a bad texture costs itself and not the
// whole load. Left-over bytes would mean the loader lost step after skipping or refusing
// something.
void loadTable(BrushTextures& t, const std::vector<unsigned char>& bytes) {
    CBORInput in(bytes.data(), (long long)bytes.size());
    EXPECT_TRUE(t.load(in));
    EXPECT_FALSE(in.hasMore());
}

// A one-record texture table with the given record pairs.
std::vector<unsigned char> oneRecord(const std::string& uuid, int pairs,
                                     const std::function<void(CBOROutput&)>& record) {
    return table([&](CBOROutput& o) {
        o.writeMapStart(1);
        o.writeString(uuid);
        o.writeMapStart(pairs);
        record(o);
    });
}

} // namespace

TEST(BrushTextures, ReuseGoesByContentAndKeepsTheFirstLabel) {
    BrushTextures t;
    auto a = image(8, 8, 1);
    auto copy = std::make_shared<SimpleImage>(*a);
    const std::string first = t.add(a, "First", true);
    const std::string second = t.add(copy, "Second", true);
    EXPECT_EQ(first, second);
    EXPECT_EQ(t.size(), 1u);
    std::string label;
    EXPECT_TRUE(t.getLabel(first, label));
    EXPECT_EQ(label, "First");
    EXPECT_EQ(first.size(), 36u);

    // Passing false asks for a new entry although the content is already stored. The content index
    // then leads to this newest entry and no longer to the first one.
    const std::string third = t.add(a, "Again", false);
    EXPECT_NE(third, first);
    std::string indexed;
    EXPECT_TRUE(t.getUuid(BrushTextures::contentHash(*a), indexed));
    EXPECT_EQ(indexed, third);
    EXPECT_EQ(t.get(BrushTextures::contentHash(*a)).get(), a.get());
}

TEST(BrushTextures, AddingUnderAStoredUuidKeepsTheImageAndTakesTheLabel) {
    BrushTextures t;
    auto a = image(4, 4, 1), b = image(4, 4, 99);
    EXPECT_TRUE(t.add(a, "Old", "u-1"));
    // The second add reports success although its image is dropped: the stored image stays under
    // the uuid, and just the label is replaced.
    EXPECT_TRUE(t.add(b, "New", "u-1"));
    EXPECT_EQ(t.get("u-1").get(), a.get());
    std::string label;
    t.getLabel("u-1", label);
    EXPECT_EQ(label, "New");
}

TEST(BrushTextures, LookupsOfMissingEntries) {
    BrushTextures t;
    // The two lookups treat their output differently on a miss: getUuid empties it, getLabel
    // leaves it alone. The starting values make both visible.
    std::string uuid = "stale", label = "unchanged";
    EXPECT_FALSE(t.getUuid(12345u, uuid));
    EXPECT_EQ(uuid, "");
    EXPECT_FALSE(t.getLabel("nope", label));
    EXPECT_EQ(label, "unchanged");
    EXPECT_FALSE(t.get("nope"));
    EXPECT_FALSE(t.get(12345u));
}

TEST(BrushTextures, SavesOnlyUsedImagesAndLoadsThemBack) {
    LogCapture log;
    BrushTextures t;
    auto a = image(16, 8, 3), b = image(4, 4, 5);
    t.add(a, "Tip", "used");
    t.add(b, "Spare", "unused");

    auto empty = table([&](CBOROutput& o) { t.save(o, {}); });
    EXPECT_EQ(empty, std::vector<unsigned char>({0xA0}));

    auto bytes = table([&](CBOROutput& o) { t.save(o, {"used"}); });
    ASSERT_GT(bytes.size(), 10u) << log.text();
    EXPECT_EQ(bytes[0], 0xA1);
    // After the key "used": a map of six pairs whose first key is "label".
    const unsigned char head[] = {0xA6, 0x65, 'l', 'a', 'b', 'e', 'l'};
    // Offset 6 skips the outer map header, the one-byte text header and the four letters of the
    // uuid. This pins the key order as well as the number of pairs.
    EXPECT_EQ(0, std::memcmp(bytes.data() + 1 + 1 + 4, head, sizeof head));

    BrushTextures back;
    loadTable(back, bytes);
    EXPECT_EQ(back.size(), 1u);
    auto got = back.get("used");
    ASSERT_TRUE(got);
    EXPECT_EQ(got->width, 16);
    EXPECT_EQ(got->height, 8);
    ASSERT_EQ(got->size, a->size);
    EXPECT_EQ(0, std::memcmp(got->data, a->data, a->size));
    std::string label;
    back.getLabel("used", label);
    EXPECT_EQ(label, "Tip");
}

TEST(BrushTextures, RecordsThatGiveNoImage) {
    const unsigned char raw[4] = {1, 2, 3, 4};
    // One record and what should come of it: loads tells whether an image is stored, and logged is
    // text that must appear in the log either way. pairs has to equal the number of pairs that
    // record writes, or the loader would read the table out of step.
    struct Case {
        const char* name;
        int pairs;
        std::function<void(CBOROutput&)> record;
        bool loads;
        const char* logged;
    } cases[] = {
        {"no compression entry: raw pixels", 4,
         [&](CBOROutput& o) {
             o.writeString("label");
             o.writeString("Raw");
             o.writeString("width");
             o.writeInt(2, CBORMajorType::UnsignedInt);
             o.writeString("height");
             o.writeInt(2, CBORMajorType::UnsignedInt);
             o.writeString("data");
             o.writeBytes(raw, 4);
         },
         true, "BrushTextures::loadTexture Raw"},
        {"unknown compression", 5,
         [&](CBOROutput& o) {
             o.writeString("label");
             o.writeString("Lz");
             o.writeString("width");
             o.writeInt(2, CBORMajorType::UnsignedInt);
             o.writeString("height");
             o.writeInt(2, CBORMajorType::UnsignedInt);
             o.writeString("compression");
             o.writeString("lz4");
             o.writeString("data");
             o.writeBytes(raw, 4);
         },
         false, "BrushTextures::loadTexture - Unknown Compression: lz4"},
        {"zero width", 4,
         [&](CBOROutput& o) {
             o.writeString("label");
             o.writeString("Flat");
             o.writeString("width");
             o.writeInt(0, CBORMajorType::UnsignedInt);
             o.writeString("height");
             o.writeInt(2, CBORMajorType::UnsignedInt);
             o.writeString("data");
             o.writeBytes(raw, 4);
         },
         false, "BrushTextures::loadTexture Flat"},
        {"no data", 3,
         [&](CBOROutput& o) {
             o.writeString("label");
             o.writeString("Empty");
             o.writeString("width");
             o.writeInt(2, CBORMajorType::UnsignedInt);
             o.writeString("height");
             o.writeInt(2, CBORMajorType::UnsignedInt);
         },
         false, "BrushTextures::loadTexture Empty"},
        {"zlib data that does not inflate", 6,
         [&](CBOROutput& o) {
             // Width, height and size agree (2 * 2 = 4), so the refusal comes from the data. Its
             // first byte is 1, while a zlib stream carries method 8 in the low four bits of that
             // byte.
             o.writeString("label");
             o.writeString("Broken");
             o.writeString("size");
             o.writeInt(4, CBORMajorType::UnsignedInt);
             o.writeString("width");
             o.writeInt(2, CBORMajorType::UnsignedInt);
             o.writeString("height");
             o.writeInt(2, CBORMajorType::UnsignedInt);
             o.writeString("compression");
             o.writeString("zlib");
             o.writeString("data");
             o.writeBytes(raw, 4);
         },
         false, "BrushTextures::loadTexture - Damaged Image Data: Broken"},
        {"size far beyond what the data can inflate to", 6,
         [&](CBOROutput& o) {
             // 40000 * 100000 is exactly 4000000000, so the dimensions back up the size. The data
             // gives it away: deflate expands at most about 1032 to 1, so four bytes cannot fill
             // such an image. The expected message differs from the previous case, which tells the
             // two refusals apart.
             o.writeString("label");
             o.writeString("Bomb");
             o.writeString("size");
             o.writeInt(4000000000ull, CBORMajorType::UnsignedInt);
             o.writeString("width");
             o.writeInt(40000, CBORMajorType::UnsignedInt);
             o.writeString("height");
             o.writeInt(100000, CBORMajorType::UnsignedInt);
             o.writeString("compression");
             o.writeString("zlib");
             o.writeString("data");
             o.writeBytes(raw, 4);
         },
         false, "BrushTextures::loadTexture - Unusable Image: Bomb"},
        {"size that is not whole channels", 4,
         [&](CBOROutput& o) {
             // Three pixels cannot share four bytes evenly, so no whole number of channels fits.
             o.writeString("label");
             o.writeString("Odd");
             o.writeString("width");
             o.writeInt(3, CBORMajorType::UnsignedInt);
             o.writeString("height");
             o.writeInt(1, CBORMajorType::UnsignedInt);
             o.writeString("data");
             o.writeBytes(raw, 4);
         },
         false, "BrushTextures::loadTexture - Unusable Image: Odd"},
        {"unknown key skipped", 5,
         [&](CBOROutput& o) {
             // The unknown key holds a list, so skipping has to pass over the list header and the
             // float inside it before width can be read.
             o.writeString("label");
             o.writeString("Extra");
             o.writeString("tint");
             o.writeListStart(1);
             o.writeFloat(1.0f);
             o.writeString("width");
             o.writeInt(2, CBORMajorType::UnsignedInt);
             o.writeString("height");
             o.writeInt(2, CBORMajorType::UnsignedInt);
             o.writeString("data");
             o.writeBytes(raw, 4);
         },
         true, "BrushTextures::loadTexture - Unknown Key: tint"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        BrushTextures t;
        loadTable(t, oneRecord("u", c.pairs, c.record));
        EXPECT_EQ(t.size(), c.loads ? 1u : 0u);
        EXPECT_TRUE(log.contains(c.logged)) << log.text();
        if (c.loads) {
            EXPECT_EQ(0, std::memcmp(t.get("u")->data, raw, 4));
        }
    }
}

TEST(BrushTextures, LoadingKeepsStoredImagesButTakesTheFileLabel) {
    LogCapture log;
    BrushTextures source;
    auto fileImage = image(4, 4, 50);
    source.add(fileImage, "From File", "shared");
    auto bytes = table([&](CBOROutput& o) { source.save(o, {"shared"}); });

    BrushTextures store;
    auto mine = image(4, 4, 1);
    store.add(mine, "Mine", "shared");
    loadTable(store, bytes);
    EXPECT_EQ(store.get("shared").get(), mine.get());
    std::string label;
    store.getLabel("shared", label);
    EXPECT_EQ(label, "From File");
}

TEST(BrushTextures, ConcurrentAddersShareOneStore) {
    // Two libraries loading on worker threads at once meet in one store.
    BrushTextures t;
    std::vector<std::shared_ptr<SimpleImage>> images;
    for (int i = 0; i < 64; ++i) images.push_back(image(8, 8, (unsigned char)i));
    // Both workers run through the same 64 images, 31 places apart, so they meet on the same
    // content at different moments. From its second round on, a worker finds its content already
    // stored.
    auto worker = [&](int offset) {
        for (int round = 0; round < 20; ++round)
            for (int i = 0; i < 64; ++i) {
                auto img = images[(i + offset) % 64];
                t.add(img, "T", true);
                t.get(BrushTextures::contentHash(*img));
            }
    };
    std::thread a(worker, 0), b(worker, 31);
    a.join();
    b.join();
    // 64 distinct contents need at least 64 entries. Up to 128 are accepted, because both threads
    // may find the same content absent and each add it. Growth with every round would reach 2 * 20
    // * 64 = 2560.
    EXPECT_LE(t.size(), 128u);
    EXPECT_GE(t.size(), 64u);
}
