// The pure rules of the colour widgets: colour conversions, the slider rows'
// number texts, picker geometry, the swatch grid's arithmetic and the colour
// drag payload.
#include "ColorSwatch.h"
#include "G3D/Color3.h"
#include "UI/Colors/ColorDragPayload.h"
#include "UI/Colors/ColorPickerRules.h"
#include "UI/Colors/QColorCubePickerWidget.h"
#include "UI/Colors/QColorDiscPickerWidget.h"
#include "UI/Colors/QColorSwatchWidget.h"
#include "UI/Colors/QCurrentColorSwatchWidget.h"
#include "UI/Palettes/QColorSwatchPaletteWidget.h"
#include "UI/Palettes/QColorSwatchesScrollArea.h"
#include "UI/Palettes/QSwatchGridWidget.h"
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

using namespace ColorPickerRules;

// Checks the colour widgets' arithmetic through plain functions and tables of inputs with expected
// results, without showing a widget. The cases dwell on the edges: fractions that are cut off,
// positions outside a region, unknown types and unreadable text. Expected numbers follow the
// code's truncation, so changing a cast to rounding breaks many of them. The last tests build drag
// payloads byte by byte and read them back, which ties writer and reader to one layout.
TEST(ColorRules, RgbHsvRoundTrips) {
    struct Case {
        G3D::Color3 rgb;
        G3D::Vector3 hsv;
    } cases[] = {
        {{1, 0, 0}, {0, 1, 1}},
        {{0, 1, 0}, {1.0f / 3, 1, 1}},
        {{0, 0, 1}, {2.0f / 3, 1, 1}},
        {{1, 1, 0}, {1.0f / 6, 1, 1}},
        {{1, 0, 1}, {5.0f / 6, 1, 1}},
        {{1, 1, 1}, {0, 0, 1}}, // grey: hue and saturation 0
        {{0.5f, 0.5f, 0.5f}, {0, 0, 0.5f}},
        {{0, 0, 0}, {0, 0, 0}},
        {{0.25f, 0.5f, 1}, {0.6111111f, 0.75f, 1}},
        {{1, 0.5f, 0}, {1.0f / 12, 1, 1}},
    };
    // The way back starts from the computed HSV, so errors of both conversions add up within the
    // tolerance. For (0.25, 0.5, 1) the spread is 0.75, the saturation 0.75 / 1, and the hue (4 +
    // (0.25 - 0.5) / 0.75) / 6 = 0.6111.
    for (const Case& c : cases) {
        const G3D::Vector3 hsv = G3D::Color3::toHSV(c.rgb);
        EXPECT_NEAR(hsv.x, c.hsv.x, 1e-5) << c.rgb.r << "," << c.rgb.g << "," << c.rgb.b;
        EXPECT_NEAR(hsv.y, c.hsv.y, 1e-5);
        EXPECT_NEAR(hsv.z, c.hsv.z, 1e-5);
        const G3D::Color3 back = G3D::Color3::fromHSV(hsv);
        EXPECT_NEAR(back.r, c.rgb.r, 1e-5);
        EXPECT_NEAR(back.g, c.rgb.g, 1e-5);
        EXPECT_NEAR(back.b, c.rgb.b, 1e-5);
    }
}

// The conversion truncates, so a product landing just under n would show n - 1. All 256 values are
// tried to prove that a typed number stays put.
TEST(ColorRules, EightBitValuesSurviveAChannel) {
    // The 8-bit field stores n / 255 and shows int(channel x 255).
    for (int n = 0; n <= 255; ++n) EXPECT_EQ(channel8(float(n) / 255.0f), n) << n;
    EXPECT_EQ(channel8(0.5f), 127);
    EXPECT_EQ(channel8(1.0f), 255);
}

TEST(ColorRules, HexFieldsReadAndWrite) {
    struct Case {
        const char* text;
        unsigned value;
    } reads[] = {{"0a", 10}, {"FF", 255}, {"ff", 255}, {"7", 7},  {"g", 0},   {"", 0},
                 {"-1", 0},  {"+A", 0},   {" A", 0},   {"1g", 1}, {"A0", 160}};
    // Reading takes the leading hex digits and stops at the first other character, so "1g" gives
    // 1. A sign or a leading space means there are no leading digits and gives 0, though the C
    // library's strtoul would accept both.
    for (const Case& c : reads) EXPECT_EQ(hexValue(c.text), c.value) << c.text;
    struct Text {
        int value;
        const char* text;
    } writes[] = {{0, "0"}, {10, "A"}, {127, "7F"}, {255, "FF"}};
    for (const Text& c : writes) EXPECT_EQ(hexText(c.value), QString(c.text)) << c.value;
}

