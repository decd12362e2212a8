/*
 * Three undoable layer edits on a panel's canvas: pasting an image as a new layer, turning text
 * layers into bitmaps, and putting an edited text layer in place. Pasting finds its layer again by
 * uuid; the other two swap whole layers and keep copies for the way back. The state to return to
 * is recorded in exec before the canvas changes, while the rasterised result is recorded by the
 * first undo, on which redo depends.
 */
#include "PasteImageAndTextCommands.h"
#include "Application.h"
#include "Canvas.h"
#include "Guid.h"
#include "Layer.h"
#include "Panel.h"
#include "Project.h"
#include "QuillCoreStreams.h"
#include "SimpleImage.h"
#include "Tile.h"
#include "TransformLayersCommand.h"
#include <algorithm>
#include <cstring>
#include <ostream>

// ---- paste image -----------------------------------------------------------------------------------

PasteImageAsLayerCommand::PasteImageAsLayerCommand(const std::string& panelUuid, std::shared_ptr<SimpleImage> image,
                                                   int positionX, int positionY)
    : PanelCommand(panelUuid), pastedImage(std::move(image)), positionX(positionX), positionY(positionY) {
    // Made once here and not in exec, so that undo can remove the layer by this uuid and a
    // repeated exec gives the new layer the same one.
    Guid::create(newLayerUuid, true);
}

PasteImageAsLayerCommand::~PasteImageAsLayerCommand() = default;

namespace {

// The image's opaque-enough pixels into the layer, one destination tile at
// a time: a tile is made only where some pixel has alpha.
void pastePixels(const SimpleImage& image, int px, int py, Layer& layer) {
    const int w = image.width, h = image.height;
    const int64_t x0 = px, y0 = py, x1 = x0 + w, y1 = y0 + h;
    // Tiles are 128 pixels wide, and the shift rounds down for negative positions too. With x0 =
    // -10 and w = 20, tx runs from -10 >> 7 = -1 to 9 >> 7 = 0, and the clipped spans are -10 to 0
    // and 0 to 10, ends excluded.
    for (int64_t ty = y0 >> 7; ty <= (y1 - 1) >> 7; ++ty) {
        for (int64_t tx = x0 >> 7; tx <= (x1 - 1) >> 7; ++tx) {
            const int64_t cx0 = std::max(x0, tx * 128), cx1 = std::min(x1, tx * 128 + 128);
            const int64_t cy0 = std::max(y0, ty * 128), cy1 = std::min(y1, ty * 128 + 128);
            uint8_t* tilePixels = nullptr;
            for (int64_t y = cy0; y < cy1; ++y) {
                // Addressed from the image's own corner, not the tile's: in the example above,
                // tile 0 begins its first row at source pixel 0 - (-10) = 10, byte 40.
                const uint8_t* src = image.data + (size_t(y - y0) * size_t(w) + size_t(cx0 - x0)) * 4;
                for (int64_t x = cx0; x < cx1; ++x, src += 4) {
                    if (src[3] == 0) continue;
                    if (!tilePixels) {
                        // Made (and marked changed) at its first pixel.
                        uint8_t* first = layer.getPixel(int(x), int(y), true, true);
                        // getPixel gives the address of this very pixel, so its offset inside the
                        // tile is taken off to reach the tile's first byte. The mask suits
                        // negatives as well: x = -10 is column 118.
                        tilePixels = first - ((size_t(y & 127) * 128) + size_t(x & 127)) * 4;
                    }
                    std::memcpy(tilePixels + ((size_t(y & 127) * 128) + size_t(x & 127)) * 4, src, 4);
                }
            }
        }
    }
}

} // namespace

