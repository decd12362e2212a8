// Dab throughput of BrushRendering beside libmypaint's tiled surface, a
// long stroke across tile borders, and the brush editor's stroke preview.
#include "BrushPreset.h"
#include "BrushPreview.h"
#include "BrushRendering.h"
#include "Layer.h"
#include "QuillCoreStreams.h"
#include "SimpleImage.h"
#include <benchmark/benchmark.h>
#include <tbb/global_control.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <omp.h>
#include <sstream>
#include <thread>
#include <unordered_set>
#include <vector>

extern "C" {
#include <mypaint-fixed-tiled-surface.h>
#include <mypaint-surface.h>
}

namespace {

// Same hardness for both: ours is 1 - fall-off.
constexpr float kFallOff = 0.6f;
// With a fall-off of 0.6 this gives 0.4, the value both libmypaint benchmarks pass to draw_dab.
// Changing kFallOff therefore moves both sides together.
constexpr float kHardness = 1.0f - kFallOff;

// Text sink for the benchmarks that run our own rendering. Each points the global `out` here
// before it builds a brush, so what is written through `out` stays in memory.
std::ostringstream g_sink;

// Zero stands for all hardware threads. hardware_concurrency() may return 0 when the count is
// unknown, so the result is raised to at least 1, the lowest limit TBB and OpenMP accept.
int threadCount(int arg) { return arg == 0 ? int(std::max(1u, std::thread::hardware_concurrency())) : arg; }

// Single-channel tip that fades from the centre as 1 - d², with d being 1 at the middle of each
// side. The size must be above 1, because c is a divisor.
std::shared_ptr<SimpleImage> softDisc(int size) {
    auto image = std::make_shared<SimpleImage>(size, size, 1);
    const float c = (size - 1) / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(x - c, y - c) / c;
            // In the corners d is about 1.41, so the formula yields about -255. The clamp turns
            // that into 0, as converting a negative float to uint8_t is undefined.
            image->data[y * size + x] = uint8_t(std::clamp(255.0f * (1.0f - d * d), 0.0f, 255.0f));
        }
    return image;
}

// Repeatable paper texture: the fixed seed gives the same pixels on every run, so timings with the
// Pattern kind stay comparable.
std::shared_ptr<SimpleImage> grain(int size) {
    auto image = std::make_shared<SimpleImage>(size, size, 1);
    uint32_t s = 12345;
    for (int i = 0; i < size * size; ++i) {
        // The unsigned arithmetic wraps modulo 2^32 by design. Only the top seven bits are used, 0
        // to 127, so pixels lie in 128 to 255; the first step from 12345 gives 87628868, whose top
        // bits are 2, hence a pixel of 130.
        s = s * 1664525u + 1013904223u;
        image->data[i] = uint8_t(128 + (s >> 25));
    }
    return image;
}

// Unscoped so that the values convert to the integer arguments of the benchmark, where they also
// appear as `kind` in the reported names.
enum Kind { Plain = 0, Tip = 1, Pattern = 2 };

// Textures are assigned before the two adjusted calls, which run for a Plain brush as well.
std::shared_ptr<BrushPreset> makeBrush(float radius, int kind) {
    auto brush = std::make_shared<BrushPreset>();
    brush->setRadius(radius);
    brush->setFallOff(kFallOff);
    if (kind == Tip) brush->setSampleTexture("tip", softDisc(256));
    if (kind == Pattern) brush->setPatternTexture("paper", grain(256));
    brush->sampleTextureAdjusted();
    brush->patternTextureAdjusted();
    return brush;
}

// One dab per iteration. Arguments: radius, kind, threads (0 = all).
void BM_Dab(benchmark::State& state) {
    out = &g_sink;
    const float radius = float(state.range(0));
    const int kind = int(state.range(1));
    // The limit holds only while this object lives, so it must stay in scope for the whole timing
    // loop.
    tbb::global_control limit(tbb::global_control::max_allowed_parallelism, size_t(threadCount(int(state.range(2)))));
    auto brush = makeBrush(radius, kind);
    // Made once, outside the loop, so successive dabs land on the same layer and its construction
    // is not timed.
    auto layer = std::make_shared<Layer>();
    // Off the tile grid so the dab straddles tile borders.
    const std::vector<G3D::Vector2> point = {G3D::Vector2(radius + 70.3f, radius + 90.7f)};
    const std::vector<float> pressure = {1.0f};
    std::unordered_set<int> tiles;
    for (auto _ : state) {
        BrushRendering::brushRender(layer, tiles, point, pressure, {}, point[0] - G3D::Vector2(1, 0),
                                    G3D::Vector2(1, 0), nullptr, false, G3D::Color3(0.2f, 0.4f, 0.6f),
                                    G3D::Color3(0, 0, 0), brush, -1);
        // Keep the coverage from saturating, which would not change the work.
        if (tiles.size() > 4096) tiles.clear();
    }
    state.SetItemsProcessed(state.iterations());
}

// libmypaint: one dab per atomic section, as a stroke event would paint it.
void BM_MyPaintDab(benchmark::State& state) {
    const float radius = float(state.range(0));
    omp_set_num_threads(threadCount(int(state.range(1))));
    // Leaves room for the offset dab. At radius 20 the side is 296, while the dab ends at x =
    // 110.3 and y = 130.7.
    const int side = int(2 * radius + 256);
    MyPaintFixedTiledSurface* surface = mypaint_fixed_tiled_surface_new(side, side);
    // libmypaint models inheritance in C by placing the base struct first, which is what makes
    // this cast valid.
    MyPaintSurface* s = reinterpret_cast<MyPaintSurface*>(surface);
    const float x = radius + 70.3f, y = radius + 90.7f;
    for (auto _ : state) {
        mypaint_surface_begin_atomic(s);
        // After the colour come opacity 0.6, hardness, alpha 1 (paint, not erase), aspect ratio 1
        // for a round dab, and zeros for angle, alpha lock and colorize.
        mypaint_surface_draw_dab(s, x, y, radius, 0.2f, 0.4f, 0.6f, 0.6f, kHardness, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f);
        // draw_dab queues work per tile and the end of the atomic section carries it out, so this
        // call has to be inside the timed loop.
        mypaint_surface_end_atomic(s, nullptr);
    }
    state.SetItemsProcessed(state.iterations());
    mypaint_surface_unref(s);
}

