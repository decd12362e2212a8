#pragma once
#include "CanvasGLSettings.h"
#include "G3D/Array.h"
#include "G3D/Color3.h"
#include "G3D/Color4.h"
#include "G3D/Vector2.h"
#include "G3D/Vector3.h"
#include "StageRenderRules.h"
#include <functional>
#include <memory>

class DrawGL2FastLine;
class DrawGL2FastLineBox;
class DrawGL2FastRect2D;
class DrawGL2StageGrids;
class DrawGL2StageGuidesOverlays;
class DrawGL2StageViewOverlays;
class OpenGLOffscreenTextureBuffer;
class Panel;
class Project;
class ProjectSettings;
class Stage;
class StageEntry;
class StageEntryCamera;
class StageEntryDecal;
class StageEntryLight;
class StageEntryNull;
class StagePreferences;
class StageRenderWindow;
class StageToolsSettings;
class WorkspaceGL;
namespace G3D {
class AmbientOcclusion;
class Film;
class Framebuffer;
class GBuffer;
class Light;
class LocalLightingEnvironment;
class RenderDevice;
class Scene;
class Shader;
class Surface;
class Texture;
} // namespace G3D

// What the renderer reads of the application, handed to it by the stage
// view that owns it. Everything may be left empty: the renderer then draws
// with default preferences, no tools, its own canvas settings and no
// canvas overlays.
struct StageRenderServices {
    // The stage canvas settings and the canvas overlay textures.
    WorkspaceGL* workspaceGL = nullptr;
    const StagePreferences* preferences = nullptr;
    std::shared_ptr<const StageToolsSettings> toolsSettings;
    // The drop highlight, drawn at alpha 0.7.
    G3D::Color3 highlightColor = G3D::Color3(1.0f, 157.0f / 255.0f, 0.0f);
    // The decal pass's per-tile lines go to `err` only then.
    bool developmentLogging = false;
};

// The stage renderer: draws a panel's stage through one camera in one of
// the four render modes (wireframe, fast flat-lit, deferred High Quality,
// bounding boxes) with the ground grid, the entry gizmos and the 2D
// overlays. One renderer serves the stage view's windows, which paint one
// after another on the GUI thread with the stage context current.
//
// A window paints by
//     app->setGLWindow(window); app->setProject(project); app->setPanel(panel);
//     app->setScene(stage->scene()); app->setCamera(camera);
//     app->renderPanelCamera(rd, surfaces);   // the scene's posed surfaces
// after initializeGL(rd) once and resize(rd, w, h, half) whenever its size
// changes; deleteGL() when its context goes away. A frame draws only a
// stage already in memory: it never loads one from disk.
class StageLumenbaseApp {
public:
    // `window` may be null: the stage view sets each window before it paints.
    explicit StageLumenbaseApp(StageRenderWindow* window = nullptr);
    virtual ~StageLumenbaseApp();
    StageLumenbaseApp(const StageLumenbaseApp&) = delete;
    StageLumenbaseApp& operator=(const StageLumenbaseApp&) = delete;

    virtual void emptyHook() {}

    void setServices(const StageRenderServices& services) { m_services = services; }
    const StageRenderServices& services() const { return m_services; }
    void setScene(std::shared_ptr<G3D::Scene> scene) { m_scene = std::move(scene); }
    const std::shared_ptr<G3D::Scene>& scene() const { return m_scene; }
    void setProject(Project* project) { m_project = project; }
    void setPanel(std::shared_ptr<Panel> panel) { m_panel = std::move(panel); }
    void setCamera(std::shared_ptr<StageEntryCamera> camera) { m_camera = std::move(camera); }
    void setGLWindow(StageRenderWindow* window) { m_glWindow = window; }
    const std::shared_ptr<DrawGL2StageViewOverlays>& viewOverlays() const { return m_viewOverlays; }
    // 0 after every frame: the windows ask for a project (1) or canvas (2) update by it.
    int pendingUpdateRequest() const { return m_pendingUpdateRequest; }

    // Once per renderer: the scene with the camera light, film, buffers,
    // helpers, shaders and the environment map.
    void initializeGL(G3D::RenderDevice* rd);
    // Releases the 2D helpers' GL objects while the context still exists.
    void deleteGL();
    // The size-dependent buffers at (width, height), halved with `half`, at least 8 x 8.
    void resize(G3D::RenderDevice* rd, int width, int height, bool half);
    // Loads the environment cube map once and sets its weight.
    void setEnvMaps(float intensity);
    // The G-buffer at the device's size, its depth as the frame buffer's depth.
    void makeGBuffer(G3D::RenderDevice* rd);

    // One frame through the current camera, overlays included. The
    // surfaces are the scene's, posed and sorted front to back.
    void renderPanelCamera(G3D::RenderDevice* rd, const G3D::Array<std::shared_ptr<G3D::Surface>>& surfaces);
    void render(G3D::RenderDevice* rd, const G3D::Array<std::shared_ptr<G3D::Surface>>& surfaces, bool drawOverlays);

