/*
 * Runs an image effect over chosen layers of one panel as an undoable step. For each bitmap layer,
 * exec() has applyEffect() get an Effect from the subclass, let it fill a scratch layer and write
 * that back into the real one, through the selection mask if there is one. The old tiles go into a
 * per-layer snapshot on the way, which undo() restores. The first undo also saves the tiles it is
 * about to overwrite, so redo() has something to put back only after an undo(). The subclasses
 * hold the parameters and build the Effect.
 */
#include "EffectCommands.h"
#include "Canvas.h"
#include "EffectBrightnessContrast.h"
#include "EffectGaussianBlur.h"
#include "EffectHueSaturation.h"
#include "EffectInvert.h"
#include "EffectLevels.h"
#include "EffectMotionBlur.h"
#include "EffectRadialBlur.h"
#include "Layer.h"
#include "PixelCommandUtils.h"
#include "QuillCoreStreams.h"

using namespace PixelCommandUtils;

// ---- EffectCommand -------------------------------------------------------------------

EffectCommand::EffectCommand(const std::string& panelUuid, const std::vector<std::string>& layerUuids)
    : PanelCommand(panelUuid), layerUuids(layerUuids), undoLayers(layerUuids.size()), redoLayers(layerUuids.size()) {}

EffectCommand::~EffectCommand() = default;

// The effect gets source to read and result, a scratch layer, to fill; source takes the new pixels
// only in the write-back at the end. Nothing happens when the canvas or the layer is not found.
// Undo data is kept only while exec() has m_recording set, so a direct call changes the layer
// without any. The layer's type is not checked here; exec() does that before it calls.
void EffectCommand::applyEffect(const std::string& layerUuid) {
    Canvas* c = canvas(true);
    if (!c) return;
    std::shared_ptr<Layer> source = c->getLayer(layerUuid);
    if (!source) return;
    auto result = std::make_shared<Layer>("Untitled Layer", LayerType::Bitmap);
    std::shared_ptr<Layer> mask = activeMask(*c);
    std::unique_ptr<Effect> effect = createEffect(source, result, mask);
    if (!effect) {
        // The parameters change nothing, but a snapshot of no tiles is still taken, because put()
        // passes over a layer whose snapshot was not captured.
        if (m_recording) m_recording->capture(*source, std::vector<int>());
        return;
    }
    effect->process();
    effect.reset();
    // Only the tiles the write-back reaches change: under a selection those
    // of the mask, else every tile the source or the result holds.
    std::vector<int> keys = pixelTileKeys(mask ? *mask : *result);
    if (!mask)
        for (const auto& entry : source->tiles()) keys.push_back(entry.first);
    // This must come before the write-back, which overwrites the pixels being saved. It can come
    // after process() because the effect's output went to result.
    if (m_recording) m_recording->capture(*source, keys);
    if (mask)
        blendByMask(*source, *result, *mask);
    else
        source->copyLayer(result);
    // Compares against the layer as it is now, so it has to follow the write-back.
    if (m_recording) m_recording->dropUnchanged(*source);
}

// The snapshot vectors run parallel to layerUuids: entry i belongs to layer i. A layer that is
// missing or not a bitmap is skipped and the others are still processed.
void EffectCommand::exec() {
    Canvas* canvas = stepCanvas(execOk, execMessages);
    if (!canvas || !workspace()) return;
    for (size_t i = 0; i < layerUuids.size(); ++i) {
        std::shared_ptr<Layer> layer = canvas->getLayer(layerUuids[i]);
        // Both snapshots are emptied before the layer is checked. put() captures the redo state
        // only when none is held, so one left from an earlier run would be restored in place of
        // this run's result.
        undoLayers[i].clear();
        redoLayers[i].clear();
        if (!layer || layer->type() != LayerType::Bitmap) continue;
        // Points applyEffect() at this layer's snapshot for this one call; reset to null right
        // after, so that a later direct call cannot write into it.
        m_recording = &undoLayers[i];
        applyEffect(layerUuids[i]);
        m_recording = nullptr;
        // The write-back may have left the layer with other tiles than before, so its box is
        // recomputed before the preview and the canvas are refreshed.
        layer->generateBoundingBox();
        generateLayerPreview(layer);
        updateCanvasLayer(canvas, layer);
    }
    pictureChanged();
}

