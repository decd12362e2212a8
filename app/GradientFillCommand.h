#pragma once
#include "AddedLayer.h"
#include "PanelCommand.h"
#include "PixelUndoData.h"
#include "TileSnapshot.h"
#include "G3D/Color3.h"
#include "G3D/Vector2.h"
#include <array>
#include <cstdint>
#include <memory>
#include <string>

class Layer;

// "Gradient Fill": a linear two-colour gradient between two canvas points,
// into a layer, behind its pixels, or on a new layer beside it; inside the
// selection when a mask is given. Computed tile by tile in parallel, the
// 16-bit interpolation dithered into bytes by random thresholds.
class GradientFillCommand : public PanelCommand, public PixelUndoData {
public:
    static constexpr int tableLength = 1024;

    // The mask is copied at once, so a later selection change does not
    // reach the command. Colour B and opacity B hold at the start point,
    // A at the end point.
    GradientFillCommand(const std::string& panelUuid, const std::string& layerUuid, std::shared_ptr<Layer> mask,
                        const G3D::Color3& colourA, const G3D::Color3& colourB, float opacityA, float opacityB,
                        const G3D::Vector2& startPoint, const G3D::Vector2& endPoint, bool behind, bool newLayer);
    ~GradientFillCommand() override;

    void exec() override;
    void undo() override;
    void redo() override { redoByExec(); }
    void name(std::string& text) override { text = "Gradient Fill"; }

    UndoFootprint undoFootprint() const override;

    // The gradient's pixels for these tile keys, written into the layer's
    // tiles there (created first). Canvas size W x H limits the pixels
    // without a mask.
    void render(Layer& gradient, int width, int height) const;

private:
    void renderTile(Layer& gradient, int key, int width, int height) const;
    // Where a tile's run of dither thresholds starts: drawn anew for every
    // tile of every run, on the thread computing it.
    static int startIndex();

    std::string layerUuid;
    std::shared_ptr<Layer> mask;
    G3D::Vector2 startPoint, endPoint;
    G3D::Color3 colourA, colourB;
    float opacityA, opacityB;
    bool behind, newLayer;
    TileSnapshot previousTiles;
    AddedLayer added;
    std::array<uint32_t, tableLength> thresholdA{}, thresholdB{};
};
