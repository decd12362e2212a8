#pragma once
#include "PanelCommand.h"
#include "PixelUndoData.h"
#include "TileSnapshot.h"
#include <memory>
#include <string>

class Layer;
enum class CanvasToolMode : int32_t;

// One paint-brush or eraser stroke of one panel as a history entry. The
// brush tool paints the stroke into the panel's draw-overlay layer, runs
// this command and only then merges the overlay into the receiving layer:
// exec keeps the receiving layer's tiles under the stroke as they were, undo
// keeps them as painted and puts the old ones back, redo the painted ones.
// Only whole tiles are kept and swapped; the command paints nothing.
class ApplyBrushStrokeCommand : public PanelCommand, public PixelUndoData {
public:
    ApplyBrushStrokeCommand(const std::string& panelUuid, const std::string& layerUuid,
                            std::shared_ptr<Layer> strokeLayer, const CanvasToolMode& toolMode);
    ~ApplyBrushStrokeCommand() override;

    void exec() override;
    void undo() override;
    void redo() override;
    void name(std::string& text) override;

    UndoFootprint undoFootprint() const override;

private:
    // The receiving layer when the panel's canvas is loaded (never loads it:
    // a stroke undone on an unloaded panel has nothing to act on).
    std::shared_ptr<Layer> target(Canvas*& canvas);
    void put(const TileSnapshot& tiles);

    CanvasToolMode toolMode;
    std::string layerUuid;
    std::shared_ptr<Layer> strokeLayer;
    TileSnapshot beforeTiles;
    TileSnapshot afterTiles;
};
