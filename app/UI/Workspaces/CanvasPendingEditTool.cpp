/*
 * Maps presses, drags, arrows and the closing keys onto the host's one pending layer edit. The
 * pointer events go through the virtual mousePress, mouseMove and mouseRelease of the derived
 * tool, while applying and dropping the edit are left to the host. The edit's state decides
 * whether an arrow step goes into the plain offset or into the shown panel's matrix.
 */
#include "CanvasPendingEditTool.h"
#include "Canvas.h"
#include "CanvasToolHost.h"
#include "CanvasToolInput.h"
#include "Layer.h"
#include "Matrix2D.h"
#include "Panel.h"
#include "PendingLayerEdit.h"
#include "Workspace.h"
#include <Qt>

using G3D::Matrix2D;
using G3D::Vector2;

namespace {
// The current layer of the shown canvas may be changed.
bool pendingEditable(const CanvasToolHost& host) {
    Workspace* ws = host.toolWorkspace();
    Canvas* canvas = ws ? ws->canvas() : nullptr;
    std::shared_ptr<Layer> layer = canvas ? canvas->getCurrentLayer() : nullptr;
    return layer && layer->worldVisible() && layer->worldEditable();
}
} // namespace

bool CanvasPendingEditTool::doubleClick(const CanvasToolEvent& event) {
    std::shared_ptr<Panel> panel = m_host.currentPanel();
    Canvas* canvas = panel ? panel->canvas(false) : nullptr;
    std::shared_ptr<Layer> layer = canvas ? canvas->getCurrentLayer() : nullptr;
    // The double click is reported as handled even when there is no layer to apply an edit to.
    if (!layer || !layer->worldVisible() || !layer->worldEditable()) return true;
    G3D::Rect2D bounds;
    layer->boundingBoxIncludeChildren(bounds);
    // The bounds are those of the layer before the pending transform, so the click is taken back
    // through the inverse matrix before the test.
    if (bounds.contains(m_host.pendingEdit().matrix(panel->uuid()).inverse(1e-6f) * event.canvas))
        m_host.completeTransform(false);
    return true;
}

bool CanvasPendingEditTool::key(const CanvasToolKey& key) {
    Workspace* ws = m_host.toolWorkspace();
    if (key.key == Qt::Key_Escape) {
        // The pending edit goes with its unrun history entry and its previews.
        if (ws) m_host.discardTransform();
        return false;
    }
    if (key.key == Qt::Key_Return || key.key == Qt::Key_Enter) {
        m_host.completeTransform(false);
        return false;
    }
    const Vector2 d = canvastool::arrowStep(key.key);
    if (d == Vector2(0, 0) || !pendingEditable(m_host)) return false;
    PendingLayerEdit& e = m_host.pendingEdit();
    // An arrow with nothing pending opens the edit as a press would, so that the step lands in an
    // open edit.
    if (e.state == 0) mousePress();
    if (e.state == 0 || e.state == 1) {
        e.offset += d;
        e.state = 1;
    } else if (std::shared_ptr<Panel> shown = ws ? ws->panel() : nullptr) {
        Matrix2D& matrix = e.matrices[shown->uuid()];
        // The translation stands on the left and so acts after the existing transform: the step
        // follows the canvas axes even when the layer is turned or scaled.
        matrix = Matrix2D::translation(d) * e.matrix(shown->uuid());
    }
    e.baseOffset = e.offset;
    m_host.updateTransformPreview();
    // Arrows still reach the view's shortcuts.
    return false;
}

void CanvasPendingEditTool::press(const CanvasToolEvent&) {
    if (pendingEditable(m_host)) mousePress();
}

void CanvasPendingEditTool::move(const CanvasToolEvent& event) { mouseMove(event.left); }

void CanvasPendingEditTool::release(const CanvasToolEvent&) {
    // Runs a last move as if the button were still held, so the final pointer position counts
    // before the drag ends.
    mouseMove(true);
    mouseRelease();
}

void CanvasPendingEditTool::complete(bool ask) { m_host.completeTransform(ask); }

// A cancel from outside (an undo, a tool switch) keeps the edit made so far.
void CanvasPendingEditTool::cancel() { m_host.completeTransform(false); }
