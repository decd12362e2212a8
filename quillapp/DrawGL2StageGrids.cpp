/*
 * Turns the view's grid settings into line segments in canvas pixels and draws one batch per
 * enabled grid. The measured grid is drawn second, so it covers subdivision lines where they
 * coincide.
 */
#include "DrawGL2StageGrids.h"
#include "CanvasGLSettings.h"
#include "DrawGLCanvasGrids.h"
#include "GLG3D/RenderDevice.h"
#include "Panel.h"

void DrawGL2StageGrids::drawGrids(G3D::RenderDevice* device, CanvasGLSettings& settings, const Panel& panel) {
    const int w = int(panel.canvasWidth()), h = int(panel.canvasHeight());
    if (!device || !settings.showGrids() || w <= 0 || h <= 0) return;
    const ViewGridsPreferences& grids = settings.gridsSettings();
    // Consecutive points form one segment: on a 1920 x 1080 canvas an x of 100 becomes (100, 0) to
    // (100, 1080), and a y of 50 becomes (0, 50) to (1920, 50).
    const auto draw = [&](const std::vector<float>& xs, const std::vector<float>& ys, const G3D::Color4& color) {
        std::vector<G3D::Vector2> segments;
        for (float x : xs) segments.insert(segments.end(), {G3D::Vector2(x, 0), G3D::Vector2(x, float(h))});
        for (float y : ys) segments.insert(segments.end(), {G3D::Vector2(0, y), G3D::Vector2(float(w), y)});
        m_line.draw(device, segments, 0, color, 1.0f);
    };
    if (grids.enableSubdivisions)
        draw(DrawGLCanvasGrids::subdivisionLines(w, grids.subdivisions),
             DrawGLCanvasGrids::subdivisionLines(h, grids.subdivisions), grids.subdivisionColor);
    if (grids.enableMeasured)
        draw(DrawGLCanvasGrids::measuredLines(w, grids.measuredSpacing),
             DrawGLCanvasGrids::measuredLines(h, grids.measuredSpacing), grids.measuredColor);
}

void DrawGL2StageGrids::drawGrids(CanvasGLSettings& settings, const std::shared_ptr<Panel>& panel) {
    if (panel) drawGrids(G3D::RenderDevice::current(), settings, *panel);
}
