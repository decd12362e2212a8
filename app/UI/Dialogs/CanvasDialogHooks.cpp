/*
 * Fills the function slots of the canvas menus, the view chrome and the option menus with code
 * that opens the matching dialog. The menu slots hand the choices back as a request, and nullopt
 * when the dialog is cancelled. The three editors in canvasdialog instead change the record passed
 * to them and report whether they did. Each dialog lives on the stack without a parent for the
 * length of one call, so nothing carries over to the next except what the caller stores.
 */
#include "UI/Dialogs/CanvasDialogHooks.h"
#include "UI/Dialogs/QCanvasSizeDialog.h"
#include "UI/Dialogs/QFillDialog.h"
#include "UI/Dialogs/QImageSizeDialog.h"
#include "UI/Dialogs/QViewSettingsDialogs.h"
#include "UI/OptionMenuDialogs.h"
#include "UI/Workspaces/CanvasViewChromeHooks.h"
#include "UI/Workspaces/QWorkspaceCanvasMenu.h"
#include "UI/Workspaces/QWorkspaceViewportCanvasMenu.h"

namespace canvasdialog {

// The dialog is loaded before it opens and written back only after acceptance, so cancelling
// writes nothing back.
bool editQuickMask(CanvasPreferences& preferences) {
    QQuickMaskViewSettings dialog(nullptr);
    dialog.setFromPreferences(preferences);
    if (dialog.exec() != QDialog::Accepted) return false;
    dialog.applyToPreferences(preferences);
    return true;
}

// `stage` reaches the dialog only through setFromPreferences; applyToPreferences is not told it
// again.
bool editGrids(ViewGridsPreferences& grids, bool stage) {
    QProjectGridsDialog dialog(nullptr);
    dialog.setFromPreferences(grids, stage);
    if (dialog.exec() != QDialog::Accepted) return false;
    dialog.applyToPreferences(grids);
    return true;
}

bool editOnionSkin(CanvasPreferences& preferences) {
    QOnionSkinSettingsDialog dialog(nullptr);
    dialog.setFromPreferences(preferences);
    if (dialog.exec() != QDialog::Accepted) return false;
    dialog.applyToPreferences(preferences);
    return true;
}

} // namespace canvasdialog

void installCanvasDialogs() {
    // This must stay a reference: the assignments below have to land in the menu's own object, not
    // in a copy.
    CanvasMenuDialogs& menu = QWorkspaceCanvasMenu::dialogs();
    menu.askFill = []() -> std::optional<CanvasFillRequest> {
        QFillDialog dialog(nullptr);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        // The values go in by position, so their order must follow CanvasFillRequest; they are
        // read while the dialog still exists.
        return CanvasFillRequest{dialog.fillColor(), dialog.behind(), dialog.newLayer()};
    };
    menu.askSmartFill = []() -> std::optional<CanvasSmartFillRequest> {
        QSmartFillDialog dialog(nullptr);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        CanvasSmartFillRequest r;
        r.color = dialog.fillColor();
        r.gapLimit = dialog.gapLimit();
        r.mode = dialog.mode();
        r.newLayer = dialog.newLayer();
        r.target = dialog.target();
        r.useCanvasBoundary = dialog.useCanvasBoundary();
        return r;
    };
    // The two arguments are the dialog's starting size; the size chosen comes back in the request.
    menu.askCanvasSize = [](int width, int height) -> std::optional<CanvasSizeRequest> {
        QCanvasSizeDialog dialog(width, height, nullptr);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return CanvasSizeRequest{dialog.canvasWidth(), dialog.canvasHeight(), dialog.anchor()};
    };
    menu.askImageSize = [](int width, int height) -> std::optional<ImageSizeRequest> {
        QImageSizeDialog dialog(width, height, nullptr);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return ImageSizeRequest{dialog.imageWidth(), dialog.imageHeight(), dialog.resampleMode()};
    };
    // Two separate hook objects share one editor, so both routes edit the quick mask settings
    // alike.
    canvasViewChromeHooks().quickMaskSettingsDialog = &canvasdialog::editQuickMask;
    QWorkspaceViewportCanvasMenu::hooks().editQuickMaskViewSettings = &canvasdialog::editQuickMask;
    OptionMenuDialogs& options = OptionMenuDialogs::shared();
    options.editGrids = &canvasdialog::editGrids;
    options.editOnionSkin = &canvasdialog::editOnionSkin;
}
