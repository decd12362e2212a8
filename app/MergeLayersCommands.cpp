/*
 * Two commands composite several layers into one new bitmap layer, one for a chosen set and one
 * for the whole canvas. Both walk the tree to record places, feed the layers from bottom to top to
 * mergeInto, remove groups left empty and insert the result. They share one kind of record, which
 * MergeUndo::run plays back, so the order in which exec fills its lists is part of the contract.
 * The result's uuid is made once in the constructor, so a redo creates a layer with the same uuid.
 */
#include "MergeLayersCommands.h"
#include "Canvas.h"
#include "Guid.h"
#include "Layer.h"

namespace {

// Walks the tree depth first (a group before its members) and records
// every layer's place; collects the non-group layers and the groups met.
void recordPlaces(Canvas& canvas, std::map<std::string, std::string>& places, std::map<std::string, bool>& into,
                  std::vector<std::shared_ptr<Layer>>* pixelLayers, std::vector<std::shared_ptr<Layer>>* groups) {
    std::vector<std::shared_ptr<Layer>> stack;
    const auto& top = canvas.getRootLayerGroup()->children();
    // Pushed in reverse so that the first child is popped first. A root with A, a group G of B and
    // C, and D is visited as A, G, B, C, D: top to bottom, which is the order the callers reverse
    // for compositing. The root group itself is not recorded.
    for (auto it = top.rbegin(); it != top.rend(); ++it) stack.push_back(*it);
    while (!stack.empty()) {
        std::shared_ptr<Layer> layer = stack.back();
        stack.pop_back();
        if (!layer) continue;
        std::string place;
        bool intoGroup = false;
        // The place is the uuid of a neighbour, or of the group to go into when intoGroup is set.
        // A later walk with the same maps overwrites the entries of the layers it still meets.
        if (PanelCommand::layerPlace(layer, place, intoGroup)) {
            places[layer->uuid()] = place;
            into[layer->uuid()] = intoGroup;
        }
        if (layer->type() == LayerType::Group) {
            if (groups) groups->push_back(layer);
            const auto& children = layer->children();
            for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
        } else if (pixelLayers) {
            pixelLayers->push_back(layer);
        }
    }
}

// Composites X into the result (when it shows), then takes it out of the
// canvas, or hides it when it is locked.
void mergeInto(Canvas& canvas, Layer& result, const std::shared_ptr<Layer>& x, bool remove, MergeUndoRecord& record) {
    // Each call draws over what the result already holds, so callers must go from the bottom layer
    // to the top one. An editable layer with remove false stays in the canvas untouched.
    if (x->worldVisible()) result.compositeLayer(x, false, x->worldOpacity(), x->blendType());
    if (!x->worldEditable()) {
        // Keeps the layer's own flag, not whether it showed: it may have been hidden by a group,
        // and the own flag is what setVisible changes.
        record.hiddenLocked[x->uuid()] = x->visible();
        x->setVisible(false);
    } else if (remove) {
        // The record takes its reference first, so the layer outlives its removal. The list grows
        // from bottom to top, and undo depends on that.
        record.removedLayers.push_back(x);
        canvas.removeLayer(x->uuid());
    }
}

// The new layer as the first member of a group.
void insertOnTop(Canvas& canvas, const std::shared_ptr<Layer>& group, const std::shared_ptr<Layer>& layer) {
    // Writes into the child list directly, so the parent link has to be set by hand and the
    // canvas's layer order brought into line with the tree afterwards.
    layer->setParent(group);
    group->children().push_front(layer);
    canvas.updateLayersOrderFromHierarchy();
}

// Lets a redo start with empty lists; otherwise exec would append to the old ones. The saved
// selection stays, because exec overwrites it.
void clearRecord(MergeUndoRecord& record) {
    record.removedLayers.clear();
    record.layerPlaces.clear();
    record.layerIntoGroup.clear();
    record.hiddenLocked.clear();
    record.removedGroups.clear();
    record.groupPlaces.clear();
    record.groupIntoGroup.clear();
    record.added = false;
}

} // namespace

