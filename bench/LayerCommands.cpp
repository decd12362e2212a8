// Layer commands on full-size panels: pasting a large image (each pixel
// looked at, transparent ones making no tiles) and flattening a stack of
// painted layers, each with its undo, which puts the layers back.
#include "Application.h"
#include "Canvas.h"
#include "Layer.h"
#include "MergeLayersCommands.h"
#include "Panel.h"
#include "PasteImageAndTextCommands.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "SimpleImage.h"
#include <benchmark/benchmark.h>

namespace {

// The application as the commands see it: a project and no workspace.
class BenchApplication : public Application {
public:
    Workspace* workspace() override { return nullptr; }
    void updateProject() override {}
    void updateAssets() override {}
    void updateCanvas() override {}
    void updateCurrentLayer() override {}
    void updateStage() override {}
    void updateStageSelection() override {}
    void updateColor() override {}
    void updateTools() override {}
    // The modifiers are fixed, so keys held during a run can't change what a command does.
    bool shiftModifier() override { return false; }
    bool altModifier() override { return false; }
    bool controlModifier() override { return false; }
    bool metaModifier() override { return false; }
    std::shared_ptr<CustomCursors> customCursors() override { return nullptr; }
    QObject* qObject() override { return nullptr; }
};

// Member order matters: the manager takes the project's address, so the project is declared before
// it and outlives it. The application comes first and is destroyed last.
struct Board {
    BenchApplication app;
    Project project{3840, 2160};
    ProjectPanelManager manager{nullptr, &project};
    std::shared_ptr<Panel> panel;

    Board() {
        panel = std::make_shared<Panel>("P", 3840, 2160, project.defaults());
        project.panelPushBack(panel);
        app.setProjectPanelManager(&manager, false);
    }
    // Runs before any member is destroyed, so the application lets go of the manager while it
    // still exists.
    ~Board() { app.setProjectPanelManager(nullptr, true); }
    Canvas& canvas() { return *panel->canvas(false); }
};

// A w x h image whose left half is transparent.
std::shared_ptr<SimpleImage> halfClear(int w, int h) {
    auto image = std::make_shared<SimpleImage>(w, h, 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char* p = image->data + (size_t(y) * size_t(w) + size_t(x)) * 4;
            p[0] = uint8_t(x);
            p[1] = uint8_t(y);
            p[2] = 90;
            // Only alpha marks the clear half, since its colour bytes are filled too. At w = 1920,
            // columns 0 to 959 are clear and 960 to 1919 opaque.
            p[3] = x < w / 2 ? 0 : 255;
        }
    return image;
}

void BM_PasteImage(benchmark::State& state) {
    Board board;
    const int w = int(state.range(0)), h = int(state.range(1));
    std::shared_ptr<SimpleImage> image = halfClear(w, h);
    for (auto _ : state) {
        PasteImageAsLayerCommand paste(board.panel->uuid(), image, 0, 0);
        paste.exec();
        // The undo takes the pasted layer out again, so each pass starts from the same panel and
        // layers don't pile up; it is kept out of the time. The command's own destruction comes
        // after timing resumes and is counted.
        state.PauseTiming();
        paste.undo();
        state.ResumeTiming();
    }
    // Counts the transparent pixels as well, since each one has to be looked at.
    state.SetItemsProcessed(int64_t(state.iterations()) * w * h);
}
BENCHMARK(BM_PasteImage)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FlattenImage(benchmark::State& state) {
    Board board;
    const int layers = int(state.range(0));
    Canvas& canvas = board.canvas();
    for (int i = 0; i < layers; ++i) {
        auto layer = std::make_shared<Layer>("L" + std::to_string(i));
        // Each layer is shifted by 40, 20 from the one before, so they overlap without coinciding.
        // The sixteenth spans 600 to 2520 across and 300 to 1380 down, still inside the 3840 x
        // 2160 panel.
        layer->fillColorLayer(i * 40, i * 20, 1920 + i * 40, 1080 + i * 20, uint8_t(i * 13), 90, 200, 200);
        // Below full opacity, so the layers underneath show through and have to be blended.
        layer->setOpacity(0.7f);
        canvas.addLayer(layer, "", false, false);
    }
    for (auto _ : state) {
        FlattenImageCommand flatten(board.panel->uuid(), true);
        flatten.exec();
        // Timed together with the flattening, unlike the paste's undo. It is also needed: without
        // it the second pass would find the stack already merged.
        flatten.undo();
    }
    // Overlapping areas count once per layer: 4 layers make 8,294,400 pixels a pass.
    state.SetItemsProcessed(int64_t(state.iterations()) * layers * 1920 * 1080);
}
BENCHMARK(BM_FlattenImage)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
