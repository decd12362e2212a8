/*
 * Keeps the view state of a canvas and converts points between viewport and canvas space. Zoom,
 * pan and rotation work about the centres of the viewport and the canvas, with the rotation in
 * radians. In fit view, effectiveView derives the zoom from the current sizes and drops the pan,
 * and both conversions go through it, so they stay inverse to each other.
 */
#include "CanvasBaseSettings.h"
#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// Zoom steps of zoomIn and zoomOut.
constexpr float zoomSteps[] = {0.01f,      0.02f, 0.03f,      0.05f, 0.0625f, 0.0833333f, 0.125f, 0.1666667f, 0.25f,
                               0.3333333f, 0.5f,  0.6666667f, 0.75f, 1.0f,    1.25f,      1.5f,   2.0f,       3.0f,
                               4.0f,       6.0f,  8.0f,       12.0f, 16.0f,   24.0f,      32.0f,  48.0f,      64.0f};

} // namespace

CanvasBaseSettings::CanvasBaseSettings() = default;

CanvasBaseSettings::~CanvasBaseSettings() = default;

// Floats are compared exactly. A new setting must be added here too, or changes to it go
// unnoticed.
bool CanvasBaseSettings::operator==(const CanvasBaseSettings& o) const {
    return drawCanvasLayers == o.drawCanvasLayers && drawStageLayer == o.drawStageLayer &&
           drawViewState == o.drawViewState && m_width == o.m_width && m_height == o.m_height &&
           m_viewOffsetX == o.m_viewOffsetX && m_viewOffsetY == o.m_viewOffsetY && m_viewSizeX == o.m_viewSizeX &&
           m_viewSizeY == o.m_viewSizeY && m_zoom == o.m_zoom && m_rotate == o.m_rotate && m_pan == o.m_pan &&
           m_fitView == o.m_fitView && m_showGrids == o.m_showGrids && m_grids == o.m_grids &&
           m_showCanvasOrigin == o.m_showCanvasOrigin && m_showActionSafeRegion == o.m_showActionSafeRegion &&
           m_showTitleSafeRegion == o.m_showTitleSafeRegion && m_showPanelName == o.m_showPanelName &&
           m_showPanelTimeCode == o.m_showPanelTimeCode && m_showPanelFocalLength == o.m_showPanelFocalLength &&
           m_showPanelDialogue == o.m_showPanelDialogue && m_showPanelAction == o.m_showPanelAction &&
           m_showPanelCamera == o.m_showPanelCamera && m_showPanelTagColor == o.m_showPanelTagColor &&
           m_transparentBackground == o.m_transparentBackground;
}

// Replaces the whole object, so the viewport size and offset are reset along with the display
// switches.
void CanvasBaseSettings::resetSettings() { *this = CanvasBaseSettings(); }

void CanvasBaseSettings::setZoom(float zoom, bool leaveFitView) {
    // std::clamp would let a NaN through. A refused value leaves fit view as it was, too.
    if (!std::isfinite(zoom)) return;
    m_zoom = std::clamp(zoom, minZoom, maxZoom);
    if (leaveFitView) m_fitView = false;
}

void CanvasBaseSettings::zoomIn() {
    // A hair above the current zoom, so a zoom that sits on a step moves on.
    const float* next = std::upper_bound(std::begin(zoomSteps), std::end(zoomSteps), m_zoom * 1.0001f);
    // From 1.0 or 1.1 this goes to 1.25. The binary search relies on zoomSteps being in ascending
    // order.
    setZoom(next == std::end(zoomSteps) ? maxZoom : *next, true);
}

// Mirrors zoomIn: from 1.0 the search finds 1.0 itself and the step before it, 0.75, is taken;
// from 1.1 it finds 1.25 and goes to 1.0.
void CanvasBaseSettings::zoomOut() {
    const float* next = std::lower_bound(std::begin(zoomSteps), std::end(zoomSteps), m_zoom * 0.9999f);
    setZoom(next == std::begin(zoomSteps) ? minZoom : *(next - 1), true);
}

// Size of the upright box around the rotated canvas: 200 by 100 turned a quarter becomes 100 by
// 200. The absolute values make the direction of the turn irrelevant.
G3D::Vector2 CanvasBaseSettings::canvasAxisAlignedSize(int canvasWidth, int canvasHeight) const {
    const double c = std::fabs(std::cos(double(m_rotate)));
    const double s = std::fabs(std::sin(double(m_rotate)));
    return G3D::Vector2(float(canvasWidth * c + canvasHeight * s), float(canvasWidth * s + canvasHeight * c));
}

