// The canvas view's pointer handlers and wheel: the current tool gets each
// press, move, release and double click, after the split grid's picking,
// selecting, renaming and adding of panels.
#include "Application.h"
#include "ApplicationPreferences.h"
#include "BrushPreset.h"
#include "Canvas.h"
#include "CanvasPointerRules.h"
#include "CanvasViewRules.h"
#include "CanvasToolsSettings.h"
#include "CustomCursors.h"
#include "DrawGLCanvas.h"
#include "DrawGLCanvasInfoOverlays.h"
#include "Layer.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectSettings.h"
#include "QCanvasGLWidget.h"
#include "QCanvasGLWidgetAccess.h"
#include "QProjectPanelManager.h"
#include "QWorkspaceWidget.h"
#include "QuillCoreStreams.h"
#include "UI/Dialogs/QRenamePanelDialog.h"
#include "WinPointerEventHandler.h"
#include "WinTabEventHandler.h"
#include "WorkspaceGL.h"
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>
#include <cmath>
#include <ostream>

namespace {
using namespace canvasview;
using namespace CanvasPointerRules;

// The panel name's label sits at the cell's picture, inside its card's
// margin, where the split view draws it.
bool splitLabelContains(DrawGLCanvasInfoOverlays* overlays, const SplitCell& cell, const G3D::Vector2& pos) {
    // The label's rectangle is measured from the picture's own corner, so it is moved by that
    // corner before the hit test. When there is no overlay object, or it reports no size, nothing
    // is hit.
    G3D::Rect2D label;
    if (!overlays || !overlays->getOverlaySize(label)) return false;
    // The card is laid out from the cell with the same scale of 1.0 that setCellFrame uses. The
    // two must agree, or the clickable label drifts away from the frame the panel is fitted into.
    const CanvasViewRules::Box picture =
        CanvasViewRules::splitCard(CanvasViewRules::SplitPane{int(cell.rect.x0()), int(cell.rect.y0()),
                                                              int(cell.rect.width()), int(cell.rect.height())},
                                   1.0f)
            .picture;
    return (label + G3D::Vector2(float(picture.x), float(picture.y))).contains(pos);
}

// Without tool settings this gives None, so callers can compare the mode without a null check of
// their own.
CanvasToolMode toolMode() {
    std::shared_ptr<CanvasToolsSettings> tools = toolSettings();
    return tools ? tools->currentTool() : CanvasToolMode::None;
}

// A panel whose canvas is not loaded still gets a frame, from the size the panel itself reports.
void canvasSize(Panel& panel, int& width, int& height) {
    Canvas* canvas = panel.canvasLoaded() ? panel.canvas(false) : nullptr;
    width = canvas ? canvas->width() : int(panel.canvasWidth());
    height = canvas ? canvas->height() : int(panel.canvasHeight());
}

// The pointer is borrowed from the preferences object and may be null, so callers look it up again
// for each event and test it.
const CanvasPreferences* canvasPreferences() {
    const ApplicationPreferences* p = preferences();
    return p ? p->canvas().get() : nullptr;
}
} // namespace

// ---- Frames ---------------------------------------------------------------------------

void QCanvasGLWidget::setCellFrame(CanvasGLSettings& settings, int column, int row,
                                   const std::shared_ptr<Panel>& panel) const {
    // The settings are the view's shared ones, so a caller that frames a cell has to put the whole
    // view back with setFullViewFrame when it is done.
    const int n = splitColumns();
    if (n < 1) return;
    // The grid has as many rows as columns, and the division drops the remainder: a view 1000
    // pixels wide with 3 columns has cells of 333, which leaves one pixel at the right outside the
    // grid.
    const int cw = m_pixelWidth / n, ch = m_pixelHeight / n;
    // The panel is fitted into the card's picture, as the grid draws it.
    const CanvasViewRules::Box picture =
        CanvasViewRules::splitCard(CanvasViewRules::SplitPane{column * cw, row * ch, cw, ch}, 1.0f).picture;
    // Offset and size describe the picture within the view, while the view size below stays that
    // of the whole surface. Pointer positions stay relative to the whole view, and the offset ties
    // them to the cell.
    settings.setViewOffsetX(picture.x);
    settings.setViewOffsetY(picture.y);
    settings.setWidth(picture.width);
    settings.setHeight(picture.height);
    settings.setViewSizeX(m_pixelWidth);
    settings.setViewSizeY(m_pixelHeight);
    // The fit comes last because it depends on the width and height just set. An empty cell is
    // fitted with a canvas size of 0 by 0.
    int w = 0, h = 0;
    if (panel) canvasSize(*panel, w, h);
    settings.updateFitView(w, h);
}

