/*
 * Pins down the plain functions that compute window rectangles, toolbar look, built-in workspace
 * layouts and dock column heights, with values in and values out and no widget shown. Tables of
 * inputs and expected results drive much of it, often with rows on both sides of a limit. The dock
 * column functions feed each other: dockColumnLayout turns palette entries and a column height
 * into content heights, and fittedDockPlacements turns those into positions. Restored rectangles
 * and stored names have a fallback for values that cannot be used.
 */
#include "UI/Workspaces/WorkspaceLayoutRules.h"
#include <gtest/gtest.h>
#include <vector>

namespace {

// The window is centred across the screen, and its middle goes to 8/10 of the screen centre's
// height. For 1920 x 1040 the centre is (959, 519), as QRect rounds down: x is 959 - 450 = 509 and
// y is 415 - 266 = 149. With image set the size is 650 x 432 and the same sums give 634 and 199.
TEST(WorkspaceWindowGeometry, NewMainWindowSitsAboveTheMiddleButNotTooHigh) {
    struct Case {
        QRect available;
        bool image;
        QRect expected;
    };
    const Case cases[] = {
        {QRect(0, 0, 1920, 1040), false, QRect(509, 149, 900, 532)},
        // (299 * 8) / 10 - 266 is -27: held at 80.
        {QRect(0, 0, 1280, 600), false, QRect(189, 80, 900, 532)},
        {QRect(0, 0, 1920, 1040), true, QRect(634, 199, 650, 432)},
        // A second screen to the right: centred on it, not on the origin.
        {QRect(1920, 0, 1920, 1080), false, QRect(2429, 165, 900, 532)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.available.width() * 10 + c.image);
        EXPECT_EQ(defaultMainWindowRect(c.available, c.image), c.expected);
    }
}

// The area is inset by 50 pixels on each side and then capped; the window counts as maximized only
// when no cap applied. 2560 x 1440 leaves 2460 x 1340, capped to 1920 x 1200 around the centre
// (1279, 719), so it starts at 1279 - 960 = 319 and 719 - 600 = 119. An axis that was not capped
// keeps its inset: in the 2560 x 1000 row y stays 50, where centring would give 499 - 450 = 49.
TEST(WorkspaceWindowGeometry, DefaultLayoutWindowIsTheInsetAreaCappedAroundItsCentre) {
    struct Case {
        QRect available;
        bool image;
        QRect expected;
        bool maximized;
    };
    const Case cases[] = {
        {QRect(0, 0, 2560, 1440), false, QRect(319, 119, 1920, 1200), false},
        {QRect(0, 0, 1920, 1040), false, QRect(50, 50, 1820, 940), true},
        // Only the width cap applies: still not maximized.
        {QRect(0, 0, 2560, 1000), false, QRect(319, 50, 1920, 900), false},
        {QRect(0, 0, 1600, 900), true, QRect(174, 50, 1250, 800), false},
        {QRect(0, 0, 1300, 1000), true, QRect(50, 50, 1200, 900), true},
        {QRect(1920, 0, 1920, 1080), false, QRect(1970, 50, 1820, 980), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.available.width() * 10 + c.image);
        const DefaultWorkspaceWindow d = defaultWorkspaceWindow(c.available, c.image);
        EXPECT_EQ(d.rect, c.expected);
        EXPECT_EQ(d.maximized, c.maximized);
    }
}

TEST(WorkspaceWindowGeometry, StoredRectOffEveryScreenOrAbsurdFallsBackToTheCurrentScreen) {
    const std::vector<QRect> screens = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    const QRect current(0, 0, 1920, 1040);
    const QRect fallback(50, 50, 1820, 940);
    struct Case {
        const char* what;
        QRect stored;
        bool fellBack;
    };
    // How much of the window stays on a screen decides the case: at x -1150 a width of 1200 leaves
    // 50 pixels, which is too little, while -1090 leaves 110, which is enough. x 3400 lies past
    // the second screen, whose last column is 3199.
    const Case cases[] = {
        {"on the first screen", QRect(100, 100, 1200, 800), false},
        {"on the second screen", QRect(2000, 50, 1000, 700), false},
        {"across both", QRect(1500, 100, 1200, 800), false},
        {"on a screen that is gone", QRect(3400, 100, 1200, 800), true},
        {"title bar above every screen", QRect(100, -500, 1200, 800), true},
        {"only 50 px left on screen", QRect(-1150, 100, 1200, 800), true},
        {"110 px left on screen", QRect(-1090, 100, 1200, 800), false},
        {"zero width", QRect(100, 100, 0, 800), true},
        {"negative height", QRect(100, 100, 1200, -5), true},
        {"absurdly wide", QRect(0, 0, 100000, 800), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RestoredWindowRect r = restoredWindowRect(c.stored, screens, current, false);
        EXPECT_EQ(r.fellBack, c.fellBack);
        EXPECT_EQ(r.rect, c.fellBack ? fallback : c.stored);
    }
    // No screen at all (a missing display) also falls back.
    EXPECT_TRUE(restoredWindowRect(QRect(100, 100, 1200, 800), {}, current, false).fellBack);
    // A layout stored beside a second screen, opened on a 1366 x 768 one
    // alone: as stored, the whole window and every control of it would lie
    // off the screen.
    const QRect small(0, 0, 1366, 728);
    const RestoredWindowRect moved =
        restoredWindowRect(QRect(1500, 100, 1200, 600), {QRect(0, 0, 1366, 768)}, small, false);
    EXPECT_TRUE(moved.fellBack);
    EXPECT_TRUE(QRect(0, 0, 1366, 768).contains(moved.rect)) << moved.rect.x() << "," << moved.rect.y();
    // From the stored values themselves: a position whose rectangle would not
    // fit an int is absurd too, not a rectangle that overflows.
    const struct {
        // Position and size stay separate because a QRect stores its right edge as x + width - 1,
        // and 2147483600 + 1200 already passes the largest int. (-1, -1) is what a
        // default-constructed QSize holds.
        QPoint position;
        QSize size;
        bool fellBack;
    } stored[] = {
        {QPoint(100, 100), QSize(1200, 800), false},
        {QPoint(2147483600, 100), QSize(1200, 800), true},
        {QPoint(100, -2147483600), QSize(1200, 800), true},
        {QPoint(100, 100), QSize(2147483647, 800), true},
        {QPoint(100, 100), QSize(-1, -1), true},
    };
    for (const auto& c : stored) {
        SCOPED_TRACE(c.position.x());
        const RestoredWindowRect r = restoredWindowRect(c.position, c.size, screens, current, false);
        EXPECT_EQ(r.fellBack, c.fellBack);
        EXPECT_EQ(r.rect, c.fellBack ? fallback : QRect(c.position, c.size));
    }
}

// The toolbar keeps its height of 40 even in a window of 30. The splitter starts at 41 and takes
// height - 41, held at 0: 900 gives 859, while 30 would give -11.
TEST(WorkspaceChrome, ToolbarOnTopAndTheOuterSplitterBelowIt) {
    struct Case {
        int width, height;
        QRect toolbar, splitter;
    };
    const Case cases[] = {
        {1600, 900, QRect(0, 0, 1600, 40), QRect(0, 41, 1600, 859)},
        {1000, 700, QRect(0, 0, 1000, 40), QRect(0, 41, 1000, 659)},
        // Shorter than the toolbar: the splitter is empty, not negative.
        {300, 30, QRect(0, 0, 300, 40), QRect(0, 41, 300, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        const WorkspaceChromeGeometry g = workspaceChromeGeometry(c.width, c.height);
        EXPECT_EQ(g.toolbar, c.toolbar);
        EXPECT_EQ(g.outerSplitter, c.splitter);
    }
}

// Labels take room, so the compact level depends on whether they end up shown. At 1500 Auto has
// dropped them and stays at level 0, while Show keeps them and needs level 1. With the canvas
// toolbar Auto drops labels below 1630 and has reached level 2 by 1189; Show has reached it by
// 1469.
TEST(WorkspaceChrome, ToolbarLabelsAndCompactnessFollowTheWidth) {
    // A width of -1 means there is no parent to measure. It is not held against the limits: that
    // row expects labels and level 0.
    const int hide = 0, show = 1, autoMode = 2, noParent = -1;
    struct Case {
        int mode;
        bool image;
        int width;
        bool canvas, stage;
        bool labels;
        int compact;
    };
    const Case cases[] = {
        {autoMode, false, 1700, true, false, true, 0},
        {autoMode, false, 1630, true, false, true, 0},
        {autoMode, false, 1629, true, false, false, 0},
        {autoMode, false, 1500, true, false, false, 0},
        {autoMode, false, 1369, true, false, false, 1},
        {autoMode, false, 1300, true, false, false, 1},
        {autoMode, false, 1189, true, false, false, 2},
        {autoMode, false, 1100, true, false, false, 2},
        {show, false, 1629, true, false, true, 1},
        {show, false, 1500, true, false, true, 1},
        {show, false, 1469, true, false, true, 2},
        {show, false, 1400, true, false, true, 2},
        {hide, false, 1700, true, false, false, 0},
        {hide, false, 1300, true, false, false, 1},
        // The stage toolbar alone: labels go below 1250, never compact.
        {autoMode, false, 1249, false, true, false, 0},
        {autoMode, false, 1250, false, true, true, 0},
        {autoMode, false, 900, false, false, true, 0},
        {autoMode, false, noParent, true, true, true, 0},
        // The image product: width never hides labels; compact unless Hide.
        {autoMode, true, 1049, true, false, true, 2},
        {autoMode, true, 1139, true, false, true, 1},
        {autoMode, true, 1140, true, false, true, 0},
        {hide, true, 1000, true, false, false, 0},
        {show, true, 1000, false, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " image " << c.image << " width " << c.width);
        const ToolbarLook look = toolbarLook(c.mode, c.image, c.width, c.canvas, c.stage);
        EXPECT_EQ(look.showLabels, c.labels);
        EXPECT_EQ(look.compactLevel, c.compact);
    }
}

TEST(WorkspaceChrome, StoredNamesAreExactAndUnknownOnesKeepTheCurrentValue) {
    // The fallback of -1 is no mode, so a name that failed to parse would show up here. In the
    // next two lines the second argument comes back because the text is not recognized.
    for (int mode : {0, 1, 2}) EXPECT_EQ(parseShowLabelsMode(showLabelsModeName(mode), -1), mode);
    EXPECT_EQ(parseShowLabelsMode("auto", 1), 1);
    EXPECT_EQ(parseShowLabelsMode("", 0), 0);

    EXPECT_EQ(viewportModeName(1), "Canvas");
    EXPECT_EQ(viewportModeName(2), "Stage");
    // Mode 0 has no stored name. storedViewportMode answers nullopt for a name it does not take,
    // and Stage is refused when the second argument is true.
    EXPECT_TRUE(viewportModeName(0).isEmpty());
    EXPECT_EQ(storedViewportMode("Canvas", false), 1);
    EXPECT_EQ(storedViewportMode("Stage", false), 2);
    EXPECT_EQ(storedViewportMode("Stage", true), std::nullopt);
    EXPECT_EQ(storedViewportMode("stage", false), std::nullopt);
}

TEST(WorkspaceChrome, TitlePictureForTheScreenRatio) {
    // 1.0, 1.25 and 1.5 have an index of their own. A ratio in between is not rounded to a
    // neighbour: 1.1 gives 3, as 1.75 and 2.0 do.
    const std::pair<double, int> cases[] = {{1.0, 0}, {0.9, 0}, {1.25, 1}, {1.5, 2}, {1.75, 3}, {2.0, 3}, {1.1, 3}};
    for (auto [ratio, index] : cases) EXPECT_EQ(titlePictureIndex(ratio), index) << ratio;
}

TEST(WorkspaceLayoutDefaults, BuiltInWorkspacesAndNoOthers) {
    // The three sizes in a direction add up to the window: for Edit 625 + 975 + 220 = 1820 and 550
    // + 450 = 1000.
    const QSize window(1820, 1000);
    struct Case {
        const char* id;
        bool image;
        const char* viewport;
        // The four dock flags say collapsed, so true means closed. They are separate from the
        // sizes: Thumbnailing has its bottom dock collapsed and still records 30 pixels for it.
        bool prominent, left, right, top, bottom;
        int h[3], v[3];
    };
    const Case cases[] = {
        {"Thumbnailing", false, "Canvas", false, true, false, true, true, {0, 1600, 220}, {0, 970, 30}},
        {"Canvas", false, "Canvas", false, true, false, true, false, {0, 1600, 220}, {0, 800, 200}},
        {"Canvas", true, "Canvas", false, true, false, true, false, {0, 1600, 220}, {0, 950, 50}},
        {"Stage", false, "Stage", false, true, false, true, false, {0, 1600, 220}, {0, 800, 200}},
        {"Edit", false, "Canvas", true, false, false, true, false, {625, 975, 220}, {0, 550, 450}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " image " << c.image);
        const auto d = builtInWorkspaceLayout(c.id, window, c.image);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->viewportMode, c.viewport);
        EXPECT_EQ(d->paletteDocksHorizontalProminent, c.prominent);
        EXPECT_EQ(d->leftCollapsed, c.left);
        EXPECT_EQ(d->rightCollapsed, c.right);
        EXPECT_EQ(d->topCollapsed, c.top);
        EXPECT_EQ(d->bottomCollapsed, c.bottom);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(d->horizontalSizes[i], c.h[i]) << i;
            EXPECT_EQ(d->verticalSizes[i], c.v[i]) << i;
        }
    }
    EXPECT_FALSE(builtInWorkspaceLayout("My Workspace", window, false));
    EXPECT_FALSE(builtInWorkspaceLayout("canvas", window, false));
}

// On a lower window the canvas layouts open the left column for Canvas
// Tools; the other layouts do not change.
TEST(WorkspaceLayoutDefaults, LowWindowsOpenTheLeftColumnOfTheCanvasLayouts) {
    // The limit itself counts as high enough: at canvasColumnWindowHeight the left column stays
    // shut, and one pixel less opens it. Its 220 pixels come out of the view, 1046 - 220 = 826, so
    // the three sizes still add up to 1266.
    const struct {
        const char* id;
        int height;
        bool left;
        int h[3];
    } cases[] = {
        {"Canvas", canvasColumnWindowHeight, true, {0, 1046, 220}},
        {"Canvas", canvasColumnWindowHeight - 1, false, {220, 826, 220}},
        {"Canvas", 668, false, {220, 826, 220}},
        {"Thumbnailing", 800, false, {220, 826, 220}},
        {"Stage", 668, true, {0, 1046, 220}},
        {"Edit", 668, false, {440, 606, 220}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " " << c.height);
        const auto d = builtInWorkspaceLayout(c.id, QSize(1266, c.height), false);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->leftCollapsed, c.left);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(d->horizontalSizes[i], c.h[i]) << i;
    }
}

using Kind = DockColumnEntry::Kind;

// Two resizable palettes over a collapsed one and a fixed 60 px one, as the
// right column of the storyboard layout holds them.
std::vector<DockColumnEntry> fourPalettes() {
    // The numbers are the smallest, largest and measured content height, without the title: the
    // fixed palette of 60 takes 83 in the column.
    return {
        {Kind::Resizable, 100, 400, 150},
        {Kind::Resizable, 100, 300, 150},
        {Kind::Collapsed, 0, 0, 0},
        {Kind::Fixed, 60, 60, 60},
    };
}

// The resizable palettes start from their measured 150 each, and the difference to the available
// height goes to the lower one first. 720 leaves 558, which is 258 over: the lower takes 150 up to
// its maximum of 300 and the upper the other 108. 400 leaves 238, which is 62 short: the lower
// gives 50 and the upper 12. At 1000 both are at their maximum and 138 pixels stay unused.
TEST(DockColumnLayout, HeightGoesToTheBottomMostResizablePaletteFirst) {
    // Fixed parts: 27 + 27 (title and handle gap) + 25 + 83 = 162.
    struct Case {
        int height;
        bool scrollable;
        int available;
        // overflowing means the minimums do not fit, here 100 + 100 against 199. scrolled is also
        // set when the caller passes scrollable, even with room to spare, as in the last row.
        bool overflowing, scrolled;
        int first, second;
    };
    const Case cases[] = {
        // Growing: the lower one takes all 138 px.
        {600, false, 438, false, false, 150, 288},
        // Past the lower one's maximum the upper one grows too.
        {720, false, 558, false, false, 258, 300},
        // Above both maximums: every palette at its maximum.
        {1000, false, 838, false, false, 400, 300},
        // Shrinking: the lower one down to its minimum, then the upper.
        {400, false, 238, false, false, 138, 100},
        // Exactly the minimums.
        {362, false, 200, false, false, 100, 100},
        // Below the minimums: the column scrolls with the measured heights.
        {361, false, 199, true, true, 150, 150},
        {1000, true, 838, false, true, 150, 150},
    };
    const auto entries = fourPalettes();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "height " << c.height << " scrollable " << c.scrollable);
        const DockColumnLayout l = dockColumnLayout(entries, c.height, c.scrollable);
        EXPECT_EQ(l.fixedHeight, 162);
        EXPECT_EQ(l.available, c.available);
        EXPECT_EQ(l.overflowing, c.overflowing);
        EXPECT_EQ(l.scrolled, c.scrolled);
        // Collapsed and fixed palettes report 0 here, since their room is already counted in
        // fixedHeight.
        EXPECT_EQ(l.contentHeights, (std::vector<int>{c.first, c.second, 0, 0}));
    }
}

