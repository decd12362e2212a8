/*
 * Draws brush strokes and single-dab thumbnails into images and checks the picture size, where
 * paint lies and how opaque it is. Position checks mostly go through extentOf, which reduces an
 * image to the box around its painted pixels. Drawing a preview changes settings on the caller's
 * brush for a while, so several tests read the brush again afterwards and expect its old values. A
 * LogCapture lives through each test, and one test reads the temporary radius changes from it.
 */
#include "BrushPreset.h"
#include "BrushPreview.h"
#include "BrushTestSupport.h"
#include "SimpleImage.h"
#include <gtest/gtest.h>
#include <algorithm>

namespace {

// Starts inside out, with minima at 2^30 and maxima at -1, so the first painted pixel sets both
// ends. If nothing is painted these start values remain, and painted == 0 is the way to tell.
struct Extent {
    int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1, painted = 0;
};

// Reads byte 3 of each four-byte pixel as alpha, so the image must have four channels and rows
// without padding.
Extent extentOf(const SimpleImage& image) {
    Extent e;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.data[(size_t(y) * image.width + x) * 4 + 3] > 0) {
                e.minX = std::min(e.minX, x);
                e.maxX = std::max(e.maxX, x);
                e.minY = std::min(e.minY, y);
                e.maxY = std::max(e.maxY, y);
                ++e.painted;
            }
    return e;
}

TEST(BrushPreview, StrokeOfTheDefaultBrushSpansTheCurve) {
    LogCapture log;
    auto brush = std::make_shared<BrushPreset>();
    auto image = std::make_shared<SimpleImage>();
    EXPECT_TRUE(BrushPreview::strokePreview(image, brush, 200, 60, 1.0f, G3D::Color3(0, 0, 0), false));
    EXPECT_EQ(image->channels(), 4);
    // Without supersampling the picture is one pixel larger each way than asked: 200 x 60 gives
    // 201 x 61.
    EXPECT_EQ(image->width, 201);
    EXPECT_EQ(image->height, 61);
    const Extent e = extentOf(*image);
    // The curve runs from x = 13 to 187; the first dab is a little along it.
    EXPECT_GE(e.minX, 10);
    EXPECT_LE(e.minX, 20);
    EXPECT_GE(e.maxX, 180);
    EXPECT_LE(e.maxX, 190);
    // It dips towards the bottom and rises towards the top.
    EXPECT_LT(e.minY, 30);
    EXPECT_GT(e.maxY, 30);
    EXPECT_FLOAT_EQ(brush->radius(), 3.0f);
}

TEST(BrushPreview, LargeRadiiAreCappedForThePictureAndRestored) {
    LogCapture log;
    auto brush = std::make_shared<BrushPreset>();
    brush->setRadius(50.0f);
    auto image = std::make_shared<SimpleImage>();
    BrushPreview::strokePreview(image, brush, 200, 60, 1.0f, G3D::Color3(0, 0, 0), false);
    // The log line holds the old and the new radius: 50 goes down to 20 for drawing, then 20 goes
    // back to 50.
    EXPECT_TRUE(log.contains("BrushPreset::setRadius 50 20\n"));
    EXPECT_TRUE(log.contains("BrushPreset::setRadius 20 50\n"));
    EXPECT_FLOAT_EQ(brush->radius(), 50.0f);
    EXPECT_LE(extentOf(*image).maxY - extentOf(*image).minY, 60);
}

TEST(BrushPreview, OpacityScalesTheStrokeAndSupersamplingHalves) {
    LogCapture log;
    auto brush = std::make_shared<BrushPreset>();
    auto full = std::make_shared<SimpleImage>();
    BrushPreview::strokePreview(full, brush, 200, 60, 1.0f, G3D::Color3(0, 0, 0), false);
    brush->setOpacity(0.5f);
    auto half = std::make_shared<SimpleImage>();
    BrushPreview::strokePreview(half, brush, 200, 60, 1.0f, G3D::Color3(0, 0, 0), false);
    ASSERT_EQ(full->size, half->size);
    // The fixed seed makes both strokes the same picture: a stroke alpha s
    // shows as (s * 255) >> 8 at full opacity (s - 1, so 255 becomes 254)
    // and as (s * 127) >> 8 at half.
    int most = 0;
    // Starting at 3 in steps of 4 visits the alpha bytes. Worked through: stroke alpha 200 shows
    // as 199 at full opacity, 199 + 1 gives 200 back, and (200 * 127) >> 8 is 99. A shown 0 may
    // come from stroke alpha 0 or 1, and both give 0 at half.
    for (G3D::uint64 i = 3; i < full->size; i += 4) {
        const int shown = full->data[i];
        most = std::max(most, shown);
        const int stroke = shown > 0 ? shown + 1 : 0;
        ASSERT_EQ(half->data[i], (stroke * 127) >> 8) << i;
    }
    // Two blank pictures would satisfy the loop above, so some paint is required.
    EXPECT_GT(most, 0);
    EXPECT_LE(most, 254);

    auto super = std::make_shared<SimpleImage>();
    BrushPreview::strokePreview(super, brush, 200, 60, 1.0f, G3D::Color3(0, 0, 0), true);
    // With supersampling the size is exactly the one asked for, without the extra row and column.
    EXPECT_EQ(super->width, 200);
    EXPECT_EQ(super->height, 60);
    EXPECT_GT(extentOf(*super).painted, 100);
}

