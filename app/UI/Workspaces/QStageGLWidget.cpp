/*
 * Shows the stage in one 3D pane and turns pointer, wheel, key and drop input into selections,
 * transforms and camera moves. A press decides what the drag will be and notes it in m_manipMode
 * or the navigation modes; moves carry it on and the release finishes it. Edits and finished panel
 * camera navigations run as commands on the host, while other view cameras are changed directly.
 * GL work happens inside a StageContextScope after initializeGL has succeeded. The render device
 * is shared with other panes, so its size and the stage app's scene are set again for every frame.
 */
#include "QStageGLWidget.h"
#include "Application.h"
#include "ApplicationPreferences.h"
#include "G3D/System.h"
#include "GLG3D/Camera.h"
#include "GLG3D/RenderDevice.h"
#include "GLG3D/Scene.h"
#include "GLG3D/Surface.h"
#include "GLG3D/Texture.h"
#include "PanelCameraTransformCommand.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectDefaults.h"
#include "ProgressWorkspace.h"
#include "QGLContextPlus.h"
#include "QStageViewWidget.h"
#include "QWorkspaceWidget.h"
#include "QuillCoreStreams.h"
#include "Viewport/TransformManipulator.h"
#include "WinPointerEventHandler.h"
#include "WinTabEventHandler.h"
#include "SetStagePanelCameraScrollValuCommand.h"
#include "Shellkit.h"
#include "Stage.h"
#include "UI/QMessageBoxPresenter.h"
#include "UI/QStageCameraFocalLengthMenu.h"
#include "UI/Palettes/Stage/StagePaletteContext.h"
#include "StageCameraNavigation.h"
#include "StageContextScope.h"
#include "StageEntryCamera.h"
#include "StagePreferences.h"
#include "StageViewGL.h"
#include "StageDeleteCommands.h"
#include "StageToolsSettings.h"
#include "StageTransformCommands.h"
#include "StageViewRules.h"
#include "QWorkspaceMenuBar.h"
#include "Viewport/StageLumenbaseApp.h"
#include "DrawGL2StageGuidesOverlays.h"
#include "DrawGL2StageViewOverlays.h"
#include "Viewport/StageRenderRules.h"
#include "Workspace.h"
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QMimeData>
#include <QKeyEvent>
#include <QWheelEvent>
#include <cmath>
#include <ostream>

namespace {

const G3D::Vector3 Y(0, 1, 0);

// Where the panel camera stood when a navigation began: one for the
// program, so a navigation in several strokes commits as one step.
// The rotation is kept as the entry stores it, so putting it back is exact.
struct NavigationStart {
    G3D::Vector3 lookAt, translation, rotation;
};
NavigationStart& navigationStart() {
    // Built at the first call and shared by all panes, so a navigation begun in one pane and a
    // later one in another use the same record.
    static NavigationStart start;
    return start;
}

Application* app() { return Application::current(); }

// Null without an application or its preferences. Callers then use their own default: touch input
// is off, the wheel zooms, and the navigation multiplier is 1.0.
const StagePreferences* stagePreferences() {
    const Application* app = Application::current();
    return app && app->preferences() ? app->preferences()->stage().get() : nullptr;
}

} // namespace

// The workspace serves both as host and as keeper of the auto-save timer. The pane does not own
// it, and it may be null, which is why later uses of either pointer are tested first.
QStageGLWidget::QStageGLWidget(QOpenGLContext* stageContext, std::shared_ptr<StageLumenbaseApp> stageApp,
                               std::shared_ptr<StageManipulators> manipulators,
                               std::shared_ptr<G3D::RenderDevice> renderDevice, QWidget* parent,
                               QWorkspaceWidget* workspace)
    : QBaseGLWidget(stageContext, parent, workspace, std::move(renderDevice)), m_host(workspace), m_autoSave(workspace),
      m_stageApp(std::move(stageApp)), m_manipulators(std::move(manipulators)) {
    setObjectName("QStageGLWidget");
    m_focalLengthMenu = std::make_unique<QStageCameraFocalLengthMenu>(nullptr, StagePaletteContext(app()));
    m_ownPresenter = std::make_unique<QMessageBoxPresenter>();
    m_presenter = m_ownPresenter.get();
}

QStageGLWidget::~QStageGLWidget() {
    // A pane destroyed in the middle of a press would otherwise leave the auto-save timer paused.
    continueAutoSave();
    // GL names without their context would be wrong to free now; the
    // texture goes with the context.
    m_doubling.image.reset();
}

void QStageGLWidget::setHost(Workspace* host, ProgressWorkspace* autoSave) {
    m_host = host;
    m_autoSave = autoSave;
}

std::shared_ptr<Panel> QStageGLWidget::currentPanel() const { return m_host ? m_host->panel() : nullptr; }

Stage* QStageGLWidget::loadedStage() const {
    // Null without a host, a panel or a loaded stage. Asking the panel for stage(true) directly,
    // as the wheel, key and fit code does, leaves out the stageLoaded() test.
    const std::shared_ptr<Panel> panel = currentPanel();
    return panel && panel->stageLoaded() ? panel->stage(true) : nullptr;
}

// ---- Cameras --------------------------------------------------------------------------

