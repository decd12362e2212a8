#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include "Tile.h"
#include "TileUtils.h"
#include "PeakMemory.h"
#include <gtest/gtest.h>
#include <cstring>
#include <fstream>
#include <string>
#include <memory>
#include <vector>

using G3D::BinaryInput;
using G3D::BinaryOutput;

namespace {

std::vector<uint8_t> recordOf(const Tile& t) {
    BinaryOutput out;
    std::string error;
    EXPECT_TRUE(t.streamOut(out, error));
    EXPECT_EQ(error, "");
    return std::vector<uint8_t>(out.getCArray(), out.getCArray() + out.size());
}

// A tile record with arbitrary header values, as a damaged file may hold.
std::vector<uint8_t> rawRecord(uint8_t empty, int32_t size, uint64_t count, size_t pixelBytes, uint8_t fill = 0x11) {
    BinaryOutput out;
    out.writeUInt32(1);
    out.writeUInt8(empty);
    out.writeInt32(size);
    out.writeUInt64(count);
    std::vector<uint8_t> px(pixelBytes, fill);
    out.writeBytes(px.data(), G3D::int64(px.size()));
    return std::vector<uint8_t>(out.getCArray(), out.getCArray() + out.size());
}

} // namespace

TEST(TileKey, MakeAndDecode) {
    struct Case {
        int tx, ty;
        uint32_t key;
    } cases[] = {
        {-1, -1, 0xFFFFFFFFu},        {1, -1, 0x0001FFFFu},         {-1, 1, 0xFFFF0001u}, {0, 0, 0u},
        {32767, -32768, 0x7FFF8000u}, {-32768, 32767, 0x80007FFFu},
    };
    for (const Case& c : cases) {
        const int key = TileUtils::makeKey(c.tx, c.ty);
        EXPECT_EQ(uint32_t(key), c.key) << c.tx << "," << c.ty;
        EXPECT_EQ(TileUtils::keyX(key), c.tx);
        EXPECT_EQ(TileUtils::keyY(key), c.ty);
    }
}

TEST(TileKey, PixelToTile) {
    struct Case {
        int px, tile, inTile;
    } cases[] = {{0, 0, 0}, {127, 0, 127}, {128, 1, 0}, {-1, -1, 127}, {-128, -1, 0}, {-129, -2, 127}};
    for (const Case& c : cases) {
        EXPECT_EQ(TileUtils::tileOf(c.px), c.tile) << c.px;
        EXPECT_EQ(TileUtils::inTile(c.px), c.inTile) << c.px;
    }
    EXPECT_EQ(uint32_t(TileUtils::keyOfPixel(-1, -1)), 0xFFFFFFFFu);
}

TEST(Tile, NewTileIsEmptyAndZero) {
    Tile t(128, 3, -2);
    EXPECT_TRUE(t.empty);
    EXPECT_EQ(t.x, 3);
    EXPECT_EQ(t.y, -2);
    EXPECT_EQ(t.size, 128);
    EXPECT_EQ(t.stamp, 0);
    EXPECT_EQ(t.memSize(), 65568u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(t.pixels) % 64, 0u);
    std::vector<uint8_t> zero(65536, 0);
    EXPECT_EQ(std::memcmp(t.pixels, zero.data(), zero.size()), 0);
}

// Freed tile buffers are handed out again: a new tile never shows the
// pixels of one freed before it, and a tile left uninitialised on request
// still gets a buffer of its own.
TEST(Tile, NewTilesAfterFreedOnesAreZero) {
    for (int round = 0; round < 3; ++round) {
        std::vector<std::unique_ptr<Tile>> tiles;
        for (int i = 0; i < 40; ++i) {
            auto t = std::make_unique<Tile>(128, i, round);
            for (size_t b = 0; b < t->byteCount(); ++b) ASSERT_EQ(t->pixels[b], 0) << round << " " << i;
            std::memset(t->pixels, 0xAB, size_t(t->byteCount()));
            tiles.push_back(std::move(t));
        }
        auto raw = std::make_unique<Tile>(128, 0, 0, Tile::Uninitialised{});
        ASSERT_TRUE(raw->pixels);
        for (const auto& t : tiles) EXPECT_NE(raw->pixels, t->pixels);
    }
    // Other sizes bypass the kept buffers and still start at zero.
    Tile odd(7, 0, 0);
    for (size_t b = 0; b < odd.byteCount(); ++b) ASSERT_EQ(odd.pixels[b], 0);
}

static uint64_t processResidentBytes() {
    std::ifstream in("/proc/self/status");
    std::string key;
    uint64_t kb = 0;
    while (in >> key)
        if (key == "VmRSS:" && in >> kb) return kb * 1024;
    return 0;
}

