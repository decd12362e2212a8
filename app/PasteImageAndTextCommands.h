#pragma once
#include "PanelCommand.h"
#include <map>
#include <memory>
#include <string>
#include <vector>

class SimpleImage;

// An RGBA image (rows of width x 4 bytes, top row first) as a new bitmap
// layer with its top-left pixel at a canvas point. Transparent pixels are
// left out, so tiles that would stay empty are never made.
class PasteImageAsLayerCommand : public PanelCommand {
public:
    bool completesTools() const override { return true; }
    PasteImageAsLayerCommand(const std::string& panelUuid, std::shared_ptr<SimpleImage> image, int positionX,
                             int positionY);
    ~PasteImageAsLayerCommand() override;

    void exec() override;
    void undo() override;
    void redo() override;
    void name(std::string& text) override { text = "Paste Image"; }

    const std::string& layerUuid() const { return newLayerUuid; }

private:
    std::shared_ptr<SimpleImage> pastedImage;
    int positionX;
    int positionY;
    std::string newLayerUuid;
    std::string previousCurrentLayerUuid;
    std::map<std::string, bool> previousSelection;
};

// Text layers become bitmap layers holding their drawn text; other layers
// are left alone. Redo puts back the very pixels of the first exec.
class RasterizeLayerCommand : public PanelCommand {
public:
    bool completesTools() const override { return true; }
    RasterizeLayerCommand(const std::string& panelUuid, const std::vector<std::string>& layerUuids);
    ~RasterizeLayerCommand() override;

    void exec() override;
    void undo() override;
    void redo() override;
    void name(std::string& text) override { text = "Rasterise Layers"; }

private:
    // Puts fresh copies of the kept layers in place of the canvas's.
    void swapIn(std::vector<std::shared_ptr<Layer>>& kept, std::vector<std::shared_ptr<Layer>>* keepCurrent, bool& ok,
                std::string& messages);

    std::vector<std::string> layerUuids;
    std::vector<std::shared_ptr<Layer>> layersBefore;
    std::vector<std::shared_ptr<Layer>> layersAfter;
};

// The text tool's edited copy of a text layer put in place of the layer.
class ApplyTextEditCommand : public PanelCommand {
public:
    ApplyTextEditCommand(const std::string& panelUuid, const std::string& layerUuid,
                         std::shared_ptr<Layer> editedLayer);
    ~ApplyTextEditCommand() override;

    void exec() override;
    void undo() override;
    void redo() override;
    void name(std::string& text) override { text = "Text Edit"; }

private:
    // Replaces the layer by a copy of `replacement`; false when the layer
    // or its canvas cannot be had.
    bool replace(const std::shared_ptr<Layer>& replacement, Canvas* canvas, bool keepBefore);

    std::string layerUuid;
    std::shared_ptr<Layer> editedLayer;
    std::shared_ptr<Layer> layerBefore;
};