    // The project's look settings into the scene, camera light, occlusion,
    // film, environment light and clear colour for the panel's camera.
    void applyProjectSettings(G3D::RenderDevice* rd, std::shared_ptr<Panel> panel,
                              std::shared_ptr<StageEntryCamera> camera);
    void applyStageLayerToneCurve(std::shared_ptr<StageEntryCamera> camera);

    // The render modes, each into the bound target with the camera applied.
    void renderWireframe(G3D::RenderDevice* rd, const G3D::Array<std::shared_ptr<G3D::Surface>>& surfaces,
                         const std::shared_ptr<StageEntryCamera>& camera);
    void renderFast(G3D::RenderDevice* rd, const G3D::Array<std::shared_ptr<G3D::Surface>>& surfaces,
                    const std::shared_ptr<StageEntryCamera>& camera, float lightIntensity,
                    const G3D::Color3& lightColor, float environmentIntensity);
    void renderHighQuality(G3D::RenderDevice* rd, const G3D::Array<std::shared_ptr<G3D::Surface>>& surfaces,
                           const std::shared_ptr<StageEntryCamera>& camera, float gamma);
    void renderBoundingBoxes(G3D::RenderDevice* rd, Stage* stage);
    // The lighting of the G-buffer into the bound target.
    void deferredShade(G3D::RenderDevice* rd, G3D::LocalLightingEnvironment& environment, const G3D::Vector3& wsEye);
    // The decals onto the G-buffer's base colour, tile by tile.
    void decalShade(G3D::RenderDevice* rd, G3D::LocalLightingEnvironment& environment, int tilesX, int tilesY);

    // Grid, gizmos and view overlays.
    void drawGrid(G3D::RenderDevice* rd, const G3D::Color4& lineColor, const G3D::Color4& axisColor);
    void drawEntryGizmos(G3D::RenderDevice* rd, Project* project, Stage* stage, const G3D::Color4& normalColor,
                         const G3D::Color4& selectionColor);
    void drawEntryGizmo(G3D::RenderDevice* rd, Project* project, Stage* stage, const std::shared_ptr<StageEntry>& entry,
                        const G3D::Color4& normalColor, const G3D::Color4& selectionColor);
    void drawCameraGizmo(G3D::RenderDevice* rd, const std::shared_ptr<StageEntryCamera>& entry, const G3D::Color4& c);
    void drawLightGizmo(G3D::RenderDevice* rd, const std::shared_ptr<StageEntryLight>& entry, const G3D::Color4& c);
    void drawDecalGizmo(G3D::RenderDevice* rd, const std::shared_ptr<StageEntryDecal>& entry, const G3D::Color4& c);
    void drawNullGizmo(G3D::RenderDevice* rd, const std::shared_ptr<StageEntryNull>& entry, const G3D::Color4& c);
    void drawHorizonLine(G3D::RenderDevice* rd, const std::shared_ptr<StageEntryCamera>& camera,
                         const G3D::Color4& color);
    void drawSelectionRectangle(G3D::RenderDevice* rd, const G3D::Vector2& a, const G3D::Vector2& b);
    void drawInfoOverlay(G3D::RenderDevice* /*rd*/) {}

