#pragma once
#include "PanelCommand.h"
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Canvas;

// Layers taken out of a canvas, in the order undo puts them back (top-most
// first), each with the place it held.
struct RemovedLayers {
    std::deque<std::shared_ptr<Layer>> layers;
    std::deque<std::string> places;
    std::deque<bool> intoGroup;

    void clear();
    // Each place is back in the canvas before a layer recorded against it.
    void putBack(Canvas& canvas) const;
};

// Takes the selected layers out of the canvas, whole, and puts them on the
// clipboard as layers data. Undo puts the very layer objects back where
// they stood.
class CutLayersCommand : public PanelCommand {
public:
    bool completesTools() const override { return true; }
    // Only the first uuid is used: as the layer that hands on the current
    // role when there is no current layer.
    CutLayersCommand(const std::string& panelUuid, std::vector<std::string> layerUuids);
    ~CutLayersCommand() override;

    void exec() override;
    void undo() override;
    void redo() override;
    void name(std::string& text) override { text = "Cut Layers"; }

    // The payload the last exec put on the clipboard.
    const std::string& payload() const { return m_payload; }

private:
    void chooseNextCurrent(Canvas& canvas, const std::map<std::string, bool>& cut);

    std::vector<std::string> layerUuids;
    RemovedLayers removed;
    std::string savedCurrentLayerUuid;
    std::map<std::string, bool> savedSelection;
    std::string m_payload;
};

// Removes the given layers (with what they hold); locked ones stay unless
// includeLocked is set.
class DeleteLayersCommand : public PanelCommand {
public:
    bool completesTools() const override { return true; }
    DeleteLayersCommand(const std::string& panelUuid, std::vector<std::string> layerUuids, bool includeLocked);
    ~DeleteLayersCommand() override;

    void exec() override;
    void undo() override;
    void redo() override;
    void name(std::string& text) override { text = "Delete Layers"; }

protected:
    std::vector<std::string> layerUuids;

private:
    bool includeLocked;
    RemovedLayers removed;
    std::string savedCurrentLayerUuid;
    std::map<std::string, bool> savedSelection;
};

// Deletes every layer that is hidden, by itself or by a hidden group, as
// the canvas stands when the command is made.
class DeleteHiddenLayersCommand : public DeleteLayersCommand {
public:
    explicit DeleteHiddenLayersCommand(const std::string& panelUuid);
    ~DeleteHiddenLayersCommand() override;

    void name(std::string& text) override { text = "Delete Hidden Layers"; }
};
