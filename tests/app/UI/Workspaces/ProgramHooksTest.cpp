#include "UI/Dialogs/QEffectDialog.h"
#include "UI/ProgramHooks.h"
#include "UI/QGridsOptionsMenu.h"
#include "UI/QLightBoxOptionsMenu.h"
#include "UI/QOnionSkinOptionsMenu.h"
#include "UI/Workspaces/CanvasViewChromeHooks.h"
#include "UI/Workspaces/QCanvasViewOptionsMenu.h"
#include "UI/OptionMenuDialogs.h"
#include "UI/Workspaces/QWorkspaceCanvasEffectsMenu.h"
#include "UI/Workspaces/QWorkspaceCanvasMenu.h"
#include "UI/Workspaces/QWorkspaceMenuBar.h"
#include "UI/Workspaces/QWorkspaceStageMenu.h"
#include "UI/Workspaces/QWorkspaceViewportCanvasMenu.h"
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The hooks are the process's: put back as they were, so the tests that run
// later in the same process meet the menus they expect (no tween entries, no
// real dialogs).
struct HooksPutBack {
    CanvasViewChromeHooks chrome = canvasViewChromeHooks();
    CanvasViewMenuHooks view = QWorkspaceViewportCanvasMenu::hooks();
    CanvasMenuDialogs canvas = QWorkspaceCanvasMenu::dialogs();
    OptionMenuDialogs options = OptionMenuDialogs::shared();
    decltype(QWorkspaceCanvasEffectsMenu::openEffectDialog()) effect = QWorkspaceCanvasEffectsMenu::openEffectDialog();
    std::function<void(QWorkspaceWidget*, bool)> tweenTrack = QWorkspaceStageMenu::tweenTrackHook();
    ~HooksPutBack() {
        canvasViewChromeHooks() = chrome;
        QWorkspaceViewportCanvasMenu::hooks() = view;
        QWorkspaceCanvasMenu::dialogs() = canvas;
        OptionMenuDialogs::shared() = options;
        QWorkspaceCanvasEffectsMenu::openEffectDialog() = effect;
        QWorkspaceStageMenu::tweenTrackHook() = tweenTrack;
        QWorkspaceMenuBar::setMenuFactory(QWorkspaceMenuBar::MenuId::Edit, {});
    }
};

} // namespace

// Menus and dialogs built apart reach each other only through these hooks:
// after the program installs them, every one makes what its place needs.
TEST(ProgramHooks, EveryHookMakesTheMenuOrDialogOfItsPlace) {
    HooksPutBack putBack;
    installProgramHooks();
    CanvasViewChromeHooks& chrome = canvasViewChromeHooks();
    ASSERT_TRUE(chrome.onionSkinOptionsMenu && chrome.lightBoxOptionsMenu && chrome.gridsOptionsMenu);
    std::unique_ptr<QMenu> onion(chrome.onionSkinOptionsMenu());
    std::unique_ptr<QMenu> lightBox(chrome.lightBoxOptionsMenu());
    std::unique_ptr<QMenu> grids(chrome.gridsOptionsMenu(0));
    EXPECT_TRUE(dynamic_cast<QOnionSkinOptionsMenu*>(onion.get()));
    EXPECT_TRUE(dynamic_cast<QLightBoxOptionsMenu*>(lightBox.get()));
    EXPECT_TRUE(dynamic_cast<QGridsOptionsMenu*>(grids.get()));

    CanvasViewMenuHooks& view = QWorkspaceViewportCanvasMenu::hooks();
    ASSERT_TRUE(view.makeViewOptionsMenu && view.makeOnionSkinOptionsMenu && view.makeLightBoxOptionsMenu &&
                view.makeGridsOptionsMenu && view.setCanvasViewMode);
    QWidget parent;
    QMenu* options = view.makeViewOptionsMenu("View Options", &parent);
    QMenu* viewGrids = view.makeGridsOptionsMenu(0, "Grids Settings", &parent);
    EXPECT_TRUE(dynamic_cast<QCanvasViewOptionsMenu*>(options));
    EXPECT_TRUE(dynamic_cast<QGridsOptionsMenu*>(viewGrids));
    EXPECT_EQ(options->title(), "View Options");
    EXPECT_EQ(options->parent(), &parent);
    // Without a workspace the mode hook has nothing to change.
    view.setCanvasViewMode(nullptr, 1, true);

    EXPECT_TRUE(QWorkspaceCanvasEffectsMenu::openEffectDialog());

    // The canvas and image dialogs reach every entry that offers them.
    const CanvasMenuDialogs& canvas = QWorkspaceCanvasMenu::dialogs();
    EXPECT_TRUE(canvas.askFill && canvas.askSmartFill && canvas.askCanvasSize && canvas.askImageSize);
    EXPECT_TRUE(chrome.quickMaskSettingsDialog);
    EXPECT_TRUE(view.editQuickMaskViewSettings);
    EXPECT_TRUE(OptionMenuDialogs::shared().editGrids && OptionMenuDialogs::shared().editOnionSkin);
}
