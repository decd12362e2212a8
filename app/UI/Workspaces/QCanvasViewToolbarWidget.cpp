/*
 * Drives the toolbar above the canvas: it builds the popup menus, wires the controls to slots and
 * mirrors stored state back into the widgets. A slot typically records an event, writes to the
 * view settings, project settings or preferences, and calls refreshView, whose workspace update
 * comes back to updateUI and re-reads what was stored. The widgets are therefore display and
 * input, not the place where state lives. That loop ends because refreshes set values silently; a
 * refresh that let signals out would run the slots again. View, settings and workspace are looked
 * up on each call and may be null.
 */
#include "QCanvasViewToolbarWidget.h"
#include "UI/ResourceIcons.h"
#include "Application.h"
#include "CanvasGLSettings.h"
#include "CanvasPreferences.h"
#include "CanvasViewChromeHooks.h"
#include "CanvasViewChromeRules.h"
#include "Project.h"
#include "ProjectSettings.h"
#include "QCanvasViewOptionsMenu.h"
#include "QCanvasViewWidget.h"
#include "QWorkspaceWidget.h"
#include "QuillCoreStreams.h"
#include "SelectionCommands.h"
#include "UI/QApplicationUIServices.h"
#include "UI/QWidgetUtils.h"
#include "UndoPoints.h"
#include <QAction>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QToolButton>
#include <cmath>
#include <ostream>

using namespace CanvasViewChromeRules;
using namespace canvasviewchrome;

namespace {

void recordToolbar(const char* value) { record("Toolbar", "CanvasView", value); }

// After a change: the GL view, then the workspace's chrome (which reaches
// this toolbar's updateUI).
void refreshView(bool refreshOnly) {
    // The flag goes straight to updateViewport: the zoom and rotation slots pass true, the slots
    // that change what is drawn pass false. updateUI runs in both cases, so a slot needn't update
    // the sibling controls itself, such as the zoom slider after the spin box was edited.
    if (QWorkspaceWidget* workspace = workspaceWidget()) {
        workspace->updateViewport(refreshOnly);
        workspace->updateUI();
    }
}

Project* project() {
    Application* app = Application::current();
    return app ? app->project() : nullptr;
}

// With no application running this is false, so the toolbar is then built and refreshed in its
// full form. The constructor, updateUI and applyWidthLayout all ask here and have to agree, since
// the constructor hides groups that the full refresh would show again.
bool paintOnlyProduct() {
    Application* app = Application::current();
    return app && app->product() != ApplicationProduct::Quillmere;
}

QAction* addCheckable(QMenu* menu, const QString& text) {
    QAction* action = menu->addAction(text);
    action->setCheckable(true);
    return action;
}

// These square off the facing corners of two neighbours so that they look like one control. They
// are set on the widgets themselves and combine with the toolbar's own sheet, which still supplies
// colours and borders.
const char* const leftJoin = "border-top-right-radius: 0px; border-bottom-right-radius: 0px;";
const char* const rightJoin = "border-top-left-radius: 0px; border-bottom-left-radius: 0px;";

} // namespace

