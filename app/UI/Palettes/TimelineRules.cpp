/*
 * Converts between sequence frames and pixels of the timeline area, and computes the limits the
 * palette applies to scrolling, zooming, splitters and the strip. Nothing here remembers a view:
 * callers pass in offset, zoom and sizes and store what comes back, and glideStep alone also
 * updates two of its arguments. The horizontal functions share one mapping, x = offsetX + frame *
 * zoom + sideBar, which frameAtX inverts. `ends` holds each panel's exclusive end frame, so a
 * panel starts where the one before it ends.
 */
#include "UI/Palettes/TimelineRules.h"
#include "ClipTimeRules.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace TimelineRules {

const std::vector<float>& zoomLevels() {
    static const std::vector<float> levels{3, 5, 8, 12.5f, 25, 50, 100, 150, 200, 300, 400, 500, 800, 1600};
    return levels;
}

// Inverts playheadX and truncates to a whole frame. With offsetX 10, sideBar 100 and zoom 2, x =
// 131 gives 21 / 2 = 10.5, so frame 10.
int frameAtX(int x, const std::deque<int>& ends, const Layout& layout) {
    if (layout.zoom <= 0.0f) return 0;
    const float f = float(x - layout.offsetX - layout.sideBar) / layout.zoom;
    if (f <= 0.0f) return 0;
    int frame = int(f);
    if (!ends.empty()) frame = std::min(frame, ends.back() - 1);
    // A last end of 0 turns the limit above into -1; this brings it back to 0.
    return std::max(frame, 0);
}

// The ranges are half open: with ends {24, 48}, frame 24 belongs to panel 1. A panel of no length
// has begin equal to its end and never matches; negative frames and frames from the last end on
// give -1.
int panelAtFrame(const std::deque<int>& ends, int frame) {
    int begin = 0;
    for (size_t i = 0; i < ends.size(); ++i) {
        if (frame >= begin && frame < ends[i]) return int(i);
        begin = ends[i];
    }
    return -1;
}

int totalFrames(const std::deque<int>& ends, const std::vector<int64_t>& lastClipOuts, int fps) {
    int64_t total = ends.empty() ? 0 : ends.back();
    for (int64_t out : lastClipOuts) total = std::max<int64_t>(total, ClipTimeRules::framesAt(out, fps));
    return int(total);
}

int contentWidth(int totalFrames, float zoom) { return int(float(totalFrames) * zoom + 20.0f); }

int contentHeight(int trackCount, const Layout& layout) { return (layout.audio + 10) * trackCount + layout.panel + 40; }

int trackAtY(int y, int trackCount, const Layout& layout) {
    // Each track owns its clip row and the 10-pixel gap above it.
    const int first = trackRowTop(0, layout) - 10;
    // Integer division rounds toward zero, so without the first test a y just above the first gap
    // would count as track 0. The second test keeps the divisor positive.
    if (y < first || layout.audio + 10 <= 0) return -1;
    const int track = (y - first) / (layout.audio + 10);
    return track < trackCount ? track : -1;
}

bool inPanelBand(int y, const Layout& layout) {
    return y >= layout.header + layout.offsetY && y <= layout.header + layout.offsetY + layout.panel;
}

QRect enableBox(int rowTop) { return QRect(9, rowTop + 25, 16, 16); }
QRect lockBox(int rowTop) { return QRect(30, rowTop + 25, 16, 16); }
QRect trackNameRect(int rowTop, int sideBar) { return QRect(5, rowTop + 10, sideBar - 5, 20); }

// Compares squared lengths, so no root is needed: (8, 0) gives 64 and is not yet a drag, (6, 6)
// gives 72 and is. Doubles keep large deltas from overflowing an int.
bool pastDragThreshold(int dx, int dy) { return double(dx) * dx + double(dy) * dy > 64.0; }

// Scales the offset with the zoom: -200 at zoom 2 has frame 100 at the side bar's edge, and -400
// at zoom 4 still does.
int zoomedOffset(int offsetX, float lastZoom, float zoom) {
    if (lastZoom <= 0.0f) return offsetX;
    return int(float(offsetX) / lastZoom * zoom);
}

int playheadX(int offsetX, int frame, float zoom, int sideBar) {
    return int(float(offsetX) + float(frame) * zoom + float(sideBar));
}

namespace {

// Frame 100 at zoom 2 gives -160, which playheadX turns into sideBar + 40.
int jumpTo(int frame, float zoom) { return -int(float(frame) * zoom - 40.0f); }

} // namespace

int followPlayhead(int offsetX, int frame, float zoom, int sideBar, int width) {
    const int x = playheadX(offsetX, frame, zoom, sideBar);
    return x < sideBar || x > width - 50 ? jumpTo(frame, zoom) : offsetX;
}

int followCurrentPanel(int offsetX, int frame, float zoom, int sideBar, int width) {
    const int x = playheadX(offsetX, frame, zoom, sideBar);
    return x < sideBar || x > width ? jumpTo(frame, zoom) : offsetX;
}

