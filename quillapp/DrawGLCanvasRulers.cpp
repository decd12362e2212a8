/*
 * Draws a ruler along the top and left of the view, with ticks at round canvas positions and a red
 * mark at the pointer. draw lays down the two strips, picks a tick step from the view's scale,
 * then maps the canvas origin and its unit steps to find where ticks fall. Ticks are gathered as
 * triangles and drawn in one call, with the pointer marks after them.
 */
#include "DrawGLCanvasRulers.h"
#include "CanvasGLSettings.h"
#include "DrawGLLayer.h"
#include <glad/gl.h>
#include <algorithm>
#include <cmath>
#include <vector>

// Tries 1, 2, 5, 10, 20 and so on, and returns the first step whose ticks are at least minGap view
// pixels apart. At scale 0.5 with a gap of 8, 10 gives 5 pixels and 20 gives 10, so the answer is
// 20. Zero means no usable step, and draw then stops after the strips.
float DrawGLCanvasRulers::tickStep(float scale, float minGap) {
    if (!(scale > 0.0f) || !std::isfinite(scale)) return 0.0f;
    for (float decade = 1.0f; decade < 1e7f; decade *= 10.0f)
        for (float m : {1.0f, 2.0f, 5.0f})
            if (m * decade * scale >= minGap) return m * decade;
    return 0.0f;
}

float DrawGLCanvasRulers::thickness(float ratio) {
    // A ratio of 1.5 gives 24 pixels; the result stays between 16 and 64.
    return std::round(16.0f * std::clamp(std::isfinite(ratio) ? ratio : 1.0f, 1.0f, 4.0f));
}

void DrawGLCanvasRulers::draw(G3D::Core::RenderDevice* device, const CanvasGLSettings& settings, float ratio, int w,
                              int h, float px, float py) {
    if (w <= 0 || h <= 0 || settings.width() <= 0 || settings.height() <= 0) return;
    const float t = thickness(ratio);
    const float x0 = float(settings.viewOffsetX()), y0 = float(settings.viewOffsetY());
    const float vw = float(settings.width()), vh = float(settings.height());
    m_rect.drawFill(device, G3D::Rect2D::xywh(x0, y0, vw, t), 0, G3D::Color4(0.93f, 0.93f, 0.93f, 0.9f), nullptr);
    // Starts below the top strip, since two see-through strips would look darker where they
    // overlap.
    m_rect.drawFill(device, G3D::Rect2D::xywh(x0, y0 + t, t, vh - t), 0, G3D::Color4(0.93f, 0.93f, 0.93f, 0.9f),
                    nullptr);

    const float scale = DrawGLLayer::viewScale(settings, w, h);
    const float step = tickStep(scale);
    if (step <= 0.0f) return;
    // Where canvas (0, 0) lands, and how one canvas pixel along x and y
    // moves along the rulers.
    G3D::Vector2 o(0, 0), ex(1, 0), ey(0, 1);
    settings.canvasSpaceToViewportSpace(w, h, o);
    settings.canvasSpaceToViewportSpace(w, h, ex);
    settings.canvasSpaceToViewportSpace(w, h, ey);
    // Only the part of the step that runs along each ruler counts. At a quarter turn it is near
    // zero, and that ruler gets no ticks.
    const float dxAlongTop = ex.x - o.x, dyAlongLeft = ey.y - o.y;
    std::vector<float> v;
    auto quad = [&](float ax, float ay, float bx, float by) {
        const float q[6][4] = {{ax, ay, 0, 0}, {bx, ay, 0, 0}, {ax, by, 0, 0},
                               {bx, ay, 0, 0}, {bx, by, 0, 0}, {ax, by, 0, 0}};
        for (const auto& p : q) v.insert(v.end(), p, p + 4);
    };
    auto ticks = [&](float origin, float perPixel, float from, float to, bool top) {
        if (std::fabs(perPixel) < 1e-4f) return;
        // Canvas positions whose ticks fall on the ruler.
        float a = (from - origin) / perPixel, b = (to - origin) / perPixel;
        // A view turned by half runs the canvas backwards along the ruler, which swaps the two
        // ends.
        if (a > b) std::swap(a, b);
        // Starts at the first multiple of the step on the ruler: with origin 100, 2 pixels per
        // canvas pixel, from 16 and step 5, a is -42, c is -40 and the tick lands at 20.
        for (float c = std::ceil(a / step) * step; c <= b; c += step) {
            const float at = std::round(origin + c * perPixel);
            // Rounded because c gathers float error. Every tenth tick spans the ruler, every fifth
            // takes 0.6 of it and the others 0.3, on both sides of zero.
            const long index = std::lround(c / step);
            const float len = index % 10 == 0 ? t : index % 5 == 0 ? t * 0.6f : t * 0.3f;
            if (top)
                quad(at, y0 + t - len, at + 1, y0 + t);
            else
                quad(x0 + t - len, at, x0 + t, at + 1);
        }
    };
    ticks(o.x, dxAlongTop, x0 + t, x0 + vw, true);
    ticks(o.y, dyAlongLeft, y0 + t, y0 + vh, false);
    m_rect.drawVertices(v.data(), int(v.size() / 4), GL_TRIANGLES, 0, G3D::Color4(0.2f, 0.2f, 0.2f, 1), 0);

    // The pointer's place on both rulers.
    if (std::isfinite(px) && std::isfinite(py)) {
        m_rect.drawFill(device, G3D::Rect2D::xywh(std::round(px), y0, 1, t), 1, G3D::Color4(0.9f, 0.1f, 0.1f, 1),
                        nullptr);
        m_rect.drawFill(device, G3D::Rect2D::xywh(x0, std::round(py), t, 1), 1, G3D::Color4(0.9f, 0.1f, 0.1f, 1),
                        nullptr);
    }
}
