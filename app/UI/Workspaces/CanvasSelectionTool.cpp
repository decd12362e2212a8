/*
 * Turns pointer gestures into selection commands for the rectangle, the lasso and the magic wand,
 * and moves an existing selection dragged from inside. A press sorts the gesture into a move or a
 * new outline and, for a plain outline, sets the shown selection aside. Moves update the offset or
 * the outline points, and the release runs the command. A polygon lasso instead stays open over
 * many presses until a double click, Return or Escape ends it. The selection set aside has to be
 * back on the canvas before a command runs, because the command records what it replaces.
 */
#include "CanvasSelectionTool.h"
#include "Canvas.h"
#include "CanvasGLSettings.h"
#include "CanvasOverlayGeometry.h"
#include "CanvasPointerRules.h"
#include "CanvasToolHost.h"
#include "CanvasToolsSettings.h"
#include "CustomCursors.h"
#include "FillLayerCommands.h"
#include "FillToolCommand.h"
#include "Layer.h"
#include "Panel.h"
#include "Project.h"
#include "SelectionCommands.h"
#include "SmartFillLayerCommand.h"
#include "TranslateCommands.h"
#include "ViewportInputBase.h"
#include "Workspace.h"
#include <Qt>
#include <cmath>

namespace {
using namespace CanvasPointerRules;

// A view point in whole canvas pixels.
G3D::Vector2 canvasPixel(const CanvasBaseSettings& settings, const Canvas& canvas, G3D::Vector2 p) {
    // Converts first and floors afterwards, so the result is a whole canvas pixel at any zoom.
    settings.viewportSpaceToCanvasSpace(canvas.width(), canvas.height(), p);
    return p.floor();
}

bool isSelectionTool(CanvasToolMode tool) {
    return tool == CanvasToolMode::SelectRectangle || tool == CanvasToolMode::SelectLasso ||
           tool == CanvasToolMode::SelectMagicWand;
}

void run(Workspace* ws, Command* command, const std::string& mergeKey) {
    // The shared pointer takes ownership of the raw command here, so callers pass a fresh new and
    // keep no pointer to delete. The workspace must not be null.
    ws->runCommand(std::shared_ptr<Command>(command), mergeKey);
}
} // namespace

// Tells whether a point lies on the selection, which decides between moving it and drawing a new
// outline. The mask's alpha is the measure: 128 and above is inside, 127 is outside. Any other
// selection mode has no hit.
bool CanvasSelectionTool::selectionHit(Canvas* canvas, const G3D::Vector2& viewPoint) const {
    CanvasGLSettings* settings = m_host.viewSettings();
    std::shared_ptr<Layer> mask = canvas ? canvas->getQuickMaskLayer() : nullptr;
    if (!settings || !mask || canvas->selectionMode() != CanvasSelectionMode::QuickMask) return false;
    const G3D::Vector2 p = canvasPixel(*settings, *canvas, viewPoint);
    // Refuses NaN and huge coordinates before the conversion to int below.
    if (!(std::fabs(p.x) < 1e8f) || !(std::fabs(p.y) < 1e8f)) return false;
    const unsigned char* pixel = mask->getPixel(int(p.x), int(p.y), false, false);
    return pixel && pixel[3] >= 128;
}

// Puts the selection set aside by begin back, once. A null saved layer means that nothing is set
// aside, and the canvas is left alone, so callers may call this freely. The saved state is dropped
// even without a canvas, so that a later gesture cannot bring back an old selection.
void CanvasSelectionTool::restoreSavedSelection(Canvas* canvas) {
    if (!m_savedQuickMaskLayer) return;
    if (canvas) {
        canvas->setSelectionMode(CanvasSelectionMode(m_savedSelectionMode));
        canvas->setQuickMaskLayer(m_savedQuickMaskLayer);
    }
    m_savedQuickMaskLayer.reset();
    m_savedSelectionMode = 0;
}

