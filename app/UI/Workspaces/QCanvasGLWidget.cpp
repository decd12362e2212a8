/*
 * Draws the canvas view's frames and looks after the GL objects they use. paintGL makes the
 * context current and paintFrame picks the content: an empty view, a split grid, or a single view
 * with the live canvas, a stored preview or playback. paintCanvas copies the pending edit, tool
 * and preferences into the view settings, redraws changed text layers, has CanvasGL paint the
 * tiles and then lays the overlays on top. The region painted, the pending offset and the matrices
 * are kept so that the next frame can repaint what they left behind.
 */
#include "QCanvasGLWidget.h"
#include "DevelopmentProbe.h"
#include "QCanvasGLWidgetAccess.h"
#include "Application.h"
#include "ApplicationPreferences.h"
#include "BrushPreset.h"
#include "Canvas.h"
#include "CharacterStyleSheet.h"
#include "CanvasBrushInterpolation.h"
#include "CanvasGL.h"
#include "CanvasToolRegionRules.h"
#include "CanvasPreferences.h"
#include "CanvasPreviewGL.h"
#include "CanvasBrushTool.h"
#include "CanvasCropTool.h"
#include "CanvasFillTool.h"
#include "CanvasGradientTool.h"
#include "CanvasMoveTool.h"
#include "CanvasNavigationTools.h"
#include "CanvasSelectionTool.h"
#include "CanvasTextTool.h"
#include "CanvasToolsSettings.h"
#include "CanvasViewRules.h"
#include "DrawGLCanvas.h"
#include "DrawGLCanvasBrush.h"
#include "DrawGLCanvasGrids.h"
#include "DrawGLCanvasGuides.h"
#include "DrawGLCanvasInfoOverlays.h"
#include "DrawGLCanvasMask.h"
#include "DrawGLCanvasOverlays.h"
#include "DrawGLCanvasPreview.h"
#include "DrawGLCanvasRulers.h"
#include "DrawGLCanvasToolsOverlay.h"
#include "DrawGLFastLine.h"
#include "DrawGLFastRect2D.h"
#include "DrawGLLayer.h"
#include "DrawSkiaCanvasLayerText.h"
#include "G3D/Color4.h"
#include "GLG3DCORE/GFont.h"
#include "GLG3DCORE/RenderDevice.h"
#include "GLG3DCORE/Texture.h"
#include "G3D/FileSystem.h"
#include "G3D/GMutex.h"
#include "G3D/System.h"
#include "QuillCoreFileSystem.h"
#include "GenerateGLCanvasTileTextures.h"
#include "Layer.h"
#include "LayerText.h"
#include "OpenGLOffscreenTextureBuffer.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectSettings.h"
#include "QWorkspaceWidget.h"
#include "QuillCoreStreams.h"
#include "Shellkit.h"
#include "SimpleImage.h"
#include "UI/QApplicationUIServices.h"
#include "UI/QMessageBoxPresenter.h"
#include "WorkspaceGL.h"
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QScreen>
#include <QTimer>
#include <chrono>
#include <cmath>
#include <optional>
#include <ostream>
#include <vector>

namespace {
using namespace canvasview;

// The steady clock does not run backwards, so the difference of two readings is a valid duration;
// a single reading has no meaning as a time of day.
double clockSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Clears the current viewport to the exterior colour at alpha 0.
void clearExterior(G3D::Core::RenderDevice* device) {
    device->setColorClearValue(G3D::Color4(exteriorColour(), 0));
    device->clear(true, true, false);
}

// Clears the view but for `inner`, which the frame fills with opaque pixels
// next: colour only, the frame draws nothing that tests depth.
void clearExteriorOutside(G3D::Core::RenderDevice* device, const CanvasViewRules::Box& inner, int viewWidth,
                          int viewHeight) {
    std::vector<G3D::Rect2D> boxes;
    for (const CanvasViewRules::Box& band : CanvasViewRules::viewOutside(inner, viewWidth, viewHeight))
        boxes.push_back(G3D::Rect2D::xywh(float(band.x), float(band.y), float(band.width), float(band.height)));
    CanvasPreviewGL::clearBoxes(device, G3D::Color4(exteriorColour(), 0), boxes, viewHeight);
}

} // namespace

// The drawers exist from construction on, so painting and deleteGL use them without null checks.
// The base gets a null stage device because this view draws with the core one.
QCanvasGLWidget::QCanvasGLWidget(QOpenGLContext* context, QWidget* parent, QWorkspaceWidget* workspace)
    : QBaseGLWidget(context, parent, workspace, nullptr), m_splitPreviewCache(16),
      m_drawFastRect2D(std::make_unique<DrawGLFastRect2D>()), m_drawFastLine(std::make_unique<DrawGLFastLine>()),
      m_drawToolsOverlay(std::make_unique<DrawGLCanvasToolsOverlay>()),
      m_drawMask(std::make_unique<DrawGLCanvasMask>()), m_drawBrush(std::make_unique<DrawGLCanvasBrush>()),
      m_drawPreview(std::make_unique<DrawGLCanvasPreview>()), m_drawGuides(std::make_unique<DrawGLCanvasGuides>()),
      m_drawInfoOverlays(std::make_unique<DrawGLCanvasInfoOverlays>()),
      m_drawCanvasNote(std::make_unique<DrawGLCanvasInfoOverlays>()),
      m_drawOverlays(std::make_unique<DrawGLCanvasOverlays>()), m_drawGrids(std::make_unique<DrawGLCanvasGrids>()),
      m_drawRulers(std::make_unique<DrawGLCanvasRulers>()), m_drawLayer(std::make_unique<DrawGLLayer>()),
      m_drawLayerText(std::make_unique<DrawSkiaCanvasLayerText>()),
      m_presenter(std::make_unique<QMessageBoxPresenter>()) {
    makeTools();
    const ApplicationPreferences* prefs = preferences();
    // The first frame time shown is then measured from construction.
    if (prefs && prefs->showDevelopmentFeatures()) m_lastFrameTime = clockSeconds();
    m_splitMasks.reserve(16);
    // Each slot has a mask object of its own; paintCanvas finds the one for a pane by its panel
    // uuid.
    for (int i = 0; i < 16; ++i) m_splitMasks.push_back({std::string(), std::make_shared<DrawGLCanvasMask>()});
    setObjectName("QCanvasGLWidget");
    // The view owns the timer as its Qt parent. The interval allows at most ten ticks a second,
    // and the timer is not started here.
    m_playbackTimer = new QTimer(this);
    m_playbackTimer->setInterval(100);
    connect(m_playbackTimer, &QTimer::timeout, this, &QCanvasGLWidget::setPlaybackTimer);
}

// GL objects are not released here: deleteGL must have run while the context existed.
QCanvasGLWidget::~QCanvasGLWidget() = default;

WorkspaceGL* QCanvasGLWidget::workspaceGL() const { return workspace() ? workspace()->workspaceGL() : nullptr; }

// Looked up again on every call by the current workspace name, so a switch of workspace can give
// another object. Callers have to allow for null.
CanvasGLSettings* QCanvasGLWidget::viewSettings() const {
    WorkspaceGL* gl = workspaceGL();
    return gl ? gl->glWidgetCanvasGLSettings(QApplicationUIServices::workspaceName()) : nullptr;
}

