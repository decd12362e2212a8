#include "G3D/CoordinateFrame.h"
#include "G3D/AABox.h"
#include "G3D/Any.h"
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include "G3D/Box.h"
#include "G3D/Matrix4.h"
#include "G3D/Plane.h"
#include "G3D/Quat.h"
#include "G3D/Ray.h"
#include <cmath>

namespace G3D {

namespace {

constexpr float kDegPerRad = 57.2957795130823208768f;
constexpr float kRadPerDeg = 0.01745329251994329577f;

// The names the engine's files use for the same frame builders.
bool isName(const std::string& n, const char* suffix) {
    return n == std::string("CFrame::") + suffix || n == std::string("CoordinateFrame::") + suffix;
}

} // namespace

CoordinateFrame::CoordinateFrame(const Any& any) {
    const std::string& n = any.name();
    if (n == "Vector3" || n == "Point3") {
        translation = Vector3(any);
    } else if (isName(n, "fromXYZYPRDegrees") || isName(n, "fromXYZYPRRadians")) {
        any.verifyType(Any::ARRAY);
        any.verifySize(3, 6);
        float v[6] = {0, 0, 0, 0, 0, 0};
        for (int i = 0; i < any.size(); ++i) v[i] = float(any[i].number());
        *this = isName(n, "fromXYZYPRDegrees") ? fromXYZYPRDegrees(v[0], v[1], v[2], v[3], v[4], v[5])
                                               : fromXYZYPRRadians(v[0], v[1], v[2], v[3], v[4], v[5]);
    } else if (n == "CFrame" || n == "CoordinateFrame") {
        if (any.type() == Any::TABLE) {
            for (const auto& kv : any.table()) {
                if (kv.first == "rotation")
                    rotation = Matrix3(kv.second);
                else if (kv.first == "translation")
                    translation = Vector3(kv.second);
                else
                    any.verify(false, "Illegal key in CFrame: " + kv.first);
            }
        } else {
            any.verifyType(Any::ARRAY);
            any.verifySize(0, 2);
            if (any.size() > 0) rotation = Matrix3(any[0]);
            if (any.size() > 1) translation = Vector3(any[1]);
        }
    } else if (n == "Matrix4") {
        *this = Matrix4(any).approxCoordinateFrame();
    } else {
        any.verify(false, "Expected a CFrame, found \"" + n + "\"");
    }
}

Any CoordinateFrame::toAny() const {
    float x, y, z, yaw, pitch, roll;
    getXYZYPRDegrees(x, y, z, yaw, pitch, roll);
    Any a(Any::ARRAY, "CFrame::fromXYZYPRDegrees");
    // Adding 0.0f turns -0 into 0 so the text never shows "-0".
    a.append(Any(x + 0.0f), Any(y + 0.0f), Any(z + 0.0f));
    const float angles[3] = {yaw + 0.0f, pitch + 0.0f, roll + 0.0f};
    int n = 3;
    while (n > 0 && angles[n - 1] == 0.0f) --n;
    for (int i = 0; i < n; ++i) a.append(Any(angles[i]));
    return a;
}

CoordinateFrame CoordinateFrame::fromXYZYPRRadians(float x, float y, float z, float yaw, float pitch, float roll) {
    return CoordinateFrame(Matrix3::fromEulerAnglesYXZ(yaw, pitch, roll), Vector3(x, y, z));
}

CoordinateFrame CoordinateFrame::fromXYZYPRDegrees(float x, float y, float z, float yaw, float pitch, float roll) {
    return fromXYZYPRRadians(x, y, z, yaw * kRadPerDeg, pitch * kRadPerDeg, roll * kRadPerDeg);
}

void CoordinateFrame::getXYZYPRRadians(float& x, float& y, float& z, float& yaw, float& pitch, float& roll) const {
    x = translation.x;
    y = translation.y;
    z = translation.z;
    rotation.toEulerAnglesYXZ(yaw, pitch, roll);
}

void CoordinateFrame::getXYZYPRDegrees(float& x, float& y, float& z, float& yaw, float& pitch, float& roll) const {
    getXYZYPRRadians(x, y, z, yaw, pitch, roll);
    yaw *= kDegPerRad;
    pitch *= kDegPerRad;
    roll *= kDegPerRad;
}

Matrix4 CoordinateFrame::toMatrix4() const { return Matrix4(*this); }

Vector4 CoordinateFrame::toWorldSpace(const Vector4& v) const {
    return Vector4(vectorToWorldSpace(v.xyz()) + translation * v.w, v.w);
}

Plane CoordinateFrame::toWorldSpace(const Plane& p) const {
    // Normals go through the inverse transpose, which for T R S is R S^-1.
    Vector3 n = p.normal();
    if (scale.x != 0.0f && scale.y != 0.0f && scale.z != 0.0f) n = n / scale;
    return Plane(rotation * n, pointToWorldSpace(p.center()));
}

Box CoordinateFrame::toWorldSpace(const AABox& b) const { return Box(b, *this); }

Ray CoordinateFrame::toWorldSpace(const Ray& r) const {
    return Ray(pointToWorldSpace(r.origin()), vectorToWorldSpace(r.direction()));
}

Plane CoordinateFrame::toObjectSpace(const Plane& p) const {
    return Plane(normalToObjectSpace(p.normal()), pointToObjectSpace(p.center()));
}

Ray CoordinateFrame::toObjectSpace(const Ray& r) const {
    return Ray(pointToObjectSpace(r.origin()), vectorToObjectSpace(r.direction()));
}

CoordinateFrame CoordinateFrame::operator*(const CoordinateFrame& b) const {
    return (Matrix4(*this) * Matrix4(b)).approxCoordinateFrame();
}

CoordinateFrame CoordinateFrame::inverse() const {
    const Matrix3 rt = rotation.transpose();
    return CoordinateFrame(rt, -(rt * translation));
}

bool CoordinateFrame::fuzzyEq(const CoordinateFrame& o, float eps) const {
    auto near = [eps](const Vector3& a, const Vector3& b) { return (a - b).length() <= eps; };
    return rotation.fuzzyEq(o.rotation, eps) && near(translation, o.translation) && near(scale, o.scale);
}

Ray CoordinateFrame::lookRay() const { return Ray(translation, lookVector()); }

void CoordinateFrame::lookAt(const Vector3& target) { lookAt(target, Vector3::unitY(), false); }

void CoordinateFrame::lookAt(const Vector3& target, Vector3 up) { lookAt(target, up, false); }

void CoordinateFrame::lookAt(const Vector3& target, Vector3 up, bool keepRight) {
    up = up.direction();
    const Vector3 look = (target - translation).direction();
    if (std::fabs(look.dot(up)) > 0.99f) {
        up = Vector3::unitX();
        if (std::fabs(look.dot(up)) > 0.99f) up = Vector3::unitY();
    }
    const Vector3 z = -look;
    Vector3 x;
    bool haveRight = false;
    if (keepRight) {
        x = rightVector();
        x -= look * look.dot(x);
        if (x.squaredLength() >= 1e-6f) {
            x = x.direction();
            haveRight = true;
        }
    }
    if (!haveRight) {
        up = (up - look * look.dot(up)).direction();
        x = up.cross(z).direction();
    }
    const Vector3 y = z.cross(x);
    rotation.setColumn(0, x);
    rotation.setColumn(1, y);
    rotation.setColumn(2, z);
}

CoordinateFrame CoordinateFrame::lerp(const CoordinateFrame& other, float alpha) const {
    const Quat q = Quat(rotation).slerp(Quat(other.rotation), alpha);
    return CoordinateFrame(q.toRotationMatrix(), translation.lerp(other.translation, alpha),
                           scale.lerp(other.scale, alpha));
}

void CoordinateFrame::serialize(BinaryOutput& b) const {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) b.writeFloat32(rotation[r][c]);
    b.writeVector3(translation);
}

void CoordinateFrame::deserialize(BinaryInput& b) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) rotation[r][c] = b.readFloat32();
    translation = b.readVector3();
    scale = Vector3(1, 1, 1);
}

std::string CoordinateFrame::toString() const {
    return "CFrame(" + rotation.toString() + ", " + translation.toString() + ", scale " + scale.toString() + ")";
}

} // namespace G3D
