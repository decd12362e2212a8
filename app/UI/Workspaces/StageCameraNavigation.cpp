/*
 * Turns wheel and drag input into camera moves and works out views that frame a box or reset the
 * stage. Orthographic cameras zoom by changing their width, perspective ones by moving along the
 * view direction in steps that grow with the distance to the look-at point. wheelZoom and navigate
 * write to the camera directly. frameBox and resetView return a Placement only for a perspective
 * camera, to be carried out by apply; an empty result means there is nothing left to apply.
 */
#include "StageCameraNavigation.h"
#include "G3D/CoordinateFrame.h"
#include "G3D/Matrix4.h"
#include "GLG3D/Camera.h"
#include "StageEntryCamera.h"
#include <algorithm>
#include <cmath>

namespace StageCameraNavigation {

namespace {

const G3D::Vector3 Y(0, 1, 0);

// The lower limit also catches a zoom factor that reaches zero or goes negative, so the width
// never collapses or flips.
void setWidth(StageEntryCamera& camera, double width) {
    camera.setCameraOrthographicWidth(float(std::max(double(minimumOrthographicWidth), width)));
}

bool orthographic(const StageEntryCamera& camera) { return camera.cameraType() == StageEntryCameraTypeOrthographic; }

// Both calls move the look-at point; aimAt also turns the camera towards it, while setLookAt
// leaves the rotation to the caller.
void aimAt(StageEntryCamera& camera, const G3D::Vector3& p) { camera.setCameraLookAtPos(p, true, true, Y); }
void setLookAt(StageEntryCamera& camera, const G3D::Vector3& p) { camera.setCameraLookAtPos(p, false, true, Y); }

} // namespace

void wheelZoom(StageEntryCamera& camera, double a, int W, int H) {
    const std::shared_ptr<G3D::Camera> engine = camera.camera();
    if (!engine) return;
    if (orthographic(camera)) {
        if (W > 0) setWidth(camera, camera.cameraOrthographicWidth() * (a / (0.5 * W) + 1.0));
        return;
    }
    if (H <= 0) return;
    const G3D::CoordinateFrame F = engine->frame();
    const double d = (F.translation - camera.cameraLookAtPos()).length();
    const double theta = engine->fieldOfViewAngle();
    // The step shrinks as the camera nears the look-at point and is zero on it. fabs leaves the
    // direction to the sign of a, even where the tangent is negative.
    const G3D::Vector3 p = F.translation + F.lookVector() * float(std::fabs(d / std::tan(theta)) * a / H);
    camera.setTranslation(p, false);
    camera.setRotation(F.rotation, false);
}

// Returns true when the mode was handled. The sizes are divisors below, so zero or negative ones
// are refused up front. An orthographic camera handles only modes 1, 3, 7 and 8.
bool navigate(StageEntryCamera& camera, int mode, double dx, double dy, double m, int W, int H) {
    const std::shared_ptr<G3D::Camera> engine = camera.camera();
    if (!engine || W <= 0 || H <= 0) return false;
    const G3D::CoordinateFrame F = engine->frame();
    const G3D::Vector3 p = F.translation;
    const G3D::Vector3 L = camera.cameraLookAtPos();
    const bool move = mode == 1 || mode == 7 || mode == 8;
    if (orthographic(camera)) {
        if (move) {
            const double w = camera.cameraOrthographicWidth() * m;
            // Both axes divide by W because a pixel covers the same length either way. With a
            // width of 10, m = 1 and W = 800, dx = 80 shifts the view by -1 along the right
            // vector.
            const G3D::Vector2 t(float(-dx / W * w), float(dy / W * w));
            const G3D::Vector3 o = p - L;
            const G3D::Vector3 L1 = L + F.rightVector() * t.x + F.upVector() * t.y;
            aimAt(camera, L1);
            // Aiming can turn the camera, so the old offset and rotation are written back
            // afterwards, which leaves a pure shift.
            camera.setTranslation(L1 + o, false);
            camera.setRotation(F.rotation, false);
            return true;
        }
        if (mode == 3) {
            double r = std::hypot(dx, dy);
            if (dx > 0) r = -r;
            // With dx = 30, dy = 40, m = 1 and W = 800, r is -50 and the factor -50 / 400 + 1 =
            // 0.875, so a width of 8 becomes 7.
            setWidth(camera, camera.cameraOrthographicWidth() * (r / (0.5 * W) * m + 1.0));
            return true;
        }
        return false;
    }
    const double theta = engine->fieldOfViewAngle();
    const double d = (p - L).length();
    if (mode == 5 || mode == 6) {
        // With m = 1, a drag of 30 pixels turns by 0.1 radian. The two turns run one after the
        // other, and the second reads the camera again because the first has changed it. Each
        // swings the look-at point around the camera's position, so the camera stays in place and
        // its distance to that point is kept.
        const double s = 300.0 / m;
        const float alpha = float(-dx / s), beta = float(dy / s);
        if (beta != 0.0f) {
            const G3D::Matrix3 Rb = G3D::Matrix3::fromEulerAnglesXYZ(0, beta, 0);
            G3D::Matrix3 R;
            camera.rotation(R);
            const G3D::Vector3 T = camera.translation();
            const G3D::Vector3 L0 = camera.cameraLookAtPos();
            camera.setRotation(Rb * R, false);
            setLookAt(camera, Rb * (L0 - T) + T);
        }
        if (alpha != 0.0f) {
            G3D::Matrix3 R;
            camera.rotation(R);
            const G3D::Vector3 T = camera.translation();
            const G3D::Vector3 L0 = camera.cameraLookAtPos();
            const G3D::Vector3 axis = R.column(2).cross(Y);
            const G3D::Matrix3 Ra = G3D::Matrix3::fromAxisAngle(axis, alpha);
            camera.setRotation(Ra * R, false);
            setLookAt(camera, Ra * (L0 - T) + T);
        }
        return true;
    }
    if (mode == 2) {
        const G3D::Vector2 v(float(-dx * m / 300.0), float(-dy * m / 300.0));
        const G3D::Vector3 e = F.rightVector().direction();
        const G3D::Matrix3 Re = G3D::Matrix3::fromUnitAxisAngle(e, v.y);
        const G3D::Matrix3 Ry = G3D::Matrix3::fromUnitAxisAngle(Y, v.x);
        G3D::CoordinateFrame F0 = F;
        // The look-at point becomes the origin, so one rotation carries both position and
        // orientation around it. Adding L afterwards moves the frame back, with the distance
        // unchanged.
        F0.translation = p - L;
        const G3D::CoordinateFrame F1 =
            (G3D::Matrix4(Ry * Re, G3D::Vector3(0, 0, 0)) * G3D::Matrix4(F0)).approxCoordinateFrame();
        camera.setTranslation(F1.translation + L, false);
        camera.setRotation(F1.rotation, false);
        return true;
    }
    if (move) {
        double vx = -dx * 1.5 * m, vy = dy * 1.5 * m;
        vx = std::fabs(d / std::tan(double(H) / double(W) * theta)) * vx / W * 0.5;
        vy = std::fabs(d / std::tan(theta)) * vy / H * 0.5;
        const G3D::Vector3 L1 = L + F.rightVector() * float(vx) + F.upVector() * float(vy);
        // As in the orthographic case, the camera and its look-at point shift by the same vector,
        // and the rotation is restored after aiming.
        aimAt(camera, L1);
        camera.setTranslation(L1 + (p - L), false);
        camera.setRotation(F.rotation, false);
        return true;
    }
    if (mode == 3) {
        double r = std::hypot(dx, dy);
        // The sign test is the reverse of the orthographic one: there a negative r narrows the
        // view, here a positive r moves forward, so dragging right comes closer in both.
        if (dx < 0) r = -r;
        r *= m;
        camera.setTranslation(p + F.lookVector() * float(std::fabs(d / std::tan(theta)) * r / H), false);
        camera.setRotation(F.rotation, false);
        return true;
    }
    if (mode == 4) {
        const float gamma = float(-dx * m / 300.0);
        // Multiplying on the right rolls about the camera's own view axis; position and look-at
        // point stay.
        camera.setRotation(F.rotation * G3D::Matrix3::fromEulerAnglesZYX(gamma, 0, 0), false);
        return true;
    }
    return false;
}

// The look-at comes last, so that aiming starts from the new position and rotation.
void apply(StageEntryCamera& camera, const Placement& placement) {
    camera.setTranslation(placement.translation, false);
    camera.setRotation(placement.rotation, false);
    camera.setCameraLookAtPos(placement.lookAt, placement.aim, placement.keepRoll, Y);
}

std::optional<Placement> frameBox(StageEntryCamera& camera, const G3D::AABox& box, bool fit) {
    if (box.isEmpty()) return std::nullopt;
    const G3D::Vector3 M = box.center();
    const G3D::Vector3 L = camera.cameraLookAtPos();
    const G3D::Vector3 T = camera.translation();
    // Flat boxes land here too: 10 by 10 by 0 has no volume. The view is only recentred, by moving
    // the camera along when fit is set and by turning it otherwise.
    if (box.volume() < 1e-4f) {
        if (fit) {
            setLookAt(camera, M);
            camera.setTranslation(T + (M - L), false);
        } else {
            aimAt(camera, M);
        }
        return std::nullopt;
    }
    if (orthographic(camera)) {
        setWidth(camera, (box.high() - box.low()).length());
        camera.setTranslation(T + (M - L), false);
        setLookAt(camera, M);
        return std::nullopt;
    }
    const std::shared_ptr<G3D::Camera> engine = camera.camera();
    if (!engine) return std::nullopt;
    const G3D::CoordinateFrame F = engine->frame();
    // With fit the present viewing direction is kept; otherwise the camera backs off along the
    // line from itself to the box centre.
    const G3D::Vector3 u = fit ? (L - F.translation).direction() : (M - F.translation).direction();
    const double r = ((box.high() - box.low()) / 2.0f).length();
    // r is half the box's diagonal. A 2 by 2 by 1 box gives r = 1.5, and with a field of view of
    // 90 degrees the tangent is 1, so the distance is 1.5.
    const double dist = r / std::tan(engine->fieldOfViewAngle() / 2.0);
    Placement placement;
    placement.lookAt = M;
    placement.translation = M - u * float(dist);
    placement.rotation = F.rotation;
    placement.aim = true;
    placement.keepRoll = true;
    return placement;
}

// An orthographic camera is changed at once, and values of which other than 2, 3 and 4 only aim at
// the origin and set the width. The unit offsets suffice because width, not distance, sets the
// scale.
std::optional<Placement> resetView(StageEntryCamera& camera, int which, float o) {
    if (orthographic(camera)) {
        aimAt(camera, G3D::Vector3(0, 0, 0));
        setWidth(camera, 2.0 * o);
        const float half = float(M_PI / 2.0);
        switch (which) {
            case 2:
                camera.setTranslation(G3D::Vector3(-1, 0, 0), false);
                camera.setRotation(G3D::Vector3(0, -half, 0), false);
                break;
            case 3:
                camera.setTranslation(G3D::Vector3(0, 1, 0), false);
                camera.setRotation(G3D::Vector3(-half, 0, 0), false);
                break;
            case 4:
                // A quarter turn about the view axis, not the new stage's pose.
                camera.setTranslation(G3D::Vector3(0, 0, 1), false);
                camera.setRotation(G3D::Vector3(0, 0, -half), false);
                break;
            default: break;
        }
        return std::nullopt;
    }
    Placement placement;
    placement.lookAt = G3D::Vector3(0, 0, 0);
    placement.translation = G3D::Vector3(o, o, o);
    // Only a starting value: aim makes apply turn the camera from (o, o, o) towards the origin. A
    // perspective camera ignores which.
    placement.rotation = G3D::Matrix3::identity();
    placement.aim = true;
    placement.keepRoll = false;
    return placement;
}

} // namespace StageCameraNavigation
