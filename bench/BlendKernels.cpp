// Pixels per second of the two pixel rules over one 128 x 128 tile, the unit
// that layer compositing works in, with the kernel chosen once per tile.
#include "BlendModes.h"
#include "TileUtils.h"
#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

namespace {

constexpr int kPixels = TileUtils::tileSize * TileUtils::tileSize;

struct TilePair {
    std::vector<uint8_t> dst, src, backdrop;
    TilePair() : dst(kPixels * 4), src(kPixels * 4), backdrop(kPixels * 4) {
        uint32_t s = 0x9e3779b9u;
        for (int i = 0; i < kPixels * 4; ++i) {
            s = s * 1664525u + 1013904223u;
            backdrop[i] = uint8_t(s >> 24);
            src[i] = uint8_t(s >> 16);
        }
        // Keep every source pixel visible, as the compositing loops do.
        for (int i = 3; i < kPixels * 4; i += 4) src[i] |= 1;
    }
    void reset() { dst = backdrop; }
};

void BM_CompositePixel(benchmark::State& state) {
    TilePair t;
    const uint32_t op16 = BlendModes::opacity16(0.8f);
    for (auto _ : state) {
        state.PauseTiming();
        t.reset();
        state.ResumeTiming();
        uint8_t* d = t.dst.data();
        const uint8_t* s = t.src.data();
        for (int i = 0; i < kPixels; ++i) compositePixel(d + i * 4, s + i * 4, op16);
        benchmark::DoNotOptimize(t.dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
}
BENCHMARK(BM_CompositePixel);

void BM_BlendPixel(benchmark::State& state) {
    const LayerBlendType mode = LayerBlendType(state.range(0));
    state.SetLabel(BlendModes::name(mode));
    TilePair t;
    const uint32_t op16 = BlendModes::opacity16(0.8f);
    for (auto _ : state) {
        state.PauseTiming();
        t.reset();
        state.ResumeTiming();
        uint8_t* d = t.dst.data();
        const uint8_t* s = t.src.data();
        BlendModes::withKernel(mode, [&](auto kernel) {
            for (int i = 0; i < kPixels; ++i) blendPixel(d + i * 4, s + i * 4, op16, kernel);
        });
        benchmark::DoNotOptimize(t.dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
}
BENCHMARK(BM_BlendPixel)->DenseRange(1, BlendModes::blendTypeCount - 1);

// The same loop through the plain function pointer, to show what choosing
// the kernel per tile (inlined) saves over an indirect call per channel.
void BM_BlendPixelIndirect(benchmark::State& state) {
    const LayerBlendType mode = LayerBlendType(state.range(0));
    state.SetLabel(BlendModes::name(mode));
    const BlendModes::KernelFunction f = BlendModes::kernel(mode);
    TilePair t;
    const uint32_t op16 = BlendModes::opacity16(0.8f);
    for (auto _ : state) {
        state.PauseTiming();
        t.reset();
        state.ResumeTiming();
        uint8_t* d = t.dst.data();
        const uint8_t* s = t.src.data();
        for (int i = 0; i < kPixels; ++i) blendPixel(d + i * 4, s + i * 4, op16, f);
        benchmark::DoNotOptimize(t.dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
}
BENCHMARK(BM_BlendPixelIndirect)->Arg(int(LayerBlendType::Multiply))->Arg(int(LayerBlendType::VividLight));

} // namespace

BENCHMARK_MAIN();
