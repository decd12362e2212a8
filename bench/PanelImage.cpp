// The CPU panel renderer of exports and previews: a 1920 x 1080 panel of
// three layers at its own size, with guides and every caption, and fitted
// into a smaller picture.
#include "Canvas.h"
#include "CanvasGLSettings.h"
#include "Layer.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectDefaults.h"
#include "SimpleImage.h"
#include "Workspace.h"
#include "OffscreenGuiMain.h"
#include <benchmark/benchmark.h>

namespace {

// Renders one fixed panel repeatedly and times each picture. A single board is built on first use
// and shared by the three benchmarks, which differ just in output size and overlays, so their
// figures compare the same artwork.
struct Board {
    Project project{1920, 1080};
    std::shared_ptr<Panel> panel;

    Board() {
        panel = std::make_shared<Panel>("EP001_SC010_SH010_PN010", 1920, 1080, project.defaults());
        panel->setActionText("The camera pushes in on the window.");
        panel->setDialogueText("Who left the light on?");
        panel->setCameraText("Slow push");
        panel->setStageCameraFocalLength(35.0f);
        Canvas& canvas = *panel->canvas(false);
        canvas.getLayer(0)->fillColorLayer(100, 100, 1500, 900, 200, 40, 40, 255);
        // Shade overlaps the first rectangle, so multiply at 0.6 opacity has painted pixels to
        // blend with.
        auto shade = std::make_shared<Layer>("Shade");
        canvas.addLayer(shade, "", false, false);
        shade->setOpacity(0.6f);
        shade->setBlendType(LayerBlendType::Multiply);
        shade->fillColorLayer(600, 300, 1900, 1000, 40, 180, 90, 255);
        canvas.getStageLayer()->fillColorLayer(0, 500, 1920, 1080, 40, 60, 200, 255);
        project.panelPushBack(panel);
    }
};

void run(benchmark::State& state, int width, int height, bool overlays) {
    // Built on the first call, before the timed loop, so painting the layers isn't measured. Later
    // runs reuse it, so a change made to it here would carry over into them.
    static Board board;
    CanvasGLSettings settings;
    settings.setWidth(width);
    settings.setHeight(height);
    if (overlays) {
        settings.setShowActionSafeRegion(true);
        settings.setShowTitleSafeRegion(true);
        settings.setShowCanvasOrigin(true);
        settings.setShowPanelName(true);
        settings.setShowPanelTimeCode(true);
        settings.setShowPanelFocalLength(true);
        settings.setShowPanelAction(true);
        settings.setShowPanelCamera(true);
        settings.setShowPanelDialogue(true);
    }
    for (auto _ : state) {
        std::shared_ptr<SimpleImage> image = Workspace::generatePanelImage(settings, &board.project, board.panel);
        benchmark::DoNotOptimize(image);
    }
    // Items are output pixels, so differing sizes compare by rate. The product is 64-bit: at 1920
    // * 1080 = 2,073,600 pixels, an int would overflow by iteration 1036.
    state.SetItemsProcessed(int64_t(state.iterations()) * width * height);
}

void BM_PanelImage(benchmark::State& state) { run(state, 1920, 1080, false); }
void BM_PanelImageWithOverlays(benchmark::State& state) { run(state, 1920, 1080, true); }
// 1280/1920 and 720/1080 are both 2/3, so the panel's shape is kept. Overlays stay on, making the
// full-size overlay run its counterpart.
void BM_PanelImageFitted(benchmark::State& state) { run(state, 1280, 720, true); }

// Wall time also covers work done on other threads, which the main thread's CPU time would miss.
BENCHMARK(BM_PanelImage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PanelImageWithOverlays)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PanelImageFitted)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) { return runOffscreenGuiBenchmarks(argc, argv); }