std::shared_ptr<StageEntryCamera> QStageGLWidget::viewCamera() const {
    // Looked up afresh at each call, so a change of panel or stage is followed at once. Callers
    // must expect null, both without a loaded stage and for an unknown camera type.
    Stage* stage = loadedStage();
    if (!stage) return nullptr;
    switch (m_viewCameraType) {
        case StageCameraPanel: return stage->panelCamera();
        case StageCameraEdit: return stage->editCamera();
        case StageCameraLeft: return stage->leftCamera();
        case StageCameraTop: return stage->topCamera();
        case StageCameraFront: return stage->frontCamera();
        default: return nullptr;
    }
}

void QStageGLWidget::setDrawOverlaysDirty(bool dirty) {
    if (const std::shared_ptr<DrawGL2StageGuidesOverlays> guides = m_stageApp ? m_stageApp->guidesOverlays() : nullptr)
        guides->setDrawOverlaysDirty(dirty);
}

void QStageGLWidget::setViewCamera(int type) {
    m_viewCameraType = type;
    // This may hand over null while no stage is loaded; renderStage sets the camera again before
    // it draws.
    if (m_stageApp) m_stageApp->setCamera(viewCamera());
}

// Compares the camera object, not the pane's view type. The answer decides whether a placement is
// run as a command or applied directly.
bool QStageGLWidget::isPanelCamera(const std::shared_ptr<StageEntryCamera>& camera) const {
    Stage* stage = loadedStage();
    return camera && stage && stage->panelCamera() == camera;
}

// ---- Sizes and positions ----------------------------------------------------------------

QSize QStageGLWidget::deviceSize() const {
    // Logical size times the pixel ratio, rounded down: 801 wide at ratio 1.25 is 1001.25 and
    // gives 1001 device pixels.
    const double ratio = devicePixelRatio();
    return QSize(int(std::floor(ratio * width())), int(std::floor(ratio * height())));
}

int QStageGLWidget::viewportWidth() const {
    return StageViewRules::renderSize(width(), devicePixelRatio(), isPixelDoubling());
}

int QStageGLWidget::viewportHeight() const {
    return StageViewRules::renderSize(height(), devicePixelRatio(), isPixelDoubling());
}

// With pixel doubling on, pointer positions are halved to suit the smaller picture: (300, 200)
// becomes (150, 100). The press and previous positions are treated alike, so differences between
// the three stay in one unit; mixing them with raw input positions would be off by a factor of
// two.
G3D::Vector2 QStageGLWidget::currentMousePos() const {
    const G3D::Vector2& p = input()->curentMousePos();
    return isPixelDoubling() ? p / 2.0f : p;
}

G3D::Vector2 QStageGLWidget::pressMousePos() const {
    const G3D::Vector2& p = input()->pressMousePos();
    return isPixelDoubling() ? p / 2.0f : p;
}

G3D::Vector2 QStageGLWidget::previousMousePos() const {
    const G3D::Vector2& p = input()->prevMousePos();
    return isPixelDoubling() ? p / 2.0f : p;
}

float QStageGLWidget::screenDevicePixelRatio() const {
    // The window's own screen comes first, then the primary one, and 1 when there is no screen at
    // all.
    if (QScreen* s = screen()) return float(s->devicePixelRatio());
    if (QScreen* s = QGuiApplication::primaryScreen()) return float(s->devicePixelRatio());
    return 1.0f;
}

std::shared_ptr<G3D::Texture> QStageGLWidget::pixelDoublingTexture() const { return m_doubling.image; }

// ---- GL life cycle --------------------------------------------------------------------------

void QStageGLWidget::initializeDataFiles() {
    // Called from the set-up, resize and show paths, whichever comes first. G3D has to know its
    // data folder before the device is initialised, and mouseMoveEvent ignores moves until this
    // has run.
    if (m_dataFilesInitialised) return;
    std::string resources;
    Shellkit::getResourcePath(resources);
    G3D::System::setAppDataDir(resources);
    m_dataFilesInitialised = true;
}

void QStageGLWidget::initializeGL() {
    // Cheap to call before each paint. The flag is set at the very end, so an attempt that found
    // no current context or could not load the GL functions is tried again next time.
    if (m_glInitialised) return;
    *out << "-QStageGLWidget initializeGL-" << std::endl;
    initializeDataFiles();
    initializeGLCompatibility();
    StageContextScope gl(context(), this);
    QOpenGLContext* c = context();
    *out << "makeCurrent " << int(gl.current()) << " " << int(c && c->isValid()) << " " << int(c && c->isOpenGLES())
         << std::endl;
    if (!gl.current()) return;
    *out << "format " << c->format().majorVersion() << " " << c->format().minorVersion() << std::endl;
    *out << "surface " << static_cast<const void*>(this) << std::endl;
    std::string log;
    const bool glew = StageViewGL::initialize(log);
    *out << log << std::endl;
    if (!glew) return;
    G3D::RenderDevice* rd = stageRenderDevice();
    const QSize size = deviceSize();
    // The device is shared, so the first pane to get here initialises it. The lower bound of 8
    // covers a window that has no size yet: 0 by 0 starts the device at 8 by 8.
    if (rd && !rd->initialized()) rd->init(std::max(size.width(), 8), std::max(size.height(), 8));
    if (m_stageApp && rd) m_stageApp->initializeGL(rd);
    m_glInitialised = true;
}

void QStageGLWidget::deleteGL() {
    *out << "QStageGLWidget::deleteGL " << objectName().toStdString() << std::endl;
    {
        StageContextScope gl(context(), this);
        // The target's GL names can be freed only while their context is current; otherwise they
        // are left alone.
        if (gl.current()) StageViewGL::releaseTarget(m_doubling);
    }
    // Cleared so that the next paint or resize of a visible pane sets GL up again.
    m_glInitialised = false;
    if (m_stageApp) m_stageApp->deleteGL();
    deleteGLCompatibility();
}

