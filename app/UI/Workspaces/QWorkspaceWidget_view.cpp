// The workspace's side of keeping the views in step with the document: tile
// and layer notices queue uploads, the views repaint and refresh, previews
// and stage layers are made on the GUI thread for worker threads, and the
// application's change notices reach the views.
#include "Application.h"
#include "Canvas.h"
#include "DrawGLCanvas.h"
#include "Layer.h"
#include "Panel.h"
#include "QCanvasGLWidget.h"
#include "QCanvasViewWidget.h"
#include "QStageGLWidget.h"
#include "StageLayerPixels.h"
#include "QStageViewWidget.h"
#include "QWorkspaceWidget.h"
#include "QuillCoreStreams.h"
#include "Stage.h"
#include "UI/Colors/QCurrentColorSwatchWidget.h"
#include "UI/Colors/QQuickColorSwatchesWidget.h"
#include "UI/Palettes/QBrushQuickPresetsFrame.h"
#include "UI/Workspaces/QCanvasToolbarWidget.h"
#include "UI/Workspaces/QWorkspaceCentralWidget.h"
#include "UI/Workspaces/QWorkspaceToolbarWidget.h"
#include "WorkspaceGL.h"
#include "ThreadHandOff.h"
#include <QCoreApplication>
#include <QCursor>
#include <QThread>
#include <QWindow>
#include <ostream>

namespace {

// A widget lives on the GUI thread, so for widgets this asks whether the caller may touch them and
// the GL state.
bool onThreadOf(const QObject* object) { return QThread::currentThread() == object->thread(); }

} // namespace

// The preview measures 50 by 30 logical pixels, scaled to the screen and cut to whole pixels: a
// ratio of 1.5 gives 75 by 45, and 1.25 gives 62 by 37.
bool QWorkspaceWidget::generateLayerPreview(std::shared_ptr<Layer>& layer) {
    const double ratio = devicePixelRatioF();
    return Workspace::generateLayerPreview(layer, int(50 * ratio), int(30 * ratio), float(ratio));
}

// Draws the stage into the stage layer of the panel's own canvas, as setViewportMode does when an
// edited stage is left for the canvas view. A call from another thread draws nothing; worker
// threads come through generatePanelStageLayerSlot, which also names the target layer.
bool QWorkspaceWidget::generatePanelStageLayer(std::shared_ptr<Panel>& panel) {
    if (!m_workspaceGL || !onThreadOf(this) || Application::currentIsImageProduct() || !panel) return false;
    Canvas* canvas = panel->canvas(true);
    Stage* stage = panel->stage(true);
    if (!canvas || !stage) return false;
    renderStageLayer(panel, canvas->getStageLayer());
    // Callers never learn whether a layer was drawn: they go on alike.
    return false;
}

// The common path for drawing a stage layer. It does not check the thread itself, so callers must
// already be on the GUI thread. False means that a part was missing or that generateStageLayer
// reported failure.
bool QWorkspaceWidget::renderStageLayer(const std::shared_ptr<Panel>& panel, const std::shared_ptr<Layer>& layer) {
    QStageViewWidget* view = m_workspaceGL ? m_workspaceGL->stageViewWidget() : nullptr;
    if (!view || !panel || !layer) return false;
    // This comes first because stageFrameWindow creates the native window if needed, and
    // updateStageElements then binds the GL context to that same window.
    if (QStageGLWidget* primary = stageFrameWindow()) primary->initializeDataFiles();
    updateStageElements(panel, false);
    m_workspaceGL->beforeGenerateStageLayer();
    return m_workspaceGL->generateStageLayer(panel, layer);
}

void QWorkspaceWidget::generateLayerPreviewSlot(std::shared_ptr<Layer>* layer) {
    // Built ahead of the null checks so that its destructor runs on every way out, early returns
    // included. The two panel slots below do the same.
    threadorder::Answer answer(m_semaphore);
    if (!layer || !*layer) return;
    if (out) *out << "QWorkspaceWidget::generateLayerPreviewSlot " << (*layer)->label() << std::endl;
    generateLayerPreview(*layer);
}

