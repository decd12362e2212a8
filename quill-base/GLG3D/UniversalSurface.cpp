#include "GLG3D/UniversalSurface.h"
#include "GLG3D/Args.h"
#include "GLG3D/UniversalMaterial.h"

namespace G3D {

namespace {
const AttributeArray& noArray() {
    static const AttributeArray none;
    return none;
}
const IndexStream& noIndices() {
    static const IndexStream none;
    return none;
}
} // namespace

std::shared_ptr<UniversalSurface> UniversalSurface::create(const std::string& name, const CoordinateFrame& frame,
                                                           const CoordinateFrame& previousFrame,
                                                           const std::shared_ptr<UniversalMaterial>& material,
                                                           const AABox& objectSpaceBounds, int meshIndex,
                                                           const std::shared_ptr<ArticulatedModel::Mesh>& mesh) {
    std::shared_ptr<UniversalSurface> s(new UniversalSurface());
    s->m_name = name;
    s->m_frame = frame;
    s->m_previousFrame = previousFrame;
    s->m_objectSpaceBounds = objectSpaceBounds;
    s->m_material = material;
    s->m_meshIndex = meshIndex;
    s->m_mesh = mesh;
    return s;
}

bool UniversalSurface::hasGPUGeometry() const {
    if (!m_mesh || !m_mesh->geometry) return false;
    m_mesh->geometry->ensureGPUArrays();
    m_mesh->ensureGPUIndexArray();
    return m_mesh->geometry->gpuPositionArray.valid() && m_mesh->gpuIndexArray.valid();
}

const AttributeArray& UniversalSurface::gpuPositions() const {
    return hasGPUGeometry() ? m_mesh->geometry->gpuPositionArray : noArray();
}

const AttributeArray& UniversalSurface::gpuNormals() const {
    return hasGPUGeometry() ? m_mesh->geometry->gpuNormalArray : noArray();
}

const AttributeArray& UniversalSurface::gpuTexCoord0() const {
    return hasGPUGeometry() ? m_mesh->geometry->gpuTexCoord0Array : noArray();
}

const IndexStream& UniversalSurface::gpuIndices() const {
    return hasGPUGeometry() ? m_mesh->gpuIndexArray : noIndices();
}

const IndexStream& UniversalSurface::gpuEdgeIndices() const {
    if (!hasGPUGeometry()) return noIndices();
    m_mesh->ensureGPUEdgeIndexArray();
    return m_mesh->gpuEdgeIndexArray;
}

PrimitiveType UniversalSurface::primitive() const { return m_mesh ? m_mesh->primitive : PrimitiveType::TRIANGLES; }

void UniversalSurface::setShaderArgs(Args& args) const {
    if (hasGPUGeometry()) {
        args.setAttributeArray("g3d_Vertex", m_mesh->geometry->gpuPositionArray);
        args.setAttributeArray("g3d_Normal", m_mesh->geometry->gpuNormalArray);
        args.setAttributeArray("g3d_TexCoord0", m_mesh->geometry->gpuTexCoord0Array);
        args.setIndexStream(m_mesh->gpuIndexArray);
        args.setPrimitiveType(m_mesh->primitive);
    }
    const UniversalMaterial::Specification defaults;
    const UniversalMaterial::Specification& spec = m_material ? m_material->specification() : defaults;
    args.setUniform("lambertianConstant", spec.lambertianConstant, true);
    args.setUniform("specularConstant", spec.specularAmount, true);
    args.setUniform("specularScalars",
                    Vector4(spec.specularAmount, spec.specularRoughness, spec.specularSharpness, spec.reflectAmount),
                    true);
    const bool map = spec.lambertianTexture && spec.lambertianTexture->valid();
    args.setMacro("HAS_LAMBERTIAN_MAP", map ? 1 : 0);
    if (map) args.setUniform("lambertianMap", spec.lambertianTexture, true);
}

} // namespace G3D
