// The rectangle, lasso and magic selection tools of the canvas view: the
// press that starts an outline or a drag of the selection, the moves that
// grow it, and the release or completion that turns it into one command.
#include "Application.h"
#include "Canvas.h"
#include "CanvasPointerRules.h"
#include "CanvasToolsSettings.h"
#include "CustomCursors.h"
#include "DrawGLCanvas.h"
#include "FillLayerCommands.h"
#include "FillToolCommand.h"
#include "Layer.h"
#include "Panel.h"
#include "QCanvasGLWidget.h"
#include "QCanvasGLWidgetAccess.h"
#include "QWorkspaceWidget.h"
#include "SelectionCommands.h"
#include "SmartFillLayerCommand.h"
#include "TranslateCommands.h"
#include "WorkspaceGL.h"
#include <cmath>

namespace {
using namespace canvasview;
using namespace CanvasPointerRules;

// A view point in whole canvas pixels.
G3D::Vector2 canvasPixel(const CanvasBaseSettings& settings, const Canvas& canvas, G3D::Vector2 p) {
    // The point is a copy because the conversion writes into it. Flooring, unlike a cast to int,
    // keeps points left of or above the canvas outside: -0.4 becomes -1, not 0.
    settings.viewportSpaceToCanvasSpace(canvas.width(), canvas.height(), p);
    return p.floor();
}

// Without an application object no modifier counts as held.
bool modifierShift() {
    Application* app = Application::current();
    return app && app->shiftModifier();
}
bool modifierAlt() {
    Application* app = Application::current();
    return app && app->altModifier();
}

bool isSelectionTool(CanvasToolMode tool) {
    return tool == CanvasToolMode::SelectRectangle || tool == CanvasToolMode::SelectLasso ||
           tool == CanvasToolMode::SelectMagicWand;
}
} // namespace

bool QCanvasGLWidget::selectionHit(Canvas* canvas, const G3D::Vector2& viewPoint) const {
    CanvasGLSettings* settings = viewSettings();
    std::shared_ptr<Layer> mask = canvas ? canvas->getQuickMaskLayer() : nullptr;
    // A mask layer can exist while the mode is something else, so both are needed for a hit.
    if (!settings || !mask || canvas->selectionMode() != CanvasSelectionMode::QuickMask) return false;
    const G3D::Vector2 p = canvasPixel(*settings, *canvas, viewPoint);
    // Written as negated comparisons so that a NaN is turned away too, since it fails any
    // comparison. The limit of 1e8 also keeps the casts to int below within range.
    if (!(std::fabs(p.x) < 1e8f) || !(std::fabs(p.y) < 1e8f)) return false;
    const unsigned char* pixel = mask->getPixel(int(p.x), int(p.y), false, false);
    // The pixel's fourth byte decides, at half strength: 128 is inside the selection, 127 is not.
    // A null pixel counts as outside.
    return pixel && pixel[3] >= 128;
}

void QCanvasGLWidget::restoreSavedSelection(Canvas* canvas) {
    // The saved layer doubles as the flag that something was set aside. It is cleared below, so a
    // second call does nothing, and with no canvas the saved selection is simply dropped.
    if (!m_savedQuickMaskLayer) return;
    if (canvas) {
        canvas->setSelectionMode(CanvasSelectionMode(m_savedSelectionMode));
        canvas->setQuickMaskLayer(m_savedQuickMaskLayer);
    }
    m_savedQuickMaskLayer.reset();
    m_savedSelectionMode = 0;
}

