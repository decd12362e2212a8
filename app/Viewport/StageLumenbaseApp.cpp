/*
 * Draws one frame of a panel's stage through the current camera and owns the GL resources that
 * takes. Setup runs initializeGL first, then resize, which builds the G-buffer, HDR colour texture
 * and occlusion at the target's size; render drops a frame while that colour texture is absent. In
 * a frame, render pushes the project's settings into scene, light and film, clears, draws the
 * scene in the camera's mode, exposes the HDR picture in High Quality, then lays manipulator and
 * 2D overlays on top. The High Quality passes share m_frameBuffer, whose depth is the G-buffer's
 * own texture, so the two must be rebuilt together.
 */
#include "StageLumenbaseApp.h"
#include "DrawGL2FastLine.h"
#include "DrawGL2FastLineBox.h"
#include "DrawGL2FastRect2D.h"
#include "DrawGL2StageGrids.h"
#include "DrawGL2StageGuidesOverlays.h"
#include "DrawGL2StageViewOverlays.h"
#include "G3D/FileSystem.h"
#include "G3D/GMutex.h"
#include "G3D/System.h"
#include "GLG3D/AmbientOcclusion.h"
#include "GLG3D/Camera.h"
#include "GLG3D/FileSystemLock.h"
#include "GLG3D/Film.h"
#include "GLG3D/FilmSettings.h"
#include "GLG3D/Framebuffer.h"
#include "GLG3D/GBuffer.h"
#include "GLG3D/Light.h"
#include "GLG3D/RenderDevice.h"
#include "GLG3D/Scene.h"
#include "GLG3D/Shader.h"
#include "GLG3D/Texture.h"
#include "GLG3D/glheaders.h"
#include "OpenGLOffscreenTextureBuffer.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectSettings.h"
#include "QuillCoreStreams.h"
#include "Shellkit.h"
#include "Stage.h"
#include "StageCameraProjection.h"
#include "StageEntryCamera.h"
#include "StagePreferences.h"
#include "StageRenderRules.h"
#include "StageRenderWindow.h"
#include "StageToolsSettings.h"
#include "StageViewOverlayRules.h"
#include "UI/Workspaces/WorkspaceGL.h"
#include <cmath>

using G3D::Color3;
using G3D::Color4;
using G3D::Rect2D;
using G3D::RenderDevice;

namespace {

// Names the fields the G-buffer stores and their formats. A field that is read elsewhere, such as
// by the pass views in render, needs its encoding set here.
G3D::GBuffer::Specification stageGBufferSpecification() {
    using G3D::GBuffer;
    using G3D::ImageFormat;
    GBuffer::Specification s;
    // The two numbers are the scale and offset applied on reading: a stored 0..1 becomes -1..1, so
    // 0.5 reads as 0 and 1.0 as 1. Without them an unsigned 8-bit format could not hold negative
    // normal components.
    s.encoding[GBuffer::WS_NORMAL] = GBuffer::Encoding(ImageFormat::RGB8(), 2.0f, -1.0f);
    s.encoding[GBuffer::CS_FACE_NORMAL] = GBuffer::Encoding(ImageFormat::RGB8(), 2.0f, -1.0f);
    // Positions are kept as unscaled 32-bit floats, as world coordinates are not bound to 0..1.
    s.encoding[GBuffer::WS_POSITION] = GBuffer::Encoding(ImageFormat::RGB32F());
    s.encoding[GBuffer::LAMBERTIAN] = GBuffer::Encoding(ImageFormat::RGB16F());
    s.encoding[GBuffer::DEPTH] = GBuffer::Encoding(ImageFormat::DEPTH32());
    s.encoding[GBuffer::STATIC] = GBuffer::Encoding(ImageFormat::R8());
    s.encoding[GBuffer::SPECULAR] = GBuffer::Encoding(ImageFormat::RGBA16F());
    s.depthEncoding = 0;
    return s;
}

// Whether the driver makes a 2D texture of the format: asked of a proxy texture.
bool textureFormatSupported(const G3D::ImageFormat* format) {
    // Null counts as unsupported, so the caller's loop simply moves on to its next candidate.
    if (!format) return false;
    // Drains errors left by earlier GL calls; otherwise the glGetError at the end could report one
    // of those and reject a good format.
    while (glGetError() != GL_NO_ERROR) {}
    // A proxy target allocates no storage and takes no pixels; the driver only works out whether
    // such a texture could be made.
    glTexImage2D(GL_PROXY_TEXTURE_2D, 0, GLint(format->openGLFormat), 16, 16, 0, format->openGLBaseFormat,
                 format->openGLDataFormat, nullptr);
    GLint width = 0;
    glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    // A refused proxy reports a width of 0, so both tests count: no error raised, and the 16 that
    // was asked for read back.
    return glGetError() == GL_NO_ERROR && width == 16;
}

// The HDR colour format: the first the driver supports of R11G11B10F, RGB16F, RGBA8.
const G3D::ImageFormat* preferredColorFormat() {
    // The order is the preference: the first accepted format ends the loop. Needs a current GL
    // context, since each candidate is put to the driver.
    for (const G3D::ImageFormat* f :
         {G3D::ImageFormat::R11G11B10F(), G3D::ImageFormat::RGB16F(), G3D::ImageFormat::RGBA8()}) {
        if (textureFormatSupported(f)) return f;
    }
    // Reached when the proxy test turned down all three, so the film is still created with a
    // definite format and never with null.
    return G3D::ImageFormat::RGBA8();
}

bool existsOnDisk(const std::string& path) {
    // The engine's file system is shared between threads, so the query runs under its mutex; the
    // lock ends with this function.
    G3D::GMutexLock lock(&G3D::engineFileSystemMutex());
    // The false asks the disk itself instead of trusting a cached directory listing.
    return G3D::FileSystem::exists(path, false);
}

// The folder holding the environment cube maps; empty when there is none.
std::string cubeMapFolder() {
    // Searched in order: the working directory, the application's resource folder, then the
    // engine's own data search. The first hit wins, so a local folder overrides the installed one.
    if (existsOnDisk("cubemap")) return "cubemap";
    std::string resources;
    Shellkit::getResourcePath(resources);
    if (!resources.empty() && existsOnDisk(resources + "/cubemap")) return resources + "/cubemap";
    G3D::GMutexLock lock(&G3D::engineFileSystemMutex());
    // With false a failed search returns an empty string instead of raising an error; setEnvMaps
    // takes empty as "no environment".
    return G3D::System::findDataFile("cubemap", false);
}

// Built at the first call and kept until the program ends, so preferences() can hand out a
// reference to it when no services are set.
const StagePreferences& defaultStagePreferences() {
    static const StagePreferences preferences;
    return preferences;
}

} // namespace