// Far more uninitialised tiles than buffers are kept, as a fill or an
// effect into a new layer makes: each gets 64 KiB of its own, aligned and
// writable, and what is not kept goes back to the system when they are freed.
TEST(Tile, ManyUninitialisedTilesOwnTheirPixelsAndGiveThemBack) {
    constexpr int count = 1500;
    constexpr size_t tileBytes = 65536;
    const uint64_t before = processResidentBytes();
    {
        std::vector<std::unique_ptr<Tile>> tiles;
        for (int i = 0; i < count; ++i) {
            tiles.push_back(std::make_unique<Tile>(128, i, 0, Tile::Uninitialised{}));
            ASSERT_TRUE(tiles.back()->pixels) << i;
            EXPECT_EQ(reinterpret_cast<uintptr_t>(tiles.back()->pixels) % 64, 0u) << i;
            std::memset(tiles.back()->pixels, i & 0xFF, tileBytes);
        }
        // No two share a byte: each still holds what was written into it.
        for (int i = 0; i < count; ++i) {
            const uint8_t* p = tiles[size_t(i)]->pixels;
            ASSERT_EQ(p[0], uint8_t(i & 0xFF)) << i;
            ASSERT_EQ(p[tileBytes - 1], uint8_t(i & 0xFF)) << i;
        }
    }
    if (sanitizedHeap()) return;
    // At most the 32 MiB of kept buffers stay, and a little slack.
    const uint64_t after = processResidentBytes();
    EXPECT_LT(after, before + (uint64_t(40) << 20)) << "before " << before << ", after " << after;
}

TEST(Tile, CopyOwnsItsPixelsAndKeepsTheStamp) {
    Tile a(128, 1, 2);
    a.pixels[5] = 9;
    a.empty = false;
    a.stamp = 42;
    Tile b(a);
    EXPECT_NE(b.pixels, a.pixels);
    EXPECT_EQ(b.pixels[5], 9);
    EXPECT_EQ(b.stamp, 42);
    EXPECT_FALSE(b.empty);
    a.pixels[5] = 1;
    EXPECT_EQ(b.pixels[5], 9);

    Tile c(16, 0, 0);
    c = a;
    EXPECT_EQ(c.size, 128);
    EXPECT_EQ(c.pixels[5], 1);
    EXPECT_EQ(c.pixels[65535], 0);

    c.clear();
    EXPECT_TRUE(c.empty);
    EXPECT_EQ(c.pixels[5], 0);
}

// A tile holding a pixel or two costs the pages those pixels lie on, not
// its 64 KB, and so do its copies; copies and clears stay exact.
TEST(Tile, FewPixelsCostTheirPages) {
    if (sanitizedHeap()) GTEST_SKIP() << "tiles live on the sanitizer's heap in this build";
    constexpr int count = 4000;
    constexpr uint64_t whole = uint64_t(TileUtils::tilePixels) * 4;
    std::vector<std::unique_ptr<Tile>> tiles, copies;
    PeakMemory peak;
    for (int i = 0; i < count; ++i) {
        auto t = std::make_unique<Tile>(128, i, 0);
        t->pixels[size_t(i) % whole] = 7;
        t->empty = false;
        copies.push_back(std::make_unique<Tile>(*t));
        tiles.push_back(std::move(t));
    }
    // Up to 512 kept buffers come back whole; the rest cost a page or two.
    EXPECT_LT(peak.grownBy(), 512 * whole + uint64_t(count) * 2 * 3 * 4096)
        << "a tile each would be " << 2 * count * whole;
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(std::memcmp(tiles[size_t(i)]->pixels, copies[size_t(i)]->pixels, whole), 0) << i;

    // Read back from a record, as a panel file holds them, the same.
    G3D::BinaryOutput record("<memory>", G3D::G3D_LITTLE_ENDIAN);
    std::string error;
    ASSERT_TRUE(tiles[count - 1]->streamOut(record, error));
    std::vector<std::unique_ptr<Tile>> read;
    PeakMemory readPeak;
    for (int i = 0; i < count; ++i) {
        G3D::BinaryInput in(record.getCArray(), record.size(), G3D::G3D_LITTLE_ENDIAN);
        auto t = std::make_unique<Tile>(0, 0, 0);
        ASSERT_TRUE(t->streamIn(in, error));
        read.push_back(std::move(t));
    }
    EXPECT_LT(readPeak.grownBy(), uint64_t(count) * 3 * 4096);
    EXPECT_EQ(std::memcmp(read[7]->pixels, tiles[count - 1]->pixels, whole), 0);

    // Into a tile whose bytes are all set, every byte is copied.
    Tile dirty(128, 0, 0);
    std::memset(dirty.pixels, 0xAB, whole);
    dirty = *tiles[5];
    EXPECT_EQ(std::memcmp(dirty.pixels, tiles[5]->pixels, whole), 0);
    std::memset(dirty.pixels + whole - 3, 0xCD, 3);
    dirty.clear();
    for (size_t b = 0; b < whole; ++b) ASSERT_EQ(dirty.pixels[b], 0) << b;
}

