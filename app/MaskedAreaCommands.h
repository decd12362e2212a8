#pragma once
#include "PanelCommand.h"
#include "PixelUndoData.h"
#include "TileSnapshot.h"
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class Layer;
class SimpleImage;

// "Clear Layer Masked Area": clears the pixels of layers inside the
// selection (or outside it), weighted by the selection's strength. Locked
// layers are left alone.
class ClearLayerMaskedAreaCommand : public PanelCommand, public PixelUndoData {
public:
    bool completesTools() const override { return true; }
    // An empty mask means the canvas's selection mask when the command runs.
    ClearLayerMaskedAreaCommand(const std::string& panelUuid, const std::vector<std::string>& layerUuids,
                                std::shared_ptr<Layer> mask, bool clearOutside);
    ClearLayerMaskedAreaCommand(const std::string& panelUuid, const std::string& layerUuid, std::shared_ptr<Layer> mask,
                                bool clearOutside);
    ~ClearLayerMaskedAreaCommand() override;

    void exec() override;
    void undo() override;
    void redo() override { redoByExec(); }
    void name(std::string& text) override { text = "Clear Layer Masked Area"; }

    UndoFootprint undoFootprint() const override;

private:
    std::vector<std::string> layerUuids;
    std::shared_ptr<Layer> mask;
    bool clearOutside;
    // Per cleared layer, the tiles the clearing changed.
    std::vector<std::pair<std::string, TileSnapshot>> savedTiles;
    std::string savedCurrentLayerUuid;
    std::map<std::string, bool> savedSelectedLayers;
};

// "Cut Layer Masked Area": the pixels of a layer under the selection go to
// the system clipboard as an image and leave the layer.
class CutLayerMaskedAreaCommand : public PanelCommand, public PixelUndoData {
public:
    bool completesTools() const override { return true; }
    CutLayerMaskedAreaCommand(const std::string& panelUuid, const std::string& layerUuid, std::shared_ptr<Layer> mask);
    ~CutLayerMaskedAreaCommand() override;

    void exec() override;
    void undo() override;
    void redo() override { redoByExec(); }
    void name(std::string& text) override { text = "Cut Layer Masked Area"; }

    UndoFootprint undoFootprint() const override;

private:
    std::string layerUuid;
    std::shared_ptr<Layer> mask;
    TileSnapshot savedTiles;
};

// "Cut Layer": a whole raster or text layer goes to the clipboard as an
// image and leaves the layer tree; undo puts the very layer back.
class CutLayerCommand : public PanelCommand, public PixelUndoData {
public:
    bool completesTools() const override { return true; }
    CutLayerCommand(const std::string& panelUuid, const std::string& layerUuid);
    ~CutLayerCommand() override;

    void exec() override;
    void undo() override;
    void redo() override { redoByExec(); }
    void name(std::string& text) override { text = "Cut Layer"; }

    // The layer it holds is out of the document, not a copy.
    UndoFootprint undoFootprint() const override { return {}; }

private:
    std::string layerUuid;
    std::shared_ptr<Layer> cutLayer;
    std::string referenceUuid;
    bool intoParent = false;
    std::string savedCurrentLayerUuid;
    std::map<std::string, bool> savedSelectedLayers;
};

// Puts an RGBA image on the system clipboard (a copy: the clipboard owns
// its pixels). Nothing without a GUI application or off its thread.
void setClipboardImage(const SimpleImage& image);