void QCanvasGLWidget::beginSelectionTool() {
    std::shared_ptr<Panel> panel = currentPanel();
    Canvas* canvas = panel ? panel->canvas(false) : nullptr;
    std::shared_ptr<CanvasToolsSettings> tools = toolSettings();
    if (!canvas || !tools) return;
    const CanvasToolMode tool = tools->currentTool();
    const ViewportInputBase& in = *input();
    // Both flags are reset for the new gesture; a cancel flag left over from an earlier one would
    // make completeSelectionTool ignore this release.
    m_selectionMoveActive = false;
    m_selectionGestureCancelled = false;
    // With Shift or Alt held the press starts a shape to combine with the selection, so it neither
    // drags the selection nor sets it aside.
    if (!modifierAlt() && !modifierShift()) {
        // This comes before the tool is looked at, so the magic selection also drags when it is
        // pressed inside the selection.
        if (selectionHit(canvas, in.pressMousePos())) {
            m_selectionMoveActive = true;
            m_selectionMoveOffset = G3D::Vector2(0, 0);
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
    if (m_selectionMoveActive) return;
    // Lasso points are kept in view pixels; the command gets the view settings along with them.
    const G3D::Vector2 press = in.pressMousePos().floor();
    if (tool == CanvasToolMode::SelectRectangle) {
        canvas->setSelectionMode(CanvasSelectionMode::QuickMask);
    } else if (tool == CanvasToolMode::SelectLasso) {
        if (tools->lassoSettings() == CanvasToolLassoMode::Freeform) {
            m_lassoPoints.clear();
            m_lassoPoints.push_back(press);
        } else {
            // The last point of a polygon is the rubber band that follows the pointer, and those
            // before it are fixed corners. A first press at P therefore stores P twice, and a
            // press at Q turns the band into a corner and adds Q as the new band.
            if (m_lassoPoints.empty()) m_lassoPoints.push_back(press);
            // A press on the corner just fixed adds none: the second press of
            // the double click that closes the outline lands there.
            const bool sameCorner =
                m_lassoPoints.size() >= 2 && (m_lassoPoints[m_lassoPoints.size() - 2] - press).length() <= 2.0f;
            // The press is compared with the last fixed corner, not with the band. With the corner
            // at (100,100), a press at (101,101) is 1.4 away and only moves the band; one at
            // (102,101) is 2.2 away and fixes a corner.
            if (sameCorner)
                m_lassoPoints.back() = press;
            else
                m_lassoPoints.push_back(press);
        }
        canvas->setSelectionMode(CanvasSelectionMode::QuickMask);
    }
}

void QCanvasGLWidget::updateSelectionTool() {
    std::shared_ptr<Panel> panel = currentPanel();
    Canvas* canvas = panel ? panel->canvas(false) : nullptr;
    std::shared_ptr<CanvasToolsSettings> tools = toolSettings();
    CanvasGLSettings* settings = viewSettings();
    if (!canvas || !tools || !settings) return;
    Application* app = Application::current();
    std::shared_ptr<CustomCursors> cursors = app ? app->customCursors() : nullptr;
    const ViewportInputBase& in = *input();
    // Only the offset changes during a drag; the mask itself is left alone until the release runs
    // a command.
    if (m_selectionMoveActive) {
        if (m_mouseInside && cursors && cursors->currentCursor() != 25) cursors->setSelectionTranslateCursor();
        // Both ends are floored before subtracting, so the offset is in whole canvas pixels: from
        // 10.8 to 12.1 gives 2, although the pointer went only 1.3.
        m_selectionMoveOffset =
            canvasPixel(*settings, *canvas, in.curentMousePos()) - canvasPixel(*settings, *canvas, in.pressMousePos());
        // This adds up the path in view pixels, not the distance from the press. A drag out and
        // back has an offset of zero but a length above zero, and the release looks at both.
        m_maskDragLength += (in.curentMousePos() - in.prevMousePos()).length();
        updateGL();
        return;
    }
    if (m_mouseInside && cursors) {
        const bool active = canvas->getQuickMaskLayer() && canvas->selectionMode() == CanvasSelectionMode::QuickMask;
        // The cursor shows what a press here would do, so it follows the same order as
        // beginSelectionTool: a modifier means a new shape, and otherwise a hit means a drag. The
        // cursor is set only when it differs from the current one.
        if (modifierAlt() || modifierShift()) {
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
        // Rounding up lets any pressure above zero count as pressed: 0.05 becomes 1. The second
        // test truncates, so going from 0.4 to 0.6 does not repaint, while going from 0.6 to 1.0
        // does.
        const bool moved = in.pressMousePos().floor() != in.curentMousePos().floor();
        if (moved && std::ceil(in.tabletPressure()) != 0)
            updateGL();
        else if (int(in.tabletPressure()) != int(in.prevTabletPressure()))
            updateGL();
    };
    const CanvasToolMode tool = tools->currentTool();
    if (tool == CanvasToolMode::SelectRectangle) {
        repaintOnDrag();
    } else if (tool == CanvasToolMode::SelectLasso) {
        const G3D::Vector2 p = in.curentMousePos().floor();
        if (tools->lassoSettings() == CanvasToolLassoMode::Freeform) {
            // Points are floored, so moves within one pixel repeat the last point and are skipped.
            // The list is empty between gestures, which keeps hovering from adding points.
            if (!m_lassoPoints.empty() && m_lassoPoints.back() != p) m_lassoPoints.push_back(p);
            repaintOnDrag();
        } else {
            // The band follows the pointer with no button held between corners, so the pressed
            // test of repaintOnDrag is not used here.
            if (!m_lassoPoints.empty()) m_lassoPoints.back() = p;
            updateGL();
        }
    }
}

void QCanvasGLWidget::completeLassoTool() {
    std::shared_ptr<Panel> panel = currentPanel();
    Canvas* canvas = panel ? panel->canvas(false) : nullptr;
    std::shared_ptr<CanvasToolsSettings> tools = toolSettings();
    QWorkspaceWidget* ws = workspace();
    CanvasGLSettings* settings = viewSettings();
    if (!canvas || !tools || !ws || !settings || tools->currentTool() != CanvasToolMode::SelectLasso ||
        m_selectionMoveActive || tools->lassoSettings() != CanvasToolLassoMode::Polygonal || m_lassoPoints.empty())
        return;
    // Drops the rubber band, so that only the fixed corners make the shape: P, Q, R and the band
    // become P, Q, R.
    m_lassoPoints.pop_back();
    // The command records the selection it replaces, so undo brings back
    // the one the first corner set aside.
    restoreSavedSelection(canvas);
    // Too small an outline works like a click: it deselects, and only if the selection just put
    // back is on, so that no needless command is run.
    if (lassoSelects(m_lassoPoints, pixelRatio()))
        ws->runCommand(new LassoSelectionCommand(panel->uuid(), m_lassoPoints,
                                                 shapeSelectionOption(modifierShift(), modifierAlt()), *settings),
                       std::string());
    else if (canvas->selectionMode() != CanvasSelectionMode::None)
        ws->runCommand(new DeselectSelectionCommand(panel->uuid()), std::string());
    // An empty list marks the polygon as closed. The release that follows the double click then
    // has no band to place, and the next press counts as a first corner again.
    m_lassoPoints.clear();
    setMasksNeedRebuild(panel->uuid());
    updateGL();
}

void QCanvasGLWidget::cancelPendingTool() {
    std::shared_ptr<CanvasToolsSettings> tools = toolSettings();
    // The button is still down, so a release will follow; the flag makes completeSelectionTool
    // swallow it. It is set before the early return because a rectangle drawn with a modifier has
    // no points, no saved mask and no drag.
    if (input()->mouseLeft() && tools && isSelectionTool(tools->currentTool())) m_selectionGestureCancelled = true;
    if (m_lassoPoints.empty() && !m_savedQuickMaskLayer && !m_selectionMoveActive) return;
    std::shared_ptr<Panel> panel = currentPanel();
    Canvas* canvas = panel ? panel->canvas(false) : nullptr;
    m_lassoPoints.clear();
    m_selectionMoveActive = false;
    m_selectionMoveOffset = G3D::Vector2(0, 0);
    m_maskDragLength = 0;
    // The selection returns directly and not through a command, since a cancelled outline has
    // changed nothing that needs an undo step.
    restoreSavedSelection(canvas);
    if (panel) setMasksNeedRebuild(panel->uuid());
    updateGL();
}

void QCanvasGLWidget::completeSelectionTool() {
    std::shared_ptr<Panel> panel = currentPanel();
    Canvas* canvas = panel ? panel->canvas(true) : nullptr;
    std::shared_ptr<CanvasToolsSettings> tools = toolSettings();
    QWorkspaceWidget* ws = workspace();
    CanvasGLSettings* settings = viewSettings();
    Application* app = Application::current();
    if (!canvas || !tools || !ws || !settings) return;
    // The flag is good for one release only. The cancel has already cleaned up the points and the
    // saved selection, so there is nothing left to do.
    if (m_selectionGestureCancelled) {
        m_selectionGestureCancelled = false;
        return;
    }
    const std::string uuid = panel->uuid();
    const ViewportInputBase& in = *input();
    const bool shift = modifierShift(), alt = modifierAlt();

    if (m_selectionMoveActive) {
        // The offset is copied and the drag state cleared before a command runs, so a repaint
        // caused by the command does not shift the selection a second time.
        const G3D::Vector2 offset = m_selectionMoveOffset;
        const bool moves = selectionDragMoves(m_maskDragLength, offset);
        m_selectionMoveOffset = G3D::Vector2(0, 0);
        m_maskDragLength = 0;
        m_selectionMoveActive = false;
        if (moves) {
            std::shared_ptr<Layer> mask = canvas->getQuickMaskLayer();
            G3D::Rect2D bounds;
            // With no mask the bounds are not filled in, and the null check below stops the
            // command. A mask with nothing in it is not worth a command either.
            if (mask) mask->boundingBoxIncludeChildren(bounds);
            if (canvas->selectionMode() == CanvasSelectionMode::QuickMask && mask && !bounds.isEmpty())
                ws->runCommand(new TranslateSelectionMaskCommand(uuid, offset), std::string());
        } else {
            // A click inside the selection without a real drag.
            ws->runCommand(new DeselectSelectionCommand(uuid), std::string());
        }
        updateGL();
        return;
    }

    const CanvasToolMode tool = tools->currentTool();
    if (!isSelectionTool(tool)) return;
    if (tool == CanvasToolMode::SelectRectangle) {
        // Put back before the command is made, so that the command meets the old selection and not
        // the empty mask shown while drawing.
        restoreSavedSelection(canvas);
        // Whether the drag is large enough is judged in view pixels, so it does not depend on the
        // zoom; the corners are converted to canvas space only afterwards. They are passed as
        // pressed and released, in whatever order the drag went.
        if (rectangleSelects(in.pressMousePos(), in.curentMousePos())) {
            G3D::Vector2 a = in.pressMousePos(), b = in.curentMousePos();
            settings->viewportSpaceToCanvasSpace(canvas->width(), canvas->height(), a);
            settings->viewportSpaceToCanvasSpace(canvas->width(), canvas->height(), b);
            ws->runCommand(new RectangleSelectionCommand(uuid, a, b, shapeSelectionOption(shift, alt)), std::string());
        } else if (canvas->selectionMode() != CanvasSelectionMode::None) {
            // A plain click clears the selection that was just put back; with none there, no
            // command is run.
            ws->runCommand(new DeselectSelectionCommand(uuid), std::string());
        }
        return;
    }
    if (tool == CanvasToolMode::SelectLasso) {
        if (tools->lassoSettings() == CanvasToolLassoMode::Freeform) {
            restoreSavedSelection(ws->canvas());
            if (lassoSelects(m_lassoPoints, pixelRatio()))
                ws->runCommand(
                    new LassoSelectionCommand(uuid, m_lassoPoints, shapeSelectionOption(shift, alt), *settings),
                    std::string());
            else if (canvas->selectionMode() != CanvasSelectionMode::None)
                ws->runCommand(new DeselectSelectionCommand(uuid), std::string());
            // Cleared even when the outline was too small, because beginSelectionTool sets the old
            // selection aside only when the list is empty.
            m_lassoPoints.clear();
        } else if (!m_lassoPoints.empty()) {
            // The polygon stays open: the release only places the rubber band.
            m_lassoPoints.back() = in.curentMousePos().floor();
            updateGL();
        }
        return;
    }

    // Magic selection.
    G3D::Vector2 pointer = in.curentMousePos();
    // The position stays fractional: the two layer fills take it as it is, and only the bucket
    // floors it to a pixel.
    settings->viewportSpaceToCanvasSpace(canvas->width(), canvas->height(), pointer);
    std::shared_ptr<Layer> layer = canvas->getCurrentLayer();
    // The two layer fills do nothing on a hidden or fully transparent layer. The bucket below asks
    // only that a layer exists.
    const bool fillable = layer && layer->worldVisible() && layer->opacity() > 0.0f;
    const G3D::Color3 colour = tools->currentToolColorRGB();
    switch (tools->selectionFillMode()) {
        case CanvasToolFillMode::QuickMatte: {
            if (!fillable) break;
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
        case CanvasToolFillMode::OpacityFill:
            if (!fillable) break;
            ws->runCommand(std::make_shared<OpacityFillLayerCommand>(uuid, layer->uuid(), colour,
                                                                     opacityFillOption(shift, alt), pointer),
                           std::string());
            break;
        case CanvasToolFillMode::PaintBucket: {
            // The mode is switched on before the mask is fetched, and it stays on even when no
            // fill follows.
            canvas->setSelectionMode(CanvasSelectionMode::QuickMask);
            std::shared_ptr<Layer> mask = canvas->getQuickMaskLayer();
            const G3D::Rect2D rect = magicWandRect(int(tools->magicWandFillMode()), canvas->width(), canvas->height(),
                                                   pointer, tools->magicWandFillRangeX(), tools->magicWandFillRangeY());
            // The seed must lie inside the rectangle the fill is limited to. A pointer at (12.7,
            // 4.2) seeds pixel (12, 4), while one at x = -0.3 floors to -1 and misses a rectangle
            // that starts at 0.
            const G3D::Vector2 seed = pointer.floor();
            if (layer && mask && rect.width() > 0 && rect.height() > 0 && rect.contains(seed))
                ws->runCommand(new FillToolCommand(uuid, layer->uuid(), mask->uuid(), nullptr, rect,
                                                   tools->magicWandFillTolerance(), G3D::Color3(1, 0, 0), int(seed.x),
                                                   int(seed.y), magicWandOption(shift, alt)),
                               std::string());
            break;
        }
        default: break;
    }
    // Reached also when a case ran no command; only the early return for a layer that covers the
    // canvas skips it.
    if (app) app->updateCanvas();
}
