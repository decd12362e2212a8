#include "Layer.h"
#include "G3D/Image.h"
#include "G3D/ImageDeclaredSize.h"
#include "HangGuard.h"
#include "HostileImageBytes.h"
#include "PeakMemory.h"
#include "SimpleImage.h"
#include <FreeImagePlus.h>
#include <gtest/gtest.h>
#include <csignal>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>
#include <zlib.h>
#include "TempDir.h"
#include "QuillTestPaths.h"

namespace fs = std::filesystem;

namespace {

class SimpleImageFile : public ::testing::Test {
protected:
    void SetUp() override { dir = folder.path(); }

    // Runs Pillow with the folder as argv[1]; returns what it prints.
    std::string python(const std::string& body) {
        const fs::path script = dir / "script.py";
        std::ofstream(script) << "import sys, os\nfrom PIL import Image\nd = sys.argv[1]\n" << body;
        FILE* p = popen((std::string(QUILL_SYSTEM_PYTHON) + " " + script.string() + " " + dir.string()).c_str(), "r");
        std::string out;
        char buf[256];
        while (p && fgets(buf, sizeof buf, p)) out += buf;
        if (p) {
            EXPECT_EQ(pclose(p), 0) << body;
        }
        return out;
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }

    quilltest::TempDir folder{"quill-image-files"};
    fs::path dir;
};

std::vector<unsigned char> pixel(const SimpleImage& img, int x, int y) {
    const unsigned char* p = img.data + (size_t(y) * img.width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

using Bytes = std::vector<unsigned char>;

} // namespace

// Files load as BGRA; the swap the layer import applies must bring back red.
TEST_F(SimpleImageFile, RedPngStaysRedAfterTheImportSwap) {
    python("Image.new('RGB', (3, 2), (255, 0, 0)).save(os.path.join(d, 'red.png'))\n");
    SimpleImage img(path("red.png"));
    ASSERT_EQ(img.width, 3);
    ASSERT_EQ(img.height, 2);
    ASSERT_EQ(img.size, 24u);
    EXPECT_EQ(pixel(img, 0, 0), (Bytes{0, 0, 255, 255}));
    img.bgraToRgba();
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(pixel(img, x, y), (Bytes{255, 0, 0, 255})) << x << "," << y;
}

TEST_F(SimpleImageFile, RowsComeTopDownWithAlpha) {
    python("im = Image.new('RGBA', (2, 3), (10, 20, 30, 255))\n"
           "im.putpixel((1, 0), (200, 100, 50, 128))\n"
           "im.putpixel((0, 2), (0, 0, 255, 0))\n"
           "im.save(os.path.join(d, 'rows.png'))\n"
           "Image.new('RGB', (4, 1), (10, 20, 30)).save(os.path.join(d, 'rgb.bmp'))\n");
    SimpleImage img(path("rows.png"));
    ASSERT_EQ(img.size, 24u);
    EXPECT_EQ(pixel(img, 0, 0), (Bytes{30, 20, 10, 255}));
    EXPECT_EQ(pixel(img, 1, 0), (Bytes{50, 100, 200, 128}));
    EXPECT_EQ(pixel(img, 0, 2), (Bytes{255, 0, 0, 0}));

    // 24-bit files get opaque alpha; the first byte is the file's blue.
    SimpleImage rgb(path("rgb.bmp"));
    ASSERT_EQ(rgb.size, 16u);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(pixel(rgb, x, 0), (Bytes{30, 20, 10, 255}));
}

TEST_F(SimpleImageFile, UnreadableInputGivesAnEmptyImage) {
    std::ofstream(path("junk.png")) << "not an image";
    std::ofstream(path("empty.png"));
    for (const char* name : {"missing.png", "junk.png", "empty.png"}) {
        SimpleImage img(path(name));
        EXPECT_EQ(img.data, nullptr) << name;
        EXPECT_EQ(img.size, 0u) << name;
        EXPECT_EQ(img.width, 0) << name;
        EXPECT_EQ(img.height, 0) << name;
    }
    SimpleImage fromMemory;
    const unsigned char junk[] = {0x89, 'P', 'N', 'G', 0, 0};
    EXPECT_FALSE(fromMemory.loadFromMemory(junk, sizeof junk));
    EXPECT_EQ(fromMemory.data, nullptr);
    EXPECT_FALSE(fromMemory.loadFromMemory(nullptr, 0));
}

// One rule for every PNG: the samples are the colours, gAMA or not (as in
// Pillow and most painting programs); 16-bit samples keep their high byte.
TEST_F(SimpleImageFile, EveryPngKindGivesItsSamplesWhateverItsGamma) {
    const std::string cmd =
        std::string(QUILL_SYSTEM_PYTHON) + " " + QUILL_TEST_SCRIPTS_DIR + "/png_fixtures.py " + dir.string();
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    int files = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        ++files;
        std::string error;
        SimpleImage img(entry.path().string(), error);
        ASSERT_EQ(img.width, 4) << error;
        ASSERT_EQ(img.height, 1);
        EXPECT_EQ(error, "");
        const unsigned char samples[4] = {0, 40, 128, 200};
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(pixel(img, x, 0), (Bytes{samples[x], samples[x], samples[x], 255})) << "pixel " << x;
    }
    EXPECT_EQ(files, 27);
}

TEST_F(SimpleImageFile, AnImageThatGivesNoPixelsSaysWhy) {
    // Signed 16-bit grey: FreeImage reads it, we have no colours for it.
    fipImage signedGrey(FIT_INT16, 2, 2, 16);
    ASSERT_TRUE(signedGrey.save(path("signed.tif").c_str()));
    std::ofstream(path("junk.png")) << "not an image";
    struct Case {
        const char* name;
        const char* reason;
    } cases[] = {
        {"signed.tif", "The image holds signed 16-bit grey pixels, which cannot be converted to colours."},
        {"junk.png", "The file is not an image of a kind we read."},
        {"missing.png", "The file does not exist."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        SimpleImage img(path(c.name), error);
        EXPECT_EQ(img.data, nullptr);
        EXPECT_EQ(error, c.reason);
    }
    // The layer import passes the reason on.
    Layer layer("Import", LayerType::Bitmap);
    std::string error;
    EXPECT_FALSE(layer.importImageFile(path("signed.tif"), error));
    EXPECT_EQ(error, std::string("Image File Import Failed: 'signed.tif'. ") + cases[0].reason + "\n");
}

// A header is a few bytes; the image it declares can be gigabytes. What no
// canvas could take, and what the file's bytes could not hold, is refused
// before anything is decoded.
TEST_F(SimpleImageFile, SmallFilesDeclaringLargeImagesAreRefused) {
    auto le = [](Bytes& b, uint32_t v, int n) {
        // Widths past four bytes are zero-filled.
        for (int i = 0; i < n; ++i) b.push_back((unsigned char)(i < 4 ? v >> (8 * i) : 0));
    };
    auto be = [](Bytes& b, uint32_t v) {
        for (int i = 3; i >= 0; --i) b.push_back((unsigned char)(v >> (8 * i)));
    };
    auto bmp = [&](uint32_t w, uint32_t h) {
        Bytes b = {'B', 'M'};
        le(b, 54, 4);
        le(b, 0, 4);
        le(b, 54, 4);
        le(b, 40, 4);
        le(b, w, 4);
        le(b, h, 4);
        le(b, 1, 2);
        le(b, 24, 2);
        le(b, 0, 4);
        le(b, 0, 4 * 5);
        return b;
    };
    const auto pngOf = [&](uint32_t side) {
        Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
        be(png, side);
        be(png, side);
        png.insert(png.end(), {8, 6, 0, 0, 0}); // depth, RGBA, no interlace
        be(png, uint32_t(crc32(0, png.data() + 12, 17)));
        const Bytes idat = {'I', 'D', 'A', 'T', 0x78, 0x9C, 0x63, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01};
        be(png, uint32_t(idat.size() - 4));
        png.insert(png.end(), idat.begin(), idat.end());
        be(png, uint32_t(crc32(0, idat.data(), uInt(idat.size()))));
        png.insert(png.end(), {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82});
        return png;
    };
    const Bytes png = pngOf(20000);
    Bytes gif = {'G', 'I', 'F', '8', '9',  'a',  0xFE, 0xFF, 0xFB, 0x06, 0,    0,    0,   0x2C,
                 0,   0,   0,   0,   0xFE, 0xFF, 0xFB, 0x06, 0,    2,    0x02, 0x00, 0x3B};
    Bytes tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 0, 100, 0, 24, 0};
    const std::string ppmText = "P6 4000 4000 255\n0123456789";
    Bytes ppm(ppmText.begin(), ppmText.end());
    // 25 bytes that FreeImage decodes into 2.4 GB, a little more each second.
    const std::string deepPpmText = "P6\n20000 20000\n65535\n\1\2\3";
    Bytes deepPpm(deepPpmText.begin(), deepPpmText.end());
    // A progressive JPEG: quantisation and Huffman tables, frame, first
    // scan, no data.
    Bytes jpeg = {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43, 0x00};
    jpeg.insert(jpeg.end(), 64, 1);
    jpeg.insert(jpeg.end(), {0xFF, 0xC4, 0x00, 0x14, 0x00, 1});
    jpeg.insert(jpeg.end(), 15, 0);
    jpeg.insert(jpeg.end(), {0, 0xFF, 0xC2, 0x00, 0x0B, 8, 0x44, 0xF7, 0x5F, 0x00, 1, 1,    0x11,
                             0, 0xFF, 0xDA, 0x00, 0x08, 1, 1,    0x00, 0,    0,    0, 0xFF, 0xD9});
    const std::string tooShort = "The file is too short for an image of ";
    struct Case {
        const char* what;
        Bytes bytes;
        std::string reason;
    } cases[] = {
        {"BMP of 268435455 x 2", bmp(268435455, 2),
         "The image of 268435455 x 2 pixels is wider or taller than the largest canvas (4194304 pixels a side)."},
        // Sides a canvas takes, but more pixels than it holds.
        {"PNG of 30000 x 30000", pngOf(30000),
         "The image of 30000 x 30000 pixels has more pixels than the largest canvas holds (536 million pixels)."},
        {"BMP of 1000 x 1000", bmp(1000, 1000), tooShort + "1000 x 1000 pixels."},
        {"PNG of 20000 x 20000", png, tooShort + "20000 x 20000 pixels."},
        // Kinds image files are not read in are refused before their size.
        {"GIF of 65534 x 1787", gif, "The file is not an image of a kind we read."},
        {"TGA of 100 x 100", tga, tooShort + "100 x 100 pixels."},
        {"PPM of 4000 x 4000", ppm, "The file is not an image of a kind we read."},
        {"PPM of 20000 x 20000 at 16 bits", deepPpm, "The file is not an image of a kind we read."},
        {"JPEG of 24320 x 17655", jpeg, tooShort + "24320 x 17655 pixels."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SimpleImage img;
        std::string error;
        EXPECT_FALSE(img.loadFromMemory(c.bytes.data(), c.bytes.size(), error));
        EXPECT_EQ(error, c.reason);
        EXPECT_EQ(img.data, nullptr);
    }
    // The import of such a file into a layer says so.
    std::ofstream(path("wide.bmp"), std::ios::binary)
        .write(reinterpret_cast<const char*>(cases[0].bytes.data()), std::streamsize(cases[0].bytes.size()));
    Layer layer("Import", LayerType::Bitmap);
    std::string error;
    EXPECT_FALSE(layer.importImageFile(path("wide.bmp"), error));
    EXPECT_EQ(error, "Image File Import Failed: 'wide.bmp'. " + cases[0].reason + "\n");
}

// A short file ending in the TGA 2.0 footer's signature is taken for a TGA;
// its header is read by us, since FreeImage's header-only load of such a
// file acts on a footer it could not read (left from the last TGA loaded).
TEST_F(SimpleImageFile, ShortFilesEndingInTheTgaSignatureAreRefusedByTheirHeader) {
    const std::string footer = std::string(8, '\0') + "TRUEVISION-XFILE." + std::string(1, '\0');
    // A 1 x 1 true-colour TGA with its footer loads first.
    std::string good = std::string("\0\0\2", 3) + std::string(9, '\0') + std::string("\1\0\1\0\x18\0", 6);
    good += std::string("\x10\x20\x30", 3) + footer;
    SimpleImage first;
    std::string error;
    ASSERT_TRUE(first.loadFromMemory(reinterpret_cast<const unsigned char*>(good.data()), good.size(), error)) << error;
    EXPECT_EQ(first.width, 1);
    // 23 bytes: the signature lands on the header's fields.
    const std::string tail = std::string("\0\0", 2) + "TRUEVISION-XFILE." + std::string(1, '\0');
    struct Case {
        const char* what;
        unsigned char type;
        std::string reason;
    } cases[] = {
        {"an image type FreeImage lacks", 0x25, "The image could not be decoded."},
        {"true colour", 2, "The file is too short for an image of 20297 x 11598 pixels."},
        {"run-length true colour", 10, "The file is too short for an image of 20297 x 11598 pixels."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string bytes = std::string("\0\0", 2) + char(c.type) + tail;
        SimpleImage img;
        error.clear();
        EXPECT_FALSE(img.loadFromMemory(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), error));
        EXPECT_EQ(error, c.reason);
        EXPECT_EQ(img.data, nullptr);
    }
}

// FreeImage's Targa reader takes a true-colour file's pixels from right after
// its id, colour map or not, and wrote the packets it read there past the
// image; it copies a 15-bit postage stamp's rows into a narrower picture.
// The heap damage showed only in later loads, so the files go one after
// another here; each is refused by its header, and a Targa with a whole
// postage stamp still loads.
TEST_F(SimpleImageFile, TargasFreeImageWouldWritePastAreRefusedByTheirHeader) {
    const auto header = [](uint8_t kind, uint8_t w, uint8_t h, uint8_t depth, uint8_t mapEntries) {
        return Bytes{0, uint8_t(mapEntries ? 1 : 0), kind, 0, 0, mapEntries, 0, 24, 0, 0, 0, 0, w, 0, h, 0, depth, 0};
    };
    // A version 2 footer whose extension area points at a w x h stamp.
    const auto withStamp = [](Bytes body, uint8_t w, uint8_t h, size_t stampBytes) {
        const size_t stamp = body.size();
        body.insert(body.end(), {w, h});
        body.insert(body.end(), stampBytes, 0x5A);
        const size_t area = body.size();
        body.resize(area + 495, 0);
        body[area] = 0xEF, body[area + 1] = 1;
        body[area + 486] = uint8_t(stamp), body[area + 487] = uint8_t(stamp >> 8);
        body.insert(body.end(), {uint8_t(area), uint8_t(area >> 8), 0, 0, 0, 0, 0, 0});
        const char signature[] = "TRUEVISION-XFILE.";
        body.insert(body.end(), signature, signature + 18);
        return body;
    };
    // Its colour map, read as packets, gives 128 pixels of the 96.
    Bytes mapRead = header(10, 1, 96, 24, 4);
    for (int i = 0; i < 3; ++i) mapRead.insert(mapRead.end(), {0xFF, 0xBE, 1, 0});
    mapRead.insert(mapRead.end(), {0xDF, 1, 2, 3});
    mapRead.insert(mapRead.end(), 400, 0);
    Bytes picture15 = header(2, 4, 4, 15, 0);
    picture15.insert(picture15.end(), 4 * 4 * 2, 0x33);
    struct Case {
        const char* what;
        Bytes bytes;
        std::string reason;
    } cases[] = {
        {"packets read from the colour map", mapRead,
         "The file is damaged: a part its header announces reaches past the end of the file."},
        {"a 15-bit postage stamp", withStamp(picture15, 16, 16, 16 * 16 * 2), "The image could not be decoded."},
    };
    for (int round = 0; round < 3; ++round)
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            SimpleImage img;
            std::string error;
            EXPECT_FALSE(img.loadFromMemory(c.bytes.data(), c.bytes.size(), error));
            EXPECT_EQ(error, c.reason);
            EXPECT_EQ(img.data, nullptr);
        }
    Bytes picture = header(2, 2, 2, 24, 0);
    for (int i = 0; i < 4; ++i) picture.insert(picture.end(), {0x10, 0x20, 0x30});
    const Bytes good = withStamp(picture, 1, 1, 3);
    SimpleImage img;
    std::string error;
    ASSERT_TRUE(img.loadFromMemory(good.data(), good.size(), error)) << error;
    EXPECT_EQ(img.width, 2);
    EXPECT_EQ(pixel(img, 1, 1), (std::vector<unsigned char>{0x10, 0x20, 0x30, 255}));
}

TEST_F(SimpleImageFile, SaveAndLoadAgreeWithPillow) {
    // BGRA bytes written as they are come out as the right colours.
    SimpleImage img(2, 2, 4);
    const unsigned char bgra[16] = {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 10, 20, 30, 40};
    std::memcpy(img.data, bgra, 16);
    ASSERT_TRUE(img.saveImage(path("out.png")));
    EXPECT_EQ(python("im = Image.open(os.path.join(d, 'out.png'))\nprint(im.mode, list(im.getdata()))\n"),
              "RGBA [(255, 0, 0, 255), (0, 255, 0, 255), (0, 0, 255, 255), (30, 20, 10, 40)]\n");

    SimpleImage back(path("out.png"));
    ASSERT_EQ(back.size, 16u);
    EXPECT_EQ(std::memcmp(back.data, bgra, 16), 0);
    ASSERT_TRUE(back.saveImage(path("again.png")));
    SimpleImage again(path("again.png"));
    EXPECT_EQ(std::memcmp(again.data, bgra, 16), 0);

    // Three channels go out as 24-bit BGR.
    SimpleImage rgb(2, 1, 3);
    const unsigned char bgr[6] = {255, 0, 0, 0, 128, 255};
    std::memcpy(rgb.data, bgr, 6);
    ASSERT_TRUE(rgb.saveImage(path("out.bmp")));
    EXPECT_EQ(python("im = Image.open(os.path.join(d, 'out.bmp'))\nprint(im.mode, list(im.getdata()))\n"),
              "RGB [(0, 0, 255), (255, 128, 0)]\n");
}

// The size checks refuse only what cannot be: small files of every kind
// Pillow writes still load.
TEST_F(SimpleImageFile, SmallFilesOfEveryKindStillLoad) {
    python("im = Image.new('RGBA', (7, 5))\n"
           "for y in range(5):\n"
           "    for x in range(7): im.putpixel((x, y), (x * 36, y * 50, x * y, 255))\n"
           "rgb = im.convert('RGB')\n"
           "p = lambda n: os.path.join(d, n)\n"
           "rgb.save(p('rgb.bmp')); im.save(p('rgba.bmp')); rgb.convert('1').save(p('mono.bmp'))\n"
           "rgb.convert('P', palette=Image.ADAPTIVE, colors=8).save(p('palette.bmp'))\n"
           "im.save(p('raw.tga')); rgb.save(p('rle.tga'), compression='tga_rle')\n"
           "im.save(p('rgba-rle.tga'), compression='tga_rle')\n"
           "rgb.convert('L').save(p('grey-rle.tga'), compression='tga_rle')\n"
           "rgb.convert('P', palette=Image.ADAPTIVE, colors=8).save(p('palette-rle.tga'), compression='tga_rle')\n"
           "im.save(p('rgba.png')); rgb.convert('1').save(p('mono.png'))\n"
           "rgb.convert('L').save(p('grey.pgm')); rgb.save(p('rgb.ppm')); rgb.convert('1').save(p('mono.pbm'))\n"
           "rgb.save(p('base.jpg')); rgb.save(p('prog.jpg'), progressive=True)\n"
           "rgb.convert('P', palette=Image.ADAPTIVE, colors=8).save(p('still.gif'))\n"
           "rgb.save(p('lzw.tif'), compression='tiff_lzw'); im.save(p('icon.ico'), sizes=[(7, 5)])\n"
           "im.save(p('lossless.webp'), lossless=True); rgb.save(p('lossy.webp'), quality=80)\n");
    int files = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() == ".py") continue;
        SCOPED_TRACE(entry.path().filename().string());
        ++files;
        std::string error;
        SimpleImage img(entry.path().string(), error);
        // Image files are read in PNG, JPEG, TGA, TIFF, BMP, DDS, WebP and
        // OpenEXR; the others are texture formats only.
        const std::string ext = entry.path().extension().string();
        if (ext == ".gif" || ext == ".ico" || ext == ".pgm" || ext == ".ppm" || ext == ".pbm") {
            EXPECT_EQ(error, "The file is not an image of a kind we read.");
            EXPECT_EQ(img.data, nullptr);
            continue;
        }
        EXPECT_EQ(error, "");
        EXPECT_EQ(img.width, 7);
        EXPECT_EQ(img.height, 5);
    }
    EXPECT_EQ(files, 21);
}

