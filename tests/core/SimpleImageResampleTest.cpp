#include "SimpleImage.h"
#include <gtest/gtest.h>
#include <unistd.h>
#include <opencv2/imgproc.hpp>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <vector>
#include "TempDir.h"

namespace {

std::shared_ptr<SimpleImage> image(int w, int h, int c, unsigned (*f)(int x, int y, int k)) {
    auto img = std::make_shared<SimpleImage>(w, h, c);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int k = 0; k < c; ++k) img->data[(size_t(y) * w + x) * c + k] = (unsigned char)f(x, y, k);
    return img;
}

// Smooth patterns with some detail, so filters differ where they should.
unsigned pattern(int x, int y, int k) {
    return unsigned(127.5 + 120 * std::sin(x * 0.21 + k) * std::cos(y * 0.17 - k * 0.5));
}

unsigned char px(const SimpleImage& img, int x, int y, int k = 0) {
    const int c = img.channels();
    return img.data[(size_t(y) * img.width + x) * c + k];
}

} // namespace

TEST(SimpleImageResample, NearestAtTheSameSizeCopiesBytes) {
    for (int c : {1, 3, 4}) {
        auto src = image(13, 7, c, pattern);
        auto dst = src->resampleImage(13, 7, c > 1, c == 4, false);
        ASSERT_TRUE(dst) << c;
        EXPECT_EQ(dst->size, src->size);
        EXPECT_EQ(std::memcmp(dst->data, src->data, src->size), 0) << c;
        EXPECT_FALSE(dst->rowsPadded);
    }
    // Nearest halving picks every second pixel.
    auto src = image(8, 4, 1, [](int x, int y, int) { return unsigned(x + 10 * y); });
    auto half = src->resampleImage(4, 2, false, false, false);
    EXPECT_EQ(px(*half, 3, 1), 6 + 20);
}

TEST(SimpleImageResample, CubicSamplesAtTheFixedQuarter) {
    // Enlarging spaces the samples 0 apart: every pixel is one source pixel.
    auto src = image(4, 3, 3, pattern);
    auto big = src->resampleImage(10, 9, true, false, true);
    ASSERT_TRUE(big);
    EXPECT_EQ(big->size, 10u * 9 * 3);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 10; ++x)
            for (int k = 0; k < 3; ++k) {
                const int sx = int(x / (10.0f / 4)), sy = int(y / (9.0f / 3));
                ASSERT_EQ(px(*big, x, y, k), px(*src, sx, sy, k)) << x << "," << y;
            }

    // Halving: samples at columns 2x-1, 2x+1, 2x+3, 2x+5. Values 0, 0, 255,
    // 255 give 63.75, truncated.
    auto step = image(16, 8, 1, [](int x, int, int) { return x >= 4 ? 255u : 0u; });
    auto half = step->resampleImage(8, 4, false, false, true);
    ASSERT_TRUE(half);
    EXPECT_EQ(px(*half, 1, 1), 63);
    EXPECT_EQ(px(*half, 6, 2), 255); // four equal samples come back exactly

    EXPECT_FALSE(SimpleImage().resampleImage(4, 4, true, true, true));
    // Asking for more channels than the source has is refused, not read past.
    EXPECT_FALSE(image(4, 4, 1, pattern)->resampleImage(2, 2, true, true, true));
    // Sources narrower than the sample span stay inside their buffer.
    auto tiny = image(3, 1, 4, pattern)->resampleImage(1, 1, true, true, true);
    ASSERT_TRUE(tiny);
    EXPECT_EQ(tiny->size, 4u);
}

// Our antialiased resize against Pillow's bilinear, which widens its tent
// filter by the reduction ratio the same way. Pillow drops taps past the
// edges while ours repeats the edge pixel, so edges get a wider tolerance.
TEST(SimpleImageResample, DownFastColorMatchesPillow) {
    const int w = 97, h = 61, dw = 23, dh = 17;
    auto src = image(w, h, 4, pattern);
    auto ours = src->resampleImageDownFastColor(dw, dh);
    ASSERT_TRUE(ours);
    ASSERT_EQ(ours->size, size_t(dw) * dh * 4);

    const quilltest::TempDir folder("quill-resample");
    const std::filesystem::path dir = folder.path();
    const auto in = dir / "in.raw", out = dir / "out.raw";
    std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(src->data), src->size);
    const std::string script = "import sys; from PIL import Image\n"
                               "im = Image.frombytes('RGBA', (97, 61), open(sys.argv[1], 'rb').read())\n"
                               "bands = [b.resize((23, 17), Image.BILINEAR) for b in im.split()]\n"
                               "open(sys.argv[2], 'wb').write(Image.merge('RGBA', bands).tobytes())\n";
    const auto scriptPath = dir / "resample.py";
    std::ofstream(scriptPath) << script;
    ASSERT_EQ(std::system((std::string(QUILL_SYSTEM_PYTHON) + " " + scriptPath.string() + " " + in.string() + " " +
                           out.string())
                              .c_str()),
              0);
    std::vector<unsigned char> ref(ours->size);
    std::ifstream(out, std::ios::binary).read(reinterpret_cast<char*>(ref.data()), ref.size());

    int worstInside = 0, worstEdge = 0;
    for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x)
            for (int k = 0; k < 4; ++k) {
                const size_t i = (size_t(y) * dw + x) * 4 + k;
                const int d = std::abs(int(ours->data[i]) - int(ref[i]));
                const bool edge = x == 0 || y == 0 || x == dw - 1 || y == dh - 1;
                (edge ? worstEdge : worstInside) = std::max(edge ? worstEdge : worstInside, d);
            }
    EXPECT_LE(worstInside, 1);
    EXPECT_LE(worstEdge, 8);
}

