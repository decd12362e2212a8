/*
 * Moves pixels into and out of a Layer by several routes and checks that position, channel order
 * and alpha survive: raw arrays, separate planes, FreeImage bitmaps, image files, and cuts through
 * a mask. The generated images encode each pixel's own coordinates in its colour, so a misplaced
 * pixel shows up as a wrong value. File results are read and written by a separate Python process,
 * so that an error made the same way in both import and export cannot cancel out.
 */
#include "EffectTestUtils.h"
#include "SimpleImage.h"
#include "TempDir.h"
#include <FreeImagePlus.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

using namespace effecttest;
namespace fs = std::filesystem;

namespace {

// Paths inside a fresh folder.
struct ScratchDir {
    quilltest::TempDir dir{"quill-layer-io"};
    std::string operator()(const std::string& name) const { return dir.file(name); }
};

// Runs Debian's Python with Pillow; returns its standard output.
std::string python(const std::string& script) {
    // The script is placed between double quotes on a shell command line, so the scripts below use
    // single quotes for their own strings.
    const std::string cmd = std::string(QUILL_SYSTEM_PYTHON) + " -c \"" + script + "\"";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[256];
        while (fgets(buf, sizeof buf, p)) out += buf;
        // A non-zero exit status marks the output, so a script that fails without printing
        // anything still differs from an expected empty string.
        if (pclose(p) != 0) out = "failed: " + out;
    }
    return out;
}

std::vector<uint8_t> rgbaImage(int w, int h) {
    // Red holds the column, green the row and blue their sum, each wrapped to a byte. Column 299
    // is stored as 43, for example.
    std::vector<uint8_t> v(size_t(w * h * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &v[size_t((y * w + x) * 4)];
            p[0] = uint8_t(x);
            p[1] = uint8_t(y);
            p[2] = uint8_t(x + y);
            p[3] = 255;
        }
    return v;
}

// Same formula as rgbaImage, including the wrap: (299, 199) gives {43, 199, 242, 255}. Coordinates
// are those of the source image, not of the layer.
Pixel sourcePixel(int x, int y) { return {uint8_t(x), uint8_t(y), uint8_t(x + y), 255}; }

} // namespace

TEST(LayerPixels, SetPixelsAtTheOrigin) {
    Layer l;
    const auto img = rgbaImage(300, 200);
    l.setPixels(img.data(), 300, 200);
    // With tiles of 128 pixels, 300 columns need 3 tiles and 200 rows need 2.
    EXPECT_EQ(l.tileCount(), 6);
    for (int tx = 0; tx < 3; ++tx)
        for (int ty = 0; ty < 2; ++ty) EXPECT_FALSE(l.getTile(tx, ty)->empty);
    EXPECT_EQ(at(l, 299, 199), sourcePixel(299, 199)); // 44 pixels into the last column, 72 rows into the last row
    EXPECT_EQ(at(l, 256, 128), sourcePixel(256, 128));
    EXPECT_EQ(at(l, 300, 199), (Pixel{0, 0, 0, 0}));
    EXPECT_EQ(at(l, 299, 200), (Pixel{0, 0, 0, 0}));
    // setPixels updates neither the bounding box nor the stamp counter, so a caller that needs the
    // box has to build it afterwards.
    EXPECT_TRUE(l.boundingBox().isEmpty());
    EXPECT_EQ(l.tileStampCounter(), 0);
}

