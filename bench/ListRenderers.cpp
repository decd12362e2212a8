// The custom-painted lists of the palettes: the layer rows (drawn, hit and
// dropped on at every paint and pointer event, with nothing cached between
// events), the colour disc picker while its hue is dragged, the brush rows
// and the panel mini map.
#include "BrushFolder.h"
#include "BrushPreset.h"
#include "BrushPresets.h"
#include "BrushTextures.h"
#include "Canvas.h"
#include "DrawSkiaBrushPresets.h"
#include "DrawSkiaCanvasLayers.h"
#include "DrawSkiaColorDiscPicker.h"
#include "DrawSkiaStyle.h"
#include "DrawSkiaThumbnailsMap.h"
#include "Layer.h"
#include "Panel.h"
#include "Project.h"
#include "QuillCoreStreams.h"
#include "G3D/Rect2D.h"
#include <QImage>
#include <QPainter>
#include "OffscreenGuiMain.h"
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// About `count` layers: groups of nine layers and one nested group of five,
// every group open, as a long storyboard panel might have.
std::unique_ptr<Canvas> layerTree(int count) {
    auto canvas = std::make_unique<Canvas>(1920, 1080);
    std::string above = canvas->getLayer(0)->uuid();
    int made = 1;
    for (int g = 0; made < count; ++g) {
        auto group = std::make_shared<Layer>("Group " + std::to_string(g), LayerType::Group);
        group->setGroupExpand(true);
        canvas->addLayer(group, above, false, false);
        above = group->uuid();
        ++made;
        std::string inner = group->uuid();
        for (int i = 0; i < 9 && made < count; ++i, ++made) {
            auto layer = std::make_shared<Layer>("Layer " + std::to_string(made));
            canvas->addLayer(layer, inner, i > 0, i == 0);
            inner = layer->uuid();
        }
        auto nested = std::make_shared<Layer>("Nested " + std::to_string(g), LayerType::Group);
        nested->setGroupExpand(true);
        canvas->addLayer(nested, inner, true, false);
        ++made;
        std::string deep = nested->uuid();
        for (int i = 0; i < 5 && made < count; ++i, ++made) {
            auto layer = std::make_shared<Layer>("Deep " + std::to_string(made));
            canvas->addLayer(layer, deep, i > 0, i == 0);
            deep = layer->uuid();
        }
    }
    return canvas;
}

void BM_LayerRowsDraw(benchmark::State& state) {
    auto canvas = layerTree(int(state.range(0)));
    DrawSkiaCanvasLayers renderer;
    DrawSkiaStyle style;
    QImage surface(600, 1200, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&surface);
        painter.scale(2, 2);
        int y = -400;
        renderer.draw(&painter, CanvasLayersDrawStyle::List, style, canvas.get(), canvas->getRootLayerGroup(), 285, 600,
                      0, y, 2.0f, false);
        benchmark::DoNotOptimize(y);
    }
    state.counters["layers"] = double(canvas->layerCount());
}
BENCHMARK(BM_LayerRowsDraw)->Arg(30)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);

void BM_LayerHitTest(benchmark::State& state) {
    auto canvas = layerTree(int(state.range(0)));
    DrawSkiaCanvasLayers renderer;
    std::string uuid;
    for (auto _ : state) {
        int y = -400;
        benchmark::DoNotOptimize(renderer.currentLayerElement(canvas.get(), canvas->getRootLayerGroup(),
                                                              CanvasLayersDrawStyle::List, 288, 600, 0, y, 100, 580,
                                                              uuid, false));
    }
}
BENCHMARK(BM_LayerHitTest)->Arg(30)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);

void BM_LayerDropPlace(benchmark::State& state) {
    auto canvas = layerTree(int(state.range(0)));
    DrawSkiaCanvasLayers renderer;
    G3D::Rect2D rect;
    std::string target;
    bool into = false, after = false;
    for (auto _ : state) {
        int y = -400;
        benchmark::DoNotOptimize(renderer.dragLayerRect(rect, target, into, after, canvas.get(),
                                                        canvas->getRootLayerGroup(), CanvasLayersDrawStyle::List, 300,
                                                        0, y, 100, 580, false));
    }
}
BENCHMARK(BM_LayerDropPlace)->Arg(30)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);

