#pragma once
#include "G3D/Rect2D.h"
#include "QuillAppEnums.h"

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

} // namespace StageViewOverlayRules
