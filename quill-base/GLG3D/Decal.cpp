#include "GLG3D/Decal.h"
#include "GLG3D/Args.h"
#include "GLG3D/UniversalMaterial.h"
#include "G3D/AnyTableReader.h"
#include "G3D/Vector4.h"
#include "GLG3D/UniversalMaterial.h"
#include "GLG3D/VertexBuffer.h"

namespace G3D {

namespace {
struct BoxFace {
    Vector3 corners[4];
    Vector3 normal;
};

// Corners on [-1, 1]^3; the shaders expect this face order.
const BoxFace kBoxFaces[6] = {
    {{{1, 1, 1}, {-1, 1, 1}, {-1, -1, 1}, {1, -1, 1}}, {0, 0, 1}},
    {{{1, 1, 1}, {1, -1, 1}, {1, -1, -1}, {1, 1, -1}}, {1, 0, 0}},
    {{{1, 1, 1}, {1, 1, -1}, {-1, 1, -1}, {-1, 1, 1}}, {0, 1, 0}},
    {{{-1, 1, 1}, {-1, 1, -1}, {-1, -1, -1}, {-1, -1, 1}}, {-1, 0, 0}},
    {{{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}}, {0, -1, 0}},
    {{{1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}}, {0, 0, -1}},
};
} // namespace

Decal::~Decal() = default;

std::shared_ptr<Decal> Decal::create(const std::string& name, Scene* scene) {
    std::shared_ptr<Decal> d(new Decal());
    d->Entity::init(name, scene, CoordinateFrame(), nullptr, true, true);
    return d;
}

std::shared_ptr<Decal> Decal::create(const std::string& name, Scene* scene, AnyTableReader& propertyTable) {
    std::shared_ptr<Decal> d(new Decal());
    d->Entity::init(name, scene, propertyTable);
    propertyTable.getIfPresent("enabled", d->enabled);
    propertyTable.getIfPresent("scale", d->m_scale);
    propertyTable.getIfPresent("uvOffsetStart", d->m_uvOffsetStart);
    propertyTable.getIfPresent("uvOffsetEnd", d->m_uvOffsetEnd);
    propertyTable.getIfPresent("opacity", d->opacity);
    return d;
}

std::shared_ptr<Decal> Decal::create(const Decal& other) { return std::shared_ptr<Decal>(new Decal(other)); }

Matrix4 Decal::decalMatrix(const CoordinateFrame& frame, const Vector3& scale) {
    return Matrix4::translation(frame.translation) * Matrix4(frame.rotation, Vector3::zero()) * Matrix4::scale(scale);
}

Matrix4 Decal::inverseDecalMatrix(const CoordinateFrame& frame, const Vector3& scale) {
    // S^-1 * R^T * T^-1, exact for a rotation instead of a general inverse.
    const Matrix3 rt = frame.rotation.transpose();
    Matrix3 m;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m[r][c] = rt[r][c] / scale[r];
    const Vector3 t = -(m * frame.translation);
    return Matrix4(m, t);
}

Matrix4 Decal::worldToDecalMatrix() const { return inverseDecalMatrix(m_frame, m_scale); }

Vector4 Decal::uvRect(const Vector2& s, const Vector2& e) { return Vector4(s.x, 1.0f - s.y, e.x - s.x, -(e.y - s.y)); }

void Decal::appendBoxMesh(const CoordinateFrame& frame, const Vector3& scale, Array<Vector3>& positions,
                          Array<Vector3>& normals, Array<int>& indices) {
    const int w = positions.size();
    for (const BoxFace& face : kBoxFaces) {
        for (const Vector3& c : face.corners) positions.push_back(frame.pointToWorldSpace(c * 0.5f * scale));
    }
    for (const BoxFace& face : kBoxFaces) {
        const Vector3 n = frame.normalToWorldSpace(face.normal);
        normals.append(n, n, n, n);
    }
    for (int f = 0; f < 6; ++f) {
        const int b = w + 4 * f;
        indices.append(b, b + 1, b + 2);
        indices.append(b + 2, b + 3, b);
    }
}

void Decal::updateGeometry() {
    if (!geometryChanged) return;
    Array<Vector3> p, n;
    Array<int> idx;
    p.reserve(24);
    n.reserve(24);
    idx.reserve(36);
    appendBoxMesh(m_frame, m_scale, p, n, idx);
    m_positions = AttributeArray(p, VertexBuffer::create(p.size() * sizeof(Vector3)));
    m_normals = AttributeArray(n, VertexBuffer::create(n.size() * sizeof(Vector3)));
    m_indices = IndexStream(idx, VertexBuffer::create(idx.size() * sizeof(int)));
    geometryChanged = false;
}

void Decal::setShaderArgs(Args& args) const {
    args.setAttributeArray("g3d_Vertex", m_positions);
    args.setAttributeArray("g3d_Normal", m_normals);
    args.setIndexStream(m_indices);
    args.setPrimitiveType(PrimitiveType::TRIANGLES);
    args.setUniform("decalMat", worldToDecalMatrix());
    if (material) args.setUniform("decalMap", material->specification().lambertianTexture);
}

void Decal::setFrame(const CoordinateFrame& f) {
    Entity::setFrame(f);
    geometryChanged = true;
}

void Decal::onSimulation(SimTime absoluteTime, SimTime deltaTime) { Entity::onSimulation(absoluteTime, deltaTime); }

Any Decal::toAny() const {
    Any a = Entity::toAny();
    a.setName("Decal");
    a["enabled"] = enabled;
    a["scale"] = m_scale.toAny();
    a["uvOffsetStart"] = m_uvOffsetStart.toAny();
    a["uvOffsetEnd"] = m_uvOffsetEnd.toAny();
    a["opacity"] = opacity;
    return a;
}

} // namespace G3D