TEST(BrushPreview, PressureRadiusStartsThinAndStillRestores) {
    LogCapture log;
    auto brush = std::make_shared<BrushPreset>();
    brush->setRadius(8.0f);
    brush->setRadiusDynamics(BrushDynamicsMode::PenPressure);
    auto image = std::make_shared<SimpleImage>();
    BrushPreview::strokePreview(image, brush, 200, 60, 1.0f, G3D::Color3(0, 0, 0), false);
    // Column heights grow from left to right as the pressure rises.
    auto columnHeight = [&](int x) {
        int n = 0;
        for (int y = 0; y < image->height; ++y) n += image->data[(size_t(y) * image->width + x) * 4 + 3] > 0;
        return n;
    };
    EXPECT_LT(columnHeight(30), columnHeight(170));
    EXPECT_FLOAT_EQ(brush->radius(), 8.0f);
}

TEST(BrushPreview, APictureWithoutWidthHasNoStroke) {
    LogCapture log;
    // No width samples the curve at one point: its length is 0, so no dab is placed and the call still succeeds.
    for (const int width : {0, -10}) {
        SCOPED_TRACE(width);
        auto brush = std::make_shared<BrushPreset>();
        auto image = std::make_shared<SimpleImage>();
        EXPECT_TRUE(BrushPreview::strokePreview(image, brush, width, 60, 1.0f, G3D::Color3(0, 0, 0), false));
        // The image may have no pixel buffer at such a width, so it is read just when there is
        // one.
        if (image->data) EXPECT_EQ(extentOf(*image).painted, 0);
        EXPECT_FLOAT_EQ(brush->radius(), 3.0f);
    }
}

TEST(BrushPreview, ThumbnailCropsOneDabAndRestoresTheBrush) {
    LogCapture log;
    auto brush = std::make_shared<BrushPreset>();
    // Jitter and half opacity would alter the dab, so the checks below show both that the
    // thumbnail ignores them and that the brush gets them back.
    brush->setFlowJitter(0.5f);
    brush->setPositionXJitter(3.0f);
    brush->setOpacity(0.5f);
    auto image = std::make_shared<SimpleImage>();
    ASSERT_TRUE(BrushPreview::thumbnailPreview(image, brush, 10.0f, 1.0f, G3D::Color3(1, 0, 0), false));
    EXPECT_EQ(image->channels(), 4);
    // Radius 10 spans about 2 * 10 + 1 = 21 pixels; the crop to painted pixels may lose or gain
    // one or two.
    EXPECT_GE(image->width, 19);
    EXPECT_LE(image->width, 22);
    // Full flow, and the opacity is not applied.
    const int cx = image->width / 2, cy = image->height / 2;
    EXPECT_GE(image->data[(size_t(cy) * image->width + cx) * 4 + 3], 254);
    EXPECT_EQ(image->data[(size_t(cy) * image->width + cx) * 4], 255);
    EXPECT_FLOAT_EQ(brush->radius(), 3.0f);
    EXPECT_FLOAT_EQ(brush->flow(), 0.6f);
    EXPECT_FLOAT_EQ(brush->flowJitter(), 0.5f);
    EXPECT_FLOAT_EQ(brush->positionXJitter(), 3.0f);

    auto super = std::make_shared<SimpleImage>();
    ASSERT_TRUE(BrushPreview::thumbnailPreview(super, brush, 10.0f, 1.0f, G3D::Color3(1, 0, 0), true));
    // Half of the 19 to 22 pixels allowed above.
    EXPECT_GE(super->width, 9);
    EXPECT_LE(super->width, 11);

    // A dab that leaves nothing: false, the image untouched.
    auto kept = std::make_shared<SimpleImage>(2, 2, 4);
    EXPECT_FALSE(BrushPreview::thumbnailPreview(kept, brush, 0.0f, 1.0f, G3D::Color3(1, 0, 0), false));
    EXPECT_EQ(kept->width, 2);
}

} // namespace
