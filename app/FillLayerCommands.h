#pragma once
#include "AddedLayer.h"
#include "PanelCommand.h"
#include "PixelUndoData.h"
#include "TileSnapshot.h"
#include "G3D/Color3.h"
#include "G3D/Vector2.h"
#include <memory>
#include <string>
#include <vector>

class Layer;
class SimpleImage;

// "Fill": the canvas area of a layer in one opaque colour, limited to the
// selection when one is in force; behind the layer's pixels, or on a new
// layer "Fill" placed under it.
class FillLayerCommand : public PanelCommand, public PixelUndoData {
public:
    FillLayerCommand(const std::string& panelUuid, const std::string& layerUuid, const G3D::Color3& colour, bool behind,
                     bool newLayer);
    ~FillLayerCommand() override;

    void exec() override;
    void undo() override;
    void redo() override { redoByExec(); }
    void name(std::string& text) override { text = "Fill"; }

    UndoFootprint undoFootprint() const override;

private:
    std::string layerUuid;
    G3D::Color3 colour;
    bool behind;
    bool newLayer;
    // The target's tiles the fill changed, or the layer it added.
    TileSnapshot previousTiles;
    AddedLayer added;
};

enum class OpacityFillMode : int { Recolour = 0, NewSelection = 1, AddSelection = 2, SubtractSelection = 3 };

// "Opacity Fill": recolours a layer's pixels keeping their alpha (all of
// them, or the connected area around a clicked point), or in the selection
// modes makes the opaque area of layers the selection (new, added,
// subtracted).
class OpacityFillLayerCommand : public PanelCommand, public PixelUndoData {
public:
    // The whole layer.
    OpacityFillLayerCommand(const std::string& panelUuid, const std::string& layerUuid, const G3D::Color3& colour,
                            int mode);
    // The area around the point (canvas pixels).
    OpacityFillLayerCommand(const std::string& panelUuid, const std::string& layerUuid, const G3D::Color3& colour,
                            int mode, const G3D::Vector2& point);
    // A new selection from the opaque area of these layers.
    OpacityFillLayerCommand(const std::string& panelUuid, const std::vector<std::string>& layerUuids);
    ~OpacityFillLayerCommand() override;

    void exec() override;
    void undo() override;
    void redo() override { redoByExec(); }
    void name(std::string& text) override { text = "Opacity Fill"; }

    UndoFootprint undoFootprint() const override;

private:
    // The connected area around the point in the target's pixels: the
    // region (one channel, 0 and 1) over the image of the target's box, and
    // where that image starts in the canvas.
    bool region(const Layer& target, std::shared_ptr<SimpleImage>& image, std::shared_ptr<SimpleImage>& region, int& x0,
                int& y0) const;

    std::string layerUuid;
    std::vector<std::string> layerUuids;
    G3D::Color3 colour;
    int mode;
    bool hasPoint;
    G3D::Vector2 point;
    int previousSelectionMode = 0;
    bool selectionChanged = false;
    // The target's recoloured tiles, or the mask's tiles for a selection mode.
    TileSnapshot keptTiles;
};
