// The pure rules of the canvas toolbar's sizes and of the grids, light box,
// onion skin and auto-renaming option menus.
#include "UI/OptionMenuRules.h"
#include "UI/Workspaces/CanvasToolbarRules.h"
#include "UI/Workspaces/WorkspaceLayoutRules.h"
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace {

// Pins the sizes for the three compact levels. In each row the brush strip is as high as one item
// and as wide as six items plus 12: 6 times 34 plus 12 is 216, and 6 times 28 plus 12 is 180. The
// colour container is 2 larger than its swatch both ways, and the quick container is 1 higher than
// its swatch.
TEST(CanvasToolbarSizes, EachCompactLevelSizesButtonsAndStrips) {
    struct Case {
        int level;
        int button;
        QSize brushStrip, colourContainer, colourSwatch, quickContainer;
        int brushItem, quickSwatch;
    };
    const Case cases[] = {
        {0, 32, {216, 34}, {43, 39}, {41, 37}, {234, 30}, 34, 29},
        {1, 28, {192, 30}, {37, 33}, {35, 31}, {202, 26}, 30, 25},
        {2, 26, {180, 28}, {35, 31}, {33, 29}, {194, 25}, 28, 24},
        // Levels the row never sets fall back to the nearest.
        {-1, 32, {216, 34}, {43, 39}, {41, 37}, {234, 30}, 34, 29},
        {7, 26, {180, 28}, {35, 31}, {33, 29}, {194, 25}, 28, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        const CanvasToolbarSizes s = canvasToolbarSizes(c.level);
        EXPECT_EQ(s.buttonWidth, c.button);
        EXPECT_EQ(s.brushItem, c.brushItem);
        EXPECT_EQ(s.quickSwatch, c.quickSwatch);
        EXPECT_EQ(s.brushStrip(), c.brushStrip);
        EXPECT_EQ(s.colourContainer(), c.colourContainer);
        EXPECT_EQ(s.colourSwatch(), c.colourSwatch);
        EXPECT_EQ(s.quickContainer(), c.quickContainer);
    }
}

// From the workspace's width to the strips' sizes: the row picks the level,
// the toolbar sizes itself by it.
TEST(CanvasToolbarSizes, WorkspaceWidthDecidesTheBrushStripWidth) {
    // The strip widths 216, 192 and 180 tell compact levels 0, 1 and 2 apart, so a row checks the
    // level without naming it.
    struct Case {
        bool image;
        int width;
        bool labels;
        int brushStripWidth;
    };
    const auto autoMode = int(ShowLabelsMode::Auto);
    // The image rows at 1140 and 1139 lie on either side of a step, where one pixel less takes the
    // strip from 216 to 192. The storyboard drops its labels at 1629 while still at full size; the
    // image rows keep theirs at every level.
    const Case cases[] = {
        {false, 1700, true, 216}, {false, 1629, false, 216}, {false, 1369, false, 192}, {false, 1189, false, 180},
        {true, 1140, true, 216},  {true, 1139, true, 192},   {true, 1049, true, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + (c.image ? " image" : " storyboard"));
        const ToolbarLook look = toolbarLook(autoMode, c.image, c.width, true, false);
        EXPECT_EQ(look.showLabels, c.labels);
        EXPECT_EQ(canvasToolbarSizes(look.compactLevel).brushStrip().width(), c.brushStripWidth);
    }
}

// The table covers both entries for all four starting states. Where at least one kind is active, a
// toggle never ends with none: subdivisions alone, toggled off, becomes measured alone. With both
// active, the toggled kind simply goes off.
TEST(GridToggles, TurningOffTheOnlyActiveKindTurnsTheOtherOn) {
    struct Case {
        // The pair holds subdivisions first, then measured.
        GridKinds before;
        bool subdivision; // which entry
        GridKinds after;
    };
    const Case cases[] = {
        {{true, false}, true, {false, true}},
        {{false, true}, false, {true, false}},
        {{true, true}, true, {false, true}},
        {{true, true}, false, {true, false}},
        {{false, true}, true, {true, true}},
        {{true, false}, false, {true, true}},
        // With none active a toggle only turns its own kind on.
        {{false, false}, true, {true, false}},
        {{false, false}, false, {false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.before.subdivisions) + std::to_string(c.before.measured) +
                     (c.subdivision ? " subdivision" : " measured"));
        EXPECT_EQ(c.subdivision ? toggleSubdivisionGrid(c.before) : toggleMeasuredGrid(c.before), c.after);
    }
}

TEST(LightBoxLevels, OnlyExactValuesMatchAnEntry) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The five levels are multiples of 0.25, which a float holds exactly, so comparing for
    // equality works. Negative zero equals zero and finds the last entry, while NaN equals nothing
    // and gives -1, as does any value between levels.
    const std::pair<float, int> cases[] = {{1.0f, 0},  {0.75f, 1}, {0.5f, 2},        {0.25f, 3}, {0.0f, 4},
                                           {-0.0f, 4}, {0.6f, -1}, {0.2500001f, -1}, {nan, -1},  {2.0f, -1}};
    for (const auto& [value, index] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(lightBoxLevelIndex(value), index);
    }
}

TEST(LightBoxLevels, EnteredPercentagesComeBackExceptWhereFloatsFallShort) {
    // 0.53 and 0.59 times 100 in 32-bit floats land just below the whole
    // number, so the next dialog offers one less.
    for (int p = 0; p <= 100; ++p) {
        SCOPED_TRACE(p);
        // Goes through the stored float and back, as happens when the dialog is opened again on a
        // value entered earlier.
        const int back = lightBoxPercent(lightBoxValue(p));
        EXPECT_EQ(back, p == 53 || p == 59 ? p - 1 : p);
    }
    EXPECT_FLOAT_EQ(lightBoxValue(33), 0.33f);
    EXPECT_EQ(lightBoxPercent(0.4f), 40);
}

TEST(LightBoxLevels, PercentOfStoredValuesOutsideTheRangeStaysInTheDialogsRange) {
    // Finite values are clamped after scaling, so 1.7 becomes 170 and then 100. Infinity gives 0,
    // not 100, so it cannot simply be clamped like a large number. 0.999 becomes 99.9 and is cut
    // to 99.
    const std::pair<float, int> cases[] = {{-0.5f, 0},
                                           {1.7f, 100},
                                           {std::numeric_limits<float>::quiet_NaN(), 0},
                                           {std::numeric_limits<float>::infinity(), 0},
                                           {0.999f, 99}};
    for (const auto& [value, percent] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(lightBoxPercent(value), percent);
    }
}

// Level n needs n panels on each side and the current one, so 2n + 1 open at once: 3, 5, 7 and 9.
// With 6 allowed, level 2 needs 5 and fits, but level 3 needs 7 and does not.
TEST(OnionSkinLevels, ALevelNeedsItsPanelsOnBothSidesLoaded) {
    struct Case {
        int maximumOpenPanels;
        bool allowed[4];
    };
    const Case cases[] = {
        {2, {false, false, false, false}}, {3, {true, false, false, false}}, {6, {true, true, false, false}},
        {8, {true, true, true, false}},    {9, {true, true, true, true}},    {12, {true, true, true, true}},
    };
    for (const Case& c : cases)
        for (int n = 1; n <= 4; ++n) {
            SCOPED_TRACE(std::to_string(c.maximumOpenPanels) + " open, level " + std::to_string(n));
            EXPECT_EQ(onionLevelAllowed(n, c.maximumOpenPanels), c.allowed[n - 1]);
        }
}

// The value 0 means no filter. Choosing 1 while 1 is active gives 0; choosing 1 while 2 is active
// gives 1, so two filters are never on together.
TEST(OnionSkinFilters, ChoosingTheActiveFilterClearsItAndAnotherReplacesIt) {
    struct Case {
        int current, chosen, result;
    };
    const Case cases[] = {{0, 1, 1}, {1, 1, 0}, {2, 1, 1}, {0, 2, 2}, {2, 2, 0}, {1, 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + " then " + std::to_string(c.chosen));
        EXPECT_EQ(toggledOnionFilter(c.current, c.chosen), c.result);
    }
}

TEST(RenamingWarning, StoredThresholdChecksItsEntryOrNone) {
    // The entry for 1000 comes first, ahead of the ascending small ones, so the index does not
    // follow the size of the threshold. A value between entries is not moved to the nearest: 3 and
    // 999 give -1, and no entry is checked.
    const std::pair<int, int> cases[] = {{1000, 0}, {2, 1},   {5, 2},  {10, 3}, {20, 4},
                                         {50, 5},   {100, 6}, {3, -1}, {0, -1}, {999, -1}};
    for (const auto& [threshold, index] : cases) {
        SCOPED_TRACE(threshold);
        EXPECT_EQ(renamingWarningIndex(threshold), index);
    }
}

} // namespace