// Undoes the offset and size that setCellFrame wrote. It leaves zoom, pan and fit alone, so the
// zoom fitted to a cell is not put back here.
void QCanvasGLWidget::setFullViewFrame(CanvasGLSettings& settings) const {
    settings.setViewOffsetX(0);
    settings.setViewOffsetY(0);
    settings.setWidth(m_pixelWidth);
    settings.setHeight(m_pixelHeight);
}

// The canvas is flagged for refresh and the full frame is set before the repaint is asked for, so
// that the repaint finds both in place.
void QCanvasGLWidget::viewChanged() {
    std::shared_ptr<Panel> panel = currentPanel();
    setMasksNeedRebuild(panel ? panel->uuid() : std::string());
    WorkspaceGL* gl = workspaceGL();
    if (gl && gl->drawGLCanvas()) gl->drawGLCanvas()->setNeedsRefresh();
    if (CanvasGLSettings* settings = viewSettings()) setFullViewFrame(*settings);
    updateGL();
    if (QWorkspaceWidget* ws = workspace()) ws->updateUI();
}

// ---- Press ------------------------------------------------------------------------------

bool QCanvasGLWidget::splitViewPress() {
    // Returns true when the press is used up here and must not reach the tool. A missing project
    // or missing settings also counts as used up.
    Project* project = currentProject();
    QWorkspaceWidget* ws = workspace();
    CanvasGLSettings* settings = viewSettings();
    if (!project || !settings) return true;
    const int n = splitColumns();
    const G3D::Vector2& pos = input()->curentMousePos();
    const auto& panels = project->panels();
    const int count = int(panels.size());
    bool ends = false;
    for (const SplitCell& cell : splitCellsAt(n, m_pixelWidth, m_pixelHeight, pos)) {
        // The index depends on how far the grid is scrolled and may lie outside the panel list,
        // hence the range check before it is used. With 5 panels, index 5 is the adding cell, and
        // index 6 is an empty cell that only ends the press.
        const int i = splitCellPanelIndex(m_splitPanelOffsetIdx, count, n, cell.column, cell.row);
        bool consumed = false;
        std::shared_ptr<Panel> p = i >= 0 && i < count ? panels[size_t(i)] : nullptr;
        if (i == count && count > 0) {
            // The first empty cell after the last panel adds a panel.
            Application* app = Application::current();
            auto* manager = app ? dynamic_cast<QProjectPanelManager*>(app->projectPanelManager()) : nullptr;
            // The new panel goes in relative to the last one, which is why the branch needs a
            // count above zero: back() on an empty list is undefined.
            if (manager && panels.back()) manager->newPanel(panels.back(), PanelIncrement(0), true, true, true);
            consumed = true;
        } else if (p && ws) {
            const std::map<std::string, bool>& selected = project->currentSelectedPanelsUuids();
            // The hit box is scaled by the screen's pixel ratio, because the cell and the pointer
            // are in device pixels.
            if (inSelectionBox(cell.rect, pos, float(screen() ? screen()->devicePixelRatio() : 1.0))) {
                const PanelToggle toggle = togglePanelSelection(selected, project->selectedPanelsUuids(), p->uuid(),
                                                                project->currentPanelUuid());
                // An empty result is not applied, so this press cannot leave the project with no
                // panel selected. It still counts as consumed, and the tool does not see it.
                if (!toggle.selected.empty()) {
                    // One listed panel with an unloaded canvas is enough to turn the last argument
                    // of setCurrentPanels on. A uuid the project does not find is passed over.
                    bool allLoaded = true;
                    for (const std::string& uuid : toggle.selected) {
                        std::shared_ptr<Panel> listed = project->panel(uuid);
                        if (listed && !listed->canvasLoaded()) allLoaded = false;
                    }
                    ws->setCurrentPanels(toggle.selected, toggle.current, true, false, true, !allLoaded);
                }
                consumed = true;
            } else {
                // A press on the name selects that panel alone, whatever was selected before, and
                // is kept from the tool.
                if (splitLabelContains(m_drawInfoOverlays.get(), cell, pos)) {
                    ws->setCurrentPanels(std::vector<std::string>{p->uuid()}, p->uuid(), true, false, true,
                                         !p->canvasLoaded());
                    consumed = true;
                }
            }
        }
        // Moves and the release map the pointer through this cell, even once the pointer has left
        // it, so a stroke stays in the panel where it began.
        m_pressSplitColumn = cell.column;
        m_pressSplitRow = cell.row;
        // The cell's frame is left in place on return: mousePressEvent hands the press to the tool
        // under it and only then restores the whole view.
        setCellFrame(*settings, cell.column, cell.row, p);
        if (!p || consumed) {
            ends = true;
            continue;
        }
        // The pressed cell's panel becomes current for the tool.
        const std::map<std::string, bool>& selected = project->currentSelectedPanelsUuids();
        // The map can hold a panel with the value false, so being listed is not enough to count as
        // selected.
        auto it = selected.find(p->uuid());
        const bool isSelected = it != selected.end() && it->second;
        if (!isSelected) {
            // Tools are completed while the old panel is still the project's current one, so that
            // unfinished work ends on the panel it was begun on. The pending flag leaves telling
            // the workspace about the new panel to the release.
            if (ws) ws->completeTools(true);
            m_panelSelectionPending = true;
            project->setCurrentPanelUuid(p->uuid(), false, true);
        } else if (project->currentPanelUuid() != p->uuid()) {
            if (ws) ws->completeTools(true);
            m_panelSelectionPending = true;
            project->setCurrentPanelUuid(p->uuid(), false, false);
        }
    }
    return ends;
}

