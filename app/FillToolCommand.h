#pragma once
#include "PanelCommand.h"
#include "PixelUndoData.h"
#include "TileSnapshot.h"
#include "G3D/Color3.h"
#include "G3D/Rect2D.h"
#include <memory>
#include <string>

class Layer;
namespace LayerUtils {
class FloodFill;
}

enum class FillToolKind : int { Bucket = 0, BucketBehind = 1, WandNew = 2, WandAdd = 3, WandSubtract = 4 };

// The paint bucket and the magic wand: a flood fill of the area of similar
// colour around a seed, decided on a sample layer and combined into a
// target layer (the current layer, or the selection mask for the wand).
class FillToolCommand : public PanelCommand, public PixelUndoData {
public:
    // The seed is a whole pixel; the fill never leaves the bounds. A mask
    // limits where the bucket paints (a copy is kept).
    FillToolCommand(const std::string& panelUuid, const std::string& sampleLayerUuid,
                    const std::string& targetLayerUuid, std::shared_ptr<Layer> mask, const G3D::Rect2D& bounds,
                    float tolerance, const G3D::Color3& colour, int x, int y, int kind);
    ~FillToolCommand() override;

    void exec() override;
    void undo() override;
    void redo() override;
    void name(std::string& text) override;

    UndoFootprint undoFootprint() const override;
    // The bounding box of what the last fill covered.
    const G3D::Rect2D& fillBounds() const { return m_fillBounds; }

private:
    void run(bool record);
    bool wand() const;

    int kind;
    std::string sampleLayerUuid, targetLayerUuid;
    std::shared_ptr<Layer> mask;
    G3D::Rect2D bounds;
    G3D::Rect2D m_fillBounds;
    int x, y;
    float tolerance;
    G3D::Color3 colour;
    // The target's tiles the fill changed (for a new wand selection, every
    // tile of the old mask).
    TileSnapshot previousTiles;
    std::shared_ptr<LayerUtils::FloodFill> floodFill;
};
