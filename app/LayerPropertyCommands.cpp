/*
 * Changes layer properties and the layer selection as undoable steps. The value commands share one
 * template: exec and undo both run apply, which walks the layers, writes one value to each and
 * sends the notices the command chose. A member class supplies only the getter and setter of its
 * property, its constructors and, where steps can be merged, a mergeWith. The old values are kept
 * after the first exec, so redo and merged steps leave the undo target alone. The selection
 * command stands apart and takes its snapshot of the canvas at each exec.
 */
#include "LayerPropertyCommands.h"
#include "Canvas.h"
#include "Layer.h"

// ---- the value family ---------------------------------------------------------------------------

template <typename Value>
LayerValueCommand<Value>::LayerValueCommand(const std::string& panelUuid, std::vector<std::string> layerUuids,
                                            std::vector<Value> newValues, std::vector<Value> oldValues, Notices notices)
    : PanelCommand(panelUuid), layerUuids(std::move(layerUuids)), newValues(std::move(newValues)),
      oldValues(std::move(oldValues)), m_notices(notices) {}

template <typename Value>
void LayerValueCommand<Value>::exec() {
    // The lists run in parallel, value i for layer i, so unequal lengths leave the canvas
    // untouched.
    if (layerUuids.size() != newValues.size()) return;
    // Given old values that do not match the layers would put wrong values
    // back: they are read instead.
    const bool readOld = oldValues.size() != layerUuids.size();
    // Sized up front because apply writes by index. From now on the sizes match, so a later exec
    // no longer reads: that is what protects the first values on redo.
    if (readOld) oldValues.assign(layerUuids.size(), Value());
    apply(newValues, readOld, true);
}

template <typename Value>
void LayerValueCommand<Value>::undo() {
    // Before a first exec without given old values there is nothing to put back.
    if (oldValues.size() != layerUuids.size()) return;
    apply(oldValues, false, false);
}

// values is newValues at exec and oldValues at undo; readOld is set only by an exec that still has
// to collect the old values.
template <typename Value>
void LayerValueCommand<Value>::apply(const std::vector<Value>& values, bool readOld, bool atExec) {
    // The direction picks which pair of result fields stepCanvas gets, and without a canvas the
    // step ends before any notice goes out.
    Canvas* canvas = atExec ? stepCanvas(execOk, execMessages) : stepCanvas(undoOk, undoMessages);
    if (!canvas) return;
    // Tool edits are finished before any old value is read or layer changed. Undo does not do this
    // here.
    if (atExec && m_notices == Notices::CanvasAfterTools) completeTools();
    for (size_t i = 0; i < layerUuids.size(); ++i) {
        std::shared_ptr<Layer> layer = canvas->getLayer(layerUuids[i]);
        // A uuid the canvas does not know is skipped, and the other layers still get their values.
        if (!layer) continue;
        // Must precede setValue, or the new value would be saved as the old one.
        if (readOld) oldValues[i] = value(*layer);
        setValue(*layer, values[i]);
        if (m_notices != Notices::CurrentLayerOnly) updateCanvasLayer(canvas, layer);
    }
    setChangedSinceSave();
    // This kind of change stops here, without refreshing layer tiles or the panel preview.
    if (m_notices == Notices::CurrentLayerOnly) {
        updateCurrentLayer();
        return;
    }
    // Sent once after the loop, so changing many layers costs one preview and one canvas update.
    setCanvasPreviewChanged();
    generatePanelPreview();
    updateCanvas();
}

// Folds a further step into this command by running exec again with the new value. If opacity was
// 0.8, exec set 0.5 and a merge sets 0.3, undo still returns to 0.8.
template <typename Value>
bool LayerValueCommand<Value>::takeValue(const std::vector<std::string>& uuids, const Value& value) {
    // Order counts too: the same layers listed in another order are refused and need a new
    // command.
    if (uuids != layerUuids) return true;
    newValues.assign(layerUuids.size(), value);
    exec();
    return false;
}

// The template's bodies are in this source file, so each value type used elsewhere must be
// instantiated here, after the definitions. A command with another value type needs its own line
// or it will not link.
template class LayerValueCommand<int>;
template class LayerValueCommand<float>;
template class LayerValueCommand<bool>;

// ---- members ------------------------------------------------------------------------------------------

SetLayerBlendTypeCommand::SetLayerBlendTypeCommand(const std::string& panelUuid, const std::string& layerUuid,
                                                   int blendType)
    : LayerValueCommand(panelUuid, {layerUuid}, {blendType}, {}, Notices::Canvas) {}

