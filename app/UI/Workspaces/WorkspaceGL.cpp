#include "WorkspaceGL.h"
#include "Application.h"
#include "Canvas.h"
#include "Layer.h"
#include "CanvasGLSettings.h"
#include "DrawGLCanvas.h"
#include "GenerateGLCanvasTileTextures.h"
#include "QCanvasGLWidget.h"
#include "QCanvasViewWidget.h"
#include "QWorkspaceWidget.h"
#include "ApplicationPreferences.h"
#include "GLG3D/Camera.h"
#include "GLG3D/Framebuffer.h"
#include "GLG3D/GBuffer.h"
#include "GLG3D/RenderDevice.h"
#include "GLG3D/Scene.h"
#include "GLG3D/Surface.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectSettings.h"
#include "Stage.h"
#include "StageContextScope.h"
#include "StageEntryCamera.h"
#include "StagePreferences.h"
#include "StageLayerPixels.h"
#include "Viewport/StageLumenbaseApp.h"
#include "Viewport/StageRenderWindow.h"
#include "QGLContextPlus.h"
#include "QStageGLWidget.h"
#include "QStageViewWidget.h"
#include "QuillCoreStreams.h"
#include "UI/MessagePresenter.h"
#include <QOpenGLContext>
#include <ostream>

WorkspaceGL::WorkspaceGL(QOpenGLContext* canvasContext, QWorkspaceWidget* workspace)
    : m_canvasContext(canvasContext), m_workspace(workspace), m_drawGLCanvas(std::make_shared<DrawGLCanvas>()),
      m_tileTextureGenerator(std::make_shared<GenerateGLCanvasTileTextures>(1028)) {}

QCanvasViewWidget* WorkspaceGL::canvasViewWidget() const {
    return static_cast<QCanvasViewWidget*>(m_canvasViewWidget.data());
}

void WorkspaceGL::setCanvasViewWidget(QCanvasViewWidget* view) { m_canvasViewWidget = view; }

WorkspaceGL::~WorkspaceGL() {
    if (QStageViewWidget* view = stageViewWidget(); view && !m_ownsStageView) {
        StageContextScope gl(m_stageContextInUse, view->primaryGLWidget());
        if (gl.current()) StageViewGL::releaseTarget(m_layerTarget);
    } else if (view) {
        // The device's and the layer target's names are the stage context's:
        // freed with any other context current they would take that
        // context's objects of the same numbers with them.
        {
            StageContextScope gl(m_stageContextInUse, view->primaryGLWidget());
            if (gl.current()) {
                StageViewGL::releaseTarget(m_layerTarget);
                if (m_stageDevice) m_stageDevice->cleanup();
            }
        }
        view->deleteGL();
        delete view;
    }
    m_stageDevice.reset();
}

QStageViewWidget* WorkspaceGL::stageViewWidget() const {
    return static_cast<QStageViewWidget*>(m_stageViewWidget.data());
}

std::shared_ptr<StageLumenbaseApp> WorkspaceGL::stageApp() const {
    QStageViewWidget* view = stageViewWidget();
    return view ? view->stageApp() : nullptr;
}

bool WorkspaceGL::buildStageView(QWidget* parent, MessagePresenter& presenter, QOpenGLContext* shareContext) {
    if (stageViewWidget()) return true;
    m_stageContext = QGLContextPlus::create(QGLContextPlus::stageFormat(), shareContext, presenter);
    *out << "A stageGLContextValid: " << (m_stageContext ? 1 : 0) << std::endl;
    if (!m_stageContext) return false;
    m_stageContextInUse = m_stageContext.get();
    m_stageDevice = std::make_shared<G3D::RenderDevice>();
    auto* view = new QStageViewWidget(m_workspace, m_stageContext.get(), m_stageDevice, parent);
    m_stageViewWidget = view;
    m_ownsStageView = true;
    view->setVisible(false);
    return true;
}

void WorkspaceGL::adoptStageView(QGLContextPlus* context, std::shared_ptr<G3D::RenderDevice> device,
                                 QStageViewWidget* view) {
    if (stageViewWidget()) return;
    m_stageContextInUse = context;
    m_stageDevice = std::move(device);
    m_stageViewWidget = view;
    m_ownsStageView = false;
}

CanvasGLSettings* WorkspaceGL::glWidgetCanvasGLSettings(const std::string& viewName) {
    std::unique_ptr<CanvasGLSettings>& s = m_settings[viewName];
    if (!s) s = std::make_unique<CanvasGLSettings>();
    return s.get();
}

namespace {

// What the renderer asks of a window, for a render into no window.
class OffscreenStageWindow : public StageRenderWindow {
public:
    float screenDevicePixelRatio() const override { return 1.0f; }
};

// Puts a value back when the scope ends.
template <class T, class Set>
struct Restore {
    T value;
    Set set;
    ~Restore() { set(value); }
};
template <class T, class Set>
Restore<T, Set> restoreLater(T value, Set set) {
    return Restore<T, Set>{std::move(value), std::move(set)};
}

} // namespace

