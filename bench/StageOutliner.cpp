// The "Stage Objects" outliner's refresh, which rebuilds every row from the
// stage, on stages of 1,000 and 5,000 entries (groups of ten: a group and
// nine locators), a tenth of them selected. Target: under 16 ms, one frame.
#include "FakeApplication.h"
#include "FakeWorkspace.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "QuillCoreStreams.h"
#include "Stage.h"
#include "StageEntryNull.h"
#include "TestProject.h"
#include "UI/Palettes/Stage/QStageOutlinerPaletteWidget.h"
#include "UI/Palettes/Stage/StagePaletteContext.h"
#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>

namespace {

// Stands in for the workspace on both of its faces, the general one and the one the stage palettes
// use. The overrides do nothing, so no view refresh or model loading can enter the timing.
class BenchWorkspace : public FakeWorkspace, public StagePaletteWorkspace {
public:
    int viewportMode() const override { return 2; }
    void setStageTool(StageToolMode) override {}
    void refreshStageViews(bool) override {}
    void loadStageModelReferences(std::shared_ptr<Panel>, bool) override {}
};

// The libraries' log would drown the figures.
struct QuietLog {
    std::ostringstream sink;
    // Initialised before the constructor body redirects the stream, so it holds the earlier one,
    // which the destructor puts back before the sink goes.
    std::ostream* saved = out;
    QuietLog() { out = &sink; }
    ~QuietLog() { out = saved; }
};

struct StageScene {
    // Declared first, so it is built before the other members and destroyed after them; what they
    // log while starting and closing also lands in the sink.
    QuietLog quiet;
    FakeApplication app;
    BenchWorkspace workspace;
    TestProject files{640, 360};
    std::unique_ptr<ProjectPanelManager> manager;

    // Builds entries / 10 groups of ten. Pass at least 10, as the benchmark reads the first
    // selected entry.
    explicit StageScene(int entries) {
        std::shared_ptr<Panel> panel = files.addPanel("Stage", true, 1);
        manager = std::make_unique<ProjectPanelManager>(&workspace, &files.project());
        app.setWorkspace(&workspace);
        app.setProjectPanelManager(manager.get(), false);
        files.project().setCurrentPanelUuid(panel->uuid(), false, true);
        workspace.panel() = panel;
        Stage& stage = *panel->stage(true);
        char label[32];
        for (int g = 0; g < entries / 10; ++g) {
            // Scatters the labels so that they don't arrive sorted: with 100 groups, g = 0, 1, 2
            // gives 0, 19, 38. 7919 shares no factor with 100 or 500, so no number repeats.
            std::snprintf(label, sizeof label, "Group %05d", (g * 7919) % (entries / 10));
            auto group = std::make_shared<StageEntryNull>(label);
            stage.addEntryToRoot(group);
            for (int i = 0; i < 9; ++i) {
                // Runs 0, 5, 1, 6, 2, 7, 3, 8, 4 within each group.
                std::snprintf(label, sizeof label, "Locator %d", (i * 5) % 9);
                auto locator = std::make_shared<StageEntryNull>(label);
                locator->setNullType(StageEntryNullTypeLocator);
                stage.addEntryToParent(group, locator);
                if (i == 0) stage.stageEntriesSelected().push_back(locator->uuid());
            }
        }
    }
    // Unhooks the panel, manager and workspace while all members are still alive.
    ~StageScene() {
        workspace.panel().reset();
        app.setProjectPanelManager(nullptr, true);
        app.setWorkspace(nullptr);
    }
};

void OutlinerUpdateUI(benchmark::State& state) {
    StageScene scene(int(state.range(0)));
    const StagePaletteContext context(&scene.app);
    QStageOutlinerPaletteWidget palette(nullptr, context);
    palette.resize(260, 700);
    palette.show();
    // An untimed first refresh fills the rows, so the check below has something to find and the
    // loop times rebuilds only.
    palette.updateUI();
    if (!palette.isEnabled() || !palette.entryItem(scene.workspace.panel()->stage(true)->stageEntriesSelected()[0])) {
        state.SkipWithError("the outliner shows no rows");
        return;
    }
    for (auto _ : state) palette.updateUI();
    state.counters["entries"] = double(state.range(0));
}
BENCHMARK(OutlinerUpdateUI)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    // Must come before QApplication, which picks its platform plugin when constructed; a value
    // already set is kept.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
