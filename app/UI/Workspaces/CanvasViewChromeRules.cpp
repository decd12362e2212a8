/*
 * Computes the chrome's visible groups, geometry, slider values and scroll positions from plain
 * numbers, keeping no state between calls. Several functions come in pairs that must change
 * together: mode to text and back, zoom to slider position and back, pan to scroll-bar position
 * and back. The mini map's drag goes through miniMapAutoScroll for a signed step, which
 * miniMapScrollInterval turns into a delay.
 */
#include "CanvasViewChromeRules.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace CanvasViewChromeRules {

namespace {
// Indexed by the CanvasViewMode values, so the order must follow the enum. modeFromSettingsText
// compares against the same strings.
const char* const modeTexts[] = {"Default", "Split", "Animate", "Playback", "Paint"};
// Moving 33.33 positions doubles zoom + 1, so position 100 gives 2^3 - 1 = 7, or 700%.
constexpr float sliderScale = 33.333332f;
} // namespace

std::string modeSettingsText(int mode) { return mode >= 0 && mode <= 4 ? modeTexts[mode] : std::string(); }

int modeFromSettingsText(const std::string& text) {
    for (int mode = 0; mode <= 4; ++mode)
        if (text == modeTexts[mode]) return mode;
    return -1;
}

std::string defaultModeSettingsText(const std::string& layout) {
    if (layout == "Thumbnailing") return "Split";
    if (layout == "Edit") return "Playback";
    return "Default";
}

int splitModeForViewMode(int mode) { return mode == Playback ? 0 : mode == Split ? 3 : 1; }

ToolbarGroups toolbarGroups(int mode) {
    ToolbarGroups g;
    switch (mode) {
        case Animate:
        case Playback: g.onionSkin = g.lightBox = g.mask = false; break;
        case Paint: g.mode = g.onionSkin = g.overlays = false; break;
        default: break;
    }
    return g;
}

ToolbarWidthLayout toolbarWidthLayout(int w, bool paintOnly) {
    ToolbarWidthLayout l;
    if (paintOnly) {
        l.spacing = w >= 780 ? 5 : 2;
        l.rotateSlider = w >= 970;
        l.zoomSlider = w >= 840;
        l.rotateSpinBox = w >= 900;
        l.labelsSet = false;
        return l;
    }
    l.rotateSlider = w >= 1300;
    // The slider gives way between 1131 and 1249, where the labels already take room, and returns
    // from 1250.
    l.zoomSlider = (w >= 810 && w <= 1130) || w >= 1250;
    l.rotateSpinBox = w >= 1200;
    l.labels = w >= 1130;
    return l;
}

float zoomFromSliderPosition(int position) {
    const float curve = std::exp2(float(position) / sliderScale);
    // Flooring after the scale by 100 keeps whole percents: position 33 gives 1.986 - 1, which
    // becomes 0.98.
    return std::floor((curve - 1.0f) * 100.0f) / 100.0f;
}

int zoomSliderPosition(float zoom) {
    const double position = std::log2(double(zoom) + 1.0) * double(sliderScale);
    // Written as a negated test so that NaN, from a zoom below -1, also lands on 1 and never
    // reaches the int cast. The cast truncates: zoom 1.0 gives 33.33, so 33, which reads back as
    // 0.98. The round trip is therefore not exact.
    if (!(position >= 1.0)) return 1;
    if (position >= 100.0) return 100;
    return int(position);
}

float rotateStep(float rotation, bool plus) {
    // Stops at the limit and does not wrap round, so a further press at pi leaves the rotation at
    // pi.
    return plus ? std::min(pi, rotation + rotateStepAngle) : std::max(-pi, rotation - rotateStepAngle);
}

float rotationFromSliderPosition(int degrees) { return float(degrees) * pi / 180.0f; }

float rotationFromDegrees(double degrees) { return float(degrees / 180.0 * M_PI); }

float degreesFromRotation(float rotation) { return rotation * 180.0f / pi; }

G3D::Vector2 rotatePan(const G3D::Vector2& pan, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return G3D::Vector2(pan.x * c - pan.y * s, pan.x * s + pan.y * c);
}

// With an axis of 1000, 400 visible and no pan, the bar runs 0 to 600 at position 300. Exterior
// scrolling widens it to -250 to 1100 and the last term moves the position to 425, again the
// middle of the range.
ScrollBarState singleViewScrollBar(double axisSize, double visibleSize, double pan, bool exteriorScroll) {
    const double e = exteriorScroll ? 0.5 : 0.0;
    ScrollBarState s;
    s.minimum = int(-axisSize * e * 0.5);
    s.maximum = int(axisSize - visibleSize + axisSize * e);
    s.pageStep = int(visibleSize);
    s.position = int(axisSize * 0.5 + pan - visibleSize * 0.5 + axisSize * 0.25 * e);
    return s;
}