void PasteImageAsLayerCommand::exec() {
    Canvas* canvas = stepCanvas(execOk, execMessages);
    if (!canvas) return;
    const SimpleImage* image = pastedImage.get();
    // Layer tile keys hold 16 bits of tile position: beyond that pixels
    // would land on other tiles.
    constexpr int64_t reach = int64_t(1) << 22;
    const bool readable = image && image->data && image->width > 0 && image->height > 0 &&
                          image->size >= uint64_t(image->width) * uint64_t(image->height) * 4;
    // reach is 4194304 pixels, or 32768 tiles each way, so tile positions run from -32768 to
    // 32767. An image 100 pixels wide at 4194204 ends exactly on reach and is accepted; one pixel
    // further right it is refused.
    const bool placeable = readable && int64_t(positionX) >= -reach && int64_t(positionY) >= -reach &&
                           int64_t(positionX) + image->width <= reach && int64_t(positionY) + image->height <= reach;
    // Decided before tools are completed, the selection is saved or a layer is made, so a refusal
    // has nothing to roll back.
    if (!placeable) {
        execOk = false;
        execMessages += readable ? "The pasted image lies too far outside the canvas; nothing was pasted.\n"
                                 : "The pasted image holds no RGBA pixels; nothing was pasted.\n";
        return;
    }
    completeTools();
    // Has to come before addLayer and setCurrentLayer, which change the current layer that undo
    // returns to.
    saveSelection(*canvas, previousCurrentLayerUuid, previousSelection);
    std::string label = "Layer";
    canvas->vaildateNewLayerName(label, true);
    auto layer = std::make_shared<Layer>(label, LayerType::Bitmap);
    layer->setUuid(newLayerUuid);
    pastePixels(*image, positionX, positionY, *layer);
    layer->generateBoundingBox();
    setChangedSinceSave();
    setCanvasPreviewChanged();
    canvas->addLayer(layer, canvas->getCurrentLayerUuid(), false, true);
    canvas->setCurrentLayer(layer, true);
    updateCanvasLayer(canvas, layer);
    generatePanelPreview();
    generateLayerPreview(layer);
    updateCanvas();
}

void PasteImageAsLayerCommand::undo() {
    Canvas* canvas = stepCanvas(undoOk, undoMessages);
    if (!canvas) return;
    canvas->removeLayer(newLayerUuid);
    updateCanvasAll(canvas);
    restoreSelection(*canvas, previousCurrentLayerUuid, previousSelection);
    pictureChanged();
}

void PasteImageAsLayerCommand::redo() { redoByExec(); }

// ---- rasterise -----------------------------------------------------------------------------------------

RasterizeLayerCommand::RasterizeLayerCommand(const std::string& panelUuid, const std::vector<std::string>& layerUuids)
    : PanelCommand(panelUuid), layerUuids(layerUuids), layersBefore(layerUuids.size()), layersAfter(layerUuids.size()) {
}

RasterizeLayerCommand::~RasterizeLayerCommand() = default;

// A missing or non-text layer is reported and skipped while the rest are still done. Its slot in
// layersBefore stays null, which makes swapIn pass over it on undo.
void RasterizeLayerCommand::exec() {
    Canvas* canvas = stepCanvas(execOk, execMessages);
    if (!canvas) return;
    completeTools();
    for (size_t i = 0; i < layerUuids.size(); ++i) {
        std::shared_ptr<Layer> layer = canvas->getLayer(layerUuids[i]);
        if (!layer) {
            *out << "FAIL: no layer" << std::endl;
            continue;
        }
        if (layer->type() != LayerType::Text || !layer->layerText()) {
            *out << "FAIL: layer can't be rasterised" << std::endl;
            continue;
        }
        // Copied before the redraw and the two setters, which discard the text that undo needs.
        layersBefore[i] = std::make_shared<Layer>(*layer, true, false);
        redrawTextLayer(layer);
        layer->setType(LayerType::Bitmap);
        layer->setLayerText(nullptr);
        layer->generateBoundingBox();
        generateLayerPreview(layer);
        updateCanvasLayer(canvas, layer);
    }
    pictureChanged();
}