namespace {

// Undo of both: the new layer out, the groups and then the layers back at
// their places, hidden layers shown as they were.
namespace MergeUndo {

void run(PanelCommand& command, Canvas& canvas, const std::string& newLayerUuid, MergeUndoRecord& record) {
    // An exec that returned early changed nothing, so the canvas is left alone.
    if (!record.added && record.removedLayers.empty() && record.removedGroups.empty()) return;
    canvas.removeLayer(newLayerUuid);
    // Groups come back before layers, since a layer's place may be inside one of them. The list is
    // already ordered so that an outer group precedes its inner ones.
    for (const auto& group : record.removedGroups)
        canvas.addLayer(group, record.groupPlaces[group->uuid()], true, record.groupIntoGroup[group->uuid()]);
    // Runs against the order of removal, top layer first, so that the neighbour each layer is
    // placed by is back before it. Layers removed as C, B, A return as A, then B, then C.
    for (auto it = record.removedLayers.rbegin(); it != record.removedLayers.rend(); ++it) {
        const std::shared_ptr<Layer>& layer = *it;
        canvas.addLayer(layer, record.layerPlaces[layer->uuid()], true, record.layerIntoGroup[layer->uuid()]);
        PanelCommand::generateLayerPreview(layer);
        PanelCommand::updateCanvasLayer(&canvas, layer);
    }
    for (const auto& layer : canvas.getLayers()) {
        if (!layer) continue;
        auto hidden = record.hiddenLocked.find(layer->uuid());
        if (hidden != record.hiddenLocked.end()) layer->setVisible(hidden->second);
    }
    command.generatePanelPreview();
    // Waits until the layers are back, as the saved current layer may be one of them. The
    // selection is assigned after this call, so the saved one has the last word.
    canvas.setCurrentLayer(record.savedCurrentLayerUuid, true);
    canvas.currentSelectedtLayerUuids() = record.savedSelection;
    clearRecord(record);
    command.pictureChanged(PictureRefresh::Canvas, /*panelPreview=*/false);
}

} // namespace MergeUndo

} // namespace

// ---- merge ----------------------------------------------------------------------------------

MergeLayersCommand::MergeLayersCommand(const std::string& panelUuid, const std::string& layerUuid)
    : PanelCommand(panelUuid), targetLayerUuid(layerUuid) {
    Guid::create(m_mergedLayerUuid, true);
    Canvas* c = canvas(true);
    std::shared_ptr<Layer> layer = c ? c->getLayer(layerUuid) : nullptr;
    std::shared_ptr<Layer> parent = layer ? layer->parent().lock() : nullptr;
    // Leaves layerUuids empty when canvas, layer or parent is gone; exec then finds fewer than two
    // layers and does nothing.
    if (!parent) return;
    // The layer directly below: the last child seen walking up from the
    // bottom before reaching the layer.
    std::shared_ptr<Layer> below;
    const auto& children = parent->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (!*it) continue;
        if ((*it)->uuid() == layerUuid) break;
        below = *it;
    }
    // In A, B, C from top to bottom, merging B pairs it with C. C has nothing below it, so the
    // list stays empty and exec merges nothing.
    if (below) layerUuids = {layerUuid, below->uuid()};
}

// Takes any set of layers and groups. The current layer decides where the result goes and what it
// is called; it need not be in the set.
MergeLayersCommand::MergeLayersCommand(const std::string& panelUuid, std::vector<std::string> layerUuids,
                                       const std::string& currentLayerUuid)
    : PanelCommand(panelUuid), layerUuids(std::move(layerUuids)), targetLayerUuid(currentLayerUuid) {
    Guid::create(m_mergedLayerUuid, true);
}

MergeLayersCommand::~MergeLayersCommand() = default;

