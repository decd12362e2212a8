#include "CanvasGL.h"
#include "ApplicationPreferences.h"
#include "Canvas.h"
#include "CanvasGLLayersSettings.h"
#include "CanvasGLSettings.h"
#include "CanvasPreferences.h"
#include "ClearColourRules.h"
#include "DrawGLCanvas.h"
#include "DrawGLCanvasGrids.h"
#include "DrawGLCanvasGuides.h"
#include "DrawGLCanvasOverlays.h"
#include "GenerateGLCanvasTileTextures.h"
#include "Layer.h"
#include "Panel.h"
#include "PanelSectionGuard.h"
#include "Project.h"
#include "ProjectPanelManagerUtils.h"
#include "ProjectSettings.h"
#include <glad/gl.h>
#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

// Fills the view's frame with the exterior colour, leaving the clear colour
// and scissor as they were.
void clearFrame(const CanvasGLSettings& settings, const G3D::Color3& exterior) {
    GLint viewport[4], scissor[4];
    GLfloat clearColor[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_SCISSOR_BOX, scissor);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor);
    const GLboolean scissorOn = glIsEnabled(GL_SCISSOR_TEST);
    glEnable(GL_SCISSOR_TEST);
    const int x0 = settings.viewOffsetX(), y0 = settings.viewOffsetY();
    const int x1 = x0 + settings.width(), y1 = y0 + settings.height();
    // GL counts rows from the bottom.
    glScissor(viewport[0] + x0, viewport[1] + viewport[3] - y1, std::max(x1 - x0, 0), std::max(y1 - y0, 0));
    const G3D::Color3 colour = ClearColourRules::exact(exterior);
    glClearColor(colour.r, colour.g, colour.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
    glScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
    if (!scissorOn) glDisable(GL_SCISSOR_TEST);
}

} // namespace

G3D::Rect2D CanvasGL::canvasViewportBounds(const CanvasGLSettings& settings, int w, int h) {
    G3D::Rect2D bounds;
    for (auto [x, y] : {std::pair{0, 0}, {w, 0}, {0, h}, {w, h}}) {
        G3D::Vector2 p{float(x), float(y)};
        settings.canvasSpaceToViewportSpace(w, h, p);
        if (bounds.isEmpty())
            bounds = G3D::Rect2D::xyxy(p, p);
        else
            bounds.add(p);
    }
    return bounds;
}