// The order matters: setupUi creates the widgets that everything below uses, the menus must exist
// before their actions can be connected, and the signals are connected after the initial values
// are set, so building the toolbar doesn't write to the view settings.
QCanvasViewToolbarWidget::QCanvasViewToolbarWidget(QWidget* parent) : QWidget(parent) {
    setupUi(this);
    zoomDoubleSpinBox->setMaximum(3200);
    // Hidden once and for good: paintOnlyRefresh doesn't touch the visibility of these groups. The
    // exterior button isn't in the lists, so rulers and layer boundaries stay reachable.
    if (paintOnlyProduct()) {
        for (QWidget* w : {modeWidget, onionSkinWidget}) w->hide();
        for (QWidget* w : {static_cast<QWidget*>(showOverlaysToolButton), static_cast<QWidget*>(showGuidesToolButton)})
            w->hide();
    }
    setStyleSheet("QToolButton { background-color: rgba(255, 255, 255, 7); border-radius: 3px; border: 1px solid #444; "
                  "padding: 0px; }\n"
                  "QToolButton:pressed, QToolButton:checked, QToolButton::menu-indicator { background-color: "
                  "qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #252525, stop: 1 #232323); border: 1px solid "
                  "#7a7a7a; }");
    // In each pair the left widget comes first; swapping the two would square the outer corners
    // and round the inner ones.
    const std::pair<QWidget*, QWidget*> joined[] = {{onionskinPrevToolButton, onionskinNextToolButton},
                                                    {quickMaskToolButton, clearMaskToolButton},
                                                    {showOverlaysToolButton, showGuidesToolButton},
                                                    {rotateMinusToolButton, rotatePlusToolButton},
                                                    {rotateDoubleSpinBox, rotateResetToolButton},
                                                    {zoomOutToolButton, zoomInToolButton},
                                                    {zoomDoubleSpinBox, zoomResetToolButton}};
    for (const auto& [left, right] : joined) {
        left->setStyleSheet(leftJoin);
        right->setStyleSheet(rightJoin);
    }
    // Only a pixel ratio above 1 swaps the icons; at exactly 1 the buttons keep what setupUi gave
    // them.
    if (QApplicationUIServices::devicePixelRatio(this) > 1.0f) {
        const std::pair<QToolButton*, const char*> dense[] = {
            {onionskinPrevToolButton, ":/WorkspaceIcons/workspaceOnionBack"},
            {onionskinNextToolButton, ":/WorkspaceIcons/workspaceOnionForward"},
            {lightboxToolButton, ":/WorkspaceIcons/workspaceLightbox"},
            {gridsToolButton, ":/WorkspaceIcons/workspaceGrid"},
            {quickMaskToolButton, ":/WorkspaceIcons/workspaceQuickMask"},
            {clearMaskToolButton, ":/WorkspaceIcons/workspaceClearMask"},
            {showOverlaysToolButton, ":/WorkspaceIcons/workspaceOverlays"},
            {showGuidesToolButton, ":/WorkspaceIcons/workspaceGuides"},
            {rotateMinusToolButton, ":/WorkspaceIcons/workspaceRotateLeft"},
            {rotatePlusToolButton, ":/WorkspaceIcons/workspaceRotateRight"},
            {zoomOutToolButton, ":/WorkspaceIcons/workspaceZoomOut"},
            {zoomInToolButton, ":/WorkspaceIcons/workspaceZoomIn"},
            {fitViewToolButton, ":/WorkspaceIcons/workspaceFitView"}};
        for (const auto& [button, path] : dense) button->setIcon(resourceIcon(path));
    }

    // Menus.
    m_viewModeMenu = attachMenu(viewModeToolButton, new QMenu);
    // The three mode actions aren't in an exclusive QActionGroup, so nothing unchecks the old one
    // by itself. fullRefresh and setViewMode set all three each time.
    m_viewModeDefaultAction = addCheckable(m_viewModeMenu, tr("Default"));
    m_viewModeSplitAction = addCheckable(m_viewModeMenu, tr("Split Grid"));
    m_viewModePlaybackAction = addCheckable(m_viewModeMenu, tr("Playback"));
    m_viewOptionsMenu = attachMenu(viewMoreToolButton, new QCanvasViewOptionsMenu(nullptr));
    CanvasViewChromeHooks& hooks = canvasViewChromeHooks();
    // A hook that isn't set leaves its button without a menu, and one that returns null does the
    // same through the check in attachMenu. The toolbar works either way.
    if (hooks.onionSkinOptionsMenu) attachMenu(onionskinMoreToolButton, hooks.onionSkinOptionsMenu());
    if (hooks.lightBoxOptionsMenu) attachMenu(lightboxMoreToolButton, hooks.lightBoxOptionsMenu());
    if (hooks.gridsOptionsMenu) attachMenu(gridsMoreToolButton, hooks.gridsOptionsMenu(0));
    m_maskMenu = attachMenu(maskMoreToolButton, new QMenu);
    // The settings entries stay in local variables, as they carry no check mark and are needed
    // again only for the connections below.
    QAction* maskSettings = m_maskMenu->addAction(tr("Quick Mask Settings..."));

    m_overlaysMenu = attachMenu(showOverlaysToolButton, new QMenu);
    m_showAllOverlaysAction = m_overlaysMenu->addAction(tr("Show All Overlays"));
    m_hideAllOverlaysAction = m_overlaysMenu->addAction(tr("Hide All Overlays"));
    m_overlaysMenu->addSeparator();
    // These seven marks mirror project flags. A new one needs its place in four spots: this menu,
    // the connection table, the list in fullRefresh and setOverlays, or it would show a stale mark
    // or be passed over by the show and hide all entries.
    m_showPanelNameAction = addCheckable(m_overlaysMenu, tr("Panel Name"));
    m_showPanelTimeCodeAction = addCheckable(m_overlaysMenu, tr("Panel Time Code"));
    m_showPanelFocalLengthAction = addCheckable(m_overlaysMenu, tr("Panel Focal Length"));
    m_showPanelDialogueAction = addCheckable(m_overlaysMenu, tr("Panel Dialogue"));
    m_showPanelActionAction = addCheckable(m_overlaysMenu, tr("Panel Action"));
    m_showPanelCameraAction = addCheckable(m_overlaysMenu, tr("Panel Camera"));
    m_showPanelTagColorAction = addCheckable(m_overlaysMenu, tr("Panel Tag Colour"));
    m_overlaysMenu->addSeparator();
    QAction* overlaysSettings = m_overlaysMenu->addAction(tr("Panel Overlays Settings..."));

    m_guidesMenu = attachMenu(showGuidesToolButton, new QMenu);
    m_showAllGuidesAction = m_guidesMenu->addAction(tr("Show All Guides"));
    m_hideAllGuidesAction = m_guidesMenu->addAction(tr("Hide All Guides"));
    m_guidesMenu->addSeparator();
    m_showCanvasOriginAction = addCheckable(m_guidesMenu, tr("Canvas Origin"));
    m_showActionSafeRegionAction = addCheckable(m_guidesMenu, tr("Action Safe Region"));
    m_showTitleSafeRegionAction = addCheckable(m_guidesMenu, tr("Title Safe Region"));
    m_guidesMenu->addSeparator();
    QAction* guidesSettings = m_guidesMenu->addAction(tr("Panel Guides Settings..."));

    m_exteriorMenu = attachMenu(showExteriorToolButton, new QMenu);
    // Unlike the overlays and guides, these two marks mirror the preferences, not the project, so
    // refreshPreferences fills them and both forms of the refresh call it.
    m_showRulersAction = addCheckable(m_exteriorMenu, tr("Rulers"));
    m_exteriorMenu->addSeparator();
    m_showLayerBoundariesAction = addCheckable(m_exteriorMenu, tr("Layer Boundaries"));

    // Connections.
    using T = QCanvasViewToolbarWidget;
    // triggered answers to a user's pick and not to setChecked, so marking the items during a
    // refresh doesn't start a mode change.
    connect(m_viewModeDefaultAction, &QAction::triggered, this, &T::setViewModeDefaultAction);
    connect(m_viewModeSplitAction, &QAction::triggered, this, &T::setViewModeSplitAction);
    connect(m_viewModePlaybackAction, &QAction::triggered, this, &T::setViewModePlaybackAction);
    connect(maskSettings, &QAction::triggered, this, &T::setMaskSettingsAction);
    const std::pair<QAction*, void (T::*)()> actions[] = {
        {m_showAllOverlaysAction, &T::setShowAllOverlaysAction},
        {m_hideAllOverlaysAction, &T::setHideAllOverlaysAction},
        {m_showPanelNameAction, &T::setShowPanelNameAction},
        {m_showPanelTimeCodeAction, &T::setShowPanelTimeCodeAction},
        {m_showPanelFocalLengthAction, &T::setShowPanelFocalLengthAction},
        {m_showPanelDialogueAction, &T::setShowPanelDialogueAction},
        {m_showPanelActionAction, &T::setShowPanelActionAction},
        {m_showPanelCameraAction, &T::setShowPanelCameraAction},
        {m_showPanelTagColorAction, &T::setShowPanelTagColorAction},
        {overlaysSettings, &T::setPanelOverlaysSettingsAction},
        {m_showAllGuidesAction, &T::setShowAllGuidesAction},
        {m_hideAllGuidesAction, &T::setHideAllGuidesAction},
        {m_showCanvasOriginAction, &T::setShowCanvasOriginAction},
        {m_showActionSafeRegionAction, &T::setShowActionSafeRegionAction},
        {m_showTitleSafeRegionAction, &T::setShowTitleSafeRegionAction},
        {guidesSettings, &T::setPanelGuidesSettingsAction},
        {m_showRulersAction, &T::setShowRulersAction},
        {m_showLayerBoundariesAction, &T::setShowLayerBoundariesAction}};
    for (const auto& [action, slot] : actions) connect(action, &QAction::triggered, this, slot);
    // Buttons react to release only: their checked state is display, which
    // updateUI rewrites from the stored values.
    const std::pair<QToolButton*, void (T::*)()> buttons[] = {{onionskinPrevToolButton, &T::setOnionskinPrevToolButton},
                                                              {onionskinNextToolButton, &T::setOnionskinNextToolButton},
                                                              {lightboxToolButton, &T::setLightboxToolButton},
                                                              {gridsToolButton, &T::setGridsToolButton},
                                                              {clearMaskToolButton, &T::setClearMaskToolButton},
                                                              {quickMaskToolButton, &T::setQuickMaskToolButton},
                                                              {rotateResetToolButton, &T::setRotateResetToolButton},
                                                              {rotateMinusToolButton, &T::setRotateMinusToolButton},
                                                              {rotatePlusToolButton, &T::setRotatePlusToolButton},
                                                              {zoomResetToolButton, &T::setZoomResetToolButton},
                                                              {zoomOutToolButton, &T::setZoomOutPushButtonPushButton},
                                                              {zoomInToolButton, &T::setZoomInPushButtonPushButton},
                                                              {fitViewToolButton, &T::setFitViewPushButtonPushButton}};
    for (const auto& [button, slot] : buttons) connect(button, &QToolButton::released, this, slot);
    // valueChanged, unlike triggered and released, also fires when code sets the value. The
    // refresh must therefore pass true as setWidgetValue's last argument, or writing a rounded
    // number into a slider would send that number back into the settings.
    connect(rotateDoubleSpinBox, &QDoubleSpinBox::valueChanged, this, &T::setRotateDoubleSpinBox);
    connect(rotateHorizontalSlider, &QSlider::valueChanged, this, &T::setRotateHorizontalSlider);
    connect(zoomDoubleSpinBox, &QDoubleSpinBox::valueChanged, this, &T::setZoomDoubleSpinBox);
    connect(zoomHorizontalSlider, &QSlider::valueChanged, this, &T::setZoomHorizontalSlider);
    initTooltips();
}

