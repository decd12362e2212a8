/*
 * Builds the stage viewport's view menu, keeps its ticks in step with the program's state and
 * carries out the chosen entries. The constructor files the checkable actions in arrays whose
 * index stands for a flag, tool, layout, camera, quality or pass, and the later methods rely on
 * those positions. When the menu opens, the current state is read afresh from the workspace, the
 * active pane, the project settings and the preferences, and ticks and enabled states are set from
 * it. The slots are thin: they hand a number and an event value to a shared helper, which records
 * the event and makes the change. The list of stage-only actions is filled during construction and
 * switched on or off as a whole when the menu shows and hides.
 */
#include "QWorkspaceViewportStageMenu.h"
#include "Application.h"
#include "Panel.h"
#include "ProjectSettings.h"
#include "StageEntryCamera.h"
#include "StagePreferences.h"
#include "StageToolsSettings.h"
#include "UI/QGridsOptionsMenu.h"
#include "UI/QWidgetUtils.h"
#include "UI/Workspaces/QStageGLWidget.h"
#include "UI/Workspaces/QStageViewWidget.h"
#include "UI/Workspaces/QWorkspaceWidget.h"
#include "UI/Workspaces/StageMenuRules.h"
#include "UI/Workspaces/StageViewActions.h"

namespace {

// Shared by the events recorded here, which differ only in segment and value.
constexpr const char* eventKey = "MenuViewportStage";
using Flag = StageViewActions::DisplayFlag;
using Pref = StageViewActions::PreferenceFlag;

// Camera entries in menu order and the camera each shows.
constexpr int cameraModes[5] = {0, 1, 4, 3, 2};
// Runs parallel to cameraModes and m_cameras, so the three must be reordered together. Index 2,
// for example, is the Front entry, which shows camera 4 and records "Front".
constexpr const char* cameraValues[5] = {"Panel", "Edit", "Front", "Top", "Left"};
// Quality entries in menu order and their render mode.
constexpr int qualityModes[4] = {3, 0, 1, 2};
// Parallel to qualityModes and m_qualities. Index 0 gives render mode 3 and "BoundingBox", while
// index 3, the entry titled "High Quality", gives mode 2 and is recorded as "Best".
constexpr const char* qualityValues[4] = {"BoundingBox", "Wireframe", "Fast", "Best"};
// Indexed by the pass number itself, with no mapping table between. The same number is cast to
// StageHighQualityPass and picks the entry in m_passes, so the order here has to follow both.
constexpr const char* passValues[9] = {"Primary",  "WSPos", "WSNormal", "Depth", "Lambertian",
                                       "Specular", "Misc",  "Color",    "SSAO"};

void record(const char* segment, const char* value) { QWorkspaceMenu::recordEvent(eventKey, segment, value); }

} // namespace

// Makes one entry and wires it to a slot of this menu. The key text goes through tr() as well, so
// a translation can supply a different key. For a checkable entry Qt flips the tick before it
// emits triggered, so the slots run with the tick already changed.
QAction* QWorkspaceViewportStageMenu::add(QMenu* menu, const char* text, void (QWorkspaceViewportStageMenu::*slot)(),
                                          const char* shortcut, bool checkable) {
    QAction* action = menu->addAction(tr(text));
    if (shortcut) action->setShortcut(QKeySequence(tr(shortcut)));
    action->setCheckable(checkable);
    // A null slot gives an entry that does nothing when triggered, as "Main Only" does.
    if (slot) connect(action, &QAction::triggered, this, slot);
    return action;
}

// Registers the action that opens the sub-menu as stage-only, not the entries inside it. Disabling
// that one action shuts off the whole sub-menu, so entries without a key need no registration of
// their own.
QMenu* QWorkspaceViewportStageMenu::addSub(QMenu* menu, const char* title) {
    QMenu* sub = menu->addMenu(tr(title));
    m_stageOnly.push_back(sub->menuAction());
    return sub;
}

