// One pen stroke from samples to the screen on a 4096 x 4096 canvas: 1000
// pen samples interpolated into dabs (radius 20), the dabs rendered into the
// stroke overlay, the touched tiles composited and uploaded, and the canvas
// drawn into a 1024 x 1024 view, all on one core (TBB limited to one thread).
// The argument is how many samples arrive per drawn frame: pens report at
// a few hundred hertz, screens draw at 60.
#include "BrushPreset.h"
#include "BrushRendering.h"
#include "Canvas.h"
#include "CanvasBrushInterpolation.h"
#include "CanvasGLLayersSettings.h"
#include "CanvasGLSettings.h"
#include "DrawGLCanvas.h"
#include "GenerateGLCanvasTileTextures.h"
#include "HeadlessGL.h"
#include "Layer.h"
#include "ViewportBase.h"
#include <benchmark/benchmark.h>
#include <glad/gl.h>
#include <tbb/global_control.h>
#include <cmath>
#include <memory>

namespace {

constexpr int Side = 4096, ViewSide = 1024, Samples = 1000;

HeadlessGL& context() {
    static HeadlessGL* gl = new HeadlessGL(ViewSide, ViewSide);
    return *gl;
}

void BM_StrokeToScreen(benchmark::State& state) {
    tbb::global_control oneCore(tbb::global_control::max_allowed_parallelism, 1);
    HeadlessGL& gl = context();
    if (!gl.ok()) {
        state.SkipWithError(gl.error().c_str());
        return;
    }
    const int perFrame = int(state.range(0));
    Canvas canvas(Side, Side);
    std::shared_ptr<Layer> target = canvas.getLayer(0);
    target->fillColorLayer(0, 0, Side, Side, 230, 230, 220, 255);
    auto overlay = std::make_shared<Layer>("Draw Overlay");
    auto brush = std::make_shared<BrushPreset>();
    brush->setRadius(20.0f);
    const float spacing = std::max(1.0f, 2.0f * brush->radius() * brush->spacing());

    CanvasGLSettings view;
    view.setWidth(ViewSide);
    view.setHeight(ViewSide);
    view.setViewSizeX(ViewSide);
    view.setViewSizeY(ViewSide);
    view.setFitView(true);
    view.setDrawLayerMode(CanvasGLSettings::DrawLayerOver);
    CanvasGLLayersSettings layers(true);
    layers.setCanvas(&canvas, CanvasGLSettings::DrawLayerOver, false, target->uuid());
    layers.overlay = overlay;
    GenerateGLCanvasTileTextures tiles(1028);
    DrawGLCanvas renderer;
    // The whole canvas on the GPU before the stroke, as on screen.
    G3D::Rect2D area;
    tiles.updateDrawQueue(layers, view);
    while (tiles.generateDrawTextures(layers, view, area, nullptr)) {}
    ViewportBase input;
    CanvasBrushInterpolation interp;
    std::vector<G3D::Vector2> positions, tilts;
    std::vector<float> pressures;
    std::unordered_set<int> touched;

    for (auto _ : state) {
        interp.reset();
        overlay->clearLayer();
        for (int i = 0; i < Samples; ++i) {
            // A wave across the view, in view pixels.
            const float t = float(i) / Samples;
            const G3D::Vector2 pos(40.0f + t * (ViewSide - 80), ViewSide * 0.5f + 300.0f * std::sin(t * 12.0f));
            positions.clear();
            pressures.clear();
            tilts.clear();
            interp.brushFreeformInterpolation(&canvas, view, *input.input(), positions, pressures, tilts, true, true,
                                              true, spacing, pos, 0.5f + 0.5f * std::sin(t * 30.0f),
                                              G3D::Vector2(0, 0));
            touched.clear();
            BrushRendering::brushRender(overlay, touched, positions, pressures, tilts,
                                        positions.empty() ? pos : positions[0], G3D::Vector2(1, 0), nullptr, false,
                                        G3D::Color3(0.1f, 0.1f, 0.3f), G3D::Color3(0, 0, 0), brush, i == 0 ? 0 : -1);
            tiles.addToQueue(touched);
            if ((i + 1) % perFrame == 0 || i + 1 == Samples) {
                tiles.updateDrawQueue(layers, view);
                tiles.generateDrawTextures(layers, view, area, nullptr);
                renderer.drawCanvasAreas(view, Side, Side, tiles.glTiles(), nullptr);
                glFinish();
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * Samples);
    state.counters["ms_per_sample"] = benchmark::Counter(
        double(Samples) / 1000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    tiles.deleteGL();
    renderer.deleteGL();
}
BENCHMARK(BM_StrokeToScreen)->ArgName("samplesPerFrame")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
