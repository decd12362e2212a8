#pragma once
// The stage the stage benchmarks draw: copies of a dome of 5,000 triangles
// on a grid, one material, seen from above at 35 degrees, through a
// StageLumenbaseApp made for a 1920 x 1080 target.
#include "G3D/CoordinateFrame.h"
#include "GLG3D/GLContextRecord.h"
#include "GLG3D/ArticulatedModel.h"
#include "GLG3D/Camera.h"
#include "GLG3D/RenderDevice.h"
#include "GLG3D/Scene.h"
#include "GLG3D/Surface.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectSettings.h"
#include "QuillCoreStreams.h"
#include "Stage.h"
#include "StageEntryCamera.h"
#include "StageEntryModel.h"
#include "StageMaterial.h"
#include "StagePreferences.h"
#include "Viewport/StageLumenbaseApp.h"
#include "Viewport/StageRenderWindow.h"
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace stagebench {

// One benchmark's run on the shared GL context: skipped when the context
// could not be made, the log quiet while it lasts. Declared before the
// scene, it outlives it, so the GL objects the scene let go are deleted
// before the log comes back.
class QuietGLRun {
public:
    QuietGLRun(benchmark::State& state, const std::string& contextError) : m_ready(contextError.empty()), m_saved(out) {
        if (!m_ready) state.SkipWithError(contextError.c_str());
        out = &m_quiet;
    }
    ~QuietGLRun() {
        if (m_ready) G3D::GLContextRecord::drainDeferredDeletes();
        out = m_saved;
    }
    QuietGLRun(const QuietGLRun&) = delete;
    QuietGLRun& operator=(const QuietGLRun&) = delete;
    bool ready() const { return m_ready; }

private:
    bool m_ready;
    std::ostringstream m_quiet;
    std::ostream* m_saved;
};

constexpr int kWidth = 1920, kHeight = 1080;
// 50 x 50 quads, two triangles each.
constexpr int kGrid = 50;

// A dome of 5,000 triangles over the unit square, with smooth normals.
struct Mesh {
    std::vector<G3D::Vector3> positions, normals;
    std::vector<int> indices;
};

inline const Mesh& dome() {
    static const Mesh mesh = [] {
        Mesh m;
        for (int j = 0; j <= kGrid; ++j) {
            for (int i = 0; i <= kGrid; ++i) {
                const float u = float(i) / kGrid * 2.0f - 1.0f, v = float(j) / kGrid * 2.0f - 1.0f;
                const float h = 0.5f * std::cos(u * 1.5f) * std::cos(v * 1.5f);
                m.positions.emplace_back(u, h, v);
                const G3D::Vector3 n(0.75f * std::sin(u * 1.5f) * std::cos(v * 1.5f), 1.0f,
                                     0.75f * std::cos(u * 1.5f) * std::sin(v * 1.5f));
                m.normals.push_back(n.direction());
            }
        }
        for (int j = 0; j < kGrid; ++j) {
            for (int i = 0; i < kGrid; ++i) {
                const int a = j * (kGrid + 1) + i, b = a + 1, c = a + kGrid + 1, d = c + 1;
                m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
            }
        }
        return m;
    }();
    return mesh;
}

// Where copy k of n stands: a square grid on the ground, 2.5 apart.
inline G3D::Vector3 place(int k, int n) {
    const int side = int(std::ceil(std::sqrt(double(n))));
    return G3D::Vector3((float(k % side) - (side - 1) / 2.0f) * 2.5f, 0.0f,
                        (float(k / side) - (side - 1) / 2.0f) * 2.5f);
}

// The camera that sees all n copies, looking down at 35 degrees.
inline G3D::CoordinateFrame cameraFor(int n) {
    const int side = int(std::ceil(std::sqrt(double(n))));
    const float distance = 2.5f * float(side) + 3.0f;
    G3D::CoordinateFrame frame(G3D::Vector3(0, distance * 0.6f, distance));
    frame.lookAt(G3D::Vector3(0, 0, 0));
    return frame;
}

class Window : public StageRenderWindow {
public:
    float screenDevicePixelRatio() const override { return 1.0f; }
};

// A project of one panel with n copies of the dome on its stage, drawn by
// a renderer made for the 1920 x 1080 target.
struct StageScene {
    Project project{kWidth, kHeight};
    std::shared_ptr<Panel> panel;
    StagePreferences preferences;
    Window window;
    StageLumenbaseApp app{&window};
    G3D::Array<std::shared_ptr<G3D::Surface>> surfaces;

    StageScene(int copies, G3D::RenderDevice* rd) {
        panel = std::make_shared<Panel>("A", kWidth, kHeight, project.defaults());
        Stage& stage = *panel->stage(false);
        stage.addStagetoLumenbaseScene();
        preferences.setShowNavigationOverlay(false);
        preferences.setShowTransformOverlay(false);
        project.settings()->setShowStageGrid(false);
        const Mesh& m = dome();
        auto material = std::make_shared<StageMaterial>("Clay");
        material->setDiffuseColor(G3D::Color3(0.8f, 0.6f, 0.4f));
        stage.addStageMaterial(material);
        for (int k = 0; k < copies; ++k) {
            auto model = G3D::ArticulatedModel::createEmpty("dome");
            const int part = model->addPart("root");
            auto geometry = model->addGeometry("geometry");
            for (size_t i = 0; i < m.positions.size(); ++i) {
                G3D::CPUVertexArray::Vertex v;
                v.position = m.positions[i];
                v.normal = m.normals[i];
                geometry->cpuVertexArray.vertex.append(v);
            }
            auto mesh = model->addMesh("mesh", part, geometry, material->universalMaterial());
            mesh->cpuIndexArray.assign(m.indices.begin(), m.indices.end());
            geometry->computeBounds();
            mesh->computeBounds();
            auto entry = std::make_shared<StageEntryModel>("Dome " + std::to_string(k));
            entry->installReference("dome", model);
            entry->setMaterial(material->uuid());
            entry->setTranslation(place(k, copies));
            stage.addEntryToRoot(entry);
            stage.addStageEntrytoLumenbaseScene(entry);
        }
        const auto camera = stage.panelCamera();
        camera->camera()->setFrame(cameraFor(copies));
        for (const auto& c : {stage.editCamera(), stage.topCamera(), stage.leftCamera(), stage.frontCamera()})
            c->setVisibility(false);

        StageRenderServices services;
        services.preferences = &preferences;
        app.setServices(services);
        app.initializeGL(rd);
        app.resize(rd, kWidth, kHeight, false);
        app.setProject(&project);
        app.setPanel(panel);
        app.setScene(stage.scene());
        app.setCamera(camera);
        stage.scene()->onPose(surfaces);
        G3D::Surface::sortFrontToBack(surfaces, camera->camera()->frame().lookVector());
    }
};

} // namespace stagebench
