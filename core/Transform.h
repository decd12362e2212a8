#pragma once
#include "G3D/Matrix3.h"
#include "G3D/Matrix4.h"
#include "G3D/Vector3.h"
#include "QuillCoreExport.h"
#include <cstdint>
#include <string>
#include <memory>

// The order in which the three Euler angles apply to a point, first letter
// first. Files store it as a 32-bit integer, so values outside 0..5 can turn
// up and are tolerated.
enum TransformRotationOrder : int32_t {
    TransformRotationOrderXYZ = 0,
    TransformRotationOrderXZY = 1,
    TransformRotationOrderYZX = 2,
    TransformRotationOrderYXZ = 3,
    TransformRotationOrderZXY = 4,
    TransformRotationOrderZYX = 5,
};

struct TransformData;

// Local transform of a stage entry: scale about a pivot, rotation about a
// pivot, translation. Each pivot has its own extra translation.
class QUILLCORE_API Transform {
public:
    Transform();
    Transform(const Transform& other);
    Transform& operator=(const Transform& other);
    virtual ~Transform();

    virtual void setTranslation(const G3D::Vector3& translation);
    virtual void setRotation(const G3D::Matrix3& rotation);
    virtual void setRotation(const G3D::Vector3& angles);

    const G3D::Vector3& scalePivotPoint() const;
    void setScalePivotPoint(const G3D::Vector3& v);
    const G3D::Vector3& scale() const;
    void setScale(const G3D::Vector3& v);
    const G3D::Vector3& scalePivotTranslation() const;
    void setScalePivotTranslation(const G3D::Vector3& v);
    const G3D::Vector3& rotationPivotPoint() const;
    void setRotationPivotPoint(const G3D::Vector3& v);
    const G3D::Vector3& rotationPivotTranslation() const;
    void setRotationPivotTranslation(const G3D::Vector3& v);
    const G3D::Vector3& translation() const;
    // Euler angles about X, Y and Z in radians.
    const G3D::Vector3& rotation() const;
    // The rotation matrix of the angles in the current order; an unknown
    // order leaves `out` as it was.
    void rotation(G3D::Matrix3& out) const;

    TransformRotationOrder rotationOrder() const;
    // With keepOrientation the angles are recomputed for the new order so the
    // entry does not turn; without it the angles stay and the turn changes.
    void setRotationOrder(TransformRotationOrder order, bool keepOrientation);
    // "XYZ" ... "ZYX"; an unknown order leaves `out` as it was.
    void rotationOrderString(std::string& out) const;

    G3D::Matrix4 matrix() const;

    // Applies m on top of the current transform, moving the rotation pivot
    // where m moves it. A matrix that collapses an axis has no rotation to
    // take apart: it is refused, nothing changes and false is returned.
    bool transform(const G3D::Matrix4& m);

    // Rotation matrix of angles (x, y, z) in an order; false for an unknown order.
    static bool rotationMatrix(TransformRotationOrder order, const G3D::Vector3& angles, G3D::Matrix3& out);
    // Angles of a rotation matrix in an order; (0, 0, 0) for an unknown order.
    static G3D::Vector3 rotationAngles(TransformRotationOrder order, const G3D::Matrix3& m);

private:
    std::unique_ptr<TransformData> m_data;
};