// Members are destroyed after this body and before QWidget deletes its children, so m_menus goes
// while the buttons still exist. Clearing the pointers has to happen here, in the one place where
// both are alive.
QCanvasViewToolbarWidget::~QCanvasViewToolbarWidget() {
    // The buttons go first: none may point at a freed menu.
    for (QToolButton* b : findChildren<QToolButton*>()) b->setMenu(nullptr);
}

// QToolButton::setMenu takes no ownership, so the menu is entered in m_menus, which is why callers
// create theirs without a parent. The same pointer is returned for the caller to fill; a null menu
// is not stored and gives null back.
QMenu* QCanvasViewToolbarWidget::attachMenu(QToolButton* button, QMenu* menu) {
    if (!menu) return nullptr;
    m_menus.emplace_back(menu);
    button->setMenu(menu);
    return menu;
}

// Fills the help from one table, where a row can serve several widgets, so both onion skin buttons
// share a text. The result goes into the What's This property; the hover tooltip property isn't
// set here.
void QCanvasViewToolbarWidget::initTooltips() {
    *out << "QCanvasViewToolbarWidget::initTooltips" << std::endl;
    // title and text are kept as plain literals and pass through tr in the loop below, while page
    // is an identifier and is handed on untranslated.
    struct Help {
        std::vector<QWidget*> widgets;
        const char* title;
        const char* text;
        const char* page;
    };
    // A page name and, after the hash, the section in it. The rows share these three, so moving a
    // help section means one change here.
    const char* view = "Canvas_Viewport#View";
    const char* rotate = "Canvas_Viewport#Rotate";
    const char* zoom = "Canvas_Viewport#Zoom";
    const Help help[] = {
        {{viewLabel},
         "Canvas View 'Mode' and Settings",
         "Switch Canvas View 'Mode' and adjust related settings.",
         view},
        {{viewModeToolButton},
         "Canvas View 'Mode' Popup Menu Button",
         "Switch Canvas View 'Mode'.\n\n<b>Canvas:</b>  Interactive Classic 'Single' Panel Canvas View.\n<b>Split "
         "Grid:</b>  Interactive 'Multiple' Panel Canvas View.\n<b>Playblack:</b>  Non-Ineractive Fast 'Single' Panel "
         "Canvas View.\n",
         view},
        {{viewMoreToolButton},
         "Canvas View Settings Popup Menu Button",
         "Set Settings related to the current Canvas View 'Mode'.",
         view},
        {{onionskinLabel},
         "Canvas View 'Onion Skin' Display Settings",
         "Toggle Canvas 'Onion Skin' related functionality.\n\nShow Reduced Opacity & Colourised version of Layers "
         "from Previous/Next Panel Canvas.",
         view},
        {{onionskinPrevToolButton, onionskinNextToolButton},
         "Canvas View 'Onion Skin' Visibility Button",
         "Toggle Canvas 'Onion Skin' mode to be active.\n\nShow Reduced Opacity & Colourised version of Layers from "
         "Previous/Next Panel Canvas.",
         view},
        {{onionskinMoreToolButton},
         "Canvas View 'Onion Skin' Settings Popup Menu Button",
         "Menu to adjust the 'Onion Skin' view settings.",
         view},
        {{lightboxLabel},
         "Canvas View 'LightBox' Display Settings",
         "Toggle Canvas 'LightBox' related functionality.\n\nReduces Opacity & Desaturates of inactive Canvas Layers",
         view},
        {{lightboxToolButton},
         "Canvas View 'LightBox' Visibility Button",
         "Toggle Canvas 'LightBox' mode to be active.\n\nReduces Opacity & Desaturates of inactive Canvas Layers",
         view},
        {{lightboxMoreToolButton},
         "Canvas View 'LightBox' Settings Popup Menu Button",
         "Menu to adjust the 'LightBox' view settings.",
         view},
        {{gridsLabel}, "Canvas View 'Grids' Display Settings", "Toggle Canvas 'Grids' related functionality.", view},
        {{gridsToolButton},
         "Canvas View 'Grids' Visibility Button",
         "Toggle Canvas 'Grids' overlays to be visible.",
         view},
        {{gridsMoreToolButton},
         "Canvas View 'Grids' Settings Popup Menu Button",
         "Menu to adjust the 'Grids' view settings.",
         view},
        {{maskLabel},
         "Canvas View 'Selection' Display Settings",
         "Toggle Canvas Selection Mask related functionality.",
         view},
        {{quickMaskToolButton},
         "Canvas View 'Quick Mask' Visibility Button",
         "Toggle Canvas Selection to be viewed as editable Mask.",
         view},
        {{clearMaskToolButton},
         "'Deselect All' Clear Canvas Selection Mask Button",
         "Clears the current Selection Mask.",
         view},
        {{overlaysLabel},
         "Canvas View 'Overlays & Guides' Display Settings",
         "Quickly change the additional items displayed in the Canvas View.",
         view},
        {{showOverlaysToolButton},
         "Canvas View 'Overlay' Display Menu Button",
         "Toggle the display of various Overlays in the 'Canvas View' via a popup menu.",
         view},
        {{showGuidesToolButton},
         "Canvas View 'Guides' Display Menu Button",
         "Toggle the display of various Guides Overlays in the 'Canvas View' via a popup menu.",
         view},
        {{rotateLabel},
         "'Rotate' Canvas View",
         "Adjust the rotation of the Canvas View allowing more natural interaction with Canvas Tools.",
         rotate},
        {{rotateDoubleSpinBox, rotateHorizontalSlider, rotateResetToolButton},
         "'Rotate' Canvas View Value",
         "Adjust the rotation of the Canvas View from -180 to 180 degrees.",
         rotate},
        {{rotateMinusToolButton, rotatePlusToolButton},
         "'Rotate' Canvas View Buttons",
         "Adjust the rotation of the Canvas View in -45 & +45 degrees increments.",
         rotate},
        {{zoomLabel}, "'Zoom' Canvas View", "Adjust the Canvas View Zoom.", zoom},
        {{zoomHorizontalSlider, zoomDoubleSpinBox, zoomResetToolButton},
         "Zoom Canvas View Value",
         "Set the Canvas Zoom from 2% to 1600%.\n(Silder uses a nonlinear scale.)",
         zoom},
        {{zoomOutToolButton, zoomInToolButton},
         "Zoom In & Out Canvas View Buttons",
         "Zoom In or Out of the Canvas in preset intervals.",
         zoom},
        {{fitViewToolButton}, "'Zoom Fit' Canvas View Button", "Toggle the 'Fit' Canvas to View Zoom Mode.", zoom}};
    // toolTipHtml writes its result into html, which is created anew for each row so that nothing
    // carries over from the previous one.
    for (const Help& h : help) {
        QString html;
        toolTipHtml(html, tr(h.title), tr(h.text), QString::fromLatin1(h.page));
        for (QWidget* w : h.widgets) w->setWhatsThis(html);
    }
}