float CanvasBaseSettings::fitZoom(int canvasWidth, int canvasHeight) const {
    const G3D::Vector2 size = canvasAxisAlignedSize(canvasWidth, canvasHeight);
    // An empty canvas or viewport gives 1, which avoids dividing by zero and a zoom without
    // meaning.
    if (size.x <= 0.0f || size.y <= 0.0f || m_width <= 0 || m_height <= 0) return 1.0f;
    // The tighter side decides: a 1600 by 900 canvas in an 800 by 600 viewport compares 0.5 with
    // 0.667 and takes 0.5.
    return std::clamp(std::min(float(m_width) / size.x, float(m_height) / size.y), minZoom, maxZoom);
}

void CanvasBaseSettings::updateFitView(int canvasWidth, int canvasHeight) {
    if (!m_fitView) return;
    // Stored so that zoomIn and zoomOut, which leave fit view, step on from the fitted zoom.
    m_zoom = fitZoom(canvasWidth, canvasHeight);
    m_pan = G3D::Vector2(0.0f, 0.0f);
}

// Works out the fit afresh instead of trusting m_zoom, which may predate a change of size or
// rotation. A stored zoom that is not positive becomes 1, as viewportSpaceToCanvasSpace divides by
// it.
void CanvasBaseSettings::effectiveView(int canvasWidth, int canvasHeight, double& zoom, G3D::Vector2& pan) const {
    if (m_fitView) {
        zoom = fitZoom(canvasWidth, canvasHeight);
        pan = G3D::Vector2(0.0f, 0.0f);
    } else {
        zoom = m_zoom > 0.0f ? m_zoom : 1.0f;
        pan = m_pan;
    }
}

// Undoes canvasSpaceToViewportSpace in reverse order: centre, zoom, pan, rotation. With an 800 by
// 600 viewport at offset 0, a 400 by 200 canvas, zoom 2 and no pan or rotation, (500, 300) becomes
// (250, 100).
void CanvasBaseSettings::viewportSpaceToCanvasSpace(int canvasWidth, int canvasHeight, G3D::Vector2& point) const {
    double z;
    G3D::Vector2 pan;
    effectiveView(canvasWidth, canvasHeight, z, pan);
    const double fx = m_viewOffsetX + m_width * 0.5, fy = m_viewOffsetY + m_height * 0.5;
    const double vx = (point.x - fx) / z + pan.x, vy = (point.y - fy) / z + pan.y;
    // Turn back by the rotation.
    const double c = std::cos(double(m_rotate)), s = std::sin(double(m_rotate));
    point.x = float(canvasWidth * 0.5 + c * vx + s * vy);
    point.y = float(canvasHeight * 0.5 - s * vx + c * vy);
}

void CanvasBaseSettings::canvasSpaceToViewportSpace(int canvasWidth, int canvasHeight, G3D::Vector2& point) const {
    double z;
    G3D::Vector2 pan;
    effectiveView(canvasWidth, canvasHeight, z, pan);
    const double px = point.x - canvasWidth * 0.5, py = point.y - canvasHeight * 0.5;
    const double c = std::cos(double(m_rotate)), s = std::sin(double(m_rotate));
    // Pan is subtracted after the rotation but before the zoom, so it runs along the viewport's
    // axes and is measured in canvas units. Any change of order must be made in both conversions.
    const double rx = c * px - s * py - pan.x, ry = s * px + c * py - pan.y;
    point.x = float(m_viewOffsetX + m_width * 0.5 + z * rx);
    point.y = float(m_viewOffsetY + m_height * 0.5 + z * ry);
}

// Grids are not counted here, so m_showGrids alone does not make this true.
bool CanvasBaseSettings::anyGuides() const {
    return m_showCanvasOrigin || m_showActionSafeRegion || m_showTitleSafeRegion || m_showPanelTagColor;
}

bool CanvasBaseSettings::anyOverlays() const {
    return m_showPanelName || m_showPanelTimeCode || m_showPanelFocalLength || m_showPanelDialogue ||
           m_showPanelAction || m_showPanelCamera;
}
