/*
 * Holds the geometry of transform and distort dragging as functions without state. Hit tests send
 * handle points through the matrix and toViewport and compare them with the pointer in view
 * pixels, so the radius is the same at every zoom. scaleForHandle turns a drag into factors about
 * the point opposite the handle, while distortDrag moves the corners of a quad that quadMatrix can
 * then turn into a matrix or reject.
 */
#include "CanvasTransformRules.h"
#include <QPolygonF>
#include <QTransform>
#include <algorithm>
#include <cmath>

namespace CanvasTransformRules {

namespace {

float cross(const G3D::Vector2& a, const G3D::Vector2& b) { return a.x * b.y - a.y * b.x; }

// The orthogonal projection of p onto the line through a and b (a itself
// when the line has no direction).
G3D::Vector2 project(const G3D::Vector2& p, const G3D::Vector2& a, const G3D::Vector2& b) {
    const G3D::Vector2 d = b - a;
    const float len2 = d.dot(d);
    // The negated comparison also catches a NaN length, so the division below needs no further
    // check.
    if (!(len2 > 0)) return a;
    return a + d * ((p - a).dot(d) / len2);
}

bool near(const G3D::Vector2& a, const G3D::Vector2& b, float radius) { return (a - b).length() < radius; }

} // namespace

G3D::Matrix2D orIdentity(const G3D::Matrix2D& m) { return m == G3D::Matrix2D::zero() ? G3D::Matrix2D::identity() : m; }

bool isIdentity(const G3D::Matrix2D& m) { return orIdentity(m) == G3D::Matrix2D::identity(); }

float handleRadius(float toolHandleScale) { return toolHandleScale * 8.0f + 4.0f; }

G3D::Vector2 scaleHandlePoint(int handle, const G3D::Rect2D& b) {
    const G3D::Vector2 c = b.center();
    switch (handle) {
        case 3: return {b.x0(), b.y1()};
        case 4: return {b.x1(), b.y1()};
        case 5: return {b.x0(), b.y0()};
        case 6: return {b.x1(), b.y0()};
        case 7: return {c.x, b.y0()};
        case 8: return {c.x, b.y1()};
        case 9: return {b.x0(), c.y};
        case 10: return {b.x1(), c.y};
        default: return c;
    }
}

// Gives the corner or edge middle opposite the grabbed point, which stays in place while scaling:
// handle 4 grabs (x1, y1) and pivots about (x0, y0).
G3D::Vector2 scaleHandlePivot(int handle, const G3D::Rect2D& b) {
    const G3D::Vector2 c = b.center();
    switch (handle) {
        case 3: return {b.x1(), b.y0()};
        case 4: return {b.x0(), b.y0()};
        case 5: return {b.x1(), b.y1()};
        case 6: return {b.x0(), b.y1()};
        case 7: return {c.x, b.y1()};
        case 8: return {c.x, b.y0()};
        case 9: return {b.x1(), c.y};
        case 10: return {b.x0(), c.y};
        default: return c;
    }
}

int hitScaleHandle(const G3D::Rect2D& bounds, const G3D::Matrix2D& m, const G3D::Vector2& pointer,
                   const ToViewport& toViewport, float radius) {
    const G3D::Matrix2D matrix = orIdentity(m);
    // Corners are tried before edge middles, so on a box small enough for the hit circles to
    // overlap the corner wins.
    for (int handle : {5, 3, 4, 6, 9, 10, 7, 8})
        if (near(toViewport(matrix * scaleHandlePoint(handle, bounds)), pointer, radius)) return handle;
    return 0;
}

// The signs are turned so that a pull away from the pivot counts as positive. For 100 x 50 bounds,
// handle 9 and g = (-20, 5), g becomes (20, 0) and the factors (1.2, 1).
HandleScale scaleForHandle(int handle, const G3D::Rect2D& bounds, G3D::Vector2 g, bool free) {
    HandleScale r;
    r.pivot = scaleHandlePivot(handle, bounds);
    if (handle == 3 || handle == 9 || handle == 5) g.x = -g.x;
    if (handle == 5 || handle == 6 || handle == 7) g.y = -g.y;
    if (handle == 7 || handle == 8) g.x = 0;
    if (handle == 9 || handle == 10) g.y = 0;
    const float w = bounds.width(), h = bounds.height();
    if (handle >= 3 && handle <= 6 && !free) {
        const G3D::Vector2 diagonal(w, h);
        const float len = diagonal.length();
        if (len > 0) {
            const G3D::Vector2 unit = diagonal / len;
            // Projecting onto the diagonal makes g proportional to (w, h), so both factors come
            // out equal. For 100 x 50 bounds g = (10, 0) becomes (8, 4), and both factors are
            // 1.08.
            g = unit * g.dot(unit);
        }
    }
    // A side without length keeps factor 1 instead of dividing by zero. A drag past the pivot
    // gives a negative factor, which mirrors the box: width 100 and g.x = -150 give -0.5.
    r.factors = G3D::Vector2(w > 0 ? 1 + g.x / w : 1.0f, h > 0 ? 1 + g.y / h : 1.0f);
    return r;
}

// The direction must have unit length, since y alone picks the band and the sign of x the side.
// (0.8, 0.6) gives 10, or 18 when rotating.
int handleCursorId(bool rotate, const G3D::Vector2& d) {
    const float x = d.x, y = d.y;
    int id = 0;
    if (y > 0.75f && y <= 1)
        id = 11;
    else if (y > -1 && y <= -0.75f)
        id = 7;
    else if (x > 0 && y > -0.75f && y <= -0.25f)
        id = 8;
    else if (x > 0 && y > -0.25f && y <= 0.25f)
        id = 9;
    else if (x > 0 && y > 0.25f && y <= 0.75f)
        id = 10;
    else if (x <= 0 && y > 0.25f && y <= 0.75f)
        id = 12;
    else if (x <= 0 && y > -0.25f && y <= 0.25f)
        id = 13;
    else if (x <= 0 && y > -0.75f && y <= -0.25f)
        id = 14;
    return id && rotate ? id + 8 : id;
}

Quad boundsQuad(const G3D::Rect2D& b) {
    return {{b.x0(), b.y0()}, {b.x1(), b.y0()}, {b.x1(), b.y1()}, {b.x0(), b.y1()}};
}

Quad transformed(const Quad& q, const G3D::Matrix2D& matrix) {
    const G3D::Matrix2D m = orIdentity(matrix);
    return {m * q.m, m * q.o, m * q.u, m * q.t};
}

int hitDistortHandle(const G3D::Rect2D& bounds, const G3D::Matrix2D& m, const G3D::Vector2& pointer,
                     const ToViewport& toViewport, float radius) {
    const Quad q = transformed(boundsQuad(bounds), m);
    const G3D::Vector2 m0 = toViewport(q.m), o = toViewport(q.o), u = toViewport(q.u), t = toViewport(q.t);
    // The edge middles are taken between corners already in view space, so under a perspective
    // matrix they sit halfway along the edge as shown, not at the image of the bounds' own middle.
    const std::pair<int, G3D::Vector2> candidates[] = {
        {13, m0},
        {11, t},
        {12, u},
        {14, o},
        {17, (m0 + t) * 0.5f},
        {18, (o + u) * 0.5f},
        {15, (m0 + o) * 0.5f},
        {16, (t + u) * 0.5f},
    };
    for (const auto& [handle, point] : candidates)
        if (near(point, pointer, radius)) return handle;
    return 0;
}

Quad distortDrag(int handle, const Quad& start, const G3D::Vector2& l, const G3D::Vector2& h, bool constrained) {
    Quad q = start;
    if (handle >= 11 && handle <= 14) {
        // The grabbed corner and the far ends of its first and second edge.
        G3D::Vector2* corner = nullptr;
        G3D::Vector2 first, second;
        switch (handle) {
            case 11: corner = &q.t, first = start.u, second = start.m; break;
            case 12: corner = &q.u, first = start.t, second = start.o; break;
            case 13: corner = &q.m, first = start.t, second = start.o; break;
            default: corner = &q.o, first = start.m, second = start.u; break;
        }
        G3D::Vector2 v = h - l;
        if (constrained) {
            const G3D::Vector2 c = *corner;
            const G3D::Vector2 p1 = project(h, c, first), p2 = project(h, c, second);
            const bool useFirst = (p1 - h).length() < (p2 - h).length();
            // The press point's projection is subtracted, not the corner, so a press slightly off
            // the corner makes no jump. With m = (0, 0), t = (0, 10), o = (10, 0), a press at (1,
            // 1) and the pointer at (6, 2), the line to o is nearer and v = (6, 0) - (1, 0) = (5,
            // 0).
            v = useFirst ? p1 - project(l, c, first) : p2 - project(l, c, second);
        }
        *corner += v;
    } else if (handle >= 15 && handle <= 18) {
        G3D::Vector2 *a = nullptr, *b = nullptr;
        switch (handle) {
            case 15: a = &q.m, b = &q.o; break;
            case 16: a = &q.t, b = &q.u; break;
            case 17: a = &q.m, b = &q.t; break;
            default: a = &q.o, b = &q.u; break;
        }
        G3D::Vector2 v = h - l;
        if (constrained) v = project(h, *a, *b) - project(l, *a, *b);
        *a += v;
        *b += v;
    }
    return q;
}

bool acceptableQuad(const Quad& q) {
    for (const G3D::Vector2& p : {q.m, q.o, q.u, q.t})
        if (!p.isFinite()) return false;
    // The path runs m, o, t, u, so e2 and e4 are the diagonals and a proper quad gives mixed
    // signs. A 2 x 1 box at the origin gives 2, -2, -2 and 2.
    const G3D::Vector2 e1 = q.m - q.o, e2 = q.o - q.t, e3 = q.t - q.u, e4 = q.u - q.m;
    const float c1 = cross(e1, e2), c2 = cross(e2, e3), c3 = cross(e3, e4), c4 = cross(e4, e1);
    // The whole test is negated so that a NaN from overflowing products fails as well.
    if (!(c1 > 0 && c2 < 0 && c3 < 0 && c4 > 0)) return false;
    // A corner almost on the other diagonal makes a near-singular mapping:
    // each turn must keep a sensible share of the largest one.
    const float largest = std::max({std::fabs(c1), std::fabs(c2), std::fabs(c3), std::fabs(c4)});
    const float smallest = std::min({std::fabs(c1), std::fabs(c2), std::fabs(c3), std::fabs(c4)});
    // The products are areas in squared quad units, so the second limit also drops well-shaped but
    // tiny quads: a 0.03 x 0.03 square gives 0.0009 and fails.
    return smallest > largest * 1e-4f && smallest > 1e-3f;
}

// out is written only on success, so after a false result the caller still has its earlier matrix.
bool quadMatrix(const G3D::Rect2D& bounds, const Quad& q, G3D::Matrix2D& out) {
    if (bounds.isEmpty() || !(bounds.width() > 0) || !(bounds.height() > 0) || !acceptableQuad(q)) return false;
    QPolygonF from, to;
    from << QPointF(bounds.x0(), bounds.y0()) << QPointF(bounds.x1(), bounds.y0()) << QPointF(bounds.x1(), bounds.y1())
         << QPointF(bounds.x0(), bounds.y1());
    // The corners must follow the same order as in from, because quadToQuad pairs them by index.
    for (const G3D::Vector2& p : {q.m, q.o, q.u, q.t}) to << QPointF(p.x, p.y);
    QTransform t;
    if (!QTransform::quadToQuad(from, to, t)) return false;
    // QTransform maps row vectors; the matrix here maps column vectors.
    const G3D::Matrix2D m(float(t.m11()), float(t.m21()), float(t.m31()), float(t.m12()), float(t.m22()),
                          float(t.m32()), float(t.m13()), float(t.m23()), float(t.m33()));
    G3D::Matrix2D inverse;
    // A finite double can become infinite when narrowed to float, so the entries are checked after
    // the conversion.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (!std::isfinite(m[r][c])) return false;
    // The inverse serves only as a test that the mapping can be undone; its value is dropped.
    if (!m.inverse(inverse, 1e-6f)) return false;
    out = m;
    return true;
}

} // namespace CanvasTransformRules