// Undo and redo share this walk and differ in the snapshot they restore and in the status flag and
// messages they report through. Neither runs the effect again.
void EffectCommand::put(bool redo) {
    bool& ok = redo ? redoOk : undoOk;
    Canvas* canvas = stepCanvas(ok, redo ? redoMessages : undoMessages);
    if (!canvas || !workspace()) return;
    for (size_t i = 0; i < layerUuids.size(); ++i) {
        std::shared_ptr<Layer> layer = canvas->getLayer(layerUuids[i]);
        // An undo reads the tiles from before the effect, a redo those from after it. A redo
        // snapshot is empty until the first undo has filled it.
        TileSnapshot& from = redo ? redoLayers[i] : undoLayers[i];
        if (!layer || !from.captured()) {
            *out << "FAIL: no layer" << std::endl;
            // One layer that is gone, or that has no snapshot, does not stop the rest from being
            // restored.
            continue;
        }
        // Called on both sides of restore(), once for the layer as it still stands and once as
        // restored, since the two states may hold different tiles.
        updateCanvasLayer(canvas, layer);
        // The state after the effect, kept at the first undo.
        if (!redo && !redoLayers[i].captured()) redoLayers[i].capture(*layer, undoLayers[i].keys());
        // The capture above has to come first, as this overwrites the pixels it saves. It uses the
        // undo snapshot's keys, so both snapshots cover the same tiles, and later undos keep the
        // first capture.
        from.restore(*layer);
        generateLayerPreview(layer);
        updateCanvasLayer(canvas, layer);
    }
    pictureChanged();
}

void EffectCommand::undo() { put(false); }

void EffectCommand::redo() { put(true); }

// Counts both directions. The redo snapshots fill at the first undo, so the footprint can grow
// then, after exec() has long finished.
UndoFootprint EffectCommand::undoFootprint() const {
    UndoFootprint f;
    for (const TileSnapshot& s : undoLayers) f.add(s);
    for (const TileSnapshot& s : redoLayers) f.add(s);
    return f;
}

// ---- the seven effects ------------------------------------------------------------------

EffectBrightnessContrastCommand::EffectBrightnessContrastCommand(const std::string& panelUuid,
                                                                 const std::vector<std::string>& layerUuids,
                                                                 float brightness, float contrast)
    : EffectCommand(panelUuid, layerUuids), brightness(brightness), contrast(contrast) {}

// Never returns empty: neutral values also run the effect, and applyEffect() then leaves it to
// dropUnchanged() to trim the snapshot.
std::unique_ptr<Effect> EffectBrightnessContrastCommand::createEffect(std::shared_ptr<Layer> source,
                                                                      std::shared_ptr<Layer> result,
                                                                      std::shared_ptr<Layer> mask) const {
    return std::make_unique<EffectBrightnessContrast>(brightness, contrast, source, result, mask);
}

EffectGaussianBlurCommand::EffectGaussianBlurCommand(const std::string& panelUuid,
                                                     const std::vector<std::string>& layerUuids, float radius)
    : EffectCommand(panelUuid, layerUuids), radius(radius) {}

std::unique_ptr<Effect> EffectGaussianBlurCommand::createEffect(std::shared_ptr<Layer> source,
                                                                std::shared_ptr<Layer> result,
                                                                std::shared_ptr<Layer> mask) const {
    // Written as a negated comparison so that a radius that is not a number is turned away along
    // with zero and negative ones; radius <= 0 would let it through.
    if (!(radius > 0)) return nullptr;
    return std::make_unique<EffectGaussianBlur>(radius, source, result, mask);
}