// ---- Refresh -------------------------------------------------------------------------

void QCanvasViewToolbarWidget::resizeEvent(QResizeEvent* event) {
    // How much of the toolbar fits is decided from width(), so a new size has to run the layout
    // again. The full refresh comes with it, which is harmless to the settings because it only
    // reads them.
    QWidget::resizeEvent(event);
    updateUI();
}

// Catches up with changes made while the toolbar was hidden, since the widgets keep no link to the
// stored values between refreshes.
void QCanvasViewToolbarWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    updateUI();
}

// The choice must match the constructor's: fullRefresh sets the visibility of the mode and onion
// skin groups from the view mode, and could bring back what was hidden there.
void QCanvasViewToolbarWidget::updateUI() {
    if (paintOnlyProduct())
        paintOnlyRefresh();
    else
        fullRefresh();
}

// Pulls the view mode, toggles, rotation, zoom, project flags and preferences into the widgets.
// Without a workspace, its GL view or a canvas view, the controls keep what they last showed and
// just the width layout is applied.
void QCanvasViewToolbarWidget::fullRefresh() {
    QWorkspaceWidget* workspace = workspaceWidget();
    QCanvasViewWidget* canvasView = canvasViewWidget();
    if (workspace && workspace->workspaceGL() && canvasView) {
        const int mode = canvasView->mode();
        // Both stay null for a mode that is none of the three, and the button then keeps its last
        // text and icon instead of going blank.
        const char* text = nullptr;
        const char* icon = nullptr;
        if (mode == Default) text = "DFALT", icon = ":/WorkspaceIcons/workspaceCanvasViewSingle";
        if (mode == Split) text = "SPLIT", icon = ":/WorkspaceIcons/workspaceCanvasViewSplit";
        if (mode == Playback) text = "PLAY", icon = ":/WorkspaceIcons/workspaceCanvasViewPlay";
        if (text) {
            viewModeToolButton->setText(tr(text));
            viewModeToolButton->setIcon(resourceIcon(icon));
        }
        setWidgetValue(m_viewModeDefaultAction, mode == Default, true);
        setWidgetValue(m_viewModeSplitAction, mode == Split, true);
        setWidgetValue(m_viewModePlaybackAction, mode == Playback, true);

        // Which groups a mode offers is decided in the rules, not here. The overlays answer is
        // used twice: for the visibility and, further down, to skip reading project flags for
        // menus that aren't on show.
        const ToolbarGroups groups = toolbarGroups(mode);
        modeWidget->setVisible(groups.mode);
        onionSkinWidget->setVisible(groups.onionSkin);
        lightboxWidget->setVisible(groups.lightBox);
        gridsWidget->setVisible(groups.grids);
        maskWidget->setVisible(groups.mask);
        overlaysWidget->setVisible(groups.overlays);

        CanvasGLSettings* settings = viewSettings();
        // In Playback these five buttons aren't updated and keep their last state; a switch back
        // to one of the other modes reads them again.
        if (settings && (mode == Default || mode == Split)) {
            setWidgetValue(onionskinPrevToolButton, settings->showOnionPrev(), true);
            setWidgetValue(onionskinNextToolButton, settings->showOnionNext(), true);
            setWidgetValue(lightboxToolButton, settings->showLightBox(), true);
            setWidgetValue(gridsToolButton, settings->showGrids(), true);
            setWidgetValue(quickMaskToolButton, settings->showQuickMask(), true);
        }
        refreshRotationZoom();
        Project* p = project();
        // The project is checked apart from the view, as a view can be there with no project open.
        // The marks then stay as they were, while the preferences below are still read.
        if (groups.overlays && p && p->settings()) {
            const ProjectSettings& s = *p->settings();
            const std::pair<QAction*, bool> items[] = {{m_showActionSafeRegionAction, s.showActionSafeRegion()},
                                                       {m_showTitleSafeRegionAction, s.showTitleSafeRegion()},
                                                       {m_showCanvasOriginAction, s.showCanvasOrigin()},
                                                       {m_showPanelNameAction, s.showPanelName()},
                                                       {m_showPanelTimeCodeAction, s.showPanelTimeCode()},
                                                       {m_showPanelFocalLengthAction, s.showPanelFocalLength()},
                                                       {m_showPanelDialogueAction, s.showPanelDialogue()},
                                                       {m_showPanelActionAction, s.showPanelAction()},
                                                       {m_showPanelCameraAction, s.showPanelCamera()},
                                                       {m_showPanelTagColorAction, s.showPanelTagColor()}};
            for (const auto& [action, on] : items) setWidgetValue(action, on, true);
        }
        refreshPreferences();
    }
    // Stands outside the condition so that a resize is honoured even with no view, and comes after
    // the group visibility so that the width has the last word on labels, sliders and spin boxes.
    applyWidthLayout();
}