// A write that fails midway (here: the file size limit, as a full disk
// would) leaves the old file as it was and nothing beside it.
TEST_F(SimpleImageFile, AFailedSaveKeepsTheOldFile) {
    SimpleImage img(64, 64, 4);
    for (G3D::uint64 i = 0; i < img.size; ++i) img.data[i] = (unsigned char)(i * 2654435761u >> 13);
    Layer layer("Noise", LayerType::Bitmap);
    layer.setPixels(img.data, 64, 64);
    layer.generateBoundingBox();
    const std::string old = "the picture that was there";
    struct Limit {
        rlimit saved{};
        void (*handler)(int) = nullptr;
        Limit() {
            getrlimit(RLIMIT_FSIZE, &saved);
            handler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit small = saved;
            small.rlim_cur = 300;
            setrlimit(RLIMIT_FSIZE, &small);
        }
        ~Limit() {
            setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, handler);
        }
    };
    const std::function<bool(const std::string&)> saves[] = {
        [&](const std::string& p) { return img.saveImage(p); },
        [&](const std::string& p) { return layer.saveImage(p, true); },
    };
    for (const auto& save : saves) {
        for (const char* name : {"keep.png", "keep.tif", "keep.bmp"}) {
            SCOPED_TRACE(name);
            std::ofstream(path(name), std::ios::binary | std::ios::trunc) << old;
            bool saved = true;
            {
                Limit limit;
                saved = save(path(name));
            }
            EXPECT_FALSE(saved);
            std::ifstream in(path(name), std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), old);
            EXPECT_FALSE(fs::exists(path(name) + ".temp"));
            // Without the limit the same save replaces the file.
            EXPECT_TRUE(save(path(name)));
            EXPECT_GT(fs::file_size(path(name)), 300u);
        }
    }
}

