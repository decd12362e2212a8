// The timeline palette's numbers: geometry, zoom, scrolling, following the
// play head, the glide, the splitters, the mode and width tables, the
// strip's scrolling and the stored settings.
#include "UI/Palettes/TimelineRules.h"
#include <algorithm>
#include <gtest/gtest.h>

using namespace TimelineRules;

namespace {

Layout layoutAt(float zoom, int offsetX = 10) {
    Layout layout;
    layout.zoom = zoom;
    layout.offsetX = offsetX;
    return layout;
}

} // namespace

TEST(TimelineRules, PanelCellsSitAtFrameTimesZoomPlusOffsets) {
    // Panels of 12, 0, 30 and 5 frames.
    const std::deque<int> ends{12, 12, 42, 47};
    struct Case {
        float zoom;
        int offsetX, width, index;
        Span expected;
    } cases[] = {
        {2.0f, 10, 800, 0, {110, 134, 110, true}},
        {2.0f, 10, 800, 1, {134, 134, 134, false}}, // no cell for a zero duration
        {2.0f, 10, 800, 2, {134, 194, 134, true}},
        {0.5f, 10, 800, 3, {131, 133, 131, true}},    // 42 * 0.5 + 110 = 131, 5 * 0.5 truncated to 2
        {8.0f, -200, 800, 0, {-100, -4, 100, false}}, // scrolled past the side bar
        {8.0f, -200, 800, 2, {-4, 236, 100, true}},   // clipped at the side bar
        {8.0f, 10, 300, 2, {206, 446, 206, true}},
        {8.0f, 10, 200, 2, {206, 446, 206, false}}, // starts right of the view
    };
    for (const Case& c : cases) {
        const Span span = panelSpan(ends, c.index, layoutAt(c.zoom, c.offsetX), c.width);
        EXPECT_EQ(span.start, c.expected.start) << c.zoom << " " << c.index;
        EXPECT_EQ(span.end, c.expected.end) << c.zoom << " " << c.index;
        EXPECT_EQ(span.visibleStart, c.expected.visibleStart) << c.zoom << " " << c.index;
        EXPECT_EQ(span.drawn, c.expected.drawn) << c.zoom << " " << c.index;
    }
    EXPECT_FALSE(panelSpan(ends, 4, layoutAt(2.0f), 800).drawn);
    EXPECT_FLOAT_EQ(frameX(12, layoutAt(2.0f, -30)), 12 * 2.0f - 30 + 100);
}

TEST(TimelineRules, ClipsAndFramesMapThroughTheFrameRate) {
    // At 24 fps and zoom 2, one second is 48 pixels.
    const Span clip = clipSpan(500000, 2500000, 24, layoutAt(2.0f), 800);
    EXPECT_EQ(clip.start, 110 + 24);
    EXPECT_EQ(clip.end, 110 + 24 + 96);
    EXPECT_TRUE(clip.drawn);
    EXPECT_FALSE(clipSpan(0, 0, 24, layoutAt(2.0f), 800).drawn);

    const std::deque<int> ends{12, 24, 36};
    struct Case {
        int x, frame;
    } frames[] = {{110, 0}, {50, 0}, {111, 0}, {112, 1}, {135, 12}, {10000, 35}};
    for (const Case& c : frames) EXPECT_EQ(frameAtX(c.x, ends, layoutAt(2.0f)), c.frame) << c.x;
    EXPECT_EQ(panelAtFrame(ends, 0), 0);
    EXPECT_EQ(panelAtFrame(ends, 12), 1);
    EXPECT_EQ(panelAtFrame(ends, 35), 2);
    EXPECT_EQ(panelAtFrame(ends, 36), -1);
}

