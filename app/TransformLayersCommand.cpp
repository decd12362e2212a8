/*
 * Applies one matrix per panel to the listed layers and can take the change back. The public steps
 * are loops over runPanel, which handles a panel's layers first and its quick mask last, because
 * the masked transform of a layer reads the mask at its old place. The exec step notes the
 * selection mode and fills the snapshots, undo puts them back, and redo transforms again without
 * capturing. So exec has to run before undo or redo, with the final matrices already set.
 */
#include "TransformLayersCommand.h"
#include "Workspace.h"
#include <unordered_set>
#include "Canvas.h"
#include "DrawSkiaCanvasLayerText.h"
#include "Layer.h"
#include "Panel.h"
#include "PanelCommand.h"
#include "PixelCommandUtils.h"
#include "QuillCoreStreams.h"
#include <QGuiApplication>
#include <QThread>
#include <algorithm>

using namespace PixelCommandUtils;

namespace {

// Gives the axis-aligned box around the four transformed corners, so a rotation makes it larger
// than the shape: a 10 by 10 square turned by 45 degrees yields a box about 14.1 wide.
G3D::Rect2D mapped(const G3D::Matrix2D& m, const G3D::Rect2D& r) {
    G3D::Rect2D out;
    if (r.isEmpty()) return out;
    for (const G3D::Vector2& c : {r.x0y0(), r.x1y0(), r.x0y1(), r.x1y1()}) out.add(m * c);
    return out;
}

} // namespace

bool redrawTextLayer(const std::shared_ptr<Layer>& layer) {
    if (!layer || !layer->layerText()) return false;
    // Without an application object, or with a plain QCoreApplication, the cast gives null and the
    // layer keeps the pixels it has.
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app) return false;
    DrawSkiaCanvasLayerText renderer;
    std::shared_ptr<Paragraphs> paragraphs = renderer.generateParagraphs(layer->layerText(), -1, -1);
    return renderer.rasterizeToLayer(layer->layerText(), paragraphs, layer);
}

TransformLayersCommand::TransformLayersCommand(const std::string& panelUuid, const std::vector<std::string>& layerUuids,
                                               const G3D::Matrix2D& transform)
    : TransformLayersCommand(std::vector<std::string>{panelUuid}, std::vector<std::vector<std::string>>{layerUuids},
                             std::vector<G3D::Matrix2D>{transform}) {}

TransformLayersCommand::TransformLayersCommand(const std::vector<std::string>& panelUuids,
                                               const std::vector<std::vector<std::string>>& layerUuids,
                                               const std::vector<G3D::Matrix2D>& transforms)
    : transforms(transforms), panelUuids(panelUuids) {
    const size_t n = panelUuids.size();
    // One matrix per panel is the rule from here on: three panels with one matrix get that matrix
    // and two identities, and surplus matrices are cut.
    this->transforms.resize(n, G3D::Matrix2D::identity());
    // runPanel uses one index for all the per-panel vectors without a check, so each is sized to
    // n. A panel without a layer list keeps an empty record list.
    layerRecords.resize(n);
    for (size_t i = 0; i < n && i < layerUuids.size(); ++i)
        for (const std::string& uuid : layerUuids[i]) layerRecords[i].push_back({uuid, nullptr, TileSnapshot()});
    savedSelectionMasks.resize(n);
    selectionModes.resize(n, 0);
}

TransformLayersCommand::~TransformLayersCommand() = default;

// Never changes the count: for two panels, a list of three sets two matrices and a list of one
// leaves the second alone. A new matrix between exec and redo could move pixels into tiles that
// the snapshots do not cover.
void TransformLayersCommand::setTransforms(const std::vector<G3D::Matrix2D>& t) {
    for (size_t i = 0; i < transforms.size() && i < t.size(); ++i) transforms[i] = t[i];
}

void TransformLayersCommand::exec() {
    for (size_t i = 0; i < panelUuids.size(); ++i) runPanel(i, Step::Exec);
}

void TransformLayersCommand::undo() {
    for (size_t i = 0; i < panelUuids.size(); ++i) runPanel(i, Step::Undo);
}

void TransformLayersCommand::redo() {
    for (size_t i = 0; i < panelUuids.size(); ++i) runPanel(i, Step::Redo);
}