// The shorter refresh leaves out the mode, the toggles and the project flags. It also differs in
// its guard: with no workspace GL view it returns before the width layout is applied.
void QCanvasViewToolbarWidget::paintOnlyRefresh() {
    QWorkspaceWidget* workspace = workspaceWidget();
    if (!workspace || !workspace->workspaceGL()) return;
    refreshRotationZoom();
    refreshPreferences();
    applyWidthLayout();
}

// Shared by both refreshes. The settings hold the rotation in radians and the zoom as a factor,
// while the widgets show degrees and percent, so each value is converted on the way out and back
// again in the slots.
void QCanvasViewToolbarWidget::refreshRotationZoom() {
    CanvasGLSettings* settings = viewSettings();
    if (!settings) return;
    const float r = settings->rotate();
    const float degrees = degreesFromRotation(r);
    // The cast drops the fraction, so 44.7 degrees puts the slider at 44 while the spin box
    // receives 44.7. Were the slider to signal this, its slot would store 44 degrees and the
    // fraction would be lost.
    setWidgetValue(rotateHorizontalSlider, int(degrees), true);
    setWidgetValue(rotateDoubleSpinBox, double(degrees), true);
    setWidgetValue(zoomHorizontalSlider, zoomSliderPosition(settings->zoom()), true);
    // A factor of 1.0 shows as 100, and 0.25 as 25; setZoomDoubleSpinBox divides by the same 100.
    setWidgetValue(zoomDoubleSpinBox, double(settings->zoom()) * 100.0, true);
    setWidgetValue(fitViewToolButton, settings->fitView(), true);
    // The comparison is exact: a button goes grey at the very end of the range, and a rotation
    // just short of it still allows one more step.
    rotateMinusToolButton->setEnabled(r != -pi);
    rotatePlusToolButton->setEnabled(r != pi);
}

// Without preferences the two marks stay as they were; they are not cleared.
void QCanvasViewToolbarWidget::refreshPreferences() {
    if (CanvasPreferences* preferences = canvasPreferences()) {
        setWidgetValue(m_showLayerBoundariesAction, preferences->showLayerBoundaries(), true);
        setWidgetValue(m_showRulersAction, preferences->showRulers(), true);
    }
}

