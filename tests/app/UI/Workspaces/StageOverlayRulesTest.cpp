#include "StageViewOverlayRules.h"
#include "UI/Workspaces/StageOverlayRules.h"
#include <gtest/gtest.h>

using namespace StageOverlayRules;

// A pane 800 pixels wide: the navigation column runs from x = 737 to 785,
// split at 761; its bands start at y = 15.
TEST(StageOverlayRules, NavigationItemsByBand) {
    struct Case {
        double x, y, s;
        int expected;
        const char* why;
    } cases[] = {
        {740, 40, 1, 2, "first band: pan"},
        {780, 40, 1, 2, "pan on both sides"},
        {740, 100, 1, 1, "second band: move"},
        {740, 140, 1, 3, "third band: dolly"},
        {740, 175, 1, 4, "fourth band, left: roll"},
        {770, 175, 1, FocalLengthMenu, "fourth band, right: the focal-length menu"},
        {740, 200, 1, 5, "turn left and right"},
        {770, 200, 1, 6, "tilt"},
        {740, 225, 1, 7, "move horizontally"},
        {770, 225, 1, 8, "move vertically"},
        {737, 40, 1, 0, "on the left bound is outside"},
        {785, 40, 1, 0, "on the right bound is outside"},
        {737.9, 40, 1, 0, "the press is truncated onto the bound"},
        {740, 18, 1, 0, "on the upper bound of the first band"},
        {740, 68, 1, 0, "on the bound between pan and move"},
        {740, 237, 1, 0, "below the last band"},
        {761, 175, 1, 4, "on the split is the left item"},
        {762, 175, 1, FocalLengthMenu, "one right of the split"},
        // Pixel scale 2: column 674 to 770, bands from 30.
        {680, 50, 2, 2, "scaled pan"},
        {680, 160, 2, 1, "scaled move"},
        {740, 340, 2, FocalLengthMenu, "scaled menu"},
    };
    for (const Case& c : cases) EXPECT_EQ(navigationItem(c.x, c.y, 800, c.s), c.expected) << c.why;
}

TEST(StageOverlayRules, NavigationRolloverRectangle) {
    EXPECT_TRUE(overNavigationOverlay(750, 100, 800, 1));
    EXPECT_FALSE(overNavigationOverlay(732, 100, 800, 1)) << "the left bound";
    EXPECT_FALSE(overNavigationOverlay(750, 21, 800, 1)) << "the upper bound";
    EXPECT_TRUE(overNavigationOverlay(750, 22, 800, 1));
    EXPECT_FALSE(overNavigationOverlay(750, 217, 800, 1)) << "the lower bound";
}

TEST(StageOverlayRules, ReleaseLatchTable) {
    struct Case {
        double d;
        bool latched, hotkey;
        Release expected;
    } cases[] = {
        {5, false, false, {true, false}}, {5, true, false, {false, true}},  {5, true, true, {true, true}},
        {4, true, false, {true, false}},  {4, false, false, {false, true}}, {4, false, true, {true, true}},
        {0, true, true, {true, false}},
    };
    for (const Case& c : cases) {
        const Release r = overlayRelease(c.d, c.latched, c.hotkey);
        EXPECT_EQ(r.commit, c.expected.commit) << c.d << " " << c.latched << " " << c.hotkey;
        EXPECT_EQ(r.latched, c.expected.latched) << c.d << " " << c.latched << " " << c.hotkey;
    }
}

// The transform overlays' column runs from 749 to 785 in an 800-pixel pane;
// the translate rows start at 226, the rotate rows at 351.
TEST(StageOverlayRules, TransformOverlayPartsAndDiagonal) {
    struct Case {
        double x, y, s;
        Part expected;
        const char* why;
    } cases[] = {
        {752, 262, 1, {Part::Translate, 0, true}, "X row, lower left: along X"},
        {782, 229, 1, {Part::Translate, 0, false}, "X row, upper right: across the screen"},
        {767, 290, 1, {Part::Translate, 1, true}, "Y row below the diagonal"},
        {767, 305, 1, {Part::Translate, 2, false}, "Z row above the diagonal"},
        {767, 400, 1, {Part::Rotate, 1, false}, "rotate Y row, camera axis"},
        {752, 460, 1, {Part::Rotate, 2, true}, "rotate Z row, world axis"},
        {767, 226, 1, {}, "the X row's upper bound"},
        {767, 265, 1, {}, "the bound between X and Y"},
        {767, 339, 1, {}, "between the overlays"},
        {749, 250, 1, {}, "the column's left bound"},
        {785, 250, 1, {}, "the column's right bound"},
    };
    for (const Case& c : cases) {
        const Part p = transformOverlayPart(c.x, c.y, 800, c.s);
        EXPECT_EQ(p.overlay, c.expected.overlay) << c.why;
        EXPECT_EQ(p.row, c.expected.row) << c.why;
        EXPECT_EQ(p.axis, c.expected.axis) << c.why;
    }
}

TEST(StageOverlayRules, TransformOverlayHighlightRegions) {
    EXPECT_TRUE(overTranslateOverlay(760, 300, 800, 1));
    EXPECT_FALSE(overTranslateOverlay(760, 236, 800, 1));
    EXPECT_TRUE(overTranslateOverlay(760, 237, 800, 1));
    EXPECT_FALSE(overTranslateOverlay(744, 300, 800, 1));
    EXPECT_TRUE(overRotateOverlay(760, 400, 800, 1));
    EXPECT_FALSE(overRotateOverlay(760, 300, 800, 1));
}

// What the overlays draw is what a press hits: the centre of every drawn
// cell falls on its own item or part, at two pixel scales.
TEST(StageOverlayRules, PressesHitTheCellsTheOverlaysDraw) {
    for (float s : {1.0f, 2.0f}) {
        const float R = 900;
        for (int item = 1; item <= 8; ++item) {
            const G3D::Vector2 c =
                StageViewOverlayRules::navigationItem(StageNavigationOverlayMode(item), R, s).center();
            EXPECT_EQ(navigationItem(c.x, c.y, R, s), item) << "item " << item << " at scale " << s;
        }
        const G3D::Vector2 menu = StageViewOverlayRules::focalLengthItem(R, s).center();
        EXPECT_EQ(navigationItem(menu.x, menu.y, R, s), FocalLengthMenu);
        for (int overlay = 0; overlay < 2; ++overlay)
            for (int row = 0; row < 3; ++row) {
                const G3D::Rect2D r = StageViewOverlayRules::transformRow(overlay, row, R, s);
                // Near the lower left and the upper right corners.
                const G3D::Vector2 low(r.x0() + 3 * s, r.y1() - 3 * s), high(r.x1() - 3 * s, r.y0() + 3 * s);
                for (const auto& [p, axis] : {std::pair{low, true}, std::pair{high, false}}) {
                    const Part part = transformOverlayPart(p.x, p.y, R, s);
                    EXPECT_EQ(part.overlay, overlay + 1);
                    EXPECT_EQ(part.row, row);
                    EXPECT_EQ(part.axis, axis);
                    EXPECT_EQ(StageViewOverlayRules::transformAxisPart(overlay, row, p.x, p.y, R, s), axis);
                }
            }
        const G3D::Vector2 t = StageViewOverlayRules::transformHighlightArea(0, R, s).center();
        EXPECT_TRUE(overTranslateOverlay(t.x, t.y, R, s));
        const G3D::Vector2 n = StageViewOverlayRules::navigationRolloverArea(R, s).center();
        EXPECT_TRUE(overNavigationOverlay(n.x, n.y, R, s));
    }
}
