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

Transform::Transform() : m_data(std::make_unique<TransformData>()) {}

Transform::Transform(const Transform& other) : m_data(std::make_unique<TransformData>(*other.m_data)) {}

Transform& Transform::operator=(const Transform& other) {
    if (this != &other) *m_data = *other.m_data;
    return *this;
}

Transform::~Transform() = default;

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

void Transform::setTranslation(const G3D::Vector3& translation) { m_data->translation = translation; }

void Transform::setRotation(const G3D::Matrix3& rotation) {
    setRotation(rotationAngles(m_data->rotationOrder, rotation));
}

void Transform::setRotation(const G3D::Vector3& angles) { m_data->rotation = angles; }

const G3D::Vector3& Transform::scalePivotPoint() const { return m_data->scalePivotPoint; }
void Transform::setScalePivotPoint(const G3D::Vector3& v) { m_data->scalePivotPoint = v; }
const G3D::Vector3& Transform::scale() const { return m_data->scale; }
void Transform::setScale(const G3D::Vector3& v) { m_data->scale = v; }
const G3D::Vector3& Transform::scalePivotTranslation() const { return m_data->scalePivotTranslation; }
void Transform::setScalePivotTranslation(const G3D::Vector3& v) { m_data->scalePivotTranslation = v; }
const G3D::Vector3& Transform::rotationPivotPoint() const { return m_data->rotationPivotPoint; }
void Transform::setRotationPivotPoint(const G3D::Vector3& v) { m_data->rotationPivotPoint = v; }
const G3D::Vector3& Transform::rotationPivotTranslation() const { return m_data->rotationPivotTranslation; }
void Transform::setRotationPivotTranslation(const G3D::Vector3& v) { m_data->rotationPivotTranslation = v; }
const G3D::Vector3& Transform::translation() const { return m_data->translation; }
const G3D::Vector3& Transform::rotation() const { return m_data->rotation; }

void Transform::rotation(G3D::Matrix3& out) const { rotationMatrix(m_data->rotationOrder, m_data->rotation, out); }

TransformRotationOrder Transform::rotationOrder() const { return m_data->rotationOrder; }

void Transform::setRotationOrder(TransformRotationOrder order, bool keepOrientation) {
    if (!keepOrientation) {
        m_data->rotationOrder = order;
        return;
    }
    G3D::Matrix3 r;
    rotation(r);
    m_data->rotationOrder = order;
    setRotation(r);
}

void Transform::rotationOrderString(std::string& out) const {
    if (const char* name = orderName(m_data->rotationOrder)) out = name;
}

G3D::Matrix4 Transform::matrix() const {
    using G3D::Matrix4;
    const TransformData& d = *m_data;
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
    const G3D::Vector3 p = m_data->rotationPivotPoint + m_data->rotationPivotTranslation;
    const G3D::Vector4 moved = m * G3D::Vector4(m_data->translation + p, 1.0f);
    const G3D::Vector3 newScale = s * m_data->scale;
    setRotation(a.upper3x3());
    m_data->scale = newScale;
    m_data->translation = G3D::Vector3(moved.x, moved.y, moved.z) - p;
    return true;
}
