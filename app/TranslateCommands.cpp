/*
 * Moves whole layers, selected pixels or the selection mask alone by whole pixels, keeping as
 * little undo data as the kind of move allows. Moving a whole layer loses no pixels, so a
 * LayerPlacement is enough and undo shifts by the negated offset; a masked or cloning move of a
 * bitmap layer overwrites pixels and needs a tile snapshot. For layers, exec and redo both pass
 * through runPanel to moveLayer, which captures anew each time, while undo picks the snapshot or
 * the placement by record. In each panel the quick mask follows after the layers.
 */
#include "TranslateCommands.h"
#include "Canvas.h"
#include "Layer.h"
#include "LayerText.h"
#include "Panel.h"
#include "PixelCommandUtils.h"
#include "QuillCoreStreams.h"
#include "Tile.h"
#include "TileUtils.h"
#include "Workspace.h"
#include <algorithm>
#include <cmath>
#include <unordered_set>

using namespace PixelCommandUtils;

namespace {

// Floors and does not truncate, so 2.7 becomes 2 and -0.5 becomes -1. Each axis is checked alone:
// an infinite x with a y of 3.9 gives (0, 3).
G3D::Vector2 wholePixels(const G3D::Vector2& v) {
    return G3D::Vector2(std::isfinite(v.x) ? std::floor(v.x) : 0.0f, std::isfinite(v.y) ? std::floor(v.y) : 0.0f);
}

// Comparing floats exactly works because the offsets tested here have been through wholePixels.
bool isZero(const G3D::Vector2& v) { return v.x == 0.0f && v.y == 0.0f; }

} // namespace

// ---- LayerPlacement -----------------------------------------------------------------

void LayerPlacement::capture(const Layer& layer) {
    // A redo captures into a placement that was used before, so old keys must go first.
    keys.clear();
    emptyKeys.clear();
    for (const auto& [key, tile] : layer.tiles()) {
        keys.push_back(key);
        // These keys are in `keys` as well; a tile counts as empty when it is null, has no pixels
        // or carries the flag.
        if (!tile || !tile->pixels || tile->empty) emptyKeys.push_back(key);
    }
    // moveBack finds keys by binary search, which needs them sorted.
    std::sort(keys.begin(), keys.end());
    box = layer.boundingBox();
    hasText = bool(layer.layerText());
    if (hasText) textTransform = layer.layerText()->transform();
    captured = true;
}

void LayerPlacement::moveBack(Layer& layer, const G3D::Vector2& offset) const {
    // The shift comes first, as the recorded keys describe the layer at its old place. It happens
    // even when nothing was captured; only the repairs below depend on that.
    if (!isZero(offset)) layer.translate(-offset, false);
    if (!captured) return;
    // The move makes tiles around the moved ones and drops tiles without
    // pixels: the tile map comes back as it was.
    std::vector<int> made;
    for (const auto& entry : layer.tiles())
        if (!std::binary_search(keys.begin(), keys.end(), entry.first)) made.push_back(entry.first);
    // Removal waits until the loop over the tile map is done, since erasing could invalidate its
    // iterator. With 3 and 7 recorded and 3, 4 and 7 present, tile 4 goes.
    for (int key : made) layer.removeTile(TileUtils::keyX(key), TileUtils::keyY(key));
    // These tiles held no picture, so a new Tile at the same position is enough.
    for (int key : emptyKeys) {
        auto tile = std::make_shared<Tile>(TileUtils::tileSize, TileUtils::keyX(key), TileUtils::keyY(key));
        layer.insertTile(TileUtils::keyX(key), TileUtils::keyY(key), tile);
    }
    // Set after the tile edits, so that none of them can alter the recorded box.
    layer.setBoundingBox(box);
    // The frame moved there and back in floating point.
    if (hasText && layer.layerText()) layer.layerText()->setTransform(textTransform);
}

// ---- TranslateLayersCommand ------------------------------------------------------------