QWorkspaceViewportStageMenu::QWorkspaceViewportStageMenu(QWidget* parent, QWorkspaceWidget* workspace)
    : QWorkspaceMenu(tr("&View"), parent, workspace) {
    using M = QWorkspaceViewportStageMenu;
    connect(this, &QMenu::aboutToShow, this, &M::updateMenuShow);
    connect(this, &QMenu::aboutToHide, this, &M::updateMenuHide);
    // One place per display flag, with Grid as the highest index; a flag numbered above Grid would
    // be written past the end. Flags that get no entry keep a null pointer, which updateMenuShow
    // skips.
    m_flags.assign(size_t(Flag::Grid) + 1, nullptr);
    // Stores the action under its flag's number, so updateMenuShow can turn the index straight
    // back into a flag. Entry order in the menu is therefore free to differ from the enum's order.
    auto flag = [this](QMenu* menu, const char* text, void (M::*slot)(), Flag f) {
        m_flags[size_t(f)] = add(menu, text, slot, nullptr, true);
    };

    QMenu* tools = addSub(this, "Tools");
    // Move Look At has no key of its own: "t" belongs to Move Pivot.
    const std::pair<const char*, const char*> toolTexts[7] = {
        {"Select", "q"},           {"Move", "w"},           {"Rotate", "e"}, {"Scale", "r"}, {"Move Pivot", "t"},
        {"Move Look At", nullptr}, {"Magic Transform", "y"}};
    void (M::*toolSlots[7])() = {
        &M::setToolSelectAction,    &M::setToolTranslateAction,  &M::setToolRotateAction,        &M::setToolScaleAction,
        &M::setToolMovePivotAction, &M::setToolMoveLookAtAction, &M::setToolMagicTransformAction};
    // Texts, keys and slots are paired by position. Entry i belongs to tool number i + 1: "Scale"
    // sits at 3 and its slot sets tool 4.
    for (size_t i = 0; i < 7; ++i) m_tools[i] = add(tools, toolTexts[i].first, toolSlots[i], toolTexts[i].second, true);
    addSeparator();

    QMenu* overlays = addSub(this, "Show Overlays");
    add(overlays, "Show All 'Panel Camera' Overlays", &M::setShowStageAllOverlaysAction);
    add(overlays, "Hide All 'Panel Camera' Overlays", &M::setHideStageAllOverlaysAction);
    overlays->addSeparator();
    flag(overlays, "Panel Name", &M::setShowStagePanelNameAction, Flag::PanelName);
    flag(overlays, "Panel Time Code", &M::setShowStagePanelTimeCodeAction, Flag::PanelTimeCode);
    flag(overlays, "Panel Focal Length", &M::setShowStagePanelFocalLengthAction, Flag::PanelFocalLength);
    flag(overlays, "Panel Dialogue", &M::setShowStagePanelDialogueAction, Flag::PanelDialogue);
    flag(overlays, "Panel Action", &M::setShowStagePanelActionAction, Flag::PanelAction);
    flag(overlays, "Panel Camera", &M::setShowStagePanelCameraAction, Flag::PanelCamera);
    overlays->addSeparator();
    flag(overlays, "Canvas Forground Overlay", &M::setStageShowCanvasForgroundOverlayAction, Flag::CanvasForeground);
    flag(overlays, "Canvas Background Overlay", &M::setStageShowCanvasBackgroundOverlayAction, Flag::CanvasBackground);

    QMenu* guides = addSub(this, "Show Guides");
    add(guides, "Show All 'Panel Camera' Guides", &M::setShowStageAllGuidesAction);
    add(guides, "Hide All 'Panel Camera' Guides", &M::setHideStageAllGuidesAction);
    guides->addSeparator();
    flag(guides, "Canvas Origin", &M::setShowStageCanvasOriginAction, Flag::CanvasOrigin);
    flag(guides, "Action Safe Region", &M::setShowStageActionSafeRegionAction, Flag::ActionSafe);
    flag(guides, "Title Safe Region", &M::setShowStageTitleSafeRegionAction, Flag::TitleSafe);

    QMenu* extras = addSub(this, "Show Extras");
    flag(extras, "Cameras", &M::setStageShowCamerasAction, Flag::Cameras);
    flag(extras, "Lights", &M::setStageShowLightsAction, Flag::Lights);
    flag(extras, "Locators", &M::setStageShowLocatorsAction, Flag::Locators);
    flag(extras, "Decals", &M::setStageShowDecalsAction, Flag::Decals);
    extras->addSeparator();
    // These entries sit among the project flags but are backed by StagePreferences. Their index is
    // the PreferenceFlag value that togglePreference and updateMenuShow cast to, so 0, 1 and 2
    // must not be swapped.
    m_preferences[0] = add(extras, "Navigation Overlay", &M::setStageNavigationOverlayAction, nullptr, true);
    m_preferences[1] = add(extras, "Object Position Overlay", &M::setStageTransformOverlayAction, nullptr, true);
    flag(extras, "Information Overlay", &M::setStageInformationOverlayAction, Flag::InfoOverlay);
    extras->addSeparator();
    flag(extras, "Axis Overlay", &M::setStageAxisOverlayAction, Flag::AxisOverlay);
    flag(extras, "Viewport Grid", &M::setStageGridAction, Flag::Grid);
    m_preferences[2] = add(extras, "Viewport Horizon Line", &M::setStageShowHorizonLineAction, nullptr, true);
    addSeparator();

    // No default key: Ctrl+Shift+G ungroups in the stage view.
    m_showGrids = add(this, "&Show Grids", &M::setGridsAction, nullptr, true);
    auto* grids = new QGridsOptionsMenu(1, tr("Grids Settings"), this);
    addMenu(grids);
    // This sub-menu is not made through addSub, so its action has to be registered by hand to
    // follow the stage mode.
    m_stageOnly.push_back(grids->menuAction());
    addSeparator();

    QMenu* layouts = addSub(this, "Layout Mode");
    // The index is the layout number that setLayout passes on and that updateMenuShow compares
    // with the view's layoutMode().
    m_layouts[0] = add(layouts, "Single", &M::setLayoutModeSingleAction, nullptr, true);
    m_layouts[1] = add(layouts, "Vertical", &M::setLayoutModeVerticalAction, nullptr, true);
    m_layouts[2] = add(layouts, "Horizontal", &M::setLayoutModeHorizontalAction, nullptr, true);
    m_layouts[3] = add(layouts, "Quad", &M::setLayoutModeQuadAction, nullptr, true);
    QMenu* active = addSub(this, "Active View");
    // Serves only as a label: it has no slot and stays disabled. updateMenuShow changes its
    // visibility but never enables it, which is why it is kept out of m_stageOnly.
    m_mainOnly = add(active, "Main Only", nullptr);
    m_mainOnly->setEnabled(false);
    // The index is the pane number, counted from 0, as activeView() reports it. Texts given here
    // can be replaced by updateMenuShow to suit the layout.
    m_activeViews[0] = add(active, "Primary View", &M::setActiveViewPrimaryAction, nullptr, true);
    m_activeViews[1] = add(active, "Secondary View", &M::setActiveViewSecondaryAction, nullptr, true);
    m_activeViews[2] = add(active, "Tertiary View", &M::setActiveViewTertiaryAction, nullptr, true);
    m_activeViews[3] = add(active, "Quaternary View", &M::setActiveViewQuaternaryAction, nullptr, true);
    addSeparator();

    QMenu* cameras = addSub(this, "View Camera");
    // The keys follow the menu order, not the camera numbers: "3" triggers index 2, which
    // cameraModes turns into camera 4.
    m_cameras[0] = add(cameras, "Panel Camera", &M::setViewCameraPanelAction, "1", true);
    m_cameras[1] = add(cameras, "Edit Camera", &M::setViewCameraEditAction, "2", true);
    m_cameras[2] = add(cameras, "Front Camera", &M::setViewCameraFrontAction, "3", true);
    m_cameras[3] = add(cameras, "Top Camera", &M::setViewCameraTopAction, "4", true);
    m_cameras[4] = add(cameras, "Left Camera", &M::setViewCameraLeftAction, "5", true);
    QMenu* quality = addSub(this, "View Quality");
    // Here too the keys follow the menu order: "7" is index 0 and render mode 3, while "0" is
    // index 3 and render mode 2.
    m_qualities[0] = add(quality, "BoundingBox Quality", &M::setViewQualityBoundingBoxAction, "7", true);
    m_qualities[1] = add(quality, "Wireframe Quality", &M::setViewQualityWireframeAction, "8", true);
    m_qualities[2] = add(quality, "Fast Quality", &M::setViewQualityFastAction, "9", true);
    m_qualities[3] = add(quality, "High Quality", &M::setViewQualityHighAction, "0", true);
    addSeparator();

    QMenu* passes = addSub(this, "High Quality Pass Mode");
    // The index is the pass number. The separator after the first entry is not stored, so it does
    // not shift the indices.
    m_passes[0] = add(passes, "Primary", &M::setStageHighQualityPassPrimaryAction, nullptr, true);
    passes->addSeparator();
    m_passes[1] = add(passes, "World Space Position", &M::setStageHighQualityPassWSPosAction, nullptr, true);
    m_passes[2] = add(passes, "World Space Normal", &M::setStageHighQualityPassWSNormalAction, nullptr, true);
    m_passes[3] = add(passes, "Depth", &M::setStageHighQualityPassDepthAction, nullptr, true);
    m_passes[4] = add(passes, "Lambertian", &M::setStageHighQualityPassLambertianAction, nullptr, true);
    m_passes[5] = add(passes, "Specular", &M::setStageHighQualityPassSpecularAction, nullptr, true);
    m_passes[6] = add(passes, "Misc", &M::setStageHighQualityPassMiscAction, nullptr, true);
    m_passes[7] = add(passes, "Color", &M::setStageHighQualityPassColorActionAction, nullptr, true);
    m_passes[8] = add(passes, "SSAO", &M::setStageHighQualityPassSSAOAction, nullptr, true);
    addSeparator();

    // The actions from here on are kept in local variables only so that they can be registered
    // below; apart from the roll entry, nothing refers to them later.
    QAction* reset = add(this, "Reset View", &M::setStageResetViewAction);
    QMenu* lookAt = addSub(this, "View Look At");
    QAction* lookAll = add(lookAt, "All Objects", &M::setStageLookAtAllViewAction);
    QAction* lookSelected = add(lookAt, "Selected Objects", &M::setStageLookAtSelectedViewAction);
    QMenu* frame = addSub(this, "View Frame");
    QAction* frameAll = add(frame, "All Objects", &M::setStageFrameAllViewAction);
    QAction* frameSelected = add(frame, "Selected Objects", &M::setStageFrameSelectedViewAction);
    QMenu* fit = addSub(this, "View Fit");
    QAction* fitAll = add(fit, "All Objects", &M::setStageFitAllViewAction, "a");
    QAction* fitSelected = add(fit, "Selected Objects", &M::setStageFitSelectedViewAction, "f");
    m_removeRoll = add(this, "Remove View Roll (Dutch Angle)", &M::setStageRemoveViewRollAction);

    // Entries that have keys are registered one by one, in addition to their sub-menu, so that
    // their own enabled state follows the viewport mode. Top-level entries are added here because
    // no sub-menu covers them.
    for (QAction* a : m_tools) m_stageOnly.push_back(a);
    m_stageOnly.push_back(m_showGrids);
    for (QAction* a : m_cameras) m_stageOnly.push_back(a);
    for (QAction* a : m_qualities) m_stageOnly.push_back(a);
    for (QAction* a : {reset, lookAll, lookSelected, frameAll, frameSelected, fitAll, fitSelected, m_removeRoll})
        m_stageOnly.push_back(a);
}

