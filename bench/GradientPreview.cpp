// One pointer move of the gradient tool's live preview on a 4096 x 4096
// canvas: the tables, every tile over the canvas (or only the selection's)
// computed in parallel into the draw overlay, and the overlay emptied again,
// as each move does.
#include "CanvasToolsSettings.h"
#include "Layer.h"
#include "UI/Workspaces/CanvasGradientTool.h"
#include <benchmark/benchmark.h>
#include <unordered_set>

namespace {

constexpr int kSide = 4096;

struct Settings : CanvasToolsSettings {
    void load(const std::string&) override {}
    void save(const std::string&) override {}
};

void BM_GradientPreviewMove(benchmark::State& state) {
    const bool masked = state.range(0) != 0;
    Settings tools;
    tools.setGradientColorA(G3D::Color3(1, 0.2f, 0.1f));
    tools.setGradientColorB(G3D::Color3(0.1f, 0.3f, 1));
    Layer overlay("Overlay");
    // A selection of a quarter of the canvas.
    Layer mask("Mask");
    if (masked) mask.fillColorLayer(0, 0, kSide / 2, kSide / 2, 255, 255, 255, 255);
    int step = 0;
    for (auto _ : state) {
        const G3D::Vector2 end(float(1000 + step % 2000), float(3000 - step % 1500));
        ++step;
        CanvasGradientTool::renderPreview(overlay, masked ? &mask : nullptr, kSide, kSide, {200, 300}, end, tools);
        benchmark::DoNotOptimize(overlay.getTile(3, 3));
        overlay.clearLayer();
    }
    std::unordered_set<int> tiles;
    if (masked)
        mask.getTiles(tiles);
    else
        Layer::getRectTiles(tiles, 0, 0, kSide, kSide);
    state.counters["tiles"] = double(tiles.size());
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(tiles.size()) * 128 * 128);
}
BENCHMARK(BM_GradientPreviewMove)->ArgName("masked")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