void QWorkspaceWidget::generatePanelPreviewSlot(std::shared_ptr<Panel>* panel) {
    threadorder::Answer answer(m_semaphore);
    if (!panel || !*panel) return;
    if (out) *out << "QWorkspaceWidget::generatePanelPreviewSlot " << (*panel)->name() << std::endl;
    if (m_workspaceGL) m_workspaceGL->generatePanelPreview(*panel, false);
}

// The worker in generateStageLayers waits while this runs. Without a layer nothing is drawn, yet
// the views still refresh; without a stage it ends before both.
void QWorkspaceWidget::generatePanelStageLayerSlot(std::shared_ptr<Panel>* panel, std::shared_ptr<Layer>* layer) {
    threadorder::Answer answer(m_semaphore);
    if (Application::currentIsImageProduct() || !panel || !*panel) return;
    if (out)
        *out << "QWorkspaceWidget::generatePanelStageLayerSlot " << (*panel)->name() << " "
             << (layer && *layer ? (*layer)->label() : std::string()) << std::endl;
    Stage* stage = (*panel)->stage(true);
    if (!m_workspaceGL || !stage) return;
    if (layer && *layer) renderStageLayer(*panel, *layer);
    refresh();
}

QStageGLWidget* QWorkspaceWidget::stageFrameWindow() {
    QStageViewWidget* view = m_workspaceGL ? m_workspaceGL->stageViewWidget() : nullptr;
    QStageGLWidget* primary = view ? view->primaryGLWidget() : nullptr;
    // A stage view never shown has no native window to draw with yet.
    if (primary && !primary->handle()) primary->create();
    return primary;
}

// Repaints whichever view the mode shows, and nothing on the welcome page. Calls from other
// threads are dropped, not queued.
void QWorkspaceWidget::updateGL() {
    if (!m_workspaceGL || !onThreadOf(this)) return;
    if (m_viewportMode == 1) m_workspaceGL->updateGL();
    // The views alone: repainting this widget would repaint every docked
    // palette with it.
    if (m_viewportMode == 2)
        if (QStageViewWidget* stage = m_workspaceGL->stageViewWidget()) stage->updateGL();
}

// In canvas mode the masks are marked and the renderers refreshed before the repaint, so the
// repaint shows the new state. The flag is inverted on its way: refresh() passes true, and
// refreshRenderers gets false. In the other modes only the repaint remains.
void QWorkspaceWidget::updateViewport(bool refreshOnly) {
    if (!m_workspaceGL) return;
    QCanvasViewWidget* view = m_workspaceGL->canvasViewWidget();
    if (m_viewportMode == 1 && view && view->canvasGLWidget()) {
        view->canvasGLWidget()->setMasksNeedRebuild(std::string());
        m_workspaceGL->refreshRenderers(!refreshOnly);
    }
    updateGL();
}

void QWorkspaceWidget::updateCanvasTile(Canvas* canvas, int key) { updateCanvasTiles(canvas, {key}); }

void QWorkspaceWidget::updateCanvasTiles(Canvas* canvas, const std::unordered_set<int>& keys) {
    // Worker threads may report tiles too; widgets and renderers are the GUI
    // thread's, so the notice goes there.
    if (QThread::currentThread() != thread()) {
        // The keys are copied into the queued call, since the caller's set may be gone when it
        // runs, but the canvas goes as a bare pointer and must still exist then. The worker does
        // not wait. The second entry is on the GUI thread, so it passes the check and uploads.
        QMetaObject::invokeMethod(
            this, [this, canvas, keys] { updateCanvasTiles(canvas, keys); }, Qt::QueuedConnection);
        return;
    }
    if (m_workspaceGL) m_workspaceGL->updateCanvasTiles(canvas, keys);
}

