#pragma once

class CanvasPreferences;
struct ViewGridsPreferences;

// Plugs the canvas and image dialogs into the menus, toolbars and option
// menus that open them.
void installCanvasDialogs();

namespace canvasdialog {
// Each runs its dialog modally on the record and writes it back on OK;
// true then.
bool editQuickMask(CanvasPreferences& preferences);
bool editGrids(ViewGridsPreferences& grids, bool stage);
bool editOnionSkin(CanvasPreferences& preferences);
} // namespace canvasdialog