void QStageGLWidget::resizeEvent(QResizeEvent* e) {
    *out << "QStageGLWidget::resizeEvent " << std::endl;
    initializeDataFiles();
    e->accept();
    // QGLWindow's handler calls the virtual resizeGL, so this ends in the resizeGL below with the
    // window's current size.
    QGLWindow::resizeEvent(e);
}

void QStageGLWidget::resizeGL(int w, int h) {
    if (!isVisible()) return;
    initializeGL();
    {
        StageContextScope gl(context(), this);
        const QSize native = deviceSize();
        *out << "QStageGLWidget::resizeGLAdjusted " << int(gl.current()) << " " << w << " " << h << " "
             << native.width() << " " << native.height() << " " << devicePixelRatio() << std::endl;
        if (gl.current()) fitDeviceToWindow();
    }
    QBaseGLWidget::resizeGL(w, h);
}

void QStageGLWidget::fitDeviceToWindow() {
    G3D::RenderDevice* rd = stageRenderDevice();
    // Needs the context current, which both callers see to. It does nothing before the device is
    // initialised.
    if (!rd || !m_stageApp || !rd->initialized()) return;
    const QSize size = deviceSize();
    const bool doubling = isPixelDoubling();
    m_stageApp->resize(rd, size.width(), size.height(), doubling);
    // The panes share the device: each frame draws at its own pane's size.
    const StageRenderRules::TargetSize target =
        StageRenderRules::stageTargetSize(size.width(), size.height(), doubling);
    // The comparison spares a resize when the last pane drawn had the same target size.
    if (rd->width() != target.width || rd->height() != target.height) rd->resize(target.width, target.height);
}

void QStageGLWidget::refreshSize() {
    resizeGL(width(), height());
    updateGL();
}

void QStageGLWidget::exposeEvent(QExposeEvent*) { updateGL(); }

void QStageGLWidget::showEvent(QShowEvent* e) {
    *out << "QStageGLWidget::showEvent" << std::endl;
    initializeDataFiles();
    updateGL();
    QBaseGLWidget::showEvent(e);
}

void QStageGLWidget::hideEvent(QHideEvent* e) {
    // A drag that the hide cut short never sees its release.
    continueAutoSave();
    QBaseGLWidget::hideEvent(e);
}

void QStageGLWidget::focusOutEvent(QFocusEvent* e) {
    continueAutoSave();
    QBaseGLWidget::focusOutEvent(e);
}

void QStageGLWidget::enterEvent(QEnterEvent* e) {
    // While the pointer is outside, renderStage brings the active pane's handles in line with the
    // selection. Entering and leaving therefore both repaint.
    m_pointerInside = true;
    updateGL();
    QBaseGLWidget::enterEvent(e);
}

void QStageGLWidget::leaveEvent(QEvent* e) {
    m_pointerInside = false;
    updateGL();
    QBaseGLWidget::leaveEvent(e);
}

// Drag events are acted on here and still reach the base class, since each case breaks instead of
// returning.
bool QStageGLWidget::event(QEvent* e) {
    switch (e->type()) {
        case QEvent::DragEnter: {
            *out << "SQdragEnterEvent" << std::endl;
            auto* drag = static_cast<QDragEnterEvent*>(e);
            if (acceptsDrop(drag->mimeData())) drag->acceptProposedAction();
            break;
        }
        case QEvent::DragMove: {
            *out << "SQdragMoveEvent" << std::endl;
            auto* drag = static_cast<QDragMoveEvent*>(e);
            if (acceptsDrop(drag->mimeData())) {
                m_dropHighlight = true;
                m_dropRect = QRect();
                refreshViewport();
                drag->setDropAction(Qt::MoveAction);
            }
            break;
        }
        case QEvent::DragLeave:
            *out << "SQdragLeaveEvent" << std::endl;
            m_dropHighlight = false;
            m_dropRect = QRect();
            refreshViewport();
            break;
        case QEvent::Drop: {
            *out << "SQdropEvent" << std::endl;
            auto* drop = static_cast<QDropEvent*>(e);
            // Cleared before the refresh, so the highlight is gone by the time the dropped
            // geometry is added.
            m_dropHighlight = false;
            refreshViewport();
            if (acceptsDrop(drop->mimeData())) {
                drop->acceptProposedAction();
                // acceptProposedAction sets the drop action to the proposed one, so the move has
                // to be set after it to last.
                drop->setDropAction(Qt::MoveAction);
                dropGeometry(drop->mimeData());
            }
            break;
        }
        default: break;
    }
    return QBaseGLWidget::event(e);
}

// ---- Painting ---------------------------------------------------------------------------------

void QStageGLWidget::paintGL() {
    if (!isVisible()) return;
    initializeGL();
    {
        StageContextScope gl(context(), this);
        if (gl.current()) {
            renderStage();
            if (m_grabInto) {
                const QSize size = deviceSize();
                // Read before the swap below, after which the back buffer's content is undefined.
                // GL delivers the bottom row first, hence the flip. The flipped image also has
                // pixels of its own, so it outlives this vector.
                const std::vector<std::uint8_t> pixels = StageViewGL::readBackBuffer(size.width(), size.height());
                *m_grabInto =
                    QImage(pixels.data(), size.width(), size.height(), size.width() * 4, QImage::Format_RGBA8888)
                        .mirrored();
            }
        }
    }
    // Called after the scope has closed: it makes the context current by itself, swaps the buffers
    // and releases the context.
    QGLWindow::paintGL();
    ++m_frames;
}

