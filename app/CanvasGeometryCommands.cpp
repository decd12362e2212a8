#include "CanvasGeometryCommands.h"
#include "Canvas.h"
#include "Layer.h"
#include "Panel.h"
#include "Workspace.h"

// ---- the base ----------------------------------------------------------------------

CanvasGeometryCommand::CanvasGeometryCommand(const std::string& panelUuid) : PanelCommand(panelUuid) {}

CanvasGeometryCommand::~CanvasGeometryCommand() = default;

void CanvasGeometryCommand::exec() {
    std::string reason;
    if (!valid(reason)) {
        std::string text;
        name(text);
        execOk = false;
        execMessages += "\"" + text + "\" was not applied: " + reason + "\n";
        return;
    }
    Canvas* canvas = stepCanvas(execOk, execMessages);
    std::shared_ptr<Panel> p = panel();
    if (!canvas || !p) return;
    if (completesTools()) completeTools();

    previousWidth = canvas->width();
    previousHeight = canvas->height();
    stageLayerUuid.clear();
    if (std::shared_ptr<Layer> stage = canvas->getStageLayer()) stageLayerUuid = stage->uuid();
    if (movesPixels(*canvas)) {
        savedRoot = std::make_shared<Layer>(*canvas->getRootLayerGroup(), true, true);
        Layer::updateParents(savedRoot);
        if (std::shared_ptr<Layer> mask = canvas->getQuickMaskLayer())
            savedSelectionMask = std::make_shared<Layer>(*mask, true, false);
        change(*canvas);
    } else {
        // Only the size changes; the layers stay as they are, tile for tile.
        savedRoot.reset();
        savedSelectionMask.reset();
        change(*canvas);
    }
    p->setCanvasSize(canvas->width(), canvas->height());
    setChangedSinceSave();
    if (Workspace* w = workspace()) w->updateViewport(false);
    updateCurrentLayer();
}

void CanvasGeometryCommand::undo() {
    if (previousWidth < 0) return;
    Canvas* canvas = stepCanvas(undoOk, undoMessages);
    std::shared_ptr<Panel> p = panel();
    if (!canvas || !p) return;
    if (completesTools()) completeTools();
    if (savedRoot) {
        canvas->setRootLayerGroup(savedRoot);
        canvas->updateLayersOrderFromHierarchy();
        savedRoot.reset();
    }
    canvas->setWidth(previousWidth);
    canvas->setHeight(previousHeight);
    p->setCanvasSize(previousWidth, previousHeight);
    previousWidth = previousHeight = -1;
    if (savedSelectionMask) {
        canvas->setQuickMaskLayer(savedSelectionMask);
        savedSelectionMask.reset();
    }
    // The stage layer is the restored copy, not the one the change left behind.
    if (std::shared_ptr<Layer> stage = canvas->getLayer(stageLayerUuid)) canvas->setStageLayer(stage);
    setChangedSinceSave();
    if (Workspace* w = workspace()) w->updateViewport(false);
    updateCurrentLayer();
}

UndoFootprint CanvasGeometryCommand::undoFootprint() const {
    UndoFootprint f;
    f.add(savedRoot, true);
    f.add(savedSelectionMask);
    return f;
}

// ---- crop ------------------------------------------------------------------------------

CanvasCropCommand::CanvasCropCommand(const std::string& panelUuid, int x, int y, int width, int height,
                                     bool deletePixels)
    : CanvasGeometryCommand(panelUuid), x(x), y(y), width(width), height(height), deletePixels(deletePixels) {}

bool CanvasCropCommand::valid(std::string& reason) const {
    if (width > 0 && height > 0) return true;
    reason = "the crop rectangle has no area.";
    return false;
}

bool CanvasCropCommand::movesPixels(const Canvas&) const { return x != 0 || y != 0 || deletePixels; }

void CanvasCropCommand::change(Canvas& canvas) {
    if (movesPixels(canvas)) {
        canvas.crop(x, y, width, height, deletePixels);
    } else {
        canvas.setWidth(width);
        canvas.setHeight(height);
    }
}

// ---- resize ---------------------------------------------------------------------------

CanvasResizeCommand::CanvasResizeCommand(const std::string& panelUuid, int width, int height,
                                         const CanvasResizeMode& mode, const CanvasResizeAnchor& anchor)
    : CanvasGeometryCommand(panelUuid), width(width), height(height), mode(mode), anchor(anchor) {}

void CanvasResizeCommand::anchorOffset(const CanvasResizeAnchor& anchor, int W, int H, int width, int height, int& dx,
                                       int& dy) {
    const int cx = width / 2 - W / 2, cy = height / 2 - H / 2, rx = width - W, by = height - H;
    const int column = int(anchor) % 3, row = int(anchor) / 3;
    if (int(anchor) < 0 || int(anchor) > 8) {
        dx = dy = 0;
        return;
    }
    dx = column == 0 ? 0 : column == 1 ? cx : rx;
    dy = row == 0 ? 0 : row == 1 ? cy : by;
}

bool CanvasResizeCommand::valid(std::string& reason) const {
    if (width > 0 && height > 0) return true;
    reason = "a canvas needs a width and a height of at least one pixel.";
    return false;
}

bool CanvasResizeCommand::movesPixels(const Canvas& canvas) const {
    if (mode != CanvasResizeMode::ResizeCanvas) return true;
    int dx = 0, dy = 0;
    anchorOffset(anchor, canvas.width(), canvas.height(), width, height, dx, dy);
    return dx != 0 || dy != 0;
}

void CanvasResizeCommand::change(Canvas& canvas) {
    // Scaling from an empty canvas has no factor to scale by.
    if (movesPixels(canvas) &&
        !(mode != CanvasResizeMode::ResizeCanvas && (canvas.width() <= 0 || canvas.height() <= 0))) {
        canvas.resize(width, height, mode, anchor);
    } else {
        canvas.setWidth(width);
        canvas.setHeight(height);
    }
}

// ---- rotate ---------------------------------------------------------------------------

CanvasRotateCommand::CanvasRotateCommand(const std::string& panelUuid, const CanvasRotateMode& mode)
    : CanvasGeometryCommand(panelUuid), mode(mode) {}

void CanvasRotateCommand::change(Canvas& canvas) { canvas.rotate(mode); }
