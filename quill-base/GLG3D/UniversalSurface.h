#pragma once
#include "GLG3D/ArticulatedModel.h"
#include "GLG3D/Surface.h"
#include <memory>

namespace G3D {

class Args;
class UniversalMaterial;

// A posed mesh with its material (the model's override for the mesh when
// it has one). It keeps the mesh and its geometry, so the renderer draws
// it: the GPU arrays are filled from the CPU ones at the first draw.
class GLG3D_API UniversalSurface : public Surface {
public:
    static std::shared_ptr<UniversalSurface> create(const std::string& name, const CoordinateFrame& frame,
                                                    const CoordinateFrame& previousFrame,
                                                    const std::shared_ptr<UniversalMaterial>& material,
                                                    const AABox& objectSpaceBounds, int meshIndex = -1,
                                                    const std::shared_ptr<ArticulatedModel::Mesh>& mesh = nullptr);

    const std::shared_ptr<UniversalMaterial>& material() const { return m_material; }
    int meshIndex() const { return m_meshIndex; }
    const std::shared_ptr<ArticulatedModel::Mesh>& mesh() const { return m_mesh; }

    // True when there is geometry to draw; fills the GPU arrays first.
    bool hasGPUGeometry() const;
    const AttributeArray& gpuPositions() const;
    const AttributeArray& gpuNormals() const;
    const AttributeArray& gpuTexCoord0() const;
    const IndexStream& gpuIndices() const;
    // Each triangle edge once, as line pairs; invalid for meshes of other primitives.
    const IndexStream& gpuEdgeIndices() const;
    PrimitiveType primitive() const;

    // The geometry as "g3d_Vertex", "g3d_Normal", "g3d_TexCoord0" with its
    // index stream and primitive, and the material: "lambertianConstant"
    // (the constant colour), "lambertianMap" with the macro
    // HAS_LAMBERTIAN_MAP when it has a texture, "specularConstant" and
    // "specularScalars" (specular amount, roughness, sharpness, reflection).
    void setShaderArgs(Args& args) const;

protected:
    UniversalSurface() = default;

    std::shared_ptr<UniversalMaterial> m_material;
    int m_meshIndex = -1;
    std::shared_ptr<ArticulatedModel::Mesh> m_mesh;
};

} // namespace G3D
