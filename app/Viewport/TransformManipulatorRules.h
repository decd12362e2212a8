#pragma once
#include "G3D/Array.h"
#include "G3D/CoordinateFrame.h"
#include "G3D/Matrix4.h"
#include "G3D/Rect2D.h"
#include "G3D/Vector2.h"
#include "G3D/Vector3.h"
#include <array>

// The transform manipulator's geometry without GL: its handles, where they
// land on screen through one view, which one the pointer is over and how a
// drag changes the manipulator's frame. The GL side builds a View from the
// render device and draws what the screen state holds.
namespace TransformManipulatorRules {

constexpr int HandleCount = 15;
enum Handle : int {
    MoveX = 0,
    MoveY = 1,
    MoveZ = 2,
    PlaneXY = 3,
    PlaneYZ = 4,
    PlaneXZ = 5,
    MoveFree = 6,
    TurnX = 7,
    TurnY = 8,
    TurnZ = 9,
    TurnView = 10,
    ScaleX = 11,
    ScaleY = 12,
    ScaleZ = 13,
    ScaleUniform = 14
};

// How one pane sees the world: the device's projection matrix and
// camera-to-world frame over the viewport, plus what the camera tells.
struct View {
    G3D::Matrix4 projection;
    G3D::CoordinateFrame cameraFrame;
    G3D::Rect2D viewport = G3D::Rect2D::xywh(0, 0, 1, 1);
    bool orthographic = false;
    float orthographicWidth = 1.0f;
    // Field of view of a perspective camera and whether it spans the width.
    float fieldOfView = 1.0f;
    bool fieldOfViewHorizontal = true;

    // A world point to (x, y) in pixels from the top left and z the depth
    // 0 (near) to 1 (far).
    G3D::Vector3 project(const G3D::Vector3& world) const;
    // The inverse of project.
    G3D::Vector3 unproject(const G3D::Vector3& screen) const;
    // The clip-space w of a world point.
    float clipW(const G3D::Vector3& world) const;
    G3D::Vector3 lookVector() const { return cameraFrame.lookVector(); }
};

// A view as a camera fitted to a viewport of width x height: the same
// matrices the stage renderer loads.
View perspectiveView(const G3D::CoordinateFrame& camera, float fieldOfView, bool horizontal, float nearZ, float farZ,
                     int width, int height);
View orthographicView(const G3D::CoordinateFrame& camera, float width, float nearZ, float farZ, int viewWidth,
                      int viewHeight);

struct Segment3 {
    G3D::Vector3 point, direction; // end = point + direction
};
using Polyline = G3D::Array<Segment3>;
struct Segment2 {
    G3D::Vector2 start, direction; // unit direction
    float length = 0;
    G3D::Vector2 end() const { return start + direction * length; }
};

struct HandleGeometry {
    G3D::Array<Polyline> lines;
    bool drawLines = true;
    G3D::Array<G3D::Array<Segment2>> screenLines;
    G3D::Array<G3D::Array<float>> screenDepths;
};

// The fifteen handles in object units.
std::array<HandleGeometry, HandleCount> makeHandles();

// One normal per vertex of `line` (its points times `scale`), across the
// line towards `eye`: vertex 0 takes its segment's, the others the mean of
// the two segments they join, or one of them where those nearly cancel.
G3D::Array<G3D::Vector3> lineNormals(const Polyline& line, float scale, const G3D::Vector3& eye);

// Distance from p to the segment a-b.
float pointSegmentDistance(const G3D::Vector2& p, const G3D::Vector2& a, const G3D::Vector2& b);

// Handles, frame, hover and drag of one manipulator.
class Manipulator {
public:
    Manipulator();

    void setFrame(const G3D::CoordinateFrame& f);
    void updateFrame(const G3D::CoordinateFrame& f);
    G3D::CoordinateFrame currentFrame() const { return frame * offset; }
    const G3D::CoordinateFrame& manipulatorFrame() const { return frame; }
    const G3D::CoordinateFrame& initialFrame() const { return referenceFrame; }
    void setActive(bool on) {
        if (on == isActive) return;
        dragging = false;
        isActive = on;
    }

    // The unit size, the projected origin and the handles' screen geometry
    // for `view` (what every draw refreshes).
    void updateScreenState(const View& view, float pixelScale);
    // True when the view must repaint.
    bool hitTest(const View& view, int x, int y, float pixelScale);
    bool mousePressEvent(const View& view, int x, int y, float pixelScale);
    bool mouseReleaseEvent(const View& view, int x, int y);

    // One handle against p with a tolerance; updates bestDepth and dragDirection when hit.
    bool hitHandle(int handle, const G3D::Vector2& p, float& bestDepth, float tolerance);
    void beginDrag(const View& view, const G3D::Vector2& p);
    void endDrag();
    void drag(const View& view, const G3D::Vector2& p);

    std::array<HandleGeometry, HandleCount> handles;
    G3D::CoordinateFrame offset, frame, referenceFrame;
    G3D::Vector3 screenOrigin, moveStartPoint, scaleDragPoint;
    G3D::Vector2 lastPointer;
    float handleSize = 1.0f;
    float unitSize = 1.0f;
    bool dragging = false;
    int dragHandle = -1;
    int hoverHandle = -1;
    G3D::Vector2 dragDirection;
    float translateTolerance = 15.0f;
    float lineTolerance = 10.0f;
    bool isActive = true;
    bool translateOn = true, rotateOn = false, scaleOn = false;
    G3D::Rect2D viewport;
    std::array<bool, HandleCount> highlighted{};
};

// The handle unit's world length for an origin seen through `view`.
float unitSize(const View& view, const G3D::Vector3& origin, float pixelScale);
// The origin on screen as the manipulator places it.
G3D::Vector3 screenOrigin(const View& view, const G3D::Vector3& origin);

} // namespace TransformManipulatorRules