void MergeLayersCommand::exec() {
    Canvas* canvas = stepCanvas(execOk, execMessages);
    if (!canvas || !canvas->getCurrentLayer()) return;
    completeTools();
    saveSelection(*canvas, record.savedCurrentLayerUuid, record.savedSelection);
    if (canvas->layerCount() <= 1) return;

    mergeLayers.clear();
    mergeGroups.clear();
    // Replaces each group by the layers inside it, at any depth. Sets make a layer count once even
    // if it is listed both itself and through its group. The order of this walk does not matter,
    // as compositing follows the tree.
    for (const std::string& uuid : layerUuids) {
        std::shared_ptr<Layer> layer = canvas->getLayer(uuid);
        if (!layer) continue;
        if (layer->type() != LayerType::Group) {
            mergeLayers.insert(uuid);
            continue;
        }
        mergeGroups.insert(uuid);
        std::vector<std::shared_ptr<Layer>> stack(layer->children().begin(), layer->children().end());
        while (!stack.empty()) {
            std::shared_ptr<Layer> member = stack.back();
            stack.pop_back();
            if (!member) continue;
            if (member->type() == LayerType::Group) {
                mergeGroups.insert(member->uuid());
                stack.insert(stack.end(), member->children().begin(), member->children().end());
            } else {
                mergeLayers.insert(member->uuid());
            }
        }
    }
    // Groups do not count: a group holding a single layer is no merge. The canvas is still
    // unchanged at this point.
    if (mergeLayers.size() < 2) return;

    std::vector<std::shared_ptr<Layer>> pixelLayers;
    // Has to run before the first removal, while every layer still has its neighbours.
    recordPlaces(*canvas, record.layerPlaces, record.layerIntoGroup, &pixelLayers, nullptr);

    std::shared_ptr<Layer> target = canvas->getLayer(targetLayerUuid);
    std::string aboveUuid, parentUuid;
    if (target) {
        std::string place;
        bool intoGroup = false;
        // Read before the merge can remove the target. A target at the top of its group has no
        // layer above it, so only the parent remains as a guide.
        if (layerPlace(target, place, intoGroup) && !intoGroup) aboveUuid = place;
        std::shared_ptr<Layer> parent = target->parent().lock();
        if (parent && parent != canvas->getRootLayerGroup()) parentUuid = parent->uuid();
    }

    auto merged = std::make_shared<Layer>("Untitled Layer", LayerType::Bitmap);
    merged->setUuid(m_mergedLayerUuid);
    for (auto it = pixelLayers.rbegin(); it != pixelLayers.rend(); ++it)
        if (mergeLayers.count((*it)->uuid())) mergeInto(*canvas, *merged, *it, true, record);

    if (!mergeGroups.empty()) {
        std::vector<std::shared_ptr<Layer>> groups;
        // Recorded only now, with the merged layers gone, so that a group's place never names one
        // of them. Undo needs this because it puts groups back before layers.
        recordPlaces(*canvas, record.groupPlaces, record.groupIntoGroup, nullptr, &groups);
        // Inner and lower groups first; undo puts them back the other way.
        for (auto it = groups.rbegin(); it != groups.rend(); ++it) {
            const std::shared_ptr<Layer>& group = *it;
            // A group that still has children, such as a locked layer that was only hidden, is
            // kept.
            if (!mergeGroups.count(group->uuid()) || group->countChildren(false) != 0) continue;
            if (!canvas->hasLayer(group->uuid())) continue; // went with an outer group
            record.removedGroups.push_front(group);
            canvas->removeLayer(group->uuid());
        }
    }

    // The target may be out of the canvas by now, but the pointer still gives its label. The name
    // is checked after the removals, when a removed target no longer takes it up.
    std::string label = target ? target->label() : std::string("Merged Layers");
    canvas->vaildateNewLayerName(label, false);
    merged->setLabel(label);

    // Tries the layer that was above the target, then the top of the target's group, then the top
    // of the canvas. Merging A and B of A, B, C with B as target finds A gone, so the result goes
    // to the top: result, C.
    if (canvas->hasLayer(aboveUuid))
        canvas->addLayer(merged, aboveUuid, true, false);
    else if (canvas->hasLayer(parentUuid))
        insertOnTop(*canvas, canvas->getLayer(parentUuid), merged);
    else
        insertOnTop(*canvas, canvas->getRootLayerGroup(), merged);
    record.added = true;
    canvas->setCurrentLayer(m_mergedLayerUuid, true);

    pictureChanged(canvas, merged);
}

