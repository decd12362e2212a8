#include "Layer.h"
#include "SimpleImage.h"
#include <FreeImagePlus.h>
#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class SimpleImageFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("quill-image-files-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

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
