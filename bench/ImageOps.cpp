// Speed of the image operations that run on whole canvases: the cubic
// resample used for asset previews and the thinning behind the matte fill.
#include "SimpleImage.h"
#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>
#include <cmath>
#include <memory>

namespace {

std::shared_ptr<SimpleImage> photo(int size) {
    auto img = std::make_shared<SimpleImage>(size, size, 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            for (int k = 0; k < 4; ++k)
                img->data[(size_t(y) * size + x) * 4 + k] =
                    (unsigned char)(127.5 + 120 * std::sin(x * 0.013 + k) * std::cos(y * 0.021 - k));
    return img;
}

// Strokes a few pixels thick over a grid, as a dilated sketch looks.
SimpleImage lineArt(int size) {
    SimpleImage img(size, size, 1);
    img.clear();
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const bool grid = (x % 64) < 5 || (y % 96) < 4;
            const bool circle = std::abs(std::hypot(x - size / 2.0, y - size / 2.0) - size / 3.0) < 3.0;
            img.data[size_t(y) * size + x] = (grid || circle) && x > 0 && y > 0 && x < size - 1 && y < size - 1;
        }
    return img;
}

void BM_ResampleCubic4096To1024(benchmark::State& state) {
    auto src = photo(4096);
    for (auto _ : state) benchmark::DoNotOptimize(src->resampleImage(1024, 1024, true, true, true));
}
BENCHMARK(BM_ResampleCubic4096To1024)->Unit(benchmark::kMillisecond)->UseRealTime();

// Peer: OpenCV's bicubic resize over the same pixels.
void BM_OpenCVCubic4096To1024(benchmark::State& state) {
    auto src = photo(4096);
    cv::Mat in(4096, 4096, CV_8UC4, src->data), out;
    for (auto _ : state) {
        cv::resize(in, out, cv::Size(1024, 1024), 0, 0, cv::INTER_CUBIC);
        benchmark::DoNotOptimize(out.data);
    }
}
BENCHMARK(BM_OpenCVCubic4096To1024)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DownFastColor4096To1024(benchmark::State& state) {
    auto src = photo(4096);
    for (auto _ : state) benchmark::DoNotOptimize(src->resampleImageDownFastColor(1024, 1024));
}
BENCHMARK(BM_DownFastColor4096To1024)->Unit(benchmark::kMillisecond)->UseRealTime();

template <void (SimpleImage::*Thin)()>
void BM_Thinning2048(benchmark::State& state) {
    const SimpleImage art = lineArt(2048);
    for (auto _ : state) {
        state.PauseTiming();
        SimpleImage img(art);
        state.ResumeTiming();
        (img.*Thin)();
        benchmark::DoNotOptimize(img.data);
    }
}
BENCHMARK(BM_Thinning2048<&SimpleImage::binaryKMMThinning>)
    ->Name("BM_ThinningKMM2048")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Thinning2048<&SimpleImage::binaryZhangSuenThinning>)
    ->Name("BM_ThinningZhangSuen2048")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Thinning2048<&SimpleImage::binaryK3MThinning>)
    ->Name("BM_ThinningK3M2048")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
BENCHMARK_MAIN();
