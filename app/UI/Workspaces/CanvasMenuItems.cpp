/*
 * Describes the canvas menus as flat tables of rows, built from a handful of small helper
 * functions. Nesting is expressed by order alone: a sub-menu row opens a level, the rows after it
 * belong to that level, and an end row closes it. Each table is created on the first call of its
 * function and handed out by const reference from then on. A row carries its text, key, slot,
 * enable rule and product filter as plain data; nothing here creates a Qt action or connects one.
 */
#include "CanvasMenuItems.h"
#include <QObject>

namespace menurows {
// The base of the other row builders that carry text. A null shortcut leaves the entry without a
// key, and arguments left out in the tables take the defaults of the declaration. The slot is
// meant to be wrapped in SLOT(), which turns it into a string: a misspelt or renamed slot still
// compiles and shows up only when Qt looks it up at run time.
MenuItemSpec action(const char* text, const char* shortcut, const char* slot, MenuEnableRule showRule, bool hideSwitch,
                    MenuProductFilter product) {
    MenuItemSpec row;
    row.kind = MenuItemSpec::Kind::Action;
    row.text = text;
    row.shortcut = shortcut;
    row.slot = slot;
    row.product = product;
    row.showRule = showRule;
    row.hideSwitch = hideSwitch;
    return row;
}
// An action row with the checkable flag added. The row doesn't say whether the entry starts
// checked.
MenuItemSpec check(const char* text, const char* shortcut, const char* slot, MenuEnableRule showRule, bool hideSwitch,
                   MenuProductFilter product) {
    MenuItemSpec row = action(text, shortcut, slot, showRule, hideSwitch, product);
    row.checkable = true;
    return row;
}
// Sets only kind and product; text, key, slot and rule keep the defaults of the row type. The
// product filter lets a separator disappear along with the group it sets off.
MenuItemSpec separator(MenuProductFilter product) {
    MenuItemSpec row;
    row.kind = MenuItemSpec::Kind::Separator;
    row.product = product;
    return row;
}
// Opens a level of nesting, so each call needs its own endSubMenu() further down the table;
// without it the rows that follow would count as part of this sub-menu. It has no key and no slot,
// and the kind set by action is overwritten.
MenuItemSpec subMenu(const char* title, MenuEnableRule showRule, bool hideSwitch, MenuProductFilter product) {
    MenuItemSpec row = action(title, nullptr, nullptr, showRule, hideSwitch, product);
    row.kind = MenuItemSpec::Kind::SubMenu;
    return row;
}
// Closes the innermost open sub-menu. It has no title to match, so moving a block of rows means
// moving its end row too.
MenuItemSpec endSubMenu() {
    MenuItemSpec row;
    row.kind = MenuItemSpec::Kind::EndSubMenu;
    return row;
}
// Carries the same data as a sub-menu row but opens no level: in the tables below no placeholder
// has an endSubMenu() of its own. Only the kind tells the two apart, so it has to be set after
// subMenu() has filled the row.
MenuItemSpec placeholder(const char* title, MenuEnableRule showRule, bool hideSwitch, MenuProductFilter product) {
    MenuItemSpec row = subMenu(title, showRule, hideSwitch, product);
    row.kind = MenuItemSpec::Kind::Placeholder;
    return row;
}
// Wraps a finished row, so it works with any of the builders above. The row is taken by value and
// the changed copy returned. The tables use it for the rotate and flip entries and for the
// numbered colours and brushes.
MenuItemSpec plain(MenuItemSpec row) {
    row.plainText = true;
    return row;
}
} // namespace menurows

using namespace menurows;
namespace {
// Short names that keep the table rows readable. In the rows below, Canvas is this enable rule.
constexpr MenuEnableRule Canvas = MenuEnableRule::CanvasMode;
// The two product filters. Rows that name neither take the default filter of their builder.
constexpr MenuProductFilter Storyboard = MenuProductFilter::StoryboardOnly;
constexpr MenuProductFilter Image = MenuProductFilter::ImageOnly;
} // namespace

