// Layer effects and the flood fill beside OpenCV doing the same work on the
// same pixels.
#include "EffectGaussianBlur.h"
#include "EffectMotionBlur.h"
#include "EffectRadialBlur.h"
#include "FloodFill.h"
#include "Layer.h"
#include "Tile.h"
#include <benchmark/benchmark.h>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>
#include <tbb/global_control.h>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kBlurSide = 2048;
constexpr int kFillSide = 4096;

// Random colours over mostly opaque alpha, as painted layers are.
std::vector<uint8_t> noiseImage(int side) {
    std::vector<uint8_t> px(size_t(side) * side * 4);
    std::mt19937 rng(11);
    for (size_t i = 0; i < px.size(); i += 4) {
        const uint32_t v = rng();
        px[i] = uint8_t(v);
        px[i + 1] = uint8_t(v >> 8);
        px[i + 2] = uint8_t(v >> 16);
        px[i + 3] = (v >> 24) < 32 ? uint8_t(v >> 24) : 255;
    }
    return px;
}

std::shared_ptr<Layer> layerOf(const std::vector<uint8_t>& px, int side) {
    auto l = std::make_shared<Layer>();
    l->setPixels(px.data(), side, side);
    l->generateBoundingBox();
    return l;
}

const std::vector<uint8_t>& blurPixels() {
    static const std::vector<uint8_t> px = noiseImage(kBlurSide);
    return px;
}

template <class MakeEffect>
void runEffect(benchmark::State& state, MakeEffect make) {
    auto src = layerOf(blurPixels(), kBlurSide);
    for (auto _ : state) {
        auto dst = std::make_shared<Layer>();
        auto e = make(src, dst);
        e.process();
        benchmark::DoNotOptimize(dst->tileCount());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kBlurSide) * kBlurSide);
}

void BM_GaussianBlur(benchmark::State& state) {
    const float radius = float(state.range(0));
    runEffect(state, [&](auto s, auto d) { return EffectGaussianBlur(radius, s, d, nullptr); });
}
BENCHMARK(BM_GaussianBlur)->Arg(5)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same into a destination whose tiles exist from the run before, as
// OpenCV writes into the output image it made on its first run: the blur
// without creating and zeroing 16 MB of tiles.
void BM_GaussianBlurExistingTarget(benchmark::State& state) {
    const float radius = float(state.range(0));
    auto src = layerOf(blurPixels(), kBlurSide);
    auto dst = std::make_shared<Layer>();
    for (auto _ : state) {
        EffectGaussianBlur(radius, src, dst, nullptr).process();
        benchmark::DoNotOptimize(dst->tileCount());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kBlurSide) * kBlurSide);
}
BENCHMARK(BM_GaussianBlurExistingTarget)->Arg(5)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same tent as a Gaussian: support 2r + 1 taps and the tent's variance
// ((r + 1)^2 - 1) / 6.
void BM_OpenCVGaussianBlur(benchmark::State& state) {
    const int r = int(state.range(0));
    cv::Mat src(kBlurSide, kBlurSide, CV_8UC4, const_cast<uint8_t*>(blurPixels().data())), dst;
    const double sigma = std::sqrt((double(r + 1) * (r + 1) - 1.0) / 6.0);
    for (auto _ : state) {
        cv::GaussianBlur(src, dst, cv::Size(2 * r + 1, 2 * r + 1), sigma, sigma, cv::BORDER_CONSTANT);
        benchmark::DoNotOptimize(dst.data);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kBlurSide) * kBlurSide);
}
BENCHMARK(BM_OpenCVGaussianBlur)->Arg(5)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

