#pragma once
#include <functional>

class CanvasPreferences;
class CanvasGLSettings;
class QMenu;
class QCanvasViewWidget;
class QWorkspaceWidget;

// Menus and dialogs the canvas view's chrome opens but does not own: the
// onion skin, light box and grids option menus and the overlays-and-guides
// and quick mask dialogs. The application installs them; while one is
// empty its button has no menu or its item does nothing, so the chrome
// works (and tests run) without them.
struct CanvasViewChromeHooks {
    // A new menu without a parent; the toolbar keeps and frees it.
    std::function<QMenu*()> onionSkinOptionsMenu;
    std::function<QMenu*()> lightBoxOptionsMenu;
    // mode 0: the canvas grids.
    std::function<QMenu*(int mode)> gridsOptionsMenu;
    // Runs the overlays and guides dialog modally on a tab (0 overlays,
    // 1 guides); the dialog applies its own changes.
    std::function<void(int tab)> overlaysGuidesDialog;
    // Runs the quick mask view settings dialog on the preferences; true
    // when it was accepted and wrote its values back.
    std::function<bool(CanvasPreferences& preferences)> quickMaskSettingsDialog;
};

// The one set of hooks of the program.
CanvasViewChromeHooks& canvasViewChromeHooks();

// What the chrome reaches through the application: each null while it does
// not exist yet.
namespace canvasviewchrome {
QWorkspaceWidget* workspaceWidget();
// The workspace's canvas view (the one its GL object hands out).
QCanvasViewWidget* canvasViewWidget();
// The view settings of the current workspace layout.
CanvasGLSettings* viewSettings();
CanvasPreferences* canvasPreferences();
// One usage event: key, segment name and value.
void record(const char* key, const char* segment, const char* value);
} // namespace canvasviewchrome