// The answer is -1 until the render device is initialised, which keeps "not ready" apart from a
// real size.
int QCanvasGLWidget::viewportWidth() const {
    G3D::Core::RenderDevice* d = coreRenderDevice();
    return d && d->initialized() ? d->width() : -1;
}

int QCanvasGLWidget::viewportHeight() const {
    G3D::Core::RenderDevice* d = coreRenderDevice();
    return d && d->initialized() ? d->height() : -1;
}

// ---- GL set-up, resize, teardown ----------------------------------------------------

void QCanvasGLWidget::initializeGL() {
    // resizeGL and paintGL both call this each time; the flag lets the work happen once, until
    // deleteGL clears it.
    if (m_glInitialized) return;
    m_glInitialized = true;
    *out << "QCanvasGLWidget initializeGL-" << std::endl;
    QOpenGLContext* c = context();
    if (!c) return;
    auto logContext = [&](bool current) {
        *out << "makeCurrent " << int(current) << " " << int(c->isValid()) << " " << int(c->isOpenGLES()) << std::endl;
        *out << "format " << c->format().majorVersion() << " " << c->format().minorVersion() << std::endl;
        *out << "surface " << static_cast<const void*>(this) << std::endl;
    };
    const bool firstCurrent = c->makeCurrent(this);
    logContext(firstCurrent);
    // A failed load is only reported: the start-up check has already
    // refused drivers the views cannot use.
    if (!loadGLEntryPoints()) *out << "GLAD: Something went wrong!" << std::endl;
    // Takes a leftover error off the queue so that it is not blamed on a later call. Asking needs
    // a current context, hence the condition.
    if (firstCurrent) c->functions()->glGetError();
    // The base set-up makes the context current and releases it again by itself, which is why it
    // has to be made current once more afterwards.
    c->doneCurrent();
    // The base logs the driver and sets its GL state.
    QBaseGLWidget::initializeGLCore();
    // A failure here is only logged, as the first one is.
    logContext(c->makeCurrent(this));
    QOpenGLFunctions* f = c->functions();
    f->glGetError();
    // These are logical sizes. resizeGL calls this method first and then gives the device the
    // window's size in device pixels.
    coreRenderDevice()->init(width(), height());
    f->glEnable(GL_MULTISAMPLE);
    GLint samples = 0, maxSamples = 0;
    f->glGetIntegerv(GL_SAMPLES, &samples);
    f->glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    *out << "Anti Aliasing: " << samples << "x/" << maxSamples << "x" << std::endl;
    loadOverlayTextures();
    const ApplicationPreferences* prefs = preferences();
    if (prefs && prefs->showDevelopmentFeatures()) {
        const std::string font = G3D::System::findDataFile("console-small.fnt", false);
        bool exists = false;
        if (!font.empty()) {
            // The lock covers only the existence query; its block ends before the font is loaded.
            G3D::GMutexLock lock(&QuillCoreFileSystem::mutex());
            exists = G3D::FileSystem::exists(font, false, false);
        }
        // A null font switches the overlay off, since drawFrameTimeBox returns early without one.
        m_consoleFont = nullptr;
        // A damaged font only costs the overlay, as a missing one does.
        try {
            if (exists) m_consoleFont = G3D::Core::GFont::fromFile(font);
        } catch (const char*) {
            m_consoleFont = nullptr;
        } catch (const std::exception&) {
            m_consoleFont = nullptr;
        }
    }
    f->glEnable(GL_BLEND);
    // Sets the same factors for colour and alpha, replacing the separate alpha factors from the
    // base set-up.
    f->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    c->doneCurrent();
}

// Needs a current context. An image that cannot be read leaves its texture name as it was, 0 on
// the first load, and the others are still loaded.
void QCanvasGLWidget::loadOverlayTextures() {
    std::string resources;
    Shellkit::getResourcePath(resources);
    const QString folder = QString::fromStdString(resources) + "/Pixmaps/";
    QOpenGLFunctions* f = context()->functions();
    auto load = [&](const char* name, unsigned& texture) {
        QImage image(folder + name);
        if (image.isNull()) return;
        // This format stores the bytes as R, G, B, A, just as the upload below declares them. At
        // four bytes a pixel each row is also a multiple of 4, which fits GL's default row
        // alignment: 15 pixels make 60 bytes.
        image = image.convertToFormat(QImage::Format_RGBA8888);
        // A name from an earlier load is used again, so loading twice does not leak a texture.
        if (!texture) f->glGenTextures(1, &texture);
        f->glBindTexture(GL_TEXTURE_2D, texture);
        // GL's default minifying filter expects mipmaps, and without them the texture would be
        // incomplete and could not be sampled.
        f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        f->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width(), image.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                        image.constBits());
        f->glBindTexture(GL_TEXTURE_2D, 0);
    };
    load("overlays/checkboxTick.png", m_checkboxTickTexture);
    load("overlays/checkboxTick@2x.png", m_checkboxTickTexture2x);
    load("overlays/LoadingOverlay.png", m_loadingOverlayTexture);
    load("overlays/LoadingOverlay@2x.png", m_loadingOverlayTexture2x);
}

void QCanvasGLWidget::resizeGL(int w, int h) {
    const double ratio = devicePixelRatio();
    *out << "QCanvasGLWidget::resizeGLAdjusted " << w << " " << h << " x" << ratio << "\n    " << viewportWidth() << " "
         << viewportHeight() << "\n    " << width() << " " << height() << "\n    " << QWindow::devicePixelRatio() << " "
         << ratio << " " << (screen() ? screen()->devicePixelRatio() : 1.0) << std::endl;
    // A hidden window or one under 2 in either direction changes nothing, so the last good size
    // stays in force.
    if (w < 2 || h < 2 || !isVisible()) return;
    // Comes before makeCurrent because it releases the context when it does its work.
    initializeGL();
    WorkspaceGL* gl = workspaceGL();
    if (!gl || !context() || !context()->makeCurrent(this)) return;
    // The native window's size in device pixels: the logical size scaled by
    // the window's own ratio, as the platform window is made.
    m_pixelWidth = int(std::lround(width() * QWindow::devicePixelRatio()));
    // Rounded to the nearest whole pixel: a logical height of 803 at ratio 1.25 is 1003.75 and
    // becomes 1004, where cutting off the fraction would lose a row.
    m_pixelHeight = int(std::lround(height() * QWindow::devicePixelRatio()));
    if (CanvasGLSettings* s = viewSettings()) {
        s->setWidth(m_pixelWidth);
        s->setHeight(m_pixelHeight);
    }
    setMasksNeedRebuild(std::string());
    // The single view's renderer and the split grid's both keep results for the old size, so both
    // are marked stale whichever mode is showing.
    if (gl->drawGLCanvas()) gl->drawGLCanvas()->setNeedsRefresh();
    for (auto& [uuid, renderer] : gl->splitDrawGLCanvases())
        if (renderer) renderer->setNeedsRefresh();
    G3D::Core::RenderDevice* device = coreRenderDevice();
    if (device && device->initialized()) {
        *out << "   " << m_pixelWidth << " " << m_pixelHeight << std::endl;
        // The device size and the viewport have to change together, or drawing would be scaled to
        // the old window.
        device->resize(m_pixelWidth, m_pixelHeight);
        device->setViewport(G3D::Rect2D::xywh(0, 0, float(m_pixelWidth), float(m_pixelHeight)));
    }
    context()->doneCurrent();
    QBaseGLWidget::resizeGL(w, h);
}