// Decides at the press what the whole gesture is. Without Alt or Shift, a press on the selection
// starts a move and any other one sets the selection aside for a new outline. With a modifier the
// selection stays shown and the outline is drawn along with it.
void CanvasSelectionTool::begin() {
    std::shared_ptr<Panel> panel = m_host.currentPanel();
    Canvas* canvas = panel ? panel->canvas(false) : nullptr;
    std::shared_ptr<CanvasToolsSettings> tools = m_host.tools();
    if (!canvas || !tools) return;
    const CanvasToolMode tool = tools->currentTool();
    const ViewportInputBase& in = *m_host.input();
    m_moveActive = false;
    // A new press ends the effect of an earlier cancel, or its release would be ignored too.
    m_gestureCancelled = false;
    if (!m_host.altHeld() && !m_host.shiftHeld()) {
        if (selectionHit(canvas, in.pressMousePos())) {
            m_moveActive = true;
            m_moveOffset = G3D::Vector2(0, 0);
            // The check for no points matters to the polygon: its later corners must not save the
            // empty layer put in below over the selection saved at the first corner. The magic
            // wand draws no outline and so sets nothing aside.
            m_maskDragLength = 0;
        } else if (tool != CanvasToolMode::SelectMagicWand && m_lassoPoints.empty()) {
            // The new outline shows alone while it is drawn; the old
            // selection waits to be put back before the command runs.
            m_savedSelectionMode = int(canvas->selectionMode());
            m_savedQuickMaskLayer = canvas->getQuickMaskLayer();
            canvas->setSelectionMode(CanvasSelectionMode::None);
            canvas->setQuickMaskLayer(std::make_shared<Layer>("Untitled Layer", LayerType::Bitmap));
        }
    }
    if (m_moveActive) return;
    const G3D::Vector2 press = in.pressMousePos().floor();
    if (tool == CanvasToolMode::SelectRectangle) {
        canvas->setSelectionMode(CanvasSelectionMode::QuickMask);
    } else if (tool == CanvasToolMode::SelectLasso) {
        if (tools->lassoSettings() == CanvasToolLassoMode::Freeform) {
            // Points left from an earlier outline must not join a freeform one, which lives for a
            // single drag.
            m_lassoPoints.clear();
            m_lassoPoints.push_back(press);
        } else {
            // The last point of a polygon is the loose end under the pointer, the ones before it
            // are fixed. The first press at A therefore stores A twice; presses at B and C make it
            // A, B, B and then A, B, C, C. The code that finishes the outline relies on this and
            // drops the last point.
            if (m_lassoPoints.empty()) m_lassoPoints.push_back(press);
            // A press on the corner just fixed adds none: the second press of
            // the double click that closes the outline lands there.
            const bool sameCorner =
                m_lassoPoints.size() >= 2 && (m_lassoPoints[m_lassoPoints.size() - 2] - press).length() <= 2.0f;
            if (sameCorner)
                m_lassoPoints.back() = press;
            else
                m_lassoPoints.push_back(press);
        }
        canvas->setSelectionMode(CanvasSelectionMode::QuickMask);
    }
}

