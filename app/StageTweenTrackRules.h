#pragma once
#include "G3D/CoordinateFrame.h"
#include "G3D/Matrix3.h"
#include "G3D/Matrix4.h"
#include "G3D/Quat.h"
#include "G3D/Vector2.h"
#include "G3D/Vector3.h"
#include "Transform.h"
#include <string>
#include <vector>

class Stage;
class StageEntry;

// The maths of moving one stage object across a run of panels: the tween
// blends it between the first and the last panel's poses, the track makes
// it follow a target. Everything works on a copy of what the entry holds,
// so a run can work out every panel's result, and refuse, before any
// panel changes.
namespace StageTweenTrackRules {

// What a tween or a track reads and writes of an entry: its local
// transform under its parent's world matrix and, for a camera, its look-at
// point (a world point) and its optics.
struct Pose {
    Transform transform;
    G3D::Matrix4 parentWorld = G3D::Matrix4::identity();
    bool camera = false;
    G3D::Vector3 lookAt;
    float focalLength = 0.0f;
    G3D::Vector2 aperture;

    G3D::Matrix4 world() const { return parentWorld * transform.matrix(); }
    G3D::Vector3 worldPosition() const;
};

Pose poseOf(const StageEntry& entry);

// Why a panel's result cannot be had. The run names the panel with it.
enum class Refusal {
    None,
    // The object stands where the target stands (now or in the first panel).
    NoDirection,
    // The object's view axis is the up axis: it has no roll to take out.
    ViewAlongUp,
    // A camera to aim stands on its look-at point.
    AimAtItself,
    // The change would collapse an axis of the object.
    Collapsed,
};

// Shortest-arc turn of a into b; the identity when they are parallel or
// either is zero, a half turn when they are opposite.
G3D::Matrix3 fromFromTo(const G3D::Vector3& a, const G3D::Vector3& b);

// Turns the object's world placement by `worldChange` (a matrix in world
// space): the parent keeps its place, so the object's world matrix becomes
// worldChange times the old one.
Refusal transformWorld(Pose& pose, const G3D::Matrix4& worldChange);

// Takes the roll out: the object turns about its own position so that its
// x axis lies level (perpendicular to +Y) while its z axis stays.
Refusal removeRoll(Pose& pose);

// A camera's look-at point follows the camera from the world frame `before`
// to its present one, keeping its offset in the camera's own axes.
void carryLookAt(Pose& pose, const G3D::CoordinateFrame& before);

// ---- Tween

struct TweenOptions {
    bool translate = true;
    // 0 none, 1 quaternion slerp, 2 Euler angles blended linearly.
    int rotationMode = 1;
    bool scale = true;
    bool removeRoll = false;
    bool retainLookAtOffset = true;
    bool cameraAttributes = true;
};

// The two key poses' values.
struct TweenKeys {
    G3D::Vector3 t0, t1;  // translations
    G3D::Vector3 a0, a1;  // Euler angles
    G3D::Quat q0, q1;     // rotations
    G3D::Vector3 s0, s1;  // scales
    bool cameras = false; // both keys are cameras
    G3D::Vector3 l0, l1;  // look-at points
    float d0 = 0, d1 = 0; // distances to the look-at points
    float f0 = 0, f1 = 0; // focal lengths
    G3D::Vector2 v0, v1;  // apertures
};

TweenKeys tweenKeys(const Pose& first, const Pose& last);

// The blend parameter of the i-th of n panels: i single-precision steps of
// 1 / (n - 1), so the last one may miss 1 by float error.
float tweenParameter(int i, int n);

// The pose of a panel at t, from the panel's own pose.
Refusal tweenPose(Pose& pose, const TweenKeys& keys, const TweenOptions& options, float t);

// ---- Track

enum class TrackMode { None = 0, Rotate = 1, Translate = 2, RotateTranslate = 3 };

// What the first panel fixes: the object's and the target's world
// positions and the target's world frame.
struct TrackReference {
    G3D::Vector3 object;
    G3D::Vector3 target;
    G3D::CoordinateFrame targetFrame;
};

TrackReference trackReference(const Pose& object, const G3D::Matrix4& targetWorld);

// The object's pose in a later panel whose target stands at targetWorld.
Refusal trackPose(Pose& object, const G3D::Matrix4& targetWorld, const TrackReference& reference, TrackMode mode,
                  bool removeRoll);

// ---- Object lists

// The entry's label, then "|" and the label of each ancestor up to the
// topmost.
std::string labelPath(const StageEntry& entry);
// The label paths held by every given stage (null stages are passed over;
// a null first stage leaves the list empty), the five cameras included, in
// byte order.
std::vector<std::string> commonLabelPaths(const std::vector<Stage*>& stages);
// The text shown for a label path: the entry's own label.
std::string labelOfPath(const std::string& path);
// The item an object list opens on: the last "panelCamera", else 0.
int preferredObjectIndex(const std::vector<std::string>& labels);

} // namespace StageTweenTrackRules
