// The canvas view chrome's pure rules: view mode texts, toolbar groups and
// compact levels by width, the zoom slider curve both ways, rotation steps,
// scroll-bar formulas, the canvas view's layout and the mini map's
// automatic scrolling.
#include "UI/Workspaces/CanvasViewChromeRules.h"
#include <gtest/gtest.h>
#include <cmath>

using namespace CanvasViewChromeRules;

// Mode numbers run from 0 to 4, and a text that names no mode reads back as -1. Callers can
// therefore tell an unknown text from mode 0.
TEST(CanvasViewChromeRules, ModeTextsRoundTripAndLayoutsHaveTheirDefaults) {
    for (int mode = 0; mode <= 4; ++mode) EXPECT_EQ(modeFromSettingsText(modeSettingsText(mode)), mode);
    EXPECT_EQ(modeSettingsText(9), "");
    EXPECT_EQ(modeSettingsText(-1), "");
    // Exact and case-sensitive.
    for (const char* text : {"split", "SPLIT", " Split", "", "Grid"}) EXPECT_EQ(modeFromSettingsText(text), -1) << text;
    // The default depends on the layout's name, compared with case: "Edit" opens in Playback,
    // while "edit" matches nothing and falls back to Default.
    EXPECT_EQ(defaultModeSettingsText("Thumbnailing"), "Split");
    EXPECT_EQ(defaultModeSettingsText("Edit"), "Playback");
    EXPECT_EQ(defaultModeSettingsText("Canvas"), "Default");
    EXPECT_EQ(defaultModeSettingsText("edit"), "Default");
    // Indexed by view mode. Split (1) asks for the 3 x 3 grid and Playback (3) for split mode 0;
    // the other three modes use 1, the single view.
    const int split[] = {1, 3, 1, 0, 1};
    for (int mode = 0; mode <= 4; ++mode) EXPECT_EQ(splitModeForViewMode(mode), split[mode]) << mode;
}

