/*
 * Checks the basic contract between BinaryOutput and BinaryInput: what one writes in a byte order,
 * the other reads back in the same order, and a read past the end throws a const char*. It also
 * covers strings with an embedded NUL and a compressed round trip. The last part derives an input
 * that reveals its bytes in small steps through the protected extend hook, and checks that reads,
 * skips and seeks ask for growth when they need it.
 */
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <vector>

using namespace G3D;

namespace {

std::vector<uint8> bytesOf(const BinaryOutput& b) {
    return std::vector<uint8>(b.getCArray(), b.getCArray() + b.size());
}

} // namespace

TEST(BinaryOutput, IntegersInBothByteOrders) {
    // Both rows hold 15 bytes, 1 + 2 + 4 + 4 + 4, with no padding: the 16-bit value starts at
    // offset 1. The first byte and the four FFs of -1 look the same in either order; 1.0f is
    // 0x3F800000.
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
    // The explicit length 5 is needed to get the NUL into the std::string at all. The writer stops
    // there, since a reader would otherwise take "cd" for the next string.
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
    // 65553 is 0x10011, stored as 11 00 01 00.
    EXPECT_EQ(p[0] | p[1] << 8 | p[2] << 16 | p[3] << 24, 65553);
    EXPECT_EQ(p[4], 0x78);
    EXPECT_EQ(p[5], 0x9C);
    BinaryInput in(out.getCArray(), out.size(), G3D_LITTLE_ENDIAN, true);
    ASSERT_EQ(in.getLength(), 65553);
    std::vector<uint8> back(65553);
    in.readBytes(back.data(), int64(back.size()));
    EXPECT_EQ(back, payload);
}

namespace {

// An input that makes its bytes as they are read, a few at a time, as a
// section inflated while it is read does.
class GrowingInput : public BinaryInput {
public:
    // The base is told of zero bytes at all.data(), and m_bound then names the full size. The
    // bytes come from the caller's vector, which has to outlive the input. step must not be zero,
    // or extend would loop without progress.
    GrowingInput(const std::vector<uint8>& all, size_t step)
        : BinaryInput(all.data(), 0, G3D_LITTLE_ENDIAN, false, false), m_step(step) {
        m_bound = all.size();
    }
    // Counts growth steps, not calls to extend.
    int extensions = 0;

protected:
    // Returns true once at least end bytes are there, false when the bound is reached first. With
    // step 3, a call for end 4 moves the length 0, 3, 6 and counts two steps; near the bound the
    // last step is shortened to fit.
    bool extend(size_t end) override {
        while (m_length < end) {
            if (m_length == m_bound) return false;
            m_length = std::min(m_bound, m_length + m_step);
            ++extensions;
        }
        return true;
    }

private:
    size_t m_step;
};

} // namespace

TEST(BinaryInput, ReadsGrowTheInputAsTheyNeed) {
    BinaryOutput out;
    out.writeUInt32(0x01020304);
    out.writeString("a string longer than a step");
    out.writeUInt64(7);
    out.writeUInt8(9);
    const std::vector<uint8> all = bytesOf(out);
    // A step of 1 grows for each byte, while all.size() makes everything at once.
    for (size_t step : {size_t(1), size_t(3), size_t(8), all.size()}) {
        SCOPED_TRACE(step);
        GrowingInput in(all, step);
        EXPECT_EQ(in.getLength(), int64(all.size())) << "what it may hold";
        EXPECT_EQ(in.readUInt32(), 0x01020304u);
        EXPECT_EQ(in.readString(), "a string longer than a step");
        // Skipping has to grow the input just as reading does, and going back must find the
        // skipped bytes still readable.
        in.skip(8);
        in.setPosition(in.getPosition() - 8);
        EXPECT_EQ(in.readUInt64(), 7u);
        // With step 1 the last byte may not have been made yet, and it still counts as more.
        EXPECT_TRUE(in.hasMore());
        EXPECT_EQ(in.readUInt8(), 9);
        EXPECT_FALSE(in.hasMore());
        EXPECT_THROW(in.readUInt8(), const char*);
        EXPECT_THROW(in.skip(1), const char*);
        EXPECT_THROW(in.setPosition(int64(all.size()) + 1), const char*);
        EXPECT_GT(in.extensions, 0);
    }
    // Past what it may hold: refused before anything is made.
    GrowingInput far(all, 1);
    EXPECT_THROW(far.skip(int64(all.size()) + 1), const char*);
    EXPECT_THROW(far.setPosition(int64(all.size()) + 1), const char*);
    EXPECT_EQ(far.extensions, 0);
    // A string whose NUL never comes.
    const std::vector<uint8> noNul = {'a', 'b', 'c'};
    // The end of a string is not known beforehand, so this failure shows only after growing to the
    // bound, where extend returns false.
    GrowingInput open(noNul, 1);
    EXPECT_THROW(open.readString(), const char*);
}
