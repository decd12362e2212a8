#pragma once
#include "CanvasGLSettings.h"
#include <QPointer>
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
class QWidget;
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

    // Null again once the view is deleted.
    QCanvasViewWidget* canvasViewWidget() const;
    void setCanvasViewWidget(QCanvasViewWidget* view);
    // The stage view and its context; null until the stage views exist,
    // and the stage's GL paths skip while they are.
    QWidget* stageViewWidget() const { return m_stageViewWidget; }
    void setStageViewWidget(QWidget* view) { m_stageViewWidget = view; }
    QOpenGLContext* stageGLContext() const { return m_stageContext; }
    void setStageGLContext(QOpenGLContext* context) { m_stageContext = context; }

    // Shared by the stage views: the stage renderer fills it each frame for
    // the guides and overlays; the stage toolbar flips its grids.
    CanvasGLSettings& stageCanvasSettings() { return m_stageCanvasSettings; }
    // The canvas layers drawn behind and in front of the stage views, as
    // GL texture names of the stage context; 0 while none exists.
    unsigned canvasBackgroundOverlayTexture() const { return m_backgroundOverlayTexture; }
    unsigned canvasForegroundOverlayTexture() const { return m_foregroundOverlayTexture; }
    void setCanvasOverlayTextures(unsigned background, unsigned foreground) {
        m_backgroundOverlayTexture = background;
        m_foregroundOverlayTexture = foreground;
    }

    // Renders the panel's preview picture; false when nothing was rendered.
    bool generatePanelPreview(std::shared_ptr<Panel> panel, bool rebuildTiles);

    // Tile notices of the workspace: queue what changed for upload (the
    // view's textures while its renderer exists, and those of the split
    // pane showing `canvas`) and repaint the canvas view. A group layer
    // queues itself and everything below it; a whole canvas also drops the
    // textures in the storyboard product.
    void updateCanvasTiles(Canvas* canvas, const std::unordered_set<int>& keys);
    // The same without the repaint, for callers that repaint once for many.
    void queueCanvasTiles(Canvas* canvas, const std::unordered_set<int>& keys);
    void updateCanvasLayer(Canvas* canvas, const std::shared_ptr<Layer>& layer);
    void updateCanvasAll(Canvas* canvas);
    void updateGL();
    // While a command step runs its tile notices only queue: a notice made
    // before a change names tiles the change may take away, and a repaint
    // at once would draw them before the change and never after it. The
    // repaint they asked for comes when the last hold ends.
    void holdRepaints();
    void releaseRepaints();
    // Every canvas renderer draws afresh at its next frame; with
    // `rebuildTiles` every tile texture is made again too.
    void refreshRenderers(bool rebuildTiles);

    // Frees the GL objects of the view and the shared renderers while the
    // context still exists; the next frame makes them again.
    void deleteGL();

private:
    GenerateGLCanvasTileTextures* generatorFor(Canvas* canvas);
    template <class Queue>
    void queueChange(Canvas* canvas, Queue&& queue, bool repaint = true);

    QOpenGLContext* m_canvasContext;
    QWorkspaceWidget* m_workspace;
    QPointer<QObject> m_canvasViewWidget;
    QWidget* m_stageViewWidget = nullptr;
    QOpenGLContext* m_stageContext = nullptr;
    std::map<std::string, std::unique_ptr<CanvasGLSettings>> m_settings;
    std::shared_ptr<DrawGLCanvas> m_drawGLCanvas;
    std::shared_ptr<GenerateGLCanvasTileTextures> m_tileTextureGenerator;
    std::map<std::string, std::shared_ptr<DrawGLCanvas>> m_splitDrawGLCanvases;
    std::map<std::string, std::shared_ptr<GenerateGLCanvasTileTextures>> m_splitTileTextureGenerators;
    CanvasGLSettings m_stageCanvasSettings;
    unsigned m_backgroundOverlayTexture = 0;
    unsigned m_foregroundOverlayTexture = 0;
    int m_repaintHolds = 0;
    bool m_repaintHeld = false;
};