QImage QStageGLWidget::grabFrame() {
    QImage image;
    // paintGL runs to its end inside this call, and the pointer is cleared afterwards so that a
    // later paint cannot write to an image that is gone. A hidden pane, or one whose context
    // cannot be made current, gives back a null image.
    m_grabInto = &image;
    paintGL();
    m_grabInto = nullptr;
    return image;
}

void QStageGLWidget::renderStage() {
    if (!isVisible()) return;
    // While the workspace is changing, neither the panel nor its stage is looked at.
    if (workspaceChanging()) {
        paintEmptyGLCompatibility();
        return;
    }
    // Stops a repaint that is set off from within this one. The flag is lowered on the last line,
    // so a new return added in between must lower it too, or the pane would never draw again.
    if (m_paintInProgress) return;
    m_paintInProgress = true;
    G3D::RenderDevice* rd = stageRenderDevice();
    const std::shared_ptr<Panel> panel = currentPanel();
    Stage* stage = loadedStage();
    const std::shared_ptr<StageEntryCamera> camera = viewCamera();
    // Without the program's workspace (a pane on its own) the pane shows the stage.
    const QWorkspaceWidget* ws = workspace();
    if (!ws || ws->viewportMode() == 2) {
        const int tool = currentTool();
        TransformManipulator* manip = transformManipulator();
        if (manip) {
            // Tools 2, 5 and 6 show the move handles, 3 the rotation and 4 the scaling ones;
            // another tool, such as 1 or 7, switches all three off.
            manip->setTranslateMode(tool == 2 || tool == 5 || tool == 6);
            manip->setRotateMode(tool == 3);
            manip->setScaleMode(tool == 4);
        }
        // The active pane follows the selection while the pointer is
        // elsewhere; under the pointer the moves keep the handles' hover,
        // and a held button keeps a pending selection pending.
        if (stage && isActiveView() && !m_pointerInside && !input()->mouseLeft()) {
            updateTransformManipulator();
        } else if (stage && manip && stage->stageEntriesSelected().empty()) {
            // An emptied selection still ends a drag, which would otherwise
            // leave the entity shown off its entry.
            if (manip->dragging()) dropManipulatorDrag(*manip);
            manip->setActive(false);
        }
    }
    if (rd && rd->initialized() && m_stageApp && stage && stage->scene() && camera && camera->camera()) {
        fitDeviceToWindow();
        const bool doubling = isPixelDoubling();
        const int w0 = viewportWidth(), h0 = viewportHeight();
        if (doubling) {
            const int w = StageViewRules::paddedSize(w0), h = StageViewRules::paddedSize(h0);
            *out << "pixelDoubling " << w0 << " " << w0 % 4 << " " << h0 << " " << h0 % 4 << std::endl;
            if (!StageViewGL::makeTarget(m_doubling, w, h))
                *out << "QStageGLWidget: the pixel-doubling target is incomplete" << std::endl;
        }
        Application* app = Application::current();
        // The stage app comes from outside and may serve several panes, so it is given the window,
        // panel, scene and camera for each frame. Leaving one out could draw with another pane's
        // value.
        m_stageApp->setGLWindow(this);
        m_stageApp->setProject(app ? app->project() : nullptr);
        m_stageApp->setPanel(panel);
        m_stageApp->setScene(stage->scene());
        m_stageApp->setCamera(camera);
        G3D::Array<std::shared_ptr<G3D::Surface>> surfaces;
        stage->scene()->onPose(surfaces);
        // Drawing the nearest surfaces first lets the depth test reject hidden pixels early. The
        // order holds for this camera's direction, so it is made anew in each frame.
        G3D::Surface::sortFrontToBack(surfaces, camera->camera()->frame().lookVector());
        // Framebuffer 0 is the window's own. It is set again after drawing, so the shared device
        // does not keep another target for the next pane.
        rd->setHostFramebuffer(0);
        m_stageApp->renderPanelCamera(rd, surfaces);
        if (doubling) drawExposedImage();
        rd->setHostFramebuffer(0);
    } else {
        paintEmptyGLCompatibility();
    }
    // The rubber band lasts for one frame: each drag move sets the flag again before it asks for a
    // refresh.
    m_selectionRectActive = 0;
    if (m_stageApp && app()) {
        // Done after drawing but with the paint flag still up, so a repaint of this pane that
        // these updates cause directly returns early.
        if (m_stageApp->pendingUpdateRequest() == 2) app()->updateCanvas();
        if (m_stageApp->pendingUpdateRequest() == 1) app()->updateProject();
    }
    m_paintInProgress = false;
}

void QStageGLWidget::drawExposedImage() {
    StageViewGL::drawDoubled(m_doubling, viewportWidth(), viewportHeight());
    // The device's mirror of the GL state is told what the quad changed.
    if (G3D::RenderDevice* rd = stageRenderDevice()) rd->resetState();
}

// ---- Refresh ----------------------------------------------------------------------------------------

void QStageGLWidget::refreshViewport() {
    // Whatever the panes were to show soon, this shows now.
    m_panesRefreshPending = false;
    // The host refreshes everything that shows the stage; a pane without one can redraw only
    // itself.
    if (m_host)
        m_host->updateViewport(false);
    else
        updateGL();
}

