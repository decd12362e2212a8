#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QObject;
enum class LayerType : int32_t;

// ---- Item tables -------------------------------------------------------------------
// The canvas menus are built from tables: one row per entry, in menu order,
// so the entries, their default shortcuts and their enable rules are read in
// one place and the tests walk the same rows the menus are built from.

// Which product has the entry.
enum class MenuProductFilter { Both, StoryboardOnly, ImageOnly };

// When updateMenuShow enables an entry (None: the entry is left alone).
enum class MenuEnableRule {
    None,
    CanvasMode,
    CurrentLayer,
    CurrentLayerAndSelection,
    EditableLayer,
    EditableTextLayer,
    TwoSelectedLayers,
    VisibleEditableLayer,
    GroupLayer,
};

struct MenuItemSpec {
    // Placeholder: the menu puts something of its own there (a menu built
    // by another class, or another menu's entries).
    enum class Kind { Action, Separator, SubMenu, EndSubMenu, Placeholder };
    Kind kind = Kind::Action;
    // Untranslated text; the menu translates it in its own context unless
    // `plainText` is set.
    const char* text = nullptr;
    // Default shortcut as passed to QKeySequence; null for none.
    const char* shortcut = nullptr;
    // SLOT() form of the receiver's slot ("1setFooAction()"); null for none.
    const char* slot = nullptr;
    MenuProductFilter product = MenuProductFilter::Both;
    MenuEnableRule showRule = MenuEnableRule::None;
    // updateMenuHide enables it exactly in the canvas viewport.
    bool hideSwitch = false;
    bool checkable = false;
    bool plainText = false;
};

// The entries a product builds: for each row its action (the sub-menu's
// menu action for a SubMenu row), or null for rows the product leaves out
// and for EndSubMenu rows. Indices follow the table.
struct BuiltMenuItems {
    std::vector<QAction*> actions;
    std::vector<QMenu*> subMenus;
};

// Adds the rows of `items` that `imageProduct` has to `menu`, with the
// texts translated in `context`, connecting each action's triggered() to its
// slot on `receiver`. A Placeholder row calls `placeholder` with the menu it
// falls in and its row index; what it returns is kept as the row's action.
BuiltMenuItems buildMenuItems(QMenu* menu, QObject* receiver, const char* context,
                              const std::vector<MenuItemSpec>& items, bool imageProduct,
                              const std::function<QAction*(QMenu*, size_t)>& placeholder = {});

bool menuItemInProduct(const MenuItemSpec& item, bool imageProduct);

// The index of the row with that text (the first), or -1.
int menuItemIndex(const std::vector<MenuItemSpec>& items, const std::string& text);

// ---- Enable rules ------------------------------------------------------------------

// What the canvas menus' enable rules read of the workspace.
struct CanvasMenuFacts {
    // Viewport mode 1.
    bool canvasMode = false;
    // The loaded canvas has a current layer.
    bool hasLayer = false;
    LayerType layerType{};
    bool layerWorldVisible = false;
    bool layerWorldEditable = false;
    // The selection mask exists and its bounding box is not empty.
    bool hasSelection = false;
    // Entries of the canvas's selected-layer map.
    size_t selectedLayerEntries = 0;
};

bool menuRulePasses(MenuEnableRule rule, const CanvasMenuFacts& facts);

// The effect entries: canvas mode, a loaded canvas with a current layer
// that is visible and editable with its parents.
bool effectsEnabled(const CanvasMenuFacts& facts);

// ---- Canvas menu rules ---------------------------------------------------------------

// Hide Layers and Lock Layers give every selected layer one value: the
// opposite of the current layer's own state.
std::vector<bool> toggledLayerValues(bool currentLayerState, size_t layerCount);

// A compound fill over this many layers runs with the progress dialog.
bool opacityFillShowsProgress(size_t layerCount);

// Quick matte fill in Classic mode (1) closes gaps only up to 20 (the dialog
// reports half its spin box).
bool smartFillGapAllowed(int mode, int gapLimit);

// ---- Canvas View menu rules -----------------------------------------------------------

// One rotation step of the view (+1 right, -1 left) by 22.5 degrees, added
// in double precision and clamped to pi as a float; it does not wrap.
float rotatedViewAngle(float angle, int direction);

// Which brush a favourite brush replaces for the current canvas tool: true
// for the paint brush (tool 3), false (the erase brush) for every other.
bool favouriteBrushIsPaintBrush(int canvasTool);
