// The canvas tools palette's pure rules: tool table, palette heights, keys,
// and the text page's name matching, size formatting and list values.
#include "UI/Palettes/CanvasTools/CanvasToolsPaletteRules.h"
#include <gtest/gtest.h>
#include <set>

// The lookup must give the entry whose tool has the value asked for, and the sets drop duplicates:
// 15 names left from 15 entries mean that no two tools share a button or a usage name. 0 and 16,
// the values next to the range, must give null, which callers have to expect.
TEST(CanvasToolsRules, TableCoversEachToolOnceWithItsOwnButtonAndUsageName) {
    std::set<std::string> buttons, modes;
    for (int value = 1; value <= 15; ++value) {
        const CanvasToolEntry* entry = canvasToolEntry(CanvasToolMode(value));
        ASSERT_NE(entry, nullptr) << value;
        EXPECT_EQ(int(entry->tool), value);
        buttons.insert(entry->buttonName);
        modes.insert(entry->modeName);
    }
    EXPECT_EQ(buttons.size(), 15u);
    EXPECT_EQ(modes.size(), 15u);
    EXPECT_EQ(canvasToolEntry(CanvasToolMode(0)), nullptr);
    EXPECT_EQ(canvasToolEntry(CanvasToolMode(16)), nullptr);
    EXPECT_STREQ(canvasToolEntry(CanvasToolMode::Fill)->modeName, "Fill");
    EXPECT_STREQ(canvasToolEntry(CanvasToolMode::SelectMagicWand)->modeName, "SelectMagicWand");
}

// Without its settings, or for a tool outside the table, the palette is 93 high whatever the page.
// Otherwise Text, Zoom and Crop have totals of their own, 325, 130 and 175, while Distort and
// Translate add the page to the 93: 110 + 93 = 203. The two rows for Translate are its page with
// the target panels folded and open.
TEST(CanvasToolsRules, PaletteHeightFollowsToolFrameAndPage) {
    struct Case {
        CanvasToolMode tool;
        bool shown;
        int pageHeight;
        int expected;
    } cases[] = {
        {CanvasToolMode::Text, true, 0, 325},
        {CanvasToolMode::Text, false, 0, 93},
        {CanvasToolMode::Distort, true, 110, 203},
        {CanvasToolMode::Translate, true, 182, 275},
        {CanvasToolMode::Translate, true, 245, 338},
        {CanvasToolMode::Zoom, true, 999, 130}, // the table wins over the page
        {CanvasToolMode::Crop, true, 0, 175},
        {CanvasToolMode(0), true, 500, 93},
        {CanvasToolMode(42), true, 500, 93},
    };
    for (const Case& c : cases)
        EXPECT_EQ(canvasToolsPaletteHeight(c.tool, c.shown, c.pageHeight), c.expected) << int(c.tool);
}

// Letters match in either case, as "b" shows, but modifiers count: "G" and "Shift+G" are different
// tools, and so are "Ctrl+T" and "Ctrl+Shift+T". Empty or unassigned keys give None.
TEST(CanvasToolsRules, KeysNameTheirTools) {
    struct Case {
        const char* keys;
        CanvasToolMode tool;
    } cases[] = {
        {"H", CanvasToolMode::Hand},
        {"b", CanvasToolMode::Paint},
        {"Shift+G", CanvasToolMode::Gradient},
        {"G", CanvasToolMode::Fill},
        {"V", CanvasToolMode::Translate},
        {"Ctrl+T", CanvasToolMode::Transform},
        {"Ctrl+Shift+T", CanvasToolMode::Distort},
        {"M", CanvasToolMode::SelectRectangle},
        {"W", CanvasToolMode::SelectMagicWand},
        {"", CanvasToolMode::None},
        {"Q", CanvasToolMode::None},
    };
    for (const Case& c : cases) EXPECT_EQ(canvasToolForShortcut(c.keys), c.tool) << c.keys;
}