// Follows the pointer, pressed or not: it advances a move, chooses the cursor and extends the
// outline. A running move returns early, so it never touches the lasso points.
void CanvasSelectionTool::update() {
    std::shared_ptr<Panel> panel = m_host.currentPanel();
    Canvas* canvas = panel ? panel->canvas(false) : nullptr;
    std::shared_ptr<CanvasToolsSettings> tools = m_host.tools();
    CanvasGLSettings* settings = m_host.viewSettings();
    if (!canvas || !tools || !settings) return;
    std::shared_ptr<CustomCursors> cursors = m_host.cursors();
    const ViewportInputBase& in = *m_host.input();
    if (m_moveActive) {
        if (m_host.mouseInside() && cursors && cursors->currentCursor() != 25) cursors->setSelectionTranslateCursor();
        // Each end is floored on its own, so the offset is in whole canvas pixels: a press at 10.7
        // and a pointer at 12.2 give 2.
        m_moveOffset =
            canvasPixel(*settings, *canvas, in.curentMousePos()) - canvasPixel(*settings, *canvas, in.pressMousePos());
        // The length of the path in view pixels, not the distance from the press, so it keeps
        // growing when the pointer turns back.
        m_maskDragLength += (in.curentMousePos() - in.prevMousePos()).length();
        m_host.repaint();
        return;
    }
    if (m_host.mouseInside() && cursors) {
        const bool active = canvas->getQuickMaskLayer() && canvas->selectionMode() == CanvasSelectionMode::QuickMask;
        // The choice mirrors begin: with a modifier held a press starts an outline even on the
        // selection, so the cursor does not offer a move there.
        if (m_host.altHeld() || m_host.shiftHeld()) {
            if (cursors->currentCursor() != 24) cursors->setCrossHairCursor();
        } else if (active) {
            if (selectionHit(canvas, in.curentMousePos())) {
                if (cursors->currentCursor() != 25) cursors->setSelectionTranslateCursor();
            } else if (cursors->currentCursor() != 24) {
                cursors->setCrossHairCursor();
            }
        }
    }
    // Repaint while the outline follows a pressed pointer, or when the
    // pressure crossed a whole step (the pen touched or lifted).
    auto repaintOnDrag = [&] {
        // Rounding up makes any pressure above 0 count as pressed, 0.2 as well as 1. The other
        // test cuts off the fraction, so a change from 0.2 to 0.6 asks for no repaint by itself.
        const bool moved = in.pressMousePos().floor() != in.curentMousePos().floor();
        if (moved && std::ceil(in.tabletPressure()) != 0)
            m_host.repaint();
        else if (int(in.tabletPressure()) != int(in.prevTabletPressure()))
            m_host.repaint();
    };
    const CanvasToolMode tool = tools->currentTool();
    if (tool == CanvasToolMode::SelectRectangle) {
        repaintOnDrag();
    } else if (tool == CanvasToolMode::SelectLasso) {
        const G3D::Vector2 p = in.curentMousePos().floor();
        if (tools->lassoSettings() == CanvasToolLassoMode::Freeform) {
            // A point is added only when the pointer reached another pixel, so resting in place
            // does not pile up equal points.
            if (!m_lassoPoints.empty() && m_lassoPoints.back() != p) m_lassoPoints.push_back(p);
            repaintOnDrag();
        } else {
            // Moves only the loose end; the fixed corners stay. This runs without a button held as
            // well, which draws the line from the last corner to the pointer.
            if (!m_lassoPoints.empty()) m_lassoPoints.back() = p;
            m_host.repaint();
        }
    }
}

// Closes the polygon on a double click. An outline too small to select counts as a click and
// removes the selection, if one is shown once the saved one is back.
void CanvasSelectionTool::completeLasso() {
    std::shared_ptr<Panel> panel = m_host.currentPanel();
    Canvas* canvas = panel ? panel->canvas(false) : nullptr;
    std::shared_ptr<CanvasToolsSettings> tools = m_host.tools();
    Workspace* ws = m_host.toolWorkspace();
    CanvasGLSettings* settings = m_host.viewSettings();
    if (!canvas || !tools || !ws || !settings || tools->currentTool() != CanvasToolMode::SelectLasso || m_moveActive ||
        tools->lassoSettings() != CanvasToolLassoMode::Polygonal || m_lassoPoints.empty())
        return;
    // Drops the loose end, so A, B, C, C becomes A, B, C. The guard above has made sure that the
    // list is not empty.
    m_lassoPoints.pop_back();
    // The command records the selection it replaces, so undo brings back
    // the one the first corner set aside.
    restoreSavedSelection(canvas);
    if (lassoSelects(m_lassoPoints, m_host.pixelRatio()))
        run(ws,
            new LassoSelectionCommand(panel->uuid(), m_lassoPoints,
                                      shapeSelectionOption(m_host.shiftHeld(), m_host.altHeld()), *settings),
            std::string());
    else if (canvas->selectionMode() != CanvasSelectionMode::None)
        run(ws, new DeselectSelectionCommand(panel->uuid()), std::string());
    m_lassoPoints.clear();
    m_host.setMasksNeedRebuild(panel->uuid());
    m_host.repaint();
}

// Drops an unfinished outline or move without running a command and puts the selection set aside
// back.
void CanvasSelectionTool::cancelPending() {
    std::shared_ptr<CanvasToolsSettings> tools = m_host.tools();
    // The button is still down, so a release will follow; the flag makes completeSelection ignore
    // it. This has to come before the early return below: a magic wand press leaves no points,
    // saved layer or move behind, yet its release must not select either.
    if (m_host.input()->mouseLeft() && tools && isSelectionTool(tools->currentTool())) m_gestureCancelled = true;
    if (m_lassoPoints.empty() && !m_savedQuickMaskLayer && !m_moveActive) return;
    std::shared_ptr<Panel> panel = m_host.currentPanel();
    Canvas* canvas = panel ? panel->canvas(false) : nullptr;
    m_lassoPoints.clear();
    m_moveActive = false;
    m_moveOffset = G3D::Vector2(0, 0);
    m_maskDragLength = 0;
    restoreSavedSelection(canvas);
    if (panel) m_host.setMasksNeedRebuild(panel->uuid());
    m_host.repaint();
}