TEST(Tile, RecordBytes) {
    Tile t(128, 7, 7);
    t.empty = false;
    for (int i = 0; i < 65536; ++i) t.pixels[i] = uint8_t(i * 7);
    const std::vector<uint8_t> rec = recordOf(t);
    ASSERT_EQ(rec.size(), 65553u);
    const std::vector<uint8_t> header = {1, 0, 0, 0, 0, 128, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(rec.begin(), rec.begin() + 17), header);
    EXPECT_EQ(std::memcmp(rec.data() + 17, t.pixels, 65536), 0);

    Tile e(128, 0, 0);
    EXPECT_EQ(recordOf(e)[4], 1) << "empty flag";
}

TEST(Tile, RecordRoundTripResizesOnlyWhenNeeded) {
    Tile src(128, 0, 0);
    src.empty = false;
    for (int i = 0; i < 65536; ++i) src.pixels[i] = uint8_t(i ^ (i >> 8));
    const std::vector<uint8_t> rec = recordOf(src);

    std::string error;
    Tile same(128, 4, 5);
    same.stamp = 3;
    uint8_t* before = same.pixels;
    BinaryInput in(rec.data(), G3D::int64(rec.size()), G3D::G3D_LITTLE_ENDIAN);
    EXPECT_TRUE(same.streamIn(in, error));
    EXPECT_EQ(same.pixels, before);
    EXPECT_FALSE(same.empty);
    EXPECT_EQ(std::memcmp(same.pixels, src.pixels, 65536), 0);
    EXPECT_EQ(same.x, 4);
    EXPECT_EQ(same.y, 5);
    EXPECT_EQ(same.stamp, 3);
    EXPECT_FALSE(in.hasMore());

    Tile small(64, 0, 0);
    BinaryInput in2(rec.data(), G3D::int64(rec.size()), G3D::G3D_LITTLE_ENDIAN);
    EXPECT_TRUE(small.streamIn(in2, error));
    EXPECT_EQ(small.size, 128);
    EXPECT_EQ(small.memSize(), 65568u);
    EXPECT_EQ(std::memcmp(small.pixels, src.pixels, 65536), 0);
    EXPECT_EQ(error, "");

    // Any non-zero empty byte reads as true.
    std::vector<uint8_t> flagged = rawRecord(7, 2, 16, 16);
    BinaryInput in3(flagged.data(), G3D::int64(flagged.size()), G3D::G3D_LITTLE_ENDIAN);
    EXPECT_TRUE(small.streamIn(in3, error));
    EXPECT_TRUE(small.empty);
    EXPECT_EQ(small.size, 2);
    EXPECT_EQ(small.pixels[15], 0x11);
}

TEST(Tile, DamagedRecordsThrowAndLeaveTheTile) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"count larger than size says", rawRecord(0, 2, 17, 17)},
        {"count smaller than size says", rawRecord(0, 2, 15, 15)},
        {"count beyond the data", rawRecord(0, 128, 65536, 100)},
        {"huge count", rawRecord(0, 128, ~uint64_t(0), 16)},
        {"zero size", rawRecord(0, 0, 0, 0)},
        {"negative size", rawRecord(0, -128, 65536, 16)},
        {"absurd size", rawRecord(0, 65536, uint64_t(65536) * 65536 * 4, 16)},
        {"cut header", std::vector<uint8_t>{1, 0, 0, 0, 0, 128, 0}},
    };
    for (const Case& c : cases) {
        Tile t(128, 0, 0);
        t.pixels[0] = 77;
        uint8_t* before = t.pixels;
        std::string error;
        BinaryInput in(c.bytes.data(), G3D::int64(c.bytes.size()), G3D::G3D_LITTLE_ENDIAN);
        EXPECT_THROW(t.streamIn(in, error), const char*) << c.what;
        EXPECT_EQ(t.size, 128) << c.what;
        EXPECT_EQ(t.pixels, before) << c.what;
        EXPECT_EQ(t.pixels[0], 77) << c.what;
        EXPECT_TRUE(t.empty) << c.what;
    }
}