// Touches no GL beyond constructing the offscreen wrapper; scene, film and helpers stay null until
// initializeGL.
StageLumenbaseApp::StageLumenbaseApp(StageRenderWindow* window)
    : m_glWindow(window), m_offscreenBuffer(std::make_unique<OpenGLOffscreenTextureBuffer>()) {}

// Defined here rather than in the header because the unique_ptr member needs the complete
// OpenGLOffscreenTextureBuffer type to destroy it, and the header only declares that class.
StageLumenbaseApp::~StageLumenbaseApp() = default;

const StagePreferences& StageLumenbaseApp::preferences() const {
    return m_services.preferences ? *m_services.preferences : defaultStagePreferences();
}

// Without a window the ratio is 1, so line widths and scales still have a usable value.
float StageLumenbaseApp::devicePixelRatio() const { return m_glWindow ? m_glWindow->screenDevicePixelRatio() : 1.0f; }

// Rounds the ratio to whole pixels, halves upwards: 1.25 gives floor(1.75) = 1, and 1.5 gives
// floor(2.0) = 2.
float StageLumenbaseApp::lineWidth() const { return std::floor(devicePixelRatio() + 0.5f); }

// Only the preference value 2 turns doubling on. It makes bindWindowTarget switch to the window's
// framebuffer and render halve its pixel scale.
bool StageLumenbaseApp::pixelDoubling() const { return preferences().pixelDoubling() == 2; }

// Returns a reference to the workspace's settings when there is one, so what render writes into it
// each frame is seen by the workspace too; otherwise the renderer's private copy is used.
CanvasGLSettings& StageLumenbaseApp::stageCanvasSettings() {
    return m_services.workspaceGL ? m_services.workspaceGL->stageCanvasSettings() : m_ownCanvasSettings;
}

void StageLumenbaseApp::initializeGL(RenderDevice* rd) {
    *out << "StageLumenbaseApp::initializeGL " << (m_initialized ? 1 : 0) << std::endl;
    // A second call does nothing, so the stage view may call this for each window it serves.
    if (m_initialized || !rd) return;
    // The empty scene doubles as the fallback when no stage is available, so m_scene has something
    // to point at from here on.
    m_emptyScene = G3D::Scene::create();
    m_scene = m_emptyScene;
    // Follows the camera each frame; a spot wide enough for any lens, lit
    // without shadows, whose square cone matches the picture.
    m_cameraLight = G3D::Light::spot("cameraLight", G3D::Vector3(0, 3, 0), G3D::Vector3(0, -3, 0), 1.0134170f,
                                     Color3(1, 1, 1), 0.1f, 0.0f, 0.0f, false, 2048);
    m_cameraLight->spotSquare = true;
    // The light goes into the empty scene now; applyProjectSettings inserts the same light into
    // each other scene it meets.
    m_scene->insert(m_cameraLight);
    m_scene->setEditing(true);
    // The film comes before any resize, because resize refuses to run without it and takes the HDR
    // texture's format from it.
    m_film = createFilm();
    // Must exist before makeGBuffer below, which attaches the depth texture only if there is a
    // frame buffer to attach it to.
    m_frameBuffer = G3D::Framebuffer::create("GApp::m_frameBuffer");
    rd->setColorClearValue(Color4(0.1f, 0.12f, 0.2f, 1.0f));
    m_ambientOcclusion = G3D::AmbientOcclusion::create();
    makeGBuffer(rd);
    m_viewOverlays = std::make_shared<DrawGL2StageViewOverlays>();
    m_guides = std::make_shared<DrawGL2StageGuidesOverlays>();
    m_grids = std::make_shared<DrawGL2StageGrids>();
    for (auto& line : m_lines) line = std::make_shared<DrawGL2FastLine>();
    m_unlitRect = std::make_shared<DrawGL2FastRect2D>("unlit2.*");
    m_stippleRect = std::make_shared<DrawGL2FastRect2D>("selectionStipple.*");
    m_lineBox = std::make_shared<DrawGL2FastLineBox>();
    m_fastShader = G3D::Shader::getShaderFromPattern("fast2.*");
    m_unlitShader = G3D::Shader::getShaderFromPattern("unlit2.*");
    m_unlitOffsetShader = G3D::Shader::getShaderFromPattern("unlitOffset2.*");
    // A first weight only: applyProjectSettings replaces it with the project's intensity. Loading
    // here keeps the cube map's file reading out of the first frame.
    setEnvMaps(0.1f);
    // Set last, so initialized() is true only once the steps above have run.
    m_initialized = true;
}