// Finishes the gesture at the release. A move comes first, whatever the tool; after it the
// rectangle, the lasso and the magic wand each take their own branch.
void CanvasSelectionTool::completeSelection() {
    std::shared_ptr<Panel> panel = m_host.currentPanel();
    Canvas* canvas = panel ? panel->canvas(true) : nullptr;
    std::shared_ptr<CanvasToolsSettings> tools = m_host.tools();
    Workspace* ws = m_host.toolWorkspace();
    CanvasGLSettings* settings = m_host.viewSettings();
    if (!canvas || !tools || !ws || !settings) return;
    // Used up by the one release it was meant for, so the next gesture works again.
    if (m_gestureCancelled) {
        m_gestureCancelled = false;
        return;
    }
    const std::string uuid = panel->uuid();
    const ViewportInputBase& in = *m_host.input();
    const bool shift = m_host.shiftHeld(), alt = m_host.altHeld();

    if (m_moveActive) {
        // Copied, because the members are cleared before the command runs and no move is active
        // any more while it does.
        const G3D::Vector2 offset = m_moveOffset;
        // A path of 40 pixels that ends where it began has an offset of 0 and is treated as a
        // click.
        const bool moves = selectionDragMoves(m_maskDragLength, offset);
        m_moveOffset = G3D::Vector2(0, 0);
        m_maskDragLength = 0;
        m_moveActive = false;
        if (moves) {
            std::shared_ptr<Layer> mask = canvas->getQuickMaskLayer();
            G3D::Rect2D bounds;
            if (mask) mask->boundingBoxIncludeChildren(bounds);
            // Without a shown mask, or with an empty one, there is nothing to translate and no
            // history entry is made.
            if (canvas->selectionMode() == CanvasSelectionMode::QuickMask && mask && !bounds.isEmpty())
                run(ws, new TranslateSelectionMaskCommand(uuid, offset), std::string());
        } else {
            // A click inside the selection without a real drag.
            run(ws, new DeselectSelectionCommand(uuid), std::string());
        }
        m_host.repaint();
        return;
    }

    const CanvasToolMode tool = tools->currentTool();
    if (!isSelectionTool(tool)) return;
    if (tool == CanvasToolMode::SelectRectangle) {
        // Restored before the size test, so that a mere click looks at the old selection's mode
        // and not at the one begin set for the outline.
        restoreSavedSelection(canvas);
        if (rectangleSelects(in.pressMousePos(), in.curentMousePos())) {
            // The size test above is in view pixels, so it feels the same at any zoom; the command
            // gets both corners in canvas coordinates.
            G3D::Vector2 a = in.pressMousePos(), b = in.curentMousePos();
            settings->viewportSpaceToCanvasSpace(canvas->width(), canvas->height(), a);
            settings->viewportSpaceToCanvasSpace(canvas->width(), canvas->height(), b);
            run(ws, new RectangleSelectionCommand(uuid, a, b, shapeSelectionOption(shift, alt)), std::string());
        } else if (canvas->selectionMode() != CanvasSelectionMode::None) {
            run(ws, new DeselectSelectionCommand(uuid), std::string());
        }
        return;
    }
    if (tool == CanvasToolMode::SelectLasso) {
        if (tools->lassoSettings() == CanvasToolLassoMode::Freeform) {
            restoreSavedSelection(ws->canvas());
            if (lassoSelects(m_lassoPoints, m_host.pixelRatio()))
                run(ws, new LassoSelectionCommand(uuid, m_lassoPoints, shapeSelectionOption(shift, alt), *settings),
                    std::string());
            else if (canvas->selectionMode() != CanvasSelectionMode::None)
                run(ws, new DeselectSelectionCommand(uuid), std::string());
            // The points are no longer needed once the drag is over; left in place, they would
            // keep the outline drawn and make the next press skip setting the selection aside.
            m_lassoPoints.clear();
        } else if (!m_lassoPoints.empty()) {
            // The polygon stays open: the release only places the rubber band.
            m_lassoPoints.back() = in.curentMousePos().floor();
            m_host.repaint();
        }
        return;
    }

    // Magic selection.
    G3D::Vector2 pointer = in.curentMousePos();
    settings->viewportSpaceToCanvasSpace(canvas->width(), canvas->height(), pointer);
    std::shared_ptr<Layer> layer = canvas->getCurrentLayer();
    // The Quick and Opacity modes need a visible layer with some opacity; the Bucket mode asks
    // only that a layer exists.
    const bool fillable = layer && layer->worldVisible() && layer->opacity() > 0.0f;
    const G3D::Color3 colour = tools->currentToolColorRGB();
    switch (tools->selectionFillMode()) {
        case CanvasToolFillMode::Quick: {
            if (!fillable) break;
            // The overlap test below applies only with this option on, and its return leaves
            // without telling the host of a canvas change.
            const bool boundary = tools->smartSelectionFillUseCanvasBoundary();
            G3D::Rect2D bounds;
            layer->boundingBoxIncludeChildren(bounds);
            // A layer that covers the whole canvas leaves nothing to matte;
            // the check tells the person so.
            if (boundary && rectOverlapsAllCanvasEdges(canvas->width(), canvas->height(), bounds, true)) return;
            ws->runCommand(std::make_shared<SmartFillLayerCommand>(uuid, layer->uuid(),
                                                                   tools->smartSelectionFillExpandAmount(), colour,
                                                                   smartFillOption(shift, alt), boundary,
                                                                   int(tools->smartSelectionFillQuickMode()), pointer),
                           std::string());
            break;
        }
        case CanvasToolFillMode::Opacity:
            if (!fillable) break;
            ws->runCommand(std::make_shared<OpacityFillLayerCommand>(uuid, layer->uuid(), colour,
                                                                     opacityFillOption(shift, alt), pointer),
                           std::string());
            break;
        case CanvasToolFillMode::Bucket: {
            // The mode is set before the mask is fetched, so the fill works on the mask that is
            // then shown.
            canvas->setSelectionMode(CanvasSelectionMode::QuickMask);
            std::shared_ptr<Layer> mask = canvas->getQuickMaskLayer();
            const G3D::Rect2D rect = magicWandRect(int(tools->magicWandFillMode()), canvas->width(), canvas->height(),
                                                   pointer, tools->magicWandFillRangeX(), tools->magicWandFillRangeY());
            // The fill starts from a whole pixel, which must lie in the area: with the whole
            // canvas as area, a click at (-3,5) fills nothing.
            const G3D::Vector2 seed = pointer.floor();
            if (layer && mask && rect.width() > 0 && rect.height() > 0 && rect.contains(seed))
                run(ws,
                    new FillToolCommand(uuid, layer->uuid(), mask->uuid(), nullptr, rect,
                                        tools->magicWandFillTolerance(), G3D::Color3(1, 0, 0), int(seed.x), int(seed.y),
                                        magicWandOption(shift, alt)),
                    std::string());
            break;
        }
        default: break;
    }
    // Reached by every mode that breaks out of the switch, also when its layer did not qualify and
    // no command ran.
    m_host.canvasChanged();
}

