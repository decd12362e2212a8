/*
 * Builds small Netpbm and Targa pictures in memory, decodes them with Image::fromMemory and
 * compares pixels, sizes or the thrown Image::Error with values worked out by hand. Helpers
 * assemble the bytes and read back the decoded buffer, so no picture files are needed on disk. The
 * later tests declare sizes or write headers that must be refused, and check the reason given too.
 */
#include "G3D/Image.h"
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

using G3D::Image;
using G3D::ImageFormat;

namespace {

// Nothing checks data against w x h, which lets a test pass too few bytes on purpose.
std::vector<uint8_t> netpbm(const char* magic, int w, int h, const std::vector<uint8_t>& data) {
    const std::string header = std::string(magic) + "\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
    std::vector<uint8_t> out(header.begin(), header.end());
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// An uncompressed 32-bit TGA stored top row first, texels given as RGBA.
std::vector<uint8_t> tga32(int w, int h, const std::vector<uint8_t>& rgba) {
    // Width and height fill just the low byte of their 16-bit fields, so neither may exceed 255.
    // 0x28 means eight alpha bits plus the top-left origin flag; without the flag the rows would
    // count as bottom-up.
    std::vector<uint8_t> out = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, uint8_t(w), 0, uint8_t(h), 0, 32, 0x28};
    for (size_t i = 0; i < rgba.size(); i += 4) {
        // Targa stores blue first: RGBA 1, 2, 3, 4 goes out as 3, 2, 1, 4.
        out.insert(out.end(), {rgba[i + 2], rgba[i + 1], rgba[i], rgba[i + 3]});
    }
    return out;
}

std::vector<uint8_t> pixels(const Image& im) {
    const uint8_t* p = static_cast<const uint8_t*>(im.pixels()->buffer());
    return std::vector<uint8_t>(p, p + im.pixels()->size());
}

// keep owns the image and the reference only borrows it. The next call with the same keep replaces
// the image, so don't use an earlier reference after it.
Image& decoded(std::shared_ptr<Image>& keep, const std::vector<uint8_t>& bytes) {
    keep = Image::fromMemory(bytes.data(), bytes.size(), "test");
    return *keep;
}

TEST(Image, DecodesRowsTopDownInRGBAOrder) {
    std::shared_ptr<Image> keep;
    const Image& grey = decoded(keep, netpbm("P5", 2, 2, {1, 2, 3, 4}));
    EXPECT_EQ(grey.format(), ImageFormat::R8());
    EXPECT_EQ(pixels(grey), (std::vector<uint8_t>{1, 2, 3, 4}));

    // A row here is 3 bytes and a grey row above 2, while FreeImage pads rows to multiples of
    // four, so padding carried over would show in the comparison.
    const Image& rgb = decoded(keep, netpbm("P6", 1, 2, {10, 20, 30, 40, 50, 60}));
    EXPECT_EQ(rgb.format(), ImageFormat::RGB8());
    EXPECT_EQ(pixels(rgb), (std::vector<uint8_t>{10, 20, 30, 40, 50, 60}));

    const std::vector<uint8_t> texels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const Image& rgba = decoded(keep, tga32(2, 2, texels));
    EXPECT_EQ(rgba.format(), ImageFormat::RGBA8());
    EXPECT_EQ(pixels(rgba), texels);
}

TEST(Image, FlipsAndQuarterTurns) {
    std::shared_ptr<Image> keep;
    // 3 x 2:  a b c / d e f
    Image& im = decoded(keep, netpbm("P5", 3, 2, {'a', 'b', 'c', 'd', 'e', 'f'}));
    im.flipHorizontal();
    EXPECT_EQ(pixels(im), (std::vector<uint8_t>{'c', 'b', 'a', 'f', 'e', 'd'}));
    im.flipHorizontal();
    im.flipVertical();
    EXPECT_EQ(pixels(im), (std::vector<uint8_t>{'d', 'e', 'f', 'a', 'b', 'c'}));
    im.flipVertical();
    im.rotate90CW();
    // Turned clockwise: d a / e b / f c
    EXPECT_EQ(im.width(), 2);
    EXPECT_EQ(im.height(), 3);
    EXPECT_EQ(pixels(im), (std::vector<uint8_t>{'d', 'a', 'e', 'b', 'f', 'c'}));
    // A negative count turns the other way and restores the 3 x 2 picture; two turns then reverse
    // the order of its pixels.
    im.rotate90CW(-1);
    EXPECT_EQ(pixels(im), (std::vector<uint8_t>{'a', 'b', 'c', 'd', 'e', 'f'}));
    im.rotate90CW(2);
    EXPECT_EQ(pixels(im), (std::vector<uint8_t>{'f', 'e', 'd', 'c', 'b', 'a'}));
}

TEST(Image, SetCopiesAClippedBlock) {
    auto im = Image::create(3, 3, ImageFormat::R8());
    auto block = Image::create(2, 2, ImageFormat::R8());
    std::memset(block->pixels()->buffer(), 9, 4);
    // With its corner at column 2, row -1, the block has one pixel inside: its column 0, row 1
    // lands at column 2, row 0, which is index 2. The zeros expected elsewhere rely on create()
    // clearing the pixels.
    im->set(*block->pixels(), 2, -1);
    EXPECT_EQ(pixels(*im), (std::vector<uint8_t>{0, 0, 9, 0, 0, 0, 0, 0, 0}));
    auto other = Image::create(1, 1, ImageFormat::RGB8());
    im->set(*other->pixels(), 0, 0);
    EXPECT_EQ(pixels(*im)[0], 0) << "another format is not copied";
}

TEST(Image, UnreadableInputThrowsTheErrorWithTheFileName) {
    const std::string junk = "no picture here";
    try {
        Image::fromMemory(junk.data(), junk.size(), "junk.png");
        FAIL();
    } catch (const Image::Error& e) {
        EXPECT_EQ(e.filename, "junk.png");
        EXPECT_FALSE(e.reason.empty());
    }
    try {
        Image::fromFile("/nonexistent/folder/picture.png");
        FAIL();
    } catch (const Image::Error& e) {
        EXPECT_EQ(e.filename, "/nonexistent/folder/picture.png");
    }
    // Three bytes stand where 100 x 100 x 3 = 30000 are declared. Decoding and throwing
    // Image::Error are both accepted.
    const auto truncated = netpbm("P6", 100, 100, {1, 2, 3});
    EXPECT_NO_FATAL_FAILURE({
        try {
            Image::fromMemory(truncated.data(), truncated.size());
        } catch (const Image::Error&) {}
    });
}

TEST(Image, DeclaredSizesBeyondTheBytesOrATextureAreRefusedBeforeDecoding) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    // 0xFF, 0x3F is little-endian 0x3FFF, 16383 a side. At four bytes a pixel, 18 bytes declare
    // about 1 GB.
    const std::vector<uint8_t> tgaHeader = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0x3F, 0xFF, 0x3F, 32, 0x28};
    std::vector<uint8_t> rle = tgaHeader;
    rle[2] = 10;
    // Packet byte 0xFF is a run of 0x7F + 1 = 128 pixels, all taking the texel that follows.
    rle.insert(rle.end(), {0xFF, 1, 2, 3, 4});
    const std::string ppm = "P6\n40000 40000\n255\n";
    // At one bit a pixel a row takes 2000 bytes, so 32,000,000 are due.
    const std::string pbm = "P4\n16000 16000\n\xFF\xFF";
    // The pixel bytes are missing here too, yet the reason expected is the width.
    const std::string wide = "P5\n20000 1\n255\n";
    Case cases[] = {
        {"a TGA header alone", tgaHeader, "too short for an image of 16383 x 16383"},
        {"a run-length TGA of one packet", rle, "too short"},
        {"a PPM header alone", std::vector<uint8_t>(ppm.begin(), ppm.end()), "40000 x 40000"},
        {"a PBM of two bytes", std::vector<uint8_t>(pbm.begin(), pbm.end()), "too short for an image of 16000 x 16000"},
        {"a PGM wider than a texture", std::vector<uint8_t>(wide.begin(), wide.end()), "larger than a texture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            Image::fromMemory(c.bytes.data(), c.bytes.size(), "big.img");
            ADD_FAILURE() << "decoded";
        } catch (const Image::Error& e) {
            EXPECT_EQ(e.filename, "big.img");
            EXPECT_NE(e.reason.find(c.reason), std::string::npos) << e.reason;
        }
    }
}

