/*
 * Checks SimpleImage's zlib and JPEG coding by round trips, by handing its output to Python and
 * djpeg, and by feeding it damaged or misleading input. Compressing returns a new image, or an
 * empty pointer on failure, while decompressing replaces the bytes of the image it is called on. A
 * failed decompression must therefore leave size, dimensions and bytes as they were, and the
 * failure cases compare against the earlier state.
 */
#include "SimpleImage.h"
#include "QuillCoreStreams.h"
#include "G3D/Random.h"
#include <gtest/gtest.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include "LogCapture.h"
#include <fstream>
#include <sstream>
#include <libdeflate.h>
#include "TempDir.h"

namespace {

// The sum wraps to a byte, so rows and channels differ from one another: x = 36, y = 10, k = 0
// gives 538, stored as 26. A fourth channel is a constant 255.
std::shared_ptr<SimpleImage> gradient(int w, int h, int c) {
    auto img = std::make_shared<SimpleImage>(w, h, c);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int k = 0; k < c; ++k)
                img->data[(y * w + x) * c + k] = (unsigned char)(k == 3 ? 255 : (x * 13 + y * 7 + k * 60));
    return img;
}

// Alpha is 77, not 255, so a JPEG round trip can show that alpha is not carried over but comes
// back opaque.
std::shared_ptr<SimpleImage> solid(int w, int h, unsigned char r, unsigned char g, unsigned char b) {
    auto img = std::make_shared<SimpleImage>(w, h, 4);
    for (int i = 0; i < w * h; ++i) {
        img->data[i * 4] = r;
        img->data[i * 4 + 1] = g;
        img->data[i * 4 + 2] = b;
        img->data[i * 4 + 3] = 77;
    }
    return img;
}

} // namespace

TEST(SimpleImageZ, RoundTripAtClampedLevels) {
    auto src = gradient(37, 11, 4);
    // Levels run from 0 to 12, so -3 must act as 0 and 20 as 12 instead of failing. That is why
    // the size check below tests for a level above 0: both -3 and 0 store the pixels and add
    // framing bytes.
    for (int level : {-3, 0, 4, 12, 20}) {
        auto z = src->compressZ(level);
        ASSERT_TRUE(z) << level;
        EXPECT_EQ(z->width, 37);
        EXPECT_EQ(z->height, 11);
        if (level > 0) {
            EXPECT_LT(z->size, src->size) << level; // level 0 stores
        }
        // Plain RFC 1950 stream: CMF 0x78 and a header checksum.
        EXPECT_EQ(z->data[0], 0x78);
        // The two header bytes, read as one big-endian number, must be a multiple of 31. For
        // example, 0x789C is 30876 = 31 x 996.
        EXPECT_EQ(((z->data[0] << 8) | z->data[1]) % 31, 0);
        // A zlib stream does not record its unpacked length, so the caller supplies the size of
        // the room needed.
        ASSERT_TRUE(z->decompressZ(src->size)) << level;
        EXPECT_EQ(z->size, src->size);
        EXPECT_EQ(z->width, 37);
        EXPECT_EQ(std::memcmp(z->data, src->data, src->size), 0) << level;
    }
    EXPECT_FALSE(SimpleImage().compressZ(6));
}

// Noise does not compress; every level must still give a stream, or a brush
// texture saved from it would vanish.
// Small textures need more than 1.001 x size + 12 bytes at most levels.
TEST(SimpleImageZ, IncompressiblePixelsStillCompress) {
    // The sizes run from 16 bytes, where framing outweighs any saving, to 262144 bytes. A stored
    // DEFLATE block holds at most 65535 bytes, so the largest image needs at least five of them at
    // level 0.
    for (int side : {4, 10, 32, 64, 512}) {
        auto noise = std::make_shared<SimpleImage>(side, side, 1);
        // The fixed seed gives the same noise on each run, so a failure can be repeated.
        G3D::Random rng(7);
        for (G3D::uint64 i = 0; i < noise->size; ++i) noise->data[i] = static_cast<unsigned char>(rng.bits());
        for (int level : {0, 1, 4, 6, 9, 12}) {
            auto z = noise->compressZ(level);
            ASSERT_TRUE(z) << side << " level " << level;
            ASSERT_TRUE(z->decompressZ(noise->size)) << side << " level " << level;
            EXPECT_EQ(std::memcmp(z->data, noise->data, noise->size), 0) << side << " level " << level;
        }
    }
}

