#include "QWorkspaceViewportCanvasMenu.h"
#include "Application.h"
#include "ApplicationPreferences.h"
#include "BrushFolder.h"
#include "BrushPreset.h"
#include "BrushPresets.h"
#include "CanvasGLSettings.h"
#include "CanvasMenuItems.h"
#include "CanvasMenuSupport.h"
#include "CanvasPreferences.h"
#include "CanvasToolsSettings.h"
#include "ColorSwatches.h"
#include "Project.h"
#include "ProjectSettings.h"
#include "UI/Palettes/CanvasTools/CanvasToolsWorkspace.h"
#include "UI/QApplicationUIServices.h"
#include "UI/QWidgetUtils.h"
#include "UI/Workspaces/QWorkspaceMenuBar.h"
#include "UI/Workspaces/QWorkspaceWidget.h"
#include "UI/Workspaces/WorkspaceGL.h"
#include "UndoPoints.h"
#include <array>

namespace {
constexpr const char* eventKey = "MenuViewportCanvas";

// Tool entries in menu order with their canvas tool.
struct ToolEntry {
    const char* text;
    int mode;
};
constexpr std::array<ToolEntry, 15> toolEntries = {{{"Hand", 1},
                                                    {"Zoom", 2},
                                                    {"Paint Brush", 3},
                                                    {"Eraser", 4},
                                                    {"Paint Buckect", 5},
                                                    {"Gradient", 6},
                                                    {"Eyedropper", 7},
                                                    {"Move", 8},
                                                    {"Free Transform", 9},
                                                    {"Distort Transform", 10},
                                                    {"Rectangle Select", 11},
                                                    {"Lasso Select", 12},
                                                    {"Magic Wand Select", 13},
                                                    {"Text Editor", 14},
                                                    {"Crop Image", 15}}};

// The project's overlay and guide flags, in the order the slots index them.
struct ProjectFlag {
    const char* text;
    bool (ProjectSettings::*get)() const;
    void (ProjectSettings::*set)(bool);
};
const std::array<ProjectFlag, 10> projectFlags = {{
    {"Panel Name", &ProjectSettings::showPanelName, &ProjectSettings::setShowPanelName},
    {"Panel Time Code", &ProjectSettings::showPanelTimeCode, &ProjectSettings::setShowPanelTimeCode},
    {"Panel Focal Length", &ProjectSettings::showPanelFocalLength, &ProjectSettings::setShowPanelFocalLength},
    {"Panel Dialogue", &ProjectSettings::showPanelDialogue, &ProjectSettings::setShowPanelDialogue},
    {"Panel Action", &ProjectSettings::showPanelAction, &ProjectSettings::setShowPanelAction},
    {"Panel Camera", &ProjectSettings::showPanelCamera, &ProjectSettings::setShowPanelCamera},
    {"Panel Tag Colour", &ProjectSettings::showPanelTagColor, &ProjectSettings::setShowPanelTagColor},
    {"Canvas Origin", &ProjectSettings::showCanvasOrigin, &ProjectSettings::setShowCanvasOrigin},
    {"Action Safe Region", &ProjectSettings::showActionSafeRegion, &ProjectSettings::setShowActionSafeRegion},
    {"Title Safe Region", &ProjectSettings::showTitleSafeRegion, &ProjectSettings::setShowTitleSafeRegion},
}};
enum { FlagOrigin = 7, FlagActionSafe = 8, FlagTitleSafe = 9 };
const std::vector<int> overlayFlags = {0, 1, 2, 3, 4, 5, 6};
const std::vector<int> guideFlags = {FlagActionSafe, FlagTitleSafe, FlagOrigin};

// The view-settings toggles.
enum ViewFlag { ViewGrids, ViewLightBox, ViewOnionPrev, ViewOnionNext };
bool viewFlag(const CanvasGLSettings& s, int flag) {
    switch (flag) {
        case ViewGrids: return s.showGrids();
        case ViewLightBox: return s.showLightBox();
        case ViewOnionPrev: return s.showOnionPrev();
        default: return s.showOnionNext();
    }
}
void setViewFlag(CanvasGLSettings& s, int flag, bool v) {
    switch (flag) {
        case ViewGrids: s.setShowGrids(v); break;
        case ViewLightBox: s.setShowLightBox(v); break;
        case ViewOnionPrev: s.setShowOnionPrev(v); break;
        default: s.setShowOnionNext(v); break;
    }
}

// The canvas preference toggles.
struct PreferenceFlag {
    const char* text;
    bool (CanvasPreferences::*get)() const;
    void (CanvasPreferences::*set)(bool);
    // Redraw (true) or UI refresh afterwards.
    bool redraw;
};
const std::array<PreferenceFlag, 5> preferenceFlags = {{
    {"Rulers", &CanvasPreferences::showRulers, &CanvasPreferences::setShowRulers, true},
    {"Layer Boundaries", &CanvasPreferences::showLayerBoundaries, &CanvasPreferences::setShowLayerBoundaries, true},
    {"Show", &CanvasPreferences::showScroll, &CanvasPreferences::setShowScroll, false},
    {"Enable", &CanvasPreferences::enableScroll, &CanvasPreferences::setEnableScroll, false},
    {"Exterior Scroll", &CanvasPreferences::exteriorScroll, &CanvasPreferences::setExteriorScroll, false},
}};

Project* currentProject() { return Application::current() ? Application::current()->project() : nullptr; }

CanvasPreferences* canvasPreferences() {
    Application* app = Application::current();
    return app && app->preferences() ? app->preferences()->canvas().get() : nullptr;
}

// The application's workspace widget, which the view toggles need.
QWorkspaceWidget* applicationWorkspaceWidget() {
    Application* app = Application::current();
    return app ? dynamic_cast<QWorkspaceWidget*>(app->workspace()) : nullptr;
}

bool imageProduct() {
    const Application* app = Application::current();
    return app && app->product() == ApplicationProduct::Daubmere;
}

const char* const optionMenuTitles[] = {"View Settings", "Onion Skin Settings", "Light Box Settings", "Grids Settings"};
} // namespace

