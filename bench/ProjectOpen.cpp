// Opening a project of 300 saved panels. Opening reads the project file and
// only the header, preview and panel data of each panel file; canvases and
// stages stay on disk. The second benchmark loads every canvas as well, to
// show what opening would cost without that. Counters: time per panel, and
// bytes read (from /proc/self/io) per panel against the panel file size.
#include "Canvas.h"
#include "Layer.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectDefaults.h"
#include "QuillCoreStreams.h"
#include "Shellkit.h"
#include "SimpleImage.h"
#include "Tile.h"
#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace {

constexpr int panelCount = 300;
constexpr int side = 512; // 16 tiles of painted pixels per panel

// Words are read in pairs, a name with its colon and then a number, until "rchar:" turns up. That
// counter covers the whole process and includes reads served from the page cache, so a warm cache
// does not lower the figure. If the file or the entry is missing, the result is 0.
uint64_t bytesReadSoFar() {
    std::ifstream io("/proc/self/io");
    std::string key;
    uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return 0;
}

// The canvas must already hold an editable bitmap layer; the first one found takes all the paint.
void paint(Canvas& canvas, int seed) {
    std::shared_ptr<Layer> layer;
    for (const std::shared_ptr<Layer>& l : canvas.getLayers())
        if (l && l->type() == LayerType::Bitmap && l->editable()) {
            layer = l;
            break;
        }
    // The seed starts each panel's noise at a different state, so the panels do not all hold the
    // same pixels. The arithmetic is unsigned and simply wraps at 32 bits.
    uint32_t state = 0x9E3779B9u * uint32_t(seed + 1);
    for (int ty = 0; ty < side / 128; ++ty)
        for (int tx = 0; tx < side / 128; ++tx) {
            std::shared_ptr<Tile> tile = layer->getTileCreateIfNull(tx, ty);
            for (int i = 0; i < 128 * 128; ++i) {
                state = state * 1664525u + 1013904223u;
                uint8_t* p = tile->pixels + i * 4;
                p[0] = uint8_t(i / 97 + seed);
                // Only the top three bits are kept, so this channel is noise from 0 to 7, beside a
                // slow ramp in the first channel and one flat value per tile in the third.
                p[1] = uint8_t(state >> 29);
                p[2] = uint8_t(tx * 40 + ty * 7);
                p[3] = 255;
            }
            // Writing through the raw pointer leaves this flag as it was, so it is cleared by hand
            // before the layer is told about the tile.
            tile->empty = false;
            layer->updateTile(tile);
        }
    layer->generateBoundingBox();
}

struct Fixture {
    std::string folder;
    std::string path;
    uint64_t panelFileBytes = 0;

    Fixture() {
        // Static because `out` and `Shellkit::err` still point at it after the constructor
        // returns. It is complete before the static Fixture is, so it is also destroyed after it.
        static std::ostringstream quiet;
        out = &quiet;
        Shellkit::err = &quiet;
        // The process id keeps two runs at the same time out of each other's folder.
        folder =
            (std::filesystem::temp_directory_path() / ("quill-bench-project-" + std::to_string(::getpid()))).string();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        path = folder + "/Story.qmz";
        Project project(side, side);
        project.setCurrentFilePath(path);
        SimpleImage previewPixels(256, 256, 4);
        for (uint64_t i = 0; i < previewPixels.size; ++i) previewPixels.data[i] = uint8_t(i * 13 / 7);
        std::shared_ptr<SimpleImage> preview = previewPixels.compressJPEG(85);
        for (int i = 0; i < panelCount; ++i) {
            auto panel = std::make_shared<Panel>("Panel " + std::to_string(i), side, side, project.defaults());
            paint(*panel->canvas(false), i);
            panel->setPreviewImageCompressed(std::make_shared<SimpleImage>(*preview));
            panel->setCurrentFilePath(project.panelFolderPath() + "/Panel " + std::to_string(i) + ".qmn");
            std::string error;
            if (!panel->save(error, false, false)) throw std::runtime_error(error);
            panelFileBytes += std::filesystem::file_size(panel->currentFilePath());
            project.panelPushBack(panel);
        }
        std::string error;
        if (!project.save(error, false, true)) throw std::runtime_error(error);
    }
    ~Fixture() { std::filesystem::remove_all(folder); }
};

// Built by the first caller and shared by both benchmarks. openProject calls it ahead of the timed
// loop, so writing the 300 panels is not measured.
Fixture& fixture() {
    static Fixture f;
    return f;
}

void openProject(benchmark::State& state, bool loadCanvases) {
    Fixture& f = fixture();
    uint64_t read = 0;
    for (auto _ : state) {
        const uint64_t before = bytesReadSoFar();
        // A new Project each time, so no loaded panel carries over in it; destroying it at the end
        // of the body is timed too.
        Project project;
        project.setCurrentFilePath(f.path);
        std::string error;
        if (!project.load(error, nullptr) || project.panelCount() != panelCount) {
            state.SkipWithError(error.c_str());
            return;
        }
        if (loadCanvases)
            for (const auto& panel : project.panels()) benchmark::DoNotOptimize(panel->canvas(true));
        read += bytesReadSoFar() - before;
    }
    // The rate is 300 times the iterations over the elapsed time, and inverting it gives seconds
    // per panel: an open that takes 600 ms shows as 2 ms.
    state.counters["time_per_panel"] = benchmark::Counter(
        double(panelCount), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["read_bytes_per_panel"] = double(read) / double(state.iterations()) / panelCount;
    state.counters["file_bytes_per_panel"] = double(f.panelFileBytes) / panelCount;
}

void BM_OpenProject300(benchmark::State& state) { openProject(state, false); }
void BM_OpenProject300AndLoadEveryCanvas(benchmark::State& state) { openProject(state, true); }

BENCHMARK(BM_OpenProject300)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenProject300AndLoadEveryCanvas)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