// OpenCV making a new output image on every run, as BM_GaussianBlur makes a
// new destination layer.
void BM_OpenCVGaussianBlurNewImage(benchmark::State& state) {
    const int r = int(state.range(0));
    cv::Mat src(kBlurSide, kBlurSide, CV_8UC4, const_cast<uint8_t*>(blurPixels().data()));
    const double sigma = std::sqrt((double(r + 1) * (r + 1) - 1.0) / 6.0);
    for (auto _ : state) {
        cv::Mat dst;
        cv::GaussianBlur(src, dst, cv::Size(2 * r + 1, 2 * r + 1), sigma, sigma, cv::BORDER_CONSTANT);
        benchmark::DoNotOptimize(dst.data);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kBlurSide) * kBlurSide);
}
BENCHMARK(BM_OpenCVGaussianBlurNewImage)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// Both on one thread: the work per pixel, without either side's scaling.
void BM_GaussianBlurOneThread(benchmark::State& state) {
    tbb::global_control one(tbb::global_control::max_allowed_parallelism, 1);
    BM_GaussianBlurExistingTarget(state);
}
BENCHMARK(BM_GaussianBlurOneThread)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenCVGaussianBlurOneThread(benchmark::State& state) {
    const int threads = cv::getNumThreads();
    cv::setNumThreads(1);
    const int r = int(state.range(0));
    cv::Mat src(kBlurSide, kBlurSide, CV_8UC4, const_cast<uint8_t*>(blurPixels().data())), dst;
    const double sigma = std::sqrt((double(r + 1) * (r + 1) - 1.0) / 6.0);
    for (auto _ : state) {
        cv::GaussianBlur(src, dst, cv::Size(2 * r + 1, 2 * r + 1), sigma, sigma, cv::BORDER_CONSTANT);
        benchmark::DoNotOptimize(dst.data);
    }
    cv::setNumThreads(threads);
    state.SetItemsProcessed(state.iterations() * int64_t(kBlurSide) * kBlurSide);
}
BENCHMARK(BM_OpenCVGaussianBlurOneThread)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MotionBlur(benchmark::State& state) {
    const float distance = float(state.range(0));
    runEffect(state, [&](auto s, auto d) { return EffectMotionBlur(distance, 30.0f, s, d, nullptr); });
}
BENCHMARK(BM_MotionBlur)->Arg(10)->Arg(40)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RadialBlur(benchmark::State& state) {
    const float zoom = float(state.range(0)), rotation = float(state.range(1));
    runEffect(state, [&](auto s, auto d) { return EffectRadialBlur(zoom, rotation, 0, 0, s, d, nullptr); });
}
BENCHMARK(BM_RadialBlur)->Args({20, 0})->Args({0, 3})->Unit(benchmark::kMillisecond)->UseRealTime();

// Fill scenes, one background colour and a sprinkle of near-background
// pixels that tolerance 0 leaves out and 0.5 takes in. Scene 0: walls with
// gaps that the region winds round (about half a megapixel is reached).
// Scene 1: a grid of walls every 256 pixels with a gap in each side, so
// the region is nearly the whole 4096 x 4096 layer (the counter `filled`
// says how much; over three quarters at either tolerance).
const std::vector<uint8_t>& fillPixels(int scene) {
    static const auto make = [](int which) {
        std::vector<uint8_t> v(size_t(kFillSide) * kFillSide * 4);
        std::mt19937 rng(5);
        for (int y = 0; y < kFillSide; ++y)
            for (int x = 0; x < kFillSide; ++x) {
                uint8_t* p = &v[(size_t(y) * kFillSide + x) * 4];
                const bool wall = which == 0 ? (y % 64 == 63 && (x + y) % 1024 > 40) || (x % 256 == 255 && y % 512 > 30)
                                             : (y % 256 == 255 && (x % 256 < 100 || x % 256 >= 140)) ||
                                                   (x % 256 == 255 && (y % 256 < 100 || y % 256 >= 140));
                if (wall) {
                    p[0] = p[1] = p[2] = 0;
                } else if (rng() % 10 == 0) {
                    p[0] = 110, p[1] = 160, p[2] = 190;
                } else {
                    p[0] = 100, p[1] = 150, p[2] = 200;
                }
                p[3] = 255;
            }
        return v;
    };
    static const std::vector<uint8_t> winding = make(0), open = make(1);
    return scene == 0 ? winding : open;
}

// Arguments of the fills: tolerance in hundredths, scene.
#define FILL_ARGS ArgNames({"tol", "scene"})->ArgsProduct({{0, 50}, {0, 1}})
void BM_FloodFill(benchmark::State& state) {
    const float tolerance = float(state.range(0)) / 100.0f;
    auto src = layerOf(fillPixels(int(state.range(1))), kFillSide);
    LayerUtils::FloodFill fill;
    for (auto _ : state) {
        auto target = std::make_shared<Layer>();
        fill.floodFill(src, nullptr, target, G3D::Rect2D::xywh(0, 0, kFillSide, kFillSide), tolerance,
                       G3D::Color3(1, 0, 0), 1, 1);
        benchmark::DoNotOptimize(target->tileCount());
        state.PauseTiming();
        int64_t filled = 0;
        for (const auto& [key, tile] : target->tiles())
            for (int i = 0; i < 128 * 128; ++i) filled += tile->pixels[i * 4 + 3] != 0;
        state.counters["filled"] = double(filled);
        state.counters["tiles"] = double(target->tileCount());
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kFillSide) * kFillSide);
}
BENCHMARK(BM_FloodFill)->FILL_ARGS->Unit(benchmark::kMillisecond)->UseRealTime();