TEST(TimelineRules, AbuttingClipsShareTheirEdgeAtEveryZoomAndFrameRate) {
    // Edges on frame starts as a project stores them (truncated to whole
    // microseconds) and on odd times between frames.
    struct Case {
        int fps;
        float zoom;
        int offsetX;
    } cases[] = {
        {24, 2.0f, 10},  {24, 0.03f, 10}, {24, 0.3f, -517}, {25, 2.5f, 10}, {30, 1.3f, -2000},
        {60, 16.0f, 10}, {23, 0.7f, 10},  {48, 3.0f, -33},  {24, 1.0f, 10}, {29, 0.5f, 7},
    };
    for (const Case& c : cases) {
        std::vector<int64_t> edges;
        for (int frame : {1, 4, 5, 17, 50, 51, 123, 999}) edges.push_back(int64_t(frame) * 1000000 / c.fps);
        for (int64_t odd : {2345678, 2345679, 3333333, 5000001}) edges.push_back(odd);
        std::sort(edges.begin(), edges.end());
        const Layout layout = layoutAt(c.zoom, c.offsetX);
        Span previous = clipSpan(edges[0], edges[1], c.fps, layout, 100000);
        for (size_t i = 1; i + 1 < edges.size(); ++i) {
            const Span next = clipSpan(edges[i], edges[i + 1], c.fps, layout, 100000);
            EXPECT_EQ(next.start, previous.end) << c.fps << " fps, zoom " << c.zoom << ", edge " << edges[i];
            EXPECT_LE(next.start, next.end);
            previous = next;
        }
        // The whole run is as wide as one clip over the same time.
        const Span whole = clipSpan(edges.front(), edges.back(), c.fps, layout, 100000);
        EXPECT_EQ(whole.start, clipSpan(edges[0], edges[1], c.fps, layout, 100000).start);
        EXPECT_EQ(whole.end, previous.end) << c.fps << " fps, zoom " << c.zoom;
        // Scrolling or a wider side bar moves a clip without changing its width.
        for (int64_t in : {edges[1], edges[5]}) {
            Layout moved = layout;
            moved.offsetX -= 1234;
            moved.sideBar = 157;
            const Span here = clipSpan(in, in + 41666, c.fps, layout, 100000);
            const Span there = clipSpan(in, in + 41666, c.fps, moved, 100000);
            EXPECT_EQ(there.end - there.start, here.end - here.start) << c.fps << " fps, zoom " << c.zoom;
        }
    }

    // Frames 1 to 4 at 24 fps and zoom 2, stored 0.67 and 0.67 microseconds
    // short: three frames of two pixels, starting on frame 1's pixel.
    const Span known = clipSpan(41666, 166666, 24, layoutAt(2.0f), 800);
    EXPECT_EQ(known.start, 110 + 2);
    EXPECT_EQ(known.end, 110 + 8);
    // Less than a pixel long still has an edge of its own; the renderer
    // gives it its minimum width.
    const Span sliver = clipSpan(1000000, 1001000, 24, layoutAt(2.0f), 800);
    EXPECT_TRUE(sliver.drawn);
    EXPECT_EQ(sliver.start, 110 + 48);
    EXPECT_EQ(sliver.end, 110 + 48);
}

TEST(TimelineRules, ContentReachesTheLastClipPastTheLastPanel) {
    const std::deque<int> ends{12, 24};
    EXPECT_EQ(totalFrames(ends, {}, 24), 24);
    EXPECT_EQ(totalFrames(ends, {500000}, 24), 24);
    EXPECT_EQ(totalFrames(ends, {500000, 10000000}, 24), 240);
    // A sound of 122 frames, its end stored a third of a microsecond short.
    EXPECT_EQ(totalFrames(ends, {5083333}, 24), 122);
    EXPECT_EQ(totalFrames({}, {}, 24), 0);
    EXPECT_EQ(contentWidth(240, 2.0f), 500);
    EXPECT_EQ(contentHeight(2, Layout{}), 60 * 2 + 55 + 40);
}

TEST(TimelineRules, RowsAndTrackHeaderBoxes) {
    const Layout layout;
    EXPECT_EQ(trackRowTop(0, layout), 25 + 10 + 55 + 20);
    EXPECT_EQ(trackRowTop(1, layout), 110 + 60);
    struct Case {
        int y, track;
    } cases[] = {{99, -1}, {100, 0}, {159, 0}, {160, 1}, {219, 1}, {220, -1}};
    for (const Case& c : cases) EXPECT_EQ(trackAtY(c.y, 2, layout), c.track) << c.y;
    EXPECT_TRUE(inPanelBand(35, layout));
    EXPECT_TRUE(inPanelBand(90, layout));
    EXPECT_FALSE(inPanelBand(91, layout));
    EXPECT_EQ(enableBox(110), QRect(9, 135, 16, 16));
    EXPECT_EQ(lockBox(110), QRect(30, 135, 16, 16));
    EXPECT_EQ(trackNameRect(110, 100), QRect(5, 120, 95, 20));
    EXPECT_FALSE(pastDragThreshold(8, 0));
    EXPECT_FALSE(pastDragThreshold(0, -8));
    EXPECT_TRUE(pastDragThreshold(6, 6));
    EXPECT_TRUE(pastDragThreshold(9, 0));
}