TEST_F(SimpleImageFile, ToFreeImageFlipsRows) {
    SimpleImage img(3, 2, 4);
    for (int i = 0; i < 24; ++i) img.data[i] = (unsigned char)i;
    std::unique_ptr<fipImage> bitmap(img.toFreeImage());
    ASSERT_TRUE(bitmap->isValid());
    EXPECT_EQ(bitmap->getWidth(), 3u);
    EXPECT_EQ(bitmap->getHeight(), 2u);
    EXPECT_EQ(bitmap->getBitsPerPixel(), 32u);
    EXPECT_EQ(std::memcmp(bitmap->getScanLine(0), img.data + 12, 12), 0);
    EXPECT_EQ(std::memcmp(bitmap->getScanLine(1), img.data, 12), 0);

    std::unique_ptr<fipImage> rgb(SimpleImage(3, 2, 3).toFreeImage());
    EXPECT_EQ(rgb->getBitsPerPixel(), 24u);
    std::unique_ptr<fipImage> none(SimpleImage().toFreeImage());
    EXPECT_FALSE(none->isValid());
}

TEST_F(SimpleImageFile, SaveRefusesWhatItCannotWrite) {
    SimpleImage img(2, 2, 4);
    img.clear();
    EXPECT_FALSE(img.saveImage(path("noextension")));
    EXPECT_FALSE(img.saveImage(path("picture.unknownext")));
    EXPECT_FALSE(fs::exists(path("noextension")));
    EXPECT_FALSE(fs::exists(path("picture.unknownext")));
    EXPECT_FALSE(SimpleImage().saveImage(path("nothing.png")));
    EXPECT_FALSE(img.saveImage(path("no/such/folder/a.png")));
}