// The order decides when the content is narrower than the view. A negative overflow puts the lower
// limit above 10, and the final min then pins the offset at 10. An overflow of 300 allows -290 to
// 10.
int clampOffset(int offsetX, int overflow) {
    if (offsetX < 10 - overflow) offsetX = 10 - overflow;
    return std::min(offsetX, 10);
}

int overflow(int contentWidth, int width, int sideBar) { return contentWidth - (width - sideBar); }

int wheelPixels(int angleDeltaY) { return int(std::lround(double(angleDeltaY) * 8.0 / 15.0)); }

// The change is proportional to the current zoom, and a pixel delta takes precedence over an angle
// delta. An angle of 120 becomes 64 pixels, so zoom 2 grows to 2.128.
float wheelZoom(float zoom, int pixelDeltaY, int angleDeltaY) {
    float z = zoom;
    if (pixelDeltaY != 0)
        z = zoom + float(pixelDeltaY) * zoom * 0.001f;
    else if (angleDeltaY != 0)
        z = zoom + float(wheelPixels(angleDeltaY)) * zoom * 0.001f;
    return std::clamp(z, minimumZoom, maximumZoom);
}

// Levels are percentages while zoom is a factor, hence the conversions. The comparison is strict,
// so a zoom sitting on a level moves on: 2.0 is 200 percent and becomes 3.0.
float zoomIn(float zoom) {
    const float percent = zoom * 100.0f;
    for (float level : zoomLevels())
        if (level > percent) return level / 100.0f;
    return zoom;
}

float zoomOut(float zoom) {
    const float percent = zoom * 100.0f;
    const std::vector<float>& levels = zoomLevels();
    for (auto it = levels.rbegin(); it != levels.rend(); ++it)
        if (*it < percent) return *it / 100.0f;
    return zoom;
}

bool handScrolls(int lastEnd, float zoom, int width, int sideBar) {
    return width - sideBar < int(float(lastEnd) * zoom);
}

std::optional<int> handDrag(int offsetX, int dx, int lastEnd, float zoom, int width, int sideBar) {
    if (dx == 0 || !handScrolls(lastEnd, zoom, width, sideBar)) return std::nullopt;
    // The left limit leaves 20 pixels after the last frame: 500 frames at zoom 2 in a view of 900
    // with a side bar of 100 give -(1000 + 20 - 800) = -220.
    const int lowest = -int(float(lastEnd) * zoom + 20.0f - float(width - sideBar));
    return std::max(std::min(offsetX + dx, 10), lowest);
}

std::optional<int> glideStep(int offsetX, float& position, float& velocity, int lastEnd, float zoom, int widgetWidth) {
    // The glide goes on only while the view is where the last step left it. A step past an edge
    // returns the edge but leaves `position` beyond it, so a caller that applies the result ends
    // the glide on its next call.
    if (int(position) != offsetX) return std::nullopt;
    // Speed drops by half a pixel per step. From position 0 and velocity 3 the offsets run 2, 4,
    // 6, 7; the next step reaches 7.5, the same whole pixel, and ends the glide.
    velocity += velocity < 0.0f ? 0.5f : -0.5f;
    if (std::fabs(velocity) <= 0.01f) return std::nullopt;
    position += velocity;
    if (int(position) == offsetX) return std::nullopt;
    const int x = int(position);
    const int lowest = -int(float(lastEnd) * zoom + 20.0f - float(widgetWidth - 80));
    return x <= lowest ? lowest : std::min(x, 10);
}

int sideBarSize(int x) { return std::clamp(x, 75, 500); }

int panelRowSize(int y, const Layout& layout) { return std::clamp(y - (layout.offsetY + layout.header), 40, 150); }

// Solves onAudioSplitter's position for the row height, so the 20 pixels below the panel row must
// stay the same in both.
int audioRowSize(int y, const Layout& layout) {
    return std::clamp(y - (layout.offsetY + layout.header + layout.panel + 20), 25, 150);
}

bool onSideBarSplitter(int x, int y, const Layout& layout) {
    return y > layout.header && std::abs(x - layout.sideBar) < 4;
}

bool onPanelSplitter(int y, const Layout& layout) {
    return std::abs(y - (layout.offsetY + layout.header + layout.panel)) < 2;
}

bool onAudioSplitter(int y, const Layout& layout) {
    return std::abs(y - (layout.offsetY + layout.header + layout.panel + 20 + layout.audio)) < 2;
}

// The values fill ModeWidgets by position, so reordering its fields would silently change what
// each mode shows. Mode 0 turns on only `timing`.
ModeWidgets modeWidgets(int mode) {
    if (mode == 0) return {false, false, false, false, false, false, true, false, false, false, false};
    if (mode == 1) return {true, false, true, true, false, true, true, true, false, false, false};
    return {false, true, true, false, true, false, false, false, true, true, true};
}