// Registers 5 x 3 x 2 = 30 cases. The order in Args must match the range() indices read in BM_Dab.
// Wall time is used because worker threads do part of the work, which the main thread's CPU time
// would miss.
void dabArgs(benchmark::internal::Benchmark* b) {
    for (int radius : {3, 20, 100, 500, 2000})
        for (int kind : {Plain, Tip, Pattern})
            for (int threads : {1, 0}) b->Args({radius, kind, threads});
    b->ArgNames({"radius", "kind", "threads"})->UseRealTime();
}

// There is no kind here, so these 10 cases pair with the Plain rows of BM_Dab.
void myPaintArgs(benchmark::internal::Benchmark* b) {
    for (int radius : {3, 20, 100, 500, 2000})
        for (int threads : {1, 0}) b->Args({radius, threads});
    b->ArgNames({"radius", "threads"})->UseRealTime();
}

// A stroke of 1000 dabs of radius 20 at the default spacing, running
// diagonally across many tiles. Arguments: threads (0 = all), and whether
// the layer is kept from run to run (1), as libmypaint's surface is, so that
// only the dabs are timed, or made new each run with its tiles (0).
void BM_Stroke1000(benchmark::State& state) {
    out = &g_sink;
    tbb::global_control limit(tbb::global_control::max_allowed_parallelism, size_t(threadCount(int(state.range(0)))));
    const bool keepLayer = state.range(1) != 0;
    auto brush = makeBrush(20.0f, Plain);
    std::vector<G3D::Vector2> points;
    const float step = brush->spacing() * 2 * brush->radius();
    // (0.8, 0.6) is a unit vector, so neighbouring points are exactly one step apart along the
    // diagonal.
    for (int i = 0; i < 1000; ++i) points.emplace_back(30 + i * step * 0.8f, 30 + i * step * 0.6f);
    const std::vector<float> pressures(points.size(), 1.0f);
    auto layer = std::make_shared<Layer>();
    for (auto _ : state) {
        // Replacing the layer happens inside the timed loop, so its cost is part of the result
        // when keep_layer is 0.
        if (!keepLayer) layer = std::make_shared<Layer>();
        std::unordered_set<int> tiles;
        BrushRendering::brushRender(layer, tiles, points, pressures, {}, points[0] - G3D::Vector2(1, 0),
                                    G3D::Vector2(1, 0), nullptr, false, G3D::Color3(0, 0, 0), G3D::Color3(0, 0, 0),
                                    brush, -1);
        benchmark::DoNotOptimize(tiles.size());
    }
    // Counts dabs rather than strokes, which makes the rate comparable with BM_Dab.
    state.SetItemsProcessed(state.iterations() * int64_t(points.size()));
}

void BM_MyPaintStroke1000(benchmark::State& state) {
    omp_set_num_threads(threadCount(int(state.range(0))));
    // 0.2 of the diameter, 8 pixels. BM_Stroke1000 takes its spacing from the brush instead, so
    // the two strokes match only while the default spacing is 0.2.
    const float step = 0.2f * 2 * 20;
    // Sized for the whole stroke: the last centre is near (6424, 4825) on a surface of about 6530
    // x 4930, well over one radius from the edge.
    MyPaintFixedTiledSurface* surface =
        mypaint_fixed_tiled_surface_new(int(30 + 1000 * step * 0.8f + 100), int(30 + 1000 * step * 0.6f + 100));
    MyPaintSurface* s = reinterpret_cast<MyPaintSurface*>(surface);
    for (auto _ : state) {
        mypaint_surface_begin_atomic(s);
        for (int i = 0; i < 1000; ++i)
            mypaint_surface_draw_dab(s, 30 + i * step * 0.8f, 30 + i * step * 0.6f, 20.0f, 0, 0, 0, 0.6f, kHardness,
                                     1.0f, 1.0f, 0.0f, 0.0f, 0.0f);
        mypaint_surface_end_atomic(s, nullptr);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    mypaint_surface_unref(s);
}

// The brush editor's preview of the default brush (200 x 60, supersampled).
void BM_StrokePreviewDefault(benchmark::State& state) {
    out = &g_sink;
    auto brush = std::make_shared<BrushPreset>();
    for (auto _ : state) {
        auto image = std::make_shared<SimpleImage>();
        BrushPreview::strokePreview(image, brush, 200, 60, 1.0f, G3D::Color3(0, 0, 0), state.range(0) != 0);
        benchmark::DoNotOptimize(image->data);
        // Empties the sink after each preview so that collected text cannot pile up over many
        // iterations.
        g_sink.str("");
    }
}

} // namespace

BENCHMARK(BM_Dab)->Apply(dabArgs);
BENCHMARK(BM_MyPaintDab)->Apply(myPaintArgs);
// ArgsProduct crosses both lists into four cases; the names follow the order of range(0) and
// range(1).
BENCHMARK(BM_Stroke1000)
    ->ArgNames({"threads", "keep_layer"})
    ->ArgsProduct({{1, 0}, {0, 1}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MyPaintStroke1000)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StrokePreviewDefault)->Arg(0)->Arg(1)->ArgName("supersample")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