TEST(LayerPixels, SetPixelsAnywhere) {
    Layer l;
    const auto img = rgbaImage(128, 1);
    // The row starts halfway through tile 0, so it splits into 64 pixels there and 64 in tile 1.
    // The checks sit on both sides of that seam at x = 128.
    l.setPixels(img.data(), 64, 0, 128, 1);
    EXPECT_EQ(at(l, 64, 0), sourcePixel(0, 0));
    EXPECT_EQ(at(l, 127, 0), sourcePixel(63, 0));
    EXPECT_EQ(at(l, 128, 0), sourcePixel(64, 0));
    EXPECT_EQ(at(l, 191, 0), sourcePixel(127, 0));
    EXPECT_EQ(l.tileCount(), 2);

    const auto block = rgbaImage(300, 3);
    Layer n;
    // Negative positions must round down to their tile: -200 belongs to column -2, where plain
    // integer division would give -1.
    n.setPixels(block.data(), -200, -130, 300, 3);
    EXPECT_EQ(at(n, -200, -130), sourcePixel(0, 0));
    EXPECT_EQ(at(n, 99, -128), sourcePixel(299, 2));
    EXPECT_EQ(n.tileCount(), 6); // columns -2..0, rows -2..-1

    // Pixels no tile key can name are dropped, not wrapped onto others.
    Layer far;
    // The image begins 100 pixels into column 32767, the last one, so 28 of its 300 columns fit.
    far.setPixels(block.data(), 32767 * 128 + 100, 0, 300, 3);
    EXPECT_EQ(far.tileCount(), 1);
    EXPECT_EQ(at(far, 32767 * 128 + 100, 0), sourcePixel(0, 0));
}

TEST(LayerPixels, SetPixelsFromPlanes) {
    Layer l;
    const uint8_t r[4] = {1, 2, 3, 4}, g[4] = {5, 6, 7, 8}, b[4] = {9, 10, 11, 12}, a[4] = {13, 14, 15, 16};
    // A 2 x 2 block at (-1, -1) puts each pixel in a different tile. Planes are read row by row,
    // so layer pixel (-1, 0) takes index 2 of each plane.
    l.setPixels(r, g, b, a, -1, -1, 2, 2);
    EXPECT_EQ(l.tileCount(), 4);
    EXPECT_EQ(at(l, -1, -1), (Pixel{1, 5, 9, 13}));
    EXPECT_EQ(at(l, 0, -1), (Pixel{2, 6, 10, 14}));
    EXPECT_EQ(at(l, -1, 0), (Pixel{3, 7, 11, 15}));
    EXPECT_EQ(at(l, 0, 0), (Pixel{4, 8, 12, 16}));
}

TEST(LayerPixels, FreeImageRoundTripKeepsColoursAndRows) {
    fipImage image(FIT_BITMAP, 256, 256, 32);
    for (unsigned y = 0; y < 256; ++y) {
        uint8_t* line = image.getScanLine(y); // bottom row first
        for (unsigned x = 0; x < 256; ++x) {
            line[x * 4 + FI_RGBA_RED] = uint8_t(x);
            // Scan line y is layer row 255 - y, so green ends up equal to the layer row: (130, 3)
            // must read back green 3.
            line[x * 4 + FI_RGBA_GREEN] = uint8_t(255 - y);
            line[x * 4 + FI_RGBA_BLUE] = 7;
            line[x * 4 + FI_RGBA_ALPHA] = 200;
        }
    }
    Layer l;
    // This pixel lies in tile (7, 7), outside the image, so the count of 4 below also proves that
    // the old content is gone.
    put(l, 1000, 1000, {1, 1, 1, 1}); // replaced
    l.fromFreeImage(&image);
    EXPECT_EQ(l.tileCount(), 4);
    EXPECT_EQ(l.boundingBox(), G3D::Rect2D::xyxy(0, 0, 256, 256));
    EXPECT_EQ(at(l, 0, 0), (Pixel{0, 0, 7, 200}));
    EXPECT_EQ(at(l, 255, 255), (Pixel{255, 255, 7, 200}));
    EXPECT_EQ(at(l, 130, 3), (Pixel{130, 3, 7, 200}));

    std::unique_ptr<fipImage> back(l.toFreeImage(true));
    ASSERT_TRUE(back->isValid());
    EXPECT_EQ(back->getBitsPerPixel(), 32u);
    // Steps of 17 reach both the first row and row 255, as 15 * 17 = 255.
    for (unsigned y = 0; y < 256; y += 17)
        ASSERT_EQ(std::memcmp(back->getScanLine(y), image.getScanLine(y), 256 * 4), 0) << y;

    // Other depths are converted rather than read past their rows.
    fipImage rgb(FIT_BITMAP, 3, 2, 24);
    uint8_t* top = rgb.getScanLine(1);
    top[FI_RGBA_RED] = 250;
    Layer c;
    c.fromFreeImage(&rgb);
    EXPECT_EQ(at(c, 0, 0), (Pixel{250, 0, 0, 255}));
    Layer none;
    none.fromFreeImage(nullptr);
    EXPECT_EQ(none.tileCount(), 0);
}