// Unlike the tile notice, this one and updateCanvasAll go straight on in the caller's thread.
void QWorkspaceWidget::updateCanvasLayer(Canvas* canvas, std::shared_ptr<Layer> layer) {
    if (m_workspaceGL) m_workspaceGL->updateCanvasLayer(canvas, layer);
}

void QWorkspaceWidget::updateCanvasAll(Canvas* canvas) {
    if (m_workspaceGL) m_workspaceGL->updateCanvasAll(canvas);
}

// Widgets are updated first, then the viewport without asking for a full renderer refresh.
void QWorkspaceWidget::refresh() {
    updateUI();
    updateViewport(true);
}

void QWorkspaceWidget::updateProject() { refresh(); }
void QWorkspaceWidget::updateCanvas() { refresh(); }
void QWorkspaceWidget::updateCurrentLayer() { refresh(); }
void QWorkspaceWidget::updateStage() { refresh(); }

void QWorkspaceWidget::updateStageSelection() {
    updateUI();
    // The stage views take in the new selection before the repaint below.
    if (m_viewportMode == 2 && !Application::currentIsImageProduct())
        if (QStageViewWidget* stage = m_workspaceGL ? m_workspaceGL->stageViewWidget() : nullptr)
            stage->updateStageViews();
    updateViewport(true);
}

namespace {

QCanvasToolbarWidget* canvasToolbarOf(QWorkspaceToolbarWidget* toolbar) {
    // A missing toolbar or one of another type gives null, and the callers then skip their update.
    return toolbar ? qobject_cast<QCanvasToolbarWidget*>(toolbar->canvasToolbar()) : nullptr;
}

} // namespace

void QWorkspaceWidget::updateColor() {
    if (m_viewportMode != 1) return;
    if (QCanvasToolbarWidget* bar = canvasToolbarOf(m_toolbar)) bar->currentColorSwatchWidget()->updateColor();
}

void QWorkspaceWidget::updateTools() {
    if (m_viewportMode != 1) return;
    if (QCanvasToolbarWidget* bar = canvasToolbarOf(m_toolbar)) {
        bar->currentColorSwatchWidget()->updateColor();
        bar->quickColorSwatchesWidget()->updateSwatches();
        bar->brushQuickPresetsFrame()->update();
    }
    if (!m_workspaceGL) return;
    QCanvasViewWidget* view = m_workspaceGL->canvasViewWidget();
    QCanvasGLWidget* gl = view ? view->canvasGLWidget() : nullptr;
    // A tool change shows its cursor at once when the pointer is over the view.
    if (gl && view->rect().contains(view->mapFromGlobal(QCursor::pos()))) gl->updateToolCursor();
}

// Shows the central area and applies the current mode again, whichever it is. With force a second
// pass follows, with events processed in between, so that window changes from the first pass take
// effect before the view is activated and drawn.
void QWorkspaceWidget::showCanvasView(bool force) {
    if (m_centralWidget) m_centralWidget->show();
    // The mode does not change here, so without the true setViewportMode would return early and
    // leave the views as they are.
    setViewportMode(m_viewportMode, true);
    updateViewport(false);
    if (!force || !m_workspaceGL) return;
    QCanvasViewWidget* view = m_workspaceGL->canvasViewWidget();
    QCanvasGLWidget* gl = view ? view->canvasGLWidget() : nullptr;
    QCoreApplication::processEvents();
    auto activate = [&] {
        if (gl) {
            gl->requestActivate();
            gl->requestUpdate();
        }
        if (view) view->update();
    };
    activate();
    // Marked before the second pass so that the drawing it triggers does not reuse the old canvas
    // picture.
    if (m_workspaceGL->drawGLCanvas()) m_workspaceGL->drawGLCanvas()->setNeedsRefresh();
    setViewportMode(m_viewportMode, true);
    updateViewport(false);
    QCoreApplication::processEvents();
    if (gl) {
        gl->refreshHover();
        gl->updateGL();
        gl->raise();
    }
    // Activation is asked for again because the view has just been redrawn and raised.
    activate();
    QCoreApplication::processEvents();
}
