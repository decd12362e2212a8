// Decoding a ten-minute sound into its sample buffer, as the timeline does
// for a dropped clip: time, and how far the process's peak resident memory
// rose beside the decoded samples. Run alone to read its own peak.
#include "ClipDataBase.h"
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <sys/resource.h>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

double peakResidentMB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// A stereo 16-bit 44.1 kHz WAV of `seconds` seconds of a ramp.
std::string longWav(int seconds) {
    const std::string path = (std::filesystem::temp_directory_path() / "quill-bench-long.wav").string();
    const uint32_t frames = uint32_t(seconds) * 44100, bytes = frames * 4;
    std::ofstream f(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF", 4);
    u32(36 + bytes);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(2);
    u32(44100);
    u32(44100 * 4);
    u16(4);
    u16(16);
    f.write("data", 4);
    u32(bytes);
    std::vector<int16_t> block(2 * 44100);
    for (size_t i = 0; i < block.size(); ++i) block[i] = int16_t(i % 20000 - 10000);
    for (int s = 0; s < seconds; ++s)
        f.write(reinterpret_cast<const char*>(block.data()), std::streamsize(block.size() * 2));
    return path;
}

void BM_BufferTenMinutes(benchmark::State& state) {
    void* handle = dlopen(QUILL_LIBAV_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        state.SkipWithError("the sound plug-in did not load");
        return;
    }
    auto allocate = reinterpret_cast<ClipDataBase* (*)()>(dlsym(handle, "allocateClipData"));
    auto release = reinterpret_cast<void (*)(ClipDataBase*)>(dlsym(handle, "deleterClipData"));
    const std::string path = longWav(600);
    const double before = peakResidentMB();
    double decodedMB = 0.0;
    for (auto _ : state) {
        std::shared_ptr<ClipDataBase> clip(allocate(), release);
        clip->setFilePath(path);
        clip->loadClip();
        clip->bufferClipMaxBytes(0);
        decodedMB = double(clip->bufferSize(false, 0)) * 2.0 / (1024.0 * 1024.0);
        benchmark::DoNotOptimize(clip.get());
    }
    state.counters["decoded_MB"] = decodedMB;
    // About the decoded samples when the buffer is not copied at its end.
    state.counters["peak_MB_growth"] = peakResidentMB() - before;
    std::remove(path.c_str());
}
BENCHMARK(BM_BufferTenMinutes)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