// The height is 45, plus 180 for picker 1 or 2 or 105 for picker 3, plus 75 for slider types 1 to
// 4. Other types add nothing: picker -1 with slider 3 gives 45 + 75 = 120.
TEST(ColorRules, PickerPaletteHeights) {
    struct Case {
        int picker, slider, height;
    } cases[] = {{0, 0, 45},  {1, 0, 225}, {2, 0, 225}, {3, 0, 150},  {1, 1, 300}, {3, 2, 225},
                 {0, 4, 120}, {0, 5, 45},  {7, 0, 45},  {-1, 3, 120}, {2, -1, 225}};
    for (const Case& c : cases)
        EXPECT_EQ(pickerPaletteMinimumHeight(c.picker, c.slider), c.height) << c.picker << "/" << c.slider;
}

TEST(ColorRules, SliderGroovesRunFromZeroToFullChannel) {
    // The first argument names the channel the groove is for. That channel's own value, here 10,
    // is replaced by 0 at one end and 255 at the other, while the other two stay as given.
    const QString red = sliderGrooveStyle(0, 10, 20, 30);
    EXPECT_TRUE(red.contains("stop:0 rgba(0,20,30,255), stop:01 rgba(255,20,30,255)")) << red.toStdString();
    const QString blue = sliderGrooveStyle(2, 10, 20, 30);
    EXPECT_TRUE(blue.contains("stop:0 rgba(10,20,0,255), stop:01 rgba(10,20,255,255)"));
    EXPECT_EQ(red.count('\n'), 12);
}

// Hue grows counter-clockwise from the right, with y counted downwards. Using 3.14 for pi makes a
// quarter turn 90 x pi / 3.14 = 90.05 degrees, which is why level on the left gives 179 and not
// 180.
TEST(ColorRules, ClassicWheelHueAroundTheCentre) {
    const int k = 100;
    struct Case {
        int x, y;
        int degrees; // truncated
    } cases[] = {
        {180, 100, 359}, // level on the right: 270 + 90.05, clamped
        {180, 99, 0},    // one row above: a hair below 0, clamped
        {100, 20, 90},   // straight above
        {20, 100, 179},  // level on the left: 270 - 90.05
        {100, 180, 270}, // straight below
        {100, 100, 270}, // the centre
        {157, 43, 44},   // up and right: 44.98, the 3.14 shows
        {43, 157, 224},  // down and left
    };
    for (const Case& c : cases) EXPECT_EQ(int(wheelHueDegrees(c.x, c.y, k)), c.degrees) << c.x << "," << c.y;
}

TEST(ColorRules, BoxSliderStripHues) {
    const int top = 5, height = 90;
    EXPECT_EQ(QColorCubePickerWidget::hueFromStrip(top, top, height), 360); // taken by no hue
    // One pixel below the top is 89 / 90 of the way up: 360 x 89 / 90 = 356.
    EXPECT_EQ(QColorCubePickerWidget::hueFromStrip(top + 1, top, height), 356);
    EXPECT_EQ(QColorCubePickerWidget::hueFromStrip(top + height, top, height), 0);
    EXPECT_EQ(QColorCubePickerWidget::hueFromStrip(top + height / 2, top, height), 180);
    EXPECT_EQ(QColorCubePickerWidget::hueFromStrip(-50, top, height), 360); // clamped above
    EXPECT_EQ(QColorCubePickerWidget::hueFromStrip(500, top, height), 0);   // clamped below
}

TEST(ColorRules, SaturationValueSquarePixels) {
    const QImage square = saturationValueSquare(120, 10, 10, 1);
    ASSERT_EQ(square.size(), QSize(10, 10));
    EXPECT_EQ(square.pixel(0, 0), QColor::fromHsv(120, 0, 255).rgba());   // white at the top left
    // Column 9 of 10 has saturation 9 / 10, and 0.9 x 255 = 229.5 is cut to 229, so the last
    // column stops short of the pure hue. The bottom row's value is 0.1 x 255 = 25.5, cut to 25.
    EXPECT_EQ(square.pixel(9, 0), QColor::fromHsv(120, 229, 255).rgba()); // near the pure hue
    EXPECT_EQ(square.pixel(0, 9), QColor::fromHsv(120, 0, 25).rgba());    // dark at the bottom
    // Width and height are logical sizes; the ratio multiplies the pixels and is recorded in the
    // image, so it still covers 10 x 10 when drawn.
    const QImage dense = saturationValueSquare(0, 10, 10, 2);
    EXPECT_EQ(dense.size(), QSize(20, 20));
    EXPECT_DOUBLE_EQ(dense.devicePixelRatio(), 2.0);
    EXPECT_TRUE(saturationValueSquare(0, 0, 10, 1).isNull());
}

