#pragma once
#include "G3D/Matrix3.h"
#include "G3D/Vector3.h"
#include "G3D/Vector4.h"
#include "G3D/platform.h"
#include <string>

namespace G3D {

class AABox;
class Any;
class BinaryInput;
class BinaryOutput;
class Box;
class Matrix4;
class Plane;
class Ray;

// Rigid frame plus a per-axis scale: a point is scaled, then rotated, then
// translated. The binary and text forms carry rotation and translation only.
class G3D_API CoordinateFrame {
public:
    Matrix3 rotation;
    Vector3 translation;
    Vector3 scale{1, 1, 1};

    CoordinateFrame() = default;
    explicit CoordinateFrame(const Matrix3& r) : rotation(r) {}
    explicit CoordinateFrame(const Vector3& t) : translation(t) {}
    CoordinateFrame(const Matrix3& r, const Vector3& t) : rotation(r), translation(t) {}
    CoordinateFrame(const Matrix3& r, const Vector3& t, const Vector3& s) : rotation(r), translation(t), scale(s) {}
    // CFrame::fromXYZYPRDegrees(...), CFrame { rotation = ...; translation = ... },
    // CFrame(Matrix3, Point3), or a bare Point3/Vector3 (translation only).
    explicit CoordinateFrame(const Any& any);
    // CFrame::fromXYZYPRDegrees(x, y, z, yaw[, pitch[, roll]]), trailing
    // zero angles left out.
    Any toAny() const;

    // Yaw about Y, pitch about X, roll about Z: fromEulerAnglesYXZ.
    static CoordinateFrame fromXYZYPRRadians(float x, float y, float z, float yaw = 0, float pitch = 0, float roll = 0);
    static CoordinateFrame fromXYZYPRDegrees(float x, float y, float z, float yaw = 0, float pitch = 0, float roll = 0);
    void getXYZYPRRadians(float& x, float& y, float& z, float& yaw, float& pitch, float& roll) const;
    void getXYZYPRDegrees(float& x, float& y, float& z, float& yaw, float& pitch, float& roll) const;

    Matrix4 toMatrix4() const;
    Vector3 pointToWorldSpace(const Vector3& v) const { return rotation * (v * scale) + translation; }
    // Rotation and translation only, like inverse().
    Vector3 pointToObjectSpace(const Vector3& v) const { return rotation.transpose() * (v - translation); }
    Vector3 vectorToWorldSpace(const Vector3& v) const { return rotation * (v * scale); }
    Vector3 vectorToObjectSpace(const Vector3& v) const { return rotation.transpose() * v; }
    Vector3 normalToWorldSpace(const Vector3& n) const { return rotation * n; }
    Vector3 normalToObjectSpace(const Vector3& n) const { return rotation.transpose() * n; }
    Vector4 toWorldSpace(const Vector4& v) const;
    Plane toWorldSpace(const Plane& p) const;
    Box toWorldSpace(const AABox& b) const;
    Ray toWorldSpace(const Ray& r) const;
    Plane toObjectSpace(const Plane& p) const;
    Ray toObjectSpace(const Ray& r) const;

    // Through 4 x 4 matrices, so both scales reach the product.
    CoordinateFrame operator*(const CoordinateFrame& b) const;
    // Undoes rotation and translation; the scale becomes (1, 1, 1).
    CoordinateFrame inverse() const;
    bool operator==(const CoordinateFrame& o) const {
        return rotation == o.rotation && translation == o.translation && scale == o.scale;
    }
    bool operator!=(const CoordinateFrame& o) const { return !(*this == o); }
    bool fuzzyEq(const CoordinateFrame& o, float eps = 1e-5f) const;
    bool isIdentity() const {
        return rotation == Matrix3::identity() && translation == Vector3() && scale == Vector3(1, 1, 1);
    }

    Vector3 lookVector() const { return -rotation.column(2); }
    Vector3 rightVector() const { return rotation.column(0); }
    Vector3 upVector() const { return rotation.column(1); }
    Ray lookRay() const;

    // Turns the frame so -Z points from the translation at the target.
    void lookAt(const Vector3& target);
    void lookAt(const Vector3& target, Vector3 up);
    // With keepRight the new right axis is the current one made perpendicular
    // to the new viewing direction (the up vector's when too little is left).
    void lookAt(const Vector3& target, Vector3 up, bool keepRight);

    // Rotation and translation slerped and lerped; scale lerped.
    CoordinateFrame lerp(const CoordinateFrame& other, float alpha) const;

    // 9 float32 rotation (row-major), then 3 float32 translation.
    void serialize(BinaryOutput& b) const;
    void deserialize(BinaryInput& b);

    std::string toString() const;
};

using CFrame = CoordinateFrame;

} // namespace G3D
