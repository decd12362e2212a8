/*
 * Checks pictures decoded through the reader program against the decode in this process. The tests
 * write synthetic pictures to a temporary folder, load them by path through SimpleImage or
 * G3D::Image, and compare the result with the memory decode of the same file or with the pattern
 * drawn. The count of started readers shows that a reader was used and that one load starts at
 * most one. The program path set by setProgram is shared by the whole process, so a test that
 * changes it must set it again before it ends.
 */
#include "PictureReaderProcess.h"
#include "G3D/FileSystem.h"
#include "G3D/Image.h"
#include "G3D/ImageFormat.h"
#include "HangGuard.h"
#include "SimpleImage.h"
#include <FreeImagePlus.h>
#include <gtest/gtest.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>
#include "TempDir.h"

// An imported picture decoded in the reader program comes back pixel for
// pixel as the decode in this process gives it, whatever its format,
// depth or alpha.
TEST(PictureReaderProcess, GivesThePixelsOfTheDecodeInThisProcess) {
    quilltest::TempDir folder("quill-reader-pixels");
    struct Case {
        const char* name;
        FREE_IMAGE_FORMAT format;
        FREE_IMAGE_TYPE type;
        int bpp;
        int flags;
    } cases[] = {
        {"rgba.png", FIF_PNG, FIT_BITMAP, 32, 0},
        {"rgb.png", FIF_PNG, FIT_BITMAP, 24, 0},
        {"grey.png", FIF_PNG, FIT_BITMAP, 8, 0},
        {"rgb16.png", FIF_PNG, FIT_RGB16, 48, 0},
        {"rgba16.png", FIF_PNG, FIT_RGBA16, 64, 0},
        {"grey16.png", FIF_PNG, FIT_UINT16, 16, 0},
        {"photo.jpg", FIF_JPEG, FIT_BITMAP, 24, JPEG_QUALITYGOOD},
        {"rgb.tif", FIF_TIFF, FIT_BITMAP, 24, TIFF_LZW},
        {"rgba16.tif", FIF_TIFF, FIT_RGBA16, 64, TIFF_DEFLATE},
        {"rgba.tga", FIF_TARGA, FIT_BITMAP, 32, 0},
        {"rgb.bmp", FIF_BMP, FIT_BITMAP, 24, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.file(c.name);
        // The odd width makes rows end off a four byte boundary: 67 pixels of 24 bits take 201
        // bytes, which FreeImage pads to 204. A decode that confuses row length with pitch then
        // gives different pixels.
        fipImage image(c.type, 67, 41, unsigned(c.bpp));
        const int bytesPerPixel = c.bpp / 8;
        for (unsigned y = 0; y < 41; ++y) {
            BYTE* row = image.getScanLine(y);
            for (int x = 0; x < 67 * bytesPerPixel; ++x) row[x] = BYTE((x * 7 + int(y) * 13 + (x % 3) * 61) & 255);
        }
        // The pattern above wrote palette indices here. A grey ramp makes index 90 mean grey 90,
        // so the file is a true grey picture.
        if (c.bpp == 8) {
            RGBQUAD* palette = image.getPalette();
            for (int i = 0; i < 256; ++i) palette[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
        }
        ASSERT_TRUE(image.save(c.format, path.c_str(), c.flags));
        std::vector<G3D::uint8> bytes;
        ASSERT_TRUE(G3D::FileSystem::readWholeFile(path, bytes));
        // The reference is a decode of the saved file, not the picture drawn above, because JPEG
        // does not keep the pixels exactly.
        SimpleImage here;
        std::string error;
        ASSERT_TRUE(here.loadFromMemory(bytes.data(), bytes.size(), error)) << error;
        const int before = PictureReaderProcess::readersStarted();
        SimpleImage read(path, error);
        ASSERT_NE(read.data, nullptr) << error;
        // Zero is allowed as well as one, since a reader started for an earlier picture may serve
        // this one.
        EXPECT_LE(PictureReaderProcess::readersStarted() - before, 1);
        ASSERT_EQ(read.width, here.width);
        ASSERT_EQ(read.height, here.height);
        ASSERT_EQ(read.size, here.size);
        EXPECT_EQ(std::memcmp(read.data, here.data, size_t(here.size)), 0);
    }
    // Equal pixels alone would also come from a decode in this process. The count shows that at
    // least one reader was really started.
    EXPECT_GE(PictureReaderProcess::readersStarted(), 1);
}

// Threads importing at once each get a reader of their own: a reader
// shared between two decodes would hand one the other's answer.
TEST(PictureReaderProcess, DecodesAtOnceEachGetTheirOwnPicture) {
    quilltest::HangGuard guard("four threads decoding in readers", std::chrono::seconds(120));
    quilltest::TempDir folder("quill-reader-threads");
    std::vector<std::string> paths;
    // Each picture has its own width and its own fill, so a swapped answer shows in either.
    // Picture 2, for example, is 120 pixels wide and filled with 81.
    for (int i = 0; i < 4; ++i) {
        fipImage image(FIT_BITMAP, unsigned(100 + i * 10), 50, 32);
        for (unsigned y = 0; y < 50; ++y) std::memset(image.getScanLine(y), 40 * i + 1, image.getScanWidth());
        paths.push_back(folder.file("p" + std::to_string(i) + ".png"));
        ASSERT_TRUE(image.save(FIF_PNG, paths.back().c_str()));
    }
    // Each thread appends to its own element, so the strings need no lock. They are read after the
    // join.
    std::vector<std::string> faults(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 10; ++round) {
                // Threads in the same round ask for different pictures: thread 3 takes 3, 0, 1, 2
                // and so on. An answer given to the wrong thread therefore rarely matches by luck.
                const int i = (t + round) % 4;
                std::string error;
                SimpleImage image(paths[size_t(i)], error);
                // All bytes of a picture are equal, so the first one tells the fill whatever the
                // row or channel order.
                if (!image.data || image.width != 100 + i * 10 || image.data[0] != 40 * i + 1)
                    faults[size_t(t)] += paths[size_t(i)] + ": " + error + "; ";
            }
        });
    for (std::thread& t : threads) t.join();
    for (const std::string& fault : faults) EXPECT_EQ(fault, "");
}