// The palette's refresh: the current layer's row offset and the row count.
void BM_LayerScrollRange(benchmark::State& state) {
    auto canvas = layerTree(int(state.range(0)));
    DrawSkiaCanvasLayers renderer;
    const std::string last = canvas->getLayer(canvas->layerCount() - 1)->uuid();
    for (auto _ : state) {
        benchmark::DoNotOptimize(renderer.layerYOffset(canvas.get(), last, CanvasLayersDrawStyle::List, true));
        benchmark::DoNotOptimize(renderer.layerVisibleCount(canvas.get(), true));
    }
}
BENCHMARK(BM_LayerScrollRange)->Arg(30)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);

// A hue drag: every move draws the picker with a new hue, so the disc's
// picture is made again (173 x 173 at twice the pixel ratio, as the widget
// renders); beside it a redraw with the hue unchanged.
void BM_DiscPickerHueDrag(benchmark::State& state) {
    DrawSkiaColorDiscPicker picker;
    QImage surface(346, 346, QImage::Format_ARGB32_Premultiplied);
    float hue = 0;
    const bool newHue = state.range(0) != 0;
    for (auto _ : state) {
        if (newHue) hue = hue > 0.99f ? 0.0f : hue + 0.003f;
        QPainter painter(&surface);
        painter.scale(2, 2);
        picker.draw(&painter, 173, 173, hue, 0.5f, 0.5f, false, true);
    }
}
BENCHMARK(BM_DiscPickerHueDrag)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// A library of 500 brushes in 25 folders in list mode (no pictures), and
// in tip and stroke mode once every picture is made.
void BM_BrushRowsDraw(benchmark::State& state) {
    auto library = std::make_shared<BrushPresets>(std::make_shared<BrushTextures>());
    library->rootFolder()->children().clear();
    for (int f = 0; f < 25; ++f) {
        auto folder = std::make_shared<BrushFolder>("Folder " + std::to_string(f));
        library->rootFolder()->add(folder);
        for (int b = 0; b < 20; ++b) {
            auto brush = std::make_shared<BrushPreset>("Brush " + std::to_string(f * 20 + b));
            library->add(brush);
            folder->add(brush);
        }
    }
    const auto mode = BrushPresetsStyle(state.range(0));
    DrawSkiaBrushPresets renderer;
    DrawSkiaStyle style;
    QImage surface(576, 1200, QImage::Format_ARGB32_Premultiplied);
    for (int i = 0; i < 200; ++i) {
        QPainter painter(&surface);
        painter.scale(2, 2);
        if (renderer.drawBrushPresets(style, &painter, BrushPresetsDrawStyle::List, mode, library, 0, 288, 2.0f)) break;
    }
    for (auto _ : state) {
        QPainter painter(&surface);
        painter.scale(2, 2);
        benchmark::DoNotOptimize(
            renderer.drawBrushPresets(style, &painter, BrushPresetsDrawStyle::List, mode, library, -3000, 288, 2.0f));
    }
}
BENCHMARK(BM_BrushRowsDraw)
    ->Arg(int(BrushPresetsStyle::List))
    ->Arg(int(BrushPresetsStyle::StrokeTip))
    ->Unit(benchmark::kMicrosecond);

// The mini map of a 500-panel project (panels without pictures).
void BM_ThumbnailsMapDraw(benchmark::State& state) {
    Project project(1920, 1080);
    for (int i = 0; i < 500; ++i) {
        auto panel = std::make_shared<Panel>("Panel " + std::to_string(i), 1920, 1080, project.defaults());
        project.panelPushBack(panel);
    }
    DrawSkiaThumbnailsMap map;
    QImage surface(140, 1600, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&surface);
        painter.scale(2, 2);
        benchmark::DoNotOptimize(map.drawVerticalMap(&painter, &project, 240, 9, 70, 800, 2.0f));
    }
}
BENCHMARK(BM_ThumbnailsMapDraw)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // The brush pictures log every radius change; keep the figures readable.
    std::ostream quiet(nullptr);
    out = &quiet;
    return runOffscreenGuiBenchmarks(argc, argv);
}
