#pragma once
#include "G3D/Color3.h"
#include "G3D/CoordinateFrame.h"
#include "G3D/Matrix3.h"
#include "G3D/Matrix4.h"
#include "G3D/Rect2D.h"
#include "G3D/Vector2.h"
#include "G3D/Vector3.h"
#include <array>
#include <optional>
#include <vector>

// What the stage renderer draws, worked out without GL: the ground grid,
// the entry gizmos, the horizon, the camera's field of view and the small
// numbers of a frame. The renderer draws exactly these; tests check them
// against hand-made cases.

// |outHigh - outLow| / |inHigh - inLow| * (clamp(value, inLow, inHigh) - inLow) + outLow.
float remapRange(float value, float outLow, float outHigh, float inLow, float inHigh);

namespace StageRenderRules {

// The stage layer's tone curve from the project's brightness (-150..150)
// and contrast (-50..100 negated). A positive contrast swaps the middle
// control times; they are given here in time order so the curve stays a
// function of its input.
struct ToneCurvePoints {
    std::array<float, 4> time{};
    std::array<float, 4> value{};
};
ToneCurvePoints stageLayerToneCurve(float brightness, float contrast);

// Subdivisions the ground grid is drawn with: 1..1000, so neither a zero
// nor a huge count from a damaged project reaches the drawing.
int clampGridSubdivisions(int subdivisions);
// The ground grid of half extent `size` as segments (point pairs): 2n + 1
// lines along z from x = -size to size, then 2n + 1 along x. Empty for a
// size that is not a positive finite number.
std::vector<G3D::Vector3> groundGridLines(float size, int subdivisions);
// The two axes through the origin, along z then along x.
std::vector<G3D::Vector3> groundGridAxes(float size);

// A gizmo: segments (point pairs) and line strips, in world space.
struct GizmoLines {
    std::vector<G3D::Vector3> segments;
    std::vector<std::vector<G3D::Vector3>> strips;
};

struct CameraGizmoShape {
    // The engine camera's frame; the camera looks down its -z.
    G3D::CoordinateFrame frame;
    G3D::Vector3 lookAt;
    float displayScale = 1.0f;
    bool perspective = true;
    // Horizontal angle of view (radians) and the aperture's aspect ratio.
    float angleOfView = 1.0f;
    float aspectRatio = 1.0f;
    float nearClip = 1.0f;
    float farClip = 100.0f;
};
// Body behind the camera, look-at cross and, for a perspective camera, the
// frustum with its near, far and look-at rectangles.
GizmoLines cameraGizmo(const CameraGizmoShape& camera);
// Light types: 0 spot (cone and two circles), 1 point and 2 directional
// (five parallel rays). `angle` is the spot's full cone angle.
GizmoLines lightGizmo(const G3D::CoordinateFrame& lightFrame, int lightType, float displaySize, float angle);
// The decal's projection box [-0.5, 0.5]^3 with the diagonals of its +z face and its axis.
GizmoLines decalGizmo(const G3D::CoordinateFrame& decalFrame);
// Three axes for a locator (type 1); nothing for a group (type 0).
GizmoLines nullGizmo(int nullType, const G3D::CoordinateFrame& worldFrame, float displaySize);

// The horizon across a view of W x H pixels (y down) for a camera turned
// by `cameraRotation`, with the field of view the camera is drawn with
// (perspectiveFit for a panel of `panelAspect`); none when the camera
// looks straight up or down.
std::optional<std::array<G3D::Vector2, 2>> horizonLine(const G3D::Matrix3& cameraRotation, float focalLength,
                                                       float apertureWidth, float panelAspect, float viewWidth,
                                                       float viewHeight);

// How a perspective camera fills a view: the panel's full width (a
// horizontal field of view) unless the view is wider than the panel, then
// the panel's full height (a vertical one).
struct PerspectiveFit {
    bool vertical = false;
    float fieldOfView = 0.0f;
};
PerspectiveFit perspectiveFit(int panelWidth, int panelHeight, int viewWidth, int viewHeight, float apertureWidth,
                              float focalLength, float horizontalAngleOfView);
// Half the width and height an orthographic camera shows: the view's own
// aspect ratio decides the height.
G3D::Vector2 orthographicHalfExtents(float orthographicWidth, int viewWidth, int viewHeight);

// The size the renderer's buffers are made at: halved with `half`, never
// below 8 on either side.
struct TargetSize {
    int width = 8;
    int height = 8;
};
TargetSize stageTargetSize(int width, int height, bool half);

// Each channel raised to the power `gamma`.
G3D::Color3 gammaAdjusted(const G3D::Color3& c, float gamma);

// Where a panel of w x h canvas pixels lands in a view of W x H pixels,
// fitted and centred: view = canvas * scale + translation.
G3D::CoordinateFrame canvasInView(float viewWidth, float viewHeight, float canvasWidth, float canvasHeight);

// The alpha of the overscan shade; none when the outside is opaque.
std::optional<float> overscanAlpha(float exteriorOpacity);

// The drop highlight: the window's rectangle, or the view inset by 10
// pixels when the window gives none.
G3D::Rect2D dropHighlightRect(bool hasRect, float x, float y, float width, float height, float viewWidth,
                              float viewHeight);

// The part of a view that a frame's drawing can reach, so full-screen
// passes can leave the rest alone. Points are projected to pixels from the
// view's top left (y down) and grown by a margin; a point at or behind the
// eye cannot be bounded that way, and the region becomes the whole view.
class ScreenRegion {
public:
    void addWhole() { m_whole = true; }
    // `toClip` takes the points to clip space; `margin` in pixels.
    void addPoints(const G3D::Matrix4& toClip, const G3D::Vector3* points, size_t count, float margin, float viewWidth,
                   float viewHeight);
    // The eight corners of the box from `low` to `high`.
    void addBox(const G3D::Matrix4& toClip, const G3D::Vector3& low, const G3D::Vector3& high, float margin,
                float viewWidth, float viewHeight);
    void add(const ScreenRegion& other);
    bool whole() const { return m_whole; }
    bool empty() const { return !m_whole && !m_any; }
    // Whole pixels inside [0, viewWidth] x [0, viewHeight]; zero-sized when empty.
    G3D::Rect2D rect(float viewWidth, float viewHeight) const;

private:
    bool m_whole = false, m_any = false;
    float m_x0 = 0, m_y0 = 0, m_x1 = 0, m_y1 = 0;
};

} // namespace StageRenderRules
