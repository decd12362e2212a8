// What the organiser's grid costs before it draws anything, for projects of
// 100 to 1000 panels: laying out every cell (grouped by shot and not), and
// per scrolled page the visible range and a hit test, which every paint and
// every mouse event walk.
#include "UI/Palettes/PanelViewRules.h"
#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>

using namespace PanelViewRules;

namespace {

// Eight panels a shot, six shots a scene.
std::vector<std::optional<std::string>> names(int count) {
    std::vector<std::optional<std::string>> out;
    out.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        out.push_back(std::to_string(1) + "." + std::to_string(i / 48 + 1) + "." + std::to_string(i / 8 % 6 + 1) + "." +
                      std::to_string(i % 8 + 1));
    return out;
}

void numbering(const std::string& name, int& episode, int& scene, int& shot, int& panel) {
    std::sscanf(name.c_str(), "%d.%d.%d.%d", &episode, &scene, &shot, &panel);
}

void LayoutGrid(benchmark::State& state) {
    const auto all = names(int(state.range(0)));
    const int grouping = int(state.range(1));
    for (auto _ : state) {
        GridLayout layout = layoutGrid(all, gridColumns(900, false, 0.0f, 160), 160, 150, grouping, 3, numbering);
        benchmark::DoNotOptimize(layout.cellY.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(LayoutGrid)->ArgsProduct({{100, 1000}, {NoGrouping, ByShot}})->Unit(benchmark::kMicrosecond);

// Every page of the grid in turn, as a wheel or the scroll bar gives them.
void ScrollPage(benchmark::State& state) {
    const int count = int(state.range(0));
    const GridLayout layout = layoutGrid(names(count), 5, 160, 150, ByShot, 3, numbering);
    const int height = 700, stride = 160;
    const int content = layout.cellY.back() + stride;
    int scroll = 0;
    for (auto _ : state) {
        const VisibleRange range = gridVisibleRange(layout.cellX, layout.cellY, scroll, stride, height);
        CellView view{&layout.cellX, &layout.cellY, count, range.first, range.last, 0, scroll, 160, 150};
        benchmark::DoNotOptimize(cellAt(view, {450, 350}));
        scroll = scroll + height - 4 < content - height ? scroll + height - 4 : 0;
    }
}
BENCHMARK(ScrollPage)->Arg(100)->Arg(1000);

} // namespace