// Bytes that crashed, hung or exhausted the decoders beneath this reader
// (an icon, a Radiance picture and a layered image under any name, a cut
// OpenEXR header, a PNG chunk of 2 GB) are refused with a reason before any
// decoder sees them.
TEST_F(SimpleImageFile, BytesThatBrokeTheDecodersAreRefusedBeforeDecoding) {
    python("im = Image.new('RGB', (8, 8), (255, 0, 0))\n"
           "im.save(os.path.join(d, 'small.png'))\n"
           "b = open(os.path.join(d, 'small.png'), 'rb').read()\n"
           "end = b.rindex(b'IEND') - 4\n"
           "huge = (0x7FFF0000).to_bytes(4, 'big') + b'tEXtdate:modify\\x002026'\n"
           "open(os.path.join(d, 'huge-chunk.png'), 'wb').write(b[:end] + huge + b[end:])\n");
    std::ifstream in(path("huge-chunk.png"), std::ios::binary);
    const Bytes png((std::istreambuf_iterator<char>(in)), {});
    const Bytes ico = {0,    0, 1,    0,    1,    0,    0x60, 0x70, 0,    0,    0x12, 0x10, 0,    4,    0,    0,
                       0,    0, 0x16, 0,    0,    0,    0x28, 0,    0,    0,    4,    0,    0,    0,    2,    0,
                       0,    0, 1,    0x94, 0,    0x20, 0,    0,    0,    0,    0xFF, 0xFF, 0xFF, 0x49, 0x49, 0x49,
                       0x49, 0, 0,    0x4D, 0x4D, 0x4D, 0,    0xFF, 0x2F, 0x2A, 0,    0,    0,    0};
    const Bytes psd = {'8', 'B', 'P', 'S', 0, 1, 0xFF, 0xFF, 1, 0, 0, 0, 0, 1, 0, 0, 0, 6, 0, 0,
                       0,   6,   0,   16,  0, 0, 0,    0,    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    const std::string hdr = "#?\nFORMAT=32-bit_rle_rgbe\n\n-Y 11111111111111113111 +X 4\n3";
    const std::string damaged = "The file is damaged: a part its header announces reaches past the end of the file.";
    const std::string notRead = "The file is not an image of a kind we read.";
    struct Case {
        const char* what;
        Bytes bytes;
        std::string reason;
    } cases[] = {
        {"icon content", ico, notRead},
        {"eight bytes of OpenEXR header", {0x76, 0x2F, 0x31, 0x01, 2, 0, 0, 0}, damaged},
        {"16-bit layered-image content", psd, notRead},
        {"a Radiance picture 20 digits high", Bytes(hdr.begin(), hdr.end()), notRead},
        {"a PNG chunk of 2 GB after the image data", png, damaged},
        // OpenEXR read the channel list to its end, then an attribute of
        // 0x70000000 bytes for ever.
        {"an OpenEXR channel list ending before its declared size", quilltest::exrChannelListEndingEarly(), damaged},
    };
    quilltest::HangGuard guard("refusing bytes that broke the decoders", std::chrono::seconds(60));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A refusal costs memory in proportion to the file, not to what it declares.
        PeakMemory peak;
        SimpleImage img;
        std::string error;
        EXPECT_FALSE(img.loadFromMemory(c.bytes.data(), c.bytes.size(), error));
        EXPECT_EQ(error, c.reason);
        EXPECT_EQ(img.data, nullptr);
        EXPECT_LT(peak.grownBy(), uint64_t(64) << 20);
    }
    // The PNG without its extra chunk loads.
    SimpleImage small(path("small.png"));
    EXPECT_EQ(small.width, 8);
}

