#pragma once
#include "Matrix2D.h"
#include "G3D/Rect2D.h"
#include "G3D/Vector2.h"
#include <functional>

// What a frame's tools change on the view (viewport pixels), which the
// canvas renderer is told with the frame.
namespace CanvasToolRegionRules {

// Half width and height of a brush's sample-texture box for a w x h
// texture: the longer side spans the radius r, the height scaled by shape.
G3D::Vector2 brushBoxHalf(float r, int w, int h, float shape);

// The box `half` around the origin turned by `rotation` (radians), bounded.
G3D::Vector2 turnedHalf(const G3D::Vector2& half, float rotation);

// The brush outline's region: squares of half side r + 1 around both
// pointer positions, or the brush box (half extents `box`) at both when the
// brush has a sample texture; grown by 1.
G3D::Rect2D brushRegion(float r, const G3D::Vector2* box, const G3D::Vector2& current, const G3D::Vector2& previous);

// The gradient drag's region: squares of half side 20 around the previous
// and the press positions.
G3D::Rect2D gradientRegion(const G3D::Vector2& previous, const G3D::Vector2& press);

// The margin the free transform and distort tools grow their region by.
int transformMargin(float pixelRatio, float toolHandleScale);

using ToViewport = std::function<G3D::Vector2(const G3D::Vector2&)>;

// The free transform and distort tools' region: the corners of `bounds`
// (canvas pixels) through `matrix`, through `previousMatrix` when that is
// neither zero nor the identity, and moved by `offsetChange` when that is
// not zero, in viewport space; their floored bounding box grown by `margin`.
G3D::Rect2D transformRegion(const G3D::Rect2D& bounds, const G3D::Matrix2D& matrix, const G3D::Matrix2D& previousMatrix,
                            const G3D::Vector2& offsetChange, int margin, const ToViewport& toViewport);

// The move tool's region: the corners of `bounds` moved by `offsetChange`
// when that is not zero, in viewport space, bounded and grown by 1.
G3D::Rect2D moveRegion(const G3D::Rect2D& bounds, const G3D::Vector2& offsetChange, const ToViewport& toViewport);

} // namespace CanvasToolRegionRules