void QCanvasGLWidget::deleteGL() {
    *out << "QCanvasGLWidget::deleteGL " << std::endl;
    // Cleared so that the next resize or paint sets the context up again.
    m_glInitialized = false;
    // The deletions need a current context; the resets after the block run either way.
    const bool current = context() && context()->makeCurrent(this);
    if (current) {
        m_drawFastRect2D->deleteGL();
        m_drawFastLine->deleteGL();
        m_drawToolsOverlay->deleteGL();
        m_drawMask->deleteGL();
        m_drawBrush->deleteGL();
        m_drawPreview->deleteGL();
        m_drawGuides->deleteGL();
        m_drawInfoOverlays->deleteGL();
        m_drawCanvasNote->deleteGL();
        m_drawOverlays->deleteGL();
        m_drawGrids->deleteGL();
        m_drawRulers->deleteGL();
        // The layer renderer too: left alone its texture would outlive the context.
        m_drawLayer->deleteGL();
        releaseOverlayGL();
        for (const SplitMask& entry : m_splitMasks) {
            std::shared_ptr<DrawGLCanvasMask> mask = entry.mask;
            if (mask) mask->deleteGL();
        }
        for (auto& buffer : m_splitFramebuffers)
            if (buffer) buffer->remove();
        QOpenGLFunctions* f = context()->functions();
        // Each name goes back to 0 after deletion, so loadOverlayTextures and brushTipTexture
        // generate a new texture and do not bind a dead one.
        for (unsigned* t : {&m_checkboxTickTexture, &m_checkboxTickTexture2x, &m_loadingOverlayTexture,
                            &m_loadingOverlayTexture2x, &m_brushTipTexture})
            if (*t) {
                f->glDeleteTextures(1, t);
                *t = 0;
            }
        context()->doneCurrent();
    }
    // The buffers were made on this context; a new one makes them again.
    m_splitFramebuffers.clear();
    // brushTipTexture compares against this source to decide whether to upload, so it must not
    // outlast the texture.
    m_brushTipSource.reset();
    for (PreviewCacheEntry& e : m_splitPreviewCache) e = PreviewCacheEntry();
    // The next surface has no earlier frame, so there is no old region to repaint.
    m_lastPaintedRegion = G3D::Rect2D();
    QGLWindow::deleteGL();
}

// ---- Frames -------------------------------------------------------------------------

void QCanvasGLWidget::paintGL() {
    // Called before makeCurrent, because the first run ends with the context released.
    initializeGL();
    if (context() && context()->makeCurrent(this)) {
        paintFrame();
        context()->doneCurrent();
    }
    QGLWindow::paintGL();
    // Counts calls, also those in which paintFrame returned early and drew nothing.
    ++m_frames;
    DevelopmentProbe::canvasFrameDrawn();
    // A switch of panel is timed to the first frame that shows the new one.
    if (DevelopmentProbe::active() && (m_drawnPanel != m_probedPanel || m_drawnCanvas != m_probedCanvas)) {
        // Remembered so that a change of panel, or from preview to canvas, is reported once and
        // not on every frame that follows.
        m_probedPanel = m_drawnPanel;
        m_probedCanvas = m_drawnCanvas;
        DevelopmentProbe::pressStage(m_drawnCanvas ? "panel-canvas" : "panel-preview");
    }
}

void QCanvasGLWidget::paintFrame() {
    G3D::Core::RenderDevice* device = coreRenderDevice();
    if (!isVisible() || !device || !device->initialized()) return;
    // While the workspace is changing only the exterior colour is painted, and the project, panel
    // and settings are not consulted.
    if (workspaceChanging()) {
        paintEmptyGLCore();
        return;
    }
    Project* project = currentProject();
    std::shared_ptr<Panel> panel = currentPanel();
    CanvasGLSettings* settings = viewSettings();
    if (!project || !panel || !settings) return;
    // The panel's recorded size serves until a canvas object exists; then the canvas's own size
    // takes over, and the fit below follows it.
    int canvasWidth = int(panel->canvasWidth()), canvasHeight = int(panel->canvasHeight());
    if (const Canvas* canvas = panel->canvas()) {
        canvasWidth = canvas->width();
        canvasHeight = canvas->height();
    }
    // The project's display flags are copied in on every frame, so a change needs no signal of its
    // own to show in the next one.
    if (std::shared_ptr<ProjectSettings> ps = project->settings()) {
        settings->setShowCanvasOrigin(ps->showCanvasOrigin());
        settings->setShowActionSafeRegion(ps->showActionSafeRegion());
        settings->setShowTitleSafeRegion(ps->showTitleSafeRegion());
        settings->setShowPanelName(ps->showPanelName());
        settings->setShowPanelTimeCode(ps->showPanelTimeCode());
        settings->setShowPanelFocalLength(ps->showPanelFocalLength());
        settings->setShowPanelDialogue(ps->showPanelDialogue());
        settings->setShowPanelAction(ps->showPanelAction());
        settings->setShowPanelCamera(ps->showPanelCamera());
        settings->setShowPanelTagColor(ps->showPanelTagColor());
    }
    settings->updateFitView(canvasWidth, canvasHeight);
    // Compared after the flags and the fit are up to date, so a change in either counts. The
    // single view repaints without asking; only the split view receives the result.
    const bool changed = *settings != m_lastCanvasGLSettings;
    if (m_splitMode >= 2 && m_splitMode <= 4)
        paintSplitView(*settings, panel, changed);
    else
        paintSingleView(*settings, panel);
}

void QCanvasGLWidget::paintSingleView(CanvasGLSettings& settings, const std::shared_ptr<Panel>& panel) {
    // The split view gives panes a part of the window, so the single view sets size, offset and
    // extent back to the whole surface each time.
    settings.setWidth(m_pixelWidth);
    settings.setHeight(m_pixelHeight);
    settings.setViewOffsetX(0);
    settings.setViewOffsetY(0);
    settings.setViewSizeX(m_pixelWidth);
    settings.setViewSizeY(m_pixelHeight);
    releaseSplitRenderers();
    // Noted before drawing, with the canvas flag false until paintCanvas has run, so that
    // paintGL's probe can tell a stored preview from the live canvas.
    m_drawnPanel = panel->uuid();
    m_drawnCanvas = false;
    if (m_previewActive) {
        // False means that playback has just ended or there are no project settings. The overlays
        // and the record of the settings are then skipped for this frame.
        if (!paintPlaybackPreview(settings)) return;
    } else if (!panel->canvasLoaded() || panel->canvasLoading() || panel->canvasLoadFailed()) {
        *out << "   No canvas, show preview" << std::endl;
        // The badge is the workspace's to show while it waits for the canvas:
        // a panel no one loads (playback, a failed file) would wear it for good.
        paintPanelPreview(settings, panel, true);
    } else {
        paintCanvas(settings, panel, true, false);
        m_drawnCanvas = true;
    }
    // Strokes on a canvas that could not be read do nothing: say so, or the
    // stored preview looks like a canvas to draw on.
    if (!m_previewActive && panel->canvasLoadFailed())
        drawCanvasNote(settings, QString::fromUtf8(uneditableCanvasNote));
    else
        m_drawCanvasNote->hide();
    // Drawn after the content so that it stays on top of the picture.
    drawFrameTimeBox();
    if (m_loadingActive) drawLoadingBadge(0, settings.height(), 1.0f);
    // paintFrame compares the next frame's settings with this copy.
    m_lastCanvasGLSettings = settings;
}