CanvasViewMenuHooks& QWorkspaceViewportCanvasMenu::hooks() {
    static CanvasViewMenuHooks shared;
    return shared;
}

QWorkspaceViewportCanvasMenu::QWorkspaceViewportCanvasMenu(QWidget* parent, QWorkspaceWidget* workspace)
    : QWorkspaceMenu(tr("&View"), parent, workspace) {
    connect(this, SIGNAL(aboutToShow()), this, SLOT(updateMenuShow()));
    connect(this, SIGNAL(aboutToHide()), this, SLOT(updateMenuHide()));
    std::vector<std::pair<size_t, QMenu*>> optionMenus;
    m_items = buildMenuItems(this, this, "QWorkspaceViewportCanvasMenu", viewportCanvasMenuItems(), imageProduct(),
                             [&](QMenu* into, size_t row) -> QAction* {
                                 const std::string title = viewportCanvasMenuItems()[row].text;
                                 const QString text = tr(title.c_str());
                                 const CanvasViewMenuHooks& h = hooks();
                                 QMenu* menu = nullptr;
                                 if (title == optionMenuTitles[0] && h.makeViewOptionsMenu)
                                     menu = h.makeViewOptionsMenu(text, this);
                                 else if (title == optionMenuTitles[1] && h.makeOnionSkinOptionsMenu)
                                     menu = h.makeOnionSkinOptionsMenu(text, this);
                                 else if (title == optionMenuTitles[2] && h.makeLightBoxOptionsMenu)
                                     menu = h.makeLightBoxOptionsMenu(text, this);
                                 else if (title == optionMenuTitles[3] && h.makeGridsOptionsMenu)
                                     menu = h.makeGridsOptionsMenu(0, text, this);
                                 if (menu) {
                                     into->addMenu(menu);
                                 } else {
                                     // Stands in until the chrome provides the menu.
                                     menu = into->addMenu(text);
                                     menu->setObjectName("unwired");
                                 }
                                 optionMenus.emplace_back(row, menu);
                                 return menu->menuAction();
                             });
    for (const auto& [row, menu] : optionMenus) m_items.subMenus[row] = menu;
    if (QAction* zoomIn = item("&Zoom In"))
        zoomIn->setShortcuts({QKeySequence(tr("Ctrl++")), QKeySequence(tr("Ctrl+="))});
    if (QAction* animate = item("Animate")) animate->setVisible(false);
    if (QMenu* favourites = subMenu("Favourites"))
        connect(favourites, SIGNAL(aboutToShow()), this, SLOT(favouritesMenuShow()));
    disableUnwired();
}

