// One refresh of the move and transform preview on a large layer: the
// worker rewriting the working copy while the calling thread takes the
// finished tiles, as the canvas view does. `first_tile_ms` is how long the
// view waits for its first tile to show; the time per iteration is the
// whole refresh.
#include "Layer.h"
#include "TransformPreviewTiles.h"
#include <benchmark/benchmark.h>
#include <chrono>
#include <random>

namespace {

std::shared_ptr<Layer> paintedLayer(int size) {
    auto layer = std::make_shared<Layer>("Painted");
    std::mt19937 random(5);
    layer->fillColorLayer(0, 0, size, size, 40, 90, 200, 255);
    for (int i = 0; i < 200; ++i) {
        const int x = int(random() % unsigned(size)), y = int(random() % unsigned(size));
        layer->fillColorLayer(x, y, x + 64, y + 64, uint8_t(random()), uint8_t(random()), 30, 200);
    }
    layer->generateBoundingBox();
    return layer;
}

void BM_Preview(benchmark::State& state) {
    const int size = int(state.range(0));
    const auto kind = CanvasTransformToolState(state.range(1));
    const std::shared_ptr<Layer> source = paintedLayer(size);
    auto copy = std::make_shared<Layer>(*source, true, false);
    const G3D::Vector2 offset(37, -21);
    const G3D::Matrix2D m = G3D::Matrix2D::translation(G3D::Vector2(size / 2.0f, size / 2.0f)) *
                            G3D::Matrix2D::rotate(0.2f) *
                            G3D::Matrix2D::translation(G3D::Vector2(-size / 2.0f, -size / 2.0f));
    double firstTotal = 0;
    int64_t tiles = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        double first = -1;
        runTransformLayerTiles(kind, source, copy, nullptr, offset, m, false, [&](int) {
            if (first < 0)
                first = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            ++tiles;
        });
        firstTotal += first;
    }
    state.counters["first_tile_ms"] = firstTotal / double(state.iterations());
    state.counters["tiles"] = double(tiles) / double(state.iterations());
    state.SetItemsProcessed(int64_t(state.iterations()) * size * size);
}
// Move (1) and free transform (2) of 2048 and 4096 pixel layers.
BENCHMARK(BM_Preview)
    ->ArgsProduct({{2048, 4096}, {1, 2}})
    ->ArgNames({"size", "state"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