QWorkspaceViewportStageMenu::~QWorkspaceViewportStageMenu() = default;

// Viewport mode 2 is the stage view. Without a workspace the answer is false, which keeps the
// stage-only entries disabled.
bool QWorkspaceViewportStageMenu::stageMode() const { return m_workspace && m_workspace->viewportMode() == 2; }

// Rebuilds the visible state from scratch at each opening, so changes made elsewhere, by a key or
// another widget, show up without any notification to this menu.
void QWorkspaceViewportStageMenu::updateMenuShow() {
    restoreMenuEnabled();
    // Comes after the restore, so a menu disabled here for lack of a workspace or panel gets a new
    // chance at its next opening.
    if (m_menuEnabled && (!m_workspace || !m_workspace->panel())) setEnabled(false);
    const bool stage = stageMode();
    ProjectSettings* settings = StageViewActions::projectSettings();
    const std::shared_ptr<Panel> panel = m_workspace ? m_workspace->panel() : nullptr;
    const bool stageLoaded = settings && panel && panel->stageLoaded();
    // May be null. Layout and active pane then fall back to 0, and pane and camera stay null,
    // which the conditions below rely on.
    QStageViewWidget* view = StageViewActions::stageView(m_workspace);
    const int layout = view ? view->layoutMode() : 0;
    const int activeView = view ? view->activeView() : 0;
    QStageGLWidget* pane = view ? view->activeGLWidget() : nullptr;
    // Held as a shared pointer for the rest of the method, so the camera stays alive while its
    // type and render mode are read.
    const std::shared_ptr<StageEntryCamera> camera = pane ? pane->viewCamera() : nullptr;
    const bool perspective = camera && camera->cameraType() == StageEntryCameraTypePerspective;

    // Outside the stage mode the layout ticks keep their last state instead of being set from the
    // fallback layout 0.
    if (stage)
        for (int i = 0; i < 4; ++i) setWidgetValue(m_layouts[size_t(i)], i == layout, true);
    // The layout decides which pane entries can be seen and how they are named. A text is applied
    // only to a visible entry, and the ticks are left alone in layout 0, the single view.
    const StageMenuRules::ActiveViewShape shape = StageMenuRules::activeViewShape(layout);
    m_mainOnly->setVisible(shape.mainOnlyVisible);
    for (size_t i = 0; i < 4; ++i) {
        m_activeViews[i]->setVisible(shape.visible[i]);
        if (shape.visible[i]) m_activeViews[i]->setText(shape.texts[i]);
        if (layout != 0) setWidgetValue(m_activeViews[i], int(i) == activeView, true);
    }

    for (QAction* a : m_stageOnly) a->setEnabled(stage);
    // Must follow the loop, which has just enabled this entry by mode alone. Removing roll is
    // offered only for a perspective camera, so a missing camera or one of another type disables
    // it.
    m_removeRoll->setEnabled(stage && perspective);

    // Without project settings the flag entries are unticked rather than left with stale ticks.
    for (size_t f = 0; f < m_flags.size(); ++f)
        if (m_flags[f]) setWidgetValue(m_flags[f], settings && StageViewActions::displayFlag(*settings, Flag(f)), true);
    const StagePreferences* prefs = StageViewActions::stagePreferences();
    for (size_t i = 0; i < 3; ++i)
        setWidgetValue(m_preferences[i], prefs && StageViewActions::preferenceFlag(*prefs, Pref(i)), true);
    setWidgetValue(m_showGrids, StageViewActions::gridsShown(m_workspace), true);
    // Minus one matches no entry, so without project settings all nine passes end up unticked.
    const int pass = settings ? int(settings->showStageHighQualityPass()) : -1;
    for (int i = 0; i < 9; ++i) setWidgetValue(m_passes[size_t(i)], i == pass, true);

    Application* app = Application::current();
    const StageToolsSettings* tools = app ? app->stageToolsSettings().get() : nullptr;
    // Tools are numbered from 1 while the entries start at 0: tool 3 ticks index 2, "Rotate". With
    // no application or tool settings nothing is ticked.
    for (int i = 0; i < 7; ++i) setWidgetValue(m_tools[size_t(i)], tools && int(tools->currentTool()) == i + 1, true);

    // A camera can only come from a pane, so testing it also makes the pane pointer usable below.
    // If the stage is not loaded, the camera and quality ticks keep their last state.
    if (stageLoaded && camera) {
        // Compares camera numbers, not menu positions: a pane showing camera 2 ticks index 4,
        // "Left Camera".
        for (size_t i = 0; i < 5; ++i) setWidgetValue(m_cameras[i], pane->viewCameraType() == cameraModes[i], true);
        for (size_t i = 0; i < 4; ++i)
            setWidgetValue(m_qualities[i], int(camera->cameraRenderMode()) == qualityModes[i], true);
    }
}

