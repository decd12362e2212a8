#include "WorkspaceGL.h"
#include "Canvas.h"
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

void WorkspaceGL::updateCanvasTiles(Canvas* canvas, const std::unordered_set<int>& keys) {
    queueCanvasTiles(canvas, keys);
    updateGL();
}

void WorkspaceGL::queueCanvasTiles(Canvas* canvas, const std::unordered_set<int>& keys) {
    // The single view's textures follow one canvas; tiles of another canvas
    // queued there are only composited again, never shown wrongly.
    if (m_tileTextureGenerator) m_tileTextureGenerator->addToQueue(keys);
    if (GenerateGLCanvasTileTextures* split = generatorFor(canvas)) split->addToQueue(keys);
}

void WorkspaceGL::updateCanvasLayer(Canvas* canvas, const std::shared_ptr<Layer>& layer) {
    if (m_tileTextureGenerator) m_tileTextureGenerator->addToQueue(layer);
    if (GenerateGLCanvasTileTextures* split = generatorFor(canvas)) split->addToQueue(layer);
    updateGL();
}

void WorkspaceGL::updateCanvasAll(Canvas* canvas) {
    if (m_tileTextureGenerator) m_tileTextureGenerator->addToQueue(canvas, false);
    if (GenerateGLCanvasTileTextures* split = generatorFor(canvas)) split->addToQueue(canvas, false);
    updateGL();
}

void WorkspaceGL::updateGL() {
    if (m_canvasViewWidget && m_canvasViewWidget->canvasGLWidget()) m_canvasViewWidget->canvasGLWidget()->updateGL();
}

void WorkspaceGL::deleteGL() {
    QCanvasGLWidget* view = m_canvasViewWidget ? m_canvasViewWidget->canvasGLWidget() : nullptr;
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
