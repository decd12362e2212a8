/*
 * Connects the canvas menus to the live workspace. canvasMenuFacts copies what the enable rules
 * need into a plain struct, and applyShowRules and applyHideSwitch then use facts of that kind to
 * switch the rows made by buildMenuItems. Of the two canvas getters, one only looks at a canvas
 * that is already loaded and the other loads it first, so updating a menu does not trigger a load.
 */
#include "CanvasMenuSupport.h"
#include "Application.h"
#include "Canvas.h"
#include "Layer.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "UI/Workspaces/QWorkspaceMenu.h"
#include "UI/Workspaces/QWorkspaceWidget.h"
#include <QAction>
#include <QMenu>

Canvas* menuLoadedCanvas(QWorkspaceWidget* workspace) {
    if (!workspace) return nullptr;
    const std::shared_ptr<Panel>& panel = workspace->panel();
    return panel && panel->canvasLoaded() ? panel->canvas(false) : nullptr;
}

Canvas* menuLoadCanvas(QWorkspaceWidget* workspace) {
    Application* app = Application::current();
    if (!app || !workspace || !app->projectPanelManager() || !app->project()) return nullptr;
    // A shared pointer copy keeps the panel alive for the length of the load.
    std::shared_ptr<Panel> panel = workspace->panel();
    if (!panel) return nullptr;
    std::string error;
    app->projectPanelManager()->loadPanel(panel->uuid(), true, false, error);
    return panel->canvas(true);
}

CanvasMenuFacts canvasMenuFacts(QWorkspaceWidget* workspace) {
    CanvasMenuFacts facts;
    if (!workspace) return facts;
    // The mode is set before the canvas is looked up, so rules that ask only for canvas mode still
    // pass when no canvas is loaded. The other facts keep their false or zero defaults in that
    // case.
    facts.canvasMode = workspace->viewportMode() == 1;
    Canvas* canvas = menuLoadedCanvas(workspace);
    if (!canvas) return facts;
    if (std::shared_ptr<Layer> layer = canvas->getCurrentLayer()) {
        facts.hasLayer = true;
        facts.layerType = layer->type();
        facts.layerWorldVisible = layer->worldVisible();
        facts.layerWorldEditable = layer->worldEditable();
    }
    std::shared_ptr<Layer> mask = canvas->getQuickMaskLayer();
    // A mask layer that exists but has an empty bounding box counts as no selection.
    facts.hasSelection = mask && !mask->boundingBox().isEmpty();
    facts.selectedLayerEntries = canvas->currentSelectedtLayerUuids().size();
    return facts;
}

std::vector<std::string> menuSelectedLayers(Canvas& canvas, int childrenMode) {
    std::vector<std::string> uuids;
    canvas.currentSelectedtLayerUuids(uuids, true, Canvas::SelectLayerChildrenMode(childrenMode), childrenMode == 2);
    return uuids;
}

void recordMenuEvent(const char* key, const char* segment, const std::string& value) {
    QWorkspaceMenu::recordEvent(key, segment, value.c_str());
}

namespace {
// Rows with neither a sub-menu nor an action, such as those left out of the product, are passed
// over.
void setRowEnabled(const BuiltMenuItems& built, size_t i, bool enabled) {
    // A sub-menu is switched as a widget so its own entries follow it.
    if (built.subMenus[i])
        built.subMenus[i]->setEnabled(enabled);
    else if (built.actions[i])
        built.actions[i]->setEnabled(enabled);
}
} // namespace

// The built lists must come from the same table, since rows are paired by index. Rows with the
// rule None keep whatever state they have.
void applyShowRules(const std::vector<MenuItemSpec>& items, const BuiltMenuItems& built, const CanvasMenuFacts& facts) {
    for (size_t i = 0; i < items.size() && i < built.actions.size(); ++i)
        if (items[i].showRule != MenuEnableRule::None)
            setRowEnabled(built, i, menuRulePasses(items[i].showRule, facts));
}

// A row that has both a show rule and this switch ends in the state set by whichever function ran
// last.
void applyHideSwitch(const std::vector<MenuItemSpec>& items, const BuiltMenuItems& built, bool canvasMode) {
    for (size_t i = 0; i < items.size() && i < built.actions.size(); ++i)
        if (items[i].hideSwitch) setRowEnabled(built, i, canvasMode);
}
