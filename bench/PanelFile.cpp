// Saving and loading a panel file with a heavy canvas (10 layers of 256 full
// tiles, 160 MiB of pixels), beside libdeflate compressing and inflating the
// same canvas section bytes at level 6: the difference is what the panel
// file itself costs (record writing and reading, copies, the file write).
// The compressor alone writes either into a buffer that exists and was
// touched before (so it pays neither allocation nor page faults) or into a
// new one per run, of the same kind the panel file uses.
// Saving compresses big sections in parallel pieces; the parallel
// compressor alone runs at several levels and thread counts, with the size
// it gives beside one libdeflate level 6 stream (`size_vs_level6`).
// Times are wall clock; the CPU column is the whole process's, since the
// load fills tiles on several threads and reads its file on one more.
#include "Canvas.h"
#include "Layer.h"
#include "Panel.h"
#include "ParallelZlib.h"
#include "QuillCoreStreams.h"
#include "Tile.h"
#include "G3D/BinaryOutput.h"
#include "G3D/LargeBuffer.h"
#include <benchmark/benchmark.h>
#include <tbb/global_control.h>
#include <tbb/info.h>
#include <libdeflate.h>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace {

constexpr int layers = 10;
constexpr int tilesPerSide = 16; // 256 tiles per layer
constexpr int side = tilesPerSide * 128;

// Pixels a painting might hold: smooth colour with a little grain, so the
// compressor has real work (neither noise nor flat colour).
void fill(Layer& layer, int seed) {
    uint32_t state = 0x9E3779B9u * uint32_t(seed + 1);
    for (int ty = 0; ty < tilesPerSide; ++ty)
        for (int tx = 0; tx < tilesPerSide; ++tx) {
            std::shared_ptr<Tile> tile = layer.getTileCreateIfNull(tx, ty);
            for (int y = 0; y < 128; ++y)
                for (int x = 0; x < 128; ++x) {
                    state = state * 1664525u + 1013904223u;
                    uint8_t* p = tile->pixels + (y * 128 + x) * 4;
                    const int gx = tx * 128 + x, gy = ty * 128 + y;
                    p[0] = uint8_t((gx >> 3) + seed * 17);
                    p[1] = uint8_t((gy >> 3) + (state >> 30));
                    p[2] = uint8_t(((gx + gy) >> 4) ^ (seed * 29));
                    p[3] = 255;
                }
            tile->empty = false;
            layer.updateTile(tile);
        }
    layer.generateBoundingBox();
}

struct Fixture {
    std::unique_ptr<Panel> panel;
    std::string path;
    G3D::LargeByteVector section;    // the canvas section's content
    G3D::LargeByteVector compressed; // libdeflate's zlib stream of it
    G3D::LargeByteVector pieces;     // the zlib stream of the file's canvas section, as saved

    Fixture() {
        static std::ostringstream quiet;
        out = &quiet;
        panel = std::make_unique<Panel>("Bench", side, side, nullptr);
        Canvas& canvas = *panel->canvas(false);
        std::shared_ptr<Layer> first;
        for (const std::shared_ptr<Layer>& l : canvas.getLayers())
            if (l && l->type() == LayerType::Bitmap && l->editable()) first = l;
        fill(*first, 0);
        for (int i = 1; i < layers; ++i) {
            auto layer = std::make_shared<Layer>("Layer " + std::to_string(i + 1));
            fill(*layer, i);
            canvas.addLayer(layer, first->uuid(), false, false);
        }
        // tmpfs, so the disk's speed does not hide the format's own cost.
        const std::filesystem::path folder =
            std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        path = (folder / ("quill-bench-panel-" + std::to_string(::getpid()) + ".qmn")).string();
        std::string error;
        if (!panel->saveAs(error, "Bench", path, false, false)) std::abort();

        G3D::BinaryOutput s;
        s.writeUInt16(uint16_t(Panel::canvasVersion));
        canvas.streamOut(s, error);
        s.writeString(" OK!");
        section.assign(s.getCArray(), s.getCArray() + s.size());
        libdeflate_compressor* c = libdeflate_alloc_compressor(6);
        compressed.resize(libdeflate_zlib_compress_bound(c, section.size()));
        compressed.resize(
            libdeflate_zlib_compress(c, section.data(), section.size(), compressed.data(), compressed.size()));
        libdeflate_free_compressor(c);
        // The very bytes the load inflates: the canvas section of the saved
        // file after its four size bytes.
        std::FILE* file = std::fopen(path.c_str(), "rb");
        uint8_t header[1024] = {};
        if (!file || std::fread(header, 1, sizeof header, file) != sizeof header) std::abort();
        auto u32 = [&](size_t at) {
            return uint32_t(header[at]) | uint32_t(header[at + 1]) << 8 | uint32_t(header[at + 2]) << 16 |
                   uint32_t(header[at + 3]) << 24;
        };
        const size_t sizes = 9 + 2 + panel->uuid().size() + 1 + 4;
        const long canvasAt = long(1024 + u32(sizes) + u32(sizes + 4));
        const uint32_t canvasSize = u32(sizes + 8);
        pieces.resize(canvasSize - 4);
        if (std::fseek(file, canvasAt + 4, SEEK_SET) != 0 ||
            std::fread(pieces.data(), 1, pieces.size(), file) != pieces.size())
            std::abort();
        std::fclose(file);
    }
    ~Fixture() { std::filesystem::remove(path); }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// Worker threads of a run: the argument, 0 meaning all.
tbb::global_control threadLimit(const benchmark::State& state, int arg) {
    const int n = int(state.range(arg));
    return tbb::global_control(tbb::global_control::max_allowed_parallelism,
                               size_t(n > 0 ? n : tbb::info::default_concurrency()));
}

void BM_PanelSave(benchmark::State& state) {
    Fixture& f = fixture();
    tbb::global_control threads = threadLimit(state, 0);
    for (auto _ : state) {
        std::string error;
        if (!f.panel->save(error, false, false)) state.SkipWithError(error.c_str());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.section.size()));
}