void QCanvasGLWidget::drawCanvasNote(const CanvasGLSettings& settings, const QString& text) {
    G3D::Core::RenderDevice* device = coreRenderDevice();
    const float ratio = float(devicePixelRatio());
    // The sizes follow the display ratio, cut to whole pixels: at 1.5 the type is 19 pixels, the
    // padding 18 by 6 and the distance from the top 12.
    const int fontPixels = int(ratio * 13);
    const G3D::Vector2 pad(float(int(ratio * 12)), float(int(ratio * 4)));
    // Measured first because centring needs the width: in a view 800 wide a label of 301 would
    // start at 249.5, which is floored to 249 to keep to whole pixels.
    const G3D::Rect2D box = DrawGLCanvasInfoOverlays::labelRect(text, fontPixels, pad);
    // Centred along the top, its start in sight when the view is narrower.
    const float x = std::max(0.0f, std::floor((float(settings.width()) - box.width()) / 2));
    const float y = float(int(ratio * 8));
    device->push2D();
    m_drawCanvasNote->drawLabel(text, x, y, G3D::Color4(1.0f, 0.87f, 0.45f, 1), G3D::Color4(0, 0, 0, 1), fontPixels,
                                pad);
    device->pop2D();
    m_canvasNoteRect = QRectF(x, y, box.width(), box.height());
}

QString QCanvasGLWidget::canvasNote() const { return m_drawCanvasNote->shownText(); }

void QCanvasGLWidget::paintPanelPreview(CanvasGLSettings& settings, std::shared_ptr<Panel> panel, bool wholeView) {
    G3D::Core::RenderDevice* device = coreRenderDevice();
    // What an opaque preview covers is not cleared first: on a software
    // rasteriser the clear costs as much as a third of the frame.
    const bool fillsView = wholeView && CanvasPreviewGL::viewportIs(0, 0, m_pixelWidth, m_pixelHeight);
    // The cover counts only when the viewport is the full view, since the bands to clear are
    // worked out against the full view's size. In other cases it stays empty.
    const G3D::Rect2D cover =
        fillsView && panel ? CanvasPreviewGL::opaqueCover(m_drawPreview.get(), settings, *panel) : G3D::Rect2D();
    const CanvasViewRules::Box inner = cover.isEmpty()
                                           ? CanvasViewRules::Box()
                                           : CanvasViewRules::coveredPixels(cover.x0(), cover.y0(), cover.x1(),
                                                                            cover.y1(), m_pixelWidth, m_pixelHeight);
    // An empty box means that nothing is known to be covered, so the whole viewport is cleared.
    // With a view of 800 by 600 and an opaque preview from x 100 to 700 at full height, only the
    // two side strips are cleared, a quarter of the pixels.
    if (inner.empty())
        clearExterior(device);
    else
        clearExteriorOutside(device, inner, m_pixelWidth, m_pixelHeight);
    CanvasPreviewGL::paintGL(coreRenderDevice(), m_drawPreview.get(), m_drawGuides.get(), m_drawOverlays.get(),
                             m_drawGrids.get(), settings, currentProject(), panel);
}

namespace {

// The playback's choice of panel for the project's current frame.
CanvasViewRules::PlaybackStep playbackStepOf(const Project& project, const ProjectSettings& ps, int currentIndex) {
    // This only reads the project, so playbackTickRedraws can ask for the same step that
    // paintPlaybackPreview will take without moving the playback on.
    const int count = int(project.panels().size());
    // Fixed timing uses one frame interval for all panels and honours the loop setting here;
    // otherwise the list of panel durations decides.
    if (ps.playbackType() == ProjectPlaybackType::Fixed)
        return CanvasViewRules::fixedPlaybackStep(ps.currentFrame(), ps.fixedPlaybackFrameInterval(), count,
                                                  ps.playbackLoop(), currentIndex);
    return CanvasViewRules::durationsPlaybackStep(ps.currentFrame(), ps.timingPanelDurationsList(), currentIndex);
}

} // namespace

bool QCanvasGLWidget::playbackTickRedraws() {
    Project* project = currentProject();
    std::shared_ptr<ProjectSettings> ps = project ? project->settings() : nullptr;
    // Outside playback, or without settings to judge by, the answer is to redraw.
    if (!ps || !m_previewActive) return true;
    // The step that a paint would take is weighed against the current frame, the current index and
    // the index last drawn, so a tick can be judged without painting.
    return CanvasViewRules::playbackStepRedraws(playbackStepOf(*project, *ps, m_playbackCurrentPanelIdx),
                                                ps->currentFrame(), m_playbackCurrentPanelIdx, m_playbackDrawnIdx);
}

bool QCanvasGLWidget::paintPlaybackPreview(CanvasGLSettings& settings) {
    *out << "   We are playing the project Preview" << std::endl;
    Project* project = currentProject();
    std::shared_ptr<ProjectSettings> ps = project ? project->settings() : nullptr;
    if (!ps) return false;
    const int count = int(project->panels().size());
    const CanvasViewRules::PlaybackStep step = playbackStepOf(*project, *ps, m_playbackCurrentPanelIdx);
    // Written only when the step gives a different frame, so an ordinary paint does not set the
    // value it has just read.
    if (step.frame != ps->currentFrame()) ps->setCurrentFrame(step.frame);
    // Handled before the index is stored: the paint that ends playback draws no panel and leaves
    // the index to setPlayback.
    if (step.stop) {
        setPlayback(false, true);
        return false;
    }
    m_playbackCurrentPanelIdx = step.currentIndex;
    *out << "Paint Panel Preview: " << m_previewActive << " " << m_loadingActive << " " << step.drawIndex << std::endl;
    // The step may name no valid panel, such as -1 or an index past the end. Then nothing is drawn
    // and the drawn index stays, but playback goes on.
    if (step.drawIndex >= 0 && step.drawIndex < count) {
        paintPanelPreview(settings, project->panels()[size_t(step.drawIndex)], true);
        m_playbackDrawnIdx = step.drawIndex;
    }
    return true;
}