// Textures read from files (a model's pictures) are decoded in the reader
// too: the same pixels and format as the decode here, the same refusals,
// and no reader, no texture.
TEST(PictureReaderProcess, TexturesComeFromTheReader) {
    quilltest::TempDir folder("quill-reader-textures");
    struct Case {
        const char* name;
        FREE_IMAGE_TYPE type;
        int bpp;
    } cases[] = {
        {"grey.png", FIT_BITMAP, 8},  {"rgb.png", FIT_BITMAP, 24},   {"rgba.png", FIT_BITMAP, 32},
        {"rgb16.png", FIT_RGB16, 48}, {"float.tif", FIT_RGBAF, 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.file(c.name);
        fipImage image(c.type, 19, 7, unsigned(c.bpp));
        for (unsigned y = 0; y < 7; ++y) {
            BYTE* row = image.getScanLine(y);
            for (unsigned x = 0; x < image.getLine(); ++x) row[x] = BYTE((x * 5 + y * 31) & 255);
        }
        // Arbitrary bytes could form NaN or huge floats, so the float picture gets plain samples
        // instead. They run from 0 to 1.17 (75 + 6 * 7 = 117, over 100), which includes values
        // above one.
        if (c.type == FIT_RGBAF)
            for (unsigned y = 0; y < 7; ++y) {
                auto* samples = reinterpret_cast<float*>(image.getScanLine(y));
                for (unsigned i = 0; i < 19 * 4; ++i) samples[i] = float(i + y * 7) / 100.0f;
            }
        if (c.bpp == 8) {
            RGBQUAD* palette = image.getPalette();
            for (int i = 0; i < 256; ++i) palette[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
        }
        // The last letter of the name picks the format: float.tif ends in f and becomes a TIFF,
        // since PNG cannot store float samples. The others become PNG.
        ASSERT_TRUE(image.save(c.name[std::strlen(c.name) - 1] == 'f' ? FIF_TIFF : FIF_PNG, path.c_str()));
        std::vector<G3D::uint8> bytes;
        ASSERT_TRUE(G3D::FileSystem::readWholeFile(path, bytes));
        const auto here = G3D::Image::fromMemory(bytes.data(), bytes.size(), path);
        const int before = PictureReaderProcess::readersStarted();
        const auto read = G3D::Image::fromFile(path);
        EXPECT_LE(PictureReaderProcess::readersStarted() - before, 1);
        ASSERT_EQ(read->format(), here->format());
        ASSERT_EQ(read->width(), here->width());
        ASSERT_EQ(read->height(), here->height());
        // Compares the bytes that hold pixels and leaves out any padding at the end of a row,
        // whose content is not part of the picture.
        const size_t row = size_t(here->width()) * size_t(here->format()->bytesPerPixel());
        for (int y = 0; y < here->height(); ++y)
            EXPECT_EQ(std::memcmp(read->pixels()->row(y), here->pixels()->row(y), row), 0) << "row " << y;
    }
    const std::string junk = folder.file("junk.png");
    std::FILE* f = std::fopen(junk.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("\x89PNG\r\n\x1a\n but nothing after", f);
    std::fclose(f);
    // Both stay empty if nothing is thrown. That is why the reason from memory is checked to be
    // non-empty before the two are compared: two missing errors would also be equal.
    std::string here, read;
    try {
        G3D::Image::fromMemory("\x89PNG\r\n\x1a\n but nothing after", 27, junk);
    } catch (const G3D::Image::Error& e) {
        here = e.reason;
    }
    try {
        G3D::Image::fromFile(junk);
    } catch (const G3D::Image::Error& e) {
        read = e.reason;
        EXPECT_EQ(e.filename, junk);
    }
    EXPECT_FALSE(here.empty());
    EXPECT_EQ(read, here);

    // The destructor runs on every way out of the test, a failed ASSERT included, so the path of
    // the missing reader does not stay set for later tests.
    struct Restore {
        ~Restore() { PictureReaderProcess::setProgram(""); }
    } restore;
    // The picture rgb.png was written and decoded in the loop above, so a refusal now comes from
    // the missing reader and not from the file.
    PictureReaderProcess::setProgram(folder.file("no-such-reader"));
    std::string missing;
    try {
        G3D::Image::fromFile(folder.file("rgb.png"));
    } catch (const G3D::Image::Error& e) {
        missing = e.reason;
    }
    EXPECT_EQ(missing, "The image could not be decoded: no child process could be started (No such file or directory) "
                       "for the picture reader QuillmerePictureReader. Install the program again, so that the reader "
                       "is beside it.");
    // SimpleImage reports through the string and a null data pointer where G3D::Image throws. Both
    // must give the same reason.
    std::string error;
    SimpleImage image(folder.file("rgb.png"), error);
    EXPECT_EQ(image.data, nullptr);
    EXPECT_EQ(error, missing);
}

// A fully opaque 32-bit picture, what most programs and screenshots save,
// opens as fast as any other: its rows are converted without asking the
// decoder about transparency again for each one.
TEST(PictureReaderProcess, OpaquePicturesOfEveryKindOpenInTime) {
    quilltest::TempDir folder("quill-reader-opaque");
    // Large enough for a cost paid per row to show: 2048 rows and 16 MiB of decoded pixels.
    constexpr unsigned side = 2048;
    fipImage image(FIT_BITMAP, side, side, 32);
    for (unsigned y = 0; y < side; ++y) {
        BYTE* row = image.getScanLine(y);
        for (unsigned x = 0; x < side; ++x) {
            row[x * 4 + FI_RGBA_RED] = BYTE(x);
            row[x * 4 + FI_RGBA_GREEN] = BYTE(y);
            row[x * 4 + FI_RGBA_BLUE] = BYTE(x ^ y);
            row[x * 4 + FI_RGBA_ALPHA] = 255;
        }
    }
    // An uncompressed 32-bit DDS, which FreeImage reads but does not write.
    auto writeDds = [&](const std::string& path) {
        // One word more than the file needs. The 31 words written below are the 124 bytes named in
        // the first one, and with the four byte magic the pixels start at offset 128.
        std::vector<G3D::uint32> header(32, 0);
        header[0] = 124;                      // header size
        header[1] = 0x1 | 0x2 | 0x4 | 0x1000; // caps, height, width, pixel format
        header[2] = side;
        header[3] = side;
        // Bytes in a row: 2048 * 4 = 8192, without padding.
        header[4] = side * 4;
        header[18] = 32;         // pixel format size
        header[19] = 0x40 | 0x1; // RGB with alpha
        header[21] = 32;
        // The masks for red, green, blue and alpha describe little-endian words whose bytes lie as
        // blue, green, red, alpha. That is FreeImage's order on such machines, so the scan lines
        // are written without conversion.
        header[22] = 0x00ff0000;
        header[23] = 0x0000ff00;
        header[24] = 0x000000ff;
        header[25] = 0xff000000;
        header[26] = 0x1000; // a texture
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) return false;
        bool ok = std::fwrite("DDS ", 1, 4, f) == 4 && std::fwrite(header.data(), 4, 31, f) == 31;
        for (unsigned y = 0; ok && y < side; ++y) ok = std::fwrite(image.getScanLine(side - 1 - y), 4, side, f) == side;
        // The file is closed even after a failed write, and the result of closing counts because
        // buffered bytes may fail only then.
        return std::fclose(f) == 0 && ok;
    };
    const struct {
        const char* name;
        FREE_IMAGE_FORMAT format;
    } cases[] = {{"opaque.png", FIF_PNG},
                 {"opaque.tga", FIF_TARGA},
                 {"opaque.tif", FIF_TIFF},
                 {"opaque.bmp", FIF_BMP},
                 {"opaque.dds", FIF_DDS}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.file(c.name);
        ASSERT_TRUE(c.format == FIF_DDS ? writeDds(path) : bool(image.save(c.format, path.c_str())));
        std::string error;
        // Created after the file is written, so the time to save it does not count against the
        // limit.
        quilltest::HangGuard guard(std::string("opening ") + c.name, std::chrono::seconds(20));
        SimpleImage read(path, error);
        ASSERT_NE(read.data, nullptr) << error;
        ASSERT_EQ(read.width, int(side));
        ASSERT_EQ(read.height, int(side));
        // The offsets below step four bytes a pixel, so a picture reduced to three channels must
        // stop the test here.
        ASSERT_EQ(read.channels(), 4);
        // Rows top-down, in the decoder's byte order, every pixel opaque.
        for (unsigned y : {0u, 1u, 777u, side - 1}) {
            const unsigned char* px = read.data + size_t(y) * side * 4;
            const unsigned fileRow = side - 1 - y;
            for (unsigned x : {0u, 5u, 1500u, side - 1}) {
                EXPECT_EQ(px[x * 4 + FI_RGBA_RED], BYTE(x)) << x << "," << y;
                EXPECT_EQ(px[x * 4 + FI_RGBA_GREEN], BYTE(fileRow)) << x << "," << y;
                EXPECT_EQ(px[x * 4 + FI_RGBA_BLUE], BYTE(x ^ fileRow)) << x << "," << y;
                EXPECT_EQ(px[x * 4 + FI_RGBA_ALPHA], 255) << x << "," << y;
            }
        }
    }
}