// Slot i of both vectors belongs to layerUuids[i]. Undo passes keepCurrent to collect the
// rasterised layers; redo passes null, as both sides are recorded by then.
void RasterizeLayerCommand::swapIn(std::vector<std::shared_ptr<Layer>>& kept,
                                   std::vector<std::shared_ptr<Layer>>* keepCurrent, bool& ok, std::string& messages) {
    Canvas* canvas = stepCanvas(ok, messages);
    if (!canvas) return;
    for (size_t i = 0; i < layerUuids.size(); ++i) {
        std::shared_ptr<Layer> layer = canvas->getLayer(layerUuids[i]);
        if (!layer || !kept[i]) {
            *out << "FAIL: no layer" << std::endl;
            continue;
        }
        updateCanvasLayer(canvas, layer);
        // Filled once: later undos find the slot taken, so redo keeps giving the first result and
        // does not draw the text again.
        if (keepCurrent && !(*keepCurrent)[i]) (*keepCurrent)[i] = std::make_shared<Layer>(*layer, true, false);
        // The canvas gets a further copy and not the kept object itself, so the same step can be
        // repeated.
        auto restored = std::make_shared<Layer>(*kept[i], true, false);
        canvas->replaceLayer(layerUuids[i], restored);
        if (!keepCurrent) restored->generateBoundingBox();
        generateLayerPreview(restored);
        updateCanvasLayer(canvas, restored);
    }
    pictureChanged();
}

void RasterizeLayerCommand::undo() { swapIn(layersBefore, &layersAfter, undoOk, undoMessages); }

void RasterizeLayerCommand::redo() { swapIn(layersAfter, nullptr, redoOk, redoMessages); }

// ---- text edit ----------------------------------------------------------------------------------------------

ApplyTextEditCommand::ApplyTextEditCommand(const std::string& panelUuid, const std::string& layerUuid,
                                           std::shared_ptr<Layer> editedLayer)
    : PanelCommand(panelUuid), layerUuid(layerUuid), editedLayer(std::move(editedLayer)) {}

ApplyTextEditCommand::~ApplyTextEditCommand() = default;

// In undo, replacement is a reference to layerBefore itself, so keepBefore must be false there:
// overwriting layerBefore would turn replacement into a copy of the edited layer, and undo would
// put the edit back.
bool ApplyTextEditCommand::replace(const std::shared_ptr<Layer>& replacement, Canvas* canvas, bool keepBefore) {
    std::shared_ptr<Layer> layer = canvas ? canvas->getLayer(layerUuid) : nullptr;
    if (!layer) return false;
    if (keepBefore) layerBefore = std::make_shared<Layer>(*layer, true, false);
    auto copy = std::make_shared<Layer>(*replacement, true, false);
    // The copy stands in for the layer: it answers to the layer's uuid.
    copy->setUuid(layerUuid);
    canvas->replaceLayer(layerUuid, copy);
    updateCanvasLayer(canvas, layer);
    updateCanvasLayer(canvas, replacement);
    pictureChanged(nullptr, copy, PictureRefresh::CurrentLayer);
    return true;
}

void ApplyTextEditCommand::exec() {
    if (!editedLayer) return;
    // The edit belongs to a canvas on screen: it is never loaded for it.
    std::shared_ptr<Panel> p = panel();
    if (!p) return;
    Canvas* canvas = p->canvasLoaded() ? p->canvas(false) : nullptr;
    if (!canvas) {
        execOk = false;
        execMessages += "The text edit could not be applied: panel \"" + p->name() + "\" is no longer open.\n";
        return;
    }
    replace(editedLayer, canvas, true);
}

void ApplyTextEditCommand::undo() {
    if (!layerBefore) return;
    replace(layerBefore, stepCanvas(undoOk, undoMessages), false);
}

void ApplyTextEditCommand::redo() {
    if (!editedLayer || !layerBefore) return;
    // Records layerBefore anew, so the next undo returns to the layer as it stood just before this
    // redo.
    replace(editedLayer, stepCanvas(redoOk, redoMessages), true);
}
