// The panel organiser palette itself on projects of 100 and 1000 panels
// whose thumbnails are not made yet: the time from building the palette to
// its first painted grid, and per scrolled page, with the thumbnails still
// being made on the workers and once they are all made. The paints must not
// wait for the workers.
#include "FakeApplication.h"
#include "FakeWorkspace.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "QuillCoreStreams.h"
#include "SimpleImage.h"
#include "TestProject.h"
#include "UI/Palettes/QPanelThumbnailsPaletteWidget.h"
#include "UI/Palettes/QPanelThumbnailsScrollArea.h"
#include "DrawSkiaThumbnails.h"
#include "PanelThumbnailLoader.h"
#include "WorkspaceWidget.h"
#include <QAbstractSlider>
#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <sstream>

namespace {

class BenchWorkspace : public FakeWorkspace, public WorkspaceWidget {
public:
    void setPanel(std::shared_ptr<Panel>, bool, bool, bool, bool) override {}
    bool renamePanels(const std::vector<std::string>&, const std::vector<std::string>&, bool) override { return true; }
    void updateProject() override {}
    SplitCanvasView* splitCanvasView() override { return nullptr; }
};

// The libraries' log would drown the figures.
struct QuietLog {
    std::ostringstream sink;
    std::ostream* saved = out;
    QuietLog() { out = &sink; }
    ~QuietLog() { out = saved; }
};

// Panels with a 1280 x 720 stored preview each, in memory.
struct Storyboard {
    QuietLog quiet;
    FakeApplication app;
    BenchWorkspace workspace;
    TestProject files{1280, 720};
    std::unique_ptr<ProjectPanelManager> manager;
    std::shared_ptr<SimpleImage> preview;

    explicit Storyboard(int count) {
        SimpleImage rgba(1280, 720, 4);
        for (size_t i = 0; i < size_t(rgba.size); ++i) rgba.data[i] = uint8_t(i * 7 / 5);
        preview = rgba.compressJPEG(85);
        for (int i = 0; i < count; ++i) files.addPanel("Panel " + std::to_string(i), false, uint8_t(i));
        resetThumbnails();
        manager = std::make_unique<ProjectPanelManager>(&workspace, &files.project());
        app.setWorkspace(&workspace);
        app.setProjectPanelManager(manager.get(), false);
    }
    ~Storyboard() {
        app.setProjectPanelManager(nullptr, true);
        app.setWorkspace(nullptr);
    }
    // A fresh preview empties each panel's thumbnail cache.
    void resetThumbnails() {
        for (auto& panel : files.project().panels())
            panel->setPreviewImageCompressed(std::make_shared<SimpleImage>(*preview));
    }
};

std::unique_ptr<QPanelThumbnailsPaletteWidget> openOrganiser() {
    auto palette = std::make_unique<QPanelThumbnailsPaletteWidget>(nullptr);
    palette->resize(1200, 800);
    palette->show();
    palette->updateProject();
    return palette;
}

void OrganiserFirstPaintedGrid(benchmark::State& state) {
    Storyboard board(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        board.resetThumbnails();
        state.ResumeTiming();
        auto palette = openOrganiser();
        QImage page = palette->view()->grab().toImage();
        benchmark::DoNotOptimize(page.constBits());
        state.PauseTiming();
        palette.reset();
        state.ResumeTiming();
    }
    state.counters["panels"] = double(state.range(0));
}
BENCHMARK(OrganiserFirstPaintedGrid)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// range(1): 1 scrolls while the workers still make the thumbnails, 0 once
// every thumbnail is made.
void OrganiserScrolledPage(benchmark::State& state) {
    Storyboard board(int(state.range(0)));
    auto palette = openOrganiser();
    QPanelThumbnailsScrollArea* view = palette->view();
    QAbstractSlider* bar = view->scrollBar();
    view->grab();
    if (state.range(1) == 0) {
        for (int value = 0; value < bar->maximum(); value += bar->pageStep()) {
            bar->setValue(value);
            view->grab();
        }
        view->thumbnailRenderer()->loader().waitIdle();
    }
    bar->setValue(0);
    for (auto _ : state) {
        bar->setValue(bar->value() + bar->pageStep() < bar->maximum() ? bar->value() + bar->pageStep() : 0);
        QImage page = view->grab().toImage();
        benchmark::DoNotOptimize(page.constBits());
    }
    state.counters["panels"] = double(state.range(0));
}
BENCHMARK(OrganiserScrolledPage)->ArgsProduct({{100, 1000}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
