// Stage layers of 100 panels at 1920 x 1080 with ten models each: the CPU
// half of every render (the read-back coverage smoothed into the alpha, the
// picture compared with the layer and written into its tiles, the bounding
// box), for one panel, and for all 100 on one thread and across all cores.
// The pictures are made once: ten filled ellipses a panel stand in for the
// models' coverage.
// oneTBB before any Qt header: Qt's emit macro breaks its profiling header.
#include <tbb/parallel_for.h>

#include "Layer.h"
#include "UI/Workspaces/StageLayerPixels.h"
#include "UI/Workspaces/StageViewRules.h"
#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 1920, kHeight = 1080, kPanels = 100, kModels = 10;

struct PanelPicture {
    std::vector<std::uint8_t> rgba, coverage;
};

const std::vector<PanelPicture>& pictures() {
    static const std::vector<PanelPicture> all = [] {
        std::vector<PanelPicture> panels(kPanels);
        std::mt19937 random(7);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (PanelPicture& p : panels) {
            p.rgba.assign(size_t(kWidth) * kHeight * 4, 40);
            p.coverage.assign(size_t(kWidth) * kHeight, 0);
            for (int m = 0; m < kModels; ++m) {
                const float cx = unit(random) * kWidth, cy = unit(random) * kHeight;
                const float rx = 60 + unit(random) * 240, ry = 60 + unit(random) * 200;
                const std::uint8_t shade = std::uint8_t(80 + unit(random) * 170);
                for (int y = std::max(0, int(cy - ry)); y < std::min(kHeight, int(cy + ry)); ++y)
                    for (int x = std::max(0, int(cx - rx)); x < std::min(kWidth, int(cx + rx)); ++x) {
                        const float dx = (x - cx) / rx, dy = (y - cy) / ry;
                        if (dx * dx + dy * dy > 1.0f) continue;
                        const size_t i = size_t(y) * kWidth + size_t(x);
                        p.coverage[i] = 255;
                        p.rgba[i * 4] = shade;
                        p.rgba[i * 4 + 1] = std::uint8_t(shade / 2);
                        p.rgba[i * 4 + 2] = 90;
                    }
            }
        }
        return panels;
    }();
    return all;
}

// The smoothing loop alone, one panel.
void BM_CoverageSmoothing(benchmark::State& state) {
    const PanelPicture& p = pictures().front();
    std::vector<std::uint8_t> rgba = p.rgba;
    for (auto _ : state) {
        StageViewRules::smoothCoverage(p.coverage.data(), kWidth, kWidth, kHeight, rgba.data() + 3, kWidth * 4, 4);
        benchmark::DoNotOptimize(rgba.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kWidth) * kHeight);
}
BENCHMARK(BM_CoverageSmoothing)->Unit(benchmark::kMillisecond);

// Smoothing, comparing and writing one panel's layer.
void finishPanel(const PanelPicture& p, Layer& layer) {
    std::vector<std::uint8_t> rgba = p.rgba;
    benchmark::DoNotOptimize(StageLayerPixels::finish(rgba, p.coverage, kWidth, kHeight, layer));
}

// All 100 panels into fresh layers; argument 0 on this thread, 1 across
// all cores (one panel a task).
void BM_StageLayerPanels(benchmark::State& state) {
    const std::vector<PanelPicture>& all = pictures();
    const bool parallel = state.range(0) != 0;
    for (auto _ : state) {
        std::vector<std::unique_ptr<Layer>> layers;
        for (int i = 0; i < kPanels; ++i) layers.push_back(std::make_unique<Layer>("Stage"));
        if (parallel)
            tbb::parallel_for(0, kPanels, [&](int i) { finishPanel(all[size_t(i)], *layers[size_t(i)]); });
        else
            for (int i = 0; i < kPanels; ++i) finishPanel(all[size_t(i)], *layers[size_t(i)]);
    }
    state.SetItemsProcessed(state.iterations() * kPanels);
}
BENCHMARK(BM_StageLayerPanels)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
