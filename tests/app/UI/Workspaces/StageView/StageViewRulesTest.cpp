// The stage view's pure rules: pane geometry per layout, the active pane
// across layout changes, render sizes under pixel doubling, the wheel
// amount, the axis locks of the navigation modes, the modifier
// combinations and the stage layer's edge smoothing.
#include "UI/Workspaces/StageViewRules.h"
#include <gtest/gtest.h>
#include <vector>

using namespace StageViewRules;

TEST(StageViewRules, PanesAndBarsPerLayout) {
    // An odd width and height: b = 399, x2 = 401, h = 300, c = 267.
    const int W = 801, H = 601;
    struct Case {
        int mode;
        // One entry for each pane the layout shows, so the length of the lists also says which
        // panes must be visible. A null separator means that the layout has none.
        std::vector<QRect> toolbars, panes;
        QRect vertical, horizontal;
    } cases[] = {
        {Single, {QRect(0, 0, 801, 32)}, {QRect(0, 32, 801, 569)}, {}, {}},
        {Vertical,
         {QRect(0, 0, 399, 32), QRect(401, 0, 399, 32)},
         {QRect(0, 32, 399, 569), QRect(401, 32, 399, 569)},
         QRect(399, 0, 2, 601),
         {}},
        {Horizontal,
         {QRect(0, 0, 801, 32), QRect(0, 301, 801, 32)},
         {QRect(0, 32, 801, 267), QRect(0, 333, 801, 267)},
         {},
         QRect(0, 299, 801, 2)},
        {Quad,
         {QRect(0, 0, 399, 32), QRect(401, 0, 399, 32), QRect(0, 301, 399, 32), QRect(401, 301, 399, 32)},
         {QRect(0, 32, 399, 267), QRect(401, 32, 399, 267), QRect(0, 333, 399, 267), QRect(401, 333, 399, 267)},
         QRect(399, 0, 2, 601),
         QRect(0, 299, 801, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const Layout l = layout(c.mode, W, H);
        for (size_t i = 0; i < 4; ++i) {
            const bool shown = i < c.panes.size();
            EXPECT_EQ(l.visible[i], shown) << i;
            // The rectangles of hidden panes are not part of the rule and are not compared.
            if (!shown) continue;
            EXPECT_EQ(l.toolbars[i], c.toolbars[i]) << i;
            EXPECT_EQ(l.panes[i], c.panes[i]) << i;
        }
        EXPECT_EQ(l.verticalSeparatorVisible, !c.vertical.isNull());
        EXPECT_EQ(l.horizontalSeparatorVisible, !c.horizontal.isNull());
        if (!c.vertical.isNull()) {
            EXPECT_EQ(l.verticalSeparator, c.vertical);
        }
        if (!c.horizontal.isNull()) {
            EXPECT_EQ(l.horizontalSeparator, c.horizontal);
        }
    }
}

TEST(StageViewRules, ActivePaneAndItsBar) {
    struct Case {
        // A pane the new layout still shows stays active; any other falls back to pane 0. Two-pane
        // layouts hold 0 and 1, so 3 becomes 0 while 1 stays.
        int mode, before, after;
    } changes[] = {{Single, 3, 0}, {Vertical, 3, 0}, {Horizontal, 2, 0}, {Vertical, 1, 1}, {Quad, 1, 1}, {Quad, 3, 3}};
    for (const Case& c : changes)
        EXPECT_EQ(activeViewAfterLayoutChange(c.mode, c.before), c.after) << c.mode << " " << c.before;

    const int W = 801, H = 601;
    // The bar is the bottom 2 pixels of the active pane's 32-pixel toolbar: y is 30 in the upper
    // row and 301 + 30 = 331 in the lower. Single, and a pane the layout does not show, give a
    // null rectangle.
    struct Bar {
        int mode, active;
        QRect rect;
    } bars[] = {
        {Single, 0, QRect()},
        {Vertical, 0, QRect(0, 30, 399, 2)},
        {Vertical, 1, QRect(401, 30, 399, 2)},
        {Vertical, 2, QRect()},
        {Horizontal, 1, QRect(0, 331, 801, 2)},
        {Horizontal, 3, QRect()},
        {Quad, 2, QRect(0, 331, 399, 2)},
        {Quad, 3, QRect(401, 331, 399, 2)},
    };
    for (const Bar& b : bars) EXPECT_EQ(activeIndicator(b.mode, b.active, W, H), b.rect) << b.mode << " " << b.active;
}

TEST(StageViewRules, RenderSizesAndPositions) {
    EXPECT_EQ(renderSize(803, 1.0, false), 803);
    // Halving drops the fraction: 401.5 becomes 401.
    EXPECT_EQ(renderSize(803, 1.0, true), 401);
    EXPECT_EQ(paddedSize(401), 404);
    EXPECT_EQ(paddedSize(400), 400);
    EXPECT_EQ(renderSize(401, 1.5, false), 601);
    // 401 * 1.5 is 601.5, and half of that 300.75, which again is cut down and not rounded to 301.
    EXPECT_EQ(renderSize(401, 1.5, true), 300);
    // Positions keep their half pixel, unlike sizes, so a pointer at an odd coordinate is not
    // shifted.
    EXPECT_DOUBLE_EQ(renderPosition(301.0, true), 150.5);
    EXPECT_DOUBLE_EQ(renderPosition(301.0, false), 301.0);
    EXPECT_EQ(raiseToMultipleOf4(1001), 1004);
    EXPECT_EQ(raiseToMultipleOf4(563), 564);
    EXPECT_EQ(raiseToMultipleOf4(1000), 1000);
    EXPECT_EQ(raiseToMultipleOf4(0), 0);
}

TEST(StageViewRules, WheelAmount) {
    // An angle delta counts 0.8 per unit, 120 * 0.8 = 96, and a pixel delta counts half, 10 * 0.5
    // = 5. The sign passes through.
    EXPECT_DOUBLE_EQ(wheelAmount(0, 120, false, true), 96.0);
    EXPECT_DOUBLE_EQ(wheelAmount(10, 0, true, false), 5.0);
    // Both: the pixel delta wins.
    EXPECT_DOUBLE_EQ(wheelAmount(10, 120, true, true), 5.0);
    EXPECT_DOUBLE_EQ(wheelAmount(0, 0, false, false), 0.0);
    EXPECT_DOUBLE_EQ(wheelAmount(0, -120, false, true), -96.0);
}

TEST(StageViewRules, NavigationModesLockTheirAxes) {
    // From (10, 20) to (13, 27).
    struct Case {
        // The motion is 3 across and 7 down. Modes 5 and 6 turn about an axis, so their amounts
        // change places: horizontal motion arrives in dy for 5, vertical in dx for 6. Modes 7 and
        // 8 keep one axis where it is and zero the other.
        int mode;
        double dx, dy;
    } cases[] = {{1, 3, 7}, {2, 3, 7}, {3, 3, 7}, {4, 3, 7}, {5, 0, 3}, {6, 7, 0}, {7, 3, 0}, {8, 0, 7}};
    for (const Case& c : cases) {
        const Step s = navigationStep(c.mode, 10, 20, 13, 27);
        EXPECT_DOUBLE_EQ(s.dx, c.dx) << c.mode;
        EXPECT_DOUBLE_EQ(s.dy, c.dy) << c.mode;
    }
}

TEST(StageViewRules, ModifierCombinations) {
    struct Case {
        // Chooses between two schemes. In 0 Alt must be held and the button or a second modifier
        // picks the mode; in 1 the middle button must be down and the modifier picks. Alt with the
        // left button therefore means 2 in the first and 0 in the second.
        int hotkeys;
        bool alt, shift, control, meta, left, middle, right;
        int mode;
    } cases[] = {
        {0, true, false, false, false, false, false, true, 3},  {0, true, false, false, true, true, false, false, 3},
        {0, true, true, false, false, true, false, false, 3},   {0, true, false, false, false, false, true, false, 1},
        {0, true, false, true, false, true, false, false, 1},   {0, true, false, false, false, true, false, false, 2},
        {0, false, false, false, false, true, true, true, 0},   {1, false, false, true, false, false, true, false, 3},
        {1, false, false, false, true, false, true, false, 3},  {1, false, true, false, false, false, true, false, 1},
        {1, false, false, false, false, false, true, false, 2}, {1, true, false, false, false, true, false, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hotkeyNavigationMode(c.hotkeys, c.alt, c.shift, c.control, c.meta, c.left, c.middle, c.right), c.mode)
            << c.hotkeys << c.alt << c.shift << c.control << c.meta << c.left << c.middle << c.right;
}

TEST(StageViewRules, CoverageIsSmoothedWithEdgesStandingInForMissingNeighbours) {
    // 3 x 2, one row of padding in the stride.
    const std::uint8_t coverage[] = {255, 0, 80, 9, 40, 255, 16, 9};
    std::uint8_t alpha[3 * 2 * 4] = {};
    // The output starts at the fourth byte of the first pixel, with 12 bytes from row to row and 4
    // from pixel to pixel, so just the alpha bytes are written. The input rows are 4 apart but 3
    // wide; the nines are padding.
    smoothCoverage(coverage, 4, 3, 2, alpha + 3, 12, 4);
    auto a = [&](int x, int y) { return int(alpha[y * 12 + x * 4 + 3]); };
    // (0, 0): 4C + L(=C) + R + U(=C) + D = 6 * 255 + 0 + 40, over 8.
    EXPECT_EQ(a(0, 0), (6 * 255 + 0 + 40) / 8);
    // In the top row the pixel stands in for its missing upper neighbour, here with 0: 590 / 8 is
    // cut to 73.
    EXPECT_EQ(a(1, 0), (4 * 0 + 255 + 80 + 0 + 255) / 8);
    // The bottom right corner lacks two neighbours, so its own 16 counts six times: 96 + 255 + 80
    // = 431, over 8 gives 53.
    EXPECT_EQ(a(2, 1), (6 * 16 + 255 + 80) / 8);
    // The other channels stay as they were.
    EXPECT_EQ(alpha[0], 0);
    EXPECT_EQ(alpha[4], 0);
}

#include "UI/Workspaces/WorkspaceRules.h"

TEST(PanelPreviewRules, LongerSideByTheProjectsPreviewSize) {
    struct Case {
        int w, h;
        // A percentage of the panel's size when `percent` is set, 20 making 800 of 4000; otherwise
        // the pixels allowed for the longer side. A smaller panel is not enlarged: 300 x 200 stays
        // as it is under 512.
        float size;
        bool percent, paintOnly;
        PreviewSize expected;
    } cases[] = {
        {4000, 1000, 20.0f, true, false, {800, 200}},
        {1000, 1000, 512.0f, false, false, {512, 512}},
        {300, 200, 512.0f, false, false, {300, 200}},
        {1920, 1080, 512.0f, false, false, {512, 288}},
        {1080, 1920, 512.0f, false, false, {288, 512}},
        {4000, 1000, 512.0f, false, true, {1024, 256}},
        {1001, 563, 512.0f, false, false, {512, 287}},
        {0, 563, 512.0f, false, false, {0, 0}},
        // A side that truncates to nothing stays 0: no picture is made.
        {4000, 1, 320.0f, false, false, {320, 0}},
        {1, 4000, 320.0f, false, false, {0, 320}},
        {640, 480, 0.0f, false, false, {0, 0}},
    };
    // The shorter side keeps the proportion and is truncated: 563 * 512 / 1001 is 287.97 and gives
    // 287, and 1 * 320 / 4000 gives 0.
    for (const Case& c : cases)
        EXPECT_EQ(panelPreviewSize(c.w, c.h, c.size, c.percent, c.paintOnly), c.expected)
            << c.w << " x " << c.h << " " << c.size;
}

TEST(StageViewRules, ArrowKeyNudgePerMode) {
    struct Case {
        NudgeKey key;
        // The mode picks the plane of the nudge: 0 moves in x and y, 1 in x and z, 2 in y and z,
        // with up and down on z. Other modes and other keys move nothing.
        int mode;
        bool moves;
        float x, y, z;
    } cases[] = {
        {NudgeKey::Up, 0, true, 0, 1, 0},      {NudgeKey::Down, 0, true, 0, -1, 0},
        {NudgeKey::Left, 0, true, -1, 0, 0},   {NudgeKey::Right, 0, true, 1, 0, 0},
        {NudgeKey::Up, 1, true, 0, 0, 1},      {NudgeKey::Down, 1, true, 0, 0, -1},
        {NudgeKey::Left, 1, true, -1, 0, 0},   {NudgeKey::Right, 1, true, 1, 0, 0},
        {NudgeKey::Up, 2, true, 0, 0, 1},      {NudgeKey::Down, 2, true, 0, 0, -1},
        {NudgeKey::Left, 2, true, 0, -1, 0},   {NudgeKey::Right, 2, true, 0, 1, 0},
        {NudgeKey::Other, 0, false, 0, 0, 0},  {NudgeKey::Up, 3, false, 0, 0, 0},
        {NudgeKey::Right, -1, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << int(c.key) << " mode " << c.mode);
        Offset o;
        // Filled with a value no case expects, so the zeros must have been written by the call,
        // also where it returns false.
        o.x = o.y = o.z = 7;
        EXPECT_EQ(nudgeOffset(c.key, c.mode, o), c.moves);
        EXPECT_EQ(o.x, c.x);
        EXPECT_EQ(o.y, c.y);
        EXPECT_EQ(o.z, c.z);
    }
}
