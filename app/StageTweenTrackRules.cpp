#include "StageTweenTrackRules.h"
#include "G3D/Vector4.h"
#include "Stage.h"
#include "StageEntry.h"
#include "StageEntryCamera.h"
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace StageTweenTrackRules {

namespace {

const G3D::Vector3 kUp(0, 1, 0);
// Shorter than this, a direction has no sound unit vector.
constexpr float kShortest = 1e-6f;

G3D::Vector3 positionOf(const G3D::Matrix4& m) { return G3D::Vector3(m[0][3], m[1][3], m[2][3]); }

G3D::Matrix4 turnOnly(const G3D::Matrix3& r) { return G3D::Matrix4(r, G3D::Vector3()); }

} // namespace

G3D::Vector3 Pose::worldPosition() const { return positionOf(world()); }

Pose poseOf(const StageEntry& entry) {
    Pose pose;
    pose.transform = *entry.entryTransform();
    if (auto parent = entry.parent()) pose.parentWorld = parent->worldMatrix();
    if (auto camera = dynamic_cast<const StageEntryCamera*>(&entry)) {
        pose.camera = true;
        pose.lookAt = camera->cameraLookAtPos();
        pose.focalLength = camera->cameraFocalLength();
        pose.aperture = camera->cameraAperture();
    }
    return pose;
}

G3D::Matrix3 fromFromTo(const G3D::Vector3& a, const G3D::Vector3& b) {
    if (a.squaredLength() == 0.0f || b.squaredLength() == 0.0f) return G3D::Matrix3::identity();
    return G3D::Matrix3::fromFromTo(a, b);
}

Refusal transformWorld(Pose& pose, const G3D::Matrix4& worldChange) {
    // The change in the parent's space: world = P * local, so the local
    // transform takes inverse(P) * change * P.
    const G3D::Matrix4 local = pose.parentWorld.inverse() * worldChange * pose.parentWorld;
    return pose.transform.transform(local) ? Refusal::None : Refusal::Collapsed;
}

Refusal removeRoll(Pose& pose) {
    const G3D::CoordinateFrame f = pose.world().approxCoordinateFrame();
    const G3D::Vector3 z = f.rotation.column(2).direction();
    const G3D::Vector3 level = kUp.cross(z);
    if (level.length() < kShortest) return Refusal::ViewAlongUp;
    const G3D::Vector3 x = level.direction();
    const G3D::Vector3 y = z.cross(x).direction();
    const G3D::Matrix3 delta = G3D::Matrix3::fromColumns(x, y, z) * f.rotation.inverse(1e-6f);
    // About the object's own position, so taking the roll out never moves it.
    return transformWorld(pose, G3D::Matrix4::translation(f.translation) * turnOnly(delta) *
                                    G3D::Matrix4::translation(-f.translation));
}

void carryLookAt(Pose& pose, const G3D::CoordinateFrame& before) {
    if (!pose.camera) return;
    const G3D::CoordinateFrame after = pose.world().approxCoordinateFrame();
    const G3D::Matrix3 turn = after.rotation * before.rotation.inverse(1e-6f);
    pose.lookAt = turn * (pose.lookAt - before.translation) + after.translation;
}

// ---- Tween

TweenKeys tweenKeys(const Pose& first, const Pose& last) {
    TweenKeys k;
    k.t0 = first.transform.translation();
    k.t1 = last.transform.translation();
    k.a0 = first.transform.rotation();
    k.a1 = last.transform.rotation();
    G3D::Matrix3 r0 = G3D::Matrix3::identity(), r1 = G3D::Matrix3::identity();
    first.transform.rotation(r0);
    last.transform.rotation(r1);
    k.q0 = G3D::Quat(r0);
    k.q1 = G3D::Quat(r1);
    k.s0 = first.transform.scale();
    k.s1 = last.transform.scale();
    k.cameras = first.camera && last.camera;
    if (k.cameras) {
        k.l0 = first.lookAt;
        k.l1 = last.lookAt;
        k.d0 = (k.t0 - k.l0).length();
        k.d1 = (k.t1 - k.l1).length();
        k.f0 = first.focalLength;
        k.f1 = last.focalLength;
        k.v0 = first.aperture;
        k.v1 = last.aperture;
    }
    return k;
}

float tweenParameter(int i, int n) {
    if (n < 2) return 0.0f;
    const float step = 1.0f / float(n - 1);
    float t = 0.0f;
    for (int k = 0; k < i; ++k) t += step;
    return t;
}

Refusal tweenPose(Pose& pose, const TweenKeys& k, const TweenOptions& o, float t) {
    const float w = 1.0f - t;
    if (o.translate) pose.transform.setTranslation(k.t0 * w + k.t1 * t);
    if (o.rotationMode == 2) {
        pose.transform.setRotation(k.a0 * w + k.a1 * t);
    } else if (o.rotationMode == 1) {
        pose.transform.setRotation(k.q0.slerp(k.q1, t, 0.05f).toRotationMatrix());
    }
    if (o.scale) pose.transform.setScale(k.s0 * w + k.s1 * t);
    if (pose.camera && k.cameras) {
        pose.lookAt = k.l0 * w + k.l1 * t;
        if (o.rotationMode == 2) {
            // Legacy blends turn the camera towards the blended point.
            if ((pose.lookAt - pose.transform.translation()).length() < kShortest) return Refusal::AimAtItself;
            G3D::Matrix3 r = G3D::Matrix3::identity();
            pose.transform.rotation(r);
            G3D::CoordinateFrame frame(r, pose.transform.translation());
            frame.lookAt(pose.lookAt, kUp, true);
            pose.transform.setRotation(frame.rotation);
        }
        if (o.retainLookAtOffset) {
            G3D::Matrix3 r = G3D::Matrix3::identity();
            pose.transform.rotation(r);
            pose.transform.setTranslation(pose.lookAt + r.column(2).direction() * (w * k.d0 + t * k.d1));
        }
        if (o.cameraAttributes) {
            pose.focalLength = w * k.f0 + t * k.f1;
            pose.aperture = k.v0 * w + k.v1 * t;
        }
    }
    if (o.removeRoll) {
        const G3D::CoordinateFrame before = pose.world().approxCoordinateFrame();
        if (Refusal r = removeRoll(pose); r != Refusal::None) return r;
        carryLookAt(pose, before);
    }
    return Refusal::None;
}

// ---- Track

TrackReference trackReference(const Pose& object, const G3D::Matrix4& targetWorld) {
    TrackReference r;
    r.object = object.worldPosition();
    r.target = positionOf(targetWorld);
    r.targetFrame = targetWorld.approxCoordinateFrame();
    return r;
}

Refusal trackPose(Pose& object, const G3D::Matrix4& targetWorld, const TrackReference& ref, TrackMode mode, bool roll) {
    const G3D::Matrix4 start = object.world();
    const G3D::CoordinateFrame before = start.approxCoordinateFrame();
    const G3D::Vector3 p = positionOf(start);
    const G3D::Vector3 g = positionOf(targetWorld);
    Refusal refusal = Refusal::None;
    switch (mode) {
        case TrackMode::Rotate: {
            const G3D::Vector3 a = ref.target - p, b = g - p;
            if (a.length() < kShortest || b.length() < kShortest) return Refusal::NoDirection;
            const G3D::Matrix3 turn = roll ? G3D::Matrix3::fromFromToWithUp(a.direction(), b.direction(), kUp)
                                           : fromFromTo(a.direction(), b.direction());
            refusal =
                transformWorld(object, G3D::Matrix4::translation(p) * turnOnly(turn) * G3D::Matrix4::translation(-p));
            break;
        }
        case TrackMode::Translate: refusal = transformWorld(object, G3D::Matrix4::translation(g - ref.target)); break;
        case TrackMode::RotateTranslate: {
            const G3D::Vector3 v = ref.object - ref.target;
            const G3D::Matrix3 d =
                targetWorld.approxCoordinateFrame().rotation * ref.targetFrame.rotation.inverse(1e-6f);
            refusal =
                transformWorld(object, G3D::Matrix4::translation(g) * turnOnly(d) * G3D::Matrix4::translation(v - p));
            if (refusal == Refusal::None && roll) refusal = removeRoll(object);
            break;
        }
        case TrackMode::None: break;
    }
    if (refusal != Refusal::None) return refusal;
    carryLookAt(object, before);
    return Refusal::None;
}

// ---- Object lists

std::string labelPath(const StageEntry& entry) {
    std::string path = entry.label();
    for (auto a = entry.parent(); a; a = a->parent()) path += "|" + a->label();
    return path;
}

std::vector<std::string> commonLabelPaths(const std::vector<Stage*>& stages) {
    std::set<std::string> common;
    bool first = true;
    for (Stage* stage : stages) {
        if (stage) {
            std::map<std::string, std::shared_ptr<StageEntry>> candidates(stage->stageEntries().begin(),
                                                                          stage->stageEntries().end());
            for (const auto& camera : {stage->panelCamera(), stage->editCamera(), stage->topCamera(),
                                       stage->frontCamera(), stage->leftCamera()})
                if (camera) candidates.emplace(camera->uuid(), camera);
            std::set<std::string> paths;
            for (const auto& [uuid, entry] : candidates)
                if (entry) paths.insert(labelPath(*entry));
            if (first) {
                common = std::move(paths);
            } else {
                std::set<std::string> kept;
                std::set_intersection(common.begin(), common.end(), paths.begin(), paths.end(),
                                      std::inserter(kept, kept.end()));
                common = std::move(kept);
            }
        }
        first = false;
    }
    return {common.begin(), common.end()};
}

std::string labelOfPath(const std::string& path) { return path.substr(0, path.find('|')); }

int preferredObjectIndex(const std::vector<std::string>& labels) {
    for (int i = int(labels.size()) - 1; i >= 0; --i)
        if (labels[size_t(i)] == "panelCamera") return i;
    return 0;
}

} // namespace StageTweenTrackRules
