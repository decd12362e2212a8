#pragma once
#include "Command.h"
#include "Matrix2D.h"
#include "PanelCommand.h"
#include "PixelUndoData.h"
#include "TileSnapshot.h"
#include "G3D/Rect2D.h"
#include "G3D/Vector2.h"
#include <memory>
#include <string>
#include <vector>

class Canvas;
class Layer;

// How a layer stood before a whole-pixel move of all of it: no pixels, only
// its tile keys (empty-flagged ones apart), its box and its text frame. A
// move back gives every pixel back; these put back the tile map and what
// the move rounds.
struct LayerPlacement {
    std::vector<int> keys, emptyKeys;
    G3D::Rect2D box;
    bool hasText = false;
    G3D::Matrix2D textTransform;
    bool captured = false;

    void capture(const Layer& layer);
    // Moves the layer back by -offset and restores the rest.
    void moveBack(Layer& layer, const G3D::Vector2& offset) const;
};

struct LayerTranslateRecord {
    std::string layerUuid;
    LayerPlacement placement;
    // Masked or cloning moves: the tiles of the moved area at its old and
    // new place, with the tiles the move made as missing.
    TileSnapshot tiles;
};

// "Translate Layers": listed layers of one or more panels moved by one
// whole-pixel offset; under a selection raster layers move only their
// selected pixels and the selection moves with them; with clone the pixels
// stay at their old place too. The move tool records it unrun and sets the
// offset and clone flag when the move completes.
class TranslateLayersCommand : public Command, public PixelUndoData {
public:
    TranslateLayersCommand(const std::string& panelUuid, const std::vector<std::string>& layerUuids,
                           const G3D::Vector2& offset, bool clone);
    TranslateLayersCommand(const std::vector<std::string>& panelUuids,
                           const std::vector<std::vector<std::string>>& layerUuids, const G3D::Vector2& offset,
                           bool clone);
    ~TranslateLayersCommand() override;

    void exec() override;
    void undo() override;
    void redo() override;
    void name(std::string& text) override { text = "Translate Layers"; }
    void captureUndo(Workspace*) override {}
    void captureRedo() override {}

    // Rounded down to whole pixels.
    void setOffset(const G3D::Vector2& offset);
    void setClone(bool clone) { this->clone = clone; }
    const G3D::Vector2& offset() const { return m_offset; }

    UndoFootprint undoFootprint() const override;

private:
    enum class Step { Exec, Undo, Redo };
    void runPanel(size_t i, Step step);
    void moveLayer(Canvas& canvas, LayerTranslateRecord& record, bool active);

    G3D::Vector2 m_offset;
    bool clone;
    std::vector<std::string> panelUuids;
    std::vector<std::vector<LayerTranslateRecord>> layerRecords;
    std::vector<int> selectionModes;
    std::vector<LayerPlacement> maskPlacements;
};

// "Translate Selection Mask": only the selection of one panel moves.
class TranslateSelectionMaskCommand : public PanelCommand {
public:
    // Whole pixels (a fraction is rounded down, as the layers move).
    TranslateSelectionMaskCommand(const std::string& panelUuid, const G3D::Vector2& offset);
    ~TranslateSelectionMaskCommand() override;

    void exec() override;
    void undo() override;
    void redo() override { redoByExec(); }
    void name(std::string& text) override { text = "Translate Selection Mask"; }

private:
    G3D::Vector2 offset;
    LayerPlacement placement;
};