// FreeImage reads PNM header numbers into an int and passes over other
// bytes, so only plain headers of numbers it can hold reach it.
TEST(Image, PnmHeadersFreeImageWouldMisreadAreRefused) {
    const auto bytes = [](const std::string& header, size_t data) {
        std::vector<uint8_t> out(header.begin(), header.end());
        out.insert(out.end(), data, 0x5A);
        return out;
    };
    // 4294967297 is 2^32 + 1, which cut to 32 bits would pass for a width of 1. In the last case
    // the filler byte, a letter Z, directly follows the height.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } refused[] = {
        {"a width of a hundred digits", bytes("P4 " + std::string(100, '9') + " 4\n", 64)},
        {"a width of ten digits", bytes("P5\n4294967297 1\n255\n", 64)},
        {"bytes between the numbers", bytes("P4\xe6\x01~ 8 4\n", 64)},
        {"a number ending in another byte", bytes("P5\n4x 4\n255\n", 64)},
        {"no largest sample", bytes("P5\n4 4\n0\n", 64)},
        {"no white space before the data", bytes("P4\n8 4", 64)},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        try {
            Image::fromMemory(c.bytes.data(), c.bytes.size(), "odd.pnm");
            ADD_FAILURE() << "decoded";
        } catch (const Image::Error& e) {
            EXPECT_EQ(e.reason, "Unsupported or corrupt image file");
        }
    }
    // Comments and any white space between the numbers are the format's own.
    std::shared_ptr<Image> keep;
    const Image& commented = decoded(keep, bytes("P5 # made by hand\n2\t\r\n2 # side\n255\n", 4));
    EXPECT_EQ(commented.width(), 2);
    EXPECT_EQ(commented.height(), 2);
    // Eight one-bit pixels fill a byte, so two rows need two bytes.
    const Image& bitmap = decoded(keep, bytes("P4\n8 2\n", 2));
    EXPECT_EQ(bitmap.width(), 8);
    const Image& text = decoded(keep, bytes("P2\n2 1\n255\n1 2\n", 0));
    EXPECT_EQ(text.width(), 2);
}

} // namespace
