#include "CanvasPreviewGL.h"
#include "CanvasGL.h"
#include "CanvasGLSettings.h"
#include "DrawGLCanvasGrids.h"
#include "DrawGLCanvasGuides.h"
#include "DrawGLCanvasOverlays.h"
#include "DrawGLCanvasPreview.h"
#include "Panel.h"
#include "SimpleImage.h"

G3D::Rect2D CanvasPreviewGL::paintGL(G3D::Core::RenderDevice* device, DrawGLCanvasPreview* preview,
                                     DrawGLCanvasGuides* guides, DrawGLCanvasOverlays* overlays,
                                     DrawGLCanvasGrids* grids, CanvasGLSettings& settings, Project* project,
                                     std::shared_ptr<Panel>& panel) {
    if (!panel) return G3D::Rect2D();
    int w = int(panel->canvasWidth()), h = int(panel->canvasHeight());
    // Panels that never recorded their size take the preview's.
    if (w <= 0 || h <= 0) {
        const std::shared_ptr<SimpleImage> stored = panel->previewImageCompressed();
        if (!stored) return G3D::Rect2D();
        w = stored->width;
        h = stored->height;
    }
    if (w <= 0 || h <= 0) return G3D::Rect2D();
    if (preview) preview->drawPreview(device, settings, w, h, *panel);
    if (guides) guides->drawGuides(device, settings, w, h, project, *panel);
    if (overlays) overlays->drawOverlays(device, settings, w, h, project, *panel);
    if (grids) grids->drawGrids(device, settings, w, h);
    return CanvasGL::canvasViewportBounds(settings, w, h);
}