Compaction compaction(bool thumbChecked, bool timeChecked, int playbackType, int width) {
    // Widest width at which each effect holds, per state; 0 never.
    struct Row {
        int fixed, custom, timeline;
    };
    // Rows follow the field order of Compaction, as the return below does. With thumbChecked,
    // playbackType 0 and width 1200, the limits 1380, 1300 and 1210 hold and 1095 does not, so
    // only the first three effects apply.
    static const Row rows[8] = {{1380, 1330, 1550}, {1300, 1250, 1145}, {1210, 1155, 1480}, {1095, 1035, 1330},
                                {1060, 0, 0},       {1020, 990, 1310},  {0, 0, 1580},       {0, 0, 1010}};
    bool holds[8] = {};
    for (int i = 0; i < 8; ++i) {
        int limit = 0;
        if (thumbChecked)
            limit = playbackType == 0 ? rows[i].fixed : rows[i].custom;
        else if (timeChecked)
            limit = rows[i].timeline;
        // The test for a positive limit keeps a 0 entry off even at width 0, and turns everything
        // off when neither button is checked.
        holds[i] = limit > 0 && width <= limit;
    }
    return {holds[0], holds[1], holds[2], holds[3], holds[4], holds[5], holds[6], holds[7]};
}

StripView stripView(const StripInput& in) {
    StripView view;
    const int step = in.cellWidth + 10;
    int scroll = in.scroll;
    view.autoScrollPanel = in.autoScrollPanel;
    const auto bringIntoView = [&](int k) {
        const int left = k * step;
        scroll = std::min(scroll, left);
        // Runs after the left edge test, so a cell wider than the view ends up aligned to its
        // right edge.
        if (scroll + in.width < left + step) scroll = left + step - in.width;
    };
    // An open editor is brought into view on every call. The current panel is brought in only when
    // it differs from the last one scrolled to, so scrolling away from it by hand is not undone.
    if (in.editing >= 0) {
        bringIntoView(in.editing);
        view.autoScrollPanel = in.editing;
    } else if (in.current >= 0 && in.current != in.autoScrollPanel) {
        bringIntoView(in.current);
        view.autoScrollPanel = in.current;
    }
    // Snapping adds one step of range because offsetX rounds up to a whole cell. The result is
    // negative when the cells fit, which is why the clamp below takes at least 0 as its upper
    // bound.
    view.maximum = in.snap ? step * (in.count + 1) + 4 - in.width : step * in.count + 4 - in.width;
    // The scroll bar keeps the value within its range.
    scroll = std::clamp(scroll, 0, std::max(0, view.maximum));
    view.scroll = scroll;
    if (step <= 0) return view;
    // With step 160, width 500, scroll 200 and 10 cells, first is 1 and last is 1 + 4 = 5.
    // Snapped, offsetX is 320. An empty strip gives last = -1.
    view.first = scroll > 0 ? std::max(0, int(std::floor(float(scroll) / float(step)))) : 0;
    view.last = std::min(view.first + int(std::ceil(float(in.width) / float(step))), in.count - 1);
    view.offsetX = in.snap ? int(std::ceil(float(scroll) / float(step))) * step : scroll;
    return view;
}

int stripAnchorScroll(int cellWidth, int anchorIndex, float anchorFraction) {
    // The fraction was a whole number of pixels over the cell width: a
    // product a hair under it (4 / 150 * 150 is 3.9999998) is that number,
    // not one less, or an unchanged width would move the strip a pixel, and
    // snapping would then hide the first panel at the start.
    const float part = float(cellWidth) * anchorFraction;
    const float whole = std::round(part);
    const int pixels = std::fabs(part - whole) < 1e-3f ? int(whole) : int(part);
    // Cell width 100, index 2 and fraction 0.5 give 220 - 50 + 4 = 174.
    return (cellWidth + 10) * anchorIndex - pixels + 4;
}

const std::vector<std::string>& settingsKeys() {
    static const std::vector<std::string> keys{"viewMode", "thumbnailTool", "thumbnailSnap", "timelineTool",
                                               "timelineZoom"};
    return keys;
}

Settings resetSettings(const std::string& workspace) {
    Settings settings;
    settings.viewMode = workspace == "Thumbnailing" ? 0 : workspace == "Edit" ? 2 : 1;
    return settings;
}

int stepPanel(const std::vector<int>& durations, int current, bool forward, bool skipZero) {
    if (current < 0 || current >= int(durations.size())) return -1;
    for (int i = forward ? current + 1 : current - 1; i >= 0 && i < int(durations.size()); i += forward ? 1 : -1) {
        // Tested before the duration, since noPanel is itself non-zero and would pass as a panel.
        // From index 0 of {24, noPanel, 0, 12}, stepping forward gives 2, or 3 with skipZero.
        if (durations[size_t(i)] == noPanel) continue;
        if (!skipZero || durations[size_t(i)] != 0) return i;
    }
    return -1;
}

// Integer division drops the position inside the panel: frame 50 at interval 24 is panel 2, which
// starts at frame 25 when the new interval is 12.5.
int frameForInterval(int currentFrame, int oldInterval, double newInterval) {
    const int panel = oldInterval > 0 ? currentFrame / oldInterval : 0;
    return int(double(panel) * newInterval);
}

} // namespace TimelineRules