// Leaves the enabled states that hold while the menu is closed. They matter then because a
// disabled QAction ignores its key, so "q" or "1" reacts only in the stage mode. The roll entry
// also follows the mode alone until the next opening.
void QWorkspaceViewportStageMenu::updateMenuHide() {
    const bool stage = stageMode();
    for (QAction* a : m_stageOnly) a->setEnabled(stage);
}

// ---- Tools

void QWorkspaceViewportStageMenu::setTool(int mode, const char* value) {
    record("StageToolMode", value);
    if (m_workspace) m_workspace->setStageTool(static_cast<StageToolMode>(mode));
    // Choosing the tool already in use would leave its entry unticked, since Qt has just flipped
    // it, so the tick is put back. Subtracting 1 turns the tool number, 1 to 7, into the array
    // index. The other entries' ticks are brought up to date at the next opening.
    setWidgetValue(m_tools[size_t(mode - 1)], true, true);
}

void QWorkspaceViewportStageMenu::setToolSelectAction() { setTool(1, "Select"); }
void QWorkspaceViewportStageMenu::setToolTranslateAction() { setTool(2, "Translate"); }
void QWorkspaceViewportStageMenu::setToolRotateAction() { setTool(3, "Rotate"); }
void QWorkspaceViewportStageMenu::setToolScaleAction() { setTool(4, "Scale"); }
void QWorkspaceViewportStageMenu::setToolMovePivotAction() { setTool(5, "MovePivot"); }
void QWorkspaceViewportStageMenu::setToolMoveLookAtAction() { setTool(6, "MoveLookAt"); }
void QWorkspaceViewportStageMenu::setToolMagicTransformAction() { setTool(7, "MagicTransform"); }

