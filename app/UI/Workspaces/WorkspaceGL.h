#pragma once
#include "CanvasGLSettings.h"
#include "StageLayerPixels.h"
#include "StageViewGL.h"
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
class SimpleImage;
class MessagePresenter;
class OpenGLOffscreenTextureBuffer;
class QCanvasViewWidget;
class QGLContextPlus;
class QOpenGLContext;
class QStageViewWidget;
class StageLumenbaseApp;
namespace G3D {
class RenderDevice;
}
class QWidget;
class QWorkspaceWidget;

// The GL side of the workspace as far as the canvas view needs it: the
// canvas context, the view settings per workspace layout, the shared canvas
// renderer and tile textures of the single view and those of the split
// panes. It routes the workspace's tile notices to the tile textures so no
// stale tile stays on screen.
class WorkspaceGL {
public:
    // `graphicsAdapter`: the kind the start-up driver check found (5 when none ran).
    WorkspaceGL(QOpenGLContext* canvasContext, QWorkspaceWidget* workspace, int graphicsAdapter = 5);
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
    // The stage side: the OpenGL 2.1 compatibility context, its render
    // device and the stage view with its four panes. Made once by
    // buildStageView; null before, and the stage's GL paths skip while they are.
    // `shareContext` (may be null) shares its GL objects with the new context.
    bool buildStageView(QWidget* parent, MessagePresenter& presenter, QOpenGLContext* shareContext = nullptr);
    // Sets up the panes' GL and logs whether the stage context is current
    // on the first pane's window.
    void initializeStageView();
    // Draws with a stage view, context and device made and kept by the
    // caller (a test's, or a window's that outlives this object) in place
    // of building its own: one stage context serves the process.
    void adoptStageView(QGLContextPlus* context, std::shared_ptr<G3D::RenderDevice> device, QStageViewWidget* view);
    QStageViewWidget* stageViewWidget() const;
    QGLContextPlus* stageGLContext() const { return m_stageContextInUse; }
    const std::shared_ptr<G3D::RenderDevice>& stageDevice() const { return m_stageDevice; }
    // The stage renderer the panes share; null without the stage view.
    std::shared_ptr<StageLumenbaseApp> stageApp() const;

    // Shared by the stage views: the stage renderer fills it each frame for
    // the guides and overlays; the stage toolbar flips its grids.
    CanvasGLSettings& stageCanvasSettings() { return m_stageCanvasSettings; }
    // The canvas layers drawn behind and in front of the stage views, as
    // GL texture names of the stage context; 0 while none exists.
    unsigned canvasBackgroundOverlayTexture() const { return m_backgroundOverlayTexture; }
    unsigned canvasForegroundOverlayTexture() const { return m_foregroundOverlayTexture; }
    // The panel's visible layers below its stage layer and those above it,
    // each composited over (0, 0)-(width, height) into one texture; a list
    // without layers leaves its texture 0. Loads the panel's canvas.
    void generateCanvasStageOverlays(std::shared_ptr<Panel> panel, int width, int height);
    // Deletes both textures.
    void clearCanvasStageOverlays();

    // Renders the panel's stage through its panel camera into `stageLayer`,
    // at the canvas's size: the High Quality picture, its alpha the drawn
    // area with softened edges. The panel is marked changed only when the
    // layer's pixels changed. False without the panel, its stage in memory,
    // the stage's scene or the stage view; the stage is never loaded here.
    bool generateStageLayer(std::shared_ptr<Panel> panel, std::shared_ptr<Layer> stageLayer);
    // The same picture into a new RGBA image (rows from the top) of width x
    // height, each raised to a multiple of 4; null where generateStageLayer
    // gives false.
    std::shared_ptr<SimpleImage> generateStageImage(std::shared_ptr<Panel> panel, int width, int height);
    // Its two halves, both on the GUI thread. The render, in the stage
    // context; false (and an empty frame) where generateStageLayer gives
    // false.
    bool renderStageLayerFrame(const std::shared_ptr<Panel>& panel, StageLayerPixels::Frame& frame);
    // The rest: the coverage into the alpha, the layer written when it
    // changed, its thumbnail, its tile notice and the panel preview.
    bool finishStageLayer(const std::shared_ptr<Panel>& panel, const std::shared_ptr<Layer>& stageLayer,
                          StageLayerPixels::Frame& frame);
    // Called by the mode switches before they render a stage layer.
    void beforeGenerateStageLayer() {}

    // Renders the panel's preview picture; false when nothing was rendered.
    bool generatePanelPreview(std::shared_ptr<Panel> panel, bool rebuildTiles);

    // Tile notices of the workspace: queue what changed for upload (the
    // view's textures while its renderer exists, and those of the split
    // pane showing `canvas`) for the next paint. A group layer
    // queues itself and everything below it; a whole canvas also drops the
    // textures in the storyboard product.
    void updateCanvasTiles(Canvas* canvas, const std::unordered_set<int>& keys);
    void updateCanvasLayer(Canvas* canvas, const std::shared_ptr<Layer>& layer);
    void updateCanvasAll(Canvas* canvas);
    void updateGL();
    // Every canvas renderer draws afresh at its next frame; with
    // `rebuildTiles` every tile texture is made again too.
    void refreshRenderers(bool rebuildTiles);

    // Frees the GL objects of the view and the shared renderers while the
    // context still exists; the next frame makes them again.
    void deleteGL();

private:
    GenerateGLCanvasTileTextures* generatorFor(Canvas* canvas);
    template <class Queue>
    void queueChange(Canvas* canvas, Queue&& queue);

    QOpenGLContext* m_canvasContext;
    QWorkspaceWidget* m_workspace;
    QPointer<QObject> m_canvasViewWidget;
    // Declared before the view, so the view goes first.
    std::unique_ptr<QGLContextPlus> m_stageContext;
    QGLContextPlus* m_stageContextInUse = nullptr;
    bool m_ownsStageView = false;
    std::shared_ptr<G3D::RenderDevice> m_stageDevice;
    QPointer<QObject> m_stageViewWidget;
    StageViewGL::LayerTarget m_layerTarget, m_imageTarget;
    bool renderStageLayer(const std::shared_ptr<Panel>& panel, StageLayerPixels::Frame& frame, int imageWidth = 0,
                          int imageHeight = 0);
    std::map<std::string, std::unique_ptr<CanvasGLSettings>> m_settings;
    std::shared_ptr<DrawGLCanvas> m_drawGLCanvas;
    std::shared_ptr<GenerateGLCanvasTileTextures> m_tileTextureGenerator;
    std::map<std::string, std::shared_ptr<DrawGLCanvas>> m_splitDrawGLCanvases;
    std::map<std::string, std::shared_ptr<GenerateGLCanvasTileTextures>> m_splitTileTextureGenerators;
    CanvasGLSettings m_stageCanvasSettings;
    unsigned m_backgroundOverlayTexture = 0;
    unsigned m_foregroundOverlayTexture = 0;
    // The panel preview's target and view settings, kept between previews.
    std::unique_ptr<OpenGLOffscreenTextureBuffer> m_previewTextureBuffer;
    CanvasGLSettings m_offscreenSettings;
};
