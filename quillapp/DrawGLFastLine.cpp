/*
 * Turns line segments into triangles on the CPU and sends them through the rectangle drawer in a
 * single blended, untextured draw. Both entry points feed the same Segments collector and differ
 * only in how they pair up points. A list that yields no segment ends as a vertex count of zero,
 * which drawVertices ignores.
 */
#include "DrawGLFastLine.h"
#include <glad/gl.h>
#include <cmath>

namespace {

// Two triangles per segment, `half` the width, square caps so joints of a
// polyline have no gaps.
struct Segments {
    float half;
    std::vector<float> v;
    // Widths below one pixel, infinite or NaN all become 1, so half is at least 0.5.
    explicit Segments(float width) : half((std::isfinite(width) && width > 1.0f ? width : 1.0f) * 0.5f) {}
    void operator()(const G3D::Vector2& a, const G3D::Vector2& b) {
        const float dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
        // Skips repeated points, which have no direction to divide by; written negated so a NaN
        // length is skipped too.
        if (!(len > 0.0f)) return;
        const float ux = dx / len * half, uy = dy / len * half;
        const float nx = -uy, ny = ux;
        // Each end is pushed out by half the width along the segment. From (0,0) to (10,0) at
        // width 2 the corners span x from -1 to 11 and y from -1 to 1.
        const float c[4][2] = {{a.x - ux + nx, a.y - uy + ny},
                               {b.x + ux + nx, b.y + uy + ny},
                               {a.x - ux - nx, a.y - uy - ny},
                               {b.x + ux - nx, b.y + uy - ny}};
        for (int i : {0, 1, 2, 1, 3, 2}) v.insert(v.end(), {c[i][0], c[i][1], 0.0f, 0.0f});
    }
};

} // namespace

void DrawGLFastLine::draw(G3D::Core::RenderDevice* /*device*/, const std::vector<G3D::Vector2>& points, int type,
                          const G3D::Color4& color, float width) {
    if (points.size() < 2) return;
    Segments segment(width);
    for (size_t i = 1; i < points.size(); ++i) segment(points[i - 1], points[i]);
    // The closing segment comes from the last point to the first, so callers need not repeat the
    // start.
    if (type == 1) segment(points.back(), points.front());
    m_rect.drawVertices(segment.v.data(), int(segment.v.size() / 4), GL_TRIANGLES, 0, color, 0);
}

void DrawGLFastLine::drawSegments(G3D::Core::RenderDevice* /*device*/, const std::vector<G3D::Vector2>& pairs,
                                  const G3D::Color4& color, float width) {
    Segments segment(width);
    // An odd point left at the end has no partner and is dropped.
    for (size_t i = 0; i + 1 < pairs.size(); i += 2) segment(pairs[i], pairs[i + 1]);
    m_rect.drawVertices(segment.v.data(), int(segment.v.size() / 4), GL_TRIANGLES, 0, color, 0);
}
