/*
 * Turns a release over the canvas into one undoable fill command run by the panel's workspace. The
 * release handler fetches the host's view settings and current panel and passes them to
 * mouseReleaseEvent, which checks the layer and then follows one of three paths by fill mode:
 * quick matte, opacity fill or paint bucket. The first two return early, so the bounds and mask
 * checks further down concern the bucket alone.
 */
#include "CanvasFillTool.h"
#include "CanvasToolHost.h"
#include "CustomCursors.h"
#include "Canvas.h"
#include "CanvasGLSettings.h"
#include "CanvasToolObjectRules.h"
#include "CanvasToolsSettings.h"
#include "FillLayerCommands.h"
#include "FillToolCommand.h"
#include "Layer.h"
#include "Panel.h"
#include "SmartFillLayerCommand.h"
#include "Tile.h"
#include "TileUtils.h"
#include "ViewportInputBase.h"
#include "Workspace.h"
#include <cmath>

namespace {
// False when a selection mask leaves the pixel out (no tile, or alpha 0).
bool insideMask(const Layer& mask, int x, int y) {
    std::shared_ptr<Tile> tile = mask.getTile(TileUtils::tileOf(x), TileUtils::tileOf(y));
    if (!tile || !tile->pixels) return false;
    // Four bytes per pixel with alpha last, rows first. For pixel (2, 1) of a tile 256 wide this
    // is (1 * 256 + 2) * 4 + 3 = 1035.
    const size_t at = (size_t(TileUtils::inTile(y)) * size_t(tile->size) + size_t(TileUtils::inTile(x))) * 4 + 3;
    return tile->pixels[at] != 0;
}
} // namespace

CanvasFillTool::~CanvasFillTool() = default;

void CanvasFillTool::mouseReleaseEvent(const std::unique_ptr<ViewportInputBase>& input,
                                       const CanvasGLSettings& settings, const std::shared_ptr<Panel>& panel) {
    const CanvasToolContext c(panel);
    if (!c.ready() || !c.workspace) return;
    CanvasToolsSettings& tools = *c.tools;
    std::shared_ptr<Layer> layer = c.canvas->getCurrentLayer();
    const bool quickMatte = tools.fillMode() == CanvasToolFillMode::Quick;
    // The last argument is true only for a quick matte that goes to a new layer; the other modes
    // fill the current layer whatever that setting says.
    if (!acceptFillLayer(c, layer, quickMatte && tools.smartFillNewLayer())) return;

    const G3D::Vector2 p = c.toCanvas(settings, input->curentMousePos());
    const G3D::Color3 colour = tools.currentToolColorRGB();
    if (quickMatte) {
        // With the canvas edge as a boundary, a layer whose box passes this edge test gets no
        // command at all.
        if (tools.smartFillUseCanvasBoundary() &&
            rectOverlapsAllCanvasEdges(c.canvas->width(), c.canvas->height(), layer->boundingBox(), true))
            return;
        c.workspace->runCommand(
            std::make_shared<SmartFillLayerCommand>(panel->uuid(), layer->uuid(), tools.smartFillExpandAmount(), colour,
                                                    int(tools.smartFillNewLayer()), tools.smartFillUseCanvasBoundary(),
                                                    int(tools.smartFillQuickMode()), p),
            std::string());
        return;
    }
    if (tools.fillMode() == CanvasToolFillMode::Opacity) {
        c.workspace->runCommand(std::make_shared<OpacityFillLayerCommand>(panel->uuid(), layer->uuid(), colour, 0, p),
                                std::string());
        return;
    }
    const G3D::Rect2D bounds =
        CanvasToolObjectRules::bucketFillBounds(int(tools.paintBucketFillMode()), c.canvas->width(), c.canvas->height(),
                                                p, tools.paintBucketFillRangeX(), tools.paintBucketFillRangeY());
    // The click pixel; outside the rectangle (or not a number) nothing is filled.
    const G3D::Vector2 pixel(std::floor(p.x), std::floor(p.y));
    // This test has to come before the casts below, since converting a float that is NaN or too
    // large to int is undefined. Flooring also matters: -0.5 becomes -1 and misses a rectangle
    // starting at 0, where a plain cast would give pixel 0.
    if (bounds.isEmpty() || !bounds.contains(pixel)) return;
    const int x = int(pixel.x), y = int(pixel.y);
    std::shared_ptr<Layer> mask;
    // Outside quick mask mode the mask stays null, which means the fill is not limited by a
    // selection.
    if (c.canvas->selectionMode() == CanvasSelectionMode::QuickMask) mask = c.canvas->getQuickMaskLayer();
    // A click on a pixel the mask leaves out ends here, before a command is run.
    if (mask && !insideMask(*mask, x, y)) return;
    c.workspace->runCommand(std::make_shared<FillToolCommand>(panel->uuid(), layer->uuid(), layer->uuid(), mask, bounds,
                                                              tools.paintBucketFillTolerance(), colour, x, y,
                                                              int(FillToolKind::Bucket)),
                            std::string());
}

// Does nothing without a host, view settings or a current panel. The event itself is not read: the
// position comes from the host's input.
void CanvasFillTool::release(const CanvasToolEvent&) {
    CanvasGLSettings* view = m_host ? m_host->viewSettings() : nullptr;
    std::shared_ptr<Panel> panel = m_host ? m_host->currentPanel() : nullptr;
    if (view && panel) mouseReleaseEvent(m_host->input(), m_host->toolViewSettings(*view, panel), panel);
}

void CanvasFillTool::cursor(CustomCursors& cursors) { cursors.setCrossHairCursor(); }
