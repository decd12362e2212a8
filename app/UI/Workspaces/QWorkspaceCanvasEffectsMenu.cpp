/*
 * Builds the effects menu from a shared item table and turns its entries into either an immediate
 * invert command or a call of one dialog hook shared by all instances. The enabled states are
 * worked out again on every show and hide, so a hook installed after construction takes effect the
 * next time the menu opens or closes. Slots record their event before testing whether they can
 * act.
 */
#include "QWorkspaceCanvasEffectsMenu.h"
#include "Application.h"
#include "Canvas.h"
#include "CanvasMenuItems.h"
#include "CanvasMenuSupport.h"
#include "EffectCommands.h"
#include "Panel.h"
#include "UI/Workspaces/QWorkspaceWidget.h"

namespace {
constexpr const char* eventKey = "MenuCanvasEffects";
}

std::function<void(QWorkspaceWidget*, CanvasEffectKind)>& QWorkspaceCanvasEffectsMenu::openEffectDialog() {
    // A function-local static exists from the first call on, so the hook can be set before any
    // menu is built.
    static std::function<void(QWorkspaceWidget*, CanvasEffectKind)> hook;
    return hook;
}

QWorkspaceCanvasEffectsMenu::QWorkspaceCanvasEffectsMenu(QWidget* parent, QWorkspaceWidget* workspace)
    : QWorkspaceMenu(tr("&Effects"), parent, workspace) {
    connect(this, SIGNAL(aboutToShow()), this, SLOT(updateMenuShow()));
    connect(this, SIGNAL(aboutToHide()), this, SLOT(updateMenuHide()));
    const Application* app = Application::current();
    const bool image = app && app->product() == ApplicationProduct::Daubmere;
    m_items = buildMenuItems(this, this, "QWorkspaceCanvasEffectsMenu", canvasEffectsMenuItems(), image);
    setEntriesEnabled(true);
}

QAction* QWorkspaceCanvasEffectsMenu::item(const char* text) const {
    const int i = menuItemIndex(canvasEffectsMenuItems(), text);
    return i < 0 ? nullptr : m_items.actions[size_t(i)];
}

void QWorkspaceCanvasEffectsMenu::setEntriesEnabled(bool enabled) {
    const bool dialogs = bool(openEffectDialog());
    // The actions run parallel to the rows of canvasEffectsMenuItems(), as item() also assumes.
    // Invert therefore has to stay the first row for the i == 0 test to reach it.
    for (size_t i = 0; i < m_items.actions.size(); ++i) {
        QAction* action = m_items.actions[i];
        if (!action || action->isSeparator()) continue;
        // Invert needs no dialog.
        action->setEnabled(enabled && (i == 0 || dialogs));
    }
}

void QWorkspaceCanvasEffectsMenu::updateMenuShow() {
    restoreMenuEnabled();
    if (isMenuEnabled() && !workspace()->panel()) setDisabled(true);
    setEntriesEnabled(effectsEnabled(canvasMenuFacts(workspace())));
}

// After closing, the entries follow the viewport mode alone and no longer the canvas facts, which
// is why setInvertAction() checks the canvas itself.
void QWorkspaceCanvasEffectsMenu::updateMenuHide() { setEntriesEnabled(workspace()->viewportMode() == 1); }

void QWorkspaceCanvasEffectsMenu::setInvertAction() {
    recordMenuEvent(eventKey, "Color", "Invert");
    Canvas* canvas = menuLoadedCanvas(workspace());
    if (!canvas) return;
    // Runs also with no selected layer: the effect has no parameters.
    workspace()->runCommand(new EffectInvertCommand(workspace()->panel()->uuid(), menuSelectedLayers(*canvas, 1)));
}

void QWorkspaceCanvasEffectsMenu::openDialog(const char* segment, const char* value, CanvasEffectKind kind) {
    recordMenuEvent(eventKey, segment, value);
    // Calling an empty std::function throws, so the hook is tested here as well as in the enabled
    // states.
    if (openEffectDialog()) openEffectDialog()(workspace(), kind);
}

void QWorkspaceCanvasEffectsMenu::setLevelsAction() { openDialog("Color", "Levels", CanvasEffectKind::Levels); }

void QWorkspaceCanvasEffectsMenu::setBrightnessContrastAction() {
    openDialog("Color", "BrightnessContrast", CanvasEffectKind::BrightnessContrast);
}

void QWorkspaceCanvasEffectsMenu::setHueAndSaturationAction() {
    openDialog("Color", "HueAndSaturation", CanvasEffectKind::HueSaturation);
}

void QWorkspaceCanvasEffectsMenu::setGaussianBlurAction() {
    openDialog("Blurs", "GaussianBlur", CanvasEffectKind::GaussianBlur);
}

void QWorkspaceCanvasEffectsMenu::setMotionBlurAction() {
    openDialog("Blurs", "MotionBlur", CanvasEffectKind::MotionBlur);
}

void QWorkspaceCanvasEffectsMenu::setZoomBlurAction() { openDialog("Blurs", "ZoomBlur", CanvasEffectKind::RadialBlur); }
