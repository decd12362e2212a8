#pragma once
#include "QuillAppExport.h"
#include "G3D/Rect2D.h"
#include "G3D/Color4.h"
#include <memory>
#include <vector>

class CanvasGLSettings;
class DrawGLCanvasGrids;
class DrawGLCanvasGuides;
class DrawGLCanvasOverlays;
class DrawGLCanvasPreview;
class Panel;
class Project;
namespace G3D::Core {
class RenderDevice;
}

// Draws a panel whose canvas is not in memory from its stored preview,
// with guides, captions and grids, into the current viewport. The caller
// clears the frame first.
class QUILLAPP_API CanvasPreviewGL {
public:
    // The viewport rectangle the canvas covers; empty without a panel or a
    // known canvas size. Renderers given as null are skipped.
    static G3D::Rect2D paintGL(G3D::Core::RenderDevice* device, DrawGLCanvasPreview* preview,
                               DrawGLCanvasGuides* guides, DrawGLCanvasOverlays* overlays, DrawGLCanvasGrids* grids,
                               CanvasGLSettings& settings, Project* project, std::shared_ptr<Panel>& panel);
    // The viewport rectangle `paintGL` fills with the preview's opaque
    // pixels, upright; empty when the panel has no preview, it is not
    // opaque or the view is turned. Uploads the preview.
    static G3D::Rect2D opaqueCover(DrawGLCanvasPreview* preview, const CanvasGLSettings& settings, Panel& panel);
    // Clears the colour of whole-pixel boxes in view pixels from the top of
    // a framebuffer `height` pixels high, leaving the rest.
    static void clearBoxes(G3D::Core::RenderDevice* device, const G3D::Color4& colour,
                           const std::vector<G3D::Rect2D>& boxes, int height);
    // The current viewport is (x, y, w, h) in GL's terms.
    static bool viewportIs(int x, int y, int w, int h);
};
