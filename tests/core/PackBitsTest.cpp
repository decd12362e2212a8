/*
 * Checks row packing from both sides: exact packets for chosen rows, random rows packed and
 * unpacked again, damaged input to the decoder, and a channel with its table of row sizes. A
 * packet opens with a signed header byte: 0 to 127 announces one more literal byte than its value,
 * and -1 to -127 repeats the next byte one time more than its magnitude. The tests share no state;
 * small helpers build rows and turn packed bytes into signed numbers.
 */
#include "PackBits.h"
#include "G3D/BinaryOutput.h"
#include <gtest/gtest.h>
#include <random>

namespace {

// Goes through signed char because plain char is unsigned on some platforms; a header byte 0xFD
// has to come out as -3 on those too.
std::vector<int> pack(const std::vector<unsigned char>& row) {
    std::vector<char> out;
    PackBits::packBitsRow(row.data(), int(row.size()), out);
    std::vector<int> signedBytes;
    for (char c : out) signedBytes.push_back(static_cast<signed char>(c));
    return signedBytes;
}

std::vector<unsigned char> repeat(unsigned char c, int n) { return std::vector<unsigned char>(size_t(n), c); }

std::vector<unsigned char> distinct(int n) {
    std::vector<unsigned char> v;
    for (int i = 0; i < n; ++i) v.push_back(static_cast<unsigned char>(i));
    return v;
}

TEST(PackBitsTest, EncodesRowsIntoLiteralAndRepeatPackets) {
    const int A = 'A', B = 'B', C = 'C', D = 'D', x = 'x';
    struct Case {
        const char* what;
        std::vector<unsigned char> row;
        std::vector<int> packets; // headers as signed numbers
    };
    // One packet covers at most 128 bytes, so 200 equal bytes take two repeats: -127 for 128 and
    // -71 for 72. Of 130, the 2 left over go out as a literal; of 131, the 3 left over become a
    // repeat, -2.
    const std::vector<Case> cases = {
        {"one byte", {'x'}, {0, x}},
        {"run then literal", {'A', 'A', 'A', 'A', 'B'}, {-3, A, 0, B}},
        {"all different", {'A', 'B', 'C', 'D'}, {3, A, B, C, D}},
        {"pair stays literal", {'A', 'A', 'B'}, {2, A, A, B}},
        {"literal before run", {'B', 'A', 'A', 'A'}, {0, B, -2, A}},
        {"200 equal", repeat('x', 200), {-127, x, -71, x}},
        {"130 equal", repeat('x', 130), {-127, x, 1, x, x}},
        {"131 equal", repeat('x', 131), {-127, x, -2, x}},
    };
    for (const Case& c : cases) EXPECT_EQ(pack(c.row), c.packets) << c.what;

    const auto lit128 = pack(distinct(128));
    ASSERT_EQ(lit128.size(), 129u);
    EXPECT_EQ(lit128[0], 127);
    const auto lit129 = pack(distinct(129));
    ASSERT_EQ(lit129.size(), 131u);
    EXPECT_EQ(lit129[0], 127);
    EXPECT_EQ(lit129[129], 0);
    EXPECT_EQ(lit129[130], 128 - 256);
    (void)C;
    (void)D;
}

// Whatever the row, packing and unpacking give it back, within the size the
// reader allows for a row.
TEST(PackBitsTest, RandomRowsRoundTrip) {
    std::mt19937 rng(7);
    for (int trial = 0; trial < 300; ++trial) {
        const int width = 1 + int(rng() % 700);
        std::vector<unsigned char> row(static_cast<size_t>(width));
        const int alphabet = 1 + int(rng() % 4);
        // With alphabet 1 the remainder is always 0 and the row is noise; with 4, about three
        // bytes in four are the value 4, which gives runs.
        for (auto& b : row) b = static_cast<unsigned char>(rng() % alphabet == 0 ? rng() : alphabet);
        std::vector<char> packed;
        PackBits::packBitsRow(row.data(), width, packed);
        EXPECT_LE(packed.size(), PackBits::maxPackedRowSize(size_t(width)));
        std::vector<unsigned char> back(static_cast<size_t>(width));
        ASSERT_TRUE(PackBits::unpackBitsRow(reinterpret_cast<const unsigned char*>(packed.data()), packed.size(),
                                            back.data(), back.size()));
        ASSERT_EQ(back, row) << "trial " << trial;
    }
}

TEST(PackBitsTest, DecoderStaysInsideItsBuffers) {
    struct Case {
        const char* what;
        std::vector<unsigned char> packed;
        size_t width;
        bool ok;
        std::vector<unsigned char> row;
    };
    // 0x80 is skipped, and 0xFF, as -1, repeats 'q' twice. 0xF0, as -16, asks for 17 copies in a
    // row of 4.
    const std::vector<Case> cases = {
        {"no-op header", {0x80, 0xFF, 'q'}, 2, true, {'q', 'q'}},
        {"literal past source", {4, 'a', 'b'}, 5, false, {}},
        {"literal past row", {2, 'a', 'b', 'c'}, 2, false, {}},
        {"repeat past row", {0xF0, 'a'}, 4, false, {}},
        {"repeat without byte", {0xFE}, 3, false, {}},
        {"short row", {0, 'a'}, 3, false, {}},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> out(c.width, 0);
        EXPECT_EQ(PackBits::unpackBitsRow(c.packed.data(), c.packed.size(), out.data(), out.size()), c.ok) << c.what;
        if (c.ok) {
            EXPECT_EQ(out, c.row) << c.what;
        }
    }
}

TEST(PackBitsTest, ChannelHasWordSizesAndRows) {
    const unsigned char plane[] = {'A', 'A', 'A', 'A', 'B', 9, 'x', 'y', 'z', 'w', 'v', 9};
    G3D::BinaryOutput out;
    PackBits::writeRLEChannel(out, plane, 6, 2, 5);
    // Word 1, then the packed sizes 4 and 6 with the high byte first, then the packets. Rows lie 6
    // bytes apart but are 5 wide, so the 9 ending each one is left out.
    const std::vector<unsigned char> expect = {0, 1, 0, 4, 0, 6, 0xFD, 'A', 0, 'B', 4, 'x', 'y', 'z', 'w', 'v'};
    EXPECT_EQ(std::vector<unsigned char>(out.getCArray(), out.getCArray() + out.size()), expect);

    G3D::BinaryOutput empty;
    PackBits::writeRLEChannel(empty, plane, 6, 0, 5);
    EXPECT_EQ(empty.size(), 2);
}

} // namespace
