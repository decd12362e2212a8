#include "GradientFillCommand.h"
#include "Workspace.h"
#include "Canvas.h"
#include "Layer.h"
#include "PixelCommandUtils.h"
#include "Tile.h"
#include "TileUtils.h"
// Qt's precompiled headers define `emit`, a name oneTBB uses.
#pragma push_macro("emit")
#undef emit
#include <tbb/parallel_for_each.h>
#pragma pop_macro("emit")
#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <unordered_set>
#include <vector>

namespace {

constexpr int kTile = TileUtils::tileSize;
constexpr double kScale = 65535.0;
constexpr uint32_t kThreshold = 32767;

// A 0..32767 draw, as the C library's generator gives.
uint32_t draw15(std::mt19937_64& g) { return uint32_t(g() >> 49); }

} // namespace

GradientFillCommand::GradientFillCommand(const std::string& panelUuid, const std::string& layerUuid,
                                         std::shared_ptr<Layer> mask, const G3D::Color3& colourA,
                                         const G3D::Color3& colourB, float opacityA, float opacityB,
                                         const G3D::Vector2& startPoint, const G3D::Vector2& endPoint, bool behind,
                                         bool newLayer)
    : PanelCommand(panelUuid), layerUuid(layerUuid),
      mask(mask ? std::make_shared<Layer>(*mask, false, false) : nullptr), startPoint(startPoint), endPoint(endPoint),
      colourA(colourA), colourB(colourB), opacityA(opacityA), opacityB(opacityB), behind(behind), newLayer(newLayer) {
    std::mt19937_64 g{std::random_device{}()};
    for (int i = 0; i < tableLength; ++i) {
        const uint32_t r1 = draw15(g), r2 = draw15(g), r3 = draw15(g);
        thresholdA[size_t(i)] = r1 / 127;
        thresholdB[size_t(i)] = ((r2 / 127) * (r3 / 127) * 10) / 15;
    }
}

GradientFillCommand::~GradientFillCommand() = default;

int GradientFillCommand::startIndex() {
    // One generator per worker thread: no lock between the tiles.
    thread_local std::mt19937_64 g{std::random_device{}()};
    const int s = int(draw15(g) / 31);
    return s >= tableLength ? 0 : s;
}

void GradientFillCommand::renderTile(Layer& gradient, int key, int width, int height) const {
    const int tx = TileUtils::keyX(key), ty = TileUtils::keyY(key);
    std::shared_ptr<Tile> tile = gradient.getTile(tx, ty);
    if (!tile || !tile->pixels) return;
    tile->empty = false;
    std::shared_ptr<Tile> maskTile = mask ? mask->getTile(tx, ty) : nullptr;
    const uint8_t* maskPixels = maskTile && maskTile->pixels && !maskTile->empty ? maskTile->pixels : nullptr;

    // t = (p - start) . d / |d|^2, linear along a row; coinciding points give
    // colour B everywhere.
    const double dx = double(endPoint.x) - startPoint.x, dy = double(endPoint.y) - startPoint.y;
    const double len2 = dx * dx + dy * dy;
    const bool line = len2 > 0 && std::isfinite(len2);
    const double stepT = line ? dx / len2 : 0.0;
    // Ends held to 0..1, so that every value between them stays 16-bit.
    auto unit = [](float v) { return std::isfinite(v) ? std::clamp(double(v), 0.0, 1.0) : 0.0; };
    const double b[4] = {unit(colourB.r), unit(colourB.g), unit(colourB.b), unit(opacityB)};
    const double a[4] = {unit(colourA.r), unit(colourA.g), unit(colourA.b), unit(opacityA)};
    // (1 - t) * b + t * a, scaled: one multiply-add per channel.
    double from[4], span[4];
    for (int c = 0; c < 4; ++c) {
        from[c] = b[c] * kScale;
        span[c] = (a[c] - b[c]) * kScale;
    }

    // Pixels beyond the canvas are skipped (without a mask) and do not use
    // up thresholds: the run of thresholds follows the computed pixels.
    const int columns = mask ? kTile : std::clamp(width - tx * kTile, 0, kTile);
    const int rows = mask ? kTile : std::clamp(height - ty * kTile, 0, kTile);
    // Pixels beyond the canvas stay transparent.
    if (columns < kTile || rows < kTile) std::memset(tile->pixels, 0, size_t(tile->byteCount()));
    const uint32_t* tableA = thresholdA.data();
    const uint32_t* tableB = thresholdB.data();
    uint32_t s = uint32_t(startIndex());
    for (int i = 0; i < rows; ++i) {
        const int y = ty * kTile + i;
        const double rowT = line ? ((y - double(startPoint.y)) * dy - double(startPoint.x) * dx) / len2 : 0.0;
        uint8_t* p = tile->pixels + size_t(i) * kTile * 4;
        const uint8_t* m = maskPixels ? maskPixels + size_t(i) * kTile * 4 : nullptr;
        for (int j = 0; j < columns; ++j, p += 4) {
            const int x = tx * kTile + j;
            const double t = line ? std::clamp(rowT + x * stepT, 0.0, 1.0) : 0.0;
            uint32_t v4[4];
            for (int c = 0; c < 4; ++c) v4[c] = uint32_t(std::max(0.0, from[c] + t * span[c]));
            for (int c = 0; c < 4; ++c) {
                const uint32_t v = v4[c];
                const uint32_t k = s++ & uint32_t(tableLength - 1);
                const uint32_t up = ((v & 255u) * tableA[k] + tableB[k]) > kThreshold ? 1u : 0u;
                p[c] = uint8_t(std::min(255u, (v >> 8) + up));
            }
            if (mask) p[3] = uint8_t(((m ? m[size_t(j) * 4 + 3] : 0u) * p[3]) >> 8);
        }
    }
    gradient.updateTile(tile);
}