QAction* QWorkspaceViewportCanvasMenu::item(const char* text, int occurrence) const {
    const std::vector<MenuItemSpec>& rows = viewportCanvasMenuItems();
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].text && std::string(rows[i].text) == text && occurrence-- == 0) return m_items.actions[i];
    return nullptr;
}

QMenu* QWorkspaceViewportCanvasMenu::subMenu(const char* title) const {
    const int i = menuItemIndex(viewportCanvasMenuItems(), title);
    return i < 0 ? nullptr : m_items.subMenus[size_t(i)];
}

QAction* QWorkspaceViewportCanvasMenu::shortcutAction(int index) const {
    if (index >= 0 && index < 13) return item(toolEntries[size_t(index)].text);
    if (index == 13) return item("Edit Selection in Quick Mask Mode");
    if (index >= 14 && index < 22) return item(("Colour " + std::to_string(index - 13)).c_str());
    if (index >= 22 && index < 28) return item(("Brush " + std::to_string(index - 21)).c_str());
    return nullptr;
}

CanvasGLSettings* QWorkspaceViewportCanvasMenu::viewSettings() const {
    WorkspaceGL* gl = workspace() ? workspace()->workspaceGL() : nullptr;
    return gl ? gl->glWidgetCanvasGLSettings(QApplicationUIServices::workspaceName()) : nullptr;
}

void QWorkspaceViewportCanvasMenu::disableUnwired() {
    for (const char* title : optionMenuTitles)
        if (QMenu* menu = subMenu(title); menu && menu->objectName() == "unwired") menu->setEnabled(false);
    if (!hooks().setCanvasViewMode)
        for (const char* mode : {"Default", "Split", "Animate", "Playback"})
            if (QAction* action = item(mode)) action->setEnabled(false);
    if (!hooks().editQuickMaskViewSettings)
        if (QAction* action = item("Quick Mask View Settings...")) action->setEnabled(false);
}

// ---- Enabled states and ticks ----------------------------------------------------------

void QWorkspaceViewportCanvasMenu::updateMenuShow() {
    restoreMenuEnabled();
    if (isMenuEnabled() && !workspace()->panel()) setDisabled(true);
    CanvasMenuFacts facts;
    facts.canvasMode = workspace()->viewportMode() == 1;
    applyShowRules(viewportCanvasMenuItems(), m_items, facts);
    disableUnwired();

    Application* app = Application::current();
    const int tool = app ? int(app->canvasToolsSettings()->currentTool()) : 0;
    for (const ToolEntry& entry : toolEntries)
        if (QAction* action = item(entry.text)) setWidgetValue(action, tool == entry.mode, true);
    const int mode = workspace()->canvasViewMode();
    const char* const modes[] = {"Default", "Split", "Animate", "Playback"};
    for (int i = 0; i < 4; ++i)
        if (QAction* action = item(modes[i])) setWidgetValue(action, mode == i, true);
    Project* project = currentProject();
    std::shared_ptr<ProjectSettings> settings = project ? project->settings() : nullptr;
    for (const ProjectFlag& flag : projectFlags)
        if (QAction* action = item(flag.text)) setWidgetValue(action, settings && ((*settings).*flag.get)(), true);
    CanvasGLSettings* view = viewSettings();
    const std::pair<const char*, int> viewTicks[] = {{"&Show Onion Skin Previous", ViewOnionPrev},
                                                     {"&Show Onion Skin Next", ViewOnionNext},
                                                     {"&Show Light Box", ViewLightBox},
                                                     {"&Show Grids", ViewGrids}};
    for (const auto& [text, flag] : viewTicks)
        if (QAction* action = item(text)) setWidgetValue(action, view && viewFlag(*view, flag), true);
    setWidgetValue(item("Edit Selection in Quick Mask Mode"), view && view->showQuickMask(), true);
    setWidgetValue(item("&Fit View Mode"), view && view->fitView(), true);
    if (CanvasPreferences* prefs = canvasPreferences())
        for (const PreferenceFlag& flag : preferenceFlags)
            setWidgetValue(item(flag.text), ((*prefs).*flag.get)(), true);
}

