// The canvas menus' pure rules: enable rules, item tables and their
// shortcuts, the view rotation steps and the fill limits.
#include "Layer.h"
#include "UI/Workspaces/CanvasMenuItems.h"
#include "UI/Workspaces/CanvasMenuRules.h"
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

// Builds one snapshot of the state that menu rules read, with the arguments in the order of the
// assignments below. The neighbouring bools are easy to swap at a call site: visibility comes
// before editability, and the selection flag before the count.
CanvasMenuFacts facts(bool canvasMode, bool layer, LayerType type, bool visible, bool editable, bool selection,
                      size_t selected) {
    CanvasMenuFacts f;
    f.canvasMode = canvasMode;
    f.hasLayer = layer;
    f.layerType = type;
    f.layerWorldVisible = visible;
    f.layerWorldEditable = editable;
    f.hasSelection = selection;
    f.selectedLayerEntries = selected;
    return f;
}

} // namespace

TEST(CanvasMenuRules, EnableRulesFollowTheLayerAndTheViewport) {
    using R = MenuEnableRule;
    using T = LayerType;
    // The usual good case: hidden and locked below differ from it in one flag each, so a rule that
    // flips between them must depend on that flag.
    const CanvasMenuFacts visibleBitmap = facts(true, true, T::Bitmap, true, true, false, 1);
    // Everything but the canvas mode is favourable here, with a selection and three layer entries,
    // so a false in the table can come from the viewport alone.
    const CanvasMenuFacts stageView = facts(false, true, T::Bitmap, true, true, true, 3);
    const CanvasMenuFacts noLayer = facts(true, false, T::Bitmap, false, false, false, 0);
    const CanvasMenuFacts hidden = facts(true, true, T::Bitmap, false, true, false, 1);
    const CanvasMenuFacts locked = facts(true, true, T::Bitmap, true, false, false, 1);
    const CanvasMenuFacts text = facts(true, true, T::Text, true, true, false, 2);
    // Hidden and locked on purpose: the two rules that pass for it below therefore look at neither
    // visibility nor editability.
    const CanvasMenuFacts group = facts(true, true, T::Group, false, false, true, 1);
    struct Row {
        R rule;
        // Refers to the named facts above instead of copying them, so those locals must outlive
        // the table.
        const CanvasMenuFacts& f;
        bool enabled;
    };
    // Where a rule has several conditions, its rows break one at a time. TwoSelectedLayers fails
    // with one entry, passes with two, and fails again with three in the stage view.
    const Row rows[] = {
        {R::None, stageView, true},
        {R::CanvasMode, noLayer, true},
        {R::CanvasMode, stageView, false},
        {R::CurrentLayer, visibleBitmap, true},
        {R::CurrentLayer, noLayer, false},
        {R::CurrentLayer, stageView, false},
        {R::CurrentLayerAndSelection, visibleBitmap, false},
        {R::CurrentLayerAndSelection, group, true},
        {R::EditableLayer, hidden, true},
        {R::EditableLayer, locked, false},
        {R::EditableTextLayer, visibleBitmap, false},
        {R::EditableTextLayer, text, true},
        {R::TwoSelectedLayers, visibleBitmap, false},
        {R::TwoSelectedLayers, text, true},
        {R::TwoSelectedLayers, stageView, false},
        {R::VisibleEditableLayer, visibleBitmap, true},
        {R::VisibleEditableLayer, hidden, false},
        {R::VisibleEditableLayer, locked, false},
        {R::GroupLayer, group, true},
        {R::GroupLayer, text, false},
    };
    for (const Row& row : rows) EXPECT_EQ(menuRulePasses(row.rule, row.f), row.enabled) << "rule " << int(row.rule);
    // Effects need a layer that is both visible and editable, in canvas mode. The three refusals
    // each take away one of these.
    EXPECT_TRUE(effectsEnabled(visibleBitmap));
    EXPECT_FALSE(effectsEnabled(hidden));
    EXPECT_FALSE(effectsEnabled(locked));
    EXPECT_FALSE(effectsEnabled(stageView));
}

