#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include <gtest/gtest.h>
#include <cstring>
#include <vector>

using namespace G3D;

namespace {

std::vector<uint8> bytesOf(const BinaryOutput& b) {
    return std::vector<uint8>(b.getCArray(), b.getCArray() + b.size());
}

} // namespace

TEST(BinaryOutput, IntegersInBothByteOrders) {
    struct Case {
        G3DEndian endian;
        std::vector<uint8> expected;
    } cases[] = {
        {G3D_LITTLE_ENDIAN, {0x01, 0x02, 0x00, 0x04, 0x03, 0x02, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x80, 0x3F}},
        {G3D_BIG_ENDIAN, {0x01, 0x00, 0x02, 0x01, 0x02, 0x03, 0x04, 0xFF, 0xFF, 0xFF, 0xFF, 0x3F, 0x80, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        BinaryOutput out("<memory>", c.endian);
        out.writeUInt8(1);
        out.writeUInt16(2);
        out.writeUInt32(0x01020304);
        out.writeInt32(-1);
        out.writeFloat32(1.0f);
        EXPECT_EQ(bytesOf(out), c.expected);

        BinaryInput in(out.getCArray(), out.size(), c.endian);
        EXPECT_EQ(in.readUInt8(), 1);
        EXPECT_EQ(in.readUInt16(), 2);
        EXPECT_EQ(in.readUInt32(), 0x01020304u);
        EXPECT_EQ(in.readInt32(), -1);
        EXPECT_EQ(in.readFloat32(), 1.0f);
        EXPECT_FALSE(in.hasMore());
    }
}

TEST(BinaryOutput, StringsStopAtNul) {
    BinaryOutput out;
    out.writeString(std::string("ab\0cd", 5));
    out.writeString("");
    EXPECT_EQ(bytesOf(out), (std::vector<uint8>{'a', 'b', 0, 0}));
    BinaryInput in(out.getCArray(), out.size(), G3D_LITTLE_ENDIAN);
    EXPECT_EQ(in.readString(), "ab");
    EXPECT_EQ(in.readString(), "");
}

TEST(BinaryInput, ShortReadsThrow) {
    const uint8 data[3] = {1, 2, 3};
    BinaryInput in(data, 3, G3D_LITTLE_ENDIAN);
    EXPECT_THROW(in.readUInt32(), const char*);
    BinaryInput noNul(data, 3, G3D_LITTLE_ENDIAN);
    EXPECT_THROW(noNul.readString(), const char*);
}

TEST(BinaryOutput, CompressedRoundTrip) {
    BinaryOutput out;
    std::vector<uint8> payload(65553, 0x7F);
    out.writeBytes(payload.data(), int64(payload.size()));
    out.compress(6);
    const uint8* p = out.getCArray();
    EXPECT_EQ(p[0] | p[1] << 8 | p[2] << 16 | p[3] << 24, 65553);
    EXPECT_EQ(p[4], 0x78);
    EXPECT_EQ(p[5], 0x9C);
    BinaryInput in(out.getCArray(), out.size(), G3D_LITTLE_ENDIAN, true);
    ASSERT_EQ(in.getLength(), 65553);
    std::vector<uint8> back(65553);
    in.readBytes(back.data(), int64(back.size()));
    EXPECT_EQ(back, payload);
}
