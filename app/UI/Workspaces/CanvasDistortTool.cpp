/*
 * Turns presses, drags and releases on the distort box into changes of the host's
 * PendingLayerEdit; no layer is altered here. A press picks the handle and leaves the edit in
 * state 1 (a plain offset) or state 3 (a matrix per panel uuid). Each drag event then works out
 * the offset or matrix afresh from what the last release left, and the release makes the result
 * the start of the next drag. All of this state lives in the host's edit, so a press has to come
 * before the drag that relies on it.
 */
#include "CanvasDistortTool.h"
#include "Canvas.h"
#include "CanvasToolInput.h"
#include "CanvasToolsSettings.h"
#include "CanvasTransformRules.h"
#include "CustomCursors.h"
#include "Layer.h"
#include "Panel.h"
#include "Project.h"
#include "CanvasGLSettings.h"
#include "CanvasToolHost.h"
#include "PendingLayerEdit.h"
#include "ViewportInputBase.h"
#include "TransformLayersCommand.h"
#include "TranslateCommands.h"
#include <cmath>

namespace {
using namespace canvastool;
using G3D::Matrix2D;
using G3D::Vector2;

// A uuid not seen before gets a new map entry, which orIdentity then turns into a usable matrix
// and stores back. The returned reference points into the map; std::map keeps it valid when other
// panels are added later.
Matrix2D& entry(std::map<std::string, Matrix2D>& matrices, const std::string& uuid) {
    Matrix2D& m = matrices[uuid];
    m = CanvasTransformRules::orIdentity(m);
    return m;
}
} // namespace

void CanvasDistortTool::mousePress() {
    CanvasToolHost& v = m_host;
    PendingLayerEdit& e = v.pendingEdit();
    std::shared_ptr<Panel> panel = v.currentPanel();
    Canvas* canvas = panel ? panel->canvas(true) : nullptr;
    CanvasGLSettings* settings = v.viewSettings();
    if (!canvas || !settings) return;
    const std::string uuid = panel->uuid();
    Matrix2D& pending = entry(e.matrices, uuid);
    // Called only for its side effect: the start matrix of this panel exists from here on.
    entry(e.startMatrices, uuid);
    G3D::Rect2D bounds;
    v.selectedLayersBounds(canvas, bounds);
    if (bounds.isEmpty()) return;
    // In state 1 the move so far is held only in the offset, so the box has to be shifted by it
    // before it is compared with the pointer.
    if (e.state == 1) bounds = bounds + e.offset;
    int handle = 0;
    const bool hit =
        handleHit(bounds, pending, v.input()->curentMousePos(), *settings, canvas->width(), canvas->height(), handle);
    e.handle = handle;
    if (hit) {
        if (e.state == 1) {
            // Grabbing a handle switches from offset to matrix. An offset of (30, 0) becomes a
            // start matrix that translates by (30, 0) and the offset goes to zero; keeping both
            // would move the layers by 60.
            e.startMatrices[uuid] = Matrix2D::translation(e.offset);
            e.offset = Vector2(0, 0);
        }
        e.state = 3;
    } else {
        // A press off every handle drags the whole box as handle 1. States 0 and 1 give a plain
        // offset; a higher state gives 3, so a shape that is already distorted keeps its matrix
        // and is moved through it.
        e.handle = 1;
        e.state = e.state <= 1 ? 1 : 3;
    }
    const int state = e.state;
    // The state is copied after the choice above, because it decides the kind of command. The
    // command starts without effect, with a zero offset or the identity, and names only the
    // selected layers, children included, that still exist and are editable.
    v.openTransformHistoryEntry([canvas, uuid, state](std::vector<std::string>& panels) -> std::shared_ptr<Command> {
        std::vector<std::string> selected, layers;
        canvas->currentSelectedtLayerUuids(selected, true, Canvas::SelectLayerChildrenMode::WithChildren, false);
        for (const std::string& layer : selected)
            if (std::shared_ptr<Layer> l = canvas->getLayer(layer); l && l->worldEditable()) layers.push_back(layer);
        panels = {uuid};
        if (state == 1) return std::make_shared<TranslateLayersCommand>(uuid, layers, Vector2::zero(), false);
        return std::make_shared<TransformLayersCommand>(uuid, layers, Matrix2D::identity());
    });
}

