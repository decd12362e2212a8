#pragma once
#include "CanvasMenuRules.h"
#include <vector>

// The rows of the Canvas, Effects, Selection and Canvas View menus, in menu
// order. The menus are built from them; tests read them for the shortcut
// and enable tables.

// Canvas menu. Placeholders: the Selection entries (storyboard product, at
// the top) and the Effects sub-menu (storyboard product).
const std::vector<MenuItemSpec>& canvasMenuItems();
const std::vector<MenuItemSpec>& canvasEffectsMenuItems();
const std::vector<MenuItemSpec>& canvasSelectionMenuItems();
// Canvas View menu. Placeholders: the option sub-menus "View Settings",
// "Onion Skin Settings", "Light Box Settings" and "Grids Settings", each
// carrying its title as the row's text.
const std::vector<MenuItemSpec>& viewportCanvasMenuItems();

// Row builders for the tables.
namespace menurows {
MenuItemSpec action(const char* text, const char* shortcut, const char* slot,
                    MenuEnableRule showRule = MenuEnableRule::None, bool hideSwitch = false,
                    MenuProductFilter product = MenuProductFilter::Both);
MenuItemSpec check(const char* text, const char* shortcut, const char* slot,
                   MenuEnableRule showRule = MenuEnableRule::None, bool hideSwitch = false,
                   MenuProductFilter product = MenuProductFilter::Both);
MenuItemSpec separator(MenuProductFilter product = MenuProductFilter::Both);
MenuItemSpec subMenu(const char* title, MenuEnableRule showRule = MenuEnableRule::None, bool hideSwitch = false,
                     MenuProductFilter product = MenuProductFilter::Both);
MenuItemSpec endSubMenu();
MenuItemSpec placeholder(const char* title, MenuEnableRule showRule = MenuEnableRule::None, bool hideSwitch = false,
                         MenuProductFilter product = MenuProductFilter::Both);
MenuItemSpec plain(MenuItemSpec row);
} // namespace menurows
