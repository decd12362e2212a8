/*
 * Checks the arithmetic and the choices behind the canvas dialogs on plain values, without
 * creating a widget. The cases stand mostly in tables of inputs and expected results, and the
 * inputs are streamed into the failure message so that the failing row can be told. The tests
 * share no state and can run in any order.
 */
#include "UI/Dialogs/CanvasDialogRules.h"
#include <gtest/gtest.h>

using namespace canvasdialog;

// The ratio is the other initial side divided by the initial one. Rounding to nearest would give
// 889 instead of 888 in the second row, so a change from truncation shows up.
TEST(CanvasDialogRules, LinkedSideTruncatesTheSinglePrecisionRatio) {
    struct Case {
        int initial, otherInitial, value, expected;
    };
    const Case cases[] = {
        {1920, 1080, 1000, 562},  // 0.5625 x 1000 = 562.5
        {1080, 1920, 500, 888},   // 1.7777778 x 500 = 888.89
        {1920, 1080, 1, 0},       // the box then shows its minimum
        {1920, 1080, 1920, 1080}, // the initial size comes back
        {3, 1, 10, 3},            // 0.33333334 x 10 = 3.3333335
        {1, 3, 10, 30},
        {7, 10, 7, 10},       // 1.4285715 x 7 = 10.000001
        {1, 99999, 5, 99999}, // beyond the box: its maximum
        {0, 100, 50, 50},     // a degenerate initial size keeps the value
    };
    for (const Case& c : cases)
        EXPECT_EQ(linkedSide(c.initial, c.otherInitial, c.value), c.expected)
            << c.initial << " " << c.otherInitial << " " << c.value;
}

TEST(CanvasDialogRules, AnchorIsTheFirstCheckedOuterButtonElseTheCentre) {
    // With one button checked the anchor is its own index, the centre included.
    for (int i = 0; i < 9; ++i) {
        std::array<bool, 9> checked{};
        checked[size_t(i)] = true;
        EXPECT_EQ(anchorOf(checked), i);
    }
    EXPECT_EQ(anchorOf({}), 4);
    // Several checked: the reading order decides, the centre last.
    EXPECT_EQ(anchorOf({false, false, false, false, true, false, false, false, true}), 8);
    // Buttons 2 and 5 are both checked and the lower index wins.
    EXPECT_EQ(anchorOf({false, false, true, false, false, true, false, false, false}), 2);
}

TEST(CanvasDialogRules, ColoursCrossToQtByTruncationAndBackExactly) {
    EXPECT_EQ(toQColor(G3D::Color3(1, 1, 1)).name(), "#ffffff");
    // 0.5 x 255 = 127.5 is cut to 127, which is 7f. In the same way 0.7 gives 178, which is b2.
    EXPECT_EQ(toQColor(G3D::Color3(0.5f, 0.5f, 0.5f)).name(), "#7f7f7f");
    EXPECT_EQ(toQColor(G3D::Color3(0.7f, 0.0f, 1.0f)).name(), "#b200ff");
    // Out of range channels are clamped, not wrapped.
    EXPECT_EQ(toQColor(G3D::Color3(-0.5f, 2.0f, 0.0f)).name(), "#00ff00");
    EXPECT_EQ(toQColor(G3D::Color3(0, 0, 0)).alpha(), 255);
    // Goes through all 256 channel values. A product that lands just below n would be truncated to
    // n - 1, and the round trip would then lose a step.
    for (int n = 0; n < 256; ++n) {
        const G3D::Color3 c = fromQColor(QColor(n, 255 - n, n / 2));
        EXPECT_FLOAT_EQ(c.r, float(n / 255.0));
        EXPECT_EQ(toQColor(c), QColor(n, 255 - n, n / 2)) << n;
    }
}

TEST(CanvasDialogRules, FillColourEntriesAndStoredIndices) {
    const G3D::Color3 current(0.1f, 0.2f, 0.3f), custom(0.9f, 0.8f, 0.7f);
    const std::pair<int, G3D::Color3> colours[] = {
        {0, current},
        {2, G3D::Color3(1, 1, 1)},
        {3, G3D::Color3(0.7f, 0.7f, 0.7f)},
        {4, G3D::Color3(0, 0, 0)},
        {6, custom},
        {-1, current},
    };
    // Index -1, a box without an entry, falls back to the current colour like entry 0.
    for (const auto& [index, colour] : colours) EXPECT_EQ(fillColour(index, current, custom), colour) << index;

    struct Case {
        int stored, count, expected;
    };
    // Outside the entries: no entry (-1); inside, the index as stored.
    const Case indices[] = {{3, 7, 3}, {-1, 7, -1}, {7, 7, -1}, {1, 7, 1}, {5, 7, 5}, {2, 3, 2}, {1000, 2, -1}};
    // The count itself is already outside: with 7 entries the last valid index is 6, so 7 gives
    // -1.
    for (const Case& c : indices) EXPECT_EQ(storedIndex(c.stored, c.count), c.expected) << c.stored;
}

TEST(CanvasDialogRules, ClassicModeHalvesTheGap) {
    // The columns are gap, mode and expected limit. Only mode 1 halves, by whole numbers, so 41
    // gives 20, and a missing mode (-1) keeps the gap.
    const int cases[][3] = {{40, 1, 20}, {41, 1, 20}, {42, 1, 21}, {42, 0, 42}, {100, -1, 100}, {0, 1, 0}};
    for (const auto& c : cases) EXPECT_EQ(smartFillGapLimit(c[0], c[1]), c[2]) << c[0] << " " << c[1];
}