void CanvasDistortTool::mouseMove(bool buttonHeld) {
    CanvasToolHost& v = m_host;
    PendingLayerEdit& e = v.pendingEdit();
    std::shared_ptr<Panel> panel = v.currentPanel();
    Canvas* canvas = panel ? panel->canvas(true) : nullptr;
    CanvasGLSettings* settings = v.viewSettings();
    std::shared_ptr<Layer> layer = canvas ? canvas->getCurrentLayer() : nullptr;
    if (!settings || !layer || !layer->worldVisible()) return;
    G3D::Rect2D bounds;
    v.selectedLayersBounds(canvas, bounds);
    if (bounds.isEmpty()) return;
    const std::string uuid = panel->uuid();
    // This is a copy, unlike in mousePress: the pending matrix changes only where it is written
    // back in state 3.
    Matrix2D p = entry(e.matrices, uuid);
    const Matrix2D start = entry(e.startMatrices, uuid);
    const ViewportInputBase& in = *v.input();

    // Without a button the move only updates the handle under the pointer and the cursor. The
    // cursor is set only when it differs from the current one, not on each event.
    if (!buttonHeld) {
        const G3D::Rect2D hover = e.state == 1 ? bounds + e.offset : bounds;
        int handle = 0;
        const bool hit = handleHit(hover, p, in.curentMousePos(), *settings, canvas->width(), canvas->height(), handle);
        e.handle = handle;
        std::shared_ptr<CustomCursors> cursors = v.cursors();
        if (v.mouseInside() && cursors) {
            if (hit && cursors->currentCursor() != 6)
                cursors->setDistortCursor();
            else if (!hit && cursors->currentCursor() != 5)
                cursors->setTranslateCursor();
        }
        return;
    }

    const Vector2 press = toCanvas(*settings, *canvas, in.pressMousePos());
    const Vector2 pointer = toCanvas(*settings, *canvas, in.curentMousePos());
    if (e.state == 1) {
        // Measured from the press, not from the previous event, so nothing adds up during a drag.
        // With a base of (10, 0) from earlier drags and a delta of (5, 0) the offset is (15, 0).
        e.offset = e.baseOffset + dragDelta(press, pointer, v.shiftHeld());
    } else if (e.state == 3) {
        e.offset = Vector2(0, 0);
        // Every event begins again from the start matrix, so a drag that does nothing, such as a
        // corner of a text layer, leaves the shape as it was at the press.
        p = start;
        const int handle = e.handle;
        const bool corner = handle >= 11 && handle <= 14, edge = handle >= 15 && handle <= 18;
        if (edge || (corner && layer->type() != LayerType::Text)) {
            std::shared_ptr<CanvasToolsSettings> tools = v.tools();
            const bool constrained =
                v.shiftHeld() || (tools && tools->transformDistortMode() == CanvasToolTransformDistortMode::Skew);
            const CanvasTransformRules::Quad quad = CanvasTransformRules::distortDrag(
                handle, CanvasTransformRules::transformed(CanvasTransformRules::boundsQuad(bounds), start), press,
                pointer, constrained);
            // A folded or flat quad is refused: the last released shape stays.
            Matrix2D mapped;
            // The matrix maps the untransformed bounds onto the dragged quad, whose corners
            // already include the start matrix. It therefore replaces the start matrix and is not
            // multiplied with it.
            if (CanvasTransformRules::quadMatrix(bounds, quad, mapped)) p = mapped;
        } else if (handle == 1) {
            Vector2 d = pointer - press;
            // Shift keeps the larger axis by zeroing the smaller: (12, -5) becomes (12, 0). On a
            // tie x is zeroed.
            if (v.shiftHeld()) (std::fabs(d.x) <= std::fabs(d.y) ? d.x : d.y) = 0;
            p = Matrix2D::translation(d) * p;
        }
        e.matrices[uuid] = p;
    }
    v.updatePanelTransformPreview(panel, v.splitMode() >= 2 && v.splitMode() <= 4, e.offset, p);
    v.repaint();
}

// No command runs here and the edit stays pending; its present values become the base that the
// next drag adds to.
void CanvasDistortTool::mouseRelease() {
    CanvasToolHost& v = m_host;
    PendingLayerEdit& e = v.pendingEdit();
    e.baseOffset = e.offset;
    e.startMatrices = e.matrices;
}

bool CanvasDistortTool::handleHit(const G3D::Rect2D& bounds, const Matrix2D& transform, const Vector2& pointer,
                                  const CanvasBaseSettings& settings, int canvasWidth, int canvasHeight,
                                  int& handle) const {
    // The pointer is in view coordinates, so the callback projects canvas points into the view. It
    // takes its point by value because the conversion works in place. A miss stores 0 in the
    // handle.
    handle = CanvasTransformRules::hitDistortHandle(
        bounds, transform, pointer,
        [&](Vector2 p) {
            settings.canvasSpaceToViewportSpace(canvasWidth, canvasHeight, p);
            return p;
        },
        CanvasTransformRules::handleRadius(m_host.toolHandleScale()));
    return handle != 0;
}

void CanvasDistortTool::drawOverlay(CanvasToolOverlay& overlay) const {
    overlay.box = CanvasToolOverlay::Box::SelectedLayers;
    overlay.handles = true;
    // A text layer keeps its shape: only its edges move.
    overlay.cornerHandles = !(overlay.layer && overlay.layer->type() == LayerType::Text);
}