double panFromScrollBar(int value, double axisSize, double windowPixels, double zoom, bool exteriorScroll) {
    const double e = exteriorScroll ? 0.5 : 0.0;
    // Solves the position formula above for the pan, with windowPixels / zoom as the visible size,
    // so zoom must not be zero. A change to one formula needs the same change in the other.
    return double(value) - (axisSize - windowPixels / zoom) * 0.5 - axisSize * 0.25 * e;
}

ScrollBarState splitViewScrollBar(int firstShown, int panelCount, int gridCells) {
    if (firstShown < 0) return {};
    ScrollBarState s;
    // Ten panels in a grid of nine cells give a maximum of 1, since starting at panel 1 already
    // shows the last one.
    s.maximum = std::max(0, panelCount - gridCells);
    s.pageStep = 1;
    s.position = std::min(std::max(firstShown, 0), s.maximum);
    return s;
}

int miniMapWidth(int size) {
    switch (size) {
        case 0: return 50;
        case 2: return 100;
        default: return 70;
    }
}

CanvasViewLayout canvasViewLayout(int w, int h, bool splitView, bool showScroll, int miniMapMode, int miniMapSize) {
    CanvasViewLayout l;
    if (splitView) {
        const int g = miniMapWidth(miniMapSize);
        // The toolbar starts one pixel above the view and still ends at y 32, where the container
        // begins. The scroll bar likewise is 16 wide from w - 15, so one pixel of it lies past the
        // right edge.
        l.toolbar = QRect(0, -1, w, 33);
        if (miniMapMode == 1)
            l.container = QRect(g, 32, w - g - 15, h - 32);
        else if (miniMapMode == 2)
            l.container = QRect(0, 32, w - g - 15, h - 32);
        else
            l.container = QRect(0, 32, w - 15, h - 32);
        l.verticalScrollBar = QRect(w - 15, 32, 16, h - 32);
        l.verticalVisible = true;
        l.horizontalSet = false;
        l.miniMapVisible = miniMapMode == 1 || miniMapMode == 2;
        if (miniMapMode == 1) l.miniMap = QRect(0, 32, g, h - 32);
        if (miniMapMode == 2) l.miniMap = QRect(w - g - 15, 32, g, h - 32);
        return l;
    }
    if (showScroll) {
        l.toolbar = QRect(0, -1, w, 33);
        // The 47 is the toolbar's 32 plus the 15 pixels the horizontal bar takes at the bottom.
        l.container = QRect(0, 32, w - 15, h - 47);
        l.verticalScrollBar = QRect(w - 15, 32, 16, h - 47);
        l.horizontalScrollBar = QRect(0, h - 15, w - 15, 16);
        l.cornerLabel = QRect(w - 15, h - 15, 16, 16);
        l.verticalVisible = l.horizontalVisible = l.cornerVisible = true;
        return l;
    }
    l.toolbar = QRect(0, 0, w, 32);
    l.container = QRect(0, 32, w, h - 32);
    return l;
}

MiniMapScroll miniMapAutoScroll(int y, int height, int viewWindowSize) {
    MiniMapScroll s;
    s.band = (height - viewWindowSize) / 2;
    const int b = s.band;
    // Integer division makes b / 10 zero for bands under ten pixels, and a window taller than the
    // map makes it zero or negative. Both leave before the division below.
    if (height == 0 || y == 0 || b / 10 <= 0) return s;
    int depth = 0;
    if (y > height - b)
        depth = std::min(y - height + b, b);
    else if (y < b)
        depth = -std::min(b - y, b);
    if (depth == 0) return s;
    s.inBand = true;
    // The speed grows in tenths of the band. For height 500 and window 100 the band is 200, so y
    // 50 has depth -150 and step 2 * (-150 / 20) = -14. Near the band's inner edge the step is 0
    // although inBand is true.
    s.step = 2 * (depth / (b / 10));
    return s;
}

// Faster steps also come more often: a step of 14 or -14 waits 14 ms, a step of 2 waits 100 ms.
int miniMapScrollInterval(int step) { return step == 0 ? 0 : std::abs(200 / step); }

// Panel 10 in a grid of nine starts at 6. Only the lower end is held here; the project's last
// panel is not considered.
int miniMapClickStart(int panelIndex, int gridCells) { return std::max(0, panelIndex - gridCells / 2); }

int miniMapWheelDelta(int pixelDeltaX, int pixelDeltaY, int angleDeltaY) {
    return pixelDeltaX != 0 || pixelDeltaY != 0 ? pixelDeltaY : angleDeltaY * 20;
}

int miniMapWheelStep(int delta) { return delta <= 0 ? 1 : -1; }

} // namespace CanvasViewChromeRules