void QCanvasGLWidget::paintCanvas(CanvasGLSettings& settings, const std::shared_ptr<Panel>& panelIn, bool isCurrent,
                                  bool inSplitPane) {
    Project* project = currentProject();
    std::shared_ptr<Panel> panel = panelIn;
    WorkspaceGL* gl = workspaceGL();
    if (!project || !panel || !gl) return;
    // Without a canvas the method leaves before it touches the view settings or the pending edit.
    Canvas* canvas = panel->canvas(false);
    if (!canvas) return;
    // A pane's place in the view: outlines drawn in view pixels are moved by it.
    const int paneOffsetX = settings.viewOffsetX(), paneOffsetY = settings.viewOffsetY();
    // Zero for nearly the whole paint, so that positions come out in the pane's own pixels. The
    // pane's place returns only around drawSelectionAnts, and the settings leave this method with
    // zero offsets.
    settings.setViewOffsetX(0);
    settings.setViewOffsetY(0);
    // operator[] adds an entry for a panel that has none. A zero matrix would collapse the layer
    // to a point, so it is replaced in the map by the identity. The reference stays good to the
    // end of the method, because std::map does not move its elements when others are added.
    G3D::Matrix2D& matrix = m_pending.matrices[panel->uuid()];
    if (matrix == G3D::Matrix2D::zero()) matrix = G3D::Matrix2D::identity();

    std::shared_ptr<CanvasToolsSettings> tools = toolSettings();
    // Missing tool settings read as no tool. That is what lets the branches below use the settings
    // without a null check once they have matched a tool.
    const CanvasToolMode tool = tools ? tools->currentTool() : CanvasToolMode::None;
    settings.setDrawLayerMode(0);
    // Both calls are made on each paint, also with false, so an edit that has ended drops out of
    // the settings. An offset comes from the move flag or state 1, a matrix from state 2 or 3.
    settings.setCurrentLayerTranslation(m_pending.translating || m_pending.state == 1, m_pending.offset);
    settings.setCurrentLayerTransform(m_pending.state == 2 || m_pending.state == 3, matrix);
    // The dragged selection follows the pointer, not only its first frame.
    if (!inSplitPane && (selectionMoving() != settings.maskLayerTranslate() ||
                         (selectionMoving() && settings.maskLayerTranslation() != maskTranslation()))) {
        // Reached when a selection drag starts, moves or ends. A pointer that rests leaves the
        // masks alone, which saves the rebuild.
        settings.setMaskLayerTranslation(selectionMoving(), maskTranslation());
        setMasksNeedRebuild(panel->uuid());
    }
    // The pen's eraser end overrides the chosen tool, so it is tested first. The mode becomes 3
    // for erasing, 2 for painting behind and 1 for painting in front, and stays 0 when no stroke
    // or gradient applies.
    if (tool == CanvasToolMode::Eraser || m_stylusEraser)
        settings.setDrawLayerMode(3);
    else if (tool == CanvasToolMode::Paint)
        settings.setDrawLayerMode(tools->paintBrush() && tools->paintBrush()->behind() ? 2 : 1);
    else if (tool == CanvasToolMode::Gradient) {
        // The gradient preview meets the layer it will fill.
        std::shared_ptr<Layer> current = canvas->getCurrentLayer();
        // A layer that is hidden, locked or at zero opacity gets no gradient preview, so the mode
        // stays 0.
        if (current && current->worldVisible() && current->worldEditable() && current->opacity() > 0.0f)
            settings.setDrawLayerMode(tools->gradientBehind() ? 2 : 1);
    }

    const ApplicationPreferences* prefs = preferences();
    if (prefs && prefs->canvas()) {
        settings.onionPrevSettings() = prefs->canvas()->onionskinPrev();
        settings.onionNextSettings() = prefs->canvas()->onionskinNext();
        settings.lightBoxSettings() = prefs->canvas()->lightBox();
        settings.setGridsSettings(prefs->canvas()->grids());
    }
    // The stroke paints the current layer in every target panel unless the
    // targets follow the current layer's name.
    std::string target;
    if ((tool == CanvasToolMode::Paint || tool == CanvasToolMode::Eraser) &&
        tools->targetPanelsMode() == CanvasToolTargetPanelsMode::Selected &&
        tools->targetPanelsLayersMode() == CanvasToolTargetPanelsLayersMode::Current) {
        // Looks up the layer of this particular panel that the stroke goes to.
        targetLayerUuid(panel->uuid(), target);
        // An empty target is what the other modes pass, so a panel without a target layer needs a
        // value that can be told apart from it.
        if (target.empty()) target = "SKIP";
    }

    // Text layers whose text changed are drawn into their tiles first.
    for (const std::shared_ptr<Layer>& listed : canvas->getLayers()) {
        // A hidden text layer is passed over with its redraw flag still set, so it is drawn on the
        // first frame after it is shown.
        if (!listed || !listed->visible() || listed->type() != LayerType::Text) continue;
        // A working copy takes the place of the listed layer when there is one, so its text is the
        // one to lay out.
        std::shared_ptr<Layer> layer = project->getTempReplaceLayer(panel->uuid(), listed->uuid(), false);
        if (!layer) layer = listed;
        std::shared_ptr<LayerText> text = layer->layerText();
        if (!text || !text->needsRedraw()) continue;
        // The selection belongs to the current layer only; the others are laid out with -1,
        // meaning none. The listed uuid is compared because a working copy stands in for that
        // layer. Testing the tool settings here covers the uses below.
        const bool current = listed->uuid() == canvas->getCurrentLayerUuid() && tools;
        std::shared_ptr<Paragraphs> paragraphs = m_drawLayerText->generateParagraphs(
            text, current ? tools->textSelectionStart() : -1, current ? tools->textSelectionEnd() : -1);
        // A failed layout keeps the redraw flag: the next frame tries again.
        if (!paragraphs) continue;
        if (current) findTextCursor(paragraphs, *text, tools->textCursorPos());
        // Cleared first: announcing the layer repaints at once, and that
        // frame must not draw the text again.
        text->setNeedsRedraw(false);
        if (Workspace* ws = workspace()) {
            ws->updateCanvasLayer(canvas, layer);
            // A working copy shown in the layer's place may cover fewer
            // tiles than the layer itself, whose pixels are still on screen.
            if (layer != listed) ws->updateCanvasLayer(canvas, listed);
        }
        m_drawLayerText->rasterizeToLayer(text, paragraphs, layer);
        // Announced a second time now that the layer holds the new text, which can lie on other
        // tiles than the old text did.
        if (Workspace* ws = workspace()) ws->updateCanvasLayer(canvas, layer);
    }

    const ViewportInputBase& in = *input();
    const bool brushTool = tool == CanvasToolMode::Paint || tool == CanvasToolMode::Eraser;
    // In the split grid only the panes of the panels the tools work on.
    const bool toolPane = !inSplitPane || isCurrent;
    // The brush outline under the pointer, in the pane's own pixels.
    std::shared_ptr<BrushPreset> outlinePreset;
    G3D::Vector2 outlineAt;
    // Overlay mode 0, also assumed without preferences, keeps the outline during a stroke; other
    // modes hide it while a stroke is active.
    if (toolPane && brushTool && m_mouseInside &&
        (!prefs || !prefs->canvas() || prefs->canvas()->brushOverlayMode() == 0 || !m_brushStrokeActive)) {
        outlinePreset = tool == CanvasToolMode::Eraser || m_stylusEraser ? tools->eraseBrush() : tools->paintBrush();
        // A pointer at (700, 300) in the view, over a pane that starts at (400, 0), is at (300,
        // 300) in that pane.
        outlineAt = in.curentMousePos() - G3D::Vector2(float(paneOffsetX), float(paneOffsetY));
    }

    // Asked before painting, and before the end of this method replaces the previous offset and
    // matrix that it reads.
    const G3D::Rect2D toolRegion = frameToolRegion(settings, canvas, panel->uuid(), tool, tools.get(), prefs);
    // The handles of these two tools reach beyond the layer's bounds, so the repainted area needs
    // room for them.
    const int margin = tool == CanvasToolMode::Transform || tool == CanvasToolMode::Distort
                           ? CanvasToolRegionRules::transformMargin(pixelRatio(), toolHandleScale())
                           : 0;
    // A double-buffered surface gets back what the frame before drew.
    const bool doubleBuffered = context() && context()->format().swapBehavior() == QSurfaceFormat::DoubleBuffer;
    // Left empty for a single-buffered surface, which already holds the latest frame.
    const G3D::Rect2D previousRegion =
        doubleBuffered && !m_lastPaintedRegion.isEmpty() ? m_lastPaintedRegion : G3D::Rect2D();
    DrawGLCanvas* renderer = nullptr;
    GenerateGLCanvasTileTextures* tiles = nullptr;
    // Each pane has a renderer and tile textures of its own, kept by canvas uuid; the single view
    // has one shared pair.
    if (inSplitPane) {
        auto r = gl->splitDrawGLCanvases().find(canvas->uuid());
        auto t = gl->splitTileTextureGenerators().find(canvas->uuid());
        if (r != gl->splitDrawGLCanvases().end()) renderer = r->second.get();
        if (t != gl->splitTileTextureGenerators().end()) tiles = t->second.get();
    } else {
        renderer = gl->drawGLCanvas().get();
        tiles = gl->tileTextureGenerator().get();
    }
    // When either is missing, the tiles are not painted and the last painted region stays, but the
    // overlays below are still drawn.
    if (renderer && tiles) {
        const uint64_t uploadsBefore = tiles->uploadCount();
        m_lastPaintedRegion =
            CanvasGL::paintGL(coreRenderDevice(), renderer, tiles, m_drawGuides.get(), m_drawOverlays.get(),
                              m_drawGrids.get(), m_drawLayer.get(), m_drawFastRect2D.get(), settings, true, target,
                              toolRegion, margin, previousRegion, tools.get(), prefs, project, panel);
        // Timed to the frame that shows the stroke, not to any upload.
        if (tiles->uploadCount() != uploadsBefore && tiles->lastUploadShowedStroke())
            DevelopmentProbe::pressStage("tiles", tiles->lastUploadEnd());
    }

    G3D::Core::RenderDevice* device = coreRenderDevice();
    // Everything down to pop2D is drawn in pixel coordinates. A return added in between would
    // leave the device's state stack unbalanced.
    device->push2D();
    const bool hiDpi = pixelRatio() > 1.5f;
    // A pane's name and captions lie on its canvas, under the tools' overlays.
    if (inSplitPane) drawPaneInfoOverlays(settings, panel);
    Application* app = Application::current();
    const bool shift = app && app->shiftModifier();
    // The previews need a held left button and some pressure, so a pen that barely touches shows
    // none. A mouse press passes, since it is stored as pressure 1.
    if (in.mouseLeft() && in.tabletPressure() > 0.1f) {
        const bool shapeMode =
            (tool == CanvasToolMode::Paint && tools->paintBrushMode() != CanvasToolBrushMode::Freeform) ||
            (tool == CanvasToolMode::Eraser && tools->eraseBrushMode() != CanvasToolBrushMode::Freeform);
        if (shapeMode)
            m_drawToolsOverlay->drawBrushTool(device, tools.get(), in.pressMousePos(), in.curentMousePos(), shift,
                                              hiDpi);
        if (tool == CanvasToolMode::Gradient) {
            // In the pane's own pixels, as the brush outline is.
            const G3D::Vector2 pane{float(paneOffsetX), float(paneOffsetY)};
            m_drawToolsOverlay->drawGradientTool(device, in.pressMousePos() - pane, in.curentMousePos() - pane, shift,
                                                 hiDpi);
        }
    }
    settings.setViewOffsetX(paneOffsetX);
    settings.setViewOffsetY(paneOffsetY);
    drawSelectionAnts(settings);
    settings.setViewOffsetX(0);
    settings.setViewOffsetY(0);
    // While the quick mask itself is shown, its outline does not march.
    if (!settings.showQuickMask()) {
        if (!inSplitPane) {
            m_drawMask->rebuild(device, settings, canvas, canvas->getQuickMaskLayer(), false);
            m_drawMask->drawMarchingAnts(device, settings, m_antsOffset, pixelRatio() > 1.5f);
        } else {
            // The pane's mask was rebuilt by the split view for this panel.
            for (const SplitMask& split : m_splitMasks)
                if (split.uuid == panel->uuid() && split.mask) {
                    *out << "drawMarchingAnts " << panel->name() << std::endl;
                    split.mask->drawMarchingAnts(device, settings, m_antsOffset, hiDpi);
                    break;
                }
        }
    }
    if (toolPane) drawToolBounds(settings, panel, canvas->getCurrentLayer(), m_pending.offset, matrix);
    if (prefs && prefs->canvas() && prefs->canvas()->showLayerBoundaries()) {
        const auto& layers = canvas->getLayers();
        // Goes through the list from its end to its start, so the first layer's frame lies on top
        // where frames overlap.
        for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
            const std::shared_ptr<Layer>& layer = *it;
            if (!layer || !layer->worldVisible() || !layer->worldEditable()) continue;
            G3D::Rect2D box;
            layer->boundingBoxIncludeChildren(box);
            if (box.isEmpty()) continue;
            // The corners go round the box in order, so that joining them traces its edges and not
            // its diagonals. Each is mapped separately because a turned view also turns the box.
            std::vector<G3D::Vector2> corners = {box.x0y0(), box.x0y1(), box.x1y1(), box.x1y0()};
            for (G3D::Vector2& p : corners) settings.canvasSpaceToViewportSpace(canvas->width(), canvas->height(), p);
            m_drawFastLine->draw(device, corners, 1, G3D::Color4(1, 0, 1, 0.7f), pixelRatio() > 1.5f ? 2.0f : 1.0f);
        }
    }
    if (toolPane) drawTextCursor(settings, canvas);
    // The brush outline under the pointer.
    if (outlinePreset) {
        const std::shared_ptr<BrushPreset>& preset = outlinePreset;
        {
            // The outline is drawn in view space, so the view's own rotation is taken off the
            // brush's angle.
            float rotation = preset->rotation() - settings.rotate();
            if (preset->rotationDynamics() == BrushDynamicsMode::PenTilt) {
                const G3D::Vector2& tilt = in.tabletTilt();
                // Turns the tip to follow the pen's lean. A tilt of (1, 0) has angle 0 and adds a
                // quarter turn; a tilt of (0, 1) has angle pi/2, which cancels it. An upright pen
                // or a mouse, at (0, 0), also gets the quarter turn.
                rotation = rotation - std::atan2(tilt.y, tilt.x) + float(M_PI / 2);
            }
            // Canvas units to view pixels: a radius of 40 at zoom 0.5 is drawn at 20.
            const float r = settings.zoom() * preset->radius();
            const G3D::Vector2 pointer = outlineAt;
            std::shared_ptr<SimpleImage> tip =
                preset->sampleTextureActive() ? preset->sampleTextureAdjusted() : nullptr;
            // A result of 0 means there is no usable tip image, and the plain oval is drawn.
            const unsigned tipTexture = brushTipTexture(tip);
            if (tipTexture) {
                // The tip's own shape: its longer side spans the brush's diameter.
                float hw = r, hh = r;
                // With a radius of 50, a tip of 200 by 100 gets half sizes 50 and 25, and one of
                // 100 by 200 gets 25 and 50. The brush's shape then flattens only the height: 0.5
                // turns the 25 into 12.5.
                if (tip->width > tip->height)
                    hh = r * float(tip->height) / float(tip->width);
                else
                    hw = r * float(tip->width) / float(tip->height);
                hh *= preset->shape();
                const G3D::Vector2 p = pointer;
                auto texture = G3D::Core::Texture::fromGLTexture(
                    tipTexture, tip->width, tip->height, G3D::Core::Texture::Encoding(G3D::ImageFormat::RGBA8()),
                    G3D::Core::Texture::DIM_2D);
                m_drawBrush->drawTexture(device, G3D::Rect2D::xyxy(p.x - hw, p.y - hh, p.x + hw, p.y + hh), rotation,
                                         settings.zoom() * 10.0f, texture);
            } else {
                m_drawBrush->drawOval(device, pointer, r, preset->fallOff(), preset->shape(), rotation);
            }
        }
    }
    // A null drop rectangle marks the whole view, inset by 10 pixels: in a view of 800 by 600 the
    // fill runs from (10, 10) to (790, 590).
    if (m_dragActive) {
        const G3D::Rect2D r =
            m_dropRect.isNull() ? G3D::Rect2D::xyxy(10, 10, float(settings.width() - 10), float(settings.height() - 10))
                                : G3D::Rect2D::xywh(float(m_dropRect.x()), float(m_dropRect.y()),
                                                    float(m_dropRect.width()), float(m_dropRect.height()));
        QColor hl(51, 102, 230);
        if (QApplicationUIServices* ui = QApplicationUIServices::current()) hl = ui->highlightColor();
        m_drawFastRect2D->drawFill(device, r, 0,
                                   G3D::Color4(float(hl.redF()), float(hl.greenF()), float(hl.blueF()), 0.7f), nullptr);
    }
    // Only the single view has rulers, and they come last so that no other overlay covers them.
    if (!inSplitPane && prefs && prefs->canvas() && prefs->canvas()->showRulers()) {
        const G3D::Vector2& p = input()->curentMousePos();
        m_drawRulers->draw(device, settings, pixelRatio(), canvas->width(), canvas->height(), p.x, p.y);
    }
    device->pop2D();
    // Stored at the end, for frameToolRegion to read in the next frame: it needs to know where
    // this one drew the pending edit in order to repaint that area.
    m_pending.previousOffset = m_pending.offset;
    m_pending.previousMatrices[panel->uuid()] = matrix;
}

