/*
 * Computes the geometry and numbers of a stage frame as plain values, with no drawing calls. Grid
 * and gizmo functions build world-space point lists from a frame and sizes, sharing small helpers
 * that append point pairs. The horizon and field-of-view functions follow one fitting rule, so a
 * change to one has to be made in the other. ScreenRegion is the only part with state: it gathers
 * projected points over a frame, and rect is read once everything has been added.
 */
#include "StageRenderRules.h"
#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

// Both spans are taken as absolute values and the offset is measured from inLow, so the arguments
// are meant to be given low before high. An empty input range returns outLow instead of dividing
// by zero.
float remapRange(float value, float outLow, float outHigh, float inLow, float inHigh) {
    const float in = std::abs(inHigh - inLow);
    if (in == 0.0f) return outLow;
    const float v = std::clamp(value, std::min(inLow, inHigh), std::max(inLow, inHigh));
    return std::abs(outHigh - outLow) / in * (v - inLow) + outLow;
}

namespace StageRenderRules {

using G3D::CoordinateFrame;
using G3D::Vector2;
using G3D::Vector3;

ToneCurvePoints stageLayerToneCurve(float brightness, float contrast) {
    // Brightness 0 gives 0 and 150 gives 70. The shift is added to the two middle values only, so
    // the curve's end points stay at 0 and 1.
    const float b = remapRange(brightness, -70.0f, 70.0f, -150.0f, 150.0f);
    float k = remapRange(-contrast, -20.0f, 40.0f, -50.0f, 100.0f);
    // A k of 0 would put both middle points at time 0.5; the small value keeps their times
    // distinct.
    if (k == 0.0f) k = 0.01f;
    const std::array<float, 4> time = {0.0f, (128.0f - k) / 256.0f, (128.0f + k) / 256.0f, 1.0f};
    const std::array<float, 4> value = {0.0f, (128.0f + k + b) / 256.0f, (128.0f - k + b) / 256.0f, 1.0f};
    std::array<int, 4> order = {0, 1, 2, 3};
    // Indices are sorted instead of the times, so that each value travels with its own time.
    std::stable_sort(order.begin(), order.end(), [&](int a, int c) { return time[a] < time[c]; });
    ToneCurvePoints points;
    for (int i = 0; i < 4; ++i) {
        points.time[i] = time[order[i]];
        points.value[i] = value[order[i]];
    }
    return points;
}

int clampGridSubdivisions(int subdivisions) { return std::clamp(subdivisions, 1, 1000); }

std::vector<Vector3> groundGridLines(float size, int subdivisions) {
    std::vector<Vector3> lines;
    if (!(size > 0.0f) || !std::isfinite(size)) return lines;
    const int n = clampGridSubdivisions(subdivisions);
    const double g = size;
    // Equals size / n: a size of 10 with 5 subdivisions gives a spacing of 2, 11 lines each way
    // and 44 points, the amount reserved below.
    const double spacing = 2.0 * g / (2.0 * n);
    lines.reserve(4 * (2 * size_t(n) + 1));
    for (int i = 0; i <= 2 * n; ++i) {
        // Each position is computed from the index in double, not by adding up steps, so rounding
        // does not build up towards the far edge.
        const float x = float(i * spacing - g);
        lines.emplace_back(x, 0.0f, -size);
        lines.emplace_back(x, 0.0f, size);
    }
    for (int i = 0; i <= 2 * n; ++i) {
        const float z = float(i * spacing - g);
        lines.emplace_back(-size, 0.0f, z);
        lines.emplace_back(size, 0.0f, z);
    }
    return lines;
}

std::vector<Vector3> groundGridAxes(float size) {
    return {Vector3(0, 0, -size), Vector3(0, 0, size), Vector3(-size, 0, 0), Vector3(size, 0, 0)};
}

namespace {

// The twelve edges of the cube [-1, 1]^3, each corner passed through `map`.
template <class Map>
void appendCubeEdges(std::vector<Vector3>& out, const Map& map) {
    // For each axis the other two coordinates take the four sign pairs, which makes 3 * 4 = 12
    // edges and 24 points. The two ends of an edge differ only along `axis`.
    for (int axis = 0; axis < 3; ++axis) {
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        for (int su = -1; su <= 1; su += 2) {
            for (int sv = -1; sv <= 1; sv += 2) {
                Vector3 a, b;
                a[axis] = -1.0f;
                b[axis] = 1.0f;
                a[u] = b[u] = float(su);
                a[v] = b[v] = float(sv);
                out.push_back(map(a));
                out.push_back(map(b));
            }
        }
    }
}

void appendSegment(std::vector<Vector3>& out, const Vector3& a, const Vector3& b) {
    out.push_back(a);
    out.push_back(b);
}

// Top, bottom, right and left edges of a rectangle at camera-space depth z.
void appendRectangle(std::vector<Vector3>& out, const CoordinateFrame& frame, float z, float hx, float hy) {
    const auto p = [&](float x, float y) { return frame.pointToWorldSpace(Vector3(x, y, z)); };
    appendSegment(out, p(hx, hy), p(-hx, hy));
    appendSegment(out, p(hx, -hy), p(-hx, -hy));
    appendSegment(out, p(hx, hy), p(hx, -hy));
    appendSegment(out, p(-hx, hy), p(-hx, -hy));
}

} // namespace

GizmoLines cameraGizmo(const CameraGizmoShape& c) {
    GizmoLines g;
    const float s = c.displayScale;
    appendCubeEdges(g.segments, [&](const Vector3& v) {
        // Maps the cube to x and y within s / 4 of the centre and z from 0 to s. The camera looks
        // down -z, so the body lies behind it; a display scale of 4 gives a box of 2 x 2 x 4.
        return c.frame.pointToWorldSpace(Vector3(v.x * s / 4.0f, v.y * s / 4.0f, (v.z + 1.0f) * s / 2.0f));
    });

    const Vector3 eye = c.frame.translation;
    // d points from the look-at point back to the eye. The first arm is horizontal, the second
    // perpendicular to both d and the first. When d is vertical the cross product with world up is
    // zero and both arms shrink to a point.
    const Vector3 d = (eye - c.lookAt).direction();
    const Vector3 a = d.cross(Vector3(0, 1, 0)) * (s / 2.0f);
    const Vector3 b = d.cross(d.cross(Vector3(0, 1, 0))) * (s / 2.0f);
    appendSegment(g.segments, c.lookAt - a, c.lookAt + a);
    appendSegment(g.segments, c.lookAt - b, c.lookAt + b);

    if (!c.perspective) return g;
    // Half the view's width at depth 1. The angle is horizontal, so heights are divided by the
    // aspect ratio: at 90 degrees, aspect 2 and far clip 100, the far rectangle reaches 100
    // sideways and 50 up.
    const float t = std::tan(c.angleOfView / 2.0f);
    const float aspect = c.aspectRatio;
    const float f = c.farClip, n = c.nearClip;
    // The look-at rectangle is placed at this distance along the camera's -z, whatever direction
    // the look-at point really lies in.
    const float l = (eye - c.lookAt).length();
    const Vector3 origin = c.frame.pointToWorldSpace(Vector3::zero());
    for (const auto& [sx, sy] : {std::pair{1, 1}, {-1, 1}, {-1, -1}, {1, -1}})
        appendSegment(g.segments, origin,
                      c.frame.pointToWorldSpace(Vector3(float(sx) * t * f, float(sy) * t * f / aspect, -f)));
    appendRectangle(g.segments, c.frame, -f, t * f, t * f / aspect);
    appendRectangle(g.segments, c.frame, -n, t * n, t * n / aspect);
    appendSegment(g.segments, origin, c.frame.pointToWorldSpace(Vector3(0, 0, -f)));
    appendRectangle(g.segments, c.frame, -l, t * l, t * l / aspect);
    return g;
}

// A type other than 0, 1 or 2 returns an empty gizmo.
GizmoLines lightGizmo(const CoordinateFrame& frame, int lightType, float d, float angle) {
    GizmoLines g;
    const Vector3 x = frame.rotation.column(0), y = frame.rotation.column(1), z = frame.rotation.column(2);
    const Vector3 p = frame.translation;
    if (lightType == 0) {
        // Radius of the cone at depth d: a full angle of 90 degrees and a display size of 10 give
        // 10. The second circle has half the radius at half the depth, so it lies on the same
        // cone.
        const float e = std::tan(angle / 2.0f) * d;
        const Vector3 end = p - z * d;
        appendSegment(g.segments, p, end);
        appendSegment(g.segments, p, end + y * e);
        appendSegment(g.segments, p, end - y * e);
        appendSegment(g.segments, p, end + x * e);
        appendSegment(g.segments, p, end - x * e);
        // m runs from -1 in steps of 0.05 while m <= 1.05: 42 points, the
        // last one just past the start so the strip closes.
        for (const auto& [radius, depth] : {std::pair{e, d}, {e / 2.0f, d / 2.0f}}) {
            std::vector<Vector3> circle;
            for (int k = 0; k <= 41; ++k) {
                const double m = -1.0 + 0.05 * k;
                const float sx = float(std::sin(m * std::numbers::pi) * radius);
                const float sy = float(std::cos(m * std::numbers::pi) * radius);
                circle.push_back(p + x * sx + y * sy - z * depth);
            }
            g.strips.push_back(std::move(circle));
        }
    } else if (lightType == 1 || lightType == 2) {
        // The rays are centred on the light, each of length d along its z axis. One passes through
        // the position and the other four are shifted by a quarter of d to the sides.
        const Vector3 half = z * (d / 2.0f);
        for (const Vector3& offset :
             {Vector3::zero(), x * (d / 4.0f), -x * (d / 4.0f), y * (d / 4.0f), -y * (d / 4.0f)})
            appendSegment(g.segments, p + half + offset, p - half + offset);
    }
    return g;
}

GizmoLines decalGizmo(const CoordinateFrame& frame) {
    GizmoLines g;
    // Cube corners at 1 become half the frame's scale before the frame places them: a scale of (4,
    // 2, 1) gives half extents 2, 1 and 0.5.
    const auto map = [&](const Vector3& v) { return frame.pointToWorldSpace(v * 0.5f * frame.scale); };
    appendCubeEdges(g.segments, map);
    appendSegment(g.segments, map(Vector3(-1, 1, 1)), map(Vector3(1, -1, 1)));
    appendSegment(g.segments, map(Vector3(-1, -1, 1)), map(Vector3(1, 1, 1)));
    appendSegment(g.segments, map(Vector3(0, 0, -1)), map(Vector3(0, 0, 1)));
    return g;
}

GizmoLines nullGizmo(int nullType, const CoordinateFrame& frame, float displaySize) {
    GizmoLines g;
    if (nullType != 1) return g;
    const auto map = [&](const Vector3& v) { return frame.pointToWorldSpace(v * 0.5f * frame.scale * displaySize); };
    // Vector3 starts at zero, so setting one component gives an axis through the centre. With
    // scale 1 and display size 3 it runs from -1.5 to 1.5.
    for (int axis = 0; axis < 3; ++axis) {
        Vector3 a, b;
        a[axis] = -1.0f;
        b[axis] = 1.0f;
        appendSegment(g.segments, map(a), map(b));
    }
    return g;
}

std::optional<std::array<Vector2, 2>> horizonLine(const G3D::Matrix3& r, float focalLength, float apertureWidth,
                                                  float panelAspect, float viewWidth, float viewHeight) {
    // World up in camera space: the transpose's second column.
    const double ux = r[1][0], uy = r[1][1], uz = r[1][2];
    // uy is the divisor below. It also vanishes for a camera rolled a quarter turn, whose horizon
    // is vertical and cannot be given as a height at each side.
    if (std::abs(uy) < 1e-6 || viewHeight <= 0.0f) return std::nullopt;
    const float viewAspect = viewWidth / viewHeight;
    // The film height the view shows, as the camera projects it.
    const float s = viewAspect > panelAspect ? apertureWidth / panelAspect : apertureWidth / viewAspect;
    // The limits keep the angle above 0 and below pi, so h is finite and not zero when it divides
    // below.
    const float phi = std::clamp(2.0f * std::atan(s * 0.5f / focalLength), 0.0001f, 3.12413936106985f);
    const double h = std::tan(double(phi) / 2.0);
    // Half the view's width at depth 1, as h is half its height.
    const double o = h * double(viewAspect);
    const double w = viewWidth, hh = viewHeight;
    // A view direction (x, y, -1) is level when its dot product with world up is 0, so y = (uz - x
    // * ux) / uy. The left edge has x = -o and the right x = o. Dividing by h and flipping gives
    // pixels with y down: a level camera without roll gets half the view height at both ends.
    return std::array<Vector2, 2>{Vector2(0.0f, float((1.0 - (uz + o * ux) / uy / h) * 0.5 * hh)),
                                  Vector2(float(w), float((1.0 - (uz - o * ux) / uy / h) * 0.5 * hh))};
}

PerspectiveFit perspectiveFit(int panelWidth, int panelHeight, int viewWidth, int viewHeight, float apertureWidth,
                              float focalLength, float horizontalAngleOfView) {
    const float v = viewHeight > 0 ? float(viewWidth) / float(viewHeight) : 1.0f;
    // A panel without a size fills the view's width.
    const float a = panelWidth > 0 && panelHeight > 0 ? float(panelWidth) / float(panelHeight) : v;
    // Aperture width 36, panel aspect 1.5 and focal length 24 give a tangent of 24 * 0.5 / 24 =
    // 0.5, a vertical angle of about 0.93 radians. In the other case the given horizontal angle is
    // returned unchanged.
    if (v > a) {
        const float apertureOverAspect = apertureWidth / a;
        const double tangent = double(apertureOverAspect) * 0.5 / double(focalLength);
        return {true, 2.0f * std::atan(float(tangent))};
    }
    return {false, horizontalAngleOfView};
}

Vector2 orthographicHalfExtents(float orthographicWidth, int viewWidth, int viewHeight) {
    // A width of 10 in an 800 x 400 view gives half extents 5 and 2.5. A view without width counts
    // as square.
    const float ratio = viewWidth > 0 ? float(viewHeight) / float(viewWidth) : 1.0f;
    return {orthographicWidth / 2.0f, orthographicWidth * ratio * 0.5f};
}

TargetSize stageTargetSize(int width, int height, bool half) {
    // The minimum is applied after halving, so a halved width of 9 becomes 4 and then 8.
    return {std::max(half ? width / 2 : width, 8), std::max(half ? height / 2 : height, 8)};
}

G3D::Color3 gammaAdjusted(const G3D::Color3& c, float gamma) { return c.pow(gamma); }

CoordinateFrame canvasInView(float viewWidth, float viewHeight, float canvasWidth, float canvasHeight) {
    CoordinateFrame f;
    if (viewHeight <= 0.0f || canvasWidth <= 0.0f || canvasHeight <= 0.0f) return f;
    // A view wider than the canvas is fitted by height and centred sideways: a 400 x 400 canvas in
    // a 1000 x 500 view gets scale 1.25 and an x offset of 500 - 250 = 250. Otherwise the width
    // fits and the offset is vertical. Sizes that cannot be divided by return the default frame.
    if (viewWidth / viewHeight > canvasWidth / canvasHeight) {
        const float s = viewHeight / canvasHeight;
        f.scale = Vector3(s, s, 1.0f);
        f.translation = Vector3(viewWidth / 2.0f - s * canvasWidth / 2.0f, 0.0f, 0.0f);
    } else {
        const float s = viewWidth / canvasWidth;
        f.scale = Vector3(s, s, 1.0f);
        f.translation = Vector3(0.0f, viewHeight / 2.0f - s * canvasHeight / 2.0f, 0.0f);
    }
    return f;
}

std::optional<float> overscanAlpha(float exteriorOpacity) {
    // The negated test makes a NaN opacity count as opaque as well.
    if (!(exteriorOpacity < 1.0f)) return std::nullopt;
    return 1.0f - exteriorOpacity;
}

G3D::Rect2D dropHighlightRect(bool hasRect, float x, float y, float width, float height, float viewWidth,
                              float viewHeight) {
    if (hasRect) return G3D::Rect2D::xyxy(x, y, x + width, y + height);
    return G3D::Rect2D::xyxy(10.0f, 10.0f, viewWidth - 10.0f, viewHeight - 10.0f);
}

} // namespace StageRenderRules

