#pragma once
#include "Command.h"
#include "Matrix2D.h"
#include "PixelUndoData.h"
#include "TileSnapshot.h"
#include <memory>
#include <string>
#include <vector>

class Canvas;
class Layer;
class Panel;

// What a transform keeps of one layer: a text layer whole (its frame and
// text change), of a raster layer the tiles the transform changed (under a
// selection those of the selection's box before and after the move) with
// the tiles it made as missing.
struct LayerTransformRecord {
    std::string layerUuid;
    std::shared_ptr<Layer> savedLayer;
    TileSnapshot tiles;
};

// "Transform Layers": a 2-D transform of listed layers of one or more
// panels, one matrix per panel. Raster layers are resampled bicubically;
// text layers keep their text, their frame is transformed and the text laid
// out again. Under a selection raster layers transform only their selected
// pixels and the selection moves with them.
//
// The transform tool records it first, unrun, with identity matrices, and
// sets the final matrices and runs it when the edit completes.
class TransformLayersCommand : public Command, public PixelUndoData {
public:
    TransformLayersCommand(const std::string& panelUuid, const std::vector<std::string>& layerUuids,
                           const G3D::Matrix2D& transform);
    TransformLayersCommand(const std::vector<std::string>& panelUuids,
                           const std::vector<std::vector<std::string>>& layerUuids,
                           const std::vector<G3D::Matrix2D>& transforms);
    ~TransformLayersCommand() override;

    void exec() override;
    void undo() override;
    void redo() override;
    void name(std::string& text) override { text = "Transform Layers"; }
    void captureUndo(Workspace*) override {}
    void captureRedo() override {}

    void setTransforms(const std::vector<G3D::Matrix2D>& transforms);

    UndoFootprint undoFootprint() const override;

private:
    enum class Step { Exec, Undo, Redo };
    void runPanel(size_t i, Step step);

    std::vector<G3D::Matrix2D> transforms;
    std::vector<std::string> panelUuids;
    std::vector<std::vector<LayerTransformRecord>> layerRecords;
    std::vector<TileSnapshot> savedSelectionMasks;
    std::vector<int> selectionModes;
};

// Lays a text layer's text out again and draws it into the layer's tiles.
// False when the layer has no text or nothing could be drawn.
bool redrawTextLayer(const std::shared_ptr<Layer>& layer);