void QCanvasGLWidget::mousePressEvent() {
    // The position comes from the input object and not from an event, which lets
    // mouseDoubleClickEvent call this handler directly for a further press.
    const G3D::Vector2& pos = input()->curentMousePos();
    *out << "QCanvasGLWidget::mousePressEvent" << std::endl;
    *out << "mousePressEvent " << geometry().width() << " " << pos.x << " " << m_pixelWidth << std::endl;
    // The edges are exclusive: in a view 800 pixels wide, x = 799 is handled and x = 800 is
    // dropped. This comes first, so a dropped press does not pause the auto save.
    if (pos.x >= float(m_pixelWidth) || pos.y >= float(m_pixelHeight)) return;
    QWorkspaceWidget* ws = workspace();
    // The timer stays paused for the length of the gesture; mouseReleaseEvent continues it, also
    // after a press that the split grid used up.
    if (ws) ws->pauseAutoSaveTimer();
    CanvasGLSettings* settings = viewSettings();
    if (inSplitView() && splitViewPress()) {
        if (settings) setFullViewFrame(*settings);
        return;
    }
    std::shared_ptr<CanvasToolsSettings> tools = toolSettings();
    if (!tools || !settings) return;
    // In the split view the tool runs under the pressed cell's frame, so the full frame must not
    // be restored before this call.
    if (CanvasToolBase* tool = currentToolObject()) tool->press(toolEvent());
    setFullViewFrame(*settings);
}

// ---- Move -------------------------------------------------------------------------------

void QCanvasGLWidget::mouseMoveEvent() {
    // The frame count is kept to tell, at the end, whether handling this move has already painted
    // the view.
    const int paintsBefore = m_frames;
    const ApplicationPreferences* prefs = preferences();
    const bool buffing = prefs && prefs->tabletDriverSampleBuffing() == 1;
    if (wintabHandler()) wintabHandler()->setUseHistory(buffing);
    if (pointerHandler()) pointerHandler()->setUseHistory(buffing);
    CanvasGLSettings* settings = viewSettings();
    std::shared_ptr<Panel> panel = currentPanel();
    std::shared_ptr<CanvasToolsSettings> tools = toolSettings();
    const bool single = !inSplitView();
    // The values -1 mean that no cell has been pressed yet. The release does not reset them, so
    // moves with no button down still go through the last pressed cell.
    if (!single && settings && m_pressSplitColumn != -1 && m_pressSplitRow != -1)
        setCellFrame(*settings, m_pressSplitColumn, m_pressSplitRow, panel);
    CanvasToolBase* tool = currentToolObject();

    // Cleared on each move before the tool is asked, so that the strength of an earlier tool does
    // not linger under one that reports none.
    setStabilisation(0);
    if (const int stabilisation = tool ? tool->stabilisation() : 0) setStabilisation(stabilisation);

    const ViewportInputBase& in = *input();
    // Enter and leave are worked out from the pointer's position. m_mouseInside makes each fire
    // once per crossing, and since one position cannot pass both tests, a single move raises at
    // most one of them.
    const G3D::Rect2D surface = G3D::Rect2D::xywh(0, 0, float(viewportWidth()), float(viewportHeight()));
    if (!m_mouseInside && surface.contains(in.curentMousePos())) {
        m_mouseInside = true;
        *out << "QCanvasGLWidget::mouseMoveEvent  ENTER!" << std::endl;
        enterEvent();
    }
    if (m_mouseInside && !surface.contains(in.curentMousePos())) {
        m_mouseInside = false;
        *out << "QCanvasGLWidget::mouseMoveEvent  LEAVE!" << std::endl;
        leaveEvent();
    }

    Canvas* canvas = panel && panel->canvasLoaded() ? panel->canvas(false) : nullptr;
    if (canvas && settings && tools && tool) tool->move(toolEvent());
    // The rulers' pointer marks follow the pointer even when nothing else repaints.
    const CanvasPreferences* canvasPrefs = canvasPreferences();
    if (single && m_frames == paintsBefore && canvasPrefs && canvasPrefs->showRulers()) updateGL();
    if (settings) setFullViewFrame(*settings);
}

