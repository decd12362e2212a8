// One stage frame at 1920 x 1080 on a headless Mesa context (EGL
// surfaceless, OpenGL 2.1 compatibility): 1, 10 and 100 copies of a model
// of 5,000 triangles through StageLumenbaseApp in each render mode, beside
// a plain GL 2.1 draw of the same triangles (one buffer per mesh, depth
// test, one flat colour) in the same binary. Every frame ends with
// glFinish, so the times are the whole frame's work.
#include "G3D/System.h"
#include "GLG3D/ArticulatedModel.h"
#include "GLG3D/Camera.h"
#include "GLG3D/GLContextRecord.h"
#include "GLG3D/RenderDevice.h"
#include "GLG3D/Scene.h"
#include "GLG3D/Surface.h"
#include "ColorDepthTarget.h"
#include "GLG3D/glheaders.h"
#include "HeadlessEGL.h"
#include "StageBenchScene.h"
#include "OffscreenGuiMain.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectSettings.h"
#include "QuillCoreStreams.h"
#include "Stage.h"
#include "StageEntryCamera.h"
#include "StageEntryModel.h"
#include "Viewport/StageLumenbaseApp.h"
#include "StageMaterial.h"
#include "StagePreferences.h"
#include "Viewport/StageRenderWindow.h"
#include "StageToolsSettings.h"
#include "Viewport/MagicTransformUtils.h"
#include "Viewport/StageCameraProjection.h"
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace {

using namespace stagebench;

struct Context {
    HeadlessEGL egl{2, 1, false};
    G3D::RenderDevice device;
    ColorDepthTarget target;
    std::string error;

    Context() {
        if (!egl.ok()) {
            error = egl.error();
            return;
        }
        G3D::GLContextRecord::setCurrent(egl.context());
        if (!G3D::GLContextRecord::initGLEW(error)) return;
        if (!target.make(kWidth, kHeight)) {
            error = "target incomplete";
            return;
        }
        device.init(kWidth, kHeight);
        device.setHostFramebuffer(target.framebuffer);
        if (!device.initialized()) error = device.initError();
    }
};

Context& context() {
    static Context* c = new Context();
    return *c;
}

void BM_StageFrame(benchmark::State& state, StageEntryCameraRenderMode mode, bool occlusion = true,
                   bool regionLimited = true, bool halfOcclusion = true, bool overlays = true) {
    Context& gl = context();
    const stagebench::QuietGLRun run(state, gl.error);
    if (!run.ready()) return;
    StageScene scene(int(state.range(0)), &gl.device);
    scene.panel->stage(false)->panelCamera()->setCameraRenderMode(mode);
    if (!occlusion) scene.project.settings()->setStageAmbientOcclusionIntensity(0.0f);
    scene.app.setRegionLimitedPasses(regionLimited);
    scene.app.setHalfResolutionOcclusion(halfOcclusion);
    G3D::RenderDevice* rd = &gl.device;
    // The first frame uploads the geometry.
    scene.app.renderPanelCamera(rd, scene.surfaces);
    glFinish();
    for (auto _ : state) {
        if (overlays) {
            scene.app.renderPanelCamera(rd, scene.surfaces);
        } else {
            rd->pushState();
            applyStageCamera(rd, scene.panel->stage(false)->panelCamera(), kWidth, kHeight, false);
            scene.app.render(rd, scene.surfaces, false);
            rd->popState();
        }
        glFinish();
    }
    state.counters["triangles"] = double(state.range(0)) * kGrid * kGrid * 2;
}

// Each edge of the dome's triangles once, as line indices.
const std::vector<int>& domeEdges() {
    static const std::vector<int> edges = [] {
        const std::vector<int>& t = dome().indices;
        std::vector<std::pair<int, int>> pairs;
        for (size_t i = 0; i + 2 < t.size(); i += 3)
            for (int e = 0; e < 3; ++e) {
                const int a = t[i + size_t(e)], b = t[i + size_t((e + 1) % 3)];
                pairs.emplace_back(std::min(a, b), std::max(a, b));
            }
        std::sort(pairs.begin(), pairs.end());
        pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
        std::vector<int> out;
        for (const auto& [a, b] : pairs) out.insert(out.end(), {a, b});
        return out;
    }();
    return edges;
}

// The same triangles as plain GL 2.1: one vertex and one index buffer per
// copy, depth test, one flat colour, the camera as a fixed-function matrix.
// With `edges`, the triangles' edges as lines instead, each once: the
// plain form of the wireframe frame.
void plainGL21(benchmark::State& state, bool edges) {
    Context& gl = context();
    const stagebench::QuietGLRun run(state, gl.error);
    if (!run.ready()) return;
    const int copies = int(state.range(0));
    const Mesh& m = dome();
    const std::vector<int>& indices = edges ? domeEdges() : m.indices;
    std::vector<GLuint> vertexBuffers(static_cast<size_t>(copies)), indexBuffers(static_cast<size_t>(copies));
    glGenBuffers(copies, vertexBuffers.data());
    glGenBuffers(copies, indexBuffers.data());
    for (int k = 0; k < copies; ++k) {
        std::vector<G3D::Vector3> moved = m.positions;
        for (auto& p : moved) p += place(k, copies);
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffers[size_t(k)]);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(moved.size() * sizeof(G3D::Vector3)), moved.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffers[size_t(k)]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(int)), indices.data(), GL_STATIC_DRAW);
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
    const G3D::Matrix4 worldToCamera = cameraFor(copies).toMatrix4().inverse();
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
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        for (int k = 0; k < copies; ++k) {
            glBindBuffer(GL_ARRAY_BUFFER, vertexBuffers[size_t(k)]);
            glVertexPointer(3, GL_FLOAT, 0, nullptr);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffers[size_t(k)]);
            glDrawElements(edges ? GL_LINES : GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_INT, nullptr);
        }
        glFinish();
    };
    frame();
    for (auto _ : state) frame();
    glDisableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDeleteBuffers(copies, vertexBuffers.data());
    glDeleteBuffers(copies, indexBuffers.data());
    gl.device.resetState();
    state.counters["triangles"] = double(copies) * kGrid * kGrid * 2;
}