// The same into a target whose tiles exist already (cleared between runs),
// as OpenCV paints into an image that exists: the fill alone.
void BM_FloodFillExistingTarget(benchmark::State& state) {
    const float tolerance = float(state.range(0)) / 100.0f;
    auto src = layerOf(fillPixels(int(state.range(1))), kFillSide);
    auto target = std::make_shared<Layer>();
    for (int ty = 0; ty < kFillSide / 128; ++ty)
        for (int tx = 0; tx < kFillSide / 128; ++tx) target->getTileCreateIfNull(tx, ty);
    LayerUtils::FloodFill fill;
    for (auto _ : state) {
        state.PauseTiming();
        for (auto& [key, tile] : target->tiles()) std::memset(tile->pixels, 0, tile->byteCount());
        state.ResumeTiming();
        fill.floodFill(src, nullptr, target, G3D::Rect2D::xywh(0, 0, kFillSide, kFillSide), tolerance,
                       G3D::Color3(1, 0, 0), 1, 1);
        benchmark::DoNotOptimize(target->tileCount());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kFillSide) * kFillSide);
}
BENCHMARK(BM_FloodFillExistingTarget)->FILL_ARGS->Unit(benchmark::kMillisecond)->UseRealTime();

// OpenCV's fill has no four-channel form: the same opaque pixels as RGB,
// compared with the seed (fixed range), 4-connected, painting the image.
void BM_OpenCVFloodFill(benchmark::State& state) {
    const double tolerance = std::floor(double(state.range(0)) / 100.0 * 255.0);
    cv::Mat rgba(kFillSide, kFillSide, CV_8UC4, const_cast<uint8_t*>(fillPixels(int(state.range(1))).data())), rgb,
        work;
    cv::cvtColor(rgba, rgb, cv::COLOR_RGBA2RGB);
    for (auto _ : state) {
        state.PauseTiming();
        rgb.copyTo(work);
        state.ResumeTiming();
        const cv::Scalar diff(tolerance, tolerance, tolerance);
        state.counters["filled"] = cv::floodFill(work, cv::Point(1, 1), cv::Scalar(255, 0, 0), nullptr, diff, diff,
                                                 4 | cv::FLOODFILL_FIXED_RANGE);
        benchmark::DoNotOptimize(work.data);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kFillSide) * kFillSide);
}
BENCHMARK(BM_OpenCVFloodFill)->FILL_ARGS->Unit(benchmark::kMillisecond)->UseRealTime();

// OpenCV writing a new output, as ours into a new target: a freshly zeroed
// mask each run that the fill marks, the image left as it is. The pair of
// BM_FloodFill; the one above is the pair of BM_FloodFillExistingTarget.
void BM_OpenCVFloodFillNewMask(benchmark::State& state) {
    const double tolerance = std::floor(double(state.range(0)) / 100.0 * 255.0);
    cv::Mat rgba(kFillSide, kFillSide, CV_8UC4, const_cast<uint8_t*>(fillPixels(int(state.range(1))).data())), rgb;
    cv::cvtColor(rgba, rgb, cv::COLOR_RGBA2RGB);
    const cv::Scalar diff(tolerance, tolerance, tolerance);
    for (auto _ : state) {
        cv::Mat mask = cv::Mat::zeros(kFillSide + 2, kFillSide + 2, CV_8U);
        state.counters["filled"] = cv::floodFill(rgb, mask, cv::Point(1, 1), cv::Scalar(), nullptr, diff, diff,
                                                 4 | cv::FLOODFILL_FIXED_RANGE | cv::FLOODFILL_MASK_ONLY | (255 << 8));
        benchmark::DoNotOptimize(mask.data);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kFillSide) * kFillSide);
}
BENCHMARK(BM_OpenCVFloodFillNewMask)->FILL_ARGS->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