// The layer and canvas menu. Most entries name the narrowest state in which they make sense:
// merging selected layers asks for two of them, cutting to a new layer for a layer and a
// selection, and rasterising for an editable text layer. A new entry needs its rule chosen the
// same way.
const std::vector<MenuItemSpec>& canvasMenuItems() {
    using R = MenuEnableRule;
    // Row order is menu order, and New Layer, Delete Layers, Canvas Rotate and Force Stage Layer
    // Regeneration each run up to their own end row. The 90° turns, which swap width and height,
    // are limited to ImageOnly just like Image Size and Canvas Size, while 180° and the flips are
    // not. The separator before Effects carries the same filter as Effects itself; without it, a
    // menu lacking that entry would have two separators in a row.
    static const std::vector<MenuItemSpec> rows = {
        placeholder("Selection", R::None, false, Storyboard),
        separator(),
        subMenu("New Layer", Canvas, true),
        action("Blank", "Ctrl+Shift+n", SLOT(setnewLayerAction())),
        action("Text", nullptr, SLOT(setNewTextLayerAction()), Canvas, true),
        action("Group", nullptr, SLOT(setNewGroupLayerAction()), Canvas, true),
        separator(),
        action("Via Copy", "Ctrl+j", SLOT(setNewLayerViaCopyAction()), R::CurrentLayer),
        action("Via Cut", "Ctrl+Shift+j", SLOT(setNewLayerViaCutAction()), R::CurrentLayerAndSelection),
        endSubMenu(),
        action("Duplicate Layers", nullptr, SLOT(setCopyLayerAction()), R::CurrentLayer, true),
        subMenu("Delete Layers", R::EditableLayer, true),
        action("Selected Layers", nullptr, SLOT(setDeleteLayersAction())),
        action("Hidden Layers", nullptr, SLOT(setLayerDeleteHiddenAction())),
        endSubMenu(),
        separator(),
        action("Rename Layer...", nullptr, SLOT(setRenameLayerAction()), R::EditableLayer, true),
        action("Hide Layers", "Ctrl+,", SLOT(setHideLayersAction()), R::EditableLayer, true),
        action("Lock Layers", "Ctrl+/", SLOT(setLockLayersAction()), R::EditableLayer, true),
        action("Rasterise Layers", nullptr, SLOT(setRasteriseLayersAction()), R::EditableTextLayer, true),
        separator(),
        action("&Merge Selected Layers", "Ctrl+e", SLOT(setMergeLayerSelectedAction()), R::TwoSelectedLayers, true),
        action("Merge Layer Down", "Ctrl+Alt+e", SLOT(setMergeLayerWithBelowAction()), R::VisibleEditableLayer, true),
        action("Merge Visible Layers", "Ctrl+Shift+e", SLOT(setMergeLayerVisibleAction()), R::VisibleEditableLayer,
               true),
        action("&Flatten Image", nullptr, SLOT(setFlattenImageAction()), Canvas, true),
        separator(),
        action("Group Layers", "Ctrl+G", SLOT(setGroupLayersAction()), R::CurrentLayer, true),
        action("Ungroup Layers", "Ctrl+Shift+G", SLOT(setUngroupLayersAction()), R::GroupLayer, true),
        separator(),
        action("Image Size...", "Ctrl+Alt+I", SLOT(setImageSizeAction()), Canvas, true, Image),
        // "Ctrl+Alt+C" stays with the Edit menu's copy keys (Copy Special's
        // Object Attributes): a key on two entries fires neither.
        action("Canvas Size...", nullptr, SLOT(setCanvasSizeAction()), Canvas, true, Image),
        subMenu("Canvas Rotate"),
        plain(action("180°", nullptr, SLOT(setCanvasRotate180Action()), Canvas, true)),
        plain(action("90° Clockwise", nullptr, SLOT(setCanvasRotate90cAction()), Canvas, true, Image)),
        plain(action("90° Counter Clockwise", nullptr, SLOT(setCanvasRotate90ccAction()), Canvas, true, Image)),
        separator(),
        plain(action("Flip Horizontal", nullptr, SLOT(setCanvasRotateFlipHAction()), Canvas, true)),
        plain(action("Flip Vertical", nullptr, SLOT(setCanvasRotateFlipVAction()), Canvas, true)),
        endSubMenu(),
        separator(),
        action("Fill...", "Shift+F5", SLOT(setFillLayerAction()), R::VisibleEditableLayer, true),
        action("Opactiy Fill", nullptr, SLOT(setOpacityFillLayerAction()), R::VisibleEditableLayer, true),
        action("Quick Matte Fill...", "Ctrl+Shift+f", SLOT(setSmartFillLayerAction()), R::VisibleEditableLayer, true),
        separator(Storyboard),
        placeholder("&Effects", R::None, false, Storyboard),
        separator(),
        subMenu("Force Stage Layer Regeneration"),
        action("Current Panel", nullptr, SLOT(setRegenerateCurrentStageLayersPushButton()), Canvas, true),
        separator(),
        action("Selected Panels...", nullptr, SLOT(setRegenerateSelectedStageLayersPushButton()), Canvas, true),
        action("All Panels...", nullptr, SLOT(setRegenerateAllStageLayersPushButton()), Canvas, true),
        endSubMenu(),
    };
    // The table has static storage, so the reference stays valid after the call and every caller
    // gets the same rows.
    return rows;
}