TEST(ColorRules, DiscRenderSizeIsTwiceThePixelRatio) {
    EXPECT_EQ(QColorDiscPickerWidget::renderSize(QSize(173, 173), 2), QSize(692, 692));
    EXPECT_EQ(QColorDiscPickerWidget::renderSize(QSize(170, 171), 1), QSize(340, 342));
    // 173 x 2 x 1.25 = 432.5, and the half pixel is dropped.
    EXPECT_EQ(QColorDiscPickerWidget::renderSize(QSize(173, 173), 1.25f), QSize(432, 432));
}

TEST(ColorRules, SwatchTexts) {
    EXPECT_EQ(QCurrentColorSwatchWidget::colorLabel({1, 0.5f, 0}), "Red: 1.00, Green: 0.50, Blue: 0.00");
    EXPECT_EQ(QCurrentColorSwatchWidget::colorLabel({0.25f, 0.5f, 1}), "Red: 0.25, Green: 0.50, Blue: 1.00");
    // Channels are scaled by 255 without rounding, so a half stays 127.5 in the style sheet.
    EXPECT_EQ(QColorSwatchWidget::colorStyleSheet(1, 0.5f, 0, 4),
              "border-radius: 4px; background-color: rgb(255, 127.5, 0);");
    struct Path {
        const char* path;
        const char* folder;
    } paths[] = {{"/home/a/sw.aco", "/home/a/"}, {"C:\\x\\y.aco", "C:\\x\\"}, {"sw.aco", ""}, {"/a\\b/c", "/a\\b/"}};
    // The folder runs up to and including the last separator, whichever of the two kinds it is. A
    // bare file name gives an empty folder.
    for (const Path& p : paths) EXPECT_EQ(QColorSwatchPaletteWidget::folderOf(p.path), QString(p.folder)) << p.path;
}

TEST(ColorRules, SwatchGridGeometry) {
    // 300 swatches in 196 x 140: 14 columns, 22 rows.
    QSwatchGridWidget::Geometry g = QSwatchGridWidget::geometry(300, 196, 140, 0);
    // Cells repeat every 14 pixels, so 196 / 14 = 14 columns fit, and 300 swatches need 22 rows,
    // the last one partly filled.
    EXPECT_EQ(g.columns, 14);
    EXPECT_EQ(g.rows, 22);
    EXPECT_EQ(g.firstRow, 0);
    EXPECT_EQ(g.lastRow, 10);
    // 22 rows x 14 = 308 pixels of content, less the 140 visible, leaves 168 to scroll. Content
    // that fits gives 0, never a negative range.
    EXPECT_EQ(QSwatchGridWidget::scrollMaximum(300, 196, 140), 168);
    // Squares are painted 15 wide at a step of 14, so neighbours share one line of pixels.
    EXPECT_EQ(g.paintedSquare(15), QRect(14, 14, 15, 15)); // row 1, column 1
    EXPECT_EQ(QSwatchGridWidget::scrollMaximum(30, 196, 140), 0);
    EXPECT_EQ(QSwatchGridWidget::geometry(30, 196, 140, 0).lastRow, 2);

    g = QSwatchGridWidget::geometry(300, 196, 140, 20);
    EXPECT_EQ(g.firstRow, 1);
    // Positions are relative to the visible area: row 1 starts at 14 and the scroll of 20 moves it
    // to -6, partly cut off at the top.
    EXPECT_EQ(g.paintedSquare(14).top(), -6);

    // Hit cells tile the grid: the grey line left of a square belongs to the
    // square on its left, the line above to the square above.
    g = QSwatchGridWidget::geometry(30, 196, 140, 0);
    // Rows 0 and 1 hold 14 swatches each, row 2 the last two.
    struct Hit {
        QPoint at;
        int index;
    } hits[] = {
        {{1, 1}, 0},  {{14, 5}, 0},  {{15, 5}, 1},   {{0, 5}, -1},   {{5, 0}, -1},
        {{5, 14}, 0}, {{5, 15}, 14}, {{28, 28}, 15}, {{15, 29}, 29}, {{29, 29}, -1}, // past the last swatch
    };
    // A cell's hits start one pixel after its line: (15 - 1) / 14 = 1, so x = 15 is column 1 while
    // x = 14 is still column 0. At (29, 29) row 2, column 2 would be index 30, one past the last
    // swatch.
    for (const Hit& h : hits) EXPECT_EQ(g.indexAt(h.at), h.index) << h.at.x() << "," << h.at.y();
    EXPECT_EQ(QSwatchGridWidget::geometry(5, 10, 140, 0).columns, 0); // narrower than a cell: nothing
    EXPECT_EQ(QSwatchGridWidget::geometry(5, 10, 140, 0).indexAt(QPoint(5, 5)), -1);
}