void QStageGLWidget::refreshPanesSoon() {
    if (m_panesRefreshPending) return;
    m_panesRefreshPending = true;
    // The zero timer fires when the event loop comes round again, so ten moves handled before that
    // cost one redraw. If refreshViewport has run meanwhile, the flag is down and the callback
    // does nothing. Passing this as the context drops the callback when the pane is destroyed.
    QTimer::singleShot(0, this, [this] {
        if (!m_panesRefreshPending) return;
        m_panesRefreshPending = false;
        refreshPanes();
    });
}

void QStageGLWidget::refreshPanes() {
    if (auto* view = qobject_cast<QStageViewWidget*>(hostWidget()))
        view->updateStageViews();
    else
        updateGL();
}

void QStageGLWidget::makeActiveView() {
    if (auto* view = qobject_cast<QStageViewWidget*>(hostWidget())) view->setActiveGLWidget(this);
}

bool QStageGLWidget::isActiveView() const {
    auto* view = qobject_cast<QStageViewWidget*>(hostWidget());
    // A pane outside a stage view counts as active; otherwise its moves and releases would be
    // ignored.
    return !view || view->isActiveGLWidget(const_cast<QStageGLWidget*>(this));
}

void QStageGLWidget::continueAutoSave() {
    // Undoes just a pause made by this pane, and once per pause. Release, hiding, loss of focus
    // and the destructor may therefore all call it, in any order.
    if (!m_autoSavePaused) return;
    m_autoSavePaused = false;
    if (m_autoSave) m_autoSave->continueAutoSaveTimer();
}

void QStageGLWidget::cameraMoved(bool dragging) {
    // A look-at point set without turning reaches the engine camera here.
    if (const std::shared_ptr<StageEntryCamera> camera = viewCamera()) camera->updateEntryFrame();
    if (const std::shared_ptr<Panel> panel = currentPanel()) {
        // A move of any view camera marks the panel as changed, not just one of the panel camera.
        panel->setChangedSinceSave(true);
        panel->setStagePreviewChanged(true);
    }
    // A navigation drag shows in the panes; its release updates the rest.
    if (dragging)
        refreshPanesSoon();
    else
        refreshViewport();
}

// ---- Pointer --------------------------------------------------------------------------------------

void QStageGLWidget::mousePressEvent() {
    if (!isVisible() || !m_stageApp) return;
    const ViewportInputBase& in = *input();
    const G3D::Vector2 p = currentMousePos();
    *out << " QStageGLWidget::mousePressEvent " << objectName().toStdString() << " " << in.mouseLeft() << " "
         << in.mouseMiddle() << " " << in.mouseRight() << " " << p.x << " " << p.y << std::endl;
    // Auto-save waits while a button is down. The flag keeps the press of a second button from
    // pausing the timer twice.
    if (!m_autoSavePaused) {
        m_autoSavePaused = true;
        if (m_autoSave) m_autoSave->pauseAutoSaveTimer();
    }
    // Comes before the press is handled, because moves and releases are ignored in a pane that is
    // not active.
    makeActiveView();
    // A press while the presets are up only closes them.
    if (m_focalLengthMenu && m_focalLengthMenu->isVisible()) {
        m_focalLengthMenu->close();
        return;
    }
    const std::shared_ptr<StageEntryCamera> camera = viewCamera();
    if (!camera) return;
    // With a navigation mode already on, the earlier start is kept, so all strokes up to the
    // commit count from the first one.
    if (isPanelCamera(camera) && m_navOverlayMode == 0 && m_hotkeyNavMode == 0) {
        NavigationStart& start = navigationStart();
        start.lookAt = camera->cameraLookAtPos();
        start.translation = camera->translation();
        start.rotation = camera->rotation();
    }
    if (mousePressOverlay()) return;
    m_selectionRectActive = 0;
    const int tool = currentTool();
    // A press that the handles do not take falls through to the selection below, so tools 2 to 4
    // can still pick another entity.
    if (tool >= 2 && tool <= 6 && objectManipPress()) {
        refreshViewport();
        return;
    }
    if (tool == 7 && magicTransformActive() && magicTransformPress()) {
        refreshViewport();
        return;
    }
    // Tools 5 and 6 start no selection.
    if ((tool >= 1 && tool <= 4) || tool == 7) {
        // Mode 1 is a selection that waits for its release: moves meanwhile draw the rubber band,
        // and mouseReleaseEvent performs it.
        m_manipMode = 1;
        refreshViewport();
    }
}