// The empty old-value list makes the first exec read the blend types from the layers.
SetLayerBlendTypeCommand::SetLayerBlendTypeCommand(const std::string& panelUuid, std::vector<std::string> layerUuids,
                                                   std::vector<int> blendTypes)
    : LayerValueCommand(panelUuid, std::move(layerUuids), std::move(blendTypes), {}, Notices::Canvas) {}

bool SetLayerBlendTypeCommand::mergeWith(const std::vector<std::string>& uuids, int blendType) {
    return takeValue(uuids, blendType);
}

// Blend types travel as int, which lets this command use the int instantiation; setValue casts
// back, so callers pass numbers of LayerBlendType values.
int SetLayerBlendTypeCommand::value(const Layer& layer) const { return int(layer.blendType()); }

void SetLayerBlendTypeCommand::setValue(Layer& layer, const int& value) const {
    layer.setBlendType(LayerBlendType(value));
}

SetLayerOpacityCommand::SetLayerOpacityCommand(const std::string& panelUuid, const std::string& layerUuid,
                                               float opacity)
    : LayerValueCommand(panelUuid, {layerUuid}, {opacity}, {}, Notices::Canvas) {}

// Opacities are passed to the layers as given, one per layer; only mergeWith converts from
// percent.
SetLayerOpacityCommand::SetLayerOpacityCommand(const std::string& panelUuid, std::vector<std::string> layerUuids,
                                               std::vector<float> opacities)
    : LayerValueCommand(panelUuid, std::move(layerUuids), std::move(opacities), {}, Notices::Canvas) {}

// For callers that know the earlier opacities. They are what undo restores even if the layers
// already show something else at exec, provided there is one per layer; otherwise they are read.
SetLayerOpacityCommand::SetLayerOpacityCommand(const std::string& panelUuid, std::vector<std::string> layerUuids,
                                               std::vector<float> opacities, std::vector<float> oldOpacities)
    : LayerValueCommand(panelUuid, std::move(layerUuids), std::move(opacities), std::move(oldOpacities),
                        Notices::Canvas) {}

// Sets the same opacity on all layers of the command, so 45 gives each of them 0.45, even where
// they differed before.
bool SetLayerOpacityCommand::mergeWith(const std::vector<std::string>& uuids, float percent) {
    return takeValue(uuids, percent / 100.0f);
}

float SetLayerOpacityCommand::value(const Layer& layer) const { return layer.opacity(); }

void SetLayerOpacityCommand::setValue(Layer& layer, const float& value) const { layer.setOpacity(value); }

// Visibility is the property here that finishes pending tool edits first, through its notice kind.
SetLayerVisibilityCommand::SetLayerVisibilityCommand(const std::string& panelUuid, const std::string& layerUuid,
                                                     bool visible)
    : LayerValueCommand(panelUuid, {layerUuid}, {visible}, {}, Notices::CanvasAfterTools) {}

SetLayerVisibilityCommand::SetLayerVisibilityCommand(const std::string& panelUuid, std::vector<std::string> layerUuids,
                                                     std::vector<bool> visible)
    : LayerValueCommand(panelUuid, std::move(layerUuids), std::move(visible), {}, Notices::CanvasAfterTools) {}

// Given old flags are used for undo only if there is one per layer.
SetLayerVisibilityCommand::SetLayerVisibilityCommand(const std::string& panelUuid, std::vector<std::string> layerUuids,
                                                     std::vector<bool> visible, std::vector<bool> oldVisible)
    : LayerValueCommand(panelUuid, std::move(layerUuids), std::move(visible), std::move(oldVisible),
                        Notices::CanvasAfterTools) {}

bool SetLayerVisibilityCommand::value(const Layer& layer) const { return layer.visible(); }

void SetLayerVisibilityCommand::setValue(Layer& layer, const bool& value) const { layer.setVisible(value); }

// true makes the layer editable, so locking passes false. Only the current layer notice follows,
// with no redraw of tiles.
SetLayerLockedCommand::SetLayerLockedCommand(const std::string& panelUuid, const std::string& layerUuid, bool editable)
    : LayerValueCommand(panelUuid, {layerUuid}, {editable}, {}, Notices::CurrentLayerOnly) {}

SetLayerLockedCommand::SetLayerLockedCommand(const std::string& panelUuid, std::vector<std::string> layerUuids,
                                             std::vector<bool> editable)
    : LayerValueCommand(panelUuid, std::move(layerUuids), std::move(editable), {}, Notices::CurrentLayerOnly) {}

