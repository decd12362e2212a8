// An image-sequence export of 100 panels at 1920 x 1080, to PNG and to JPEG:
// the whole job (panels loaded one ahead, drawn and encoded in turn) and
// its encoders alone, beside ImageMagick (Magick++, the library behind
// `convert`) writing the same RGB pictures with the same settings, panels
// encoded in parallel too. Time per panel is the reported time divided by
// `panels`.
#include "Canvas.h"
#include "CanvasGLSettings.h"
#include "ExportImageSequenceJob.h"
#include "ExportJob.h"
#include "Layer.h"
#include "Panel.h"
#include "PanelImageExport.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "ProjectSettings.h"
#include "SimpleImage.h"
#include "Workspace.h"
#include <Magick++.h>
#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <filesystem>
#pragma push_macro("emit")
#undef emit
#include <tbb/parallel_for.h>
#pragma pop_macro("emit")

namespace fs = std::filesystem;

namespace {

constexpr int panels = 100, width = 1920, height = 1080;

// A saved project of 100 panels, each with a few strokes' worth of colour.
struct Fixture {
    // Builds the project on disk in dependency order: the project path and panel folder are set
    // before panelFolderPath() is used, and the panels are saved and added before the project
    // itself is saved.
    Fixture() {
        root = fs::temp_directory_path() / "quill-bench-export";
        // Clears whatever an earlier run left behind; a missing folder is not an error.
        fs::remove_all(root);
        fs::create_directories(root / "Story" / "Panels");
        project = std::make_unique<Project>(width, height);
        project->setCurrentFilePath((root / "Story" / "Story.qmz").string());
        project->setPanelFilePath("Panels");
        std::vector<unsigned char> block(size_t(600) * 300 * 4);
        for (int i = 0; i < panels; ++i) {
            auto panel = std::make_shared<Panel>("Shot " + std::to_string(i), width, height, project->defaults());
            for (size_t p = 0; p < block.size() / 4; ++p) {
                // The bytes wrap modulo 256 and depend on i, so the panels differ. For panel 2 and
                // p = 1201 (row 2), red is 8409 mod 256 = 217, green 2 + 6 = 8 and blue 198.
                block[p * 4 + 0] = uint8_t(p * 7 + i);
                block[p * 4 + 1] = uint8_t(p / 600 + i * 3);
                block[p * 4 + 2] = uint8_t(200 - i);
                block[p * 4 + 3] = 255;
            }
            // The block shifts with each panel but stays inside the picture: for i = 99 it covers
            // x from 595 to 1195 and y from 397 to 697.
            panel->canvas(false)->getLayer(0)->setPixels(block.data(), 100 + i * 5, 100 + i * 3, 600, 300);
            panel->canvas(false)->getLayer(0)->generateBoundingBox();
            panel->setCurrentFilePath(project->panelFolderPath() + "/" + std::to_string(i) + ".qmn");
            std::string error;
            panel->save(error, false, false);
            project->panelPushBack(panel);
        }
        std::string error;
        project->save(error, false, true);
        for (auto& p : project->panels()) {
            CanvasGLSettings s;
            // Reset first, then set the size, so that the reset cannot undo it.
            s.resetSettings();
            s.setWidth(width);
            s.setHeight(height);
            // Rendered before the canvas is closed and appended in panel order; the encoder
            // benchmarks index this list from 0 to panels - 1.
            pictures.push_back(Workspace::generatePanelImage(s, project.get(), p));
            p->closeCanvas();
        }
        manager = std::make_unique<ProjectPanelManager>(nullptr, project.get());
    }
    // Also removes the job, ours and magick output folders, which all lie under root.
    ~Fixture() { fs::remove_all(root); }
    fs::path root;
    std::unique_ptr<Project> project;
    // Constructed with a raw pointer to the project. Members are destroyed in reverse order, so
    // declaring it after `project` makes it go first.
    std::unique_ptr<ProjectPanelManager> manager;
    std::vector<std::shared_ptr<SimpleImage>> pictures;
};

// Built on the first call, after main has created the Qt application, and then shared by all three
// benchmarks. They call it before their loops, so the setup is not timed.
Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_ExportJob(benchmark::State& state) {
    Fixture& f = fixture();
    const bool jpeg = state.range(0) == 1;
    for (auto _ : state) {
        const fs::path out = f.root / "job";
        // Every run starts with an empty folder. This is inside the loop, so deleting the previous
        // run's files counts in the time.
        fs::remove_all(out);
        fs::create_directories(out);
        // A fresh context per run, so the panel list filled below never carries over from the run
        // before.
        ExportContext c;
        c.options.exportParentDirectoryLineEdit = QString::fromStdString(out.string());
        c.options.imageGroupBox = true;
        c.options.fileTypeComboBox = jpeg ? 1 : 0;
        c.options.exportSkipZeroPanelsCheckBox = false;
        c.project = f.project.get();
        c.manager = f.manager.get();
        c.project->allPanelsUuids(c.panelUuids);
        ExportImageSequenceJob().run(c);
    }
    state.counters["panels"] = panels;
    state.SetLabel(jpeg ? "JPEG 100%" : "PNG");
}

// Our encoders on the same pictures, panels in parallel.
void BM_OurEncoders(benchmark::State& state) {
    Fixture& f = fixture();
    const bool jpeg = state.range(0) == 1;
    const fs::path out = f.root / "ours";
    fs::create_directories(out);
    for (auto _ : state) {
        // Each task has its own image object, error string and file name, so tasks share no
        // output. Later iterations overwrite the files of the first.
        tbb::parallel_for(0, panels, [&](int i) {
            SimpleImage copy(*f.pictures[size_t(i)]);
            std::string error;
            PanelImageExport::savePicture(copy, jpeg, jpeg ? 0x80 : 0, G3D::Color3(1, 1, 1),
                                          (out / (std::to_string(i) + (jpeg ? ".jpg" : ".png"))).string(), error);
        });
    }
    state.counters["panels"] = panels;
    state.SetLabel(jpeg ? "JPEG 100%" : "PNG");
}

// ImageMagick with the same settings: PNG at zlib level 6 with adaptive
// filtering (quality 65), JPEG at quality 100 with 4:2:0 chroma.
void BM_Magick(benchmark::State& state) {
    Fixture& f = fixture();
    const bool jpeg = state.range(0) == 1;
    const fs::path out = f.root / "magick";
    fs::create_directories(out);
    for (auto _ : state) {
        tbb::parallel_for(0, panels, [&](int i) {
            const SimpleImage& p = *f.pictures[size_t(i)];
            // Reads the pixels as tightly packed RGB, one byte per channel, so p.data must hold
            // width x height x 3 bytes.
            Magick::Image image(size_t(p.width), size_t(p.height), "RGB", Magick::CharPixel, p.data);
            if (jpeg) {
                image.quality(100);
                // Chroma is halved in both directions, 960 x 540 for these pictures. It has to be
                // stated because ImageMagick keeps full chroma by default at high quality.
                image.defineValue("jpeg", "sampling-factor", "2x2,1x1,1x1");
            } else {
                // For PNG the tens digit is the zlib level and the units digit the filter type, so
                // 65 means level 6 with filter 5, adaptive.
                image.quality(65);
            }
            image.write((out / (std::to_string(i) + (jpeg ? ".jpg" : ".png"))).string());
        });
    }
    state.counters["panels"] = panels;
    state.SetLabel(jpeg ? "JPEG 100%" : "PNG");
}

} // namespace

// Argument 0 is PNG and 1 is JPEG. The count is fixed at two iterations because one iteration
// already handles 100 panels.
BENCHMARK(BM_ExportJob)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_OurEncoders)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_Magick)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// A main of its own instead of BENCHMARK_MAIN, since Qt and Magick++ must be initialised before
// any benchmark body runs.
int main(int argc, char** argv) {
    // Must precede the QGuiApplication, which picks its platform plugin on construction; offscreen
    // lets the benchmark run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    Magick::InitializeMagick(argv[0]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
