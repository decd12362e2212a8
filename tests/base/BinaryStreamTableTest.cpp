/*
 * Checks BinaryOutput and BinaryInput against literal bytes, then checks the compressed block
 * format built on top of them. A table pairs a write with its little-endian encoding and its read;
 * one test runs it in both byte orders, another cuts off the last byte to see that a failed read
 * throws and moves nothing. Further tests cover byte order changes, seeking and zero padding. The
 * compressed tests make blocks with the writer, damage or re-frame them, and expect the reading
 * constructor to throw a const char* message.
 */
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include "G3D/Compression.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <unistd.h>
#include <vector>
#include "TempDir.h"

using namespace G3D;
using Bytes = std::vector<uint8>;

namespace {

Bytes bytesOf(const BinaryOutput& b) { return Bytes(b.getCArray(), b.getCArray() + b.size()); }

// Goes through memcpy, the defined way to look at a float's bits. The NaN row needs it: a NaN
// compares unequal to itself, so only the bits can show that 0x7FC00001 came back.
uint32 bitsOf(float f) {
    uint32 u;
    std::memcpy(&u, &f, 4);
    return u;
}

float floatOf(uint32 u) {
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

// One write and its read: `le` is the little-endian encoding; the big-endian
// one reverses each `unit`-byte group (unit 1: order does not matter).
struct WriteCase {
    const char* what;
    int unit;
    std::function<void(BinaryOutput&)> write;
    Bytes le;
    // Has to begin with the read under test: when a byte is missing that read throws, and the
    // checks after it are not reached.
    std::function<void(BinaryInput&)> readAndCheck;
};

// Reverses inside a group and leaves the groups in order. With unit 4 the vector2 row 00 00 80 3F,
// 00 00 00 C0 becomes 3F 80 00 00, C0 00 00 00, so x still comes before y.
Bytes bigEndianOf(const WriteCase& c) {
    Bytes b = c.le;
    if (c.unit > 1)
        for (size_t i = 0; i + c.unit <= b.size(); i += size_t(c.unit))
            std::reverse(b.begin() + i, b.begin() + i + c.unit);
    return b;
}

// A row needs at least one encoded byte, because the short-read test takes one off the end. Signed
// rows are two's complement: -123456789 is 0xF8A432EB and is stored as EB 32 A4 F8.
std::vector<WriteCase> writeCases() {
    return {
        {"uint8",
         1,
         [](BinaryOutput& o) { o.writeUInt8(0xA5); },
         {0xA5},
         [](BinaryInput& i) { EXPECT_EQ(i.readUInt8(), 0xA5); }},
        {"int8",
         1,
         [](BinaryOutput& o) { o.writeInt8(-2); },
         {0xFE},
         [](BinaryInput& i) { EXPECT_EQ(i.readInt8(), -2); }},
        {"bool8 true",
         1,
         [](BinaryOutput& o) { o.writeBool8(true); },
         {0x01},
         [](BinaryInput& i) { EXPECT_TRUE(i.readBool8()); }},
        {"bool8 false",
         1,
         [](BinaryOutput& o) { o.writeBool8(false); },
         {0x00},
         [](BinaryInput& i) { EXPECT_FALSE(i.readBool8()); }},
        {"uint16",
         2,
         [](BinaryOutput& o) { o.writeUInt16(0x1234); },
         {0x34, 0x12},
         [](BinaryInput& i) { EXPECT_EQ(i.readUInt16(), 0x1234); }},
        {"int16",
         2,
         [](BinaryOutput& o) { o.writeInt16(-2); },
         {0xFE, 0xFF},
         [](BinaryInput& i) { EXPECT_EQ(i.readInt16(), -2); }},
        {"uint32",
         4,
         [](BinaryOutput& o) { o.writeUInt32(0x01020304); },
         {0x04, 0x03, 0x02, 0x01},
         [](BinaryInput& i) { EXPECT_EQ(i.readUInt32(), 0x01020304u); }},
        {"int32",
         4,
         [](BinaryOutput& o) { o.writeInt32(-123456789); },
         {0xEB, 0x32, 0xA4, 0xF8},
         [](BinaryInput& i) { EXPECT_EQ(i.readInt32(), -123456789); }},
        {"uint64",
         8,
         [](BinaryOutput& o) { o.writeUInt64(0x0102030405060708ull); },
         {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01},
         [](BinaryInput& i) { EXPECT_EQ(i.readUInt64(), 0x0102030405060708ull); }},
        {"int64",
         8,
         [](BinaryOutput& o) { o.writeInt64(-2); },
         {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
         [](BinaryInput& i) { EXPECT_EQ(i.readInt64(), -2); }},
        {"float32",
         4,
         [](BinaryOutput& o) { o.writeFloat32(-2.5f); },
         {0x00, 0x00, 0x20, 0xC0},
         [](BinaryInput& i) { EXPECT_EQ(i.readFloat32(), -2.5f); }},
        {"float32 NaN keeps its payload",
         4,
         [](BinaryOutput& o) { o.writeFloat32(floatOf(0x7FC00001)); },
         {0x01, 0x00, 0xC0, 0x7F},
         [](BinaryInput& i) { EXPECT_EQ(bitsOf(i.readFloat32()), 0x7FC00001u); }},
        {"float64",
         8,
         [](BinaryOutput& o) { o.writeFloat64(1.0); },
         {0, 0, 0, 0, 0, 0, 0xF0, 0x3F},
         [](BinaryInput& i) { EXPECT_EQ(i.readFloat64(), 1.0); }},
        {"vector2",
         4,
         [](BinaryOutput& o) { o.writeVector2(Vector2(1, -2)); },
         {0, 0, 0x80, 0x3F, 0, 0, 0, 0xC0},
         [](BinaryInput& i) {
             const Vector2 v = i.readVector2();
             EXPECT_EQ(v.x, 1);
             EXPECT_EQ(v.y, -2);
         }},
        {"vector3",
         4,
         [](BinaryOutput& o) { o.writeVector3(Vector3(0.5f, 0, 2)); },
         {0, 0, 0, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0x40},
         [](BinaryInput& i) {
             const Vector3 v = i.readVector3();
             EXPECT_EQ(v.x, 0.5f);
             EXPECT_EQ(v.y, 0);
             EXPECT_EQ(v.z, 2);
         }},
        {"vector4",
         4,
         [](BinaryOutput& o) { o.writeVector4(Vector4(1, 2, 3, 4)); },
         {0, 0, 0x80, 0x3F, 0, 0, 0, 0x40, 0, 0, 0x40, 0x40, 0, 0, 0x80, 0x40},
         [](BinaryInput& i) {
             const Vector4 v = i.readVector4();
             // x and w sit at the two ends of the encoding; that all sixteen bytes were consumed
             // is checked by the caller through hasMore.
             EXPECT_EQ(v.x, 1);
             EXPECT_EQ(v.w, 4);
         }},
        {"color3",
         4,
         [](BinaryOutput& o) { o.writeColor3(Color3(0.25f, 0.5f, 1)); },
         {0, 0, 0x80, 0x3E, 0, 0, 0, 0x3F, 0, 0, 0x80, 0x3F},
         [](BinaryInput& i) {
             const Color3 c = i.readColor3();
             EXPECT_EQ(c.r, 0.25f);
             EXPECT_EQ(c.b, 1);
         }},
        {"color4",
         4,
         [](BinaryOutput& o) { o.writeColor4(Color4(0, 0.5f, 1, 2)); },
         {0, 0, 0, 0, 0, 0, 0, 0x3F, 0, 0, 0x80, 0x3F, 0, 0, 0, 0x40},
         [](BinaryInput& i) {
             const Color4 c = i.readColor4();
             EXPECT_EQ(c.g, 0.5f);
             EXPECT_EQ(c.a, 2);
         }},
        {"string",
         1,
         [](BinaryOutput& o) { o.writeString(std::string("hi")); },
         {'h', 'i', 0},
         [](BinaryInput& i) { EXPECT_EQ(i.readString(), "hi"); }},
        {"empty string",
         1,
         [](BinaryOutput& o) { o.writeString(""); },
         {0},
         [](BinaryInput& i) { EXPECT_EQ(i.readString(), ""); }},
        {"bytes",
         1,
         [](BinaryOutput& o) {
             const uint8 b[3] = {9, 0, 7};
             o.writeBytes(b, 3);
         },
         {9, 0, 7},
         [](BinaryInput& i) {
             uint8 b[3] = {};
             i.readBytes(b, 3);
             EXPECT_EQ(Bytes(b, b + 3), (Bytes{9, 0, 7}));
         }},
    };
}

// One framed compressed block: uint32 LE U, then the zlib stream.
Bytes framed(uint32 u, const Bytes& zlib) {
    // Takes u as given and does not compare it with the stream, which lets a test claim a false
    // size. 5000 is 0x1388 and gives 88 13 00 00.
    Bytes b(4 + zlib.size());
    for (int i = 0; i < 4; ++i) b[i] = uint8(u >> (8 * i));
    std::copy(zlib.begin(), zlib.end(), b.begin() + 4);
    return b;
}

Bytes compressedBlock(const Bytes& payload, int level = 6) {
    BinaryOutput out;
    out.writeBytes(payload.data(), int64(payload.size()));
    // Turns the bytes written so far into the framed block, so it has to come after the write and
    // before the copy.
    out.compress(level);
    return bytesOf(out);
}

// One flat-colour tile record: the panel file's most compressible section.
Bytes flatTileRecord() {
    // The fields take 4 + 1 + 4 + 8 = 17 bytes. The 128 * 128 pixels of 4 bytes add 65536, the
    // number written just before them, so the record is 65553 bytes long.
    BinaryOutput out;
    out.writeUInt32(1);
    out.writeUInt8(0);
    out.writeInt32(128);
    out.writeUInt64(65536);
    for (int i = 0; i < 128 * 128; ++i) {
        const uint8 px[4] = {0x20, 0x60, 0xC0, 0xFF};
        out.writeBytes(px, 4);
    }
    return bytesOf(out);
}

struct TempFile {
    // Must stay above path, whose initializer calls it: members are initialised in the order they
    // are declared.
    quilltest::TempDir folder{"quill-binstream"};
    std::string path = folder.file("stream.bin");
    explicit TempFile(const Bytes& b) {
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(b.data(), 1, b.size(), f);
        // Closing flushes the buffered bytes, so a reader can open the file as soon as the
        // constructor returns.
        std::fclose(f);
    }
};

} // namespace

TEST(BinaryStreamTable, EachWriteInBothByteOrders) {
    for (const WriteCase& c : writeCases()) {
        for (G3DEndian e : {G3D_LITTLE_ENDIAN, G3D_BIG_ENDIAN}) {
            const Bytes expected = e == G3D_LITTLE_ENDIAN ? c.le : bigEndianOf(c);
            BinaryOutput out("<memory>", e);
            c.write(out);
            EXPECT_EQ(bytesOf(out), expected) << c.what << (e == G3D_BIG_ENDIAN ? " BE" : " LE");
            EXPECT_EQ(out.position(), int64(expected.size())) << c.what;

            // Reads the table's bytes, not the writer's output, so a mistake made alike in both
            // classes cannot cancel itself out.
            BinaryInput in(expected.data(), int64(expected.size()), e);
            c.readAndCheck(in);
            EXPECT_FALSE(in.hasMore()) << c.what;
        }
    }
}

TEST(BinaryStreamTable, EachReadOneByteShortThrows) {
    for (const WriteCase& c : writeCases()) {
        // For one-byte rows such as uint8 or the empty string this leaves an empty input.
        const Bytes cut(c.le.begin(), c.le.end() - 1);
        BinaryInput in(cut.data(), int64(cut.size()), G3D_LITTLE_ENDIAN);
        bool threw = false;
        // A hand-written try lets the message be checked as well as the type. An exception of
        // another type is not caught here and fails the test.
        try {
            c.readAndCheck(in);
        } catch (const char* reason) {
            threw = true;
            EXPECT_NE(std::strlen(reason), 0u);
        }
        EXPECT_TRUE(threw) << c.what;
        // This holds for compound reads too: a vector4 with 15 bytes has to fail as a whole, not
        // after three components were taken.
        EXPECT_EQ(in.getPosition(), 0) << c.what << ": a failed read consumes nothing";
    }
}

TEST(BinaryStreamTable, ByteOrderMayChangeMidStream) {
    BinaryOutput out;
    out.writeUInt16(0x0102);
    // Changes only what follows: the bytes 02 01 already written stay, and the same value now goes
    // out as 01 02.
    out.setEndian(G3D_BIG_ENDIAN);
    out.writeUInt16(0x0102);
    EXPECT_EQ(bytesOf(out), (Bytes{0x02, 0x01, 0x01, 0x02}));
    BinaryInput in(out.getCArray(), out.size(), G3D_LITTLE_ENDIAN);
    EXPECT_EQ(in.readUInt16(), 0x0102);
    in.setEndian(G3D_BIG_ENDIAN);
    EXPECT_EQ(in.readUInt16(), 0x0102);
}

TEST(BinaryStreamTable, StringsAndPositions) {
    const Bytes noNul = {'a', 'b'};
    BinaryInput in(noNul.data(), 2, G3D_LITTLE_ENDIAN);
    EXPECT_THROW(in.readString(), const char*);
    EXPECT_EQ(in.getPosition(), 0);
    // At the very end there is not even a byte to search for the NUL, which must throw as well.
    in.skip(2);
    EXPECT_THROW(in.readString(), const char*);

    BinaryInput seek(noNul.data(), 2, G3D_LITTLE_ENDIAN);
    EXPECT_THROW(seek.setPosition(3), const char*);
    EXPECT_THROW(seek.setPosition(-1), const char*);
    seek.skip(1);
    // From position 1 the sum with the largest int64 would overflow, so the range check cannot
    // rely on adding first. The smallest int64 gives a target far below zero.
    EXPECT_THROW(seek.skip(std::numeric_limits<int64>::max()), const char*);
    EXPECT_THROW(seek.skip(std::numeric_limits<int64>::min()), const char*);
    uint8 dst[4];
    EXPECT_THROW(seek.readBytes(dst, -1), const char*);
    EXPECT_THROW(seek.readBytes(dst, 2), const char*);
    // None of the refused moves and reads above may shift the position from where skip(1) left it.
    EXPECT_EQ(seek.getPosition(), 1);
    // The position just past the last byte is a legal target; only 3 and beyond were refused.
    seek.setPosition(2);
    EXPECT_FALSE(seek.hasMore());

    BinaryOutput out;
    out.writeUInt32(0xFFFFFFFF);
    // Moving back and writing replaces one byte and does not cut off the rest; setLength(6) then
    // appends two zeros.
    out.setPosition(1);
    out.writeUInt8(0);
    out.setLength(6);
    EXPECT_EQ(bytesOf(out), (Bytes{0xFF, 0x00, 0xFF, 0xFF, 0x00, 0x00}));

    // Writes do not clear the room they grow into, but padding always does,
    // also over bytes that were cut off before or reserved.
    BinaryOutput pad;
    // Eight FF bytes are cut to two, so bytes 2 to 4 still hold old FFs when the length grows to 5
    // and must be zeroed. Writing at 7 leaves a gap at 5 and 6, which must read as zero too.
    pad.reserve(64);
    pad.writeUInt64(~uint64(0));
    pad.setLength(2);
    pad.setLength(5);
    pad.setPosition(7);
    pad.writeUInt8(9);
    EXPECT_EQ(bytesOf(pad), (Bytes{0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x09}));
}

TEST(BinaryStreamCompressed, RoundTripAndHeader) {
    Bytes payload(100000);
    for (size_t i = 0; i < payload.size(); ++i) payload[i] = uint8((i * 31) ^ (i >> 7));
    // Level 0 stores without compressing, and 12 lies above zlib's own maximum of 9; the reader
    // has to accept the result of each.
    for (int level : {0, 1, 6, 9, 12}) {
        const Bytes block = compressedBlock(payload, level);
        ASSERT_GE(block.size(), 6u);
        // 100000 is 0x186A0, so the block starts with A0 86 01 00.
        EXPECT_EQ(block[0] | block[1] << 8 | block[2] << 16 | block[3] << 24, int(payload.size()));
        // The second zlib header byte carries a hint of the level and so varies with it; it is
        // pinned for level 6 alone.
        if (level == 6) {
            EXPECT_EQ(block[4], 0x78);
            EXPECT_EQ(block[5], 0x9C);
        }
        BinaryInput in(block.data(), int64(block.size()), G3D_LITTLE_ENDIAN, true);
        ASSERT_EQ(in.getLength(), int64(payload.size())) << level;
        Bytes back(payload.size());
        in.readBytes(back.data(), int64(back.size()));
        EXPECT_EQ(back, payload) << level;
    }
}

TEST(BinaryStreamCompressed, BadBlocksThrow) {
    const Bytes payload(5000, 'q');
    const Bytes good = compressedBlock(payload);
    // Drops the four length bytes, so that framed can put another length before the same stream.
    const Bytes zlib(good.begin() + 4, good.end());

    Bytes damaged = good;
    damaged[damaged.size() / 2] ^= 0x55;
    Bytes badChecksum = good;
    // A zlib stream ends with its checksum, so this leaves the compressed data intact and spoils
    // only the final comparison.
    badChecksum.back() ^= 0x01;

    // U acts as an upper limit: 4999 is one too small for the 5000 bytes in the stream. Zero is
    // refused even in a block the writer made from an empty buffer, so empty data does not survive
    // compress and reload. The cut of six bytes removes the checksum and a little of the data
    // before it.
    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"U = 0", framed(0, zlib)},
        {"U = 0 of an empty buffer", compressedBlock({})},
        {"damaged stream", damaged},
        {"bad checksum", badChecksum},
        {"output over U", framed(4999, zlib)},
        {"U beyond any possible ratio", framed(0xFFFFFFFF, zlib)},
        {"cut stream", Bytes(good.begin(), good.end() - 6)},
        {"only a length", Bytes{1, 0, 0, 0}},
        {"short length", Bytes{1, 0}},
        {"nothing", Bytes{}},
    };
    for (const Case& c : cases) {
        const uint8* p = c.bytes.empty() ? nullptr : c.bytes.data();
        EXPECT_THROW(BinaryInput(p, int64(c.bytes.size()), G3D_LITTLE_ENDIAN, true), const char*) << c.what;
    }

