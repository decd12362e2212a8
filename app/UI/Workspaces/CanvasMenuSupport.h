#pragma once
#include "CanvasMenuRules.h"
#include <memory>
#include <string>
#include <vector>

class Canvas;
class Panel;
class QWorkspaceWidget;

// What the canvas menus share: the workspace's loaded canvas, canvas
// loading, the enable facts, the selected-layer lists and usage events.

// The current panel's canvas when it is loaded; nothing is loaded for it.
Canvas* menuLoadedCanvas(QWorkspaceWidget* workspace);
// Loads the current panel's canvas through the panel manager (its result is
// not needed: the panel reports it) and returns it, or null.
Canvas* menuLoadCanvas(QWorkspaceWidget* workspace);

CanvasMenuFacts canvasMenuFacts(QWorkspaceWidget* workspace);

// Canvas::currentSelectedtLayerUuids in layer order with the mode given
// (0 selected, 1 with group contents, 2 outermost; the last flag set for
// the outermost list as the menus ask for it).
std::vector<std::string> menuSelectedLayers(Canvas& canvas, int childrenMode);

// One usage event (count 1) with a value made at run time.
void recordMenuEvent(const char* key, const char* segment, const std::string& value);

// updateMenuShow's rules and updateMenuHide's canvas-viewport switch over
// built rows.
void applyShowRules(const std::vector<MenuItemSpec>& items, const BuiltMenuItems& built, const CanvasMenuFacts& facts);
void applyHideSwitch(const std::vector<MenuItemSpec>& items, const BuiltMenuItems& built, bool canvasMode);
