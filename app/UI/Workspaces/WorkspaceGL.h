#pragma once
#include <map>
#include <memory>
#include <string>
#include <unordered_set>

class Canvas;
class CanvasGLSettings;
class DrawGLCanvas;
class GenerateGLCanvasTileTextures;
class Layer;
class Panel;
class QCanvasViewWidget;
class QOpenGLContext;
class QWorkspaceWidget;

// The GL side of the workspace as far as the canvas view needs it: the
// canvas context, the view settings per workspace layout, the shared canvas
// renderer and tile textures of the single view and those of the split
// panes. It routes the workspace's tile notices to the tile textures so no
// stale tile stays on screen.
class WorkspaceGL {
public:
    WorkspaceGL(QOpenGLContext* canvasContext, QWorkspaceWidget* workspace);
    ~WorkspaceGL();
    WorkspaceGL(const WorkspaceGL&) = delete;
    WorkspaceGL& operator=(const WorkspaceGL&) = delete;

    QOpenGLContext* canvasGLContext() const { return m_canvasContext; }
    QWorkspaceWidget* workspace() const { return m_workspace; }

    // Made with defaults on first use.
    CanvasGLSettings* glWidgetCanvasGLSettings(const std::string& viewName);

    std::shared_ptr<DrawGLCanvas>& drawGLCanvas() { return m_drawGLCanvas; }
    std::shared_ptr<GenerateGLCanvasTileTextures>& tileTextureGenerator() { return m_tileTextureGenerator; }
    std::map<std::string, std::shared_ptr<DrawGLCanvas>>& splitDrawGLCanvases() { return m_splitDrawGLCanvases; }
    std::map<std::string, std::shared_ptr<GenerateGLCanvasTileTextures>>& splitTileTextureGenerators() {
        return m_splitTileTextureGenerators;
    }

    QCanvasViewWidget* canvasViewWidget() const { return m_canvasViewWidget; }
    void setCanvasViewWidget(QCanvasViewWidget* view) { m_canvasViewWidget = view; }

    // Renders the panel's preview picture; false when nothing was rendered.
    bool generatePanelPreview(std::shared_ptr<Panel> panel, bool rebuildTiles);

    // Tile notices of the workspace: queue what changed for upload and
    // repaint the canvas view.
    void updateCanvasTiles(Canvas* canvas, const std::unordered_set<int>& keys);
    // The same without the repaint, for callers that repaint once for many.
    void queueCanvasTiles(Canvas* canvas, const std::unordered_set<int>& keys);
    void updateCanvasLayer(Canvas* canvas, const std::shared_ptr<Layer>& layer);
    void updateCanvasAll(Canvas* canvas);
    void updateGL();

    // Frees the GL objects of the view and the shared renderers while the
    // context still exists; the next frame makes them again.
    void deleteGL();

private:
    GenerateGLCanvasTileTextures* generatorFor(Canvas* canvas);

    QOpenGLContext* m_canvasContext;
    QWorkspaceWidget* m_workspace;
    QCanvasViewWidget* m_canvasViewWidget = nullptr;
    std::map<std::string, std::unique_ptr<CanvasGLSettings>> m_settings;
    std::shared_ptr<DrawGLCanvas> m_drawGLCanvas;
    std::shared_ptr<GenerateGLCanvasTileTextures> m_tileTextureGenerator;
    std::map<std::string, std::shared_ptr<DrawGLCanvas>> m_splitDrawGLCanvases;
    std::map<std::string, std::shared_ptr<GenerateGLCanvasTileTextures>> m_splitTileTextureGenerators;
};