namespace StageRenderRules {

void ScreenRegion::addPoints(const G3D::Matrix4& toClip, const G3D::Vector3* points, size_t count, float margin,
                             float viewWidth, float viewHeight) {
    // Once the region is the whole view it stays so, and further points need no projecting.
    if (m_whole) return;
    for (size_t i = 0; i < count; ++i) {
        const G3D::Vector4 c = toClip * G3D::Vector4(points[i], 1.0f);
        // In front of the eye a straight edge projects to a straight edge, so
        // the corners' hull holds the drawing; at or behind it nothing does.
        if (!(c.w > 1e-6f) || !std::isfinite(c.x) || !std::isfinite(c.y)) {
            m_whole = true;
            return;
        }
        // Clip coordinates from -1 to 1 become pixels, with y flipped to run down: in an 800 x 600
        // view the centre lands on (400, 300) and clip y = 1 on row 0.
        const float x = (c.x / c.w * 0.5f + 0.5f) * viewWidth;
        const float y = (0.5f - c.y / c.w * 0.5f) * viewHeight;
        // The first point seeds the box; starting from the initial zeros would stretch it to the
        // view's corner.
        if (!m_any) {
            m_x0 = m_x1 = x;
            m_y0 = m_y1 = y;
            m_any = true;
        }
        m_x0 = std::min(m_x0, x - margin);
        m_x1 = std::max(m_x1, x + margin);
        m_y0 = std::min(m_y0, y - margin);
        m_y1 = std::max(m_y1, y + margin);
    }
}

void ScreenRegion::addBox(const G3D::Matrix4& toClip, const G3D::Vector3& low, const G3D::Vector3& high, float margin,
                          float viewWidth, float viewHeight) {
    G3D::Vector3 corners[8];
    for (int i = 0; i < 8; ++i)
        corners[i] = G3D::Vector3(i & 1 ? high.x : low.x, i & 2 ? high.y : low.y, i & 4 ? high.z : low.z);
    addPoints(toClip, corners, 8, margin, viewWidth, viewHeight);
}

void ScreenRegion::add(const ScreenRegion& other) {
    m_whole = m_whole || other.m_whole;
    if (!other.m_any) return;
    // Copies the other box outright, because this one's zeros are not real bounds yet.
    if (!m_any) {
        m_x0 = other.m_x0;
        m_y0 = other.m_y0;
        m_x1 = other.m_x1;
        m_y1 = other.m_y1;
        m_any = true;
        return;
    }
    m_x0 = std::min(m_x0, other.m_x0);
    m_y0 = std::min(m_y0, other.m_y0);
    m_x1 = std::max(m_x1, other.m_x1);
    m_y1 = std::max(m_y1, other.m_y1);
}

G3D::Rect2D ScreenRegion::rect(float viewWidth, float viewHeight) const {
    if (m_whole) return G3D::Rect2D::xywh(0, 0, viewWidth, viewHeight);
    if (!m_any) return G3D::Rect2D::xywh(0, 0, 0, 0);
    // Rounds outwards so that partly covered pixels are kept: 10.4 to 20.2 becomes 10 to 21.
    // Points are stored unclamped, so a drawing wholly beyond one side has both bounds clamped to
    // that edge and gets zero width.
    const float x0 = std::clamp(std::floor(m_x0), 0.0f, viewWidth), x1 = std::clamp(std::ceil(m_x1), 0.0f, viewWidth);
    const float y0 = std::clamp(std::floor(m_y0), 0.0f, viewHeight), y1 = std::clamp(std::ceil(m_y1), 0.0f, viewHeight);
    return G3D::Rect2D::xyxy(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

} // namespace StageRenderRules
