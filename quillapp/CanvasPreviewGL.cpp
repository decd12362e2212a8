/*
 * Composes a panel's frame from its stored preview: the picture first, then guides, overlays and
 * grids, each drawn over the one before. Painting and the opaque cover take the canvas size from
 * one helper and the rectangle from the same bounds function, so they agree on the area covered.
 * The GL helpers act on the current context, which must be set beforehand.
 */
#include "CanvasPreviewGL.h"
#include "CanvasGL.h"
#include "CanvasGLSettings.h"
#include "ClearColourRules.h"
#include "DrawGLCanvasGrids.h"
#include "DrawGLCanvasGuides.h"
#include "DrawGLCanvasOverlays.h"
#include "DrawGLCanvasPreview.h"
#include "Panel.h"
#include "SimpleImage.h"
#include "G3D/Vector2.h"
#include "GLG3DCORE/RenderDevice.h"
#include <glad/gl.h>
#include <cmath>

namespace {

// The canvas size the preview is drawn over; panels that never recorded
// their size take the preview's. False when neither is known.
bool previewCanvasSize(Panel& panel, int& w, int& h) {
    w = int(panel.canvasWidth());
    h = int(panel.canvasHeight());
    // One side without a size is enough to replace both, so width and height come from the same
    // source.
    if (w <= 0 || h <= 0) {
        const std::shared_ptr<SimpleImage> stored = panel.previewImageCompressed();
        if (!stored) return false;
        w = stored->width;
        h = stored->height;
    }
    return w > 0 && h > 0;
}

} // namespace

G3D::Rect2D CanvasPreviewGL::paintGL(G3D::Core::RenderDevice* device, DrawGLCanvasPreview* preview,
                                     DrawGLCanvasGuides* guides, DrawGLCanvasOverlays* overlays,
                                     DrawGLCanvasGrids* grids, CanvasGLSettings& settings, Project* project,
                                     std::shared_ptr<Panel>& panel) {
    int w = 0, h = 0;
    if (!panel || !previewCanvasSize(*panel, w, h)) return G3D::Rect2D();
    if (preview) preview->drawPreview(device, settings, w, h, *panel);
    if (guides) guides->drawGuides(device, settings, w, h, project, *panel);
    if (overlays) overlays->drawOverlays(device, settings, w, h, project, *panel);
    if (grids) grids->drawGrids(device, settings, w, h);
    return CanvasGL::canvasViewportBounds(settings, w, h);
}

G3D::Rect2D CanvasPreviewGL::opaqueCover(DrawGLCanvasPreview* preview, const CanvasGLSettings& settings, Panel& panel) {
    int w = 0, h = 0;
    // The order matters: a panel without a size uploads nothing, and opacity is asked only after
    // prepare() has succeeded.
    if (!preview || !previewCanvasSize(panel, w, h) || !preview->prepare(panel) || !preview->opaque())
        return G3D::Rect2D();
    // The canvas origin and the far ends of the two edges that meet there.
    G3D::Vector2 a(0.0f, 0.0f), b(float(w), 0.0f), c(0.0f, float(h));
    settings.canvasSpaceToViewportSpace(w, h, a);
    settings.canvasSpaceToViewportSpace(w, h, b);
    settings.canvasSpaceToViewportSpace(w, h, c);
    constexpr float upright = 1e-3f;
    // Unturned means the first edge keeps its y and the second its x: ends at y 20 and 20.5 differ
    // by more than 0.001 and give an empty cover. The negated test also turns away NaN.
    if (!(std::abs(a.y - b.y) < upright && std::abs(a.x - c.x) < upright)) return G3D::Rect2D();
    return CanvasGL::canvasViewportBounds(settings, w, h);
}

void CanvasPreviewGL::clearBoxes(G3D::Core::RenderDevice* device, const G3D::Color4& colour,
                                 const std::vector<G3D::Rect2D>& boxes, int height) {
    if (!device || boxes.empty()) return;
    // A channel of 0.25 scales to 63.75, rounds to 64 and is passed as 64.25 / 255, which is
    // stored as 64 either way.
    device->setColorClearValue(ClearColourRules::exact(colour));
    GLint saved[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_SCISSOR_BOX, saved);
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glEnable(GL_SCISSOR_TEST);
    // In a framebuffer 100 high, a box from y 10 to 30 starts at GL row 70 and spans 20 rows.
    for (const G3D::Rect2D& box : boxes) {
        // GL counts rows from the bottom.
        glScissor(GLint(box.x0()), GLint(float(height) - box.y1()), GLsizei(box.width()), GLsizei(box.height()));
        device->clear(true, false, false);
    }
    // The caller's scissor box and enable flag come back as they were.
    glScissor(saved[0], saved[1], saved[2], saved[3]);
    if (!scissor) glDisable(GL_SCISSOR_TEST);
}

bool CanvasPreviewGL::viewportIs(int x, int y, int w, int h) {
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    return viewport[0] == x && viewport[1] == y && viewport[2] == w && viewport[3] == h;
}
