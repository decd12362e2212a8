#pragma once
#include "PanelCommand.h"
#include <map>
#include <memory>
#include <string>
#include <vector>

// Moves layers next to a target: directly below it, directly above it, or
// to the top of the target group. A layer inside a moved group moves with
// its group; a group never moves into itself.
class ReorderLayersCommand : public PanelCommand {
public:
    // The layers palette lists the dragged layers from the bottom up.
    ReorderLayersCommand(const std::string& panelUuid, const std::string& targetUuid, bool intoGroup, bool below,
                         const std::vector<std::string>& layerUuids);
    ~ReorderLayersCommand() override;

    void exec() override;
    void undo() override;
    void redo() override;
    void name(std::string& text) override { text = "Reorder Layers"; }

private:
    std::string targetUuid;
    bool intoGroup;
    bool below;
    std::vector<std::string> layerUuids;
    std::vector<std::string> movedUuids;
    std::vector<std::string> referenceUuids;
    std::vector<bool> intoParentFlags;
};

// Dissolves a group: its members take its place, in their order.
class UngroupLayers : public PanelCommand {
public:
    bool completesTools() const override { return true; }
    UngroupLayers(const std::string& panelUuid, const std::string& groupUuid);
    ~UngroupLayers() override;

    void exec() override;
    void undo() override;
    void redo() override;
    void name(std::string& text) override { text = "Ungroup Layers"; }

private:
    std::string groupUuid;
    std::shared_ptr<Layer> removedGroup;
    std::string referenceUuid;
    bool intoParent = false;
    // The former members, from the bottom one upwards.
    std::vector<std::string> childUuids;
    std::string savedCurrentLayerUuid;
    std::map<std::string, bool> savedSelectedLayers;
};
