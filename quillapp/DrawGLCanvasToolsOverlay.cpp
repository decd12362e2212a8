/*
 * Builds the outline of a dragged tool as a list of points and strokes it twice, so the preview
 * shows on light and dark canvases alike. Both draw methods get their points from brushShape,
 * which is static and touches no GL, then hand them to outline, which draws through the one shared
 * line drawer. An empty list is the signal for nothing to preview, and both paths end quietly on
 * it.
 */
#include "DrawGLCanvasToolsOverlay.h"
#include "CanvasBrushInterpolation.h"
#include "CanvasToolsSettings.h"
#include "DrawGLCanvasBrush.h"
#include <cmath>
#include <numbers>

std::vector<G3D::Vector2> DrawGLCanvasToolsOverlay::brushShape(int mode, const G3D::Vector2& press,
                                                               const G3D::Vector2& current, bool shift) {
    if (!press.isFinite() || !current.isFinite() || press == current) return {};
    switch (mode) {
        case 1: return {press, shift ? CanvasBrushInterpolation::constrainLine(press, current) : current};
        case 2:
        case 3: {
            // Shift constrains the far corner before either shape is built, so the rectangle and
            // the ellipse follow the same box.
            const G3D::Vector2 end = shift ? CanvasBrushInterpolation::constrainSquare(press, current) : current;
            if (mode == 2) return {press, {end.x, press.y}, end, {press.x, end.y}};
            // Halves keep their sign so that press + half is the centre whichever way the drag
            // went. From (10,10) to (50,30) the half is (20,10), the centre (30,20), the long
            // radius 20 and the squash 0.5. A box taller than wide uses the same circle given a
            // quarter turn.
            const G3D::Vector2 half((end.x - press.x) / 2, (end.y - press.y) / 2);
            const float rx = std::fabs(half.x), ry = std::fabs(half.y);
            // A flat box has no ellipse, and a zero radius on both axes would divide zero by zero
            // below.
            if (rx <= 0.0f || ry <= 0.0f) return {press, end};
            // The ellipse inscribed in the box, as a squashed circle.
            return DrawGLCanvasBrush::ovalOutline(press + half, std::max(rx, ry), std::min(rx, ry) / std::max(rx, ry),
                                                  rx >= ry ? 0.0f : std::numbers::pi_v<float> / 2);
        }
        default: return {};
    }
}

void DrawGLCanvasToolsOverlay::outline(G3D::Core::RenderDevice* device, const std::vector<G3D::Vector2>& points,
                                       int type, bool hiDpi) {
    if (points.size() < 2) return;
    const float w = hiDpi ? 2.0f : 1.0f;
    // The white pass is two pixels wider and must come first: it leaves a one-pixel rim on each
    // side of the dark line.
    m_line.draw(device, points, type, G3D::Color4(1, 1, 1, 0.6f), w + 2.0f);
    m_line.draw(device, points, type, G3D::Color4(0, 0, 0, 0.9f), w);
}

void DrawGLCanvasToolsOverlay::drawBrushTool(G3D::Core::RenderDevice* device, const CanvasToolsSettings* tools,
                                             const G3D::Vector2& press, const G3D::Vector2& current, bool shift,
                                             bool hiDpi) {
    if (!tools) return;
    const bool erasing = tools->currentTool() == CanvasToolMode::Eraser;
    const int mode = int(erasing ? tools->eraseBrushMode() : tools->paintBrushMode());
    const std::vector<G3D::Vector2> shape = brushShape(mode, press, current, shift);
    // Only the line mode stays open; closing it would run back over itself.
    outline(device, shape, mode == 1 ? 0 : 1, hiDpi);
}

void DrawGLCanvasToolsOverlay::drawGradientTool(G3D::Core::RenderDevice* device, const G3D::Vector2& press,
                                                const G3D::Vector2& current, bool shift, bool hiDpi) {
    const std::vector<G3D::Vector2> line = brushShape(1, press, current, shift);
    // Also guards line[0] and line[1] below, which need both points.
    if (line.empty()) return;
    outline(device, line, 0, hiDpi);
    // Small rings mark where the gradient starts and ends.
    const float r = hiDpi ? 8.0f : 4.0f;
    outline(device, DrawGLCanvasBrush::ovalOutline(line[0], r, 1.0f, 0.0f), 1, hiDpi);
    outline(device, DrawGLCanvasBrush::ovalOutline(line[1], r, 1.0f, 0.0f), 1, hiDpi);
}
