#pragma once
#include "PanelCommand.h"
#include "G3D/Vector2.h"
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Canvas;
enum class LayerType : int32_t;

// An empty bitmap layer ("Layer n") above the current layer, or at the top
// of the current group. The new layer's uuid is made with the command, so
// every redo gives the same layer.
class NewLayerCommand : public PanelCommand {
public:
    bool completesTools() const override { return true; }
    explicit NewLayerCommand(const std::string& panelUuid);
    ~NewLayerCommand() override;

    void exec() override;
    void undo() override;
    void redo() override;
    void name(std::string& text) override { text = "New Layer"; }

    const std::string& layerUuid() const { return newLayerUuid; }

protected:
    // The new-layer steps shared with the text layer: `setUp` prepares the
    // layer before it goes into the canvas.
    void addNewLayer(const std::string& baseLabel, LayerType type, const std::function<void(Canvas&, Layer&)>& setUp);

    std::string newLayerUuid;
    std::string previousCurrentLayerUuid;
    std::map<std::string, bool> previousSelection;
};

// A text layer ("Layer Text n") styled as the text tool is, its text origin
// at a point or at the canvas centre.
class NewLayerTextCommand : public NewLayerCommand {
public:
    NewLayerTextCommand(const std::string& panelUuid, const std::string& text);
    NewLayerTextCommand(const std::string& panelUuid, const G3D::Vector2& position, const std::string& text);
    ~NewLayerTextCommand() override;

    void exec() override;
    void name(std::string& text) override { text = "New Layer Text"; }

    void layerUuid(std::string& uuid) const { uuid = newLayerUuid; }

private:
    std::string initialText;
    bool atCanvasCentre;
    G3D::Vector2 position;
};

// A group ("Group n") that takes the given layers, kept in their order, in
// place of the current layer's selected neighbours.
class NewLayerGroupCommand : public PanelCommand {
public:
    bool completesTools() const override { return true; }
    explicit NewLayerGroupCommand(const std::string& panelUuid);
    // The layers in drawing order, top first, as the selection lists them.
    NewLayerGroupCommand(const std::string& panelUuid, const std::vector<std::string>& layerUuids);
    ~NewLayerGroupCommand() override;

    void exec() override;
    void undo() override;
    void redo() override;
    void name(std::string& text) override { text = "New Group Layer"; }

    const std::string& groupLayerUuid() const { return groupUuid; }

private:
    std::string groupUuid;
    std::vector<std::string> layerUuids;
    std::vector<std::string> movedLayerUuids;
    // Per moved layer: the sibling above it, or its parent when it was the
    // parent's first member (movedLayerIntoParent true).
    std::vector<std::string> movedLayerAnchors;
    std::vector<bool> movedLayerIntoParent;
    std::string previousCurrentLayerUuid;
    std::map<std::string, bool> previousSelection;
};

// The selected pixels of a layer copied (or cut, for the subclass) into a
// new layer above it. Without a mask the canvas's selection is used; without
// a selection nothing happens.
class NewLayerViaCopyCommand : public PanelCommand {
public:
    bool completesTools() const override { return true; }
    NewLayerViaCopyCommand(const std::string& panelUuid, const std::string& sourceLayerUuid,
                           std::shared_ptr<Layer> mask);
    ~NewLayerViaCopyCommand() override;

    void exec() override;
    void undo() override;
    void redo() override;
    void name(std::string& text) override { text = "New Layer via Copy"; }

    const std::string& layerUuid() const { return newLayerUuid; }

protected:
    void run(bool cut);

    std::string sourceLayerUuid;
    std::shared_ptr<Layer> maskLayer;
    std::string newLayerUuid;
    // Via cut: the source as it was before the cut.
    std::shared_ptr<Layer> sourceLayerCopy;
    std::string previousCurrentLayerUuid;
    std::map<std::string, bool> previousSelection;
};

class NewLayerViaCutCommand : public NewLayerViaCopyCommand {
public:
    NewLayerViaCutCommand(const std::string& panelUuid, const std::string& sourceLayerUuid,
                          std::shared_ptr<Layer> mask);
    ~NewLayerViaCutCommand() override;

    void exec() override;
    void undo() override;
    void name(std::string& text) override { text = "New Layer via Cut"; }
};
