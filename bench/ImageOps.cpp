// Speed of the image operations that run on whole canvases: the cubic
// resample used for asset previews and the thinning behind the matte fill;
// and the cost of refusing small files that declare huge images.
#include "QuillCoreStreams.h"
#include "SimpleImage.h"
#include "G3D/FileSystem.h"
#include <array>
#include <filesystem>
#include <unistd.h>
#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>
#include <cmath>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <vector>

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

// ---- Refusing small files that declare large images ----

// Peak resident memory of the process in MB, as the kernel counts it.
double peakResidentMB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// The 54-byte BMP header of 268435455 x 2 pixels that once cost 4.8 GB.
std::vector<unsigned char> wideBmp() {
    std::vector<unsigned char> b = {'B', 'M', 54, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0};
    for (uint32_t v : {268435455u, 2u}) {
        for (int i = 0; i < 4; ++i) b.push_back((unsigned char)(v >> (8 * i)));
    }
    b.insert(b.end(), {1, 0, 24, 0});
    b.resize(54, 0);
    return b;
}

// A progressive JPEG header of 24320 x 17655 without picture data, as a
// panel preview of 24320 x 17655 (once 4.5 GB and 80 s).
std::vector<unsigned char> hugePreview() {
    std::vector<unsigned char> b = {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43, 0x00};
    b.insert(b.end(), 64, 1);
    b.insert(b.end(), {0xFF, 0xC4, 0x00, 0x14, 0x00, 1});
    b.insert(b.end(), 15, 0);
    b.insert(b.end(), {0, 0xFF, 0xC2, 0x00, 0x0B, 8, 0x44, 0xF7, 0x5F, 0x00, 1, 1,    0x11,
                       0, 0xFF, 0xDA, 0x00, 0x08, 1, 1,    0x00, 0,    0,    0, 0xFF, 0xD9});
    return b;
}

// Each must be refused in well under 0.1 s and a few MB: `peak_MB_growth`
// is how far the process's peak resident memory rose over the run.
void BM_RefuseImageFile(benchmark::State& state, std::vector<unsigned char> (*file)()) {
    const auto bytes = file();
    const double before = peakResidentMB();
    for (auto _ : state) {
        SimpleImage img;
        std::string error;
        if (img.loadFromMemory(bytes.data(), bytes.size(), error)) state.SkipWithError("the file was decoded");
        benchmark::DoNotOptimize(img.data);
    }
    state.counters["peak_MB_growth"] = peakResidentMB() - before;
}
BENCHMARK_CAPTURE(BM_RefuseImageFile, WideBmp, &wideBmp)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RefuseImageFile, HugeJpeg, &hugePreview)->Unit(benchmark::kMicrosecond);

void BM_RefuseHugePreview(benchmark::State& state) {
    const auto bytes = hugePreview();
    std::ostringstream log; // the refusal is logged each time
    std::ostream* saved = out;
    out = &log;
    const double before = peakResidentMB();
    for (auto _ : state) {
        SimpleImage preview(bytes.data(), bytes.size(), 24320, 17655);
        if (preview.decompressJPEG()) state.SkipWithError("the preview was decoded");
        benchmark::DoNotOptimize(preview.data);
        log.str("");
    }
    state.counters["peak_MB_growth"] = peakResidentMB() - before;
    out = saved;
}
BENCHMARK(BM_RefuseHugePreview)->Unit(benchmark::kMicrosecond);

// ---- Importing an image file ----

// A 4000 x 3000 photograph as JPEG and as an opaque PNG, written once.
const std::string& importFile(int kind) {
    static const std::array<std::string, 2> names = [] {
        const std::string folder =
            (std::filesystem::temp_directory_path() / ("quill-bench-import-" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(folder);
        auto picture = photo(4000)->crop(0, 0, 4000, 3000);
        for (G3D::uint64 i = 3; i < picture->size; i += 4) picture->data[i] = 255;
        const std::array<std::string, 2> files = {folder + "/photo.jpg", folder + "/photo.png"};
        // JPEG holds no alpha: its copy is 24-bit.
        SimpleImage rgb(*picture);
        rgb.rgbaToRgbSimple();
        rgb.saveImage(files[0]);
        picture->saveImage(files[1]);
        return files;
    }();
    return names[size_t(kind)];
}

// The import's decode as the program makes it (the file read, then decoded
// in the picture reader and its pixels handed back) and, for comparison,
// decoded here.
void BM_ImportImageFile(benchmark::State& state, int kind, bool inReader) {
    const std::string& path = importFile(kind);
    for (auto _ : state) {
        std::string error;
        if (inReader) {
            SimpleImage image(path, error);
            if (!image.data) state.SkipWithError(error.c_str());
            benchmark::DoNotOptimize(image.data);
        } else {
            std::vector<G3D::uint8> bytes;
            G3D::FileSystem::readWholeFile(path, bytes);
            SimpleImage image;
            if (!image.loadFromMemory(bytes.data(), bytes.size(), error)) state.SkipWithError(error.c_str());
            benchmark::DoNotOptimize(image.data);
        }
    }
}
BENCHMARK_CAPTURE(BM_ImportImageFile, Jpeg4000x3000InReader, 0, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ImportImageFile, Jpeg4000x3000Here, 0, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ImportImageFile, Png4000x3000InReader, 1, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ImportImageFile, Png4000x3000Here, 1, false)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
BENCHMARK_MAIN();
