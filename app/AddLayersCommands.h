#pragma once
#include "PanelCommand.h"
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Inserts layer objects the caller made (a paste of layers data), each
// below its place layer or at the top of its place group. Redo inserts the
// same objects again.
class AddLayersCommand : public PanelCommand {
public:
    bool completesTools() const override { return true; }
    AddLayersCommand(const std::string& panelUuid, std::vector<std::shared_ptr<Layer>> layers,
                     std::vector<std::string> placeUuids, std::vector<bool> placeIntoGroup);
    ~AddLayersCommand() override;

    void exec() override;
    void undo() override;
    void redo() override;
    void name(std::string& text) override { text = "Add Layers"; }

private:
    std::vector<std::shared_ptr<Layer>> layers;
    std::vector<std::string> placeUuids;
    std::vector<bool> placeIntoGroup;
    std::deque<std::string> addedUuids;
    std::string savedCurrentLayerUuid;
    std::map<std::string, bool> savedSelection;
};

// Copies layers of a source panel, with their members, into a target
// panel (which may be the same). The copies' uuids are fixed when the
// command is made, so a caller can build further commands on them and every
// redo makes the copies under the same uuids.
class DuplicateLayerCommand : public PanelCommand {
public:
    bool completesTools() const override { return true; }
    DuplicateLayerCommand(std::vector<std::string> layerUuids, const std::string& sourcePanelUuid,
                          const std::string& targetPanelUuid);
    ~DuplicateLayerCommand() override;

    void exec() override;
    void undo() override;
    void redo() override;
    void name(std::string& text) override { text = "Duplicate Layers"; }

    std::vector<std::string>& newLayerUuids() { return m_newLayerUuids; }
    // False: exec leaves the panel preview and the canvas notice to the
    // caller.
    void setRefreshView(bool refresh) { refreshView = refresh; }

private:
    bool refreshView = true;
    std::string sourcePanelUuid;
    std::string targetPanelUuid;
    std::vector<std::string> layerUuids;
    std::vector<std::string> m_newLayerUuids;
    // The uuids the members of each copy got at the first exec, in
    // pre-order, so that redo recreates them exactly.
    std::vector<std::vector<std::string>> m_memberUuids;
    std::string savedCurrentLayerUuid;
    std::map<std::string, bool> savedSelection;
};