// The effects are kept apart from the layer table above, which holds only a placeholder titled
// Effects and none of these rows.
const std::vector<MenuItemSpec>& canvasEffectsMenuItems() {
    // One rule for all the effects: each needs a visible, editable layer.
    constexpr MenuEnableRule rule = MenuEnableRule::VisibleEditableLayer;
    // In Qt menu text a single ampersand marks the access key of the next letter, so a literal one
    // is written twice: "Brightness && Contrast..." reads "Brightness & Contrast...". The dots
    // mark the entries that ask for settings; Invert has none.
    static const std::vector<MenuItemSpec> rows = {
        action("Invert", nullptr, SLOT(setInvertAction()), rule, true),
        action("Levels...", nullptr, SLOT(setLevelsAction()), rule, true),
        action("Brightness && Contrast...", nullptr, SLOT(setBrightnessContrastAction()), rule, true),
        action("Hue && Saturation...", nullptr, SLOT(setHueAndSaturationAction()), rule, true),
        separator(),
        action("Gaussian Blur...", nullptr, SLOT(setGaussianBlurAction()), rule, true),
        action("Motion Blur...", nullptr, SLOT(setMotionBlurAction()), rule, true),
        action("Radial Blur...", nullptr, SLOT(setZoomBlurAction()), rule, true),
    };
    return rows;
}

// The selection commands, likewise kept outside the layer table, where a Selection placeholder
// stands. All of them need only canvas mode, not a current layer, even those whose text speaks of
// layers.
const std::vector<MenuItemSpec>& canvasSelectionMenuItems() {
    // Qt reads key names without regard to case, so "Ctrl+alt+a" equals "Ctrl+Alt+A" and a capital
    // letter doesn't imply Shift. Shift has to be written out, as it is for Select Layers Opacity.
    static const std::vector<MenuItemSpec> rows = {
        action("Select Canvas Area", "Ctrl+a", SLOT(setSelectCanvasAreaAction()), Canvas, true),
        action("Select Layers Area", "Ctrl+alt+a", SLOT(setSelectLayersAreaAction()), Canvas, true),
        action("Select Layers Opacity", "Ctrl+alt+shift+a", SLOT(setSelectLayersOpacityAction()), Canvas, true),
        separator(),
        action("Selection Inverse Canvas Area", nullptr, SLOT(setSelectionInverseCanvasAreaAction()), Canvas, true),
        action("Selection Inverse Layer Area", nullptr, SLOT(setSelectionInverseLayersAreaAction()), Canvas, true),
        separator(),
        action("Deselect All", "Ctrl+d", SLOT(setSelectNoneAction()), Canvas, true),
    };
    return rows;
}