TEST(DockColumnLayout, FittedPlacementFillsTheColumnWithHandlesBetweenResizablePalettes) {
    const auto entries = fourPalettes();
    // These heights lie between the minimums, 162 + 200 = 362, and the maximums, 162 + 700 = 862.
    // Outside that range the column scrolls or leaves room at the bottom, and the last check would
    // not hold.
    for (int height : {362, 400, 600, 720}) {
        SCOPED_TRACE(height);
        const DockColumnLayout l = dockColumnLayout(entries, height, false);
        const auto p = fittedDockPlacements(entries, l, 239);
        ASSERT_EQ(p.size(), 4u);
        // At height 600 the first window is 150 + 23 = 173 high and the second starts at 177,
        // after a gap of 4. The handle runs 20 pixels down from 169, so it overlaps both windows.
        // The column then ends at 177 + 311 + 4 + 25 + 83 = 600.
        EXPECT_EQ(p[0].y, 0);
        EXPECT_TRUE(p[0].handleVisible);
        EXPECT_EQ(p[0].handle, QRect(0, p[0].height - 4, 239, 20));
        EXPECT_EQ(p[1].y, p[0].height + 4);
        EXPECT_TRUE(p[1].handleVisible);
        EXPECT_EQ(p[2].height, 25);
        EXPECT_FALSE(p[2].handleVisible);
        EXPECT_EQ(p[3].height, 83);
        // The palettes end exactly at the column's bottom.
        EXPECT_EQ(p[3].y + p[3].height, height);
    }

    // A palette window left empty places nothing and the last resizable
    // place carries no handle.
    const std::vector<DockColumnEntry> gap = {{Kind::Empty}, {Kind::Resizable, 50, 500, 80}};
    // Only the title's 23 pixels are fixed here: with no palette below there is no gap of 4 for a
    // handle, which leaves 300 - 23 = 277 for the content.
    const auto l = dockColumnLayout(gap, 300, false);
    EXPECT_EQ(l.fixedHeight, 23);
    EXPECT_EQ(l.contentHeights[1], 277);
    const auto p = fittedDockPlacements(gap, l, 239);
    EXPECT_FALSE(p[0].placed);
    EXPECT_EQ(p[1].y, 0);
    EXPECT_EQ(p[1].height, 300);
    EXPECT_FALSE(p[1].handleVisible);
}

