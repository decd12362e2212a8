/*
 * Runs the paint bucket and the magic wand as one flood fill with different endings. The fill is
 * computed from the sample layer into a temporary layer, which is then composited into, placed
 * behind or removed from the target. Exec and redo share one routine, but only exec records the
 * old tiles. Undo therefore leaves the snapshot filled, because an undo after a redo needs it
 * again. For the wand kinds the target's content afterwards also decides whether a selection is in
 * force.
 */
#include "FillToolCommand.h"
#include "Workspace.h"
#include <unordered_set>
#include "Canvas.h"
#include "FloodFill.h"
#include "Layer.h"
#include "PixelCommandUtils.h"

using namespace PixelCommandUtils;

// A null mask stays null and means no limit. The copy keeps redo independent of later changes to
// the caller's layer.
FillToolCommand::FillToolCommand(const std::string& panelUuid, const std::string& sampleLayerUuid,
                                 const std::string& targetLayerUuid, std::shared_ptr<Layer> mask,
                                 const G3D::Rect2D& bounds, float tolerance, const G3D::Color3& colour, int x, int y,
                                 int kind)
    : PanelCommand(panelUuid), kind(kind), sampleLayerUuid(sampleLayerUuid), targetLayerUuid(targetLayerUuid),
      mask(mask ? std::make_shared<Layer>(*mask, false, false) : nullptr), bounds(bounds), x(x), y(y),
      tolerance(tolerance), colour(colour), floodFill(std::make_shared<LayerUtils::FloodFill>()) {}

FillToolCommand::~FillToolCommand() = default;

void FillToolCommand::name(std::string& text) {
    switch (FillToolKind(kind)) {
        case FillToolKind::Bucket:
        case FillToolKind::BucketBehind: text = "Paint Bucket Tool"; break;
        case FillToolKind::WandNew:
        case FillToolKind::WandAdd:
        case FillToolKind::WandSubtract: text = "Magic Wand Tool"; break;
        default: text = "Fill Tool"; break;
    }
}

// Relies on the three wand kinds having neighbouring values, 2 to 4.
bool FillToolCommand::wand() const {
    return kind >= int(FillToolKind::WandNew) && kind <= int(FillToolKind::WandSubtract);
}

// With record set this is the first run, which saves tiles and the fill's bounds; without it this
// is a redo, which uses its own status flag and messages.
void FillToolCommand::run(bool record) {
    // The seed and the bounds never change after construction, so a command refused here is
    // refused on redo as well.
    if (!bounds.contains(G3D::Vector2(float(x), float(y)))) return;
    bool& ok = record ? execOk : redoOk;
    Canvas* canvas = stepCanvas(ok, record ? execMessages : redoMessages);
    if (!canvas) return;
    std::shared_ptr<Layer> sample = layerOrMask(*canvas, sampleLayerUuid);
    std::shared_ptr<Layer> target = layerOrMask(*canvas, targetLayerUuid);
    if (!sample || !target) return;
    if (!record) {
        updateCanvasLayer(canvas, sample);
        updateCanvasLayer(canvas, target);
    }

    auto fill = std::make_shared<Layer>("Untitled Layer", LayerType::Bitmap);
    // The target is not touched yet, so an empty result can still be dropped without a trace.
    floodFill->floodFill(sample, mask, fill, bounds, tolerance, colour, x, y);
    // The emptiness test and the stored bounds below both read this box.
    fill->generateBoundingBox();
    if (record) m_fillBounds = fill->boundingBox();
    const bool newSelection = kind == int(FillToolKind::WandNew);
    // An empty fill changes nothing, except that a new selection empties the mask.
    if (!newSelection && fill->boundingBox().isEmpty()) return;

    if (record) {
        std::vector<int> keys = pixelTileKeys(*fill);
        // A new selection also wipes mask tiles the fill does not reach. With the old mask in
        // tiles 1 and 2 and the fill in 2 and 3, all of 1, 2 and 3 are saved.
        if (newSelection) {
            std::vector<int> all;
            for (const auto& entry : target->tiles()) all.push_back(entry.first);
            keys = unite(keys, all);
        }
        previousTiles.capture(*target, keys);
    }
    // Must follow the capture, or the old selection would be lost to undo.
    if (newSelection) target->clearLayer();
    switch (FillToolKind(kind)) {
        case FillToolKind::Bucket:
        case FillToolKind::WandNew:
        case FillToolKind::WandAdd: target->compositeLayer(fill, false, 1.0f, LayerBlendType::Normal); break;
        case FillToolKind::BucketBehind: target->compositeLayer(fill, true, 1.0f, LayerBlendType::Normal); break;
        case FillToolKind::WandSubtract: target->removeLayer(fill); break;
        default: break;
    }
    if (wand())
        canvas->setSelectionMode(target->boundingBox().isEmpty() ? CanvasSelectionMode::None
                                                                 : CanvasSelectionMode::QuickMask);
    if (record) previousTiles.dropUnchanged(*target);

    // The wand changes the selection, which no preview shows.
    pictureChanged(canvas, wand() ? nullptr : target, PictureRefresh::Canvas, !wand());
}

void FillToolCommand::exec() { run(true); }

void FillToolCommand::redo() { run(false); }

void FillToolCommand::undo() {
    Canvas* canvas = stepCanvas(undoOk, undoMessages);
    if (!canvas) return;
    std::shared_ptr<Layer> target = layerOrMask(*canvas, targetLayerUuid);
    if (!target) return;
    // Announced after the restore too: the first announcement repaints at
    // once, before the old pixels are back.
    updateCanvasLayer(canvas, target);
    // Nothing was captured if the fill came out empty or never ran; the wand's selection mode is
    // still set below.
    if (previousTiles.captured()) {
        // Taken before the restore, so the repaint list does not depend on what the restore does
        // to the snapshot.
        const std::vector<int> keys = previousTiles.keys();
        previousTiles.restore(*target);
        if (Workspace* w = workspace()) w->updateCanvasTiles(canvas, std::unordered_set<int>(keys.begin(), keys.end()));
    }
    // Not the mode the fill found: the wand turns the selection on before it
    // runs, also for a fill that selected nothing, and an empty mask left in
    // force would refuse every later fill.
    if (wand())
        canvas->setSelectionMode(target->boundingBox().isEmpty() ? CanvasSelectionMode::None
                                                                 : CanvasSelectionMode::QuickMask);
    pictureChanged(nullptr, wand() ? nullptr : target, PictureRefresh::Canvas, !wand());
}

UndoFootprint FillToolCommand::undoFootprint() const {
    UndoFootprint f;
    f.add(previousTiles);
    return f;
}