// ---- Project display flags

void QWorkspaceViewportStageMenu::toggleFlag(int flag, const char* value) {
    // With no project settings the method leaves before recording, so no event is logged for a
    // change that cannot happen. The tick Qt flipped is corrected when the menu next opens.
    if (!StageViewActions::projectSettings()) return;
    // The segment is "StageShow" in both directions: switching a flag off through its entry
    // records the same event as switching it on.
    record("StageShow", value);
    StageViewActions::toggleDisplayFlag(m_workspace, Flag(flag));
}

void QWorkspaceViewportStageMenu::toggleCanvasOverlay(int flag, const char* value) {
    // Filled in by the toggle, so unlike in toggleFlag the event can only be recorded afterwards.
    // It is recorded when the toggle succeeds and also reports true here; the change itself does
    // not depend on that report.
    bool rendered = false;
    if (!StageViewActions::toggleDisplayFlag(m_workspace, Flag(flag), &rendered)) return;
    if (rendered) record("StageShow", value);
}

void QWorkspaceViewportStageMenu::setShowStageCanvasOriginAction() { toggleFlag(int(Flag::CanvasOrigin), "Origin"); }
void QWorkspaceViewportStageMenu::setShowStageActionSafeRegionAction() {
    toggleFlag(int(Flag::ActionSafe), "ActionSafeRegion");
}
void QWorkspaceViewportStageMenu::setShowStageTitleSafeRegionAction() {
    toggleFlag(int(Flag::TitleSafe), "TitleSafeRegion");
}
void QWorkspaceViewportStageMenu::setShowStagePanelNameAction() {
    toggleFlag(int(Flag::PanelName), "PanelOverlayName");
}
void QWorkspaceViewportStageMenu::setShowStagePanelTimeCodeAction() {
    toggleFlag(int(Flag::PanelTimeCode), "PanelOverlayTimeCode");
}
void QWorkspaceViewportStageMenu::setShowStagePanelFocalLengthAction() {
    toggleFlag(int(Flag::PanelFocalLength), "PanelOverlayFocalLength");
}
void QWorkspaceViewportStageMenu::setShowStagePanelDialogueAction() {
    toggleFlag(int(Flag::PanelDialogue), "PanelOverlayDialogue");
}
void QWorkspaceViewportStageMenu::setShowStagePanelActionAction() {
    toggleFlag(int(Flag::PanelAction), "PanelOverlayAction");
}
void QWorkspaceViewportStageMenu::setShowStagePanelCameraAction() {
    toggleFlag(int(Flag::PanelCamera), "PanelOverlayCamera");
}
void QWorkspaceViewportStageMenu::setStageShowCamerasAction() { toggleFlag(int(Flag::Cameras), "Cameras"); }
void QWorkspaceViewportStageMenu::setStageShowLightsAction() { toggleFlag(int(Flag::Lights), "Lights"); }
void QWorkspaceViewportStageMenu::setStageShowLocatorsAction() { toggleFlag(int(Flag::Locators), "Locators"); }
void QWorkspaceViewportStageMenu::setStageShowDecalsAction() { toggleFlag(int(Flag::Decals), "Decals"); }
void QWorkspaceViewportStageMenu::setStageInformationOverlayAction() {
    toggleFlag(int(Flag::InfoOverlay), "InformationOverlay");
}
void QWorkspaceViewportStageMenu::setStageAxisOverlayAction() { toggleFlag(int(Flag::AxisOverlay), "AxisOverlay"); }
void QWorkspaceViewportStageMenu::setStageGridAction() { toggleFlag(int(Flag::Grid), "Grid"); }
void QWorkspaceViewportStageMenu::setStageShowCanvasForgroundOverlayAction() {
    toggleCanvasOverlay(int(Flag::CanvasForeground), "CanvasForgroundOverlay");
}
void QWorkspaceViewportStageMenu::setStageShowCanvasBackgroundOverlayAction() {
    toggleCanvasOverlay(int(Flag::CanvasBackground), "CanvasBackgroundOverlay");
}