void QWorkspaceViewportCanvasMenu::updateMenuHide() {
    applyHideSwitch(viewportCanvasMenuItems(), m_items, workspace()->viewportMode() == 1);
    disableUnwired();
}

// ---- Tools -----------------------------------------------------------------------------

void QWorkspaceViewportCanvasMenu::setTool(int mode, const char* value) {
    recordMenuEvent(eventKey, "CanvasToolMode", value);
    switchCanvasTool(CanvasToolMode(mode));
    // The text tool takes the keyboard: most menus grey while it is current.
    if (QWorkspaceMenuBar* bar = workspace()->menuBar()) bar->setTextToolMode(mode == int(CanvasToolMode::Text));
}

void QWorkspaceViewportCanvasMenu::setToolHandAction() { setTool(1, "Hand"); }
void QWorkspaceViewportCanvasMenu::setToolZoomAction() { setTool(2, "Zoom"); }
void QWorkspaceViewportCanvasMenu::setToolPaintAction() { setTool(3, "Paint"); }
void QWorkspaceViewportCanvasMenu::setToolEraseAction() { setTool(4, "Eraser"); }
void QWorkspaceViewportCanvasMenu::setToolBucketAction() { setTool(5, "Fill"); }
void QWorkspaceViewportCanvasMenu::setToolGradientAction() { setTool(6, "Gradient"); }
void QWorkspaceViewportCanvasMenu::setToolEyeDropperAction() { setTool(7, "Eyedropper"); }
void QWorkspaceViewportCanvasMenu::setToolMoveAction() { setTool(8, "Translate"); }
void QWorkspaceViewportCanvasMenu::setToolTransformAction() {
    setTool(9, "Transform");
    if (Application* app = Application::current()) app->updateCurrentLayer();
}
void QWorkspaceViewportCanvasMenu::setToolDistortAction() { setTool(10, "Distort"); }
void QWorkspaceViewportCanvasMenu::setToolRectangleSelectAction() { setTool(11, "SelectRectangle"); }
void QWorkspaceViewportCanvasMenu::setToolLassoSelectAction() { setTool(12, "SelectLasso"); }
void QWorkspaceViewportCanvasMenu::setToolMagicWandSelectAction() { setTool(13, "SelectMagicWand"); }
void QWorkspaceViewportCanvasMenu::setToolTextAction() { setTool(14, "Text"); }
void QWorkspaceViewportCanvasMenu::setToolCropAction() { setTool(15, "Crop"); }

// ---- Favourites ------------------------------------------------------------------------

void QWorkspaceViewportCanvasMenu::favouritesMenuShow() {
    Application* app = Application::current();
    if (!app) return;
    // Texts change only when every entry has a favourite behind it.
    if (std::shared_ptr<ColorSwatches> swatches = app->quickColorSwatches(); swatches && swatches->colors().size() >= 8)
        for (int i = 0; i < 8; ++i)
            if (QAction* action = shortcutAction(14 + i))
                action->setText(QString::fromStdString(swatches->colors()[size_t(i)]->label()));
    std::shared_ptr<BrushPresets> brushes = app->quickBrushPresets();
    if (brushes && brushes->rootFolder() && brushes->rootFolder()->children().size() >= 6)
        for (int i = 0; i < 6; ++i)
            if (QAction* action = shortcutAction(22 + i))
                action->setText(QString::fromStdString(brushes->rootFolder()->children()[size_t(i)]->label()));
}

void QWorkspaceViewportCanvasMenu::applyFavouriteColor(int index) {
    Application* app = Application::current();
    std::shared_ptr<ColorSwatches> swatches = app ? app->quickColorSwatches() : nullptr;
    if (!swatches || size_t(index) >= swatches->colors().size() || !swatches->colors()[size_t(index)]) return;
    recordMenuEvent(eventKey, "FavouriteColor", std::to_string(index));
    app->canvasToolsSettings()->setCurrentToolColorRGB(swatches->colors()[size_t(index)]->color());
    app->updateTools();
}