EffectHueSaturationCommand::EffectHueSaturationCommand(const std::string& panelUuid,
                                                       const std::vector<std::string>& layerUuids, float hue,
                                                       float saturation, float lightness)
    : EffectCommand(panelUuid, layerUuids), hue(hue), saturation(saturation), lightness(lightness) {}

std::unique_ptr<Effect> EffectHueSaturationCommand::createEffect(std::shared_ptr<Layer> source,
                                                                 std::shared_ptr<Layer> result,
                                                                 std::shared_ptr<Layer> mask) const {
    return std::make_unique<EffectHueSaturation>(hue, saturation, lightness, source, result, mask);
}

EffectInvertCommand::EffectInvertCommand(const std::string& panelUuid, const std::vector<std::string>& layerUuids)
    : EffectCommand(panelUuid, layerUuids) {}

// There is no parameter that could make this a no-op, so an effect is always built.
std::unique_ptr<Effect> EffectInvertCommand::createEffect(std::shared_ptr<Layer> source, std::shared_ptr<Layer> result,
                                                          std::shared_ptr<Layer> mask) const {
    return std::make_unique<EffectInvert>(source, result, mask, G3D::Rect2D(), false);
}

EffectLevelsCommand::EffectLevelsCommand(const std::string& panelUuid, const std::vector<std::string>& layerUuids,
                                         float inShadow, float inMidtone, float inHighlight, float outShadow,
                                         float outHighlight)
    : EffectCommand(panelUuid, layerUuids), inShadow(inShadow), inMidtone(inMidtone), inHighlight(inHighlight),
      outShadow(outShadow), outHighlight(outHighlight) {}

std::unique_ptr<Effect> EffectLevelsCommand::createEffect(std::shared_ptr<Layer> source, std::shared_ptr<Layer> result,
                                                          std::shared_ptr<Layer> mask) const {
    // Three input levels, then two output levels, in the constructor's order. All are floats, so
    // the compiler would not notice two of them swapped.
    return std::make_unique<EffectLevels>(inShadow, inMidtone, inHighlight, outShadow, outHighlight, source, result,
                                          mask);
}

EffectMotionBlurCommand::EffectMotionBlurCommand(const std::string& panelUuid,
                                                 const std::vector<std::string>& layerUuids, float radius, float angle)
    : EffectCommand(panelUuid, layerUuids), radius(radius), angle(angle) {}

std::unique_ptr<Effect> EffectMotionBlurCommand::createEffect(std::shared_ptr<Layer> source,
                                                              std::shared_ptr<Layer> result,
                                                              std::shared_ptr<Layer> mask) const {
    // The radius alone decides: with radius 0 and angle 45 no effect is built. A radius that is
    // not a number is refused too.
    if (!(radius > 0)) return nullptr;
    return std::make_unique<EffectMotionBlur>(radius, angle, source, result, mask);
}

EffectRadialBlurCommand::EffectRadialBlurCommand(const std::string& panelUuid,
                                                 const std::vector<std::string>& layerUuids, float zoom, float rotation,
                                                 float offsetX, float offsetY)
    : EffectCommand(panelUuid, layerUuids), zoom(zoom), rotation(rotation), offsetX(offsetX), offsetY(offsetY) {}

// Either part is enough to build the effect. Zoom 0 with rotation 5 builds one, and so does zoom 2
// with rotation 0; zoom 0 or -1 with rotation 0 gives none. The offsets play no part in the
// choice.
std::unique_ptr<Effect> EffectRadialBlurCommand::createEffect(std::shared_ptr<Layer> source,
                                                              std::shared_ptr<Layer> result,
                                                              std::shared_ptr<Layer> mask) const {
    // A rotation that is not a number counts as one.
    if (!(zoom > 0) && rotation == 0) return nullptr;
    return std::make_unique<EffectRadialBlur>(zoom, rotation, offsetX, offsetY, source, result, mask);
}