TranslateLayersCommand::TranslateLayersCommand(const std::string& panelUuid, const std::vector<std::string>& layerUuids,
                                               const G3D::Vector2& offset, bool clone)
    : TranslateLayersCommand(std::vector<std::string>{panelUuid}, std::vector<std::vector<std::string>>{layerUuids},
                             offset, clone) {}

TranslateLayersCommand::TranslateLayersCommand(const std::vector<std::string>& panelUuids,
                                               const std::vector<std::vector<std::string>>& layerUuids,
                                               const G3D::Vector2& offset, bool clone)
    : m_offset(wholePixels(offset)), clone(clone), panelUuids(panelUuids) {
    const size_t n = panelUuids.size();
    layerRecords.resize(n);
    // Layer lists beyond the last panel are ignored. A panel without a list moves no layers, but
    // its active selection still moves.
    for (size_t i = 0; i < n && i < layerUuids.size(); ++i)
        for (const std::string& uuid : layerUuids[i]) layerRecords[i].push_back({uuid, {}, {}});
    selectionModes.resize(n, 0);
    maskPlacements.resize(n);
}

TranslateLayersCommand::~TranslateLayersCommand() = default;

// Undo shifts whole layers by the offset held at that time, so it must not change between a move
// and its undo.
void TranslateLayersCommand::setOffset(const G3D::Vector2& offset) { m_offset = wholePixels(offset); }

void TranslateLayersCommand::exec() {
    *out << "TranslateLayersCommand::exec " << m_offset.toString() << std::endl;
    for (size_t i = 0; i < panelUuids.size(); ++i) runPanel(i, Step::Exec);
}

void TranslateLayersCommand::undo() {
    *out << "TranslateLayersCommand::undo " << m_offset.toString() << std::endl;
    for (size_t i = 0; i < panelUuids.size(); ++i) runPanel(i, Step::Undo);
}

void TranslateLayersCommand::redo() {
    *out << "TranslateLayersCommand::redo " << m_offset.toString() << std::endl;
    for (size_t i = 0; i < panelUuids.size(); ++i) runPanel(i, Step::Redo);
}

void TranslateLayersCommand::moveLayer(Canvas& canvas, LayerTranslateRecord& record, bool active) {
    std::shared_ptr<Layer> layer = canvas.getLayer(record.layerUuid);
    if (!layer) {
        *out << "FAIL: no layer '" << record.layerUuid << "'" << std::endl;
        return;
    }
    PanelCommand::updateCanvasLayer(&canvas, layer);
    // Undo chooses by whether `tiles` was captured, so a snapshot left from an earlier run would
    // be restored in place of the new placement.
    record.tiles.clear();
    record.placement = LayerPlacement();
    std::shared_ptr<Layer> mask = canvas.getQuickMaskLayer();
    // Taken by every layer that is not a bitmap, even with clone set, and by a bitmap layer with
    // neither an active mask nor clone. A bitmap layer with clone set but no selection goes to the
    // other branch, as the copy can cover pixels that a shift back would not return.
    if (layer->type() != LayerType::Bitmap || (!(active && mask) && !clone)) {
        record.placement.capture(*layer);
        if (!isZero(m_offset)) layer->translate(m_offset, false);
    } else {
        const bool masked = active && mask;
        // Without a selection the layer's own box stands in for the selected area. With S from x 0
        // to 100 and an offset of 40, the keys come from 0 to 100 and 40 to 140.
        const G3D::Rect2D L = layer->boundingBox(), S = masked ? mask->boundingBox() : L;
        record.tiles.capture(*layer, unite(movedAreaKeys(S, S + m_offset, L, L + m_offset), emptyTileKeys(*layer)));
        if (masked)
            layer->translate(mask, m_offset, clone);
        else
            layer->translate(m_offset, clone);
        // Has to follow the move: the tiles it made are noted as missing so that undo removes
        // them, then unchanged ones leave the snapshot.
        record.tiles.coverNewKeys(*layer);
        record.tiles.dropUnchanged(*layer);
    }
    PanelCommand::updateCanvasLayer(&canvas, layer);
    PanelCommand::generateLayerPreview(layer);
}

