/*
 * Draws a throwaway preview of the gradient while the left button drags and runs the real fill as
 * a command on release. Each move renders the whole gradient from press point to pointer into the
 * project's draw overlay, has it shown and empties the overlay again. The release first has the
 * preview's tiles composited anew, then hands the end points, colours and mask to
 * GradientFillCommand; no preview pixel is reused. Preview and fill pick their mask through the
 * same helper, so both follow the same selection.
 */
#include "CanvasGradientTool.h"
#include "CanvasToolHost.h"
#include "Canvas.h"
#include "CanvasGLSettings.h"
#include "CanvasToolObjectRules.h"
#include "CanvasToolsSettings.h"
#include "GradientFillCommand.h"
#include "Layer.h"
#include "Panel.h"
#include "Project.h"
#include "Tile.h"
#include "TileUtils.h"
#include "ViewportInputBase.h"
#include "Workspace.h"
#include <unordered_set>
#include <vector>
// Qt's precompiled headers define `emit`, a name oneTBB uses.
#pragma push_macro("emit")
#undef emit
#include <tbb/parallel_for.h>
#pragma pop_macro("emit")

namespace {
// The selection limits the gradient unless the view edits it as a quick mask.
std::shared_ptr<Layer> selectionMask(const Canvas& canvas, const CanvasGLSettings& settings) {
    // A null result means no limit: the gradient then covers the canvas instead of the mask's
    // tiles.
    if (canvas.selectionMode() == CanvasSelectionMode::QuickMask && !settings.showQuickMask())
        return canvas.getQuickMaskLayer();
    return nullptr;
}

bool previewable(const std::shared_ptr<Layer>& layer) {
    // The null test has to stand first, as the rest reads the layer. A layer at zero opacity gets
    // no preview either.
    return layer && layer->worldVisible() && layer->worldEditable() && layer->opacity() > 0.0f;
}

// The tiles a preview covers: the mask's, else those over the canvas.
std::unordered_set<int> previewTiles(const Layer* mask, int canvasWidth, int canvasHeight) {
    // Used both to draw the preview and, on release, to refresh what it covered. The two have to
    // agree, or parts of the last preview frame could stay on screen.
    std::unordered_set<int> keys;
    if (mask)
        mask->getTiles(keys);
    else
        Layer::getRectTiles(keys, 0, 0, canvasWidth, canvasHeight);
    return keys;
}
} // namespace

CanvasGradientTool::~CanvasGradientTool() = default;

void CanvasGradientTool::renderPreview(Layer& overlay, const Layer* mask, int canvasWidth, int canvasHeight,
                                       const G3D::Vector2& start, const G3D::Vector2& end,
                                       const CanvasToolsSettings& tools) {
    // The colours and opacities are worked out once into tables. The loop below then needs only an
    // index per pixel, shared by all four channels.
    CanvasToolObjectRules::GradientTables tables;
    CanvasToolObjectRules::gradientTables(tools.gradientColorA(), tools.gradientColorB(), tools.gradientOpacityA(),
                                          tools.gradientOpacityB(), tables);
    constexpr int T = TileUtils::tileSize;
    const G3D::Vector2 d = end - start;
    const float length = d.length();
    const float invLength = 1.0f / length;
    const G3D::Vector2 dir = d / length;

    const std::unordered_set<int> keySet = previewTiles(mask, canvasWidth, canvasHeight);
    // Copied to a vector because the parallel loop reaches its tiles by index, which a set doesn't
    // offer.
    const std::vector<int> keys(keySet.begin(), keySet.end());
    // Tiles are made here, on one thread: making one changes the tile map.
    for (int key : keys) overlay.getTileCreateIfNull(TileUtils::keyX(key), TileUtils::keyY(key));

    // One call fills one tile. The keys come from a set and so are unique, which means no two
    // parallel calls write the same pixels; tables, mask and keys are only read.
    auto body = [&](size_t i) {
        const int tx = TileUtils::keyX(keys[i]), ty = TileUtils::keyY(keys[i]);
        std::shared_ptr<Tile> tile = overlay.getTile(tx, ty);
        if (!tile || !tile->pixels) return;
        // The tile was just created for the preview and is about to receive pixels, so it must not
        // go on counting as empty.
        tile->empty = false;
        std::shared_ptr<Tile> maskTile = mask ? mask->getTile(tx, ty) : nullptr;
        for (int r = 0; r < T; ++r)
            for (int col = 0; col < T; ++col) {
                const int px = tx * T + col, py = ty * T + r;
                // Tiles are whole squares and can reach past the right and bottom edges of the
                // canvas; those pixels are skipped. With a mask there is no such clipping, since
                // the mask's alpha decides.
                if (!mask && (px >= canvasWidth || py >= canvasHeight)) continue;
                const size_t k = size_t(CanvasToolObjectRules::gradientIndex(px, py, start, dir, invLength));
                uint8_t* out = tile->pixels + (size_t(r) * T + size_t(col)) * 4;
                out[0] = tables.red[k];
                out[1] = tables.green[k];
                out[2] = tables.blue[k];
                out[3] = tables.alpha[k];
                // A mask tile that is missing or has no pixels counts as alpha 0, so the gradient
                // is fully transparent there.
                if (mask) {
                    const int maskAlpha =
                        maskTile && maskTile->pixels ? maskTile->pixels[(size_t(r) * T + size_t(col)) * 4 + 3] : 0;
                    // The shift divides by 256: table alpha 128 under mask alpha 255 gives 32640
                    // >> 8 = 127, and 255 under 255 gives 254. The result always fits in a byte.
                    out[3] = uint8_t((int(tables.alpha[k]) * maskAlpha) >> 8);
                }
            }
    };
    // A single tile is filled on the calling thread, without starting a parallel loop, and an
    // empty key list does nothing.
    if (keys.size() == 1)
        body(0);
    else if (!keys.empty())
        tbb::parallel_for(size_t(0), keys.size(), body);
}

