// What the organiser's grid costs, for projects of 100 to 1000 panels:
// laying out every cell (grouped by shot and not); per scrolled page the
// visible range and a hit test, which every paint and every mouse event
// walk; the first painted page of a project whose thumbnails are not made
// yet (the paint must not wait for them); and painting page after page
// once they are made, and while they are still being made.
#include "DrawSkiaStyle.h"
#include "DrawSkiaThumbnails.h"
#include "Panel.h"
#include "PanelThumbnailLoader.h"
#include "QuillCoreStreams.h"
#include "SimpleImage.h"
#include "UI/Palettes/PanelViewRules.h"
#include <QImage>
#include <QPainter>
#include "OffscreenGuiMain.h"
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

constexpr int cellW = 160, cellH = 150, imageW = 150, imageH = 84, viewW = 900, viewH = 700;

struct Project1000 {
    std::vector<std::optional<std::string>> panelNames;
    std::vector<std::shared_ptr<Panel>> panels;
    std::shared_ptr<SimpleImage> preview;
    GridLayout layout;

    explicit Project1000(int count) : panelNames(names(count)) {
        SimpleImage rgba(1280, 720, 4);
        for (size_t i = 0; i < size_t(rgba.size); ++i) rgba.data[i] = uint8_t(i * 7 / 5);
        preview = rgba.compressJPEG(85);
        for (int i = 0; i < count; ++i) {
            auto panel = std::make_shared<Panel>();
            panel->setName(*panelNames[size_t(i)]);
            panels.push_back(panel);
        }
        resetThumbnails();
        layout = layoutGrid(panelNames, gridColumns(viewW, false, 0.0f, cellW), cellW, cellH, ByShot, 3, numbering);
    }
    // A fresh preview empties each panel's thumbnail cache.
    void resetThumbnails() {
        for (auto& panel : panels) panel->setPreviewImageCompressed(std::make_shared<SimpleImage>(*preview));
    }
    // One page as the grid paints it; true while thumbnails are pending.
    bool paint(QImage& target, DrawSkiaThumbnails& renderer, int scroll) {
        const VisibleRange range = gridVisibleRange(layout.cellX, layout.cellY, scroll, cellH + 10, viewH);
        QPainter p(&target);
        DrawSkiaStyle style;
        p.fillRect(target.rect(), style.backgroundColor());
        bool pending = false;
        for (int i = std::max(0, range.first); i <= range.last; ++i)
            pending |= renderer.drawPanel(&p, panels[size_t(i)], nullptr, DrawSkiaThumbnails::Settings{}, style, i == 0,
                                          false, 1.0f, layout.cellX[size_t(i)], layout.cellY[size_t(i)] - scroll, cellW,
                                          cellH, imageW, imageH);
        return pending;
    }
    int lastScroll() const { return layout.cellY.back() + cellH + 10 - viewH; }
};

// Layout and the first page, thumbnails not made yet.
void FirstPaintedGrid(benchmark::State& state) {
    Project1000 project(int(state.range(0)));
    QImage target(viewW, viewH, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        state.PauseTiming();
        project.resetThumbnails();
        auto renderer = std::make_unique<DrawSkiaThumbnails>();
        state.ResumeTiming();
        project.layout =
            layoutGrid(project.panelNames, gridColumns(viewW, false, 0.0f, cellW), cellW, cellH, ByShot, 3, numbering);
        benchmark::DoNotOptimize(project.paint(target, *renderer, 0));
        state.PauseTiming();
        renderer.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(FirstPaintedGrid)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// Page after page through the project; with range(1) = 0 every thumbnail is
// made before timing, with 1 the workers make them while the pages paint.
void ScrolledPagePaint(benchmark::State& state) {
    Project1000 project(int(state.range(0)));
    const bool cold = state.range(1) != 0;
    QImage target(viewW, viewH, QImage::Format_ARGB32_Premultiplied);
    DrawSkiaThumbnails renderer;
    if (!cold) {
        for (int scroll = 0; scroll <= project.lastScroll(); scroll += viewH - 4)
            project.paint(target, renderer, scroll);
        renderer.loader().waitIdle();
    }
    int scroll = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(project.paint(target, renderer, scroll));
        scroll = scroll + viewH - 4 <= project.lastScroll() ? scroll + viewH - 4 : 0;
    }
    renderer.loader().dropQueued();
}
BENCHMARK(ScrolledPagePaint)->ArgsProduct({{1000}, {0, 1}})->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    std::ostream quiet(nullptr);
    out = &quiet;
    return runOffscreenGuiBenchmarks(argc, argv);
}