TEST(DockColumnLayout, DropSlotsAreTheBandsAcrossTopEdgesAndTheRest) {
    // Windows of 100 and 200 and an empty place in a 250 x 500 column.
    const std::vector<int> heights = {100, -1, 200};
    const struct {
        // This is the scroll position. A window top at 100 scrolled by 100 comes to 100 - 100 - 15
        // = -15, and the end at 300 comes to 185, which leaves 500 - 185 = 315 for the last band.
        int value;
        bool scrolled;
        QPoint at;
        int index;
        QRect band;
    } cases[] = {
        {0, false, {10, 5}, 0, {0, 0, 250, 30}},
        {0, false, {10, 120}, 2, {0, 100, 250, 30}},
        {0, false, {10, 131}, -1, {}},
        {0, false, {10, 350}, 3, {0, 300, 250, 200}},
        {0, false, {10, 520}, -1, {}},
        // Scrolled: 15 up and 15 narrower, clear of the scroll bar.
        {0, true, {10, 90}, 2, {0, 85, 235, 30}},
        {0, true, {240, 90}, -1, {}},
        {0, true, {10, 290}, 3, {0, 285, 235, 215}},
        // Scrolled by 100: the first window is out of view.
        {100, true, {10, 0}, 2, {0, -15, 235, 30}},
        {100, true, {10, 190}, 3, {0, 185, 235, 315}},
    };
    for (const auto& c : cases) {
        const DockDropSlot slot = dockDropSlot(heights, c.value, 250, 500, c.scrolled, c.at);
        EXPECT_EQ(slot.index, c.index) << c.at.x() << "," << c.at.y() << " scrolled " << c.scrolled;
        if (c.index >= 0) {
            EXPECT_EQ(slot.band, c.band) << c.at.y();
        }
    }
}