// Without a pixel delta the angle is scaled by 4 / 15, so a step of 120 moves 32 pixels and 45
// moves 12. A pixel delta is used as it is and the angle is then ignored.
TEST(ColorRules, WheelScrolls) {
    EXPECT_EQ(QColorSwatchesScrollArea::wheelScroll(QPoint(), QPoint(0, 120)), 32);
    EXPECT_EQ(QColorSwatchesScrollArea::wheelScroll(QPoint(), QPoint(0, -120)), -32);
    EXPECT_EQ(QColorSwatchesScrollArea::wheelScroll(QPoint(0, 7), QPoint(0, 120)), 7); // pixels first
    EXPECT_EQ(QColorSwatchesScrollArea::wheelScroll(QPoint(), QPoint(0, 15)), 4);
    EXPECT_EQ(QColorSwatchesScrollArea::wheelScroll(QPoint(), QPoint(0, -30)), -8);
    EXPECT_EQ(QColorSwatchesScrollArea::wheelScroll(QPoint(), QPoint(0, 45)), 12);
    EXPECT_EQ(QColorSwatchesScrollArea::wheelScroll(QPoint(), QPoint()), 0);
}

namespace {
// Lays out three floats as 12 raw bytes in the machine's own byte order, the form in which the
// payload ends.
std::string floats(float r, float g, float b) {
    std::string s(12, '\0');
    std::memcpy(&s[0], &r, 4);
    std::memcpy(&s[4], &g, 4);
    std::memcpy(&s[8], &b, 4);
    return s;
}
// Passes the size along with the bytes, because zero bytes inside the payload would end a plain C
// string early.
bool readPayload(const std::string& bytes, ColorDragPayload& payload, std::string& error) {
    return ColorDragPayload::read(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), payload, error);
}
} // namespace

TEST(ColorRules, DragPayloadRoundTripsTheSwatch) {
    ColorSwatch swatch("Sky blue", {0.25f, 0.5f, 1});
    const std::string bytes = ColorDragPayload::write(swatch);
    // Each zero byte is added as a one-character string; appending the literal "\0" would add
    // nothing, as it reads as an empty C string.
    EXPECT_EQ(bytes, swatch.uuid() + std::string(1, '\0') + "Sky blue" + std::string(1, '\0') + floats(0.25f, 0.5f, 1));
    ColorDragPayload payload;
    std::string error;
    ASSERT_TRUE(readPayload(bytes, payload, error)) << error;
    EXPECT_EQ(payload.uuid, swatch.uuid());
    EXPECT_EQ(payload.label, "Sky blue");
    EXPECT_EQ(payload.color, swatch.color());
}

TEST(ColorRules, DragPayloadRejectsWhatItCannotReadWhole) {
    // The explicit length keeps both zero bytes. Without it the string would end after "u" and the
    // cases built on it would fail for the wrong reason.
    const std::string head = std::string("u\0l\0", 4);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        std::string bytes;
        const char* why;
    } cases[] = {
        {"", "empty"},
        {"uuid-without-end", "text without zero byte"},
        {std::string("u\0label-without-end", 19), "label without zero byte"},
        {head + floats(1, 1, 1).substr(0, 11), "a channel short"},
        {head + floats(nan, 0, 0), "not a number"},
        {head + floats(0, inf, 0), "infinite"},
        {head + floats(0, 0, 0) + "x", "bytes left over"},
    };
    for (const Case& c : cases) {
        ColorDragPayload payload;
        // A marker set before the read: a refused payload must leave the caller's object
        // untouched, even when the fault only shows at the last channel.
        payload.label = "kept";
        std::string error;
        EXPECT_FALSE(readPayload(c.bytes, payload, error)) << c.why;
        EXPECT_FALSE(error.empty()) << c.why;
        EXPECT_EQ(payload.label, "kept") << c.why;
    }
    // Channels out of range are clamped rather than refused.
    ColorDragPayload payload;
    std::string error;
    ASSERT_TRUE(readPayload(head + floats(-0.5f, 2, 0.5f), payload, error)) << error;
    EXPECT_EQ(payload.color, G3D::Color3(0, 1, 0.5f));
}