// An independent inflater agrees with the stream, so files stay readable by
// other zlib readers.
TEST(SimpleImageZ, StreamIsReadableByPythonZlib) {
    auto src = gradient(16, 16, 1);
    auto z = src->compressZ(4);
    ASSERT_TRUE(z);
    const quilltest::TempDir folder("quill-simpleimage-z");
    const std::filesystem::path path = folder.file("z.bin");
    // The temporary stream is closed at the end of this statement, so the whole file is written
    // before Python opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(z->data), z->size);
    const std::string cmd = std::string(QUILL_SYSTEM_PYTHON) +
                            " -c \"import zlib,sys,hashlib; d=zlib.decompress(open(sys.argv[1],'rb').read());"
                            " print(len(d), sum(d))\" " +
                            path.string();
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char line[128] = {};
    ASSERT_NE(fgets(line, sizeof line, p), nullptr);
    pclose(p);
    long sum = 0;
    for (G3D::uint64 i = 0; i < src->size; ++i) sum += src->data[i];
    // Python prints the unpacked length and the sum of its bytes, separated by a space. Both must
    // match the source, so a stream that inflates to the right length with altered bytes is
    // normally caught too.
    EXPECT_EQ(std::string(line), std::to_string(src->size) + " " + std::to_string(sum) + "\n");
}

TEST(SimpleImageZ, DecompressFailuresLeaveTheStreamInPlace) {
    auto src = gradient(20, 10, 4);
    auto z = src->compressZ(6);
    ASSERT_TRUE(z);
    // A separate copy of the stream, because decompressZ works on z itself and z cannot serve as
    // its own reference.
    const std::vector<unsigned char> stream(z->data, z->data + z->size);
    auto unchanged = [&](const SimpleImage& img) {
        return img.size == stream.size() && std::memcmp(img.data, stream.data(), stream.size()) == 0;
    };

    // One byte too little room must fail as a whole, not return cut pixels.
    EXPECT_FALSE(z->decompressZ(src->size - 1));
    EXPECT_TRUE(unchanged(*z));

    // A count no stream this short could expand to is refused outright.
    EXPECT_FALSE(z->decompressZ(G3D::uint64(1) << 40));
    // DEFLATE expands by at most about 1032 to 1. This asks for one byte beyond that bound with 64
    // bytes of slack: a 500-byte stream would give 564 x 1032 + 1 = 582049.
    EXPECT_FALSE(z->decompressZ((z->size + 64) * 1032 + 1));
    EXPECT_TRUE(unchanged(*z));

    // The copy must own its bytes, since z is decoded further down from its undamaged stream.
    SimpleImage damaged(*z);
    damaged.data[damaged.size / 2] ^= 0x5a;
    // A zlib stream ends with its Adler-32 checksum, so this flip spoils the checksum itself as
    // well as the data it covers.
    damaged.data[damaged.size - 1] ^= 0x01; // checksum
    EXPECT_FALSE(damaged.decompressZ(src->size));
    EXPECT_EQ(damaged.size, z->size);

    // More room than needed is fine: size becomes what came out.
    ASSERT_TRUE(z->decompressZ(src->size + 100));
    EXPECT_EQ(z->size, src->size);
    EXPECT_EQ(std::memcmp(z->data, src->data, src->size), 0);

    EXPECT_FALSE(SimpleImage().decompressZ(10));
}

