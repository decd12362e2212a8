/*
 * Computes the viewport rectangles that a tool's change touches, purely from pointer positions,
 * extents and matrices. The brush and gradient regions merge two equal boxes, one around each
 * position. The transform and move regions instead send the corners of the bounds through a
 * mapping and toViewport, and addCorners folds the results into one box. Growth comes last, so its
 * amount is in viewport pixels at every zoom.
 */
#include "CanvasToolRegionRules.h"
#include <cmath>

namespace CanvasToolRegionRules {

namespace {

G3D::Rect2D around(const G3D::Vector2& at, const G3D::Vector2& half) {
    return G3D::Rect2D::xyxy(at.x - half.x, at.y - half.y, at.x + half.x, at.y + half.y);
}

// An empty rectangle passes through without the margin, so an empty region stays empty.
G3D::Rect2D grown(const G3D::Rect2D& r, float by) { return r.isEmpty() ? r : r.expand(by); }

G3D::Rect2D floored(const G3D::Rect2D& r) {
    return G3D::Rect2D::xyxy(std::floor(r.x0()), std::floor(r.y0()), std::floor(r.x1()), std::floor(r.y1()));
}

// The flag any tells whether box holds a real point yet: the first corner replaces box instead of
// merging, so the default rectangle adds nothing to the result. Callers pass the same pair on to
// gather several mappings.
void addCorners(G3D::Rect2D& box, bool& any, const G3D::Rect2D& bounds,
                const std::function<G3D::Vector2(G3D::Vector2)>& map, const ToViewport& toViewport) {
    for (const G3D::Vector2& corner : {bounds.x0y0(), bounds.x1y0(), bounds.x0y1(), bounds.x1y1()}) {
        const G3D::Vector2 p = toViewport(map(corner));
        box = any ? box.merge(G3D::Rect2D::xyxy(p, p)) : G3D::Rect2D::xyxy(p, p);
        any = true;
    }
}

} // namespace

// With r = 10, a 200 x 100 texture and shape = 0.5, the half extents go from (10, 10) to (10, 5)
// and end at (10, 2.5). A 0 x 0 texture skips both divisions and keeps the square.
G3D::Vector2 brushBoxHalf(float r, int w, int h, float shape) {
    G3D::Vector2 half(r, r);
    if (w > h)
        half.y = r * float(h) / float(w);
    else if (h > 0)
        half.x = r * float(w) / float(h);
    half.y *= shape;
    return half;
}

G3D::Vector2 turnedHalf(const G3D::Vector2& half, float rotation) {
    if (rotation == 0.0f) return half;
    const float c = std::abs(std::cos(rotation)), s = std::abs(std::sin(rotation));
    const float hx = std::abs(half.x), hy = std::abs(half.y);
    return G3D::Vector2(hx * c + hy * s, hx * s + hy * c);
}

G3D::Rect2D brushRegion(float r, const G3D::Vector2* box, const G3D::Vector2& current, const G3D::Vector2& previous) {
    const G3D::Vector2 half = box ? G3D::Vector2(std::abs(box->x), std::abs(box->y)) : G3D::Vector2(r + 1, r + 1);
    return grown(around(current, half).merge(around(previous, half)), 1.0f);
}

G3D::Rect2D gradientRegion(const G3D::Vector2& previous, const G3D::Vector2& press) {
    const G3D::Vector2 half(20, 20);
    return around(previous, half).merge(around(press, half));
}

int transformMargin(float pixelRatio, float toolHandleScale) { return int(pixelRatio * toolHandleScale * 5.0f + 2.0f); }

G3D::Rect2D transformRegion(const G3D::Rect2D& bounds, const G3D::Matrix2D& matrix, const G3D::Matrix2D& previousMatrix,
                            const G3D::Vector2& offsetChange, int margin, const ToViewport& toViewport) {
    G3D::Rect2D box;
    bool any = false;
    addCorners(
        box, any, bounds, [&](const G3D::Vector2& p) { return matrix * p; }, toViewport);
    if (previousMatrix != G3D::Matrix2D::zero() && previousMatrix != G3D::Matrix2D::identity())
        addCorners(
            box, any, bounds, [&](const G3D::Vector2& p) { return previousMatrix * p; }, toViewport);
    if (offsetChange != G3D::Vector2(0, 0))
        addCorners(
            box, any, bounds, [&](const G3D::Vector2& p) { return p + offsetChange; }, toViewport);
    // Flooring pulls the right and bottom edges in by less than a pixel, which the margin from
    // transformMargin, at least 2 for non-negative scales, makes up for.
    return grown(floored(box), float(margin));
}

G3D::Rect2D moveRegion(const G3D::Rect2D& bounds, const G3D::Vector2& offsetChange, const ToViewport& toViewport) {
    if (offsetChange == G3D::Vector2(0, 0)) return G3D::Rect2D();
    G3D::Rect2D box;
    bool any = false;
    addCorners(
        box, any, bounds, [&](const G3D::Vector2& p) { return p + offsetChange; }, toViewport);
    return grown(box, 1.0f);
}

} // namespace CanvasToolRegionRules
