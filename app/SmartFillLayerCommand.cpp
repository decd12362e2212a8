#include "SmartFillLayerCommand.h"
#include "Application.h"
#include "Canvas.h"
#include "Layer.h"
#include "PixelCommandUtils.h"
#include "SimpleImage.h"
#include "Workspace.h"
#include <cmath>
#include <cstring>
#include <set>

using namespace PixelCommandUtils;

namespace {

constexpr int kAlphaThreshold = 25;
constexpr int kPruneLength = 5;

std::shared_ptr<SimpleImage> blank(const SimpleImage& like) {
    auto image = std::make_shared<SimpleImage>(like.width, like.height, 1);
    if (image->data) std::memset(image->data, 0, size_t(image->size));
    return image;
}

} // namespace

SmartFillLayerCommand::SmartFillLayerCommand(const std::string& panelUuid, const std::string& layerUuid,
                                             int expandAmount, const G3D::Color3& colour, int target,
                                             bool useCanvasBoundary, int quickMode)
    : PanelCommand(panelUuid), layerUuid(layerUuid), quickMode(quickMode), expandAmount(expandAmount), colour(colour),
      target(target), useCanvasBoundary(useCanvasBoundary), hasPoint(false) {}

SmartFillLayerCommand::SmartFillLayerCommand(const std::string& panelUuid, const std::string& layerUuid,
                                             int expandAmount, const G3D::Color3& colour, int target,
                                             bool useCanvasBoundary, int quickMode, const G3D::Vector2& point)
    : PanelCommand(panelUuid), layerUuid(layerUuid), quickMode(quickMode), expandAmount(expandAmount), colour(colour),
      target(target), useCanvasBoundary(useCanvasBoundary), hasPoint(true), point(point) {}

SmartFillLayerCommand::SmartFillLayerCommand(const std::string& panelUuid, const std::vector<std::string>& layerUuids,
                                             int expandAmount, const G3D::Color3& colour, int target,
                                             bool useCanvasBoundary, int quickMode)
    : PanelCommand(panelUuid), layerUuids(layerUuids), quickMode(quickMode), expandAmount(expandAmount), colour(colour),
      target(target), useCanvasBoundary(useCanvasBoundary), hasPoint(false) {}

SmartFillLayerCommand::~SmartFillLayerCommand() = default;

std::shared_ptr<SimpleImage> SmartFillLayerCommand::boundaryImage(const SimpleImage& linesIn) const {
    SimpleImage lines(linesIn);
    if (quickMode == 1) {
        // Each step widens the lines by a pixel and keeps their centre line:
        // a gap closes once the widened sides meet.
        if (expandAmount < 0) return nullptr;
        std::shared_ptr<SimpleImage> boundary;
        for (int i = 0; i <= expandAmount; ++i) {
            if (i >= 1) lines.fastBinaryDilateFilter(1);
            auto skeleton = std::make_shared<SimpleImage>(lines);
            skeleton->binaryKMMThinning();
            if (!boundary)
                boundary = skeleton;
            else
                boundary->binaryOr(*skeleton);
        }
        return boundary;
    }
    auto thinned = std::make_shared<SimpleImage>(lines);
    thinned->binaryKMMThinning();
    SimpleImage::PolylineList traced, pruned;
    thinned->binaryTraceSkeleton(traced);
    thinned->prunedSkeleton(traced, pruned, kPruneLength, true);
    thinned->prunedSkeleton(traced, pruned, kPruneLength, true);
    thinned->closeGapsSkeleton(pruned, expandAmount);
    thinned->binaryDrawSkeleton(pruned);
    return thinned;
}

