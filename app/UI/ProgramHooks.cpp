/*
 * Connects menus and dialogs to the hook slots through which other UI code opens them, so that
 * code needn't name the concrete classes. installProgramHooks does the wiring in one pass,
 * assigning functions to slots it reaches by reference or registering a factory. The lambdas run
 * later, when a menu or dialog is wanted, and dialogKind then translates the effect menu's enum
 * into the dialog's own.
 */
#include "UI/ProgramHooks.h"
#include "UI/Dialogs/CanvasDialogHooks.h"
#include "UI/Dialogs/ProjectDialogActions.h"
#include "UI/Dialogs/QEffectDialog.h"
#include "UI/Dialogs/QPreferencesDialog.h"
#include "UI/Dialogs/StageAcrossPanelsDialogSupport.h"
#include "UI/QGridsOptionsMenu.h"
#include "UI/QLightBoxOptionsMenu.h"
#include "UI/QOnionSkinOptionsMenu.h"
#include "UI/Workspaces/CanvasViewChromeHooks.h"
#include "UI/Workspaces/QCanvasViewOptionsMenu.h"
#include "UI/Workspaces/QCanvasViewWidget.h"
#include "UI/Workspaces/QWorkspaceCanvasEffectsMenu.h"
#include "UI/Workspaces/QWorkspaceEditMenu.h"
#include "UI/Workspaces/QWorkspaceMenuBar.h"
#if __has_include("UI/Workspaces/QWorkspaceStageMenu.h")
#include "UI/Workspaces/QWorkspaceStageMenu.h"
#endif
#include "UI/Workspaces/QWorkspaceViewportCanvasMenu.h"
#include "UI/Workspaces/QWorkspaceWidget.h"
#include "UI/Workspaces/WorkspaceGL.h"

namespace {

EffectDialogKind dialogKind(CanvasEffectKind kind) {
    switch (kind) {
        case CanvasEffectKind::Levels: return EffectDialogKind::Levels;
        case CanvasEffectKind::BrightnessContrast: return EffectDialogKind::BrightnessContrast;
        case CanvasEffectKind::HueSaturation: return EffectDialogKind::HueSaturation;
        case CanvasEffectKind::GaussianBlur: return EffectDialogKind::GaussianBlur;
        case CanvasEffectKind::MotionBlur: return EffectDialogKind::MotionBlur;
        case CanvasEffectKind::RadialBlur: return EffectDialogKind::RadialBlur;
    }
    // Reached only by a value outside the cases above. With no default label in the switch,
    // compilers can warn when a new CanvasEffectKind is left out.
    return EffectDialogKind::GaussianBlur;
}

} // namespace

void installProgramHooks() {
    installCanvasDialogs();
    CanvasViewChromeHooks& chrome = canvasViewChromeHooks();
    // These three menus get no parent, so Qt's parent ownership doesn't delete them unless the
    // receiver gives them one. The view menu's versions below pass the caller's parent on.
    chrome.onionSkinOptionsMenu = [] { return new QOnionSkinOptionsMenu(nullptr); };
    chrome.lightBoxOptionsMenu = [] { return new QLightBoxOptionsMenu(nullptr); };
    chrome.gridsOptionsMenu = [](int mode) { return new QGridsOptionsMenu(mode, nullptr); };

    CanvasViewMenuHooks& view = QWorkspaceViewportCanvasMenu::hooks();
    view.makeViewOptionsMenu = [](const QString& title, QWidget* parent) {
        return new QCanvasViewOptionsMenu(title, parent);
    };
    view.makeOnionSkinOptionsMenu = [](const QString& title, QWidget* parent) {
        return new QOnionSkinOptionsMenu(title, parent);
    };
    view.makeLightBoxOptionsMenu = [](const QString& title, QWidget* parent) {
        return new QLightBoxOptionsMenu(title, parent);
    };
    view.makeGridsOptionsMenu = [](int mode, const QString& title, QWidget* parent) {
        return new QGridsOptionsMenu(mode, title, parent);
    };
    view.setCanvasViewMode = [](QWorkspaceWidget* workspace, int mode, bool alsoPrevious) {
        // Each link from workspace to canvas view may be null, and the mode change is then
        // dropped.
        WorkspaceGL* gl = workspace ? workspace->workspaceGL() : nullptr;
        if (QCanvasViewWidget* canvasView = gl ? gl->canvasViewWidget() : nullptr)
            canvasView->setMode(mode, alsoPrevious);
    };

    // Creates the Edit menu on request and fills both of its dialog hooks before handing it over,
    // so the caller never gets it half connected.
    QWorkspaceMenuBar::setMenuFactory(
        QWorkspaceMenuBar::MenuId::Edit, [](QWidget* parent, QWorkspaceWidget* workspace) {
            auto* edit = new QWorkspaceEditMenu(parent, workspace);
            // Captures the workspace pointer by value, so preferences open for the workspace the
            // menu was made for. The pointer must still be valid when the dialog is run.
            edit->runPreferencesDialog = [workspace](ApplicationPreferences* preferences) {
                return QPreferencesDialog::run(workspace, preferences);
            };
            edit->showFindReplaceDialog = &ProjectDialogActions::showFindReplace;
            return edit;
        });

    // openEffectDialog() returns the slot itself, and the assignment replaces what it held.
    QWorkspaceCanvasEffectsMenu::openEffectDialog() = [](QWorkspaceWidget* workspace, CanvasEffectKind kind) {
        QEffectDialog::run(workspace, dialogKind(kind));
    };
#if __has_include("UI/Workspaces/QWorkspaceStageMenu.h")
    // Compiled under the same header check as the include above, so a build without the stage menu
    // leaves out both.
    stageacross::installTweenTrackHook(QWorkspaceStageMenu::tweenTrackHook());
#endif
}
