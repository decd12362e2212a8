/*
 * Moves layers within a canvas and dissolves groups, both as undoable steps. Each exec notes a
 * layer's place as a reference uuid and an into-parent flag, taken by layerPlace before that layer
 * moves, and undo uses these notes to put it back. Layers are looked up again by uuid at each
 * step; the exception is a dissolved group, which the command itself holds because the canvas no
 * longer has it.
 */
#include "ReorderLayersCommands.h"
#include "Canvas.h"
#include "Layer.h"
#include <algorithm>
#include <set>

// ---- reorder --------------------------------------------------------------------------------------------

ReorderLayersCommand::ReorderLayersCommand(const std::string& panelUuid, const std::string& targetUuid, bool intoGroup,
                                           bool below, const std::vector<std::string>& layerUuids)
    : PanelCommand(panelUuid), targetUuid(targetUuid), intoGroup(intoGroup), below(below), layerUuids(layerUuids) {}

ReorderLayersCommand::~ReorderLayersCommand() = default;

void ReorderLayersCommand::exec() {
    Canvas* canvas = stepCanvas(execOk, execMessages);
    if (!canvas) return;
    std::shared_ptr<Layer> target = canvas->getLayer(targetUuid);
    if (!target) return;
    const std::set<std::string> listed(layerUuids.begin(), layerUuids.end());
    std::vector<std::shared_ptr<Layer>> kept;
    for (const std::string& uuid : layerUuids) {
        std::shared_ptr<Layer> layer = canvas->getLayer(uuid);
        if (!layer) continue;
        bool coveredByGroup = false;
        // Walks up through all ancestors, not just the direct parent. With group G and a layer
        // inside it both listed, only G is kept, so the layer is not pulled out of its group.
        for (auto p = layer->parent().lock(); p && !coveredByGroup; p = p->parent().lock())
            coveredByGroup = listed.count(p->uuid()) > 0;
        if (!coveredByGroup) kept.push_back(layer);
    }
    movedUuids.clear();
    referenceUuids.clear();
    intoParentFlags.clear();
    std::vector<std::shared_ptr<Layer>> moving;
    for (const auto& layer : kept) {
        // The target cannot be placed relative to itself, and a group holding the target cannot be
        // placed relative to its own content.
        if (layer == target || layer->isChild(target, true)) continue;
        std::string reference;
        bool intoParent = false;
        // Places are recorded in this loop and layers moved in the next, so each place describes
        // the arrangement before the first move.
        if (!layerPlace(layer, reference, intoParent)) continue;
        movedUuids.push_back(layer->uuid());
        referenceUuids.push_back(reference);
        intoParentFlags.push_back(intoParent);
        moving.push_back(layer);
    }
    for (auto& layer : moving) {
        if (std::shared_ptr<Layer> parent = layer->parent().lock()) parent->removeChild(layer);
        // below wins over intoGroup: with both set, the layer goes below the target and not into
        // it.
        canvas->addLayer(layer, targetUuid, below, below ? false : intoGroup);
    }
    updateCanvasAll(canvas);
    pictureChanged();
}

void ReorderLayersCommand::undo() {
    Canvas* canvas = stepCanvas(undoOk, undoMessages);
    if (!canvas) return;
    updateCanvasAll(canvas);
    // Last moved first: the palette lists layers bottom up, so a layer's
    // upper neighbour, moved later, is back before it.
    std::reverse(movedUuids.begin(), movedUuids.end());
    // The three lists are parallel and must be reversed together; exec empties and refills them,
    // so the reversed order does not outlast the next run.
    std::reverse(referenceUuids.begin(), referenceUuids.end());
    std::reverse(intoParentFlags.begin(), intoParentFlags.end());
    std::vector<std::shared_ptr<Layer>> moved;
    // Layers are fetched before the first removal, since the canvas finds them by uuid only while
    // it has them. A missing one stays in the list as null to keep the indexes in step with the
    // references.
    for (const std::string& uuid : movedUuids) moved.push_back(canvas->getLayer(uuid));
    for (const auto& layer : moved)
        if (layer) canvas->removeLayer(layer->uuid());
    putBackAtPlaces(*canvas, moved, referenceUuids, intoParentFlags);
    pictureChanged();
}