TEST(LayerPixels, FromFreeImageLeavesTheLayerForWhatItCannotRead) {
    fipImage noBitmap;
    fipImage floats(FIT_FLOAT, 2, 2, 32); // 32 bits a pixel, but not colour bytes
    reinterpret_cast<float*>(floats.getScanLine(1))[0] = 0.5f;
    for (fipImage* image : {&noBitmap, &floats}) {
        Layer l;
        put(l, 5, 5, {9, 8, 7, 255});
        l.generateBoundingBox();
        const G3D::Rect2D box = l.boundingBox();
        l.fromFreeImage(image);
        EXPECT_EQ(at(l, 5, 5), (Pixel{9, 8, 7, 255})) << image->getImageType();
        EXPECT_EQ(at(l, 0, 0), (Pixel{0, 0, 0, 0})) << image->getImageType();
        EXPECT_EQ(l.boundingBox(), box) << image->getImageType();
    }
}

TEST(LayerPixels, ToFreeImageOnWhite) {
    Layer l;
    put(l, 0, 0, {0, 0, 0, 128});
    put(l, 2, 0, {10, 20, 30, 255});
    put(l, 0, 200,
        {0, 0, 0, 255}); // row 200 lies in another tile; (1, 0) and (0..2, 1..199) are transparent or missing
    // The box must be current before the export: rows 0 to 200 make the 201 rows expected below.
    l.generateBoundingBox();
    std::unique_ptr<fipImage> img(l.toFreeImage(false));
    ASSERT_TRUE(img->isValid());
    EXPECT_EQ(img->getBitsPerPixel(), 24u);
    EXPECT_EQ(img->getHeight(), 201u);
    const uint8_t* top = img->getScanLine(200);
    EXPECT_EQ(top[FI_RGBA_RED], 126); // (int)(255 * (1 - 128 * 0.003921569))
    EXPECT_EQ(top[3 + FI_RGBA_RED], 255);
    EXPECT_EQ(top[6 + FI_RGBA_RED], 10);
    EXPECT_EQ(top[6 + FI_RGBA_BLUE], 30);
    EXPECT_EQ(img->getScanLine(100)[FI_RGBA_GREEN], 255);

    Layer empty;
    std::unique_ptr<fipImage> nothing(empty.toFreeImage(true));
    EXPECT_FALSE(nothing->isValid());
}

