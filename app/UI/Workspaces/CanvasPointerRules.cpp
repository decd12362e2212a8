/*
 * Computes the results of pointer and wheel input from plain values, so the tools hold the state
 * and these functions hold the rules. Zoom results pass through one clamp, and thresholds separate
 * a click from a drag or an outline. Inputs such as a zoom of zero, a missing pixel or an empty
 * panel list have a defined result.
 */
#include "CanvasPointerRules.h"
#include "Matrix2D.h"
#include <algorithm>
#include <cmath>

namespace CanvasPointerRules {

float clampPointerZoom(float zoom) {
    // The negated test also sends NaN to the minimum.
    if (!(zoom > minPointerZoom)) return minPointerZoom;
    return std::min(zoom, maxPointerZoom);
}

float zoomToolZoom(float zoomAtPress, float dx) { return clampPointerZoom(zoomAtPress * (1.0f + dx / 1000.0f)); }

G3D::Vector2 handPan(const G3D::Vector2& panAtPress, const G3D::Vector2& press, const G3D::Vector2& current,
                     float zoom) {
    if (!(zoom > 0)) return panAtPress;
    // The pointer distance is in view pixels and the pan in canvas units: 10 pixels to the right
    // at zoom 2 lower a pan of 100 to 95.
    return panAtPress - (current - press) / zoom;
}

ViewRotation handRotate(float rotation, const G3D::Vector2& pan, const G3D::Vector2& centre,
                        const G3D::Vector2& previous, const G3D::Vector2& current) {
    ViewRotation r{rotation, pan, false};
    // Only the directions from the centre count, not how far the pointer is from it.
    const G3D::Vector2 u = (previous - centre).direction(), v = (current - centre).direction();
    const float turned = rotation + u.angle(v);
    // A step without a usable angle returns the old rotation and pan with changed left false.
    if (!std::isfinite(turned) || turned == rotation) return r;
    r.pan = G3D::Matrix2D::rotate(-(turned - rotation)) * pan;
    r.rotation = turned;
    r.changed = true;
    return r;
}

int wheelAngleStep(int angleDelta) { return int(std::lround(double(angleDelta) * 20.0 / 15.0)); }

// The step is proportional to the zoom: 160 at zoom 2 gives 2.32, at zoom 1 gives 1.16.
float wheelZoom(float zoom, float step) { return clampPointerZoom(zoom + step * zoom * 0.001f); }

int panelScrollOffset(int offset, float delta, int panelCount) {
    int next = delta > 0 ? offset - 1 : offset + 1;
    // The upper limit goes first: with no panels it yields -1, which the lower limit then lifts to
    // 0.
    next = std::min(next, panelCount - 1);
    return std::max(next, 0);
}

bool wheelDisabledInSingleView(int singleMode, int splitMode) { return singleMode == 0 || splitMode == 0; }

std::optional<G3D::Color3> eyedropperColour(const unsigned char* rgba, float opacity, bool compositeBackground,
                                            const G3D::Color3& background) {
    // A fully transparent pixel counts as no pixel, so its stored colour is never picked.
    if (!rgba || rgba[3] == 0) {
        if (compositeBackground) return background;
        return std::nullopt;
    }
    const G3D::Color3 c(rgba[0], rgba[1], rgba[2]);
    if (!compositeBackground) return c;
    // A channel of 200 with alpha 255 and opacity 0.5 over a background of 100 gives 150.
    const float a = std::clamp(opacity * float(rgba[3]) / 255.0f, 0.0f, 1.0f);
    return G3D::Color3(c.r * a + background.r * (1 - a), c.g * a + background.g * (1 - a),
                       c.b * a + background.b * (1 - a));
}

std::vector<SplitCell> splitCellsAt(int divisions, int viewWidth, int viewHeight, const G3D::Vector2& point) {
    std::vector<SplitCell> cells;
    if (divisions < 1) return cells;
    // Whole-number division: a view 100 wide in 3 divisions has cells of 33, and the last pixel
    // column belongs to none.
    const int cw = viewWidth / divisions, ch = viewHeight / divisions;
    for (int r = 0; r < divisions; ++r)
        for (int c = 0; c < divisions; ++c) {
            const G3D::Rect2D rect =
                G3D::Rect2D::xyxy(float(c * cw), float(r * ch), float((c + 1) * cw), float((r + 1) * ch));
            // A point on a shared edge is in more than one cell, so the result can hold several.
            if (rect.contains(point)) cells.push_back({c, r, rect});
        }
    return cells;
}

int splitCellPanelIndex(int offset, int panelCount, int divisions, int column, int row) {
    const int first = std::max(0, std::min(offset, panelCount - 1));
    // The index can lie past the last panel: first panel 3 with 2 divisions gives 6 for the lower
    // right cell, whatever panelCount is.
    return first + row * divisions + column;
}

bool inSelectionBox(const G3D::Rect2D& cell, const G3D::Vector2& point, float devicePixelRatio) {
    const float side = 17.0f * devicePixelRatio;
    return G3D::Rect2D::xywh(cell.x0y0(), G3D::Vector2(side, side)).contains(point);
}

PanelToggle togglePanelSelection(const std::map<std::string, bool>& selectedMap,
                                 const std::vector<std::string>& selectedInOrder, const std::string& panel,
                                 const std::string& current) {
    PanelToggle out;
    out.current = current;
    auto it = selectedMap.find(panel);
    // A panel missing from the map counts as not selected and is added at the end of the ordered
    // list.
    if (it == selectedMap.end() || !it->second) {
        out.selected = selectedInOrder;
        out.selected.push_back(panel);
        return out;
    }
    std::vector<std::string> rest;
    int count = 0;
    // The map is sorted by key, so the remaining panels come out in uuid order, not in the order
    // they were selected.
    for (const auto& [uuid, on] : selectedMap) {
        if (!on) continue;
        ++count;
        if (uuid != panel) rest.push_back(uuid);
    }
    if (count < 2) return out;
    out.selected = rest;
    // With at least two selected and this one left out, rest is not empty here.
    if (panel == current) out.current = rest.front();
    return out;
}

// With both keys held Alt wins here, while Shift wins in the three functions below.
int shapeSelectionOption(bool shift, bool alt) { return alt ? 2 : shift ? 1 : 0; }
int magicWandOption(bool shift, bool alt) { return shift ? 3 : alt ? 4 : 2; }
int opacityFillOption(bool shift, bool alt) { return shift ? 2 : alt ? 3 : 1; }
int smartFillOption(bool shift, bool alt) { return shift ? 3 : alt ? 4 : 2; }

bool lassoSelects(const std::vector<G3D::Vector2>& points, float pixelRatio) {
    if (points.size() < 3) return false;
    G3D::Rect2D box;
    for (const G3D::Vector2& p : points) box.add(p);
    const float least = 5.0f * pixelRatio;
    return box.width() >= least || box.height() >= least;
}

// A drag of exactly 5, such as (3,4), is still a click.
bool rectangleSelects(const G3D::Vector2& press, const G3D::Vector2& current) { return (current - press).length() > 5; }

bool selectionDragMoves(float dragLength, const G3D::Vector2& translation) {
    // Both tests must pass: a long path that returns to its start has no translation and is no
    // move.
    return dragLength > 1 && (std::fabs(translation.x) >= 1 || std::fabs(translation.y) >= 1);
}

G3D::Rect2D magicWandRect(int fillMode, int canvasWidth, int canvasHeight, const G3D::Vector2& pointer, int rangeX,
                          int rangeY) {
    if (fillMode == 0) return G3D::Rect2D::xyxy(0, 0, float(canvasWidth), float(canvasHeight));
    // A range of 10 by 20 around (50,50) gives (45,40) to (55,60).
    const G3D::Vector2 half(float(rangeX) * 0.5f, float(rangeY) * 0.5f);
    return G3D::Rect2D::xyxy(pointer - half, pointer + half);
}

} // namespace CanvasPointerRules
