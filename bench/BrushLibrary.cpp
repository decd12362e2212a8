// Saving and loading a large brush library: 500 presets sharing 200 tip and
// pattern textures of 512 x 512, one grey channel each.
#include "BrushPreset.h"
#include "BrushPresets.h"
#include "BrushTextures.h"
#include "CBOROutput.h"
#include "QuillCoreStreams.h"
#include "SimpleImage.h"
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <sstream>
#include <unistd.h>

namespace {

constexpr int kPresets = 500;
constexpr int kTextures = 200;
constexpr int kSize = 512;

// A soft round tip with grain: compresses about as well as real tips do.
std::shared_ptr<SimpleImage> makeTexture(int seed) {
    auto img = std::make_shared<SimpleImage>(kSize, kSize, 1);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> grain(-12, 12);
    const float c = kSize / 2.0f;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float d = std::hypot(x - c, y - c) / c;
            const int v = int(255.0f * std::max(0.0f, 1.0f - d * d)) + grain(rng);
            img->data[y * kSize + x] = (unsigned char)std::clamp(v, 0, 255);
        }
    return img;
}

std::unique_ptr<BrushPresets> makeLibrary() {
    auto lib = std::make_unique<BrushPresets>(nullptr);
    std::vector<std::string> uuids;
    for (int t = 0; t < kTextures; ++t) {
        auto img = makeTexture(t);
        uuids.push_back(lib->textures()->add(img, "Texture " + std::to_string(t), false));
    }
    for (int i = 0; i < kPresets; ++i) {
        auto p = std::make_shared<BrushPreset>("Brush " + std::to_string(i));
        p->setRadius(float(1 + i % 100));
        const std::string& tip = uuids[size_t(i) % kTextures];
        p->setSampleTexture(tip, lib->textures()->get(tip));
        if (i % 2 == 0) {
            const std::string& paper = uuids[size_t(i * 7 + 3) % kTextures];
            p->setPatternTexture(paper, lib->textures()->get(paper));
        }
        lib->append(p);
    }
    return lib;
}

std::string encode(BrushPresets& lib) {
    CBOROutput o;
    lib.write(o);
    return std::string(reinterpret_cast<const char*>(o.getCArray()), size_t(o.size()));
}

struct QuietLog {
    std::ostringstream sink;
    std::ostream* saved = out;
    QuietLog() { out = &sink; }
    ~QuietLog() { out = saved; }
};

void BM_WriteLibrary(benchmark::State& state) {
    QuietLog quiet;
    auto lib = makeLibrary();
    size_t bytes = 0;
    for (auto _ : state) {
        bytes = encode(*lib).size();
        quiet.sink.str("");
    }
    state.counters["file_MB"] = double(bytes) / 1e6;
    state.SetBytesProcessed(int64_t(state.iterations()) * kTextures * kSize * kSize);
}
BENCHMARK(BM_WriteLibrary)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadLibrary(benchmark::State& state) {
    QuietLog quiet;
    auto lib = makeLibrary();
    const std::string bytes = encode(*lib);
    for (auto _ : state) {
        BrushPresets back(nullptr);
        std::string error;
        back.loadData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), "bench.qmb", error,
                      BrushPresetsLoadMode::Replace);
        if (back.brushes().size() != size_t(kPresets)) state.SkipWithError("library did not load");
        quiet.sink.str("");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kTextures * kSize * kSize);
}
BENCHMARK(BM_ReadLibrary)->Unit(benchmark::kMillisecond)->UseRealTime();

// Through the file system, as the application saves and loads its libraries.
void BM_SaveAndLoadFile(benchmark::State& state) {
    QuietLog quiet;
    auto lib = makeLibrary();
    const auto path = std::filesystem::temp_directory_path() / ("bench-brushes-" + std::to_string(::getpid()) + ".qmb");
    for (auto _ : state) {
        lib->save(path.string(), true);
        BrushPresets back(nullptr);
        std::string error;
        back.load(path.string(), error, BrushPresetsLoadMode::Replace);
        quiet.sink.str("");
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_SaveAndLoadFile)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
