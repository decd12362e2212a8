// Layer compositing beside pixman's OVER on the same pixels, the transform
// copy beside OpenCV's warpAffine, and the bounding-box scan.
// items_per_second is pixels.
#include "Layer.h"
#include "Matrix2D.h"
#include "Tile.h"
#include <benchmark/benchmark.h>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>
#include <pixman.h>
#include <tbb/global_control.h>
#include <tbb/info.h>
#include <tbb/parallel_for.h>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kSize = 4096;

// Every pixel painted: random colour, alpha 1..255.
std::shared_ptr<Layer> paintedLayer(int size, uint32_t seed) {
    auto l = std::make_shared<Layer>();
    std::mt19937 rng(seed);
    for (int ty = 0; ty < size / 128; ++ty) {
        for (int tx = 0; tx < size / 128; ++tx) {
            auto t = l->getTileCreateIfNull(tx, ty);
            t->empty = false;
            auto* px = reinterpret_cast<uint32_t*>(t->pixels);
            for (int i = 0; i < 128 * 128; ++i) px[i] = rng() | 0x01000000u;
        }
    }
    l->generateBoundingBox();
    return l;
}

int threadsFor(const benchmark::State& state) {
    return state.range(0) == 0 ? tbb::info::default_concurrency() : int(state.range(0));
}

void compositeBench(benchmark::State& state, LayerBlendType mode, float opacity, float fill = 1.0f) {
    const int threads = threadsFor(state);
    tbb::global_control limit(tbb::global_control::max_allowed_parallelism, size_t(threads));
    static auto src = paintedLayer(kSize, 1);
    src->setFillOpacity(fill);
    auto dst = paintedLayer(kSize, 2);
    for (auto _ : state) {
        dst->compositeLayer(src, false, opacity, mode);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSize * kSize);
    state.counters["threads"] = threads;
}

void BM_CompositeNormal(benchmark::State& s) { compositeBench(s, LayerBlendType::Normal, 1.0f); }
void BM_CompositeNormalHalf(benchmark::State& s) { compositeBench(s, LayerBlendType::Normal, 0.5f); }
void BM_CompositeMultiply(benchmark::State& s) { compositeBench(s, LayerBlendType::Multiply, 0.8f); }
void BM_CompositeColorDodge(benchmark::State& s) { compositeBench(s, LayerBlendType::ColorDodge, 0.8f); }
void BM_CompositeLinearLight(benchmark::State& s) { compositeBench(s, LayerBlendType::LinearLight, 0.8f); }
void BM_CompositeLinearLightHalfFill(benchmark::State& s) {
    compositeBench(s, LayerBlendType::LinearLight, 0.8f, 0.5f);
}
void BM_CompositeBehind(benchmark::State& s) {
    const int threads = threadsFor(s);
    tbb::global_control limit(tbb::global_control::max_allowed_parallelism, size_t(threads));
    static auto src = paintedLayer(kSize, 1);
    auto dst = paintedLayer(kSize, 2);
    for (auto _ : s) dst->compositeLayer(src, true, 0.8f, LayerBlendType::Normal);
    s.SetItemsProcessed(int64_t(s.iterations()) * kSize * kSize);
    s.counters["threads"] = threads;
}

// The same random pixels premultiplied, in pixman's a8r8g8b8.
std::vector<uint32_t> premultiplied(uint32_t seed) {
    std::vector<uint32_t> px(size_t(kSize) * kSize);
    std::mt19937 rng(seed);
    for (auto& p : px) {
        const uint32_t v = rng() | 0x01000000u;
        const uint32_t a = v >> 24, r = v & 0xff, g = (v >> 8) & 0xff, b = (v >> 16) & 0xff;
        p = (a << 24) | ((r * a / 255) << 16) | ((g * a / 255) << 8) | (b * a / 255);
    }
    return px;
}

// pixman OVER, optionally through a solid mask (the opacity), cut into
// bands so that the all-threads run compares like with like.
void pixmanBench(benchmark::State& state, double opacity) {
    const int threads = threadsFor(state);
    tbb::global_control limit(tbb::global_control::max_allowed_parallelism, size_t(threads));
    static std::vector<uint32_t> srcPx = premultiplied(1);
    std::vector<uint32_t> dstPx = premultiplied(2);
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSize, kSize, srcPx.data(), kSize * 4);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSize, kSize, dstPx.data(), kSize * 4);
    pixman_image_t* mask = nullptr;
    if (opacity < 1.0) {
        pixman_color_t c = {0, 0, 0, uint16_t(opacity * 65535)};
        mask = pixman_image_create_solid_fill(&c);
    }
    const int bands = kSize / 128;
    for (auto _ : state) {
        tbb::parallel_for(0, bands, [&](int b) {
            pixman_image_composite32(PIXMAN_OP_OVER, src, mask, dst, 0, b * 128, 0, 0, 0, b * 128, kSize, 128);
        });
        benchmark::ClobberMemory();
    }
    if (mask) pixman_image_unref(mask);
    pixman_image_unref(src);
    pixman_image_unref(dst);
    state.SetItemsProcessed(int64_t(state.iterations()) * kSize * kSize);
    state.counters["threads"] = threads;
}

void BM_PixmanOver(benchmark::State& s) { pixmanBench(s, 1.0); }
void BM_PixmanOverHalf(benchmark::State& s) { pixmanBench(s, 0.5); }

