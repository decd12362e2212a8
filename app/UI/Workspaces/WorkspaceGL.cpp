/*
 * Runs the OpenGL side of a workspace in two contexts: canvas tiles and their renderers in one,
 * the stage view with its device and offscreen targets in the other. Edits to a canvas are queued
 * on tile generators; stage layers, stage images and panel previews are drawn offscreen, read back
 * and stored as pixels. Texture and buffer names are valid only in their own context, so methods
 * make it current first and give up when that fails. The stage view has to be built or adopted
 * before a stage render, and is either owned or borrowed, which decides what the destructor may
 * delete.
 */
#include "WorkspaceGL.h"
#include "Application.h"
#include "Canvas.h"
#include "Layer.h"
#include "CanvasGLSettings.h"
#include "CanvasGLLayersSettings.h"
#include "OpenGLOffscreenTextureBuffer.h"
#include "WorkspaceRules.h"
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
#include "GLG3D/Texture.h"
#include "GLG3D/VertexBuffer.h"
#include "GLG3D/Film.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "ProjectSettings.h"
#include "SimpleImage.h"
#include "Stage.h"
#include "StageContextScope.h"
#include "StageEntryCamera.h"
#include "StagePreferences.h"
#include "StageLayerPixels.h"
#include "StageViewRules.h"
#include "Viewport/StageLumenbaseApp.h"
#include "Viewport/StageRenderWindow.h"
#include "QGLContextPlus.h"
#include "QStageGLWidget.h"
#include "QStageViewWidget.h"
#include "QuillCoreStreams.h"
#include "UI/MessagePresenter.h"
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <ostream>

WorkspaceGL::WorkspaceGL(QOpenGLContext* canvasContext, QWorkspaceWidget* workspace, int graphicsAdapter)
    : m_canvasContext(canvasContext), m_workspace(workspace), m_drawGLCanvas(std::make_shared<DrawGLCanvas>()),
      m_tileTextureGenerator(std::make_shared<GenerateGLCanvasTileTextures>(1028)) {
    *out << "WorkspaceGL::WorkspaceGL " << graphicsAdapter << std::endl;
}

QCanvasViewWidget* WorkspaceGL::canvasViewWidget() const {
    return static_cast<QCanvasViewWidget*>(m_canvasViewWidget.data());
}

void WorkspaceGL::setCanvasViewWidget(QCanvasViewWidget* view) { m_canvasViewWidget = view; }