void BM_PanelLoad(benchmark::State& state) {
    Fixture& f = fixture();
    tbb::global_control threads = threadLimit(state, 0);
    for (auto _ : state) {
        Panel panel;
        panel.setCurrentFilePath(f.path);
        std::string error;
        if (!panel.loadHeader(error) || !panel.loadCanvas(error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(panel.canvas());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.section.size()));
}

void BM_LibdeflateCompress(benchmark::State& state) {
    Fixture& f = fixture();
    const bool fresh = state.range(0) != 0;
    const size_t room = f.compressed.size() * 2 + 1024;
    G3D::LargeByteVector reused(fresh ? 0 : room, 0);
    for (auto _ : state) {
        G3D::LargeByteVector out;
        uint8_t* dst = reused.data();
        if (fresh) {
            out.resize(room);
            dst = out.data();
        }
        libdeflate_compressor* c = libdeflate_alloc_compressor(6);
        const size_t n = libdeflate_zlib_compress(c, f.section.data(), f.section.size(), dst, room);
        libdeflate_free_compressor(c);
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.section.size()));
    state.counters["ratio"] = double(f.section.size()) / double(f.compressed.size());
}

void BM_ParallelZlib(benchmark::State& state) {
    Fixture& f = fixture();
    const int level = int(state.range(0));
    tbb::global_control threads = threadLimit(state, 1);
    size_t size = 0;
    for (auto _ : state) {
        ParallelZlib::Stream z = ParallelZlib::compress(f.section.data(), f.section.size(), 4, level, level);
        size = z.size - 4;
        benchmark::DoNotOptimize(z.bytes.get());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.section.size()));
    state.counters["size_vs_level6"] = double(size) / double(f.compressed.size());
}

void BM_LibdeflateDecompress(benchmark::State& state) {
    Fixture& f = fixture();
    const bool fresh = state.range(0) != 0;
    const G3D::LargeByteVector& stream = state.range(1) != 0 ? f.pieces : f.compressed;
    G3D::LargeByteVector reused(fresh ? 0 : f.section.size(), 0);
    for (auto _ : state) {
        G3D::LargeByteVector out;
        uint8_t* dst = reused.data();
        if (fresh) {
            out.resize(f.section.size());
            dst = out.data();
        }
        libdeflate_decompressor* d = libdeflate_alloc_decompressor();
        size_t produced = 0;
        if (libdeflate_zlib_decompress(d, stream.data(), stream.size(), dst, f.section.size(), &produced) !=
            LIBDEFLATE_SUCCESS)
            state.SkipWithError("does not inflate");
        libdeflate_free_decompressor(d);
        benchmark::DoNotOptimize(dst);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.section.size()));
}

// The loader's own inflater (ISA-L's igzip) on the file's canvas section,
// into the kind of memory the load gives its tiles: the inflate alone.
void BM_IsalInflate(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        Tile::RecordMemory out(f.section.size());
        if (!out.data() || ParallelZlib::inflate(f.pieces.data(), f.pieces.size(), out.data(), out.size()) !=
                               int64_t(f.section.size()))
            state.SkipWithError("does not inflate");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.section.size()));
}

} // namespace

// Argument of the libdeflate runs: 0 writes into a buffer reused from one
// run to the next, 1 into a new buffer each time (as a caller that keeps
// the result must).
#define TIMED ->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime()->MeasureProcessCPUTime()
BENCHMARK(BM_LibdeflateCompress)->Arg(0)->Arg(1) TIMED;
// Saving and loading on one thread and on all (argument 0).
BENCHMARK(BM_PanelSave)->ArgName("threads")->Arg(1)->Arg(0) TIMED;
// Arguments: libdeflate level, threads (0 = all).
BENCHMARK(BM_ParallelZlib)->ArgNames({"level", "threads"})->ArgsProduct({{5, 6}, {1, 2, 4, 0}}) TIMED;
// Second argument: 0 inflates the single stream, 1 the file's own section.
BENCHMARK(BM_LibdeflateDecompress)->ArgNames({"fresh", "pieces"})->ArgsProduct({{0, 1}, {0, 1}}) TIMED;
BENCHMARK(BM_IsalInflate) TIMED;
BENCHMARK(BM_PanelLoad)->ArgName("threads")->Arg(1)->Arg(0) TIMED;
BENCHMARK_MAIN();