    // For the offscreen stage layer and tests.
    const std::shared_ptr<G3D::GBuffer>& gbuffer() const { return m_gbuffer; }
    const std::shared_ptr<G3D::Texture>& colorBuffer() const { return m_colorBuffer0; }
    const std::shared_ptr<G3D::Light>& cameraLight() const { return m_cameraLight; }
    const std::shared_ptr<G3D::Texture>& environmentCubeMap() const { return m_environmentCubeMap; }
    const std::shared_ptr<G3D::AmbientOcclusion>& ambientOcclusion() const { return m_ambientOcclusion; }
    OpenGLOffscreenTextureBuffer* offscreenBuffer() const { return m_offscreenBuffer.get(); }
    // The settings the guides and overlays were drawn with last.
    CanvasGLSettings& stageCanvasSettings();
    const std::shared_ptr<DrawGL2StageGuidesOverlays>& guidesOverlays() const { return m_guides; }
    bool initialized() const { return m_initialized; }
    // Off (the default), the occlusion, lighting and exposure run over the
    // whole view; on, only over the part the frame drew, the rest taking
    // the exposed background (a benchmark's comparison).
    void setRegionLimitedPasses(bool on) { m_regionLimitedPasses = on; }
    // A render into a panel's stage layer: the brightness and contrast
    // curve whenever either is set, and a clear to the canvas's colour, so
    // the layer's soft edges fade towards what lies under them.
    void setStageLayerRender(bool on) { m_stageLayerRender = on; }
    bool stageLayerRender() const { return m_stageLayerRender; }
    // Runs just before the picture is exposed.
    void setBeforeExpose(std::function<void()> f) { m_beforeExpose = std::move(f); }
    const std::shared_ptr<G3D::Film>& film() const { return m_film; }
    void setFilm(std::shared_ptr<G3D::Film> film) { m_film = std::move(film); }
    // A film of the best HDR format the driver takes.
    static std::shared_ptr<G3D::Film> createFilm();
    // Off (the default), the occlusion is sampled at every pixel; on, at
    // half resolution and upsampled by depth.
    void setHalfResolutionOcclusion(bool on) { m_halfResolutionOcclusion = on; }
    // What the last frame drew into the High Quality picture.
    const StageRenderRules::ScreenRegion& drawnRegion() const { return m_drawnRegion; }

private:
    const StagePreferences& preferences() const;
    float devicePixelRatio() const;
    float lineWidth() const;
    bool pixelDoubling() const;
    // Under pixel doubling, the window's own framebuffer becomes the target.
    void bindWindowTarget(G3D::RenderDevice* rd);
    // The empty scene and a cleared target when there is nothing to draw.
    void clearWithoutStage(G3D::RenderDevice* rd, const char* line);
    void drawGizmoLines(G3D::RenderDevice* rd, const StageRenderRules::GizmoLines& lines, const G3D::Color4& color);
    void drawCanvasOverlay(G3D::RenderDevice* rd, unsigned texture, float gamma, bool intoOffscreen);
    void drawGuides(G3D::RenderDevice* rd, CanvasGLSettings& canvasSettings);
    void drawDropHighlight(G3D::RenderDevice* rd);
    // The High Quality depth into the bound target's depth, colour untouched.
    void copyDepthToTarget(G3D::RenderDevice* rd);
    // The panel's stage when it is in memory; never loads it.
    Stage* loadedStage() const;
    // Outlines of the selected entries' surfaces, colours raised to `gamma`.
    void drawHighlight(G3D::RenderDevice* rd, const G3D::Array<std::shared_ptr<G3D::Surface>>& surfaces, float gamma);
    // The decals' target over the G-buffer's base colour and the copy they read.
    bool prepareDecalTarget(G3D::RenderDevice* rd);

    bool m_initialized = false;
    StageRenderWindow* m_glWindow = nullptr;
    std::shared_ptr<G3D::Scene> m_scene;
    Project* m_project = nullptr;
    std::shared_ptr<Panel> m_panel;
    std::shared_ptr<StageEntryCamera> m_camera;
    std::unique_ptr<OpenGLOffscreenTextureBuffer> m_offscreenBuffer;
    std::shared_ptr<DrawGL2StageViewOverlays> m_viewOverlays;
    std::shared_ptr<DrawGL2StageGuidesOverlays> m_guides;
    std::shared_ptr<DrawGL2StageGrids> m_grids;
    // 1: gizmo lines and the magic-transform line; 2: ground grid; 3: grid axes.
    std::shared_ptr<DrawGL2FastLine> m_lines[3];
    std::shared_ptr<DrawGL2FastRect2D> m_unlitRect;
    std::shared_ptr<DrawGL2FastRect2D> m_stippleRect;
    std::shared_ptr<DrawGL2FastLineBox> m_lineBox;
    std::shared_ptr<G3D::Light> m_cameraLight;
    std::shared_ptr<G3D::Texture> m_environmentCubeMap;
    // No cube-map folder was found: looked for once, said once.
    bool m_environmentMissing = false;
    std::shared_ptr<G3D::Shader> m_fastShader;
    std::shared_ptr<G3D::Shader> m_unlitShader;
    std::shared_ptr<G3D::Shader> m_unlitOffsetShader;
    int m_pendingUpdateRequest = 0;
    std::shared_ptr<G3D::Film> m_film;
    std::shared_ptr<G3D::GBuffer> m_gbuffer;
    std::shared_ptr<G3D::Framebuffer> m_frameBuffer;
    std::shared_ptr<G3D::Texture> m_colorBuffer0;
    std::shared_ptr<G3D::Texture> m_depthBuffer;
    std::shared_ptr<G3D::AmbientOcclusion> m_ambientOcclusion;

    StageRenderServices m_services;
    // Drawn while there is no stage: kept, so a frame without one makes nothing.
    std::shared_ptr<G3D::Scene> m_emptyScene;
    // The G-buffer's base colour as it was before the decals, which read it while writing it.
    std::shared_ptr<G3D::Texture> m_decalBaseColor;
    std::shared_ptr<G3D::Framebuffer> m_decalFramebuffer;
    CanvasGLSettings m_ownCanvasSettings;
    bool m_regionLimitedPasses = false;
    bool m_stageLayerRender = false;
    std::function<void()> m_beforeExpose;
    bool m_halfResolutionOcclusion = false;
    // What this frame drew into the HDR picture; outside it the picture
    // holds its clear colour.
    StageRenderRules::ScreenRegion m_drawnRegion;
    G3D::Color4 m_hdrClearColor;
    // The geometry's part of the view while the G-buffer passes run.
    G3D::Rect2D m_geometryClip = G3D::Rect2D::inf();
};