void CanvasGradientTool::mouseMoveEvent(const std::unique_ptr<ViewportInputBase>& input,
                                        const CanvasGLSettings& settings, const std::shared_ptr<Panel>& panel) {
    const CanvasToolContext c(panel);
    if (!c.ready() || !c.workspace) return;
    if (!previewable(c.canvas->getCurrentLayer())) return;
    // With the live preview switched off a drag only asks for a viewport update; the overlay is
    // neither fetched nor written.
    if (!c.tools->gradientInteractivePreview()) {
        c.workspace->updateViewport(true);
        return;
    }
    // The start is the press position on every move, so each frame is a complete gradient and
    // doesn't build on the one before.
    const G3D::Vector2 start = c.toCanvas(settings, input->pressMousePos());
    const G3D::Vector2 end = c.toCanvas(settings, input->curentMousePos());
    std::shared_ptr<Layer> overlay = c.project->getDrawOverlayLayer(panel->uuid(), true);
    if (!overlay) return;
    std::shared_ptr<Layer> mask = selectionMask(*c.canvas, settings);
    renderPreview(*overlay, mask.get(), c.canvas->width(), c.canvas->height(), start, end, *c.tools);
    overlay->setOpacity(1.0f);
    // The order matters: the overlay's new pixels are handed over first, then updateGL draws them,
    // and only after that may the overlay be cleared.
    c.workspace->updateCanvasLayer(c.canvas, overlay);
    c.workspace->updateGL();
    // The repaint above turned the tiles into textures; the next move starts
    // from an empty overlay.
    overlay->clearLayer();
}

void CanvasGradientTool::mouseReleaseEvent(const std::unique_ptr<ViewportInputBase>& input,
                                           const CanvasGLSettings& settings, const std::shared_ptr<Panel>& panel) {
    const CanvasToolContext c(panel);
    if (!c.ready() || !c.workspace) return;
    CanvasToolsSettings& tools = *c.tools;
    std::shared_ptr<Layer> layer = c.canvas->getCurrentLayer();
    // The overlay was emptied after the last preview frame, but the view's
    // tiles still show it: have them composited again, whether or not the
    // fill goes ahead.
    if (tools.gradientInteractivePreview())
        c.workspace->updateCanvasTiles(
            c.canvas, previewTiles(selectionMask(*c.canvas, settings).get(), c.canvas->width(), c.canvas->height()));
    // Stands after the refresh above, so a refused layer still gets rid of the preview.
    if (!acceptFillLayer(c, layer, tools.gradientNewLayer())) return;
    const G3D::Vector2 start = c.toCanvas(settings, input->pressMousePos());
    const G3D::Vector2 end = c.toCanvas(settings, input->curentMousePos());
    const std::string layerUuid = c.canvas->getCurrentLayerUuid();
    // The mask is chosen again here by the same rule as in the preview; a null mask leaves the
    // fill without a selection limit.
    c.workspace->runCommand(std::make_shared<GradientFillCommand>(
                                panel->uuid(), layerUuid, selectionMask(*c.canvas, settings), tools.gradientColorA(),
                                tools.gradientColorB(), tools.gradientOpacityA(), tools.gradientOpacityB(), start, end,
                                tools.gradientBehind(), tools.gradientNewLayer()),
                            std::string());
}

void CanvasGradientTool::move(const CanvasToolEvent& event) {
    CanvasGLSettings* view = m_host ? m_host->viewSettings() : nullptr;
    std::shared_ptr<Panel> panel = m_host ? m_host->currentPanel() : nullptr;
    // Only a drag with the left button reaches the preview; moves without it are ignored.
    if (view && panel && event.left) mouseMoveEvent(m_host->input(), m_host->toolViewSettings(*view, panel), panel);
}

void CanvasGradientTool::release(const CanvasToolEvent&) {
    CanvasGLSettings* view = m_host ? m_host->viewSettings() : nullptr;
    std::shared_ptr<Panel> panel = m_host ? m_host->currentPanel() : nullptr;
    // Unlike move, this doesn't look at the button: each release that finds a view and a panel
    // goes on to the fill.
    if (view && panel) mouseReleaseEvent(m_host->input(), m_host->toolViewSettings(*view, panel), panel);
}