// ---- Events -----------------------------------------------------------------------------

void CanvasSelectionTool::press(const CanvasToolEvent&) { begin(); }

void CanvasSelectionTool::move(const CanvasToolEvent&) {
    m_host.refreshCanvas();
    update();
}

void CanvasSelectionTool::release(const CanvasToolEvent&) {
    if (std::shared_ptr<Panel> panel = m_host.currentPanel()) m_host.setMasksNeedRebuild(panel->uuid());
    completeSelection();
}

// Claims the double click for both lasso kinds, though only an open polygon is closed by it. The
// other selection tools return false and leave it to the caller.
bool CanvasSelectionTool::doubleClick(const CanvasToolEvent&) {
    std::shared_ptr<CanvasToolsSettings> tools = m_host.tools();
    if (!tools || tools->currentTool() != CanvasToolMode::SelectLasso) return false;
    if (!m_moveActive && tools->lassoSettings() == CanvasToolLassoMode::Polygonal) completeLasso();
    return true;
}

bool CanvasSelectionTool::key(const CanvasToolKey& key) {
    std::shared_ptr<CanvasToolsSettings> tools = m_host.tools();
    Workspace* ws = m_host.toolWorkspace();
    // Null settings become None here, which is what allows the Return branch below to use tools
    // without a test of its own.
    const CanvasToolMode tool = tools ? tools->currentTool() : CanvasToolMode::None;
    if (key.key == Qt::Key_Escape && ws) {
        if (tool == CanvasToolMode::SelectLasso && !m_lassoPoints.empty()) {
            // The selection set aside while the outline is drawn comes back.
            cancelPending();
        } else {
            // With no lasso outline open, Escape completes the workspace's tools first and then
            // runs the deselect. With an outline open it only drops that, so a second Escape is
            // needed to remove the selection.
            ws->completeTools(true);
            std::shared_ptr<Panel> panel = m_host.currentPanel();
            if (m_host.toolProject())
                run(ws, new DeselectSelectionCommand(panel ? panel->uuid() : std::string()), std::string());
        }
    } else if ((key.key == Qt::Key_Return || key.key == Qt::Key_Enter) && tool == CanvasToolMode::SelectLasso &&
               !m_moveActive && tools->lassoSettings() == CanvasToolLassoMode::Polygonal) {
        returnLasso();
    }
    return false;
}

