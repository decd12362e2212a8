#pragma once
#include "G3D/Matrix4.h"
#include "G3D/Vector2.h"
#include "GLG3D/AttributeArray.h"
#include "GLG3D/Entity.h"
#include "GLG3D/IndexStream.h"

namespace G3D {

class Args;
class UniversalMaterial;

// A box-shaped projector that paints its material's lambertian texture on
// whatever lies inside the box [-0.5, 0.5]^3 placed by M = T * R * S.
class GLG3D_API Decal : public Entity {
public:
    bool enabled = true;
    float opacity = 1.0f;
    bool geometryChanged = true;
    std::shared_ptr<UniversalMaterial> material;

    ~Decal() override;

    static std::shared_ptr<Decal> create(const std::string& name, Scene* scene);
    // Entity keys, then "enabled", "scale", "uvOffsetStart", "uvOffsetEnd", "opacity".
    static std::shared_ptr<Decal> create(const std::string& name, Scene* scene, AnyTableReader& propertyTable);
    // Shares the material and the mesh buffers.
    static std::shared_ptr<Decal> create(const Decal& other);

    const Vector3& scale() const { return m_scale; }
    void setScale(const Vector3& s) {
        m_scale = s;
        geometryChanged = true;
    }
    const Vector2& uvOffsetStart() const { return m_uvOffsetStart; }
    void setUvOffsetStart(const Vector2& v) { m_uvOffsetStart = v; }
    const Vector2& uvOffsetEnd() const { return m_uvOffsetEnd; }
    void setUvOffsetEnd(const Vector2& v) { m_uvOffsetEnd = v; }

    const AttributeArray& positions() const { return m_positions; }
    const AttributeArray& normals() const { return m_normals; }
    const IndexStream& indices() const { return m_indices; }

    // Rebuilds the world-space box mesh when the frame or scale changed.
    void updateGeometry();
    // inverse(M): world positions into the box.
    Matrix4 worldToDecalMatrix() const;
    // The box mesh ("g3d_Vertex", "g3d_Normal", its index stream as
    // triangles), "decalMat" = inverse(M) and, with a material, "decalMap"
    // = its lambertian texture. Does not rebuild the mesh.
    void setShaderArgs(Args& args) const;

    void setFrame(const CoordinateFrame& f) override;
    Any toAny() const override;
    void onSimulation(SimTime absoluteTime, SimTime deltaTime) override;

    // M = T * R * S for a frame and box size.
    static Matrix4 decalMatrix(const CoordinateFrame& frame, const Vector3& scale);
    // inverse(M). A zero scale component gives infinities there, so the
    // degenerate box contains nothing instead of everything.
    static Matrix4 inverseDecalMatrix(const CoordinateFrame& frame, const Vector3& scale);
    // (uS, 1 - vS, uE - uS, -(vE - vS)): origin with v flipped, then extents.
    static Vector4 uvRect(const Vector2& start, const Vector2& end);
    // Appends the 24 corners, 24 normals and 36 indices of the box in world space.
    static void appendBoxMesh(const CoordinateFrame& frame, const Vector3& scale, Array<Vector3>& positions,
                              Array<Vector3>& normals, Array<int>& indices);

protected:
    Decal() = default;
    Decal(const Decal&) = default;

    Vector3 m_scale = Vector3(1, 1, 1);
    Vector2 m_uvOffsetStart = Vector2(0, 0);
    Vector2 m_uvOffsetEnd = Vector2(1, 1);
    AttributeArray m_positions;
    AttributeArray m_normals;
    IndexStream m_indices;
};

} // namespace G3D