void QWorkspaceViewportCanvasMenu::applyFavouriteBrush(int index) {
    Application* app = Application::current();
    std::shared_ptr<BrushPresets> brushes = app ? app->quickBrushPresets() : nullptr;
    if (!brushes || !brushes->rootFolder() || size_t(index) >= brushes->rootFolder()->children().size()) return;
    auto preset = std::dynamic_pointer_cast<BrushPreset>(brushes->rootFolder()->children()[size_t(index)]);
    if (!preset) return;
    CanvasToolsSettings& tools = *app->canvasToolsSettings();
    // A deep copy: later edits of the favourite do not reach the tool.
    auto copy = std::make_shared<BrushPreset>(*preset, true);
    if (favouriteBrushIsPaintBrush(int(tools.currentTool()))) {
        recordMenuEvent(eventKey, "FavouritePaintBrush", std::to_string(index));
        tools.setPaintBrush(copy);
    } else {
        recordMenuEvent(eventKey, "FavouriteEraseBrush", std::to_string(index));
        tools.setEraseBrush(copy);
    }
    app->updateTools();
}

void QWorkspaceViewportCanvasMenu::setFavouriteColor1Action() { applyFavouriteColor(0); }
void QWorkspaceViewportCanvasMenu::setFavouriteColor2Action() { applyFavouriteColor(1); }
void QWorkspaceViewportCanvasMenu::setFavouriteColor3Action() { applyFavouriteColor(2); }
void QWorkspaceViewportCanvasMenu::setFavouriteColor4Action() { applyFavouriteColor(3); }
void QWorkspaceViewportCanvasMenu::setFavouriteColor5Action() { applyFavouriteColor(4); }
void QWorkspaceViewportCanvasMenu::setFavouriteColor6Action() { applyFavouriteColor(5); }
void QWorkspaceViewportCanvasMenu::setFavouriteColor7Action() { applyFavouriteColor(6); }
void QWorkspaceViewportCanvasMenu::setFavouriteColor8Action() { applyFavouriteColor(7); }
void QWorkspaceViewportCanvasMenu::setFavouriteBrush1Action() { applyFavouriteBrush(0); }
void QWorkspaceViewportCanvasMenu::setFavouriteBrush2Action() { applyFavouriteBrush(1); }
void QWorkspaceViewportCanvasMenu::setFavouriteBrush3Action() { applyFavouriteBrush(2); }
void QWorkspaceViewportCanvasMenu::setFavouriteBrush4Action() { applyFavouriteBrush(3); }
void QWorkspaceViewportCanvasMenu::setFavouriteBrush5Action() { applyFavouriteBrush(4); }
void QWorkspaceViewportCanvasMenu::setFavouriteBrush6Action() { applyFavouriteBrush(5); }

// ---- View modes ------------------------------------------------------------------------

void QWorkspaceViewportCanvasMenu::setViewMode(int mode, const char* value) {
    workspace()->completeTools(true);
    recordMenuEvent(eventKey, "CanvasMode", value);
    if (!workspace()->workspaceGL()) return;
    // Playback again would restart it.
    if (hooks().setCanvasViewMode && !(mode == 3 && workspace()->canvasViewMode() == 3))
        hooks().setCanvasViewMode(workspace(), mode, false);
    if (Application* app = Application::current()) app->updateCurrentLayer();
}

void QWorkspaceViewportCanvasMenu::setModeDefaultAction() { setViewMode(0, "Default"); }
void QWorkspaceViewportCanvasMenu::setModeSplitAction() { setViewMode(1, "Split"); }
void QWorkspaceViewportCanvasMenu::setModeAnimateAction() { setViewMode(2, "Animate"); }
void QWorkspaceViewportCanvasMenu::setModePlaybackAction() { setViewMode(3, "Playback"); }

// ---- Overlays and guides ---------------------------------------------------------------

void QWorkspaceViewportCanvasMenu::toggleProjectFlag(int flag, const char* value) {
    recordMenuEvent(eventKey, "CanvasShow", value);
    Project* project = currentProject();
    if (!project || !project->settings()) return;
    UndoPoints::addProjectCanvasViewSettingsUndoPoint(*workspace(), std::string());
    ProjectSettings& settings = *project->settings();
    const ProjectFlag& f = projectFlags[size_t(flag)];
    (settings.*f.set)(!(settings.*f.get)());
    workspace()->updateViewport(false);
    workspace()->updateUI();
}