void CanvasGL::defaultLayersSettings(CanvasGLLayersSettings& layers, CanvasGLSettings& settings, bool drawStage,
                                     const std::string& targetLayer, const ApplicationPreferences* preferences,
                                     Project* project, const std::shared_ptr<Panel>& panel) {
    layers.drawStage = drawStage && settings.drawStageLayer;
    layers.drawCanvasLayers = settings.drawCanvasLayers;
    layers.transparentBackground = settings.transparentBackground();
    layers.drawLayerMode = settings.drawLayerMode();
    layers.targetLayer = targetLayer;
    layers.overlay.reset();
    layers.replaceLayers.clear();
    if (project && project->settings()) layers.background = project->settings()->canvasBackgroundColor();
    layers.translateTarget = false;
    layers.translateX = layers.translateY = 0;
    layers.transformTarget = false;
    layers.transformMatrix = G3D::Matrix2D::identity();
    layers.onionSkins.clear();
    layers.lightBox = false;
    layers.lightBoxKeep.clear();
    layers.quickMask.reset();
    if (!project || !panel) return;
    const Project& p = *project;
    layers.overlay = p.getDrawOverlayLayer(panel->uuid());
    if (!settings.drawViewState) return;
    layers.replaceLayers = p.getTempReplaceLayers(panel->uuid());
    if (settings.currentLayerTranslate()) {
        layers.translateTarget = true;
        layers.translateX = int(std::lround(settings.currentLayerTranslation().x));
        layers.translateY = int(std::lround(settings.currentLayerTranslation().y));
    }
    if (settings.currentLayerTransform()) {
        layers.transformTarget = true;
        layers.transformMatrix = settings.currentLayerTransformMatrix();
    }
    Canvas* canvas = panel->canvas(false);
    if (canvas && settings.showLightBox()) {
        const CanvasLightBoxPreferences& box = settings.lightBoxSettings();
        layers.lightBox = box.type != 12;
        if (box.type == 10 && !canvas->getCurrentLayerUuid().empty())
            layers.lightBoxKeep.insert(canvas->getCurrentLayerUuid());
        if (box.type == 11)
            for (const auto& [uuid, selected] : canvas->currentSelectedtLayerUuids())
                if (selected) layers.lightBoxKeep.insert(uuid);
        layers.lightBoxExcludeStage = box.excludeStage;
        layers.lightBoxOpacity = box.opacity;
        layers.lightBoxDesaturate = box.desaturate;
    }
    if (canvas && settings.showQuickMask() && canvas->selectionMode() == CanvasSelectionMode::QuickMask) {
        layers.quickMask = canvas->getQuickMaskLayer();
        if (preferences && preferences->canvas()) {
            layers.quickMaskColor = preferences->canvas()->quickMaskColor();
            layers.quickMaskOpacity = preferences->canvas()->quickMaskOpacity();
            layers.quickMaskInvert = preferences->canvas()->quickMaskShowAsMask();
        }
    }
    // Onion skins: farthest panel first, so the nearest lies on top. A shot
    // or scene filter stops at the first panel outside the current one's.
    const int index = p.panelIdx(panel->uuid());
    const ProjectPanelManagerUtils names(project);
    auto group = [&](const Panel& of, int filter) {
        int episode = -1, scene = -1, shot = -1, number = -1;
        names.getNameNumbering(of.name(), episode, scene, shot, number);
        return std::tuple(episode, scene, filter == 1 ? shot : -1);
    };
    auto addSide = [&](bool show, const CanvasOnionskinPreferences& side, int direction) {
        if (!show || index < 0) return;
        int reach = std::min(side.level, 16);
        if (side.filter == 1 || side.filter == 2)
            for (int k = 1; k <= reach; ++k) {
                const int at = index + direction * k;
                const std::shared_ptr<Panel>& other =
                    at >= 0 && at < int(p.panels().size()) ? p.panels()[size_t(at)] : nullptr;
                if (!other || group(*other, side.filter) != group(*panel, side.filter)) {
                    reach = k - 1;
                    break;
                }
            }
        for (int k = reach; k >= 1; --k) {
            const int at = index + direction * k;
            if (at < 0 || at >= int(p.panels().size())) continue;
            const std::shared_ptr<Panel>& other = p.panels()[size_t(at)];
            // Only panels already in memory: a frame never waits for a load.
            Canvas* otherCanvas = other ? other->canvas(false) : nullptr;
            const float opacity = side.opacityStarting - float(k - 1) * side.opacityReduction;
            if (!otherCanvas || opacity <= 0.0f) continue;
            CanvasGLLayersSettings::OnionSkin skin{
                otherCanvas, std::min(opacity, 1.0f), side.mode == 0, side.colorisation, side.excludeStage, false, {}};
            // 10 shows the other panel's current layer, 11 its selected layers.
            if (side.type == 10 || side.type == 11) {
                skin.onlyListed = true;
                if (side.type == 10)
                    skin.layers.insert(otherCanvas->getCurrentLayerUuid());
                else
                    for (const auto& [uuid, selected] : otherCanvas->currentSelectedtLayerUuids())
                        if (selected) skin.layers.insert(uuid);
            }
            layers.onionSkins.push_back(std::move(skin));
        }
    };
    addSide(settings.showOnionPrev(), settings.onionPrevSettings(), -1);
    addSide(settings.showOnionNext(), settings.onionNextSettings(), 1);
}

G3D::Rect2D CanvasGL::paintGL(G3D::Core::RenderDevice* device, DrawGLCanvas* canvasRenderer,
                              GenerateGLCanvasTileTextures* tiles, DrawGLCanvasGuides* guides,
                              DrawGLCanvasOverlays* overlays, DrawGLCanvasGrids* grids, DrawGLLayer* /*layerRenderer*/,
                              DrawGLFastRect2D* /*rectRenderer*/, CanvasGLSettings& settings, bool drawStage,
                              const std::string& targetLayer, const G3D::Rect2D& /*toolRegion*/, int /*margin*/,
                              const G3D::Rect2D& /*previousRegion*/, CanvasToolsSettings* /*tools*/,
                              const ApplicationPreferences* preferences, Project* project,
                              std::shared_ptr<Panel>& panel) {
    if (!panel || !canvasRenderer || !tiles) return G3D::Rect2D();
    const PanelSectionGuard<Canvas> guard = panel->lockCanvas(false);
    Canvas* canvas = guard.get();
    if (!canvas || canvas->width() <= 0 || canvas->height() <= 0) return G3D::Rect2D();

    CanvasGLLayersSettings layers(drawStage);
    defaultLayersSettings(layers, settings, drawStage, targetLayer, preferences, project, panel);
    layers.canvas = canvas;
    tiles->updateDrawQueue(layers, settings);
    G3D::Rect2D changed;
    tiles->generateDrawTextures(layers, settings, changed, device);

    const G3D::Color3 exterior =
        preferences && preferences->canvas() ? preferences->canvas()->exteriorColor() : G3D::Color3(0.5f, 0.5f, 0.5f);
    clearFrame(settings, exterior);
    canvasRenderer->drawCanvasAreas(settings, canvas->width(), canvas->height(), tiles->glTiles(), device);
    if (guides) guides->drawGuides(device, settings, canvas->width(), canvas->height(), project, *panel);
    if (overlays) overlays->drawOverlays(device, settings, canvas->width(), canvas->height(), project, *panel);
    if (grids) grids->drawGrids(device, settings, canvas->width(), canvas->height());
    bool full = false;
    canvasRenderer->takeUpdateCanvasArea(full);
    return canvasViewportBounds(settings, canvas->width(), canvas->height());
}
