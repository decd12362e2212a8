/*
 * Finds the borders between selected and unselected pixels and draws them as white lines with
 * black dashes on top. rebuild reads the mask and keeps the edges in canvas pixels together with
 * the canvas size; drawMarchingAnts maps those kept edges through the view at each call, so
 * zooming or moving the dashes needs no new trace. rebuild has to run first, since without edges
 * nothing is drawn.
 */
#include "DrawGLCanvasMask.h"
#include "Canvas.h"
#include "CanvasGLSettings.h"
#include "Layer.h"
#include <algorithm>
#include <cmath>

std::vector<DrawGLCanvasMask::Edge> DrawGLCanvasMask::traceEdges(const Layer& mask, int w, int h) {
    std::vector<Edge> edges;
    const G3D::Rect2D box = mask.boundingBox();
    if (box.isEmpty() || w <= 0 || h <= 0) return edges;
    // Rounds outward to whole pixels and clips to the canvas: a box from 2.3 to 5.7 reads pixels 2
    // to 5.
    const int x0 = std::max(0, int(std::floor(box.x0()))), y0 = std::max(0, int(std::floor(box.y0())));
    const int x1 = std::min(w, int(std::ceil(box.x1()))), y1 = std::min(h, int(std::ceil(box.y1())));
    if (x0 >= x1 || y0 >= y1) return edges;
    const int bw = x1 - x0, bh = y1 - y0;
    std::vector<uint8_t> rgba(size_t(bw) * size_t(bh) * 4);
    mask.getPixelRect(rgba.data(), x0, y0, bw, bh);
    // Pixels outside the block count as unselected, so a selection that touches the canvas border
    // still gets a closed outline.
    auto in = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < bw && y < bh && rgba[(size_t(y) * bw + x) * 4 + 3] >= 128;
    };
    // Horizontal borders above each row (and below the last), merged into runs.
    for (int y = 0; y <= bh; ++y)
        for (int x = 0; x < bw;) {
            if (in(x, y - 1) == in(x, y)) {
                ++x;
                continue;
            }
            // A run goes on only while the selected side stays the same. A 2 x 2 selection at (1,
            // 1) gives the top run (1, 1) to (3, 1) and four runs in all.
            int e = x + 1;
            while (e < bw && in(e, y - 1) != in(e, y) && in(e, y) == in(x, y)) ++e;
            edges.push_back({{float(x0 + x), float(y0 + y)}, {float(x0 + e), float(y0 + y)}});
            x = e;
        }
    // The same scan with the axes swapped, for the vertical borders.
    for (int x = 0; x <= bw; ++x)
        for (int y = 0; y < bh;) {
            if (in(x - 1, y) == in(x, y)) {
                ++y;
                continue;
            }
            int e = y + 1;
            while (e < bh && in(x - 1, e) != in(x, e) && in(x, e) == in(x, y)) ++e;
            edges.push_back({{float(x0 + x), float(y0 + y)}, {float(x0 + x), float(y0 + e)}});
            y = e;
        }
    return edges;
}

void DrawGLCanvasMask::rebuild(G3D::Core::RenderDevice* /*device*/, const CanvasGLSettings& /*settings*/,
                               const Canvas* canvas, const std::shared_ptr<Layer>& mask, bool force) {
    // The mask is held weakly, so the outline does not keep a layer alive; one that is gone locks
    // to null and differs from any live mask.
    const bool other = m_mask.lock() != mask;
    if (!force && !other && !m_needsRebuild.load()) return;
    // Cleared before the trace, so a mark set by another thread while tracing is kept for the next
    // call.
    m_needsRebuild = false;
    m_mask = mask;
    m_edges.clear();
    if (!canvas || !mask) return;
    m_width = canvas->width();
    m_height = canvas->height();
    m_edges = traceEdges(*mask, m_width, m_height);
}

void DrawGLCanvasMask::drawMarchingAnts(G3D::Core::RenderDevice* device, const CanvasGLSettings& settings, float offset,
                                        bool hiDpi) {
    if (m_edges.empty() || m_width <= 0 || m_height <= 0) return;
    const G3D::Vector2 shift = settings.maskLayerTranslate() ? settings.maskLayerTranslation() : G3D::Vector2(0, 0);
    const float width = hiDpi ? 2.0f : 1.0f, dash = hiDpi ? 8.0f : 4.0f;
    const float phase = std::isfinite(offset) ? offset : 0.0f;
    std::vector<G3D::Vector2> whites, blacks;
    for (const Edge& e : m_edges) {
        G3D::Vector2 a = e.first + shift, b = e.second + shift;
        settings.canvasSpaceToViewportSpace(m_width, m_height, a);
        settings.canvasSpaceToViewportSpace(m_width, m_height, b);
        // On pixel centres, so an unturned view shows crisp one-pixel ants.
        a += G3D::Vector2(0.5f, 0.5f);
        b += G3D::Vector2(0.5f, 0.5f);
        whites.push_back(a);
        whites.push_back(b);
        // Dashes keyed to the view position, so neighbouring runs line up.
        const float len = (b - a).length();
        // A run that shrinks to nothing on screen has no direction, and dividing by its length
        // would give NaN.
        if (!(len > 0.0f)) continue;
        const G3D::Vector2 dir = (b - a) / len;
        const float start = a.x + a.y + phase;
        // Begins at or before the run's start. With dash 4 and start 10, s is -2: the first dash
        // is cut to 0..2 and the next covers 6..10.
        float s = -std::fmod(start, 2 * dash);
        // A negative start makes s positive; one period back keeps a dash that may reach into the
        // run.
        if (s > 0) s -= 2 * dash;
        for (; s < len; s += 2 * dash) {
            const float from = std::max(s, 0.0f), to = std::min(s + dash, len);
            if (to <= from) continue;
            blacks.push_back(a + dir * from);
            blacks.push_back(a + dir * to);
        }
    }
    // White goes first over the whole run, so it shows in the gaps between the black dashes.
    m_line.drawSegments(device, whites, G3D::Color4(1, 1, 1, 1), width);
    m_line.drawSegments(device, blacks, G3D::Color4(0, 0, 0, 1), width);
}