namespace {
// Set together by the show-all and hide-all overlay entries. The two canvas overlays are included
// although those entries speak of 'Panel Camera' overlays; the information and axis overlays are
// not, and keep their state.
const std::vector<Flag> menuOverlays = {Flag::PanelName,        Flag::PanelTimeCode,   Flag::PanelFocalLength,
                                        Flag::PanelDialogue,    Flag::PanelAction,     Flag::PanelCamera,
                                        Flag::CanvasBackground, Flag::CanvasForeground};
const std::vector<Flag> guideFlags = {Flag::ActionSafe, Flag::TitleSafe, Flag::CanvasOrigin};
} // namespace

// Sets the flags to a fixed value instead of toggling them, so a mixed state becomes uniform: with
// only the panel name shown, the whole group ends up shown.
void QWorkspaceViewportStageMenu::setShowStageAllOverlaysAction() {
    if (!StageViewActions::projectSettings()) return;
    record("StageShow", "AllOverlays");
    StageViewActions::setDisplayFlags(m_workspace, menuOverlays, true, false);
}

void QWorkspaceViewportStageMenu::setHideStageAllOverlaysAction() {
    if (!StageViewActions::projectSettings()) return;
    // Only the hide-all entries use the "StageHide" segment, which tells them apart from single
    // toggles.
    record("StageHide", "AllOverlays");
    StageViewActions::setDisplayFlags(m_workspace, menuOverlays, false, false);
}