// Resizing builds the HDR texture in this film's intermediate format, so the format chosen here
// decides what the High Quality picture can hold.
std::shared_ptr<G3D::Film> StageLumenbaseApp::createFilm() {
    return G3D::Film::create(preferredColorFormat(), G3D::ImageFormat::RGBA8());
}

// Replaces the G-buffer with a new one instead of reusing the old. It reads its size from the
// device, so resize must set the device's size before calling it.
void StageLumenbaseApp::makeGBuffer(RenderDevice* rd) {
    *out << "LumenbaseApp::makeGBuffer " << rd->width() << " " << rd->height() << std::endl;
    if (m_stageLayerRender) *out << "Create gbuffer: ----- " << std::endl;
    m_gbuffer = G3D::GBuffer::create(stageGBufferSpecification(), "GBuffer");
    m_gbuffer->resize(rd->width(), rd->height());
    if (m_stageLayerRender) *out << "------------------------------ " << std::endl;
    // The new G-buffer brings a new depth texture, so both the member and the frame buffer's
    // attachment are renewed. The HDR picture then draws against the depth the G-buffer pass
    // wrote.
    m_depthBuffer = m_gbuffer->texture(G3D::GBuffer::DEPTH);
    if (m_frameBuffer) m_frameBuffer->set(G3D::Framebuffer::DEPTH, m_depthBuffer);
}

void StageLumenbaseApp::deleteGL() {
    // The 2D helpers are created together in initializeGL, so a null m_guides means none of them
    // exist yet and there is nothing to release.
    if (!m_guides) return;
    m_viewOverlays->deleteGL();
    m_guides->deleteGL();
    for (auto& line : m_lines) line->deleteGL();
    m_unlitRect->deleteGL();
    m_stippleRect->deleteGL();
    m_lineBox->deleteGL();
}

void StageLumenbaseApp::resize(RenderDevice* rd, int width, int height, bool half) {
    const StageRenderRules::TargetSize size = StageRenderRules::stageTargetSize(width, height, half);
    // The film is needed further down for the colour format, so a resize that comes before
    // initializeGL is ignored.
    if (!rd || !m_film) return;
    // The same size again keeps every buffer, which makes repeated calls cheap. The comparison
    // uses the computed target size, not the requested one, so two requests that lead to the same
    // target rebuild nothing.
    if (m_colorBuffer0 && m_colorBuffer0->width() == size.width && m_colorBuffer0->height() == size.height) return;
    *Shellkit::err << "GApp::resize " << size.width << " " << size.height << std::endl;
    if (size.width % 2 || size.height % 2) *Shellkit::err << "  ODD" << std::endl;
    rd->setViewport(Rect2D::xywh(0, 0, float(size.width), float(size.height)));
    // The device takes the new size before makeGBuffer, which reads it back; in the other order
    // the G-buffer would keep the old size and no longer match the colour texture.
    rd->resize(size.width, size.height);
    makeGBuffer(rd);
    if (m_colorBuffer0) {
        // An existing texture is resized in place, so the shared pointers handed out by
        // colorBuffer() stay on the same object.
        m_colorBuffer0->resize(size.width, size.height);
    } else {
        m_colorBuffer0 =
            G3D::Texture::createEmpty("GApp::m_colorBuffer0", size.width, size.height, m_film->intermediateFormat(),
                                      G3D::Texture::DIM_2D_NPOT, G3D::Texture::Settings::buffer(), 1);
    }
    // Colour and depth attachments now have one size again, after makeGBuffer renewed the depth.
    m_frameBuffer->set(G3D::Framebuffer::COLOR0, m_colorBuffer0);
    *out << "Create AmbientOcclusion: ----- " << std::endl;
    m_ambientOcclusion = G3D::AmbientOcclusion::create();
    // The scene's environment holds its own pointer to the occlusion object and has to be given
    // the new one.
    if (m_scene) m_scene->localLightingEnvironment().ambientOcclusion = m_ambientOcclusion;
    *out << "------------------------------ " << std::endl;
}

// Two jobs: the first call finds and loads the cube map, and each call rewrites the current
// scene's environment arrays. Both arrays are emptied first, so repeated calls replace entries
// rather than pile them up.
void StageLumenbaseApp::setEnvMaps(float intensity) {
    // Either a loaded map or the missing flag ends the search. Without the flag, a setup with no
    // folder would search the disk in each frame, since applyProjectSettings calls this whenever
    // the scene has no map.
    if (!m_environmentCubeMap && !m_environmentMissing) {
        const std::string folder = cubeMapFolder();
        if (folder.empty()) {
            // Lit without an environment rather than failing the view.
            *out << "! Set Env Maps: no \"cubemap\" folder, the stage has no environment light" << std::endl;
            m_environmentMissing = true;
        } else {
            const std::string name = folder + "/miramar/miramar_*.png";
            *out << "+ Set Env Maps: " << name << std::endl;
            m_environmentCubeMap =
                G3D::Texture::fromFile(name, G3D::ImageFormat::RGB8(), G3D::Texture::DIM_CUBE_MAP,
                                       G3D::Texture::Settings::cubeMap(), G3D::Texture::Preprocess::defaults());
        }
    }
    if (!m_scene) return;
    G3D::LocalLightingEnvironment& environment = m_scene->localLightingEnvironment();
    environment.environmentMapArray.clear();
    environment.environmentMapWeightArray.clear();
    // With no map both arrays stay empty, and the scene is lit without an environment.
    if (!m_environmentCubeMap) return;
    environment.environmentMapArray.append(m_environmentCubeMap);
    // Six equal weights go with the one map, the same count applyProjectSettings writes when it
    // only updates the intensity.
    for (int i = 0; i < 6; ++i) environment.environmentMapWeightArray.append(intensity);
}