void TransformLayersCommand::runPanel(size_t i, Step step) {
    std::shared_ptr<Panel> panel;
    Canvas* canvas = PanelCommand::workspace() ? panelCanvas(panelUuids[i], panel) : nullptr;
    if (!canvas) return;

    // Undo and redo go by the mode noted here, so leaving quick mask mode in between does not
    // switch them to the other branch.
    if (step == Step::Exec) selectionModes[i] = int(canvas->selectionMode());
    const bool active = selectionModes[i] == int(CanvasSelectionMode::QuickMask);
    const G3D::Matrix2D& m = transforms[i];
    std::shared_ptr<Layer> mask = canvas->getQuickMaskLayer();
    if (step == Step::Exec) {
        savedSelectionMasks[i].clear();
        if (active && mask) savedSelectionMasks[i].captureAll(*mask);
    }

    for (LayerTransformRecord& record : layerRecords[i]) {
        std::shared_ptr<Layer> layer = canvas->getLayer(record.layerUuid);
        if (!layer) {
            *out << "FAIL: no layer" << std::endl;
            continue;
        }
        // The tiles it covers now are drawn again after the change too: the
        // notice paints at once, and a restore may drop them from the layer.
        std::unordered_set<int> coveredBefore;
        layer->getTiles(coveredBefore);
        PanelCommand::updateCanvasLayer(canvas, layer);
        // Layers that are not bitmaps ignore the selection. A bitmap layer is also taken whole
        // unless quick mask mode was on at exec and the canvas has a mask.
        const bool whole = layer->type() != LayerType::Bitmap || !active || !mask;
        if (step == Step::Undo) {
            if (record.savedLayer) {
                // The canvas gets a copy, so the record keeps its own for a later undo. The layer
                // is then looked up again, because the pointer from before the swap stands for the
                // replaced object.
                canvas->replaceLayer(record.layerUuid, std::make_shared<Layer>(*record.savedLayer, true, false));
                layer = canvas->getLayer(record.layerUuid);
            } else {
                record.tiles.restore(*layer);
            }
        } else if (whole) {
            if (step == Step::Exec) {
                // Undo looks at savedLayer first, so one left from an earlier run would win over
                // the new tiles.
                record.savedLayer.reset();
                record.tiles.clear();
                if (layer->type() == LayerType::Text)
                    record.savedLayer = std::make_shared<Layer>(*layer, true, false);
                else if (layer->type() == LayerType::Bitmap)
                    record.tiles.captureAll(*layer);
            }
            layer->transform(m, TransformFilterType::Bicubic);
            if (layer->type() == LayerType::Text) redrawTextLayer(layer);
        } else {
            // Both boxes are read before anything moves. With S spanning x 0 to 100 and a matrix
            // that shifts by 300, mapped(m, S) spans 300 to 400, and the key list is built from
            // both places.
            const G3D::Rect2D S = mask->boundingBox(), L = layer->boundingBox();
            const std::vector<int> keys = movedAreaKeys(S, mapped(m, S), L, mapped(m, L));
            if (step == Step::Exec) {
                record.savedLayer.reset();
                // The layer's empty tiles are captured too, even outside the moved area, so that
                // undo can bring their keys back.
                record.tiles.capture(*layer, unite(keys, emptyTileKeys(*layer)));
            }
            // Nothing of this layer is selected: nothing moves. (The core
            // would give back an empty layer for an empty source area.)
            if (!S.intersect(L).isEmpty()) layer->transform(mask, m, TransformFilterType::Bicubic);
        }
        // Both calls compare the snapshot with the transformed layer and so have to follow the
        // transform: first the tiles it made are noted as missing, then those it left alone are
        // let go.
        if (step == Step::Exec && record.tiles.captured()) {
            record.tiles.coverNewKeys(*layer);
            record.tiles.dropUnchanged(*layer);
        }
        // The pointer can be null here only after an undo that looked the layer up again.
        if (layer) {
            if (Workspace* w = PanelCommand::workspace()) w->updateCanvasTiles(canvas, coveredBefore);
            PanelCommand::updateCanvasLayer(canvas, layer);
            PanelCommand::generateLayerPreview(layer);
        }
    }

    if (active && mask) {
        if (step == Step::Undo) {
            // Resampling has no exact inverse, so the mask comes back from its saved tiles and not
            // through an inverted matrix.
            savedSelectionMasks[i].restore(*mask);
        } else {
            mask->transform(m, TransformFilterType::Bicubic);
            if (step == Step::Exec) {
                savedSelectionMasks[i].coverNewKeys(*mask);
                savedSelectionMasks[i].dropUnchanged(*mask);
            }
        }
        PanelCommand::updateCanvasLayer(canvas, mask);
    }
    PanelCommand::panelPictureChanged(panel);
}

// Counts the tiles, the saved text layers and the mask snapshots. f.add is also handed the null
// savedLayer of raster layers.
UndoFootprint TransformLayersCommand::undoFootprint() const {
    UndoFootprint f;
    for (const auto& records : layerRecords)
        for (const LayerTransformRecord& r : records) {
            f.add(r.tiles);
            f.add(r.savedLayer);
        }
    for (const TileSnapshot& s : savedSelectionMasks) f.add(s);
    return f;
}
