// The arithmetic of the canvas view's pointer handlers: zoom, hand, wheel,
// eyedropper, split-grid cells and the selection tools' thresholds.
#include "UI/Workspaces/CanvasPointerRules.h"
#include <gtest/gtest.h>
#include <cmath>

using namespace CanvasPointerRules;

namespace {

TEST(CanvasPointerRules, ZoomToolFollowsHorizontalDragWithinLimits) {
    struct Case {
        float atPress, dx, expected;
    } cases[] = {
        {1.0f, 1000, 2.0f},   // 1000 px right doubles
        {1.0f, 0, 1.0f},      // no horizontal travel, no change
        {2.0f, -500, 1.0f},   // half way back
        {1.0f, -1000, 0.04f}, // all the way left: the floor
        {1.0f, -5000, 0.04f}, // past it
        {10.0f, 1000, 16.0f}, // capped
        {0.04f, 10, 0.0404f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(zoomToolZoom(c.atPress, c.dx), c.expected, 1e-5f) << c.atPress << " " << c.dx;
}

TEST(CanvasPointerRules, HandPanKeepsPressedPointUnderPointer) {
    // At zoom 2 a drag of 20 view pixels moves the view 10 canvas pixels.
    const G3D::Vector2 pan = handPan({5, -3}, {100, 100}, {120, 90}, 2.0f);
    EXPECT_FLOAT_EQ(pan.x, -5.0f);
    EXPECT_FLOAT_EQ(pan.y, 2.0f);
    const G3D::Vector2 kept = handPan({5, -3}, {100, 100}, {120, 90}, 0.0f);
    EXPECT_FLOAT_EQ(kept.x, 5.0f);
}

TEST(CanvasPointerRules, HandRotateTurnsViewByAngleSweptAroundCentre) {
    const G3D::Vector2 centre(100, 100);
    // A quarter turn from the right of the centre to below it.
    const ViewRotation r = handRotate(0.1f, G3D::Vector2(10, 0), centre, {150, 100}, {100, 150});
    ASSERT_TRUE(r.changed);
    EXPECT_NEAR(r.rotation, 0.1f + float(M_PI / 2), 1e-5f);
    // The pan turns with the view, so the canvas turns about the view centre.
    EXPECT_NEAR(r.pan.x, 0.0f, 1e-4f);
    EXPECT_NEAR(r.pan.y, 10.0f, 1e-4f);
    // No sweep, no change.
    const ViewRotation same = handRotate(0.1f, G3D::Vector2(10, 0), centre, {150, 100}, {170, 100});
    EXPECT_FALSE(same.changed);
    EXPECT_FLOAT_EQ(same.rotation, 0.1f);
}

TEST(CanvasPointerRules, WheelStepsAndZoom) {
    struct Step {
        int angle, expected;
    } steps[] = {{120, 160}, {-120, -160}, {0, 0}, {15, 20}, {-15, -20}, {1, 1}, {2, 3}, {-2, -3}};
    for (const Step& s : steps) EXPECT_EQ(wheelAngleStep(s.angle), s.expected) << s.angle;

    struct Zoom {
        float zoom, step, expected;
    } zooms[] = {
        {1.0f, 160, 1.16f}, // one notch up
        {1.0f, 10, 1.01f},  // touch-pad pixels
        {2.0f, -160, 1.68f}, {0.05f, -2000, 0.04f}, {15.0f, 160, 16.0f},
    };
    for (const Zoom& z : zooms) EXPECT_NEAR(wheelZoom(z.zoom, z.step), z.expected, 1e-5f) << z.zoom << " " << z.step;
}

TEST(CanvasPointerRules, PanelScrollMovesOnePanelWithinTheList) {
    struct Case {
        int offset;
        float delta;
        int count, expected;
    } cases[] = {
        {3, 120, 10, 2}, {3, -120, 10, 4}, {0, 120, 10, 0}, {9, -120, 10, 9}, {12, 1, 10, 9}, {0, -1, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(panelScrollOffset(c.offset, c.delta, c.count), c.expected) << c.offset << " " << c.delta;
}

TEST(CanvasPointerRules, WheelInSingleViewNeedsBothPreferences) {
    EXPECT_FALSE(wheelDisabledInSingleView(1, 3));
    EXPECT_TRUE(wheelDisabledInSingleView(0, 3));
    // The split-view preference off disables the single view too.
    EXPECT_TRUE(wheelDisabledInSingleView(1, 0));
}

TEST(CanvasPointerRules, EyedropperPicksBlendsOrNothing) {
    const G3D::Color3 bg(255, 255, 255);
    const unsigned char opaque[4] = {200, 100, 0, 255};
    const unsigned char half[4] = {200, 100, 0, 128};
    const unsigned char clear[4] = {10, 20, 30, 0};
    struct Case {
        const unsigned char* pixel;
        float opacity;
        bool composite;
        std::optional<G3D::Color3> expected;
    } cases[] = {
        {opaque, 1.0f, false, G3D::Color3(200, 100, 0)},
        {opaque, 1.0f, true, G3D::Color3(200, 100, 0)},
        {half, 1.0f, false, G3D::Color3(200, 100, 0)},
        {half, 1.0f, true,
         G3D::Color3(200 * 128 / 255.f + 255 * 127 / 255.f, 100 * 128 / 255.f + 255 * 127 / 255.f, 255 * 127 / 255.f)},
        // A layer at half opacity weighs its opaque pixel by half.
        {opaque, 0.5f, true, G3D::Color3(227.5f, 177.5f, 127.5f)},
        {clear, 1.0f, true, bg},
        {clear, 1.0f, false, std::nullopt},
        {nullptr, 1.0f, true, bg},
        {nullptr, 1.0f, false, std::nullopt},
    };
    int i = 0;
    for (const Case& c : cases) {
        const std::optional<G3D::Color3> got = eyedropperColour(c.pixel, c.opacity, c.composite, bg);
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << i;
        if (got) {
            EXPECT_NEAR(got->r, c.expected->r, 1e-3f) << i;
            EXPECT_NEAR(got->g, c.expected->g, 1e-3f) << i;
            EXPECT_NEAR(got->b, c.expected->b, 1e-3f) << i;
        }
        ++i;
    }
}

TEST(CanvasPointerRules, SplitCellsAndTheirPanels) {
    // 2 x 2 over 200 x 100: cells 100 x 50.
    auto cells = splitCellsAt(2, 200, 100, {150, 20});
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0].column, 1);
    EXPECT_EQ(cells[0].row, 0);
    EXPECT_EQ(cells[0].rect.x0y0(), G3D::Vector2(100, 0));
    // On a shared edge both cells hold the point, row by row.
    cells = splitCellsAt(2, 200, 100, {100, 75});
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0].column, 0);
    EXPECT_EQ(cells[1].column, 1);
    EXPECT_TRUE(splitCellsAt(2, 200, 100, {250, 20}).empty());
    EXPECT_TRUE(splitCellsAt(0, 200, 100, {5, 5}).empty());

    EXPECT_EQ(splitCellPanelIndex(0, 5, 2, 1, 1), 3);
    EXPECT_EQ(splitCellPanelIndex(2, 5, 3, 0, 1), 5);
    // The first panel is clamped into the list.
    EXPECT_EQ(splitCellPanelIndex(9, 5, 2, 0, 0), 4);
    EXPECT_EQ(splitCellPanelIndex(-3, 5, 2, 1, 0), 1);

    const G3D::Rect2D cell = G3D::Rect2D::xyxy(100, 50, 200, 100);
    EXPECT_TRUE(inSelectionBox(cell, {110, 60}, 1.0f));
    EXPECT_FALSE(inSelectionBox(cell, {118, 60}, 1.0f));
    EXPECT_TRUE(inSelectionBox(cell, {130, 80}, 2.0f));
    EXPECT_FALSE(inSelectionBox(cell, {99, 60}, 2.0f));
}

TEST(CanvasPointerRules, PanelSelectionToggleNeverEmptiesTheSelection) {
    const std::map<std::string, bool> three = {{"a", true}, {"b", true}, {"c", true}};
    // Removing the current one: the first remaining becomes current.
    PanelToggle t = togglePanelSelection(three, {"c", "a", "b"}, "a", "a");
    EXPECT_EQ(t.selected, (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(t.current, "b");
    // Removing another keeps the current one.
    t = togglePanelSelection(three, {"c", "a", "b"}, "b", "a");
    EXPECT_EQ(t.selected, (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(t.current, "a");
    // Adding appends to the selection as listed.
    t = togglePanelSelection({{"a", true}}, {"a"}, "d", "a");
    EXPECT_EQ(t.selected, (std::vector<std::string>{"a", "d"}));
    EXPECT_EQ(t.current, "a");
    // The only selected panel stays.
    t = togglePanelSelection({{"a", true}}, {"a"}, "a", "a");
    EXPECT_TRUE(t.selected.empty());
    // An entry marked false counts as unselected.
    t = togglePanelSelection({{"a", true}, {"b", false}}, {"a"}, "b", "a");
    EXPECT_EQ(t.selected, (std::vector<std::string>{"a", "b"}));
}

TEST(CanvasPointerRules, SelectionOptionsByModifier) {
    struct Case {
        bool shift, alt;
        int shape, wand, opacity, smart;
    } cases[] = {
        {false, false, 0, 2, 1, 2},
        {true, false, 1, 3, 2, 3},
        {false, true, 2, 4, 3, 4},
        {true, true, 2, 3, 2, 3}, // Alt wins for shapes, Shift for fills
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shapeSelectionOption(c.shift, c.alt), c.shape) << c.shift << c.alt;
        EXPECT_EQ(magicWandOption(c.shift, c.alt), c.wand) << c.shift << c.alt;
        EXPECT_EQ(opacityFillOption(c.shift, c.alt), c.opacity) << c.shift << c.alt;
        EXPECT_EQ(smartFillOption(c.shift, c.alt), c.smart) << c.shift << c.alt;
    }
}

TEST(CanvasPointerRules, SelectionGestureThresholds) {
    using P = std::vector<G3D::Vector2>;
    EXPECT_TRUE(lassoSelects(P{{0, 0}, {5, 0}, {5, 1}}, 1.0f));
    EXPECT_TRUE(lassoSelects(P{{0, 0}, {0, 5}, {1, 5}}, 1.0f));
    EXPECT_FALSE(lassoSelects(P{{0, 0}, {4, 0}, {4, 4}}, 1.0f));
    EXPECT_FALSE(lassoSelects(P{{0, 0}, {5, 0}, {5, 5}}, 2.0f)); // hi-dpi needs 10
    EXPECT_FALSE(lassoSelects(P{{0, 0}, {50, 50}}, 1.0f));       // two corners

    EXPECT_FALSE(rectangleSelects({10, 10}, {13, 14})); // exactly 5
    EXPECT_TRUE(rectangleSelects({10, 10}, {16, 10}));

    EXPECT_TRUE(selectionDragMoves(3, {1, 0}));
    EXPECT_TRUE(selectionDragMoves(3, {0, -2}));
    EXPECT_FALSE(selectionDragMoves(3, {0.5f, 0.5f}));
    EXPECT_FALSE(selectionDragMoves(1, {4, 0})); // travel of one view pixel

    const G3D::Rect2D whole = magicWandRect(0, 40, 30, {7, 7}, 0, 0);
    EXPECT_EQ(whole, G3D::Rect2D::xyxy(0, 0, 40, 30));
    const G3D::Rect2D range = magicWandRect(1, 40, 30, {10, 10}, 8, 4);
    EXPECT_EQ(range, G3D::Rect2D::xyxy(6, 8, 14, 12));
}

} // namespace