// Turns brightness and contrast into a four-point curve on the camera's film. When project, camera
// or settings are missing it returns early and the film keeps the curve it had.
void StageLumenbaseApp::applyStageLayerToneCurve(std::shared_ptr<StageEntryCamera> camera) {
    if (!m_project || !camera || !camera->camera()) return;
    const std::shared_ptr<ProjectSettings> settings = m_project->settings();
    if (!settings) return;
    const StageRenderRules::ToneCurvePoints points =
        StageRenderRules::stageLayerToneCurve(settings->stageLayerBrightness(), settings->stageLayerContrast());
    G3D::Spline<float> curve;
    for (int i = 0; i < 4; ++i) curve.append(points.time[i], points.value[i]);
    curve.interpolationMode = G3D::SplineInterpolationMode::CUBIC;
    // Values beyond the outer control points continue along a straight line instead of following
    // the cubic, which could swing away.
    curve.extrapolationMode = G3D::SplineExtrapolationMode::LINEAR;
    curve.finalInterval = -1.0f;
    camera->camera()->filmSettings().setToneCurve(curve);
}

// Runs in render before the clears, because it also chooses the scene and the clear colour. Scene,
// light and film keep their values between frames, so each setting is written again here,
// including those that switch an effect off.
void StageLumenbaseApp::applyProjectSettings(RenderDevice* rd, std::shared_ptr<Panel> panel,
                                             std::shared_ptr<StageEntryCamera> camera) {
    if (!m_project || !rd) return;
    const std::shared_ptr<ProjectSettings> settings = m_project->settings();
    if (!settings) return;
    Stage* stage = panel ? panel->stage(true) : nullptr;
    // The stage's own scene wins; failing that, the one from setScene stays, and the empty scene
    // is the last resort.
    if (stage && stage->scene()) m_scene = stage->scene();
    if (!m_scene) m_scene = m_emptyScene;
    if (!m_scene || !m_cameraLight || !camera) return;
    // The scene may have changed since the last frame. The contains test keeps the light from
    // being inserted twice.
    if (!m_scene->contains(m_cameraLight)) m_scene->insert(m_cameraLight);

    const std::shared_ptr<G3D::Entity> entity = camera->entity();
    // The light sits at the camera and looks the same way. The entity's frame is preferred;
    // without an entity the frame is derived from the world matrix.
    m_cameraLight->setFrame(entity ? entity->frame() : camera->worldMatrix().approxCoordinateFrame());
    m_cameraLight->spotSquare = true;
    // The intensity is doubled on its way to the light: white at 0.5 gives 1.0 per channel, and at
    // 1.0 gives 2.0.
    m_cameraLight->color = settings->stageCameraLightColor() * settings->stageCameraLightIntensity() * 2.0f;
    m_cameraLight->enabled = camera->cameraLight();

    G3D::LocalLightingEnvironment& environment = m_scene->localLightingEnvironment();
    G3D::LocalLightingEnvironment::AmbientOcclusionSettings& ao = environment.ambientOcclusionSettings;
    // Intensities up to 0.01 count as off, which skips the occlusion instead of computing one too
    // faint to see.
    if (settings->stageAmbientOcclusionIntensity() <= 0.01f) {
        ao.enabled = false;
        ao.intensity = 0.0f;
    } else {
        const float radius = settings->stageAmbientOcclusionRadius();
        ao.enabled = true;
        ao.radius = radius;
        // Bias and intensity are stored relative to the radius: with radius 0.5, a bias of 0.1
        // becomes 0.05 and an intensity of 2 becomes 1. Changing the radius therefore scales both.
        ao.bias = settings->stageAmbientOcclusionBias() * radius;
        ao.intensity = settings->stageAmbientOcclusionIntensity() * radius;
        // Negative because camera space looks down -z: a far clip of 100 gives -100.
        ao.zStorage = -camera->cameraFarClip();
    }
    ao.useNormalsInBlur = true;
    ao.useNormalBuffer = true;

    const std::shared_ptr<G3D::Camera> engineCamera = camera->camera();
    if (engineCamera) {
        G3D::FilmSettings& film = engineCamera->filmSettings();
        film.setBloomStrength(settings->stageBloom());
        film.setSensitivity(settings->stageCameraSensitivity());
        film.setVignetteTopStrength(0.0f);
        film.setVignetteBottomStrength(0.0f);
        // The curve applies to a stage layer render or its preview, and only if brightness or
        // contrast differs from 0.
        if ((m_stageLayerRender || settings->stageLayerPreview()) &&
            (settings->stageLayerBrightness() != 0.0f || settings->stageLayerContrast() != 0.0f)) {
            applyStageLayerToneCurve(camera);
        } else {
            // The film settings live in the camera and outlast the frame, so a straight 0-to-1
            // curve is set explicitly. Otherwise a curve from an earlier layer render would go on
            // colouring the ordinary view.
            G3D::Spline<float> identity;
            identity.append(0.0f, 0.0f);
            identity.append(1.0f, 1.0f);
            identity.interpolationMode = G3D::SplineInterpolationMode::LINEAR;
            film.setToneCurve(identity);
        }
    }

    const float environmentIntensity = settings->stageEnvironmentLightIntensity();
    // A scene that already has a map only gets new weights. One without a map, such as a stage
    // seen for the first time, goes through setEnvMaps, which adds it.
    if (environment.environmentMapArray.size() >= 1) {
        environment.environmentMapWeightArray.clear();
        for (int i = 0; i < 6; ++i) environment.environmentMapWeightArray.append(environmentIntensity);
    } else {
        setEnvMaps(environmentIntensity);
    }

    const bool highQuality = camera->cameraRenderMode() == StageEntryCameraRenderModeHighQuality;
    if (highQuality && engineCamera) engineCamera->filmSettings().setGamma(settings->stageCameraGamma());
    // The High Quality picture passes through the film's gamma afterwards, so its background is
    // adjusted beforehand with the same gamma; the other modes show the colour as it is. A stage
    // layer render takes the canvas's colour instead of the stage's.
    const Color3 background =
        m_stageLayerRender
            ? StageRenderRules::gammaAdjusted(settings->canvasBackgroundColor(), settings->stageCameraGamma())
        : highQuality ? StageRenderRules::gammaAdjusted(settings->stageBackgroundColor(), settings->stageCameraGamma())
                      : settings->stageBackgroundColor();
    // Only stored in the device here; the clears in render use it, and the High Quality one also
    // records it in m_hdrClearColor.
    rd->setColorClearValue(Color4(background, 1.0f));
}