// A bitmap of few bits a pixel is converted straight into the image's
// colours: memory peaks at the colours, not at the colours twice (a 48 KB
// 1-bit PNG of 20000 x 20000 took 3.14 GB, past the 2 GB buffer bound).
TEST_F(SimpleImageFile, FewBitsAPixelTakeTheColoursOnce) {
    if (sanitizedHeap()) GTEST_SKIP() << "the sanitizer's heap keeps freed blocks";
    constexpr uint32_t side = 8000;
    const auto be = [](Bytes& b, uint32_t v) {
        for (int i = 3; i >= 0; --i) b.push_back((unsigned char)(v >> (8 * i)));
    };
    const auto chunk = [&](Bytes& png, const char* type, const Bytes& data) {
        be(png, uint32_t(data.size()));
        Bytes body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        png.insert(png.end(), body.begin(), body.end());
        be(png, uint32_t(crc32(0, body.data(), uInt(body.size()))));
    };
    // Grey, one bit: rows of a filter byte and 1000 bytes, black but a
    // white first pixel in each row.
    Bytes rows;
    for (uint32_t y = 0; y < side; ++y) {
        rows.push_back(0);
        rows.push_back(0x80);
        rows.insert(rows.end(), side / 8 - 1, 0);
    }
    uLongf packedSize = compressBound(uLong(rows.size()));
    Bytes packed(packedSize);
    ASSERT_EQ(compress2(packed.data(), &packedSize, rows.data(), uLong(rows.size()), 9), Z_OK);
    packed.resize(packedSize);
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    be(header, side);
    be(header, side);
    header.insert(header.end(), {1, 0, 0, 0, 0});
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", {});
    rows = Bytes();
    const uint64_t colours = uint64_t(side) * side * 4;
    SimpleImage img;
    std::string error;
    PeakMemory peak;
    ASSERT_TRUE(img.loadFromMemory(png.data(), png.size(), error)) << error;
    EXPECT_LT(peak.grownBy(), colours + colours / 4) << "for " << colours << " bytes of colours";
    EXPECT_EQ(img.width, int(side));
    EXPECT_EQ(pixel(img, 0, 0), (std::vector<unsigned char>{255, 255, 255, 255}));
    EXPECT_EQ(pixel(img, 1, 0), (std::vector<unsigned char>{0, 0, 0, 255}));
    EXPECT_EQ(pixel(img, 0, int(side) - 1), (std::vector<unsigned char>{255, 255, 255, 255}));
}

