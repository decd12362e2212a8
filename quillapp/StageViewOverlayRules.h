#pragma once
#include "G3D/Rect2D.h"
#include "QuillAppEnums.h"
#include <algorithm>
#include <limits>

// Where the stage view's overlays lie, in render pixels of a pane R pixels
// wide at s render pixels per point. The view's press tests and the
// drawing both take their bands from here, so what is drawn is what is hit.
namespace StageViewOverlayRules {

// The navigation column: R - 63s to R - 15s across, the items from
// 15s + 3s down to 15s + 222s.
inline G3D::Rect2D navigationColumn(float R, float s) {
    return G3D::Rect2D::xyxy(R - 63 * s, 15 * s + 3 * s, R - 15 * s, 15 * s + 222 * s);
}

// Where the pointer counts as over the overlay (the rollover 9).
inline G3D::Rect2D navigationRolloverArea(float R, float s) {
    return G3D::Rect2D::xyxy(R - 68 * s, 20 * s + s, R - 20 * s, 20 * s + 197 * s);
}

// The cell of an item (1..8); the focal-length menu has the right half of
// the fourth band. An empty rectangle for any other value.
inline G3D::Rect2D navigationItem(StageNavigationOverlayMode item, float R, float s) {
    const float xL = R - 63 * s, xR = R - 15 * s, split = xL + 24 * s, v = 15 * s;
    const auto band = [&](float a, float b, float x0, float x1) {
        return G3D::Rect2D::xyxy(x0, v + a * s, x1, v + b * s);
    };
    switch (item) {
        case StageNavigationOverlayMode::Pan: return band(3, 53, xL, xR);
        case StageNavigationOverlayMode::Move: return band(53, 100, xL, xR);
        case StageNavigationOverlayMode::Dolly: return band(100, 146, xL, xR);
        case StageNavigationOverlayMode::Roll: return band(146, 171, xL, split);
        case StageNavigationOverlayMode::Turn: return band(171, 196, xL, split);
        case StageNavigationOverlayMode::Tilt: return band(171, 196, split, xR);
        case StageNavigationOverlayMode::MoveHorizontal: return band(196, 222, xL, split);
        case StageNavigationOverlayMode::MoveVertical: return band(196, 222, split, xR);
        default: return G3D::Rect2D::empty();
    }
}

inline G3D::Rect2D focalLengthItem(float R, float s) {
    const float xL = R - 63 * s, v = 15 * s;
    return G3D::Rect2D::xyxy(xL + 24 * s, v + 146 * s, R - 15 * s, v + 171 * s);
}

// The transform overlays: 0 translate (top 225s), 1 rotate (top 350s).
inline float transformTop(int overlay, float s) { return (overlay == 0 ? 225 : 350) * s; }

// Row 0, 1, 2 (X, Y, Z) of an overlay.
inline G3D::Rect2D transformRow(int overlay, int row, float R, float s) {
    const float T = transformTop(overlay, s);
    const float bounds[4] = {T + s, T + 40 * s, T + 75 * s, T + 114 * s};
    return G3D::Rect2D::xyxy(R - 51 * s, bounds[row], R - 15 * s, bounds[row + 1]);
}

// Below the diagonal from a row's top left corner is the axis part; on or
// above it the screen (or camera-axis) part. The diagonal falls 40s, 35s and
// 39s over the 36s of the X, Y and Z rows.
inline bool transformAxisPart(int overlay, int row, float x, float y, float R, float s) {
    const float h[3] = {40, 35, 39};
    const G3D::Rect2D r = transformRow(overlay, row, R, s);
    return (y - r.y0()) / (h[row] * s) > (x - r.x0()) / (36 * s);
}

// Where the pointer lights an overlay up.
inline G3D::Rect2D transformHighlightArea(int overlay, float R, float s) {
    const float U = float(int((overlay == 0 ? 235 : 365) * s));
    return G3D::Rect2D::xyxy(R - 56 * s, U + s, R - 20 * s, U + 112 * s);
}

// ---- What a pane of R x H render pixels shows of the column

// The lowest pixel of each part at scale 1, and the room kept under the
// lowest part shown and beside the column.
constexpr float navigationBottom = 15 + 222, translateBottom = 225 + 114, rotateBottom = 350 + 114;
constexpr float columnMargin = 10, columnWidth = 68 + columnMargin;
// The smallest share of s the column is drawn at.
constexpr float smallestColumnScale = 0.45f;

// The parts shown and the scale they are drawn and hit at. A pane too short
// or too narrow for the column at s draws it smaller, down to 0.45 s;
// below that it leaves out the rotate overlay, then the translate overlay,
// then the navigation, so no part is ever cut by the pane's edge.
struct Column {
    float scale = 0;
    bool navigation = false, translate = false, rotate = false;
    bool any() const { return navigation || translate || rotate; }
};
inline Column column(float R, float H, float s, bool showNavigation, bool showTransform) {
    Column c;
    if (!(s > 0) || !(R > 0) || !(H > 0)) return c;
    c.navigation = showNavigation;
    c.translate = c.rotate = showTransform;
    while (c.any()) {
        const float bottom = c.rotate ? rotateBottom : c.translate ? translateBottom : navigationBottom;
        const float fit = std::min({s, H / (bottom + columnMargin), R / columnWidth});
        if (fit >= s * smallestColumnScale) {
            c.scale = fit;
            return c;
        }
        (c.rotate ? c.rotate : c.translate ? c.translate : c.navigation) = false;
    }
    return {};
}

// Where the navigation's drawing and presses end: at the translate overlay's
// first row when that shows (its rows take presses first), else nowhere.
inline float navigationClip(const Column& c) {
    return c.translate ? transformTop(0, c.scale) + c.scale : std::numeric_limits<float>::infinity();
}

// The column's backing and an item's cell as drawn: cut at `clip`.
inline G3D::Rect2D clipped(const G3D::Rect2D& r, float clip) {
    if (r.isEmpty() || r.y0() >= clip) return G3D::Rect2D::empty();
    return G3D::Rect2D::xyxy(r.x0(), r.y0(), r.x1(), std::min(r.y1(), clip));
}

// The half side of an item's glyph at scale 1 (the focal-length lens is
// item 0 here).
inline float glyphHalfSide(StageNavigationOverlayMode item) {
    switch (item) {
        case StageNavigationOverlayMode::Pan: return 16;
        case StageNavigationOverlayMode::Move:
        case StageNavigationOverlayMode::Dolly: return 15;
        default: return 9;
    }
}

// The square an item's glyph is drawn in: centred in its cell as drawn, its
// own size while a margin of 1.5s stays free around it, smaller when the cell
// is cut. Empty when nothing of the cell shows.
inline G3D::Rect2D glyphBox(StageNavigationOverlayMode item, float R, float s, float clip) {
    const G3D::Rect2D cell =
        clipped(item == StageNavigationOverlayMode::None ? focalLengthItem(R, s) : navigationItem(item, R, s), clip);
    if (cell.isEmpty()) return cell;
    const float half =
        std::min({glyphHalfSide(item) * s, cell.width() * 0.5f - 1.5f * s, cell.height() * 0.5f - 1.5f * s});
    if (half <= 0) return G3D::Rect2D::empty();
    const G3D::Vector2 c((cell.x0() + cell.x1()) * 0.5f, (cell.y0() + cell.y1()) * 0.5f);
    return G3D::Rect2D::xyxy(c.x - half, c.y - half, c.x + half, c.y + half);
}

} // namespace StageViewOverlayRules