void StageLumenbaseApp::bindWindowTarget(RenderDevice* rd) {
    // Without doubling, or when the window has no framebuffer of its own, the target the caller
    // bound stays in place.
    if (!pixelDoubling() || !m_glWindow || !m_glWindow->ownFramebuffer()) return;
    // The device treats a null framebuffer as "the host's", so replacing the host and then setting
    // null leads later drawing into the window's framebuffer. Render puts the former host back at
    // its end.
    rd->setHostFramebuffer(m_glWindow->ownFramebuffer());
    rd->setFramebuffer(nullptr);
    rd->setViewport(Rect2D::xywh(0, 0, float(rd->width()), float(rd->height())));
}

void StageLumenbaseApp::clearWithoutStage(RenderDevice* rd, const char* line) {
    // Lets go of the last stage's scene, so the renderer does not keep holding it while there is
    // nothing to draw.
    m_scene = m_emptyScene;
    *out << line << std::endl;
    // The stage's background (or the first clear colour without a
    // project), so the view never shows what was there before.
    if (m_project && m_project->settings())
        rd->setColorClearValue(Color4(m_project->settings()->stageBackgroundColor(), 1.0f));
    rd->setViewport(Rect2D::xywh(0, 0, float(rd->width()), float(rd->height())));
    // Colour, depth and stencil are all cleared.
    rd->clear(true, true, true);
}

void StageLumenbaseApp::renderPanelCamera(RenderDevice* rd, const G3D::Array<std::shared_ptr<G3D::Surface>>& surfaces) {
    if (!rd) return;
    // The push and pop keep the camera's matrices from leaking into the caller's device state.
    rd->pushState();
    // The projection is fitted to the panel's canvas; without a panel the device's size stands in.
    const int w = m_panel ? int(m_panel->canvasWidth()) : rd->width();
    const int h = m_panel ? int(m_panel->canvasHeight()) : rd->height();
    applyStageCamera(rd, m_camera, w, h, false);
    render(rd, surfaces, true);
    rd->popState();
}