// Gathers the view rectangle that the tool's drawing touches now or touched in the last frame, for
// CanvasGL to repaint. Brush and gradient set it and the transform tools merge theirs into it. An
// empty result means that the tool adds nothing.
G3D::Rect2D QCanvasGLWidget::frameToolRegion(CanvasGLSettings& settings, Canvas* canvas, const std::string& panelUuid,
                                             CanvasToolMode tool, CanvasToolsSettings* tools,
                                             const ApplicationPreferences* prefs) {
    if (!tools || !canvas) return G3D::Rect2D();
    const ViewportInputBase& in = *input();
    G3D::Rect2D region;
    const bool brushTool = tool == CanvasToolMode::Paint || tool == CanvasToolMode::Eraser;
    const bool overlayAlways = !prefs || !prefs->canvas() || prefs->canvas()->brushOverlayMode() == 0;
    // m_brushStrokeStarted lets the region through although the outline may no longer be drawn, so
    // that the outline from the frame before is painted over.
    if (brushTool && m_mouseInside && (overlayAlways || !m_brushStrokeActive || m_brushStrokeStarted)) {
        std::shared_ptr<BrushPreset> preset =
            tool == CanvasToolMode::Eraser || m_stylusEraser ? tools->eraseBrush() : tools->paintBrush();
        if (preset) {
            const float r = preset->radius() * settings.zoom();
            std::shared_ptr<SimpleImage> tip =
                preset->sampleTextureActive() ? preset->sampleTextureAdjusted() : nullptr;
            std::optional<G3D::Vector2> box;
            if (tip && tip->width > 0 && tip->height > 0) {
                // The same angle as paintCanvas uses for the outline. If the two formulas differ,
                // the corners of a turned tip fall outside the repainted region and leave traces.
                float rotation = preset->rotation() - settings.rotate();
                if (preset->rotationDynamics() == BrushDynamicsMode::PenTilt) {
                    const G3D::Vector2& tilt = in.tabletTilt();
                    rotation = rotation - std::atan2(tilt.y, tilt.x) + float(M_PI / 2);
                }
                box = CanvasToolRegionRules::turnedHalf(
                    CanvasToolRegionRules::brushBoxHalf(r, tip->width, tip->height, preset->shape()), rotation);
            }
            region =
                CanvasToolRegionRules::brushRegion(r, box ? &*box : nullptr, in.curentMousePos(), in.prevMousePos());
        }
    }
    if (tool == CanvasToolMode::Gradient && (in.mouseLeft() || in.mouseMiddle() || in.mouseRight()))
        region = CanvasToolRegionRules::gradientRegion(in.prevMousePos(), in.pressMousePos());
    const bool transformTool = tool == CanvasToolMode::Transform || tool == CanvasToolMode::Distort;
    // The move tool adds its region only while the tool setting for boundaries is off; transform
    // and distort add theirs in either case.
    if (transformTool || (tool == CanvasToolMode::Translate && !tools->showBoundaries())) {
        G3D::Rect2D bounds;
        selectedLayersBounds(canvas, bounds);
        // The layers still have their old bounds, since the edit has not run, so the pending
        // offset is added to get the place where they are shown.
        bounds = G3D::Rect2D::xyxy(bounds.x0y0() + m_pending.offset, bounds.x1y1() + m_pending.offset);
        const int w = canvas->width(), h = canvas->height();
        // The mapping works in place, so each point is copied first.
        auto toViewport = [&](const G3D::Vector2& p) {
            G3D::Vector2 v = p;
            settings.canvasSpaceToViewportSpace(w, h, v);
            return v;
        };
        // Points from the present place back to the last one: if the offset went from (30, 0) to
        // (50, 0), the change is (-20, 0), and the bounds moved by it lie where the previous frame
        // drew them.
        const G3D::Vector2 change = m_pending.previousOffset - m_pending.offset;
        G3D::Rect2D changed;
        if (transformTool) {
            // Looked up with find so that asking adds no entry. A panel that has not been painted
            // yet has no previous matrix, and zero is passed for it.
            auto previous = m_pending.previousMatrices.find(panelUuid);
            changed = CanvasToolRegionRules::transformRegion(
                bounds, m_pending.matrix(panelUuid),
                previous == m_pending.previousMatrices.end() ? G3D::Matrix2D::zero() : previous->second, change,
                CanvasToolRegionRules::transformMargin(pixelRatio(), toolHandleScale()), toViewport);
        } else {
            changed = CanvasToolRegionRules::moveRegion(bounds, change, toViewport);
        }
        region = region.merge(changed);
    }
    return region;
}

