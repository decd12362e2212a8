#pragma once
#include "TimelineGeometry.h"
#include <QRect>
#include <cstdint>
#include <deque>
#include <limits>
#include <optional>
#include <string>
#include <vector>

// The numbers behind the timeline palette as plain functions: where frames,
// panels and clips sit in the timeline area, how zoom, scrolling, following
// the play head and the glide move the view, the splitter limits, the strip
// view's scrolling, which toolbar widgets each mode and width show, and the
// palette's stored settings. The widgets only feed them the project's state.
namespace TimelineRules {

// Palette view state at construction.
constexpr int defaultViewMode = 1; // 0 toolbar only, 1 panel strip, 2 timeline
constexpr int defaultThumbnailTool = 0;
constexpr bool defaultThumbnailSnap = true;
constexpr int defaultTimelineTool = 0; // 0 cursor, 1 ripple, 2 roll, 3 razor, 4 hand
constexpr float defaultTimelineZoom = 2.0f;
constexpr int handTool = 4;
constexpr float minimumZoom = 0.03f;
constexpr float maximumZoom = 16.0f;
// Zoom steps in percent, ascending.
const std::vector<float>& zoomLevels();

using TimelineGeometry::clipSpan;
using TimelineGeometry::frameX;
using TimelineGeometry::Layout;
using TimelineGeometry::panelSpan;
using TimelineGeometry::Span;
using TimelineGeometry::trackRowTop;

// The frame under x, at most the last end - 1; 0 left of the start.
int frameAtX(int x, const std::deque<int>& ends, const Layout& layout);
// The panel whose frames hold `frame`, or -1.
int panelAtFrame(const std::deque<int>& ends, int frame);

// The sequence length in frames: the panels' and every track's last clip
// (timeline out, microseconds) whichever ends later.
int totalFrames(const std::deque<int>& ends, const std::vector<int64_t>& lastClipOuts, int fps);
int contentWidth(int totalFrames, float zoom);
int contentHeight(int trackCount, const Layout& layout);

// Rows, in area pixels.
// The track whose clip row holds y, or -1.
int trackAtY(int y, int trackCount, const Layout& layout);
bool inPanelBand(int y, const Layout& layout);
QRect enableBox(int rowTop);
QRect lockBox(int rowTop);
QRect trackNameRect(int rowTop, int sideBar);
// Past the drag threshold (strictly more than 8 pixels).
bool pastDragThreshold(int dx, int dy);

// X after the zoom changed from `lastZoom` to `zoom`: the frame at the side
// bar's edge stays put.
int zoomedOffset(int offsetX, float lastZoom, float zoom);
// X after following the play head at frame n while playing: jumps so the
// head sits 40 pixels right of the side bar once it leaves [S, W - 50].
int followPlayhead(int offsetX, int frame, float zoom, int sideBar, int width);
// The same for a new current panel, with [S, W] as the band.
int followCurrentPanel(int offsetX, int frame, float zoom, int sideBar, int width);
// X kept within [10 - overflow, 10]; the overflow is how much wider the
// content is than the view.
int clampOffset(int offsetX, int overflow);
int overflow(int contentWidth, int width, int sideBar);
// X of the play head for frame n.
int playheadX(int offsetX, int frame, float zoom, int sideBar);

// Ctrl+wheel: the new zoom for a pixel or angle delta (one of them non-zero).
float wheelZoom(float zoom, int pixelDeltaY, int angleDeltaY);
// An angle delta in pixels: 8/15 of it, halves away from zero.
int wheelPixels(int angleDeltaY);
// The zoom buttons: the next level above or below; unchanged at the ends.
float zoomIn(float zoom);
float zoomOut(float zoom);

// Whether the hand tool acts: the sequence (last end frame L) is wider than
// the view right of the side bar.
bool handScrolls(int lastEnd, float zoom, int width, int sideBar);
// The hand tool: X after a drag step dx, or nothing when the sequence
// fits in the view.
std::optional<int> handDrag(int offsetX, int dx, int lastEnd, float zoom, int width, int sideBar);
// One glide step of the area: the new X, or nothing when the glide ends.
std::optional<int> glideStep(int offsetX, float& position, float& velocity, int lastEnd, float zoom, int widgetWidth);

// Splitter sizes, clamped.
int sideBarSize(int x);
int panelRowSize(int y, const Layout& layout);
int audioRowSize(int y, const Layout& layout);
bool onSideBarSplitter(int x, int y, const Layout& layout);
bool onPanelSplitter(int y, const Layout& layout);
bool onAudioSplitter(int y, const Layout& layout);

// Which toolbar widgets a view mode shows (modes other than 0 and 1 show
// the timeline).
struct ModeWidgets {
    bool thumbChecked, timeChecked, frame, strip, area, snap, timing, thumbnailTools, zoom, timelineTools, audio;
    bool operator==(const ModeWidgets&) const = default;
};
ModeWidgets modeWidgets(int mode);

// What the toolbar gives up as the palette narrows.
struct Compaction {
    bool tagCompact = false;
    bool hideExtras = false;
    bool shortLabels = false;
    bool hideRewind = false;
    bool narrowSpeed = false;
    bool singleButtons = false;
    bool deleteIconOnly = false;
    bool toolMenu = false;
    bool operator==(const Compaction&) const = default;
};
Compaction compaction(bool thumbChecked, bool timeChecked, int playbackType, int width);

// The strip view: cells one step apart along x.
struct StripInput {
    int scroll = 0;
    int width = 0;
    int cellWidth = 0;
    int count = 0;
    bool snap = false;
    int current = -1;         // current or playing panel, -1 for none
    int editing = -1;         // panel of an open inline editor, -1 for none
    int autoScrollPanel = -1; // the panel the strip last scrolled to
};
struct StripView {
    int scroll = 0;
    int offsetX = 0;
    int first = 0;
    int last = 0;
    int maximum = 0;
    int autoScrollPanel = -1;
};
StripView stripView(const StripInput& input);
// The scroll that keeps the anchor cell at the same fraction after the cell
// width changed.
int stripAnchorScroll(int cellWidth, int anchorIndex, float anchorFraction);

// The palette's stored view state, per workspace.
struct Settings {
    int viewMode = defaultViewMode;
    int thumbnailTool = defaultThumbnailTool;
    bool thumbnailSnap = defaultThumbnailSnap;
    int timelineTool = defaultTimelineTool;
    float timelineZoom = defaultTimelineZoom;
};
const std::vector<std::string>& settingsKeys();
Settings resetSettings(const std::string& workspace);

// Panel stepping of the Playback menu: the next (or previous) panel from
// `current` that has a panel object and, with skipping, a non-zero
// duration (a negative one too, as stored); -1 when none (no wrap).
// `durations[i]` is `noPanel` for an empty entry.
constexpr int noPanel = std::numeric_limits<int>::min();
int stepPanel(const std::vector<int>& durations, int current, bool forward, bool skipZero);

// The current frame after the fixed frames per panel changed: the start of
// the same panel. An old interval below 1 counts as panel 0.
int frameForInterval(int currentFrame, int oldInterval, double newInterval);

} // namespace TimelineRules
