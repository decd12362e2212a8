// A PDF storyboard of 100 saved panels at 1920 x 1080: Full Page and the
// 3 x 3 grid at 300 and 600 dpi, the whole job as the export worker runs it
// (panels loaded one ahead, rendered, scaled once, written). Reports the
// file size and the process's peak resident memory; run one case per
// process (--benchmark_filter) to read its own peak.
#include "CanvasGLSettings.h"
#include "ExportJob.h"
#include "Layer.h"
#include "PDFUtils.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "Canvas.h"
#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <sys/resource.h>

namespace fs = std::filesystem;

namespace {

// Builds one storyboard project on disk and then times the PDF export of it, once per registered
// case. The fixture saves its generated panels and closes their canvases, so the export starts
// from files and not from painted canvases left in memory. It is built by the first case that asks
// for it, outside the timed loop, and later cases in the same process share its project, manager
// and output folder. Each case fills a fresh export context, runs the job and then reads the size
// of the PDF left on disk.
constexpr int panels = 100, width = 1920, height = 1080;

struct Fixture {
    Fixture() {
        root = fs::temp_directory_path() / "quill-bench-pdf";
        fs::remove_all(root);
        fs::create_directories(root / "Story" / "Panels");
        project = std::make_unique<Project>(width, height);
        project->setCurrentFilePath((root / "Story" / "Story.qmz").string());
        project->setPanelFilePath("Panels");
        std::vector<unsigned char> block(size_t(600) * 300 * 4);
        for (int i = 0; i < panels; ++i) {
            auto panel = std::make_shared<Panel>("Shot " + std::to_string(i), width, height, project->defaults());
            for (size_t p = 0; p < block.size() / 4; ++p) {
                // The narrowing wraps at 256, so red is a repeating ramp: in panel 0, pixel 37
                // gives 259, stored as 3. Adding i shifts the pattern, so neighbouring panels
                // differ.
                block[p * 4 + 0] = uint8_t(p * 7 + i);
                block[p * 4 + 1] = uint8_t(p / 600 + i * 3);
                block[p * 4 + 2] = uint8_t(200 - i);
                block[p * 4 + 3] = 255;
            }
            // The block moves with i but stays on the canvas: panel 99 puts it at 595, 397, ending
            // at 1195, 697 of 1920 x 1080.
            panel->canvas(false)->getLayer(0)->setPixels(block.data(), 100 + i * 5, 100 + i * 3, 600, 300);
            panel->canvas(false)->getLayer(0)->generateBoundingBox();
            panel->setDialogueText("He looks back at the door, then runs. Line " + std::to_string(i));
            panel->setStageCameraFocalLength(35.0f);
            panel->setCurrentFilePath(project->panelFolderPath() + "/" + std::to_string(i) + ".qmn");
            std::string error;
            panel->save(error, false, false);
            project->panelPushBack(panel);
        }
        std::string error;
        project->save(error, false, true);
        for (auto& p : project->panels()) p->closeCanvas();
        manager = std::make_unique<ProjectPanelManager>(nullptr, project.get());
    }
    ~Fixture() { fs::remove_all(root); }
    fs::path root;
    std::unique_ptr<Project> project;
    // Declared after the project because it is given the project's raw pointer: members are
    // destroyed in reverse, so the manager goes first.
    std::unique_ptr<ProjectPanelManager> manager;
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// range(0): 0 Full Page, 1 3 x 3 grid; range(1): the DPI choice (3 300, 4 600).
void BM_ExportPDF(benchmark::State& state) {
    Fixture& f = fixture();
    const bool grid = state.range(0) == 1;
    const fs::path out = f.root / "pdf";
    fs::create_directories(out);
    for (auto _ : state) {
        ExportContext c;
        c.options.exportParentDirectoryLineEdit = QString::fromStdString(out.string());
        c.options.exportPDFGroupBox = true;
        c.options.pdfFileNameLineEdit = "Board";
        c.options.pdfDPIComboBox = int(state.range(1));
        c.options.pdfLanscapeGridRadioButton = grid;
        c.options.pdfFullPageRadioButton = !grid;
        c.project = f.project.get();
        c.manager = f.manager.get();
        c.project->allPanelsUuids(c.panelUuids);
        ExportPDFJob().run(c);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["panels"] = panels;
    // The name must match pdfFileNameLineEdit above; this overload of file_size throws if no such
    // file was written.
    state.counters["fileMB"] = double(fs::file_size(out / "Board.pdf")) / 1e6;
    // Linux gives ru_maxrss in kilobytes. It is a high-water mark that never falls, so it includes
    // building the fixture and any case run earlier.
    state.counters["peakRssMB"] = double(usage.ru_maxrss) / 1024.0;
    state.SetLabel(std::string(grid ? "3 x 3 grid" : "Full Page") + (state.range(1) == 4 ? ", 600 dpi" : ", 300 dpi"));
}

} // namespace

BENCHMARK(BM_ExportPDF)
    ->Args({0, 3})
    ->Args({0, 4})
    ->Args({1, 3})
    ->Args({1, 4})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

int main(int argc, char** argv) {
    // Must come before the QGuiApplication, whose constructor picks the platform plugin; offscreen
    // needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