void MergeLayersCommand::undo() {
    Canvas* canvas = stepCanvas(undoOk, undoMessages);
    if (!canvas) return;
    MergeUndo::run(*this, *canvas, m_mergedLayerUuid, record);
}

void MergeLayersCommand::redo() { redoByExec(); }

// ---- flatten ---------------------------------------------------------------------------------

FlattenImageCommand::FlattenImageCommand(const std::string& panelUuid, bool flattenAll)
    : PanelCommand(panelUuid), flattenAll(flattenAll) {
    Guid::create(m_resultLayerUuid, true);
}

FlattenImageCommand::~FlattenImageCommand() = default;

void FlattenImageCommand::exec() {
    Canvas* canvas = stepCanvas(execOk, execMessages);
    if (!canvas || !canvas->getCurrentLayer()) return;
    completeTools();
    saveSelection(*canvas, record.savedCurrentLayerUuid, record.savedSelection);
    if (canvas->layerCount() <= 1) return;

    std::vector<std::shared_ptr<Layer>> pixelLayers;
    recordPlaces(*canvas, record.layerPlaces, record.layerIntoGroup, &pixelLayers, nullptr);
    // A canvas of groups alone has nothing to composite and is left as it is.
    if (pixelLayers.empty()) return;

    std::string label = flattenAll ? "Flattened Layer" : "Merged Layers";
    canvas->vaildateNewLayerName(label, false);
    auto result = std::make_shared<Layer>(label, LayerType::Bitmap);
    result->setUuid(m_resultLayerUuid);
    // With flattenAll, hidden editable layers are removed too, although their pixels do not enter
    // the result; without it they stay in the canvas. Locked layers are hidden and kept either
    // way.
    for (auto it = pixelLayers.rbegin(); it != pixelLayers.rend(); ++it)
        mergeInto(*canvas, *result, *it, flattenAll || (*it)->worldVisible(), record);

    // Empty groups in passes: a pass finds the groups that the one before
    // left empty. Undo puts later passes back first, each pass in removal
    // order, so every group's place is back before the group.
    for (;;) {
        // Places are recorded again in each pass, so a removed group keeps the place it had just
        // before it went. For an empty H inside G, the first pass removes H and the second G; the
        // list then reads G, H, and undo restores them in that order.
        std::vector<std::shared_ptr<Layer>> groups;
        recordPlaces(*canvas, record.groupPlaces, record.groupIntoGroup, nullptr, &groups);
        std::vector<std::shared_ptr<Layer>> empty;
        for (const auto& group : groups)
            if (group->children().empty()) empty.push_back(group);
        // Each pass removes at least one group, so the loop ends.
        if (empty.empty()) break;
        for (const auto& group : empty) canvas->removeLayer(group->uuid());
        record.removedGroups.insert(record.removedGroups.begin(), empty.begin(), empty.end());
    }

    // The result goes to the top of the root, above all layers that were kept.
    insertOnTop(*canvas, canvas->getRootLayerGroup(), result);
    record.added = true;
    canvas->setCurrentLayer(m_resultLayerUuid, true);

    pictureChanged(canvas, result);
}

void FlattenImageCommand::undo() {
    Canvas* canvas = stepCanvas(undoOk, undoMessages);
    if (!canvas) return;
    MergeUndo::run(*this, *canvas, m_resultLayerUuid, record);
}

void FlattenImageCommand::redo() { redoByExec(); }