// ---- Release ----------------------------------------------------------------------------

void QCanvasGLWidget::mouseReleaseEvent() {
    QWorkspaceWidget* ws = workspace();
    Project* project = currentProject();
    if (m_panelSelectionPending) {
        // Cleared before the call, so that a release arriving while the workspace switches panels
        // does not switch them again.
        m_panelSelectionPending = false;
        if (ws && project)
            ws->setCurrentPanels(project->selectedPanelsUuids(), project->currentPanelUuid(), true, false, true, false);
    }
    if (ws) ws->continueAutoSaveTimer();
    // The pointer was let go outside the view, so a cursor is popped here.
    if (!m_mouseInside)
        if (std::shared_ptr<CustomCursors> c = cursors()) c->popCursor();
    CanvasGLSettings* settings = viewSettings();
    // Read only after setCurrentPanels above, which may have changed the current panel. The tool
    // then gets its release under the frame of the cell that was pressed.
    std::shared_ptr<Panel> panel = currentPanel();
    if (inSplitView() && settings && m_pressSplitColumn != -1 && m_pressSplitRow != -1)
        setCellFrame(*settings, m_pressSplitColumn, m_pressSplitRow, panel);
    if (panel && panel->canvasLoaded() && panel->canvas(false))
        if (CanvasToolBase* tool = currentToolObject()) tool->release(toolEvent());
    if (settings) setFullViewFrame(*settings);
}

// ---- Double click -----------------------------------------------------------------------

void QCanvasGLWidget::mouseDoubleClickEvent() {
    std::shared_ptr<Panel> panel = currentPanel();
    CanvasGLSettings* settings = viewSettings();
    std::shared_ptr<CanvasToolsSettings> tools = toolSettings();
    if (!settings || !tools) return;
    const G3D::Vector2& pos = input()->curentMousePos();
    if (inSplitView()) {
        for (const SplitCell& cell : splitCellsAt(splitColumns(), m_pixelWidth, m_pixelHeight, pos)) {
            // The renamed panel is the current one, not one looked up from the cell; it matches
            // because a press on a label has already asked for that cell's panel to become
            // current.
            if (panel && splitLabelContains(m_drawInfoOverlays.get(), cell, pos)) {
                *out << "Panel Rename Title " << panel->name() << std::endl;
                Application* app = Application::current();
                auto* manager = app ? dynamic_cast<QProjectPanelManager*>(app->projectPanelManager()) : nullptr;
                if (!manager || !currentProject()) return;
                QRenamePanelDialog dialog(nullptr, QString::fromStdString(panel->name()));
                dialog.setModal(true);
                // The dialog runs its own event loop, during which the current panel may change;
                // the local shared pointer keeps this one alive for the rename. A runner, when
                // set, takes the place of exec.
                const int result = m_renameDialogRunner ? m_renameDialogRunner(dialog) : dialog.exec();
                if (result == QDialog::Accepted)
                    manager->renamePanel(panel->uuid(), dialog.panelName().toStdString(), false);
            }
            setCellFrame(*settings, cell.column, cell.row, panel);
        }
    }
    Canvas* canvas = panel ? panel->canvas(false) : nullptr;
    if (canvas) {
        // A double click that is not the tool's own is one more press.
        CanvasToolBase* tool = currentToolObject();
        // In the split view this repeats the whole press, picking included, and the press sets its
        // own cell frame.
        if (!tool || !tool->doubleClick(toolEvent())) mousePressEvent();
    }
    setFullViewFrame(*settings);
}

