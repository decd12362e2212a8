// The canvas view's pure rules: which panel playback shows, how the split
// grid is cut, what a pinch does, which dropped files are taken, and the
// brush dab spacing.
#include "BrushPreset.h"
#include "SimpleImage.h"
#include "UI/Workspaces/CanvasViewRules.h"
#include "UI/Workspaces/QCanvasGLWidget.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <limits>

using namespace CanvasViewRules;

// The panel is the frame divided by the interval: frame 5 of 12 is panel 0, frame 12 is panel 1.
// The step hands back the panel to draw, the panel to remember and the frame to go on from. A draw
// index of -1 means there is nothing new to draw.
TEST(CanvasViewRules, FixedIntervalPlaybackDrawsEachPanelOnceAndLoopsOrStops) {
    struct Case {
        const char* what;
        int frame, interval, panels;
        bool loop;
        int current;
        int draw, keep, frameAfter;
        bool stop;
    };
    // Frame 36 gives panel 3 of 3, so a loop restarts at frame 0. Frame 40 without a loop stops
    // and goes back to 24 = 2 x 12, the first frame of the last panel. An interval of 0 counts as
    // 1, which avoids dividing by zero, and an empty list stops even when looping.
    const Case cases[] = {
        {"first frame shows panel 0", 0, 12, 3, false, -1, 0, 0, 0, false},
        {"same panel again draws nothing", 5, 12, 3, false, 0, -1, 0, 5, false},
        {"next interval shows panel 1", 12, 12, 3, false, 0, 1, 1, 12, false},
        {"past the end with loop restarts", 36, 12, 3, true, 2, 0, 0, 0, false},
        {"past the end without loop stops on the last panel", 40, 12, 3, false, 2, -1, 2, 24, true},
        {"a zero interval is one frame per panel", 2, 0, 3, false, 1, 2, 2, 2, false},
        {"no panels stops", 0, 12, 0, true, -1, -1, -1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PlaybackStep s = fixedPlaybackStep(c.frame, c.interval, c.panels, c.loop, c.current);
        EXPECT_EQ(s.drawIndex, c.draw);
        EXPECT_EQ(s.currentIndex, c.keep);
        EXPECT_EQ(s.frame, c.frameAfter);
        EXPECT_EQ(s.stop, c.stop);
    }
}

TEST(CanvasViewRules, PanelDurationPlaybackFindsThePanelHoldingTheFrame) {
    // Running totals, not durations: panel 0 holds frames 0 to 9, panel 1 frames 10 to 29 and
    // panel 2 frames 30 to 34. An end is the first frame of the next panel.
    const std::deque<int> ends = {10, 30, 35};
    struct Case {
        const char* what;
        int frame, current;
        int draw, keep, frameAfter;
    };
    // Frame 40 wraps to 40 - 35 = 5 and lands in panel 0. Frame 3 lies before panel 1 begins at
    // 10, so the step forgets the shown panel and draws nothing; a current index of -1 makes a
    // step search from the start. Unlike the fixed interval rule, a frame within the same panel
    // still names that panel to draw.
    const Case cases[] = {
        {"frame 0 searched", 0, -1, 0, 0, 0},
        {"frame 9 still panel 0", 9, 0, 0, 0, 9},
        {"frame 10 advances to panel 1 and draws it", 10, 0, 1, 1, 10},
        {"frame 29 panel 1", 29, 1, 1, 1, 29},
        {"frame 30 panel 2", 30, -1, 2, 2, 30},
        {"two panels at once", 31, 0, 2, 2, 31},
        {"frame 40 wraps to 5 and searches again", 40, 2, 0, 0, 5},
        {"before the shown panel's start resets", 3, 1, -1, -1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PlaybackStep s = durationsPlaybackStep(c.frame, ends, c.current);
        EXPECT_EQ(s.drawIndex, c.draw);
        EXPECT_EQ(s.currentIndex, c.keep);
        EXPECT_EQ(s.frame, c.frameAfter);
        EXPECT_FALSE(s.stop);
    }
    EXPECT_TRUE(durationsPlaybackStep(3, {}, -1).stop);
    // Without panels, or with a total length of zero, there is no frame to wrap to, so the
    // playback stops.
    EXPECT_TRUE(durationsPlaybackStep(3, {0}, -1).stop);
}

TEST(CanvasViewRules, APlaybackTickRedrawsOnlyWhenThePictureChanges) {
    auto step = [](int draw, int keep, int frame, bool stop) {
        PlaybackStep s;
        s.drawIndex = draw;
        s.currentIndex = keep;
        s.frame = frame;
        s.stop = stop;
        return s;
    };
    // The frame and current index are the state before the tick, and drawn is the panel last put
    // on screen, or -1 for none. The step holds the state after it.
    struct Case {
        const char* what;
        PlaybackStep step;
        int frame, current, drawn;
        bool redraws;
    };
    // Only the first two cases leave everything as it was, and only they skip the redraw. A
    // different frame, remembered index or drawn panel is enough for one, as is a stop. The loop
    // case matters with a single panel: the index stays 0 while the frame jumps from 40 to 0.
    const Case cases[] = {
        {"the drawn panel again", step(1, 1, 14, false), 14, 1, 1, false},
        {"the same fixed interval draws nothing", step(-1, 1, 14, false), 14, 1, 1, false},
        {"the next panel", step(2, 2, 30, false), 30, 1, 1, true},
        {"nothing drawn yet for the playback", step(0, 0, 0, false), 0, 0, -1, true},
        {"the shown panel reset", step(-1, -1, 3, false), 3, 1, 1, true},
        {"a loop moves the frame", step(0, 0, 0, false), 40, 0, 0, true},
        {"the end stops the playback", step(-1, 2, 24, true), 24, 2, 2, true},
        {"the same index, another panel drawn since", step(1, 1, 14, false), 14, 1, 0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(playbackStepRedraws(c.step, c.frame, c.current, c.drawn), c.redraws) << c.what;
}

TEST(CanvasViewRules, SplitGridShowsPanelsThenOnePlusSignThenNothing) {
    // Mode 3, five panels from index 2: panes 0-2 panels 2-4, pane 3 the plus.
    const std::vector<SplitPane> panes = splitPanes(3, 300, 150, 2, 5);
    ASSERT_EQ(panes.size(), 9u);
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(panes[size_t(j)].kind, SplitPane::Kind::Panel);
        EXPECT_EQ(panes[size_t(j)].panelIndex, 2 + j);
    }
    EXPECT_EQ(panes[3].kind, SplitPane::Kind::Plus);
    for (size_t j = 4; j < 9; ++j) EXPECT_EQ(panes[j].kind, SplitPane::Kind::Empty) << j;
    // Row by row from the top left.
    EXPECT_EQ(panes[4].x, 100);
    // Pane 4 sits in column 4 % 3 = 1 and row 4 / 3 = 1, and each pane measures 300 / 3 by 150 /
    // 3, so its corner is at (100, 50).
    EXPECT_EQ(panes[4].y, 50);
    EXPECT_EQ(panes[4].width, 100);
    EXPECT_EQ(panes[4].height, 50);

    struct Offset {
        int offset, panels, clamped;
    };
    // The offset stays between 0 and the last panel's index, so 100 of 10 panels becomes 9.
    // Without panels it is 0 and not -1.
    for (const Offset& o : {Offset{100, 10, 9}, Offset{-3, 10, 0}, Offset{4, 10, 4}, Offset{2, 0, 0}})
        EXPECT_EQ(clampSplitOffset(o.offset, o.panels), o.clamped) << o.offset << " of " << o.panels;

    struct Mode {
        int mode, divisions, count;
    };
    // Modes 2 to 4 cut the view into that many columns and rows, and the count is the square of
    // that. The other modes tried, 0, 1 and 5, fall back to one undivided pane.
    for (const Mode& m : {Mode{0, 1, 1}, Mode{1, 1, 1}, Mode{2, 2, 4}, Mode{3, 3, 9}, Mode{4, 4, 16}, Mode{5, 1, 1}}) {
        EXPECT_EQ(splitDivisions(m.mode), m.divisions) << m.mode;
        EXPECT_EQ(splitPanelCount(m.mode), m.count) << m.mode;
    }
}

TEST(CanvasViewRules, SplitBuffersFollowTheWholePanePixels) {
    struct Case {
        int mode, width, height, paneW, paneH;
    };
    // The division drops the remainder: 1000 and 1001 both give 333, and 1002 gives 334. A view
    // narrower than its number of columns gets panes of width 0, as 3 / 4 does, so callers have to
    // cope with an empty size.
    const Case cases[] = {
        {3, 1001, 600, 333, 200}, {3, 1000, 600, 333, 200}, {3, 1002, 600, 334, 200},
        {2, 3, 3, 1, 1},          {4, 3, 100, 0, 0},        {1, 640, 480, 640, 480},
    };
    for (const Case& c : cases) {
        // Starts from a value no case expects, so an output left unwritten shows up.
        int w = -1, h = -1;
        splitPaneSize(c.mode, c.width, c.height, w, h);
        EXPECT_EQ(w, c.paneW) << c.mode << " " << c.width;
        EXPECT_EQ(h, c.paneH) << c.mode << " " << c.height;
    }
}

TEST(CanvasViewRules, PlaybackTickTruncatesToWholeMilliseconds) {
    struct Case {
        int fps, ms;
    };
    // 1000 / 24 is 41.67 and becomes 41, and 1000 / 30 becomes 33. A rate of 0 cannot be divided
    // by and gives 100 ms instead.
    for (const Case& c : {Case{24, 41}, Case{25, 40}, Case{30, 33}, Case{1, 1000}, Case{0, 100}})
        EXPECT_EQ(playbackInterval(c.fps), c.ms) << c.fps;
}

TEST(CanvasViewRules, PinchRotatesFromItsStartOrZoomsWithinLimits) {
    struct Case {
        const char* what;
        float angle, scale, zoom;
        bool rotated;
        float rotationAfter, zoomAfter;
    };
    // The rotation when the gesture began, kept apart from the present rotation of 0.1. Rotating
    // adds the gesture's whole angle to the start, so 3 degrees give 0.5 + 0.0524 = 0.5524, and
    // repeated updates of one gesture do not pile up.
    const float start = 0.5f;
    // A pinch does one of the two: at 2 degrees it zooms and keeps the rotation of 0.1, at 3 it
    // rotates and keeps the zoom, and the size of the angle counts, not its sign. Zoom is
    // multiplied by the scale and then limited: 2 x 1.5 = 3, but 6 x 4 = 24 becomes 8.
    const Case cases[] = {
        {"2 degrees zooms", 2.0f, 1.5f, 2.0f, false, 0.1f, 3.0f},
        {"3 degrees only rotates", 3.0f, 1.5f, 2.0f, true, start + 3.0f * 3.1415926535898f / 180.0f, 2.0f},
        {"a turn back rotates too", -10.0f, 1.0f, 1.0f, true, start - 10.0f * 3.1415926535898f / 180.0f, 1.0f},
        {"zoom never above 8", 0.0f, 4.0f, 6.0f, false, 0.1f, 8.0f},
        {"zoom never below 0.01", 0.0f, 0.001f, 1.0f, false, 0.1f, 0.01f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PinchResult r = pinch(start, 0.1f, c.zoom, c.scale, c.angle);
        EXPECT_EQ(r.rotated, c.rotated);
        EXPECT_NEAR(r.rotation, c.rotationAfter, 1e-5f);
        EXPECT_NEAR(r.zoom, c.zoomAfter, 1e-5f);
    }
}

TEST(CanvasViewRules, DroppedFilesAreTakenByTheirLowerCaseExtension) {
    for (const char* ok : {"psd", "png", "tga", "jpg", "jpeg", "exr", "tif", "tiff", "bmp", "dds", "webp"})
        EXPECT_TRUE(isDroppableImageExtension(ok)) << ok;
    // The rule compares exactly, so \"TIF\" is refused here. A caller has to lower the case before
    // asking.
    for (const char* no : {"gif", "TIF", "", "txt", "qmn"}) EXPECT_FALSE(isDroppableImageExtension(no)) << no;
}

TEST(CanvasViewRules, BrushSpacingScalesByTheTextureAndNeverDropsBelowOnePixel) {
    struct Case {
        const char* what;
        float radius, spacing, shape;
        int textureW, textureH;
        float expected;
    };
    // The spacing is a share of the diameter: 2 x 10 x 0.25 = 5. A texture multiplies it by 64 /
    // 256, giving 20 x 1 x 0.25 = 5, and the shape by its own factor, giving 20 x 0.5 x 0.5 = 5.
    // The last case gives 0.4 and is raised to 1, so the dabs keep moving along the stroke.
    const Case cases[] = {
        {"plain", 10.0f, 0.25f, 1.0f, 0, 0, 5.0f},
        {"a 64 x 256 texture scales by a quarter", 10.0f, 1.0f, 1.0f, 64, 256, 5.0f},
        {"flattened by the shape", 10.0f, 0.5f, 0.5f, 0, 0, 5.0f},
        {"raised to one pixel", 0.2f, 1.0f, 1.0f, 0, 0, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BrushPreset preset;
        preset.setRadius(c.radius);
        preset.setSpacing(c.spacing);
        preset.setShape(c.shape);
        if (c.textureW) preset.setSampleTexture("t", std::make_shared<SimpleImage>(c.textureW, c.textureH, 1));
        EXPECT_NEAR(QCanvasGLWidget::brushSpacing(preset), c.expected, 1e-4f);
    }
}

TEST(CanvasViewRules, FrameTimeLinesRoundRatesAndTimesAndTakeMeanAndSlowestOfThePreviousFrames) {
    // The first line is the present frame, the second the mean and the third the slowest of the
    // previous ones, which do not include the present frame. For 0.01 and 0.03 the mean is 0.02,
    // or 50 a second, and the slowest gives 33. Times below a tenth of a millisecond are raised to
    // it, which caps the rate at 10000 and avoids dividing by zero.
    const struct {
        double seconds;
        std::deque<double> previous;
        std::array<std::string, 3> lines;
    } cases[] = {
        {0.02, {0.01, 0.03}, {"FPS:     50 ( 20 ms)", "AFPS:    50 ( 20 ms)", "MFPS:    33 ( 30 ms)"}},
        // No history: the floor of a tenth of a millisecond stands in.
        {0.0001, {}, {"FPS:   10000 (  0 ms)", "AFPS:  10000 (  0 ms)", "MFPS:  10000 (  0 ms)"}},
        {1.5, {0.0, 0.0}, {"FPS:      1 (1500 ms)", "AFPS:  10000 (  0 ms)", "MFPS:  10000 (  0 ms)"}},
        {0.0166, {0.0166}, {"FPS:     60 ( 17 ms)", "AFPS:    60 ( 17 ms)", "MFPS:    60 ( 17 ms)"}},
    };
    for (const auto& c : cases) EXPECT_EQ(CanvasViewRules::frameTimeLines(c.seconds, c.previous), c.lines);
}

// A split pane's card: the cell one pixel narrower and lower than the pane,
// the outline's four-pixel band inside it, the picture a pixel inside the
// band, and the selection box over the top left corner, clear of where the
// name's text starts (15 pixels into the picture, by the screen's ratio).
TEST(CanvasViewRules, ASplitCardHoldsItsPictureInsideItsOutline) {
    // For the 231 x 176 pane the cell is 230 x 175, the band takes 4 from each side and leaves 222
    // x 167, and one more pixel on each side leaves 220 x 165. The ratio scales the selection box,
    // from 16 to 32, but not the band.
    struct Case {
        const char* what;
        SplitPane pane;
        float ratio;
        Box cell, inside, picture, selectionBox;
    } cases[] = {
        {"3 x 3 at 1366", {0, 0, 231, 176}, 1, {0, 0, 230, 175}, {4, 4, 222, 167}, {5, 5, 220, 165}, {2, 5, 16, 16}},
        {"second row",
         {309, 210, 309, 210},
         1,
         {309, 210, 308, 209},
         {313, 214, 300, 201},
         {314, 215, 298, 199},
         {311, 215, 16, 16}},
        {"double density", {0, 0, 400, 300}, 2, {0, 0, 399, 299}, {4, 4, 391, 291}, {5, 5, 389, 289}, {2, 5, 32, 32}},
        {"too small for a picture", {0, 0, 10, 10}, 1, {0, 0, 9, 9}, {4, 4, 1, 1}, {}, {2, 5, 16, 16}},
        {"no pane", {0, 0, 0, 0}, 1, {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SplitCard card = splitCard(c.pane, c.ratio);
        EXPECT_EQ(card.cell, c.cell);
        EXPECT_EQ(card.inside, c.inside);
        EXPECT_EQ(card.picture, c.picture);
        EXPECT_EQ(card.selectionBox, c.selectionBox);
        // Without a picture there is no place for the name, so there is nothing to keep clear of.
        // At ratio 2 the gap is tight: the box ends at 2 + 32 = 34 and the text starts at 5 + 30 =
        // 35.
        if (card.picture.empty()) continue;
        // The name's text begins right of the selection box.
        EXPECT_LT(card.selectionBox.x + card.selectionBox.width, card.picture.x + int(c.ratio * 15));
    }
    int w = 0, h = 0;
    splitPictureSize(3, 929, 630, w, h);
    // 929 / 3 is cut to 309, and the card then takes 11 pixels: 1 for the cell, 2 x 4 for the band
    // and 2 x 1 inside it. A pane of 4 x 4 has less than that, and the size becomes 0 instead of
    // negative.
    EXPECT_EQ(w, 309 - 11);
    EXPECT_EQ(h, 210 - 11);
    splitPictureSize(2, 8, 8, w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
}

TEST(CanvasViewRules, CoveredPixelsAreThoseWhoseCentresLieHalfAPixelInside) {
    struct Case {
        const char* what;
        float x0, y0, x1, y1;
        Box covered;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // Edges are drawn inwards to whole pixels: 10.4 to 109.5 keeps columns 11 to 108, which is 98
    // wide. From 10.2 to 10.9 no whole pixel remains, so the box is empty. Corners may come in
    // either order, and an infinite one gives an empty box, as it has no pixel to stand for it.
    const Case cases[] = {
        {"whole pixels", 10, 20, 110, 70, {10, 20, 100, 50}},
        {"fractional edges keep only the pixels wholly inside", 10.4f, 20.6f, 109.5f, 69.2f, {11, 21, 98, 48}},
        {"corners given the other way round", 110, 70, 10, 20, {10, 20, 100, 50}},
        {"cut to the view", -30, -5, 500, 400, {0, 0, 320, 240}},
        {"less than a pixel wide", 10.2f, 0, 10.9f, 50, {}},
        {"outside the view", 330, 10, 400, 50, {}},
        {"not finite", 0, 0, inf, 50, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(coveredPixels(c.x0, c.y0, c.x1, c.y1, 320, 240), c.covered);
    }
}

TEST(CanvasViewRules, TheViewOutsideABoxIsBandsThatTileItWithoutOverlap) {
    struct Case {
        const char* what;
        Box inner;
        size_t bands;
    };
    // A side that touches the view's edge needs no band: a box in the corner leaves two, a
    // full-width box leaves one above and one below. An empty box leaves the whole view as a
    // single band.
    const Case cases[] = {
        {"in the middle", {10, 20, 100, 50}, 4}, {"touching the left and top", {0, 0, 100, 50}, 2},
        {"the whole view", {0, 0, 320, 240}, 0}, {"as wide as the view", {0, 30, 320, 100}, 2},
        {"empty: the whole view", {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Box> bands = viewOutside(c.inner, 320, 240);
        EXPECT_EQ(bands.size(), c.bands);
        // Every pixel of the view lies in exactly one band or in the box.
        std::vector<int> hits(size_t(320 * 240), 0);
        std::vector<Box> all = bands;
        // An empty box covers no pixel and would fail the check below that no box in the list is
        // empty.
        if (!c.inner.empty()) all.push_back(c.inner);
        for (const Box& b : all) {
            EXPECT_FALSE(b.empty());
            for (int y = b.y; y < b.y + b.height; ++y)
                for (int x = b.x; x < b.x + b.width; ++x)
                    if (x >= 0 && y >= 0 && x < 320 && y < 240) ++hits[size_t(y * 320 + x)];
        }
        // A gap leaves a pixel at 0 and an overlap takes it to 2, and either makes the number of
        // ones fall short of 320 x 240 = 76800.
        EXPECT_EQ(std::count(hits.begin(), hits.end(), 1), 320 * 240);
    }
}