void GradientFillCommand::render(Layer& gradient, int width, int height) const {
    std::unordered_set<int> keys;
    if (mask)
        mask->getTiles(keys);
    else
        Layer::getRectTiles(keys, 0, 0, width, height);
    std::vector<int> list(keys.begin(), keys.end());
    std::sort(list.begin(), list.end());
    // Every tile exists before the loop, so the workers never change the map.
    // Their pixels are written (or zeroed) by the worker that computes them.
    for (int key : list) {
        const int tx = TileUtils::keyX(key), ty = TileUtils::keyY(key);
        if (!gradient.getTile(tx, ty))
            gradient.insertTile(tx, ty, std::make_shared<Tile>(kTile, tx, ty, Tile::Uninitialised{}));
    }
    if (list.size() == 1)
        renderTile(gradient, list.front(), width, height);
    else
        tbb::parallel_for_each(list.begin(), list.end(), [&](int key) { renderTile(gradient, key, width, height); });
}

void GradientFillCommand::exec() {
    Canvas* canvas = stepCanvas(execOk, execMessages);
    if (!canvas) return;
    std::shared_ptr<Layer> target = canvas->getLayer(layerUuid);
    if (!target) return;

    if (added.kept()) {
        added.reinsert(*canvas);
    } else {
        auto gradient = std::make_shared<Layer>("Untitled Layer", LayerType::Bitmap);
        render(*gradient, canvas->width(), canvas->height());
        if (newLayer) {
            std::string label = "Gradient Fill";
            canvas->vaildateNewLayerName(label, false);
            gradient->setLabel(label);
            gradient->generateBoundingBox();
            added.insert(*canvas, gradient, layerUuid, behind, true, true);
        } else {
            previousTiles.capture(*target, PixelCommandUtils::pixelTileKeys(*gradient));
            target->compositeLayer(gradient, behind, 1.0f, LayerBlendType::Normal);
            target->generateBoundingBox();
            previousTiles.dropUnchanged(*target);
        }
    }
    pictureChanged(canvas, added.inCanvas() ? added.layer() : target);
}

void GradientFillCommand::undo() {
    Canvas* canvas = stepCanvas(undoOk, undoMessages);
    if (!canvas) return;
    if (added.inCanvas()) {
        takeOut(*canvas, added);
    } else {
        std::shared_ptr<Layer> target = canvas->getLayer(layerUuid);
        // The target deleted by a later command: nothing to put back.
        if (!target) return;
        // Announced after the restore too: the first announcement repaints
        // at once, before the old pixels are back.
        updateCanvasLayer(canvas, target);
        const std::vector<int> keys = previousTiles.keys();
        previousTiles.restore(*target);
        previousTiles.clear();
        if (Workspace* w = workspace()) w->updateCanvasTiles(canvas, std::unordered_set<int>(keys.begin(), keys.end()));
        generateLayerPreview(target);
    }
    pictureChanged();
}

UndoFootprint GradientFillCommand::undoFootprint() const {
    UndoFootprint f;
    f.add(previousTiles);
    if (added.kept()) f.add(added.layer());
    return f;
}