TEST(DockColumnLayout, PalettesWithoutMinimumHeightKeepTheirMeasuredHeight) {
    // With a minimum of 0 the palette stays at its measured 50, although 600 - 23 = 577 pixels are
    // free and its maximum is 500.
    const std::vector<DockColumnEntry> entries = {{Kind::Resizable, 0, 500, 50}};
    const DockColumnLayout l = dockColumnLayout(entries, 600, false);
    EXPECT_FALSE(l.scrolled);
    EXPECT_EQ(l.contentHeights[0], 50);
}

} // namespace

namespace {

TEST(WorkspaceLayoutDefaults, BuiltInDocksHoldTheirDefaultPaletteWindows) {
    // builtInWorkspaceLayout opens the left column of Canvas at this size. The two rules have to
    // agree, or the tools would be put in a closed column. Windows are moved, not added: 3 on the
    // right become 1 left and 2 right.
    const QSize low(1266, 668);
    const char* tools = "{fcce9e4c-042e-47c2-a44e-0c17d8ca532c}";
    const char* colours = "{7c2d54b5-e00d-4668-b20c-50c5f56f5ce1}";
    struct Case {
        const char* workspace;
        const char* dock;
        size_t count;
        const char* first;
        QSize window = QSize(1820, 1100);
    };
    const Case cases[] = {
        {"Canvas", "top", 0, nullptr},
        {"Canvas", "bottom", 1, "{dcd16856-09b8-4d0e-a7f3-1dffa64b4a51}"},
        {"Canvas", "left", 0, nullptr},
        {"Canvas", "right", 3, "{fcce9e4c-042e-47c2-a44e-0c17d8ca532c}"},
        {"Thumbnailing", "bottom", 1, "{thdcd16856-09b8-4d0e-a7f3-1dffa64b4a51}"},
        {"Thumbnailing", "right", 3, "{fcce9e4c-042e-47c2-a44e-0c17d8ca532c}"},
        {"Stage", "right", 3, "{7b50d79c-2f4e-4448-a27a-acb768aa99b0}"},
        {"Edit", "left", 1, "{dac9571b-5d54-4bc3-8aeb-c165a0dfd560}"},
        {"Edit", "right", 2, "{b99d7fe6-0ba1-4315-99ac-97dddb7c0291}"},
        {"My Workspace", "bottom", 0, nullptr},
        {"Canvas", "middle", 0, nullptr},
        // Too low for the three in one column: the tools go left.
        {"Canvas", "left", 1, tools, low},
        {"Canvas", "right", 2, colours, low},
        {"Canvas", "bottom", 1, "{dcd16856-09b8-4d0e-a7f3-1dffa64b4a51}", low},
        {"Thumbnailing", "left", 1, tools, low},
        {"Thumbnailing", "right", 2, colours, low},
        {"Stage", "right", 3, "{7b50d79c-2f4e-4448-a27a-acb768aa99b0}", low},
        {"Edit", "left", 1, "{dac9571b-5d54-4bc3-8aeb-c165a0dfd560}", low},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.workspace << " " << c.dock << " " << c.window.height());
        const auto ids = builtInDockWindows(c.workspace, c.dock, c.window);
        // front() below needs a list that is not empty, so a wrong count ends the test here. Rows
        // expecting 0 have a null first and skip that check.
        ASSERT_EQ(ids.size(), c.count);
        if (c.first) {
            EXPECT_EQ(ids.front(), c.first);
        }
        // Identifiers are braced; only the thumbnailing bottom one is longer.
        for (const QString& id : ids) {
            EXPECT_TRUE(id.startsWith('{') && id.endsWith('}')) << id.toStdString();
            // A braced UUID has 36 characters and two braces, 38 in all; the th prefix makes it
            // 40.
            EXPECT_EQ(id.size(), id.startsWith("{th") ? 40 : 38) << id.toStdString();
        }
    }
}

} // namespace