// Closes the polygon on Return. It differs from the double click in two ways: an outline that is
// too small never removes the selection, and one with too few corners stays open.
void CanvasSelectionTool::returnLasso() {
    std::shared_ptr<Panel> panel = m_host.currentPanel();
    Canvas* canvas = panel ? panel->canvas(false) : nullptr;
    Workspace* ws = m_host.toolWorkspace();
    CanvasGLSettings* settings = m_host.viewSettings();
    // The selection set aside at the first corner comes back; without one
    // the outline's own mask stops showing. With no outline there is
    // nothing to finish and a shown selection stays.
    if (m_savedQuickMaskLayer)
        restoreSavedSelection(canvas);
    else if (canvas && !m_lassoPoints.empty())
        canvas->setSelectionMode(CanvasSelectionMode::None);
    // Fewer than four points, the one under the pointer included, is no
    // outline yet: the points stay for the next corner.
    if (m_lassoPoints.size() >= 4) {
        // Four stored points are three fixed corners and the loose end. Dropping the loose end
        // leaves the three that lassoSelects asks for at least; with one fewer the outline could
        // never select.
        m_lassoPoints.pop_back();
        if (panel && ws && settings && m_host.toolProject() && lassoSelects(m_lassoPoints, m_host.pixelRatio()))
            run(ws,
                new LassoSelectionCommand(panel->uuid(), m_lassoPoints,
                                          shapeSelectionOption(m_host.shiftHeld(), m_host.altHeld()), *settings),
                std::string());
        // Cleared also when the outline was too small to select, which leaves the selection
        // restored above.
        m_lassoPoints.clear();
    }
    if (panel) m_host.setMasksNeedRebuild(panel->uuid());
    m_host.repaint();
}

void CanvasSelectionTool::drawOverlay(CanvasToolOverlay& overlay) const {
    std::shared_ptr<CanvasToolsSettings> tools = m_host.tools();
    // While a selection is being moved no new outline exists, so none is drawn.
    if (!tools || m_moveActive) return;
    const ViewportInputBase& in = *m_host.input();
    // The rectangle is never stored: it is worked out from the press and the pointer and vanishes
    // with the button. The lasso is drawn from its points, so an open polygon stays visible
    // between presses.
    if (tools->currentTool() == CanvasToolMode::SelectRectangle && in.mouseLeft())
        overlay.ants = CanvasOverlayGeometry::rectangleAnts(in.pressMousePos(), in.curentMousePos());
    else if (tools->currentTool() == CanvasToolMode::SelectLasso && !m_lassoPoints.empty())
        overlay.ants = m_lassoPoints;
}

void CanvasSelectionTool::cursor(CustomCursors& cursors) { cursors.setCrossHairCursor(); }
