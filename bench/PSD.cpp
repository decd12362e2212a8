// Reading and writing a 4096 x 4096 PSD of 20 layers, beside ImageMagick
// reading the same file.
#include "Canvas.h"
#include "Layer.h"
#include "PSD.h"
#include "PSDLayer.h"
#include "QuillCoreStreams.h"
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace {

constexpr int kSize = 4096;
constexpr int kLayers = 20;

// The process id keeps two runs at the same time from sharing a file.
std::string benchFile() {
    return (std::filesystem::temp_directory_path() / ("quill-bench-psd-" + std::to_string(getpid()) + ".psd")).string();
}

// Layers of soft gradients with flat areas and a transparent margin, about as
// compressible as painted storyboard layers.
std::unique_ptr<Canvas> makeCanvas() {
    auto canvas = std::make_unique<Canvas>(kSize, kSize);
    auto root = canvas->getRootLayerGroup();
    // Fetched before the children are cleared, so that it can be put back behind the bitmap layers
    // at the end.
    auto stage = canvas->getStageLayer();
    root->children().clear();
    for (int i = 0; i < kLayers; ++i) {
        auto layer = std::make_shared<Layer>("Layer " + std::to_string(i + 1), LayerType::Bitmap);
        // Offsets stay below 1024 and the margins take at most 1024 columns and 768 rows, so each
        // layer has a positive size and ends inside the canvas. For i = 19: x0 = 819, y0 = 135, w
        // = 2765, h = 3193.
        const int x0 = (i * 97) % 1024, y0 = (i * 61) % 1024;
        const int w = kSize - x0 - (i % 3) * 512, h = kSize - y0 - (i % 4) * 256;
        // One plane per channel, red, green, blue and alpha, each w * h bytes without row padding.
        std::vector<unsigned char> planes[4];
        for (auto& p : planes) p.resize(size_t(w) * size_t(h));
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const size_t o = size_t(y) * size_t(w) + size_t(x);
                planes[0][o] = static_cast<unsigned char>((x / 16 + i * 13) & 0xFF);
                planes[1][o] = static_cast<unsigned char>((y / 8 + i * 29) & 0xFF);
                planes[2][o] = static_cast<unsigned char>(((x ^ y) >> 5) + i);
                // Alpha alternates in squares of 256 pixels between opaque and a ramp from 0 to
                // 255: (300, 0) gives 255, (10, 10) gives 10.
                planes[3][o] = ((x / 256 + y / 256) & 1) ? 255 : static_cast<unsigned char>(x & 0xFF);
            }
        }
        PSDLayer::setPixels(*layer, planes[0].data(), planes[1].data(), planes[2].data(), planes[3].data(), x0, y0, w,
                            h);
        layer->generateBoundingBox();
        // Runs from 0.6 for the first layer to 0.98 for the last.
        layer->setOpacity(0.6f + 0.02f * float(i));
        layer->setBlendType(LayerBlendType(i % 3 == 0 ? 2 : 0));
        // The link is kept on both sides: the layer knows its parent, and the parent lists the
        // layer.
        layer->setParent(root);
        root->children().push_back(layer);
    }
    if (stage) root->children().push_back(stage);
    // The children were edited directly, so the canvas's layer order has to be rebuilt after the
    // last change.
    canvas->updateLayersOrderFromHierarchy();
    return canvas;
}

struct Fixture {
    std::ostringstream sink;
    std::unique_ptr<Canvas> canvas;
    std::string path = benchFile();
    Fixture() {
        // Sends the core library's log into memory before the first library work, so it doesn't
        // mix with the benchmark's output.
        out = &sink;
        canvas = makeCanvas();
        std::string error;
        PSD psd;
        // Saved once, outside any timing, as the input of both read benchmarks.
        psd.save(path, error, canvas.get(), PSD::Settings());
    }
    ~Fixture() { std::remove(path.c_str()); }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_PSDWrite(benchmark::State& state) {
    Fixture& f = fixture();
    // A file of its own, so the one that the read benchmarks load is left alone.
    const std::string path = f.path + ".w.psd";
    for (auto _ : state) {
        std::string error;
        PSD psd;
        if (!psd.save(path, error, f.canvas.get(), PSD::Settings())) state.SkipWithError(error.c_str());
        // Empties the collected log, which would otherwise grow with each iteration.
        f.sink.str("");
    }
    state.counters["file_MB"] = double(std::filesystem::file_size(path)) / 1e6;
    std::remove(path.c_str());
}

void BM_PSDRead(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        std::string error;
        PSD psd;
        // The caller owns the loaded canvas. It is freed at the end of each iteration, so its
        // destruction is part of the measured time.
        std::unique_ptr<Canvas> canvas(psd.load(f.path, error));
        if (!canvas) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(canvas.get());
        f.sink.str("");
    }
}

// ImageMagick reading every layer of the same file (the convert binary, timed
// from outside; its start-up is part of the figure). Debian's policy caps its
// pixel cache at 1 GiB of disk, less than 21 images of this size need, so the
// run points it at a policy with higher resource limits.
void BM_ImageMagickRead(benchmark::State& state) {
    Fixture& f = fixture();
    const std::filesystem::path policyDir = f.path + ".policy";
    std::filesystem::create_directories(policyDir);
    {
        std::ofstream policy(policyDir / "policy.xml");
        policy << "<policymap>\n"
                  "  <policy domain=\"resource\" name=\"memory\" value=\"8GiB\"/>\n"
                  "  <policy domain=\"resource\" name=\"map\" value=\"8GiB\"/>\n"
                  "  <policy domain=\"resource\" name=\"disk\" value=\"16GiB\"/>\n"
                  "</policymap>\n";
    }
    // `null:` throws the decoded images away, which leaves reading as the work measured.
    const std::string cmd =
        "MAGICK_CONFIGURE_PATH=" + policyDir.string() + " /usr/bin/convert " + f.path + " null: 2>/dev/null";
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const int rc = std::system(cmd.c_str());
        const auto t1 = std::chrono::steady_clock::now();
        if (rc != 0) state.SkipWithError("convert failed");
        // Only the convert call counts; this manual time is used because the benchmark is
        // registered with UseManualTime.
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    std::filesystem::remove_all(policyDir);
}

} // namespace

// Three fixed iterations, since each one handles a whole 20-layer file.
BENCHMARK(BM_PSDWrite)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PSDRead)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ImageMagickRead)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

BENCHMARK_MAIN();
