#include "ApplyBrushStrokeCommand.h"
#include "Application.h"
#include "Canvas.h"
#include "CanvasToolsSettingsData.h"
#include "Layer.h"
#include "Panel.h"
#include "Project.h"
#include "Tile.h"

ApplyBrushStrokeCommand::ApplyBrushStrokeCommand(const std::string& panelUuid, const std::string& layerUuid,
                                                 std::shared_ptr<Layer> strokeLayer, const CanvasToolMode& toolMode)
    : PanelCommand(panelUuid), toolMode(toolMode), layerUuid(layerUuid), strokeLayer(std::move(strokeLayer)) {}

ApplyBrushStrokeCommand::~ApplyBrushStrokeCommand() = default;

void ApplyBrushStrokeCommand::name(std::string& text) {
    switch (toolMode) {
        case CanvasToolMode::Paint: text = "Paint Brush Stroke"; break;
        case CanvasToolMode::Eraser: text = "Eraser Brush Stroke"; break;
        default: text = "Unkown Brush Stroke"; break;
    }
}

std::shared_ptr<Layer> ApplyBrushStrokeCommand::target(Canvas*& canvas) {
    canvas = nullptr;
    Application* app = Application::current();
    if (!app || !app->workspace() || !app->project()) return nullptr;
    std::shared_ptr<Panel> p = panel();
    if (!p || !p->canvasLoaded()) return nullptr;
    canvas = p->canvas(true);
    return canvas ? canvas->getLayer(layerUuid) : nullptr;
}

void ApplyBrushStrokeCommand::exec() {
    Canvas* canvas = nullptr;
    std::shared_ptr<Layer> layer = target(canvas);
    if (!layer) return;
    std::vector<int> keys;
    if (strokeLayer)
        for (const auto& [key, tile] : strokeLayer->tiles())
            if (tile && !tile->empty) keys.push_back(key);
    beforeTiles.capture(*layer, keys);
    setChangedSinceSave();
    setCanvasPreviewChanged();
}

void ApplyBrushStrokeCommand::put(const TileSnapshot& tiles) {
    Canvas* canvas = nullptr;
    std::shared_ptr<Layer> layer = target(canvas);
    if (!layer) return;
    updateCanvasLayer(canvas, layer);
    if (&tiles == &beforeTiles) afterTiles.capture(*layer, beforeTiles.keys());
    tiles.restore(*layer);
    pictureChanged(canvas, layer);
}

void ApplyBrushStrokeCommand::undo() { put(beforeTiles); }

void ApplyBrushStrokeCommand::redo() { put(afterTiles); }

UndoFootprint ApplyBrushStrokeCommand::undoFootprint() const {
    UndoFootprint f;
    f.add(beforeTiles);
    f.add(afterTiles);
    return f;
}