TEST(CanvasMenuRules, ViewRotationStepsClampWithoutWrapping) {
    struct Row {
        int presses;
        int direction;
        float angle;
    };
    const Row rows[] = {{1, 1, 0.39269908f}, {8, 1, 3.1415925f},   {9, 1, 3.1415927f},
                        {20, 1, 3.1415927f}, {8, -1, -3.1415925f}, {9, -1, -3.1415927f}};
    for (const Row& row : rows) {
        float angle = 0.0f;
        // Each result is fed into the next press, so rounding errors add up as they would in use.
        for (int i = 0; i < row.presses; ++i) angle = rotatedViewAngle(angle, row.direction);
        EXPECT_FLOAT_EQ(angle, row.angle) << row.presses << " x " << row.direction;
    }
    // From the clamp a step back leaves pi.
    EXPECT_LT(rotatedViewAngle(3.1415927f, -1), 2.75f);
}

TEST(CanvasMenuRules, FillLimits) {
    // The limit of 20 belongs to mode 1: a gap of 60 passes in mode 0. The halves are integer
    // divisions, which is why 41 still falls on the allowed side.
    struct Gap {
        int mode, gap;
        bool allowed;
    };
    // Classic mode reports half the spin box: 41 gives 20, 42 gives 21.
    for (const Gap& g : {Gap{1, 41 / 2, true}, Gap{1, 42 / 2, false}, Gap{0, 60, true}, Gap{1, 0, true}})
        EXPECT_EQ(smartFillGapAllowed(g.mode, g.gap), g.allowed) << g.mode << " " << g.gap;
    // Five and six are the two sides of the threshold; the workspace test of Opacity Fill checks
    // the same step on real commands.
    EXPECT_FALSE(opacityFillShowsProgress(5));
    EXPECT_TRUE(opacityFillShowsProgress(6));
    // The result holds one value per layer, each the opposite of the state passed in: true with 3
    // gives three times false.
    EXPECT_EQ(toggledLayerValues(true, 3), std::vector<bool>(3, false));
    EXPECT_EQ(toggledLayerValues(false, 2), std::vector<bool>(2, true));
    EXPECT_TRUE(favouriteBrushIsPaintBrush(3));
    for (int tool : {1, 4, 7, 14}) EXPECT_FALSE(favouriteBrushIsPaintBrush(tool)) << tool;
}

// The Canvas menu's texts are translated, except the five entries of
// "Canvas Rotate" (the sub-menu's own title is translated).
TEST(CanvasMenuRules, OnlyTheCanvasRotateEntriesArePlainText) {
    const std::vector<MenuItemSpec>& rows = canvasMenuItems();
    const int rotate = menuItemIndex(rows, "Canvas Rotate");
    // A text that is not found must stop the test here, before a negative index is cast to size_t
    // and used on the vector.
    ASSERT_GE(rotate, 0);
    EXPECT_FALSE(rows[size_t(rotate)].plainText);
    for (const char* text : {"180°", "90° Clockwise", "90° Counter Clockwise", "Flip Horizontal", "Flip Vertical"}) {
        const int i = menuItemIndex(rows, text);
        // The table is flat, so a sub-menu's entries come after its title row. Since rotate is at
        // least 0, this check also catches an index of -1.
        ASSERT_GT(i, rotate) << text;
        EXPECT_TRUE(rows[size_t(i)].plainText) << text;
    }
}

