/*
 * Holds the gizmo's geometry, picking and dragging, free of any drawing. A View maps between world
 * and window positions, and makeHandles gives the pickable lines in gizmo units. updateScreenState
 * projects those lines, hitTest picks the nearest one within tolerance, and mousePressEvent turns
 * the hovered handle into a drag. From then on hitTest feeds pointer moves to drag, which edits
 * frame until mouseReleaseEvent. updateScreenState must run first, and again when the view or
 * frame changes, because picking and dragging read its stored results.
 */
#include "TransformManipulatorRules.h"
#include "G3D/Vector4.h"
#include <algorithm>
#include <cmath>
#include <limits>

namespace TransformManipulatorRules {

namespace {

G3D::Vector4 toClip(const View& v, const G3D::Vector3& world) {
    const G3D::Matrix4 toCamera = v.cameraFrame.inverse().toMatrix4();
    return v.projection * (toCamera * G3D::Vector4(world, 1.0f));
}

G3D::Vector3 axis(int k) {
    return k == 0 ? G3D::Vector3(1, 0, 0) : k == 1 ? G3D::Vector3(0, 1, 0) : G3D::Vector3(0, 0, 1);
}

Polyline straight(const G3D::Vector3& a, const G3D::Vector3& b) {
    Polyline p;
    p.append({a, b - a});
    return p;
}

// Builds 41 points, the last closing the circle, and so 40 segments. Permutation 0 lies in the yz
// plane around x; one step turns (0, c, s) into (s, 0, c), around y, and two give (c, s, 0),
// around z. This matches the handle order TurnX, TurnY, TurnZ.
Polyline ring(int permutation) {
    G3D::Array<G3D::Vector3> points;
    for (int k = 0; k <= 40; ++k) {
        const float a = float(double(k) * 2.0 * M_PI) / 40.0f;
        G3D::Vector3 q(0.0f, 0.65f * std::cos(a), 0.65f * std::sin(a));
        // Each permutation moves (x, y, z) to (z, x, y).
        for (int i = 0; i < permutation; ++i) q = G3D::Vector3(q.z, q.x, q.y);
        points.append(q);
    }
    Polyline p;
    for (int i = 0; i + 1 < int(points.size()); ++i) p.append({points[i], points[i + 1] - points[i]});
    return p;
}

bool allPositive(const G3D::Vector3& f) { return f.x > 0.0f && f.y > 0.0f && f.z > 0.0f; }

} // namespace

// Returns pixels from the top left, hence the flipped y, with depth as 0 to 1. In an 800 by 600
// viewport at the origin, ndc (0, 0, 0) becomes (400, 300, 0.5). The point's clip w must not be
// zero.
G3D::Vector3 View::project(const G3D::Vector3& world) const {
    const G3D::Vector4 c = toClip(*this, world);
    const float iw = 1.0f / c.w;
    const G3D::Vector3 ndc(c.x * iw, c.y * iw, c.z * iw);
    return {viewport.x0() + (ndc.x + 1.0f) * 0.5f * viewport.width(),
            viewport.y0() + (1.0f - ndc.y) * 0.5f * viewport.height(), (ndc.z + 1.0f) * 0.5f};
}

G3D::Vector3 View::unproject(const G3D::Vector3& s) const {
    const G3D::Vector4 ndc((s.x - viewport.x0()) / viewport.width() * 2.0f - 1.0f,
                           1.0f - (s.y - viewport.y0()) / viewport.height() * 2.0f, s.z * 2.0f - 1.0f, 1.0f);
    const G3D::Matrix4 inv = (projection * cameraFrame.inverse().toMatrix4()).inverse();
    const G3D::Vector4 w = inv * ndc;
    return w.xyz() / w.w;
}

float View::clipW(const G3D::Vector3& world) const { return toClip(*this, world).w; }

View perspectiveView(const G3D::CoordinateFrame& camera, float fieldOfView, bool horizontal, float nearZ, float farZ,
                     int width, int height) {
    View v;
    v.cameraFrame = camera;
    v.viewport = G3D::Rect2D::xywh(0, 0, float(width), float(height));
    v.fieldOfView = fieldOfView;
    v.fieldOfViewHorizontal = horizontal;
    const float t = std::tan(fieldOfView * 0.5f);
    const float aspect = float(height) / float(width);
    // The given angle fixes one half-extent and the aspect the other. With t = 1 in an 800 by 400
    // window, a horizontal angle gives hx 1 and hy 0.5, a vertical one hx 2 and hy 1.
    const float hx = horizontal ? t : t / aspect, hy = horizontal ? t * aspect : t;
    v.projection =
        G3D::Matrix4::perspectiveProjection(-hx * nearZ, hx * nearZ, -hy * nearZ, hy * nearZ, nearZ, farZ, 1);
    return v;
}

View orthographicView(const G3D::CoordinateFrame& camera, float width, float nearZ, float farZ, int viewWidth,
                      int viewHeight) {
    View v;
    v.cameraFrame = camera;
    v.viewport = G3D::Rect2D::xywh(0, 0, float(viewWidth), float(viewHeight));
    v.orthographic = true;
    v.orthographicWidth = width;
    const float hx = width * 0.5f, hy = width * float(viewHeight) / float(viewWidth) * 0.5f;
    v.projection = G3D::Matrix4::orthogonalProjection(-hx, hx, -hy, hy, nearZ, farZ, 1.0f);
    return v;
}

// Handles left without lines here, such as the planes, can never be hit by hitHandle. Move and
// scale axes are pickable but have drawLines off, because the renderer draws them as arrows and
// boxes.
std::array<HandleGeometry, HandleCount> makeHandles() {
    std::array<HandleGeometry, HandleCount> h;
    for (int k = 0; k < 3; ++k) {
        h[MoveX + k].lines.append(straight(axis(k) * 0.2f, axis(k) * 1.1f));
        h[MoveX + k].drawLines = false;
        h[ScaleX + k].lines.append(straight(axis(k) * 0.2f, axis(k) * 1.1f));
        h[ScaleX + k].drawLines = false;
        h[TurnX + k].lines.append(ring(k));
    }
    return h;
}

G3D::Array<G3D::Vector3> lineNormals(const Polyline& line, float scale, const G3D::Vector3& eye) {
    const int n = int(line.size());
    G3D::Array<G3D::Vector3> segment, normals;
    for (const Segment3& s : line) {
        const G3D::Vector3 d = s.direction * scale;
        // The double cross product keeps the part of the eye direction at right angles to the
        // segment, so the normal faces the viewer.
        segment.append(d.cross((eye - s.point * scale).cross(d)).direction());
    }
    if (n == 0) return normals;
    normals.append(segment[0]);
    // Averages neighbouring normals, giving n + 1 for n segments. At i = n the index wraps to the
    // first segment, so a ring's two ends share one normal. Nearly opposite unit normals, more
    // than about 167 degrees apart, have no useful average, and one segment's own normal is taken.
    for (int i = 1; i <= n; ++i) {
        const G3D::Vector3 sum = segment[i - 1] + segment[i % n];
        normals.append(sum.squaredLength() < 0.05f ? segment[std::min(i, n - 1)] : sum.direction());
    }
    return normals;
}

// Clamping t measures to an end point when the foot falls outside. For a = (0, 0) and b = (10, 0),
// p = (5, 3) gives 3 and p = (13, 4) gives 5. A zero-length segment counts as the point a.
float pointSegmentDistance(const G3D::Vector2& p, const G3D::Vector2& a, const G3D::Vector2& b) {
    const G3D::Vector2 d = b - a;
    const float l2 = d.dot(d);
    float t = l2 > 0.0f ? (p - a).dot(d) / l2 : 0.0f;
    t = std::max(0.0f, std::min(1.0f, t));
    return (p - (a + d * t)).length();
}

// Finds the world length that covers 120 pixels at the origin's distance for pixel scale 1, so the
// gizmo keeps its size on screen. At clip w 10, a 90 degree vertical angle and 800 pixels of
// height, 20 units are visible and q is 10 / 800 * 240 = 3.
float unitSize(const View& view, const G3D::Vector3& origin, float pixelScale) {
    float u = view.clipW(origin);
    const float vw = view.viewport.width(), vh = view.viewport.height();
    float q;
    if (view.orthographic) {
        u = u / vh * 80.0f;
        u = u * view.orthographicWidth;
        q = (vh / vw) * u * 1.5f;
    } else {
        u = std::tan(view.fieldOfView * 0.5f) * u;
        q = u / (view.fieldOfViewHorizontal ? vw : vh) * 240.0f;
    }
    // Written as a negated range test so that NaN also falls back to 1.
    if (!(q <= 9999.0f && q >= 0.0001f)) q = 1.0f;
    return q * pixelScale;
}

G3D::Vector3 screenOrigin(const View& view, const G3D::Vector3& origin) {
    if (!view.orthographic) return view.project(origin);
    // In an orthographic view z is the camera-space z, not a 0 to 1 depth, so the calls that
    // unproject with screenOrigin.z are made for perspective views alone.
    const G3D::Vector3 c = view.cameraFrame.inverse().pointToWorldSpace(origin);
    const float vw = view.viewport.width(), vh = view.viewport.height(), ow = view.orthographicWidth;
    return {vw * 0.5f + vw * c.x / ow, vh * 0.5f - vh * c.y / ((vh / vw) * ow), c.z};
}

Manipulator::Manipulator() : handles(makeHandles()) {}

void Manipulator::setFrame(const G3D::CoordinateFrame& f) {
    // Read before frame is replaced: offset is solved so that f * offset equals the old current
    // frame. referenceFrame is the base to which a perspective free move adds its whole pointer
    // offset.
    const G3D::CoordinateFrame current = currentFrame();
    offset = f.inverse() * current;
    frame = f;
    referenceFrame = f;
}

void Manipulator::updateFrame(const G3D::CoordinateFrame& f) { frame = offset.inverse() * f; }

void Manipulator::updateScreenState(const View& view, float pixelScale) {
    viewport = view.viewport;
    unitSize = TransformManipulatorRules::unitSize(view, frame.translation, pixelScale);
    screenOrigin = TransformManipulatorRules::screenOrigin(view, frame.translation);
    const float k = unitSize * handleSize;
    for (HandleGeometry& h : handles) {
        h.screenLines.clear();
        h.screenDepths.clear();
        for (const Polyline& line : h.lines) {
            G3D::Array<G3D::Vector3> projected;
            for (const Segment3& s : line) projected.append(view.project(frame.pointToWorldSpace(s.point * k)));
            // Adds the last segment's end, so n segments have n + 1 depths and hitHandle can read
            // nearest + 1. Empty lines still append empty arrays below, which keeps screenLines
            // and lines on the same indices.
            if (!line.empty())
                projected.append(
                    view.project(frame.pointToWorldSpace((line.back().point + line.back().direction) * k)));
            G3D::Array<Segment2> segments;
            G3D::Array<float> depths;
            for (int i = 0; i + 1 < int(projected.size()); ++i) {
                const G3D::Vector2 a(projected[i].x, projected[i].y), b(projected[i + 1].x, projected[i + 1].y);
                Segment2 s;
                s.start = a;
                s.length = (b - a).length();
                s.direction = (b - a).direction();
                segments.append(s);
            }
            for (const G3D::Vector3& p : projected) depths.append(p.z);
            h.screenLines.append(segments);
            h.screenDepths.append(depths);
        }
    }
}

// bestDepth is shared by successive calls, so a later handle wins only if it is strictly nearer. A
// hit also stores dragDirection, in pixels per gizmo unit along the picked segment, which ring
// drags use afterwards.
bool Manipulator::hitHandle(int index, const G3D::Vector2& p, float& bestDepth, float tolerance) {
    HandleGeometry& h = handles[index];
    bool hit = false;
    for (int l = 0; l < int(h.screenLines.size()); ++l) {
        const G3D::Array<Segment2>& segments = h.screenLines[l];
        int nearest = -1;
        float best = std::numeric_limits<float>::infinity();
        for (int i = 0; i < int(segments.size()); ++i) {
            const float d = pointSegmentDistance(p, segments[i].start, segments[i].end());
            if (d < best) {
                best = d;
                nearest = i;
            }
        }
        if (nearest < 0 || !(tolerance >= best)) continue;
        const float depth = (h.screenDepths[l][nearest] + h.screenDepths[l][nearest + 1]) * 0.5f;
        if (bestDepth > depth) {
            const Segment2& s = segments[nearest];
            const float objectLength = h.lines[l][nearest].direction.length();
            dragDirection = (s.end() - s.start) / objectLength;
            bestDepth = depth;
            hit = true;
        }
    }
    return hit;
}

bool Manipulator::hitTest(const View& view, int x, int y, float pixelScale) {
    if (!isActive) return false;
    const G3D::Vector2 p{float(x), float(y)};
    const float d = 12.0f * pixelScale;
    bool result;
    if (dragging) {
        drag(view, p);
        result = true;
    } else {
        // Starts as true if something was hovered before, so the call in which the pointer leaves
        // a handle still returns true.
        result = hoverHandle != -1;
        hoverHandle = -1;
        float best = std::numeric_limits<float>::infinity();
        const bool inSquare = screenOrigin.x - d <= p.x && p.x <= screenOrigin.x + d && screenOrigin.y - d <= p.y &&
                              p.y <= screenOrigin.y + d;
        if (translateOn) {
            for (int i = MoveX; i <= PlaneXZ; ++i)
                if (hitHandle(i, p, best, translateTolerance)) {
                    hoverHandle = i;
                    result = true;
                }
            // Ignores depth and comes after the axes, so the centre square wins over any axis line
            // running through it.
            if (inSquare) hoverHandle = MoveFree;
        }
        if (rotateOn) {
            for (int i = TurnX; i <= TurnZ; ++i)
                if (hitHandle(i, p, best, lineTolerance)) {
                    hoverHandle = i;
                    result = true;
                }
            const float r = (G3D::Vector2(screenOrigin.x, screenOrigin.y) - p).length();
            if (96.0f * pixelScale <= r && r <= 104.0f * pixelScale) hoverHandle = TurnView;
        }
        if (scaleOn) {
            for (int i = ScaleX; i <= ScaleZ; ++i)
                if (hitHandle(i, p, best, lineTolerance)) {
                    hoverHandle = i;
                    result = true;
                }
            if (inSquare) hoverHandle = ScaleUniform;
        }
    }
    // Stored after drag has run, because drag takes its step from the previous position. The scale
    // point below moves along in the same way.
    lastPointer = p;
    if (dragHandle == ScaleUniform && !view.orthographic)
        scaleDragPoint = view.unproject(G3D::Vector3(p.x, p.y, screenOrigin.z));
    return result;
}

bool Manipulator::mousePressEvent(const View& view, int x, int y, float pixelScale) {
    if (!isActive) return false;
    if (!dragging) hitTest(view, x, y, pixelScale);
    if (hoverHandle == -1) return false;
    // beginDrag chooses its start point by dragHandle, so this must be set first.
    dragHandle = hoverHandle;
    dragging = true;
    highlighted[dragHandle] = true;
    beginDrag(view, G3D::Vector2(float(x), float(y)));
    return true;
}

bool Manipulator::mouseReleaseEvent(const View&, int, int) {
    if (!isActive) return false;
    endDrag();
    if (!dragging) return false;
    dragging = false;
    return true;
}

void Manipulator::beginDrag(const View& view, const G3D::Vector2& p) {
    if (view.orthographic) return;
    const G3D::Vector3 at = view.unproject(G3D::Vector3(p.x, p.y, screenOrigin.z));
    if (dragHandle == MoveFree) moveStartPoint = at;
    if (dragHandle == ScaleUniform) scaleDragPoint = at;
}

void Manipulator::endDrag() { highlighted.fill(false); }

void Manipulator::drag(const View& view, const G3D::Vector2& p) {
    const G3D::Vector2 delta = p - lastPointer;
    G3D::Matrix3& R = frame.rotation;
    G3D::Vector3& T = frame.translation;
    G3D::Vector3& S = frame.scale;
    const float s = unitSize;
    auto axisStep = [&](int k) {
        const Segment2& seg = handles[k].screenLines[0][0];
        const G3D::Vector2 v = seg.end() - seg.start;
        // The share of the axis's screen length that the pointer moved along it: v = (100, 0) and
        // delta = (10, 5) give 0.1. The floor of 0.5 keeps an axis seen end-on from dividing by
        // zero.
        return v.dot(delta) / std::max(v.dot(v), 0.5f);
    };
    auto orthoStep = [&]() {
        // Turns pixels into world units along the camera's right and up: with width 10 over 800
        // pixels, 80 pixels make 1 unit.
        return view.cameraFrame.rotation * G3D::Vector3(delta.x, -delta.y, 0.0f) / view.viewport.width() *
               view.orthographicWidth;
    };
    switch (dragHandle) {
        case MoveX:
        case MoveY:
        case MoveZ: {
            if (handles[dragHandle].screenLines.empty() || handles[dragHandle].screenLines[0].empty()) break;
            T += R.column(dragHandle) * axisStep(dragHandle) * s;
            break;
        }
        case MoveFree:
            if (view.orthographic)
                T += orthoStep();
            else
                T = referenceFrame.translation +
                    (view.unproject(G3D::Vector3(p.x, p.y, screenOrigin.z)) - moveStartPoint);
            break;
        case TurnX:
        case TurnY:
        case TurnZ: {
            const float angle = delta.dot(dragDirection) * 0.0001f;
            // Multiplying on the right turns about the gizmo's own axis, while TurnView multiplies
            // on the left to turn about the camera's. Orthonormalizing keeps rounding from
            // building up over many small steps.
            R = R * G3D::Matrix3::fromAxisAngle(axis(dragHandle - TurnX), angle);
            R.orthonormalize();
            break;
        }
        case TurnView: {
            const G3D::Vector2 o(screenOrigin.x, screenOrigin.y);
            const G3D::Vector2 a = (o - lastPointer).direction(), b = (o - p).direction();
            if (a == b) break;
            // Moving from left of the centre to above it gives a = (1, 0) and b = (0, 1), so -90
            // degrees: clockwise on screen, as the pointer went.
            const float angle = std::atan2(a.y, a.x) - std::atan2(b.y, b.x);
            R = G3D::Matrix3::fromAxisAngle(view.cameraFrame.rotation.column(2), angle) * R;
            R.orthonormalize();
            break;
        }
        case ScaleX:
        case ScaleY:
        case ScaleZ: {
            const int k = dragHandle - ScaleX;
            if (handles[dragHandle].screenLines.empty() || handles[dragHandle].screenLines[0].empty()) break;
            const G3D::Vector3 f = G3D::Vector3(1, 1, 1) + axis(k) * axisStep(dragHandle);
            // A step that would flip or flatten the scale is dropped: -0.25 gives a factor of
            // 0.75, but -1.2 gives -0.2 and is ignored.
            if (allPositive(f)) S = S * f;
            break;
        }
        case ScaleUniform: {
            float x;
            if (view.orthographic) {
                x = orthoStep().x / s;
            } else {
                const float h = view.lookVector().dot(G3D::Vector3(0, 0, 1));
                const G3D::Vector3 P = view.unproject(G3D::Vector3(p.x, p.y, screenOrigin.z));
                x = (P - scaleDragPoint).x / s;
                // An upright camera looking towards positive z has world x pointing left on
                // screen, so the sign is turned to keep a drag to the right enlarging.
                if (h > 0.0f) x = -x;
            }
            const G3D::Vector3 f(1 + x, 1 + x, 1 + x);
            if (allPositive(f)) S = S * f;
            break;
        }
        default: break;
    }
}

} // namespace TransformManipulatorRules