TEST(TimelineRules, ZoomKeepsTheFrameAtTheSideBarAndClampsTheOffset) {
    EXPECT_EQ(zoomedOffset(-200, 2.0f, 4.0f), -400);
    EXPECT_EQ(zoomedOffset(10, 2.0f, 1.0f), 5);
    EXPECT_EQ(zoomedOffset(-200, 0.0f, 4.0f), -200);
    struct Case {
        int offsetX, overflow, expected;
    } cases[] = {
        {-400, 300, -290}, {-100, 300, -100}, {50, 300, 10}, {-30, -200, 10}, {10, -5, 10},
    };
    for (const Case& c : cases) EXPECT_EQ(clampOffset(c.offsetX, c.overflow), c.expected) << c.offsetX;
    EXPECT_EQ(overflow(500, 800, 100), -200);
}

TEST(TimelineRules, PlayheadFollowJumpsFortyPixelsRightOfTheSideBar) {
    // W = 800, S = 100, zoom 2: the head may rest between 100 and 750.
    struct Case {
        int offsetX, frame, expected;
    } playing[] = {
        {10, 100, 10},     // x = 310
        {10, 320, 10},     // x = 750, still inside
        {10, 321, -602},   // x = 752: jumps
        {-602, 321, -602}, // x = 140 afterwards
        {-600, 100, -160}, // x = -300, left of the side bar
    };
    for (const Case& c : playing) {
        const int x = followPlayhead(c.offsetX, c.frame, 2.0f, 100, 800);
        EXPECT_EQ(x, c.expected) << c.offsetX << " " << c.frame;
        if (x != c.offsetX) {
            EXPECT_EQ(playheadX(x, c.frame, 2.0f, 100), 140);
        }
    }
    // A new current panel brings the head back only once it leaves [S, W].
    EXPECT_EQ(followCurrentPanel(10, 340, 2.0f, 100, 800), 10);
    EXPECT_EQ(followCurrentPanel(10, 346, 2.0f, 100, 800), -652);
}