const std::shared_ptr<Layer>& transformSource() {
    static auto src = paintedLayer(2048, 3);
    return src;
}

// 30 degrees about the centre of the 2048 x 2048 layer.
const float kTurn = 30.0f * float(M_PI) / 180.0f;

void transformBench(benchmark::State& state, TransformFilterType filter) {
    const int threads = threadsFor(state);
    tbb::global_control limit(tbb::global_control::max_allowed_parallelism, size_t(threads));
    const std::shared_ptr<Layer>& src = transformSource();
    const float a = kTurn;
    const G3D::Matrix2D m = G3D::Matrix2D::translation(1024, 1024) *
                            G3D::Matrix2D(std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a), 0, 0, 0, 1) *
                            G3D::Matrix2D::translation(-1024, -1024);
    for (auto _ : state) {
        auto dst = std::make_shared<Layer>();
        Layer::TransformUpdatedTiles updated;
        updated.busy = true;
        src->transformCopy(dst, updated, m, nullptr, filter, true, false);
        benchmark::DoNotOptimize(dst->tileCount());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 2048 * 2048);
    state.counters["threads"] = threads;
}

void BM_TransformNearest(benchmark::State& s) { transformBench(s, TransformFilterType::Nearest); }
void BM_TransformAverage(benchmark::State& s) { transformBench(s, TransformFilterType::Average); }
void BM_TransformBicubic(benchmark::State& s) { transformBench(s, TransformFilterType::Bicubic); }

// The same pixels and turn through cv::warpAffine into a new image that
// holds the whole turned layer (2798 pixels a side), transparent around it.
// Nearest, linear and cubic beside the layer's Nearest, Average and Bicubic.
void openCVWarpBench(benchmark::State& state, int interpolation) {
    const int threads = threadsFor(state);
    cv::setNumThreads(threads);
    static const cv::Mat source = [] {
        cv::Mat m(2048, 2048, CV_8UC4);
        transformSource()->getPixelRect(m.data, 0, 0, 2048, 2048);
        return m;
    }();
    const double a = kTurn, c = std::cos(a), s = std::sin(a);
    const int side = int(std::ceil(2048.0 * (c + s)));
    const double shift = (side - 2048) / 2.0;
    // Turn about the centre, then move the result into the image.
    const cv::Matx23d m(c, -s, 1024 - c * 1024 + s * 1024 + shift, s, c, 1024 - s * 1024 - c * 1024 + shift);
    for (auto _ : state) {
        cv::Mat dst;
        cv::warpAffine(source, dst, m, cv::Size(side, side), interpolation, cv::BORDER_CONSTANT, cv::Scalar::all(0));
        benchmark::DoNotOptimize(dst.data);
    }
    cv::setNumThreads(-1);
    state.SetItemsProcessed(int64_t(state.iterations()) * 2048 * 2048);
    state.counters["threads"] = threads;
}

void BM_OpenCVWarpNearest(benchmark::State& s) { openCVWarpBench(s, cv::INTER_NEAREST); }
void BM_OpenCVWarpLinear(benchmark::State& s) { openCVWarpBench(s, cv::INTER_LINEAR); }
void BM_OpenCVWarpCubic(benchmark::State& s) { openCVWarpBench(s, cv::INTER_CUBIC); }

// Solid content is found in the outermost tiles; a layer whose only pixel
// sits in the middle makes every scan walk in from the edges.
void BM_BoundingBoxSolid(benchmark::State& state) {
    static auto l = paintedLayer(kSize, 4);
    for (auto _ : state) l->generateBoundingBox();
    state.SetItemsProcessed(int64_t(state.iterations()) * kSize * kSize);
}

void BM_BoundingBoxSparse(benchmark::State& state) {
    static std::shared_ptr<Layer> l = [] {
        auto layer = std::make_shared<Layer>();
        for (int ty = 0; ty < 32; ++ty)
            for (int tx = 0; tx < 32; ++tx) layer->getTileCreateIfNull(tx, ty)->empty = false;
        layer->getPixel(2000, 2000, true, true)[3] = 255;
        return layer;
    }();
    for (auto _ : state) l->generateBoundingBox();
    state.SetItemsProcessed(int64_t(state.iterations()) * kSize * kSize);
}

// Argument: worker threads, 0 for all.
#define THREADS ->Arg(1)->Arg(2)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()
BENCHMARK(BM_CompositeNormal) THREADS;
BENCHMARK(BM_CompositeNormalHalf) THREADS;
BENCHMARK(BM_PixmanOver) THREADS;
BENCHMARK(BM_PixmanOverHalf) THREADS;
BENCHMARK(BM_CompositeMultiply) THREADS;
BENCHMARK(BM_CompositeColorDodge) THREADS;
BENCHMARK(BM_CompositeLinearLight) THREADS;
BENCHMARK(BM_CompositeLinearLightHalfFill) THREADS;
BENCHMARK(BM_CompositeBehind) THREADS;
BENCHMARK(BM_TransformNearest) THREADS;
BENCHMARK(BM_TransformAverage) THREADS;
BENCHMARK(BM_TransformBicubic) THREADS;
BENCHMARK(BM_OpenCVWarpNearest) THREADS;
BENCHMARK(BM_OpenCVWarpLinear) THREADS;
BENCHMARK(BM_OpenCVWarpCubic) THREADS;
BENCHMARK(BM_BoundingBoxSolid)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BoundingBoxSparse)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