void QStageGLWidget::mouseMoveEvent() {
    if (!m_dataFilesInitialised || !m_stageApp || !isVisible()) return;
    if (m_skipNextMove) {
        m_skipNextMove = false;
        return;
    }
    // The stage takes the pen's samples as they come: no smoothing, no batches.
    if (WinTabEventHandler* wintab = wintabHandler()) wintab->setUseHistory(false);
    if (WinPointerEventHandler* pointer = pointerHandler()) {
        pointer->setUseHistory(false);
        const StagePreferences* prefs = stagePreferences();
        pointer->setTouchInput(prefs && prefs->touchMode() != 0);
    }
    setStabilisation(0);
    if (!isActiveView() || !loadedStage()) return;
    mouseMoveOverlay();
    // From here on the first taker gets the move: hotkey navigation, overlay navigation, the
    // transform overlay, the handles, the rubber band, and last the magic transform.
    if (m_hotkeyNavMode != 0) {
        cameraNavigate();
        return;
    }
    // Keeps a slightly shaky click on the overlay from moving the camera: an offset of (3, 2) is
    // about 3.6 long and is ignored. The limit is in render units, so with pixel doubling it is 8
    // input pixels.
    if (m_navOverlayMode != 0 && (currentMousePos() - pressMousePos()).length() > 4.0f) {
        cameraNavigate();
        return;
    }
    if (transformOverlayActive() && transformOverlayMove()) return;
    // Mode 0 is plain hovering, which the handles need for their highlight. Mode 1 is left out so
    // that a pending selection gets to the rubber band below.
    if ((m_manipMode == 0 || (m_manipMode >= 2 && m_manipMode <= 6)) && objectManipMove()) return;
    // A held left button after a selecting press draws the rubber band.
    if (m_manipMode == 1 && input()->mouseLeft()) {
        m_selectionRectActive = 1;
        refreshViewport();
        return;
    }
    if (magicTransformActive() && magicTransformMove()) return;
    m_selectionRectActive = 0;
}

void QStageGLWidget::mouseReleaseEvent() {
    if (!isVisible() || !m_stageApp) return;
    const ViewportInputBase& in = *input();
    const G3D::Vector2 p = currentMousePos();
    const bool active = isActiveView();
    *out << " QStageGLWidget::mouseReleaseEvent " << objectName().toStdString() << " " << active << " "
         << in.mouseLeft() << " " << in.mouseMiddle() << " " << in.mouseRight() << " " << p.x << " " << p.y
         << std::endl;
    if (!active) return;
    continueAutoSave();
    if (mouseReleaseOverlay()) return;
    const int tool = currentTool();
    if (tool >= 2 && tool <= 6 && objectManipRelease()) return;
    m_selectionRectActive = 0;
    if (m_manipMode == 1) {
        // Without a stage the selection stays pending.
        if (!loadedStage()) return;
        // Runs while m_manipMode is still 1; the block below then resets the mode and updates the
        // canvas.
        performStageSelection();
    }
    if (m_manipMode != 0) {
        m_manipMode = 0;
        if (app()) app()->updateCanvas();
    }
}

void QStageGLWidget::wheelEvent(QWheelEvent* e) {
    const StagePreferences* prefs = stagePreferences();
    const ViewportInputBase& in = *input();
    // Missing preferences count as the wheel being on. A held button blocks the zoom, so it cannot
    // disturb a drag in progress.
    if ((prefs && prefs->scrollWheelMode() == 0) || in.mouseLeft() || in.mouseMiddle() || in.mouseRight()) return;
    // Touchpads report pixels and ordinary wheels an angle, 120 for a usual notch; the two flags
    // tell which of them the event carries.
    const double a = StageViewRules::wheelAmount(e->pixelDelta().y(), e->angleDelta().y(), !e->pixelDelta().isNull(),
                                                 !e->angleDelta().isNull());
    const std::shared_ptr<Panel> panel = currentPanel();
    Stage* stage = panel ? panel->stage(true) : nullptr;
    const std::shared_ptr<StageEntryCamera> camera = stage ? viewCamera() : nullptr;
    if (!camera) return;
    *out << "QStageGLWidget::wheelEvent " << a << std::endl;
    // Added before the zoom, while the camera still has its old values.
    if (isPanelCamera(camera) && m_host) addSetStagePanelCameraScrollValueUndoPoint(*m_host, camera, "wheelEvent");
    StageCameraNavigation::wheelZoom(*camera, a, viewportWidth(), viewportHeight());
    cameraMoved();
    e->accept();
}

// ---- Keys ---------------------------------------------------------------------------------------

namespace {

// The menu bar's actions a pane offers its keys to, in the order offered:
// the stage tools always, the view cameras with a stage, the fits and view
// qualities with a view camera too.
constexpr int stageToolShortcuts[] = {28, 29, 30, 31, 32, 33, 34};
constexpr int viewCameraShortcuts[] = {35, 36, 38, 37, 39};
constexpr int viewFitQualityShortcuts[] = {44, 45, 40, 41, 42, 43};

StageViewRules::NudgeKey nudgeKey(int key) {
    switch (key) {
        case Qt::Key_Up: return StageViewRules::NudgeKey::Up;
        case Qt::Key_Down: return StageViewRules::NudgeKey::Down;
        case Qt::Key_Left: return StageViewRules::NudgeKey::Left;
        case Qt::Key_Right: return StageViewRules::NudgeKey::Right;
        default: return StageViewRules::NudgeKey::Other;
    }
}

} // namespace

void QStageGLWidget::keyPressEvent(QKeyEvent* e) {
    *out << "QStageGLWidget::keyPressEvent" << std::endl;
    const QKeySequence keys(e->keyCombination());
    QWorkspaceWidget* ws = workspace();
    QWorkspaceMenuBar* menuBar = ws ? ws->menuBar() : nullptr;
    // Every matching action is triggered: one key may serve two of them.
    auto offer = [&](const auto& indices) {
        if (menuBar)
            for (int index : indices) menuBar->activateShortcut(keys, index);
    };
    offer(stageToolShortcuts);
    const std::shared_ptr<Panel> panel = currentPanel();
    if (Stage* stage = panel ? panel->stage(true) : nullptr) {
        const int key = e->key();
        // The command gets the selection as it is now, so later changes to the selection do not
        // alter what it was given.
        if ((key == Qt::Key_Delete || key == Qt::Key_Backspace) && m_host)
            m_host->runCommand(std::make_shared<DeleteGeometryCommand>(panel->uuid(), stage->stageEntriesSelected()),
                               std::string());
        offer(viewCameraShortcuts);
        // Asked after the camera shortcuts were offered, since one of them may just have switched
        // the view.
        if (viewCamera()) offer(viewFitQualityShortcuts);
    }
    if (currentTool() == 2 && currentPanel()) nudgeSelection(e->key());
    QWindow::keyPressEvent(e);
}

