#pragma once
#include "QuillAppExport.h"
#include "G3D/Rect2D.h"
#include <memory>
#include <string>

class ApplicationPreferences;
class CanvasGLLayersSettings;
class CanvasGLSettings;
class CanvasToolsSettings;
class DrawGLCanvas;
class DrawGLCanvasGrids;
class DrawGLCanvasGuides;
class DrawGLCanvasOverlays;
class DrawGLFastRect2D;
class DrawGLLayer;
class GenerateGLCanvasTileTextures;
class Panel;
class Project;
namespace G3D::Core {
class RenderDevice;
}

// Draws one loaded panel canvas into the current viewport.
class QUILLAPP_API CanvasGL {
public:
    // The exterior, then the canvas's layers with the stroke overlay and the
    // view's pending edits. Returns the viewport rectangle the canvas covers
    // (empty when the panel's canvas is not loaded), which the caller hands
    // back as `previousRegion` next frame. Renderers given as null are skipped.
    static G3D::Rect2D paintGL(G3D::Core::RenderDevice* device, DrawGLCanvas* canvasRenderer,
                               GenerateGLCanvasTileTextures* tiles, DrawGLCanvasGuides* guides,
                               DrawGLCanvasOverlays* overlays, DrawGLCanvasGrids* grids, DrawGLLayer* layerRenderer,
                               DrawGLFastRect2D* rectRenderer, CanvasGLSettings& settings, bool drawStage,
                               const std::string& targetLayer, const G3D::Rect2D& toolRegion, int margin,
                               const G3D::Rect2D& previousRegion, CanvasToolsSettings* tools,
                               const ApplicationPreferences* preferences, Project* project,
                               std::shared_ptr<Panel>& panel);

    // The layers settings of a frame: background and transparency from the
    // project and view, the panel's stroke overlay and replacement layers.
    static void defaultLayersSettings(CanvasGLLayersSettings& layers, CanvasGLSettings& settings, bool drawStage,
                                      const std::string& targetLayer, const ApplicationPreferences* preferences,
                                      Project* project, const std::shared_ptr<Panel>& panel);

    // Bounds of the w x h canvas on the view, in viewport pixels.
    static G3D::Rect2D canvasViewportBounds(const CanvasGLSettings& settings, int w, int h);
};