// Applies what the rules return for the current width. Two parts of the answer can mean "leave it
// alone": a negative spacing, and labelsSet being false. In those cases the earlier spacing or
// label visibility stays in force.
void QCanvasViewToolbarWidget::applyWidthLayout() {
    const ToolbarWidthLayout l = toolbarWidthLayout(width(), paintOnlyProduct());
    if (l.spacing >= 0) horizontalLayout->setSpacing(l.spacing);
    rotateHorizontalSlider->setVisible(l.rotateSlider);
    zoomHorizontalSlider->setVisible(l.zoomSlider);
    rotateDoubleSpinBox->setVisible(l.rotateSpinBox);
    // The spin box and its reset button are styled as a joined pair, so they share one flag; a
    // lone half would show squared corners next to nothing.
    rotateResetToolButton->setVisible(l.rotateSpinBox);
    // l.labels counts only when labelsSet is true, so its value must not be used outside this
    // condition.
    if (l.labelsSet)
        for (QLabel* label :
             {viewLabel, onionskinLabel, lightboxLabel, gridsLabel, maskLabel, overlaysLabel, rotateLabel, zoomLabel})
            label->setVisible(l.labels);
}

// Lets other code show the fit state without changing the view: the button is connected through
// released, which setChecked doesn't emit, so no slot runs. The event is recorded whichever state
// is passed.
void QCanvasViewToolbarWidget::setFitViewChecked(bool checked) {
    recordToolbar("FitView");
    fitViewToolButton->setChecked(checked);
}

// ---- View mode, zoom, rotation, fit ---------------------------------------------------

void QCanvasViewToolbarWidget::setViewMode(int mode, const char* event) {
    // Recording comes before the guards, so a pick is logged even when there is no view to switch.
    recordToolbar(event);
    QWorkspaceWidget* workspace = workspaceWidget();
    QCanvasViewWidget* canvasView = canvasViewWidget();
    if (!workspace || !workspace->workspaceGL() || !canvasView) return;
    canvasView->setMode(mode, false);
    // Qt has toggled the clicked item by now, so picking the current mode again would leave it
    // unchecked; setting all three puts this right. The button's text and icon and the visible
    // groups aren't handled here but in fullRefresh.
    setWidgetValue(m_viewModeDefaultAction, mode == Default, true);
    setWidgetValue(m_viewModeSplitAction, mode == Split, true);
    setWidgetValue(m_viewModePlaybackAction, mode == Playback, true);
    if (Application* app = Application::current()) app->updateCurrentLayer();
}

void QCanvasViewToolbarWidget::setViewModeDefaultAction() { setViewMode(Default, "ModeDefault"); }
void QCanvasViewToolbarWidget::setViewModeSplitAction() { setViewMode(Split, "ModeSplit"); }
void QCanvasViewToolbarWidget::setViewModePlaybackAction() { setViewMode(Playback, "ModePlayback"); }

// The spin box holds percent and the settings a factor, so 250 is stored as 2.5. Spin boxes and
// sliders record no event, unlike the buttons, and one drag of a slider can run its slot many
// times.
void QCanvasViewToolbarWidget::setZoomDoubleSpinBox(double value) {
    if (CanvasGLSettings* s = viewSettings()) s->setZoom(float(value / 100.0), true);
    refreshView(true);
}

// zoomFromSliderPosition must stay the counterpart of zoomSliderPosition, which the refresh uses.
// If the two drifted apart, the handle would jump to another spot after each move, because
// refreshView places it again from the stored zoom.
void QCanvasViewToolbarWidget::setZoomHorizontalSlider(int value) {
    if (CanvasGLSettings* s = viewSettings()) s->setZoom(zoomFromSliderPosition(value), true);
    refreshView(true);
}

void QCanvasViewToolbarWidget::setZoomResetToolButton() {
    recordToolbar("ZoomReset");
    if (CanvasGLSettings* s = viewSettings()) s->setZoom(1.0f, true);
    refreshView(true);
}

// The size of a step is up to the settings; the toolbar passes no amount and learns the new zoom
// from the refresh.
void QCanvasViewToolbarWidget::setZoomOutPushButtonPushButton() {
    recordToolbar("ZoomOut");
    if (CanvasGLSettings* s = viewSettings()) s->zoomOut();
    refreshView(true);
}

void QCanvasViewToolbarWidget::setZoomInPushButtonPushButton() {
    recordToolbar("ZoomIn");
    if (CanvasGLSettings* s = viewSettings()) s->zoomIn();
    refreshView(true);
}

void QCanvasViewToolbarWidget::setFitViewPushButtonPushButton() {
    recordToolbar("FitView");
    if (CanvasGLSettings* s = viewSettings()) s->setFitView(true);
    refreshView(true);
}

void QCanvasViewToolbarWidget::setRotateDoubleSpinBox(double value) {
    CanvasGLSettings* s = viewSettings();
    if (!s) return;
    const float n = rotationFromDegrees(value);
    // An unchanged angle ends here, without a redraw. Both sides are compared in the stored unit,
    // after the conversion from degrees.
    if (n == s->rotate()) return;
    // The pan is turned by the difference between new and old angle, so it must be computed before
    // the next line overwrites the old one; afterwards the difference would be zero. Going from 30
    // to 45 degrees turns the pan by 15.
    s->pan() = rotatePan(s->pan(), n - s->rotate());
    s->rotate() = n;
    refreshView(true);
}

// rotate() gives access to the stored value itself, so the assignment writes straight into the
// settings with no setter in between. Nothing else hears of it, which is why refreshView has to
// follow.
void QCanvasViewToolbarWidget::setRotateHorizontalSlider(int value) {
    if (CanvasGLSettings* s = viewSettings()) s->rotate() = rotationFromSliderPosition(value);
    refreshView(true);
}

void QCanvasViewToolbarWidget::setRotateResetToolButton() {
    recordToolbar("RotateReset");
    if (CanvasGLSettings* s = viewSettings()) s->rotate() = 0.0f;
    refreshView(true);
}