void QStageGLWidget::keyReleaseEvent(QKeyEvent* e) { QWindow::keyReleaseEvent(e); }

bool QStageGLWidget::nudgeSelection(int key) {
    const std::shared_ptr<StageToolsSettings> tools = toolsSettings();
    const std::shared_ptr<Panel> panel = currentPanel();
    StageViewRules::Offset unit;
    // False, with nothing changed, when there are no tool settings, no panel, or a key that gives
    // no offset.
    if (!tools || !panel || !StageViewRules::nudgeOffset(nudgeKey(key), int(tools->translateNudgeMode()), unit))
        return false;
    const float amount = tools->translateNudgeValue();
    // The unit offset gives the direction and the setting the distance: (1, 0, 0) with a nudge
    // value of 0.5 moves by (0.5, 0, 0).
    const G3D::Vector3 offset = G3D::Vector3(unit.x, unit.y, unit.z) * amount;
    const bool world = tools->translateAxisMode() == StageToolAxisMode::World;
    if (m_host)
        m_host->runCommand(std::make_shared<TranslateGeometryCommand>(panel->uuid(), offset, world, true),
                           std::string());
    // The handles are placed anew so that they follow the moved selection.
    updateTransformManipulator();
    refreshViewport();
    return true;
}

// ---- Navigation ---------------------------------------------------------------------------------

void QStageGLWidget::cameraNavigate() {
    // A latched overlay mode stays on between strokes, so moves with the left button up must not
    // turn the camera.
    if (m_navOverlayLatched && !input()->mouseLeft()) return;
    const std::shared_ptr<StageEntryCamera> camera = viewCamera();
    if (!camera) return;
    const StagePreferences* prefs = stagePreferences();
    const double m =
        prefs ? (m_navOverlayMode != 0 ? prefs->cameraMovementOverlayMult() : prefs->cameraMovementCursorMult()) : 1.0;
    const int mode = navigationMode();
    const G3D::Vector2 p1 = currentMousePos(), p0 = previousMousePos();
    // The step runs from the previous position to the current one, not from the press, so each
    // move adds its own small part. From (100, 50) to (103, 50) the pointer has gone 3 to the
    // right, whatever happened earlier in the drag.
    const StageViewRules::Step step = StageViewRules::navigationStep(mode, p0.x, p0.y, p1.x, p1.y);
    if (StageCameraNavigation::navigate(*camera, mode, step.dx, step.dy, m, viewportWidth(), viewportHeight()))
        cameraMoved(true);
}

void QStageGLWidget::runPanelCameraCommand(const std::shared_ptr<StageEntryCamera>& camera, const G3D::Vector3& lookAt,
                                           const G3D::Vector3& translation, const G3D::Matrix3& rotation, bool aim,
                                           bool keepRoll) {
    const std::shared_ptr<Panel> panel = currentPanel();
    // Without a panel or host no command runs, and the camera stays as it is. The command names
    // panel and camera by uuid instead of holding pointers to them.
    if (!panel || !m_host) return;
    m_host->runCommand(std::make_shared<PanelCameraTransformCommand>(panel->uuid(), camera->uuid(), lookAt, translation,
                                                                     rotation, aim, keepRoll, Y),
                       std::string());
}

void QStageGLWidget::commitPanelCameraNavigation() {
    const std::shared_ptr<StageEntryCamera> camera = viewCamera();
    if (camera && isPanelCamera(camera)) {
        // The drag has already moved the camera. Its end pose is read, the camera is put back to
        // the recorded start, and the command then moves it to the end. The command thus finds the
        // true state before the navigation, and the whole drag is one step.
        const G3D::Vector3 L1 = camera->cameraLookAtPos(), T1 = camera->translation();
        G3D::Matrix3 R1;
        camera->rotation(R1);
        const NavigationStart& start = navigationStart();
        camera->setTranslation(start.translation, false);
        camera->setRotation(start.rotation, false);
        // The first flag is false, so the look-at point returns without turning the camera and the
        // rotation just restored stays exact.
        camera->setCameraLookAtPos(start.lookAt, false, true, Y);
        runPanelCameraCommand(camera, L1, T1, R1, false, true);
    }
    // Reset for every camera type, also for those that had nothing to commit; otherwise the next
    // move would go on navigating.
    m_navOverlayMode = 0;
    m_hotkeyNavMode = 0;
    m_navOverlayLatched = false;
    if (m_stageApp && m_stageApp->viewOverlays())
        m_stageApp->viewOverlays()->setCameraNavOverlayRollover(StageNavigationOverlayMode(0));
    if (app()) app()->updateStage();
    m_manipMode = 0;
    refreshViewport();
}