TEST(LayerPixels, ImageFilesKeepTheirColours) {
    ScratchDir dir;
    const std::string png = dir("red.png");
    // Pure red with one green pixel top-left: catches swapped channels and flipped rows.
    ASSERT_EQ(python("from PIL import Image; im = Image.new('RGBA', (130, 3), (255, 0, 0, 255)); "
                     "im.putpixel((0, 0), (0, 255, 0, 255)); im.save('" +
                     png + "')"),
              "");
    Layer l;
    ASSERT_TRUE(l.importImageFile(png));
    EXPECT_EQ(l.boundingBox(), G3D::Rect2D::xyxy(0, 0, 130, 3));
    EXPECT_EQ(at(l, 0, 0), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(at(l, 129, 2), (Pixel{255, 0, 0, 255}));

    const std::string out = dir("out.png"), flat = dir("flat.png");
    // The pixel lies inside the 130 x 3 box, so the saved size stays the same. Half-transparent
    // blue tells the two forms apart: kept as it is with alpha, mixed with white without.
    put(l, 5, 1, {0, 0, 255, 128});
    ASSERT_TRUE(l.saveImage(out, true));
    ASSERT_TRUE(l.saveImage(flat, false));
    EXPECT_EQ(python("from PIL import Image; im = Image.open('" + out +
                     "'); print(im.mode, im.size, "
                     "im.getpixel((0, 0)), im.getpixel((129, 2)), im.getpixel((5, 1)))"),
              "RGBA (130, 3) (0, 255, 0, 255) (255, 0, 0, 255) (0, 0, 255, 128)\n");
    EXPECT_EQ(python("from PIL import Image; im = Image.open('" + flat +
                     "'); print(im.mode, im.getpixel((129, 2)), "
                     "im.getpixel((5, 1)))"),
              "RGB (255, 0, 0) (126, 126, 255)\n");
}

TEST(LayerPixels, ImportAndSaveFailures) {
    ScratchDir dir;
    Layer l;
    put(l, 3, 3, {1, 2, 3, 4});
    l.generateBoundingBox();
    EXPECT_FALSE(l.importImageFile(""));
    EXPECT_FALSE(l.importImageFile(dir("missing.png")));
    { std::ofstream(dir("junk.png")) << "not an image"; }
    EXPECT_FALSE(l.importImageFile(dir("junk.png")));
    // None of the three failed imports may have cleared the layer first: its tile, pixel and box
    // are as before.
    EXPECT_EQ(l.tileCount(), 1);
    EXPECT_EQ(at(l, 3, 3), (Pixel{1, 2, 3, 4}));
    EXPECT_EQ(l.boundingBox(), G3D::Rect2D::xyxy(3, 3, 4, 4));

    EXPECT_FALSE(l.saveImage(dir("layer.nosuchformat"), true));
    EXPECT_FALSE(fs::exists(dir("layer.nosuchformat")));
    EXPECT_FALSE(l.saveImage(dir("layer.jpg"), true)); // JPEG has no 32-bit form
    EXPECT_TRUE(l.saveImage(dir("layer.jpg"), false));
    Layer empty;
    EXPECT_FALSE(empty.saveImage(dir("empty.png"), true));
    EXPECT_FALSE(fs::exists(dir("empty.png")));
}

TEST(LayerPixels, CutAndCopyUnderAMask) {
    struct Case {
        // In each case lifted and left add up to the source alpha. Mask 128 over source 255 lifts
        // 128 and leaves 127.
        uint8_t maskAlpha, sourceAlpha;
        uint8_t lifted, left;
    } cases[] = {{255, 255, 255, 0}, {128, 255, 128, 127}, {0, 255, 0, 255}, {255, 100, 100, 0}, {10, 0, 0, 0}};
    for (const Case& c : cases) {
        auto src = std::make_shared<Layer>();
        put(*src, 130, 5, {9, 8, 7, c.sourceAlpha});
        put(*src, 0, 0, {1, 1, 1, 255}); // outside the mask's tiles
        src->generateBoundingBox();
        auto mask = std::make_shared<Layer>();
        put(*mask, 130, 5, {0, 0, 0, c.maskAlpha});
        put(*mask, 131, 5, {0, 0, 0, 255});
        mask->generateBoundingBox();

        auto copy = std::make_shared<Layer>();
        // 500 / 128 is 3, so this pixel sits in tile (3, 3), which must be gone after the copy.
        put(*copy, 500, 500, {1, 1, 1, 1}); // emptied first
        // The copy runs before the cut because the cut changes src, and both are expected to lift
        // the same alpha.
        src->copyToLayerWithMask(copy, mask);
        EXPECT_EQ(copy->getTile(3, 3), nullptr);
        EXPECT_EQ(at(*copy, 130, 5)[3], c.lifted);
        EXPECT_EQ(at(*src, 130, 5)[3], c.sourceAlpha);

        auto cut = std::make_shared<Layer>();
        // Read right before the cut, so a different stamp afterwards can be put down to the cut
        // alone.
        const int stamp = src->getTile(1, 0)->stamp;
        src->cutToLayerWithMask(cut, mask);
        EXPECT_EQ(at(*cut, 130, 5)[3], c.lifted);
        // A cut lowers alpha and keeps the colour, even where nothing is left: {9, 8, 7, 0}.
        EXPECT_EQ(at(*src, 130, 5), (Pixel{9, 8, 7, c.left}));
        EXPECT_EQ(at(*src, 0, 0), (Pixel{1, 1, 1, 255}));
        // With mask alpha 0 over an opaque source this branch still runs: colour is carried over
        // and the tile gets a new stamp although no alpha moves.
        if (c.sourceAlpha != 0) {
            EXPECT_EQ(at(*cut, 130, 5)[0], 9);
            EXPECT_NE(src->getTile(1, 0)->stamp, stamp);
        }
        EXPECT_EQ(at(*cut, 0, 0)[3], 0);
    }
}

TEST(LayerPixels, CutToImageStaysInsideTheImage) {
    struct Case {
        G3D::Rect2D box;
        // The expected size is the box's extent cut down to whole pixels: 10.2 - 0.5 = 9.7 gives 9
        // columns, and 5.9 - 0.5 = 5.4 gives 5 rows.
        int width, height;
    } cases[] = {
        {G3D::Rect2D::xyxy(0, 0, 256, 128), 256, 128},      // both tile columns
        {G3D::Rect2D::xyxy(0.5f, 0.5f, 10.2f, 5.9f), 9, 5}, // fractional: fewer columns than the walk
        {G3D::Rect2D::xyxy(-3.5f, 2, 0, 3), 3, 1},
        {G3D::Rect2D::empty(), 0, 0},
    };
    for (const Case& c : cases) {
        auto src = filled(-10, 0, 256, 128, {50, 60, 70, 255});
        auto mask = filled(-10, 0, 256, 128, {0, 0, 0, 255});
        // The mask's pixels cover the whole layer, so the box set here is what limits the cut.
        mask->setBoundingBox(c.box);
        SimpleImage image(4, 4, 4);
        src->cutToImageWithMask(&image, mask);
        ASSERT_EQ(image.width, c.width);
        ASSERT_EQ(image.height, c.height);
        ASSERT_EQ(image.size, uint64_t(c.width) * c.height * 4);
        if (c.width == 0) {
            EXPECT_EQ(at(*src, 5, 5)[3], 255);
            continue;
        }
        // Every image pixel came from the layer, and only those were cut.
        for (int i = 0; i < c.width * c.height; ++i) ASSERT_EQ(image.data[i * 4 + 3], 255) << i;
        // The cut starts at the box corner rounded down: -3.5 gives column -4, and 3 columns then
        // cover -4 to -2.
        const int px0 = int(std::floor(c.box.x0())), py0 = int(std::floor(c.box.y0()));
        // Counting over the full layer finds cuts anywhere, also outside the box. The 9 x 5 case
        // must give exactly 45.
        int cutCount = 0;
        for (int y = 0; y < 128; ++y)
            for (int x = -10; x < 256; ++x) cutCount += at(*src, x, y)[3] == 0;
        EXPECT_EQ(cutCount, c.width * c.height);
        EXPECT_EQ(at(*src, px0, py0)[3], 0);
        // The pixel just right of the cut must be untouched. An image that reaches column 256 has
        // no layer pixel there to look at.
        if (px0 + c.width < 256) {
            EXPECT_EQ(at(*src, px0 + c.width, py0)[3], 255);
        }
    }
}