void QCanvasGLWidget::findTextCursor(const std::shared_ptr<Paragraphs>& paragraphs, const LayerText& text,
                                     int location) {
    // Equal ends mean no cursor, because drawTextCursor skips a line without height. Location -1
    // leaves them so.
    m_textCursorTop = m_textCursorBottom = G3D::Vector2(0, 0);
    if (location == -1) return;
    float x = 0, top = 0, bottom = 0;
    if (m_drawLayerText->cursorAtLocation(paragraphs, location, x, top, bottom)) {
        m_textCursorTop = G3D::Vector2(x, top);
        m_textCursorBottom = G3D::Vector2(x, bottom);
    } else {
        // An empty line still shows a cursor as tall as its type.
        std::shared_ptr<CanvasToolsSettings> tools = toolSettings();
        // The height comes from the text's first style, else from the style chosen in the tool,
        // else it is 20.
        float size = 20;
        if (!text.characterStyleSheets().empty() && text.characterStyleSheets().front())
            size = text.characterStyleSheets().front()->fontSize();
        else if (tools && tools->textCurrentCharacterStyleSheet())
            size = tools->textCurrentCharacterStyleSheet()->fontSize();
        // The top stays at the origin: type of size 48 gives a line from (0, 0) to (0, -48).
        m_textCursorBottom = G3D::Vector2(0, -size);
    }
    // Both ends go from the text's own coordinates to canvas space; drawTextCursor takes them on
    // to the view, so panning or zooming needs no new layout.
    m_textCursorTop = text.transform() * m_textCursorTop;
    m_textCursorBottom = text.transform() * m_textCursorBottom;
}

