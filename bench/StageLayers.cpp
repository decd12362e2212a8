// Stage layers of 100 panels at 1920 x 1080 with ten models each.
// The CPU half of every render (the read-back coverage smoothed into the
// alpha, the picture compared with the layer and written into its tiles,
// the bounding box), for one panel, and for all 100 on one thread and
// across all cores; its pictures are made once, ten filled ellipses a
// panel standing in for the models' coverage.
// The whole batch as the workspace runs it: each panel's stage (ten domes
// of 5,000 triangles) rendered High Quality by StageLumenbaseApp on a
// headless Mesa context and read back, then its layer and its JPEG preview
// made, one panel after another or overlapped (the next panel renders
// while workers finish the one before, and its commands go out before the
// one before is read back), beside a plain GL 2.1 draw and
// read-back of the same triangles in the same binary.
// oneTBB before any Qt header: Qt's emit macro breaks its profiling header.
#include <tbb/parallel_for.h>

#include "CanvasBaseSettings.h"
#include "Canvas.h"
#include "G3D/System.h"
#include "GLG3D/GLContextRecord.h"
#include "GLG3D/GBuffer.h"
#include "GLG3D/Framebuffer.h"
#include "GLG3D/glheaders.h"
#include "HeadlessEGL.h"
#include "Layer.h"
#include "OffscreenGuiMain.h"
#include "QuillCoreStreams.h"
#include "SimpleImage.h"
#include "StageBenchScene.h"
#include "UI/Workspaces/StageLayerPixels.h"
#include "UI/Workspaces/StageViewGL.h"
#include "UI/Workspaces/StageViewRules.h"
#include "UI/Workspaces/WorkspaceRules.h"
#include "Workspace.h"
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace {

using stagebench::kHeight;
using stagebench::kWidth;
constexpr int kPanels = 100, kModels = 10;

struct PanelPicture {
    std::vector<std::uint8_t> rgba, coverage;
};

const std::vector<PanelPicture>& pictures() {
    static const std::vector<PanelPicture> all = [] {
        std::vector<PanelPicture> panels(kPanels);
        std::mt19937 random(7);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (PanelPicture& p : panels) {
            p.rgba.assign(size_t(kWidth) * kHeight * 4, 40);
            p.coverage.assign(size_t(kWidth) * kHeight, 0);
            for (int m = 0; m < kModels; ++m) {
                const float cx = unit(random) * kWidth, cy = unit(random) * kHeight;
                const float rx = 60 + unit(random) * 240, ry = 60 + unit(random) * 200;
                const std::uint8_t shade = std::uint8_t(80 + unit(random) * 170);
                for (int y = std::max(0, int(cy - ry)); y < std::min(kHeight, int(cy + ry)); ++y)
                    for (int x = std::max(0, int(cx - rx)); x < std::min(kWidth, int(cx + rx)); ++x) {
                        const float dx = (x - cx) / rx, dy = (y - cy) / ry;
                        if (dx * dx + dy * dy > 1.0f) continue;
                        const size_t i = size_t(y) * kWidth + size_t(x);
                        p.coverage[i] = 255;
                        p.rgba[i * 4] = shade;
                        p.rgba[i * 4 + 1] = std::uint8_t(shade / 2);
                        p.rgba[i * 4 + 2] = 90;
                    }
            }
        }
        return panels;
    }();
    return all;
}

// The smoothing loop alone, one panel.
void BM_CoverageSmoothing(benchmark::State& state) {
    const PanelPicture& p = pictures().front();
    std::vector<std::uint8_t> rgba = p.rgba;
    for (auto _ : state) {
        StageViewRules::smoothCoverage(p.coverage.data(), kWidth, kWidth, kHeight, rgba.data() + 3, kWidth * 4, 4);
        benchmark::DoNotOptimize(rgba.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kWidth) * kHeight);
}
BENCHMARK(BM_CoverageSmoothing)->Unit(benchmark::kMillisecond);

// Smoothing, comparing and writing one panel's layer.
void finishPanel(const PanelPicture& p, Layer& layer) {
    std::vector<std::uint8_t> rgba = p.rgba;
    benchmark::DoNotOptimize(StageLayerPixels::finish(rgba, p.coverage, kWidth, kHeight, layer));
}

// All 100 panels into fresh layers; argument 0 on this thread, 1 across
// all cores (one panel a task).
void BM_StageLayerPanels(benchmark::State& state) {
    const std::vector<PanelPicture>& all = pictures();
    const bool parallel = state.range(0) != 0;
    for (auto _ : state) {
        std::vector<std::unique_ptr<Layer>> layers;
        for (int i = 0; i < kPanels; ++i) layers.push_back(std::make_unique<Layer>("Stage"));
        if (parallel)
            tbb::parallel_for(0, kPanels, [&](int i) { finishPanel(all[size_t(i)], *layers[size_t(i)]); });
        else
            for (int i = 0; i < kPanels; ++i) finishPanel(all[size_t(i)], *layers[size_t(i)]);
    }
    state.SetItemsProcessed(state.iterations() * kPanels);
}
BENCHMARK(BM_StageLayerPanels)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- The whole batch on a headless GL context ---------------------------------------

struct GLContext {
    HeadlessEGL egl{2, 1, false};
    G3D::RenderDevice device;
    StageViewGL::LayerTarget target;
    std::string error;

    GLContext() {
        if (!egl.ok()) {
            error = egl.error();
            return;
        }
        G3D::GLContextRecord::setCurrent(egl.context());
        if (!G3D::GLContextRecord::initGLEW(error)) return;
        device.init(kWidth, kHeight);
        if (!device.initialized()) error = device.initError();
        if (error.empty() && !StageViewGL::makeTarget(target, kWidth, kHeight)) error = "target incomplete";
    }
};

GLContext& glContext() {
    static GLContext* c = new GLContext();
    return *c;
}

// The GL half of one panel: the stage High Quality into the layer target,
// its colour and coverage read back, as the workspace renders a stage layer.
void renderFrame(stagebench::StageScene& scene, StageLayerPixels::Frame& frame) {
    GLContext& gl = glContext();
    G3D::RenderDevice* rd = &gl.device;
    rd->setHostFramebuffer(gl.target.framebuffer);
    scene.app.render(rd, scene.surfaces, false);
    frame.pixels = StageViewGL::readColor(gl.target);
    frame.coverage = StageViewGL::readCoverage(scene.app.gbuffer()->framebuffer()->openGLID(), kWidth, kHeight);
    frame.width = kWidth;
    frame.height = kHeight;
}

// The CPU half: the layer of a panel of its own, then the panel's preview
// at the project's preview size as JPEG 90, as the workspace makes it.
size_t finishFrame(Project& project, StageLayerPixels::Frame& frame) {
    auto panel = std::make_shared<Panel>("P", kWidth, kHeight, project.defaults());
    const std::shared_ptr<Layer> layer = panel->canvas(false)->getStageLayer();
    StageLayerPixels::finish(frame.pixels, frame.coverage, frame.width, frame.height, *layer);
    const PreviewSize size = panelPreviewSize(kWidth, kHeight, project.previewSize(),
                                              project.previewUnits() == ProjectPreviewUnit::Percent, false);
    CanvasBaseSettings settings;
    settings.setWidth(size.width);
    settings.setHeight(size.height);
    const std::shared_ptr<SimpleImage> image = Workspace::generatePanelImage(settings, &project, panel);
    const std::shared_ptr<SimpleImage> jpeg = image ? image->compressJPEG(90) : nullptr;
    return jpeg ? size_t(jpeg->size) : 0;
}

// The batch's panel: ten domes drawn High Quality, as the stage layers are.
struct HighQualityScene : stagebench::StageScene {
    explicit HighQualityScene(G3D::RenderDevice* rd) : StageScene(kModels, rd) {
        panel->stage(false)->panelCamera()->setCameraRenderMode(StageEntryCameraRenderModeHighQuality);
    }
};

// 100 panels as the workspace regenerates them: each panel rendered, read
// back and finished whole on the calling thread, one after another.
void BM_StageLayerBatch(benchmark::State& state) {
    GLContext& gl = glContext();
    const stagebench::QuietGLRun run(state, gl.error);
    if (!run.ready()) return;
    HighQualityScene scene(&gl.device);
    StageLayerPixels::Frame warm;
    renderFrame(scene, warm);
    size_t previewBytes = 0;
    for (auto _ : state) {
        for (int i = 0; i < kPanels; ++i) {
            StageLayerPixels::Frame frame;
            renderFrame(scene, frame);
            if (frame.width > 0) previewBytes += finishFrame(scene.project, frame);
        }
    }
    state.counters["preview_kB"] = double(previewBytes) / 1024.0 / double(state.iterations() * kPanels);
    state.counters["panels_per_second"] =
        benchmark::Counter(double(kPanels), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_StageLayerBatch)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The same triangles in plain GL 2.1 (one buffer pair per dome, depth test,
// one flat colour, fixed-function camera), with the colour and depth read
// back as the layer render reads them: what the GL half costs at least.
void BM_PlainGLRenderAndReadBack(benchmark::State& state) {
    GLContext& gl = glContext();
    const stagebench::QuietGLRun run(state, gl.error);
    if (!run.ready()) return;
    const stagebench::Mesh& m = stagebench::dome();
    std::vector<GLuint> vertexBuffers(kModels), indexBuffers(kModels);
    glGenBuffers(kModels, vertexBuffers.data());
    glGenBuffers(kModels, indexBuffers.data());
    for (int k = 0; k < kModels; ++k) {
        std::vector<G3D::Vector3> moved = m.positions;
        for (auto& p : moved) p += stagebench::place(k, kModels);
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffers[size_t(k)]);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(moved.size() * sizeof(G3D::Vector3)), moved.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffers[size_t(k)]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m.indices.size() * sizeof(int)), m.indices.data(),
                     GL_STATIC_DRAW);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, gl.target.framebuffer);
    glViewport(0, 0, kWidth, kHeight);
    glUseProgram(0);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const double n = 1.0, f = 10000.0, t = std::tan(0.5 * 54.0 * M_PI / 180.0) * n;
    glFrustum(-t, t, -t * kHeight / kWidth, t * kHeight / kWidth, n, f);
    glMatrixMode(GL_MODELVIEW);
    GLfloat view[16];
    const G3D::Matrix4 worldToCamera = stagebench::cameraFor(kModels).toMatrix4().inverse();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) view[c * 4 + r] = worldToCamera[r][c];
    glLoadMatrixf(view);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glColor4f(0.8f, 0.6f, 0.4f, 1.0f);
    glClearColor(0.1f, 0.12f, 0.2f, 1.0f);
    glEnableClientState(GL_VERTEX_ARRAY);
    const auto frame = [&] {
        glBindFramebuffer(GL_FRAMEBUFFER, gl.target.framebuffer);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        for (int k = 0; k < kModels; ++k) {
            glBindBuffer(GL_ARRAY_BUFFER, vertexBuffers[size_t(k)]);
            glVertexPointer(3, GL_FLOAT, 0, nullptr);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffers[size_t(k)]);
            glDrawElements(GL_TRIANGLES, GLsizei(m.indices.size()), GL_UNSIGNED_INT, nullptr);
        }
        benchmark::DoNotOptimize(StageViewGL::readColor(gl.target));
        benchmark::DoNotOptimize(StageViewGL::readCoverage(gl.target.framebuffer, kWidth, kHeight));
    };
    frame();
    for (auto _ : state) frame();
    glDisableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDeleteBuffers(kModels, vertexBuffers.data());
    glDeleteBuffers(kModels, indexBuffers.data());
    gl.device.resetState();
}
BENCHMARK(BM_PlainGLRenderAndReadBack)->Unit(benchmark::kMillisecond)->UseRealTime();

// The stage layer's GL half alone, for the share of the batch it takes.
void BM_StageLayerRender(benchmark::State& state) {
    GLContext& gl = glContext();
    const stagebench::QuietGLRun run(state, gl.error);
    if (!run.ready()) return;
    HighQualityScene scene(&gl.device);
    StageLayerPixels::Frame frame;
    renderFrame(scene, frame);
    for (auto _ : state) renderFrame(scene, frame);
}
BENCHMARK(BM_StageLayerRender)->Unit(benchmark::kMillisecond)->UseRealTime();

// The CPU half of one panel: its layer and its JPEG preview.
void BM_StageLayerFinish(benchmark::State& state) {
    const PanelPicture& p = pictures().front();
    Project project(kWidth, kHeight);
    for (auto _ : state) {
        StageLayerPixels::Frame frame{p.rgba, p.coverage, kWidth, kHeight};
        benchmark::DoNotOptimize(finishFrame(project, frame));
    }
}
BENCHMARK(BM_StageLayerFinish)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return runOffscreenGuiBenchmarks(argc, argv, [] { G3D::System::setAppDataDir(QUILL_RESOURCES_DIR); });
}