TEST(SimpleImageResample, DownFastColorShapes) {
    // A flat colour stays flat, whatever the filter width.
    auto flat = image(50, 40, 3, [](int, int, int k) { return 40u + 70u * k; });
    auto small = flat->resampleImageDownFastColor(7, 3);
    ASSERT_TRUE(small);
    for (G3D::uint64 i = 0; i < small->size; ++i) ASSERT_EQ(small->data[i], 40 + 70 * (i % 3)) << i;

    auto grey = image(8, 8, 1, pattern)->resampleImageDownFastColor(3, 2);
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey->width, 3);
    EXPECT_EQ(grey->size, 6u);

    SimpleImage noHeight = *flat;
    noHeight.height = 0;
    EXPECT_FALSE(noHeight.resampleImageDownFastColor(3, 3));
    EXPECT_FALSE(SimpleImage().resampleImageDownFastColor(3, 3));
}

// Plain linear resize against OpenCV's INTER_LINEAR, which uses the same
// centre alignment and replicated border.
TEST(SimpleImageResample, GreyBilinearMatchesOpenCV) {
    struct Case {
        int w, h;
        float dw, dh;
    } cases[] = {{64, 48, 20, 13}, {30, 20, 75, 41}, {33, 17, 10.5f, 4}, {5, 5, 5, 5}};
    for (const Case& c : cases) {
        auto src = image(c.w, c.h, 1, pattern);
        auto ours = src->resampleImageFastGreyBilinear(c.dw, c.dh);
        ASSERT_TRUE(ours);
        const int dw = int(std::ceil(c.dw)), dh = int(std::ceil(c.dh));
        ASSERT_EQ(ours->width, dw);
        ASSERT_EQ(ours->height, dh);
        ASSERT_EQ(ours->size, size_t(dw) * dh);
        cv::Mat in(c.h, c.w, CV_8UC1, src->data), ref;
        cv::resize(in, ref, cv::Size(dw, dh), 0, 0, cv::INTER_LINEAR);
        int worst = 0;
        for (int y = 0; y < dh; ++y)
            for (int x = 0; x < dw; ++x)
                worst = std::max(worst, std::abs(int(px(*ours, x, y)) - int(ref.at<unsigned char>(y, x))));
        EXPECT_LE(worst, 1) << c.w << "x" << c.h << " -> " << c.dw << "x" << c.dh;
    }
    EXPECT_FALSE(image(4, 4, 1, pattern)->resampleImageFastGreyBilinear(0, 4));
    EXPECT_FALSE(SimpleImage().resampleImageFastGreyBilinear(4, 4));
}

TEST(SimpleImageResample, GreyBilinearOffsetFixedPoint) {
    auto src = image(6, 5, 1, [](int x, int y, int) { return unsigned(x * 20 + y * 3); });
    auto same = src->resampleImageFastGreyBilinearOffset(6, 5, 0, 0);
    ASSERT_TRUE(same);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(px(*same, x, y), px(*src, std::min(x, 4), std::min(y, 3))) << x << "," << y;

    // Half a pixel to the right: weights 128/128, each truncated on its own.
    auto shifted = src->resampleImageFastGreyBilinearOffset(6, 5, 0.5f, 0);
    EXPECT_EQ(px(*shifted, 0, 0), (128 * 0 + 128 * 20) >> 8);

    // A negative position lands on the last row and column but keeps its weight.
    auto negative = src->resampleImageFastGreyBilinearOffset(6, 5, -0.25f, 0);
    EXPECT_EQ(px(*negative, 0, 0), (64 * px(*src, 4, 0) + 192 * px(*src, 5, 0)) >> 8);

    // One pixel wide or high has no right or lower neighbour to read.
    auto column = image(1, 3, 1, [](int, int y, int) { return 100u + y; });
    auto up = column->resampleImageFastGreyBilinearOffset(4, 6, 0.3f, 0.3f);
    ASSERT_TRUE(up);
    for (G3D::uint64 i = 0; i < up->size; ++i) EXPECT_GE(up->data[i], 99) << i;
}

// Nearest sampling near the float limit of a side: the last column of the
// picture is where the last sample comes from, never the byte after it.
TEST(SimpleImageResample, NearestStaysInsideTheSource) {
    const int w = 16777219; // becomes 16777220 as a float
    SimpleImage src(w, 1, 1);
    ASSERT_TRUE(src.data);
    std::memset(src.data, 5, src.size);
    src.data[w - 1] = 77;
    auto dst = src.resampleImage(w + 1, 1, false, false, false);
    ASSERT_TRUE(dst);
    EXPECT_EQ(dst->data[w], 77);
}