// The view menu: tools, favourites, modes, overlays, guides, zoom, rotation and viewing aids. Most
// rows here are checkable because they stand for a state of the view, while zoom steps, rotations
// and the Show All and Hide All entries are plain actions that can be repeated.
const std::vector<MenuItemSpec>& viewportCanvasMenuItems() {
    using R = MenuEnableRule;
    // Keys in this table share letters and digits with each other and with the layer table, and
    // differ only by modifiers. G alone has six uses: g for the bucket, Shift for the gradient,
    // Ctrl and Ctrl+Shift for grouping, Ctrl+Alt and Ctrl+Alt+Shift for the guides. Check the
    // other tables before adding a key. Favourites holds two inner sub-menus, so Brushes is
    // followed by two end rows, one for itself and one for Favourites. Sub-menus such as Mode name
    // their product on the opening row alone; the rows inside pass no filter.
    static const std::vector<MenuItemSpec> rows = {
        subMenu("Tools", Canvas, true),
        check("Hand", "h", SLOT(setToolHandAction()), Canvas, true),
        check("Zoom", "z", SLOT(setToolZoomAction()), Canvas, true),
        check("Paint Brush", "b", SLOT(setToolPaintAction()), Canvas, true),
        check("Eraser", "e", SLOT(setToolEraseAction()), Canvas, true),
        check("Paint Buckect", "g", SLOT(setToolBucketAction()), Canvas, true),
        check("Gradient", "Shift+g", SLOT(setToolGradientAction()), Canvas, true),
        check("Text Editor", "t", SLOT(setToolTextAction()), Canvas, true),
        check("Crop Image", "c", SLOT(setToolCropAction()), Canvas, true, Image),
        check("Move", "v", SLOT(setToolMoveAction()), Canvas, true),
        check("Free Transform", "Ctrl+t", SLOT(setToolTransformAction()), Canvas, true),
        // Keeps its state when the menu closes.
        check("Distort Transform", "Ctrl+Shift+t", SLOT(setToolDistortAction()), Canvas, false),
        check("Rectangle Select", "m", SLOT(setToolRectangleSelectAction()), Canvas, true),
        check("Lasso Select", "l", SLOT(setToolLassoSelectAction()), Canvas, true),
        check("Magic Wand Select", "w", SLOT(setToolMagicWandSelectAction()), Canvas, true),
        check("Eyedropper", "i", SLOT(setToolEyeDropperAction()), Canvas, true),
        endSubMenu(),
        separator(),
        subMenu("Favourites", Canvas, true),
        subMenu("Colours"),
        plain(action("Colour 1", "1", SLOT(setFavouriteColor1Action()))),
        plain(action("Colour 2", "2", SLOT(setFavouriteColor2Action()))),
        plain(action("Colour 3", "3", SLOT(setFavouriteColor3Action()))),
        plain(action("Colour 4", "4", SLOT(setFavouriteColor4Action()))),
        plain(action("Colour 5", "5", SLOT(setFavouriteColor5Action()))),
        plain(action("Colour 6", "6", SLOT(setFavouriteColor6Action()))),
        plain(action("Colour 7", "7", SLOT(setFavouriteColor7Action()))),
        plain(action("Colour 8", "8", SLOT(setFavouriteColor8Action()))),
        endSubMenu(),
        subMenu("Brushes"),
        plain(action("Brush 1", "Shift+1", SLOT(setFavouriteBrush1Action()))),
        plain(action("Brush 2", "Shift+2", SLOT(setFavouriteBrush2Action()))),
        plain(action("Brush 3", "Shift+3", SLOT(setFavouriteBrush3Action()))),
        plain(action("Brush 4", "Shift+4", SLOT(setFavouriteBrush4Action()))),
        plain(action("Brush 5", "Shift+5", SLOT(setFavouriteBrush5Action()))),
        plain(action("Brush 6", "Shift+6", SLOT(setFavouriteBrush6Action()))),
        endSubMenu(),
        endSubMenu(),
        separator(),
        subMenu("Mode", Canvas, true, Storyboard),
        // The mode actions follow the view only when the menu opens.
        check("Default", nullptr, SLOT(setModeDefaultAction()), Canvas, false),
        check("Split", nullptr, SLOT(setModeSplitAction()), Canvas, false),
        check("Animate", nullptr, SLOT(setModeAnimateAction()), Canvas, false),
        check("Playback", nullptr, SLOT(setModePlaybackAction()), Canvas, false),
        endSubMenu(),
        placeholder("View Settings", Canvas, true, Storyboard),
        separator(),
        subMenu("Show Overlays", Canvas, true, Storyboard),
        // "Ctrl+Alt+o" and "Ctrl+Shift+o" belong to the onion skins below;
        // a key given to two enabled actions fires neither.
        action("Show All", nullptr, SLOT(setShowAllOverlaysAction())),
        action("Hide All", nullptr, SLOT(setHideAllOverlaysAction())),
        separator(),
        check("Panel Name", nullptr, SLOT(setShowPanelNameAction())),
        check("Panel Time Code", nullptr, SLOT(setShowPanelTimeCodeAction())),
        check("Panel Focal Length", nullptr, SLOT(setShowPanelFocalLengthAction())),
        check("Panel Dialogue", nullptr, SLOT(setShowPanelDialogueAction())),
        check("Panel Action", nullptr, SLOT(setShowPanelActionAction())),
        check("Panel Camera", nullptr, SLOT(setShowPanelCameraAction())),
        check("Panel Tag Colour", nullptr, SLOT(setShowPanelTagColorAction())),
        endSubMenu(),
        subMenu("Show Guides", Canvas, true, Storyboard),
        action("Show All", "Ctrl+Alt+g", SLOT(setShowAllGuidesAction())),
        action("Hide All", "Ctrl+Alt+Shift+g", SLOT(setHideAllGuidesAction())),
        separator(),
        check("Canvas Origin", nullptr, SLOT(setShowCanvasOriginAction())),
        check("Action Safe Region", nullptr, SLOT(setShowActionSafeRegionAction())),
        check("Title Safe Region", nullptr, SLOT(setShowTitleSafeRegionAction())),
        endSubMenu(),
        subMenu("Show Extras", Canvas, true),
        check("Rulers", nullptr, SLOT(setShowRulersAction())),
        separator(),
        check("Layer Boundaries", nullptr, SLOT(setShowLayerBoundariesAction())),
        endSubMenu(),
        separator(),
        action("&Zoom In", "Ctrl++", SLOT(setZoomInAction()), Canvas, true),
        action("&Zoom Out", "Ctrl+-", SLOT(setZoomOutAction()), Canvas, true),
        action("&Actual Pixels", "Ctrl+1", SLOT(setActualPixelsAction()), Canvas, true),
        check("&Fit View Mode", "Ctrl+0", SLOT(setFitViewAction()), Canvas, true),
        separator(),
        action("&Rotate Right", "Ctrl+Alt++", SLOT(setRotatePlusAction()), R::None, false),
        action("&Rotate Left", "Ctrl+Alt+-", SLOT(setRotateMinusAction()), R::None, false),
        action("&Rotate Reset", "Ctrl+Alt+0", SLOT(setRotateResetAction()), R::None, false),
        separator(Storyboard),
        check("&Show Onion Skin Previous", "Ctrl+Shift+o", SLOT(setOnionskinPrevAction()), Canvas, true, Storyboard),
        check("&Show Onion Skin Next", "Ctrl+Alt+o", SLOT(setOnionskinNextAction()), Canvas, true, Storyboard),
        placeholder("Onion Skin Settings", Canvas, true, Storyboard),
        separator(),
        check("&Show Light Box", "Ctrl+Shift+l", SLOT(setLightBoxAction()), Canvas, true),
        placeholder("Light Box Settings", Canvas, true),
        separator(),
        check("&Show Grids", "Ctrl+'", SLOT(setGridsAction()), Canvas, true),
        placeholder("Grids Settings", Canvas, true),
        separator(),
        check("Edit Selection in Quick Mask Mode", "q", SLOT(setShowQuickMaskAction()), Canvas, true),
        action("Quick Mask View Settings...", nullptr, SLOT(setQuickMaskViewSettingsAction()), Canvas, true),
        separator(),
        subMenu("Scroll Bars Settings", Canvas, true),
        check("Show", nullptr, SLOT(setShowScrollAction())),
        separator(),
        check("Enable", nullptr, SLOT(setEnableScrollAction())),
        check("Exterior Scroll", nullptr, SLOT(setExteriorScrollAction())),
        endSubMenu(),
    };
    // Callers share this one const table; what they may change, such as a checked state, has to be
    // kept outside the rows.
    return rows;
}