void TranslateLayersCommand::runPanel(size_t i, Step step) {
    std::shared_ptr<Panel> panel;
    Canvas* canvas = PanelCommand::workspace() ? panelCanvas(panelUuids[i], panel) : nullptr;
    if (!canvas) return;
    // Noted at exec only, so undo and redo treat the selection as exec did even if the canvas mode
    // has changed since.
    if (step == Step::Exec) selectionModes[i] = int(canvas->selectionMode());
    const bool active = selectionModes[i] == int(CanvasSelectionMode::QuickMask);
    std::shared_ptr<Layer> mask = canvas->getQuickMaskLayer();

    for (LayerTranslateRecord& record : layerRecords[i]) {
        if (step != Step::Undo) {
            moveLayer(*canvas, record, active);
            continue;
        }
        std::shared_ptr<Layer> layer = canvas->getLayer(record.layerUuid);
        if (!layer) {
            *out << "FAIL: no layer" << std::endl;
            continue;
        }
        // One notice after the restore, naming the tiles of both places: a
        // notice before it would repaint the moved pixels at once and the
        // tiles they leave would never be drawn again.
        std::unordered_set<int> keys;
        layer->getTiles(keys);
        // A captured snapshot means a masked or cloning move, whose old pixels are put back; any
        // other move is reversed by shifting.
        if (record.tiles.captured())
            record.tiles.restore(*layer);
        else
            record.placement.moveBack(*layer, m_offset);
        layer->getTiles(keys);
        if (Workspace* ws = PanelCommand::workspace()) ws->updateCanvasTiles(canvas, keys);
        PanelCommand::generateLayerPreview(layer);
    }
    // The mask moves last because moveLayer reads its box and pixels at the old place; moved
    // earlier, it would pick the wrong pixels.
    if (active && mask) {
        if (step == Step::Undo) {
            maskPlacements[i].moveBack(*mask, m_offset);
        } else {
            maskPlacements[i].capture(*mask);
            if (!isZero(m_offset)) mask->translate(m_offset, false);
        }
        PanelCommand::updateCanvasLayer(canvas, mask);
    }
    PanelCommand::panelPictureChanged(panel);
}

// Only tile snapshots count; placements hold keys and boxes but no pixels, and are left out.
UndoFootprint TranslateLayersCommand::undoFootprint() const {
    UndoFootprint f;
    for (const auto& records : layerRecords)
        for (const LayerTranslateRecord& r : records) f.add(r.tiles);
    return f;
}

// ---- TranslateSelectionMaskCommand ------------------------------------------------------

TranslateSelectionMaskCommand::TranslateSelectionMaskCommand(const std::string& panelUuid, const G3D::Vector2& offset)
    : PanelCommand(panelUuid), offset(wholePixels(offset)) {}

TranslateSelectionMaskCommand::~TranslateSelectionMaskCommand() = default;

// Does not look at the selection mode: the mask moves whenever the canvas has one. The placement
// is captured even for a zero offset.
void TranslateSelectionMaskCommand::exec() {
    Canvas* canvas = stepCanvas(execOk, execMessages);
    std::shared_ptr<Layer> mask = canvas ? canvas->getQuickMaskLayer() : nullptr;
    if (!mask) return;
    placement.capture(*mask);
    if (!isZero(offset)) mask->translate(offset, false);
    pictureChanged(PictureRefresh::Canvas, /*panelPreview=*/false);
}

// Has to follow an exec, since moveBack shifts the mask by -offset whether or not a placement was
// captured.
void TranslateSelectionMaskCommand::undo() {
    Canvas* canvas = stepCanvas(undoOk, undoMessages);
    std::shared_ptr<Layer> mask = canvas ? canvas->getQuickMaskLayer() : nullptr;
    if (!mask) return;
    placement.moveBack(*mask, offset);
    pictureChanged(PictureRefresh::Canvas, /*panelPreview=*/false);
}