void ReorderLayersCommand::redo() { redoByExec(); }

// ---- ungroup ----------------------------------------------------------------------------------------------------

UngroupLayers::UngroupLayers(const std::string& panelUuid, const std::string& groupUuid)
    : PanelCommand(panelUuid), groupUuid(groupUuid) {}

UngroupLayers::~UngroupLayers() = default;

void UngroupLayers::exec() {
    Canvas* canvas = stepCanvas(execOk, execMessages);
    if (!canvas) return;
    completeTools();
    saveSelection(*canvas, savedCurrentLayerUuid, savedSelectedLayers);
    std::shared_ptr<Layer> group = canvas->getLayer(groupUuid);
    // Only a group dissolves: anything else would simply vanish.
    if (!group || group->type() != LayerType::Group || !layerPlace(group, referenceUuid, intoParent)) return;

    // A copy, not a reference: it keeps the members alive and in order while the group leaves the
    // canvas and its own list is cleared.
    const std::deque<std::shared_ptr<Layer>> members = group->children();
    canvas->removeLayer(groupUuid);
    canvas->currentSelectedtLayerUuids().clear();
    childUuids.clear();
    // Goes from the bottom member up, each placed against the same reference. For members A, B, C
    // under R the canvas reads R C, then R B C, then R A B C.
    for (auto it = members.rbegin(); it != members.rend(); ++it) {
        if (!*it) continue;
        childUuids.push_back((*it)->uuid());
        canvas->addLayer(*it, referenceUuid, true, intoParent);
        canvas->currentSelectedtLayerUuids()[(*it)->uuid()] = true;
    }
    if (!childUuids.empty()) {
        canvas->setCurrentLayer(childUuids.front(), false);
    } else if (canvas->hasLayer(referenceUuid)) {
        canvas->setCurrentLayer(referenceUuid, true);
    } else {
        // The group stood first in the canvas: the top-most layer takes over.
        std::shared_ptr<Layer> top = canvas->getLayer(0);
        canvas->setCurrentLayer(top ? top->uuid() : std::string(), true);
    }
    removedGroup = group;
    // The kept group must be empty, because undo appends the members to it again.
    removedGroup->children().clear();
    pictureChanged(PictureRefresh::Canvas, /*panelPreview=*/false);
}

void UngroupLayers::undo() {
    Canvas* canvas = stepCanvas(undoOk, undoMessages);
    // removedGroup is set only once exec has dissolved a group, so undo after an exec that
    // returned early changes nothing.
    if (!canvas || !removedGroup) return;
    completeTools();
    std::vector<std::shared_ptr<Layer>> members;
    for (const std::string& uuid : childUuids) {
        std::shared_ptr<Layer> layer = canvas->getLayer(uuid);
        if (!layer) continue;
        members.push_back(layer);
        canvas->removeLayer(uuid);
    }
    canvas->addLayer(removedGroup, referenceUuid, true, intoParent);
    for (auto it = members.rbegin(); it != members.rend(); ++it) {
        (*it)->setParent(removedGroup);
        // childUuids runs bottom up, so walking it backwards restores the top-first order of the
        // children.
        removedGroup->children().push_back(*it);
    }
    // The members were attached to the group directly, not through the canvas, so its layer order
    // has to be rebuilt from the hierarchy.
    canvas->updateLayersOrderFromHierarchy();
    removedGroup.reset();
    referenceUuid.clear();
    childUuids.clear();
    restoreSelection(*canvas, savedCurrentLayerUuid, savedSelectedLayers);
    pictureChanged(PictureRefresh::Canvas, /*panelPreview=*/false);
}

void UngroupLayers::redo() { redoByExec(); }
