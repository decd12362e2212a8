// The pixel commands on a 4096 x 4096 panel, run as the workspace runs them:
// a 1000-dab brush stroke (exec, the tool's merge, undo) and the gradient
// fill, with the undo data they keep reported beside the time.
#include "ApplyBrushStrokeCommand.h"
#include "BrushPreset.h"
#include "BrushRendering.h"
#include "Canvas.h"
#include "CanvasToolsSettingsData.h"
#include "FakeApplication.h"
#include "FakeWorkspace.h"
#include "GradientFillCommand.h"
#include "Layer.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "QuillCoreStreams.h"
#include "TestProject.h"
#include "OffscreenGuiMain.h"
#include <benchmark/benchmark.h>
#include <sstream>

namespace {

constexpr int kSide = 4096;
std::ostringstream g_sink;

// A saved project of one 4096 x 4096 panel whose layer is painted all over
// (so a whole-layer copy would be 1024 tiles), loaded, behind a fake
// application and workspace.
struct Board {
    FakeApplication app;
    FakeWorkspace workspace;
    TestProject project{kSide, kSide};
    std::unique_ptr<ProjectPanelManager> manager;
    std::shared_ptr<Panel> panel;
    std::shared_ptr<Layer> layer;

    Board() {
        out = &g_sink;
        panel = project.addPanel("A", true, 1);
        project.save();
        manager = std::make_unique<ProjectPanelManager>(&workspace, &project.project());
        app.setWorkspace(&workspace);
        app.setProjectPanelManager(manager.get(), false);
        Canvas* canvas = panel->canvas(true);
        layer = canvas->getLayerViaLabel("Layer 1");
        layer->fillColorLayer(0, 0, kSide, kSide, 230, 225, 210, 255);
        layer->generateBoundingBox();
    }
    ~Board() {
        app.setProjectPanelManager(nullptr, true);
        app.setWorkspace(nullptr);
    }
};

Board& board() {
    static Board b;
    return b;
}

// 1000 dabs of radius 20 at the default spacing, diagonally across the canvas.
std::shared_ptr<Layer> paintStroke() {
    auto brush = std::make_shared<BrushPreset>();
    brush->setRadius(20.0f);
    std::vector<G3D::Vector2> points;
    const float step = brush->spacing() * 2 * brush->radius();
    for (int i = 0; i < 1000; ++i) points.emplace_back(40 + i * step * 0.8f, 40 + i * step * 0.6f);
    const std::vector<float> pressures(points.size(), 1.0f);
    auto overlay = std::make_shared<Layer>();
    std::unordered_set<int> tiles;
    BrushRendering::brushRender(overlay, tiles, points, pressures, {}, points[0] - G3D::Vector2(1, 0),
                                G3D::Vector2(1, 0), nullptr, false, G3D::Color3(0.1f, 0.1f, 0.3f), G3D::Color3(0, 0, 0),
                                brush, 1);
    return overlay;
}

void report(benchmark::State& state, const UndoFootprint& kept) {
    state.counters["undo_tiles"] = double(kept.tiles);
    state.counters["undo_MB"] = double(kept.bytes) / (1024.0 * 1024.0);
}

// Exec, the merge the brush tool makes after it, and undo. Argument 1 also
// times painting the dabs into the overlay.
void BM_StrokeCommand1000(benchmark::State& state) {
    Board& b = board();
    const bool withDabs = state.range(0) != 0;
    std::shared_ptr<Layer> overlay = paintStroke();
    UndoFootprint kept;
    for (auto _ : state) {
        if (withDabs) overlay = paintStroke();
        auto command =
            std::make_shared<ApplyBrushStrokeCommand>(b.panel->uuid(), b.layer->uuid(), overlay, CanvasToolMode::Paint);
        command->exec();
        b.layer->compositeLayer(overlay, false, 1.0f, LayerBlendType::Normal);
        command->undo();
        kept = command->undoFootprint();
        g_sink.str("");
    }
    report(state, kept);
    state.counters["stroke_tiles"] = double(overlay->tileCount());
    state.SetItemsProcessed(state.iterations() * 1000);
}

// The gradient across the whole canvas, into the layer (argument 0: undo
// keeps the tiles it changed) or onto a new layer (1: nothing to keep but
// the layer itself, out of the canvas after undo), then undone.
void BM_GradientFill4096(benchmark::State& state) {
    Board& b = board();
    const bool newLayer = state.range(0) != 0;
    UndoFootprint kept;
    for (auto _ : state) {
        auto command = std::make_shared<GradientFillCommand>(
            b.panel->uuid(), b.layer->uuid(), nullptr, G3D::Color3(0.9f, 0.3f, 0.1f), G3D::Color3(0.1f, 0.2f, 0.8f),
            0.8f, 1.0f, G3D::Vector2(0, 0), G3D::Vector2(kSide, kSide), false, newLayer);
        command->exec();
        kept = command->undoFootprint();
        state.PauseTiming();
        command->undo();
        g_sink.str("");
        state.ResumeTiming();
    }
    report(state, kept);
    state.SetItemsProcessed(state.iterations() * int64_t(kSide) * kSide);
}

BENCHMARK(BM_StrokeCommand1000)->Arg(0)->Arg(1)->ArgName("with_dabs")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GradientFill4096)->Arg(0)->Arg(1)->ArgName("new_layer")->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return runOffscreenGuiBenchmarks(argc, argv); }
