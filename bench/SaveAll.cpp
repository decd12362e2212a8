// Saving every panel of a 100-panel project through the save-all thread's
// work: 2048 x 1152 canvases with four painted layers each (noisy strokes
// over a quarter of the canvas per layer, so compression has real work).
// The argument is the number of worker threads (`tbb::global_control`),
// 0 meaning all; the project file is written too, as save-all does.
#include "Canvas.h"
#include "DebugLog.h"
#include "FakeApplication.h"
#include "FakeWorkspace.h"
#include "Layer.h"
#include "Panel.h"
#include "ProgressWorkspace.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "QMutexPlus.h"
#include "QSaveAllProgressBarThread.h"
#include "QuillCoreStreams.h"
#include "TestProject.h"
#include <QSemaphore>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <random>
#pragma push_macro("emit")
#undef emit
#include <tbb/global_control.h>
#pragma pop_macro("emit")

namespace {

class BenchWorkspace : public FakeWorkspace, public ProgressWorkspace {
public:
    QSemaphore& mainThreadSemaphore() override { return semaphore; }
    std::mutex& projectSaveMutex() override { return saveMutex; }
    std::mutex& progressMutex() override { return progress; }
    QMutexPlus& commandMutex() override { return command; }
    void pauseAutoSaveTimer() override {}
    void continueAutoSaveTimer() override {}
    void setTaskbarProgress(int) override {}
    void addRecentFile(const std::string&) override {}
    QObject* requestReceiver() override { return nullptr; }
    void generatePanelPreviewSlot(std::shared_ptr<Panel>*) override { semaphore.release(); }

    QSemaphore semaphore{1};
    std::mutex saveMutex, progress;
    QMutexPlus command;
};

// Memory-backed scratch when there is one: the figures are about the
// encoding and the threads, not the disk.
struct MemoryTemp {
    MemoryTemp() {
        if (std::getenv("TMPDIR") == nullptr && access("/dev/shm", W_OK) == 0) ::setenv("TMPDIR", "/dev/shm", 1);
    }
};

struct Board {
    QuietDebugLog quiet;
    MemoryTemp memory;
    FakeApplication app;
    BenchWorkspace workspace;
    TestProject project{2048, 1152};
    std::unique_ptr<ProjectPanelManager> manager;

    Board() {
        std::shared_ptr<Panel> first = project.addPanel("Panel 0", false, 1);
        Canvas& canvas = *first->canvas(false);
        std::mt19937 random(7);
        for (int l = 0; l < 4; ++l) {
            auto layer = std::make_shared<Layer>("Sketch " + std::to_string(l));
            canvas.addLayer(layer, canvas.getLayer(0)->uuid(), false, false);
            const int x0 = (l % 2) * 1024, y0 = (l / 2) * 576;
            for (int y = y0; y < y0 + 576; ++y)
                for (int x = x0; x < x0 + 1024; ++x) {
                    unsigned char* p = layer->getPixel(x, y, true, true);
                    const unsigned v = random();
                    p[0] = uint8_t(v);
                    p[1] = uint8_t(v >> 8);
                    p[2] = uint8_t(x ^ y);
                    p[3] = uint8_t(128 + (v >> 25));
                }
        }
        for (int i = 1; i < 100; ++i) {
            auto copy = std::make_shared<Panel>(*first);
            copy->setName("Panel " + std::to_string(i));
            copy->setCurrentFilePath(project.folder() + "/Panels/Panel " + std::to_string(i) + ".qmn");
            project.project().panelPushBack(copy);
        }
        first->setCurrentFilePath(project.folder() + "/Panels/Panel 0.qmn");
        project.save();
        manager = std::make_unique<ProjectPanelManager>(&workspace, &project.project());
        app.setWorkspace(&workspace);
        app.setProjectPanelManager(manager.get(), false);
        manager->setMaximumLoadedPanels(1000);
    }
    ~Board() {
        app.setProjectPanelManager(nullptr, true);
        app.setWorkspace(nullptr);
    }
};

Board& board() {
    static Board b;
    return b;
}

void BM_SaveAllPanels(benchmark::State& state) {
    Board& b = board();
    std::unique_ptr<tbb::global_control> limit;
    if (state.range(0) > 0)
        limit =
            std::make_unique<tbb::global_control>(tbb::global_control::max_allowed_parallelism, size_t(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        b.project.project().setChangedSinceSave(true);
        for (const auto& panel : b.project.project().panels()) panel->setChangedSinceSave(true);
        state.ResumeTiming();
        // The thread's work on this thread: there is no GUI thread to ask
        // for previews, so those requests are left out.
        QSaveAllProgressBarThread thread(&b.workspace);
        thread.exec();
        if (!thread.succeeded()) state.SkipWithError(thread.messages().toStdString().c_str());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 100);
}
BENCHMARK(BM_SaveAllPanels)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace

BENCHMARK_MAIN();
