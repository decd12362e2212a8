#pragma once
#include "G3D/Array.h"
#include "G3D/CoordinateFrame.h"
#include "G3D/Matrix4.h"
#include "G3D/Vector2.h"
#include "G3D/Vector4.h"
#include "GLG3D/Args.h"
#include "GLG3D/AttributeArray.h"
#include "GLG3D/IndexStream.h"
#include "GLG3D/Texture.h"
#include "GLG3D/glg3dExport.h"
#include <memory>

namespace G3D {

class UniversalMaterial;

// The decals of one material merged into one world-space mesh, with an info
// texture of their inverse decal matrices and UV rectangles.
class GLG3D_API DecalCollection {
public:
    Array<Matrix4> matrices;
    Array<CoordinateFrame> frames;
    Array<Vector3> scales;
    Array<Vector4> uvRects;
    AttributeArray positions;
    AttributeArray normals;
    IndexStream indices;
    std::shared_ptr<Texture> infoTexture;
    bool changed = true;
    std::shared_ptr<UniversalMaterial> material;

    static std::shared_ptr<DecalCollection> create();

    void add(const CoordinateFrame& frame, const Vector3& scale, const Vector2& uvStart, const Vector2& uvEnd);
    int size() const { return matrices.size(); }

    // Rebuilds the merged mesh and the info texture's pixels after an add.
    // The texture reaches GL when the renderer first binds it.
    void upload();

    // The merged mesh as triangles, "NUM_DECALS", the info texture as
    // "decalMats" and the material's lambertian texture as "decalMap".
    void setShaderArgs(Args& args) const;

protected:
    DecalCollection() = default;
};

} // namespace G3D