TEST(CanvasViewChromeRules, ToolbarGroupsFollowTheViewMode) {
    struct Case {
        int mode;
        bool modeGroup, onion, lightBox, grids, mask, overlays;
    };
    // The rows fill the struct by position, so a new group needs its column in the same place
    // here. Animate and Playback drop the onion skin, light box and mask together; Paint drops the
    // mode and overlay groups instead.
    const Case cases[] = {{Default, true, true, true, true, true, true},
                          {Split, true, true, true, true, true, true},
                          {Animate, true, false, false, true, false, true},
                          {Playback, true, false, false, true, false, true},
                          {Paint, false, false, true, true, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const ToolbarGroups g = toolbarGroups(c.mode);
        EXPECT_EQ(g.mode, c.modeGroup);
        EXPECT_EQ(g.onionSkin, c.onion);
        EXPECT_EQ(g.lightBox, c.lightBox);
        EXPECT_EQ(g.grids, c.grids);
        EXPECT_EQ(g.mask, c.mask);
        EXPECT_EQ(g.overlays, c.overlays);
    }
}

TEST(CanvasViewChromeRules, ToolbarCompactLevelsByWidth) {
    // The columns after paintOnly are the rotate slider, the zoom slider, the rotate spin box and
    // the labels, in that order, which is not the order in which they appear as the toolbar grows.
    struct Case {
        int width;
        bool paintOnly;
        bool rotateSlider, zoomSlider, rotateSpin, labels;
        int spacing;
    };
    // Most rows sit on either side of a threshold. On the full toolbar the zoom slider comes at
    // 810, goes again at 1131 to make room for the labels that came at 1130, and returns at 1250.
    // So a wider toolbar does not always show more, and 1130 is the one width below 1250 that has
    // both.
    const Case cases[] = {
        {700, false, false, false, false, false, -1}, {809, false, false, false, false, false, -1},
        {810, false, false, true, false, false, -1},  {1129, false, false, true, false, false, -1},
        {1130, false, false, true, false, true, -1},  {1131, false, false, false, false, true, -1},
        {1199, false, false, false, false, true, -1}, {1200, false, false, false, true, true, -1},
        {1249, false, false, false, true, true, -1},  {1250, false, false, true, true, true, -1},
        {1299, false, false, true, true, true, -1},   {1300, false, true, true, true, true, -1},
        {779, true, false, false, false, false, 2},   {780, true, false, false, false, false, 5},
        {839, true, false, false, false, false, 5},   {840, true, false, true, false, false, 5},
        {900, true, false, true, true, false, 5},     {970, true, true, true, true, false, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + (c.paintOnly ? " paint-only" : ""));
        const ToolbarWidthLayout l = toolbarWidthLayout(c.width, c.paintOnly);
        EXPECT_EQ(l.rotateSlider, c.rotateSlider);
        EXPECT_EQ(l.zoomSlider, c.zoomSlider);
        EXPECT_EQ(l.rotateSpinBox, c.rotateSpin);
        EXPECT_EQ(l.labelsSet, !c.paintOnly);
        // The paint-only layout leaves labelsSet false, which makes its labels value meaningless,
        // so it is compared for the full toolbar alone.
        if (!c.paintOnly) {
            EXPECT_EQ(l.labels, c.labels);
        }
        EXPECT_EQ(l.spacing, c.spacing);
    }
}

TEST(CanvasViewChromeRules, ZoomSliderCurveAndItsReverse) {
    // Pairs of slider position and rounded zoom percent. The curve is steep at the top: positions
    // 1 to 33 stay below 100%, and the last 25 positions climb from 375% to 700%.
    const std::pair<int, int> curve[] = {{1, 2},    {10, 23},  {25, 68},  {33, 98},  {34, 102},
                                         {50, 182}, {67, 302}, {75, 375}, {100, 700}};
    for (const auto& [position, percent] : curve)
        EXPECT_EQ(std::lround(zoomFromSliderPosition(position) * 100.0f), percent) << position;
    // Zooms outside the curve are held at its ends: 32.0 shows at 100 and 0.0 at 1. Zoom 1.0 lies
    // between position 33 (98%) and 34 (102%) and shows at the lower one.
    const std::pair<float, int> reverse[] = {{0.02f, 1}, {0.5f, 19},  {1.0f, 33},   {1.82f, 49}, {4.0f, 77},
                                             {7.0f, 99}, {8.0f, 100}, {32.0f, 100}, {0.0f, 1}};
    for (const auto& [zoom, position] : reverse) EXPECT_EQ(zoomSliderPosition(zoom), position) << zoom;
    // Every position's zoom shows at that position or the one before it
    // (whole percents truncate), never after.
    for (int p = 1; p <= 100; ++p) {
        // The round trip may lose one position: position 50 gives about 1.82, and the table above
        // puts 1.82 at 49. This is why writing a position back to the slider must not run its
        // slot, or the zoom would creep down.
        const int back = zoomSliderPosition(zoomFromSliderPosition(p));
        EXPECT_TRUE(back == p || back == p - 1 || (p == 1 && back == 1)) << p << " -> " << back;
    }
}

TEST(CanvasViewChromeRules, RotationStepsHoldAtHalfATurnAndConversionsAgree) {
    const float deg170 = rotationFromDegrees(170.0);
    // 170 degrees plus a step of 22.5 would be 192.5, so the step stops at pi. The comparison is
    // exact, because the end of the range has to be pi itself and not a value close to it.
    EXPECT_EQ(rotateStep(deg170, true), pi);
    // One step back from the end lands on 180 - 22.5 = 157.5, so stopping at half a turn does not
    // keep a remainder of the step that was cut short.
    EXPECT_NEAR(degreesFromRotation(rotateStep(pi, false)), 157.5f, 1e-4f);
    EXPECT_EQ(rotateStep(-pi + 0.1f, false), -pi);
    EXPECT_EQ(rotateStep(0.0f, true), rotateStepAngle);
    // Both conversions must hit the ends exactly, so that a half turn typed in degrees, set on the
    // slider or reached by steps compares equal.
    EXPECT_EQ(rotationFromDegrees(180.0), pi);
    EXPECT_EQ(rotationFromDegrees(-180.0), -pi);
    EXPECT_EQ(rotationFromSliderPosition(180), pi);
    EXPECT_EQ(rotationFromSliderPosition(0), 0.0f);
    EXPECT_NEAR(degreesFromRotation(rotationFromDegrees(33.3)), 33.3f, 1e-4f);
    // A quarter turn of the view turns the pan with it.
    const G3D::Vector2 turned = rotatePan(G3D::Vector2(10.0f, 0.0f), rotationFromDegrees(90.0));
    // The pan (10, 0) becomes (0, 10). A float cosine of a quarter turn is not exactly zero, hence
    // the tolerance.
    EXPECT_NEAR(turned.x, 0.0f, 1e-4f);
    EXPECT_NEAR(turned.y, 10.0f, 1e-4f);
}

TEST(CanvasViewChromeRules, SingleViewScrollBarsAndTheirInverse) {
    struct Case {
        const char* what;
        double axis, visible, pan;
        bool exterior;
        ScrollBarState bar;
    };
    // The position is the middle of the range plus the pan: 0 to 500 gives 250, and a pan of 100
    // gives 350. With exterior scrolling the range -250 to 1000 has its middle at 375. In the
    // fourth row the maximum falls below the minimum and is returned like that; the rule does not
    // clamp it.
    const Case cases[] = {
        {"canvas twice the window", 1000, 500, 0, false, {0, 500, 500, 250}},
        {"exterior scrolling", 1000, 500, 0, true, {-250, 1000, 500, 375}},
        {"panned right", 1000, 500, 100, false, {0, 500, 500, 350}},
        {"window larger than the canvas", 400, 800, 0, false, {0, -400, 800, -200}},
        {"fractions truncate toward zero", 999, 333.5, -0.7, true, {-249, 1165, 333, 456}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScrollBarState s = singleViewScrollBar(c.axis, c.visible, c.pan, c.exterior);
        EXPECT_EQ(s, c.bar) << s.minimum << " " << s.maximum << " " << s.pageStep << " " << s.position;
    }
    // Moving the bar to where it stands gives the pan back (zoom 2: a window
    // of 1000 pixels shows 500 canvas pixels).
    for (const bool exterior : {false, true})
        for (const double pan : {0.0, 120.0, -64.0}) {
            const ScrollBarState s = singleViewScrollBar(1000, 1000 / 2.0, pan, exterior);
            // The bar holds whole numbers, so up to one canvas pixel of the pan is lost on the way
            // and the tolerance is 1.
            EXPECT_NEAR(panFromScrollBar(s.position, 1000, 1000, 2.0, exterior), pan, 1.0);
        }
    // 375 is the middle of the exterior range from the table above, so it must turn back into no
    // pan at all.
    EXPECT_DOUBLE_EQ(panFromScrollBar(375, 1000, 500, 1.0, true), 0.0);
}

TEST(CanvasViewChromeRules, SplitViewScrollBarKeepsTheGridFull) {
    // The arguments are the first panel shown, the panel count and the cells of the grid. Five
    // panels leave nothing to scroll in nine cells; twenty give a maximum of 20 - 9 = 11, where
    // the last nine panels still fill the grid. A first panel of -1 yields the default state.
    EXPECT_EQ(splitViewScrollBar(0, 5, 9), (ScrollBarState{0, 0, 1, 0}));
    EXPECT_EQ(splitViewScrollBar(3, 20, 9), (ScrollBarState{0, 11, 1, 3}));
    EXPECT_EQ(splitViewScrollBar(-1, 20, 9), (ScrollBarState{}));
}

TEST(CanvasViewChromeRules, CanvasViewLayoutPerViewAndMiniMapPlacement) {
    // Mini map sizes 0, 1 and 2 are 50, 70 and 100 pixels wide; a size out of range gets the
    // middle width.
    const int w = 800, h = 600;
    for (const auto& [size, g] : {std::pair{0, 50}, {1, 70}, {2, 100}, {7, 70}, {-1, 70}})
        EXPECT_EQ(miniMapWidth(size), g);

    // After the window size come split view, scroll bars wanted, mini map placement (0 hidden, 1
    // left, 2 right) and mini map size. The container leaves 15 pixels for a bar that is 16 wide,
    // so the bar's last column lies beyond the window's edge.
    CanvasViewLayout l = canvasViewLayout(w, h, true, true, 1, 1);
    EXPECT_EQ(l.toolbar, QRect(0, -1, w, 33));
    EXPECT_EQ(l.container, QRect(70, 32, w - 70 - 15, h - 32));
    EXPECT_EQ(l.miniMap, QRect(0, 32, 70, h - 32));
    EXPECT_EQ(l.verticalScrollBar, QRect(w - 15, 32, 16, h - 32));
    EXPECT_TRUE(l.miniMapVisible);
    EXPECT_FALSE(l.horizontalSet);
    EXPECT_FALSE(l.cornerVisible);
    // The split view keeps its vertical bar even with scroll bars turned off. On the right the map
    // stands between the container and the bar, at x = 800 - 100 - 15 = 685.
    l = canvasViewLayout(w, h, true, false, 2, 2);
    EXPECT_EQ(l.container, QRect(0, 32, w - 100 - 15, h - 32));
    EXPECT_EQ(l.miniMap, QRect(w - 100 - 15, 32, 100, h - 32));
    l = canvasViewLayout(w, h, true, true, 0, 2);
    EXPECT_EQ(l.container, QRect(0, 32, w - 15, h - 32));
    EXPECT_FALSE(l.miniMapVisible);

    // In the single view the placement is ignored and no map shows. The container loses 32 pixels
    // of height to the toolbar and 15 to the horizontal bar, 47 together.
    l = canvasViewLayout(w, h, false, true, 1, 1);
    EXPECT_EQ(l.container, QRect(0, 32, w - 15, h - 47));
    EXPECT_EQ(l.horizontalScrollBar, QRect(0, h - 15, w - 15, 16));
    EXPECT_EQ(l.verticalScrollBar, QRect(w - 15, 32, 16, h - 47));
    EXPECT_EQ(l.cornerLabel, QRect(w - 15, h - 15, 16, 16));
    EXPECT_TRUE(l.horizontalVisible && l.verticalVisible && l.cornerVisible);
    EXPECT_FALSE(l.miniMapVisible);

    // Without scroll bars the container takes the whole width, and the toolbar sits at y 0 with a
    // height of 32 instead of -1 and 33, so the content starts at 32 either way.
    l = canvasViewLayout(w, h, false, false, 2, 1);
    EXPECT_EQ(l.toolbar, QRect(0, 0, w, 32));
    EXPECT_EQ(l.container, QRect(0, 32, w, h - 32));
    EXPECT_FALSE(l.horizontalVisible || l.verticalVisible || l.cornerVisible || l.miniMapVisible);
}

TEST(CanvasViewChromeRules, MiniMapAutoScrollBandsSpeedsAndNarrowBands) {
    struct Case {
        const char* what;
        int y, height, window;
        bool inBand;
        int step;
    };
    // The sign of the step is the direction, and its size grows with the depth in the band: ten
    // pixels from either end of a 400 pixel map gives 18, and the deepest point gives 20. A
    // pointer can be in a band and still have step 0, so inBand and step are checked separately.
    const Case cases[] = {
        {"deep in the lower band", 390, 400, 100, true, 18},
        {"at the lower band's edge: in, but too slow to move", 260, 400, 100, true, 0},
        {"deep in the upper band", 10, 400, 100, true, -18},
        {"past the bottom is held at the band's depth", 900, 400, 100, true, 20},
        {"between the bands", 200, 400, 100, false, 0},
        {"y 0 never scrolls", 0, 400, 100, false, 0},
        {"an empty map never scrolls", 5, 0, 0, false, 0},
        // A band under ten pixels would divide by zero.
        {"narrow band", 99, 100, 85, false, 0},
        {"view window taller than the map", 5, 100, 300, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MiniMapScroll s = miniMapAutoScroll(c.y, c.height, c.window);
        EXPECT_EQ(s.inBand, c.inBand);
        EXPECT_EQ(s.step, c.step);
    }
    // Faster steps come at shorter intervals whatever their direction. The figures fit 200 divided
    // by the step's size and cut to a whole number: 200 / 18 = 11 and 200 / 4 = 50. Step 0 gives 0
    // and must not reach the division.
    EXPECT_EQ(miniMapScrollInterval(18), 11);
    EXPECT_EQ(miniMapScrollInterval(-4), 50);
    EXPECT_EQ(miniMapScrollInterval(0), 0);
}

TEST(CanvasViewChromeRules, MiniMapClicksAndWheel) {
    // The clicked panel goes to the middle of the grid, half the cells back in whole division: 10
    // - 9 / 2 = 6 and 10 - 4 / 2 = 8. Panel 3 would give -1 and is held at 0.
    EXPECT_EQ(miniMapClickStart(0, 9), 0);
    EXPECT_EQ(miniMapClickStart(3, 9), 0);
    EXPECT_EQ(miniMapClickStart(10, 9), 6);
    EXPECT_EQ(miniMapClickStart(10, 4), 8);
    // The first two numbers win over the third unless both are zero: -3 is returned as it is, and
    // (2, 0) gives 0 although the third is -120. The third alone is scaled by 20, so 120 becomes
    // 2400.
    EXPECT_EQ(miniMapWheelDelta(0, 0, 120), 2400);
    EXPECT_EQ(miniMapWheelDelta(0, -3, 120), -3);
    EXPECT_EQ(miniMapWheelDelta(2, 0, -120), 0);
    // A positive delta goes one panel back, and zero or a negative one goes one panel forward.
    EXPECT_EQ(miniMapWheelStep(-1), 1);
    EXPECT_EQ(miniMapWheelStep(0), 1);
    EXPECT_EQ(miniMapWheelStep(15), -1);
}