// Sizes no picture has, and sources shorter than their sides, give nothing.
TEST(SimpleImageResample, GreyBilinearRefusesWhatItCannotRead) {
    auto grey = image(8, 8, 1, pattern);
    SimpleImage shortSource(8, 8, 1);
    shortSource.height = 16; // half the bytes its sides need
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        const SimpleImage* src;
        float w, h;
    } cases[] = {{"no width", grey.get(), 0, 4},
                 {"negative height", grey.get(), 4, -2},
                 {"NaN width", grey.get(), nan, 4},
                 {"no pixels", nullptr, 4, 4},
                 {"short source", &shortSource, 4, 4}};
    const SimpleImage none;
    for (const Case& c : cases) {
        const SimpleImage& src = c.src ? *c.src : none;
        EXPECT_FALSE(src.resampleImageFastGreyBilinear(c.w, c.h)) << c.what;
        EXPECT_FALSE(src.resampleImageFastGreyBilinearOffset(c.w, c.h, 0.3f, 0.3f)) << c.what;
    }
    shortSource.height = 8;
}

TEST(SimpleImageResample, CropClampsToTheImage) {
    auto src = image(20, 20, 4, [](int x, int y, int k) { return unsigned(x + 20 * y + k) & 0xff; });
    struct Case {
        int x, y, w, h;
        int expX, expY, expW, expH;
    } cases[] = {
        {-5, -5, 10, 10, 0, 0, 10, 10},
        {15, 0, 10, 4, 15, 0, 5, 4},
        {3, 4, 5, 6, 3, 4, 5, 6},
        {25, 30, 5, 5, 19, 19, 1, 1},
        {0, 0, INT32_MAX, INT32_MAX, 0, 0, 20, 20},
    };
    for (const Case& c : cases) {
        auto out = src->crop(c.x, c.y, c.w, c.h);
        ASSERT_TRUE(out) << c.x << "," << c.y;
        ASSERT_EQ(out->width, c.expW);
        ASSERT_EQ(out->height, c.expH);
        ASSERT_EQ(out->size, size_t(c.expW) * c.expH * 4);
        for (int y = 0; y < c.expH; ++y)
            for (int x = 0; x < c.expW; ++x) ASSERT_EQ(px(*out, x, y, 2), px(*src, c.expX + x, c.expY + y, 2));
    }
    // An empty rectangle is not a crop.
    EXPECT_FALSE(src->crop(2, 2, 0, 5));
    EXPECT_FALSE(src->crop(2, 2, 5, -1));
    EXPECT_FALSE(SimpleImage().crop(0, 0, 1, 1));
}

TEST(SimpleImageResample, Pow2SizePadsWithZero) {
    struct Case {
        int w, h, side;
    } cases[] = {{3, 5, 8}, {1, 1, 2}, {64, 64, 64}, {65, 2, 128}};
    for (const Case& c : cases) {
        auto src = image(c.w, c.h, 3, [](int, int, int) { return 9u; });
        auto out = src->pow2Size();
        ASSERT_TRUE(out);
        EXPECT_EQ(out->width, c.side);
        EXPECT_EQ(out->height, c.side);
        EXPECT_EQ(out->size, size_t(c.side) * c.side * 3);
        for (int y = 0; y < c.side; ++y)
            for (int x = 0; x < c.side; ++x)
                ASSERT_EQ(px(*out, x, y, 1), (x < c.w && y < c.h) ? 9 : 0) << x << "," << y;
    }
}

TEST(SimpleImageResample, HalfScaleAndFlipInPlace) {
    auto img = image(5, 3, 4, [](int x, int y, int k) { return unsigned(x * 10 + y * 50 + k); });
    img->fastHalfScale(4);
    EXPECT_EQ(img->width, 2);
    EXPECT_EQ(img->height, 1);
    EXPECT_EQ(img->size, 8u);
    // (0 + 10 + 50 + 60) / 4 and (20 + 30 + 70 + 80) / 4, plus the channel
    EXPECT_EQ(img->data[0], 30);
    EXPECT_EQ(img->data[3], 33);
    EXPECT_EQ(img->data[4], 50);

    for (int c : {1, 3, 4}) {
        auto src = image(7, 4, c, pattern);
        SimpleImage lr(*src), tb(*src);
        lr.fastFlip(true);
        tb.fastFlip(false);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 7; ++x)
                for (int k = 0; k < c; ++k) {
                    ASSERT_EQ(px(lr, x, y, k), px(*src, 6 - x, y, k));
                    ASSERT_EQ(px(tb, x, y, k), px(*src, x, 3 - y, k));
                }
        lr.fastFlip(true);
        EXPECT_EQ(std::memcmp(lr.data, src->data, src->size), 0);
    }
    // A layout that is not 1, 3 or 4 channels is left alone.
    auto two = image(3, 2, 2, pattern);
    SimpleImage copy(*two);
    two->fastFlip(true);
    EXPECT_EQ(std::memcmp(two->data, copy.data, copy.size), 0);
}