// The old flags have the same sense as the new ones: true means the layer was editable.
SetLayerLockedCommand::SetLayerLockedCommand(const std::string& panelUuid, std::vector<std::string> layerUuids,
                                             std::vector<bool> editable, std::vector<bool> oldEditable)
    : LayerValueCommand(panelUuid, std::move(layerUuids), std::move(editable), std::move(oldEditable),
                        Notices::CurrentLayerOnly) {}

bool SetLayerLockedCommand::value(const Layer& layer) const { return layer.editable(); }

void SetLayerLockedCommand::setValue(Layer& layer, const bool& value) const { layer.setEditable(value); }

// Expanding a group uses the full canvas notices, so the layer's tiles and the panel preview are
// refreshed as well.
SetLayerGroupExpandCommand::SetLayerGroupExpandCommand(const std::string& panelUuid, const std::string& layerUuid,
                                                       bool expand)
    : LayerValueCommand(panelUuid, {layerUuid}, {expand}, {}, Notices::Canvas) {}

SetLayerGroupExpandCommand::SetLayerGroupExpandCommand(const std::string& panelUuid,
                                                       std::vector<std::string> layerUuids, std::vector<bool> expand)
    : LayerValueCommand(panelUuid, std::move(layerUuids), std::move(expand), {}, Notices::Canvas) {}

// As with the other properties, old states of the wrong number are dropped and read from the
// layers at exec.
SetLayerGroupExpandCommand::SetLayerGroupExpandCommand(const std::string& panelUuid,
                                                       std::vector<std::string> layerUuids, std::vector<bool> expand,
                                                       std::vector<bool> oldExpand)
    : LayerValueCommand(panelUuid, std::move(layerUuids), std::move(expand), std::move(oldExpand), Notices::Canvas) {}

bool SetLayerGroupExpandCommand::value(const Layer& layer) const { return layer.groupExpand(); }

void SetLayerGroupExpandCommand::setValue(Layer& layer, const bool& value) const { layer.setGroupExpand(value); }

// ---- select layers ---------------------------------------------------------------------------------------

SetCurrentLayerCommand::SetCurrentLayerCommand(const std::string& panelUuid, const std::string& layerUuid)
    : PanelCommand(panelUuid), currentLayerUuid(layerUuid), selectedLayerUuids{layerUuid} {}

// The current layer need not be in the list, since exec adds it to the selection itself.
SetCurrentLayerCommand::SetCurrentLayerCommand(const std::string& panelUuid,
                                               const std::deque<std::string>& selectedLayerUuids,
                                               const std::string& layerUuid)
    : PanelCommand(panelUuid), currentLayerUuid(layerUuid),
      selectedLayerUuids(selectedLayerUuids.begin(), selectedLayerUuids.end()) {}

SetCurrentLayerCommand::~SetCurrentLayerCommand() = default;

void SetCurrentLayerCommand::exec() {
    Canvas* canvas = stepCanvas(execOk, execMessages);
    if (!canvas) return;
    // Comes before the snapshot, so the saved selection is the one left after pending tool edits
    // are finished.
    completeTools();
    // Taken on every exec, redo included, so undo returns to the selection that stood just before
    // the latest run.
    saveSelection(*canvas, previousCurrentLayerUuid, previousSelection);
    canvas->setCurrentLayer(currentLayerUuid, true);
    // This is a reference to the canvas's own map, so the edits below take effect directly. It is
    // rebuilt after setCurrentLayer, so the final selection comes from this command alone.
    auto& selection = canvas->currentSelectedtLayerUuids();
    selection.clear();
    if (!currentLayerUuid.empty()) selection[currentLayerUuid] = true;
    // The map is keyed by uuid, so a layer listed twice, or listed and also current, ends up as
    // one entry.
    for (const std::string& uuid : selectedLayerUuids) selection[uuid] = true;
    setChangedSinceSave();
    updateCurrentLayer();
    updateViewport(false);
}

void SetCurrentLayerCommand::undo() {
    Canvas* canvas = stepCanvas(undoOk, undoMessages);
    if (!canvas) return;
    completeTools();
    // Puts back both the current layer and the selection saved by exec, then sends the same
    // notices as exec.
    restoreSelection(*canvas, previousCurrentLayerUuid, previousSelection);
    setChangedSinceSave();
    updateCurrentLayer();
    updateViewport(false);
}

void SetCurrentLayerCommand::redo() { redoByExec(); }
