#pragma once
#include "QuillAppExport.h"
#include "G3D/Rect2D.h"
#include <memory>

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
};
