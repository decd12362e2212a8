// The asset library: scanning a library of 50,000 files (the first scan and
// the rescan of an unchanged tree, which the palette runs on the GUI thread
// at every refresh) beside `find -printf` listing the same names, sizes and
// times; and thumbnails of 4000 x 3000 pictures on the palette's worker
// beside `vipsthumbnail` making the same 180 x 100 boxes. While the worker
// runs, a reader takes every entry's lock in turn as the GUI thread does:
// the longest wait is reported (ms_gui_wait_max), as is the time a stop
// request takes to end the run (ms_stop). The pairs run on 20 and on 200
// pictures; QUILL_BENCH_PICTURES sets one count for all (the `pictures`
// counter says what ran).
#include "AssetEntry.h"
#include "FakeApplication.h"
#include "FakeWorkspace.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "QuillCoreStreams.h"
#include "TestProject.h"
#include "UI/AssetEntryPreview.h"
#include "UI/Palettes/QAssetsPaletteWidget.h"
#include "UI/QAssetUtils.h"
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <thread>
#include <malloc.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

struct QuietLog {
    std::ostringstream sink;
    std::ostream* saved = out;
    QuietLog() { out = &sink; }
    ~QuietLog() { out = saved; }
};

// A project whose asset folder holds `folders` folders of `files` files.
struct Library {
    QuietLog quiet;
    FakeApplication app;
    FakeWorkspace workspace;
    TestProject project;
    std::unique_ptr<ProjectPanelManager> manager;
    std::string local;

    Library() {
        manager = std::make_unique<ProjectPanelManager>(&workspace, &project.project());
        app.setProjectPanelManager(manager.get(), false);
        local = project.folder() + "/" + project.project().localAssetsFilePath();
        fs::create_directories(local);
    }
    ~Library() { app.setProjectPanelManager(nullptr, true); }
    void fill(int folders, int files) {
        for (int f = 0; f < folders; ++f) {
            const std::string folder = local + "/Folder " + std::to_string(f);
            fs::create_directories(folder);
            for (int i = 0; i < files; ++i) std::ofstream(folder + "/asset " + std::to_string(i) + ".png") << "x";
        }
    }
    void rebuild() {
        app.assets().clear();
        app.setAssetRoot(std::make_shared<AssetEntry>());
        QAssetUtils::updateAllLibraryPaths(app);
    }
};

// The shared fixtures, made on first use and freed by main() while the
// application still runs, so their project folders go with them.
std::unique_ptr<Library> bigFixture;
std::map<int, std::unique_ptr<Library>> pictureFixtures;
std::unique_ptr<quilltest::TempDir> pictureFiles; // made once, copied into each library

void releaseLibraries() {
    bigFixture.reset();
    pictureFixtures.clear();
    pictureFiles.reset();
}

Library& bigLibrary() {
    if (!bigFixture) {
        bigFixture = std::make_unique<Library>();
        bigFixture->fill(500, 100);
    }
    return *bigFixture;
}

void BM_ScanLibraryFirst(benchmark::State& state) {
    Library& library = bigLibrary();
    for (auto _ : state) library.rebuild();
    state.counters["entries"] = double(library.app.assets().size());
}
BENCHMARK(BM_ScanLibraryFirst)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RescanUnchangedLibrary(benchmark::State& state) {
    Library& library = bigLibrary();
    library.rebuild();
    for (auto _ : state) QAssetUtils::updateAllLibraryPaths(library.app);
    state.counters["entries"] = double(library.app.assets().size());
}
BENCHMARK(BM_RescanUnchangedLibrary)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same, also finding what went, as the palette asks.
void BM_RescanFindingVanished(benchmark::State& state) {
    Library& library = bigLibrary();
    library.rebuild();
    for (auto _ : state) {
        QAssetUtils::Changes changes;
        QAssetUtils::updateAllLibraryPaths(library.app, &changes);
        benchmark::DoNotOptimize(changes.vanished.size());
    }
}
BENCHMARK(BM_RescanFindingVanished)->Unit(benchmark::kMillisecond)->Iterations(5);

// The palette's whole refresh of the unchanged library on the GUI thread:
// every entry checked on disk, the libraries rescanned, nothing inserted.
void BM_PaletteRefreshUnchanged(benchmark::State& state) {
    Library& library = bigLibrary();
    library.app.setWorkspace(&library.workspace);
    library.app.assets().clear();
    auto* palette = new QAssetsPaletteWidget(nullptr);
    palette->show(); // the first showing builds the tree
    for (auto _ : state) palette->updateUI();
    state.counters["rows"] = double(palette->assetItems().size());
    delete palette;
    library.app.setWorkspace(nullptr);
}
BENCHMARK(BM_PaletteRefreshUnchanged)->Unit(benchmark::kMillisecond)->Iterations(5);