bool WorkspaceGL::generateStageLayer(std::shared_ptr<Panel> panel, std::shared_ptr<Layer> stageLayer) {
    *out << "WorkspaceGL::generateStageLayer " << static_cast<const void*>(panel.get()) << " "
         << static_cast<const void*>(stageLayer.get()) << std::endl;
    if (!panel || !stageLayer || !panel->stageLoaded()) return false;
    Stage* stage = panel->stage(true);
    Canvas* canvas = panel->canvas(true);
    QStageViewWidget* view = stageViewWidget();
    QStageGLWidget* primary = view ? view->primaryGLWidget() : nullptr;
    Application* app = Application::current();
    Project* project = app ? app->project() : nullptr;
    const std::shared_ptr<StageLumenbaseApp> renderer = stageApp();
    if (!stage || !stage->scene() || !canvas || !primary || !renderer || !m_stageDevice || !project ||
        !project->settings())
        return false;
    const std::shared_ptr<StageEntryCamera> camera = stage->panelCamera();
    if (!camera || !camera->camera()) return false;
    *out << "generateStageLayer " << panel->name() << " " << stageLayer->label() << std::endl;
    const int W = int(canvas->width()), H = int(canvas->height());
    if (W <= 0 || H <= 0) return false;
    *out << "drawStageToFramebuffer " << W << " x " << H << std::endl;

    view->initializeGL();
    std::vector<std::uint8_t> pixels, coverage;
    {
        StageContextScope gl(m_stageContextInUse, primary);
        if (!gl.current()) return false;
        G3D::RenderDevice* rd = m_stageDevice.get();
        if (!rd->initialized() || !StageViewGL::makeTarget(m_layerTarget, W, H)) return false;
        const int oldWidth = rd->width(), oldHeight = rd->height();
        const unsigned oldHost = rd->hostFramebuffer();
        // The layer is the panel camera's finished picture: High Quality,
        // the primary pass, no overlays and no selection outline.
        ProjectSettings& settings = *project->settings();
        auto pass = restoreLater(settings.showStageHighQualityPass(),
                                 [&](StageHighQualityPass p) { settings.setShowStageHighQualityPass(p); });
        settings.setShowStageHighQualityPass(StageHighQualityPass::Primary);
        auto mode = restoreLater(camera->cameraRenderMode(),
                                 [&](StageEntryCameraRenderMode m) { camera->setCameraRenderMode(m); });
        camera->setCameraRenderMode(StageEntryCameraRenderModeHighQuality);
        auto selection = restoreLater(stage->stageEntriesSelected(),
                                      [&](const std::deque<std::string>& s) { stage->stageEntriesSelected() = s; });
        stage->stageEntriesSelected().clear();

        OffscreenStageWindow window;
        rd->resize(W, H);
        rd->setHostFramebuffer(m_layerTarget.framebuffer);
        renderer->setGLWindow(&window);
        renderer->setProject(project);
        renderer->setPanel(panel);
        renderer->setScene(stage->scene());
        renderer->setCamera(camera);
        renderer->resize(rd, W, H, false);
        G3D::Array<std::shared_ptr<G3D::Surface>> surfaces;
        stage->scene()->onPose(surfaces);
        G3D::Surface::sortFrontToBack(surfaces, camera->camera()->frame().lookVector());
        renderer->render(rd, surfaces, false);
        pixels = StageViewGL::readColor(m_layerTarget);
        if (renderer->gbuffer() && renderer->gbuffer()->framebuffer())
            coverage = StageViewGL::readCoverage(renderer->gbuffer()->framebuffer()->openGLID(), W, H);
        renderer->setGLWindow(nullptr);
        rd->setHostFramebuffer(oldHost);
        rd->resize(oldWidth, oldHeight);
        const StagePreferences* prefs = app->preferences() ? app->preferences()->stage().get() : nullptr;
        if (prefs && !prefs->persistentStageLayerBuffer()) {
            *out << "Clear Stage Layer Buffer" << std::endl;
            StageViewGL::releaseTarget(m_layerTarget);
        }
    }
    if (coverage.size() != size_t(W) * size_t(H)) return false;
    panel->setStagePreviewChanged(false);
    // Unchanged pixels leave the panel as saved.
    if (!StageLayerPixels::finish(pixels, coverage, W, H, *stageLayer)) return true;
    panel->setChangedSinceSave(true);
    if (m_workspace) {
        m_workspace->generateLayerPreview(stageLayer);
        m_workspace->updateCanvasLayer(canvas, stageLayer);
        std::shared_ptr<Panel> p = panel;
        m_workspace->generatePanelPreview(p, false);
    }
    return true;
}