// ---- Wheel ------------------------------------------------------------------------------

void QCanvasGLWidget::wheelEvent(QWheelEvent* event) {
    const CanvasPreferences* prefs = canvasPreferences();
    CanvasGLSettings* settings = viewSettings();
    // Unaccepted, the event goes on to Qt.
    event->ignore();
    if (!prefs || !settings) return;
    const bool single = !inSplitView();
    const int singleMode = int(prefs->singleScrollWheelMode()), splitMode = int(prefs->splitScrollWheelMode());
    if (single && wheelDisabledInSingleView(singleMode, splitMode)) return;
    const ViewportInputBase& in = *input();
    // With a button held the wheel is ignored, so the canvas does not pan or zoom under a running
    // stroke or drag.
    if (in.mouseLeft() || in.mouseMiddle() || in.mouseRight()) return;
    // Rounded to the nearest pixel, so 10.6 becomes 11. The test below uses the window's size and
    // not m_pixelWidth, since Qt gives the position in the window's own units and not in device
    // pixels.
    const QPoint at(int(std::lround(event->position().x())), int(std::lround(event->position().y())));
    // The event position is the window's own: the window's rectangle at its origin.
    if (!QRect(QPoint(0, 0), geometry().size()).contains(at)) return;
    const QPoint pixels = event->pixelDelta(), angles = event->angleDelta();
    const G3D::Vector2 steps(float(wheelAngleStep(angles.x())), float(wheelAngleStep(angles.y())));
    const int mode = single ? singleMode : splitMode;
    WorkspaceGL* gl = workspaceGL();
    bool zoomed = false;
    // Pixel deltas win when the device sends them, as touchpads may; a plain wheel sends only
    // angles, which are turned into steps.
    const bool byPixels = !pixels.isNull();
    if (byPixels || !angles.isNull()) {
        const G3D::Vector2 delta = byPixels ? G3D::Vector2(float(pixels.x()), float(pixels.y())) : steps;
        if (mode == int(CanvasScrollWheelMode::Pan)) {
            settings->setFitView(false);
            // Pan is held in canvas units, so the delta is divided by the zoom: 30 pixels move it
            // by 15 at zoom 2 and by 60 at zoom 0.5. Fit is switched off first because the view is
            // now placed by hand.
            settings->pan() += delta / settings->zoom();
            if (gl && gl->drawGLCanvas()) gl->drawGLCanvas()->setNeedsRefresh();
        } else if (mode == int(CanvasScrollWheelMode::Zoom)) {
            settings->setFitView(false);
            // Only the vertical delta zooms. Unlike a pan, a zoom also marks the masks for
            // rebuilding.
            settings->setZoom(wheelZoom(settings->zoom(), delta.y), true);
            setMasksNeedRebuild(std::string());
            if (gl && gl->drawGLCanvas()) gl->drawGLCanvas()->setNeedsRefresh();
            zoomed = true;
        }
    }
    if (!single && splitMode == int(CanvasScrollWheelMode::PanelScroll)) {
        // The raw angle is used here, not the step: one usual notch of 120 gives 2400. Neither
        // branch above has acted, because the split mode is PanelScroll and so neither Pan nor
        // Zoom.
        const float h = byPixels ? float(pixels.y()) : float(angles.y()) * 20.0f;
        event->accept();
        QWorkspaceWidget* ws = workspace();
        Project* project = currentProject();
        if (h == 0 || !ws || !project) return;
        *out << "scrollY " << h << std::endl;
        // splitViewPress maps cells to panels through this same offset, so after a scroll a press
        // picks the panel now shown there. The current panel is then set again to itself, and the
        // return skips the repaint below.
        setSplitPanelOffsetIdx(panelScrollOffset(m_splitPanelOffsetIdx, h, int(project->panels().size())));
        ws->setPanel(ws->panel(), false, true, true, false);
        return;
    }
    updateGL();
    if (QWorkspaceWidget* ws = workspace()) ws->updateUI();
    // The painting tools get their cursor set again only after a zoom; a pan leaves it as it is.
    const CanvasToolMode tool = toolMode();
    if (zoomed && (tool == CanvasToolMode::Paint || tool == CanvasToolMode::Eraser))
        if (std::shared_ptr<CustomCursors> c = cursors()) c->setDefaultToolCursor();
    event->accept();
}
