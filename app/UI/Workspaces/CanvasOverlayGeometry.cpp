/*
 * Computes outline points, dash lengths, handle squares and the badge rectangle from view pixels.
 * The functions keep no state, and rounding comes last in them so that the lengths, directions and
 * midpoints are taken from exact values.
 */
#include "CanvasOverlayGeometry.h"
#include <cmath>

namespace CanvasOverlayGeometry {

Outline stripedOutline(const std::vector<G3D::Vector2>& viewPoints, float ratio) {
    Outline o;
    float along = 0;
    for (size_t i = 0; i < viewPoints.size(); ++i) {
        // From (0,0) to (3,4) adds 5, which a ratio of 2 stores as 2.5.
        if (i > 0) along += (viewPoints[i] - viewPoints[i - 1]).length();
        o.points.push_back(viewPoints[i].floor());
        o.lengths.push_back(ratio != 1.0f ? along / ratio : along);
    }
    return o;
}

namespace {
G3D::Vector2 inset(const G3D::Vector2& p, const G3D::Vector2& prev, const G3D::Vector2& next) {
    // The sum of the unit steps towards both neighbours: a corner at (0,0) between (10,0) and
    // (0,10) goes to (1,1). On a straight run the two steps cancel and the point stays.
    return (p + (prev - p).direction() - (p - next).direction()).ceil();
}
} // namespace

std::vector<G3D::Vector2> insetStrip(const std::vector<G3D::Vector2>& p) {
    const size_t n = p.size();
    std::vector<G3D::Vector2> q;
    if (n < 3) return p;
    // The last point equals the first, so p[n - 2] and p[1] are the real neighbours across the
    // seam.
    for (size_t i = 0; i < n; ++i) q.push_back(inset(p[i], i == 0 ? p[n - 2] : p[i - 1], i == n - 1 ? p[1] : p[i + 1]));
    return q;
}

std::vector<G3D::Vector2> insetLoop(const std::vector<G3D::Vector2>& p) {
    const size_t n = p.size();
    std::vector<G3D::Vector2> q;
    if (n < 2) return p;
    for (size_t i = 0; i < n; ++i) q.push_back(inset(p[i], p[(i + n - 1) % n], p[(i + 1) % n]));
    return q;
}

std::vector<G3D::Vector2> rectangleAnts(const G3D::Vector2& press, const G3D::Vector2& current) {
    const G3D::Vector2 a = press.floor(), b = current.floor();
    return {a, G3D::Vector2(b.x, a.y), b, G3D::Vector2(a.x, b.y)};
}

G3D::Rect2D handleRect(const G3D::Vector2& c, float h) {
    return G3D::Rect2D::xyxy(c - G3D::Vector2(h, h), c + G3D::Vector2(h, h)).floor();
}

std::vector<G3D::Vector2> handleCentres(const G3D::Vector2& x0y0, const G3D::Vector2& x1y0, const G3D::Vector2& x1y1,
                                        const G3D::Vector2& x0y1, bool corners) {
    std::vector<G3D::Vector2> c;
    if (corners) c = {x0y0, x1y0, x1y1, x0y1};
    for (const G3D::Vector2& m :
         {(x0y0 + x1y0) * 0.5f, (x0y1 + x1y1) * 0.5f, (x0y0 + x0y1) * 0.5f, (x1y0 + x1y1) * 0.5f})
        c.push_back(m);
    return c;
}

G3D::Rect2D loadingBadgeRect(int left, int bottom, float scale, float ratio) {
    const float w = std::floor((ratio > 1.0f ? 210.0f : 105.0f) * scale);
    const float h = std::floor((ratio > 1.0f ? 60.0f : 30.0f) * scale);
    // The view's y grows downwards, so the top is bottom minus height: bottom 100 at ratio 2 and
    // scale 1 gives a top of 40.
    return G3D::Rect2D::xyxy(float(left), float(bottom) - h, float(left) + w, float(bottom));
}

} // namespace CanvasOverlayGeometry
