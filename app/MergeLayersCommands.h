#pragma once
#include "PanelCommand.h"
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class Canvas;

// What a merge or a flatten took out of the canvas or hid, with the places
// to put it back.
struct MergeUndoRecord {
    // Merged layers taken out, in removal order (bottom-most first).
    std::deque<std::shared_ptr<Layer>> removedLayers;
    std::map<std::string, std::string> layerPlaces;
    std::map<std::string, bool> layerIntoGroup;
    // Locked merged layers that were hidden instead, with their own
    // visibility before.
    std::map<std::string, bool> hiddenLocked;
    // Groups taken out, in the order undo puts them back.
    std::deque<std::shared_ptr<Layer>> removedGroups;
    std::map<std::string, std::string> groupPlaces;
    std::map<std::string, bool> groupIntoGroup;
    std::string savedCurrentLayerUuid;
    std::map<std::string, bool> savedSelection;
    // Set once exec added its new layer: undo then has work, also when
    // nothing was removed (every merged layer locked).
    bool added = false;
};

// Merges a layer with the one below it, or the selected layers, into a new
// bitmap layer in the target layer's place.
class MergeLayersCommand : public PanelCommand {
public:
    bool completesTools() const override { return true; }
    // Merge with below.
    MergeLayersCommand(const std::string& panelUuid, const std::string& layerUuid);
    // Merge selected.
    MergeLayersCommand(const std::string& panelUuid, std::vector<std::string> layerUuids,
                       const std::string& currentLayerUuid);
    ~MergeLayersCommand() override;

    void exec() override;
    void undo() override;
    void redo() override;
    void name(std::string& text) override { text = "Merge Layers"; }

    const std::string& mergedLayerUuid() const { return m_mergedLayerUuid; }
    // The layers given or found at construction: for merge with below, the
    // layer and the one below it (none when nothing lies below).
    const std::vector<std::string>& layersToMerge() const { return layerUuids; }

private:
    std::vector<std::string> layerUuids;
    std::string targetLayerUuid;
    std::string m_mergedLayerUuid;
    std::set<std::string> mergeLayers;
    std::set<std::string> mergeGroups;
    MergeUndoRecord record;
};

// Merges every layer into one new layer at the top: flatten takes every
// editable layer out; merge visible leaves hidden editable layers in place.
class FlattenImageCommand : public PanelCommand {
public:
    bool completesTools() const override { return true; }
    FlattenImageCommand(const std::string& panelUuid, bool flattenAll);
    ~FlattenImageCommand() override;

    void exec() override;
    void undo() override;
    void redo() override;
    void name(std::string& text) override { text = flattenAll ? "Flatten Image" : "Merge Visible Layers"; }

    const std::string& resultLayerUuid() const { return m_resultLayerUuid; }

private:
    std::string m_resultLayerUuid;
    bool flattenAll;
    MergeUndoRecord record;
};