void StageLumenbaseApp::render(RenderDevice* rd, const G3D::Array<std::shared_ptr<G3D::Surface>>& surfaces,
                               bool drawOverlays) {
    // The HDR texture first exists after resize, so a frame asked for earlier ends here without
    // drawing or clearing.
    if (!rd || !m_glWindow || !m_colorBuffer0) return;
    rd->beginFrame();
    // Device pixels per logical pixel, passed to the manipulator and overlays. A ratio of 2 gives
    // 2.0, or 1.0 under doubling, where the target has half the resolution.
    const float pixelScale = devicePixelRatio() * (pixelDoubling() ? 0.5f : 1.0f);
    // Read before bindWindowTarget can replace it; the end of the frame restores this value.
    const unsigned hostFramebuffer = rd->hostFramebuffer();

    // 1. The offscreen target over the renderer's own colour and depth.
    if (m_offscreenBuffer->width() != rd->width() || m_offscreenBuffer->height() != rd->height()) {
        // The wrapper refers to the renderer's textures by their GL ids, so it is set up again
        // when the device's size no longer matches, which is also when resize has renewed those
        // textures.
        m_offscreenBuffer->remove(false);
        m_offscreenBuffer->createExistingTextures(rd->width(), rd->height(), m_colorBuffer0->openGLID(),
                                                  m_depthBuffer->openGLID());
    }
    m_pendingUpdateRequest = 0;
    m_drawnRegion = StageRenderRules::ScreenRegion();
    // With region limiting off the region starts as the whole view, so the test in step 12 fails
    // and the full picture is exposed.
    if (!m_regionLimitedPasses) m_drawnRegion.addWhole();

    // 3.
    if (!m_project || !m_panel) {
        // Both early exits come before bindWindowTarget, so the host framebuffer is still the
        // caller's and needs no restoring.
        clearWithoutStage(rd, "rd->clear 1");
        return;
    }
    const std::shared_ptr<ProjectSettings> settings = m_project->settings();
    Stage* stage = m_panel->stage(true);
    if (!settings || !stage || !stage->scene() || !m_camera) {
        clearWithoutStage(rd, "rd->clear 2");
        return;
    }

    // 4-5.
    rd->setViewport(Rect2D::xywh(0, 0, float(rd->width()), float(rd->height())));
    rd->resize(rd->width(), rd->height());
    // Has to precede the clears and the drawing, as it settles m_scene, the film settings and the
    // clear colour.
    applyProjectSettings(rd, m_panel, m_camera);

    // 6. What the guides and overlays are drawn with.
    CanvasGLSettings& canvasSettings = stageCanvasSettings();
    // These settings may belong to the workspace, so size and flags are written anew each frame
    // rather than assumed to be left from the last one.
    canvasSettings.setWidth(rd->width());
    canvasSettings.setHeight(rd->height());
    canvasSettings.setShowPanelName(settings->showStagePanelName());
    canvasSettings.setShowPanelTimeCode(settings->showStagePanelTimeCode());
    canvasSettings.setShowPanelFocalLength(settings->showStagePanelFocalLength());
    canvasSettings.setShowPanelDialogue(settings->showStagePanelDialogue());
    canvasSettings.setShowPanelAction(settings->showStagePanelAction());
    canvasSettings.setShowPanelCamera(settings->showStagePanelCamera());
    canvasSettings.setShowPanelTagColor(false);
    canvasSettings.setFitView(true);
    canvasSettings.setGridsSettings(preferences().grids());

    const StageEntryCameraRenderMode mode = m_camera->cameraRenderMode();
    const bool highQuality = mode == StageEntryCameraRenderModeHighQuality;
    const float gamma = settings->stageCameraGamma();
    const int panelWidth = int(m_panel->canvasWidth()), panelHeight = int(m_panel->canvasHeight());
    // Compares the camera objects themselves. The canvas layers, overscan and guides describe the
    // panel's picture, so they are drawn only when looking through the panel's own camera.
    const bool panelCamera = stage->panelCamera() == m_camera;

    // 7-8.
    bindWindowTarget(rd);
    const StageHighQualityPass pass = settings->showStageHighQualityPass();
    // The exposed picture covers every pixel of the target, so in High
    // Quality only its depth needs clearing.
    const bool exposedOverAll =
        highQuality && pass == StageHighQualityPass::Primary && !pixelDoubling() && m_camera->camera();
    // Depth and stencil are cleared in every mode; only the colour clear can be left out.
    rd->clear(!exposedOverAll, true, true);
    glDisable(GL_LINE_SMOOTH);
    if (highQuality) {
        // Its depth is the G-buffer's, cleared before the scene is drawn;
        // the canvas overlay under the scene is drawn without depth.
        rd->pushState(m_frameBuffer);
        rd->clear(true, false, false);
        // Kept for step 12, which has to know the colour of the untouched part of the HDR picture.
        // It is read before popState, from the state the clear just used.
        m_hdrClearColor = rd->state().colorClearValue;
        rd->popState();
    }

    // 9. The canvas layers under the stage.
    if (drawOverlays && panelCamera && settings->showStageCanvasBackgroundOverlay() && m_services.workspaceGL)
        drawCanvasOverlay(rd, m_services.workspaceGL->canvasBackgroundOverlayTexture(), highQuality ? gamma : 1.0f,
                          highQuality);

    // 10. The render mode. Our targets keep GL's row order, as the window
    // does, so the High Quality picture needs no flip to come out upright.
    applyStageCamera(rd, m_camera, panelWidth, panelHeight, false);
    // The default branch draws wireframe, so a mode without its own case still shows something.
    switch (mode) {
        case StageEntryCameraRenderModeBoundingBox: renderBoundingBoxes(rd, stage); break;
        case StageEntryCameraRenderModeFastQuality:
            renderFast(rd, surfaces, m_camera, settings->stageCameraLightIntensity(), settings->stageCameraLightColor(),
                       settings->stageEnvironmentLightIntensity());
            break;
        case StageEntryCameraRenderModeHighQuality: renderHighQuality(rd, surfaces, m_camera, gamma); break;
        default: renderWireframe(rd, surfaces, m_camera); break;
    }

    // 11. Ground grid and gizmos, into the HDR picture in High Quality mode.
    if (drawOverlays) {
        if (highQuality) {
            // In High Quality the lines go into the HDR picture and are exposed with the scene,
            // which is why their colours pass through gammaAdjusted below; in other modes they go
            // straight to the target unchanged.
            rd->pushState(m_frameBuffer);
        } else {
            rd->pushState();
            // The target stays opaque under see-through lines (see step 14).
            rd->setAlphaWrite(false);
        }
        if (settings->showStageGrid()) {
            const Color3 line(0.7f, 0.7f, 0.7f);
            drawGrid(rd, Color4(highQuality ? StageRenderRules::gammaAdjusted(line, gamma) : line, 0.8f),
                     Color4(0, 0, 0, 1));
        }
        const Color3 normal(0.125f, 0.321f, 0.27f), selected(0.95f, 0.7f, 0.0f);
        drawEntryGizmos(rd, m_project, stage,
                        Color4(highQuality ? StageRenderRules::gammaAdjusted(normal, gamma) : normal, 1.0f),
                        Color4(highQuality ? StageRenderRules::gammaAdjusted(selected, gamma) : selected, 1.0f));
        rd->popState();
    }

    // 12. The exposed picture.
    if (highQuality && pass == StageHighQualityPass::Primary && m_camera->camera()) {
        rd->pushState();
        // Written over the uncleared target: nothing of it may show through.
        rd->setBlendFunc(RenderDevice::BLEND_ONE, RenderDevice::BLEND_ZERO);
        rd->setColorWrite(true);
        rd->setAlphaWrite(true);
        const std::shared_ptr<G3D::Texture> doubled =
            pixelDoubling() && m_glWindow ? m_glWindow->pixelDoublingTexture() : nullptr;
        const G3D::FilmSettings& film = m_camera->camera()->filmSettings();
        // Outside what the frame drew the picture is its clear colour, which
        // exposes to one colour: the target is cleared to that and only the
        // drawn part is exposed. Bloom spreads light past what was drawn.
        if (!doubled && !m_drawnRegion.whole() && !(film.bloomStrength() > 0.0f) &&
            rd->viewport() == Rect2D::xywh(0, 0, float(rd->width()), float(rd->height()))) {
            // Needs region limiting on, no doubling, no bloom and a viewport over the full target.
            // The clear colour is run through the film so that the cleared part matches what
            // exposure would have given there.
            rd->setColorClearValue(
                m_film->exposedClearColor(rd, film, m_hdrClearColor.rgb(), m_colorBuffer0->format()));
            // Comes before setClip2D, since a clear obeys the clip and would otherwise leave the
            // outside untouched.
            rd->clear(true, false, false);
            rd->setClip2D(m_drawnRegion.rect(float(rd->width()), float(rd->height())));
        }
        // The hook runs while the HDR picture is finished but not yet exposed, with the exposure's
        // blend and clip already set.
        if (m_beforeExpose) m_beforeExpose();
        if (m_stageLayerRender) *out << "exposeAndRender: ----- " << std::endl;
        m_film->exposeAndRender(rd, film, m_colorBuffer0, doubled);
        if (m_stageLayerRender) *out << "------------------------------ " << std::endl;
        rd->popState();
    }

    // 13. The transform manipulator over the selection.
    const std::deque<std::string>& selection = stage->stageEntriesSelected();
    // The selection holds uuids. If the camera being looked through is among them, even beside
    // other entries, no manipulator is drawn.
    const bool cameraSelected = std::find(selection.begin(), selection.end(), m_camera->uuid()) != selection.end();
    if (drawOverlays && !selection.empty() && !cameraSelected) {
        applyStageCamera(rd, m_camera, panelWidth, panelHeight, false);
        if (highQuality) {
            // The scene's depth under the window's picture, so the
            // handles hide behind what stands in front of them.
            copyDepthToTarget(rd);
            m_glWindow->drawTransformManipulator(
                rd, m_camera, m_camera->camera() ? m_camera->camera()->filmSettings().gamma() : 1.0f, pixelScale);
        } else {
            m_glWindow->drawTransformManipulator(rd, m_camera, 1.0f, pixelScale);
        }
    }

    // 14. Blending by alpha writes alpha * alpha into the target, which
    // the alpha-beta overlay would then fill with the background: a
    // rubber band at 0.1 would show at 0.19. The target was cleared
    // opaque and the scene drew opaque, so its alpha stays as it is.
    rd->pushState();
    rd->setBlendFunc(RenderDevice::BLEND_SRC_ALPHA, RenderDevice::BLEND_ONE_MINUS_SRC_ALPHA);
    // Traced for alpha 0.1 over an opaque target: 0.1 * 0.1 + 1 * 0.9 = 0.91, leaving 0.09 for the
    // background to fill on top of the band's own 0.1, hence 0.19.
    rd->setAlphaWrite(false);

    // 15. One field of the G-buffer (or the unexposed colour) over the view.
    if (highQuality && pass != StageHighQualityPass::Primary) {
        // Step 12 exposes nothing for these passes, so the chosen texture is shown as stored,
        // without tone curve or film gamma.
        rd->push2D(Rect2D::xywh(0, 0, float(canvasSettings.width()), float(canvasSettings.height())));
        rd->setColorClearValue(Color4(0, 0, 0, 1));
        rd->clear(true, true, true);
        std::shared_ptr<G3D::Texture> texture;
        switch (pass) {
            case StageHighQualityPass::WSPos: texture = m_gbuffer->texture(G3D::GBuffer::WS_POSITION); break;
            case StageHighQualityPass::WSNormal: texture = m_gbuffer->texture(G3D::GBuffer::WS_NORMAL); break;
            case StageHighQualityPass::Depth: texture = m_gbuffer->texture(G3D::GBuffer::DEPTH); break;
            case StageHighQualityPass::Lambertian: texture = m_gbuffer->texture(G3D::GBuffer::LAMBERTIAN); break;
            case StageHighQualityPass::Specular: texture = m_gbuffer->texture(G3D::GBuffer::SPECULAR); break;
            case StageHighQualityPass::Misc: texture = m_gbuffer->texture(G3D::GBuffer::STATIC); break;
            case StageHighQualityPass::Color: texture = m_colorBuffer0; break;
            case StageHighQualityPass::SSAO:
                texture = m_ambientOcclusion ? m_ambientOcclusion->texture() : nullptr;
                break;
            default: break;
        }
        m_unlitRect->drawFill(rd, Rect2D::xywh(0, 0, float(rd->width()), float(rd->height())), 1, Color4(1, 1, 1, 1),
                              texture);
        rd->pop2D();
    }

    // 16. The 2D overlays.
    if (drawOverlays) {
        const StagePreferences& prefs = preferences();
        if (prefs.showHorizonLineOverlay()) drawHorizonLine(rd, m_camera, Color4(0, 0, 0, 1));
        if (panelCamera && settings->showStageCanvasForgroundOverlay() && m_services.workspaceGL)
            drawCanvasOverlay(rd, m_services.workspaceGL->canvasForegroundOverlayTexture(), 1.0f, false);
        if (panelCamera) {
            // An empty result means there is no exterior to shade, and the pass is skipped.
            if (const std::optional<float> alpha = StageRenderRules::overscanAlpha(prefs.exteriorOpacity()))
                m_viewOverlays->renderOverscanOverlay(rd, canvasSettings, Color4(prefs.exteriorColor(), *alpha),
                                                      G3D::Vector2(float(panelWidth), float(panelHeight)));
        }
        const auto& tools = m_services.toolsSettings;
        if (tools && tools->currentTool() == StageToolMode::MagicTransform && tools->magicTransformActive() &&
            m_glWindow->magicTransformPicked() && tools->magicTransformShowLine())
            m_glWindow->drawMagicTransformPreviewLine(rd, m_camera, *m_lines[0], pixelScale);
        if (settings->showStageAxisOverlay()) m_viewOverlays->renderAxisOverlay(rd, m_camera, pixelScale);
        if (panelCamera) drawGuides(rd, canvasSettings);
        if (m_glWindow->selectionDragState() == 1)
            drawSelectionRectangle(rd, m_glWindow->pressMousePos(), m_glWindow->currentMousePos());
        if (prefs.showNavigationOverlay() || prefs.showTransformOverlay()) {
            rd->push2D(Rect2D::xywh(0, 0, float(rd->width()), float(rd->height())));
            // The pane's own presses take the same column (QStageGLWidget::overlayColumn).
            const StageViewOverlayRules::Column column =
                StageViewOverlayRules::column(float(rd->width()), float(rd->height()), pixelScale,
                                              prefs.showNavigationOverlay(), prefs.showTransformOverlay());
            if (column.navigation)
                m_viewOverlays->renderNavigationOverlay(rd, column.scale,
                                                        StageViewOverlayRules::navigationClip(column));
            if (column.translate) m_viewOverlays->renderTranslateOverlay(rd, column.scale);
            if (column.rotate) m_viewOverlays->renderRotateOverlay(rd, column.scale);
            rd->pop2D();
        }
        if (settings->showStageInfoOverlay()) drawInfoOverlay(rd);
        // The alpha-beta overlay (the background under what the frame left
        // transparent) is not drawn: the target is cleared opaque and no
        // pass lowers its alpha, so it would change no pixel, and it costs
        // a blended pass over the whole view.
        if (m_glWindow->dropHighlight()) drawDropHighlight(rd);
    }

    // 17.
    rd->popState();
    // Gives the caller's host framebuffer back, which bindWindowTarget may have swapped for the
    // window's.
    rd->setHostFramebuffer(hostFramebuffer);
    rd->setFramebuffer(rd->framebuffer());
}

