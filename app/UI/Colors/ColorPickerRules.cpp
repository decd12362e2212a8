/*
 * Computes the values the colour pickers display: channel numbers and their text, a palette
 * height, a slider style sheet, gradient stops, the saturation/value image and the angle on a
 * wheel. The functions keep no state and do not call one another, so each can be changed alone.
 * Most expect arguments already in range, and the exceptions are noted where they occur.
 */
#include "UI/Colors/ColorPickerRules.h"
#include <algorithm>
#include <cmath>

namespace ColorPickerRules {

// 0.5 gives 127, since 127.5 is cut, and 255 needs a full 1.0. Nothing is clamped, so a channel
// outside 0 to 1 gives a number outside 0 to 255.
int channel8(float channel) { return int(channel * 255.0f); }

QString hexText(int value) { return QString::number(value, 16).toUpper(); }

unsigned hexValue(const QString& text) {
    // Reading stops at the first other character or before a further digit would overflow 32 bits.
    // "FF" gives 15 * 16 + 15 = 255, "1G" gives 1, and a ninth significant digit is ignored.
    unsigned value = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        int digit = -1;
        if (u >= '0' && u <= '9') digit = u - '0';
        if (u >= 'a' && u <= 'f') digit = u - 'a' + 10;
        if (u >= 'A' && u <= 'F') digit = u - 'A' + 10;
        // The field holds two characters; longer texts only come from code.
        if (digit < 0 || value > 0x0FFFFFFFu) break;
        value = value * 16 + unsigned(digit);
    }
    return value;
}

int pickerPaletteMinimumHeight(int pickerType, int sliderType) {
    // Picker type 1 with slider type 1 needs 45 + 180 + 75 = 300; picker type 3 with slider type 0
    // needs 45 + 105 = 150.
    int height = 45;
    if (pickerType == 1 || pickerType == 2) height += 180;
    if (pickerType == 3) height += 105;
    if (sliderType >= 1 && sliderType <= 4) height += 75;
    return height;
}

QString sliderGrooveStyle(int channel, int red8, int green8, int blue8) {
    static const QString groove = QStringLiteral(
        "QSlider::groove\n"
        "{\n"
        "  border-radius: 0px;\n"
        "  height: 4px;\n"
        "  background-color: qlineargradient(spread:pad, x1:0,y1:0, x2:1,y2:0, stop:0 rgba(%1,%2,%3,255), stop:01 "
        "rgba(%4,%5,%6,255));\n"
        "}\n"
        "QSlider::add-page\n"
        "{\n"
        "\tbackground-color: rgba(255, 255, 255, 0);}\n"
        "QSlider::sub-page\n"
        "{\n"
        "\tbackground-color: rgba(255, 255, 255, 0);}\n");
    int from[3] = {red8, green8, blue8};
    int to[3] = {red8, green8, blue8};
    // `channel` is used as an index and must be 0 to 2. For channel 1 of (200, 100, 50) the
    // gradient runs from (200, 0, 50) to (200, 255, 50).
    from[channel] = 0;
    to[channel] = 255;
    // Each arg() fills the lowest marker left, so the start colour must come before the end
    // colour.
    return groove.arg(from[0]).arg(from[1]).arg(from[2]).arg(to[0]).arg(to[1]).arg(to[2]);
}

QGradientStops hueStops() {
    return {{0.0, QColor(Qt::red)},      {1.0 / 6, QColor(Qt::yellow)}, {2.0 / 6, QColor(Qt::green)},
            {3.0 / 6, QColor(Qt::cyan)}, {4.0 / 6, QColor(Qt::blue)},   {5.0 / 6, QColor(Qt::magenta)},
            {1.0, QColor(Qt::red)}};
}

QImage saturationValueSquare(int degrees, float width, float height, float dpr) {
    const int w = int(width * dpr), h = int(height * dpr);
    if (w <= 0 || h <= 0) return QImage();
    QImage image(w, h, QImage::Format_ARGB32);
    if (image.isNull()) return image;
    image.setDevicePixelRatio(dpr);
    // The steps spread 255 over device pixels. A width of 125 at ratio 2 gives 250 columns and a
    // step of 1.02, so the last column has int(249 * 1.02) = 253, just short of full saturation.
    // The top row has the full value of 255.
    const float rowStep = 255.0f / (height * dpr);
    const float columnStep = 255.0f / (width * dpr);
    for (int i = 0; i < h; ++i) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(i));
        const int value = std::clamp(int(255.0f - float(i) * rowStep), 0, 255);
        for (int j = 0; j < w; ++j) {
            const int saturation = std::clamp(int(float(j) * columnStep), 0, 255);
            row[j] = QColor::fromHsv(degrees, saturation, value, 255).rgba();
        }
    }
    return image;
}

float wheelHueDegrees(int x, int y, int k) {
    // The angle is converted with 3.14, so the quadrants meet a little off
    // whole quarter turns; the clamp keeps the result a valid hue.
    auto degrees = [](double radians) { return radians / 3.14 * 0.5 * 360.0; };
    // One branch per quadrant; y grows downwards, so y < k is the upper half. Points level with
    // the centre fall into the lower branches: straight right gives about 360.05, clamped to 359,
    // and the centre itself gives 270.
    double d;
    if (x > k && y < k)
        d = 90.0 - degrees(std::atan2(double(x - k), double(k - y)));
    else if (x > k)
        d = 270.0 + degrees(std::atan2(double(x - k), double(y - k)));
    else if (y < k)
        d = 90.0 + degrees(std::atan2(double(k - x), double(k - y)));
    else
        d = 270.0 - degrees(std::atan2(double(k - x), double(y - k)));
    return float(std::clamp(d, 0.0, 359.0));
}

} // namespace ColorPickerRules
