#include "GLG3D/DecalCollection.h"
#include "G3D/CPUPixelTransferBuffer.h"
#include "GLG3D/Decal.h"
#include "GLG3D/UniversalMaterial.h"
#include "GLG3D/VertexBuffer.h"
#include <iostream>

namespace G3D {

std::shared_ptr<DecalCollection> DecalCollection::create() {
    return std::shared_ptr<DecalCollection>(new DecalCollection());
}

void DecalCollection::add(const CoordinateFrame& frame, const Vector3& scale, const Vector2& uvStart,
                          const Vector2& uvEnd) {
    changed = true;
    frames.push_back(frame);
    scales.push_back(scale);
    uvRects.push_back(Decal::uvRect(uvStart, uvEnd));
    matrices.push_back(Decal::inverseDecalMatrix(frame, scale));
}

void DecalCollection::upload() {
    if (!changed) return;
    // The textures are named after the material; wait until there is one.
    if (!material) return;
    const int n = size();
    Array<Vector3> p, nrm;
    Array<int> idx;
    p.reserve(size_t(n) * 72);
    nrm.reserve(size_t(n) * 72);
    idx.reserve(size_t(n) * 36);
    for (int i = 0; i < n; ++i) Decal::appendBoxMesh(frames[size_t(i)], scales[size_t(i)], p, nrm, idx);

    std::cerr << "+DecalCollection Upload: " << n << " " << p.size() << " " << nrm.size() << " " << idx.size()
              << std::endl;

    positions = AttributeArray(p, VertexBuffer::create(p.size() * sizeof(Vector3)));
    normals = AttributeArray(nrm, VertexBuffer::create(nrm.size() * sizeof(Vector3)));
    indices = IndexStream(idx, VertexBuffer::create(idx.size() * sizeof(int)));

    if (n == 0) {
        // No zero-wide texture: nothing to shade.
        infoTexture.reset();
    } else {
        const std::string name = material->name() + "_DecalInfoTexture";
        infoTexture = Texture::createEmpty(name, 3 * n, 2, ImageFormat::RGBA32F(), Texture::DIM_2D_NPOT,
                                           Texture::Settings::buffer());
        auto buffer = CPUPixelTransferBuffer::create(3 * n, 2, ImageFormat::RGBA32F());
        auto texel = [&](int x, int y) { return static_cast<Vector4*>(buffer->row(y)) + x; };
        for (int i = 0; i < n; ++i) {
            const Matrix4& m = matrices[size_t(i)];
            *texel(3 * i, 0) = m.column(0);
            *texel(3 * i, 1) = m.column(1);
            *texel(3 * i + 1, 0) = m.column(2);
            *texel(3 * i + 1, 1) = m.column(3);
            *texel(3 * i + 2, 0) = uvRects[size_t(i)];
            *texel(3 * i + 2, 1) = Vector4(0, 0, 0, 0);
        }
        infoTexture->update(buffer);
    }
    changed = false;
}

void DecalCollection::setShaderArgs(Args& args) const {
    args.setAttributeArray("g3d_Vertex", positions);
    args.setAttributeArray("g3d_Normal", normals);
    args.setIndexStream(indices);
    args.setPrimitiveType(PrimitiveType::TRIANGLES);
    args.setUniform("NUM_DECALS", size());
    args.setUniform("decalMats", infoTexture);
    args.setUniform("decalMap", material ? material->specification().lambertianTexture : nullptr);
}

} // namespace G3D