// Both names are compared in lower case and without spaces, dashes and underscores, and the first
// candidate that contains the wanted name wins. So "DejaVuSans" finds "DejaVu Sans Mono" although
// the exact family comes next, and the order of the list matters. A wanted name with nothing left,
// such as " - ", is contained in every candidate and gives the first.
TEST(TextToolRules, InstalledNameMatchingIgnoresCaseSpacesDashesAndUnderscores) {
    const QStringList families{"DejaVu Sans Mono", "DejaVu Sans", "Times New Roman"};
    struct Case {
        const char* wanted;
        const char* expected;
    } cases[] = {
        {"DejaVuSans", "DejaVu Sans Mono"}, // the first containing it
        {"timesnewroman", "Times New Roman"},
        {"Times_New-Roman", "Times New Roman"},
        {"", "DejaVu Sans Mono"},
        {" - ", "DejaVu Sans Mono"},
        {"Arial", ""},
        {"Times New Roman Extra", ""}, // longer than every candidate
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextToolRules::matchInstalledName(families, c.wanted), QString(c.expected)) << c.wanted;
    // With no candidates even the empty name, which otherwise matches the first one, finds
    // nothing.
    EXPECT_EQ(TextToolRules::matchInstalledName({}, ""), QString());
    // Style names work the same way: a stored "BoldItalic" leads back to the style listed as "Bold
    // Italic".
    EXPECT_EQ(TextToolRules::matchInstalledName({"Book", "Bold Italic"}, "BoldItalic"), QString("Bold Italic"));
}

TEST(TextToolRules, PointsShowWholeNumbersBareAndFractionsWithTwoDecimals) {
    EXPECT_EQ(TextToolRules::formatPoints(12.0f), "12");
    EXPECT_EQ(TextToolRules::formatPoints(10.5f), "10.50");
    EXPECT_EQ(TextToolRules::formatPoints(300.0f), "300");
    EXPECT_EQ(TextToolRules::formatPoints(0.25f), "0.25");
}

TEST(TextToolRules, ListIndicesGiveTheirValues) {
    // Index 0 is the extra entry before the sizes, so size number n of sizeEntries has index n +
    // 1: index 1 is 6 pt and index 17 is 300 pt. Indices outside the list, here 18 and -1, give
    // the same 24 as index 0.
    EXPECT_FLOAT_EQ(TextToolRules::sizeForIndex(0), 24.0f); // "Other" / "Auto"
    EXPECT_FLOAT_EQ(TextToolRules::sizeForIndex(1), 6.0f);
    EXPECT_FLOAT_EQ(TextToolRules::sizeForIndex(6), 12.0f);
    EXPECT_FLOAT_EQ(TextToolRules::sizeForIndex(17), 300.0f);
    EXPECT_FLOAT_EQ(TextToolRules::sizeForIndex(18), 24.0f);
    EXPECT_FLOAT_EQ(TextToolRules::sizeForIndex(-1), 24.0f);
    int t = 99;
    // The tracking list has no extra entry in front, so its 13 values have the indices 0 to 12,
    // with 0 in the middle at index 6.
    EXPECT_TRUE(TextToolRules::trackingForIndex(0, t));
    EXPECT_EQ(t, -100);
    EXPECT_TRUE(TextToolRules::trackingForIndex(6, t));
    EXPECT_EQ(t, 0);
    EXPECT_TRUE(TextToolRules::trackingForIndex(12, t));
    EXPECT_EQ(t, 100);
    // An index past the end returns false and leaves the value as it was, here the 100 of index
    // 12, so a caller has to look at the result.
    EXPECT_FALSE(TextToolRules::trackingForIndex(13, t));
    EXPECT_EQ(t, 100);
    const QStringList sizes = TextToolRules::sizeEntries();
    ASSERT_EQ(sizes.size(), 17);
    EXPECT_EQ(sizes.front(), "6 pt");
    EXPECT_EQ(sizes.back(), "300 pt");
    EXPECT_EQ(TextToolRules::trackingEntries().size(), 13);
}