// Each scan of a progressive JPEG is a pass over the whole image, so a file
// repeating its scans is refused by their count before it is decoded (2048 x
// 2048 in 20000 scans took 97 s); one of an encoder's own scans loads.
TEST_F(SimpleImageFile, JpegsOfMoreScansThanAnyEncoderWritesAreRefused) {
    python("im = Image.new('RGB', (64, 64), (40, 120, 200))\n"
           "im.save(os.path.join(d, 'progressive.jpg'), progressive=True, quality=90)\n");
    std::ifstream in(path("progressive.jpg"), std::ios::binary);
    const Bytes jpeg((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GT(jpeg.size(), 4u);
    // The last scan, from its marker to the end-of-image marker.
    size_t last = 0;
    for (size_t i = 0; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) last = i;
    ASSERT_GT(last, 0u);
    const Bytes scan(jpeg.begin() + long(last), jpeg.end() - 2);
    const auto repeated = [&](size_t times) {
        Bytes out(jpeg.begin(), jpeg.end() - 2);
        for (size_t i = 0; i < times; ++i) out.insert(out.end(), scan.begin(), scan.end());
        out.insert(out.end(), {0xFF, 0xD9});
        return out;
    };
    const uint64_t scans = G3D::jpegScanCount(jpeg.data(), jpeg.size());
    EXPECT_GE(scans, 2u);
    quilltest::HangGuard guard("refusing a JPEG of many scans", std::chrono::seconds(60));
    const Bytes many = repeated(G3D::maxJpegScans + 1 - scans);
    EXPECT_EQ(G3D::jpegScanCount(many.data(), many.size()), G3D::maxJpegScans + 1);
    SimpleImage img;
    std::string error;
    EXPECT_FALSE(img.loadFromMemory(many.data(), many.size(), error));
    EXPECT_EQ(error, "The JPEG image has 501 scans; pictures have at most 500, and each takes a pass over the whole "
                     "image.");
    std::string texture;
    try {
        G3D::Image::fromMemory(many.data(), many.size(), "picture.jpg");
    } catch (const G3D::Image::Error& e) {
        texture = e.reason;
    }
    EXPECT_EQ(texture, "The JPEG image has 501 scans, more than the 500 a picture has");
    const Bytes enough = repeated(G3D::maxJpegScans - scans);
    EXPECT_TRUE(img.loadFromMemory(enough.data(), enough.size(), error)) << error;
    EXPECT_EQ(img.width, 64);
}

// Formats whose decoders allocate only the image are bounded by the image,
// not by a ratio to the file's size: a blank fax page and a lossless plain
// colour, both a kilobyte, load. A strip past the end of the file is damage,
// not a blank image.
TEST_F(SimpleImageFile, WellCompressedImagesLoadAndStripsPastTheEndAreDamage) {
    python("Image.new('RGB', (4000, 4000), (255, 255, 255)).save(os.path.join(d, 'white.webp'), lossless=True)\n"
           "Image.new('1', (2480, 3508), 1).save(os.path.join(d, 'page.tif'), compression='group4')\n"
           "Image.new('RGB', (8, 8), (90, 90, 90)).save(os.path.join(d, 'grey.tif'))\n"
           "import struct\n"
           "b = bytearray(open(os.path.join(d, 'grey.tif'), 'rb').read())\n"
           "assert b[:2] == b'II'\n"
           "ifd = struct.unpack_from('<I', b, 4)[0]\n"
           "for i in range(struct.unpack_from('<H', b, ifd)[0]):\n"
           "    e = ifd + 2 + 12 * i\n"
           "    tag, kind, count = struct.unpack_from('<HHI', b, e)\n"
           "    if tag == 273 and count == 1:\n"
           "        struct.pack_into('<HHII', b, e, tag, 4, 1, len(b) + 100)\n"
           "open(os.path.join(d, 'far-strip.tif'), 'wb').write(bytes(b))\n");
    struct Case {
        const char* name;
        int width, height;
        uint8_t grey; // of the first pixel
    } cases[] = {{"white.webp", 4000, 4000, 255}, {"page.tif", 2480, 3508, 255}, {"grey.tif", 8, 8, 90}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        SimpleImage img(path(c.name), error);
        ASSERT_EQ(error, "");
        EXPECT_EQ(img.width, c.width);
        EXPECT_EQ(img.height, c.height);
        EXPECT_EQ(pixel(img, 0, 0), (std::vector<unsigned char>{c.grey, c.grey, c.grey, 255}));
    }
    std::string error;
    SimpleImage far(path("far-strip.tif"), error);
    EXPECT_EQ(far.data, nullptr);
    EXPECT_EQ(error, "The file is damaged: a part its header announces reaches past the end of the file.");
}