bool WorkspaceGL::generatePanelPreview(std::shared_ptr<Panel> panel, bool) {
    return m_workspace && panel && m_workspace->generatePanelPreview(panel, false);
}

GenerateGLCanvasTileTextures* WorkspaceGL::generatorFor(Canvas* canvas) {
    if (!canvas) return nullptr;
    auto it = m_splitTileTextureGenerators.find(canvas->uuid());
    return it != m_splitTileTextureGenerators.end() ? it->second.get() : nullptr;
}

namespace {

// The layer and, for a group, every layer below it, depth first with the
// children in their order.
void queueLayerTree(GenerateGLCanvasTileTextures& generator, const std::shared_ptr<Layer>& layer) {
    if (!layer) return;
    generator.addToQueue(layer);
    if (layer->type() == LayerType::Group)
        for (const std::shared_ptr<Layer>& child : layer->children()) queueLayerTree(generator, child);
}

} // namespace

template <class Queue>
void WorkspaceGL::queueChange(Canvas* canvas, Queue&& queue, bool repaint) {
    if (!canvas) return;
    // The single view's textures follow one canvas; tiles of another canvas
    // queued there are only composited again, never shown wrongly.
    if (m_drawGLCanvas && m_tileTextureGenerator) queue(*m_tileTextureGenerator);
    if (GenerateGLCanvasTileTextures* split = generatorFor(canvas)) queue(*split);
    if (!repaint) return;
    if (m_repaintHolds > 0)
        m_repaintHeld = true;
    else
        updateGL();
}

void WorkspaceGL::holdRepaints() { ++m_repaintHolds; }

void WorkspaceGL::releaseRepaints() {
    if (m_repaintHolds > 0 && --m_repaintHolds == 0 && m_repaintHeld) {
        m_repaintHeld = false;
        updateGL();
    }
}

void WorkspaceGL::queueCanvasTiles(Canvas* canvas, const std::unordered_set<int>& keys) {
    // Queued only: the caller repaints once it has queued all it changed.
    queueChange(
        canvas, [&](GenerateGLCanvasTileTextures& g) { g.addToQueue(keys); }, false);
}

void WorkspaceGL::updateCanvasTiles(Canvas* canvas, const std::unordered_set<int>& keys) {
    queueChange(canvas, [&](GenerateGLCanvasTileTextures& g) { g.addToQueue(keys); });
}

void WorkspaceGL::updateCanvasLayer(Canvas* canvas, const std::shared_ptr<Layer>& layer) {
    if (!layer) return;
    queueChange(canvas, [&](GenerateGLCanvasTileTextures& g) { queueLayerTree(g, layer); });
}

void WorkspaceGL::updateCanvasAll(Canvas* canvas) {
    const bool rebuild = !Application::currentIsImageProduct();
    queueChange(canvas, [&](GenerateGLCanvasTileTextures& g) { g.addToQueue(canvas, rebuild); });
}

void WorkspaceGL::refreshRenderers(bool rebuildTiles) {
    if (m_drawGLCanvas) m_drawGLCanvas->setNeedsRefresh();
    for (auto& [key, renderer] : m_splitDrawGLCanvases)
        if (renderer) renderer->setNeedsRefresh();
    if (!rebuildTiles) return;
    if (m_tileTextureGenerator) m_tileTextureGenerator->setNeedsRebuild();
    for (auto& [key, generator] : m_splitTileTextureGenerators)
        if (generator) generator->setNeedsRebuild();
}

void WorkspaceGL::updateGL() {
    if (QCanvasViewWidget* view = canvasViewWidget(); view && view->canvasGLWidget())
        view->canvasGLWidget()->updateGL();
}

void WorkspaceGL::deleteGL() {
    QCanvasGLWidget* view = canvasViewWidget() ? canvasViewWidget()->canvasGLWidget() : nullptr;
    if (view) view->deleteGL();
    // The shared renderers' objects live in the canvas context too.
    const bool current = view && m_canvasContext && m_canvasContext->makeCurrent(view);
    if (current) {
        if (m_drawGLCanvas) m_drawGLCanvas->deleteGL();
        if (m_tileTextureGenerator) m_tileTextureGenerator->deleteGL();
        for (auto& [key, renderer] : m_splitDrawGLCanvases)
            if (renderer) renderer->deleteGL();
        for (auto& [key, generator] : m_splitTileTextureGenerators)
            if (generator) generator->deleteGL();
        m_canvasContext->doneCurrent();
    }
    m_splitDrawGLCanvases.clear();
    m_splitTileTextureGenerators.clear();
    // Whatever the textures held, the next frame uploads every tile again.
    if (m_tileTextureGenerator) m_tileTextureGenerator->setNeedsRebuild();
    if (m_drawGLCanvas) m_drawGLCanvas->setNeedsRefresh();
}