    // A stream shorter than U is read as what it holds.
    const Bytes roomy = framed(6000, zlib);
    BinaryInput in(roomy.data(), int64(roomy.size()), G3D_LITTLE_ENDIAN, true);
    EXPECT_EQ(in.getLength(), 5000);
}

TEST(BinaryStreamCompressed, FlatTileBlockLoadsFromMemoryButNotFromAFile) {
    const Bytes record = flatTileRecord();
    ASSERT_EQ(record.size(), 65553u);
    const Bytes block = compressedBlock(record);
    // The division rounds down, so passing means the block, length bytes included, is at most 130
    // bytes.
    ASSERT_GT(record.size() / block.size(), 500u) << "the point of this case is a ratio over 500:1";

    BinaryInput in(block.data(), int64(block.size()), G3D_LITTLE_ENDIAN, true);
    ASSERT_EQ(in.getLength(), 65553);
    EXPECT_EQ(in.readUInt32(), 1u);
    // Skips the other 13 header bytes and all pixels but the last. Its bytes 20 60 C0 FF read as
    // little-endian 0xFFC06020.
    in.skip(1 + 4 + 8 + 65532);
    EXPECT_EQ(in.readUInt32(), 0xFFC06020u);

    // Files keep the stricter 500:1 rule.
    {
        TempFile file(block);
        EXPECT_THROW(BinaryInput(file.path, G3D_LITTLE_ENDIAN, true), const char*);
    }
    Bytes mixed(65553);
    // Varied bytes of the same total length keep the ratio under the limit, so the ratio alone
    // separates this file from the refused one.
    for (size_t i = 0; i < mixed.size(); ++i) mixed[i] = uint8(i * i >> 3);
    TempFile file(compressedBlock(mixed));
    BinaryInput fromFile(file.path, G3D_LITTLE_ENDIAN, true);
    EXPECT_EQ(fromFile.getLength(), 65553);
    EXPECT_EQ(fromFile.getFilename(), file.path);
}