// Works like the overlay pair, on the action safe region, title safe region and canvas origin.
void QWorkspaceViewportStageMenu::setShowStageAllGuidesAction() {
    if (!StageViewActions::projectSettings()) return;
    record("StageShow", "AllGuides");
    StageViewActions::setDisplayFlags(m_workspace, guideFlags, true, false);
}

void QWorkspaceViewportStageMenu::setHideStageAllGuidesAction() {
    if (!StageViewActions::projectSettings()) return;
    record("StageHide", "AllGuides");
    StageViewActions::setDisplayFlags(m_workspace, guideFlags, false, false);
}

// ---- Preferences and grids

void QWorkspaceViewportStageMenu::togglePreference(int flag, const char* value) {
    // Does not depend on project settings: the value lives in the stage preferences, and the event
    // is recorded before the toggle.
    record("StageShow", value);
    StageViewActions::togglePreference(m_workspace, Pref(flag));
}

void QWorkspaceViewportStageMenu::setStageNavigationOverlayAction() { togglePreference(0, "NavigationOverlay"); }
void QWorkspaceViewportStageMenu::setStageTransformOverlayAction() { togglePreference(1, "ObjectPositionOverlay"); }
void QWorkspaceViewportStageMenu::setStageShowHorizonLineAction() { togglePreference(2, "HorizonLine"); }

// Grids have their own toggle and are not one of the display flags; updateMenuShow reads the state
// back through gridsShown.
void QWorkspaceViewportStageMenu::setGridsAction() {
    record("StageShow", "Grids");
    StageViewActions::toggleGrids(m_workspace);
}

// ---- Layout and active pane

void QWorkspaceViewportStageMenu::setLayout(int mode, const char* value) {
    // Without a stage view neither the event nor the change takes place. setActiveView begins with
    // the same guard.
    if (!StageViewActions::stageView(m_workspace)) return;
    record("LayoutMode", value);
    StageViewActions::setLayout(m_workspace, mode);
}

void QWorkspaceViewportStageMenu::setActiveView(int index, const char* value) {
    if (!StageViewActions::stageView(m_workspace)) return;
    record("ActiveView", value);
    StageViewActions::setActiveView(m_workspace, index);
}

void QWorkspaceViewportStageMenu::setLayoutModeSingleAction() { setLayout(0, "Single"); }
void QWorkspaceViewportStageMenu::setLayoutModeVerticalAction() { setLayout(1, "Vertical"); }
void QWorkspaceViewportStageMenu::setLayoutModeHorizontalAction() { setLayout(2, "Horizontal"); }
void QWorkspaceViewportStageMenu::setLayoutModeQuadAction() { setLayout(3, "Quad"); }
void QWorkspaceViewportStageMenu::setActiveViewPrimaryAction() { setActiveView(0, "Primary"); }
void QWorkspaceViewportStageMenu::setActiveViewSecondaryAction() { setActiveView(1, "Secondary"); }
void QWorkspaceViewportStageMenu::setActiveViewTertiaryAction() { setActiveView(2, "Tertiary"); }
void QWorkspaceViewportStageMenu::setActiveViewQuaternaryAction() { setActiveView(3, "Quaternary"); }

// ---- Camera and quality of the active pane

void QWorkspaceViewportStageMenu::setCamera(int index) {
    // The argument is the menu position, 0 to 4, not the camera number; both tables are read with
    // it. With no view or no active pane, only the tick at the end is set.
    QStageViewWidget* view = StageViewActions::stageView(m_workspace);
    if (QStageGLWidget* pane = view ? view->activeGLWidget() : nullptr) {
        record("StageCamera", cameraValues[index]);
        StageViewActions::setPaneCamera(m_workspace, pane, cameraModes[index]);
    }
    // A key pressed for the camera already in use leaves its entry ticked.
    setWidgetValue(m_cameras[size_t(index)], true, true);
}

void QWorkspaceViewportStageMenu::setViewCameraPanelAction() { setCamera(0); }
void QWorkspaceViewportStageMenu::setViewCameraEditAction() { setCamera(1); }
void QWorkspaceViewportStageMenu::setViewCameraFrontAction() { setCamera(2); }
void QWorkspaceViewportStageMenu::setViewCameraTopAction() { setCamera(3); }
void QWorkspaceViewportStageMenu::setViewCameraLeftAction() { setCamera(4); }