TEST(SimpleImageJPEG, RoundTripGivesRGBAWithOpaqueAlpha) {
    auto src = solid(3, 2, 200, 30, 90);
    auto jpeg = src->compressJPEG(90);
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->width, 3);
    EXPECT_EQ(jpeg->height, 2);
    ASSERT_GT(jpeg->size, 2u);
    // FF D8 is the start-of-image marker that opens a JPEG.
    EXPECT_EQ(jpeg->data[0], 0xFF);
    EXPECT_EQ(jpeg->data[1], 0xD8);

    ASSERT_TRUE(jpeg->decompressJPEG());
    // 3 x 2 pixels at four bytes each make 24, although a JPEG stores no alpha.
    EXPECT_EQ(jpeg->size, 24u);
    EXPECT_EQ(jpeg->width, 3);
    EXPECT_EQ(jpeg->height, 2);
    for (int i = 0; i < 6; ++i) {
        // JPEG is lossy, so colours are compared within 3 levels. The alpha is filled in by the
        // decoder and must be exact.
        EXPECT_NEAR(jpeg->data[i * 4], 200, 3) << i;
        EXPECT_NEAR(jpeg->data[i * 4 + 1], 30, 3) << i;
        EXPECT_NEAR(jpeg->data[i * 4 + 2], 90, 3) << i;
        EXPECT_EQ(jpeg->data[i * 4 + 3], 255) << i;
    }
}

// djpeg decodes what we write, and the colours arrive in RGB order.
TEST(SimpleImageJPEG, DjpegReadsOurOutput) {
    auto src = std::make_shared<SimpleImage>(16, 8, 4);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            unsigned char* p = src->data + (y * 16 + x) * 4;
            p[0] = x < 8 ? 255 : 0; // left half red, right half blue
            p[1] = 0;
            p[2] = x < 8 ? 0 : 255;
            p[3] = 255;
        }
    auto jpeg = src->compressJPEG(95);
    ASSERT_TRUE(jpeg);
    const quilltest::TempDir folder("quill-simpleimage");
    const std::filesystem::path jpgPath = folder.file("a.jpg"), ppmPath = folder.file("a.ppm");
    std::ofstream(jpgPath, std::ios::binary).write(reinterpret_cast<const char*>(jpeg->data), jpeg->size);
    ASSERT_EQ(std::system(("djpeg -pnm -outfile " + ppmPath.string() + " " + jpgPath.string()).c_str()), 0);

    std::ifstream ppm(ppmPath, std::ios::binary);
    std::string magic;
    int w = 0, h = 0, maxval = 0;
    ppm >> magic >> w >> h >> maxval;
    // Exactly one whitespace byte separates the PPM header from the pixels. Leaving it unread
    // would shift each colour by a byte.
    ppm.get();
    EXPECT_EQ(magic, "P6");
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 8);
    std::vector<unsigned char> rgb(16 * 8 * 3);
    ppm.read(reinterpret_cast<char*>(rgb.data()), rgb.size());
    ASSERT_TRUE(ppm);
    // Samples row 4 at x = 2 and x = 13, well away from the colour edge at x = 8, where lossy
    // coding can mix red and blue. Swapped channels would turn the left sample blue.
    const unsigned char* left = &rgb[(4 * 16 + 2) * 3];
    const unsigned char* right = &rgb[(4 * 16 + 13) * 3];
    EXPECT_GT(left[0], 230);
    EXPECT_LT(left[2], 25);
    EXPECT_LT(right[0], 25);
    EXPECT_GT(right[2], 230);
}

