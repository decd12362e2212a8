/*
 * Turns pointer events into calls on the host's stroke engine, for painting or erasing according
 * to a flag fixed at construction. A press opens the stroke, moves feed it and the release
 * completes it. Freeform strokes lay dabs as the pointer travels, whereas other brush modes only
 * refresh the view until the release.
 */
#include "CanvasBrushTool.h"
#include "BrushPreset.h"
#include "Canvas.h"
#include "CanvasToolHost.h"
#include "CanvasToolsSettings.h"
#include "CustomCursors.h"
#include "Layer.h"
#include "Panel.h"
#include "Workspace.h"

namespace {
// A missing layer counts as not editable, so callers can pass null.
bool editableRaster(const std::shared_ptr<Layer>& layer) {
    return layer && layer->type() == LayerType::Bitmap && layer->worldVisible() && layer->worldEditable();
}
} // namespace

bool CanvasBrushTool::freeform() const {
    std::shared_ptr<CanvasToolsSettings> tools = m_host.tools();
    if (!tools) return false;
    return (m_paint ? tools->paintBrushMode() : tools->eraseBrushMode()) == CanvasToolBrushMode::Freeform;
}

void CanvasBrushTool::press(const CanvasToolEvent&) {
    Workspace* ws = m_host.toolWorkspace();
    Canvas* canvas = ws ? ws->canvas() : nullptr;
    const bool editable = editableRaster(canvas ? canvas->getCurrentLayer() : nullptr);
    // The host is told of the press even when the layer cannot be edited; the flag says so, and no
    // dab follows.
    m_host.beginBrushStroke(m_paint, editable);
    if (!editable) return;
    // The first dab is laid at once, so a click without a move still marks the canvas. Line and
    // shape modes skip it.
    if (freeform()) m_host.brushPointerStep(m_paint, true);
    m_host.repaint();
}

void CanvasBrushTool::move(const CanvasToolEvent&) {
    std::shared_ptr<Panel> panel = m_host.currentPanel();
    // The canvas is asked for only when the panel has it loaded; otherwise the move ends at the
    // next test.
    Canvas* canvas = panel && panel->canvasLoaded() ? panel->canvas(false) : nullptr;
    if (!editableRaster(canvas ? canvas->getCurrentLayer() : nullptr)) return;
    if (!freeform()) {
        // The shape follows the pointer; it is drawn by the frame.
        m_host.refreshCanvas();
        m_host.repaintWholeView();
    } else if (m_host.continueBrushStroke()) {
        const bool drew = m_host.brushPointerStep(m_paint, false);
        // A paint step that drew nothing needs no repaint, but the eraser repaints on each step.
        if (drew || !m_paint) m_host.repaintWholeView();
    } else {
        // The brush outline follows the pointer.
        m_host.repaintWholeView();
    }
}

void CanvasBrushTool::release(const CanvasToolEvent&) { m_host.completeBrushStroke(); }

void CanvasBrushTool::cursor(CustomCursors& cursors) {
    std::shared_ptr<CanvasToolsSettings> tools = m_host.tools();
    if (!tools) return;
    // The pen's eraser end selects the erase preset even when this is the paint tool. The cursor
    // changes only if the preset in question is set.
    const bool eraser = !m_paint || m_host.stylusEraser();
    if (eraser ? bool(tools->eraseBrush()) : bool(tools->paintBrush())) cursors.setDefaultToolCursor();
}

// Follows the tool's own preset, paint or erase, and gives 0 when there are no settings or no
// preset.
int CanvasBrushTool::stabilisation() const {
    std::shared_ptr<CanvasToolsSettings> tools = m_host.tools();
    std::shared_ptr<BrushPreset> preset = !tools ? nullptr : m_paint ? tools->paintBrush() : tools->eraseBrush();
    return preset ? preset->stabilisation() : 0;
}