void QWorkspaceViewportStageMenu::setQuality(int index) {
    QStageViewWidget* view = StageViewActions::stageView(m_workspace);
    QStageGLWidget* pane = view ? view->activeGLWidget() : nullptr;
    // The render mode belongs to the pane's camera, so a pane without one has nothing to change
    // and no event is recorded. setCamera needs only the pane.
    if (pane && pane->viewCamera()) {
        record("StageCameraRenderMode", qualityValues[index]);
        StageViewActions::setPaneQuality(m_workspace, pane, qualityModes[index]);
    }
    // Restores the tick Qt removes when the quality in use is chosen again. It runs even if
    // nothing was changed above; the next opening sets the real state once a stage and camera are
    // there.
    setWidgetValue(m_qualities[size_t(index)], true, true);
}

void QWorkspaceViewportStageMenu::setViewQualityBoundingBoxAction() { setQuality(0); }
void QWorkspaceViewportStageMenu::setViewQualityWireframeAction() { setQuality(1); }
void QWorkspaceViewportStageMenu::setViewQualityFastAction() { setQuality(2); }
void QWorkspaceViewportStageMenu::setViewQualityHighAction() { setQuality(3); }

// ---- High quality pass

void QWorkspaceViewportStageMenu::setPass(int pass) {
    // The argument must lie in 0 to 8, since it indexes passValues and is then cast to the enum
    // unchecked.
    ProjectSettings* s = StageViewActions::projectSettings();
    if (!s) return;
    record("StageHighQualityPass", passValues[pass]);
    s->setShowStageHighQualityPass(static_cast<StageHighQualityPass>(pass));
    // The setting is written directly and not through StageViewActions, so the redraw and the UI
    // refresh have to be requested here. The setting changes even when there is no workspace to
    // refresh.
    if (m_workspace) {
        m_workspace->updateViewport(false);
        m_workspace->updateUI();
    }
}

void QWorkspaceViewportStageMenu::setStageHighQualityPassPrimaryAction() { setPass(0); }
void QWorkspaceViewportStageMenu::setStageHighQualityPassWSPosAction() { setPass(1); }
void QWorkspaceViewportStageMenu::setStageHighQualityPassWSNormalAction() { setPass(2); }
void QWorkspaceViewportStageMenu::setStageHighQualityPassDepthAction() { setPass(3); }
void QWorkspaceViewportStageMenu::setStageHighQualityPassLambertianAction() { setPass(4); }
void QWorkspaceViewportStageMenu::setStageHighQualityPassSpecularAction() { setPass(5); }
void QWorkspaceViewportStageMenu::setStageHighQualityPassMiscAction() { setPass(6); }
void QWorkspaceViewportStageMenu::setStageHighQualityPassColorActionAction() { setPass(7); }
void QWorkspaceViewportStageMenu::setStageHighQualityPassSSAOAction() { setPass(8); }

// ---- Camera moves

void QWorkspaceViewportStageMenu::moveCamera(int move, const char* value) {
    QStageViewWidget* view = StageViewActions::stageView(m_workspace);
    QStageGLWidget* pane = view ? view->activeGLWidget() : nullptr;
    // No active pane means no camera to move, so the event is skipped too.
    if (!pane) return;
    record("StageView", value);
    // Moves 1 to 6 are reduced to 0, 1 or 2 for look at, frame and fit: move 3 calls
    // cameraFitAllView(2), and move 5 calls cameraFitSelectedView(1). Move 7 needs its own case,
    // or it would reach the selected-objects branch as 3.
    switch (move) {
        case 0: pane->cameraResetView(); break;
        case 7: pane->cameraRemoveRoll(); break;
        default:
            // 1-3 all objects, 4-6 selected objects: look at, frame, fit.
            if (move <= 3)
                pane->cameraFitAllView(move - 1);
            else
                pane->cameraFitSelectedView(move - 4);
            break;
    }
}

void QWorkspaceViewportStageMenu::setStageResetViewAction() { moveCamera(0, "Reset"); }
void QWorkspaceViewportStageMenu::setStageLookAtAllViewAction() { moveCamera(1, "LookAtAll"); }
void QWorkspaceViewportStageMenu::setStageFrameAllViewAction() { moveCamera(2, "FrameAll"); }
void QWorkspaceViewportStageMenu::setStageFitAllViewAction() { moveCamera(3, "FitAll"); }
void QWorkspaceViewportStageMenu::setStageLookAtSelectedViewAction() { moveCamera(4, "LookAtSelected"); }
void QWorkspaceViewportStageMenu::setStageFrameSelectedViewAction() { moveCamera(5, "FrameSelected"); }
void QWorkspaceViewportStageMenu::setStageFitSelectedViewAction() { moveCamera(6, "FitSelected"); }
void QWorkspaceViewportStageMenu::setStageRemoveViewRollAction() { moveCamera(7, "RemoveRoll"); }