TEST(SimpleImageJPEG, FailuresAreLoggedAndLeaveTheImage) {
    {
        LogCapture log;
        EXPECT_FALSE(SimpleImage().compressJPEG(90));
        EXPECT_FALSE(SimpleImage().decompressJPEG());
        // A one-channel image has too few bytes to read as colour.
        EXPECT_FALSE(SimpleImage(8, 8, 1).compressJPEG(90));
        EXPECT_EQ(log.text(), "");
    }
    {
        LogCapture log;
        const char text[] = "this is not a jpeg at all";
        SimpleImage notJpeg(reinterpret_cast<const unsigned char*>(text), sizeof text, 5, 5);
        EXPECT_FALSE(notJpeg.decompressJPEG());
        EXPECT_EQ(notJpeg.size, sizeof text);
        EXPECT_EQ(notJpeg.width, 5);
        EXPECT_EQ(std::memcmp(notJpeg.data, text, sizeof text), 0);
        // Searching backwards from position 0 can match only at the start, so this tests that the
        // log begins with the message.
        EXPECT_EQ(log.text().rfind("TurboJPEG Decompress Header ERROR:\n\t", 0), 0u) << log.text();
        EXPECT_EQ(log.text().back(), '\n');
    }
    {
        LogCapture log;
        // Quality runs from 1 to 100, so 101 makes the library itself report the error, unlike the
        // silent refusals above.
        auto jpeg = solid(8, 8, 1, 2, 3)->compressJPEG(101);
        EXPECT_FALSE(jpeg);
        EXPECT_EQ(log.text().rfind("TurboJPEG Compress ERROR:\n\t", 0), 0u) << log.text();
    }
}

// The header's dimensions come from the file; a tiny file must not make us
// allocate gigabytes.
TEST(SimpleImageJPEG, HugeDeclaredDimensionsAreRefused) {
    auto jpeg = solid(8, 8, 10, 20, 30)->compressJPEG(80);
    ASSERT_TRUE(jpeg);
    // Patch the SOF0 frame size to 60000 x 60000.
    bool patched = false;
    // The search starts after the two-byte start marker, and its bound keeps i + 8 inside the
    // data. The frame segment holds height at offsets 5 and 6 and width at 7 and 8, high byte
    // first: 60000 is 0xEA60, written as EA then 60.
    for (G3D::uint64 i = 2; i + 9 < jpeg->size; ++i)
        if (jpeg->data[i] == 0xFF && jpeg->data[i + 1] == 0xC0) {
            jpeg->data[i + 5] = 60000 >> 8;
            jpeg->data[i + 6] = 60000 & 0xff;
            jpeg->data[i + 7] = 60000 >> 8;
            jpeg->data[i + 8] = 60000 & 0xff;
            patched = true;
            break;
        }
    // Without a patched header the JPEG would still be valid, and the refusal below would not be
    // tested.
    ASSERT_TRUE(patched);
    LogCapture log;
    const G3D::uint64 before = jpeg->size;
    // 60000 x 60000 pixels of four bytes would take 14.4 billion bytes. The stored size is still 8
    // x 8, so the header also contradicts the image.
    EXPECT_FALSE(jpeg->decompressJPEG());
    EXPECT_EQ(jpeg->size, before);
    EXPECT_EQ(jpeg->width, 8);
    EXPECT_NE(log.text().find("TurboJPEG Decompress Header ERROR:"), std::string::npos);
}

// The start of a greyscale JPEG and no picture data: a quantisation table,
// the frame (baseline or progressive) and the first scan header.
std::vector<unsigned char> jpegHead(int w, int h, bool progressive) {
    // A segment's length counts its own two bytes: 0x43 is 67, made of 2 for the length, 1 for the
    // table's id and the 64 entries added next.
    std::vector<unsigned char> b = {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43, 0x00};
    b.insert(b.end(), 64, 1);
    // Sizes are written high byte first, with height before width, so swapping w and h here would
    // describe a different picture.
    const unsigned char frame[] = {0xFF,
                                   (unsigned char)(progressive ? 0xC2 : 0xC0),
                                   0x00,
                                   0x0B,
                                   8,
                                   (unsigned char)(h >> 8),
                                   (unsigned char)h,
                                   (unsigned char)(w >> 8),
                                   (unsigned char)w,
                                   1,
                                   1,
                                   0x11,
                                   0};
    b.insert(b.end(), std::begin(frame), std::end(frame));
    // A baseline scan covers coefficients 0 to 63, while a progressive picture begins with a scan
    // of coefficient 0 alone. The last index has to follow the frame type for the header to be
    // valid.
    const unsigned char scan[] = {0xFF, 0xDA, 0x00, 0x08, 1, 1, 0x00, 0, (unsigned char)(progressive ? 0 : 63), 0};
    b.insert(b.end(), std::begin(scan), std::end(scan));
    return b;
}

