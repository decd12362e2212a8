#pragma once
#include "G3D/Rect2D.h"
#include "G3D/Vector2.h"
#include "Matrix2D.h"
#include <functional>

// The arithmetic of the free transform and distort tools, apart from Qt
// widgets and GL so tables can check it: handle positions and hits, scale
// factors, cursor sectors, distort corner drags and the quad mapping.
namespace CanvasTransformRules {

// A canvas point to view pixels (the view settings with the canvas size).
using ToViewport = std::function<G3D::Vector2(const G3D::Vector2&)>;

// A missing (all-zero) pending matrix means none: the identity.
G3D::Matrix2D orIdentity(const G3D::Matrix2D& m);
bool isIdentity(const G3D::Matrix2D& m);

// Handle hit radius in view pixels for the preference's handle scale.
float handleRadius(float toolHandleScale);

// ---- Free transform scale handles (3 to 10)
// The point a scale handle grabs and the point it scales about.
G3D::Vector2 scaleHandlePoint(int handle, const G3D::Rect2D& bounds);
G3D::Vector2 scaleHandlePivot(int handle, const G3D::Rect2D& bounds);
// The first scale handle whose point, through `m` and to view pixels, lies
// nearer than `radius` to the pointer; 0 for none.
int hitScaleHandle(const G3D::Rect2D& bounds, const G3D::Matrix2D& m, const G3D::Vector2& pointer,
                   const ToViewport& toViewport, float radius);

struct HandleScale {
    G3D::Vector2 pivot;
    G3D::Vector2 factors{1, 1};
};
// Scale about the handle's pivot for a pointer delta `g` in the bounds'
// own axes. Corners keep the bounds' proportions unless `free`.
HandleScale scaleForHandle(int handle, const G3D::Rect2D& bounds, G3D::Vector2 g, bool free);

// The cursor a handle shows for the direction from the box centre to the
// pointer (view pixels, y down): ids 7 to 14 for scaling, 15 to 22 for
// rotating; 0 when the direction falls in no sector (y exactly -1).
int handleCursorId(bool rotate, const G3D::Vector2& direction);

// ---- Distort handles (11 to 18)
// The quadrilateral of the bounds' corners m = (x0, y0), o = (x1, y0),
// u = (x1, y1), t = (x0, y1), once about the bounds.
struct Quad {
    G3D::Vector2 m, o, u, t;
};
Quad boundsQuad(const G3D::Rect2D& bounds);
Quad transformed(const Quad& q, const G3D::Matrix2D& matrix);

// Corners first (13, 11, 12, 14), then edge middles (17, 18, 15, 16);
// 0 for none.
int hitDistortHandle(const G3D::Rect2D& bounds, const G3D::Matrix2D& m, const G3D::Vector2& pointer,
                     const ToViewport& toViewport, float radius);

// The corners after dragging a handle from `press` to `pointer` (canvas
// pixels). `constrained` keeps a corner on one of its edges' lines and an
// edge on its own line.
Quad distortDrag(int handle, const Quad& start, const G3D::Vector2& press, const G3D::Vector2& pointer,
                 bool constrained);

// Strictly convex with the bounds' orientation, and not so thin that the
// mapping would blow up: folded, crossed, concave and flat quads fail.
bool acceptableQuad(const Quad& q);

// The perspective matrix (column vectors) mapping the bounds onto the
// quad; false for a quad that is not acceptable or a mapping that fails.
bool quadMatrix(const G3D::Rect2D& bounds, const Quad& q, G3D::Matrix2D& out);

} // namespace CanvasTransformRules