// The flag gives the direction, false for minus and true for plus. The refresh that follows greys
// the button out once the rotation has reached the end of its range.
void QCanvasViewToolbarWidget::setRotateMinusToolButton() {
    recordToolbar("RotateMinus");
    if (CanvasGLSettings* s = viewSettings()) s->rotate() = rotateStep(s->rotate(), false);
    refreshView(true);
}

void QCanvasViewToolbarWidget::setRotatePlusToolButton() {
    recordToolbar("RotatePlus");
    if (CanvasGLSettings* s = viewSettings()) s->rotate() = rotateStep(s->rotate(), true);
    refreshView(true);
}

// ---- Onion skin, light box, grids, selection mask ----------------------------------

void QCanvasViewToolbarWidget::toggleViewSetting(const char* event, bool (*get)(const CanvasGLSettings&),
                                                 void (*set)(CanvasGLSettings&, bool), bool setPanelAgain) {
    // The shared path of the onion skin, light box and grid buttons. The accessors are plain
    // function pointers, so the lambdas passed in can't capture anything and must work on the
    // settings they are given.
    recordToolbar(event);
    QWorkspaceWidget* workspace = workspaceWidget();
    CanvasGLSettings* s = viewSettings();
    if (!workspace || !s) return;
    set(*s, !get(*s));
    // Setting the panel again loads the neighbours the onion skin now shows.
    if (setPanelAgain) workspace->setPanel(std::shared_ptr<Panel>(workspace->panel()), true, false, false, false);
    // The new value was derived from the stored one, not from the button, whose own check state Qt
    // may have flipped already. The updateUI in here then makes the button agree with the
    // settings.
    refreshView(false);
}

// The final true asks for the panel to be set again after the flag has changed; in the other order
// the panel would load with the old setting.
void QCanvasViewToolbarWidget::setOnionskinPrevToolButton() {
    toggleViewSetting(
        "OnionskinPrev", [](const CanvasGLSettings& s) { return s.showOnionPrev(); },
        [](CanvasGLSettings& s, bool v) { s.setShowOnionPrev(v); }, true);
}

void QCanvasViewToolbarWidget::setOnionskinNextToolButton() {
    toggleViewSetting(
        "OnionskinNext", [](const CanvasGLSettings& s) { return s.showOnionNext(); },
        [](CanvasGLSettings& s, bool v) { s.setShowOnionNext(v); }, true);
}

// The light box passes false, as do the grids: they change how the view is drawn and need no
// neighbouring panels, so a redraw is enough.
void QCanvasViewToolbarWidget::setLightboxToolButton() {
    toggleViewSetting(
        "Lightbox", [](const CanvasGLSettings& s) { return s.showLightBox(); },
        [](CanvasGLSettings& s, bool v) { s.setShowLightBox(v); }, false);
}

void QCanvasViewToolbarWidget::setGridsToolButton() {
    toggleViewSetting(
        "Grids", [](const CanvasGLSettings& s) { return s.showGrids(); },
        [](CanvasGLSettings& s, bool v) { s.setShowGrids(v); }, false);
}

// Doesn't go through toggleViewSetting because the tools have to be completed between the
// workspace check and the change of the flag.
void QCanvasViewToolbarWidget::setQuickMaskToolButton() {
    recordToolbar("QuickMask");
    QWorkspaceWidget* workspace = workspaceWidget();
    if (!workspace) return;
    // A pending transform or text edit is finished before the display changes.
    workspace->completeTools(true);
    // The tools are finished even when there are no view settings; then only this step is skipped
    // and the refresh still runs.
    if (CanvasGLSettings* s = viewSettings()) s->setShowQuickMask(!s->showQuickMask());
    refreshView(false);
}

void QCanvasViewToolbarWidget::setClearMaskToolButton() {
    recordToolbar("ClearMask");
    QWorkspaceWidget* workspace = workspaceWidget();
    if (!workspace) return;
    workspace->completeTools(true);
    // The deselection runs as a workspace command instead of a direct write, and names its target
    // by the current panel's uuid. With no project there is no panel to name, so nothing runs
    // beyond finishing the tools.
    if (Project* p = project()) workspace->runCommand(new DeselectSelectionCommand(p->currentPanelUuid()), "");
}

void QCanvasViewToolbarWidget::setMaskSettingsAction() {
    recordToolbar("MaskSettings");
    CanvasPreferences* preferences = canvasPreferences();
    const auto& dialog = canvasViewChromeHooks().quickMaskSettingsDialog;
    // The order of the tests matters: the hook is called last, after it is known to be set and the
    // preferences to exist. It receives the preferences by reference, and a false result skips the
    // redraw.
    if (!preferences || !dialog || !dialog(*preferences)) return;
    if (QWorkspaceWidget* workspace = workspaceWidget()) workspace->updateViewport(false);
}

// ---- Overlays, guides, rulers, layer boundaries -------------------------------------

void QCanvasViewToolbarWidget::changeProjectFlags(const char* event,
                                                  const std::function<void(ProjectSettings&)>& change) {
    // The common path for changes to overlays and guides. The guards come before the undo point,
    // so a click that can't change anything leaves no empty step in the history.
    recordToolbar(event);
    QWorkspaceWidget* workspace = workspaceWidget();
    Project* p = project();
    if (!workspace || !p || !p->settings()) return;
    // The undo point is added while the settings still hold the old values; after change has run
    // there would be nothing left to go back to.
    UndoPoints::addProjectCanvasViewSettingsUndoPoint(*workspace, std::string());
    change(*p->settings());
    refreshView(false);
}

