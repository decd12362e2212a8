// What keeping the project folder in step costs a panel command, on saved
// projects of 20 to 500 panels: a reorder and its undo (the project file and
// the waste-bin restore file written, the panel folder listed), a new panel
// and its undo (a panel file written and deleted as well), and beside them
// the same reorder of the panel list in memory alone.
#include "FakeApplication.h"
#include "FakeWorkspace.h"
#include "Panel.h"
#include "PanelCommands.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "QuillCoreStreams.h"
#include "TestProject.h"
#include "WorkspaceWidget.h"
#include <benchmark/benchmark.h>
#include <sstream>

namespace {

class BenchWorkspace : public FakeWorkspace, public WorkspaceWidget {
public:
    void setPanel(std::shared_ptr<Panel>, bool, bool, bool, bool) override {}
    bool renamePanels(const std::vector<std::string>&, const std::vector<std::string>&, bool) override { return true; }
    void updateProject() override {}
    SplitCanvasView* splitCanvasView() override { return nullptr; }
};

// The core library's log would drown the figures.
struct QuietLog {
    std::ostringstream sink;
    std::ostream* saved = out;
    QuietLog() { out = &sink; }
    ~QuietLog() { out = saved; }
};

struct Board {
    QuietLog quiet;
    FakeApplication app;
    BenchWorkspace workspace;
    TestProject project;
    std::unique_ptr<ProjectPanelManager> manager;

    explicit Board(int panels) {
        for (int i = 0; i < panels; ++i) project.addPanel("Panel " + std::to_string(i), true, uint8_t(i));
        project.save();
        manager = std::make_unique<ProjectPanelManager>(&workspace, &project.project());
        app.setWorkspace(&workspace);
        app.setProjectPanelManager(manager.get(), false);
    }
    ~Board() {
        app.setProjectPanelManager(nullptr, true);
        app.setWorkspace(nullptr);
    }
    std::string uuid(int index) { return project.project().panel(uint64_t(index))->uuid(); }
};

void BM_ReorderAndUndo(benchmark::State& state) {
    Board board(int(state.range(0)));
    const std::vector<std::string> moved = {board.uuid(1)};
    const std::string target = board.uuid(int(state.range(0)) - 1);
    for (auto _ : state) {
        ReorderPanelsCommand command(target, moved, 0);
        command.exec();
        command.undo();
    }
    state.SetItemsProcessed(2 * state.iterations());
}

void BM_ReorderListOnly(benchmark::State& state) {
    Board board(int(state.range(0)));
    auto& panels = board.project.project().panels();
    for (auto _ : state) {
        std::shared_ptr<Panel> panel = panels[1];
        panels.erase(panels.begin() + 1);
        panels.push_back(panel);
        panels.pop_back();
        panels.insert(panels.begin() + 1, panel);
        benchmark::DoNotOptimize(panels.size());
    }
    state.SetItemsProcessed(2 * state.iterations());
}

void BM_NewPanelAndUndo(benchmark::State& state) {
    Board board(int(state.range(0)));
    const std::string reference = board.uuid(int(state.range(0)) / 2);
    for (auto _ : state) {
        NewPanelCommand command(reference, PanelIncrement::Panel, false, false);
        command.exec();
        command.undo();
    }
    state.SetItemsProcessed(2 * state.iterations());
}

} // namespace

BENCHMARK(BM_ReorderAndUndo)->Arg(20)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReorderListOnly)->Arg(20)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NewPanelAndUndo)->Arg(20)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