// Decoders fill what a cut JPEG lacks, at full size: a preview or texture
// is decoded only at the size it was stored with, and only when its bytes
// could hold that many pixels.
TEST(SimpleImageJPEG, PreviewsTooShortOrOfAnotherSizeAreRefused) {
    auto real = gradient(24, 16, 4)->compressJPEG(90);
    ASSERT_TRUE(real);
    const std::vector<unsigned char> realBytes(real->data, real->data + real->size);
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        int declaredW, declaredH;
        // A declared size of 0 x 0 means none was stored, so that comparison is skipped. The
        // made-up headers total 94 bytes each: 2048 x 2048 agrees with its declared size and is
        // refused purely because 94 bytes cannot hold 4194304 pixels.
        bool decodes;
    } cases[] = {
        {"the preview as stored", realBytes, 24, 16, true},
        {"without a stored size", realBytes, 0, 0, true},
        {"stored larger than its JPEG", realBytes, 48, 16, false},
        {"stored smaller than its JPEG", realBytes, 24, 8, false},
        {"progressive header of 24320 x 17655", jpegHead(24320, 17655, true), 24320, 17655, false},
        {"the same without a stored size", jpegHead(24320, 17655, true), 0, 0, false},
        {"baseline header of 2048 x 2048", jpegHead(2048, 2048, false), 2048, 2048, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        SimpleImage image(c.bytes.data(), c.bytes.size(), c.declaredW, c.declaredH);
        EXPECT_EQ(image.decompressJPEG(), c.decodes);
        if (c.decodes) {
            EXPECT_EQ(image.width, 24);
            EXPECT_EQ(image.size, 24u * 16u * 4u);
            // The checks that follow apply to refused images, which must keep their original bytes
            // and the declared size.
            continue;
        }
        // Refused before anything was allocated for it; the image is as it was.
        EXPECT_EQ(image.size, c.bytes.size());
        EXPECT_EQ(image.width, c.declaredW);
        EXPECT_EQ(std::memcmp(image.data, c.bytes.data(), c.bytes.size()), 0);
        EXPECT_NE(log.text().find("TurboJPEG Decompress Header ERROR:"), std::string::npos) << log.text();
    }
}

TEST(SimpleImageJPEG, ThreeChannelSourceIsReadAsRGB) {
    auto src = std::make_shared<SimpleImage>(4, 4, 3);
    // The three channels have clearly different values, so reading the source as BGR would swap 10
    // and 100, far outside the tolerance of 3.
    for (int i = 0; i < 16; ++i) {
        src->data[i * 3] = 10;
        src->data[i * 3 + 1] = 240;
        src->data[i * 3 + 2] = 100;
    }
    auto jpeg = src->compressJPEG(95);
    ASSERT_TRUE(jpeg);
    ASSERT_TRUE(jpeg->decompressJPEG());
    // 48 bytes of RGB go in and 4 x 4 x 4 = 64 bytes come out, since decoding gives four channels
    // whatever the source had.
    EXPECT_EQ(jpeg->size, 64u);
    EXPECT_NEAR(jpeg->data[0], 10, 3);
    EXPECT_NEAR(jpeg->data[1], 240, 3);
    EXPECT_NEAR(jpeg->data[2], 100, 3);
}
