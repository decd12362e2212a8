#pragma once
#include "G3D/Rect2D.h"
#include "G3D/Vector2.h"
#include <vector>

// The pixel geometry of the canvas view's tool outlines, selection ants and
// loading badge: plain functions of view pixels and the screen ratio.
namespace CanvasOverlayGeometry {

// A screen ratio above this draws every outline twice, the second one pixel inside.
inline bool highDensity(float ratio) { return ratio > 1.5f; }

struct Outline {
    std::vector<G3D::Vector2> points;
    // Distance along the outline from its first vertex, per vertex.
    std::vector<float> lengths;
};
// Running lengths measured on the exact points; then the points floored and,
// on a scaled screen, the lengths brought back to logical pixels.
Outline stripedOutline(const std::vector<G3D::Vector2>& viewPoints, float ratio);

// Each point moved one pixel towards the inside of the closed shape.
// A strip repeats its first point at its end: its first point takes the
// one before the end as its previous neighbour, its last the second point
// as its next. A loop wraps around.
std::vector<G3D::Vector2> insetStrip(const std::vector<G3D::Vector2>& points);
std::vector<G3D::Vector2> insetLoop(const std::vector<G3D::Vector2>& points);

// The rectangle selection's outline between press and pointer, floored.
std::vector<G3D::Vector2> rectangleAnts(const G3D::Vector2& press, const G3D::Vector2& current);

// A square transform handle of half size h around c, floored.
G3D::Rect2D handleRect(const G3D::Vector2& c, float h);

// Where the handles of a box sit, from its corners in view pixels as mapped
// (not floored: a handle is floored once, as a whole): the corners x0y0,
// x1y0, x1y1, x0y1 when wanted, then the middles of the top, bottom, left
// and right edges.
std::vector<G3D::Vector2> handleCentres(const G3D::Vector2& x0y0, const G3D::Vector2& x1y0, const G3D::Vector2& x1y1,
                                        const G3D::Vector2& x0y1, bool corners);

// The loading badge's rectangle with its lower left corner at (left, bottom).
G3D::Rect2D loadingBadgeRect(int left, int bottom, float scale, float ratio);

} // namespace CanvasOverlayGeometry