namespace {
// Has to cover the same seven flags as the overlay items in the menu. A flag left out here would
// keep its value when the user picks show all or hide all.
void setOverlays(ProjectSettings& s, bool v) {
    s.setShowPanelName(v);
    s.setShowPanelTimeCode(v);
    s.setShowPanelFocalLength(v);
    s.setShowPanelDialogue(v);
    s.setShowPanelAction(v);
    s.setShowPanelCamera(v);
    s.setShowPanelTagColor(v);
}
// The counterpart for the three guide flags. Overlays and guides are kept apart so that hiding one
// set leaves the other as it is.
void setGuides(ProjectSettings& s, bool v) {
    s.setShowActionSafeRegion(v);
    s.setShowTitleSafeRegion(v);
    s.setShowCanvasOrigin(v);
}
} // namespace

// Sets the flags whatever they were, so picking it with everything already shown still adds an
// undo point.
void QCanvasViewToolbarWidget::setShowAllOverlaysAction() {
    changeProjectFlags("ShowAllOverlays", [](ProjectSettings& s) { setOverlays(s, true); });
}
void QCanvasViewToolbarWidget::setHideAllOverlaysAction() {
    changeProjectFlags("HideAllOverlays", [](ProjectSettings& s) { setOverlays(s, false); });
}
// The single entries invert the stored flag and don't look at the menu item's check mark. Even if
// the mark were out of date, a pick would flip the real setting, and the refresh would then
// correct the mark. Each pick is its own undo step.
void QCanvasViewToolbarWidget::setShowPanelNameAction() {
    changeProjectFlags("ShowPanelName", [](ProjectSettings& s) { s.setShowPanelName(!s.showPanelName()); });
}
void QCanvasViewToolbarWidget::setShowPanelTimeCodeAction() {
    changeProjectFlags("ShowPanelTimeCode", [](ProjectSettings& s) { s.setShowPanelTimeCode(!s.showPanelTimeCode()); });
}
void QCanvasViewToolbarWidget::setShowPanelFocalLengthAction() {
    changeProjectFlags("ShowPanelFocalLength",
                       [](ProjectSettings& s) { s.setShowPanelFocalLength(!s.showPanelFocalLength()); });
}
void QCanvasViewToolbarWidget::setShowPanelDialogueAction() {
    changeProjectFlags("ShowPanelDialogue", [](ProjectSettings& s) { s.setShowPanelDialogue(!s.showPanelDialogue()); });
}
void QCanvasViewToolbarWidget::setShowPanelActionAction() {
    changeProjectFlags("ShowPanelAction", [](ProjectSettings& s) { s.setShowPanelAction(!s.showPanelAction()); });
}
void QCanvasViewToolbarWidget::setShowPanelCameraAction() {
    changeProjectFlags("ShowPanelCamera", [](ProjectSettings& s) { s.setShowPanelCamera(!s.showPanelCamera()); });
}
void QCanvasViewToolbarWidget::setShowPanelTagColorAction() {
    changeProjectFlags("ShowPanelTagColor", [](ProjectSettings& s) { s.setShowPanelTagColor(!s.showPanelTagColor()); });
}
// One call changes the three guide flags behind a single undo point, so one undo brings back the
// mix that was set before.
void QCanvasViewToolbarWidget::setShowAllGuidesAction() {
    changeProjectFlags("ShowAllGuides", [](ProjectSettings& s) { setGuides(s, true); });
}
void QCanvasViewToolbarWidget::setHideAllGuidesAction() {
    changeProjectFlags("HideAllGuides", [](ProjectSettings& s) { setGuides(s, false); });
}
void QCanvasViewToolbarWidget::setShowCanvasOriginAction() {
    changeProjectFlags("ShowCanvasOrigin", [](ProjectSettings& s) { s.setShowCanvasOrigin(!s.showCanvasOrigin()); });
}
void QCanvasViewToolbarWidget::setShowActionSafeRegionAction() {
    changeProjectFlags("ShowActionSafeRegion",
                       [](ProjectSettings& s) { s.setShowActionSafeRegion(!s.showActionSafeRegion()); });
}
void QCanvasViewToolbarWidget::setShowTitleSafeRegionAction() {
    changeProjectFlags("ShowTitleSafeRegion",
                       [](ProjectSettings& s) { s.setShowTitleSafeRegion(!s.showTitleSafeRegion()); });
}

// Overlays and guides share one dialog hook and differ in the number passed, 0 here and 1 for the
// guides. If the hook isn't set, the pick is just recorded. No refresh follows here, so the
// toolbar doesn't act on what the dialog did.
void QCanvasViewToolbarWidget::setPanelOverlaysSettingsAction() {
    recordToolbar("PanelOverlaysSettings");
    if (const auto& dialog = canvasViewChromeHooks().overlaysGuidesDialog) dialog(0);
}

void QCanvasViewToolbarWidget::setPanelGuidesSettingsAction() {
    recordToolbar("PanelGuidesSettings");
    if (const auto& dialog = canvasViewChromeHooks().overlaysGuidesDialog) dialog(1);
}

// Rulers are a preference, not part of the project, so no undo point is added. updateUI isn't
// called either: Qt has already flipped the mark on the click, and the next refresh reads it from
// the preferences.
void QCanvasViewToolbarWidget::setShowRulersAction() {
    recordToolbar("Rulers");
    if (CanvasPreferences* p = canvasPreferences()) p->setShowRulers(!p->showRulers());
    if (QWorkspaceWidget* workspace = workspaceWidget()) workspace->updateViewport(false);
}

// Works like the rulers entry: the stored preference is inverted and the viewport redrawn. Without
// preferences nothing is stored, though the redraw still takes place.
void QCanvasViewToolbarWidget::setShowLayerBoundariesAction() {
    recordToolbar("LayerBoundaries");
    if (CanvasPreferences* p = canvasPreferences()) p->setShowLayerBoundaries(!p->showLayerBoundaries());
    if (QWorkspaceWidget* workspace = workspaceWidget()) workspace->updateViewport(false);
}
