#include "Transform.h"
#include "QuillCoreStreams.h"
#include <ostream>

struct TransformData {
    G3D::Vector3 scalePivotPoint{0, 0, 0};
    G3D::Vector3 scale{1, 1, 1};
    G3D::Vector3 scalePivotTranslation{0, 0, 0};
    G3D::Vector3 rotationPivotPoint{0, 0, 0};
    TransformRotationOrder rotationOrder = TransformRotationOrderXYZ;
    G3D::Vector3 rotation{0, 0, 0};
    G3D::Vector3 rotationPivotTranslation{0, 0, 0};
    G3D::Vector3 translation{0, 0, 0};
};

namespace {

G3D::Matrix4 lift(const G3D::Matrix3& m) { return G3D::Matrix4(m, G3D::Vector3(0, 0, 0)); }

const char* orderName(TransformRotationOrder order) {
    switch (order) {
        case TransformRotationOrderXYZ: return "XYZ";
        case TransformRotationOrderXZY: return "XZY";
        case TransformRotationOrderYZX: return "YZX";
        case TransformRotationOrderYXZ: return "YXZ";
        case TransformRotationOrderZXY: return "ZXY";
        case TransformRotationOrderZYX: return "ZYX";
    }
    return nullptr;
}

} // namespace

Transform::Transform() : data(new TransformData) {}

Transform::Transform(const Transform& other) : data(new TransformData(*other.data)) {}

Transform& Transform::operator=(const Transform& other) {
    if (this != &other) *data = *other.data;
    return *this;
}

Transform::~Transform() { delete data; }

bool Transform::rotationMatrix(TransformRotationOrder order, const G3D::Vector3& a, G3D::Matrix3& out) {
    // The letters name the order the rotations reach a point, so the matrix
    // product reads them backwards.
    switch (order) {
        case TransformRotationOrderXYZ: out = G3D::Matrix3::fromEulerAnglesZYX(a.z, a.y, a.x); return true;
        case TransformRotationOrderXZY: out = G3D::Matrix3::fromEulerAnglesYZX(a.y, a.z, a.x); return true;
        case TransformRotationOrderYZX: out = G3D::Matrix3::fromEulerAnglesXZY(a.x, a.z, a.y); return true;
        case TransformRotationOrderYXZ: out = G3D::Matrix3::fromEulerAnglesZXY(a.z, a.x, a.y); return true;
        case TransformRotationOrderZXY: out = G3D::Matrix3::fromEulerAnglesYXZ(a.y, a.x, a.z); return true;
        case TransformRotationOrderZYX: out = G3D::Matrix3::fromEulerAnglesXYZ(a.x, a.y, a.z); return true;
    }
    return false;
}

G3D::Vector3 Transform::rotationAngles(TransformRotationOrder order, const G3D::Matrix3& m) {
    G3D::Vector3 a(0, 0, 0);
    switch (order) {
        case TransformRotationOrderXYZ: m.toEulerAnglesZYX(a.z, a.y, a.x); break;
        case TransformRotationOrderXZY: m.toEulerAnglesYZX(a.y, a.z, a.x); break;
        case TransformRotationOrderYZX: m.toEulerAnglesXZY(a.x, a.z, a.y); break;
        case TransformRotationOrderYXZ: m.toEulerAnglesZXY(a.z, a.x, a.y); break;
        case TransformRotationOrderZXY: m.toEulerAnglesYXZ(a.y, a.x, a.z); break;
        case TransformRotationOrderZYX: m.toEulerAnglesXYZ(a.x, a.y, a.z); break;
    }
    return a;
}

void Transform::setTranslation(const G3D::Vector3& translation) { data->translation = translation; }

void Transform::setRotation(const G3D::Matrix3& rotation) {
    setRotation(rotationAngles(data->rotationOrder, rotation));
}

void Transform::setRotation(const G3D::Vector3& angles) { data->rotation = angles; }

const G3D::Vector3& Transform::scalePivotPoint() const { return data->scalePivotPoint; }
void Transform::setScalePivotPoint(const G3D::Vector3& v) { data->scalePivotPoint = v; }
const G3D::Vector3& Transform::scale() const { return data->scale; }
void Transform::setScale(const G3D::Vector3& v) { data->scale = v; }
const G3D::Vector3& Transform::scalePivotTranslation() const { return data->scalePivotTranslation; }
void Transform::setScalePivotTranslation(const G3D::Vector3& v) { data->scalePivotTranslation = v; }
const G3D::Vector3& Transform::rotationPivotPoint() const { return data->rotationPivotPoint; }
void Transform::setRotationPivotPoint(const G3D::Vector3& v) { data->rotationPivotPoint = v; }
const G3D::Vector3& Transform::rotationPivotTranslation() const { return data->rotationPivotTranslation; }
void Transform::setRotationPivotTranslation(const G3D::Vector3& v) { data->rotationPivotTranslation = v; }
const G3D::Vector3& Transform::translation() const { return data->translation; }
const G3D::Vector3& Transform::rotation() const { return data->rotation; }

void Transform::rotation(G3D::Matrix3& out) const { rotationMatrix(data->rotationOrder, data->rotation, out); }

TransformRotationOrder Transform::rotationOrder() const { return data->rotationOrder; }

void Transform::setRotationOrder(TransformRotationOrder order, bool keepOrientation) {
    if (!keepOrientation) {
        data->rotationOrder = order;
        return;
    }
    G3D::Matrix3 r;
    rotation(r);
    data->rotationOrder = order;
    setRotation(r);
}

void Transform::rotationOrderString(std::string& out) const {
    if (const char* name = orderName(data->rotationOrder)) out = name;
}

G3D::Matrix4 Transform::matrix() const {
    using G3D::Matrix4;
    const TransformData& d = *data;
    G3D::Matrix3 r;
    rotation(r);
    return Matrix4::translation(d.translation) * Matrix4::translation(d.rotationPivotTranslation) *
           Matrix4::translation(d.rotationPivotPoint) * lift(r) * Matrix4::translation(-d.rotationPivotPoint) *
           Matrix4::translation(d.scalePivotTranslation) * Matrix4::translation(d.scalePivotPoint) *
           Matrix4::scale(d.scale) * Matrix4::translation(-d.scalePivotPoint);
}

bool Transform::transform(const G3D::Matrix4& m) {
    G3D::Matrix3 current;
    rotation(current);
    current.orthonormalize();
    G3D::Matrix4 a = lift(m.upper3x3()) * lift(current);
    G3D::Vector3 s, shear;
    if (!a.extractAndRemoveScalingAndShear(s, shear)) {
        *out << "Transform::transform: matrix collapses an axis, ignored" << std::endl;
        return false;
    }
    const G3D::Vector3 p = data->rotationPivotPoint + data->rotationPivotTranslation;
    const G3D::Vector4 moved = m * G3D::Vector4(data->translation + p, 1.0f);
    const G3D::Vector3 newScale = s * data->scale;
    setRotation(a.upper3x3());
    data->scale = newScale;
    data->translation = G3D::Vector3(moved.x, moved.y, moved.z) - p;
    return true;
}