// Serves both canvas layers: the background, drawn before the scene, and the foreground, drawn
// after exposure. The background goes into the HDR picture in High Quality and carries the
// camera's gamma there; elsewhere gamma is 1.
void StageLumenbaseApp::drawCanvasOverlay(RenderDevice* rd, unsigned texture, float gamma, bool intoOffscreen) {
    // Texture id 0 is GL's "no texture", so a workspace without such a layer costs nothing here.
    if (!texture || !m_panel) return;
    if (intoOffscreen) {
        // The layer can cover any part of the HDR picture, so the whole view counts as drawn; a
        // smaller region would let step 12 clip the layer away.
        m_drawnRegion.addWhole();
        rd->pushState(m_frameBuffer);
    } else {
        rd->pushState();
        // Blended over the stage, the target's alpha stays opaque.
        rd->setAlphaWrite(false);
    }
    m_viewOverlays->renderTextureOverlay(rd, stageCanvasSettings(), texture,
                                         G3D::Vector2(float(m_panel->canvasWidth()), float(m_panel->canvasHeight())),
                                         gamma, false);
    rd->popState();
}

void StageLumenbaseApp::drawGuides(RenderDevice* rd, CanvasGLSettings& canvasSettings) {
    if (!m_panel) return;
    const float w = float(rd->width()), h = float(rd->height());
    rd->push2D(Rect2D::xywh(0, 0, w, h));
    // Guides and grids are given in canvas coordinates, and this matrix places the canvas within
    // the view. It is set inside push2D, so pop2D drops it again.
    rd->setObjectToWorldMatrix(
        StageRenderRules::canvasInView(w, h, float(m_panel->canvasWidth()), float(m_panel->canvasHeight())));
    rd->setBlendFunc(RenderDevice::BLEND_SRC_ALPHA, RenderDevice::BLEND_ONE_MINUS_SRC_ALPHA);
    m_guides->drawGuides(rd, canvasSettings, m_project, *m_panel);
    m_guides->drawOverlays(rd, canvasSettings, m_project, *m_panel);
    // Drawn last of the three, so the grids lie over the guides and overlays.
    m_grids->drawGrids(rd, canvasSettings, *m_panel);
    rd->pop2D();
}

void StageLumenbaseApp::drawDropHighlight(RenderDevice* rd) {
    // Render has set these to the device's size earlier in the same frame, so the highlight
    // follows the current target.
    const float w = float(stageCanvasSettings().width()), h = float(stageCanvasSettings().height());
    rd->push2D(Rect2D::xywh(0, 0, float(rd->width()), float(rd->height())));
    const Rect2D window = m_glWindow->highlightRect();
    // The rectangle is read in either case; the flag tells dropHighlightRect whether the window
    // really has one.
    const Rect2D r = StageRenderRules::dropHighlightRect(m_glWindow->hasHighlightRect(), window.x0(), window.y0(),
                                                         window.width(), window.height(), w, h);
    m_unlitRect->drawFill(rd, r, 0, Color4(m_services.highlightColor, 0.7f));
    rd->pop2D();
}