std::shared_ptr<Layer> SmartFillLayerCommand::matte(const Layer& source, int W, int H, const std::string& label) const {
    const G3D::Rect2D box = source.boundingBox();
    if (box.isEmpty() || !box.isFinite()) return nullptr;
    const G3D::Rect2D R = box.expand(float(expandAmount + 2));
    const bool L = R.x0()<0, Rt = R.x1()> float(W), T = R.y0()<0, B = R.y1()> float(H);
    const float w = R.width(), h = R.height();

    // The seed in R's own coordinates.
    G3D::Vector2 seed(0, 0);
    if (hasPoint) {
        seed = point - R.x0y0();
    } else if (useCanvasBoundary) {
        if (!L && !T)
            seed = {0, 0};
        else if (!Rt && !T)
            seed = {w - 2, 0};
        else if (!L && !B)
            seed = {0, h - 2};
        else if (!Rt && !B)
            seed = {w - 2, h - 2};
        else if (!L)
            seed = {0, h * 0.5f};
        else if (!Rt)
            seed = {w - 2, h * 0.5f};
        else if (!T)
            seed = {w * 0.5f, 0};
        else if (!B)
            seed = {w * 0.5f, h - 2};
        else
            return nullptr; // the drawing crosses every edge: there is no outside to start from
    }
    if (!seed.isFinite()) return nullptr;

    // The strokes: alpha of 25 and more is line.
    SimpleImage lines;
    source.copyToImage(R, &lines);
    if (!lines.data) return nullptr;
    lines.rgbaToGrey(3);
    lines.greyToBinary(uint8_t(kAlphaThreshold));
    if (useCanvasBoundary) {
        const int ox = int(R.x0()), oy = int(R.y0());
        if (T) lines.binaryDrawLine(-ox, -oy, W - ox, -oy);
        if (B) lines.binaryDrawLine(-ox, H - oy, W - ox, H - oy);
        if (L) lines.binaryDrawLine(-ox, -oy, -ox, H - oy);
        if (Rt) lines.binaryDrawLine(W - ox, -oy, W - ox, H - oy);
    }
    lines.fastBinaryDilateFilter(1);
    std::shared_ptr<SimpleImage> boundary = boundaryImage(lines);
    if (!boundary || !boundary->data) return nullptr;

    std::shared_ptr<SimpleImage> region = blank(*boundary);
    boundary->binaryFill(*region, int(seed.x), int(seed.y), false);
    if (!hasPoint && useCanvasBoundary) {
        // The drawing splits the outside in two: flood the other part too.
        G3D::Vector2 second(-1, -1);
        if (T && B && !L && !Rt) second = {w - 2, h * 0.5f};
        if (L && Rt && !T && !B) second = {w * 0.5f, h - 2};
        if (second.x >= 0) {
            std::shared_ptr<SimpleImage> other = blank(*boundary);
            boundary->binaryFill(*other, int(second.x), int(second.y), false);
            region->binaryOr(*other);
        }
    }
    region->fastBinaryDilateFilter(1);
    region->binaryToGrey();
    if (!hasPoint) region->fastGreyInvert(); // the outside was flooded: the matte is the rest
    region->fastGreyAntiAliasFilter();
    region->greyToRgba(colourByte(colour.r), colourByte(colour.g), colourByte(colour.b));

    auto layer = std::make_shared<Layer>(*region, label);
    layer->translate(R.x0y0(), false);
    layer->generateBoundingBox();
    if (useCanvasBoundary) layer->cropLayer(0, 0, W, H);
    return layer;
}

