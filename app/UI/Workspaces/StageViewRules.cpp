/*
 * Works out the numbers behind the stage views: pane rectangles, render sizes, pointer and key
 * input, and the smoothing of a coverage mask. The functions hold no state and depend on their
 * arguments alone. Some must agree with each other, above all layout and activeIndicator, which
 * compute the same split separately.
 */
#include "StageViewRules.h"
#include <algorithm>
#include <cmath>

namespace StageViewRules {

Layout layout(int mode, int W, int H) {
    Layout l;
    // For 1000 x 700: b = 499, x2 = 501, h = 350, c = 317. The upper pane ends at 32 + 317 = 349,
    // the separator fills 349 and 350, the lower toolbar starts at 351, and the lower pane runs
    // from 383 to exactly 700.
    const int b = W / 2 - 1, x2 = W / 2 + 1, h = H / 2, c = h - 33;
    auto place = [&](int i, int x, int y, int w, int paneY, int paneH) {
        l.toolbars[size_t(i)] = QRect(x, y, w, toolbarHeight);
        l.panes[size_t(i)] = QRect(x, paneY, w, paneH);
        l.visible[size_t(i)] = true;
    };
    switch (mode) {
        case Single: place(0, 0, 0, W, 32, H - 32); break;
        case Vertical:
            place(0, 0, 0, b, 32, H - 32);
            place(1, x2, 0, b, 32, H - 32);
            l.verticalSeparator = QRect(b, 0, 2, H);
            l.verticalSeparatorVisible = true;
            break;
        case Horizontal:
            place(0, 0, 0, W, 32, c);
            place(1, 0, h + 1, W, h + 33, c);
            l.horizontalSeparator = QRect(0, h - 1, W, 2);
            l.horizontalSeparatorVisible = true;
            break;
        case Quad:
            place(0, 0, 0, b, 32, c);
            place(1, x2, 0, b, 32, c);
            place(2, 0, h + 1, b, h + 33, c);
            place(3, x2, h + 1, b, h + 33, c);
            l.verticalSeparator = QRect(b, 0, 2, H);
            l.horizontalSeparator = QRect(0, h - 1, W, 2);
            l.verticalSeparatorVisible = l.horizontalSeparatorVisible = true;
            break;
        default: break;
    }
    return l;
}

// The strip is the two rows right above the active pane: 30 for a pane at 32, h + 31 for one at h
// + 33. Change these together with layout. Single has one pane, so it gets an empty rectangle.
QRect activeIndicator(int mode, int active, int W, int H) {
    const int b = W / 2 - 1, x2 = W / 2 + 1, h = H / 2;
    switch (mode) {
        case Vertical:
            if (active == 0) return QRect(0, 30, b, 2);
            if (active == 1) return QRect(x2, 30, b, 2);
            return QRect();
        case Horizontal:
            if (active == 0) return QRect(0, 30, W, 2);
            if (active == 1) return QRect(0, h + 31, W, 2);
            return QRect();
        case Quad:
            switch (active) {
                case 0: return QRect(0, 30, b, 2);
                case 1: return QRect(x2, 30, b, 2);
                case 2: return QRect(0, h + 31, b, 2);
                case 3: return QRect(x2, h + 31, b, 2);
                default: return QRect();
            }
        default: return QRect();
    }
}

// Keeps the active index if the new layout has that pane, else falls back to 0: pane 3 of Quad
// becomes 0 in Vertical, while pane 1 stays 1.
int activeViewAfterLayoutChange(int mode, int active) {
    if (mode == Single) return 0;
    if (mode == Vertical || mode == Horizontal) return active == 0 || active == 1 ? active : 0;
    return active;
}

int renderSize(int logical, double ratio, bool pixelDoubling) {
    // Rounds down so the picture never exceeds the window: 801 at ratio 1.25 is 1001.25, so 1001,
    // or 500 when doubled.
    const int device = int(std::floor(ratio * logical));
    return pixelDoubling ? device / 2 : device;
}

int paddedSize(int side) { return raiseToMultipleOf4(side); }

// Keeps the fraction, unlike renderSize: device position 401 becomes 200.5.
double renderPosition(double device, bool pixelDoubling) { return pixelDoubling ? device / 2.0 : device; }

// Pixel deltas win when both are present. A usual wheel notch of 120 gives 96; a pixel delta of 40
// gives 20.
double wheelAmount(int pixelDeltaY, int angleDeltaY, bool hasPixelDelta, bool hasAngleDelta) {
    if (hasPixelDelta) return 0.5 * pixelDeltaY;
    if (hasAngleDelta) return (8.0 * angleDeltaY) / 10.0;
    return 0.0;
}

// Moving from (10, 20) to (13, 27) gives {0, 3} in mode 5, {7, 0} in 6, {3, 0} in 7, {0, 7} in 8
// and {3, 7} otherwise. In 5 and 6 the copy must come before the zeroing, or the motion is lost.
Step navigationStep(int mode, double x0, double y0, double x1, double y1) {
    switch (mode) {
        case 5:
            // Horizontal motion turns about the stage's up axis.
            y1 = x1;
            y0 = x0;
            x1 = x0 = 0;
            break;
        case 6:
            x1 = y1;
            x0 = y0;
            y1 = y0 = 0;
            break;
        case 7: y1 = y0 = 0; break;
        case 8: x1 = x0 = 0; break;
        default: break;
    }
    return {x1 - x0, y1 - y0};
}

int hotkeyNavigationMode(int hotkeysMode, bool alt, bool shift, bool control, bool meta, bool left, bool middle,
                         bool right) {
    // Order decides here: alt with left alone matches any extra modifier, so it has to come last.
    // Alt, shift and left give 3, not 2.
    if (hotkeysMode == 0) {
        if (alt && right) return 3;
        if (alt && meta && left) return 3;
        if (alt && shift && left) return 3;
        if (alt && middle) return 1;
        if (alt && control && left) return 1;
        if (alt && left) return 2;
        return 0;
    }
    if (control && middle) return 3;
    if (meta && middle) return 3;
    if (shift && middle) return 1;
    if (middle) return 2;
    return 0;
}

bool nudgeOffset(NudgeKey key, int mode, Offset& offset) {
    // Reset first, so a refused key or mode leaves a zero offset rather than an old one.
    offset = Offset();
    if (mode < 0 || mode > 2 || key == NudgeKey::Other) return false;
    // Up and Down: Y in XY, else Z. Left and Right: X, but Y in YZ.
    const float step = key == NudgeKey::Up || key == NudgeKey::Right ? 1.0f : -1.0f;
    if (key == NudgeKey::Up || key == NudgeKey::Down)
        (mode == 0 ? offset.y : offset.z) = step;
    else
        (mode == 2 ? offset.y : offset.x) = step;
    return true;
}

// Integer division drops the remainder: 401 gives 404 / 4 * 4 = 404, and 400 gives 403 / 4 * 4 =
// 400.
int raiseToMultipleOf4(int side) { return side <= 0 ? 0 : (side + 3) / 4 * 4; }

// The output must not overlap the coverage, since neighbours are read after earlier pixels are
// written. An `alphaStep` of 4 fills one channel of four-byte pixels.
void smoothCoverage(const std::uint8_t* coverage, int stride, int width, int height, std::uint8_t* alpha,
                    int alphaStride, int alphaStep) {
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = coverage + size_t(y) * size_t(stride);
        // At a border the pixel stands in for its missing neighbour, so a filled mask stays 255 up
        // to the edge.
        const std::uint8_t* up = y > 0 ? row - stride : row;
        const std::uint8_t* down = y + 1 < height ? row + stride : row;
        std::uint8_t* out = alpha + size_t(y) * size_t(alphaStride);
        for (int x = 0; x < width; ++x) {
            const int l = x > 0 ? row[x - 1] : row[x];
            const int r = x + 1 < width ? row[x + 1] : row[x];
            // The weights add up to 8, so the result fits a byte: a lone 255 becomes 1020 / 8 =
            // 127 and its direct neighbours 31.
            out[size_t(x) * size_t(alphaStep)] = std::uint8_t((4 * row[x] + l + r + up[x] + down[x]) / 8);
        }
    }
}

} // namespace StageViewRules