// The overlays go first, while the stage view that leads to their context still exists. A borrowed
// view stays alive and keeps its device, so just this object's targets are freed there; an owned
// view is taken down completely, device included.
WorkspaceGL::~WorkspaceGL() {
    *out << "WorkspaceGL::~WorkspaceGL " << std::endl;
    clearCanvasStageOverlays();
    if (QStageViewWidget* view = stageViewWidget(); view && !m_ownsStageView) {
        if (const std::shared_ptr<StageLumenbaseApp> renderer = stageApp()) {
            StageRenderServices services = renderer->services();
            // Another WorkspaceGL may have been set as the service since, and its registration
            // must stay.
            if (services.workspaceGL == this) services.workspaceGL = nullptr;
            renderer->setServices(services);
        }
        StageContextScope gl(m_stageContextInUse, view->primaryGLWidget());
        if (gl.current()) {
            StageViewGL::releaseTarget(m_layerTarget);
            StageViewGL::releaseTarget(m_imageTarget);
        }
    } else if (view) {
        // The device's and the layer target's names are the stage context's:
        // freed with any other context current they would take that
        // context's objects of the same numbers with them.
        {
            StageContextScope gl(m_stageContextInUse, view->primaryGLWidget());
            if (gl.current()) {
                StageViewGL::releaseTarget(m_layerTarget);
                StageViewGL::releaseTarget(m_imageTarget);
                if (m_stageDevice) m_stageDevice->cleanup();
            }
        }
        // The context scope has ended by now; it was opened on a widget of this view and could not
        // outlive it.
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

// An existing view counts as success, whether built or adopted. When the context cannot be
// created, no device or view is made either, so a later call starts afresh.
bool WorkspaceGL::buildStageView(QWidget* parent, MessagePresenter& presenter, QOpenGLContext* shareContext) {
    if (stageViewWidget()) return true;
    m_stageContext = QGLContextPlus::create(QGLContextPlus::stageFormat(), shareContext, presenter);
    *out << "A stageGLContextValid: " << (m_stageContext ? 1 : 0) << std::endl;
    if (!m_stageContext) return false;
    // A plain pointer to the context to use, here the owned one and in adoptStageView the
    // caller's, so that the rest of the class need not tell them apart.
    m_stageContextInUse = m_stageContext.get();
    m_stageDevice = std::make_shared<G3D::RenderDevice>();
    auto* view = new QStageViewWidget(m_workspace, m_stageContext.get(), m_stageDevice, parent);
    m_stageViewWidget = view;
    m_ownsStageView = true;
    view->setVisible(false);
    return true;
}

void WorkspaceGL::initializeStageView() {
    QStageViewWidget* view = stageViewWidget();
    if (!view) return;
    view->initializeGL();
    StageContextScope gl(m_stageContextInUse, view->primaryGLWidget());
    *out << "B stageGLContextValid: " << (gl.current() ? 1 : 0) << std::endl;
}

// Uses a stage view that belongs to someone else, which the destructor therefore leaves alive. A
// view already present wins and the call has no effect.
void WorkspaceGL::adoptStageView(QGLContextPlus* context, std::shared_ptr<G3D::RenderDevice> device,
                                 QStageViewWidget* view) {
    if (stageViewWidget()) return;
    m_stageContextInUse = context;
    m_stageDevice = std::move(device);
    m_stageViewWidget = view;
    m_ownsStageView = false;
    // The panes draw this object's canvas overlays and settings.
    if (const std::shared_ptr<StageLumenbaseApp> renderer = stageApp()) {
        // services is a copy: changing one member and setting it back keeps the renderer's other
        // services.
        StageRenderServices services = renderer->services();
        services.workspaceGL = this;
        renderer->setServices(services);
    }
}

// Settings are made on first request, fitted to the view. The map holds them by unique_ptr, so the
// returned pointer stays valid while further names are added, and deleteGL resets the object in
// place rather than replacing it.
CanvasGLSettings* WorkspaceGL::glWidgetCanvasGLSettings(const std::string& viewName) {
    std::unique_ptr<CanvasGLSettings>& s = m_settings[viewName];
    if (!s) {
        s = std::make_unique<CanvasGLSettings>();
        s->setFitView(true);
        *out << "WorkspaceGL::glWidgetCanvasGLSettings NEW: \"" << viewName << "\"." << std::endl;
    }
    return s.get();
}

namespace {

// What the renderer asks of a window, for a render into no window.
class OffscreenStageWindow : public StageRenderWindow {
public:
    // One target pixel counts as one device pixel, whatever screen the view is on.
    float screenDevicePixelRatio() const override { return 1.0f; }
};

// Puts a value back when the scope ends.
template <class T, class Set>
struct Restore {
    T value;
    Set set;
    ~Restore() { set(value); }
};
// The result has to be bound to a named variable: an unnamed one would put the value back at the
// end of its own statement. Returning it by value makes no extra copy, so set runs once.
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
    if (!stage || !stage->scene()) return false;
    *out << "generateStageLayer " << panel->name() << " " << stageLayer->label() << std::endl;
    StageLayerPixels::Frame frame;
    // The layer is touched only after a complete frame was read, so a failed render leaves its old
    // picture.
    if (!renderStageLayerFrame(panel, frame)) return false;
    return finishStageLayer(panel, stageLayer, frame);
}

std::shared_ptr<SimpleImage> WorkspaceGL::generateStageImage(std::shared_ptr<Panel> panel, int width, int height) {
    *out << "WorkspaceGL::generateStageImage " << static_cast<const void*>(panel.get()) << std::endl;
    if (!panel || !panel->stageLoaded() || width <= 0 || height <= 0) return nullptr;
    Stage* stage = panel->stage(true);
    if (!stage || !stage->scene()) return nullptr;
    StageLayerPixels::Frame frame;
    if (!renderStageLayer(panel, frame, width, height)) return nullptr;
    // The size is the frame's, which can exceed the one asked for: 1022 x 767 comes back as 1024 x
    // 768.
    return std::make_shared<SimpleImage>(frame.pixels.data(), G3D::uint64(frame.pixels.size()), frame.width,
                                         frame.height);
}

bool WorkspaceGL::renderStageLayerFrame(const std::shared_ptr<Panel>& panel, StageLayerPixels::Frame& frame) {
    return renderStageLayer(panel, frame);
}

// Draws with the same renderer the stage view uses. The high quality pass, camera mode, selection,
// layer flag and film are changed for this one picture and put back as the inner block ends; the
// pixels are read back before that.
bool WorkspaceGL::renderStageLayer(const std::shared_ptr<Panel>& panel, StageLayerPixels::Frame& frame, int imageWidth,
                                   int imageHeight) {
    // An image of a size asked for is drawn and read whole at that size
    // raised to multiples of 4, into a target of its own, without coverage.
    const bool image = imageWidth > 0 && imageHeight > 0;
    StageViewGL::LayerTarget& target = image ? m_imageTarget : m_layerTarget;
    // Emptied first and filled only at the end, so a false return leaves no stale picture behind.
    frame = StageLayerPixels::Frame();
    if (!panel || !panel->stageLoaded()) return false;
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
    // For a 1922 x 1081 canvas the target is 1924 x 1084 and 1922 x 1081 of it is drawn and read;
    // an image asked for at that size is 1924 x 1084 throughout.
    const int w = StageViewRules::raiseToMultipleOf4(image ? imageWidth : int(canvas->width()));
    const int h = StageViewRules::raiseToMultipleOf4(image ? imageHeight : int(canvas->height()));
    // The layer's target is raised too, but its picture is drawn and read
    // at the canvas's size in the target's corner.
    const int W = image ? w : int(canvas->width()), H = image ? h : int(canvas->height());
    if (W <= 0 || H <= 0) return false;
    *out << "drawStageToFramebuffer  " << w << " x " << h << std::endl;

    view->initializeGL();
    std::vector<std::uint8_t> pixels, coverage;
    {
        StageContextScope gl(m_stageContextInUse, primary);
        if (!gl.current()) return false;
        G3D::RenderDevice* rd = m_stageDevice.get();
        if (!rd->initialized()) return false;
        // Unless it was released after the last render, the target is reused while its raised size
        // stays the same: going from a width of 1921 to 1923 at the same height keeps it, as both
        // are raised to 1924.
        const bool targetMade = target.width != w || target.height != h;
        if (targetMade) {
            // The target is the texture and its frame buffer, made together.
            *out << "Create OffscreenBufferTexture: ----- " << std::endl;
            const bool made = StageViewGL::makeTarget(target, w, h);
            *out << "------------------------------ " << std::endl;
            if (!made) return false;
            *out << "Create stageLayerFrameBuffer: ----- " << std::endl;
            *out << "------------------------------ " << std::endl;
        }
        target.readWidth = W;
        target.readHeight = H;
        const int oldWidth = rd->width(), oldHeight = rd->height();
        const unsigned oldHost = rd->hostFramebuffer();
        // The layer is the panel camera's finished picture: High Quality,
        // the primary pass, no overlays and no selection outline.
        ProjectSettings& settings = *project->settings();
        // Each old value is captured before the setter below changes it. The Restore objects are
        // declared after gl and so are destroyed before it, last one first, with the stage context
        // still current.
        auto pass = restoreLater(settings.showStageHighQualityPass(),
                                 [&](StageHighQualityPass p) { settings.setShowStageHighQualityPass(p); });
        settings.setShowStageHighQualityPass(StageHighQualityPass::Primary);
        auto mode = restoreLater(camera->cameraRenderMode(),
                                 [&](StageEntryCameraRenderMode m) { camera->setCameraRenderMode(m); });
        camera->setCameraRenderMode(StageEntryCameraRenderModeHighQuality);
        // The list is captured by value, so clearing the original leaves the copy to put back.
        auto selection = restoreLater(stage->stageEntriesSelected(),
                                      [&](const std::deque<std::string>& s) { stage->stageEntriesSelected() = s; });
        stage->stageEntriesSelected().clear();

        auto layerRender =
            restoreLater(renderer->stageLayerRender(), [&](bool on) { renderer->setStageLayerRender(on); });
        renderer->setStageLayerRender(true);

        OffscreenStageWindow window;
        rd->resize(W, H);
        rd->setHostFramebuffer(target.framebuffer);
        *out << "WorkspaceGL::generateStageGL " << std::endl;
        renderer->setGLWindow(&window);
        renderer->setProject(project);
        renderer->setPanel(panel);
        renderer->setScene(stage->scene());
        renderer->setCamera(camera);
        renderer->resize(rd, W, H, false);
        // A film is made once per target and kept with it; the renderer's own film is set aside
        // for this render and returned by the Restore below.
        if (!target.film) {
            *out << "Create film: ----- " << std::endl;
            target.film = StageLumenbaseApp::createFilm();
            *out << "------------------------------ " << std::endl;
        }
        auto film = restoreLater(renderer->film(), [&](std::shared_ptr<G3D::Film> f) { renderer->setFilm(f); });
        renderer->setFilm(target.film);
        // The target's colour texture is the exposed picture.
        auto expose = restoreLater(0, [&](int) { renderer->setBeforeExpose(nullptr); });
        // The callback just logs, and for a new target only. It captures locals by reference,
        // which is why expose removes it from the renderer before they go.
        if (targetMade)
            renderer->setBeforeExpose([&] {
                *out << "Create OutputTexture: ----- " << std::endl;
                *out << "------------------------------ " << std::endl;
                const std::shared_ptr<G3D::Texture>& color = renderer->colorBuffer();
                *out << "m_colorBuffer0  " << (color ? color->width() : 0) << " x " << (color ? color->height() : 0)
                     << std::endl;
            });
        G3D::Array<std::shared_ptr<G3D::Surface>> surfaces;
        stage->scene()->onPose(surfaces);
        G3D::Surface::sortFrontToBack(surfaces, camera->camera()->frame().lookVector());
        renderer->render(rd, surfaces, false);
        // Coverage is read from the geometry buffer's depth. Without that buffer the name stays 0,
        // coverage stays empty and a layer render fails the size check at the end.
        const unsigned depth = renderer->gbuffer() && renderer->gbuffer()->framebuffer()
                                   ? renderer->gbuffer()->framebuffer()->openGLID()
                                   : 0;
        const bool strictFinish = app->preferences() && app->preferences()->strictGLFinish();
        pixels = StageViewGL::readColor(target);
        if (strictFinish) StageViewGL::finish();
        if (depth && !image) coverage = StageViewGL::readCoverage(depth, W, H);
        if (strictFinish) StageViewGL::finish();
        // window is a local, so the renderer must drop its pointer before the block ends.
        renderer->setGLWindow(nullptr);
        rd->setHostFramebuffer(oldHost);
        rd->resize(oldWidth, oldHeight);
        const StagePreferences* prefs = app->preferences() ? app->preferences()->stage().get() : nullptr;
        // With the persistent buffer turned off the target goes after each render, here where its
        // context is still current; without stage preferences it is kept.
        if (prefs && !prefs->persistentStageLayerBuffer()) {
            if (!image) *out << "Clear Stage Layer Buffer" << std::endl;
            StageViewGL::releaseTarget(target);
        }
    }
    if (image) {
        if (pixels.size() != size_t(W) * size_t(H) * 4) return false;
        frame.pixels = std::move(pixels);
        frame.width = W;
        frame.height = H;
        return true;
    }
    // One coverage byte and four colour bytes per pixel: 100 x 50 needs 5000 and 20000. A failed
    // or short read ends here with the frame still empty.
    if (coverage.size() != size_t(W) * size_t(H) || pixels.size() != coverage.size() * 4) return false;
    frame.pixels = std::move(pixels);
    frame.coverage = std::move(coverage);
    frame.width = W;
    frame.height = H;
    return true;
}

bool WorkspaceGL::finishStageLayer(const std::shared_ptr<Panel>& panel, const std::shared_ptr<Layer>& stageLayer,
                                   StageLayerPixels::Frame& frame) {
    if (!panel || !stageLayer || frame.width <= 0 || frame.height <= 0) return false;
    panel->setStagePreviewChanged(false);
    // Bounds are made again only when the pixels changed: unchanged ones keep theirs.
    StageLayerPixels::finish(frame.pixels, frame.coverage, frame.width, frame.height, *stageLayer);
    panel->setChangedSinceSave(true);
    // Without a workspace the layer still gets its pixels, just no previews. The panel preview
    // comes last, after the layer has been reported as changed for the canvas.
    if (m_workspace) {
        std::shared_ptr<Layer> layer = stageLayer;
        m_workspace->generateLayerPreview(layer);
        if (Canvas* canvas = panel->canvas(false)) m_workspace->updateCanvasLayer(canvas, layer);
        std::shared_ptr<Panel> p = panel;
        m_workspace->generatePanelPreview(p, false);
    }
    return true;
}

void WorkspaceGL::clearCanvasStageOverlays() {
    QStageViewWidget* view = stageViewWidget();
    if (!view || (!m_backgroundOverlayTexture && !m_foregroundOverlayTexture)) return;
    StageContextScope gl(m_stageContextInUse, view->primaryGLWidget());
    // The names stay recorded when the context is not available; deleting them in another context
    // would hit that context's textures.
    if (!gl.current()) return;
    StageViewGL::deleteTexture(m_backgroundOverlayTexture);
    StageViewGL::deleteTexture(m_foregroundOverlayTexture);
}

// Makes up to two pictures for the stage view: the visible canvas layers below the stage layer and
// those above it, each flattened to width x height. The old textures are cleared first, so that an
// early return does not leave a former panel's overlays in place.
void WorkspaceGL::generateCanvasStageOverlays(std::shared_ptr<Panel> panel, int width, int height) {
    clearCanvasStageOverlays();
    QStageViewWidget* view = stageViewWidget();
    if (!panel || !view || width <= 0 || height <= 0) return;
    Application* app = Application::current();
    if (ProjectPanelManager* manager = app ? app->projectPanelManager() : nullptr) {
        std::string error;
        manager->loadPanel(panel->uuid(), true, false, error);
    }
    Canvas* canvas = panel->canvas(false);
    if (!canvas) return;
    const std::shared_ptr<Layer> stageLayer = canvas->getStageLayer();
    std::vector<std::shared_ptr<Layer>> below, above;
    bool stageMet = false;
    const auto& layers = canvas->getLayers();
    // Walked from the back, which is the bottom layer first. With ink, stage and paper from the
    // top down, paper lands in below and ink in above; both lists come out in painting order. If
    // the stage layer is never met, the visible layers all go to below.
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        const std::shared_ptr<Layer>& layer = *it;
        if (!layer) continue;
        if (layer == stageLayer) {
            stageMet = true;
            continue;
        }
        if (!layer->worldVisible() || layer->worldOpacity() <= 0.0f) continue;
        (stageMet ? above : below).push_back(layer);
    }
    *out << "QWorkspaceWidget::generateCanvasStageOverlays " << panel->name() << " below: " << below.size()
         << " above: " << above.size() << std::endl;
    auto composite = [&](const std::vector<std::shared_ptr<Layer>>& list) {
        SimpleImage image;
        if (list.empty()) return image;
        Layer picture("Untitled Layer");
        const G3D::Rect2D area = G3D::Rect2D::xyxy(0, 0, float(width), float(height));
        for (const std::shared_ptr<Layer>& layer : list)
            picture.compositeLayer(layer, area, false, layer->worldOpacity(), layer->blendType());
        // The copy takes inclusive corners: 1920 x 1080 asks for 0 to 1919 and 0 to 1079, and
        // fits() accepts the result only at the full size.
        picture.copyToImage(G3D::Rect2D::xyxy(0, 0, float(width - 1), float(height - 1)), &image);
        return image;
    };
    const SimpleImage back = composite(below), front = composite(above);
    auto fits = [&](const SimpleImage& image) { return image.data && image.width == width && image.height == height; };
    if (!fits(back) && !fits(front)) return;
    StageContextScope gl(m_stageContextInUse, view->primaryGLWidget());
    if (!gl.current()) return;
    if (fits(back)) m_backgroundOverlayTexture = StageViewGL::makePictureTexture(back.data, width, height);
    if (fits(front)) m_foregroundOverlayTexture = StageViewGL::makePictureTexture(front.data, width, height);
}

// Renders the document at preview size in the canvas context, reads it back and stores it as JPEG
// on the panel. The stored preview and its changed flag are touched only at the very end, so a
// failure before that keeps the old ones.
bool WorkspaceGL::generatePanelPreview(std::shared_ptr<Panel> panel, bool rebuildTiles) {
    if (!panel) return false;
    *out << "QWorkspaceWidget::generatePanelPreview " << panel->name() << std::endl;
    // A canvas that cannot be read leaves the stored preview: it may be the
    // only picture of the panel left.
    Canvas* canvas = panel->canvas(true);
    QCanvasViewWidget* view = canvasViewWidget();
    QCanvasGLWidget* widget = view ? view->canvasGLWidget() : nullptr;
    if (!canvas || !widget || !m_canvasContext || !widget->glInitialized() || !m_drawGLCanvas ||
        !m_tileTextureGenerator)
        return false;
    const int W = canvas->width(), H = canvas->height();
    if (W <= 0 || H <= 0) return false;
    Application* app = Application::current();
    Project* project = app ? app->project() : nullptr;
    const PreviewSize size = panelPreviewSize(W, H, project ? project->previewSize() : 320.0f,
                                              project && project->previewUnits() == ProjectPreviewUnit::Percent,
                                              app && app->product() == ApplicationProduct::Daubmere);
    const int Wp = size.width, Hp = size.height;
    if (Wp <= 0 || Hp <= 0) return false;

    // The document alone, the whole canvas scaled into the Wp x Hp corner
    // that is read back.
    m_offscreenSettings.resetSettings();
    m_offscreenSettings.drawViewState = false;
    m_offscreenSettings.setShowOnionPrev(false);
    m_offscreenSettings.setShowOnionNext(false);
    m_offscreenSettings.setShowLightBox(false);
    m_offscreenSettings.setShowGrids(false);
    m_offscreenSettings.setWidth(Wp);
    m_offscreenSettings.setHeight(Hp);
    m_offscreenSettings.setFitView(true);

    std::vector<unsigned char> pixels(size_t(Wp) * size_t(Hp) * 4);
    auto* context = dynamic_cast<QGLContextPlus*>(widget->context());
    if (!context || !context->makeCurrent(widget)) return false;
    QOpenGLFunctions* f = context->functions();
    G3D::Core::RenderDevice* rd = widget->coreRenderDevice();
    const CanvasGLSettings* shown = glWidgetCanvasGLSettings("Canvas");
    // The tiles are shared with the canvas view. If that view shows a light box or onion skin, its
    // tiles contain them while the preview must not, so they are rebuilt here for the preview and
    // marked again after it for the view.
    const bool rebuild = rebuildTiles || shown->showLightBox() || shown->showOnionPrev() || shown->showOnionNext();
    if (rebuild) {
        m_tileTextureGenerator->setNeedsRebuild();
        m_tileTextureGenerator->addToQueue(canvas, true);
    }
    CanvasGLLayersSettings layers(true);
    layers.setCanvas(canvas, 0, false, std::string());
    m_tileTextureGenerator->updateDrawQueue(layers, m_offscreenSettings);
    G3D::Rect2D area;
    // This may use up changes the view is waiting for too, so the regenerated area is passed on to
    // the shared renderer as an area still to update.
    if (m_tileTextureGenerator->generateDrawTextures(layers, m_offscreenSettings, area, rd))
        m_drawGLCanvas->expandUpdateCanvasArea(area);

    // Kept from call to call and created again only when invalid or of another size.
    if (!m_previewTextureBuffer) m_previewTextureBuffer = std::make_unique<OpenGLOffscreenTextureBuffer>();
    if (!m_previewTextureBuffer->valid() || m_previewTextureBuffer->width() != Wp ||
        m_previewTextureBuffer->height() != Hp)
        m_previewTextureBuffer->create(Wp, Hp, 0, 0, true);
    bool read = false;
    if (m_previewTextureBuffer->valid()) {
        m_previewTextureBuffer->bind(0);
        // The viewport is saved because the view draws in this same context, and it is put back
        // after the read.
        GLint viewport[4];
        f->glGetIntegerv(GL_VIEWPORT, viewport);
        f->glViewport(0, 0, Wp, Hp);
        const G3D::Color3 background = project && project->settings() ? project->settings()->canvasBackgroundColor()
                                                                      : G3D::Color3(1.0f, 1.0f, 1.0f);
        f->glClearColor(background.r, background.g, background.b, 1.0f);
        f->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        m_drawGLCanvas->setNeedsRefresh();
        m_drawGLCanvas->drawCanvasAreas(m_offscreenSettings, W, H, m_tileTextureGenerator->glTiles(), rd);
        if (app && app->preferences() && app->preferences()->strictGLFinish()) f->glFinish();
        // Rows must be packed without padding to match the buffer. With an alignment of 8, a 5
        // pixel row of 20 bytes would take 24 and run past the end.
        f->glPixelStorei(GL_PACK_ALIGNMENT, 1);
        f->glReadPixels(0, 0, Wp, Hp, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        f->glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        m_previewTextureBuffer->unbind();
        read = true;
    }
    // The view drew its own tiles from the settings it shows.
    if (rebuild) m_tileTextureGenerator->setNeedsRebuild();
    context->doneCurrent(widget);
    // Checked only now so that the tiles are marked and the context is released on failure too.
    if (!read) return false;

    SimpleImage image(static_cast<const unsigned char*>(pixels.data()), uint64_t(pixels.size()), Wp, Hp);
    // GL rows run bottom to top.
    image.fastFlip(false);
    std::shared_ptr<SimpleImage> jpeg = image.compressJPEG(90);
    if (!jpeg || !jpeg->data || !jpeg->size) return false;
    panel->setPreviewImageCompressed(jpeg);
    panel->setCanvasPreviewChanged(false);
    return true;
}

// Null for a canvas that has no split view generator, which queueChange takes as nothing more to
// do.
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

// Passes one change to the single view's generator and, if the canvas has one, to its split
// generator. The callable can run twice, so it is called as an lvalue and must not use up what it
// captures.
template <class Queue>
void WorkspaceGL::queueChange(Canvas* canvas, Queue&& queue) {
    if (!canvas) return;
    // The single view's textures follow one canvas; tiles of another canvas
    // queued there are only composited again, never shown wrongly.
    if (m_drawGLCanvas && m_tileTextureGenerator) queue(*m_tileTextureGenerator);
    if (GenerateGLCanvasTileTextures* split = generatorFor(canvas)) queue(*split);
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

// A refresh draws the existing tiles again; rebuildTiles also has the generators make their tiles
// anew, for changes that alter what the tiles contain.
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

// Frees the OpenGL objects of both contexts while keeping this object usable. Each group is
// deleted with its own context current, the canvas context being released before the stage one is
// entered; at the end the remaining generator and renderer are marked so that the next frame
// starts from nothing.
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
    // The stage context's objects; every one is made again when next needed.
    if (QStageViewWidget* stage = stageViewWidget()) {
        if (QStageGLWidget* primary = stage->primaryGLWidget()) {
            StageContextScope gl(m_stageContextInUse, primary);
            if (gl.current()) {
                G3D::VertexBuffer::cleanupAllVertexBuffers();
                if (m_stageDevice && m_stageDevice->initialized()) m_stageDevice->resetState();
                StageViewGL::releaseTarget(m_layerTarget);
                StageViewGL::releaseTarget(m_imageTarget);
            }
        }
        // Runs after the scope has closed, and also when there is no primary pane or its context
        // could not be made current.
        stage->deleteGL();
    }
    // Cleared after their OpenGL objects were deleted above; the single view's pair is kept and
    // only marked for a rebuild.
    m_splitDrawGLCanvases.clear();
    m_splitTileTextureGenerators.clear();
    // Whatever the textures held, the next frame uploads every tile again.
    if (m_tileTextureGenerator) m_tileTextureGenerator->setNeedsRebuild();
    if (m_drawGLCanvas) m_drawGLCanvas->setNeedsRefresh();
    // The views' settings start again, fitted, in the objects callers keep.
    for (auto& [name, settings] : m_settings)
        if (settings) {
            settings->resetSettings();
            settings->setFitView(true);
        }
    m_stageCanvasSettings.resetSettings();
}
