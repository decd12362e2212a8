// The canvas tools' own work per pointer event: a 1000-sample pen stroke
// turned into dabs and stamped step by step into an overlay, then merged
// once; and the transform preview of a full-HD layer for an affine and a
// distorted pending matrix.
#include "BrushPreset.h"
#include "BrushRendering.h"
#include "Canvas.h"
#include "CanvasBrushInterpolation.h"
#include "CanvasGLSettings.h"
#include "Layer.h"
#include "UI/Workspaces/CanvasTransformRules.h"
#include "UI/Workspaces/QCanvasGLWidget.h"
#include "ViewportInputBase.h"
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <unordered_set>
#include <vector>

namespace {
using G3D::Vector2;

void BM_StrokeCapture1000Samples(benchmark::State& state) {
    const float radius = float(state.range(0));
    Canvas canvas(1920, 1080);
    CanvasGLSettings settings;
    settings.setWidth(1920);
    settings.setHeight(1080);
    ViewportInputBase input;
    auto brush = std::make_shared<BrushPreset>();
    brush->setRadius(radius);
    brush->setSpacing(0.15f);
    brush->setRadiusDynamics(BrushDynamicsMode::PenPressure);
    const float spacing = QCanvasGLWidget::brushSpacing(*brush);
    for (auto _ : state) {
        auto target = std::make_shared<Layer>("Target");
        auto overlay = std::make_shared<Layer>("Overlay");
        CanvasBrushInterpolation interpolation;
        std::unordered_set<int> touched;
        for (int i = 0; i < 1000; ++i) {
            const double t = i / 1000.0;
            std::vector<Vector2> positions, tilts;
            std::vector<float> pressures;
            interpolation.brushFreeformInterpolation(
                &canvas, settings, input, positions, pressures, tilts, false, true, false, spacing,
                Vector2(float(960 + 800 * std::sin(t * 6.2)), float(540 + 400 * std::sin(t * 9.1))),
                float(0.3 + 0.6 * std::fabs(std::sin(t * 17))), Vector2(0, 0));
            BrushRendering::brushRender(overlay, touched, positions, pressures, tilts, Vector2(0, 0), Vector2(0, 0),
                                        nullptr, false, G3D::Color3(0, 0, 1), G3D::Color3(0, 0, 0), brush, -1);
        }
        overlay->generateBoundingBox();
        target->compositeLayer(overlay, false, 0.8f, LayerBlendType(0));
        benchmark::DoNotOptimize(touched.size());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_StrokeCapture1000Samples)->Arg(5)->Arg(20)->Arg(60)->Unit(benchmark::kMillisecond);

void BM_TransformPreview(benchmark::State& state) {
    Layer source("Source");
    source.fillColorLayer(200, 100, 1720, 980, 200, 30, 20, 255);
    const G3D::Rect2D bounds = G3D::Rect2D::xyxy(200, 100, 1720, 980);
    G3D::Matrix2D m = G3D::Matrix2D::translation(960, 540) * G3D::Matrix2D::rotate(0.3f) *
                      G3D::Matrix2D::scale(1.1f, 0.9f) * G3D::Matrix2D::translation(-960, -540);
    const bool distorted = state.range(0) == 1;
    if (distorted) {
        const auto quad = CanvasTransformRules::distortDrag(12, CanvasTransformRules::boundsQuad(bounds), {1720, 980},
                                                            {1800, 1040}, false);
        if (!CanvasTransformRules::quadMatrix(bounds, quad, m)) state.SkipWithError("quad refused");
    }
    for (auto _ : state) {
        auto preview = std::make_shared<Layer>("Preview");
        Layer::TransformUpdatedTiles updated;
        source.transformCopy(preview, updated, m, nullptr, TransformFilterType::Average, !distorted, true);
        benchmark::DoNotOptimize(preview.get());
    }
}
BENCHMARK(BM_TransformPreview)->Arg(0)->Arg(1)->ArgName("distorted")->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