void QCanvasGLWidget::drawTextCursor(CanvasGLSettings& settings, Canvas* canvas) {
    std::shared_ptr<CanvasToolsSettings> tools = toolSettings();
    // No cursor is drawn while text is selected, since either end of a selection differs from -1.
    if (!tools || tools->currentTool() != CanvasToolMode::Text || tools->textCursorPos() == -1 ||
        tools->textSelectionStart() != -1 || tools->textSelectionEnd() != -1)
        return;
    std::shared_ptr<Layer> layer = canvas->getCurrentLayer();
    if (!layer || layer->type() != LayerType::Text || m_textCursorTop.y == m_textCursorBottom.y) return;
    // A copy is mapped, so the stored ends stay in canvas space for the next frame.
    std::vector<G3D::Vector2> line = {m_textCursorTop, m_textCursorBottom};
    for (G3D::Vector2& p : line) settings.canvasSpaceToViewportSpace(canvas->width(), canvas->height(), p);
    // The blink's light phase shows only while the view has the keyboard.
    const bool light = !m_textCursorVisible && QGuiApplication::focusWindow() == this;
    // The blink swaps black and light grey and does not hide the line. Without the keyboard the
    // line stays black.
    const G3D::Color4 colour = light ? G3D::Color4(0.8f, 0.8f, 0.8f, 1) : G3D::Color4(0, 0, 0, 1);
    m_drawFastLine->draw(coreRenderDevice(), line, 0, colour, pixelRatio() > 1.5f ? 2.0f : 1.0f);
}

unsigned QCanvasGLWidget::brushTipTexture(const std::shared_ptr<SimpleImage>& tip) {
    // The data must hold at least one byte a pixel: a tip of 64 by 64 needs 4096. The product is
    // taken in 64 bits, so large sizes do not overflow an int.
    const bool usable = tip && tip->data && tip->width > 0 && tip->height > 0 &&
                        tip->size >= uint64_t(tip->width) * uint64_t(tip->height);
    if (!usable || !context()) return 0;
    // The tip is recognised by its pointer. m_brushTipSource keeps the image alive, so another
    // image cannot turn up at the same address and be taken for it.
    if (tip == m_brushTipSource && m_brushTipTexture) return m_brushTipTexture;
    // The tip's first channel is the paint it lays: the outline shows it as coverage.
    const uint64_t pixels = uint64_t(tip->width) * uint64_t(tip->height);
    // The bytes from one pixel to the next: 12288 bytes for 64 by 64 pixels give 3.
    const uint64_t stride = std::max<uint64_t>(1, tip->size / pixels);
    std::vector<unsigned char> rgba(pixels * 4, 255);
    // The colour stays white from the fill and only alpha is written. With a stride of 3, pixel 2
    // reads byte 6 and writes byte 11.
    for (uint64_t i = 0; i < pixels; ++i) rgba[i * 4 + 3] = tip->data[i * stride];
    QOpenGLFunctions* f = context()->functions();
    // One texture name serves every tip; a new tip replaces the old image, whatever its size.
    if (!m_brushTipTexture) f->glGenTextures(1, &m_brushTipTexture);
    f->glBindTexture(GL_TEXTURE_2D, m_brushTipTexture);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamped so that linear filtering at the rim does not mix in texels from the opposite edge.
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    f->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    f->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tip->width, tip->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL's default is put back for uploads that do not set it themselves, such as those in
    // loadOverlayTextures.
    f->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    f->glBindTexture(GL_TEXTURE_2D, 0);
    m_brushTipSource = tip;
    return m_brushTipTexture;
}

void QCanvasGLWidget::drawFrameTimeBox() {
    const ApplicationPreferences* prefs = preferences();
    if (!prefs || !prefs->showDevelopmentFeatures() || !m_consoleFont) return;
    G3D::Core::RenderDevice* device = coreRenderDevice();
    device->push2D();
    m_drawFastRect2D->drawFill(device, G3D::Rect2D::xywh(0, 0, 200, 90), 0, G3D::Color4(0.3f, 0.3f, 0.3f, 1), nullptr);
    // The time runs from the last box drawn to this one, so it includes idle time between frames
    // and is not the cost of drawing alone.
    const double now = clockSeconds();
    double seconds = now - m_lastFrameTime;
    // Two readings in the same clock tick would give 0, and a frame rate worked out from that
    // would divide by zero.
    if (seconds <= 0) seconds = 0.0001;
    const std::array<std::string, 3> lines = CanvasViewRules::frameTimeLines(seconds, m_frameDurations);
    // The three lines start at 15, 35 and 55, within the box's height of 90.
    for (size_t i = 0; i < lines.size(); ++i)
        m_consoleFont->draw2D(device, lines[i], G3D::Vector2(15, 15 + 20 * float(i)), 10, G3D::Color4(1, 1, 0, 1),
                              G3D::Color4::clear(), G3D::Core::GFont::XALIGN_LEFT, G3D::Core::GFont::YALIGN_TOP,
                              G3D::Core::GFont::PROPORTIONAL_SPACING);
    m_lastFrameTime = now;
    while (m_frameDurations.size() > 59) m_frameDurations.pop_front();
    // Added after the lines were made, so they receive this duration separately from the earlier
    // ones. The queue was first cut to 59, so it holds at most 60.
    m_frameDurations.push_back(seconds);
    device->pop2D();
}