TEST(TimelineRules, WheelZoomStaysWithinItsBounds) {
    struct Case {
        float zoom;
        int pixel, angle;
        float expected;
    } cases[] = {
        {2.0f, 100, 0, 2.2f},    {2.0f, 0, 120, 2.128f},  {2.0f, 0, -120, 1.872f},  {16.0f, 0, 120, 16.0f},
        {0.03f, 0, -120, 0.03f}, {15.9f, 1000, 0, 16.0f}, {0.031f, -500, 0, 0.03f}, {2.0f, 0, 0, 2.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(wheelZoom(c.zoom, c.pixel, c.angle), c.expected, 1e-5) << c.zoom << " " << c.angle;
    EXPECT_EQ(wheelPixels(120), 64);
    EXPECT_EQ(wheelPixels(-120), -64);
    EXPECT_EQ(wheelPixels(15), 8);
    EXPECT_EQ(wheelPixels(1), 1); // 0.53 rounds up
}

TEST(TimelineRules, ZoomButtonsStepThroughTheLevels) {
    struct Case {
        float zoom, in, out;
    } cases[] = {
        {2.0f, 3.0f, 1.5f},    {0.04f, 0.05f, 0.03f}, {0.03f, 0.05f, 0.03f}, {16.0f, 16.0f, 8.0f},
        {20.0f, 20.0f, 16.0f}, {2.5f, 3.0f, 2.0f},    {0.01f, 0.03f, 0.01f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(zoomIn(c.zoom), c.in) << c.zoom;
        EXPECT_FLOAT_EQ(zoomOut(c.zoom), c.out) << c.zoom;
    }
    EXPECT_EQ(zoomLevels().size(), 14u);
}

TEST(TimelineRules, HandDragsOnlyAWiderSequenceAndNeverPastTheStart) {
    // 1000 frames at zoom 1 in a view 700 wide with a 100-pixel side bar.
    EXPECT_EQ(handDrag(10, -50, 1000, 1.0f, 700, 100), -40);
    EXPECT_EQ(handDrag(0, 30, 1000, 1.0f, 700, 100), 10);
    EXPECT_EQ(handDrag(-400, -100, 1000, 1.0f, 700, 100), -420);
    EXPECT_EQ(handDrag(10, 0, 1000, 1.0f, 700, 100), std::nullopt);
    EXPECT_EQ(handDrag(10, -50, 600, 1.0f, 700, 100), std::nullopt); // fits exactly
    // The release's glide asks the same: only a wider sequence scrolls.
    EXPECT_TRUE(handScrolls(601, 1.0f, 700, 100));
    EXPECT_FALSE(handScrolls(600, 1.0f, 700, 100));
    EXPECT_FALSE(handScrolls(96, 2.0f, 1200, 100));
}

TEST(TimelineRules, GlideSlowsByHalfAPixelAStep) {
    float position = -100.0f, velocity = 3.0f;
    int x = -100;
    std::vector<int> offsets;
    while (auto next = glideStep(x, position, velocity, 5000, 1.0f, 800)) {
        x = *next;
        offsets.push_back(x);
    }
    // Steps of 2.5, 2, 1.5, 1 and 0.5 pixels; then the speed is used up.
    EXPECT_EQ(offsets, (std::vector<int>{-97, -95, -94, -93, -92}));
    // A step that stays within the whole pixel ends the glide.
    position = 4.0f;
    velocity = 1.0f;
    EXPECT_EQ(glideStep(4, position, velocity, 5000, 1.0f, 800), std::nullopt);
    // Something else scrolled: stops at once.
    position = -100.0f;
    velocity = 3.0f;
    EXPECT_EQ(glideStep(-50, position, velocity, 5000, 1.0f, 800), std::nullopt);
    // Clamped at both ends.
    position = 5.0f;
    velocity = 20.0f;
    EXPECT_EQ(glideStep(5, position, velocity, 5000, 1.0f, 800), 10);
    position = -4290.0f;
    velocity = -20.0f;
    EXPECT_EQ(glideStep(-4290, position, velocity, 5000, 1.0f, 800), -(5000 + 20 - 720));
}

TEST(TimelineRules, SplittersHaveStrictBandsAndClampedSizes) {
    const Layout layout;
    EXPECT_TRUE(onSideBarSplitter(103, 40, layout));
    EXPECT_FALSE(onSideBarSplitter(104, 40, layout));
    EXPECT_FALSE(onSideBarSplitter(96, 40, layout));
    EXPECT_FALSE(onSideBarSplitter(100, 25, layout)); // not in the ruler
    EXPECT_TRUE(onPanelSplitter(91, layout));
    EXPECT_FALSE(onPanelSplitter(92, layout));
    EXPECT_TRUE(onAudioSplitter(160, layout));
    EXPECT_FALSE(onAudioSplitter(162, layout));
    struct Case {
        int value, side, panel, audio;
    } cases[] = {{0, 75, 40, 25}, {120, 120, 85, 25}, {200, 200, 150, 90}, {900, 500, 150, 150}};
    for (const Case& c : cases) {
        EXPECT_EQ(sideBarSize(c.value), c.side) << c.value;
        EXPECT_EQ(panelRowSize(c.value, layout), c.panel) << c.value;
        EXPECT_EQ(audioRowSize(c.value, layout), c.audio) << c.value;
    }
}

TEST(TimelineRules, ModeTableShowsTheWidgetsOfEachView) {
    //                         thumb  time   frame  strip  area   snap   timing thTool zoom   tlTool audio
    EXPECT_EQ(modeWidgets(0),
              (ModeWidgets{false, false, false, false, false, false, true, false, false, false, false}));
    EXPECT_EQ(modeWidgets(1), (ModeWidgets{true, false, true, true, false, true, true, true, false, false, false}));
    EXPECT_EQ(modeWidgets(2), (ModeWidgets{false, true, true, false, true, false, false, false, true, true, true}));
    EXPECT_EQ(modeWidgets(5), modeWidgets(2));
    EXPECT_EQ(modeWidgets(-1), modeWidgets(2));
}

TEST(TimelineRules, CompactionThresholdsPerState) {
    struct Case {
        bool thumb, time;
        int type, width;
        Compaction expected;
    } cases[] = {
        {true, false, 0, 1300, {true, true, false, false, false, false, false, false}},
        {true, false, 0, 1301, {true, false, false, false, false, false, false, false}},
        {true, false, 0, 1381, {}},
        {true, false, 0, 1020, {true, true, true, true, true, true, false, false}},
        {true, false, 1, 1060, {true, true, true, false, false, false, false, false}},
        {true, false, 1, 990, {true, true, true, true, false, true, false, false}},
        {false, true, 1, 1580, {false, false, false, false, false, false, true, false}},
        {false, true, 1, 1145, {true, true, true, true, false, true, true, false}},
        {false, true, 1, 1010, {true, true, true, true, false, true, true, true}},
        {false, false, 0, 500, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(compaction(c.thumb, c.time, c.type, c.width), c.expected)
            << c.thumb << c.time << " type " << c.type << " at " << c.width;
}

TEST(TimelineRules, StripFollowsTheCurrentPanelAndSnapsToWholeCells) {
    StripInput in;
    in.width = 500;
    in.cellWidth = 100; // step 110
    in.count = 10;
    in.current = 7;
    StripView view = stripView(in);
    EXPECT_EQ(view.maximum, 604);
    EXPECT_EQ(view.scroll, 380);
    EXPECT_EQ(view.first, 3);
    EXPECT_EQ(view.last, 8);
    EXPECT_EQ(view.autoScrollPanel, 7);
    EXPECT_EQ(view.offsetX, 380);

    // The same current panel again: the user's scroll stays.
    in.autoScrollPanel = 7;
    in.scroll = 0;
    EXPECT_EQ(stripView(in).scroll, 0);
    // An open editor wins over the current panel.
    in.editing = 9;
    view = stripView(in);
    EXPECT_EQ(view.scroll, 1100 - 500);
    EXPECT_EQ(view.autoScrollPanel, 9);

    StripInput snap;
    snap.width = 500;
    snap.cellWidth = 100;
    snap.count = 10;
    snap.scroll = 50;
    snap.snap = true;
    view = stripView(snap);
    EXPECT_EQ(view.offsetX, 110);
    EXPECT_EQ(view.maximum, 714);
    EXPECT_EQ(view.first, 0);

    // Few panels: the range stays at 0.
    StripInput few = snap;
    few.count = 2;
    few.scroll = 40;
    EXPECT_EQ(stripView(few).scroll, 0);
    EXPECT_EQ(stripAnchorScroll(150, 3, 0.25f), 160 * 3 - 37 + 4);
    // The anchor a paint stores, (x - offset) / cell width, brings the same
    // width back to the same scroll: at the start, and with the first cell
    // part way off the left.
    for (int cellW : {96, 100, 123, 150, 171, 200, 257, 300}) {
        const int step = cellW + 10;
        for (int scroll : {0, 1, 37, step, 3 * step + 5}) {
            const int first = scroll > 0 ? scroll / step : 0;
            const float fraction = float(step * first + 4 - scroll) / float(cellW);
            EXPECT_EQ(stripAnchorScroll(cellW, first, fraction), scroll) << cellW << " " << scroll;
        }
    }
}

TEST(TimelineRules, SettingsKeysAndPerWorkspaceReset) {
    EXPECT_EQ(settingsKeys(),
              (std::vector<std::string>{"viewMode", "thumbnailTool", "thumbnailSnap", "timelineTool", "timelineZoom"}));
    struct Case {
        const char* workspace;
        int mode;
    } cases[] = {{"Thumbnailing", 0}, {"Edit", 2}, {"Canvas", 1}, {"Stage", 1}, {"edit", 1}, {"", 1}};
    for (const Case& c : cases) {
        const Settings s = resetSettings(c.workspace);
        EXPECT_EQ(s.viewMode, c.mode) << c.workspace;
        EXPECT_EQ(s.thumbnailTool, 0);
        EXPECT_TRUE(s.thumbnailSnap);
        EXPECT_EQ(s.timelineTool, 0);
        EXPECT_FLOAT_EQ(s.timelineZoom, 2.0f);
    }
}

TEST(TimelineRules, PanelSteppingSkipsZeroDurationsWithoutWrapping) {
    // An entry without a panel, and a stored negative duration, which is
    // not zero and so is stepped onto when skipping.
    const std::vector<int> durations{12, 0, 12, noPanel, 0, 0, -3};
    struct Case {
        int current;
        bool forward, skip;
        int expected;
    } cases[] = {
        {0, true, true, 2},   {0, true, false, 1},   {2, true, true, 6},    {2, true, false, 4},
        {6, true, false, -1}, {6, false, true, 2},   {5, true, false, 6},   {2, false, true, 0},
        {2, false, false, 1}, {0, false, false, -1}, {-1, true, false, -1}, {9, true, false, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stepPanel(durations, c.current, c.forward, c.skip), c.expected)
            << c.current << " forward " << c.forward << " skip " << c.skip;
}

TEST(TimelineRules, ChangingTheFixedIntervalKeepsThePanelStart) {
    EXPECT_EQ(frameForInterval(30, 12, 24), 48);
    EXPECT_EQ(frameForInterval(11, 12, 24), 0);
    EXPECT_EQ(frameForInterval(30, 0, 24), 0); // never divides by zero
    EXPECT_EQ(frameForInterval(30, -3, 24), 0);
}
