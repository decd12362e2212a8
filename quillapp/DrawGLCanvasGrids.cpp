/*
 * Works out grid positions in canvas pixels, maps the ends of each line through the view and draws
 * them as separate segments. The two static functions do only the arithmetic for one side;
 * drawGrids calls them for width and height and sends each enabled grid out with its own colour.
 * The measured grid is drawn second and so lies over the subdivisions.
 */
#include "DrawGLCanvasGrids.h"
#include "CanvasGLSettings.h"
#include <algorithm>

std::vector<float> DrawGLCanvasGrids::subdivisionLines(int length, int cells) {
    std::vector<float> out;
    if (length <= 0 || cells < 2) return out;
    // Keeps lines at least a pixel apart: a length of 3 with 8 cells becomes 3 cells, with lines
    // at 1 and 2.
    cells = std::min(cells, length);
    for (int i = 1; i < cells; ++i) out.push_back(float(length) * float(i) / float(cells));
    return out;
}

std::vector<float> DrawGLCanvasGrids::measuredLines(int length, int spacing) {
    std::vector<float> out;
    // Closer than two pixels the grid would only grey the canvas over.
    if (length <= 0 || spacing < 2) return out;
    // Starts one spacing in and stops before the far border: length 100 with spacing 25 gives 25,
    // 50 and 75.
    for (int at = spacing; at < length; at += spacing) out.push_back(float(at));
    return out;
}

void DrawGLCanvasGrids::drawGrids(G3D::Core::RenderDevice* device, const CanvasGLSettings& settings, int w, int h) {
    if (!settings.showGrids() || w <= 0 || h <= 0) return;
    const ViewGridsPreferences& grids = settings.gridsSettings();
    auto draw = [&](const std::vector<float>& xs, const std::vector<float>& ys, const G3D::Color4& color) {
        std::vector<G3D::Vector2> pairs;
        auto line = [&](G3D::Vector2 a, G3D::Vector2 b) {
            // Mapping the ends first lets the lines turn with the view while their width is still
            // set in view pixels.
            settings.canvasSpaceToViewportSpace(w, h, a);
            settings.canvasSpaceToViewportSpace(w, h, b);
            // On the pixels that start the next cell, not straddling two.
            pairs.push_back(a + G3D::Vector2(0.5f, 0.5f));
            pairs.push_back(b + G3D::Vector2(0.5f, 0.5f));
        };
        for (float x : xs) line({x, 0.0f}, {x, float(h)});
        for (float y : ys) line({0.0f, y}, {float(w), y});
        m_line.drawSegments(device, pairs, color, 1.0f);
    };
    if (grids.enableSubdivisions)
        draw(subdivisionLines(w, grids.subdivisions), subdivisionLines(h, grids.subdivisions), grids.subdivisionColor);
    if (grids.enableMeasured)
        draw(measuredLines(w, grids.measuredSpacing), measuredLines(h, grids.measuredSpacing), grids.measuredColor);
}