void QWorkspaceViewportCanvasMenu::setProjectFlags(const std::vector<int>& flags, bool value, const char* segment,
                                                   const char* what) {
    recordMenuEvent(eventKey, segment, what);
    Project* project = currentProject();
    if (!project || !project->settings()) return;
    UndoPoints::addProjectCanvasViewSettingsUndoPoint(*workspace(), std::string());
    ProjectSettings& settings = *project->settings();
    for (int flag : flags) (settings.*projectFlags[size_t(flag)].set)(value);
    workspace()->updateViewport(false);
}

void QWorkspaceViewportCanvasMenu::setShowAllGuidesAction() {
    setProjectFlags(guideFlags, true, "CanvasShow", "AllGuides");
}
void QWorkspaceViewportCanvasMenu::setHideAllGuidesAction() {
    setProjectFlags(guideFlags, false, "CanvasHide", "AllGuides");
}
void QWorkspaceViewportCanvasMenu::setShowAllOverlaysAction() {
    setProjectFlags(overlayFlags, true, "CanvasShow", "AllOverlays");
}
void QWorkspaceViewportCanvasMenu::setHideAllOverlaysAction() {
    setProjectFlags(overlayFlags, false, "CanvasHide", "AllOverlays");
}
void QWorkspaceViewportCanvasMenu::setShowPanelNameAction() { toggleProjectFlag(0, "ShowPanelName"); }
void QWorkspaceViewportCanvasMenu::setShowPanelTimeCodeAction() { toggleProjectFlag(1, "ShowPanelTimeCode"); }
void QWorkspaceViewportCanvasMenu::setShowPanelFocalLengthAction() { toggleProjectFlag(2, "ShowPanelFocalLength"); }
void QWorkspaceViewportCanvasMenu::setShowPanelDialogueAction() { toggleProjectFlag(3, "ShowPanelDialogue"); }
void QWorkspaceViewportCanvasMenu::setShowPanelActionAction() { toggleProjectFlag(4, "ShowPanelAction"); }
void QWorkspaceViewportCanvasMenu::setShowPanelCameraAction() { toggleProjectFlag(5, "ShowPanelCamera"); }
void QWorkspaceViewportCanvasMenu::setShowPanelTagColorAction() { toggleProjectFlag(6, "ShowPanelTagColor"); }
void QWorkspaceViewportCanvasMenu::setShowCanvasOriginAction() { toggleProjectFlag(FlagOrigin, "Origin"); }
void QWorkspaceViewportCanvasMenu::setShowActionSafeRegionAction() {
    toggleProjectFlag(FlagActionSafe, "ActionSafeRegion");
}
void QWorkspaceViewportCanvasMenu::setShowTitleSafeRegionAction() {
    toggleProjectFlag(FlagTitleSafe, "TitleSafeRegion");
}

// ---- Canvas preferences ----------------------------------------------------------------

void QWorkspaceViewportCanvasMenu::togglePreference(int flag, const char* segment, const char* value) {
    recordMenuEvent(eventKey, segment, value);
    CanvasPreferences* prefs = canvasPreferences();
    if (!prefs) return;
    const PreferenceFlag& f = preferenceFlags[size_t(flag)];
    (prefs->*f.set)(!(prefs->*f.get)());
    if (f.redraw)
        workspace()->updateViewport(false);
    else
        workspace()->updateUI();
}

void QWorkspaceViewportCanvasMenu::setShowRulersAction() { togglePreference(0, "CanvasShow", "Rulers"); }
void QWorkspaceViewportCanvasMenu::setShowLayerBoundariesAction() {
    togglePreference(1, "CanvasShow", "LayerBoundaries");
}
void QWorkspaceViewportCanvasMenu::setShowScrollAction() { togglePreference(2, "CanvasView", "ShowScroll"); }
void QWorkspaceViewportCanvasMenu::setEnableScrollAction() { togglePreference(3, "CanvasView", "EnableScroll"); }
void QWorkspaceViewportCanvasMenu::setExteriorScrollAction() { togglePreference(4, "CanvasView", "ExteriorScroll"); }