void QStageGLWidget::cameraFitAllView(int fitType) {
    *out << "QStageGLWidget::cameraFitAllView" << std::endl;
    const std::shared_ptr<Panel> panel = currentPanel();
    Stage* stage = panel ? panel->stage(true) : nullptr;
    if (!stage) return;
    // Collects the bounds of all entries but cameras, so a distant camera does not widen the view.
    // If the box stays empty, the helpers below leave the camera alone.
    G3D::AABox box;
    for (const auto& [uuid, entry] : stage->stageEntries())
        if (entry && entry->type() != StageEntryTypeCamera) entry->boundingBox(box, false, true, true);
    switch (fitType) {
        case StageCameraNavigation::LookAt: cameraLookAtBox(box); break;
        case StageCameraNavigation::Frame: cameraFrameBox(box); break;
        case StageCameraNavigation::Fit: cameraFitBox(box); break;
        default: break;
    }
}

void QStageGLWidget::cameraFitSelectedView(int fitType) {
    *out << "QStageGLWidget::cameraFitSelectedView" << std::endl;
    const std::shared_ptr<Panel> panel = currentPanel();
    Stage* stage = panel ? panel->stage(true) : nullptr;
    if (!stage) return;
    G3D::AABox box;
    for (const std::string& uuid : stage->stageEntriesSelected()) {
        const std::shared_ptr<StageEntry> entry = stage->stageEntry(uuid, true);
        // A selected uuid without an entry is passed over.
        if (!entry) continue;
        if (auto camera = std::dynamic_pointer_cast<StageEntryCamera>(entry)) {
            // A camera counts as two points, its position (the fourth column of its world matrix)
            // and its look-at point. One at (0, 0, 10) looking at the origin adds a box from (0,
            // 0, 0) to (0, 0, 10).
            box.merge(camera->worldMatrix().column(3).xyz());
            box.merge(camera->cameraLookAtPos());
        } else {
            entry->boundingBox(box, false, true, true);
        }
    }
    switch (fitType) {
        case StageCameraNavigation::LookAt: cameraLookAtBox(box); break;
        case StageCameraNavigation::Frame: cameraFrameBox(box); break;
        case StageCameraNavigation::Fit: cameraFitBox(box); break;
        default: break;
    }
}

void QStageGLWidget::cameraLookAtBox(const G3D::AABox& box) {
    const std::shared_ptr<StageEntryCamera> camera = viewCamera();
    if (box.isEmpty() || !camera) return;
    // The camera turns towards the middle of the box: corners (0, 0, 0) and (2, 4, 2) give the
    // point (1, 2, 1).
    camera->setCameraLookAtPos(box.center(), true, true, Y);
    cameraMoved();
}

void QStageGLWidget::cameraFrameBox(const G3D::AABox& box) {
    const std::shared_ptr<StageEntryCamera> camera = viewCamera();
    if (box.isEmpty() || !camera) return;
    // frameBox works out a placement without moving the camera. For the panel camera it then runs
    // as a command, for another camera it is applied at once; without a placement the views are
    // just refreshed.
    if (auto placement = StageCameraNavigation::frameBox(*camera, box, false)) {
        if (isPanelCamera(camera))
            runPanelCameraCommand(camera, placement->lookAt, placement->translation, placement->rotation, true, true);
        else
            StageCameraNavigation::apply(*camera, *placement);
    }
    cameraMoved();
}

void QStageGLWidget::cameraFitBox(const G3D::AABox& box) {
    const std::shared_ptr<StageEntryCamera> camera = viewCamera();
    if (box.isEmpty() || !camera) return;
    // Differs from cameraFrameBox in the last argument alone, so a change to one of the two most
    // likely belongs in both.
    if (auto placement = StageCameraNavigation::frameBox(*camera, box, true)) {
        if (isPanelCamera(camera))
            runPanelCameraCommand(camera, placement->lookAt, placement->translation, placement->rotation, true, true);
        else
            StageCameraNavigation::apply(*camera, *placement);
    }
    cameraMoved();
}

void QStageGLWidget::cameraResetView() {
    const std::shared_ptr<StageEntryCamera> camera = viewCamera();
    Application* a = app();
    Project* project = a ? a->project() : nullptr;
    if (!camera) return;
    // The offset comes from the project's defaults, or is 20 when there is no project or it has
    // none.
    const float o = project && project->defaults() ? project->defaults()->cameraPositionOffset() : 20.0f;
    // The view type is passed along because the reset position depends on which view the pane
    // shows; the last flag below is false, so the roll is not kept.
    if (auto placement = StageCameraNavigation::resetView(*camera, m_viewCameraType, o)) {
        if (isPanelCamera(camera))
            runPanelCameraCommand(camera, placement->lookAt, placement->translation, placement->rotation, true, false);
        else
            StageCameraNavigation::apply(*camera, *placement);
    }
    cameraMoved();
}

void QStageGLWidget::cameraRemoveRoll() {
    const std::shared_ptr<StageEntryCamera> camera = viewCamera();
    if (!camera) return;
    // Other camera types are left as they are and just get the refresh at the end.
    if (camera->cameraType() == StageEntryCameraTypePerspective) {
        // Position and look-at point are passed back unchanged. Aiming anew with the keep-roll
        // flag false is what sets the camera upright.
        const G3D::Vector3 L = camera->cameraLookAtPos(), T = camera->translation();
        G3D::Matrix3 R;
        camera->rotation(R);
        if (isPanelCamera(camera))
            runPanelCameraCommand(camera, L, T, R, true, false);
        else
            camera->setCameraLookAtPos(L, true, false, Y);
    }
    cameraMoved();
}