TEST(CanvasMenuRules, BuildingFollowsTheProductAndNestsSubMenus) {
    using namespace menurows;
    // The checks below address these rows by position: 0 is Outer, 3 Hidden, 5 Deeper, 8 B, 10 the
    // placeholder and 11 Top. Inserting or moving a row means renumbering them.
    const std::vector<MenuItemSpec> rows = {
        subMenu("Outer"),
        action("A", "Ctrl+k", nullptr),
        subMenu("Image Only", MenuEnableRule::None, false, MenuProductFilter::ImageOnly),
        action("Hidden", nullptr, nullptr),
        subMenu("Nested"),
        action("Deeper", nullptr, nullptr),
        endSubMenu(),
        endSubMenu(),
        action("B", nullptr, nullptr),
        endSubMenu(),
        placeholder("Here"),
        action("Top", nullptr, nullptr, MenuEnableRule::None, false, MenuProductFilter::StoryboardOnly),
    };
    for (bool image : {false, true}) {
        QMenu menu;
        std::vector<size_t> placeholders;
        QAction marker("marker");
        // The callback supplies the action for a placeholder row. It gets the menu being filled
        // and the row's index, and what it returns is stored in the result under that index.
        const BuiltMenuItems built = buildMenuItems(&menu, nullptr, "Test", rows, image, [&](QMenu* into, size_t i) {
            EXPECT_EQ(into, &menu);
            placeholders.push_back(i);
            return &marker;
        });
        // One slot per row, also for rows that make no action, so table indices stay valid in the
        // result. Rows left out for the product hold null.
        ASSERT_EQ(built.actions.size(), rows.size());
        EXPECT_EQ(placeholders, std::vector<size_t>{10});
        EXPECT_EQ(built.actions[10], &marker);
        QMenu* outer = built.subMenus[0];
        ASSERT_NE(outer, nullptr);
        EXPECT_EQ(outer->title(), "Outer");
        // The table spells the key with a small k. QKeySequence reads key names without regard to
        // case, so both forms compare equal.
        EXPECT_EQ(built.actions[1]->shortcut(), QKeySequence("Ctrl+K"));
        // B lands in Outer after the image-only sub-menu is closed or skipped.
        EXPECT_EQ(outer->actions().back(), built.actions[8]);
        EXPECT_EQ(built.actions[3] != nullptr, image);
        // Deeper has no product filter of its own. It disappears because a sub-menu two levels up
        // is left out, so the skipping has to count nested ends: stopping at the first endSubMenu
        // would close Outer too early for B.
        EXPECT_EQ(built.actions[5] != nullptr, image);
        EXPECT_EQ(built.actions[11] != nullptr, !image);
        // Outer makes one action, and Top joins it in the storyboard product. The marker is not
        // counted, so putting a placeholder's action into the menu is the callback's job.
        EXPECT_EQ(menu.actions().size(), image ? 1 : 2);
    }
}

// Every default shortcut of the canvas menus, per product, is given once:
// a key on two enabled actions would fire neither.
TEST(CanvasMenuRules, EveryDefaultShortcutIsListedOnce) {
    for (bool image : {false, true}) {
        std::map<QKeySequence, std::string> seen;
        for (const auto* table :
             {&canvasMenuItems(), &canvasEffectsMenuItems(), &canvasSelectionMenuItems(), &viewportCanvasMenuItems()}) {
            for (const MenuItemSpec& row : *table) {
                // Rows of the other product are dropped before the comparison, so the two products
                // may give the same key to different entries.
                if (!row.shortcut || !menuItemInProduct(row, image)) continue;
                const QKeySequence key(QString::fromUtf8(row.shortcut));
                ASSERT_FALSE(key.isEmpty()) << row.text;
                // emplace keeps the first entry when the key is already there, so the message can
                // name both rows that share it.
                const auto [it, fresh] = seen.emplace(key, row.text);
                EXPECT_TRUE(fresh) << key.toString().toStdString() << ": " << row.text << " and " << it->second;
            }
        }
        // The storyboard product's keys, the onion skins' included.
        if (!image) {
            // at() throws for a missing key, so a dropped shortcut fails the test as surely as one
            // moved to another entry.
            EXPECT_EQ(seen.at(QKeySequence("Ctrl+Alt+O")), "&Show Onion Skin Next");
            EXPECT_EQ(seen.at(QKeySequence("Ctrl+Shift+O")), "&Show Onion Skin Previous");
            EXPECT_EQ(seen.count(QKeySequence("C")), 0u);
        } else {
            EXPECT_EQ(seen.at(QKeySequence("C")), "Crop Image");
            EXPECT_EQ(seen.at(QKeySequence("Ctrl+Alt+I")), "Image Size...");
            EXPECT_EQ(seen.count(QKeySequence("Ctrl+Alt+C")), 0u) << "the Edit menu's copy key";
        }
    }
}