// ---- Zoom, fit, rotation ---------------------------------------------------------------

void QWorkspaceViewportCanvasMenu::zoom(int step, const char* value) {
    CanvasGLSettings* view = viewSettings();
    if (view) {
        if (step > 0)
            view->zoomIn();
        else if (step < 0)
            view->zoomOut();
        else
            view->setZoom(1.0f, true);
    }
    recordMenuEvent(eventKey, "CanvasView", value);
    if (!view) return;
    workspace()->updateViewport(false);
    workspace()->updateUI();
}

void QWorkspaceViewportCanvasMenu::setZoomInAction() { zoom(1, "ZoomIn"); }
void QWorkspaceViewportCanvasMenu::setZoomOutAction() { zoom(-1, "ZoomOut"); }
void QWorkspaceViewportCanvasMenu::setActualPixelsAction() { zoom(0, "ActualPixels"); }

void QWorkspaceViewportCanvasMenu::setFitViewAction() {
    recordMenuEvent(eventKey, "CanvasView", "FitView");
    CanvasGLSettings* view = viewSettings();
    if (!view) return;
    view->setFitView(!view->fitView());
    workspace()->updateViewport(false);
    workspace()->updateUI();
}

void QWorkspaceViewportCanvasMenu::rotate(int direction, const char* value) {
    recordMenuEvent(eventKey, "CanvasView", value);
    CanvasGLSettings* view = viewSettings();
    if (!view) return;
    view->rotate() = direction == 0 ? 0.0f : rotatedViewAngle(view->rotate(), direction);
    workspace()->updateViewport(true);
    workspace()->updateUI();
}

void QWorkspaceViewportCanvasMenu::setRotatePlusAction() { rotate(1, "RotatePlus"); }
void QWorkspaceViewportCanvasMenu::setRotateMinusAction() { rotate(-1, "RotateMinus"); }
void QWorkspaceViewportCanvasMenu::setRotateResetAction() { rotate(0, "RotateReset"); }

// ---- View toggles ----------------------------------------------------------------------

void QWorkspaceViewportCanvasMenu::toggleViewFlag(int flag, const char* value) {
    recordMenuEvent(eventKey, "CanvasShow", value);
    CanvasGLSettings* view = viewSettings();
    if (!applicationWorkspaceWidget() || !view) return;
    setViewFlag(*view, flag, !viewFlag(*view, flag));
    if (flag == ViewOnionPrev || flag == ViewOnionNext)
        // Selecting the same panel again restarts the onion-skin loading.
        workspace()->setPanel(workspace()->panel(), true, false, false, false);
    workspace()->updateViewport(false);
    workspace()->updateUI();
}

void QWorkspaceViewportCanvasMenu::setGridsAction() { toggleViewFlag(ViewGrids, "Grids"); }
void QWorkspaceViewportCanvasMenu::setLightBoxAction() { toggleViewFlag(ViewLightBox, "LightBox"); }
void QWorkspaceViewportCanvasMenu::setOnionskinPrevAction() { toggleViewFlag(ViewOnionPrev, "OnionskinPrev"); }
void QWorkspaceViewportCanvasMenu::setOnionskinNextAction() { toggleViewFlag(ViewOnionNext, "OnionskinNext"); }

void QWorkspaceViewportCanvasMenu::setShowQuickMaskAction() {
    recordMenuEvent(eventKey, "CanvasSelect", "QuickMask");
    workspace()->completeTools(true);
    CanvasGLSettings* view = viewSettings();
    if (!view) return;
    view->setShowQuickMask(!view->showQuickMask());
    workspace()->updateViewport(false);
}

void QWorkspaceViewportCanvasMenu::setQuickMaskViewSettingsAction() {
    recordMenuEvent(eventKey, "CanvasSelect", "QuickMaskViewSettings");
    CanvasPreferences* prefs = canvasPreferences();
    if (prefs && hooks().editQuickMaskViewSettings && hooks().editQuickMaskViewSettings(*prefs))
        workspace()->updateViewport(false);
}
