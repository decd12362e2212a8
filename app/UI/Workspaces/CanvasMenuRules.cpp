/*
 * Turns tables of menu rows into Qt menus and works out, from a plain snapshot of workspace facts,
 * whether an entry may be used. buildMenuItems walks a table once and returns its results under
 * the table's own indices, so an index from menuItemIndex or a loop over the table also finds the
 * built action. menuRulePasses needs only a rule and the facts, so it runs without a menu or a
 * canvas. The remaining functions are small calculations that keep no state.
 */
#include "CanvasMenuRules.h"
#include "Layer.h"
#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>
#include <QMenu>
#include <algorithm>
#include <cmath>

bool menuItemInProduct(const MenuItemSpec& item, bool imageProduct) {
    switch (item.product) {
        case MenuProductFilter::Both: return true;
        case MenuProductFilter::StoryboardOnly: return !imageProduct;
        case MenuProductFilter::ImageOnly: return imageProduct;
    }
    return true;
}

BuiltMenuItems buildMenuItems(QMenu* menu, QObject* receiver, const char* context,
                              const std::vector<MenuItemSpec>& items, bool imageProduct,
                              const std::function<QAction*(QMenu*, size_t)>& placeholder) {
    BuiltMenuItems built;
    // Every row gets a null slot up front, so rows that are left out or add nothing still hold
    // their place and later indices stay in step with the table.
    built.actions.assign(items.size(), nullptr);
    built.subMenus.assign(items.size(), nullptr);
    // The menus the rows go into; a left-out sub-menu drops its rows.
    std::vector<QMenu*> stack{menu};
    int skippedDepth = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const MenuItemSpec& item = items[i];
        // Nesting is counted while rows are dropped, so that an inner EndSubMenu does not end the
        // skip early. A left-out sub-menu holding one inner sub-menu takes the depth through 1, 2,
        // 1, 0, and the row after that is built again.
        if (skippedDepth > 0) {
            if (item.kind == MenuItemSpec::Kind::SubMenu) ++skippedDepth;
            if (item.kind == MenuItemSpec::Kind::EndSubMenu) --skippedDepth;
            continue;
        }
        if (item.kind == MenuItemSpec::Kind::EndSubMenu) {
            // The root menu stays on the stack even after a surplus EndSubMenu, so stack.back()
            // below is always valid.
            if (stack.size() > 1) stack.pop_back();
            continue;
        }
        if (!menuItemInProduct(item, imageProduct)) {
            // The rows inside may pass the product filter on their own, so the skip has to start
            // here; otherwise they would land in the parent menu and their EndSubMenu would close
            // the wrong one.
            if (item.kind == MenuItemSpec::Kind::SubMenu) skippedDepth = 1;
            continue;
        }
        QMenu* into = stack.back();
        const QString text = item.text ? (item.plainText ? QString::fromUtf8(item.text)
                                                         : QCoreApplication::translate(context, item.text))
                                       : QString();
        switch (item.kind) {
            case MenuItemSpec::Kind::Separator: built.actions[i] = into->addSeparator(); break;
            case MenuItemSpec::Kind::SubMenu: {
                QMenu* sub = into->addMenu(text);
                built.subMenus[i] = sub;
                built.actions[i] = sub->menuAction();
                stack.push_back(sub);
                break;
            }
            case MenuItemSpec::Kind::Action: {
                QAction* action = into->addAction(text);
                // The shortcut goes through translation like the text, so a translation can change
                // the keys.
                if (item.shortcut)
                    action->setShortcut(QKeySequence(QCoreApplication::translate(context, item.shortcut)));
                action->setCheckable(item.checkable);
                // The slot is matched by its string at run time: a wrong name still compiles and
                // only gives a Qt warning when the menu is built.
                if (item.slot && receiver) QObject::connect(action, SIGNAL(triggered()), receiver, item.slot);
                built.actions[i] = action;
                break;
            }
            case MenuItemSpec::Kind::Placeholder:
                if (placeholder) built.actions[i] = placeholder(into, i);
                break;
            case MenuItemSpec::Kind::EndSubMenu: break;
        }
    }
    return built;
}

// The comparison is with the untranslated table text, so the result does not depend on the
// language. Rows without text, such as separators, are passed over.
int menuItemIndex(const std::vector<MenuItemSpec>& items, const std::string& text) {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].text && text == items[i].text) return int(i);
    return -1;
}

bool menuRulePasses(MenuEnableRule rule, const CanvasMenuFacts& f) {
    // The layer fields mean something only when hasLayer is set, so the two are tested together
    // here for the editable rules.
    const bool editable = f.hasLayer && f.layerWorldEditable;
    switch (rule) {
        case MenuEnableRule::None: return true;
        case MenuEnableRule::CanvasMode: return f.canvasMode;
        case MenuEnableRule::CurrentLayer: return f.canvasMode && f.hasLayer;
        case MenuEnableRule::CurrentLayerAndSelection: return f.canvasMode && f.hasLayer && f.hasSelection;
        case MenuEnableRule::EditableLayer: return f.canvasMode && editable;
        case MenuEnableRule::EditableTextLayer: return f.canvasMode && editable && f.layerType == LayerType::Text;
        case MenuEnableRule::TwoSelectedLayers: return f.canvasMode && f.selectedLayerEntries >= 2;
        case MenuEnableRule::VisibleEditableLayer: return f.canvasMode && editable && f.layerWorldVisible;
        case MenuEnableRule::GroupLayer: return f.canvasMode && f.hasLayer && f.layerType == LayerType::Group;
    }
    return false;
}

bool effectsEnabled(const CanvasMenuFacts& facts) {
    return menuRulePasses(MenuEnableRule::VisibleEditableLayer, facts);
}

// With three layers and a current state of true the result is three times false; a count of 0
// gives an empty list.
std::vector<bool> toggledLayerValues(bool currentLayerState, size_t layerCount) {
    return std::vector<bool>(layerCount, !currentLayerState);
}

bool opacityFillShowsProgress(size_t layerCount) { return layerCount > 5; }

// The limit applies to mode 1 alone: there a gap of 20 passes and 21 does not, while other modes
// accept any gap.
bool smartFillGapAllowed(int mode, int gapLimit) { return !(mode == 1 && gapLimit > 20); }

float rotatedViewAngle(float angle, int direction) {
    constexpr double step = 0.392699081698725;
    constexpr float pi = 3.1415927f;
    // A direction of 0 counts as a step to the right. From 3.0 a right step gives about 3.39,
    // which is held at pi, and further right steps stay there.
    const float next = float(double(angle) + (direction >= 0 ? step : -step));
    return std::clamp(next, -pi, pi);
}

bool favouriteBrushIsPaintBrush(int canvasTool) { return canvasTool == 3; }