void SmartFillLayerCommand::exec() {
    if (!workspace()) return;
    Canvas* canvas = stepCanvas(execOk, execMessages);
    if (!canvas) return;

    if (added.kept()) {
        added.reinsert(*canvas);
        updateCanvasLayer(canvas, added.layer());
        generateLayerPreview(added.layer());
    } else {
        std::shared_ptr<Layer> source;
        if (layerUuids.empty()) {
            source = canvas->getLayer(layerUuid);
        } else {
            source = std::make_shared<Layer>("Quick Matte", LayerType::Bitmap);
            for (const std::string& uuid : layerUuids)
                if (std::shared_ptr<Layer> layer = canvas->getLayer(uuid))
                    source->compositeLayer(layer, false, 1.0f, LayerBlendType::Normal);
        }
        if (!source || source->boundingBox().isEmpty()) return;
        std::string label = source->label() + " Fill";
        canvas->vaildateNewLayerName(label, false);
        const bool selecting =
            target >= int(QuickMatteTarget::NewSelection) && target <= int(QuickMatteTarget::SubtractSelection);
        std::shared_ptr<Layer> layer = matte(*source, canvas->width(), canvas->height(), label);
        if (!layer) return;

        if (target == int(QuickMatteTarget::NewLayer)) {
            added.insert(*canvas, layer, layerUuid, true, true, false);
            updateCanvasLayer(canvas, layer);
            generateLayerPreview(layer);
        } else if (selecting) {
            std::shared_ptr<Layer> mask = canvas->getQuickMaskLayer();
            if (!mask) return;
            previousSelectionMode = int(canvas->selectionMode());
            selectionChanged = true;
            canvas->setSelectionMode(CanvasSelectionMode::QuickMask);
            const Combine how = target == int(QuickMatteTarget::NewSelection)   ? Combine::Replace
                                : target == int(QuickMatteTarget::AddSelection) ? Combine::Add
                                                                                : Combine::Subtract;
            combineIntoMask(*mask, layer, how, keptTiles);
            updateCanvasLayer(canvas, mask);
        } else if (layerUuids.empty()) {
            // Behind the strokes of the layer itself. (Behind a merged source
            // there is no layer of the canvas to put it.)
            keptTiles.capture(*source, pixelTileKeys(*layer));
            source->compositeLayer(layer, true, 1.0f, LayerBlendType::Normal);
            keptTiles.dropUnchanged(*source);
            updateCanvasLayer(canvas, source);
            generateLayerPreview(source);
        }
    }
    pictureChanged();
}

void SmartFillLayerCommand::undo() {
    if (!workspace()) return;
    Canvas* canvas = stepCanvas(undoOk, undoMessages);
    if (!canvas) return;
    if (added.inCanvas()) {
        takeOut(*canvas, added);
    }
    if (selectionChanged) {
        if (std::shared_ptr<Layer> mask = canvas->getQuickMaskLayer()) {
            keptTiles.restore(*mask);
            updateCanvasLayer(canvas, mask);
        }
        canvas->setSelectionMode(CanvasSelectionMode(previousSelectionMode));
        selectionChanged = false;
    } else if (std::shared_ptr<Layer> layer = canvas->getLayer(layerUuid)) {
        keptTiles.restore(*layer);
        updateCanvasLayer(canvas, layer);
        generateLayerPreview(layer);
    }
    keptTiles.clear();
    pictureChanged();
}

UndoFootprint SmartFillLayerCommand::undoFootprint() const {
    UndoFootprint f;
    f.add(keptTiles);
    if (added.kept()) f.add(added.layer());
    return f;
}

bool rectOverlapsAllCanvasEdges(int width, int height, const G3D::Rect2D& rect, bool showMessage) {
    const bool all = rect.x0() < 0 && rect.x1() > float(width) && rect.y0() < 0 && rect.y1() > float(height);
    if (all && showMessage) {
        Application* app = Application::current();
        if (Workspace* w = app ? app->workspace() : nullptr)
            w->showMessage(1, "Quick Matte Fill:",
                           "Unable to fill using 'Use Canvas Boundary' Option.\nLayer overlaps all Canvas Boundaries "
                           "Edges.");
    }
    return all;
}

bool layersOverlapAllCanvasEdges(Canvas* canvas, const std::vector<std::string>& layerUuids, bool showMessage) {
    if (!canvas) return false;
    const std::set<std::string> wanted(layerUuids.begin(), layerUuids.end());
    G3D::Rect2D box;
    for (const auto& layer : canvas->getLayers())
        if (layer && wanted.count(layer->uuid())) box = box.merge(layer->boundingBox());
    if (box.isEmpty()) return false;
    return rectOverlapsAllCanvasEdges(canvas->width(), canvas->height(), box, showMessage);
}
