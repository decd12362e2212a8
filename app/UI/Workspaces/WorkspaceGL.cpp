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
#include <QOpenGLContext>

WorkspaceGL::WorkspaceGL(QOpenGLContext* canvasContext, QWorkspaceWidget* workspace)
    : m_canvasContext(canvasContext), m_workspace(workspace), m_drawGLCanvas(std::make_shared<DrawGLCanvas>()),
      m_tileTextureGenerator(std::make_shared<GenerateGLCanvasTileTextures>(1028)) {}

QCanvasViewWidget* WorkspaceGL::canvasViewWidget() const {
    return static_cast<QCanvasViewWidget*>(m_canvasViewWidget.data());
}

void WorkspaceGL::setCanvasViewWidget(QCanvasViewWidget* view) { m_canvasViewWidget = view; }

WorkspaceGL::~WorkspaceGL() = default;

CanvasGLSettings* WorkspaceGL::glWidgetCanvasGLSettings(const std::string& viewName) {
    std::unique_ptr<CanvasGLSettings>& s = m_settings[viewName];
    if (!s) s = std::make_unique<CanvasGLSettings>();
    return s.get();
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