// What the refresh's check of every entry on disk costs by itself.
void BM_StatEveryEntry(benchmark::State& state) {
    Library& library = bigLibrary();
    if (library.app.assets().empty()) library.rebuild();
    for (auto _ : state)
        for (auto& [path, entry] : library.app.assets()) {
            struct stat info {};
            benchmark::DoNotOptimize(::stat(path.c_str(), &info));
        }
}
BENCHMARK(BM_StatEveryEntry)->Unit(benchmark::kMillisecond)->Iterations(5);

// The peer: find listing every name with its size and times.
void BM_FindPrintf(benchmark::State& state) {
    Library& library = bigLibrary();
    const std::string command = "find '" + library.local + "' -printf '%p %s %T@ %B@\\n' > /dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("find failed");
}
BENCHMARK(BM_FindPrintf)->Unit(benchmark::kMillisecond)->Iterations(5);

int pictureCount(int wanted) {
    const char* n = std::getenv("QUILL_BENCH_PICTURES");
    return n ? std::max(1, std::atoi(n)) : wanted;
}

// A library of `wanted` (or QUILL_BENCH_PICTURES) different 4000 x 3000
// pictures; a bigger library holds the smaller one's pictures and more.
Library& pictureLibrary(int wanted) {
    const int count = pictureCount(wanted);
    std::unique_ptr<Library>& fixture = pictureFixtures[count];
    if (!fixture) {
        if (!pictureFiles) pictureFiles = std::make_unique<quilltest::TempDir>("quill-bench-pictures");
        QImage image(4000, 3000, QImage::Format_RGB888);
        fixture = std::make_unique<Library>();
        for (int i = 0; i < count; ++i) {
            const std::string name = "picture " + std::to_string(i) + ".jpg";
            const std::string made = pictureFiles->path() + "/" + name;
            if (!fs::exists(made)) {
                image.fill(QColor::fromHsv((i * 37) % 360, 200, 220));
                QPainter painter(&image);
                painter.fillRect(i * 10 % 3000, 500, 800, 900, Qt::black);
                painter.end();
                image.save(QString::fromStdString(made), "JPG", 90);
            }
            fs::copy_file(made, fixture->local + "/" + name);
        }
        fixture->rebuild();
    }
    return *fixture;
}

// With big_library:1 a 50,000-entry library is scanned into the process
// first, as in a project with a large asset folder: what a decoding child
// costs to start grows with the program's memory.
void BM_ThumbnailsOnTheWorker(benchmark::State& state) {
    Library& big = bigLibrary();
    if (state.range(0) && big.app.assets().empty()) big.rebuild();
    if (!state.range(0) && !big.app.assets().empty()) {
        // Interleaved repetitions: give the large library's memory back.
        big.app.assets().clear();
        big.app.setAssetRoot(std::make_shared<AssetEntry>());
        ::malloc_trim(0);
    }
    Library& library = pictureLibrary(int(state.range(1)));
    double longestWait = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (auto& [path, entry] : library.app.assets()) entry->preview.reset();
        state.ResumeTiming();
        AssetThumbnailsRun run(library.app.assets(), 1.0f);
        std::atomic<bool> done{false};
        std::thread worker([&] {
            run.run();
            done = true;
        });
        // The GUI thread's readers: every entry's lock, over and over.
        while (!done) {
            for (auto& [path, entry] : library.app.assets()) {
                const auto start = std::chrono::steady_clock::now();
                std::lock_guard<std::mutex> guard(entry->lock);
                const double waited =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
                longestWait = std::max(longestWait, waited);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        worker.join();
    }
    state.counters["pictures"] = pictureCount(int(state.range(1)));
    state.counters["ms_gui_wait_max"] = longestWait;
}
BENCHMARK(BM_ThumbnailsOnTheWorker)
    ->ArgNames({"big_library", "pictures"})
    ->ArgsProduct({{0, 1}, {20, 200}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

void BM_StopARunningPass(benchmark::State& state) {
    Library& library = pictureLibrary(20);
    double stop = 0;
    for (auto _ : state) {
        for (auto& [path, entry] : library.app.assets()) entry->preview.reset();
        AssetThumbnailsRun run(library.app.assets(), 1.0f);
        std::thread worker([&] { run.run(); });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const auto start = std::chrono::steady_clock::now();
        run.requestStop();
        worker.join();
        stop =
            std::max(stop, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["ms_stop"] = stop;
}
BENCHMARK(BM_StopARunningPass)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The peer: vipsthumbnail making the same boxes of the same files.
void BM_Vipsthumbnail(benchmark::State& state) {
    Library& library = pictureLibrary(int(state.range(0)));
    quilltest::TempDir target("quill-vips");
    const std::string command =
        "vipsthumbnail --size=180x100 -o '" + target.path() + "/%s.png' '" + library.local + "'/*.jpg > /dev/null 2>&1";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("vipsthumbnail failed (libvips-tools)");
    state.counters["pictures"] = pictureCount(int(state.range(0)));
}
BENCHMARK(BM_Vipsthumbnail)
    ->ArgName("pictures")
    ->Arg(20)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    releaseLibraries();
    return 0;
}