void BM_PlainGL21(benchmark::State& state) { plainGL21(state, false); }
void BM_PlainGL21Edges(benchmark::State& state) { plainGL21(state, true); }

struct ToolsSettings : StageToolsSettings {
    void load(const std::string&) override {}
    void save(const std::string&) override {}
};

// One pointer move of the magic-transform tool over the scene: the pick's
// two one-pixel passes and the preview of the selected model, to set beside
// one Fast frame of the same scene at the same size.
void BM_MagicTransformMove(benchmark::State& state) {
    Context& gl = context();
    const stagebench::QuietGLRun run(state, gl.error);
    if (!run.ready()) return;
    StageScene scene(int(state.range(0)), &gl.device);
    Stage& stage = *scene.panel->stage(false);
    stage.panelCamera()->setCameraRenderMode(StageEntryCameraRenderModeFastQuality);
    for (const auto& [uuid, entry] : stage.stageEntries())
        if (entry && entry->label() == "Dome 0") stage.stageEntriesSelected().push_back(uuid);
    ToolsSettings tools;
    tools.setMagicTransformActive(true);
    tools.setMagicTransformRotate(true);
    tools.setMagicTransformShowObject(true);
    G3D::RenderDevice* rd = &gl.device;
    scene.app.renderPanelCamera(rd, scene.surfaces);
    glFinish();
    MagicTransformUtils magic;
    int step = 0, hits = 0;
    for (auto _ : state) {
        rd->pushState();
        applyStageCamera(rd, stage.panelCamera(), kWidth, kHeight, false);
        const G3D::Vector2 p(kWidth * 0.5f + float(step % 200) - 100.0f, kHeight * 0.5f + float(step % 50) - 25.0f);
        magic.pickSurface(rd, p, &stage, stage.panelCamera(), tools);
        magic.updatePreview(&stage, tools);
        rd->popState();
        glFinish();
        hits += magic.picked() ? 1 : 0;
        ++step;
    }
    state.counters["surfaces"] = double(state.range(0));
    state.counters["hit share"] = step ? double(hits) / step : 0.0;
    state.counters["drawn"] = magic.candidateCount();
}

void copies(benchmark::internal::Benchmark* b) {
    b->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

BENCHMARK(BM_PlainGL21)->Apply(copies);
BENCHMARK(BM_PlainGL21Edges)->Apply(copies);
// The magic transform's per-move pick against the Fast frame at 1,000 surfaces.
BENCHMARK(BM_MagicTransformMove)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_StageFrame, Fast1000, StageEntryCameraRenderModeFastQuality)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_StageFrame, Wireframe, StageEntryCameraRenderModeWireframe)->Apply(copies);
BENCHMARK_CAPTURE(BM_StageFrame, Fast, StageEntryCameraRenderModeFastQuality)->Apply(copies);
BENCHMARK_CAPTURE(BM_StageFrame, HighQuality, StageEntryCameraRenderModeHighQuality)->Apply(copies);
// The same without ambient occlusion: what its full-screen pass costs.
BENCHMARK_CAPTURE(BM_StageFrame, HighQualityNoOcclusion, StageEntryCameraRenderModeHighQuality, false)->Apply(copies);
// Occlusion, lighting and exposure over the whole view rather than only
// what was drawn: what limiting them to it saves.
BENCHMARK_CAPTURE(BM_StageFrame, HighQualityWholeView, StageEntryCameraRenderModeHighQuality, true, false)
    ->Apply(copies);
// The occlusion sampled at every pixel rather than at half resolution.
BENCHMARK_CAPTURE(BM_StageFrame, HighQualityFullOcclusion, StageEntryCameraRenderModeHighQuality, true, true, false)
    ->Apply(copies);
BENCHMARK_CAPTURE(BM_StageFrame, FastNoOverlays, StageEntryCameraRenderModeFastQuality, true, true, true, false)
    ->Apply(copies);
BENCHMARK_CAPTURE(BM_StageFrame, BoundingBox, StageEntryCameraRenderModeBoundingBox)->Apply(copies);

int main(int argc, char** argv) {
    return runOffscreenGuiBenchmarks(argc, argv, [] { G3D::System::setAppDataDir(QUILL_RESOURCES_DIR); });
}
