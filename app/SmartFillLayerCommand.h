#pragma once
#include "AddedLayer.h"
#include "PanelCommand.h"
#include "PixelUndoData.h"
#include "TileSnapshot.h"
#include "G3D/Color3.h"
#include "G3D/Rect2D.h"
#include "G3D/Vector2.h"
#include <memory>
#include <string>
#include <vector>

class Canvas;
class Layer;
class SimpleImage;

enum class QuickMatteTarget : int {
    FillBehind = 0,
    NewLayer = 1,
    NewSelection = 2,
    AddSelection = 3,
    SubtractSelection = 4
};

// "Quick Matte Fill": a matte for line art. The enclosed area of a layer's
// strokes (small gaps in the lines closed first) is filled with a colour:
// without a point everything inside the drawing's outer contour, with a
// point the area around it. The canvas edges may close the area. The matte
// goes behind the strokes, onto a new layer under them, or into the
// selection.
class SmartFillLayerCommand : public PanelCommand, public PixelUndoData {
public:
    // Quick mode 1 is the classic gap closing (repeated dilation and
    // thinning); any other value traces the skeleton and bridges its open
    // ends.
    SmartFillLayerCommand(const std::string& panelUuid, const std::string& layerUuid, int expandAmount,
                          const G3D::Color3& colour, int target, bool useCanvasBoundary, int quickMode);
    SmartFillLayerCommand(const std::string& panelUuid, const std::string& layerUuid, int expandAmount,
                          const G3D::Color3& colour, int target, bool useCanvasBoundary, int quickMode,
                          const G3D::Vector2& point);
    // The listed layers merged into one source.
    SmartFillLayerCommand(const std::string& panelUuid, const std::vector<std::string>& layerUuids, int expandAmount,
                          const G3D::Color3& colour, int target, bool useCanvasBoundary, int quickMode);
    ~SmartFillLayerCommand() override;

    void exec() override;
    void undo() override;
    void redo() override { redoByExec(); }
    void name(std::string& text) override { text = "Quick Matte Fill"; }

    UndoFootprint undoFootprint() const override;

    // The matte of a source layer on a canvas of width x height, without
    // touching anything: empty when there is nothing to fill. Its pixels are
    // the colour with the matte's strength as alpha.
    std::shared_ptr<Layer> matte(const Layer& source, int width, int height, const std::string& label) const;

private:
    // The line image closed into the boundary image; empty for a negative
    // gap in the classic mode.
    std::shared_ptr<SimpleImage> boundaryImage(const SimpleImage& lines) const;

    std::string layerUuid;
    std::vector<std::string> layerUuids;
    int quickMode;
    int expandAmount;
    G3D::Color3 colour;
    int target;
    bool useCanvasBoundary;
    bool hasPoint;
    G3D::Vector2 point;
    TileSnapshot keptTiles;
    AddedLayer added;
    int previousSelectionMode = 0;
    bool selectionChanged = false;
};

// True when the rectangle reaches strictly beyond all four canvas edges: the
// canvas boundary cannot then close an area. With showMessage a warning
// says so.
bool rectOverlapsAllCanvasEdges(int width, int height, const G3D::Rect2D& rect, bool showMessage);
// The same for the merged bounding boxes of the listed layers (visible or
// not); false when they are empty.
bool layersOverlapAllCanvasEdges(Canvas* canvas, const std::vector<std::string>& layerUuids, bool showMessage);
